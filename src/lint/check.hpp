// The linter's scan of one file: the rule and the places of
// parencheck-where, over the linter's own array of open brackets.
#ifndef PARENCHECK_LINT_CHECK_HPP
#define PARENCHECK_LINT_CHECK_HPP

#include "checker.hpp"
#include "open_kinds.hpp"

#include <cstdio>
#include <type_traits>
#include <utility>

// One difference from parencheck-where: a linter has nothing to wait for
// after a fault, so it takes no value past it, and an endless or held-open
// input is answered at once.
inline constexpr program lint_rules{
    .name = "parencheck-lint", .reports_place = true, .takes_value_past_fault = false, .guesses_fix = true};

// The byte rule of text makes no guess of where a fix belongs: following
// the lines would cost it more than its whole scan, and a text of no
// language is the file whose indentation says least. A lexer may say the
// same of its language (guesses_fix = false).
inline constexpr program lint_rules_without_guess{
    .name = "parencheck-lint", .reports_place = true, .takes_value_past_fault = false, .guesses_fix = false};

template <typename Lexer> constexpr bool guesses_fix_for()
{
    if constexpr (requires { Lexer::guesses_fix; }) {
        return Lexer::guesses_fix;
    }
    return Lexer::knows_language;
}

// Checks one stream. open serves file after file: it is left empty, with
// its room kept, so that memory stays bounded by the deepest file's nesting.
// Without guess (--no-hint), the scan is the one without the guess, which
// then costs neither its time nor its records.
template <typename Lexer = text_lexer>
scan_result lint_scan(std::FILE *in, kind_array &open, vector_isa isa, Lexer &&lexer, bool guess = true)
{
    scan_result result{};
    if constexpr (guesses_fix_for<std::remove_cvref_t<Lexer>>()) {
        if (guess) {
            result = scan_with<lint_rules>(in, open, isa, std::forward<Lexer>(lexer));
            open.clear();
            return result;
        }
    }
    result = scan_with<lint_rules_without_guess>(in, open, isa, std::forward<Lexer>(lexer));
    open.clear();
    return result;
}

template <typename Lexer = text_lexer>
scan_result lint_scan(std::FILE *in, kind_array &open, vector_isa isa = best_vector_isa(), bool guess = true)
{
    return lint_scan(in, open, isa, Lexer{}, guess);
}

#endif
