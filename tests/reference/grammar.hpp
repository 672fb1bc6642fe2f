// Grammars of yacc (bison) and lex (flex): a byte at a time, each byte
// marked C (kept), a bracket or comment of the grammar (kept), or other
// (a blank); the copy so made is checked by the C family's reference. The
// C is C++ for a file so named (.yy, .ll) or a grammar that asks for it.
#ifndef PARENCHECK_TESTS_REFERENCE_GRAMMAR_HPP
#define PARENCHECK_TESTS_REFERENCE_GRAMMAR_HPP

#include "reference.hpp"

#include <string>
#include <string_view>

// The copy of a grammar that the C family's rules read: its C, and its
// grammar's brackets and comments, where they stand; blanks elsewhere.
std::string yacc_c_copy(std::string_view text);
std::string lex_c_copy(std::string_view text);

// The first fault of a grammar in a file so named.
ref_fault yacc_first_fault(std::string_view path, std::string_view text);
ref_fault lex_first_fault(std::string_view path, std::string_view text);

#endif
