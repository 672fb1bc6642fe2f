// m4's brackets as autoconf sets it (configure.ac, aclocal.m4, .m4 files):
// the quotes '[' and ']', and the parentheses of macro calls outside them.
// GNU m4 reads the same tokens; this lexer is checked against m4 itself on
// real files (tests/oracles/m4_oracle.sh), and the linter against it.
#ifndef PARENCHECK_TESTS_REFERENCE_M4_HPP
#define PARENCHECK_TESTS_REFERENCE_M4_HPP

#include "reference.hpp"

#include <string_view>

// Every '[' and ']' but a comment's; the '(' right after a name, the ')'
// that closes it and the parentheses nested between, outside quotes. None
// after a "dnl" or in a '#' comment outside quotes. Nothing is left open
// but brackets.
ref_lexed m4_brackets(std::string_view text);

#endif
