// Makefiles' brackets, as GNU make reads a logical line: its references
// "$(" and "${", nested, the parentheses of a conditional's line, and, in
// a recipe line, the shell's brackets once make has expanded it. GNU make
// itself is the oracle (tests/oracle_make_test.sh): it stops at a
// reference it cannot end, and Pygments' lexer tells where comments lie.
#ifndef PARENCHECK_TESTS_REFERENCE_MAKE_HPP
#define PARENCHECK_TESTS_REFERENCE_MAKE_HPP

#include "reference.hpp"

#include <string_view>

// The brackets that count in a Makefile, in text order; nothing is ever
// left open but brackets.
ref_lexed make_brackets(std::string_view text);

#endif
