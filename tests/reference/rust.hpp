// Rust's brackets in .rs files, read as rustc's lexer reads comments,
// strings and character literals, but for the few literals rustc rejects,
// which are read the plain way rust.cpp names. No tokenizer is its oracle:
// its unit tests alone, and the linter is fuzzed against it.
#ifndef PARENCHECK_TESTS_REFERENCE_RUST_HPP
#define PARENCHECK_TESTS_REFERENCE_RUST_HPP

#include "reference.hpp"

#include <string_view>

// The ( ) [ ] { } of the code, in text order: none in a comment (block
// comments nest), a string of any kind (raw ones included) or a character
// literal. Attributes and macro calls are code, their strings strings. A
// block comment or a string that the text ends in is left open.
ref_lexed rust_brackets(std::string_view text);

#endif
