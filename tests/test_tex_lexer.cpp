// TeX's lexer in-process: which braces it lets count, at every block edge and
// buffer refill, each way of searching plain bytes.
#include "lexer_rows.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using row = lexer_row;

// Takes the rows as a half-open range so a test can pass std::begin and std::end of its array; the
// pointer difference becomes the row count, cast to std::size_t.
void check_rows(const row *begin, const row *end)
{
    expect_lexer_rows("tex", begin, static_cast<std::size_t>(end - begin));
}

// Columns in the expected reports count bytes from 1, and a backslash pair escapes itself. So in
// \\{ the brace at column 3 counts, while three backslashes before a brace leave the brace
// escaped.
TEST(TexLexer, OnlyBracesCountAndNotAfterABackslash)
{
    // \@ifnextchar{ puts its brace at column 13 because the control word takes twelve bytes, '@'
    // among them. In "braces far into the text", 130 square brackets count for nothing, so the '}'
    // lands at 1:131. A backslash before a newline takes it, which moves the following brace to
    // 2:1. A backslash as the last byte leaves only the earlier '{' to report.
    const row rows[] = {
        {"an empty text", "", ""},
        {"code", "\\section{A (b] [c)}\n\\item[{x}] (y\n", ""},
        {"parentheses and square brackets never count", "f(x] ) [", ""},
        {"a brace left open", "\\textbf{a\n", "<stdin>:1:8: '{' is never closed\n"},
        {"a brace with nothing open", "a\n}\n", "<stdin>:2:1: '}' with nothing open\n"},
        {"the first byte", "{", "<stdin>:1:1: '{' is never closed\n"},
        {"the last byte", "{}}", "<stdin>:1:3: '}' with nothing open\n"},
        {"escaped braces", "\\{ \\} \\}\n", ""},
        {"an escaped brace, then one", "\\{ }", "<stdin>:1:4: '}' with nothing open\n"},
        {"\\\\ takes the second backslash", "\\\\{", "<stdin>:1:3: '{' is never closed\n"},
        {"\\\\ then a brace closed", "\\\\}", "<stdin>:1:3: '}' with nothing open\n"},
        {"three backslashes escape the brace", R"(\\\{)", ""},
        {"\\% is no comment", "\\%{", "<stdin>:1:3: '{' is never closed\n"},
        {"\\\\% is one", "\\\\%{", ""},
        {"a control space", "\\ {", "<stdin>:1:3: '{' is never closed\n"},
        {"a backslash takes a newline", "\\\n{", "<stdin>:2:1: '{' is never closed\n"},
        {"a backslash at the end of the text", "{\\", "<stdin>:1:1: '{' is never closed\n"},
        {"a lone backslash", "\\", ""},
        {"a brace after a control word counts", "\\textbf{x", "<stdin>:1:8: '{' is never closed\n"},
        {"a control word with '@'", "\\@ifnextchar{", "<stdin>:1:13: '{' is never closed\n"},
        {"a parenthesis after a backslash", "\\(x\\)}", "<stdin>:1:6: '}' with nothing open\n"},
        {"a brace before a backslash", "{\\}", "<stdin>:1:1: '{' is never closed\n"},
        {"code far from the start", std::string(200, 'x') + "{" + std::string(100, '(') + "}", ""},
        {"braces far into the text", std::string(130, '[') + "}", "<stdin>:1:131: '}' with nothing open\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

TEST(TexLexer, APercentSignBeginsACommentToItsLine)
{
    const row rows[] = {
        {"a comment", "a % {\n", ""},
        {"a comment ends at its line", "% {\n}", "<stdin>:2:1: '}' with nothing open\n"},
        {"the first byte opens a comment", "%{\n", ""},
        {"a comment to the end of the text", "{}% {", ""},
        {"a backslash in a comment takes no newline", "%\\\n}", "<stdin>:2:1: '}' with nothing open\n"},
        {"an escaped brace in a comment", "{% \\}\n}", ""},
        {"a \\verb in a comment", "% \\verb|x| }\n", ""},
        {"a \\verb's delimiter in a comment", "% \\verb}\n}", "<stdin>:2:1: '}' with nothing open\n"},
        {"a \\begin in a comment", "%\\begin{verbatim}\n{", "<stdin>:2:1: '{' is never closed\n"},
        {"a long comment", "%" + std::string(200, '{') + "\n}", "<stdin>:2:1: '}' with nothing open\n"},
        {"comments on many lines", "{%}\n%}\n}%{", ""},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// \endinput: TeX reads the rest of its line, and no more of the file,
// where no brace is open: in a macro's body it is only stored.
TEST(TexLexer, EndinputEndsTheFileWithItsLine)
{
    const row rows[] = {
        {"the lines after", "\\endinput\n}\n", ""},
        {"the rest of its line", "\\endinput }\n{", "<stdin>:1:11: '}' with nothing open\n"},
        {"a brace left open on its line", "\\endinput{\n}", "<stdin>:1:10: '{' is never closed\n"},
        {"closed on its line", "\\endinput{}\n}", ""},
        {"a comment on its line", "\\endinput % }\n", ""},
        {"an escaped brace on its line", "\\endinput\\}\n}", ""},
        {"a control word on its line", "\\endinput\\fi{}\n}", ""},
        {"a backslash before its newline", "\\endinput\\\n}", ""},
        {"after braces that closed", "{}\\endinput\n}", ""},
        {"in a macro's body it is a word", "\\def\\a{\\endinput\n}\n", ""},
        {"in braces the file goes on", "{\\endinput}\n}", "<stdin>:2:1: '}' with nothing open\n"},
        {"a longer word", "\\endinputs\n}", "<stdin>:2:1: '}' with nothing open\n"},
        {"an escaped backslash before it", "\\\\endinput\n}", "<stdin>:2:1: '}' with nothing open\n"},
        {"in a comment", "%\\endinput\n}", "<stdin>:2:1: '}' with nothing open\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// The first byte after \verb is its delimiter whatever it is, even a brace, a backslash, a percent
// sign or a blank. In \verb* the '*' belongs to the word, so \verb**{* uses the second '*'. The
// word must end there: \verbx, \verb@ and \Verb are other control words, and the brace after them
// counts.
TEST(TexLexer, VerbTextRunsToItsDelimiterOrItsLine)
{
    // In \verb {x } the blank at column 6 is the delimiter and the blank at 9 closes it, so the
    // '}' is at column 10. "a long text" has six bytes of \verb|, braces at 7 to 156 and the
    // delimiter at 157, leaving the '}' at 158. Text cut off by a newline is no fault. Text cut
    // off by the end of input is reported at its backslash, column 2 in {\verb, and the open '{'
    // at column 1 is then not reported.
    const row rows[] = {
        {"\\verb", "\\verb|{|", ""},
        {"after \\verb's text", "\\verb|}| }", "<stdin>:1:10: '}' with nothing open\n"},
        {"\\verb*", "\\verb*|{|", ""},
        {"\\verb* then a '*' delimiter", "\\verb**{*", ""},
        {"\\verb* ends at its own delimiter", "\\verb*+{+{", "<stdin>:1:10: '{' is never closed\n"},
        {"a brace as delimiter", "\\verb{a{}", "<stdin>:1:9: '}' with nothing open\n"},
        {"a closing brace as delimiter", "\\verb}{}}", "<stdin>:1:9: '}' with nothing open\n"},
        {"a backslash as delimiter", R"(\verb\{\})", "<stdin>:1:9: '}' with nothing open\n"},
        {"a percent sign as delimiter", "\\verb%{%}", "<stdin>:1:9: '}' with nothing open\n"},
        {"a blank as delimiter", "\\verb {x }", "<stdin>:1:10: '}' with nothing open\n"},
        {"a parenthesis as delimiter", "\\verb({(}", "<stdin>:1:9: '}' with nothing open\n"},
        {"no comment in the text", "\\verb|%|}", "<stdin>:1:9: '}' with nothing open\n"},
        {"no control symbol in the text", "\\verb|\\|}", "<stdin>:1:9: '}' with nothing open\n"},
        {"the text ends at its line", "\\verb|{\n}", "<stdin>:2:1: '}' with nothing open\n"},
        {"the text ends at its line, a special delimiter", "\\verb%{\n}", "<stdin>:2:1: '}' with nothing open\n"},
        {"the text to the end of the text", "\\verb|{", "<stdin>:1:1: '\\verb' is never closed\n"},
        {"the text to the end, a special delimiter", "\\verb\\{", "<stdin>:1:1: '\\verb' is never closed\n"},
        {"\\verb before a newline", "\\verb\n{", "<stdin>:2:1: '{' is never closed\n"},
        {"\\verb* before a newline", "\\verb*\n}", "<stdin>:2:1: '}' with nothing open\n"},
        {"\\verb at the end of the text", "{\\verb", "<stdin>:1:2: '\\verb' is never closed\n"},
        {"\\verb* at the end of the text", "{\\verb*", "<stdin>:1:2: '\\verb*' is never closed\n"},
        {"a delimiter at the end of the text", "{\\verb|", "<stdin>:1:2: '\\verb' is never closed\n"},
        {"\\verbatim is another word", "\\verbatim{", "<stdin>:1:10: '{' is never closed\n"},
        {"\\verbx is another word", "\\verbx|{|", "<stdin>:1:8: '{' is never closed\n"},
        {"'@' is a letter of the word", "\\verb@{@", "<stdin>:1:7: '{' is never closed\n"},
        {"a long word beginning with verb", "\\verbatimtex|{|", "<stdin>:1:14: '{' is never closed\n"},
        {"case counts", "\\Verb|{|", "<stdin>:1:7: '{' is never closed\n"},
        {"an escaped \\verb", "\\\\verb|{|", "<stdin>:1:8: '{' is never closed\n"},
        {"two in a row", R"(\verb|{|\verb+}+{}\verb!{!)", ""},
        {"a long text", "\\verb|" + std::string(150, '{') + "|}", "<stdin>:1:158: '}' with nothing open\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// A body ends only at \end with the same name, with the same star or lack of one and with no blank
// before its brace. Inside the body nothing acts, so a comment, a \verb or another \begin there
// neither hides that \end nor counts a brace.
TEST(TexLexer, AVerbatimEnvironmentsBodyIsText)
{
    // \begin{verbatim} is 16 bytes, so in "no comment in the body" the '%' sits at 17, the \end at
    // 18 to 31 and the stray '}' at 32. "a long body" adds 150 braces and puts the '}' at 181.
    // When the name never closes, as in \begin{verbatim, the \begin's own '{' at column 7 stays
    // open. A '%' or an escaped brace in the name likewise leaves a plain brace group rather than
    // a body.
    const row rows[] = {
        {"verbatim", "\\begin{verbatim}{%}\\end{verbatim}\n", ""},
        {"verbatim*", "\\begin{verbatim*}}\\end{verbatim*}", ""},
        {"Verbatim", "\\begin{Verbatim}}\\end{Verbatim}", ""},
        {"lstlisting", "\\begin{lstlisting}\n}\n\\end{lstlisting}\n", ""},
        {"minted", "\\begin{minted}{python}\n}\n\\end{minted}\n", ""},
        {"code after the body", "\\begin{verbatim}\n}\n\\end{verbatim}}", "<stdin>:3:15: '}' with nothing open\n"},
        {"the code goes on", "\\begin{lstlisting}\n(\n\\end{lstlisting}\n% }\n\\verb|}|{",
         "<stdin>:5:9: '{' is never closed\n"},
        {"no comment in the body", "\\begin{verbatim}%\\end{verbatim}}", "<stdin>:1:32: '}' with nothing open\n"},
        {"no control symbol in the body", R"(\begin{verbatim}\\end{verbatim}})",
         "<stdin>:1:32: '}' with nothing open\n"},
        {"no \\verb in the body", R"(\begin{verbatim}\verb|\end{verbatim}|})", "<stdin>:1:38: '}' with nothing open\n"},
        {"the body ends at the same name only", R"(\begin{verbatim}\end{Verbatim}{\end{verbatim})", ""},
        {"verbatim* does not end at verbatim", "\\begin{verbatim*}\\end{verbatim}{",
         "<stdin>:1:1: '\\begin{verbatim*}' is never closed\n"},
        {"verbatim does not end at verbatim*", "\\begin{verbatim}\\end{verbatim*}",
         "<stdin>:1:1: '\\begin{verbatim}' is never closed\n"},
        {"a blank in the end is not it", R"(\begin{verbatim}\end {verbatim}{\end{verbatim})", ""},
        {"an end that breaks off", R"(\begin{minted}\end{mint\end{minted}})", "<stdin>:1:36: '}' with nothing open\n"},
        {"a \\begin in the body", R"(\begin{verbatim}\begin{minted}\end{verbatim}})",
         "<stdin>:1:45: '}' with nothing open\n"},
        {"a body left open", "\\begin{verbatim}{", "<stdin>:1:1: '\\begin{verbatim}' is never closed\n"},
        {"a body left open, and a brace before it", "{\\begin{minted}}",
         "<stdin>:1:2: '\\begin{minted}' is never closed\n"},
        {"a body left open in its end", "\\begin{verbatim}\\end{verbatim",
         "<stdin>:1:1: '\\begin{verbatim}' is never closed\n"},
        {"a body that begins at the end", "\\begin{verbatim}", "<stdin>:1:1: '\\begin{verbatim}' is never closed\n"},
        {"a long body", "\\begin{verbatim}" + std::string(150, '{') + "\\end{verbatim}}",
         "<stdin>:1:181: '}' with nothing open\n"},
        {"bodies one after another", R"(\begin{verbatim}a\end{verbatim}\begin{minted}{\end{minted}{})", ""},
        {"the \\begin's brace counts", "\\begin{verbatim", "<stdin>:1:7: '{' is never closed\n"},
        {"the \\begin's brace counts before a '*'", "\\begin{verbatim*", "<stdin>:1:7: '{' is never closed\n"},
        {"an empty name", "\\begin{}{", "<stdin>:1:9: '{' is never closed\n"},
        {"\\begin at the end of the text", "\\begin", ""},
        {"\\begin before another byte", "\\begin}", "<stdin>:1:7: '}' with nothing open\n"},
        {"\\begin{ at the end of the text", "\\begin{", "<stdin>:1:7: '{' is never closed\n"},
        {"another environment", "\\begin{verb}{", "<stdin>:1:13: '{' is never closed\n"},
        {"a longer name", "\\begin{verbatimx}{", "<stdin>:1:18: '{' is never closed\n"},
        {"a name's case counts", "\\begin{Minted}{", "<stdin>:1:15: '{' is never closed\n"},
        {"a brace in the name", "\\begin{verb{atim}}{", "<stdin>:1:19: '{' is never closed\n"},
        {"a comment in the name", "\\begin{verb%atim}\n", "<stdin>:1:7: '{' is never closed\n"},
        {"a control symbol in the name", "\\begin{verbatim\\}}{", "<stdin>:1:19: '{' is never closed\n"},
        {"a blank before the brace", "\\begin {verbatim}{%", "<stdin>:1:1: '\\begin{verbatim}' is never closed\n"},
        {"\\beginx is another word", "\\beginx{verbatim}{", "<stdin>:1:18: '{' is never closed\n"},
        {"\\beginning is another word", "\\beginning{verbatim}{", "<stdin>:1:21: '{' is never closed\n"},
        {"'@' is a letter of the word", "\\begin@{verbatim}{", "<stdin>:1:18: '{' is never closed\n"},
        {"an escaped \\begin", "\\\\begin{verbatim}{", "<stdin>:1:18: '{' is never closed\n"},
        {"a \\begin in \\verb's text", "\\verb|\\begin{verbatim}|{", "<stdin>:1:24: '{' is never closed\n"},
        {"an \\end outside a body", "\\end{verbatim}", ""},
        {"an \\end's brace counts", "\\end{verbatim", "<stdin>:1:5: '{' is never closed\n"},
        {"a body's end outside its body", "\\end{verbatim}}", "<stdin>:1:15: '}' with nothing open\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

// A \verb's text or a verbatim environment that the text ends in hides
// every brace after it: a fault at its backslash. TeX skips the blanks
// after "\begin", not a line's end.
TEST(TexLexer, AVerbatimTextTheFileEndsInIsAFaultAtItsBackslash)
{
    const row rows[] = {
        {"a \\verb's text", "a \\verb|{", "<stdin>:1:3: '\\verb' is never closed\n"},
        {"a starred \\verb's text", "a \\verb*|{", "<stdin>:1:3: '\\verb*' is never closed\n"},
        {"a \\verb's line ends it", "a \\verb|{\n}", "<stdin>:2:1: '}' with nothing open\n"},
        {"a verbatim environment", "\\begin{lstlisting}\n{", "<stdin>:1:1: '\\begin{lstlisting}' is never closed\n"},
        {"a verbatim environment after a space", "\\begin {verbatim}{",
         "<stdin>:1:1: '\\begin{verbatim}' is never closed\n"},
        {"after spaces and tabs", "\\begin \t {minted}{\\end{minted}", ""},
        {"a blank before the brace, closed", "{\\begin {Verbatim}{\\end{Verbatim}}", ""},
        {"a newline before the brace", "\\begin\n{verbatim}{", "<stdin>:2:11: '{' is never closed\n"},
        {"another environment after a space", "\\begin {foo}{", "<stdin>:1:13: '{' is never closed\n"},
        {"an end with a space ends nothing", "\\begin{verbatim}\\end {verbatim}",
         "<stdin>:1:1: '\\begin{verbatim}' is never closed\n"},
        {"after a closing bracket's fault", "} \\verb|", "<stdin>:1:1: '}' with nothing open\n"},
    };
    check_rows(std::begin(rows), std::end(rows));
}

} // namespace
