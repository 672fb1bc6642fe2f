// What a lexer is to the scan (checker.hpp): the traits it declares, every
// one of them, the value it returns for each stop, and the questions the
// scan asks it at the end. A trait left out or misspelt, or a lexer that
// does not answer as the scan asks, fails the build where the lexer is
// declared (static_assert(is_lexer<...>) next to each), rather than taking
// a default that reads its language wrongly.
#ifndef PARENCHECK_LEXER_HPP
#define PARENCHECK_LEXER_HPP

#include "blocks.hpp"
#include "cursor.hpp"
#include "file_buffer.hpp"
#include "places.hpp"
#include "vectors.hpp"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <type_traits>

// A value of the traits that must be given: it has no default, so a
// lexer's traits that leave it out do not compile.
template <typename T> struct declared {
    // NOLINTNEXTLINE(google-explicit-constructor): a trait is written as its value.
    constexpr declared(T v) : value(v)
    {
    }
    // NOLINTNEXTLINE(google-explicit-constructor): and read as its value.
    constexpr operator T() const
    {
        return value;
    }
    T value;
};

// What a lexer tells the scan of itself, before it reads a byte.
struct lexer_traits {
    // False for the byte rule alone: the scan takes the first value itself,
    // whatever it is, and its runs of bytes need no lexer.
    declared<bool> knows_language;
    // How many of the last bytes taken the lexer reads back (cursor.hpp's
    // recent()), at most what the linter's source keeps behind
    // (file_buffer.hpp).
    declared<std::size_t> recent_bytes;
    // Whether it asks for the bytes each search passed over (cursor.hpp's
    // passed()): all of them, or the last 64 KiB (file_buffer.hpp).
    declared<bool> looks_back;
    // Whether it tells of a preprocessor's directives (conditionals.hpp).
    declared<bool> has_directives;
    // Whether a line that ends with ':' opens a block of deeper lines
    // (hint.hpp).
    declared<bool> colon_opens_block;
    // Whether the linter guesses where a fault's fix belongs from the
    // indentation of the language's files (hint.hpp).
    declared<bool> guesses_fix;
};

// What a lexer with directives tells besides bracket bytes and the end.
enum class preprocessor_event : std::uint8_t {
    directive_begins,
    directive_ends,
    conditional_opens, // after the directive #if, #ifdef or #ifndef
    branch_turns,      // after #elif or #else
    conditional_ends,  // after #endif
};

// What a lexer returns at each stop: a byte for the scan (a bracket, or any
// byte to the rule that takes every one), the end of the text, or an event
// of the preprocessor. One 16-bit field, a byte as itself, so that making
// one of a byte and reading it back cost nothing in the scan's loop.
class lexed {
  public:
    static constexpr lexed of_byte(unsigned char byte)
    {
        return lexed{byte};
    }
    static constexpr lexed end()
    {
        return lexed{END};
    }
    static constexpr lexed of_event(preprocessor_event event)
    {
        return lexed{static_cast<std::uint16_t>(FIRST_EVENT + static_cast<unsigned>(event))};
    }
    // A cursor's value (cursor.hpp): a byte, or EOF for the end.
    static constexpr lexed of_value(int c)
    {
        return c == EOF ? end() : of_byte(static_cast<unsigned char>(c));
    }

    [[nodiscard]] constexpr bool is_end() const
    {
        return value_ == END;
    }
    [[nodiscard]] constexpr bool is_event() const
    {
        return value_ >= FIRST_EVENT;
    }
    // The byte, when it is neither the end nor an event.
    [[nodiscard]] constexpr unsigned char byte() const
    {
        return static_cast<unsigned char>(value_);
    }
    // The event, when is_event().
    [[nodiscard]] constexpr preprocessor_event event() const
    {
        return static_cast<preprocessor_event>(value_ - FIRST_EVENT);
    }

    friend constexpr bool operator==(lexed, lexed) = default;

  private:
    // Past every byte: the end, then the events.
    static constexpr std::uint16_t END = 0x100;
    static constexpr std::uint16_t FIRST_EVENT = 0x200;

    constexpr explicit lexed(std::uint16_t value) : value_(value)
    {
    }

    std::uint16_t value_;
};

static_assert(std::is_trivially_copyable_v<lexed> && sizeof(lexed) == 2);

// The cursor a lexer is read with, as the linter makes it: what the lexer
// is checked against.
template <typename Lexer>
using cursor_for = cursor<file_buffer, no_places, vec_swar, typename Lexer::specials, Lexer::traits.recent_bytes,
                          Lexer::traits.looks_back>;

// Every lexer: its traits, all of them; the next value of the text; whether
// it found no memory for what it keeps, at any time so far (false for good
// where it keeps nothing); the token the text ended in, if any (an empty
// spelling for none); and the lexer of a file by its name and its first
// bytes.
// clang-format off
template <typename Lexer>
concept is_lexer = std::same_as<std::remove_cv_t<decltype(Lexer::traits)>, lexer_traits> &&
                   requires { typename Lexer::specials; } &&
                   requires(Lexer &lexer, const Lexer &read, cursor_for<Lexer> &reader, std::string_view path,
                            std::string_view head) {
                       { lexer.next_bracket(reader) } -> std::same_as<lexed>;
                       { read.out_of_memory() } -> std::same_as<bool>;
                       { read.left_open() } -> std::same_as<const open_token &>;
                       { Lexer::for_file(path, head) } -> std::same_as<Lexer>;
                   };
// clang-format on

// A lexer as a function takes it, by value or by reference.
template <typename Lexer>
concept lexer_argument = is_lexer<std::remove_cvref_t<Lexer>>;

// What a lexer that keeps no token open answers left_open().
inline constexpr open_token no_token_left_open{};

// Takes the rest of a line, its newline included, or of the text: a
// comment's that runs to its line's end.
template <typename Cursor> void skip_to_newline(Cursor &reader)
{
    int c = 0;
    do {
        c = reader.next_marked(NEWLINES);
    } while (c != '\n' && c != EOF);
}

#endif
