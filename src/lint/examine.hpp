// One file examined: opened, its kind told, and checked by its rules; what
// became of it kept for its turn to be reported. Nothing here writes: the
// files of a run are examined on every core, and reported in order.
#ifndef PARENCHECK_LINT_EXAMINE_HPP
#define PARENCHECK_LINT_EXAMINE_HPP

#include "lint/config.hpp"
#include "lint/kind.hpp"
#include "lint/options.hpp"
#include "lint/source_lines.hpp"
#include "open_kinds.hpp"
#include "scan_result.hpp"

#include <array>
#include <string>

// A file to check: named on the command line ("-" for standard input), or
// found by a walk; or a walk's trouble, which takes its place in the order.
struct to_check {
    std::string name;
    bool named = false;
    // Set when this is no file but a directory that could not be walked,
    // or a second "-": why it is trouble.
    std::string trouble{};

    [[nodiscard]] bool is_stdin() const
    {
        return named && name == "-";
    }
};

struct outcome {
    file_kind kind{kind_is::unknown};
    scan_result result{scan_status::good, 0, nullptr, {}};
    // Why the file could not be checked, or "".
    std::string trouble{};
    // For a terminal: the lines the fault points at (source_lines.hpp).
    std::array<source_line, 3> lines{};
};

// The name a file has in reports and whose kind it is: standard input's
// from --stdin-filename, or "" for none.
const char *kind_name_of(const to_check &file, const lint_options &options);

outcome examine(const to_check &file, const lint_options &options, const lint_config &config, kind_array &open);

#endif
