// How the linter tells what it found, in the forms the tools that read it
// expect: compilers' lines for editors and terminals, GitHub's workflow
// commands, a SARIF log.
#ifndef PARENCHECK_LINT_REPORT_HPP
#define PARENCHECK_LINT_REPORT_HPP

#include "lint/source_lines.hpp"
#include "messages.hpp"
#include "places.hpp"

#include <array>
#include <cstdio>
#include <memory>
#include <string_view>

enum class output_format {
    gnu,
    github,
    sarif,
    quiet, // nothing on standard output: -q
};

struct format_info {
    output_format format;
    const char *name;
    // What --help says of it.
    const char *summary;
};

// The formats --format takes; this table is the only list of them.
inline constexpr std::array formats{
    format_info{output_format::gnu, "gnu", "FILE:LINE:COLUMN: error: MESSAGE, as compilers write it"},
    format_info{output_format::github, "github", "GitHub Actions workflow commands (::error file=...)"},
    format_info{output_format::sarif, "sarif", "one SARIF 2.1.0 log for the whole run"},
};

// A file as the reports name it: as given on the command line, or
// standard input.
struct checked_file {
    const char *name;
    bool is_stdin;
    // The lines a fault points at, read again for a terminal: the fault's,
    // the opener's and the hint's, in that order; null, or a line numbered
    // 0, where there is none to show.
    const source_line *lines = nullptr;
};

// Writes the report of one run, a file at a time.
class reporter {
  public:
    reporter() = default;
    reporter(const reporter &) = delete;
    reporter &operator=(const reporter &) = delete;
    reporter(reporter &&) = delete;
    reporter &operator=(reporter &&) = delete;
    virtual ~reporter() = default;

    // The first fault of a bad file.
    virtual void fault(const checked_file &file, const fault_report &fault) = 0;
    // A file that could not be checked. The error stream has said so
    // already; a format that carries such news carries it too.
    virtual void trouble(const checked_file & /*file*/, const char * /*reason*/)
    {
    }
    // After the last file.
    virtual void finish()
    {
    }
};

// Writes a file's name as line-based readers expect it: as it is, unless it
// holds a control byte (a newline, a tab) or begins with a double quote;
// then quoted as git quotes such names, in double quotes with C's escapes.
void put_name(std::FILE *out, std::string_view name);

// The reporter of that format, writing to out. The SARIF log's head is
// written as it is made, and its end by finish(). The compilers' form
// takes the style of a terminal.
std::unique_ptr<reporter> make_reporter(output_format format, std::FILE *out, const terminal_style &style = {});

#endif
