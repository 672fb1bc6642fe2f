// TOML (.toml, Cargo.lock, poetry.lock): the square brackets and braces of
// arrays, inline tables and table headers count, each '[' of "[[a]]" one
// bracket and its "]]" two; parentheses never do, as TOML gives them no
// meaning outside its strings.
//
// Not in a comment, '#' to the end of its line, nor in a string, which
// quoted keys are too: a basic string in double quotes, whose backslash
// escapes the byte after it but a newline, and a literal string in single
// quotes, which escapes nothing, end at their closing quote or at their
// line's end at the latest, as TOML allows no newline in them, and are
// never left open. Three quotes open a multi-line string of that quote,
// basic (its backslash escapes any byte, a newline too) or literal; a run
// of three quotes or more ends it, the whole run taken, so that the one or
// two quotes that TOML lets stand before its closing three ("""a""""") are
// the string's. One that the text ends in is told (left_open) at its first
// quote.
//
// Not known: the rest of TOML. No key, value or table is checked for being
// valid.
#ifndef PARENCHECK_LEXERS_TOML_HPP
#define PARENCHECK_LEXERS_TOML_HPP

#include "blocks.hpp"
#include "lexer.hpp"
#include "places.hpp"

#include <cstdio>
#include <string_view>

class toml_lexer {
  public:
    // The brackets that count are here rather than searched as brackets:
    // the search then passes over parentheses, which are none of TOML's.
    using specials = byte_set<'[', ']', '{', '}', '"', '\'', '#', '\\'>;
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 0,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = true};

    // Every file of the language is read alike, whatever its name.
    static toml_lexer for_file(std::string_view /*path*/, std::string_view /*head*/)
    {
        return toml_lexer{};
    }

    // The next bracket of the code, or the end.
    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        for (;;) {
            const int c = reader.next_marked(SPECIALS);
            switch (c) {
            case '#':
                skip_to_newline(reader);
                break;
            case '"':
            case '\'':
                string(reader, c);
                break;
            case '\\':
                // Outside a string, a backslash escapes nothing.
                break;
            default:
                return lexed::of_value(c);
            }
        }
    }

    // The multi-line string the text ended in, if any.
    [[nodiscard]] const open_token &left_open() const
    {
        return left_open_;
    }

    // It keeps nothing that needs memory.
    [[nodiscard]] static bool out_of_memory()
    {
        return false;
    }

  private:
    // After a quote in code: the rest of its string.
    template <typename Cursor> void string(Cursor &reader, int quote)
    {
        const place at = reader.places().here();
        if (reader.peek() != quote) {
            one_line(reader, quote);
            return;
        }
        reader.next_value();
        if (reader.peek() != quote) {
            return; // an empty string
        }
        reader.next_value();
        multi_line(reader, quote, at);
    }

    // The rest of a one-line string whose opening quote has been read: to
    // its closing quote, or its line's end, newline taken, or the text's.
    template <typename Cursor> static void one_line(Cursor &reader, int quote)
    {
        for (;;) {
            const int c = reader.next_marked(SPECIALS | NEWLINES);
            if (c == quote || c == '\n' || c == EOF) {
                return;
            }
            if (c == '\\' && quote == '"' && reader.peek() != '\n' && reader.peek() != EOF) {
                reader.next_value();
            }
        }
    }

    // The rest of a multi-line string whose three quotes, the first at
    // this place, have been read.
    template <typename Cursor> void multi_line(Cursor &reader, int quote, place at)
    {
        for (;;) {
            int c = reader.next_marked(SPECIALS);
            if (c == '\\' && quote == '"') {
                // Whatever it escapes, a quote or a newline included.
                c = reader.next_value() == EOF ? EOF : 0;
            }
            if (c == EOF) {
                left_open_.at = at;
                left_open_.spelling.add_run(static_cast<char>(quote), 3);
                return;
            }
            if (c == quote) {
                int run = 1;
                while (reader.peek() == quote) {
                    reader.next_value();
                    ++run;
                }
                if (run >= 3) {
                    return;
                }
            }
        }
    }

    open_token left_open_{};
};

static_assert(is_lexer<toml_lexer>);

#endif
