// The linter's scan of one file in the language picked for it: the one
// place that says which lexer reads each language of languages.hpp.
#ifndef PARENCHECK_LINT_LANGUAGE_SCAN_HPP
#define PARENCHECK_LINT_LANGUAGE_SCAN_HPP

#include "lexers/c.hpp"
#include "lexers/js.hpp"
#include "lexers/lisp.hpp"
#include "lexers/python.hpp"
#include "lexers/rust.hpp"
#include "lexers/shell.hpp"
#include "lexers/tex.hpp"
#include "lexers/text.hpp"
#include "lint/check.hpp"
#include "lint/languages.hpp"

#include <cstdio>
#include <string_view>

// path is the file's name, from which a family of dialects picks its own.
inline scan_result lint_scan_language(const language &lang, std::string_view path, std::FILE *in, kind_array &open,
                                      vector_isa isa = best_vector_isa())
{
    switch (lang.id) {
    case language_id::python:
        return lint_scan<python_lexer>(in, open, isa);
    case language_id::c:
        // A name the family does not know is read as C++, whose lexical
        // rules hold for C's and Objective-C's files too.
        return lint_scan<c_lexer>(in, open, isa, c_lexer(c_dialect_of(path).value_or(c_dialect::cpp)));
    case language_id::js:
        return lint_scan<js_lexer>(in, open, isa);
    case language_id::rust:
        return lint_scan<rust_lexer>(in, open, isa);
    case language_id::lisp:
        // A file picked by its first lines is read as Common Lisp.
        return lint_scan<lisp_lexer>(in, open, isa,
                                     lisp_lexer(lisp_dialect_of(path).value_or(lisp_dialect::common_lisp)));
    case language_id::shell:
        return lint_scan<shell_lexer>(in, open, isa);
    case language_id::tex:
        return lint_scan<tex_lexer>(in, open, isa);
    case language_id::text:
        break;
    }
    return lint_scan<text_lexer>(in, open, isa);
}

#endif
