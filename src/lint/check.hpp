// The linter's scan of one file: the rule and the places of
// parencheck-where, over the linter's own array of open brackets.
#ifndef PARENCHECK_LINT_CHECK_HPP
#define PARENCHECK_LINT_CHECK_HPP

#include "checker.hpp"
#include "file_buffer.hpp"
#include "open_kinds.hpp"

#include <cstdio>
#include <string_view>
#include <type_traits>
#include <utility>

// One difference from parencheck-where: a linter has nothing to wait for
// after a fault, so it takes no value past it, and an endless or held-open
// input is answered at once.
inline constexpr program lint_rules{
    .name = "parencheck-lint", .reports_place = true, .takes_value_past_fault = false, .guesses_fix = true};

// The byte rule of text makes no guess of where a fix belongs: following
// the lines would cost it more than its whole scan, and a text of no
// language is the file whose indentation says least. A lexer says so of its
// language with guesses_fix (lexer.hpp), the byte rule's among them.
inline constexpr program lint_rules_without_guess{
    .name = "parencheck-lint", .reports_place = true, .takes_value_past_fault = false, .guesses_fix = false};

// Checks one stream by the rules given, its plain bytes searched with the
// vectors V: the scan that each unit of scan.cpp.in compiles. open serves
// file after file: it is left empty, with its room kept, so that memory
// stays bounded by the deepest file's nesting.
template <const program &Rules, typename V, is_lexer Lexer>
scan_result lint_scan_with(file_input in, kind_array &open, Lexer lexer)
{
    const scan_result result = scan_with_vectors<Rules, V, file_buffer>(in, open, lexer);
    open.clear();
    return result;
}

// The same, with the vectors of isa, chosen at run time: for the tests and
// the fuzzer, compiled where they are.
template <const program &Rules, lexer_argument Lexer>
scan_result lint_scan_by(file_input in, kind_array &open, vector_isa isa, Lexer &&lexer)
{
    const scan_result result = scan_with<Rules, file_buffer>(in, open, isa, std::forward<Lexer>(lexer));
    open.clear();
    return result;
}

// The rules of a language's scan with the guess, where its lexer makes one.
template <is_lexer Lexer>
inline constexpr const program &guessing_rules = Lexer::traits.guesses_fix ? lint_rules : lint_rules_without_guess;

// Checks one stream, with the guess where the language makes one, and
// without it (--no-hint), when it then costs neither its time nor its
// records.
template <lexer_argument Lexer = text_lexer>
scan_result lint_scan(file_input in, kind_array &open, vector_isa isa, Lexer &&lexer, bool guess = true)
{
    if (guess) {
        return lint_scan_by<guessing_rules<std::remove_cvref_t<Lexer>>>(in, open, isa, std::forward<Lexer>(lexer));
    }
    return lint_scan_by<lint_rules_without_guess>(in, open, isa, std::forward<Lexer>(lexer));
}

template <is_lexer Lexer = text_lexer>
scan_result lint_scan(file_input in, kind_array &open, vector_isa isa = best_vector_isa(), bool guess = true)
{
    return lint_scan(in, open, isa, Lexer{}, guess);
}

#endif
