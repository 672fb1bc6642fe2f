// The Lisp family's reference lexer on small texts, one lexical rule at a
// time, in every dialect the rule holds in and against those it does not.
#include "lisp.hpp"
#include "reference_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using row = reference_row;

using dialects = std::vector<ref_lisp_dialect>;

// The five dialects the lexer knows, for rules that hold in all of them. The three lists below
// split these same five: with_block_comments and without_block_comments are complements, and
// without_char_literals is every one but emacs_lisp.
dialects every_dialect()
{
    return {ref_lisp_dialect::common_lisp, ref_lisp_dialect::scheme, ref_lisp_dialect::racket,
            ref_lisp_dialect::emacs_lisp, ref_lisp_dialect::clojure};
}

// Dialects where "#|" opens a nesting block comment. The bar-quoting test reuses this list, since
// the rows there expect bars to quote symbols in these same three.
dialects with_block_comments()
{
    return {ref_lisp_dialect::common_lisp, ref_lisp_dialect::scheme, ref_lisp_dialect::racket};
}

// The complement of with_block_comments. Here "#|" is plain code: a '#' followed by a bar that is
// a symbol's byte.
dialects without_block_comments()
{
    return {ref_lisp_dialect::emacs_lisp, ref_lisp_dialect::clojure};
}

// Every dialect but emacs_lisp, the only one whose rows treat a '?' at a token's start as the
// start of a character literal.
dialects without_char_literals()
{
    return {ref_lisp_dialect::common_lisp, ref_lisp_dialect::scheme, ref_lisp_dialect::racket,
            ref_lisp_dialect::clojure};
}

// The lexer of a dialect.
auto lexer_of(ref_lisp_dialect dialect)
{
    // Captures the dialect by value, so the callable stays usable after lexer_of returns. It
    // adapts lisp_brackets to the one-argument form that reference_report and expect_lexer_reports
    // call with a text.
    return [dialect](std::string_view text) {
        return lisp_brackets(text, dialect);
    };
}

// Gives the whole report for one text in one dialect, for checks that only ask whether a report is
// empty rather than comparing its words.
std::string report_of(std::string_view text, ref_lisp_dialect dialect)
{
    return reference_report(lexer_of(dialect), text);
}

// Runs the same rows once per listed dialect, so one table states a rule for several dialects. An
// empty list checks nothing.
void expect_reports(const dialects &in, const std::vector<row> &rows)
{
    for (const ref_lisp_dialect dialect : in) {
        // std::to_string has no overload for the enum class, hence the cast. A failure therefore
        // names the dialect by its underlying integer value.
        SCOPED_TRACE("dialect " + std::to_string(static_cast<int>(dialect)));
        expect_lexer_reports(lexer_of(dialect), rows);
    }
}

} // namespace

// ref_lisp_dialect_of picks a dialect from the path's ending alone, compared byte for byte and
// case-sensitively. Any ending it does not know, the empty path included, falls back to
// common_lisp, so "A.EL", "a.elc" and "a.rkt~" all give common_lisp. Near misses such as "a.cls"
// and "a.s" match neither ".cl" nor ".ss". "a.el/b.scm" gives scheme because the directory's ".el"
// is not at the end.
TEST(ReferenceLisp, DialectFromTheFileName)
{
    struct named {
        std::string path;
        ref_lisp_dialect dialect;
    };
    const std::vector<named> rows = {
        {"a.lisp", ref_lisp_dialect::common_lisp},
        {"a.lsp", ref_lisp_dialect::common_lisp},
        {"a.cl", ref_lisp_dialect::common_lisp},
        {"system.asd", ref_lisp_dialect::common_lisp},
        {"a.scm", ref_lisp_dialect::scheme},
        {"a.ss", ref_lisp_dialect::scheme},
        {"lib/a.sld", ref_lisp_dialect::scheme},
        {"a.rkt", ref_lisp_dialect::racket},
        {"init.el", ref_lisp_dialect::emacs_lisp},
        {"~/.emacs.d/init.el", ref_lisp_dialect::emacs_lisp},
        {"core.clj", ref_lisp_dialect::clojure},
        {"core.cljs", ref_lisp_dialect::clojure},
        {"core.cljc", ref_lisp_dialect::clojure},
        {"deps.edn", ref_lisp_dialect::clojure},
        // Picked by a mode line or a "#!" line: no ending tells.
        {".emacs", ref_lisp_dialect::common_lisp},
        {"bin/run", ref_lisp_dialect::common_lisp},
        // Only the very end of the name counts, byte for byte.
        {"a.el.bak", ref_lisp_dialect::common_lisp},
        {"a.el/b.scm", ref_lisp_dialect::scheme},
        {"a.rkt~", ref_lisp_dialect::common_lisp},
        {"A.EL", ref_lisp_dialect::common_lisp},
        {"a.elc", ref_lisp_dialect::common_lisp},
        {"a.cljx", ref_lisp_dialect::common_lisp},
        {"a.cls", ref_lisp_dialect::common_lisp},
        {"a.s", ref_lisp_dialect::common_lisp},
        {"", ref_lisp_dialect::common_lisp},
    };
    for (const named &r : rows) {
        // Each row is traced by its path. EXPECT_EQ does not stop the loop, so one failing row is
        // named while the others still run.
        SCOPED_TRACE(r.path);
        EXPECT_EQ(ref_lisp_dialect_of(r.path), r.dialect);
    }
}

// Round, square and curly brackets share one stack, and a closer must match the innermost opener.
// Each report here holds one fault: a stray closer at its own place, or a wrong closer with a note
// at the opener it meets. At the end of the text only the innermost opener left is named, so
// "(defun f ()\n  (list [a\n" reports the '[' at 2:9, not the '(' at 1:1 or 2:3. Lines end at '\n'
// alone, so with CR LF the last ')' is still 3:1.
TEST(ReferenceLisp, BracketsOfCodeJoinOneNesting)
{
    expect_reports(
        every_dialect(),
        {
            {"empty", "", ""},
            {"all closed", "(let ([a {1 2}]) (f a))\n", ""},
            {"nothing open", "a)\n", "F:1:2: error: ')' with nothing open\n"},
            {"wrong family", "(f a]\n", "F:1:5: error: ']' does not close '('\nF:1:1: note: '(' opened here\n"},
            {"left open: the innermost", "(defun f ()\n  (list [a\n", "F:2:9: error: '[' is never closed\n"},
            {"no newline at the end", "(a", "F:1:1: error: '(' is never closed\n"},
            {"a closing brace alone", "}", "F:1:1: error: '}' with nothing open\n"},
            {"after CR LF lines", "(\r\n)\r\n)\r\n", "F:3:1: error: ')' with nothing open\n"},
        });
}

// Quotes and reader macros are code, and the brackets after them count.
TEST(ReferenceLisp, EverythingElseIsCode)
{
    // A quote, backquote, comma or '#' prefix opens nothing itself, and the bracket after it
    // counts like any other. In "#(1 2) #(\n" the first vector closes and the second '(' is byte
    // 9. Columns count bytes, so after the two non-ASCII bytes the ']' is at column 4.
    expect_reports(every_dialect(),
                   {
                       {"a quoted list", "'(a b)\n", ""},
                       {"backquote and unquote", "`(a ,b ,@(c))\n", ""},
                       {"a vector", "#(1 2) #(\n", "F:1:9: error: '(' is never closed\n"},
                       {"Clojure's set and discard", "#{1 2} #_(\n", "F:1:10: error: '(' is never closed\n"},
                       {"a single quote opens no string", "'( )\n", ""},
                       {"a non-ASCII byte", "(\xC3\xA9]\n",
                        "F:1:4: error: ']' does not close '('\nF:1:1: note: '(' opened here\n"},
                   });
}

TEST(ReferenceLisp, LineComments)
{
    expect_reports(every_dialect(),
                   {
                       {"a comment line", "; (\n", ""},
                       {"after code", "(a) ; )\n", ""},
                       {"inside brackets", "(a ; )\n)\n", ""},
                       {"ended by the newline", "; (\n)\n", "F:2:1: error: ')' with nothing open\n"},
                       {"not ended by a CR", "; (\r)\n(\n", "F:2:1: error: '(' is never closed\n"},
                       {"to the end of the text", "(a ; )", "F:1:1: error: '(' is never closed\n"},
                       {"a quote in it opens nothing", "; \"(\n)\n", "F:2:1: error: ')' with nothing open\n"},
                       {"a backslash in it takes no newline", "; \\\n)\n", "F:2:1: error: ')' with nothing open\n"},
                       {"several semicolons", ";;; (\n;; [\n", ""},
                       {"right after a bracket", "(;)\n)\n", ""},
                       {"a ';' in a string", "\";\" )\n", "F:1:5: error: ')' with nothing open\n"},
                   });
}

// Block comments nest by depth: each "#|" met inside adds a level and each "|#" removes one. Bytes
// of a matched pair are not reused, so "#|#" opens a level and leaves its second '#' as a plain
// byte, while "|#|" closes one and leaves a '|'. Trace "#|#)|#)": "#|" opens, the '#' and ')' are
// inside, "|#" at byte 5 closes, and the ')' at 7 has nothing open. An unclosed comment is
// reported at its outermost "#|" rather than at any bracket around it. Quotes, ';' and backslashes
// inside take nothing.
TEST(ReferenceLisp, BlockCommentsWhereThereAreSome)
{
    expect_reports(
        with_block_comments(),
        {
            {"on one line", "#| ( |# )\n", "F:1:9: error: ')' with nothing open\n"},
            {"over lines", "#| (\n] |#\n(\n", "F:3:1: error: '(' is never closed\n"},
            {"empty", "#||#(\n", "F:1:5: error: '(' is never closed\n"},
            {"nested", "#| #| |# ) |# )\n", "F:1:15: error: ')' with nothing open\n"},
            {"nested three deep", "#|#|#| |#)|#]|#}\n", "F:1:16: error: '}' with nothing open\n"},
            {"nested, closed once only", "( #| #| |# )\n", "F:1:3: error: '#|' is never closed\n"},
            {"'#|#' opens and leaves a '#'", "#|#)|#)\n", "F:1:7: error: ')' with nothing open\n"},
            {"'#|#|' opens two levels", "#|#| |# ) |# ]\n", "F:1:14: error: ']' with nothing open\n"},
            {"'|#|' closes and leaves a '|', which opens bars", "#| |#| )\n", "F:1:6: error: '|' is never closed\n"},
            {"'##|' opens a level", "#| ##| |# ) |# ]\n", "F:1:16: error: ']' with nothing open\n"},
            {"'||#' closes", "#| ||# )\n", "F:1:8: error: ')' with nothing open\n"},
            {"unclosed, to the end of the text", "( #| )", "F:1:3: error: '#|' is never closed\n"},
            {"unclosed after '#|#'", "( #|#)", "F:1:3: error: '#|' is never closed\n"},
            {"a '|' at the very end", "( #| |", "F:1:3: error: '#|' is never closed\n"},
            {"a quote in it opens no string", "#| \" |# (\n", "F:1:9: error: '(' is never closed\n"},
            {"a ';' in it hides no end", "#| ; |# (\n", "F:1:9: error: '(' is never closed\n"},
            {"a backslash in it takes nothing", "#| \\|# (\n", "F:1:8: error: '(' is never closed\n"},
            {"in code after a closing bracket", "(a)#|)|#\n", ""},
            {"a '#|' in a string opens none", "\"#|\" (\n", "F:1:6: error: '(' is never closed\n"},
            {"a '#|' in a line comment opens none", "; #|\n(\n", "F:2:1: error: '(' is never closed\n"},
            {"a '#|' after a backslash opens none, its bar opens bars", "\\#|(\n",
             "F:1:3: error: '|' is never closed\n"},
            {"a character '#' before a bar", "#\\#|(\n", "F:1:4: error: '|' is never closed\n"},
            {"a character '|' before a hash", "#\\|#(\n", "F:1:5: error: '(' is never closed\n"},
            {"a string ends before it", "\"a\"#|)|#\n", ""},
            {"a hash at the very end", "(#", "F:1:1: error: '(' is never closed\n"},
        });
}

// Without block comments "#|" is a '#' and a bar that is a symbol's byte, so a bracket, string or
// ';' after it is read as usual. In "#| #| |# ) |#" the ')' at byte 10 has nothing open.
TEST(ReferenceLisp, BlockCommentsWhereThereAreNone)
{
    expect_reports(without_block_comments(),
                   {
                       {"'#|' is code", "#| ( |#\n", "F:1:4: error: '(' is never closed\n"},
                       {"'#||#' is code", "#||#(\n", "F:1:5: error: '(' is never closed\n"},
                       {"nesting means nothing", "#| #| |# ) |#\n", "F:1:10: error: ')' with nothing open\n"},
                       {"a string after it is one", "#| \"(\" |#\n", ""},
                       {"a line comment after it is one", "#| ; (\n", ""},
                   });
}

// Common Lisp, Scheme and Racket quote a symbol's characters between bars,
// a backslash taking the byte after it; elsewhere a bar is a symbol's byte.
TEST(ReferenceLisp, SymbolsQuotedByBars)
{
    // A bar opens a quoted run that only another bar ends, hiding brackets, ';' and quotes. A
    // backslash inside takes the byte after it, a bar included. A bar opens even in the middle of
    // a symbol, so in "(f a|(b ]|c)" the "(b ]" is hidden. A lone "|#" outside a comment is a bar,
    // reported unclosed at 1:1.
    expect_reports(with_block_comments(),
                   {
                       {"a bracket between bars", "|a(b| )\n", "F:1:7: error: ')' with nothing open\n"},
                       {"quoted after a quote", "(define p '|(|)\n", ""},
                       {"in the middle of a symbol", "(f a|(b ]|c)\n", ""},
                       {"a backslash takes a bar", "(f |a\\|(| )\n", ""},
                       {"a semicolon and a quote between bars", "(f '|;\"|)\n", ""},
                       {"a hash out of a comment opens bars", "|# (\n", "F:1:1: error: '|' is never closed\n"},
                       {"left open", "(f '|(\n", "F:1:5: error: '|' is never closed\n"},
                   });
    // Here bars quote nothing. In "(f '|(|)" the inner '(' at byte 5 closes at byte 7, leaving the
    // '(' at 1:1 open.
    expect_reports(without_block_comments(),
                   {
                       {"a bracket after a bar", "|a(b| )\n", ""},
                       {"a bar and a hash out of a comment", "|# (\n", "F:1:4: error: '(' is never closed\n"},
                       {"no quoting", "(f '|(|)\n", "F:1:1: error: '(' is never closed\n"},
                   });
}

// Scheme's and Racket's "#;" comments out the next datum, whose brackets
// balance as any datum's: it is code. Elsewhere the ';' begins a comment.
TEST(ReferenceLisp, DatumComments)
{
    // After "#;" the next datum is read as code, so its brackets must balance. In "#;(a\n(b)\n"
    // the "(b)" closes itself and the '(' at 1:3 stays open. In "#\\;" the backslash takes the
    // ';', so no comment starts.
    expect_reports({ref_lisp_dialect::scheme, ref_lisp_dialect::racket},
                   {
                       {"a symbol", "(define (f x) (g x #;y))\n", ""},
                       {"a list", "(f #;(g (h)) x)\n", ""},
                       {"its datum is code", "#;(a\n(b)\n", "F:1:3: error: '(' is never closed\n"},
                       {"a character after a hash", "(f #\\;)\n", ""},
                   });
    // Here the ';' of "#;" starts a line comment that hides "(a", and "(b)" balances, so the
    // report is empty.
    expect_reports({ref_lisp_dialect::common_lisp, ref_lisp_dialect::emacs_lisp, ref_lisp_dialect::clojure},
                   {
                       {"a '#' then a line comment", "#;(a\n(b)\n", ""},
                   });
}

// Scheme's and Racket's here-strings, and CHICKEN Scheme's foreign code.
TEST(ReferenceLisp, HereStringsAndForeignCode)
{
    expect_reports({ref_lisp_dialect::scheme, ref_lisp_dialect::racket},
                   {
                       {"a here-string", "(define s #<<EOF\n(\nEOF\n)\n", ""},
                       {"a line that only begins with the terminator", "#<<EOF\nEOF (\nEOF\n(\n",
                        "F:4:1: error: '(' is never closed\n"},
                       {"the terminator at the very end", "(f #<<E\n]\nE", "F:1:1: error: '(' is never closed\n"},
                       {"an empty terminator", "#<<\n(\n\n)\n", "F:4:1: error: ')' with nothing open\n"},
                       {"left open", "(f #<<EOF\n(\n", "F:1:4: error: '#<<' is never closed\n"},
                       {"one '<' is code", "#<(\n", "F:1:3: error: '(' is never closed\n"},
                   });
    expect_reports({ref_lisp_dialect::common_lisp, ref_lisp_dialect::emacs_lisp, ref_lisp_dialect::clojure},
                   {
                       {"no here-string", "#<<EOF\n(\nEOF\n", "F:2:1: error: '(' is never closed\n"},
                   });
    // Only in scheme, "#>" hides text up to "<#", and it is reported at its '#' when the text ends
    // first. Neither "#>" nor "#<<" opens anything when it continues a symbol, as in "scheme#>"
    // and "a#<<b".
    expect_reports({ref_lisp_dialect::scheme},
                   {
                       {"foreign code", "#>\nint f(void) { return 0; }\n<#\n(f)\n", ""},
                       {"foreign code left open", "(f)\n#>\n{\n", "F:2:1: error: '#>' is never closed\n"},
                       {"a symbol's #> is no foreign code", "(f scheme#> (g))\n", ""},
                       {"a symbol's #<< is no here-string", "(f a#<<b\n(g))\n", ""},
                   });
    // Racket has here-strings but no "#>", so the '(' between "#>" and "<#" is counted.
    expect_reports({ref_lisp_dialect::racket},
                   {
                       {"no foreign code", "#>\n(\n<#\n", "F:2:1: error: '(' is never closed\n"},
                   });
}

// A double quote hides everything up to the next unescaped one, newlines included, and a backslash
// inside takes any single byte. Trace "\"\\\\\"( \"": the string closes at byte 4, the '(' at 5 is
// code, and the quote at 7 opens a string the text ends in. That string is reported rather than
// the '('. In every dialect "#\"" is a code '#' followed by such a string, with the same escapes.
TEST(ReferenceLisp, Strings)
{
    expect_reports(
        every_dialect(),
        {
            {"brackets inside", "(\"(\" \")\" \"]\")\n", ""},
            {"empty", "\"\" )\n", "F:1:4: error: ')' with nothing open\n"},
            {"an escaped quote", "\"\\\")\" )\n", "F:1:7: error: ')' with nothing open\n"},
            {"an escaped backslash", "\"\\\\\" )\n", "F:1:6: error: ')' with nothing open\n"},
            {"an escaped backslash then a quote", "\"\\\\\"( \"\n", "F:1:7: error: '\"' is never closed\n"},
            {"any byte escaped", "\"\\(\" )\n", "F:1:6: error: ')' with nothing open\n"},
            {"over lines", "\"(\n)\" ]\n", "F:2:4: error: ']' with nothing open\n"},
            {"an escaped newline", "\"\\\n\"(\n", "F:2:2: error: '(' is never closed\n"},
            {"unclosed, to the end of the text", "(a \"b)", "F:1:4: error: '\"' is never closed\n"},
            {"unclosed over lines", "(a \"b\n)\n", "F:1:4: error: '\"' is never closed\n"},
            {"a backslash at the end of the text", "(a \"b\\", "F:1:4: error: '\"' is never closed\n"},
            {"an escaped quote at the end of the text", R"(("\")", "F:1:2: error: '\"' is never closed\n"},
            {"right after a symbol", "(a\"(\")\n", ""},
            {"two in a row", "\"a\"\"(\" )\n", "F:1:8: error: ')' with nothing open\n"},
            {"a '#|' and a '|#' inside", "\"|#\" \"#|\" )\n", "F:1:11: error: ')' with nothing open\n"},
            // Clojure's #"…": the '#' is code, and a backslash in the
            // pattern still takes its byte.
            {"a regular expression", "(re-find #\"[(]\" s)\n", ""},
            {"a regular expression's escaped quote", "#\"\\\"(\" )\n", "F:1:8: error: ')' with nothing open\n"},
            {"a regular expression's escaped bracket", "#\"\\(\" ]\n", "F:1:7: error: ']' with nothing open\n"},
        });
}

// A string or a block comment that the text ends in is left open at its
// first byte, the outermost "#|" of nested ones.
TEST(ReferenceLisp, TokensTheTextEndsIn)
{
    // When the text ends inside a string or block comment, the report names that token's first
    // byte rather than any bracket around it. A stray closer earlier in the text is reported
    // instead, so ") \"(" names only the ')'.
    expect_reports(every_dialect(),
                   {
                       {"a string", "(f \"(", "F:1:4: error: '\"' is never closed\n"},
                       {"after a closing bracket's fault", ") \"(", "F:1:1: error: ')' with nothing open\n"},
                   });
    expect_reports(with_block_comments(),
                   {
                       {"a comment, at its first opening", "(f #| #| |# (", "F:1:4: error: '#|' is never closed\n"},
                   });
    // Here "#|" is code, so the innermost opener, the '(' at byte 7, is the one reported.
    expect_reports(without_block_comments(), {
                                                 {"no block comment", "(f #| (", "F:1:7: error: '(' is never closed\n"},
                                             });
    // The report names the quote at byte 11, not the '#' before it.
    expect_reports({ref_lisp_dialect::clojure},
                   {
                       {"a regular expression is a string", "(re-find #\"(", "F:1:11: error: '\"' is never closed\n"},
                   });
}

// Outside strings a backslash takes exactly the next byte, whatever it is, so an escaped quote,
// ';' or backslash starts nothing. A taken '\n' still ends its line, so the ')' after "\\\n" is at
// 2:1. A taken CR leaves the ')' after it as code at 1:3. "#\\a)" takes only the 'a'. A backslash
// that ends the text takes nothing and reports nothing itself.
TEST(ReferenceLisp, BackslashesOutsideStrings)
{
    expect_reports(every_dialect(),
                   {
                       {"Common Lisp's and Scheme's characters", "(list #\\( #\\) #\\[ #\\])\n", ""},
                       {"a character in a test", "(char= c #\\))\n", ""},
                       {"a symbol's escaped byte", "(foo\\( bar\\])\n", ""},
                       {"Clojure's characters", "[\\( \\) \\{]\n", ""},
                       {"an escaped quote opens no string", "\\\"(\n", "F:1:3: error: '(' is never closed\n"},
                       {"an escaped ';' opens no comment", "\\;(\n", "F:1:3: error: '(' is never closed\n"},
                       {"an escaped backslash takes no more", "\\\\(\n", "F:1:3: error: '(' is never closed\n"},
                       {"a character backslash, then a bracket", "#\\\\(\n", "F:1:4: error: '(' is never closed\n"},
                       {"an escaped newline", "\\\n)\n", "F:2:1: error: ')' with nothing open\n"},
                       {"an escaped CR only", "\\\r)\n", "F:1:3: error: ')' with nothing open\n"},
                       {"two bytes are not taken", "#\\a)\n", "F:1:4: error: ')' with nothing open\n"},
                       {"at the end of the text, just itself", "(\\", "F:1:1: error: '(' is never closed\n"},
                       {"alone", "\\", ""},
                       {"an escaped closer at the end", "(\\)", "F:1:1: error: '(' is never closed\n"},
                   });
}

// In emacs_lisp a '?' that starts a token takes the next byte, whatever it is, and a backslash
// there takes one byte more. So "?\\\\(" hides only the two backslashes, and the '(' at byte 4 is
// code. Whether a '?' starts a token depends only on the byte before it, even if a literal, string
// or comment took that byte, so "?(?)" is two literals. After a symbol's byte, '#', '{', '}', '|'
// or a byte a backslash took, the '?' is an ordinary byte, so "{?)" is a mismatch.
TEST(ReferenceLisp, CharacterLiteralsOfEmacsLisp)
{
    expect_reports({ref_lisp_dialect::emacs_lisp},
                   {
                       {"first in the text", "?)\n", ""},
                       {"in a list", "(list ?( ?) ?[ ?] ?{ ?})\n", ""},
                       {"escaped brackets", "(list ?\\( ?\\))\n", ""},
                       {"a quote opens no string", "?\" (\n", "F:1:4: error: '(' is never closed\n"},
                       {"an escaped quote opens no string", "?\\\" (\n", "F:1:5: error: '(' is never closed\n"},
                       {"a ';' opens no comment", "?; (\n", "F:1:4: error: '(' is never closed\n"},
                       {"a backslash takes one byte more, not two", "?\\\\(\n", "F:1:4: error: '(' is never closed\n"},
                       {"a letter, then code", "?a(\n", "F:1:3: error: '(' is never closed\n"},
                       {"a newline taken", "?\n)\n", "F:2:1: error: ')' with nothing open\n"},
                       {"a space taken", "? )\n", "F:1:3: error: ')' with nothing open\n"},
                       {"a '?' taken", "?\?(\n", "F:1:3: error: '(' is never closed\n"},
                       {"a bar and a hash, no comment", "?#|(\n", "F:1:4: error: '(' is never closed\n"},
                       // The byte before tells, whatever took it.
                       {"after a literal that took a '('", "?(?)\n", ""},
                       {"after a string's closing quote", "\"a\"?)\n", ""},
                       {"after an escaped quote", "\\\"?)\n", ""},
                       {"after a comment's newline", "; a\n?)\n", ""},
                       {"at the end of the text", "(?", "F:1:1: error: '(' is never closed\n"},
                       {"a backslash at the end of the text", "(?\\", "F:1:1: error: '(' is never closed\n"},
                       {"an escaped closer at the end", "(?\\)", "F:1:1: error: '(' is never closed\n"},
                       {"a closer at the end", "(?)", "F:1:1: error: '(' is never closed\n"},
                       // In a symbol, and after bytes that end no token, it is code.
                       {"in a symbol", "(foo?)\n", ""},
                       {"ending a symbol, then a bracket", "foo?(\n", "F:1:5: error: '(' is never closed\n"},
                       {"after a letter", "a?)\n", "F:1:3: error: ')' with nothing open\n"},
                       {"after a digit", "1?)\n", "F:1:3: error: ')' with nothing open\n"},
                       {"after a '-'", "-?)\n", "F:1:3: error: ')' with nothing open\n"},
                       {"after a '.'", ".?)\n", "F:1:3: error: ')' with nothing open\n"},
                       {"after a '#'", "#?)\n", "F:1:3: error: ')' with nothing open\n"},
                       {"after a '?' of a symbol", "a?\?)\n", "F:1:4: error: ')' with nothing open\n"},
                       {"after a '{'", "{?)\n", "F:1:3: error: ')' does not close '{'\nF:1:1: note: '{' opened here\n"},
                       {"after a '}'", "{}?)\n", "F:1:4: error: ')' with nothing open\n"},
                       {"after a '|'", "|?)\n", "F:1:3: error: ')' with nothing open\n"},
                       {"after a ';' a backslash took", "\\;?)\n", "F:1:4: error: ')' with nothing open\n"},
                       {"after a byte a backslash took", "\\a?)\n", "F:1:4: error: ')' with nothing open\n"},
                       {"a backslash takes the '?' itself", "\\?)\n", "F:1:3: error: ')' with nothing open\n"},
                       {"a '?' in a string", "\"?\")\n", "F:1:4: error: ')' with nothing open\n"},
                       {"a '?' in a comment", "; ?\n)\n", "F:2:1: error: ')' with nothing open\n"},
                   });
}

// Each byte after which a token starts, and so a '?' a literal.
TEST(ReferenceLisp, CharacterLiteralsStartWhereTokensStart)
{
    // One row for each byte after which a '?' starts a literal: whitespace, round and square
    // brackets, quote, backquote, comma and a closing double quote, each followed by "?)".
    const std::vector<row> rows = {
        {"after a space", " ?)\n", ""},
        {"after a tab", "\t?)\n", ""},
        {"after a newline", "\n?)\n", ""},
        {"after a CR", "\r?)\n", ""},
        {"after a form feed", "\f?)\n", ""},
        {"after a '('", "(?))\n", ""},
        {"after a ')'", "()?)\n", ""},
        {"after a '['", "[?)]\n", ""},
        {"after a ']'", "[]?)\n", ""},
        {"after a quote", "'?)\n", ""},
        {"after a backquote", "`?)\n", ""},
        {"after a comma", ",?)\n", ""},
        {"after a double quote", "\"\"?)\n", ""},
    };
    // In emacs_lisp the '?' takes the ')' in each row, so every report is empty.
    expect_reports({ref_lisp_dialect::emacs_lisp}, rows);
    // Elsewhere every one of them closes what is not open, or a '['.
    for (const ref_lisp_dialect dialect : without_char_literals()) {
        // In these dialects each row's ')' is code and must produce some report: either nothing is
        // open or, in "[?)]", it is a mismatch with '['. Only non-emptiness is checked, not the
        // words.
        SCOPED_TRACE("dialect " + std::to_string(static_cast<int>(dialect)));
        for (const row &r : rows) {
            SCOPED_TRACE(r.what);
            EXPECT_NE(report_of(r.text, dialect), "");
        }
    }
}

// Outside emacs_lisp a '?' is an ordinary byte, and whatever follows it is read as usual: a quote
// opens a string and a ';' a comment. A backslash still takes one byte, so in "?\\( )" the '(' is
// taken and the ')' at byte 5 has nothing open.
TEST(ReferenceLisp, NoCharacterLiteralsOutsideEmacsLisp)
{
    expect_reports(without_char_literals(),
                   {
                       {"a '?' is code", "?)\n", "F:1:2: error: ')' with nothing open\n"},
                       {"in a list", "(list ?( ?) ?))\n", "F:1:15: error: ')' with nothing open\n"},
                       {"a quote after it opens a string", "?\" (\n", "F:1:2: error: '\"' is never closed\n"},
                       {"a ';' after it opens a comment", "?; (\n", ""},
                       {"a backslash after it still takes a byte", "?\\( )\n", "F:1:5: error: ')' with nothing open\n"},
                   });
}

// The report places brackets by byte and by '\n'-ended line, whatever the
// constructs before them spanned.
TEST(ReferenceLisp, PlacesCountBytes)
{
    // Places are 1-based, columns count bytes and lines count only '\n'. The three BOM bytes put
    // the ')' at column 4, and a tab is one column. In "\"a\nbc\" (]" the string's newline moves
    // the '(' to 2:5.
    expect_reports(
        every_dialect(),
        {
            {"after a UTF-8 BOM", "\xEF\xBB\xBF)\n", "F:1:4: error: ')' with nothing open\n"},
            {"after a two-byte character in a string", "\"\xC3\xA9\" )\n", "F:1:6: error: ')' with nothing open\n"},
            {"after a string over lines", "\"a\nbc\" (]\n",
             "F:2:6: error: ']' does not close '('\nF:2:5: note: '(' opened here\n"},
            {"after a tab", "\t(]\n", "F:1:3: error: ']' does not close '('\nF:1:2: note: '(' opened here\n"},
            {"after CR LF comment lines", "; a\r\n; b\r\n)\r\n", "F:3:1: error: ')' with nothing open\n"},
        });
    expect_reports(with_block_comments(), {
                                              {"after a block comment over lines", "#| a\n b\n |# ]\n",
                                               "F:3:5: error: ']' with nothing open\n"},
                                          });
}
