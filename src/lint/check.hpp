// The linter's scan of one file: the rule and the places of
// parencheck-where, over the linter's own array of open brackets.
#ifndef PARENCHECK_LINT_CHECK_HPP
#define PARENCHECK_LINT_CHECK_HPP

#include "checker.hpp"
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
template <typename Lexer = text_lexer>
scan_result lint_scan(std::FILE *in, kind_array &open, vector_isa isa, Lexer &&lexer)
{
    constexpr const program &rules =
        guesses_fix_for<std::remove_cvref_t<Lexer>>() ? lint_rules : lint_rules_without_guess;
    const scan_result result = scan_with<rules>(in, open, isa, std::forward<Lexer>(lexer));
    open.clear();
    return result;
}

template <typename Lexer = text_lexer>
scan_result lint_scan(std::FILE *in, kind_array &open, vector_isa isa = best_vector_isa())
{
    return lint_scan(in, open, isa, Lexer{});
}

// A file of the lexer's language, named path: its lexer is the one its
// name says (a dialect's). The guess is made either way, and dropped when
// no hint is asked for: a scan without it would be a second copy of every
// language's scan to compile.
template <typename Lexer>
scan_result lint_scan_file(std::FILE *in, kind_array &open, vector_isa isa, std::string_view path, bool hint)
{
    scan_result result = lint_scan(in, open, isa, Lexer::for_file(path));
    if (!hint) {
        result.fault.hint = {};
    }
    return result;
}

#endif
