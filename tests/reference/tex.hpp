// TeX's braces, for .tex .sty .cls .ltx alike, as the linter reads them: with
// TeX's default categories, '@' a letter as in every style file, and no
// \catcode or \makeatother followed, since those change at run time. TeX has
// no tokenizer to run apart from TeX itself, so this lexer has no oracle:
// it is checked by its unit tests, and the linter against it.
#ifndef PARENCHECK_TESTS_REFERENCE_TEX_HPP
#define PARENCHECK_TESTS_REFERENCE_TEX_HPP

#include "reference.hpp"

#include <string_view>

// The { } that group, in text order: none taken by a backslash (\{ \}), in a
// '%' comment, in the body of a \verb, or in the body of a verbatim,
// Verbatim, lstlisting or minted environment; the braces around such an
// environment's name, at its \begin and its \end, count. ( ) [ ] never do.
// Such a body or a \verb that the text ends in is left open.
ref_lexed tex_brackets(std::string_view text);

#endif
