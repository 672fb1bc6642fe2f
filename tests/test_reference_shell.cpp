// The shell's reference lexer on small texts, one lexical rule at a time,
// its corners included: a construct left open at the end of the text, a
// token at the very end with no newline after it. Each report is worked out
// by hand from the rules that tests/reference/shell.cpp lists.
#include "reference_rows.hpp"
#include "shell.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using row = reference_row;

// Every row handed to expect_reports below gives a label, a text and the full report expected for
// that text; each report line starts with "F:", then the line and column of the fault, both
// counted from 1, so "echo )\n" puts ')' at byte index 5, which is column 6.
const auto expect_reports = reports_checker(shell_brackets);

// Builds the same one-line report that the literal rows spell out for a closer with no open frame;
// nothing_open(3, 1, ')') gives "F:3:1: error: ')' with nothing open\n".
std::string nothing_open(int line, int column, char bracket)
{
    // The "F:" literal plus the first std::to_string makes a std::string, so every later + is a
    // string append and bracket goes in as a single byte between the quotes.
    return "F:" + std::to_string(line) + ":" + std::to_string(column) + ": error: '" + bracket +
           "' with nothing open\n";
}

// Report for an opener still open when the text ends, in the same shape; never_closed(1, 1, '(')
// gives "F:1:1: error: '(' is never closed\n".
std::string never_closed(int line, int column, char bracket)
{
    return "F:" + std::to_string(line) + ":" + std::to_string(column) + ": error: '" + bracket + "' is never closed\n";
}

} // namespace

// Parentheses, square brackets and braces share one stack, so a closer of another family reports
// twice: in "( ]" the ']' at index 2 gives column 3, and a note points back to the '(' at column
// 1.
TEST(ReferenceShell, BracketsOfCodeJoinOneNesting)
{
    expect_reports({
        {"all closed", "f() { [ -f x ] && (cd y; ls); }\n", ""},
        {"nothing open", "echo )\n", "F:1:6: error: ')' with nothing open\n"},
        {"wrong family", "( ]\n", "F:1:3: error: ']' does not close '('\nF:1:1: note: '(' opened here\n"},
        {"left open: the innermost", "{ a\n  [ b (\n", "F:2:7: error: '(' is never closed\n"},
        {"no newline at the end", "echo (", "F:1:6: error: '(' is never closed\n"},
        {"closed at the very end", "f(){ :; }", ""},
        {"a bracket inside a word", "echo a]\n", "F:1:7: error: ']' with nothing open\n"},
        {"a square bracket inside a word", "echo x[1\n", "F:1:7: error: '[' is never closed\n"},
        {"CR LF lines", "(\r\n)\r\n)\r\n", "F:3:1: error: ')' with nothing open\n"},
        {"an empty text", "", ""},
    });
}

// A '#' opens a comment only where a word may begin, and the comment hides every bracket up to the
// end of its line.
TEST(ReferenceShell, CommentsBeginWords)
{
    // Where '#' is part of a word no comment begins and the '(' after it counts: in "echo $#(\n"
    // the '(' sits at index 7, column 8, and in "echo 'a'#(\n" at index 9, column 10.
    expect_reports({
        {"at the start of the text", "#(\n", ""},
        {"a #! line", "#!/bin/sh (\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"after a space", "echo a #(\n", ""},
        {"after a tab", "echo\t#(\n", ""},
        {"after a newline", "a\n#(\n", ""},
        {"after a '('", "(#)\n)\n", ""},
        {"after a ')'", "()#(\n", ""},
        {"after the '(' of \"$(\"", "x $(# )\n)\n", ""},
        {"not after the '{' of \"${\"", "echo ${#x} (\n", "F:1:12: error: '(' is never closed\n"},
        {"not inside a word", "a#(\n", "F:1:3: error: '(' is never closed\n"},
        {"not in \"$#\"", "echo $#(\n", "F:1:8: error: '(' is never closed\n"},
        {"not after a closing quote", "echo 'a'#(\n", "F:1:10: error: '(' is never closed\n"},
        {"not after a backquote", "x=`#(`\n", "F:1:5: error: '(' is never closed\n"},
        {"after a blank that a backslash takes", "echo a\\ #(\n", ""},
        {"after a newline that a backslash takes", "a \\\n#(\n", ""},
        {"to the end of its line only", "# a\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"to the end of the text", "( # )", "F:1:1: error: '(' is never closed\n"},
        {"a quote in a comment opens nothing", "# it's (\n)\n", "F:2:1: error: ')' with nothing open\n"},
    });
    // Each operator byte ends a word, so a '#' right after it begins a comment and the '(' behind
    // it opens nothing; every text here must give an empty report.
    for (const char op : std::string_view(";&|<>")) {
        // For ';' the text is "a;#(\n"; the same string serves as the row's label.
        const std::string text = std::string("a") + op + "#(\n";
        expect_reports({{text, text, ""}});
    }
}

// An unquoted backslash takes the one byte after it, so that byte loses any meaning it would have
// had as a bracket, quote, '#' or '$'.
TEST(ReferenceShell, BackslashesTakeTheByteAfter)
{
    // In "echo \\$'\\'(\n" the backslash takes the '$', so no $'...' string opens; the plain
    // quotes then hold a lone backslash, and the bare '(' at index 10 is left open at column 11.
    expect_reports({
        {"a bracket", "echo \\( \\[ \\{\n", ""},
        {"a '#'", "echo \\#(\n", "F:1:8: error: '(' is never closed\n"},
        {"a single quote", "echo \\'(\n", "F:1:8: error: '(' is never closed\n"},
        {"a double quote", "echo \\\"(\n", "F:1:8: error: '(' is never closed\n"},
        {"a backquote", "echo \\`(\n", "F:1:8: error: '(' is never closed\n"},
        {"the '$' of $'...'", "echo \\$'\\'(\n", "F:1:11: error: '(' is never closed\n"},
        {"a backslash", "echo \\\\(\n", "F:1:8: error: '(' is never closed\n"},
        {"a newline", "echo \\\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"a newline, dropped with it: the words around join", "ca\\\nse x in a) ;; esac\n", ""},
        {"nothing, at the end of the text", "( \\", "F:1:1: error: '(' is never closed\n"},
    });
}

// Single quotes hide everything up to the next quote, backslashes and newlines included.
TEST(ReferenceShell, SingleQuotes)
{
    // An unclosed quote is itself the innermost frame, so "( echo '\n)\n" reports the quote at
    // column 8 and not the '(' under it.
    expect_reports({
        {"brackets inside", "echo '(' )\n", "F:1:10: error: ')' with nothing open\n"},
        {"no escapes", "echo '\\' )\n", "F:1:10: error: ')' with nothing open\n"},
        {"over lines", "echo '(\n)' ]\n", "F:2:4: error: ']' with nothing open\n"},
        {"a double quote and a '#' inside", "echo '\"#' (\n", "F:1:11: error: '(' is never closed\n"},
        {"inside a word", "a'('b )\n", "F:1:7: error: ')' with nothing open\n"},
        {"left open, to the end of the text", "( echo '\n)\n", "F:1:8: error: ''' is never closed\n"},
        {"empty, at the end of the text", "( ''", "F:1:1: error: '(' is never closed\n"},
    });
}

// Inside $'...' a backslash escapes the next byte, so "\\'" does not end the string; a string left
// open is reported at its '$'.
TEST(ReferenceShell, DollarSingleQuotes)
{
    // In "echo $'\\'(' )\n" the escaped quote keeps the string open through the '(' up to the
    // quote at index 10, so only the ')' at index 12, column 13, faults.
    expect_reports({
        {"an escaped quote", "echo $'\\'(' )\n", "F:1:13: error: ')' with nothing open\n"},
        {"an escaped backslash", "echo $'\\\\' (\n", "F:1:12: error: '(' is never closed\n"},
        {"over lines", "echo $'(\n)' ]\n", "F:2:4: error: ']' with nothing open\n"},
        {"left open", "( $'\\'\n)\n", "F:1:3: error: '$'' is never closed\n"},
        {"a backslash at the end of the text", "( $'\\", "F:1:3: error: '$'' is never closed\n"},
        {"nothing in double quotes", "echo \"$'\" (\n", "F:1:11: error: '(' is never closed\n"},
    });
}

// Double quotes hide brackets, single quotes and '#', but "$(", "$((", "${" and a backquote inside
// them start code whose brackets join the outer nesting.
TEST(ReferenceShell, DoubleQuotes)
{
    // In "echo \"$( ]\"\n" the '(' of "$(" is at index 7 and the ']' at index 9, so the report
    // gives columns 10 and 8; the '"' inside that code is read as a new string.
    expect_reports({
        {"brackets are text", "echo \"( [ {\" )\n", "F:1:14: error: ')' with nothing open\n"},
        {"a single quote and a '#' are text", "echo \"'#(\" )\n", "F:1:12: error: ')' with nothing open\n"},
        {"an escaped quote", "echo \"\\\"(\" )\n", "F:1:12: error: ')' with nothing open\n"},
        {"over lines", "echo \"(\n\" )\n", "F:2:3: error: ')' with nothing open\n"},
        {"\"$(\" begins code", "echo \"$( ]\"\n",
         "F:1:10: error: ']' does not close '('\nF:1:8: note: '(' opened here\n"},
        {"the string goes on after it", "echo \"$(a) )\" (\n", "F:1:15: error: '(' is never closed\n"},
        {"quotes inside its code", "echo \"$(echo \")\")\" )\n", "F:1:20: error: ')' with nothing open\n"},
        {"\"$((\" begins code", "echo \"$((1)\"\n", "F:1:12: error: '\"' is never closed\n"},
        {"\"${\" begins code", "echo \"${a[1]}\" ]\n", "F:1:16: error: ']' with nothing open\n"},
        {"a backquote begins code", "echo \"`(`\"\n", "F:1:8: error: '(' is never closed\n"},
        {"a comment in its code", "echo \"$( # )\"\n)\n", "F:1:6: error: '\"' is never closed\n"},
        {"left open", "( echo \"a)\n", "F:1:8: error: '\"' is never closed\n"},
        {"left open in its code", "echo \"$(", "F:1:8: error: '(' is never closed\n"},
    });
}

// Brackets inside "$(" and "${" join the nesting; in "$((" each '(' counts, and "<<" there is a
// shift, not a here-document.
TEST(ReferenceShell, DollarParenthesesAndBraces)
{
    // In "x=$((1+2)\n" one ')' closes the inner '(' and the outer one, at index 3, is left open at
    // column 4; in "${", '{' and '[' are plain bytes while '(' still counts.
    expect_reports({
        {"closed", "echo $(ls) )\n", "F:1:12: error: ')' with nothing open\n"},
        {"nested", "a $(b $(c) [) d\n", "F:1:13: error: ')' does not close '['\nF:1:12: note: '[' opened here\n"},
        {"a subshell inside", "x=$( (a) )\n", ""},
        {"a comment inside", "x=$( # )\n)\n", ""},
        {"a quoted ')' inside", "x=$(echo ')') ]\n", "F:1:15: error: ']' with nothing open\n"},
        {"arithmetic: both '(' count", "x=$((1+2)\n", "F:1:4: error: '(' is never closed\n"},
        {"arithmetic: \"<<\" shifts", "x=$((1<<2))\n(\n", "F:2:1: error: '(' is never closed\n"},
        {"arithmetic: nested parentheses shift too", "x=$(( (1<<2) ))\n(\n", "F:2:1: error: '(' is never closed\n"},
        {"arithmetic: a \"$(\" in it is code", "x=$(( $(cat <<E\n(\nE\n) ))\n", ""},
        {"a '{' in \"${\" is a byte", "echo ${x:-{a} )\n", "F:1:15: error: ')' with nothing open\n"},
        {"a bracket in \"${\"", "echo ${x:-(} )\n",
         "F:1:12: error: '}' does not close '('\nF:1:11: note: '(' opened here\n"},
        {"a quoted '}' in \"${\"", "echo ${x:-'}'} ]\n", "F:1:16: error: ']' with nothing open\n"},
        {"no comment in \"${\"", "x=${x:-a #b}\n", ""},
        {"no comment after an operator in \"${\"", "o=${o//a/&#39;}\n", ""},
        {"no comment in a bracket in \"${\"", "x=${x:-(a #b)}\n", ""},
        {R"x(a comment in a "$(" in "${")x", "x=${x:-$(a #b)\n)}\n", ""},
        {"no comment in arithmetic", "p=${(#)$(( #p + 1 ))}\n", ""},
        {"a '[' in \"${\" is a byte", "x=(\"${a[@]/#/${p}[}\")\n", ""},
        {R"x(and after a "case" in "${")x", "x=${a\ncase b x [ }\n", ""},
        {"no comment in the patterns of a case in \"${\"", "x=${a\ncase b in #) ;; esac }\n", ""},
        {R"x(but not in a "$(" in "${")x", "x=${x:-$(a [)}\n",
         "F:1:13: error: ')' does not close '['\nF:1:12: note: '[' opened here\n"},
        {"no comment in arithmetic's brackets", "x=$(( (1 #a) ))\n", ""},
        {"a comment after arithmetic", "x=$(( 1 )) # (\n", ""},
        {"left open at the end of the text", "echo $(", "F:1:7: error: '(' is never closed\n"},
        {"\"${\" left open", "echo ${x", "F:1:7: error: '{' is never closed\n"},
    });
}

// '{' and '}' are brackets only where a command begins and as whole words; elsewhere they are
// bytes, as in brace expansion or "a}".
TEST(ReferenceShell, BracesWhereBashReadsThem)
{
    // In "{ a}\n" the '}' is part of the word "a}", closes nothing, and the group's '{' at column
    // 1 stays open.
    expect_reports({
        {"a lone '{' as an argument", "echo { )\n", "F:1:8: error: ')' with nothing open\n"},
        {"a lone '}' as an argument", "( echo } )\n", ""},
        {"a '}' where a command begins, no group open", "a; }\n", ""},
        {"a '}' inside a word closes no group", "{ a}\n", "F:1:1: error: '{' is never closed\n"},
        {"a '}' as an argument closes no group", "{ echo }\n", "F:1:1: error: '{' is never closed\n"},
        {"brace expansion", "echo {a,b} a{b,c}d ]\n", "F:1:20: error: ']' with nothing open\n"},
        {"brace expansion where a command begins", "{a,b} )\n", "F:1:7: error: ')' with nothing open\n"},
        {"the last '}' of \"${x}}\"", ": ${EGREP=egrep}}\n", ""},
        {"\"${x}}\" in a group", "{ : ${x}}; }\n", ""},
        {"a function's body", "f() {\n  echo a\n}\n", ""},
        {"a function's body left open", "f() {\n  echo }\n", "F:1:5: error: '{' is never closed\n"},
        {"a group", "{ a; } )\n", "F:1:8: error: ')' with nothing open\n"},
        {"a '}' before a continued line", "{ a; }\\\n|| b\n", ""},
        {"a '}' before continued lines", "{ a; }\\\n\\\n\n", ""},
        {"a '}' before a continued line ends its word, though bash joins it to one", "{ a; }\\\nx\n", ""},
        {"and before an escaped byte", "{ a; }\\x }\n", ""},
        {"a reserved '{' before a continued line, in its place", "x\n{\\\n", "F:2:1: error: '{' is never closed\n"},
        {"a '{' before a continued line", "{\\\n a; }\n", ""},
        {"a '{' an escaped byte follows opens nothing", "{\\x; } )\n", "F:1:8: error: ')' with nothing open\n"},
        {"a group over lines", "{\n  a\n}\n)", "F:4:1: error: ')' with nothing open\n"},
        {"a group after then", "if x; then { a; }; fi )\n", "F:1:23: error: ')' with nothing open\n"},
        {"a group's '}' after done", "{ while x; do y; done } )\n", "F:1:25: error: ')' with nothing open\n"},
        {"a group's '}' after fi", "{ if x; then y; fi } )\n", "F:1:22: error: ')' with nothing open\n"},
        {"a group's '}' after esac", "{ case a in a) ;; esac } )\n", "F:1:26: error: ')' with nothing open\n"},
        {"\"done\" as an argument ends no command", "{ echo done }\n", "F:1:1: error: '{' is never closed\n"},
        {"a group around a subshell", "{(a)} )", "F:1:7: error: ')' with nothing open\n"},
        {"a group's '}' closes the innermost bracket", "{ ( }",
         "F:1:5: error: '}' does not close '('\nF:1:3: note: '(' opened here\n"},
        {"a '{' after \"${\" is a byte", "echo ${{ a; } )\n", "F:1:15: error: ')' with nothing open\n"},
        {"and in double quotes too", "echo \"${{ a; }\" )\n", "F:1:17: error: ')' with nothing open\n"},
        {"a group is out of reach in \"$(\"", "{ x=$( } ); }\n", ""},
        {"a group at the very end", "a; {", "F:1:4: error: '{' is never closed\n"},
        {"a group in backquotes", "`{`", "F:1:2: error: '{' is never closed\n"},
        {"a '{' at the end of a word in backquotes", "`a{` )", "F:1:6: error: ')' with nothing open\n"},
    });
}

// Brackets between backquotes join the outer nesting, and the next backquote not taken by a
// backslash ends the frame, even inside quotes, a comment or a here-document body.
TEST(ReferenceShell, Backquotes)
{
    // In "x=`{` )\n" the '{' at index 3 is still open when the ')' at index 6 comes, so the report
    // gives column 7 and a note for column 4.
    expect_reports({
        {"brackets inside count", "x=`(`\n", "F:1:4: error: '(' is never closed\n"},
        {"and join the nesting around", "x=`{` )\n",
         "F:1:7: error: ')' does not close '{'\nF:1:4: note: '{' opened here\n"},
        {"closed by the next backquote", "x=`a` )\n", "F:1:7: error: ')' with nothing open\n"},
        {"not by one a backslash takes", "x=`a \\` #` (\n", "F:1:12: error: '(' is never closed\n"},
        {"a backquote inside ends it", "a `b `'`'(\n", "F:1:10: error: '(' is never closed\n"},
        {"even in single quotes", "x=`echo '`' (\n", "F:1:11: error: ''' is never closed\n"},
        {"a string left open ends with it", "x=`echo \"(`)\n", "F:1:12: error: ')' with nothing open\n"},
        {"a comment ends with it", "x=`a #`)\n", "F:1:8: error: ')' with nothing open\n"},
        {"a here-document's body ends with it", "x=`cat <<E\n(`)\n", "F:2:3: error: ')' with nothing open\n"},
        {"left open, to the end of the text", "x=`(\n", "F:1:4: error: '(' is never closed\n"},
        {"a backslash at the end of the text", "( `\\", "F:1:3: error: '`' is never closed\n"},
        {"a bracket left open inside, in double quotes", "`a`\"`{ `b (`", "F:1:12: error: '`' is never closed\n"},
        {"a body line that ends it", "\"`<<l\n`(", "F:1:1: error: '\"' is never closed\n"},
    });
}

// A quote or a backquote that the text ends in is left open at its first
// byte, when it is the innermost frame; a here-document never is.
TEST(ReferenceShell, QuotesTheTextEndsIn)
{
    // Whichever frame is innermost when the text ends is the one reported: in "echo `a (" the '('
    // at column 9 sits above the backquote, so the backquote is not named.
    expect_reports({
        {"a single-quoted string", "echo 'a (", "F:1:6: error: ''' is never closed\n"},
        {"a dollar-quoted string", "echo $'a\\", "F:1:6: error: '$'' is never closed\n"},
        {"a double-quoted string", "echo \"a (", "F:1:6: error: '\"' is never closed\n"},
        {"a backquote", "echo `a (", "F:1:9: error: '(' is never closed\n"},
        {"a backquote with nothing open", "echo `a", "F:1:6: error: '`' is never closed\n"},
        {"a substitution in double quotes: its bracket", "x=\"$(f", "F:1:5: error: '(' is never closed\n"},
        {"double quotes after a substitution", "x=\"$(f)", "F:1:3: error: '\"' is never closed\n"},
        {"a quote in a substitution in double quotes", "x=\"$(f \"a", "F:1:8: error: '\"' is never closed\n"},
        {"a here-document runs to the end", "cat <<EOF\n(\n", ""},
        {"a here-document in a substitution", "x=$(cat <<EOF\n)\n", "F:1:4: error: '(' is never closed\n"},
        {"after a closing bracket's fault", ") 'a", "F:1:1: error: ')' with nothing open\n"},
    });
}

// After "<<WORD" the body starts at the next newline of code and runs to a line that is exactly
// the word, with "<<-" also stripping leading tabs; brackets and quotes in it count for nothing.
TEST(ReferenceShell, HereDocuments)
{
    // A line that only looks like the word keeps the body open, so the ')' after it falls inside
    // the body and no report comes.
    expect_reports({
        {"the body is text", "cat <<EOF\n( ' \"\nEOF\n)\n", "F:4:1: error: ')' with nothing open\n"},
        {"a body that starts with '#'", "cat <<EOF\n# (\nEOF\n)\n", "F:4:1: error: ')' with nothing open\n"},
        {"\"<<-\" strips tabs", "cat <<-EOF\n(\n\t\tEOF\n)\n", "F:4:1: error: ')' with nothing open\n"},
        {"\"<<\" does not", "cat <<EOF\n(\n\tEOF\n)\n", ""},
        {"\"<<-\" strips tabs only", "cat <<-EOF\n(\n  EOF\n)\n", ""},
        {"blanks before the word", "cat << EOF\n(\nEOF\n)\n", "F:4:1: error: ')' with nothing open\n"},
        {"blanks after \"<<-\"", "cat <<- \tEOF\n(\n\tEOF\n)\n", "F:4:1: error: ')' with nothing open\n"},
        {"the line must be the word", "cat <<EOF\nEOF \n(\nEOF\n)\n", "F:5:1: error: ')' with nothing open\n"},
        {"not a line that begins with it", "cat <<EOF\nEOFX\n(\nEOF\n)\n", "F:5:1: error: ')' with nothing open\n"},
        {"the word ends at an operator byte", "cat <<EOF;f {\n)\nEOF\n}\n", ""},
        {"code after it on its line", "cat <<EOF | f {\n)\nEOF\n}\n", ""},
        {"two on a line, one after the other", "cat <<A <<-B\n(\nA\n[\n\tB\n)\n",
         "F:6:1: error: ')' with nothing open\n"},
        {"a comment after it", "cat <<EOF # (\n)\nEOF\n", ""},
        {"inside \"$(\"", "x=$(cat <<EOF\n)\nEOF\n)\n", ""},
        {"in a case's commands", "case x in a) cat <<E ;;\n)\nE\nesac\n", ""},
        {"the body waits for a newline of code", "cat <<EOF '\n(\n'\nEOF\n)\n",
         "F:5:1: error: ')' with nothing open\n"},
        {"not one a backslash takes", "cat <<EOF \\\n(\nEOF\n)\n", ""},
        {"left open, to the end of the text", "( cat <<EOF\n)\n", "F:1:1: error: '(' is never closed\n"},
        {"closed on the last line, with no newline", "cat <<EOF\n(\nEOF", ""},
        {"opened on the last line, with no newline", "( cat <<EOF", "F:1:1: error: '(' is never closed\n"},
        {"an empty word", "cat <<''\n(\n\n)\n", "F:4:1: error: ')' with nothing open\n"},
        {"a here-string is code", "cat <<<EOF\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"a '<' after a here-string's opens none", "cat <<<<EOF\n(\nEOF\n", "F:2:1: error: '(' is never closed\n"},
        {"no word on the line: code", "cat <<\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"no word before an operator: code", "cat << ;\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"a shift in \"((\"", "((x<<EOF))\n(\nEOF\n", "F:2:1: error: '(' is never closed\n"},
        {"after \"((\" closes", "(( x )) <<EOF\n(\nEOF\n", ""},
        // The two words share their length, first byte and FNV-1a hash.
        {"a line like the word is not it", "cat <<Zze7nUx8YYkE\nZA5O1f_QQaqF\n)\nZze7nUx8YYkE\n", ""},
        {"a line shorter than the word", "cat <<EOF\nEO\n)\nEOF\n", ""},
    });
    for (const char *word : {"'EOF'", "\"EOF\"", "\\EOF", "E\"O\"F", "E'O'F", "'E'\"OF\""}) {
        // For "'EOF'" the text is "cat <<'EOF'\n(\nEOF\n)\n".
        const std::string text = std::string("cat <<") + word + "\n(\nEOF\n)\n";
        expect_reports({{word, text, "F:4:1: error: ')' with nothing open\n"}});
    }
}

// Inside a case, a pattern's closing ')' and its optional leading '(' are not brackets, yet "$("
// inside a pattern still opens code whose brackets count.
TEST(ReferenceShell, CasePatterns)
{
    // In "case x in $(f ]) ;; esac\n" the '(' of "$(" at index 11 meets the ']' at index 14,
    // giving columns 15 and 12.
    expect_reports({
        {"a pattern's parentheses", "case $x in a) echo;; (b) echo;; esac\n", ""},
        {"over lines", "case \"$1\" in\n  start)\n    run ;;\n  *)\n    usage ;;\nesac\n)\n",
         "F:7:1: error: ')' with nothing open\n"},
        {"globs", "case $x in [ab]*) ;; [) ;; esac\n", ""},
        {"braces", "case $x in {) ;; }) ;; esac\n", ""},
        {"alternatives", "case $x in a|b|c) ;; esac\n", ""},
        {"a group", "case $x in @(a|b)) ;; !(c)*) ;; esac\n", ""},
        {"a quoted ')'", "case x in ')') ;; \")\") ;; esac\n", ""},
        {"an escaped ')'", "case x in \\)) ;; esac\n", ""},
        {"a \"$(\" in it", "case x in $(f)) ;; esac\n", ""},
        {"its brackets count", "case x in $(f ]) ;; esac\n",
         "F:1:15: error: ']' does not close '('\nF:1:12: note: '(' opened here\n"},
        {"the commands' brackets count", "case $x in a) f( ;; esac\n", "F:1:16: error: '(' is never closed\n"},
        {R"(";&" and ";;&")", "case x in a) ;& b) ;;& c) ;; esac\n", ""},
        {"comments where a pattern begins", "case x in # (\n  # a) (\n  b) ;; # [\nesac\n", ""},
        {"\"in\" on the next line", "case x\nin a) ;; esac\n", ""},
        {"the subject quoted", "case \"a b\" in a) ;; esac\n", ""},
        {"a pattern left open at the end of the text", "case x in (a", ""},
        {"groups nest", "case x in !(a|@(b|c))*) y;; esac )", "F:1:34: error: ')' with nothing open\n"},
        {"a brace after a group", "case x in @(a){) y;; esac", ""},
        {"a '(' right after \"in\"", "case x in(a) y;; esac )", "F:1:23: error: ')' with nothing open\n"},
        {"commands left open at the end of the text", "case x in a) (", "F:1:14: error: '(' is never closed\n"},
    });
}

// A case ends at "esac" where a pattern or a command may begin, or when a closer pops a bracket
// opened before the case; without "in" as its second word no case begins.
TEST(ReferenceShell, CaseEnds)
{
    // In "x=$(case y in (a) b ;; esac) )\n" the pattern's ')' leaves "$(" open, the ')' after
    // "esac" closes it, and the last ')' at index 29 faults at column 30.
    expect_reports({
        {"at \"esac\" where a pattern begins", "case x in a) ;; esac )\n", "F:1:22: error: ')' with nothing open\n"},
        {"at \"esac\" where a command begins", "case x in a) echo\nesac\n)\n", "F:3:1: error: ')' with nothing open\n"},
        {"not at \"esac\" elsewhere", "case x in a) echo esac;; b) ;; esac\n", ""},
        {"not at \"esac\" in a word", "case x in esacs) ;; esac\n", ""},
        {"nested", "case x in a) case y in b) ;; esac ;; c) ;; esac\n", ""},
        {"a pattern's ')' does not close \"$(\"", "x=$(case y in (a) b ;; esac) )\n",
         "F:1:30: error: ')' with nothing open\n"},
        {"\"esac)\" closes \"$(\"", "x=$(case y in esac)\n", ""},
        {"in backquotes", "x=`case y in a) ;; esac`\n", ""},
        {"no \"in\", no case", "case x y)\n", "F:1:9: error: ')' with nothing open\n"},
        {"a second word that is not \"in\"", "case a b in c) d;; esac", "F:1:14: error: ')' with nothing open\n"},
        {"an operator before \"in\"", "case x; y in a) ;; esac", "F:1:15: error: ')' with nothing open\n"},
        {"not at \";;\" in a subshell", "case x in a) ( ;; b) ) ;; esac", "F:1:22: error: ')' with nothing open\n"},
        {"at a '}' that closes a brace opened before it", "{ case x in a) y; }; ;; b) z",
         "F:1:26: error: ')' with nothing open\n"},
        {"not at a '}' that is an argument", "{ case x in a) y }; ;; b) z", "F:1:1: error: '{' is never closed\n"},
        {"at a ')' that closes a parenthesis opened before it", "(case x in a) y) ;; b) z",
         "F:1:22: error: ')' with nothing open\n"},
        {"\"esac<<\" begins a here-document", "case x in esac<<E\n(\nE\n", ""},
        {R"(in "((", where "<<" shifts)", "((case x in a) cat <<E\n(\nE\n;; esac))",
         "F:1:1: error: '(' is never closed\n"},
        {"no subject, no case", "(case)\n", ""},
        {"and the code after it goes on", "(case) case x in a) ;; esac\n", ""},
        {"not after a brace inside a word", "echo a{ case x in a) y;; esac }",
         "F:1:20: error: ')' with nothing open\n"},
        {R"(at "esac" after ";;&")", "case x in a) ;;& esac\n)\n", "F:2:1: error: ')' with nothing open\n"},
        {"in \"${\", where a word begins no command", "echo ${case x in a) ;; esac}\n",
         "F:1:19: error: ')' does not close '{'\nF:1:7: note: '{' opened here\n"},
        {"at \"esac\" joined by a backslash and a newline", "case x in es\\\nac )\n",
         "F:2:4: error: ')' with nothing open\n"},
        {"and after one", "case x in \\\nesac )\n", "F:2:6: error: ')' with nothing open\n"},
    });
}

namespace {

// A case whose header's words, and whose first pattern, are apart by these
// blanks.
std::vector<row> cases_apart(const std::string &blanks)
{
    // lines holds blanks, a newline, then blanks again, so the header's words sit on different
    // lines.
    const std::string lines = blanks + "\n" + blanks;
    const auto newlines = static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
    // All four texts are balanced apart from the lone ')' after "esac" in the third one.
    return {
        {"a case", "case" + blanks + "\"$1\"" + blanks + "in" + blanks + "a) y;; esac\n", ""},
        {"over lines", "case" + blanks + "x" + lines + "in" + lines + "a) y;; esac\n", ""},
        {"esac first", "case x in" + lines + "esac\n)\n", nothing_open(newlines + 2, 1, ')')},
        {"a case after if", "if" + blanks + "case x in a) y;; esac; fi\n", ""},
    };
}

} // namespace

// The words of a case's header, and its first pattern, however many blanks
// are between them.
TEST(ReferenceShell, CaseWordsAcrossAnyBlanks)
{
    // Long runs of spaces and tabs and a run of backslash-newline continuations must each still
    // let "case", its subject and "in" be read as one header.
    for (const std::string &blanks :
         {std::string(130, ' '), std::string(10'000, ' '), std::string(200, '\t'), std::string(" \\\n \\\n \\\n ")}) {
        // Each set of blanks produces four rows that are checked together.
        expect_reports(cases_apart(blanks));
    }
}

TEST(ReferenceShell, CaseWhereACommandBegins)
{
    // After each of these prefixes a command begins, so "case" is reserved and the pattern's ')'
    // is no bracket.
    for (const char *before :
         {"",     "then ", "do ",   "else ", "elif ", "if ", "while ", "until ",  "! ",        "{ ",   "a; ",
          "a & ", "a | ",  "a && ", "a\n",   "a;",    "(",   "( ",     "{ a; } ", "then\t \t", "if ! "}) {
        // The prefix stays a std::string so that find_first_of and find can be used on it below.
        const std::string p = before;
        // With prefix "a; " the text is "a; case x in a) ;; esac\n".
        const std::string text = p + "case x in a) ;; esac\n";
        // A '(' or '{' that opens it is never closed, and no other fault comes.
        const std::size_t open = p.find_first_of("({");
        // If the prefix opens '(' or '{' and has no '}', that opener stays open at its index plus
        // 1: "( " gives never_closed(1, 1, '('), while "{ a; } " closes its group and expects no
        // report.
        const std::string report = open != std::string::npos && p.find('}') == std::string::npos
                                       ? never_closed(1, static_cast<int>(open) + 1, p[open])
                                       : "";
        // The label quotes the prefix so that a failing row names it.
        expect_reports({{"after \"" + p + "\"", text, report}});
    }
    // Elsewhere "case" is a word, and the pattern's ')' a bracket.
    for (const char *before : {"echo ", "a > ", "a < ", "x=", "'case' ", "\\"}) {
        // As above, the prefix is kept as a std::string for building the text.
        const std::string p = before;
        const std::string text = p + "case x in a) ;; esac\n";
        // The first ')' is the pattern's, now a closer with nothing open: for "echo " it sits at
        // index 16, column 17.
        const int column = static_cast<int>(text.find(')')) + 1;
        // Exactly one fault is expected for each of these prefixes.
        expect_reports({{"after \"" + p + "\"", text, nothing_open(1, column, ')')}});
    }
}
