// Rust, as its tokens are read here: a bracket inside a comment, a string
// or a character literal is not one.
//
// Comments are "//" to the end of the line and "/* */", which nests. A
// string in double quotes escapes the byte after each backslash and may span
// lines; a b or c before it is a name's byte to this lexer, which changes
// nothing. A raw string, r, br or cr then hashes then a quote where the r, b
// or c begins a token, has no escapes and ends at a quote followed by as many
// hashes. A quote is a character literal's when an escape, or one character
// and a quote, follow it; else it is a lifetime's or a label's, and code.
// A comment or a string left open runs to the end of the text, and is told
// (left_open) at its opening: a block comment's first "/*", whatever it
// nests, a string's quote, a raw string's prefix.
//
// In code the search stops at brackets, quotes, '/', '#' and '\', never at
// a letter: whether an r, b or c before a quote or a '#' begins a raw
// string is read back from the last bytes taken. A block comment's "*/" is
// found the same way, from its '/', so that '*', common in code, is no stop.
//
// Whether a quote opens a character literal hangs on bytes further ahead
// than the one the cursor shows: a quote must follow a character of up to
// four bytes. Those bytes are taken to see and, where they turn out to be
// code, read again from a small queue of the lexer's own. A bracket read
// again is placed at the last byte taken, its own place unless the test
// took bytes past it: only where the character's first byte is 0xE0 to
// 0xF7, the bracket its second or third byte, and no quote closes it. Such
// a bracket is placed one or two bytes late; no valid UTF-8 holds one. The
// opening of a comment or a string read again is placed back by the bytes
// queued after it, rightly but where those bytes hold a newline.
//
// Not known: the rest of Rust. A byte order mark, a "#!" line, a lifetime
// or a number is plain code, and no token is checked for being valid.
#ifndef PARENCHECK_LEXERS_RUST_HPP
#define PARENCHECK_LEXERS_RUST_HPP

#include "blocks.hpp"
#include "brackets.hpp"
#include "lexer.hpp"
#include "places.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace rust_detail {

// A byte of a name, which keeps an r, b or c after it from beginning a
// token; -1 stands for the start of the text, which is none.
constexpr bool is_name_byte(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

// How many bytes the character that begins with this byte takes, as a
// character literal counts them: any byte that is no UTF-8 lead is one.
constexpr int character_length(int lead)
{
    if (lead >= 0xC0 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF7) {
        return 4;
    }
    return 1;
}

} // namespace rust_detail

class rust_lexer {
  public:
    using specials = byte_set<'/', '"', '\'', '#', '\\'>;
    // It reads back the queue's bytes, taken already, and the four looked
    // back at before them: a stop, an r, a b or c, and the byte before that.
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 8,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = true};

    // Every file of the language is read alike, whatever its name.
    static rust_lexer for_file(std::string_view /*path*/, std::string_view /*head*/)
    {
        return rust_lexer{};
    }

    // The next bracket of the code, or the end.
    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        for (;;) {
            const int c = next_marked(reader, BRACKETS | SPECIALS);
            switch (c) {
            case '/':
                slash(reader);
                break;
            case '"':
                if (const std::uint64_t prefix = raw_prefix_before(reader); prefix != 0) {
                    open_token opening = raw_opening(reader, prefix);
                    opening.spelling.add('"');
                    raw_string(reader, opening, 0);
                } else {
                    string(reader);
                }
                break;
            case '#':
                hash(reader);
                break;
            case '\'':
                quote(reader);
                break;
            case '\\':
                // Outside a literal, a backslash escapes nothing.
                break;
            default:
                return lexed::of_value(c);
            }
        }
    }

    // The comment or string the text ended in, if any.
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
    static constexpr std::size_t QUEUE = 4;

    // The three moves of the cursor, the bytes queued to be read again
    // served first.
    template <typename Cursor> int next_marked(Cursor &reader, unsigned marks)
    {
        while (queued_at_ != queued_end_) {
            const int c = queue_[queued_at_++];
            if (is_marked(c, marks)) {
                return c;
            }
        }
        return reader.next_marked(marks);
    }

    template <typename Cursor> int next_value(Cursor &reader)
    {
        if (queued_at_ != queued_end_) {
            return queue_[queued_at_++];
        }
        return reader.next_value();
    }

    template <typename Cursor> int peek(Cursor &reader) const
    {
        if (queued_at_ != queued_end_) {
            return queue_[queued_at_];
        }
        return reader.peek();
    }

    static constexpr bool is_marked(int c, unsigned marks)
    {
        return ((marks & BRACKETS) != 0 && bracket_kind(static_cast<unsigned char>(c)) != KIND_OTHER) ||
               ((marks & NEWLINES) != 0 && c == '\n') || ((marks & SPECIALS) != 0 && specials::holds(c));
    }

    // How many bytes of the text the lexer has read: the cursor's count but
    // the bytes still queued.
    template <typename Cursor> [[nodiscard]] std::uint64_t position(const Cursor &reader) const
    {
        return reader.offset() - (queued_end_ - queued_at_);
    }

    // The byte read back this many bytes from the position, 1 for the last
    // one read; -1 before the start of the text.
    template <typename Cursor> [[nodiscard]] int byte_back(const Cursor &reader, std::size_t back) const
    {
        if (back > position(reader)) {
            return -1;
        }
        const std::size_t queued = queued_end_ - queued_at_;
        std::array<char, traits.recent_bytes> taken{};
        // The oldest byte copied is the one asked for.
        reader.recent(taken.data(), back + queued);
        return static_cast<unsigned char>(taken[0]);
    }

    // The place of the byte read this many bytes before the last one read,
    // on its line: the cursor's place is the last byte taken, which may be a
    // queued byte past it. (A queued byte that no valid UTF-8 holds may put
    // a newline between them.)
    template <typename Cursor> [[nodiscard]] place opened_at(Cursor &reader, std::uint64_t back) const
    {
        place at = reader.places().here();
        at.column -= back + (queued_end_ - queued_at_);
        return at;
    }

    // After a '"' or a '#' read in code: the length of the raw string's r,
    // br or cr before it that begins a token, or 0 for none. Its letters must
    // have been read as code: the r of "'\r" is an escape's.
    template <typename Cursor> [[nodiscard]] std::uint64_t raw_prefix_before(const Cursor &reader) const
    {
        using rust_detail::is_name_byte;
        const std::uint64_t here = position(reader);
        if (here < 2 || here - 2 < code_from_ || byte_back(reader, 2) != 'r') {
            return 0;
        }
        const int before = byte_back(reader, 3);
        if (!is_name_byte(before)) {
            return 1;
        }
        const bool two =
            (before == 'b' || before == 'c') && here - 3 >= code_from_ && !is_name_byte(byte_back(reader, 4));
        return two ? 2 : 0;
    }

    // A raw string's opening so far: its prefix of that length, which ends
    // with the byte before the last one read.
    template <typename Cursor> [[nodiscard]] open_token raw_opening(Cursor &reader, std::uint64_t prefix) const
    {
        open_token opening{opened_at(reader, prefix), {}};
        for (std::uint64_t back = prefix + 1; back > 1; --back) {
            opening.spelling.add(static_cast<char>(byte_back(reader, back)));
        }
        return opening;
    }

    // The text ends in a token that opened at this place so spelt.
    void ends_open(place at, std::string_view opening)
    {
        left_open_.at = at;
        left_open_.spelling.add(opening);
    }

    // A '/' in code: a comment, or a byte of code.
    template <typename Cursor> void slash(Cursor &reader)
    {
        const int next = peek(reader);
        if (next == '/') {
            next_value(reader);
            int c = 0;
            do {
                c = next_marked(reader, NEWLINES);
            } while (c != '\n' && c != EOF);
            code_from_ = position(reader);
        } else if (next == '*') {
            const place at = opened_at(reader, 0);
            next_value(reader);
            block_comment(reader, at);
        }
    }

    // The rest of a block comment whose "/*" has been read. A '*' is no
    // stop: a '/' ends a level when the byte before it is a '*' that no
    // "/*" took, unlike "/*/", which only opens. A "*/" needs no such care:
    // the only '/' after its '*' is its own.
    template <typename Cursor> void block_comment(Cursor &reader, place at)
    {
        std::uint64_t depth = 1;
        std::uint64_t free_from = position(reader);
        for (;;) {
            const int c = next_marked(reader, SPECIALS);
            if (c == EOF) {
                ends_open(at, "/*");
                break;
            }
            if (c != '/') {
                continue;
            }
            const std::uint64_t here = position(reader);
            if (here >= free_from + 2 && byte_back(reader, 2) == '*') {
                if (--depth == 0) {
                    break;
                }
            } else if (peek(reader) == '*') {
                next_value(reader);
                ++depth;
                free_from = position(reader);
            }
        }
        code_from_ = position(reader);
    }

    // The rest of a string whose opening quote has been read.
    template <typename Cursor> void string(Cursor &reader)
    {
        const place at = opened_at(reader, 0);
        for (;;) {
            int c = next_marked(reader, SPECIALS);
            // Whatever it escapes, a quote or a newline included.
            if (c == '\\') {
                c = next_value(reader) == EOF ? EOF : 0;
            }
            if (c == EOF) {
                ends_open(at, "\"");
                break;
            }
            if (c == '"') {
                break;
            }
        }
        code_from_ = position(reader);
    }

    // The rest of a raw string so opened, whose opening quote has been
    // read, after that many hashes.
    template <typename Cursor> void raw_string(Cursor &reader, const open_token &opening, std::uint64_t hashes)
    {
        for (;;) {
            const int c = next_marked(reader, SPECIALS);
            if (c == EOF) {
                left_open_ = opening;
                break;
            }
            if (c == '"') {
                std::uint64_t run = 0;
                while (run < hashes && peek(reader) == '#') {
                    next_value(reader);
                    ++run;
                }
                if (run == hashes) {
                    break;
                }
            }
        }
        code_from_ = position(reader);
    }

    // A '#' in code: the first hash of a raw string, or code (an attribute,
    // or the r# of a raw name).
    template <typename Cursor> void hash(Cursor &reader)
    {
        const std::uint64_t prefix = raw_prefix_before(reader);
        if (prefix == 0) {
            return;
        }
        open_token opening = raw_opening(reader, prefix);
        std::uint64_t hashes = 1;
        while (peek(reader) == '#') {
            next_value(reader);
            ++hashes;
        }
        if (peek(reader) == '"') {
            next_value(reader);
            opening.spelling.add_run('#', hashes);
            opening.spelling.add('"');
            raw_string(reader, opening, hashes);
        }
    }

    // A '\'' in code: a character literal, or a lifetime's quote.
    template <typename Cursor> void quote(Cursor &reader)
    {
        const int first = peek(reader);
        if (first == '\\') {
            next_value(reader);
            escaped_character(reader);
            code_from_ = position(reader);
        } else if (first != EOF && whole_character(reader, rust_detail::character_length(first))) {
            code_from_ = position(reader);
        }
    }

    // The rest of a character literal after its backslash.
    template <typename Cursor> void escaped_character(Cursor &reader)
    {
        const int escaped = next_value(reader);
        if (escaped == EOF) {
            return;
        }
        if (escaped == 'u' && peek(reader) == '{') {
            next_value(reader);
            // A line's end stops it short of its '}', and of the quote:
            // taking the newline with it changes nothing in code.
            for (;;) {
                const int c = next_marked(reader, BRACKETS | NEWLINES);
                if (c == EOF || c == '\n') {
                    return;
                }
                if (c == '}') {
                    break;
                }
            }
        }
        if (peek(reader) == '\'') {
            next_value(reader);
        }
    }

    // After a quote: whether a character of that many bytes and a quote
    // follow, taken if so. If not, the bytes taken to see are queued, to be
    // read again as code.
    template <typename Cursor> bool whole_character(Cursor &reader, int length)
    {
        // The bytes still queued come first: move them to the queue's start,
        // where the bytes taken from the stream join them.
        std::size_t kept = 0;
        for (; queued_at_ != queued_end_; ++queued_at_) {
            queue_[kept++] = queue_[queued_at_];
        }
        queued_at_ = 0;
        queued_end_ = kept;
        for (int i = 0; i < length; ++i) {
            if (queued_at_ == queued_end_) {
                if (reader.peek() == EOF) {
                    queued_at_ = 0;
                    return false;
                }
                queue_[queued_end_++] = static_cast<unsigned char>(reader.next_value());
            }
            ++queued_at_;
        }
        if (peek(reader) == '\'') {
            next_value(reader);
            return true;
        }
        queued_at_ = 0;
        return false;
    }

    // Bytes taken from the stream to be read again, [queued_at_, queued_end_).
    std::array<unsigned char, QUEUE> queue_{};
    std::size_t queued_at_ = 0;
    std::size_t queued_end_ = 0;
    // Where the code read since the last comment or literal begins.
    std::uint64_t code_from_ = 0;
    open_token left_open_{};
};

static_assert(is_lexer<rust_lexer>);

#endif
