// YAML's reference lexer on small texts, one lexical rule at a time: each
// report is the one the linter must print for the same text in a file named
// "F", and the one PyYAML's scanner gives (tests/oracles/yaml_oracle.py),
// but where a row says PyYAML rejects the text.
#include "reference_rows.hpp"
#include "yaml.hpp"

#include <gtest/gtest.h>

namespace {

// The rows take the same form as in the TOML tests, here checked over yaml_brackets.
const auto expect_reports = reports_checker(yaml_brackets);

} // namespace

TEST(ReferenceYaml, FlowCollectionsAreTheBrackets)
{
    // Only the '[' ']' '{' '}' of flow collections count. In "key: [a, b}" the '}' is byte 11 and
    // the '[' it meets is byte 6.
    expect_reports({
        {"empty", "", ""},
        {"a flow sequence and mapping", "key: [a, {b: c}]\n", ""},
        {"left open", "key: [a, {b: c}\n", "F:1:6: error: '[' is never closed\n"},
        {"the wrong family", "key: [a, b}\n", "F:1:11: error: '}' does not close '['\nF:1:6: note: '[' opened here\n"},
        {"nothing open", "a: ]\n", "F:1:4: error: ']' with nothing open\n"},
        {"parentheses never count", "k: f(x\n(y: [z)]\n", ""},
        {"flow over lines", "k: [a,\n  b,\n  {c: d}\n", "F:1:4: error: '[' is never closed\n"},
        {"a mapping over lines", "k: {a: [1, 2],\n    b: 3}\n", ""},
        {"a flow collection as a key", "[a, b]: {c: d}\n", ""},
    });
}

TEST(ReferenceYaml, PlainScalars)
{
    // In block context a plain scalar keeps brackets as bytes; in flow context a bracket ends it,
    // so "[a[b]" opens an inner '[' that ']' closes and leaves the first '[' at 1:1 open. A next
    // line joins the scalar only if it is more indented than the key, or always at the top level.
    // After "- k: a" the key at column 3 sets that indentation, so "  j: [b" does not join and its
    // '[' at 2:6 counts. A comment or a lone document marker ends the scalar; "a#[b" and "---[" do
    // not.
    expect_reports({
        {"a workflow's expression", "run: echo ${{ matrix.os }} (x\n", ""},
        {"in a workflow's steps", "steps:\n  - run: echo ${{ matrix.os }} (x\n    with: {a: [b}\n",
         "F:3:17: error: '}' does not close '['\nF:3:15: note: '[' opened here\n"},
        {"a plain scalar in block context holds brackets", "a[b: c\n- x{y\nz: b]\n", ""},
        {"after a flow collection", "k: [a]b]\n", ""},
        {"a colon before a bracket in block context", "k: :[x\n", ""},
        {"in flow context a plain scalar ends at a bracket", "[a[b]\n", "F:1:1: error: '[' is never closed\n"},
        {"a colon inside a flow plain scalar", "[a:b, c]\n", ""},
        {"a colon before a bracket in flow context", "{a:[b]}\n", ""},
        {"a dash before a bracket in flow context", "[-[b]]\n", ""},
        {"a question mark in flow context", "[a?'x]']\n", ""},
        {"a quote inside a plain scalar", "k: it's [x\nj: [it's]\n", ""},
        {"a quote after a blank inside a flow plain scalar", "[a 'b]\n", ""},
        {"a next line more indented joins", "k: a\n  [b\n", ""},
        {"a next line as indented does not", "k: a\nj: [b\n", "F:2:4: error: '[' is never closed\n"},
        {"at the top level every next line joins", "a\n[b\n", ""},
        {"after a dash", "- a\n  [b\n", ""},
        {"a key after a dash is the indentation", "- k: a\n  j: [b\n", "F:2:6: error: '[' is never closed\n"},
        {"blank lines between", "k: a\n\n   \n  [b\n", ""},
        {"a comment ends it", "k: a #[\n  [b\n", "F:2:3: error: '[' is never closed\n"},
        {"a hash inside it is a byte", "k: a#[b\n", ""},
        {"a document's marker ends it", "a\n---\n[\n", "F:3:1: error: '[' is never closed\n"},
        {"a marker's look-alike joins", "a\n---[\n", ""},
    });
}

TEST(ReferenceYaml, QuotedScalars)
{
    // Worked: in k: "a\\" [ the backslashes are one escape, so the quote at byte 8 closes and the
    // '[' at byte 10 is reported. Unlike a TOML one-line string, a quoted scalar runs across lines
    // and, left open, is reported at its quote, as at 1:4. A ']' with nothing open before the
    // quote is reported instead.
    expect_reports({
        {"single quotes", "k: '[{'\n", ""},
        {"a doubled quote", "k: 'it''s ['\n", ""},
        {"double quotes", "k: \"{\"\n", ""},
        {"an escaped quote", "k: \"a\\\"[\"\n", ""},
        {"an escaped backslash", "k: \"a\\\\\" [\n", "F:1:10: error: '[' is never closed\n"},
        {"over lines", "k: '[\n  ]'\n", ""},
        {"an escaped newline", "k: \"[\\\n  ]\"\n", ""},
        {"a key", "'[': {\"}\": x}\n", ""},
        {"left open", "k: 'abc [\n", "F:1:4: error: ''' is never closed\n"},
        {"left open in a flow collection", "k: [\"a\n", "F:1:5: error: '\"' is never closed\n"},
        {"left open after a closing bracket", "k: ]'\n", "F:1:4: error: ']' with nothing open\n"},
        {"a quote at the very end", "k: \"", "F:1:4: error: '\"' is never closed\n"},
    });
}

TEST(ReferenceYaml, Comments)
{
    // A '#' starts a comment right after a closing bracket or quote with no blank between it,
    // though inside a plain scalar, as in "a#[b", it does not.
    expect_reports({
        {"a line", "# [\nk: v\n", ""},
        {"after a value", "k: v # {\n", ""},
        {"in a flow collection", "[a, # ]\n b]\n", ""},
        {"right after a bracket", "k: [a]#]\n", ""},
        {"right after a quote", "k: 'a'#[\n", ""},
        {"indented", "k:\n  # [\n  j: v\n", ""},
    });
}

TEST(ReferenceYaml, BlockScalars)
{
    // A '|' or '>' header, which may carry chomping, an indentation digit in either order, and a
    // comment, starts a block scalar. Its more indented lines hold brackets as text, and a lesser
    // indentation ends it, so "j: [" reports at 3:4. A blank line of four spaces before text at
    // two puts that text outside, and its '{' at 3:3 counts. After "--- |" a line at column 1 is
    // outside too. In flow context '|' is a plain byte.
    expect_reports({
        {"literal", "k: |\n  {\n  [\nj: v\n", ""},
        {"folded with chomping", "k: >-\n  {\n", ""},
        {"an indentation digit", "k: |2\n   {\n", ""},
        {"an indentation digit after chomping", "- |+1\n  {\n", ""},
        {"it ends at a lesser indentation", "k: |\n  a\nj: [\n", "F:3:4: error: '[' is never closed\n"},
        {"a comment in its header", "k: | # [\n  x\n", ""},
        {"after a dash", "- |\n {\n", ""},
        {"nested", "a:\n  b: |\n    {\n  c: [\n", "F:4:6: error: '[' is never closed\n"},
        {"in a nested sequence", "- - |\n    {\n", ""},
        {"after a flow key", "[a, b]: |\n  {\n", ""},
        {"blank lines before the text", "k: |\n\n  {\n", ""},
        {"a longer blank line before less indented text", "k: |\n    \n  {\n", "F:3:3: error: '{' is never closed\n"},
        {"a bar in flow context is no block scalar (PyYAML rejects it)", "[|, {]\n",
         "F:1:6: error: ']' does not close '{'\nF:1:5: note: '{' opened here\n"},
        {"at the end of the text", "k: |", ""},
        {"at the top level", "--- |\n{\n", "F:2:1: error: '{' is never closed\n"},
    });
}

TEST(ReferenceYaml, DirectivesAndDocuments)
{
    // A '%' at a line's start makes a directive whose brackets, even with no comment, count for
    // nothing; a '%' later in a line does not. "---" or "..." is a marker only before a blank or
    // the line's end, and a flow collection open across a marker still closes after it.
    expect_reports({
        {"a directive", "%YAML 1.1 # [\n---\nk: v\n", ""},
        {"an unknown directive", "%FOO [\n---\na\n", ""},
        {"a percent sign inside a line", "k: a%[\n", ""},
        {"documents", "---\n[a]\n...\n--- {b: c}\n", ""},
        {"after a marker", "--- [\n", "F:1:5: error: '[' is never closed\n"},
        {"a marker's look-alike", "---[\n", ""},
        {"flow collections go on past a marker", "a: [\n---\nb: ]\n", ""},
        {"the end marker", "...\n{\n", "F:2:1: error: '{' is never closed\n"},
    });
}

TEST(ReferenceYaml, AnchorsAliasesAndTags)
{
    // An alias ends at ']', so "*a]" reports the ']' at 1:6. A tag runs to the next blank and
    // takes its brackets, and a verbatim tag's <...> holds them, so in "k: !<a[b]> [" only the '['
    // at byte 12 counts.
    expect_reports({
        {"an anchor", "k: &a [x]\n", ""},
        {"an alias before a bracket", "k: *a]\n", "F:1:6: error: ']' with nothing open\n"},
        {"an alias in a flow collection", "[*a, &b c]\n", ""},
        {"a tag takes all to a blank", "k: !t[ x\n", ""},
        {"a verbatim tag", "k: !<a[b]> [\n", "F:1:12: error: '[' is never closed\n"},
        {"a tag with a handle", "k: !!str {\n", "F:1:10: error: '{' is never closed\n"},
    });
}

TEST(ReferenceYaml, LineEnds)
{
    // CR LF ends lines as LF does, giving the same places as the LF rows. The three bytes of a
    // byte order mark before "k:" do not shift its indentation, so the "  {" line stays inside the
    // block scalar and nothing is reported.
    expect_reports({
        {"CRLF after a block scalar", "k: |\r\n  {\r\nj: [\r\n", "F:3:4: error: '[' is never closed\n"},
        {"CRLF in a plain scalar", "k: a\r\n  [b\r\n", ""},
        {"CRLF on a blank line", "k: |\r\n    \r\n  {\r\n", "F:3:3: error: '{' is never closed\n"},
        {"a byte order mark takes no column",
         "\xEF"
         "\xBB"
         "\xBF"
         "k: |\n  {\n",
         ""},
    });
}
