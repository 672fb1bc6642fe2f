// The Lisp family's brackets: Common Lisp, Scheme, Racket, Emacs Lisp and
// Clojure, each a dialect of one lexer. A ';' comment, a '"' string and the
// byte a backslash takes read alike in all five; the dialects part only on
// '#|' comments, which Common Lisp, Scheme and Racket nest, and on Emacs
// Lisp's '?' character literals. No other reader syntax is known: Common
// Lisp's |symbol| bars, Racket's here-strings and every reader macro are
// code, their brackets included. The linter's lexer is fuzzed against this
// one.
#ifndef PARENCHECK_TESTS_REFERENCE_LISP_HPP
#define PARENCHECK_TESTS_REFERENCE_LISP_HPP

#include "reference.hpp"

#include <string_view>

enum class ref_lisp_dialect {
    common_lisp, // and any file whose name does not tell
    scheme,
    racket,
    emacs_lisp,
    clojure,
};

// The dialect told by the ending of a file's name, as the linter matches
// endings (byte for byte, case included): .lisp .lsp .cl .asd, .scm .ss .sld,
// .rkt, .el, .clj .cljs .cljc .edn. A file picked by a mode line or a "#!"
// line has none of these, and is read as Common Lisp.
ref_lisp_dialect ref_lisp_dialect_of(std::string_view path);

// The ( ) [ ] { } of the code, in text order: none in a comment, a string,
// an Emacs Lisp character literal or the byte after a backslash. Comments
// and strings left open run to the end of the text, and are left open.
ref_lexed lisp_brackets(std::string_view text, ref_lisp_dialect dialect);

#endif
