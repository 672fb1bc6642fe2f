// m4's lexer in-process, as autoconf sets m4: which quotes and parentheses
// it lets count, at every block edge and buffer refill, each way of
// searching plain bytes.
#include "lexer_rows.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>

namespace {

using row = lexer_row;

// Runs tables of m4 texts through expect_lexer_rows under the "m4" name, each row giving a case
// name, an input and the report expected for it, with an empty report meaning no fault. A report
// reads "<stdin>:line:column: message", both counted from 1, and the column is the byte's own: in
// the long-name row, 200 letters put the '(' at column 201.
void check_rows(const row *begin, const row *end)
{
    // The row count is the pointer difference, so each test hands over a whole C array through
    // std::begin and std::end.
    expect_lexer_rows("m4", begin, static_cast<std::size_t>(end - begin));
}

} // namespace

TEST(M4Lexer, QuotesAndCallsCount)
{
    // A '(' counts only right after a name, and a ']' outside quotes is a fault. In
    // "AC_MSG_RESULT([yes)" both the '(' at column 14 and the '[' at column 15 stay open, and the
    // report names the '['. The second ')' in "f(a))" closes no call and passes as text.
    const row rows[] = {
        {"empty", "", ""},
        {"a configure.ac",
         "AC_INIT([p], [1])\nAC_ARG_WITH([x],\n  [AS_HELP_STRING([--with-x], [use x])],\n  [], [with_x=no])\n"
         "AS_CASE([$host], [*-linux*)], [x=1])\nAC_OUTPUT\n",
         ""},
        {"a quote left open", "AC_MSG_RESULT([yes)\n", "<stdin>:1:15: '[' is never closed\n"},
        {"a closing quote outside quotes", "x]\n", "<stdin>:1:2: ']' with nothing open\n"},
        {"a closing quote in a call", "f(a])\n", "<stdin>:1:4: ']' does not close '(' opened at 1:2\n"},
        {"a call left open", "AC_FOO(a, (b)\n", "<stdin>:1:7: '(' is never closed\n"},
        {"a call closed too often", "f(a))\n", ""},
        {"a quoted parenthesis closes no call", "f([)]\n", "<stdin>:1:2: '(' is never closed\n"},
        {"unquoted shell between calls", "case $host in\n  *-linux*) x=1 ;;\nesac\n(cd a && make)\n", ""},
        {"no call after a blank, a quote or a digit", "f (a\n[x](a\n1(a\n", ""},
        {"a name that holds digits", "x1(a\n", "<stdin>:1:3: '(' is never closed\n"},
        {"a long name", std::string(200, 'a') + "(\n", "<stdin>:1:201: '(' is never closed\n"},
        {"a quote right after a name", "foo[(]\n", ""},
        {"deep quotes", std::string(100, '[') + "(" + std::string(99, ']') + "\n",
         "<stdin>:1:1: '[' is never closed\n"},
        {"a quote far from the start", std::string(200, ' ') + "[" + std::string(100, ')') + "]]",
         "<stdin>:1:303: ']' with nothing open\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

TEST(M4Lexer, CommentsAndDnlHoldNoBracket)
{
    // A '#' comment and dnl hide brackets up to the newline, but dnl counts only as a whole name:
    // "xdnl [" reports its '[' at column 6, and "m4_dnlx [" at column 9.
    const row rows[] = {
        {"comments", "# [ (\nAC_FOO(a, # )\n b)\nf#(\n", ""},
        {"a comment ends with its line", "# x\n]", "<stdin>:2:1: ']' with nothing open\n"},
        {"a '#' in quotes is text", "[# ]\n[#\n", "<stdin>:2:1: '[' is never closed\n"},
        {"dnl and m4_dnl", "dnl [ (\nAC_FOO(a) dnl )\nm4_dnl [\n1dnl [\ndnl[\ndnl(\nf(dnl )\n)\n", ""},
        {"a newline ends dnl", "dnl\n]", "<stdin>:2:1: ']' with nothing open\n"},
        {"dnl at the end", "f(a) dnl", ""},
        {"a longer name", "xdnl [\n", "<stdin>:1:6: '[' is never closed\n"},
        {"a name that goes on", "dnl_x [\n", "<stdin>:1:7: '[' is never closed\n"},
        {"m4_dnl that goes on", "m4_dnlx [\n", "<stdin>:1:9: '[' is never closed\n"},
        {"dnl in quotes", "[dnl\n", "<stdin>:1:1: '[' is never closed\n"},
        {"a long comment", "#" + std::string(300, '(') + "\n]", "<stdin>:2:1: ']' with nothing open\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}
