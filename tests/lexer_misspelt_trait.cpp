// A lexer whose traits are wrong in one way, chosen by the macro defined,
// must not compile; with none defined, the same lexer does, so that a
// failure is the fault's and nothing else's (CMakeLists.txt).
#include "lexer.hpp"

#include <string_view>

struct misdeclared_lexer {
    using specials = byte_set<>;
#if defined(MISSPELT_TRAIT)
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_byte = 0,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = false};
#elif defined(MISSING_TRAIT)
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 0,
                                         .looks_back = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = false};
#elif defined(NO_TRAITS)
    static constexpr bool knows_language = true;
#else
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 0,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = false};
#endif

    static misdeclared_lexer for_file(std::string_view /*path*/, std::string_view /*head*/)
    {
        return misdeclared_lexer{};
    }
    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        return lexed::of_value(reader.next_bracket());
    }
    [[nodiscard]] static bool out_of_memory()
    {
        return false;
    }
    [[nodiscard]] static const open_token &left_open()
    {
        return no_token_left_open;
    }
};

static_assert(is_lexer<misdeclared_lexer>);
