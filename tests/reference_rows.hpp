// The reference lexers' tests, one harness for every language: a row is a
// text and the report the linter must print for it, in its gnu form, for a
// file named "F". Each language's tests hold only their rows.
#ifndef PARENCHECK_TESTS_REFERENCE_ROWS_HPP
#define PARENCHECK_TESTS_REFERENCE_ROWS_HPP

#include "reference.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

struct reference_row {
    std::string what;
    std::string text;
    std::string report;
};

// The name the reports give the text.
inline constexpr std::string_view REFERENCE_FILE = "F";

// The report of a text as a lexer (a function from the text to its
// brackets, as tests/reference's are) finds its brackets.
template <typename Lexer> std::string reference_report(const Lexer &lexer, std::string_view text)
{
    return ref_report(REFERENCE_FILE, ref_first_fault(text, lexer(text)));
}

// Each row's report as report_of tells it, against the row's own, the row
// named on a failure: for rows that carry more than a text, such as the
// dialect to read it in.
template <typename Rows, typename Report> void expect_each(const Rows &rows, const Report &report_of)
{
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(report_of(r), r.report);
    }
}

// Each row's report as the lexer finds it, against the row's.
template <typename Lexer> void expect_lexer_reports(const Lexer &lexer, const std::vector<reference_row> &rows)
{
    expect_each(rows, [&lexer](const reference_row &r) { return reference_report(lexer, r.text); });
}

// The check of a lexer's rows, for a language's tests to call on each of
// its tables.
template <typename Lexer> auto reports_checker(Lexer lexer)
{
    return [lexer](const std::vector<reference_row> &rows) {
        expect_lexer_reports(lexer, rows);
    };
}

#endif
