// parencheck-lint: checks the brackets of files, as linters check, and
// reports the first fault of each bad file where compilers report errors.
//
// Exit status 0 means every file is well formed, 1 that one at least has a
// fault, 2 trouble: a file that could not be checked, a bad option, or a
// report that could not be written. Trouble wins over a fault, and one file
// in trouble stops nothing: the others are still checked.
#include "lint/check.hpp"
#include "lint/config.hpp"
#include "lint/examine.hpp"
#include "lint/options.hpp"
#include "lint/report.hpp"
#include "lint/walk.hpp"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdio_ext.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char *NAME = lint_rules.name;
constexpr int EXIT_FAULT = 1;
constexpr int EXIT_TROUBLE = 2;

// Every run of the linter: its options, the reporter they pick, the files
// gathered from the arguments, what became of each, and the status so far.
//
// The files are examined on several threads at once (--jobs), each with
// its own array of open brackets, and reported in the order gathered, each
// as soon as it and those before it are done: the same bytes, in the same
// order, as with one job. The thread that completes the next file to
// report writes it, under the lock; the gathering thread walks while the
// others examine, then examines too.
class run {
  public:
    run(const lint_options &chosen, const lint_config &configured, reporter &to)
        : options_(chosen), config_(configured), report_(to)
    {
    }

    // The files an argument names: itself, or those of a directory. The
    // configuration's excludes leave out both kinds, and standard input
    // named as an excluded file.
    void gather(const char *argument)
    {
        const std::string_view given = argument;
        if (struct stat status{}; given != "-" && ::stat(argument, &status) == 0 && S_ISDIR(status.st_mode)) {
            walk_directory(argument, {.file =
                                          [this](std::string &&name) {
                                              if (!config_.excludes(name)) {
                                                  add({std::move(name), false});
                                              }
                                          },
                                      .trouble =
                                          [this](const std::string &name, const std::string &reason) {
                                              add({name, false, reason});
                                          }});
            return;
        }
        if (given == "-") {
            // Read to its end or to a fault, standard input has nothing
            // left to check as a file of its own.
            if (stdin_gathered_) {
                add({"-", true, "standard input is named more than once: it is checked once"});
                return;
            }
            stdin_gathered_ = true;
            if (options_.stdin_name == nullptr || !config_.excludes(options_.stdin_name)) {
                add({"-", true});
            }
            return;
        }
        if (!config_.excludes(given)) {
            add({argument, true});
        }
    }

    // Examines files until none is left to take and the gathering is over.
    void work()
    {
        kind_array open;
        std::unique_lock lock(mutex_);
        for (;;) {
            more_.wait(lock, [this] { return next_to_take_ < files_.size() || gathered_; });
            if (next_to_take_ == files_.size()) {
                return;
            }
            file &taken = files_[next_to_take_++];
            lock.unlock();
            std::optional<outcome> done;
            try {
                done = examine(taken.what, options_, config_, open);
            } catch (const std::bad_alloc &) {
                done = outcome{.trouble = "out of memory"};
            }
            lock.lock();
            taken.done = std::move(done);
            try {
                report_ready();
            } catch (const std::bad_alloc &) {
                // A report that could not be made whole (a SARIF note):
                // trouble for the run, told at its end.
                out_of_memory_ = true;
            }
        }
    }

    // The gathering is over: the workers stop once every file is taken.
    void end_gathering()
    {
        const std::lock_guard lock(mutex_);
        gathered_ = true;
        more_.notify_all();
    }

    // After the last file.
    int finish()
    {
        report_.finish();
        keep_write_error();

        // A report that did not reach its reader is a failure, not a
        // success: closing flushes the rest and reports what the system
        // defers to the close. A standard output that was closed when we
        // started fails to close too (EBADF), but with nothing ever written
        // to it, as for good files or -q, no report was lost.
        const bool pending = __fpending(stdout) != 0;
        errno = 0;
        if (std::fclose(stdout) != 0 && write_error_ == 0 && (pending || errno != EBADF)) {
            write_error_ = errno != 0 ? errno : EIO;
        }
        if (write_error_ != 0) {
            std::fprintf(stderr, "%s: cannot write standard output: %s\n", NAME, std::strerror(write_error_));
            return EXIT_TROUBLE;
        }
        if (out_of_memory_) {
            std::fprintf(stderr, "%s: out of memory\n", NAME);
            return EXIT_TROUBLE;
        }
        return status_;
    }

  private:
    struct file {
        to_check what;
        std::optional<outcome> done;
    };

    void add(to_check &&what)
    {
        const std::lock_guard lock(mutex_);
        files_.push_back({std::move(what), std::nullopt});
        more_.notify_one();
    }

    // With the lock held: reports every file done whose turn has come. What
    // is written then goes out at once: the next file may be a pipe that
    // waits, and its writer may wait for these reports.
    void report_ready()
    {
        bool wrote = false;
        while (next_to_report_ < files_.size() && files_[next_to_report_].done.has_value()) {
            file &f = files_[next_to_report_++];
            take(f.what, *f.done);
            // Its name and outcome are not needed again.
            f = file{};
            wrote = true;
        }
        if (wrote) {
            std::fflush(stdout);
            keep_write_error();
        }
    }

    // After every write to standard output.
    void keep_write_error()
    {
        if (write_error_ == 0 && std::ferror(stdout) != 0) {
            write_error_ = errno != 0 ? errno : EIO;
        }
    }

    // What became of a file, reported.
    void take(const to_check &what, const outcome &done)
    {
        const bool unnamed_stdin = what.is_stdin() && options_.stdin_name == nullptr;
        const checked_file file{unnamed_stdin ? STDIN_NAME : kind_name_of(what, options_), unnamed_stdin,
                                done.lines.data()};
        if (!done.trouble.empty()) {
            // A file that could not be checked: a line on the error stream,
            // named as given, and status 2. Whatever was reported before it
            // comes first.
            std::fflush(stdout);
            keep_write_error();
            std::fprintf(stderr, "%s: ", NAME);
            put_name(stderr, what.name);
            std::fprintf(stderr, ": %s\n", done.trouble.c_str());
            report_.trouble(file, done.trouble.c_str());
            status_ = EXIT_TROUBLE;
            return;
        }
        if (options_.show_language) {
            std::printf("%s\t", done.kind.shown());
            put_name(stdout, what.is_stdin() && options_.stdin_name != nullptr ? options_.stdin_name : what.name);
            std::putchar('\n');
            keep_write_error();
            return;
        }
        if (done.result.status == scan_status::bad) {
            report_.fault(file, done.result.fault);
            keep_write_error();
            if (status_ == 0) {
                status_ = EXIT_FAULT;
            }
        }
    }

    const lint_options &options_;
    const lint_config &config_;
    reporter &report_;
    std::mutex mutex_;
    std::condition_variable more_;
    // A deque: a file keeps its place while others are added.
    std::deque<file> files_;
    std::size_t next_to_take_ = 0;
    std::size_t next_to_report_ = 0;
    bool gathered_ = false;
    bool stdin_gathered_ = false;
    bool out_of_memory_ = false;
    int status_ = 0;
    // Why the report first failed to reach standard output, as errno, or 0.
    // The stream keeps only that a write failed, and the buffer is dropped
    // with it: the close at the end may have nothing left to fail on.
    int write_error_ = 0;
};

// On a terminal, or asked to colour always, reports show their lines, in
// colour unless NO_COLOR is set (no-color.org) or --color=never: as GCC
// does. Elsewhere, pipes, editors and logs get the plain lines.
terminal_style style_of(const lint_options &options)
{
    const bool terminal = ::isatty(STDOUT_FILENO) == 1;
    const char *no_colour = std::getenv("NO_COLOR");
    terminal_style style;
    style.source = options.format == output_format::gnu && (terminal || options.colour == colour_choice::always);
    style.colour =
        options.format == output_format::gnu &&
        (options.colour == colour_choice::always ||
         (options.colour == colour_choice::automatic && terminal && (no_colour == nullptr || *no_colour == '\0')));
    winsize size{};
    if (terminal && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        style.width = size.ws_col;
    } else if (const char *columns = std::getenv("COLUMNS"); columns != nullptr) {
        char *end = nullptr;
        const long width = std::strtol(columns, &end, 10);
        if (end != columns && *end == '\0' && width > 0 && width < 10'000) {
            style.width = static_cast<int>(width);
        }
    }
    return style;
}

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
    options.style = style_of(options);
    const std::unique_ptr<reporter> to =
        make_reporter(options.show_language ? output_format::quiet : options.format, stdout, options.style);
    run r(options, config, *to);
    {
        // The other jobs examine what the gathering finds as it finds it; a
        // thread that cannot be started leaves its share to the others.
        // However the gathering ends, even by running out of memory, they
        // are told, and waited for.
        std::vector<std::thread> helpers;
        const auto join = [&r, &helpers](void *) {
            r.end_gathering();
            for (std::thread &helper : helpers) {
                helper.join();
            }
        };
        const std::unique_ptr<void, decltype(join)> joined(&helpers, join);
        for (unsigned i = 1; i < options.jobs; ++i) {
            try {
                helpers.emplace_back([&r] { r.work(); });
            } catch (const std::system_error &) {
                break;
            }
        }
        for (const char *argument : options.files) {
            r.gather(argument);
        }
        r.end_gathering();
        r.work();
    }
    return r.finish();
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
