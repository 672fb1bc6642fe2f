#include "rust.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Each literal or comment is a function from where it starts to where the
// code after it resumes; anything left unclosed runs to the end of the text,
// and a comment or a string that does is left open, at its first byte: the
// outermost "/*", the quote (a b or c before it is not read), a raw string's
// prefix.
// Where rustc would stop at an error, the plainer reading wins:
// - a raw string's prefix is told by the byte before it alone, so in
//   `r#r"…"` the second r, after a '#', begins a raw string where rustc
//   sees the raw name r and a string;
// - a quote is a character literal's only when one character and a quote
//   follow it, or a backslash: `'ab'` and `'(x'` leave their first quote
//   code, and `'''` is a literal of three bytes;
// - a character is measured by its lead byte alone, whatever the bytes
//   after it are.

namespace {

// A byte a name or a number is made of: a raw string's prefix after one is
// the end of a name, not a prefix.
bool is_name_byte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

bool is_bracket(char c)
{
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

// Where a raw string's body starts, and the '#' it is wrapped in; a body
// never starts at 0, so 0 says there is no raw string.
struct raw_open {
    std::size_t body = 0;
    std::size_t hashes = 0;
};

class lexer {
  public:
    explicit lexer(std::string_view text) : text_(text)
    {
    }

    ref_lexed run()
    {
        ref_lexed found;
        std::size_t p = 0;
        while (p < text_.size()) {
            const char c = text_[p];
            std::size_t next = 0;
            if (c == '/' && at(p + 1) == '/') {
                next = line_comment(p);
            } else if (c == '/' && at(p + 1) == '*') {
                next = block_comment(p);
            } else if (c == '"') {
                next = string(p + 1);
            } else if (c == '\'') {
                next = quote(p);
            } else if (const raw_open open = raw_string_open(p); open.body != 0) {
                next = raw_string(open.body, open.hashes);
            } else {
                if (is_bracket(c)) {
                    found.brackets.push_back({p, c});
                }
                next = p + 1;
            }
            if (next == LEFT_OPEN) {
                found.left_open = ref_open_token{p, opening(p)};
                break;
            }
            p = next;
        }
        return found;
    }

  private:
    // Where the code resumes after a comment or a string that the text ends
    // in.
    static constexpr std::size_t LEFT_OPEN = std::string_view::npos;

    // The opening of the comment or the string that begins at p: up to its
    // "/*" or its first quote.
    [[nodiscard]] std::string opening(std::size_t p) const
    {
        const std::size_t end = text_[p] == '/' ? p + 2 : text_.find('"', p) + 1;
        return std::string(text_.substr(p, end - p));
    }

    // The byte at i, or '\0' past the end: no rule looks for a '\0', so the
    // end reads as a byte that matches nothing.
    [[nodiscard]] char at(std::size_t i) const
    {
        return i < text_.size() ? text_[i] : '\0';
    }

    [[nodiscard]] std::size_t line_comment(std::size_t p) const
    {
        const std::size_t newline = text_.find('\n', p);
        return newline == std::string_view::npos ? text_.size() : newline + 1;
    }

    // Opened at p. Each pair is taken whole before the next is looked for,
    // so "/*/" opens and leaves its '/' a byte of the comment, and "*/*"
    // closes first.
    [[nodiscard]] std::size_t block_comment(std::size_t p) const
    {
        std::size_t depth = 1;
        p += 2;
        while (p < text_.size()) {
            if (text_[p] == '/' && at(p + 1) == '*') {
                ++depth;
                p += 2;
            } else if (text_[p] == '*' && at(p + 1) == '/') {
                p += 2;
                if (--depth == 0) {
                    return p;
                }
            } else {
                ++p;
            }
        }
        return LEFT_OPEN;
    }

    // The body from p, of a "…" string with or without its b or c prefix.
    [[nodiscard]] std::size_t string(std::size_t p) const
    {
        while (p < text_.size()) {
            if (text_[p] == '\\') {
                p += 2; // whatever the byte, a quote or a newline too
            } else if (text_[p] == '"') {
                return p + 1;
            } else {
                ++p;
            }
        }
        return LEFT_OPEN;
    }

    // The raw string whose prefix, r, br or cr, begins at p, if one does.
    [[nodiscard]] raw_open raw_string_open(std::size_t p) const
    {
        if (p > 0 && is_name_byte(static_cast<unsigned char>(text_[p - 1]))) {
            return {};
        }
        const std::size_t r = text_[p] == 'b' || text_[p] == 'c' ? p + 1 : p;
        if (at(r) != 'r') {
            return {};
        }
        std::size_t q = r + 1;
        while (at(q) == '#') {
            ++q;
        }
        // Without its quote, r# and what follows is a raw name: code.
        if (at(q) != '"') {
            return {};
        }
        return {q + 1, q - r - 1};
    }

    // The body from p, of a raw string with `hashes` '#' around it: no
    // escapes, and only a quote followed by as many '#' closes it.
    [[nodiscard]] std::size_t raw_string(std::size_t p, std::size_t hashes) const
    {
        for (; p < text_.size(); ++p) {
            if (text_[p] != '"') {
                continue;
            }
            std::size_t n = 0;
            while (n < hashes && at(p + 1 + n) == '#') {
                ++n;
            }
            if (n == hashes) {
                return p + 1 + hashes;
            }
        }
        return LEFT_OPEN;
    }

    // A quote at p: a character literal, or a lifetime's or a label's quote,
    // which alone is code.
    [[nodiscard]] std::size_t quote(std::size_t p) const
    {
        if (at(p + 1) == '\\') {
            return escaped_character(p + 2);
        }
        const std::size_t after = p + 1 + character_length(p + 1);
        if (after < text_.size() && text_[after] == '\'') {
            return after + 1;
        }
        return p + 1;
    }

    // A character literal after its quote and backslash, at p the escaped
    // byte. Its closing quote is taken when it is there: what it lacks is
    // code again.
    [[nodiscard]] std::size_t escaped_character(std::size_t p) const
    {
        if (p >= text_.size()) {
            return text_.size();
        }
        const bool unicode = text_[p] == 'u';
        ++p;
        if (unicode && at(p) == '{') {
            while (p < text_.size() && text_[p] != '}' && text_[p] != '\n') {
                ++p;
            }
            if (at(p) == '}') {
                ++p;
            }
        }
        return at(p) == '\'' ? p + 1 : p;
    }

    // The bytes of the character whose first byte is at p, from that byte
    // alone: a stray continuation byte is a character of its own.
    [[nodiscard]] std::size_t character_length(std::size_t p) const
    {
        const auto c = static_cast<unsigned char>(at(p));
        if (c >= 0xC0 && c <= 0xDF) {
            return 2;
        }
        if (c >= 0xE0 && c <= 0xEF) {
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF7) {
            return 4;
        }
        return 1;
    }

    std::string_view text_;
};

} // namespace

ref_lexed rust_brackets(std::string_view text)
{
    return lexer(text).run();
}
