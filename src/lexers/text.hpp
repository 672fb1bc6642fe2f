// The byte rule: every bracket byte is a bracket. The lexer of the programs,
// and of the linter's files in no language it knows.
#ifndef PARENCHECK_LEXERS_TEXT_HPP
#define PARENCHECK_LEXERS_TEXT_HPP

#include "blocks.hpp"

#include <string_view>

struct text_lexer {
    using specials = byte_set<>;
    // The scan takes the first value itself, whatever it is.
    static constexpr bool knows_language = false;

    // Every file of the language is read alike, whatever its name.
    static text_lexer for_file(std::string_view /*path*/)
    {
        return text_lexer{};
    }

    template <typename Cursor> int next_bracket(Cursor &reader)
    {
        return reader.next_bracket();
    }
};

#endif
