// TOML's brackets, for .toml files, Cargo.lock and poetry.lock alike, as the
// linter reads them. Python's tomllib tells whether a file is TOML, not
// where its brackets are, so the places come from this lexer: the oracle
// test (tests/oracle_toml_test.sh) checks that every bracket it finds is
// one that tomllib cannot do without, and that a bracket byte it skips is
// one whose loss tomllib does not notice.
#ifndef PARENCHECK_TESTS_REFERENCE_TOML_HPP
#define PARENCHECK_TESTS_REFERENCE_TOML_HPP

#include "reference.hpp"

#include <string_view>

// The [ ] and { } of arrays, inline tables and table headers, in text
// order: none in a '#' comment or in a string of any of the four kinds,
// quoted keys among them; ( ) never count. A multi-line string that the
// text ends in is left open.
ref_lexed toml_brackets(std::string_view text);

#endif
