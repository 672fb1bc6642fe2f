// parencheck-lint: checks the brackets of files, as linters check, and
// reports the first fault of each bad file where compilers report errors.
//
// Exit status 0 means every file is well formed, 1 that one at least has a
// fault, 2 trouble: a file that could not be checked, a bad option, or a
// report that could not be written. Trouble wins over a fault, and one file
// in trouble stops nothing: the others are still checked.
#include "lint/check.hpp"
#include "lint/config.hpp"
#include "lint/head.hpp"
#include "lint/kind.hpp"
#include "lint/languages.hpp"
#include "lint/options.hpp"
#include "lint/report.hpp"
#include "lint/walk.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdio_ext.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char *NAME = lint_rules.name;
constexpr int EXIT_FAULT = 1;
constexpr int EXIT_TROUBLE = 2;

// A file to check: named on the command line, or found by a walk.
struct to_check {
    std::string name;
    bool named;
};

// Every run of the linter: its options, the reporter they pick, the array
// of open brackets that serves every file, and the status so far.
struct run {
    run(const lint_options &chosen, const lint_config &configured, reporter &to)
        : options(chosen), config(configured), report(to)
    {
    }

    const lint_options &options;
    const lint_config &config;
    reporter &report;
    kind_array open;
    std::vector<to_check> files;
    int status = 0;
    bool stdin_checked = false;
    // Why the report first failed to reach standard output, as errno, or 0.
    // The stream keeps only that a write failed, and the buffer is dropped
    // with it: the close at the end may have nothing left to fail on.
    int write_error = 0;

    // After every write to standard output.
    void keep_write_error()
    {
        if (write_error == 0 && std::ferror(stdout) != 0) {
            write_error = errno != 0 ? errno : EIO;
        }
    }

    // A file that could not be checked: a line on the error stream, named as
    // given, and status 2. Whatever was reported before it comes first.
    void trouble(const checked_file &file, std::string_view given_name, const char *reason)
    {
        std::fflush(stdout);
        keep_write_error();
        std::fprintf(stderr, "%s: ", NAME);
        put_name(stderr, given_name);
        std::fprintf(stderr, ": %s\n", reason);
        report.trouble(file, reason);
        status = EXIT_TROUBLE;
    }

    // The files an argument names: itself, or those of a directory. The
    // configuration's excludes leave out both kinds.
    void gather(const char *argument)
    {
        if (struct stat status{}; std::string_view(argument) != "-" && ::stat(argument, &status) == 0 &&
                                  S_ISDIR(status.st_mode)) {
            walk_directory(argument, {.file = [this](std::string &&name) {
                                          if (!config.excludes(name)) {
                                              files.push_back({std::move(name), false});
                                          }
                                      },
                                      .trouble = [this](const std::string &name, const std::string &reason) {
                                          trouble({name.c_str(), false}, name, reason.c_str());
                                      }});
            return;
        }
        if (std::string_view(argument) == "-" ? options.stdin_name == nullptr || !config.excludes(options.stdin_name)
                                              : !config.excludes(argument)) {
            files.push_back({argument, true});
        }
    }

    // What a file is read as: --lang, or the configuration's language for
    // its name, or what its head or name says. A file of a kind unknown is
    // text when it is named, unless --ignore-unknown; --show-language tells
    // it as unknown.
    file_kind kind_for(std::string_view name, std::string_view head, bool named) const
    {
        if (options.forced_language != nullptr) {
            return {kind_is::language, options.forced_language};
        }
        const file_kind kind = kind_of_file(name, head);
        // The configuration says what a name is, but not that binary data
        // is text.
        if (const language *l = config.language_for(name); l != nullptr && kind.is != kind_is::binary) {
            return {kind_is::language, l};
        }
        if (kind.is == kind_is::unknown && named && !options.ignore_unknown && !options.show_language) {
            return {kind_is::language, &languages[0]};
        }
        return kind;
    }

    void check(const to_check &entry)
    {
        const bool is_stdin = entry.named && entry.name == "-";
        // Standard input named by --stdin-filename is that file to the
        // reports and to the choice of its kind.
        const char *name = is_stdin && options.stdin_name != nullptr ? options.stdin_name : entry.name.c_str();
        const checked_file file{is_stdin && options.stdin_name == nullptr ? STDIN_NAME : name,
                                is_stdin && options.stdin_name == nullptr};
        std::FILE *in = stdin;
        if (is_stdin) {
            // Read to its end or to a fault, standard input has nothing
            // left to check as a file of its own.
            if (stdin_checked) {
                trouble(file, entry.name, "standard input is named more than once: it is checked once");
                return;
            }
            stdin_checked = true;
        } else {
            // Opening a FIFO waits for a writer, and reading a device may
            // wait for ever: what was reported before must be out first.
            if (struct stat status{}; ::stat(name, &status) == 0 && !S_ISREG(status.st_mode)) {
                std::fflush(stdout);
                keep_write_error();
            }
            in = std::fopen(name, "r");
            if (in == nullptr) {
                trouble(file, entry.name, std::strerror(errno));
                return;
            }
        }
        const scan_result result = check_stream(entry, is_stdin && options.stdin_name == nullptr ? "" : name, in);
        if (!is_stdin) {
            // Read-only: closing can lose nothing that the scan has not seen.
            std::fclose(in);
        }
        take(file, entry.name, result);
    }

    // The scan of a file opened, by the rules of its kind, which its name
    // or its first bytes tell; or, for --show-language, its kind told.
    scan_result check_stream(const to_check &entry, std::string_view name, std::FILE *in)
    {
        // The first lines are waited for only where they may name the
        // language; past them, the bytes for the binary test are taken as
        // they come. --lang needs neither.
        const bool named_kind = options.forced_language != nullptr || config.language_for(name) != nullptr ||
                                languages_detail::by_extension(name) != nullptr;
        file_head head;
        if (const int error = options.forced_language != nullptr
                                  ? 0
                                  : head.read(fileno(in), named_kind ? 0 : HEAD_LINES, BINARY_PROBE);
            error != 0) {
            return {error == ENOMEM ? scan_status::out_of_memory : scan_status::read_error, error, nullptr, {}};
        }
        const file_kind kind = kind_for(name, head.bytes(), entry.named);
        if (options.show_language) {
            std::printf("%s\t", kind.shown());
            put_name(stdout, entry.named && entry.name == "-" && options.stdin_name != nullptr ? name : entry.name);
            std::putchar('\n');
            keep_write_error();
            return {scan_status::good, 0, nullptr, {}};
        }
        if (kind.is != kind_is::language) {
            return {scan_status::good, 0, nullptr, {}};
        }
        const bool hint = options.hint && config.hint.value_or(true);
        return kind.lang->scan({in, head.bytes()}, open, best_vector_isa(), name, hint);
    }

    // What a scan found, reported.
    void take(const checked_file &file, std::string_view given_name, const scan_result &result)
    {
        switch (result.status) {
        case scan_status::good:
            break;
        case scan_status::bad: {
            report.fault(file, result.fault);
            keep_write_error();
            if (status == 0) {
                status = EXIT_FAULT;
            }
            break;
        }
        case scan_status::read_error:
            trouble(file, given_name, std::strerror(result.error_number));
            break;
        case scan_status::out_of_memory:
            trouble(file, given_name, "out of memory");
            break;
        }
    }
};

int lint(int argc, char **argv)
{
    lint_options options;
    switch (parse_options(argc, argv, options)) {
    case parse_outcome::check:
        break;
    case parse_outcome::done:
        // --help and --version: their text is the output, and must arrive.
        if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
            std::fprintf(stderr, "%s: cannot write standard output: %s\n", NAME, std::strerror(errno));
            return EXIT_TROUBLE;
        }
        return 0;
    case parse_outcome::usage_error:
        return EXIT_TROUBLE;
    }

    // Bad configuration stops the run before any file is checked: the
    // files it would leave out or read otherwise must not be reported.
    lint_config config;
    if (!options.no_config && !load_config(options.config, config)) {
        return EXIT_TROUBLE;
    }
    const std::unique_ptr<reporter> to =
        make_reporter(options.show_language ? output_format::quiet : options.format, stdout);
    run r(options, config, *to);
    for (const char *argument : options.files) {
        r.gather(argument);
    }
    for (const to_check &entry : r.files) {
        r.check(entry);
    }
    r.report.finish();
    r.keep_write_error();

    // A report that did not reach its reader is a failure, not a success:
    // closing flushes the rest and reports what the system defers to the
    // close. A standard output that was closed when we started fails to
    // close too (EBADF), but with nothing ever written to it, as for good
    // files or -q, no report was lost.
    const bool pending = __fpending(stdout) != 0;
    errno = 0;
    if (std::fclose(stdout) != 0 && r.write_error == 0 && (pending || errno != EBADF)) {
        r.write_error = errno != 0 ? errno : EIO;
    }
    if (r.write_error != 0) {
        std::fprintf(stderr, "%s: cannot write standard output: %s\n", NAME, std::strerror(r.write_error));
        return EXIT_TROUBLE;
    }
    return r.status;
}

} // namespace

int main(int argc, char **argv)
{
    // The few allocations outside the scan (the list of files, the SARIF
    // log's notes) come from operator new; running out there is trouble
    // too, reported as such rather than as a crash.
    try {
        return lint(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "%s: out of memory\n", NAME);
        return EXIT_TROUBLE;
    }
}
