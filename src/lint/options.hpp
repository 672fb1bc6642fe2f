// The linter's command line.
#ifndef PARENCHECK_LINT_OPTIONS_HPP
#define PARENCHECK_LINT_OPTIONS_HPP

#include "lint/languages.hpp"
#include "lint/report.hpp"

#include <vector>

struct lint_options {
    output_format format = output_format::gnu;
    // Set by --lang: every file is checked as this language.
    const language *forced_language = nullptr;
    // Cleared by --no-hint: no guess of where a fault's fix belongs.
    bool hint = true;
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
