// The C family's reference lexer on small texts, one rule or edge at a time:
// each case gives the report the linter must print for a file named "F".
#include "c.hpp"
#include "reference_rows.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Checks the C family's reference lexer against small texts, one dialect per case. Each test
// builds a list of cases and hands it to expect_each through report_of, which runs c_first_fault
// on the text and formats the result with ref_report. An expected report holds one error line,
// followed by a note line at the opening bracket when a closing bracket is of the wrong family.
// Two tests at the end check other functions: c_brackets, which lists the brackets the lexer finds
// with their byte offsets, and c_dialect_of, which maps a path to a dialect or to none.
struct text_case {
    const char *what;
    // Chooses which comment, literal and directive rules the lexer applies to the text.
    c_dialect dialect;
    std::string_view text;
    // The expected output: empty where the text should raise no fault.
    std::string_view report;
};

// The C family's reference reads a text as the preprocessor would, its
// conditionals and directives included: its first fault is its own.
std::string report_of(std::string_view text, c_dialect dialect)
{
    return ref_report(REFERENCE_FILE, c_first_fault(text, dialect));
}

void expect_reports(const std::vector<text_case> &cases)
{
    // Each case's text and dialect go through report_of; the TokensLeftOpen test passes its own
    // row type the same way.
    expect_each(cases, [](const text_case &c) { return report_of(c.text, c.dialect); });
}

using d = c_dialect;

TEST(ReferenceC, CommentsAndLiterals)
{
    // Inside comments and literals brackets are bytes, and a string or character literal left open
    // ends at its line. A lone CR ends a line comment without starting a new line in the count, so
    // in "// (\r)" the ')' is reported at 1:6, while CRLF puts it at 2:1. In "f(a[1);" the ')' at
    // column 6 meets the '[' at column 4, giving both lines.
    expect_reports({
        {"line comment", d::c, "f(); // (\n", ""},
        {"block comment", d::c, "/* [ */ f();", ""},
        {"unterminated block comment runs to the end", d::c, "/* (\n", "F:1:1: error: '/*' is never closed\n"},
        {"'/*/' does not close the comment it opens", d::c, "/*/ ( */ )", "F:1:10: error: ')' with nothing open\n"},
        {"string", d::c, "f(\"(\");", ""},
        {"escaped quote in a string", d::c, R"t(f("\"(");)t", ""},
        {"character literal", d::c, "c = '(';", ""},
        {"escaped quote in a character literal", d::c, "c = '\\''; (", "F:1:11: error: '(' is never closed\n"},
        {"unterminated string ends at its line", d::c, "s = \"(\n)", "F:2:1: error: ')' with nothing open\n"},
        {"unterminated character ends at its line", d::c, "c = '(\n)", "F:2:1: error: ')' with nothing open\n"},
        {"a lone CR ends a line comment", d::c, "// (\r)", "F:1:6: error: ')' with nothing open\n"},
        {"CRLF", d::c, "// (\r\n)", "F:2:1: error: ')' with nothing open\n"},
        {"mismatch in code", d::c, "f(a[1);", "F:1:6: error: ')' does not close '['\nF:1:4: note: '[' opened here\n"},
    });
}

TEST(ReferenceC, Splices)
{
    // A backslash, then optional blanks, then a newline joins two lines in C, but not in Java or
    // C#; a letter after the blanks cancels the join. Positions stay those of the bytes
    // themselves, so the ')' after "x \\\n" is reported at 2:1.
    expect_reports({
        {"backslash-newline continues a line comment", d::c, "// a \\\n (\n", ""},
        {"blanks may come between the backslash and the newline", d::c, "// a \\ \t\n (\n", ""},
        {"backslash-CRLF", d::c, "// a \\\r\n (\n", ""},
        {"a string goes on past a splice", d::c, "s = \"a\\\n(\";", ""},
        {"a splice inside '/*'", d::c, "/\\\n* ( */", ""},
        {"a backslash with a letter after the blanks splices nothing", d::c, "// a \\ x\n (",
         "F:2:2: error: '(' is never closed\n"},
        {"no splice in Java", d::java, "// a \\\n (", "F:2:2: error: '(' is never closed\n"},
        {"no splice in C#", d::csharp, "// a \\\n (", "F:2:2: error: '(' is never closed\n"},
        {"the bracket's place is its byte's, after the splice", d::c, "x \\\n)",
         "F:2:1: error: ')' with nothing open\n"},
    });
}

TEST(ReferenceC, CppLiterals)
{
    // A raw string needs a prefix that is not the end of a longer identifier and a delimiter of at
    // most 16 bytes with no '$' or space; otherwise the R is an identifier and a plain string runs
    // to the next quote. With 17 letters that string spans columns 2 to 40, and the '(' after it
    // sits at column 42. A quote inside a number is a separator in C++ but not in C, where the
    // same quote at column 6 opens a character literal.
    expect_reports({
        {"raw string", d::cpp, R"t(s = R"(")(")"; f();)t", ""},
        {"raw string with a delimiter", d::cpp, R"t(R"x()")x" ()t", "F:1:11: error: '(' is never closed\n"},
        {"raw string over lines", d::cpp, "R\"(\n(\n)\";", ""},
        {"prefixes u8R uR UR LR", d::cpp, R"t(u8R"(()" uR"(()" UR"(()" LR"(()")t", ""},
        {"an identifier ending in R is no prefix", d::cpp, R"t(FOOR"(")")t", "F:1:8: error: ')' with nothing open\n"},
        {"no raw string in C", d::c, R"t(R"(")")t", "F:1:5: error: ')' with nothing open\n"},
        {"raw strings in CUDA and Objective-C++", d::cuda, R"t(R"(")")t", ""},
        {"raw strings in Objective-C++", d::objcpp, R"t(R"(")")t", ""},
        {"no splice inside a raw string", d::cpp, "R\"(x)\\\n\" (", "F:1:1: error: 'R\"(' is never closed\n"},
        {"16-byte delimiter", d::cpp, R"t(R"abcdefghijklmnop(()abcdefghijklmnop" ()t",
         "F:1:40: error: '(' is never closed\n"},
        {"17 bytes are no delimiter: up to the next quote", d::cpp, R"t(R"abcdefghijklmnopq(()abcdefghijklmnopq" ()t",
         "F:1:42: error: '(' is never closed\n"},
        {"'$' is no delimiter byte: up to the next quote", d::cpp, R"t(R"$(")$" ))t",
         "F:1:6: error: ')' with nothing open\n"},
        {"a space is none either", d::cpp, R"t(R"a b(x)a b" [)t", "F:1:14: error: '[' is never closed\n"},
        {"unterminated raw string runs to the end", d::cpp, "R\"x(\n)\"\n(", "F:1:1: error: 'R\"x(' is never closed\n"},
        {"digit separator", d::cpp, "x = 1'0; (", "F:1:10: error: '(' is never closed\n"},
        {"no digit separator in C: a character literal to the line's end", d::c, "x = 1'0; (",
         "F:1:6: error: ''' is never closed\n"},
        {"separators in hex and after an exponent's sign", d::cpp, "0x1'f.e+'1 (",
         "F:1:12: error: '(' is never closed\n"},
        {"a quote not before a digit or letter ends the number", d::cpp, "1'(' )",
         "F:1:6: error: ')' with nothing open\n"},
        {"a number from a dot", d::cpp, ".5'a'(", "F:1:5: error: ''' is never closed\n"},
        {"a quote after an identifier opens a literal", d::cpp, "a1'(' (", "F:1:7: error: '(' is never closed\n"},
        {"digraphs are not brackets", d::cpp, "<% <: %: define X {", "F:1:19: error: '{' is never closed\n"},
    });
}

TEST(ReferenceC, Directives)
{
    expect_reports({
        {"a macro may open what another closes", d::c, "#define BEGIN {\n#define END }\nBEGIN END", ""},
        {"a directive's closing bracket closes nothing of the code's", d::c, "{\n#define END }\n",
         "F:1:1: error: '{' is never closed\n"},
        {"wrong family inside a directive", d::c, "#define X (]",
         "F:1:12: error: ']' does not close '('\nF:1:11: note: '(' opened here\n"},
        {"nothing open inside a directive is no fault", d::c, "#define X ] (\n#define Y ) }", ""},
        {"a continued directive", d::c, "#define X \\\n (]",
         "F:2:3: error: ']' does not close '('\nF:2:2: note: '(' opened here\n"},
        {"a comment over lines stays in the directive", d::c, "#define X /*\n*/ (]",
         "F:2:5: error: ']' does not close '('\nF:2:4: note: '(' opened here\n"},
        {"blanks and a comment before '#'", d::c, "  /* c */ # define X {\n", ""},
        {"a comment over lines before '#'", d::c, "/* a\n b */ #define X {\n", ""},
        {"'#' after code on a line is no directive", d::c, "a; /*\n*/ #define X {\n",
         "F:2:14: error: '{' is never closed\n"},
        {"a byte order mark before '#'", d::c, "\xEF\xBB\xBF#define X {\n", ""},
        {"'##' opens no directive", d::c, "## {", "F:1:4: error: '{' is never closed\n"},
        {"C#'s directives", d::csharp, "#region (]\n",
         "F:1:10: error: ']' does not close '('\nF:1:9: note: '(' opened here\n"},
        {"no directive in Java", d::java, "#define X {", "F:1:11: error: '{' is never closed\n"},
    });
}

TEST(ReferenceC, Conditionals)
{
    expect_reports({
        {"extern \"C\" under #ifdef __cplusplus", d::c,
         "#ifdef __cplusplus\nextern \"C\" {\n#endif\nint f(void);\n#ifdef __cplusplus\n}\n#endif\n", ""},
        {"a namespace opened in an #elif", d::cpp, "#if A\n#elif B\nnamespace b {\n#endif\n}\n", ""},
        {"every branch starts from the nesting at #if", d::c, "{\n#if A\n}\n#elif B\n}\n#else\n}\n#endif\n", ""},
        {"the earliest of equally deep branches", d::c, "#if A\n(\n#else\n[\n#endif\n}",
         "F:6:1: error: '}' does not close '('\nF:2:1: note: '(' opened here\n"},
        {"the deepest branch", d::c, "#if A\n(\n#else\n[ {\n#endif\n}}",
         "F:6:2: error: '}' does not close '['\nF:4:1: note: '[' opened here\n"},
        {"a fault in any branch", d::c, "#if A\n#else\n(]\n#endif\n",
         "F:3:2: error: ']' does not close '('\nF:3:1: note: '(' opened here\n"},
        {"a branch may close more than it opens", d::c, "#if A\n)\n#endif\n", "F:2:1: error: ')' with nothing open\n"},
        {"nested conditionals", d::c, "#if A\n#if B\n{\n#endif\n#else\n{\n#endif\n}\n", ""},
        {"a conditional left open ends with the text", d::c, "#if A\n{\n", "F:2:1: error: '{' is never closed\n"},
        {"a stray #endif", d::c, "#endif\n(", "F:2:1: error: '(' is never closed\n"},
        {"#if's own brackets", d::c, "#if (A\n#endif\n#if B]\n#endif\n#if (]\n#endif\n",
         "F:5:6: error: ']' does not close '('\nF:5:5: note: '(' opened here\n"},
        {"C#'s conditionals", d::csharp, "#if DEBUG\nvoid F() {\n#else\nvoid G() {\n#endif\n}\n", ""},
    });
}

TEST(ReferenceC, IfZero)
{
    expect_reports({
        {"the first branch of #if 0 is skipped", d::c, "#if 0\n( [\n#endif\n", ""},
        {"its directives too", d::c, "#if 0\n#define X (]\n#endif\n", ""},
        {"its nested conditionals end with it", d::c, "#if 0\n#if 1\n#else\n#endif\n(\n#else\n#endif\n", ""},
        {"not its #else", d::c, "#if 0\n(\n#else\n[\n#endif\n", "F:4:1: error: '[' is never closed\n"},
        {"nor an #elif's own brackets", d::c, "#if 0\n#elif (]\n#endif\n",
         "F:2:8: error: ']' does not close '('\nF:2:7: note: '(' opened here\n"},
        {"a comment after the zero", d::c, "#if 0 /* off */ // off\n(\n#endif\n", ""},
        {"blanks after '#'", d::c, "# if 0\n(\n#endif\n", ""},
        {"the skipped branch leaves the nesting at #if", d::c, "{\n#if 0\n#else\n}\n#endif\n",
         "F:1:1: error: '{' is never closed\n"},
        {"skipped until the end", d::c, "{\n#if 0\n}\n", "F:1:1: error: '{' is never closed\n"},
        {"00 is not the digit zero alone", d::c, "#if 00\n(\n#endif\n", "F:2:1: error: '(' is never closed\n"},
        {"nor 0 && A", d::c, "#if 0 && A\n(\n#endif\n", "F:2:1: error: '(' is never closed\n"},
        {"nor (0)", d::c, "#if (0)\n(\n#endif\n", "F:2:1: error: '(' is never closed\n"},
        {"nor a 0 on a continued line", d::c, "#if 0 \\\n || A\n(\n#endif\n", "F:3:1: error: '(' is never closed\n"},
        {"#ifdef 0 is skipped by no one", d::c, "#ifdef 0\n(\n#endif\n", "F:2:1: error: '(' is never closed\n"},
        {"comments are still read in it", d::c, "#if 0\n/*\n#endif\n*/\n(\n#endif\n", ""},
    });
}

TEST(ReferenceC, OtherDialects)
{
    // Java ends a text block at its first three quotes and Kotlin at its last three, so in
    // "a\"\"\"\"" the spare quote opens a string in Java only and the ')' at 2:10 faults. Kotlin,
    // Swift, Scala and Dart nest block comments while Java does not. CSS and JSON have no line
    // comment, so "// (" reports its '(' at column 4. A CSS url(), in either case, holds no
    // comment, and an unquoted one left open runs to the end of the text.
    expect_reports({
        {"Java text block", d::java, "s = \"\"\"\n  \")\" (\n  \"\"\";", ""},
        {"Java text block's escaped quotes", d::java, "s = \"\"\"\n \\\"\"\" (\n\"\"\";", ""},
        {"Java ends a text block at the first three quotes", d::java, "s = \"\"\"\na\"\"\"\" + \")\";",
         "F:2:10: error: ')' with nothing open\n"},
        {"Go raw string over lines", d::go, "s := `(\n`", ""},
        {"Go raw string has no escape", d::go, "s := `\\` (", "F:1:10: error: '(' is never closed\n"},
        {"Go rune", d::go, "r := '('", ""},
        {"C# verbatim string: a backslash is a byte", d::csharp, R"t(s = @"a\" (")t",
         "F:1:12: error: '\"' is never closed\n"},
        {"C# verbatim string: a doubled quote", d::csharp, R"t(s = @"a""(";)t", ""},
        {"C# verbatim string over lines", d::csharp, "s = @\"\n(\";", ""},
        {"C# interpolated verbatim strings", d::csharp, R"t(a = $@"{x}("; b = @$"(""(";)t", ""},
        {"C# raw string", d::csharp, "s = \"\"\"\n\"(\n\"\"\";", ""},
        {"C# raw string of four quotes", d::csharp, R"t(s = """"a""" ("""";)t", ""},
        {"C# unterminated one-line raw string", d::csharp, "s = \"\"\"a (\n)", "F:2:1: error: ')' with nothing open\n"},
        {"Kotlin raw string has no escape", d::kotlin, R"t(s = """a\""" ()t", "F:1:14: error: '(' is never closed\n"},
        {"Kotlin raw string takes every closing quote", d::kotlin, "s = \"\"\"\na\"\"\"\" + \")\";", ""},
        {"Kotlin nested comments", d::kotlin, "/* /* */ ( */", ""},
        {"Java comments do not nest", d::java, "/* /* */ ( */", "F:1:10: error: '(' is never closed\n"},
        {"Scala quoted expression over lines", d::scala, "'{\n  f(x)\n}", ""},
        {"Scala character literals", d::scala, "a = '('; b = '\\''; c = '\\u0041'", ""},
        {"Scala symbol", d::scala, "'a (", "F:1:4: error: '(' is never closed\n"},
        {"Scala raw string and nested comments", d::scala, "s = \"\"\"\n(\"\"\"\"; /* /* */ ) */", ""},
        {"Swift raw string: a backslash-quote ends it", d::swift, R"t(s = #"\"#()t",
         "F:1:10: error: '(' is never closed\n"},
        {"Swift raw string's escape", d::swift, R"t(s = #"\#"("#)t", ""},
        {"Swift multi-line strings", d::swift, "a = \"\"\"\n(\n\"\"\"; b = #\"\"\"\n\"\"\"\n(\"\"\"#", ""},
        {"Swift nested comments", d::swift, "/* /* */ ( */", ""},
        {"Dart multi-line strings", d::dart, "a = '''\n(\n'''; b = \"\"\"\n[\n\"\"\";", ""},
        {"Dart raw string has no escape", d::dart, "s = r'\\' (", "F:1:10: error: '(' is never closed\n"},
        {"Dart string's escape", d::dart, "s = '\\' (';", ""},
        {"Dart nested comments", d::dart, "/* /* */ ( */", ""},
        {"CSS string", d::css, "a { content: \"}\" }", ""},
        {"CSS escapes in names", d::css, ".w-\\[10px\\] { }", ""},
        {"an escaped bracket in a CSS name", d::css, ".a\\( { }", ""},
        {"CSS has no line comment", d::css, "// (", "F:1:4: error: '(' is never closed\n"},
        {"CSS url holds no comment", d::css, "a { b: url(http://x/*y) }", ""},
        {"CSS url's parentheses count", d::css, "a { b: URL(x) ]",
         "F:1:15: error: ']' does not close '{'\nF:1:3: note: '{' opened here\n"},
        {"an unclosed url runs to the end", d::css, "a { b: url(x }", "F:1:11: error: '(' is never closed\n"},
        {"CSS quoted url", d::css, "a { b: url( \")\" ) }", ""},
        {"CSS string continued by a backslash", d::css, "a { content: \"a\\\n(\" }", ""},
        {"CSS unterminated string ends at its line", d::css, "a { content: \"(\n}", ""},
        {"JSON string", d::json, R"({"a": ["(", "\"]"]})", ""},
        {"JSON has no comment", d::json, "// (", "F:1:4: error: '(' is never closed\n"},
        {"nor a quote of its own", d::json, "'(' ", "F:1:2: error: '(' is never closed\n"},
        {"JSON with comments", d::jsonc, "{ // }\n /* ] */ }", ""},
    });
}

// A comment or a literal that the text ends in is left open at its first
// byte, the prefix of a raw string's included, in every dialect.
TEST(ReferenceC, TokensLeftOpen)
{
    // Rows hold std::string rather than string_view because some texts and reports are built with
    // std::string(...) + ..., temporaries that a view would outlive.
    struct row {
        const char *what;
        c_dialect dialect;
        std::string text;
        std::string report;
    };
    const row rows[] = {
        {"a comment the text ends in", d::c, "f(\n/* ) */ /* (", "F:2:9: error: '/*' is never closed\n"},
        {"before the brackets it leaves open", d::c, "f( /* )", "F:1:4: error: '/*' is never closed\n"},
        {"after a closing bracket's fault", d::c, "f) /* (", "F:1:2: error: ')' with nothing open\n"},
        {"a comment whose opening is spliced", d::c, "f(); /\\\n* (", "F:1:6: error: '/*' is never closed\n"},
        {"a comment first on its line", d::c, "  /* (", "F:1:3: error: '/*' is never closed\n"},
        {"a comment in a directive", d::c, "#define X /* (", "F:1:11: error: '/*' is never closed\n"},
        {"a comment after a directive's '#'", d::c, "# /* (", "F:1:3: error: '/*' is never closed\n"},
        {"a comment in a skipped branch", d::c, "#if 0\n/* (", "F:2:1: error: '/*' is never closed\n"},
        {"a string the text ends in", d::c, "s = \"(", "F:1:5: error: '\"' is never closed\n"},
        {"a string its line ends", d::c, "s = \"(\n", ""},
        {"an escape at the end", d::c, "s = \"(\\", "F:1:5: error: '\"' is never closed\n"},
        {"a splice goes on with the string", d::c, "s = \"(\\\n", "F:1:5: error: '\"' is never closed\n"},
        {"a character literal", d::c, "c = '(", "F:1:5: error: ''' is never closed\n"},
        {"a string in a directive", d::c, "#define S \"(", "F:1:11: error: '\"' is never closed\n"},
        {"two quotes close, the third opens", d::c, R"(s = """()", "F:1:7: error: '\"' is never closed\n"},
        {"a raw string", d::cpp, "s = R\"x(a)\" )", "F:1:5: error: 'R\"x(' is never closed\n"},
        {"a raw string's whole prefix", d::cpp, "s = u8R\"(a", "F:1:5: error: 'u8R\"(' is never closed\n"},
        {"a raw string with no delimiter runs to a quote", d::cpp, "s = LR\"a b(",
         "F:1:5: error: 'LR\"' is never closed\n"},
        {"a quote after a number", d::cpp, "x = 1'", "F:1:6: error: ''' is never closed\n"},
        {"a text block", d::java, "s = \"\"\"\n(", "F:1:5: error: '\"\"\"' is never closed\n"},
        {"a verbatim string", d::csharp, R"(s = @"("")", "F:1:5: error: '@\"' is never closed\n"},
        {"an interpolated verbatim string", d::csharp, "s = $@\"(", "F:1:6: error: '@\"' is never closed\n"},
        {"a verbatim interpolated string", d::csharp, "s = @$\"(", "F:1:5: error: '@$\"' is never closed\n"},
        {"a raw string", d::csharp, "s = \"\"\"\"\n(", "F:1:5: error: '\"\"\"\"' is never closed\n"},
        {"a long run of quotes is cut", d::csharp, "s = " + std::string(30, '"') + "\n(",
         "F:1:5: error: '" + std::string(21, '"') + "...' is never closed\n"},
        {"a raw string", d::go, "s := `(", "F:1:6: error: '`' is never closed\n"},
        {"a nested comment", d::kotlin, "/* /* */ (", "F:1:1: error: '/*' is never closed\n"},
        {"a raw string", d::kotlin, R"(s = """()", "F:1:5: error: '\"\"\"' is never closed\n"},
        {"a delimited string", d::swift, "s = #\"(\"", "F:1:5: error: '#\"' is never closed\n"},
        {"a multi-line delimited string", d::swift, "s = ##\"\"\"\n(", "F:1:5: error: '##\"\"\"' is never closed\n"},
        {"a long run of hashes is cut", d::swift, "s = " + std::string(30, '#') + "\"(",
         "F:1:5: error: '" + std::string(21, '#') + "...' is never closed\n"},
        {"a quote that opens no character literal", d::scala, "f('(", "F:1:4: error: '(' is never closed\n"},
        {"a raw string", d::dart, "s = r'(", "F:1:5: error: 'r'' is never closed\n"},
        {"a triple-quoted string", d::dart, "s = '''(", "F:1:5: error: ''''' is never closed\n"},
        {"a string", d::css, "a { content: \"(", "F:1:14: error: '\"' is never closed\n"},
        {"a comment", d::css, "a { /* }", "F:1:5: error: '/*' is never closed\n"},
        {"a string", d::json, "[\"(", "F:1:2: error: '\"' is never closed\n"},
        {"a comment", d::jsonc, "[1, /* ]", "F:1:5: error: '/*' is never closed\n"},
    };
    // expect_each takes this array directly, as it takes the vectors in the other tests.
    expect_each(rows, [](const row &r) { return report_of(r.text, r.dialect); });
}

TEST(ReferenceC, BracketsOfEveryBranch)
{
    // c_brackets is the lexer alone: directives and skipped branches count.
    const std::vector<ref_bracket> brackets =
        c_brackets("#if 0\n(\n#endif\n#define X ] // )\n'['", c_dialect::c).brackets;
    // Of the four bracket bytes in the text, the ')' in the line comment and the '[' in the
    // character literal are left out, while the '(' in the "#if 0" branch and the directive's ']'
    // are kept.
    ASSERT_EQ(brackets.size(), 2U);
    // Offsets count bytes from 0: "#if 0\n" takes bytes 0 to 5, so the '(' opening the next line
    // is byte 6.
    EXPECT_EQ(brackets[0].offset, 6U);
    EXPECT_EQ(brackets[0].bracket, '(');
    // "(\n" and "#endif\n" end at byte 14, so the directive's '#' is byte 15 and "#define X " puts
    // its ']' at 25.
    EXPECT_EQ(brackets[1].offset, 25U);
    EXPECT_EQ(brackets[1].bracket, ']');
}

TEST(ReferenceC, DialectOfPath)
{
    const struct {
        std::string_view path;
        // No value marks a path that the C family's lexer does not read.
        std::optional<c_dialect> dialect;
    } cases[] = {
        {"a.c", d::c},
        {"dir/a.h", d::cpp},
        {"a.C", d::cpp},
        {"a.H", d::cpp},
        {"a.cc", d::cpp},
        {"a.cpp", d::cpp},
        {"a.cxx", d::cpp},
        {"a.hpp", d::cpp},
        {"a.hh", d::cpp},
        {"a.hxx", d::cpp},
        {"/usr/include/c++/12/bits/basic_string.tcc", d::cpp},
        {"/usr/include/c++/12/vector", d::cpp},
        {"c++/12/vector", d::cpp},
        {"/usr/include/x86_64-linux-gnu/c++/12/bits/c++config.h", d::cpp},
        {"/usr/include/vector", std::nullopt},
        {"/src/c++/setup.py", std::nullopt},
        {"a.m", d::objc},
        {"a.mm", d::objcpp},
        {"a.cu", d::cuda},
        {"a.cuh", d::cuda},
        {"A.java", d::java},
        {"a.cs", d::csharp},
        {"a.go", d::go},
        {"a.kt", d::kotlin},
        {"build.gradle.kts", d::kotlin},
        {"a.swift", d::swift},
        {"a.scala", d::scala},
        {"a.sc", d::scala},
        {"a.dart", d::dart},
        {"a.css", d::css},
        {"a.json", d::json},
        {"a.jsonc", d::jsonc},
        {".c", std::nullopt},
        {"a.c.orig", std::nullopt},
        {"Makefile", std::nullopt},
        {"a.py", std::nullopt},
    };
    for (const auto &c : cases) {
        // SCOPED_TRACE adds the path to any failure inside the loop, so a failing check shows
        // which path it was.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c_dialect_of(c.path), c.dialect);
    }
}

} // namespace
