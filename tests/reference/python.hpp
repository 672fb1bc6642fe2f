// Python's brackets as Python 3.11's own tokenize module finds them: the
// oracle it is checked against is that module, quirks included.
#ifndef PARENCHECK_TESTS_REFERENCE_PYTHON_HPP
#define PARENCHECK_TESTS_REFERENCE_PYTHON_HPP

#include "reference.hpp"

#include <string_view>

// The ( ) [ ] { } that tokenize gives as operators, in text order: none in a
// comment or a string (an f-string's braces included, as 3.11 keeps an
// f-string whole). Lines end at '\n' alone, as tokenize reads them: a lone
// '\r' ends no line, only a comment that follows code on its line. A string
// still open at the end, where tokenize stops, is left open at its quote.
ref_lexed python_brackets(std::string_view text);

// The same as the linter reads them, which parts from tokenize only on what
// Python rejects: a string in single quotes ends at its line's end if
// nothing closes it first, where tokenize makes its quote a stray token and
// reads the rest of the line as code, and a '\r' is a byte like any other.
// The linter's lexer is fuzzed against this one. A string that the text ends
// in, in single quotes too, is left open at its first quote.
ref_lexed python_brackets_as_linter(std::string_view text);

#endif
