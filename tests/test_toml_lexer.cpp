// TOML's lexer in-process: which brackets it lets count, at every block edge
// and buffer refill, each way of searching plain bytes.
#include "lexer_rows.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>

namespace {

using row = lexer_row;

// Takes the rows as a half-open range, as the TeX tests' helper does; the pointer difference is
// the row count, and the rows are checked under the name "toml".
void check_rows(const row *begin, const row *end)
{
    expect_lexer_rows("toml", begin, static_cast<std::size_t>(end - begin));
}

// The two opening brackets of an array-of-tables header are two opens, so [[a] leaves the '[' at
// 1:1 unclosed. A mismatched closer is reported against the nearest open: in x = {a = [1} the '}'
// at 1:12 meets the '[' at 1:10. Outside a string a backslash escapes nothing, so x = \[ leaves
// its '[' open at column 6.
TEST(TomlLexer, SquareBracketsAndBracesCountParenthesesNever)
{
    const row rows[] = {
        {"an empty text", "", ""},
        {"a document", "[a]\nb = [1, {c = 2}]\n[[d.e]]\nf = [[1], [2]]\n", ""},
        {"a header never closed", "[a\nb = 1\n", "<stdin>:1:1: '[' is never closed\n"},
        {"one ']' of an array of tables", "[[a]\n", "<stdin>:1:1: '[' is never closed\n"},
        {"one '[' of an array of tables", "[a]]\n", "<stdin>:1:4: ']' with nothing open\n"},
        {"a wrong family", "x = {a = [1}\n", "<stdin>:1:12: '}' does not close '[' opened at 1:10\n"},
        {"an inline table left open", "x = {a = 1\n", "<stdin>:1:5: '{' is never closed\n"},
        {"the first byte", "[", "<stdin>:1:1: '[' is never closed\n"},
        {"the last byte", "[]]", "<stdin>:1:3: ']' with nothing open\n"},
        {"parentheses are nothing", "x = (\n[a])\n", ""},
        {"a parenthesis closes nothing", "x = [1)\n", "<stdin>:1:5: '[' is never closed\n"},
        {"a backslash in code", "x = \\[\n", "<stdin>:1:6: '[' is never closed\n"},
        {"far from the start", std::string(200, 'x') + "[" + std::string(100, '(') + "]", ""},
        {"far into the text", std::string(130, '[') + "}", "<stdin>:1:131: '}' does not close '[' opened at 1:130\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

TEST(TomlLexer, AHashBeginsACommentToItsLine)
{
    const row rows[] = {
        {"a comment", "x = 1 # ]\n", ""},
        {"after a header", "[a] # [b\n", ""},
        {"inside an array", "x = [ # ]\n  1,\n]\n", ""},
        {"ends at its line", "#[\n]", "<stdin>:2:1: ']' with nothing open\n"},
        {"to the end of the text", "x = [#]", "<stdin>:1:5: '[' is never closed\n"},
        {"a lone CR ends nothing", "#\r]\n", ""},
        {"CR LF", "# [\r\n]\r\n", "<stdin>:2:1: ']' with nothing open\n"},
        {"a quote in a comment", "# \"\n]\n", "<stdin>:2:1: ']' with nothing open\n"},
        {"three quotes in a comment", "# '''\n[\n", "<stdin>:2:1: '[' is never closed\n"},
        {"a long comment", "#" + std::string(200, '[') + "\n]", "<stdin>:2:1: ']' with nothing open\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// A basic string's backslash skips the next byte but never a line end, and a literal string has no
// escapes. So x = 'a\'[ closes at column 8 and the '[' at 9 counts. Both kinds end without a fault
// at their line's end or the input's end, so x = [" reports only the '[' at column 5.
TEST(TomlLexer, OneLineStringsEndAtTheirQuoteOrTheirLine)
{
    const row rows[] = {
        {"a basic string", "x = \"[{\"\n", ""},
        {"a literal string", "x = '}]'\n", ""},
        {"an escaped quote", "x = \"\\\"[\"\n", ""},
        {"an escaped backslash", "x = \"\\\\\"]\n", "<stdin>:1:9: ']' with nothing open\n"},
        {"a literal string escapes nothing", "x = 'a\\'[\n", "<stdin>:1:9: '[' is never closed\n"},
        {"the other quote inside", "x = \"'\"[\n", "<stdin>:1:8: '[' is never closed\n"},
        {"a '#' inside", "x = \"#\"]\n", "<stdin>:1:8: ']' with nothing open\n"},
        {"an empty string", "x = \"\"[\n", "<stdin>:1:7: '[' is never closed\n"},
        {"an empty literal string", "x = ''[\n", "<stdin>:1:7: '[' is never closed\n"},
        {"ends at its line's end", "x = \"a[\n]\n", "<stdin>:2:1: ']' with nothing open\n"},
        {"a literal one too", "x = 'a[\n]\n", "<stdin>:2:1: ']' with nothing open\n"},
        {"a backslash takes no newline", "x = \"a\\\n]\n", "<stdin>:2:1: ']' with nothing open\n"},
        {"a backslash before CR LF", "x = \"a\\\r\n]\n", "<stdin>:2:1: ']' with nothing open\n"},
        {"at the text's end it is no fault", "x = [\"]", "<stdin>:1:5: '[' is never closed\n"},
        {"a backslash at the text's end", "[\"\\", "<stdin>:1:1: '[' is never closed\n"},
        {"in an array", "x = [\"]\", ']', \"[\"]\n", ""},
        {"quoted keys", "[\"a.[b\"]\n['a]']\n[[a.\"]]\".b]]\n\"{\" = {'}' = 1}\n", ""},
        {"a long string", "x = \"" + std::string(200, ']') + "\"[", "<stdin>:1:207: '[' is never closed\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// A closing run of more than three quotes keeps the extra quotes as content and ends at its last
// three. In x = """a"""" ] the run fills columns 9 to 12, and the ']' at 13 counts. Unlike a
// one-line string, a multi-line string that the input ends in is itself reported, at its first
// quote, in place of a '[' opened before it. In "long runs of quotes inside", the 100 'a's, two
// quotes and 100 '[' take columns 8 to 209 and five quotes take 210 to 214, so the '}' lands at
// 215.
TEST(TomlLexer, MultiLineStringsEndAtThreeQuotesOrMore)
{
    const row rows[] = {
        {"basic", "x = \"\"\"\n[\n\"\"\"\n", ""},
        {"literal", "x = '''\n]\n'''\n", ""},
        {"one quote inside", "x = \"\"\"a\"[\"b\"\"\"\n", ""},
        {"two quotes inside", "x = '''a''[''b'''\n", ""},
        {"one extra quote before the end", "x = \"\"\"a\"\"\"\"]\n", "<stdin>:1:13: ']' with nothing open\n"},
        {"two extra quotes before the end", "x = '''a'''''[\n", "<stdin>:1:14: '[' is never closed\n"},
        {"starts with a quote", "x = \"\"\"\"a\"\"\"[\n", "<stdin>:1:13: '[' is never closed\n"},
        {"empty", "x = \"\"\"\"\"\"[\n", "<stdin>:1:11: '[' is never closed\n"},
        {"an escaped quote", "x = \"\"\"\\\"\"\"[\"\"\"\n", ""},
        {"an escaped quote in a run", "x = \"\"\"a\"\\\"\"]\"\"\"\n", ""},
        {"a literal one escapes nothing", "x = '''\\'''[\n", "<stdin>:1:12: '[' is never closed\n"},
        {"a line-ending backslash", "x = \"\"\"a\\\n  [\"\"\"\n", ""},
        {"the other quote inside", "x = \"\"\"'''[\"\"\"\n", ""},
        {"left open", "x = [\"\"\"\n]\n", "<stdin>:1:6: '\"\"\"' is never closed\n"},
        {"a literal one left open", "x = [\n'''\n]\n", "<stdin>:2:1: ''''' is never closed\n"},
        {"left open after an escape", R"(x = """\)", "<stdin>:1:5: '\"\"\"' is never closed\n"},
        {"left open on an escaped quote", R"(x = """\""")", "<stdin>:1:5: '\"\"\"' is never closed\n"},
        {"a closing bracket before it first", "]\nx = \"\"\"", "<stdin>:1:1: ']' with nothing open\n"},
        {"CR LF inside", "x = '''\r\n[\r\n'''\r\n]\r\n", "<stdin>:4:1: ']' with nothing open\n"},
        {"a long one", R"(x = """)" + std::string(300, '[') + R"("""])", "<stdin>:1:311: ']' with nothing open\n"},
        {"long runs of quotes inside", "x = '''" + std::string(100, 'a') + "''" + std::string(100, '[') + "'''''}",
         "<stdin>:1:215: '}' with nothing open\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

} // namespace
