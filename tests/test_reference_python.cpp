// Python's reference lexer on small texts, one lexical rule of Python 3.11's
// tokenize module at a time, quirks included: each report is what
// tests/oracles/python_oracle.py prints for the same text.
#include "python.hpp"
#include "reference_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// One checker built from python_brackets is shared by the rows below, each a name, a text and the
// exact report expected.
const auto expect_reports = reports_checker(python_brackets);

} // namespace

// The three families share one stack. A closer of the wrong family is reported with a note at the
// opener it meets. Of the openers left at the end only the innermost is reported, so "d = {\n
// 'k': [" gives the '[' at 2:8. A backslash not ending its line is a byte of code, so the '('
// after it counts.
TEST(ReferencePython, BracketsOfCodeJoinOneNesting)
{
    expect_reports({
        {"all closed", "f(a[1], {2: (3,)})\n", ""},
        {"nothing open", "x)\n", "F:1:2: error: ')' with nothing open\n"},
        {"wrong family", "f(a]\n", "F:1:4: error: ']' does not close '('\nF:1:2: note: '(' opened here\n"},
        {"left open: the innermost", "d = {\n  'k': [\n", "F:2:8: error: '[' is never closed\n"},
        {"no newline at the end", "f(", "F:1:2: error: '(' is never closed\n"},
        {"a backslash not ending the line is no escape", "\\(\n", "F:1:2: error: '(' is never closed\n"},
    });
}

// A lone CR ends a comment after code or inside brackets. Where a statement starts, the comment or
// blank line runs on to '\n'. After a backslash continuation, or inside brackets, no statement
// starts, so "f(\n\r]" reports the ']' at 2:2 against the '(' at 1:2. Columns keep counting across
// a lone CR: "x = 1 # a\r(" puts '(' at 1:11.
TEST(ReferencePython, CommentsRunToTheLineEnd)
{
    expect_reports({
        {"a comment line", "# (\n", ""},
        {"after code", "x = 1  # )\n", ""},
        {"inside brackets", "f(  # )\n)\n", ""},
        {"a quote in a comment opens nothing", "# it's (\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"a '#' in a string opens no comment", "'#' )\n", "F:1:5: error: ')' with nothing open\n"},
        {"after a form feed", "\f# (\n", ""},
        {"ended by a lone CR after code", "x = 1 # a\r(\n", "F:1:11: error: '(' is never closed\n"},
        {"ended by a lone CR inside brackets", "f(# a\r]\n",
         "F:1:7: error: ']' does not close '('\nF:1:2: note: '(' opened here\n"},
        {"not ended by a lone CR where a statement starts", "# a\r(\n", ""},
        {"a lone CR where a statement starts blanks the line", "  \r(\n", ""},
        {"a lone CR after code is a byte of code", "(\r)\n", ""},
        {"after a continuation no statement starts", "x = \\\n\r(\n", "F:2:2: error: '(' is never closed\n"},
        {"nor inside brackets", "f(\n\r]\n", "F:2:2: error: ']' does not close '('\nF:1:2: note: '(' opened here\n"},
    });
}

// A short string ends at its own quote, and a backslash keeps the next byte. An f-string is
// scanned the same way. In "f\"{d[\"k\"]}\" (" the quote at column 6 ends it, k is code, "]}" is a
// second string, and only the '(' at column 13 is open.
TEST(ReferencePython, ShortStrings)
{
    expect_reports({
        {"single quotes", "'(' )\n", "F:1:5: error: ')' with nothing open\n"},
        {"double quotes", "\"[\" )\n", "F:1:5: error: ')' with nothing open\n"},
        {"the other quote inside", "\"'(\" )\n", "F:1:6: error: ')' with nothing open\n"},
        {"empty", "'' )\n", "F:1:4: error: ')' with nothing open\n"},
        {"an escaped quote", "'\\')' )\n", "F:1:7: error: ')' with nothing open\n"},
        {"an escaped backslash", "'\\\\' )\n", "F:1:6: error: ')' with nothing open\n"},
        {"an f-string's braces are its own", "f\"{)}\" ]\n", "F:1:8: error: ']' with nothing open\n"},
        {"a quote of the f-string's kind ends it", "f\"{d[\"k\"]}\" (\n", "F:1:13: error: '(' is never closed\n"},
    });
}

// Every prefix tokenize knows, in any case and order: none changes where the
// string ends, raw ones included, where a backslash still keeps the quote.
TEST(ReferencePython, StringPrefixes)
{
    const char *const prefixes[] = {"r",  "R",  "b",  "B",  "u",  "U",  "f",  "F",  "br", "Br", "bR", "BR",
                                    "rb", "rB", "Rb", "RB", "fr", "fR", "Fr", "FR", "rf", "rF", "Rf", "RF"};
    for (const char *prefix : prefixes) {
        const std::string p = prefix;
        // In the first two rows the ']' follows the prefix by 7 bytes: quote, backslash, the quote
        // it keeps, '(', closing quote, blank, ']'. For "rb" that is column 9.
        const std::string column = std::to_string(p.size() + 7);
        // In the third row the ']' lies 13 bytes past the prefix. Three quotes open, the backslash
        // keeps one quote, two more quotes are too few to close, then '(' at 8, three closing
        // quotes and a blank.
        const std::string triple_column = std::to_string(p.size() + 13);
        // The fourth row's string spans two lines, so its ']' sits at 2:7 whatever the prefix's
        // length.
        expect_reports({
            {p, p + "'\\'(' ]\n", "F:1:" + column + ": error: ']' with nothing open\n"},
            {p, p + "\"\\\"(\" ]\n", "F:1:" + column + ": error: ']' with nothing open\n"},
            {p, p + "'''\\'''(''' ]\n", "F:1:" + triple_column + ": error: ']' with nothing open\n"},
            {p, p + "\"\"\"(\n\\\"\"\"\" ]\n", "F:2:7: error: ']' with nothing open\n"},
        });
    }
}

TEST(ReferencePython, StringsLeftOpen)
{
    // For an unclosed string, "'(\\\\\n]" drops the string, so the '(' at 1:2 is code and the ']'
    // at 2:1 does not close it. Three quotes left open hide the '(' before them and are reported
    // instead.
    expect_reports({
        // tokenize makes an error token of the quote alone, and lexes the
        // rest of the line as code.
        {"single quotes", "'abc(\n", "F:1:5: error: '(' is never closed\n"},
        {"double quotes, no newline at the end", "x = \"a(", "F:1:7: error: '(' is never closed\n"},
        {"a string after it", "'a\"(\" )\n", "F:1:7: error: ')' with nothing open\n"},
        {"a comment after it", "'a # (\n", ""},
        {"with a prefix", "rb'(\n", "F:1:4: error: '(' is never closed\n"},
        {"an escaped backslash before the line end", "'(\\\\\n]\n",
         "F:2:1: error: ']' does not close '('\nF:1:2: note: '(' opened here\n"},
        {"a backslash at the end of the text", "'(\\", "F:1:2: error: '(' is never closed\n"},
        {"three quotes, at the end", "(\n\"\"\"\n)\n", "F:2:1: error: '\"\"\"' is never closed\n"},
    });
}

TEST(ReferencePython, StringsContinuedWithABackslash)
{
    // A backslash before '\n' or CR LF carries a short string onto the next line, where columns
    // restart. "'a\\\n(' )" closes at 2:2 and reports the ')' at 2:4.
    expect_reports({
        {"closed on the next line", "'a\\\n(' )\n", "F:2:4: error: ')' with nothing open\n"},
        {"after CR LF", "'a\\\r\n(' )\r\n", "F:2:4: error: ')' with nothing open\n"},
        {"on through more lines", "\"a\\\n(\\\n[\" )\n", "F:3:4: error: ')' with nothing open\n"},
        {"an escaped quote on the next line", "'a\\\n\\'(' )\n", "F:2:6: error: ')' with nothing open\n"},
        // Unclosed on a line that does not end with a backslash, the string
        // and that line are dropped.
        {"dropped with the line it reaches", "'a\\\n( ]\nx)\n", "F:3:2: error: ')' with nothing open\n"},
        {"a line ending in an escaped backslash still goes on", "'a\\\nb\\\\\n)'(\n",
         "F:3:3: error: '(' is never closed\n"},
        {"to the end of the text", "(\n'a\\\n", "F:2:1: error: ''' is never closed\n"},
    });
}

// Where tokenize stops with "EOF in multi-line string": the string is left
// open at its first quote, its prefix not read.
TEST(ReferencePython, StringsTheTextEndsIn)
{
    expect_reports({
        {"a triple-quoted string", "x = '''(\n", "F:1:5: error: ''''' is never closed\n"},
        {"before the brackets it leaves open", "f(\n    \"\"\"(", "F:2:5: error: '\"\"\"' is never closed\n"},
        {"a prefix is not read", R"(x = rb"""()", "F:1:7: error: '\"\"\"' is never closed\n"},
        {"a string continued by a backslash", "x = 'a\\\n", "F:1:5: error: ''' is never closed\n"},
        {"after a closing bracket's fault", ") '''", "F:1:1: error: ')' with nothing open\n"},
    });
}

TEST(ReferencePython, TripleQuotedStrings)
{
    // A triple-quoted string ends at the first run of three of its own quote. In "''''(''' )" the
    // quotes at 1 to 3 open, the fourth is body, 6 to 8 close, and ')' is at 10. In "'''a''''(" 5
    // to 7 close, the quote at 8 opens a short string left open, and its '(' at 9 counts as code.
    expect_reports({
        {"over lines", "\"\"\"(\n)\n\"\"\"]\n", "F:3:4: error: ']' with nothing open\n"},
        {"single quotes", "'''(\n'''] \n", "F:2:4: error: ']' with nothing open\n"},
        {"escapes inside", "'''a\\'''(''' )\n", "F:1:14: error: ')' with nothing open\n"},
        {"one or two quotes inside", "'''a'b''c(''' )\n", "F:1:15: error: ')' with nothing open\n"},
        {"a fourth quote opens, the body begins with it", "''''(''' )\n", "F:1:10: error: ')' with nothing open\n"},
        {"a fourth quote closing starts a string", "'''a''''(\n", "F:1:9: error: '(' is never closed\n"},
        {"a backslash ending a line", "\"\"\"a\\\n)\"\"\"(\n", "F:2:5: error: '(' is never closed\n"},
        {"the other quote does not close", "\"\"\"(''']\n\"\"\" )\n", "F:2:5: error: ')' with nothing open\n"},
        {"code after it on its last line", "x = '''\n(''' + f(]\n",
         "F:2:10: error: ']' does not close '('\nF:2:9: note: '(' opened here\n"},
    });
}

// The report places brackets by byte, as the linter does, where tokenize
// counts characters.
TEST(ReferencePython, PlacesCountBytes)
{
    // Columns count bytes. The BOM's three bytes put the ')' after it at column 4, and the
    // two-byte character puts ']' at 10 where tokenize would count 9. A tab counts one, and CR LF
    // or a backslash continuation starts the next line at column 1.
    expect_reports({
        {"after a UTF-8 BOM", "\xEF\xBB\xBF)\n", "F:1:4: error: ')' with nothing open\n"},
        {"after a two-byte character", "s = '\xC3\xA9' ]\n", "F:1:10: error: ']' with nothing open\n"},
        {"in a tab-indented block", "if x:\n\tf(]\n",
         "F:2:4: error: ']' does not close '('\nF:2:3: note: '(' opened here\n"},
        {"after CR LF lines", "(\r\n)\r\n)\r\n", "F:3:1: error: ')' with nothing open\n"},
        {"a backslash continuation", "x = \\\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"a backslash continuation after CR LF", "x = \\\r\n)\r\n", "F:2:1: error: ')' with nothing open\n"},
    });
}
