// YAML's lexer in-process: which brackets it lets count, at every block edge
// and buffer refill, each way of searching plain bytes. The places are
// PyYAML's scanner's (tests/oracles/yaml_oracle.py), but where a row's text
// is one PyYAML rejects. Blanks before a line change its meaning, so the
// rows move down a comment line rather than right.
#include "lexer_rows.hpp"
#include "scan_support.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>

namespace {

using row = lexer_row;

// Unlike the TeX and TOML helpers, this passes two more arguments after the count: an empty string
// and "#".
void check_rows(const row *begin, const row *end)
{
    expect_lexer_rows("yaml", begin, static_cast<std::size_t>(end - begin), "", "#");
}

} // namespace

// A mismatched closer names the opener it meets: in key: [a, b} the '}' at column 11 does not
// close the '[' at 6. Flow collections may span lines, and parentheses are ordinary bytes.
TEST(YamlLexer, FlowCollectionsAreTheBrackets)
{
    const row rows[] = {
        {"empty", "", ""},
        {"a flow sequence and mapping", "key: [a, {b: c}]\n", ""},
        {"left open", "key: [a, {b: c}\n", "<stdin>:1:6: '[' is never closed\n"},
        {"the wrong family", "key: [a, b}\n", "<stdin>:1:11: '}' does not close '[' opened at 1:6\n"},
        {"nothing open", "a: ]\n", "<stdin>:1:4: ']' with nothing open\n"},
        {"parentheses never count", "k: f(x\n(y: [z)]\n", ""},
        {"flow over lines", "k: [a,\n  b,\n  {c: d}\n", "<stdin>:1:4: '[' is never closed\n"},
        {"a mapping over lines", "k: {a: [1, 2],\n    b: 3}\n", ""},
        {"a flow collection as a key", "[a, b]: {c: d}\n", ""},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// In block context a plain scalar holds brackets, so a[b: c opens nothing, while in flow context a
// plain scalar ends at a bracket. A plain scalar joins the next line only when that line is more
// indented than its key; at the top level every line joins. A comment or a --- marker ends it. The
// "with:" line starts with four blanks, which puts its '[' and '}' at columns 15 and 17.
TEST(YamlLexer, PlainScalars)
{
    const row rows[] = {
        {"a workflow's expression", "run: echo ${{ matrix.os }} (x\n", ""},
        {"in a workflow's steps", "steps:\n  - run: echo ${{ matrix.os }} (x\n    with: {a: [b}\n",
         "<stdin>:3:17: '}' does not close '[' opened at 3:15\n"},
        {"a plain scalar in block context holds brackets", "a[b: c\n- x{y\nz: b]\n", ""},
        {"after a flow collection", "k: [a]b]\n", ""},
        {"a colon before a bracket in block context", "k: :[x\n", ""},
        {"in flow context a plain scalar ends at a bracket", "[a[b]\n", "<stdin>:1:1: '[' is never closed\n"},
        {"a colon inside a flow plain scalar", "[a:b, c]\n", ""},
        {"a colon before a bracket in flow context", "{a:[b]}\n", ""},
        {"a dash before a bracket in flow context", "[-[b]]\n", ""},
        {"a question mark in flow context", "[a?'x]']\n", ""},
        {"a quote inside a plain scalar", "k: it's [x\nj: [it's]\n", ""},
        {"a quote after a blank inside a flow plain scalar", "[a 'b]\n", ""},
        {"a next line more indented joins", "k: a\n  [b\n", ""},
        {"a next line as indented does not", "k: a\nj: [b\n", "<stdin>:2:4: '[' is never closed\n"},
        {"at the top level every next line joins", "a\n[b\n", ""},
        {"after a dash", "- a\n  [b\n", ""},
        {"a key after a dash is the indentation", "- k: a\n  j: [b\n", "<stdin>:2:6: '[' is never closed\n"},
        {"blank lines between", "k: a\n\n   \n  [b\n", ""},
        {"a comment ends it", "k: a #[\n  [b\n", "<stdin>:2:3: '[' is never closed\n"},
        {"a hash inside it is a byte", "k: a#[b\n", ""},
        {"a document's marker ends it", "a\n---\n[\n", "<stdin>:3:1: '[' is never closed\n"},
        {"a marker's look-alike joins", "a\n---[\n", ""},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// Quoted scalars may span lines, and inside double quotes a backslash skips the next byte. So in
// k: "a\\" [ the string closes at column 8 and the '[' at 10 counts. A quote the input ends in is
// reported at its own column.
TEST(YamlLexer, QuotedScalars)
{
    const row rows[] = {
        {"single quotes", "k: '[{'\n", ""},
        {"a doubled quote", "k: 'it''s ['\n", ""},
        {"double quotes", "k: \"{\"\n", ""},
        {"an escaped quote", "k: \"a\\\"[\"\n", ""},
        {"an escaped backslash", "k: \"a\\\\\" [\n", "<stdin>:1:10: '[' is never closed\n"},
        {"over lines", "k: '[\n  ]'\n", ""},
        {"an escaped newline", "k: \"[\\\n  ]\"\n", ""},
        {"a key", "'[': {\"}\": x}\n", ""},
        {"left open", "k: 'abc [\n", "<stdin>:1:4: ''' is never closed\n"},
        {"left open in a flow collection", "k: [\"a\n", "<stdin>:1:5: '\"' is never closed\n"},
        {"left open after a closing bracket", "k: ]'\n", "<stdin>:1:4: ']' with nothing open\n"},
        {"a quote at the very end", "k: \"", "<stdin>:1:4: '\"' is never closed\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// A '#' right after a closing bracket or quote starts a comment with no blank before it, though
// inside a plain scalar, as in k: a#[b, it is an ordinary byte.
TEST(YamlLexer, Comments)
{
    const row rows[] = {
        {"a line", "# [\nk: v\n", ""},
        {"after a value", "k: v # {\n", ""},
        {"in a flow collection", "[a, # ]\n b]\n", ""},
        {"right after a bracket", "k: [a]#]\n", ""},
        {"right after a quote", "k: 'a'#[\n", ""},
        {"indented", "k:\n  # [\n  j: v\n", ""},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// An empty line before a block scalar's text changes nothing, but a four-blank line before a
// two-blank line leaves that line's '{' at 3:3 outside the text. A bar in flow context starts
// nothing, so in [|, {] the ']' at 1:6 meets the '{' at 1:5.
TEST(YamlLexer, BlockScalars)
{
    const row rows[] = {
        {"literal", "k: |\n  {\n  [\nj: v\n", ""},
        {"folded with chomping", "k: >-\n  {\n", ""},
        {"an indentation digit", "k: |2\n   {\n", ""},
        {"an indentation digit after chomping", "- |+1\n  {\n", ""},
        {"it ends at a lesser indentation", "k: |\n  a\nj: [\n", "<stdin>:3:4: '[' is never closed\n"},
        {"a comment in its header", "k: | # [\n  x\n", ""},
        {"after a dash", "- |\n {\n", ""},
        {"nested", "a:\n  b: |\n    {\n  c: [\n", "<stdin>:4:6: '[' is never closed\n"},
        {"in a nested sequence", "- - |\n    {\n", ""},
        {"after a flow key", "[a, b]: |\n  {\n", ""},
        {"blank lines before the text", "k: |\n\n  {\n", ""},
        {"a longer blank line before less indented text", "k: |\n    \n  {\n", "<stdin>:3:3: '{' is never closed\n"},
        {"a bar in flow context is no block scalar", "[|, {]\n", "<stdin>:1:6: ']' does not close '{' opened at 1:5\n"},
        {"at the end of the text", "k: |", ""},
        {"at the top level", "--- |\n{\n", "<stdin>:2:1: '{' is never closed\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// A line that starts with '%' is a directive, and its rest hides brackets; a '%' inside a line
// does not. Three dashes followed directly by '[' are a plain scalar, not a marker. A flow
// collection left open before a marker is expected to be closed after it.
TEST(YamlLexer, DirectivesAndDocuments)
{
    const row rows[] = {
        {"a directive", "%YAML 1.1 # [\n---\nk: v\n", ""},
        {"an unknown directive", "%FOO [\n---\na\n", ""},
        {"a percent sign inside a line", "k: a%[\n", ""},
        {"documents", "---\n[a]\n...\n--- {b: c}\n", ""},
        {"after a marker", "--- [\n", "<stdin>:1:5: '[' is never closed\n"},
        {"a marker's look-alike", "---[\n", ""},
        {"flow collections go on past a marker", "a: [\n---\nb: ]\n", ""},
        {"the end marker", "...\n{\n", "<stdin>:2:1: '{' is never closed\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// An alias ends before a bracket, so in k: *a] the ']' at column 6 counts. A tag takes every byte
// up to a blank, brackets included, and a verbatim tag ends at its '>'.
TEST(YamlLexer, AnchorsAliasesAndTags)
{
    const row rows[] = {
        {"an anchor", "k: &a [x]\n", ""},
        {"an alias before a bracket", "k: *a]\n", "<stdin>:1:6: ']' with nothing open\n"},
        {"an alias in a flow collection", "[*a, &b c]\n", ""},
        {"a tag takes all to a blank", "k: !t[ x\n", ""},
        {"a verbatim tag", "k: !<a[b]> [\n", "<stdin>:1:12: '[' is never closed\n"},
        {"a tag with a handle", "k: !!str {\n", "<stdin>:1:10: '{' is never closed\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// These rows repeat earlier LF rows with CR LF, and the expected places stay the same, such as the
// '[' of j: [ at 3:4.
TEST(YamlLexer, LineEnds)
{
    const row rows[] = {
        {"CRLF after a block scalar", "k: |\r\n  {\r\nj: [\r\n", "<stdin>:3:4: '[' is never closed\n"},
        {"CRLF in a plain scalar", "k: a\r\n  [b\r\n", ""},
        {"CRLF on a blank line", "k: |\r\n    \r\n  {\r\n", "<stdin>:3:3: '{' is never closed\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// A byte order mark counts only at the very start, where no row can move;
// two of its bytes are a plain scalar's (a text PyYAML does not decode).
TEST(YamlLexer, AByteOrderMarkTakesNoColumn)
{
    // Each text is checked for every value from available_vector_isas and every size in
    // lexer_buffer_sizes, and the trace names both if a check fails. The third text has only two
    // of the mark's three bytes. They take columns 1 and 2, so the '[' lands at column 6.
    for (const vector_isa isa : available_vector_isas()) {
        for (const std::size_t buffer_size : lexer_buffer_sizes) {
            SCOPED_TRACE(testing::Message() << name_of(isa) << ", buffer " << buffer_size);
            EXPECT_EQ(lint_report("yaml", "\xEF\xBB\xBFk: |\n  {\n", buffer_size, isa), "");
            EXPECT_EQ(lint_report("yaml", "\xEF\xBB\xBFk: |\n{\n", buffer_size, isa),
                      "<stdin>:2:1: '{' is never closed\n");
            EXPECT_EQ(lint_report("yaml", "\xEF\xBBk: [\n", buffer_size, isa), "<stdin>:1:6: '[' is never closed\n");
        }
    }
}

// Long runs, past a block and a buffer, in each state.
TEST(YamlLexer, LongRuns)
{
    // The block scalar's text is indented two blanks, so its 200 brackets and the "a" line stay
    // text, and only j: ] counts, at 4:4. A block scalar under 100 blanks still takes a line of
    // 102 blanks, and after the repeated dashes its text line has 201 blanks.
    const row rows[] = {
        {"a long comment", "#" + std::string(200, '[') + "\n]", "<stdin>:2:1: ']' with nothing open\n"},
        {"a long quoted scalar", "k: '" + std::string(200, '{') + "'\n}", "<stdin>:2:1: '}' with nothing open\n"},
        {"a long plain scalar", "k: a" + std::string(200, '{') + "\n}", "<stdin>:2:1: '}' with nothing open\n"},
        {"a long block scalar", "k: |\n  " + std::string(200, '[') + "\n  a\nj: ]",
         "<stdin>:4:4: ']' with nothing open\n"},
        {"deep indentation", std::string(100, ' ') + "k: |\n" + std::string(102, ' ') + "{\n", ""},
        {"many block collections", repeated("- ", 100) + "|\n" + std::string(201, ' ') + "{\n", ""},
    };
    check_rows(std::begin(rows), std::end(rows));
}
