// parencheck-lint: checks the brackets of files, as linters check, and
// reports the first fault of each bad file where compilers report errors.
//
// Exit status 0 means every file is well formed, 1 that one at least has a
// fault, 2 trouble: a file that could not be checked, a bad option, or a
// report that could not be written. Trouble wins over a fault, and one file
// in trouble stops nothing: the others are still checked.
#include "lint/check.hpp"
#include "lint/head.hpp"
#include "lint/languages.hpp"
#include "lint/options.hpp"
#include "lint/report.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdio_ext.h>
#include <string_view>
#include <sys/stat.h>

namespace {

constexpr const char *NAME = lint_rules.name;
constexpr int EXIT_FAULT = 1;
constexpr int EXIT_TROUBLE = 2;

// Every run of the linter: its options, the reporter they pick, the array
// of open brackets that serves every file, and the status so far.
struct run {
    run(const lint_options &chosen, reporter &to) : options(chosen), report(to)
    {
    }

    const lint_options &options;
    reporter &report;
    kind_array open;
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
    void trouble(const checked_file &file, const char *given_name, const char *reason)
    {
        std::fflush(stdout);
        keep_write_error();
        std::fprintf(stderr, "%s: %s: %s\n", NAME, given_name, reason);
        report.trouble(file, reason);
        status = EXIT_TROUBLE;
    }

    scan_result check_as(const language &lang, std::string_view path, file_input in)
    {
        return lang.scan(in, open, best_vector_isa(), path, options.hint);
    }

    void check(const char *given_name)
    {
        const bool is_stdin = std::string_view(given_name) == "-";
        const checked_file file{is_stdin ? STDIN_NAME : given_name, is_stdin};
        std::FILE *in = stdin;
        if (is_stdin) {
            // Read to its end or to a fault, standard input has nothing
            // left to check as a file of its own.
            if (stdin_checked) {
                trouble(file, given_name, "standard input is named more than once: it is checked once");
                return;
            }
            stdin_checked = true;
        } else {
            // Opening a FIFO waits for a writer, and reading a device may
            // wait for ever: what was reported before must be out first.
            if (struct stat status{}; ::stat(given_name, &status) == 0 && !S_ISREG(status.st_mode)) {
                std::fflush(stdout);
                keep_write_error();
            }
            in = std::fopen(given_name, "r");
            if (in == nullptr) {
                trouble(file, given_name, std::strerror(errno));
                return;
            }
        }
        const scan_result result = check_stream(given_name, in);
        if (!is_stdin) {
            // Read-only: closing can lose nothing that the scan has not seen.
            std::fclose(in);
        }
        take(file, given_name, result);
    }

    // The scan of a file opened, its language from its name or, for a name
    // that does not say, its first lines.
    scan_result check_stream(const char *given_name, std::FILE *in)
    {
        if (!language_needs_head(given_name, options.forced_language)) {
            return check_as(language_of_file(given_name, options.forced_language, {}), given_name, in);
        }
        file_head head;
        if (const int error = head.read(fileno(in), HEAD_LINES); error != 0) {
            return {error == ENOMEM ? scan_status::out_of_memory : scan_status::read_error, error, nullptr, {}};
        }
        return check_as(language_of_file(given_name, options.forced_language, head.bytes()), given_name,
                        {in, head.bytes()});
    }

    // What a scan found, reported.
    void take(const checked_file &file, const char *given_name, const scan_result &result)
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

    const std::unique_ptr<reporter> to = make_reporter(options.format, stdout);
    run r(options, *to);
    for (const char *name : options.files) {
        r.check(name);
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
