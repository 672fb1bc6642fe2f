// CMake's brackets (CMakeLists.txt and .cmake files), as cmake-language(7)
// reads a file's tokens: the parentheses of its commands and the braces of
// its variable references. CMake's own parser lists no tokens; this lexer is
// checked against Pygments' CMake lexer on real files where Pygments reads
// the language as the manual does (tests/oracles/cmake_oracle.py), and the
// linter against it.
#ifndef PARENCHECK_TESTS_REFERENCE_CMAKE_HPP
#define PARENCHECK_TESTS_REFERENCE_CMAKE_HPP

#include "reference.hpp"

#include <string_view>

// The ( ) of the code, and the '{' of each "${", "$ENV{" and "$CACHE{" with
// the '}' that closes it, in text order; none in a quoted argument, a
// bracket argument, a comment or after a backslash. A quoted argument or a
// bracket argument or comment that the text ends in is left open.
ref_lexed cmake_brackets(std::string_view text);

#endif
