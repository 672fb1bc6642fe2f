// YAML (.yml, .yaml), as PyYAML's scanner reads it: only the [ ] { } that
// open and close flow collections count. None counts in a '#' comment (a
// '#' where a token begins, or after a blank in a plain scalar), in a
// quoted scalar ('...' with '' for a quote, "..." with backslash escapes;
// both span lines), in a plain scalar after its first byte (in block
// context, "run: echo ${{ x }} (y" and "a[b"; in flow context a plain
// scalar ends before ",[]{}"), in a block scalar ('|' or '>' and the lines
// more indented than the collection it is in), in a directive ('%' at a
// line's start), a tag ('!' to a blank) or an anchor's or alias's name.
// Parentheses never count.
//
// Where a plain or block scalar ends depends on the indentation of the
// block collections around it: the lexer keeps their columns as PyYAML's
// scanner does (its "indents"), popped before each token at a lesser
// column and pushed at "- ", "? " and at the ": " after a key on the same
// line, at the key's column; "---", "..." and '%' at a line's start empty
// it. Columns are bytes from the line's start; a UTF-8 byte order mark at
// the start takes none. A quoted scalar that the text ends in is told
// (left_open) at its quote.
//
// Only LF ends a line (a CR before it belongs to it); NEL, U+2028 and
// U+2029, which PyYAML also takes for line breaks, are bytes of the line,
// and a lone CR is a blank. It does not check what PyYAML rejects: a tab
// where a token begins, an indicator out of place, a key longer than 1024
// bytes.
#ifndef PARENCHECK_LEXERS_YAML_HPP
#define PARENCHECK_LEXERS_YAML_HPP

#include "blocks.hpp"
#include "growing_array.hpp"
#include "lexer.hpp"
#include "places.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace yaml_detail {

constexpr bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A blank or the end: what ends a tag, and what an indicator stands before.
constexpr bool ends_token(int c)
{
    return c == EOF || is_blank(c);
}

constexpr bool is_flow_indicator(int c)
{
    return c == ',' || c == '[' || c == ']' || c == '{' || c == '}';
}

constexpr bool is_anchor_byte(int c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
}

} // namespace yaml_detail

struct yaml_lexer {
    using specials = byte_set<'\'', '"', '\\'>;
    // A line that ends with ':' opens a block of deeper lines.
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 0,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = true,
                                         .guesses_fix = true};

    // Every file of the language is read alike, whatever its name.
    static yaml_lexer for_file(std::string_view /*path*/, std::string_view /*head*/)
    {
        return yaml_lexer{};
    }

    // The next bracket of a flow collection, or the end.
    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        if (!started_) {
            started_ = true;
            skip_byte_order_mark(reader);
        }
        for (;;) {
            const int c = take(reader);
            if (c == EOF) {
                return lexed::end();
            }
            if (const int bracket = token(reader, c); bracket != 0) {
                return lexed::of_byte(static_cast<unsigned char>(bracket));
            }
            if (!left_open_.spelling.empty()) {
                return lexed::end();
            }
        }
    }

    [[nodiscard]] bool out_of_memory() const
    {
        return out_of_memory_;
    }

    // The quoted scalar the text ended in, if any.
    [[nodiscard]] const open_token &left_open() const
    {
        return left_open_;
    }

  private:
    static constexpr std::uint64_t NONE = ~std::uint64_t{0};

    // The byte that begins a token, taken: the bracket, or 0 when the token
    // is none.
    // NOLINTNEXTLINE(readability-function-cognitive-complexity): a case for each byte that begins a token.
    template <typename Cursor> int token(Cursor &reader, int c)
    {
        using namespace yaml_detail;
        if (c == ' ' || c == '\t' || c == '\r') {
            return 0;
        }
        if (c == '\n') {
            newline();
            return 0;
        }
        if (c == '#') {
            skip_line(reader);
            return 0;
        }
        const std::uint64_t col = pos_ - line_start_;
        unwind(col);
        if (col == 0 && (c == '%' || ((c == '-' || c == '.') && takes_marker(reader, c)))) {
            if (depth_ == 0) {
                indents_.clear();
            }
            key_ = NONE;
            allow_key_ = false;
            if (c == '%') {
                skip_line(reader);
            }
            return 0;
        }
        switch (c) {
        case '[':
        case '{':
            save_key(col);
            ++depth_;
            allow_key_ = true;
            return c;
        case ']':
        case '}':
            if (depth_ != 0) {
                --depth_;
            }
            allow_key_ = false;
            return c;
        case ',':
            if (depth_ == 0) {
                key_ = NONE;
            }
            allow_key_ = true;
            return 0;
        case '-':
        case '?':
            if (ends_token(peek(reader)) || (c == '?' && depth_ != 0)) {
                if (depth_ == 0) {
                    push(col);
                    key_ = NONE;
                }
                allow_key_ = true;
                return 0;
            }
            break;
        case ':':
            if (ends_token(peek(reader)) || depth_ != 0) {
                value(col);
                return 0;
            }
            break;
        case '&':
        case '*':
            save_key(col);
            while (is_anchor_byte(peek(reader))) {
                take(reader);
            }
            return 0;
        case '!':
            save_key(col);
            while (!ends_token(peek(reader))) {
                take(reader);
            }
            return 0;
        case '|':
        case '>':
            if (depth_ == 0) {
                block_scalar(reader);
                return 0;
            }
            break;
        case '\'':
        case '"':
            save_key(col);
            quoted(reader, c);
            return 0;
        default:
            break;
        }
        plain(reader, col);
        return 0;
    }

    // The next byte, from the bytes given back first.
    template <typename Cursor> int take(Cursor &reader)
    {
        if (given_back_ != 0) {
            const back_byte b = back_[back_first_];
            ++back_first_;
            --given_back_;
            pos_ = b.offset;
            return b.byte;
        }
        const int c = reader.next_value();
        pos_ = reader.offset() - 1;
        return c;
    }

    template <typename Cursor> int peek(Cursor &reader)
    {
        return given_back_ != 0 ? back_[back_first_].byte : reader.peek();
    }

    // The column of the next byte.
    template <typename Cursor> std::uint64_t next_column(Cursor &reader)
    {
        return (given_back_ != 0 ? back_[back_first_].offset : reader.offset()) - line_start_;
    }

    // Gives back the last byte taken, after those given back before it:
    // never a bracket, so that the cursor's place is a bracket's when one is
    // returned.
    void give_back(int byte, std::uint64_t offset)
    {
        if (given_back_ == 0) {
            back_first_ = 0;
        }
        back_[back_first_ + given_back_] = back_byte{byte, offset};
        ++given_back_;
    }

    template <typename Cursor> void skip_byte_order_mark(Cursor &reader)
    {
        static constexpr std::array<int, 3> mark{0xEF, 0xBB, 0xBF};
        for (std::uint64_t n = 0; n < mark.size(); ++n) {
            if (peek(reader) != mark[n]) {
                // Bytes of a plain scalar: taken again as such.
                for (std::uint64_t i = 0; i < n; ++i) {
                    give_back(mark[i], i);
                }
                return;
            }
            take(reader);
        }
        // Its bytes are behind the line's start.
        line_start_ = 3;
    }

    // After '-' or '.' at a line's start, taken: whether two more and a
    // blank or the end follow, a document's marker, the two taken if so.
    template <typename Cursor> bool takes_marker(Cursor &reader, int c)
    {
        if (peek(reader) != c) {
            return false;
        }
        const std::uint64_t first = pos_;
        take(reader);
        if (peek(reader) == c) {
            take(reader);
            if (yaml_detail::ends_token(peek(reader))) {
                return true;
            }
            give_back(c, first + 1);
            give_back(c, first + 2);
        } else {
            give_back(c, first + 1);
        }
        // The first is where a plain scalar begins.
        pos_ = first;
        return false;
    }

    void newline()
    {
        line_start_ = pos_ + 1;
        key_ = NONE;
        allow_key_ = true;
    }

    // Whether the top is past this column (none is past nothing).
    [[nodiscard]] bool top_past(std::uint64_t col) const
    {
        return !indents_.empty() && indents_.top() > col;
    }

    void unwind(std::uint64_t col)
    {
        if (depth_ == 0) {
            while (top_past(col)) {
                indents_.pop();
            }
        }
    }

    void push(std::uint64_t col)
    {
        if ((indents_.empty() || indents_.top() < col) && !indents_.push(col)) {
            out_of_memory_ = true;
        }
    }

    void save_key(std::uint64_t col)
    {
        if (depth_ == 0 && allow_key_) {
            key_ = col;
        }
        allow_key_ = false;
    }

    // A ':' that is an indicator, at this column.
    void value(std::uint64_t col)
    {
        if (key_ != NONE) {
            if (depth_ == 0) {
                push(key_);
            }
            key_ = NONE;
            allow_key_ = false;
            return;
        }
        if (depth_ == 0) {
            push(col);
        }
        allow_key_ = depth_ == 0;
    }

    // The rest of a line and its newline: false when the text ends first.
    template <typename Cursor> bool skip_line(Cursor &reader)
    {
        // None given back is a newline.
        while (given_back_ != 0) {
            take(reader);
        }
        const int c = reader.next_marked(NEWLINES);
        pos_ = reader.offset() - 1;
        if (c != '\n') {
            return false;
        }
        newline();
        return true;
    }

    // Past a newline, "\r\n" too, if one is next.
    template <typename Cursor> bool takes_newline(Cursor &reader)
    {
        if (peek(reader) == '\r') {
            take(reader);
            if (peek(reader) != '\n') {
                give_back('\r', pos_);
                return false;
            }
        }
        if (peek(reader) != '\n') {
            return false;
        }
        take(reader);
        newline();
        return true;
    }

    // The rest of a quoted scalar whose quote has been taken.
    template <typename Cursor> void quoted(Cursor &reader, int quote)
    {
        const place at = reader.places().here();
        for (;;) {
            int c = reader.next_marked(SPECIALS | NEWLINES);
            pos_ = reader.offset() - 1;
            if (c == '\\' && quote == '"') {
                c = reader.next_value();
                pos_ = reader.offset() - 1;
                if (c == '\n') {
                    newline();
                    continue;
                }
                c = c == EOF ? EOF : 0;
            }
            if (c == EOF) {
                left_open_.at = at;
                left_open_.spelling.add(static_cast<char>(quote));
                return;
            }
            if (c == '\n') {
                newline();
            } else if (c == quote) {
                if (quote == '"' || reader.peek() != '\'') {
                    allow_key_ = false;
                    return;
                }
                reader.next_value();
            }
        }
    }

    // After '|' or '>' in block context: the header and the lines of a block
    // scalar.
    template <typename Cursor> void block_scalar(Cursor &reader)
    {
        key_ = NONE;
        allow_key_ = true;
        const std::uint64_t least = indents_.empty() ? 1 : indents_.top() + 1;
        const auto is_digit = [](int c) {
            return c >= '1' && c <= '9';
        };
        const auto is_chomping = [](int c) {
            return c == '+' || c == '-';
        };
        std::uint64_t digit = 0;
        if (is_chomping(peek(reader))) {
            take(reader);
            if (is_digit(peek(reader))) {
                digit = static_cast<std::uint64_t>(take(reader) - '0');
            }
        } else if (is_digit(peek(reader))) {
            digit = static_cast<std::uint64_t>(take(reader) - '0');
            if (is_chomping(peek(reader))) {
                take(reader);
            }
        }
        if (!skip_line(reader)) {
            return;
        }
        std::uint64_t indent = 0;
        if (digit != 0) {
            indent = least + digit - 1;
            blank_lines(reader, indent);
        } else {
            std::uint64_t most = 0;
            do {
                while (peek(reader) == ' ') {
                    take(reader);
                    most = std::max(most, next_column(reader));
                }
            } while (takes_newline(reader));
            indent = std::max(least, most);
        }
        while (peek(reader) != EOF && next_column(reader) == indent) {
            if (!skip_line(reader)) {
                return;
            }
            blank_lines(reader, indent);
        }
    }

    // Up to indent spaces of each line, and the lines that are blank then.
    template <typename Cursor> void blank_lines(Cursor &reader, std::uint64_t indent)
    {
        do {
            while (peek(reader) == ' ' && next_column(reader) < indent) {
                take(reader);
            }
        } while (takes_newline(reader));
    }

    // After a plain scalar's first byte, at this column: the rest of it.
    template <typename Cursor> void plain(Cursor &reader, std::uint64_t col)
    {
        save_key(col);
        // Its next lines must be past the top it began with.
        const std::uint64_t least = indents_.empty() ? 0 : indents_.top() + 1;
        while (chunk(reader)) {
            const int c = skip_blanks(reader);
            if (c == EOF || c == '#' || (c == '\n' && !joins_next_line(reader, least))) {
                return;
            }
        }
    }

    // The rest of a plain scalar's run of bytes: true when a blank or the
    // end follows it, false when the scalar ends there (before a flow
    // indicator, or at a ':' that is one, taken).
    template <typename Cursor> bool chunk(Cursor &reader)
    {
        using namespace yaml_detail;
        int c = peek(reader);
        while (!ends_token(c)) {
            if (depth_ != 0 && (is_flow_indicator(c) || c == '?')) {
                return false;
            }
            take(reader);
            const int next = peek(reader);
            if (c == ':' && (ends_token(next) || (depth_ != 0 && is_flow_indicator(next)))) {
                const std::uint64_t at = pos_ - line_start_;
                unwind(at);
                value(at);
                return false;
            }
            c = next;
        }
        return true;
    }

    // The blanks of a line next, taken: the byte after them.
    template <typename Cursor> int skip_blanks(Cursor &reader)
    {
        int c = peek(reader);
        while (c == ' ' || c == '\t' || c == '\r') {
            take(reader);
            c = peek(reader);
        }
        return c;
    }

    // At a newline after a plain scalar's run: whether the next line that is
    // not blank goes on with it, its blanks taken.
    template <typename Cursor> bool joins_next_line(Cursor &reader, std::uint64_t least)
    {
        int c = '\n';
        while (c == '\n') {
            take(reader);
            newline();
            if (marker_ahead(reader)) {
                return false;
            }
            c = skip_blanks(reader);
        }
        return c != EOF && c != '#' && (depth_ != 0 || next_column(reader) >= least);
    }

    // At a line's start, nothing given back: whether a document's marker
    // begins it, its bytes given back either way.
    template <typename Cursor> bool marker_ahead(Cursor &reader)
    {
        const int c = peek(reader);
        if (c != '-' && c != '.') {
            return false;
        }
        const std::uint64_t first = reader.offset();
        std::uint64_t n = 0;
        while (n < 3 && peek(reader) == c) {
            take(reader);
            ++n;
        }
        const bool marker = n == 3 && yaml_detail::ends_token(peek(reader));
        for (std::uint64_t i = 0; i < n; ++i) {
            give_back(c, first + i);
        }
        return marker;
    }

    struct back_byte {
        int byte;
        std::uint64_t offset;
    };

    // Bytes taken and given back, to be taken again: at most three.
    std::array<back_byte, 3> back_{};
    std::size_t back_first_ = 0;
    std::size_t given_back_ = 0;
    // The offset of the last byte taken, and of its line's first byte.
    std::uint64_t pos_ = 0;
    std::uint64_t line_start_ = 0;
    // The flow collections open.
    std::uint64_t depth_ = 0;
    // The columns of the block collections open, in block context.
    growing_array<std::uint64_t, 16> indents_;
    // The column of the line's simple key, or NONE; whether the next token
    // may be one.
    std::uint64_t key_ = NONE;
    bool allow_key_ = true;
    bool started_ = false;
    bool out_of_memory_ = false;
    open_token left_open_{};
};

static_assert(is_lexer<yaml_lexer>);

#endif
