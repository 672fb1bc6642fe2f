// JavaScript's brackets, for .js .mjs .cjs .jsx and TypeScript's .ts .mts
// .cts .tsx alike, as acorn's tokenizer finds them in JavaScript: the oracle
// it is checked against is that tokenizer, and whether a '/' begins a
// regular expression is told from the token before it as acorn tells it,
// but at the few places js.cpp names.
#ifndef PARENCHECK_TESTS_REFERENCE_JS_HPP
#define PARENCHECK_TESTS_REFERENCE_JS_HPP

#include "reference.hpp"

#include <string_view>
#include <vector>

// The ( ) [ ] { } of the code, in text order: none in a comment, a string, a
// regular expression or a template's text. The "${" that opens a template's
// substitution counts as a '{' at its brace, and the '}' that ends the
// substitution closes it. JSX's text and TypeScript's types are read as code.
std::vector<ref_bracket> js_brackets(std::string_view text);

#endif
