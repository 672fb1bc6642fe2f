// TOML's reference lexer on small texts, one lexical rule at a time: each
// report is the one the linter must print for the same text in a file named
// "F". tomllib tells no places, so they are counted here by hand.
#include "reference_rows.hpp"
#include "toml.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row below holds a name, a text and the exact report expected for it, an empty report
// meaning the text must give none; the checker is built over toml_brackets.
const auto expect_reports = reports_checker(toml_brackets);

} // namespace

// A place is the line and the byte's column, both counted from 1; table headers, arrays, arrays of
// tables and inline tables all count as brackets.
TEST(ReferenceToml, ArraysInlineTablesAndHeadersAreBrackets)
{
    // Worked: in "x = {a = [1}" the '[' is byte 10 and '}' byte 12, so the error falls at 1:12
    // with a note at 1:10, and the '{' at 1:5, left open after it, gets no second report. "[a]]"
    // puts its extra ']' at column 4. Parentheses stand for nothing, so "x = [1)" gives only the
    // '[' at 1:5 never closed.
    expect_reports({
        {"empty", "", ""},
        {"a table and its keys", "[a]\nb = [1, {c = 2}]\n", ""},
        {"an array of tables", "[[a.b]]\nc = 1\n[[a.b]]\n", ""},
        {"nested arrays", "x = [[1, 2], [3]]\n", ""},
        {"an array on many lines", "x = [\n  1,\n  2,\n]\n", ""},
        {"a header never closed", "[a\nb = 1\n", "F:1:1: error: '[' is never closed\n"},
        {"one ']' of an array of tables", "[[a]\n", "F:1:1: error: '[' is never closed\n"},
        {"one '[' of an array of tables", "[a]]\n", "F:1:4: error: ']' with nothing open\n"},
        {"a brace for a square bracket", "x = {a = [1}\n",
         "F:1:12: error: '}' does not close '['\nF:1:10: note: '[' opened here\n"},
        {"an inline table left open", "x = {a = 1\n", "F:1:5: error: '{' is never closed\n"},
        {"no newline at the end", "x = [", "F:1:5: error: '[' is never closed\n"},
        {"parentheses are nothing", "x = (\n[a])\n", ""},
        {"a parenthesis closes nothing", "x = [1)\n", "F:1:5: error: '[' is never closed\n"},
    });
}

TEST(ReferenceToml, CommentsRunToTheLineEnd)
{
    expect_reports({
        {"a comment line", "# [\n", ""},
        {"after a value", "x = 1 # ]\n", ""},
        {"after a header", "[a] # [b\n", ""},
        {"inside an array", "x = [ # ]\n  1,\n]\n", ""},
        {"ends at the newline", "#[\n]\n", "F:2:1: error: ']' with nothing open\n"},
        {"to the end of the text", "x = [#]", "F:1:5: error: '[' is never closed\n"},
        {"a lone CR ends nothing", "#\r]\n", ""},
        {"CR LF", "# [\r\n]\r\n", "F:2:1: error: ']' with nothing open\n"},
        {"a quote in a comment opens nothing", "# \"\n]\n", "F:2:1: error: ']' with nothing open\n"},
        {"three quotes in a comment", "# '''\n[\n", "F:2:1: error: '[' is never closed\n"},
        {"a backslash in a comment takes no newline", "#\\\n]", "F:2:1: error: ']' with nothing open\n"},
    });
}

TEST(ReferenceToml, OneLineStrings)
{
    // Worked: in x = "\\"] the two backslashes are one escape, so the quote at byte 8 closes the
    // string and the ']' at byte 9 is reported. In a literal string the backslash is a plain byte,
    // so 'a\' closes at byte 8 and the '[' at byte 9 stays open. A one-line string cut short by a
    // newline or by the text's end is not itself reported: the bracket after it counts, or the '['
    // before it is the only report.
    expect_reports({
        {"a basic string", "x = \"[{\"\n", ""},
        {"a literal string", "x = '}]'\n", ""},
        {"an escaped quote", "x = \"\\\"[\"\n", ""},
        {"an escaped backslash ends before the quote", "x = \"\\\\\"]\n", "F:1:9: error: ']' with nothing open\n"},
        {"a literal string escapes nothing", "x = 'a\\'[\n", "F:1:9: error: '[' is never closed\n"},
        {"a single quote in a basic string", "x = \"'\"[\n", "F:1:8: error: '[' is never closed\n"},
        {"a double quote in a literal string", "x = '\"'[\n", "F:1:8: error: '[' is never closed\n"},
        {"a '#' in a string", "x = \"#\"]\n", "F:1:8: error: ']' with nothing open\n"},
        {"an empty string", "x = \"\"[\n", "F:1:7: error: '[' is never closed\n"},
        {"an empty literal string", "x = ''[\n", "F:1:7: error: '[' is never closed\n"},
        {"ends at its line's end", "x = \"a[\n]\n", "F:2:1: error: ']' with nothing open\n"},
        {"a literal one too", "x = 'a[\n]\n", "F:2:1: error: ']' with nothing open\n"},
        {"a backslash takes no newline", "x = \"a\\\n]\n", "F:2:1: error: ']' with nothing open\n"},
        {"a backslash before CR LF takes the CR", "x = \"a\\\r\n]\n", "F:2:1: error: ']' with nothing open\n"},
        {"at the text's end it is left open to none", "x = [\"]", "F:1:5: error: '[' is never closed\n"},
        {"a backslash at the text's end", "[\"\\", "F:1:1: error: '[' is never closed\n"},
        {"in an array", "x = [\"]\", ']', \"[\"]\n", ""},
    });
}

TEST(ReferenceToml, QuotedKeys)
{
    // Quotes in keys, header keys among them, hide their brackets just as a value's string does,
    // so the header in "[\"a.[b\"]" closes.
    expect_reports({
        {"a quoted key in a header", "[\"a.[b\"]\n", ""},
        {"a literal key in a header", "['a]']\n", ""},
        {"in an array of tables", "[[a.\"]]\".b]]\n", ""},
        {"a quoted key", "\"{\" = 1\n'}' = 2\n", ""},
        {"in an inline table", "x = {\"}\" = 1}\n", ""},
    });
}

TEST(ReferenceToml, MultiLineStrings)
{
    // Worked: in x = """a""""] the opening quotes are bytes 5 to 7. Of the four quotes at bytes 9
    // to 12, the first is content and the last three close the string, so the ']' at 13 is
    // reported. A run of five quotes likewise leaves two as content, and an escaped quote cannot
    // start a closing run. A multi-line string left open is reported at its opening as '"""' or
    // ''''' and is then the only report: the '[' before it in "x = [\"\"\"" is not named, while an
    // earlier ']' with nothing open is reported in its place.
    expect_reports({
        {"basic", "x = \"\"\"\n[\n\"\"\"\n", ""},
        {"literal", "x = '''\n]\n'''\n", ""},
        {"a quote inside", "x = \"\"\"a\"[\"b\"\"\"\n", ""},
        {"two quotes inside", "x = '''a''[''b'''\n", ""},
        {"one extra quote before the end", "x = \"\"\"a\"\"\"\"]\n", "F:1:13: error: ']' with nothing open\n"},
        {"two extra quotes before the end", "x = '''a'''''[\n", "F:1:14: error: '[' is never closed\n"},
        {"starts with a quote", "x = \"\"\"\"a\"\"\"[\n", "F:1:13: error: '[' is never closed\n"},
        {"empty", "x = \"\"\"\"\"\"[\n", "F:1:11: error: '[' is never closed\n"},
        {"an escaped quote", "x = \"\"\"\\\"\"\"[\"\"\"\n", ""},
        {"an escaped quote in a run", "x = \"\"\"a\"\\\"\"]\"\"\"\n", ""},
        {"a backslash escapes nothing in a literal one", "x = '''\\'''[\n", "F:1:12: error: '[' is never closed\n"},
        {"a line-ending backslash", "x = \"\"\"a\\\n  [\"\"\"\n", ""},
        {"a comment's '#' inside", "x = \"\"\"#\n]\"\"\"\n", ""},
        {"the other quote inside", "x = \"\"\"'''[\"\"\"\n", ""},
        {"left open", "x = [\"\"\"\n]\n", "F:1:6: error: '\"\"\"' is never closed\n"},
        {"a literal one left open", "x = [\n'''\n]\n", "F:2:1: error: ''''' is never closed\n"},
        {"left open after an escape", R"(x = """\)", "F:1:5: error: '\"\"\"' is never closed\n"},
        {"left open on a backslash's quote", R"(x = """\""")", "F:1:5: error: '\"\"\"' is never closed\n"},
        {"a closing bracket before it counts first", "]\nx = \"\"\"", "F:1:1: error: ']' with nothing open\n"},
        {"CR LF inside", "x = '''\r\n[\r\n'''\r\n]\r\n", "F:4:1: error: ']' with nothing open\n"},
    });
}
