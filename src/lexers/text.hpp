// The byte rule: every bracket byte is a bracket. The lexer of the programs,
// and of the linter's files in no language it knows.
#ifndef PARENCHECK_LEXERS_TEXT_HPP
#define PARENCHECK_LEXERS_TEXT_HPP

#include "blocks.hpp"
#include "lexer.hpp"
#include "places.hpp"

#include <string_view>

struct text_lexer {
    using specials = byte_set<>;
    // The scan takes the first value itself, whatever it is. No guess of
    // where a fix belongs (lint/check.hpp).
    static constexpr lexer_traits traits{.knows_language = false,
                                         .recent_bytes = 0,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = false};

    // Every file of the language is read alike, whatever its name.
    static text_lexer for_file(std::string_view /*path*/, std::string_view /*head*/)
    {
        return text_lexer{};
    }

    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        return lexed::of_value(reader.next_bracket());
    }

    // It keeps nothing, and no token is ever open.
    [[nodiscard]] static bool out_of_memory()
    {
        return false;
    }
    [[nodiscard]] static const open_token &left_open()
    {
        return no_token_left_open;
    }
};

static_assert(is_lexer<text_lexer>);

#endif
