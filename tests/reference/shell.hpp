// The shell's brackets, for .sh and .bash files and those whose "#!" line
// names sh, bash, dash or ksh: one reading for all of them, by the lexical
// rules of the POSIX shell and the quotes bash adds. There is no oracle to
// check it against, as no shell hands out its tokens: its unit tests alone.
#ifndef PARENCHECK_TESTS_REFERENCE_SHELL_HPP
#define PARENCHECK_TESTS_REFERENCE_SHELL_HPP

#include "reference.hpp"

#include <string_view>

// The ( ) [ ] { } of the code, in text order: none in a comment, a string in
// single quotes, $'...' or a here-document's body, and none of a double-quoted
// string's own text, though the code of a "$(", "${" or backquote in it
// counts. The '(' of "$(", both of "$((" and the '{' of "${" count, as do the
// brackets that close them; the '(' before a case pattern and the ')' after it
// do not, nor do a pattern's own bytes. A quote or a backquote the text ends
// in is left open; a here-document's body never is.
ref_lexed shell_brackets(std::string_view text);

#endif
