// JavaScript's reference lexer on small texts, one lexical rule at a time.
// Each report is what tests/oracles/js_oracle.mjs prints for the same text,
// but where acorn cannot read the text (a string or comment left open, JSX)
// and the few places js.cpp names where acorn's guess is another.
//
// Whether a '/' begins a regular expression is told by what follows it here:
// "/[)]/" read as one holds no bracket, read as a division it is a '['
// closed by ')', a fault.
#include "js.hpp"
#include "reference_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Built once from js_brackets; each test hands it rows of a name, a text and the exact report
// expected, with an empty string for none.
const auto expect_reports = reports_checker(js_brackets);

// One text's report, for the tests that loop over words and build each expectation themselves.
std::string report_of(std::string_view text)
{
    return reference_report(js_brackets, text);
}

// The report of "/[)]/" read as a division, its '[' at column.
std::string divided_at(std::size_t line, std::size_t column)
{
    // Both lines share the "F:line:" prefix, and the ')' always sits one byte after the '['. For
    // "a /[)]/ 1", divided_at(1, 4) gives an error at F:1:5 and a note at F:1:4.
    const std::string at = "F:" + std::to_string(line) + ":";
    return at + std::to_string(column + 1) + ": error: ')' does not close '['\n" + at + std::to_string(column) +
           ": note: '[' opened here\n";
}

} // namespace

// Parentheses, square brackets and braces nest together. A closer of another family is told at
// both places, and only the innermost opener left open is told. Columns are bytes on the line: in
// "s = 'é'; )" the 'é' takes bytes 6 and 7, so the ')' is at 11. A lone CR starts no new line of
// the report.
TEST(ReferenceJs, BracketsOfCodeJoinOneNesting)
{
    expect_reports({
        {"all closed", "f(a[1], {b: (2)});\n", ""},
        {"nothing open", "x)", "F:1:2: error: ')' with nothing open\n"},
        {"wrong family", "f(a]", "F:1:4: error: ']' does not close '('\nF:1:2: note: '(' opened here\n"},
        {"left open: the innermost", "a = {\n  b: [\n", "F:2:6: error: '[' is never closed\n"},
        {"columns count bytes", "s = '\xc3\xa9'; )", "F:1:11: error: ')' with nothing open\n"},
        {"a lone CR ends no line of the report", "a\r)", "F:1:3: error: ')' with nothing open\n"},
        {"a bracket after a broken UTF-8 sequence", "\xe2\x80(", "F:1:3: error: '(' is never closed\n"},
    });
}

// Comments hide brackets. A line comment ends at U+2028 without a new report line: its three bytes
// in "// a" are 5 to 7, so the '(' stays at 1:8. "#!" begins a comment only at the very start of
// the text; elsewhere it is code, and its '(' is told at 2:4 in "x\n#! (".
TEST(ReferenceJs, Comments)
{
    expect_reports({
        {"a line comment", "// (\n", ""},
        {"a block comment", "/* ) */", ""},
        {"a block comment over lines", "/* (\n ) */ ]", "F:2:7: error: ']' with nothing open\n"},
        {"a block comment left open runs to the end", "/* (", "F:1:1: error: '/*' is never closed\n"},
        {"a line comment ends at U+2028", "// a\xe2\x80\xa8(", "F:1:8: error: '(' is never closed\n"},
        {"a quote in a comment opens nothing", "// it's (\n)", "F:2:1: error: ')' with nothing open\n"},
        {"'//' after a value", "a //)\n", ""},
        {"'/*' after a value", "a /* ( */", ""},
        {"'//' where a regular expression may begin", "x = //(\n1", ""},
        {"a first line that begins '#!'", "#!/usr/bin/env node (\n)", "F:2:1: error: ')' with nothing open\n"},
        {"'#!' on another line is code", "x\n#! (", "F:2:4: error: '(' is never closed\n"},
    });
}

// In "'\')' )" the escaped quote keeps the string open through the ')' at byte 4, so only the ')'
// at 7 is told. An escaped line break or CR LF continues a string, a string left open ends at its
// line break, and U+2028 does not end one.
TEST(ReferenceJs, Strings)
{
    expect_reports({
        {"single quotes", "'(' )", "F:1:5: error: ')' with nothing open\n"},
        {"double quotes", "\"[\" )", "F:1:5: error: ')' with nothing open\n"},
        {"the other quote inside", "\"'(\" )", "F:1:6: error: ')' with nothing open\n"},
        {"an escaped quote", "'\\')' )", "F:1:7: error: ')' with nothing open\n"},
        {"an escaped backslash", "'\\\\' )", "F:1:6: error: ')' with nothing open\n"},
        {"an escaped line break", "'a\\\n(' )", "F:2:4: error: ')' with nothing open\n"},
        {"an escaped CR LF", "'a\\\r\n(' )", "F:2:4: error: ')' with nothing open\n"},
        {"U+2028 does not end one", "'\xe2\x80\xa8(' )", "F:1:8: error: ')' with nothing open\n"},
        {"one left open ends at the line break", "'(\n)", "F:2:1: error: ')' with nothing open\n"},
    });
}

// A template's text hides brackets. "${" opens code whose '{' is the bracket, and the '}' that
// closes it returns to text, so a later '}' is text. In "`${ f( }`" the '}' at byte 8 meets the
// '(' at 6, and a substitution left open is told by its '{', not its backquote.
TEST(ReferenceJs, Templates)
{
    expect_reports({
        {"text", "`(` )", "F:1:5: error: ')' with nothing open\n"},
        {"text over lines", "`\n(\n`)", "F:3:2: error: ')' with nothing open\n"},
        {"a substitution is code", "`${ f( }`", "F:1:8: error: '}' does not close '('\nF:1:6: note: '(' opened here\n"},
        {"an object in a substitution", "`${ {a: 1} }` (", "F:1:15: error: '(' is never closed\n"},
        {"the template ends after its substitution", "`${a}`)", "F:1:7: error: ')' with nothing open\n"},
        {"a '}' after the substitution's is text", "`${a}}`", ""},
        {"nested in a substitution", "`a${ `b${ c( }` }`",
         "F:1:14: error: '}' does not close '('\nF:1:12: note: '(' opened here\n"},
        {"a substitution left open: its '{' is told", "`${", "F:1:3: error: '{' is never closed\n"},
        {"an escaped '$'", "`\\${ (`", ""},
        {"'$' and '{' apart", "`$ {(`", ""},
        {"left open: text to the end", "`(", "F:1:1: error: '`' is never closed\n"},
        {"a regular expression begins a substitution", "`${/[)]/}`", ""},
    });
}

// Where acorn stops at the end of the text with "Unterminated ...": the
// token is left open at its first byte, a template at its backquote.
TEST(ReferenceJs, TokensTheTextEndsIn)
{
    // Only the innermost token left open is told: in "x = `a${ `b" the inner backquote at 10 is
    // named, not the '{' at 8. After a closing bracket's fault, as in "f] `(", only that fault is
    // told and the open template gets no report.
    expect_reports({
        {"a comment", "f(/* )", "F:1:3: error: '/*' is never closed\n"},
        {"a string", "x = \"(\\", "F:1:5: error: '\"' is never closed\n"},
        {"a string its line ends", "x = '(\n", ""},
        {"a regular expression", "x = /[/(]", "F:1:5: error: '/' is never closed\n"},
        {"a regular expression its line ends", "x = /(\n", ""},
        {"a template", "x = `(", "F:1:5: error: '`' is never closed\n"},
        {"a template opened by the last byte", "x = `", "F:1:5: error: '`' is never closed\n"},
        {"a template whose substitution the last byte closes", "`a${b}", "F:1:1: error: '`' is never closed\n"},
        {"a template inside a substitution", "x = `a${ `b", "F:1:10: error: '`' is never closed\n"},
        {"a template after its substitutions", "x = `a${ `b${c}d` }e${f}(", "F:1:5: error: '`' is never closed\n"},
        {"a substitution's code: its brace", "x = `a${ f(", "F:1:11: error: '(' is never closed\n"},
        {"after a closing bracket's fault", "f] `(", "F:1:2: error: ']' with nothing open\n"},
    });
}

TEST(ReferenceJs, TheSubstitutionsBraceIsTheBracket)
{
    // Offsets count from 0: the '{' of "${" is at 2, not the '$' at 1; its '}' is at 4, and the
    // '(' at 7. No backquote is listed, so there are three brackets in all.
    const std::vector<ref_bracket> brackets = js_brackets("`${a}` (").brackets;
    ASSERT_EQ(brackets.size(), 3U);
    EXPECT_EQ(brackets[0].offset, 2U);
    EXPECT_EQ(brackets[0].bracket, '{');
    EXPECT_EQ(brackets[1].offset, 4U);
    EXPECT_EQ(brackets[1].bracket, '}');
    EXPECT_EQ(brackets[2].offset, 7U);
    EXPECT_EQ(brackets[2].bracket, '(');
}

TEST(ReferenceJs, AfterAWrongClosingBracketTheInnermostIsClosed)
{
    // The ')' ends the substitution: what follows is the template's text.
    const std::vector<ref_bracket> brackets = js_brackets("`${ ) ] }` ").brackets;
    // The '{' at offset 2 and the ')' at 4 are listed; the ']' at 6 and the '}' at 8 fall in the
    // template's text, so there are only two, the second being the ')'.
    ASSERT_EQ(brackets.size(), 2U);
    EXPECT_EQ(brackets[1].bracket, ')');
}

TEST(ReferenceJs, DivisionAfterAValue)
{
    // Each value puts "/[)]/" where a division is read, and the reported '[' follows value, blank
    // and '/'. In "0x1F /[)]/ 1" the number takes bytes 1 to 4, the blank is 5 and the '/' is 6,
    // so divided_at(1, 7). A class's body also ends a value: after "class A {}" the '[' is at 2:2.
    expect_reports({
        {"a name", "a /[)]/ 1", divided_at(1, 4)},
        {"a name beyond ASCII", "\xc3\xa9 /[)]/ 1", divided_at(1, 5)},
        {"a number", "1 /[)]/ 1", divided_at(1, 4)},
        {"a number that begins with '.'", ".5 /[)]/ 1", divided_at(1, 5)},
        {"a hexadecimal number", "0x1F /[)]/ 1", divided_at(1, 7)},
        {"a call's ')'", "f(a) /[)]/ 1", divided_at(1, 7)},
        {"']'", "a[0] /[)]/ 1", divided_at(1, 7)},
        {"a string", "'a' /[)]/ 1", divided_at(1, 6)},
        {"a template", "`a` /[)]/ 1", divided_at(1, 6)},
        {"a regular expression", "/a/g /[)]/ 1", divided_at(1, 7)},
        {"a keyword as a property's name", "x.return /[)]/ 1", divided_at(1, 11)},
        {"a keyword after '?.'", "x?.typeof /[)]/ 1", divided_at(1, 12)},
        {"a postfix '++'", "a++ /[)]/ 1", divided_at(1, 6)},
        {"a postfix '--'", "a-- /[)]/ 1", divided_at(1, 6)},
        {"an object's '}'", "x = {} /[)]/ 1", divided_at(1, 9)},
        {"an object after return", "return {} /[)]/ 1", divided_at(1, 12)},
        {"an object as a property's value", "x = {a: {} /[)]/ 1}", divided_at(1, 13)},
        {"an object after ':' in brackets", "(a ? b : {} /[)]/ 1)", divided_at(1, 14)},
        {"'/=' after a value", "a /= [)]", divided_at(1, 6)},
        {"'of' where an expression may begin is a name", "of /[)]/ 1", divided_at(1, 5)},
        {"a class's body, after a name", "class A {}\n/[)]/ 1", divided_at(2, 2)},
    });
}

TEST(ReferenceJs, DivisionAfterTheseNames)
{
    // try and finally are keywords, and a block follows them.
    for (const std::string_view name :
         {"this", "super", "null", "true", "false", "let", "try", "finally", "x", "$", "_a", "#p"}) {
        SCOPED_TRACE(name);
        // The '[' comes after the name, a blank and a '/', at its length plus 3: "this" gives 4 +
        // 3, so column 7.
        EXPECT_EQ(report_of(std::string(name) + " /[)]/ 1"), divided_at(1, name.size() + 3));
    }
}

TEST(ReferenceJs, RegularExpressionWhereAnExpressionBegins)
{
    // Where an expression may begin, "/[)]/" is one regular expression that holds no bracket, so
    // every report here is empty. This holds after operators, punctuation, a statement's
    // condition, a block or a body, and after the spaces U+00A0 and U+2009, the byte order mark or
    // a U+2028 line break.
    expect_reports({
        {"at the start", "/[)]/", ""},
        {"after '='", "x = /[)]/", ""},
        {"after '('", "f(/[)]/)", ""},
        {"after ','", "f(a, /[)]/)", ""},
        {"after ';'", "a; /[)]/", ""},
        {"after ':'", "x = {a: /[)]/}", ""},
        {"after '=>'", "f = () => /[)]/", ""},
        {"after '...'", "f(.../[)]/)", ""},
        {"after a prefix '++'", "x = ++/[)]/.lastIndex", ""},
        {"after if's condition", "if (a) /[)]/.test(b)", ""},
        {"after while's condition", "while (a) /[)]/.test(b)", ""},
        {"after for's", "for (;;) /[)]/.test(b)", ""},
        {"after with's", "with (a) /[)]/.test(b)", ""},
        {"after a block", "if (a) {}\n/[)]/.test(b)", ""},
        {"after a function's body", "function f() {}\n/[)]/.test(b)", ""},
        {"after a function expression's body", "x = function () {}\n/[)]/ 1", ""},
        {"after an arrow's body", "f = () => {}\n/[)]/.test(b)", ""},
        {"after a block in a block", "{ {} /[)]/ }", ""},
        {"after a label's block", "a: {} /[)]/", ""},
        {"after a case's block", "switch (a) { case 1: {} /[)]/ }", ""},
        {"after a block after return and a line break", "return\n{}\n/[)]/", ""},
        {"after finally's block", "try {} finally {}\n/[)]/", ""},
        {"U+2028 is a line break", "return\xe2\x80\xa8{}\n/[)]/", ""},
        {"after 'of' after a value", "for (x of /[)]/) {}", ""},
        {"beginning '/='", "x = /=[)]/", ""},
        {"U+00A0 is a space", "return\xc2\xa0/[)]/", ""},
        {"the byte order mark is a space", "\xef\xbb\xbf/[)]/", ""},
        {"U+2009 is a space", "return\xe2\x80\x89/[)]/", ""},
    });
}

TEST(ReferenceJs, RegularExpressionAfterTheseKeywords)
{
    for (const std::string_view keyword : {"return", "yield", "await", "typeof", "case", "default", "do", "else", "in",
                                           "new", "delete", "void", "throw", "instanceof", "extends"}) {
        SCOPED_TRACE(keyword);
        // Each keyword followed by " /[)]/ 1" must leave the slash a regular expression, so the
        // report is empty.
        EXPECT_EQ(report_of(std::string(keyword) + " /[)]/ 1"), "");
    }
}

TEST(ReferenceJs, RegularExpressionBodies)
{
    // Inside a regular expression a class hides '/', and an escaped ']' or '/' ends nothing. Flags
    // close it, so in "x = /a/gi)" the ')' at byte 10 has nothing open, and one left open ends at
    // its line break.
    expect_reports({
        {"a '/' in a class", "x = /[/(]/", ""},
        {"an escaped ']' in a class", "x = /[\\]/(]/", ""},
        {"an escaped '/'", "x = /\\/[(]/", ""},
        {"flags", "x = /a/gi)", "F:1:10: error: ')' with nothing open\n"},
        {"one left open ends at the line break", "x = /(\n)", "F:2:1: error: ')' with nothing open\n"},
    });
}

TEST(ReferenceJs, JsxAndTypeScriptAreReadAsCode)
{
    // JSX and TypeScript are read as code: the '(' at byte 4 of "<p>(</p>" counts. A '!' right
    // after a value keeps a value, so "x! /[)]/ 1" divides with the '[' at 5. A '!' after a line
    // break, a prefix '!' and "!=" each let a regular expression begin.
    expect_reports({
        {"JSX text counts", "<p>(</p>", "F:1:4: error: '(' is never closed\n"},
        {"a closing tag begins no regular expression", "f(<a>x</a>);", ""},
        {"a TypeScript generic", "let a: Array<[number]> = [];", ""},
        {"a non-null assertion leaves its value", "x! /[)]/ 1", divided_at(1, 5)},
        {"after a call", "f()! /[)]/ 1", divided_at(1, 7)},
        {"a '!' after a line break begins a statement", "x\n! /[)]/.test(s)", ""},
        {"a prefix '!'", "x = !/[)]/.test(s)", ""},
        {"'!=' is an operator", "x != /[)]/.source", ""},
    });
}
