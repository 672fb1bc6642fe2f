// Python, as its own tokenizer sees it (3.11): a bracket inside a comment or
// a string literal is not one.
//
// A string's prefix (any case and order of r, b, u, f) changes nothing
// here: in a raw string too, a backslash keeps the next quote from ending
// it, and an f-string is one string, its braces included. A string in
// single quotes that reaches the end of its line unclosed ends there, as a
// C lexer ends one; Python rejects such a file anyway. A string that the
// text ends in is told (left_open) at its first quote: its prefix is never
// read.
#ifndef PARENCHECK_LEXERS_PYTHON_HPP
#define PARENCHECK_LEXERS_PYTHON_HPP

#include "blocks.hpp"
#include "lexer.hpp"
#include "places.hpp"

#include <cstdio>
#include <string_view>

struct python_lexer {
    using specials = byte_set<'#', '\'', '"', '\\'>;
    // A line that ends with ':' opens a block of deeper lines.
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 0,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = true,
                                         .guesses_fix = true};

    // Every file of the language is read alike, whatever its name.
    static python_lexer for_file(std::string_view /*path*/, std::string_view /*head*/)
    {
        return python_lexer{};
    }

    // The next bracket of the code, or the end.
    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        for (;;) {
            const int c = reader.next_marked(BRACKETS | SPECIALS);
            switch (c) {
            case '#':
                skip_to_newline(reader);
                break;
            case '\'':
            case '"':
                skip_string(reader, c);
                break;
            case '\\':
                // A line's continuation, or a stray backslash: neither
                // opens anything.
                break;
            default:
                return lexed::of_value(c);
            }
        }
    }

    // It keeps nothing that needs memory.
    [[nodiscard]] static bool out_of_memory()
    {
        return false;
    }

    // The string the text ended in, if any.
    [[nodiscard]] const open_token &left_open() const
    {
        return left_open_;
    }

  private:
    // The rest of a string whose opening quote has been taken.
    template <typename Cursor> void skip_string(Cursor &reader, int quote)
    {
        const place at = reader.places().here();
        bool triple = false;
        if (reader.peek() == quote) {
            reader.next_value();
            if (reader.peek() != quote) {
                return; // empty
            }
            reader.next_value();
            triple = true;
        }
        for (;;) {
            int c = reader.next_marked(SPECIALS | NEWLINES);
            if (c == '\\') {
                // Whatever it escapes, a quote or a newline included.
                c = reader.next_value() == EOF ? EOF : 0;
            }
            if (c == EOF) {
                left_open_.at = at;
                left_open_.spelling.add_run(static_cast<char>(quote), triple ? 3 : 1);
                return;
            }
            if (c == '\n') {
                if (!triple) {
                    return;
                }
            } else if (c == quote) {
                if (!triple || closes_triple(reader, quote)) {
                    return;
                }
            }
        }
    }

    // After one quote of a triple-quoted string: whether two more follow,
    // taken if they do.
    template <typename Cursor> static bool closes_triple(Cursor &reader, int quote)
    {
        for (int more = 0; more < 2; ++more) {
            if (reader.peek() != quote) {
                return false;
            }
            reader.next_value();
        }
        return true;
    }

    open_token left_open_{};
};

static_assert(is_lexer<python_lexer>);

#endif
