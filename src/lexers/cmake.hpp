// CMake (CMakeLists.txt, .cmake), as cmake-language(7) reads its tokens:
// the parentheses of its commands, unquoted arguments' nested ones among
// them, count, and so do the braces of its variable references, "${",
// "$ENV{" and "$CACHE{" with the '}' that closes each, which nest
// ("${a_${b}}"). A reference ends with its argument: after a blank, '(',
// ')', '#' or '"', a '}' is a byte, as is every brace that is no
// reference's and every '[' and ']' but a bracket argument's or comment's
// delimiters. A generator expression's "$<" and ">" are bytes too.
//
// None counts in a quoted argument ("...", where a backslash takes the byte
// after it, a newline too), a bracket argument ("[[ ]]", "[==[ ]==]": '[',
// any number of '=', '[', closed by ']', as many '=' and ']'), a bracket
// comment ('#' right before such an opening) or a line comment ('#' to the
// end of its line), nor after a backslash in code ("\(", "\$"), which takes
// the byte after it but a newline. A "${" in a quoted argument is not read:
// its braces are the quoted argument's bytes. A bracket argument begins
// only where an argument can: at the text's start, after a blank, '(' or
// ')', or right where a bracket argument, a bracket comment or a quoted
// argument that began where an argument can ends; elsewhere, as in
// "a[[b]]" or after the quotes inside an unquoted argument (CMake's legacy
// "a\"b c\"[[x]]", one argument), '[' is a byte of the argument.
// A quoted argument, a bracket argument or a bracket comment that the text
// ends in is told (left_open) at its first byte.
//
// In code the search stops at brackets and at '#', '"', '\' and '$', never
// at a blank: whether the byte before a '[' passed over by the search is a
// blank is read back from the last bytes taken. Inside a reference every
// byte is taken, so that the blank that ends it is seen.
//
// Not known: the rest of CMake. A command's name, an argument out of a
// command, a make variable "$(NAME)" (whose parentheses always balance) and
// an argument's validity are not checked.
#ifndef PARENCHECK_LEXERS_CMAKE_HPP
#define PARENCHECK_LEXERS_CMAKE_HPP

#include "blocks.hpp"
#include "brackets.hpp"
#include "lexer.hpp"
#include "places.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace cmake_detail {

// The bytes that end an unquoted argument, after which one may begin.
constexpr bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace cmake_detail

class cmake_lexer {
  public:
    using specials = byte_set<'#', '"', '\\', '$'>;
    // It reads back the byte before a '[', the '[' taken last.
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 2,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = true};

    // Every file of the language is read alike, whatever its name.
    static cmake_lexer for_file(std::string_view /*path*/, std::string_view /*head*/)
    {
        return cmake_lexer{};
    }

    // The next bracket of the code, or the end.
    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        for (;;) {
            const int c = references_ != 0 ? reader.next_value() : reader.next_marked(BRACKETS | SPECIALS);
            if (c == EOF) {
                return lexed::end();
            }
            // Where an argument may begin, before this byte: as the lexer
            // left it, or as the byte passed over before it says.
            const bool start = reader.offset() - 1 == seen_ ? argument_start_ : blank_before(reader);
            argument_start_ = false;
            const int found = byte(reader, c, start);
            seen_ = reader.offset();
            if (found != EOF) {
                return lexed::of_byte(static_cast<unsigned char>(found));
            }
        }
    }

    // It keeps nothing that needs memory.
    [[nodiscard]] static bool out_of_memory()
    {
        return false;
    }

    // The quoted argument, bracket argument or bracket comment the text
    // ended in, if any.
    [[nodiscard]] const open_token &left_open() const
    {
        return left_open_;
    }

  private:
    // A byte of code, c, taken, after which an argument may begin if start:
    // the bracket it is or ends with, or EOF for none.
    template <typename Cursor> int byte(Cursor &reader, int c, bool start)
    {
        switch (c) {
        case '(':
        case ')':
            references_ = 0;
            argument_start_ = true;
            return c;
        case '#':
            references_ = 0;
            comment(reader);
            argument_start_ = true;
            return EOF;
        case '"':
            references_ = 0;
            quoted(reader);
            // Quotes inside an unquoted argument ("-Da=\"b c\"") are of
            // that argument, which goes on after them.
            argument_start_ = start;
            return EOF;
        case '[':
            if (start) {
                const place at = reader.places().here();
                if (const std::uint64_t equals = bracket_opening(reader); equals != NO_OPENING) {
                    bracket_body(reader, equals, at, "");
                    argument_start_ = true;
                }
            }
            return EOF;
        case '\\':
            if (reader.peek() != '\n' && reader.peek() != EOF) {
                reader.next_value();
            }
            return EOF;
        case '$': {
            // "ENV" or "CACHE" whole, or no letter, before the '{'.
            bool named = true;
            if (reader.peek() == 'E') {
                named = takes(reader, "ENV");
            } else if (reader.peek() == 'C') {
                named = takes(reader, "CACHE");
            }
            if (named && reader.peek() == '{') {
                reader.next_value();
                ++references_;
                return '{';
            }
            return EOF;
        }
        case '}':
            if (references_ != 0) {
                --references_;
                return '}';
            }
            return EOF;
        default:
            if (cmake_detail::is_blank(c)) {
                references_ = 0;
                argument_start_ = true;
            }
            return EOF;
        }
    }

    // Whether the byte before the one taken last is a blank; only asked
    // when that byte was passed over by a search, so that there is one.
    template <typename Cursor> static bool blank_before(const Cursor &reader)
    {
        std::array<char, 2> last{};
        reader.recent(last.data(), last.size());
        return cmake_detail::is_blank(static_cast<unsigned char>(last[0]));
    }

    static constexpr std::uint64_t NO_OPENING = ~std::uint64_t{0};

    // After a '[' taken: the '=' after it and the '[' after those, taken,
    // and how many '=' there were; NO_OPENING, and only the '=' taken,
    // when no '[' follows them.
    template <typename Cursor> static std::uint64_t bracket_opening(Cursor &reader)
    {
        std::uint64_t equals = 0;
        while (reader.peek() == '=') {
            reader.next_value();
            ++equals;
        }
        if (reader.peek() != '[') {
            return NO_OPENING;
        }
        reader.next_value();
        return equals;
    }

    // After a '#' taken: a bracket comment, or a line comment with the
    // newline that ends it.
    template <typename Cursor> void comment(Cursor &reader)
    {
        const place at = reader.places().here();
        if (reader.peek() == '[') {
            reader.next_value();
            if (const std::uint64_t equals = bracket_opening(reader); equals != NO_OPENING) {
                bracket_body(reader, equals, at, "#");
                return;
            }
        }
        skip_to_newline(reader);
    }

    // A bracket argument's or comment's body, after its opening, to the
    // first ']', as many '=' and ']', taken: at the end of the text, it is
    // left open at its first byte, at, spelt with the prefix before it.
    template <typename Cursor>
    void bracket_body(Cursor &reader, std::uint64_t equals, place at, std::string_view prefix)
    {
        for (;;) {
            const int c = reader.next_marked(BRACKETS);
            if (c == EOF) {
                left_open_.at = at;
                left_open_.spelling.add(prefix);
                left_open_.spelling.add('[');
                left_open_.spelling.add_run('=', equals);
                left_open_.spelling.add('[');
                return;
            }
            if (c != ']') {
                continue;
            }
            std::uint64_t n = 0;
            while (reader.peek() == '=') {
                reader.next_value();
                ++n;
            }
            if (n == equals && reader.peek() == ']') {
                reader.next_value();
                return;
            }
        }
    }

    // After a '"' taken: a quoted argument to its closing quote, taken, or
    // left open at its quote at the end of the text.
    template <typename Cursor> void quoted(Cursor &reader)
    {
        const place at = reader.places().here();
        for (;;) {
            int c = reader.next_marked(SPECIALS);
            if (c == '\\') {
                c = reader.next_value();
            } else if (c == '"') {
                return;
            }
            if (c == EOF) {
                left_open_.at = at;
                left_open_.spelling.add('"');
                return;
            }
        }
    }

    // Whether the next bytes are these, taken as far as they match.
    template <typename Cursor> static bool takes(Cursor &reader, std::string_view bytes)
    {
        for (const char b : bytes) {
            if (reader.peek() != static_cast<unsigned char>(b)) {
                return false;
            }
            reader.next_value();
        }
        return true;
    }

    // The references open in the current argument.
    std::uint64_t references_ = 0;
    // How many bytes had been taken when the lexer last handled one itself,
    // and whether an argument may begin after those.
    std::uint64_t seen_ = 0;
    bool argument_start_ = true;
    open_token left_open_{};
};

static_assert(is_lexer<cmake_lexer>);

#endif
