// JavaScript's brackets, for .js .mjs .cjs .jsx and TypeScript's .ts .mts
// .cts .tsx alike, as acorn's tokenizer finds them in JavaScript: the oracle
// it is checked against is that tokenizer, and whether a '/' begins a
// regular expression is told from the token before it as acorn tells it,
// but at the few places js.cpp names.
#ifndef PARENCHECK_TESTS_REFERENCE_JS_HPP
#define PARENCHECK_TESTS_REFERENCE_JS_HPP

#include "reference.hpp"

#include <string_view>

// The ( ) [ ] { } of the code, in text order: none in a comment, a string, a
// regular expression or a template's text. The "${" that opens a template's
// substitution counts as a '{' at its brace, and the '}' that ends the
// substitution closes it. JSX's text and TypeScript's types are read as code.
// A comment, a string, a template or a regular expression that the text ends
// in is left open, at its first byte: a template's backquote, whatever
// substitutions it went through.
ref_lexed js_brackets(std::string_view text);

#endif
