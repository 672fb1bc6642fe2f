// The linter's C family lexer against the reference lexer written apart
// (reference/c.cpp): on texts made of the pieces where the two could part
// (comments, literals of every dialect, splices, directives, conditionals),
// in every dialect, each way of searching plain bytes, and stream buffers
// so small that every piece straddles a refill. The fuzz target does the
// same on whatever libFuzzer finds; this runs in every build.
#include "c.hpp"
#include "lexers/c.hpp"
#include "scan_support.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The reference's first fault in parencheck-where's place line, the form
// the scan's report is compared in.
std::string place_line(const ref_fault &f)
{
    // Fills a fault_report from the reference's fault and renders it with describe, so the
    // reference is compared in the linter's own report line; a text with no fault gives the empty
    // string, which is what the rows below expect from a clean scan.
    fault_report r;
    switch (f.kind) {
    case ref_fault_kind::none:
        return "";
    case ref_fault_kind::nothing_open:
        r.kind = fault_kind::nothing_open;
        break;
    case ref_fault_kind::wrong_family:
        r.kind = fault_kind::wrong_family;
        break;
    case ref_fault_kind::left_open:
        r.kind = fault_kind::left_open;
        break;
    case ref_fault_kind::token_left_open:
        r.kind = fault_kind::token_left_open;
        r.token.add(f.token);
        break;
    }
    // Each listed kind but none reaches here, so the bracket, its line and column, and the opener
    // with where it opened are copied whether or not that kind's line shows them.
    r.bracket = static_cast<unsigned char>(f.bracket);
    r.at = {f.at.line, f.at.column};
    r.opener = static_cast<unsigned char>(f.opener);
    r.opened_at = {f.opened_at.line, f.opened_at.column};
    return describe(r).text;
}

// Runs the linter under the name "c", choosing the dialect only through the file name's ending,
// with the buffer size and byte search passed straight on; the result is the report text, the same
// form place_line gives.
std::string fast_place(std::string_view text, c_dialect dialect, std::size_t buffer_size, vector_isa isa)
{
    // A file's name that ends as the dialect's files do.
    for (const c_dialect_suffix &entry : c_dialect_suffixes) {
        // The first entry for the dialect decides the ending, so a dialect with several endings is
        // tested under one of them only.
        if (entry.dialect == dialect) {
            return lint_report("c", text, buffer_size, isa, "file" + std::string(entry.suffix));
        }
    }
    // A dialect missing from the suffix table fails the test here; the empty string returned would
    // otherwise read as a text with no fault.
    ADD_FAILURE() << "no ending for a dialect";
    return "";
}

// Seventeen dialects, each given its own 4000 random texts in the test that compares with the
// reference.
constexpr std::array all_dialects{
    c_dialect::c,      c_dialect::cpp,  c_dialect::objc,   c_dialect::objcpp, c_dialect::cuda,  c_dialect::java,
    c_dialect::csharp, c_dialect::go,   c_dialect::kotlin, c_dialect::swift,  c_dialect::scala, c_dialect::dart,
    c_dialect::css,    c_dialect::scss, c_dialect::less,   c_dialect::json,   c_dialect::jsonc};

// Pieces of text, each a place where a lexer may go wrong.
constexpr std::string_view pieces[] = {
    "(",
    ")",
    "[",
    "]",
    "{",
    "}",
    "(",
    ")",
    "{",
    "}",
    "\"",
    "'",
    "/",
    "*",
    "\\",
    "\n",
    "\n",
    " ",
    "\t",
    "#",
    "`",
    "@",
    "$",
    "\r",
    "\f",
    "x",
    "R",
    "u8",
    "L",
    "r",
    "0",
    "1",
    "e",
    "+",
    ".",
    "_",
    "url",
    "\xC3\xA9",
    "//",
    "/*",
    "*/",
    "\\\n",
    "\\ \n",
    "\\\r\n",
    R"(""")",
    "'''",
    "@\"",
    "#\"",
    "\"#",
    "R\"(",
    ")\"",
    "R\"d(",
    ")d\"",
    "1'000",
    "'\\''",
    R"("\"")",
    "#if 0\n",
    "#if 0",
    "#if 1\n",
    "#ifdef X\n",
    "#elif Y\n",
    "#else\n",
    "#endif\n",
    "\n#",
    "\n#define A {\n",
    "\n#define B }\n",
    "url(",
    "\xEF\xBB\xBF",
    "\0",
    "@$\"",
    "##\"",
    "\"##",
    "'\\u0041'",
    "r'",
    "r\"",
    "LR\"",
    "uR\"x(",
    ")x\"",
    "0x1'2",
    "1e+5",
    "\\\\\n",
    "/\\\n/",
    "*\\\n/",
    "#\\\nif 0\n",
    "#if/**/0\n",
    "#if 0//\n",
    "\n#elif 0\n",
    "#ifndef Y\n",
    "url( ",
    "URL(",
    "\\(",
    "'x'",
    "'('",
    "\n\n",
    "  ",
    "/*/",
    "/**/",
    "''",
    "\"\"",
    "\\\r",
};

// Joins from 0 to 40 pieces drawn uniformly from the table; pieces listed twice, such as "(" and
// "\n", come up twice as often, and a length of zero gives the empty text.
std::string random_text(std::mt19937 &random)
{
    std::uniform_int_distribution<std::size_t> length(0, 40);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) {
        const std::string_view p = pieces[piece(random)];
        // The "\0" entry is a view made from a C string, so it stops at the NUL and is empty; it
        // is the one empty entry, and it is replaced by a view one byte long so the NUL byte
        // itself goes into the text.
        text.append(p.empty() ? std::string_view("\0", 1) : p);
    }
    return text;
}

// Rows whose expected lines are written by hand, each run under every available byte search and
// three buffer sizes. For "no raw string in C", C reads R as a name and "(" as a whole string, so
// in "s = R\"(\")\";" the ')' is at column 9 with nothing open.
TEST(CLexer, CountsNoBracketInCommentsOrLiteralsOfItsDialect)
{
    struct row {
        const char *what;
        c_dialect dialect;
        std::string text;
        // parencheck-where's place line for the linter's first fault.
        std::string place;
    };
    const row rows[] = {
        {"comments", c_dialect::c, "f(/* ) */ 1); // (\n", ""},
        {"a line comment goes on past a splice", c_dialect::c, "// (\\\n ( \n", ""},
        {"strings and characters", c_dialect::c, "f(\"(\\\"\", ')', '\\'');\n", ""},
        {"an unterminated literal ends at its line", c_dialect::c, "x = '(;\n)",
         "<stdin>:2:1: ')' with nothing open\n"},
        {"a raw string", c_dialect::cpp, "s = R\"x()\")x\" + u8R\"(()\";\n", ""},
        {"no raw string in C", c_dialect::c, "s = R\"(\")\";\n", "<stdin>:1:9: ')' with nothing open\n"},
        {"a prefix is a whole name", c_dialect::cpp, "s = FOOR\"(\")\";\n", "<stdin>:1:12: ')' with nothing open\n"},
        {"a digit separator", c_dialect::cpp, "f(1'000);\n", ""},
        {"a directive's brackets apart", c_dialect::c, "#define OPEN {\n#define CLOSE }\nOPEN CLOSE\n", ""},
        {"a wrong family in a directive", c_dialect::c, "#define F(x] x\n",
         "<stdin>:1:12: ']' does not close '(' opened at 1:10\n"},
        {"each branch from its #if", c_dialect::c, "#ifdef A\nf(\n#else\ng(\n#endif\n1);\n", ""},
        {"the deepest branch goes on", c_dialect::cpp,
         "#ifdef __cplusplus\nextern \"C\" {\n#endif\nint f();\n#ifdef __cplusplus\n}\n#endif\n", ""},
        {"#if 0 is skipped", c_dialect::c, "#if 0\n(\n#endif\n", ""},
        {"#if 0's #else is read", c_dialect::c, "#if 0\n(\n#else\n[\n#endif\n", "<stdin>:4:1: '[' is never closed\n"},
        {"a stray backslash is no directive's name", c_dialect::c, "#\\if 0\n(\n#endif\n",
         "<stdin>:2:1: '(' is never closed\n"},
        {"nor after blanks", c_dialect::c, "# \\ if 0\n(\n#endif\n", "<stdin>:2:1: '(' is never closed\n"},
        {"a spliced name is one", c_dialect::c, "#\\\nif 0\n(\n#endif\n", ""},
        {"a '#' not first on its line", c_dialect::c, "x # if 0\n(\n#endif\n", "<stdin>:2:1: '(' is never closed\n"},
        {"Go's backquotes", c_dialect::go, "s := `(\n\\`\n", ""},
        {"C#'s verbatim string", c_dialect::csharp, "s = @\"(\"\"\\\";\n", ""},
        {"a Java text block", c_dialect::java, "s = \"\"\"\n(\"\n\"\"\";\n", ""},
        {"Swift's delimiters", c_dialect::swift, "s = #\"(\"#\n", ""},
        {"Kotlin's nested comments", c_dialect::kotlin, "/* /* */ ( */\n", ""},
        {"a Scala symbol is no literal", c_dialect::scala, "f('a, '(')\n", ""},
        {"CSS has no line comment", c_dialect::css, "a { b: url(http://x/() }\n", ""},
        {"CSS's // is no comment", c_dialect::css, "a { // }\n", ""},
        {"SCSS's // is", c_dialect::scss, "a { // }\n}\n", ""},
        {"but not in its url(", c_dialect::scss, "a { b: url(http://x/() }\n", ""},
        {"SCSS's interpolation", c_dialect::scss, "#{$a} { b: c }\n.x-#{$i { }\n",
         "<stdin>:2:5: '{' is never closed\n"},
        {"Less's // is a comment", c_dialect::less, "a { // }\n}\n", ""},
        {"Less's interpolation", c_dialect::less, ".@{name} { b: ~\"(\" }\n", ""},
        {"JSON has no comment", c_dialect::json, "[\"(\", /* ) */]\n",
         "<stdin>:1:10: ')' does not close '[' opened at 1:1\n"},
        {"JSON with comments", c_dialect::jsonc, "[1, /* ] */ 2]\n", ""},
    };
    for (const row &r : rows) {
        for (const vector_isa isa : available_vector_isas()) {
            // Small buffers put refills inside the rows' tokens; the size 0 is passed on as given.
            for (const std::size_t buffer_size : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
                SCOPED_TRACE(testing::Message() << r.what << ", " << name_of(isa) << ", buffer " << buffer_size);
                EXPECT_EQ(fast_place(r.text, r.dialect, buffer_size, isa), r.place);
            }
        }
    }
}

TEST(CLexer, AgreesWithTheReferenceOnRandomTexts)
{
    // A fixed seed: a disagreement must come back on the next run to be mended.
    std::mt19937 random(20261212); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    // The sizes draw nothing from the engine, so changing this list leaves the texts as they are,
    // while changing the round count or the dialect list changes every text after it.
    const std::size_t buffer_sizes[] = {0, 1, 2, 7, 67};
    for (const c_dialect dialect : all_dialects) {
        // 4000 texts per dialect, 68000 in all, each checked under every available byte search and
        // each of the five buffer sizes; one engine runs through all dialects in order.
        for (int round = 0; round < 4000; ++round) {
            const std::string text = random_text(random);
            // The reference does not depend on the search or the buffer, so it runs once per text.
            const std::string want = place_line(c_first_fault(text, dialect));
            for (const vector_isa isa : available_vector_isas()) {
                for (const std::size_t buffer_size : buffer_sizes) {
                    const std::string got = fast_place(text, dialect, buffer_size, isa);
                    // The first disagreement ends the whole test, so the log holds one text to
                    // study rather than a failure for each later text and setting; PrintToString
                    // shows control bytes such as NUL and "\r" escaped.
                    if (got != want) {
                        ADD_FAILURE() << "dialect " << static_cast<int>(dialect) << ", " << name_of(isa) << ", buffer "
                                      << buffer_size << ", text \"" << testing::PrintToString(text)
                                      << "\": the lexer says \"" << got << "\", the reference \"" << want << '"';
                        return;
                    }
                }
            }
        }
    }
}

// A comment or a literal that the text ends in hides every bracket after
// it: a fault at its opening, in every dialect, before the brackets left
// open and after a closing bracket's fault; as the reference reads it.
TEST(CLexer, ATokenTheTextEndsInIsAFaultAtItsOpening)
{
    struct row {
        const char *what;
        c_dialect dialect;
        std::string text;
        // parencheck-where's place line for the linter's first fault.
        std::string place;
    };
    // The two long-run rows expect the token cut: 30 quotes or hashes show as their first 21 bytes
    // followed by "...".
    const row rows[] = {
        {"a comment the text ends in", c_dialect::c, "f(\n/* ) */ /* (", "<stdin>:2:9: '/*' is never closed\n"},
        {"before the brackets it leaves open", c_dialect::c, "f( /* )", "<stdin>:1:4: '/*' is never closed\n"},
        {"after a closing bracket's fault", c_dialect::c, "f) /* (", "<stdin>:1:2: ')' with nothing open\n"},
        {"a comment whose opening is spliced", c_dialect::c, "f(); /\\\n* (", "<stdin>:1:6: '/*' is never closed\n"},
        {"a comment first on its line", c_dialect::c, "  /* (", "<stdin>:1:3: '/*' is never closed\n"},
        {"a comment in a directive", c_dialect::c, "#define X /* (", "<stdin>:1:11: '/*' is never closed\n"},
        {"a comment after a directive's '#'", c_dialect::c, "# /* (", "<stdin>:1:3: '/*' is never closed\n"},
        {"a comment in a skipped branch", c_dialect::c, "#if 0\n/* (", "<stdin>:2:1: '/*' is never closed\n"},
        {"a string the text ends in", c_dialect::c, "s = \"(", "<stdin>:1:5: '\"' is never closed\n"},
        {"a string its line ends", c_dialect::c, "s = \"(\n", ""},
        {"an escape at the end", c_dialect::c, "s = \"(\\", "<stdin>:1:5: '\"' is never closed\n"},
        {"a splice goes on with the string", c_dialect::c, "s = \"(\\\n", "<stdin>:1:5: '\"' is never closed\n"},
        {"a character literal", c_dialect::c, "c = '(", "<stdin>:1:5: ''' is never closed\n"},
        {"a string in a directive", c_dialect::c, "#define S \"(", "<stdin>:1:11: '\"' is never closed\n"},
        {"two quotes close, the third opens", c_dialect::c, R"(s = """()", "<stdin>:1:7: '\"' is never closed\n"},
        {"a raw string", c_dialect::cpp, "s = R\"x(a)\" )", "<stdin>:1:5: 'R\"x(' is never closed\n"},
        {"a raw string's whole prefix", c_dialect::cpp, "s = u8R\"(a", "<stdin>:1:5: 'u8R\"(' is never closed\n"},
        {"a raw string with no delimiter runs to a quote", c_dialect::cpp, "s = LR\"a b(",
         "<stdin>:1:5: 'LR\"' is never closed\n"},
        {"a quote after a number", c_dialect::cpp, "x = 1'", "<stdin>:1:6: ''' is never closed\n"},
        {"a text block", c_dialect::java, "s = \"\"\"\n(", "<stdin>:1:5: '\"\"\"' is never closed\n"},
        {"a verbatim string", c_dialect::csharp, R"(s = @"("")", "<stdin>:1:5: '@\"' is never closed\n"},
        {"an interpolated verbatim string", c_dialect::csharp, "s = $@\"(", "<stdin>:1:6: '@\"' is never closed\n"},
        {"a verbatim interpolated string", c_dialect::csharp, "s = @$\"(", "<stdin>:1:5: '@$\"' is never closed\n"},
        {"a raw string", c_dialect::csharp, "s = \"\"\"\"\n(", "<stdin>:1:5: '\"\"\"\"' is never closed\n"},
        {"a long run of quotes is cut", c_dialect::csharp, "s = " + std::string(30, '"') + "\n(",
         "<stdin>:1:5: '" + std::string(21, '"') + "...' is never closed\n"},
        {"a raw string", c_dialect::go, "s := `(", "<stdin>:1:6: '`' is never closed\n"},
        {"a nested comment", c_dialect::kotlin, "/* /* */ (", "<stdin>:1:1: '/*' is never closed\n"},
        {"a raw string", c_dialect::kotlin, R"(s = """()", "<stdin>:1:5: '\"\"\"' is never closed\n"},
        {"a delimited string", c_dialect::swift, "s = #\"(\"", "<stdin>:1:5: '#\"' is never closed\n"},
        {"a multi-line delimited string", c_dialect::swift, "s = ##\"\"\"\n(",
         "<stdin>:1:5: '##\"\"\"' is never closed\n"},
        {"a long run of hashes is cut", c_dialect::swift, "s = " + std::string(30, '#') + "\"(",
         "<stdin>:1:5: '" + std::string(21, '#') + "...' is never closed\n"},
        {"a quote that opens no character literal", c_dialect::scala, "f('(", "<stdin>:1:4: '(' is never closed\n"},
        {"a raw string", c_dialect::dart, "s = r'(", "<stdin>:1:5: 'r'' is never closed\n"},
        {"a triple-quoted string", c_dialect::dart, "s = '''(", "<stdin>:1:5: ''''' is never closed\n"},
        {"a string", c_dialect::css, "a { content: \"(", "<stdin>:1:14: '\"' is never closed\n"},
        {"a comment", c_dialect::css, "a { /* }", "<stdin>:1:5: '/*' is never closed\n"},
        {"a string", c_dialect::json, "[\"(", "<stdin>:1:2: '\"' is never closed\n"},
        {"a comment", c_dialect::jsonc, "[1, /* ]", "<stdin>:1:5: '/*' is never closed\n"},
    };
    for (const row &r : rows) {
        // The reference is held to the hand-written line first, so a row pins both lexers rather
        // than only their agreement.
        EXPECT_EQ(place_line(c_first_fault(r.text, r.dialect)), r.place) << r.what << ", the reference";
        for (const vector_isa isa : available_vector_isas()) {
            for (const std::size_t buffer_size : {std::size_t{0}, std::size_t{1}, std::size_t{5}}) {
                SCOPED_TRACE(testing::Message() << r.what << ", " << name_of(isa) << ", buffer " << buffer_size);
                EXPECT_EQ(fast_place(r.text, r.dialect, buffer_size, isa), r.place);
            }
        }
    }
}

// Nestings that a conditional comes back to, where a branch or an inner
// conditional wrote over brackets open at its #if: the brackets, and where
// each opened, must be the ones the rules say.
TEST(CLexer, ComesBackToTheNestingsOfConditionals)
{
    // Rows in C only. In the first, the #if starts with "{[" open; branch A closes both and opens
    // "((", #else goes back to "{[", the first ']' closes '[', and the second ']' at 5:3 meets the
    // '{' from 1:1.
    struct row {
        const char *what;
        std::string text;
        std::string place;
    };
    // In "the deepest branch's, back after #endif", branch A leaves "((" and #else leaves "{[",
    // both two deep; the earlier is kept, so the '}' at 7:1 meets the '(' that A opened at 3:7.
    const row rows[] = {
        {"a branch opens where its #if's brackets closed", "{ [\n#if A\n] } ( (\n#else\n] ]\n#endif\n",
         "<stdin>:5:3: ']' does not close '{' opened at 1:1\n"},
        {"the #if's brackets, back for the next branch", "{ [\n#if A\n] } ( (\n#else\n)\n#endif\n",
         "<stdin>:5:1: ')' does not close '[' opened at 1:3\n"},
        {"the deepest branch's, back after #endif", "{ [\n#if A\n] } ( (\n#else\n] [\n#endif\n}",
         "<stdin>:7:1: '}' does not close '(' opened at 3:7\n"},
        {"the earliest of equals, where a later one wrote over it",
         "{\n#if A\n} (\n#elif B\n} [\n#else\n} {\n#endif\n]", "<stdin>:9:1: ']' does not close '(' opened at 3:3\n"},
        {"a deeper later branch goes on", "{\n#if A\n} (\n#else\n} [ [\n#endif\n}",
         "<stdin>:7:1: '}' does not close '[' opened at 5:5\n"},
        {"an inner conditional's branch writes over the outer's",
         "( (\n#if A\n) )\n#if B\n[ [\n#else\n{\n#endif\n#else\n]\n#endif\n",
         "<stdin>:10:1: ']' does not close '(' opened at 1:3\n"},
        {"an inner conditional ends in an earlier branch", "(\n#if A\n)\n#if B\n[ [\n#else\n{\n#endif\n#endif\n}",
         "<stdin>:10:1: '}' does not close '[' opened at 5:3\n"},
        {"that branch, written over again by the outer's next",
         "(\n#if A\n)\n#if B\n[ [\n#else\n{\n#endif\n#else\n) {\n#endif\n)",
         "<stdin>:12:1: ')' does not close '[' opened at 5:3\n"},
        {"a directive's brackets write over nothing kept", "{ (\n#if A\n) }\n#define X [ [\n#else\n}\n#endif\n",
         "<stdin>:6:1: '}' does not close '(' opened at 1:3\n"},
        {"left open, from the branch kept", "#if A\n{ (\n#else\n[\n#endif\n", "<stdin>:2:3: '(' is never closed\n"},
        {"an open conditional ends with the text", "(\n#if A\n) [\n#else\n{\n", "<stdin>:5:1: '{' is never closed\n"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(place_line(c_first_fault(r.text, c_dialect::c)), r.place) << "the reference";
        for (const vector_isa isa : available_vector_isas()) {
            // Buffer size 0 only, under each available search.
            EXPECT_EQ(fast_place(r.text, c_dialect::c, 0, isa), r.place) << name_of(isa);
        }
    }
}

// Brackets and conditionals nested deep, as a program is written: the
// writer closes what the rules leave open, knowing that each branch starts
// from the nesting at its #if and that #endif goes on from the deepest
// branch, but now and then a branch goes on from where the one before it
// ended, or a bracket is of the wrong family. Every way a branch can close
// what its #if had open, write over it and leave a nesting for #endif to
// choose comes up, deep in long texts.
class nested_conditionals_writer {
  public:
    // Holds the caller's engine by reference, so successive writers draw from one stream and the
    // engine must outlive the writer.
    explicit nested_conditionals_writer(std::mt19937 &random) : random_(random)
    {
    }

    // Each call appends to text_, so a writer serves one text. A roll of 0 to 999 picks each step:
    // below 560 a bracket, 560 to 562 a stray closer, 563 to 862 a directive, 863 to 882 a #define
    // line, 883 to 949 a newline and the rest a blank; there are 0 to 1000 steps.
    std::string write()
    {
        const int steps = std::uniform_int_distribution<int>(0, 1000)(random_);
        for (int step = 0; step < steps; ++step) {
            const int r = roll_(random_);
            // A step that cannot be taken where the text stands writes a newline.
            if (r < 560) {
                text_ += bracket(r) ? "" : "\n";
            } else if (r < 563) {
                // A closer of a random family with open_ left as it was, so the text may hold a
                // wrong family or a bracket with nothing open; only the two lexers are compared,
                // so the writer's model need not match the text after it.
                text_ += closing[family_(random_)];
            } else if (r < 863) {
                text_ += directive(r) ? "" : "\n";
            } else if (r < 883) {
                // Brackets in a #define are not recorded in open_; each line begins and ends with
                // a newline so the directive stands on a line of its own.
                text_ += r < 873 ? "\n#define X [ (\n" : "\n#define Y }\n";
            } else {
                text_ += r < 950 ? "\n" : " ";
            }
        }
        return text_;
    }

  private:
    // at_if copies open_ at the #if; deepest is the longest open_ a finished branch left, empty
    // until the first branch ends; skipping is cleared at the next #else or #elif.
    struct conditional {
        std::string at_if;
        std::optional<std::string> deepest;
        bool skipping; // the first branch of #if 0, whose brackets do not count
    };
    // A family has the same index in both strings, so opening.find of an open bracket gives the
    // index of its closer.
    static constexpr std::string_view opening = "([{";
    static constexpr std::string_view closing = ")]}";

    // Only the innermost conditional is asked; no #if is written inside a skipped branch, so an
    // outer one is never skipping while an inner one counts.
    [[nodiscard]] bool counts() const
    {
        return conditionals_.empty() || !conditionals_.back().skipping;
    }

    // Below 280 opens a random family, written always but kept in open_ only where brackets count.
    // Otherwise closes the innermost open bracket in its own family, popping it only where
    // brackets count; with nothing open it returns false and write puts a newline instead.
    bool bracket(int r)
    {
        if (r < 280) {
            const std::size_t f = family_(random_);
            text_ += opening[f];
            open_ += counts() ? std::string(1, opening[f]) : "";
            return true;
        }
        if (open_.empty()) {
            return false;
        }
        text_ += closing[opening.find(open_.back())];
        open_.resize(open_.size() - (counts() ? 1 : 0));
        return true;
    }

    // Rolls 563 to 662 open an #if, 663 to 712 write #else, 713 to 762 #elif and 763 to 862
    // #endif; all but #if need an open conditional.
    bool directive(int r)
    {
        if (r < 663) {
            if (!counts()) {
                return false;
            }
            // 20 of the 100 #if rolls, 643 to 662, give #if 0.
            const bool zero = r >= 643;
            text_ += zero ? "\n#if 0\n" : "\n#if A\n";
            conditionals_.push_back({open_, std::nullopt, zero});
            return true;
        }
        if (conditionals_.empty()) {
            return false;
        }
        if (r < 763) {
            text_ += r < 713 ? "\n#else\n" : "\n#elif B\n";
            // The ending branch is measured before open_ changes. Skipping is cleared because only
            // #if 0's first branch skips. With a second roll below 950, 95 in 100, the next branch
            // starts from the #if's nesting; otherwise it goes on from where the last branch
            // ended.
            branch_left();
            conditionals_.back().skipping = false;
            if (roll_(random_) < 950) {
                open_ = conditionals_.back().at_if;
            }
        } else {
            text_ += "\n#endif\n";
            branch_left();
            // branch_left has just set deepest, so it holds a value; the text goes on from the
            // deepest branch, and popping returns to the enclosing conditional.
            open_ = *conditionals_.back().deepest;
            conditionals_.pop_back();
        }
        return true;
    }

    // Only a strictly longer nesting replaces deepest, so of branches equally deep the earliest is
    // kept.
    void branch_left()
    {
        conditional &c = conditionals_.back();
        if (!c.deepest || open_.size() > c.deepest->size()) {
            c.deepest = open_;
        }
    }

    std::mt19937 &random_;
    // roll_ gives 0 to 999 inclusive; family_ gives 0 to 2, an index into opening and closing.
    std::uniform_int_distribution<int> roll_{0, 999};
    std::uniform_int_distribution<std::size_t> family_{0, 2};
    std::string text_;
    std::string open_;
    std::vector<conditional> conditionals_;
};

// A fresh writer each call, with empty text and no conditional, drawing on the shared engine.
std::string nested_conditionals(std::mt19937 &random)
{
    return nested_conditionals_writer(random).write();
}

// 3000 texts from the writer, C dialect only, compared under the best search with buffer size 0;
// the first disagreement ends the test with its text printed.
TEST(CLexer, AgreesWithTheReferenceOnNestedConditionals)
{
    std::mt19937 random(20261213); // NOLINT(cert-msc32-c,cert-msc51-cpp)
    for (int round = 0; round < 3000; ++round) {
        const std::string text = nested_conditionals(random);
        const std::string want = place_line(c_first_fault(text, c_dialect::c));
        const std::string got = fast_place(text, c_dialect::c, 0, best_vector_isa());
        if (got != want) {
            ADD_FAILURE() << "text \"" << testing::PrintToString(text) << "\": the lexer says \"" << got
                          << "\", the reference \"" << want << '"';
            return;
        }
    }
}

} // namespace
