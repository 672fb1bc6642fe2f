// The Lisp family's lexer in-process: which brackets count in each dialect,
// at every block edge and buffer refill, each way of searching plain bytes,
// and how a file's name picks its dialect.
#include "lexers/lisp.hpp"
#include "scan_support.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A file's name that ends as the dialect's files do: "" for none, a name
// that says no dialect.
std::string path_of(std::optional<lisp_dialect> dialect)
{
    // Walks the suffix table in order and builds the name from the first entry whose dialect
    // equals the one asked for, so a dialect listed under several suffixes always gets its first
    // one, for example "file" followed by that entry's name.
    for (const lisp_dialect_name &entry : lisp_dialect_suffixes) {
        if (dialect == entry.dialect) {
            return "file" + std::string(entry.name);
        }
    }
    // No entry matched; for std::nullopt this always happens, because an empty optional compares
    // unequal to every dialect, and the empty name is what the default-lexer test passes.
    return "";
}

// How far the shifted copy of each text is moved: a block's length less
// three, so that what stood at a block's start stands near its end.
constexpr std::size_t SHIFT = 61;

// Which dialects a row holds for, one bit each.
enum : unsigned {
    // Each mask bit sits at the enumerator's underlying value, so a row's dialect field tests a
    // dialect with one shift and an AND, as the loop over rows does.
    CL = 1U << static_cast<unsigned>(lisp_dialect::common_lisp),
    SCHEME = 1U << static_cast<unsigned>(lisp_dialect::scheme),
    RACKET = 1U << static_cast<unsigned>(lisp_dialect::racket),
    ELISP = 1U << static_cast<unsigned>(lisp_dialect::emacs_lisp),
    CLOJURE = 1U << static_cast<unsigned>(lisp_dialect::clojure),
    // ALL is the five dialect bits together; each group below is a union or difference of them, so
    // a row written for a group runs once per dialect in it.
    ALL = CL | SCHEME | RACKET | ELISP | CLOJURE,
    BLOCK = CL | SCHEME | RACKET, // the dialects with #| |#
    NO_BLOCK = ELISP | CLOJURE,
    // Every dialect but Emacs Lisp, the rows where a ? is an ordinary symbol byte rather than the
    // start of a character literal.
    NOT_ELISP = ALL & ~ELISP,
};

// The dialects each row is tried under, in this order; a row's mask picks which of them actually
// run.
constexpr std::array all_dialects{lisp_dialect::common_lisp, lisp_dialect::scheme, lisp_dialect::racket,
                                  lisp_dialect::emacs_lisp, lisp_dialect::clojure};

// Gives the dialect's display name for the scoped traces and for comparing dialects in the suffix
// test.
const char *name_of(lisp_dialect dialect)
{
    switch (dialect) {
    case lisp_dialect::common_lisp:
        return "Common Lisp";
    case lisp_dialect::scheme:
        return "Scheme";
    case lisp_dialect::racket:
        return "Racket";
    case lisp_dialect::emacs_lisp:
        return "Emacs Lisp";
    case lisp_dialect::clojure:
        return "Clojure";
    }
    // Reached only by a value that matches none of the five cases above.
    return "?";
}

// Each row's text is linted in every dialect its mask names, under every vector search available
// and every buffer size, once as written and once moved right by SHIFT blanks, and the whole
// report must equal the row's place, with "" meaning no fault.
TEST(LispLexer, CountsNoBracketInCommentsStringsOrCharacters)
{
    struct row {
        // A mask of the dialect bits above, for example BLOCK for the rows that need #| |#
        // comments.
        unsigned dialects;
        // Only a label for the trace, naming the case the row checks.
        const char *what;
        // The bytes linted, fed through the lexer under the path that selects the dialect.
        std::string text;
        // parencheck-where's place line for the linter's first fault.
        std::string place;
    };
    // A hundred bytes, so a comment, string or block comment built with it runs past one block as
    // the SHIFT comment sizes blocks. For example, "a long string" puts its ( at column 1, quote
    // at 2, x's at 3 to 102, the inner ( at 103, quote at 104, blank at 105 and ] at 106, hence
    // the 1:106 fault.
    const std::string x100(100, 'x');
    // Seventy blanks, long enough that a | or # and the byte completing its pair land in different
    // blocks. In "a # passed over before its |" the inner #| is at columns 73–74, its |# at
    // 145–146, the outer |# at 148–149, so the stray ) is at 150.
    const std::string blanks70(70, ' ');
    // Each row holds one case. Where a text faults, place is the first fault only, for example "a
    // ? inside a symbol" is ( then seventy x's at columns 2–71, ? at 72, ) at 73 and the extra )
    // at 74.
    const row rows[] = {
        // What every dialect reads alike.
        {ALL, "code", "(defun f (x) [1 2] {a b})\n", ""},
        {ALL, "Clojure's sets and functions", "#{1 2} #(inc %) [a] {b c}", ""},
        {ALL, "wrong family", "(a]", "<stdin>:1:3: ']' does not close '(' opened at 1:1\n"},
        {ALL, "nothing open", "(a))\n", "<stdin>:1:4: ')' with nothing open\n"},
        {ALL, "an empty text", "", ""},
        {ALL, "a comment", "(f) ; ( [\n", ""},
        {ALL, "a comment ends at its line", "; (\n)", "<stdin>:2:1: ')' with nothing open\n"},
        {ALL, "a comment runs past a carriage return", "; (\r)", ""},
        {ALL, "a comment at the end of the text", "(f) ; (", ""},
        {ALL, "a quote and a backslash in a comment", "; \" \\\n(", "<stdin>:2:1: '(' is never closed\n"},
        {ALL, "the first byte opens a comment", ";(", ""},
        {ALL, "a long comment", "(f) ;" + x100 + " (\n)", "<stdin>:2:1: ')' with nothing open\n"},
        {ALL, "strings", R"((f "(" "]" "{"))", ""},
        {ALL, "a string spans lines", "\"(\n)\" ]", "<stdin>:2:4: ']' with nothing open\n"},
        {ALL, "an escaped quote", R"((f "\"("))", ""},
        {ALL, "an escaped backslash ends nothing", R"("\\" ()", "<stdin>:1:6: '(' is never closed\n"},
        {ALL, "a string's backslash takes a newline", "\"\\\n(\" )", "<stdin>:2:4: ')' with nothing open\n"},
        {ALL, "a ; in a string", "(f \";\") ]", "<stdin>:1:9: ']' with nothing open\n"},
        {ALL, "a string left open runs to the end", "(f \"(\n)", "<stdin>:1:4: '\"' is never closed\n"},
        {ALL, "a string left open after a backslash", "(\"\\", "<stdin>:1:2: '\"' is never closed\n"},
        {ALL, "the first byte opens a string", "\"(\"", ""},
        {ALL, "a long string", "(\"" + x100 + "(\" ]", "<stdin>:1:106: ']' does not close '(' opened at 1:1\n"},
        {ALL, "characters", R"((f #\( #\) #\[))", ""},
        {ALL, "a symbol's escaped byte", "(foo\\( bar\\])", ""},
        {ALL, "Clojure's characters", R"((str \( \) \{))", ""},
        {ALL, "a backslash takes a quote", "\\\" (", "<stdin>:1:4: '(' is never closed\n"},
        {ALL, "a backslash takes a ;", "\\; (", "<stdin>:1:4: '(' is never closed\n"},
        {ALL, "a backslash takes a newline", "\\\n(", "<stdin>:2:1: '(' is never closed\n"},
        {ALL, "a backslash takes a backslash", "\\\\(", "<stdin>:1:3: '(' is never closed\n"},
        {NO_BLOCK, "a backslash takes the # of #|", "#\\#|(", "<stdin>:1:5: '(' is never closed\n"},
        {BLOCK, "a backslash takes the # of #|, its | quotes", "#\\#|(", "<stdin>:1:4: '|' is never closed\n"},
        {ALL, "a backslash at the end of the text", "(f)\\", ""},
        {ALL, "a backslash at the end, a bracket open", "(\\", "<stdin>:1:1: '(' is never closed\n"},
        {ALL, "a # before a string", "(re-find #\"[(]\" s)", ""},
        {ALL, "an escape in a regular expression", R"((re-find #"\(" s))", ""},
        {NO_BLOCK, "a |# in code is code", "(a |# b)", ""},
        {BLOCK, "a |# in code opens bars", "(a |# b)", "<stdin>:1:4: '|' is never closed\n"},
        {ALL, "a #| in a string", "\"#|\" (", "<stdin>:1:6: '(' is never closed\n"},
        {ALL, "a #| in a comment", "; #|\n(", "<stdin>:2:1: '(' is never closed\n"},
        {ALL, "a ? inside a symbol", "(" + std::string(70, 'x') + "?))", "<stdin>:1:74: ')' with nothing open\n"},
        {ALL, "a ? in a comment", "; ?\n(", "<stdin>:2:1: '(' is never closed\n"},

        // Block comments.
        {BLOCK, "a block comment", "#| ( |# (f)", ""},
        {NO_BLOCK, "#| is code", "#| ( |# (f)", "<stdin>:1:4: '(' is never closed\n"},
        {BLOCK, "block comments nest", "#| #| |# ( |# x", ""},
        {NO_BLOCK, "#| nests nothing", "#| #| |# ( |# x", "<stdin>:1:10: '(' is never closed\n"},
        {BLOCK, "each |# ends one level", "#| #| |# |# )", "<stdin>:1:13: ')' with nothing open\n"},
        {BLOCK, "#|# opens, its # inside", "#|# ( |# )", "<stdin>:1:10: ')' with nothing open\n"},
        {BLOCK, "#||# opens and closes", "#||#(", "<stdin>:1:5: '(' is never closed\n"},
        {BLOCK, "|#| closes, its | after", "#| |#|(", "<stdin>:1:6: '|' is never closed\n"},
        {BLOCK, "#|#| opens two levels", "#|#| |# ( |# )", "<stdin>:1:14: ')' with nothing open\n"},
        {BLOCK, "three levels, closed side by side", "#|#|#|  |#|#|# (", "<stdin>:1:16: '(' is never closed\n"},
        {BLOCK, "a block comment left open", "(#| )", "<stdin>:1:2: '#|' is never closed\n"},
        {BLOCK, "a block comment to the end of the text", "#| (", "<stdin>:1:1: '#|' is never closed\n"},
        {BLOCK, "a block comment ending in a |", "#| (|", "<stdin>:1:1: '#|' is never closed\n"},
        {BLOCK, "a level left open", "#| #| ( |#", "<stdin>:1:1: '#|' is never closed\n"},
        {BLOCK, "quotes and semicolons in a block comment", "#| \" ; |# (", "<stdin>:1:11: '(' is never closed\n"},
        {BLOCK, "a backslash in a block comment takes nothing", "#| \\|# (", "<stdin>:1:8: '(' is never closed\n"},
        {BLOCK, "a block comment over lines", "#|\n(\n|#)", "<stdin>:3:3: ')' with nothing open\n"},
        {BLOCK, "a ; right after a block comment", "#| |#; (\n", ""},
        {BLOCK, "a long block comment", "#|" + x100 + "(|#)", "<stdin>:1:106: ')' with nothing open\n"},
        {BLOCK, "a | passed over before its #", "#|" + blanks70 + "|#(", "<stdin>:1:75: '(' is never closed\n"},
        {BLOCK, "a # passed over before its |", "#|" + blanks70 + "#|" + blanks70 + "|# |#)",
         "<stdin>:1:150: ')' with nothing open\n"},
        {NO_BLOCK, "#| in the middle of code", "#|(|#", "<stdin>:1:3: '(' is never closed\n"},
        {BLOCK, "#| hides a bracket", "#|(|#", ""},

        // Symbols quoted by bars, and datum comments.
        {BLOCK, "a symbol quoted by bars", "(define p '|(|)", ""},
        {BLOCK, "bars in the middle of a symbol", "(f a|(b ]|c)", ""},
        {BLOCK, "a backslash in bars takes the next byte", "(f |a\\|(| )", ""},
        {BLOCK, "bars quote a semicolon", "(f '|;|)", ""},
        {BLOCK, "bars quote a #|", "(f '|#ab#|)", ""},
        {BLOCK, "bars left open", "(f '|(", "<stdin>:1:5: '|' is never closed\n"},
        {NO_BLOCK, "a bar is a symbol's byte", "(f '|(|)", "<stdin>:1:1: '(' is never closed\n"},
        {SCHEME | RACKET, "a datum comment", "(define (f x) (g x #;y))", ""},
        {SCHEME | RACKET, "a datum comment of a list", "(f #;(g (h)) x)", ""},
        {SCHEME | RACKET, "a datum comment's datum is code", "(f #;(g x)", "<stdin>:1:1: '(' is never closed\n"},
        {CL | ELISP | CLOJURE, "no datum comment", "(f #;(g))", "<stdin>:1:1: '(' is never closed\n"},
        {SCHEME | RACKET, "#\\; is a character", "(f #\\;)", ""},

        // Here-strings and CHICKEN's foreign code.
        {SCHEME | RACKET, "a here-string", "(define s #<<EOF\n(\nEOF\n)", ""},
        {SCHEME | RACKET, "a here-string's terminator alone ends it", "#<<EOF\nEOF (\nEOF\n(",
         "<stdin>:4:1: '(' is never closed\n"},
        {SCHEME | RACKET, "a here-string left open", "(f #<<EOF\n(\n", "<stdin>:1:4: '#<<' is never closed\n"},
        {CL | ELISP | CLOJURE, "no here-string", "#<<EOF\n(\nEOF\n", "<stdin>:2:1: '(' is never closed\n"},
        {SCHEME, "foreign code", "#>\nint f(void) { return 0; }\n<#\n(f)", ""},
        {SCHEME, "foreign code left open", "(f)\n#>\n{", "<stdin>:2:1: '#>' is never closed\n"},
        {RACKET, "no foreign code", "#>\n(\n<#\n", "<stdin>:2:1: '(' is never closed\n"},
        {SCHEME, "a symbol's #> is no foreign code", "(f scheme#> (g))", ""},
        {SCHEME | RACKET, "a symbol's #<< is no here-string", "(f a#<<b\n(g))", ""},

        // Chez Scheme's #!eof, which ends the file only where no list is open.
        {SCHEME, "#!eof ends the text", "(f)\n#!eof\nnotes (\n", ""},
        {SCHEME, "#!eof before a comment", "#!eof ; the rest is notes\n)", ""},
        {SCHEME, "#!eof last", "(f)\n#!eof", ""},
        {SCHEME, "#!eof in a list is a datum", "(eq? x #!eof)\n(", "<stdin>:2:1: '(' is never closed\n"},
        {SCHEME, "#!eof after a closed list", "(a (b))#!eof\n(", ""},
        {SCHEME, "#!eofs is no end", "#!eofs\n(", "<stdin>:2:1: '(' is never closed\n"},
        {SCHEME, "a symbol's #!eof is no end", "a#!eof\n(", "<stdin>:2:1: '(' is never closed\n"},
        {SCHEME, "after a fault the verdict stands", "(f))\n#!eof\n", "<stdin>:1:4: ')' with nothing open\n"},
        {CL | RACKET | ELISP | CLOJURE, "no #!eof", "#!eof\n(", "<stdin>:2:1: '(' is never closed\n"},

        // Emacs Lisp's character literals.
        {ELISP, "character literals", R"((list ?( ?) ?\( ?\) ?" ?\" ?; ?[ ?]))", ""},
        {NOT_ELISP, "a ? is code", R"((list ?( ?) ?\( ?\) ?" ?\" ?; ?[ ?]))", "<stdin>:1:22: '\"' is never closed\n"},
        {ELISP, "a ? first in the text", "?(", ""},
        {NOT_ELISP, "a ? first in the text is code", "?(", "<stdin>:1:2: '(' is never closed\n"},
        {ELISP, "a ? after a space", " ?(", ""},
        {ELISP, "a ? after a tab", "\t?(", ""},
        {ELISP, "a ? after a newline", "\n?(", ""},
        {ELISP, "a ? after a carriage return", "\r?(", ""},
        {ELISP, "a ? after a form feed", "\f?(", ""},
        {ELISP, "a ? after a (", "(?()", ""},
        {ELISP, "a ? after a )", "(f)?(", ""},
        {ELISP, "a ? after a [", "[?(]", ""},
        {ELISP, "a ? after a ]", "[a]?(", ""},
        {ELISP, "a ? after a quote", "'?(", ""},
        {ELISP, "a ? after a backquote", "`?(", ""},
        {ELISP, "a ? after a comma", ",?(", ""},
        {ELISP, "a ? after a string", "\"a\"?(", ""},
        {ELISP, "a ? after an escaped blank", "a\\ ?(", ""},
        {ELISP, "a ? after a literal's blank", "? ?(", ""},
        {ELISP, "a ? after a symbol", "foo?(", "<stdin>:1:5: '(' is never closed\n"},
        {ELISP, "a ? after a vertical tab", "\v?(", "<stdin>:1:3: '(' is never closed\n"},
        {ELISP, "a ? after a #", "#?(", "<stdin>:1:3: '(' is never closed\n"},
        {ELISP, "a ? after a {", "{?(}", "<stdin>:1:4: '}' does not close '(' opened at 1:3\n"},
        {ELISP, "a ? after a }", "{a}?(", "<stdin>:1:5: '(' is never closed\n"},
        {ELISP, "a ? after a backslash",
         "\\?"
         "?(",
         "<stdin>:1:4: '(' is never closed\n"},
        {ELISP, "a literal of a ?",
         "?"
         "?(",
         "<stdin>:1:3: '(' is never closed\n"},
        {ELISP, "a ? after a literal's letter", "?a?(", "<stdin>:1:4: '(' is never closed\n"},
        {ELISP, "a ? after a literal's bracket", "?(?(", ""},
        {ELISP, "a literal takes a newline", "?\n)", "<stdin>:2:1: ')' with nothing open\n"},
        {ELISP, "a literal takes a backslash and a newline", "?\\\n)", "<stdin>:2:1: ')' with nothing open\n"},
        {ELISP, "a literal takes one byte after its backslash", "?\\()", "<stdin>:1:4: ')' with nothing open\n"},
        {ELISP, "a ? at the end of the text", "(f ?", "<stdin>:1:1: '(' is never closed\n"},
        {ELISP, "a ?\\ at the end of the text", "(f ?\\", "<stdin>:1:1: '(' is never closed\n"},
        {ELISP, "?\" opens no string", "(f ?\" \")", "<stdin>:1:7: '\"' is never closed\n"},
        {NOT_ELISP, "?\" opens a string", "(f ?\" \")", ""},
        {ELISP, "?; opens no comment", "(f ?;)", ""},
        {NOT_ELISP, "?; opens a comment", "(f ?;)", "<stdin>:1:1: '(' is never closed\n"},
        {ELISP, "a ? in a string", "\"?(\" (", "<stdin>:1:6: '(' is never closed\n"},
        {ELISP, "a ? after blanks passed over", "(f" + blanks70 + "?))", ""},
        {NOT_ELISP, "a ? after blanks is code", "(f" + blanks70 + "?))", "<stdin>:1:75: ')' with nothing open\n"},
        // A string or a comment that the text ends in hides every bracket
        // after it: a fault at its opening.
        {ALL, "a string", "(f \"(", "<stdin>:1:4: '\"' is never closed\n"},
        {BLOCK, "a comment, at its first opening", "(f #| #| |# (", "<stdin>:1:4: '#|' is never closed\n"},
        {CLOJURE, "a regular expression is a string", "(re-find #\"(", "<stdin>:1:11: '\"' is never closed\n"},
        {NO_BLOCK, "no block comment", "(f #| (", "<stdin>:1:7: '(' is never closed\n"},
        {ALL, "after a closing bracket's fault", ") \"(", "<stdin>:1:1: ')' with nothing open\n"},
    };
    // Every row is tried in every combination below, so a row that fails shows which dialect,
    // search and buffer size broke it.
    for (const row &r : rows) {
        // Prepending SHIFT blanks moves each byte SHIFT places, so what sat at a block's start now
        // lands near a block's end and is read across a block edge.
        const std::string shifted = std::string(SHIFT, ' ') + r.text;
        // The report expected for the shifted text, derived by moved_right from the row's place;
        // the unshifted run compares against place itself.
        const std::string shifted_want = moved_right(r.place, SHIFT);
        for (const lisp_dialect dialect : all_dialects) {
            // Skips dialects whose bit is clear in the row's mask, for example an ELISP-only row
            // runs just once per search and buffer size.
            if ((r.dialects & (1U << static_cast<unsigned>(dialect))) == 0) {
                continue;
            }
            // Each way the lexer can search plain bytes that this machine offers, so every search
            // path must agree on every row.
            for (const vector_isa isa : available_vector_isas()) {
                // Each buffer size the tests use, so texts are split by refills at different
                // places and state carried across a refill is exercised.
                for (const std::size_t buffer_size : lexer_buffer_sizes) {
                    // Names the row, dialect, search and buffer size in any failure message from
                    // the checks that follow.
                    SCOPED_TRACE(testing::Message() << r.what << ", " << name_of(dialect) << ", " << name_of(isa)
                                                    << ", buffer " << buffer_size);
                    // The dialect is chosen only by the path's suffix, so this also relies on
                    // path_of giving a name that lisp_dialect_of maps back to the same dialect.
                    EXPECT_EQ(lint_report("lisp", r.text, buffer_size, isa, path_of(dialect)), r.place);
                    // The same text far from the start of a block.
                    EXPECT_EQ(lint_report("lisp", shifted, buffer_size, isa, path_of(dialect)), shifted_want)
                        << "shifted";
                }
            }
        }
    }
}

// With no dialect in the path, the lexer must still read #| |# as a comment and treat ?; as a ?
// followed by a comment.
TEST(LispLexer, ADefaultLexerReadsCommonLisp)
{
    // A text and the whole report expected for it, "" meaning no fault.
    struct row {
        const char *text;
        std::string place;
    };
    const row rows[] = {
        {"#| ( |# (f)", ""},
        {"(f ?;)", "<stdin>:1:1: '(' is never closed\n"},
    };
    // Each row runs under every available search but only the one buffer size passed below.
    for (const row &r : rows) {
        for (const vector_isa isa : available_vector_isas()) {
            SCOPED_TRACE(testing::Message() << r.text << ", " << name_of(isa));
            // Passes 0 as the buffer size and the empty path from path_of(std::nullopt).
            EXPECT_EQ(lint_report("lisp", r.text, 0, isa, path_of(std::nullopt)), r.place);
        }
    }
}

// Maps path names to dialects by their final suffix and checks which names must yield no dialect
// at all.
TEST(LispLexer, AFileIsReadInTheDialectItsNameEndsWith)
{
    struct row {
        const char *path;
        std::optional<lisp_dialect> want;
    };
    // The no-dialect rows show the rules the mapping keeps: the suffix must end the whole path
    // ("a.el.orig", "dir.el/notes"), a name that is only the suffix counts for nothing (".el",
    // "dir/.rkt"), case matters ("a.CL"), and a longer extension is not a match ("a.elc").
    const row rows[] = {
        {"a.lisp", lisp_dialect::common_lisp},
        {"src/a.lsp", lisp_dialect::common_lisp},
        {"a.cl", lisp_dialect::common_lisp},
        {"system.asd", lisp_dialect::common_lisp},
        {"a.scm", lisp_dialect::scheme},
        {"a.ss", lisp_dialect::scheme},
        {"lib.sld", lisp_dialect::scheme},
        {"main.rkt", lisp_dialect::racket},
        {".emacs.d/init.el", lisp_dialect::emacs_lisp},
        {"a.clj", lisp_dialect::clojure},
        {"a.cljs", lisp_dialect::clojure},
        {"a.cljc", lisp_dialect::clojure},
        {"deps.edn", lisp_dialect::clojure},
        {"a.el.orig", std::nullopt},
        {".el", std::nullopt},
        {"dir/.rkt", std::nullopt},
        {"dir.el/notes", std::nullopt},
        {"a.CL", std::nullopt},
        {"a.c", std::nullopt},
        {"a.elc", std::nullopt},
        {"Makefile", std::nullopt},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.path);
        const std::optional<lisp_dialect> got = lisp_dialect_of(r.path);
        // ASSERT stops this row before *got is read when no dialect came back but one was wanted.
        ASSERT_EQ(got.has_value(), r.want.has_value());
        if (r.want.has_value()) {
            // Compares through name_of rather than the enum values themselves.
            EXPECT_EQ(name_of(*got), name_of(*r.want));
        }
    }
    // Compiles only if lisp_dialect_of can run in a constant expression, and checks there that
    // ".rkt" picks Racket.
    static_assert(lisp_dialect_of("a.rkt") == lisp_dialect::racket);
}

} // namespace
