// JavaScript and TypeScript's lexer in-process, where its reading goes
// beyond what acorn reads (the reference's rows hold the rest): JSX's
// closing tags and TypeScript's non-null assertion, at every block edge and
// buffer refill, each way of searching plain bytes. "/[)]/" read as a
// regular expression holds no bracket; read as a division it is a fault.
#include "lexer_rows.hpp"

#include <gtest/gtest.h>

#include <iterator>

namespace {

using row = lexer_row;

TEST(JsLexer, ANonNullAssertionLeavesItsValue)
{
    const row rows[] = {
        {"after a name", "x! /[)]/ 1", "<stdin>:1:6: ')' does not close '[' opened at 1:5\n"},
        {"right before the '/'", "x!/[)]/ 1", "<stdin>:1:5: ')' does not close '[' opened at 1:4\n"},
        {"after a call", "f()! /[)]/ 1", "<stdin>:1:8: ')' does not close '[' opened at 1:7\n"},
        {"after an index", "a[0]! /[)]/ 1", "<stdin>:1:9: ')' does not close '[' opened at 1:8\n"},
        {"twice", "x!! /[)]/ 1", "<stdin>:1:7: ')' does not close '[' opened at 1:6\n"},
        {"in a call, as in a real file", "f(x! / 2);\n", ""},
        {"a prefix '!' is an operator", "x = !/[)]/.test(s)", ""},
        {"after a return", "return !/[)]/.test(s)", ""},
        {"after a line break it begins a statement", "x\n! /[)]/.test(s)", ""},
        {"after a condition's ')'", "if (a) !/[)]/.test(s)", ""},
        {"'!=' is an operator", "x != /[)]/.source", ""},
        {"far after its value", "x" + std::string(100, ' ') + "! /[)]/ 1",
         "<stdin>:1:106: ')' does not close '[' opened at 1:105\n"},
    };
    expect_lexer_rows("js", rows, std::size(rows));
}

TEST(JsLexer, AClosingTagBeginsNoRegularExpression)
{
    const row rows[] = {
        {"a closing tag", "f(<a>x</a>);\n", ""},
        {"nested elements", "const e = <div><p>{x}</p></div>;\n", ""},
        {"a self-closing tag", "f(<br/>);\n", ""},
        {"a regular expression after '< '", "x = a < /[)]/.source.length;\n", ""},
        {"the element's text still counts", "f(<p>(</p>);\n", "<stdin>:1:2: '(' is never closed\n"},
    };
    expect_lexer_rows("js", rows, std::size(rows));
}

} // namespace
