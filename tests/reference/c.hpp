// The C family's brackets: C and the languages that took its comments and
// quotes, each a dialect of one lexer. C, C++, Objective-C and CUDA have
// clang's raw lexer for an oracle; the others, their unit tests alone.
#ifndef PARENCHECK_TESTS_REFERENCE_C_HPP
#define PARENCHECK_TESTS_REFERENCE_C_HPP

#include "lexers/c_dialects.hpp"
#include "reference.hpp"

#include <optional>
#include <string_view>

// The brackets outside comments and literals, in text order, directives and
// every branch of a conditional included; and the comment or literal the text
// ends in, left open.
ref_lexed c_brackets(std::string_view text, c_dialect dialect);

// The first fault of the text. In the dialects with a preprocessor (C, C++,
// Objective-C, CUDA, C#) a directive's brackets are checked on their own and
// each branch of a conditional starts from the nesting at its #if; in the
// others, every bracket joins one nesting. A comment or literal left open is
// a fault after any closing bracket's, before any bracket's left open.
ref_fault c_first_fault(std::string_view text, c_dialect dialect);

#endif
