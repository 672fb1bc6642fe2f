// The linter's command line.
#ifndef PARENCHECK_LINT_OPTIONS_HPP
#define PARENCHECK_LINT_OPTIONS_HPP

#include "lint/languages.hpp"
#include "lint/report.hpp"

#include <vector>

// --color: whether reports on a terminal are coloured.
enum class colour_choice { automatic, always, never };

struct lint_options {
    output_format format = output_format::gnu;
    // Set by --lang: every file is checked as this language.
    const language *forced_language = nullptr;
    // Cleared by --no-hint: no guess of where a fault's fix belongs.
    bool hint = true;
    // --ignore-unknown: a file named on the command line whose kind is
    // unknown is not checked, as one a walk finds.
    bool ignore_unknown = false;
    // --show-language: nothing is checked; each file's kind is listed.
    bool show_language = false;
    // --config FILE, or null to look for one; --no-config.
    const char *config = nullptr;
    bool no_config = false;
    colour_choice colour = colour_choice::automatic;
    // What --color and standard output make of it: colour, and the lines
    // under reports.
    terminal_style style{};
    // -j, --jobs: how many files are examined at once; by default, as many
    // as the processors the process may run on.
    unsigned jobs = 1;
    // --stdin-filename: the name standard input has in reports, and whose
    // kind it is.
    const char *stdin_name = nullptr;
    // The files in the order given; "-" is standard input. None given means
    // standard input.
    std::vector<const char *> files;
};

enum class parse_outcome {
    check,      // go on and check the files
    done,       // --help or --version answered: exit with status 0
    usage_error // a message and a pointer to --help are written: exit 2
};

parse_outcome parse_options(int argc, char **argv, lint_options &options);

#endif
