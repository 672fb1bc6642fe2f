// The grammars' reference on small texts, one rule of the tools at a time:
// each report is the one the linter must print for the same text in a file
// named "F" (F.y for yacc, F.l for lex). Bison and flex tell no places, so
// they are counted here by hand.
#include "grammar.hpp"
#include "reference_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lambda turns each row into the report of the first fault yacc_first_fault finds in its text,
// and expect_each holds that against the row. The path reaches yacc_first_fault, so its extension
// can change how the text is read; the report takes REFERENCE_FILE rather than path, which is why
// every expected report begins "F:" whatever path is passed.
void expect_yacc(const std::vector<reference_row> &rows, const char *path = "F.y")
{
    expect_each(rows,
                [path](const reference_row &r) { return ref_report(REFERENCE_FILE, yacc_first_fault(path, r.text)); });
}

// Works as expect_yacc but through lex_first_fault, with "F.l" by default; "F.ll" is the other
// path passed below.
void expect_lex(const std::vector<reference_row> &rows, const char *path = "F.l")
{
    expect_each(rows,
                [path](const reference_row &r) { return ref_report(REFERENCE_FILE, lex_first_fault(path, r.text)); });
}

} // namespace

// An action's braces count until the '}' matching its first, so one brace deleted or inserted
// leaves the outer '{' open and swallows the rules after it. A prologue ends at "%}", though not
// at one inside a C comment or string, and a C string ends at its line's end.
TEST(ReferenceGrammar, YaccCodeEndsWhereBisonEndsIt)
{
    // In "exp: NUM { if ($1) { $$ = 1; }" the action's '{' is byte 10, which is what the report
    // names. In "char *s = \"%}\"; int f() {" the string takes bytes 11 to 14, so its "%}" ends
    // nothing and the '{' at byte 25 is told. A "%%" inside an action is C, so the later "%%"
    // opens the epilogue, where the '(' at 4:1 counts.
    expect_yacc({
        {"an action", "%%\nexp: NUM { f($1); } ;\n", ""},
        {"an action's brace deleted", "%%\nexp: NUM { if ($1) { $$ = 1; }\n;\n",
         "F:2:10: error: '{' is never closed\n"},
        {"an action's brace inserted", "%%\nexp: NUM { { $$ = 1; }\n;\nx: y { };\n",
         "F:2:10: error: '{' is never closed\n"},
        {"C's brackets in an action", "%%\nexp: NUM { f($1; }\n;\n",
         "F:2:18: error: '}' does not close '('\nF:2:13: note: '(' opened here\n"},
        {"a prologue ends at %}", "%{\nint f() { return 1;\n%}\n%%\n", "F:2:9: error: '{' is never closed\n"},
        {"not at one in a comment", "%{\n/* %} */ int f() {\n%}\n%%\n", "F:2:18: error: '{' is never closed\n"},
        {"nor in a string", "%{\nchar *s = \"%}\"; int f() {\n%}\n%%\n", "F:2:25: error: '{' is never closed\n"},
        {"a brace in a character or a string", "%%\nexp: NUM { c = '}'; s = \"{\"; } ;\n", ""},
        {"a string ends at its line's end", "%%\nexp: NUM { s = \"{\n} ;\n", ""},
        {"a prologue never closed", "%{\nint f();\n", "F:1:2: error: '{' is never closed\n"},
        {"a comment's brace", "%%\nexp: NUM { /* { */ } ;\n", ""},
        {"a line comment's brace", "%%\nexp: NUM { // {\n } ;\n", ""},
        {"the epilogue", "%%\nexp: NUM;\n%%\nint main() {\n", "F:4:12: error: '{' is never closed\n"},
        {"%% in an action is C", "%%\nexp: NUM { x = 5 %% 2; } ;\n%%\n(\n", "F:4:1: error: '(' is never closed\n"},
        {"braced code of declarations", "%union { int i; }\n%code requires { struct s { int x; }; }\n%%\n", ""},
        {"a predicate", "%%\nexp: %?{ f( } NUM ;\n",
         "F:2:13: error: '}' does not close '('\nF:2:11: note: '(' opened here\n"},
    });
}

TEST(ReferenceGrammar, YaccGrammarHoldsTokensTagsAndComments)
{
    expect_yacc({
        {"character tokens", "%%\nexp: '(' exp ')' | '[' | '\\'' ;\n", ""},
        {"string tokens", "%token LP \"(\" ESC \"\\\"{\"\n%%\n", ""},
        {"a tag", "%type <std::pair<int, (x)>> exp\n%%\n", ""},
        {"an arrow in a tag", "%type <decltype(a->b)> exp\n%%\n", ""},
        {"a comment", "/* ( */\n%%\nexp: NUM; // [\n", ""},
        {"a comment left open", "%%\n/* (\n", "F:2:1: error: '/*' is never closed\n"},
        {"a stray brace", "%%\nexp: NUM } ;\n", "F:2:10: error: '}' with nothing open\n"},
        {"a named reference", "%%\nexp[res]: a[x] { $res = $x; } ;\n", ""},
        {"$ and @ in an action", "%%\nexp: NUM { $<i>$ = @1.first_line + $<i>1; } ;\n", ""},
    });
}

// The same raw-string action, which the test's name calls C++, must give no report under the paths
// "F.yy" and "F.ypp" and, in "F.y", after either a %language or a %skeleton declaration.
TEST(ReferenceGrammar, YaccCodeIsCPlusPlusWhereTheGrammarSaysSo)
{
    const std::vector<reference_row> raw = {
        {"a raw string", "%%\nexp: NUM { s = R\"x(})x\"; } ;\n", ""},
    };
    expect_yacc(raw, "F.yy");
    expect_yacc(raw, "F.ypp");
    expect_yacc({{"by %language", "%language \"c++\"\n%%\nexp: NUM { s = R\"x(})x\"; } ;\n", ""},
                 {"by %skeleton", "%skeleton \"lalr1.cc\"\n%%\nexp: NUM { s = R\"x(})x\"; } ;\n", ""}});
}

// A flex action runs from a '{' to its match, to its line's end when no brace opens it, or from
// "%{" to "%}"; a '|' hands the rule to the next action. In "a f(); }" the action is the rest of
// its line, so the '}' at byte 8 has nothing open. In "int f(void) {", before the first rule, the
// '{' at byte 13 is told.
TEST(ReferenceGrammar, LexActionsEndWhereFlexEndsThem)
{
    expect_lex({
        {"a braced action", "%%\na { f(); }\n", ""},
        {"a one-line action", "%%\na return '{';\n", ""},
        {"an action's brace deleted", "%%\na { if (x) { y(); }\nb { z(); }\n", "F:2:3: error: '{' is never closed\n"},
        {"an action on many lines", "%%\na {\n  f();\n}\nb ;\n", ""},
        {"a brace too many", "%%\na f(); }\n", "F:2:8: error: '}' with nothing open\n"},
        {"C's brackets", "%%\na { f(; }\n", "F:2:9: error: '}' does not close '('\nF:2:6: note: '(' opened here\n"},
        {"a comment's brace", "%%\na { /* { */ }\n", ""},
        {"a string's and a character's", "%%\na { s = \"}\"; c = '{'; d = '\\''; }\n", ""},
        {"| gives the next action", "%%\na |\nb { g(); }\n", ""},
        {"a %{ %} action", "%%\na %{ f(\n%}\n", "F:2:7: error: '(' is never closed\n"},
        {"a %{ action never closed", "%%\na %{ f();\n", "F:2:4: error: '{' is never closed\n"},
        {"the third section", "%%\na ;\n%%\nint main() {\n", "F:4:12: error: '{' is never closed\n"},
        {"code before the first rule", "%%\n  int d = 0;\n%{\nint f(void) {\n%}\na ;\n",
         "F:4:13: error: '{' is never closed\n"},
        {"an indented comment is an action", "%%\na ;\n  /* ( */\n", ""},
    });
}

// In patterns, the brackets in a class, a quoted string, an escape or a "(?#" comment count for
// nothing. Groups, "{n,m}" repeats and a start condition's "<S>{" scope must close: "a{2" is told
// at 2:2, and "<S>{" at 3:4 for the '{' after "<S>".
TEST(ReferenceGrammar, LexPatternsHoldClassesStringsAndRepeats)
{
    expect_lex({
        {"classes", "%%\n[^()] ;\n[]()] ;\n[-(] ;\n[[:alpha:](] ;\n", ""},
        {"a class left open", "%%\n[ab ;\n", "F:2:1: error: '[' is never closed\n"},
        {"a quoted string", "%%\n\"(\" ;\n\"\\\"(\" ;\n", ""},
        {"escapes", "%%\n\\( ;\n\\[ ;\n", ""},
        {"a group", "%%\n(a|b)+ ;\n", ""},
        {"a group left open", "%%\n(ab|c { return 1; }\n", "F:2:1: error: '(' is never closed\n"},
        {"a parenthesis too many", "%%\nab) ;\n", "F:2:3: error: ')' with nothing open\n"},
        {"references and repeats", "D [0-9]\n%%\n{D}{2,3} ;\n", ""},
        {"a repeat left open", "%%\na{2 ;\n", "F:2:2: error: '{' is never closed\n"},
        {"a comment in a pattern", "%%\na(?# ( [\n )b ;\n", ""},
        {"a definition's pattern", "X (a|b\n%%\n", "F:1:3: error: '(' is never closed\n"},
        {"a definition's class", "X [()]\n%%\n", ""},
        {"a start condition's scope", "%x S\n%%\n<S>{\n. ;\n}\n", ""},
        {"a scope left open", "%x S\n%%\n<S>{\n. ;\n", "F:3:4: error: '{' is never closed\n"},
        {"<<EOF>>", "%%\n<<EOF>> { return 0; }\n", ""},
    });
}

// Before the first "%%", code in a "%{ %}" block, in "%top{" and on an indented line counts its
// brackets: "  int f() {" is told at byte 11. A "%%" does not end a "%{" block, so its '{' at 1:2
// is the report.
TEST(ReferenceGrammar, LexDefinitionsHoldCodeAndComments)
{
    expect_lex({
        {"a %{ %} block", "%{\nint f() {\n%}\n%%\n", "F:2:9: error: '{' is never closed\n"},
        {"an indented line", "  int f() {\n%%\n", "F:1:11: error: '{' is never closed\n"},
        {"%top", "%top{\n#include <x.h>\n}\n%%\n", ""},
        {"a comment", "/* ( */\n%%\n", ""},
        {"an option's word", "%option prefix=\"x(\"\n%%\n", ""},
        {"a %{ block never closed", "%{\nint f();\n%%\n", "F:1:2: error: '{' is never closed\n"},
    });
    // Each call expects no report for the same raw-string action, once with the path "F.ll" and
    // once after "%option c++" in "F.l".
    expect_lex({{"C++ for .ll", "%%\na { s = R\"x(})x\"; }\n", ""}}, "F.ll");
    expect_lex({{"C++ by %option", "%option c++\n%%\na { s = R\"x(})x\"; }\n", ""}});
}
