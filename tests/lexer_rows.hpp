// The linter's lexers' tests, one harness for their tables of rows: each
// row read every way the scan can read it, and moved within a block.
#ifndef PARENCHECK_TESTS_LEXER_ROWS_HPP
#define PARENCHECK_TESTS_LEXER_ROWS_HPP

#include "scan_support.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

// A row of a lexer's tests: a text, and parencheck-where's place line for
// the linter's first fault in it, "" for none.
struct lexer_row {
    const char *what;
    std::string text;
    std::string place;
};

// How far a row's text is moved for its shifted reading: a block's length
// less three, so that what stood at a block's start stands near its end.
inline constexpr std::size_t ROW_SHIFT = 61;

// Each row read at every buffer size with each way of searching plain
// bytes; then every row, good or bad, moved right by ROW_SHIFT blanks, its
// places with it, read with the stream's own buffer and a byte at a time:
// a fault must be found at its place wherever it falls in a block, not
// only go unreported where there is none.
inline void expect_lexer_rows(std::string_view language, const lexer_row *rows, std::size_t count,
                              std::string_view path = "", std::string_view line_comment = "")
{
    for (std::size_t i = 0; i < count; ++i) {
        const lexer_row &r = rows[i];
        for (const vector_isa isa : available_vector_isas()) {
            for (const std::size_t buffer_size : lexer_buffer_sizes) {
                SCOPED_TRACE(testing::Message() << r.what << ", " << name_of(isa) << ", buffer " << buffer_size);
                EXPECT_EQ(lint_report(language, r.text, buffer_size, isa, path), r.place);
            }
        }
        // Where blanks before a line change its meaning (YAML's indentation),
        // the text moves down a line instead: a comment line of as many bytes.
        const std::string shifted =
            line_comment.empty()
                ? std::string(ROW_SHIFT, ' ') + r.text
                : std::string(line_comment) + std::string(ROW_SHIFT - line_comment.size() - 1, ' ') + "\n" + r.text;
        const std::string place = line_comment.empty() ? moved_right(r.place, ROW_SHIFT) : moved_down(r.place, 1);
        for (const std::size_t buffer_size : {std::size_t{0}, std::size_t{1}}) {
            SCOPED_TRACE(testing::Message() << r.what << ", shifted, buffer " << buffer_size);
            EXPECT_EQ(lint_report(language, shifted, buffer_size, best_vector_isa(), path), place);
        }
    }
}

#endif
