// CMake's reference lexer on small texts, one lexical rule of
// cmake-language(7) at a time: each report is the one the linter must print
// for the same text in a file named "F".
#include "cmake.hpp"
#include "reference_rows.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Built once from cmake_brackets; every test below hands it rows of a name, a text and the exact
// report expected for that text, with an empty string where none is expected.
const auto expect_reports = reports_checker(cmake_brackets);

} // namespace

TEST(ReferenceCmake, CommandsParenthesesCount)
{
    // Columns count bytes from 1 on each line: in "set(x\n  y" the '(' is byte 4, giving F:1:4,
    // and in "endif())" the second ')' is byte 8.
    expect_reports({
        {"empty", "", ""},
        {"a command", "project(p C CXX)\n", ""},
        {"nested parentheses of an unquoted argument", "if(NOT (A AND (B OR C)))\n", ""},
        {"parentheses inside an argument", "set(x a(b)c)\n", ""},
        {"left open", "set(x\n  y\n", "F:1:4: error: '(' is never closed\n"},
        {"the innermost left open", "if((a)\n  (b\n", "F:2:3: error: '(' is never closed\n"},
        {"nothing open", "endif())\n", "F:1:8: error: ')' with nothing open\n"},
        {"square brackets are bytes", "set(x [a] ] [)\n", ""},
        {"braces out of a reference are bytes", "set(x {a} } {)\n", ""},
        {"a generator expression's angle brackets are bytes", "f($<$<CONFIG:Debug>:-g>)\n", ""},
        {"a make variable's parentheses", "set(CC $(CC))\n", ""},
        {"no newline at the end", "f(", "F:1:2: error: '(' is never closed\n"},
    });
}

// After "${", "$ENV{" or "$CACHE{" the brace counts with the parentheses. A reference ends at a
// blank, a parenthesis, a '#' or a quote, and a '}' after that point is a byte, so the command's
// ')' then meets the '{' still open. Other dollars such as "$E{" or "$ENVx{" leave their brace a
// byte.
TEST(ReferenceCmake, VariableReferencesBracesCount)
{
    // In "set(x ${a b})" the '{' is byte 8, the blank at 10 ends the reference, the '}' at 12 is a
    // byte, and the ')' at 13 is reported against the '{', with a note at the opener.
    expect_reports({
        {"a reference", "set(x ${y})\n", ""},
        {"nested", "set(x ${a_${b}})\n", ""},
        {"$ENV and $CACHE", "f($ENV{HOME} $CACHE{V})\n", ""},
        {"a reference left open meets the command's end", "set(x ${y)\n",
         "F:1:10: error: ')' does not close '{'\nF:1:8: note: '{' opened here\n"},
        {"a reference ends with its argument", "set(x ${a b})\n",
         "F:1:13: error: ')' does not close '{'\nF:1:8: note: '{' opened here\n"},
        {"a reference ends at a parenthesis", "f(${a(b)})\n",
         "F:1:10: error: ')' does not close '{'\nF:1:4: note: '{' opened here\n"},
        {"a reference ends at a comment", "f(${a#}\n)\n",
         "F:2:1: error: ')' does not close '{'\nF:1:4: note: '{' opened here\n"},
        {"a reference ends at a quote", "f(${a\"}\"})\n",
         "F:1:10: error: ')' does not close '{'\nF:1:4: note: '{' opened here\n"},
        {"a brace after the reference's end", "f(${a}})\n", ""},
        {"other dollars", "f($ {a} $E{x} $ENVx{ $CACH{ $$)\n", ""},
        {"a dollar before a reference", "f($${a})\n", ""},
        {"a partial ENV before a reference", "f($EN${a})\n", ""},
        {"one name after another", "f($ENVCACHE{a $CACHEENV{b $ENVENV{c $ENV$CACHE{d})\n", ""},
        {"an escaped dollar", "f(\\${a)\n", ""},
        {"an escaped closing brace", "f(${a\\})\n",
         "F:1:8: error: ')' does not close '{'\nF:1:4: note: '{' opened here\n"},
        {"a reference in a quoted argument is not read", "f(\"${a\")\n", ""},
        {"a reference in a bracket argument is not read", "f([[${a]])\n", ""},
    });
}

// A '#' outside a quoted argument or an escape starts a comment whose brackets count for nothing.
// "#[" with '=' signs and a second '[' makes a bracket comment that runs to the first ']' with the
// same count of '=' and ']'; any other "#[" is a line comment.
TEST(ReferenceCmake, CommentsHoldNoBracket)
{
    expect_reports({
        {"a line comment", "# (\nf() # )\n", ""},
        {"a comment ends with its line", "# x\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"a comment inside a command", "f(a # )\n)\n", ""},
        {"a comment right after an argument", "f(a#)\n)\n", ""},
        {"a bracket comment", "#[[ ( ]]\nf()\n", ""},
        {"a bracket comment on lines", "#[==[\n(\n]]\n]=]\n]==]\n", ""},
        {"a bracket comment inside a command", "f(a #[[ ) ]] b)\n", ""},
        {"code after a bracket comment", "#[[x]])\n", "F:1:7: error: ')' with nothing open\n"},
        {"a '#[' that opens no bracket comment is a line comment", "#[=x (\n#[\n#[=\n", ""},
        {"a bracket comment left open", "f(\n#[=[ ]] ]==]\n", "F:2:1: error: '#[=[' is never closed\n"},
        {"a '#' in a quoted argument", "f(\"#\")\n", ""},
        {"an escaped '#'", "f(\\#)\n", ""},
        {"a comment at the end of the text", "f() # (", ""},
    });
}

// A quoted argument hides its brackets up to the next unescaped '"', across line breaks. One left
// open is reported at its own column and alone, so in "f(\"a)" the '(' at byte 2 gets no report.
// Quotes inside an unquoted argument hide brackets as well: in "f(-Da=\"b )\")" the ')' at byte 10
// is hidden.
TEST(ReferenceCmake, QuotedArgumentsHoldNoBracket)
{
    expect_reports({
        {"a quoted argument", "f(\"(\" \")\")\n", ""},
        {"an escaped quote", "f(\"\\\")\")\n", ""},
        {"an escaped backslash ends the quote", "f(\"\\\\\")\n", ""},
        {"on lines", "f(\"a\n)\n\")\n", ""},
        {"a continued line", "f(\"a\\\n)\")\n", ""},
        {"left open", "f(\"a)\n", "F:1:3: error: '\"' is never closed\n"},
        {"left open after a backslash", "f(\"\\", "F:1:3: error: '\"' is never closed\n"},
        {"quotes inside an unquoted argument", "f(-Da=\"b )\")\n", ""},
        {"an escaped quote in code", "f(\\\")\n", ""},
    });
}

// A bracket argument opens with '[', '=' signs and '[', and ends at the first ']' with the same
// count of '=' and ']': in "f([=[ ]=] ))" it ends at byte 9, so the ')' at 11 closes the command
// and the one at 12 is extra. It opens only where an argument may begin, never inside an unquoted
// argument or after an escape or a reference.
TEST(ReferenceCmake, BracketArgumentsHoldNoBracket)
{
    // In "f(a[[)]])" the "[[" lies inside the argument a, so the ')' at byte 6 closes the command
    // and the last ')', at byte 9, has nothing open. A 32-byte opening is quoted by its first 21
    // bytes, '[' and twenty '=', then "...".
    expect_reports({
        {"a bracket argument", "f([[ ( ]])\n", ""},
        {"with equals", "f([==[ ]] ]=] ) ]==])\n", ""},
        {"the first close of its count", "f([=[ ]=] ))\n", "F:1:12: error: ')' with nothing open\n"},
        {"a longer close does not end it", "f([=[ ]==] ( ]=])\n", ""},
        {"left open", "f([[\n", "F:1:3: error: '[[' is never closed\n"},
        {"left open with equals", "f([==[ ]=]", "F:1:3: error: '[==[' is never closed\n"},
        {"at the text's start", "[[(]]", ""},
        {"after a newline", "f(\n[[)]])\n", ""},
        {"after a tab", "f(\t[[)]])\n", ""},
        {"after a carriage return", "f(\r\n[[)]]\r\n)\r\n", ""},
        {"after a quoted argument", "f(\"a\"[[)]])\n", ""},
        {"after quotes inside an unquoted argument it is bytes", "f(a\"b\"[[)]])\n",
         "F:1:12: error: ')' with nothing open\n"},
        {"after a bracket argument", "f([[a]][[)]])\n", ""},
        {"after a bracket comment", "f(#[[a]][[)]])\n", ""},
        {"after a ')'", "if((a)[[)]])\n", ""},
        {"inside an unquoted argument it is bytes", "f(a[[)]])\n", "F:1:9: error: ')' with nothing open\n"},
        {"after an escaped blank it is bytes", "f(a\\ [[)]])\n", "F:1:11: error: ')' with nothing open\n"},
        {"after an escape it is bytes", "f(\\[[)]])\n", "F:1:9: error: ')' with nothing open\n"},
        {"after a reference it is bytes", "f(${a}[[)]])\n", "F:1:12: error: ')' with nothing open\n"},
        {"a '[' that opens nothing", "f([=a [ ) ] [=)\n", "F:1:15: error: ')' with nothing open\n"},
        {"three square brackets", "f([[[a]]])\n", ""},
        {"a quote inside", "f([[\"]])\n", ""},
        {"a long opening cut", "f(" + std::string("[") + std::string(30, '=') + "[",
         "F:1:3: error: '[====================...' is never closed\n"},
    });
}

// A backslash takes the next byte out of the count, so "f(\)" leaves its '(' open at byte 2. A
// backslash before a line break escapes nothing that holds a bracket, so the next line's ')'
// closes the command.
TEST(ReferenceCmake, BackslashesInCode)
{
    expect_reports({
        {"escaped parentheses", "f(\\( \\))\n", ""},
        {"an escaped parenthesis closes nothing", "f(\\)\n", "F:1:2: error: '(' is never closed\n"},
        {"an escaped backslash", "f(\\\\)\n", ""},
        {"a backslash before a newline takes nothing", "f(a\\\n)\n", ""},
        {"a backslash at the end", "f(\\", "F:1:2: error: '(' is never closed\n"},
    });
}
