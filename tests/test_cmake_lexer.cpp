// CMake's lexer in-process: which parentheses and braces it lets count, at
// every block edge and buffer refill, each way of searching plain bytes.
#include "lexer_rows.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using row = lexer_row;

// Hands the rows to expect_lexer_rows under the lexer name "cmake", the count taken as the
// distance between the two pointers.
void check_rows(const row *begin, const row *end)
{
    expect_lexer_rows("cmake", begin, static_cast<std::size_t>(end - begin));
}

// In "set(x ${a b})" the reference opened at 1:8 ends at the blank, so the '}' at column 12 closes
// nothing and the ')' at 13 meets the '{' still open. In "code far from the start", 200 'x' put
// '(' at column 201 and the first '[' at 202.
TEST(CmakeLexer, ParenthesesAndReferencesCount)
{
    const row rows[] = {
        {"an empty text", "", ""},
        {"commands", "project(p C)\nif(NOT (A AND (B OR C)))\n  set(x a(b)c)\nendif()\n", ""},
        {"left open", "set(x\n  y\n", "<stdin>:1:4: '(' is never closed\n"},
        {"nothing open", "endif())\n", "<stdin>:1:8: ')' with nothing open\n"},
        {"square brackets and braces are bytes", "set(x [a] ] [ {a} } {)\n", ""},
        {"a generator expression", "f($<$<CONFIG:Debug>:-g>)\n", ""},
        {"a reference", "set(x ${y} $ENV{H} $CACHE{V} ${a_${b}})\n", ""},
        {"a reference left open", "set(x ${y)\n", "<stdin>:1:10: ')' does not close '{' opened at 1:8\n"},
        {"a reference ends at a blank", "set(x ${a b})\n", "<stdin>:1:13: ')' does not close '{' opened at 1:8\n"},
        {"a reference ends at a tab", "set(x ${a\tb})\n", "<stdin>:1:13: ')' does not close '{' opened at 1:8\n"},
        {"a reference ends at a newline", "set(x ${a\r\nb})\n", "<stdin>:2:3: ')' does not close '{' opened at 1:8\n"},
        {"a reference ends at a parenthesis", "f(${a(b)})\n", "<stdin>:1:10: ')' does not close '{' opened at 1:4\n"},
        {"a reference ends at a comment", "f(${a#}\n)\n", "<stdin>:2:1: ')' does not close '{' opened at 1:4\n"},
        {"a reference ends at a quote", "f(${a\"}\"})\n", "<stdin>:1:10: ')' does not close '{' opened at 1:4\n"},
        {"a brace after a reference", "f(${a}})\n", ""},
        {"other dollars", "f($ {a} $E{x} $ENVx{ $CACH{ $$ $)\n", ""},
        {"dollars before a reference", "f($${a} $EN${b} $CACHE${c})\n", ""},
        {"one name after another", "f($ENVCACHE{a $CACHEENV{b $ENVENV{c $ENV$CACHE{d})\n", ""},
        {"a dollar at the end", "f()$", ""},
        {"$ENV at the end", "f()$ENV", ""},
        {"an escaped dollar", "f(\\${a)\n", ""},
        {"an escaped closing brace", "f(${a\\})\n", "<stdin>:1:8: ')' does not close '{' opened at 1:4\n"},
        {"a long reference", "f(${" + std::string(200, 'a') + "})\n", ""},
        {"a long argument after a reference", "f(${a}" + std::string(200, 'b') + "})\n", ""},
        {"escaped parentheses", "f(\\( \\))\n", ""},
        {"an escaped parenthesis closes nothing", "f(\\)\n", "<stdin>:1:2: '(' is never closed\n"},
        {"a backslash before a newline takes nothing", "f(a\\\n)\n", ""},
        {"a backslash at the end", "f(\\", "<stdin>:1:2: '(' is never closed\n"},
        {"code far from the start", std::string(200, 'x') + "(" + std::string(100, ']') + ")", ""},
        {"a bracket argument after a parenthesis far from the start",
         std::string(200, 'x') + "(" + std::string(100, '[') + ")", "<stdin>:1:202: '[[' is never closed\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// A bracket comment ends only at ']' with the same count of '=' as its opening: "#[==[" stays open
// past "]]" and "]=]" and closes at "]==]". The unclosed "#[=[" at 2:1 is reported rather than the
// '(' at 1:2 it leaves open.
TEST(CmakeLexer, CommentsAndQuotedArgumentsHoldNoBracket)
{
    const row rows[] = {
        {"a line comment", "# (\nf() # )\n", ""},
        {"a comment ends with its line", "# x\n)\n", "<stdin>:2:1: ')' with nothing open\n"},
        {"a comment right after an argument", "f(a#)\n)\n", ""},
        {"a bracket comment", "#[==[\n(\n]]\n]=]\n]==]\nf()\n", ""},
        {"code after a bracket comment", "#[[x]])\n", "<stdin>:1:7: ')' with nothing open\n"},
        {"no bracket comment", "#[=x (\n#[\n#[=\n#", ""},
        {"a bracket comment left open", "f(\n#[=[ ]] ]==]\n", "<stdin>:2:1: '#[=[' is never closed\n"},
        {"a quoted argument", "f(\"(\" \")\" \"${a\")\n", ""},
        {"an escaped quote", "f(\"\\\")\")\n", ""},
        {"an escaped backslash", "f(\"\\\\\")\n", ""},
        {"on lines", "f(\"a\n)\\\n)\")\n", ""},
        {"a quoted argument left open", "f(\"a)\n", "<stdin>:1:3: '\"' is never closed\n"},
        {"left open after a backslash", "f(\"\\", "<stdin>:1:3: '\"' is never closed\n"},
        {"a long quoted argument", "f(\"" + std::string(200, ')') + "\")", ""},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// In "f(a[[)]])" the square brackets are plain bytes inside an argument: the ')' at column 6
// closes '(', and the ')' at 9 has nothing open. In "a long opening", '[' with 30 '=' is shown cut
// to its first 21 bytes and "...".
TEST(CmakeLexer, BracketArgumentsOnlyWhereAnArgumentBegins)
{
    const row rows[] = {
        {"a bracket argument", "f([==[ ]] ]=] ) ]==])\n", ""},
        {"the first close of its count", "f([=[ ]=] ))\n", "<stdin>:1:12: ')' with nothing open\n"},
        {"a longer close", "f([=[ ]==] ( ]=])\n", ""},
        {"left open", "f([[\n", "<stdin>:1:3: '[[' is never closed\n"},
        {"left open with equals", "f([==[ ]=]", "<stdin>:1:3: '[==[' is never closed\n"},
        {"at the text's start", "[[(]]", ""},
        {"after a newline", "f(\n[[)]])\n", ""},
        {"after a carriage return", "f(\r\n[[)]]\r\n)\r\n", ""},
        {"after a quoted argument", "f(\"a\"[[)]])\n", ""},
        {"after quotes inside an unquoted argument", "f(a\"b\"[[)]])\n", "<stdin>:1:12: ')' with nothing open\n"},
        {"after quotes inside a reference", "f(${a\"b\"[[)]]\n",
         "<stdin>:1:11: ')' does not close '{' opened at 1:4\n"},
        {"after a bracket argument", "f([[a]][[)]])\n", ""},
        {"after a bracket comment", "f(#[[a]][[)]])\n", ""},
        {"after a ')'", "if((a)[[)]])\n", ""},
        {"after a line comment", "f(# x\n[[)]])\n", ""},
        {"inside an unquoted argument", "f(a[[)]])\n", "<stdin>:1:9: ')' with nothing open\n"},
        {"after an escaped blank", "f(a\\ [[)]])\n", "<stdin>:1:11: ')' with nothing open\n"},
        {"after an escape", "f(\\[[)]])\n", "<stdin>:1:9: ')' with nothing open\n"},
        {"after a reference", "f(${a}[[)]])\n", "<stdin>:1:12: ')' with nothing open\n"},
        {"inside a reference", "f(${a[[)]]})\n", "<stdin>:1:8: ')' does not close '{' opened at 1:4\n"},
        {"after a blank inside a reference", "f(${a [[)]])\n", "<stdin>:1:12: ')' does not close '{' opened at 1:4\n"},
        {"a '[' that opens nothing", "f([=a [ ) ] [=)\n", "<stdin>:1:15: ')' with nothing open\n"},
        {"three square brackets", "f([[[a]]])\n", ""},
        {"far from the start", std::string(100, ' ') + "[=[" + std::string(100, ')') + "]=]", ""},
        {"a long opening", "f(" + std::string("[") + std::string(30, '=') + "[",
         "<stdin>:1:3: '[====================...' is never closed\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

} // namespace
