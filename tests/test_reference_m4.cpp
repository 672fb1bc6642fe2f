// m4's reference lexer on small texts, as autoconf sets m4, one rule at a
// time: each report is the one the linter must print for the same text in
// a file named "F".
#include "m4.hpp"
#include "reference_rows.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// One checker is built from m4_brackets and shared by every test below. Each call takes rows of a
// name, a text and the exact report expected, and an empty report means the text must give none.
const auto expect_reports = reports_checker(m4_brackets);

} // namespace

// Quotes are '[' and ']': they nest and hide every bracket in their body. A ']' outside quotes, or
// inside a call's arguments, is reported. In "AC_MSG_RESULT([yes)" the ')' lies inside the open
// quote, so only the '[' at column 15 is reported: 13 bytes of name, then '(' at 14.
TEST(ReferenceM4, QuotesNestAndCount)
{
    expect_reports({
        {"empty", "", ""},
        {"a call's quoted arguments", "AC_INIT([foo], [1.0])\n", ""},
        {"nested quotes", "m4_define([x], [[a] [[b]]])\n", ""},
        {"a quote left open", "AC_MSG_RESULT([yes)\n", "F:1:15: error: '[' is never closed\n"},
        {"a closing quote outside quotes", "x]\n", "F:1:2: error: ']' with nothing open\n"},
        {"a closing quote in a call's arguments", "f(a])\n",
         "F:1:4: error: ']' does not close '('\nF:1:2: note: '(' opened here\n"},
        {"a quadrigraph is text", "AC_MSG_RESULT([@<:@ok])\n", ""},
        {"a quote over lines", "AC_ARG_WITH([x],\n  [AS_HELP_STRING([--with-x],\n    [use x])])\n", ""},
    });
}

// A '(' opens a call only right after a name, even one holding digits, and not after a blank, a
// quoted string or a lone digit. So "AC_FOO (a" and "1(a" pass, while "x1(a" leaves its '(' at
// column 3 open. A ')' with no call open is text, which is why "f(a))" passes.
TEST(ReferenceM4, ParenthesesCountOnlyAsCalls)
{
    expect_reports({
        {"nested parentheses in arguments", "AC_FOO(a (b) c)\n", ""},
        {"a call left open", "AC_FOO(a, (b)\n", "F:1:7: error: '(' is never closed\n"},
        {"a call closed too often inside", "f(a))\n", ""},
        {"case patterns in quotes", "AS_CASE([$x], [a)], [b)])\nAS_IF([t], [case $x in a) ;; esac])\n", ""},
        {"a quoted parenthesis closes no call", "f([)]\n", "F:1:2: error: '(' is never closed\n"},
        {"unquoted shell between calls", "case $host in\n  *-linux*) x=1 ;;\nesac\n(cd a && make)\n", ""},
        {"a blank before the parenthesis", "AC_FOO (a\n", ""},
        {"after a quoted string", "[x](a\n", ""},
        {"after a digit", "1(a\n", ""},
        {"after a name that holds digits", "x1(a\n", "F:1:3: error: '(' is never closed\n"},
        {"a long name", "abcdefghijklmnop(\n", "F:1:17: error: '(' is never closed\n"},
        {"a quote right after a name", "foo[(]\n", ""},
        {"a call inside a call", "f(g(h)\n", "F:1:2: error: '(' is never closed\n"},
    });
}

TEST(ReferenceM4, CommentsAndDnlHoldNoBracket)
{
    expect_reports({
        {"a comment", "# [ (\nAC_FOO(a)\n", ""},
        {"a comment in a call's arguments", "AC_FOO(a, # )\n b)\n", ""},
        {"a comment ends with its line", "# x\n]", "F:2:1: error: ']' with nothing open\n"},
        {"a '#' in quotes is text", "[# ]\n[#\n", "F:2:1: error: '[' is never closed\n"},
        {"a '#' right after a name", "f#(\n", ""},
        {"dnl", "dnl [ (\nAC_FOO(a) dnl )\n", ""},
        {"m4_dnl", "m4_dnl [\n", ""},
        {"dnl after a digit", "1dnl [\n", ""},
        {"the byte that ends dnl is discarded", "dnl[\ndnl(\n", ""},
        {"a newline ends dnl", "dnl\n]", "F:2:1: error: ']' with nothing open\n"},
        {"dnl at the end", "f(a) dnl", ""},
        {"dnl in a call's arguments", "f(dnl )\n)\n", ""},
        {"a longer name", "xdnl [\n", "F:1:6: error: '[' is never closed\n"},
        {"a name that goes on", "dnl_x [\n", "F:1:7: error: '[' is never closed\n"},
        {"m4_dnl that goes on", "m4_dnlx [\n", "F:1:9: error: '[' is never closed\n"},
        {"dnl in quotes is text", "[dnl\n", "F:1:1: error: '[' is never closed\n"},
        {"a carriage return is no newline", "dnl x\r]\n]", "F:2:1: error: ']' with nothing open\n"},
    });
}
