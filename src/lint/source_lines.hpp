// The lines a report points at, shown under it on a terminal as compilers
// show them: the line, then a caret under the column.
//
//     src/a.c:2:8: error: ')' does not close '['
//         2 |   f(a[1);
//           |        ^
//
// The lines are read again, once the file is found bad: a good file, the
// common case, costs nothing. Standard input cannot be read again: its
// reports have no lines under them.
#ifndef PARENCHECK_LINT_SOURCE_LINES_HPP
#define PARENCHECK_LINT_SOURCE_LINES_HPP

#include "places.hpp"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

// One line of a file: its number from 1 (0: no line wanted), and its first
// bytes, without the newline; whole when none was left out.
struct source_line {
    std::uint64_t number = 0;
    std::string text{};
    bool whole = true;
};

// How much of a line is kept: past this, the caret has no text to stand
// under, and the report goes without its line.
inline constexpr std::size_t LINE_KEPT = std::size_t{1} << 16;

// Fills in the text of each line wanted (by its number) of the file at
// path. False if the file cannot be read again, or holds fewer lines now.
bool read_lines(const char *path, std::span<source_line> wanted);

// How reports look on a terminal: coloured or not, and how wide a line may
// be shown.
struct terminal_style {
    bool colour = false;
    bool source = false;
    int width = 80;
};

// The escapes of a report's parts, or "" without colour: GCC's.
struct report_colours {
    const char *locus = "";
    const char *error = "";
    const char *note = "";
    const char *caret = "";
    const char *reset = "";
};
report_colours colours_of(const terminal_style &style);

// Writes line under a report, with a caret under column (counted in bytes
// from 1): bytes that would move the terminal (control bytes, invalid
// UTF-8) escaped as \xHH, tabs as spaces to the next stop of 8, and a line
// too wide cut around the caret with "..." where it is cut.
void put_source_line(std::FILE *out, const source_line &line, std::uint64_t column, const terminal_style &style);

#endif
