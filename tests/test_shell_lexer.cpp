// The shell's lexer in-process: which brackets count, at every block edge
// and buffer refill, each way of searching plain bytes.
#include "lexer_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using row = lexer_row;

// Fixes the language to "shell" so each test below passes only its table. Every row holds a label,
// the input text and the exact report expected, and an empty expectation means the input must
// raise nothing.
void expect_rows(const row *rows, std::size_t count)
{
    expect_lexer_rows("shell", rows, count);
}

// Covers where '#' starts a comment, what a backslash makes plain, and how brackets of different
// kinds pair up.
TEST(ShellLexer, WordsCommentsAndBackslashes)
{
    // A report names the offending byte as <stdin>:line:column, counting both from 1. For example,
    // "echo a#(\n" puts '(' at column 8: a '#' glued to a word starts no comment, so that bracket
    // is code and stays open. The same '#' after a blank, a tab or an operator such as ';' begins
    // a comment, and the comment ends at its newline.
    const row rows[] = {
        {"code", "f() { [ -f x ] && (cd y; ls); }\n", ""},
        {"a comment", "echo a # ) (\n", ""},
        {"a comment ends at its line", "# (\n)", "<stdin>:2:1: ')' with nothing open\n"},
        {"a comment at the very start", "#(", ""},
        {"a #! line", "#!/bin/sh (\necho\n", ""},
        {"a comment after an operator", "a;#(\nb|#(\nc&#(\n(#)\n)\n<#(\n>#(\n", ""},
        {"a comment after a tab", "a\t#(\n", ""},
        {"a # inside a word", "echo a#(\n", "<stdin>:1:8: '(' is never closed\n"},
        {"${#x} holds no comment", "echo ${#x} (", "<stdin>:1:12: '(' is never closed\n"},
        {"$# is no comment", "echo $# )", "<stdin>:1:9: ')' with nothing open\n"},
        {"a # after a quote", "echo 'a'#(", "<stdin>:1:10: '(' is never closed\n"},
        {"after $( a # is a comment", "x=$(#)\n)", ""},
        {"escaped bytes are plain", R"(echo \( \' \#()", "<stdin>:1:14: '(' is never closed\n"},
        {"an escaped backslash", "echo \\\\#(", "<stdin>:1:9: '(' is never closed\n"},
        {"an escaped newline", "echo (\\\n)", ""},
        {"a # after an escaped newline follows a newline", "x\\\n#(\n", ""},
        {"a backslash at the very end", "echo \\", ""},
        {"an escaped bracket at the very end", "echo \\(", ""},
        {"wrong family", "(]", "<stdin>:1:2: ']' does not close '(' opened at 1:1\n"},
        {"a bracket at the very end", "echo (", "<stdin>:1:6: '(' is never closed\n"},
        {"subshells, groups and tests", "( a ) && { b; } || [[ -n x ]]\n", ""},
        {";; outside a case", "a;; (", "<stdin>:1:5: '(' is never closed\n"},
    };
    // std::size takes the row count from the array's own length, so adding a row needs no other
    // edit.
    expect_rows(rows, std::size(rows));
}

// Covers the quoting forms and the constructs nested inside them, because quotes decide which
// bracket bytes are code.
TEST(ShellLexer, Quotes)
{
    // A quote left open is reported at the quote, not at a bracket. In "echo ')" the ')' is
    // quoted, so the fault is the ''' at column 6. In "echo \"${x:-(}\"" the text inside "${" is
    // code even within double quotes: '(' opens at column 12, and the '}' at column 13 cannot
    // close it.
    const row rows[] = {
        {"single quotes", "echo '(' ')' '[{'\n", ""},
        {"no escape in single quotes", "echo '\\' (", "<stdin>:1:10: '(' is never closed\n"},
        {"single quotes over lines", "echo '(\n)'\n", ""},
        {"single quotes left open", "echo ')", "<stdin>:1:6: ''' is never closed\n"},
        {"$'...' escapes its quote", "echo $'\\'(' )", "<stdin>:1:13: ')' with nothing open\n"},
        {"$'...' left open", "echo $'\\'", "<stdin>:1:6: '$'' is never closed\n"},
        {"an escaped $ begins no $'", "echo \\$'\\'('", "<stdin>:1:12: ''' is never closed\n"},
        {"double quotes", "echo \"a'(#\" )", "<stdin>:1:13: ')' with nothing open\n"},
        {"an escaped double quote", R"(echo "\"(" ))", "<stdin>:1:12: ')' with nothing open\n"},
        {"double quotes over lines", "echo \"(\n)\"\n", ""},
        {"double quotes left open", "echo \"(", "<stdin>:1:6: '\"' is never closed\n"},
        {"$( in double quotes", "echo \"$(ls \")\")\"", ""},
        {"${ in double quotes is code", "echo \"${x:-(}\"", "<stdin>:1:13: '}' does not close '(' opened at 1:12\n"},
        {"no comment in ${", "x=${x:-a #b}", ""},
        {"no comment after an operator in ${", "o=${o//a/&#39;}", ""},
        {"no comment in a bracket in ${", "x=${x:-(a #b)}", ""},
        {"a comment in a $( in ${", "x=${x:-$(a #b)\n)}", ""},
        {"no comment in arithmetic", "p=${(#)$(( #p + 1 ))}", ""},
        {"a '[' in ${ is a byte", "COMPREPLY=(\"${COMPREPLY[@]/#/${pfx}[}\")", ""},
        {"and a ']'", "x=${x%]}", ""},
        {"and after a \"case\" in ${", "x=${a\ncase b x [ }", ""},
        {"no comment in the patterns of a case in ${", "x=${a\ncase b in #) ;; esac }", ""},
        {"and in a bracket in ${", "x=${x:-(a[)}", ""},
        {"but in a $( in ${", "x=${x:-$(a [)}", "<stdin>:1:13: ')' does not close '[' opened at 1:12\n"},
        {"and after ${ closes", "x=${a[0]}[", "<stdin>:1:10: '[' is never closed\n"},
        {"no comment in arithmetic's brackets", "x=$(( (1 #a) ))", ""},
        {"a comment after arithmetic", "x=$(( 1 )) # (", ""},
        {"an escaped $ in double quotes", R"(echo "\$(" ))", "<stdin>:1:12: ')' with nothing open\n"},
        {"a lone $ in double quotes", "echo \"$ ( {\"", ""},
        {"backquotes in double quotes", "echo \"`echo )`\"", "<stdin>:1:13: ')' with nothing open\n"},
        {"double quotes to any depth", "echo \"$(echo \"${a:-\"$(b \")\")\"}\")\"", ""},
        {"a double-quoted $( left open", "echo \"$(", "<stdin>:1:8: '(' is never closed\n"},
    };
    expect_rows(rows, std::size(rows));
}

// Covers "$(", "${", "$((" and backquotes, where a nested stretch of code has its own brackets,
// comments and quotes.
TEST(ShellLexer, SubstitutionsAndBackquotes)
{
    const row rows[] = {
        {"$( and ${", "x=$(ls (a)) ${y:-{}}\n", ""},
        {"${ left open", "echo ${x", "<stdin>:1:7: '{' is never closed\n"},
        {"$( left open", "echo $(", "<stdin>:1:7: '(' is never closed\n"},
        {"$( at the very end", "echo $", ""},
        {"$(( is two brackets", "echo $((1 + (2)))", ""},
        {"$(( with one left open", "echo $((1)", "<stdin>:1:7: '(' is never closed\n"},
        {"<< shifts in $((", "echo $((1<<EOF))\n(\nEOF\n", "<stdin>:2:1: '(' is never closed\n"},
        {"<< shifts in ((", "((x <<EOF))\n(\nEOF\n", "<stdin>:2:1: '(' is never closed\n"},
        {"<< begins a here-document in $(", "x=$(cat <<EOF\n)\nEOF\n)\n", ""},
        {"backquotes", "echo `echo (` )", ""},
        {"a bracket in backquotes", "echo `echo )`", "<stdin>:1:12: ')' with nothing open\n"},
        {"an escaped backquote", "echo `a \\` '` (", "<stdin>:1:15: '(' is never closed\n"},
        {"backquotes end inside single quotes", "echo `echo '(` )", "<stdin>:1:16: ')' with nothing open\n"},
        {"backquotes end inside a comment", "echo `a # (` )", "<stdin>:1:14: ')' with nothing open\n"},
        {"backquotes end inside double quotes", "echo `a \"(` )", "<stdin>:1:13: ')' with nothing open\n"},
        {"a $( in backquotes", "echo `a $(b` )", ""},
        {"backquotes left open", "echo `(", "<stdin>:1:7: '(' is never closed\n"},
        {"a bracket left open in backquotes in double quotes", "`a`\"`{ `b (`", "<stdin>:1:12: '`' is never closed\n"},
    };
    expect_rows(rows, std::size(rows));
}

// Covers how a here-document's delimiter is read and which later line ends its body, since every
// bracket in a body is plain text.
TEST(ShellLexer, HereDocuments)
{
    const row rows[] = {
        {"a body", "cat <<EOF\n(\nEOF\n)", "<stdin>:4:1: ')' with nothing open\n"},
        {"quotes removed from the delimiter", "cat <<'EOF' <<\"A\" <<\\B <<E\"O\"F\n(\nEOF\n(\nA\n(\nB\n(\nEOF\n", ""},
        {"a delimiter after blanks", "cat << \tEOF\n(\nEOF\n", ""},
        {"the first line that is the delimiter", "cat <<EOF\nEOF \n(\n EOF\n[\nEOF\n]",
         "<stdin>:7:1: ']' with nothing open\n"},
        {"<< keeps tabs", "cat <<EOF\n\tEOF\n)\nEOF\n", ""},
        {"<<- takes tabs off", "cat <<-EOF\n\t\tEOF\n)\n", "<stdin>:3:1: ')' with nothing open\n"},
        {"bodies one after the other", "cat <<A <<B\n(\nA\n[\nB\n)", "<stdin>:6:1: ')' with nothing open\n"},
        {"a here-string", "cat <<<EOF\n(\nEOF\n", "<stdin>:2:1: '(' is never closed\n"},
        {"<< with no delimiter", "echo <<\n(", "<stdin>:2:1: '(' is never closed\n"},
        {"<<- with no delimiter", "echo <<- ;(", "<stdin>:1:11: '(' is never closed\n"},
        {"a body to the end", "cat <<EOF\n(", ""},
        {"the rest of the line is code", "cat <<EOF; f(\n(\nEOF\n)", ""},
        {"a comment on the line", "cat <<EOF # (\n(\nEOF\n", ""},
        {"a newline in quotes ends no line", "cat <<EOF \"\n\"(\nEOF\n", "<stdin>:2:2: '(' is never closed\n"},
        {"an escaped newline ends no line", "cat <<EOF \\\n(\n)\nEOF\n", "<stdin>:2:1: '(' is never closed\n"},
        {"the delimiter at the very end", "cat <<EOF\n(\nEOF", ""},
        {"a delimiter word takes brackets' bytes", "cat <<E}\n(\nE}\n", ""},
        {"the delimiter ends at an operator", "cat <<EOF)\n(\nEOF\n", "<stdin>:1:10: ')' with nothing open\n"},
        {"a body in a case", "case a in a) cat <<E;;\n(\nE\nesac\n", ""},
        {"a body ends with its backquotes", "\"`<<l\n`(", "<stdin>:1:1: '\"' is never closed\n"},
        {"esac<< begins a here-document", "case x in esac<<E\n(\nE\n", ""},
        // The two delimiters share their length, first byte and FNV-1a hash.
        {"a line like the delimiter ends no body", "cat <<Zze7nUx8YYkE\nZA5O1f_QQaqF\n)\nZze7nUx8YYkE\n", ""},
        {"nor hides a fault after it", "cat <<Zze7nUx8YYkE\nZA5O1f_QQaqF\n(\nZze7nUx8YYkE\n)\n",
         "<stdin>:5:1: ')' with nothing open\n"},
        {"a line longer than the delimiter", "cat <<EOF\nEOFX\n)\nEOF\n", ""},
        {"a line shorter than the delimiter", "cat <<EOF\nEO\n)\nEOF\n", ""},
        {"an empty delimiter ends at an empty line", "cat <<''\n)\n\n(", "<stdin>:4:1: '(' is never closed\n"},
        {"a delimiter longer than the room for it",
         "cat <<" + std::string(100, 'D') + " <<E\n" + std::string(99, 'D') + "\n(\n" + std::string(100, 'D') +
             "\n)\nE\n)",
         "<stdin>:7:1: ')' with nothing open\n"},
    };
    expect_rows(rows, std::size(rows));
}

// Covers case commands, whose pattern ')' bytes close nothing, and where "case" and "esac" count
// as reserved words.
TEST(ShellLexer, CaseCommands)
{
    // A pattern's ')' is skipped only while a case is open in command position. In "esac as an
    // argument", the word "esac" inside a command ends nothing, while the last "esac" ends the
    // case, so the ')' at column 38 is code with nothing open. In "case as an argument", "case"
    // after "echo" opens no case, and the pattern ')' at column 17 is reported.
    const row rows[] = {
        {"patterns", "case $x in [a-z]*) echo;; (b|c) f (1);; esac\n", ""},
        {"inside $(", "x=$(case a in (b) echo 1;; c|d) echo 2;; esac)\n", ""},
        {"over lines", "case a\nin\n  # (\n  a) x;;\n  'b)' | \"c)\") y\n    ;;\nesac\n", ""},
        {";& and ;;&", "case a in a) x;& b) y;;& c) z;; esac\n", ""},
        {"a bracket left open in its commands", "case x in\n  a) f ( ;;\nesac\n", "<stdin>:2:8: '(' is never closed\n"},
        {"esac in command position", "case a in a) x\nesac\n)", "<stdin>:3:1: ')' with nothing open\n"},
        {"esac as an argument", "case a in a) echo esac;; b) x;; esac )", "<stdin>:1:38: ')' with nothing open\n"},
        {"nested cases", "case a in a) case b in b) x;; esac;; esac )", "<stdin>:1:43: ')' with nothing open\n"},
        {"case as an argument", "echo case a in a) x", "<stdin>:1:17: ')' with nothing open\n"},
        {"case after then", "if x; then case a in a) y;; esac; fi", ""},
        {"case after !", "! case a in a) y;; esac", ""},
        {"case after |", "x | case a in a) y;; esac", ""},
        {"case after {", "{ case a in a) y;; esac; }", ""},
        {"case after a blank and if", "echo if case a in a) y;; esac", ""},
        {"a pattern's braces count", "case a in ${x}) y;; esac", ""},
        {"esac, then code", "case a in a) y;; esac; (", "<stdin>:1:24: '(' is never closed\n"},
        {"esac ends a case in pattern position", "case a in esac )", "<stdin>:1:16: ')' with nothing open\n"},
        {"a second word that is not in: no case", "case a b in c) d;; esac", "<stdin>:1:14: ')' with nothing open\n"},
        {"in( begins a pattern", "case x in(a) y;; esac )", "<stdin>:1:23: ')' with nothing open\n"},
        {"an operator before in: no case", "case x; y in a) ;; esac", "<stdin>:1:15: ')' with nothing open\n"},
        {"a pattern's groups", "case x in !(a|@(b|c))*) y;; esac )", "<stdin>:1:34: ')' with nothing open\n"},
        {"a brace after a group is the pattern's", "case x in @(a){) y;; esac", ""},
        {"a brace inside a word begins no command", "echo a{ case x in a) y;; esac }",
         "<stdin>:1:20: ')' with nothing open\n"},
        {"${ begins no command", "echo ${case x in a) y;; esac}",
         "<stdin>:1:19: ')' does not close '{' opened at 1:7\n"},
        {";; in a subshell ends nothing", "case x in a) ( ;; b) ) ;; esac", "<stdin>:1:22: ')' with nothing open\n"},
        {"a closing brace ends the case begun in it", "{ case x in a) y; }; ;; b) z",
         "<stdin>:1:26: ')' with nothing open\n"},
        {"a brace as an argument ends no case", "{ case x in a) y }; ;; b) z", "<stdin>:1:1: '{' is never closed\n"},
        {"a closing parenthesis ends the case begun in it", "(case x in a) y) ;; b) z",
         "<stdin>:1:22: ')' with nothing open\n"},
        {"a case in (( is arithmetic", "((case x in a) cat <<E\n(\nE\n;; esac))", "<stdin>:1:1: '(' is never closed\n"},
        {"a case left open", "case a in a) (", "<stdin>:1:14: '(' is never closed\n"},
        {"a case header left open", "case a (", "<stdin>:1:8: '(' is never closed\n"},
        {"a backslash and a newline join a word", "ca\\\nse x in a) y;; esac", ""},
        {"and join esac", "case x in es\\\nac )", "<stdin>:2:4: ')' with nothing open\n"},
    };
    expect_rows(rows, std::size(rows));
}

// A case whose header's words, and whose first pattern, are apart by these
// blanks.
std::vector<row> cases_apart(const std::string &blanks)
{
    // Newlines may come after the subject too, and before a pattern.
    const std::string lines = blanks + "\n" + blanks + "\n" + blanks;
    // Counts every newline in the stretch, including any inside the blanks themselves. That count
    // is why the line-continuation blanks move the expected line of the "esac first" fault.
    const auto newlines = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
    return {
        {"a case", "case" + blanks + "\"$1\"" + blanks + "in" + blanks + "a) y;; esac\n", ""},
        {"over lines", "case" + blanks + "x" + lines + "in" + lines + "a) y;; esac\n", ""},
        {"esac first", "case x in" + lines + "esac\n)",
         "<stdin>:" + std::to_string(newlines + 2) + ":1: ')' with nothing open\n"},
        {"a case after if", "if" + blanks + "case x in a) y;; esac; fi\n", ""},
    };
}

// However many blanks are between the words of a case's header, and
// between its "in" and its first pattern: more than the cursor's reach.
TEST(ShellLexer, CaseWordsAcrossAnyBlanks)
{
    // Each entry pairs a trace label with the blanks to put between the header's words. The
    // entries range from short runs to 10,000 bytes, and tabs and backslash-newlines are included
    // because the lexer must also skip those as blanks.
    const std::pair<const char *, std::string> all[] = {
        {"130 spaces", std::string(130, ' ')},
        {"10,000 spaces", std::string(10'000, ' ')},
        {"tabs", std::string(200, '\t')},
        {"line continuations", " " + repeated("\\\n ", 100)},
    };
    for (const auto &[what, blanks] : all) {
        // Tags any failure inside this loop iteration with the label of the blanks in use, since
        // every iteration checks the same row labels.
        SCOPED_TRACE(what);
        // The rows are built at run time, so they live in a vector whose data pointer and size
        // feed the same helper the fixed arrays use.
        const std::vector<row> rows = cases_apart(blanks);
        expect_rows(rows.data(), rows.size());
    }
}

// A brace is a bracket only where bash gives it a meaning: "${", and the
// reserved "{" and "}" where a command begins.
TEST(ShellLexer, BracesWhereBashReadsThem)
{
    // The pairs show both sides: "{ a}" and "{ echo }" leave the group open at 1:1, because a '}'
    // glued to a word or used as an argument is a plain byte. "{ ( }" reports the '}' at column 5
    // against the '(' at column 3, because a reserved '}' must close the innermost open bracket. A
    // '{' followed by a backslash-newline is still reserved, while a '{' followed by any other
    // escaped byte opens nothing.
    const row rows[] = {
        {"a lone '{' as an argument", "echo { )\n", "<stdin>:1:8: ')' with nothing open\n"},
        {"a lone '}' as an argument", "( echo } )\n", ""},
        {"a '}' where a command begins, no group open", "a; }\n", ""},
        {"a '}' inside a word closes no group", "{ a}\n", "<stdin>:1:1: '{' is never closed\n"},
        {"a '}' as an argument closes no group", "{ echo }\n", "<stdin>:1:1: '{' is never closed\n"},
        {"brace expansion", "echo {a,b} a{b,c}d ]\n", "<stdin>:1:20: ']' with nothing open\n"},
        {"brace expansion where a command begins", "{a,b} )\n", "<stdin>:1:7: ')' with nothing open\n"},
        {"the last '}' of \"${x}}\"", ": ${EGREP=egrep}}\n", ""},
        {"\"${x}}\" in a group", "{ : ${x}}; }\n", ""},
        {"a function's body", "f() {\n  echo a\n}\n", ""},
        {"a function's body left open", "f() {\n  echo }\n", "<stdin>:1:5: '{' is never closed\n"},
        {"a group", "{ a; } )\n", "<stdin>:1:8: ')' with nothing open\n"},
        {"a '}' before a continued line", "{ a; }\\\n|| b\n", ""},
        {"a '}' before continued lines", "{ a; }\\\n\\\n\n", ""},
        {"a '}' before a continued line ends its word, though bash joins it to one", "{ a; }\\\nx\n", ""},
        {"and before an escaped byte", "{ a; }\\x }\n", ""},
        {"a reserved '{' before a continued line, in its place", "x\n{\\\n", "<stdin>:2:1: '{' is never closed\n"},
        {"a '{' before a continued line", "{\\\n a; }\n", ""},
        {"a '{' an escaped byte follows opens nothing", "{\\x; } )\n", "<stdin>:1:8: ')' with nothing open\n"},
        {"a group over lines", "{\n  a\n}\n)", "<stdin>:4:1: ')' with nothing open\n"},
        {"a group after then", "if x; then { a; }; fi )\n", "<stdin>:1:23: ')' with nothing open\n"},
        {"a group's '}' after done", "{ while x; do y; done } )\n", "<stdin>:1:25: ')' with nothing open\n"},
        {"a group's '}' after fi", "{ if x; then y; fi } )\n", "<stdin>:1:22: ')' with nothing open\n"},
        {"a group's '}' after esac", "{ case a in a) ;; esac } )\n", "<stdin>:1:26: ')' with nothing open\n"},
        {"\"done\" as an argument ends no command", "{ echo done }\n", "<stdin>:1:1: '{' is never closed\n"},
        {"a group around a subshell", "{(a)} )", "<stdin>:1:7: ')' with nothing open\n"},
        {"a group's '}' closes the innermost bracket", "{ ( }", "<stdin>:1:5: '}' does not close '(' opened at 1:3\n"},
        {"a '{' after \"${\" is a byte", "echo ${{ a; } )\n", "<stdin>:1:15: ')' with nothing open\n"},
        {"and in double quotes too", "echo \"${{ a; }\" )\n", "<stdin>:1:17: ')' with nothing open\n"},
        {"a group is out of reach in \"$(\"", "{ x=$( } ); }\n", ""},
        {"a group at the very end", "a; {", "<stdin>:1:4: '{' is never closed\n"},
        {"a group in backquotes", "`{`", "<stdin>:1:2: '{' is never closed\n"},
        {"a '{' at the end of a word in backquotes", "`a{` )", "<stdin>:1:6: ')' with nothing open\n"},
    };
    expect_rows(rows, std::size(rows));
}

// Nesting deeper than the lexer's room for it, and words too long for its
// look-back: the stack grows, and the last words of a long run are read.
TEST(ShellLexer, DeepNestingAndLongRuns)
{
    // Depth 300 nests more levels than the lexer has room for, so the check needs the stack to
    // grow. Depth 1 and depth 40 cover the shallow cases.
    for (const std::size_t depth : {std::size_t{1}, std::size_t{40}, std::size_t{300}}) {
        std::string open;
        std::string close;
        // Each level adds a double-quoted "$(", a case whose pattern is "a", and an open "${x:-".
        // The matching closer ends them in reverse order: "}", ";;", "esac", ")" and then the
        // quote.
        for (std::size_t i = 0; i < depth; ++i) {
            open += "echo \"$(case a in a) ${x:-";
            close += "};; esac)\"";
        }
        std::string place = "<stdin>:1:";
        // Each opening piece is 26 bytes long, so the '(' appended after depth pieces sits at
        // column 26 * depth + 1. At depth 40 that is column 1041.
        place += std::to_string(26 * depth + 1);
        place += ": '(' is never closed\n";
        // Putting "()" at the innermost point and then every closer gives fully balanced text,
        // which must produce an empty report.
        std::string closed = open;
        closed += "()";
        closed += close;
        // Both inputs are run once for each buffer size in lexer_buffer_sizes, and the report must
        // not change with the size.
        for (const std::size_t buffer_size : lexer_buffer_sizes) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << ", buffer " << buffer_size);
            // Only the innermost '(' is reported. It is the last bracket pushed, and the text ends
            // before anything closes it.
            EXPECT_EQ(lint_report("shell", open + "(", buffer_size, best_vector_isa()), place);
            EXPECT_EQ(lint_report("shell", closed, buffer_size, best_vector_isa()), "");
        }
    }
    // Word lengths of 127 and 128 straddle one boundary, and 1000 is far past it. Each length is
    // used for both words of the two-word run.
    for (const std::size_t length : {std::size_t{10}, std::size_t{127}, std::size_t{128}, std::size_t{1000}}) {
        std::string words(length, 'x');
        words += ' ';
        words += std::string(length, 'x');
        std::string place = "<stdin>:1:";
        // The two words take 2 * length + 1 bytes, and the ')' is the 13th byte of " case a in a)
        // y". That puts it at column 2 * length + 14, so a length of 10 gives column 34.
        place += std::to_string(2 * length + 14);
        place += ": ')' with nothing open\n";
        for (const std::size_t buffer_size : lexer_buffer_sizes) {
            SCOPED_TRACE(testing::Message() << "word of " << length << ", buffer " << buffer_size);
            // As in the row "case after a blank and if", a case after "if" is read as a case even
            // though "if" follows other words. The pattern ')' therefore closes nothing, and the
            // report is empty.
            EXPECT_EQ(lint_report("shell", words + " if case a in a) y;; esac", buffer_size, best_vector_isa()), "");
            // Without "if", "case" is only a third argument, so its ')' is code with nothing open.
            // This holds only if the lexer looks back past both long words to see what came
            // before.
            EXPECT_EQ(lint_report("shell", words + " case a in a) y", buffer_size, best_vector_isa()), place);
        }
    }
    // A "${" whose '$' ends a piece of a long run, wherever the piece ends.
    for (std::size_t length = 120; length < 135; ++length) {
        // Lengths from 120 to 134 put the '$' at every column from 121 to 135, so the "$" and "{"
        // fall on either side of a piece's edge.
        for (const std::size_t buffer_size : lexer_buffer_sizes) {
            SCOPED_TRACE(testing::Message() << length << " bytes before \"${\", buffer " << buffer_size);
            // The '{' follows the '$' directly, at column length + 2, and the report must name it
            // there whichever piece held the '$'.
            EXPECT_EQ(lint_report("shell", std::string(length, 'x') + "${a", buffer_size, best_vector_isa()),
                      "<stdin>:1:" + std::to_string(length + 2) + ": '{' is never closed\n");
        }
    }
    // A run longer than the lexer's look-back is read in pieces: the word
    // before the blanks is a command's, so "case" is its argument.
    for (const std::size_t blanks : {std::size_t{1}, std::size_t{200}, std::size_t{1000}}) {
        // The ')' is the 12th byte of "case a in a) y", which starts at column blanks + 2, so it
        // lands at column blanks + 13. With one blank that is column 14.
        for (const std::size_t buffer_size : lexer_buffer_sizes) {
            SCOPED_TRACE(testing::Message() << blanks << " blanks, buffer " << buffer_size);
            // "x" is a command word, so "case" after any run of blanks is its argument. That holds
            // even when the blanks are read in several pieces, so the ')' must always be reported.
            EXPECT_EQ(
                lint_report("shell", "x" + std::string(blanks, ' ') + "case a in a) y", buffer_size, best_vector_isa()),
                "<stdin>:1:" + std::to_string(blanks + 13) + ": ')' with nothing open\n");
        }
    }
}

// A quote or a backquote that the text ends in is a fault at its opening
// when nothing is open inside it, as bash refuses the script; a
// here-document is not, as bash runs it with a warning.
TEST(ShellLexer, AQuoteTheTextEndsInIsAFaultAtItsOpening)
{
    // Where a bracket is still open inside the quote, the bracket is reported instead of the
    // quote. In "echo `a (" the fault is the '(' at column 9. In "x=\"$(f)" the "$(" has closed,
    // so the quote at column 3 is reported.
    const row rows[] = {
        {"a single-quoted string", "echo 'a (", "<stdin>:1:6: ''' is never closed\n"},
        {"a dollar-quoted string", "echo $'a\\", "<stdin>:1:6: '$'' is never closed\n"},
        {"a double-quoted string", "echo \"a (", "<stdin>:1:6: '\"' is never closed\n"},
        {"a backquote", "echo `a (", "<stdin>:1:9: '(' is never closed\n"},
        {"a backquote with nothing open", "echo `a", "<stdin>:1:6: '`' is never closed\n"},
        {"a substitution in double quotes: its bracket", "x=\"$(f", "<stdin>:1:5: '(' is never closed\n"},
        {"double quotes after a substitution", "x=\"$(f)", "<stdin>:1:3: '\"' is never closed\n"},
        {"a quote in a substitution in double quotes", "x=\"$(f \"a", "<stdin>:1:8: '\"' is never closed\n"},
        {"a here-document runs to the end", "cat <<EOF\n(\n", ""},
        {"a here-document in a substitution", "x=$(cat <<EOF\n)\n", "<stdin>:1:4: '(' is never closed\n"},
        {"after a closing bracket's fault", ") 'a", "<stdin>:1:1: ')' with nothing open\n"},
    };
    // The last row checks that an earlier fault does not hide the unclosed quote. The ')' at 1:1
    // is the only line in the expected report, which shows that the quote after it adds no second
    // line.
    expect_rows(rows, std::size(rows));
}

} // namespace
