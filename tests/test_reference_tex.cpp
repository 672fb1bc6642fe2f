// TeX's reference lexer on small texts, one lexical rule at a time: each
// report is the one the linter must print for the same text in a file named
// "F". TeX has no tokenizer to run apart from TeX, so the places here are
// counted by hand.
#include "reference_rows.hpp"
#include "tex.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Rows work as in the shell tests: label, text and the full report expected, with each place
// counted in bytes from 1.
const auto expect_reports = reports_checker(tex_brackets);

// The environments whose body is text, each its own name.
const char *const verbatim_names[] = {"verbatim", "verbatim*", "Verbatim", "lstlisting", "minted"};

} // namespace

// Only '{' and '}' are brackets; parentheses and square brackets never open or close anything.
TEST(ReferenceTex, OnlyBracesAreBrackets)
{
    // In "{]\n" the ']' is a plain byte, so the '{' at column 1 is still open at the end.
    expect_reports({
        {"empty", "", ""},
        {"all closed", "\\section{A}{B{c}}\n", ""},
        {"parentheses and square brackets are bytes", "f(x] [y) {z}\n", ""},
        {"an unclosed parenthesis is no fault", "(\n", ""},
        {"nothing open", "a}\n", "F:1:2: error: '}' with nothing open\n"},
        {"a parenthesis opens nothing", "(}\n", "F:1:2: error: '}' with nothing open\n"},
        {"a square bracket closes nothing", "{]\n", "F:1:1: error: '{' is never closed\n"},
        {"left open: the innermost", "{a\n  {b{c}\n", "F:2:3: error: '{' is never closed\n"},
        {"no newline at the end", "x{", "F:1:2: error: '{' is never closed\n"},
        {"a closing brace at the very end", "{}}", "F:1:3: error: '}' with nothing open\n"},
    });
}

// A backslash takes exactly one byte after it, whatever that byte is, so an escaped brace or
// percent sign counts for nothing.
TEST(ReferenceTex, ControlSymbols)
{
    // In "\\\\\\{}" the first pair is an escaped backslash and the next pair an escaped '{',
    // leaving the '}' at index 4 with nothing open at column 5; after "\\\xC3" the byte 0xA9 is
    // plain, so '{' is at column 4.
    expect_reports({
        {"escaped braces", R"t(\{ \})t", ""},
        {"an escaped brace closes nothing", R"t({\})t", "F:1:1: error: '{' is never closed\n"},
        {"an escaped brace opens nothing", R"t(\{})t", "F:1:3: error: '}' with nothing open\n"},
        {"a backslash escaped leaves the brace", R"t(\\{)t", "F:1:3: error: '{' is never closed\n"},
        {"three backslashes", R"t(\\\{})t", "F:1:5: error: '}' with nothing open\n"},
        {"an escaped percent sign", R"t(\%{)t", "F:1:3: error: '{' is never closed\n"},
        {"a percent sign after an escaped backslash", R"t(\\%{)t", ""},
        {"an escaped blank", R"t(\ {)t", "F:1:3: error: '{' is never closed\n"},
        {"an escaped parenthesis", R"t(\(})t", "F:1:3: error: '}' with nothing open\n"},
        {"a backslash takes the newline, not the word after it", "\\\nverb|{|", "F:2:6: error: '{' is never closed\n"},
        {"a comment after an escaped newline", "{\\\n%}\n", "F:1:1: error: '{' is never closed\n"},
        {"one byte of a UTF-8 character", "\\\xC3\xA9{", "F:1:4: error: '{' is never closed\n"},
        {"a backslash at the end of the text", "{\\", "F:1:1: error: '{' is never closed\n"},
        {"a lone backslash", "\\", ""},
    });
}

// A control word runs over letters and '@' and stops at any other byte, so a brace or digit right
// after it is read normally.
TEST(ReferenceTex, ControlWords)
{
    // In "\\a1{" the word is "\\a", the '1' is a plain byte, and the '{' at index 3 is left open
    // at column 4.
    expect_reports({
        {"ends before a brace", R"t(\section{)t", "F:1:9: error: '{' is never closed\n"},
        {"'@' is a letter", R"t(\@namedef{)t", "F:1:10: error: '{' is never closed\n"},
        {"'@' inside", R"t(\my@cmd}\x)t", "F:1:8: error: '}' with nothing open\n"},
        {"ends at a digit", R"t(\a1{)t", "F:1:4: error: '{' is never closed\n"},
        {"a comment right after", R"t(\relax%{)t", ""},
        {"at the end of the text", "{\\relax", "F:1:1: error: '{' is never closed\n"},
    });
}

// At the top level, outside every brace, "\\endinput" ends the text with its own line: the rest of
// that line is still read, later lines are not.
TEST(ReferenceTex, EndinputEndsTheTextWithItsLine)
{
    expect_reports({
        {"the lines after", "\\endinput\n}\n", ""},
        {"the rest of its line", "\\endinput }\n{", "F:1:11: error: '}' with nothing open\n"},
        {"a brace left open on its line", "\\endinput{\n}", "F:1:10: error: '{' is never closed\n"},
        {"closed on its line", "\\endinput{}\n}", ""},
        {"a comment on its line", "\\endinput % }\n", ""},
        {"an escaped brace on its line", "\\endinput\\}\n}", ""},
        {"a control word on its line", "\\endinput\\fi{}\n}", ""},
        {"a backslash before its newline", "\\endinput\\\n}", ""},
        {"after braces that closed", "{}\\endinput\n}", ""},
        {"in a macro's body it is a word", "\\def\\a{\\endinput\n}\n", ""},
        {"in braces the file goes on", "{\\endinput}\n}", "F:2:1: error: '}' with nothing open\n"},
        {"a longer word", "\\endinputs\n}", "F:2:1: error: '}' with nothing open\n"},
    });
}

// A '%' comments out the rest of its line, ended only by '\n'; a lone CR ends nothing, and a
// backslash inside a comment takes no byte.
TEST(ReferenceTex, CommentsRunToTheLineEnd)
{
    expect_reports({
        {"a comment line", "% {\n", ""},
        {"after text", "a % }\n", ""},
        {"ends at the newline", "%{\n}\n", "F:2:1: error: '}' with nothing open\n"},
        {"inside a group", "{ % }\n}\n", ""},
        {"to the end of the text", "{%}", "F:1:1: error: '{' is never closed\n"},
        {"a percent sign at the end of the text", "{}%", ""},
        {"a lone CR ends nothing", "{%\r}\n", "F:1:1: error: '{' is never closed\n"},
        {"CR LF", "%{\r\n}\r\n", "F:2:1: error: '}' with nothing open\n"},
        {"a second percent sign", "%%{\n", ""},
        {"an escaped percent sign opens none", R"t(\%})t", "F:1:3: error: '}' with nothing open\n"},
        {"a backslash in a comment does not take its newline", "%\\\n}", "F:2:1: error: '}' with nothing open\n"},
        {"an escaped brace in a comment is the comment's", "{%\\}\n}", ""},
    });
}

// "\\verb" or "\\verb*" takes the next byte as its delimiter; the body runs to the next copy of
// that byte or to the line's end, and nothing in it counts.
TEST(ReferenceTex, Verb)
{
    // In "\\verb***{" the star makes "\\verb*", the second star is the delimiter, the third closes
    // an empty body, and the '{' at index 8 is left open at column 9.
    expect_reports({
        {"an opening brace in the body", R"t(\verb|{|)t", ""},
        {"a closing brace in the body", R"t(\verb|}|)t", ""},
        {"starred", R"t(\verb*|{|)t", ""},
        {"inside a group", R"t({\verb|}|})t", ""},
        {"code after the body", R"t(\verb+}+ })t", "F:1:10: error: '}' with nothing open\n"},
        {"the body ends at the first delimiter", R"t(\verb|a|{|)t", "F:1:9: error: '{' is never closed\n"},
        {"an opening brace for delimiter", R"t(\verb{}{)t", ""},
        {"an opening brace for delimiter, then a brace", R"t(\verb{a{})t", "F:1:9: error: '}' with nothing open\n"},
        {"a closing brace for delimiter", R"t(\verb}{})t", ""},
        {"a percent sign for delimiter", R"t(\verb%{%})t", "F:1:9: error: '}' with nothing open\n"},
        {"a backslash for delimiter", R"t(\verb\{\})t", "F:1:9: error: '}' with nothing open\n"},
        {"a blank for delimiter", R"t(\verb {x} })t", "F:1:11: error: '}' with nothing open\n"},
        {"a lone CR for delimiter", "\\verb\r{\r}", "F:1:9: error: '}' with nothing open\n"},
        {"a star, then a star for delimiter", R"t(\verb**{* })t", "F:1:11: error: '}' with nothing open\n"},
        {"starred, a letter for delimiter", R"t(\verb*x{x})t", "F:1:10: error: '}' with nothing open\n"},
        {"one star only", R"t(\verb***{)t", "F:1:9: error: '{' is never closed\n"},
        {"a backslash in the body escapes nothing", R"t(\verb|\|{)t", "F:1:9: error: '{' is never closed\n"},
        {"a percent sign in the body comments nothing", R"t(\verb|%|{)t", "F:1:9: error: '{' is never closed\n"},
        {"a \\verb in the body is text", R"t(\verb|\verb+|{+)t", "F:1:14: error: '{' is never closed\n"},
        {"a comment after the body", R"t(\verb|a|%{)t", ""},
        {"unclosed, the body stops at the line's end", "\\verb|{\n}\n", "F:2:1: error: '}' with nothing open\n"},
        {"unclosed, the next line is code up to its delimiter", "\\verb|{\n{|\n",
         "F:2:1: error: '{' is never closed\n"},
        {"unclosed, to the end of the text", "{\\verb|}", "F:1:2: error: '\\verb' is never closed\n"},
        {"before a newline, no body", "\\verb\n{|", "F:2:1: error: '{' is never closed\n"},
        {"starred, before a newline", "\\verb*\n{*", "F:2:1: error: '{' is never closed\n"},
        {"at the end of the text", "{\\verb", "F:1:2: error: '\\verb' is never closed\n"},
        {"starred, at the end of the text", "{\\verb*", "F:1:2: error: '\\verb*' is never closed\n"},
        {"the delimiter at the end of the text", "{\\verb|", "F:1:2: error: '\\verb' is never closed\n"},
        {"\\verbatim is another word", R"t(\verbatim|{|)t", "F:1:11: error: '{' is never closed\n"},
        {"\\verb@ is another word", R"t(\verb@{@)t", "F:1:7: error: '{' is never closed\n"},
        {"\\Verb is another word", R"t(\Verb|{|)t", "F:1:7: error: '{' is never closed\n"},
        {"after an escaped backslash, verb is letters", R"t(\\verb|{|)t", "F:1:8: error: '{' is never closed\n"},
        {"in a comment", "%\\verb|\n{|\n", "F:2:1: error: '{' is never closed\n"},
    });
}

// Each name alike: the braces around it count, the body is text up to the
// first \end of the same name. A \begin{NAME} is 8 bytes more than its name,
// an \end{NAME} 6.
TEST(ReferenceTex, VerbatimEnvironmentsEachName)
{
    // The same ten rows run for every name, and the expected columns move with the name's length.
    for (const char *name : verbatim_names) {
        // Kept as std::string so that its size can be taken and the name can be joined to
        // literals.
        const std::string n = name;
        const std::string begin = "\\begin{" + n + "}";
        const std::string end = "\\end{" + n + "}";
        // A "\\begin{NAME}" spans n+8 bytes and an "\\end{NAME}" n+6, so a byte right after both
        // sits at index 2n+14 and column 2n+15: for "verbatim", column(15) is "31".
        const auto column = [&n](std::size_t more) {
            return std::to_string(2 * n.size() + more);
        };
        // A table of texts, each built once: clearer as sums than as appends.
        // NOLINTBEGIN(performance-inefficient-string-concatenation)
        expect_reports({
            {n + ": an opening brace in the body", begin + "{" + end, ""},
            {n + ": a closing brace in the body", begin + "}" + end, ""},
            {n + ": a body over lines", begin + "\n}\n{\n" + end + "\n", ""},
            {n + ": code after the end", begin + "\n%\n" + end + "}",
             "F:3:" + std::to_string(n.size() + 7) + ": error: '}' with nothing open\n"},
            {n + ": empty, then a brace", begin + end + "{", "F:1:" + column(15) + ": error: '{' is never closed\n"},
            {n + ": a percent sign in the body comments nothing", begin + "%" + end + "{",
             "F:1:" + column(16) + ": error: '{' is never closed\n"},
            {n + ": a backslash in the body escapes nothing", begin + "\\" + end + "{",
             "F:1:" + column(16) + ": error: '{' is never closed\n"},
            {n + ": a \\verb in the body is text", begin + "\\verb|" + end + "|{|",
             "F:1:" + column(22) + ": error: '{' is never closed\n"},
            {n + ": unclosed, to the end of the text", "{" + begin + "}",
             "F:1:2: error: '" + begin + "' is never closed\n"},
            {n + ": inside a group", "{" + begin + "}" + end + "}", ""},
        });
        // NOLINTEND(performance-inefficient-string-concatenation)
    }
}

TEST(ReferenceTex, VerbatimEnvironments)
{
    // The body ends only at an "\\end" of the same name, written exactly; a name that differs in
    // length, case or blanks is not verbatim, and its braces count as usual.
    expect_reports({
        {"verbatim* ends only at its own end", R"(\begin{verbatim*}\end{verbatim}{\end{verbatim*})", ""},
        {"verbatim does not end at verbatim*'s end", R"(\begin{verbatim}\end{verbatim*}{\end{verbatim})", ""},
        {"another environment's end is text", R"(\begin{lstlisting}\end{minted}{\end{lstlisting})", ""},
        {"a \\begin in the body is text", R"(\begin{verbatim}\begin{verbatim}\end{verbatim}})",
         "F:1:47: error: '}' with nothing open\n"},
        {"minted's language is in the body", "\\begin{minted}{python\n\\end{minted}\n", ""},
        {"lstlisting's options are in the body", "\\begin{lstlisting}[language={C]\n\\end{lstlisting}\n", ""},
        {"lines of body, then code", "\\begin{verbatim}\n}\n\\end{verbatim}\n}\n",
         "F:4:1: error: '}' with nothing open\n"},
        {"a comment right after the end", "\\begin{verbatim}\n\\end{verbatim}%}\n}\n",
         "F:3:1: error: '}' with nothing open\n"},
        {"an end cut short leaves the body open", "{\\begin{verbatim}\\end{verbatim",
         "F:1:2: error: '\\begin{verbatim}' is never closed\n"},
        {"a begin cut short", "\\begin{verbatim", "F:1:7: error: '{' is never closed\n"},
        {"a blank after \\begin", "\\begin {verbatim}{\n", "F:1:1: error: '\\begin{verbatim}' is never closed\n"},
        {"a blank inside the braces", "\\begin{ verbatim}{\n", "F:1:18: error: '{' is never closed\n"},
        {"a longer name", "\\begin{verbatimx}{\\end{verbatimx}", "F:1:18: error: '{' is never closed\n"},
        {"names are case-sensitive", "\\begin{VERBATIM}{", "F:1:17: error: '{' is never closed\n"},
        {"Verbatim* is not a name", "\\begin{Verbatim*}{\\end{Verbatim*}", "F:1:18: error: '{' is never closed\n"},
        {"after an escaped backslash, begin is letters", "\\\\begin{verbatim}{",
         "F:1:18: error: '{' is never closed\n"},
        {"in a comment", "%\\begin{verbatim}\n{", "F:2:1: error: '{' is never closed\n"},
        {"in a \\verb body", "\\verb|\\begin{verbatim}|{", "F:1:24: error: '{' is never closed\n"},
        {"an \\end alone is code", "\\end{verbatim}}", "F:1:15: error: '}' with nothing open\n"},
    });
}

// A \verb's text or a verbatim body that the text ends in is left open at
// its backslash; blanks after "\begin" change nothing.
TEST(ReferenceTex, VerbatimTextTheTextEndsIn)
{
    // A verbatim body the text ends in is reported at its backslash, under the name "\\verb",
    // "\\verb*" or "\\begin{NAME}", and blanks between "\\begin" and its brace still make it
    // verbatim.
    expect_reports({
        {"a \\verb's text", "a \\verb|{", "F:1:3: error: '\\verb' is never closed\n"},
        {"a starred \\verb's text", "a \\verb*|{", "F:1:3: error: '\\verb*' is never closed\n"},
        {"a \\verb's line ends it", "a \\verb|{\n}", "F:2:1: error: '}' with nothing open\n"},
        {"a verbatim environment", "\\begin{lstlisting}\n{", "F:1:1: error: '\\begin{lstlisting}' is never closed\n"},
        {"a verbatim environment after a space", "\\begin {verbatim}{",
         "F:1:1: error: '\\begin{verbatim}' is never closed\n"},
        {"after spaces and tabs", "\\begin \t {minted}{\\end{minted}", ""},
        {"a blank before the brace, closed", "{\\begin {Verbatim}{\\end{Verbatim}}", ""},
        {"a newline before the brace", "\\begin\n{verbatim}{", "F:2:11: error: '{' is never closed\n"},
        {"another environment after a space", "\\begin {foo}{", "F:1:13: error: '{' is never closed\n"},
        {"an end with a space ends nothing", "\\begin{verbatim}\\end {verbatim}",
         "F:1:1: error: '\\begin{verbatim}' is never closed\n"},
        {"after a closing bracket's fault", "} \\verb|", "F:1:1: error: '}' with nothing open\n"},
    });
}

// Where the brackets are, for what the first fault cannot show: the braces of
// \begin{NAME} and \end{NAME} balance, so only their offsets tell whether
// they were counted, and where.
TEST(ReferenceTex, BracketOffsets)
{
    // One row per text: the byte offsets of the brackets found, counted from 0, and those brackets
    // as one string, in the order found.
    struct offsets_row {
        std::string what;
        std::string text;
        std::vector<std::size_t> offsets;
        std::string brackets;
    };
    // In the environment row the braces of "\\begin{verbatim}" sit at offsets 6 and 15, the body's
    // '{' at 16 is skipped, and "\\end{verbatim}" gives 21 and 30.
    const std::vector<offsets_row> rows = {
        {"plain", "a{\\}b}%}", {1, 5}, "{}"},
        {"a \\verb body", "\\verb|{|}", {8}, "}"},
        {"an environment", "\\begin{verbatim}{\\end{verbatim}", {6, 15, 21, 30}, "{}{}"},
        {"minted, then code", "\\begin{minted}{c}\n\\end{minted}x{}", {6, 13, 22, 29, 31, 32}, "{}{}{}"},
        {"unclosed environment", "\\begin{Verbatim}}", {6, 15}, "{}"},
    };
    // SCOPED_TRACE adds each row's label to the failure message.
    for (const offsets_row &r : rows) {
        SCOPED_TRACE(r.what);
        // Only the brackets member of tex_brackets' result is checked here, not any report.
        const std::vector<ref_bracket> found = tex_brackets(r.text).brackets;
        // The offsets and bracket bytes are collected in found order so that both sides compare as
        // whole sequences.
        std::vector<std::size_t> offsets;
        std::string brackets;
        for (const ref_bracket &b : found) {
            offsets.push_back(b.offset);
            brackets += b.bracket;
        }
        EXPECT_EQ(offsets, r.offsets);
        EXPECT_EQ(brackets, r.brackets);
    }
}

// The report places brackets by byte, as the linter does.
TEST(ReferenceTex, PlacesCountBytes)
{
    // A two-byte character counts as two columns, so the '}' after "\xC3\xA9" is at column 3, and
    // a tab counts as one byte.
    expect_reports({
        {"after a two-byte character", "\xC3\xA9}", "F:1:3: error: '}' with nothing open\n"},
        {"after a tab", "\t}", "F:1:2: error: '}' with nothing open\n"},
        {"after CR LF lines", "{\r\n}\r\n}\r\n", "F:3:1: error: '}' with nothing open\n"},
    });
}
