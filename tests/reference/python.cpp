#include "python.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lexer follows Python 3.11's tokenize.py line by line, as the oracle is
// that module: where its regular expressions part from the language (a lone
// '\r', an unterminated string, a string continued with a backslash), the
// brackets it reports are the ones to match. A string's prefix never moves
// where the string ends there: an escape keeps the next byte in raw strings
// too, and an f-string is one string, so every prefix lexes alike and none
// is looked at. A string still open at the end of the text, where tokenize
// stops with "EOF in multi-line string", is left open at its first quote.

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool is_quote(char c)
{
    return c == '\'' || c == '"';
}

// A line's blank bytes as tokenize skips them before a token.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\f';
}

// Where a string closed by `quote`, or by three of them, ends when its body
// runs from `from` on the line that ends at `end`; npos when the line does
// not close it. An escape takes any byte but '\n', so a backslash before the
// line's end leaves the string open.
std::size_t string_close(std::string_view text, std::size_t from, std::size_t end, char quote, bool triple)
{
    std::size_t p = from;
    while (p < end) {
        if (text[p] == '\\') {
            if (p + 1 >= end || text[p + 1] == '\n') {
                return npos;
            }
            p += 2;
        } else if (text[p] == quote && !triple) {
            return p + 1;
        } else if (text[p] == quote && p + 2 < end && text[p + 1] == quote && text[p + 2] == quote) {
            return p + 3;
        } else {
            ++p;
        }
    }
    return npos;
}

enum class short_start { closed, continued, unterminated };

struct short_string {
    short_start how;
    std::size_t end; // one past the closing quote, when closed
};

// The first line of a string in single quotes, its body from `from`: it
// closes on this line, or goes on to the next after a backslash that ends the
// line ("\\\n" or "\\\r\n"), or is not a string at all for tokenize.
short_string short_string_start(std::string_view text, std::size_t from, std::size_t end, char quote)
{
    std::size_t p = from;
    while (p < end) {
        const char c = text[p];
        if (c == quote) {
            return {short_start::closed, p + 1};
        }
        if (c == '\n') {
            break;
        }
        if (c == '\\') {
            const std::string_view after = text.substr(p + 1, end - p - 1);
            if (after == "\n" || after == "\r\n") {
                return {short_start::continued, npos};
            }
            if (after.empty()) {
                break;
            }
            p += 2;
            continue;
        }
        ++p;
    }
    return {short_start::unterminated, npos};
}

class lexer {
  public:
    explicit lexer(std::string_view text) : text_(text)
    {
    }

    ref_lexed run()
    {
        std::size_t begin = 0;
        while (begin < text_.size()) {
            const std::size_t newline = text_.find('\n', begin);
            const std::size_t end = newline == npos ? text_.size() : newline + 1;
            const std::size_t from = line_start(begin, end);
            if (from != npos) {
                code(from, end);
            }
            begin = end;
        }
        if (inside_ != inside::code) {
            const bool triple = inside_ == inside::long_string;
            return {brackets_, ref_open_token{opened_at_, std::string(triple ? 3 : 1, quote_)}};
        }
        return {brackets_, std::nullopt};
    }

  private:
    enum class inside { code, short_string, long_string };

    // Where the code of a line begins, or npos when none of it is code: the
    // line is still in a string, or is blank or a comment where a statement
    // would start.
    std::size_t line_start(std::size_t begin, std::size_t end)
    {
        if (inside_ != inside::code) {
            return string_line(begin, end);
        }
        if (depth_ != 0 || continued_) {
            continued_ = false;
            return begin;
        }
        std::size_t p = begin;
        while (p < end && is_blank(text_[p])) {
            ++p;
        }
        // Here, unlike after code, a comment runs to the line's end through a
        // lone '\r', and a lone '\r' blanks the rest of the line.
        if (p == end || text_[p] == '#' || text_[p] == '\r' || text_[p] == '\n') {
            return npos;
        }
        return p;
    }

    // A line that a string opened on an earlier line runs into.
    std::size_t string_line(std::size_t begin, std::size_t end)
    {
        const bool triple = inside_ == inside::long_string;
        const std::size_t close = string_close(text_, begin, end, quote_, triple);
        if (close != npos) {
            inside_ = inside::code;
            return close;
        }
        // tokenize drops a string in single quotes, and the whole line with
        // it, unless the line's last bytes are a backslash and its end, even
        // an escaped backslash.
        const std::string_view line = text_.substr(begin, end - begin);
        if (!triple && !line.ends_with("\\\n") && !line.ends_with("\\\r\n")) {
            inside_ = inside::code;
        }
        return npos;
    }

    void code(std::size_t from, std::size_t end)
    {
        std::size_t p = from;
        while (p < end) {
            const char c = text_[p];
            if (c == '#') {
                while (p < end && text_[p] != '\r' && text_[p] != '\n') {
                    ++p;
                }
            } else if (c == '\\') {
                const std::string_view after = text_.substr(p + 1, end - p - 1);
                if (after == "\n" || after == "\r\n") {
                    continued_ = true;
                    return;
                }
                ++p;
            } else if (is_quote(c)) {
                p = string(p, end);
                if (p == npos) {
                    return;
                }
            } else {
                bracket(p, c);
                ++p;
            }
        }
    }

    // The string whose opening quote is at p: where the code after it
    // resumes, or npos when it runs into the next line.
    std::size_t string(std::size_t p, std::size_t end)
    {
        const char q = text_[p];
        if (p + 2 < end && text_[p + 1] == q && text_[p + 2] == q) {
            const std::size_t close = string_close(text_, p + 3, end, q, true);
            if (close == npos) {
                inside_ = inside::long_string;
                quote_ = q;
                opened_at_ = p;
            }
            return close;
        }
        const short_string s = short_string_start(text_, p + 1, end, q);
        switch (s.how) {
        case short_start::closed:
            return s.end;
        case short_start::continued:
            inside_ = inside::short_string;
            quote_ = q;
            opened_at_ = p;
            return npos;
        case short_start::unterminated:
            break;
        }
        // The quote alone is an error token, and what follows it is code.
        return p + 1;
    }

    void bracket(std::size_t p, char c)
    {
        if (c == '(' || c == '[' || c == '{') {
            ++depth_;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth_;
        } else {
            return;
        }
        brackets_.push_back({p, c});
    }

    std::string_view text_;
    std::vector<ref_bracket> brackets_;
    // tokenize's count of open brackets: any closer lowers it, below zero
    // too, and only at zero does a line start a statement.
    std::ptrdiff_t depth_ = 0;
    bool continued_ = false;
    inside inside_ = inside::code;
    char quote_ = 0;
    std::size_t opened_at_ = 0; // the first quote of the string inside_ is in
};

} // namespace

ref_lexed python_brackets(std::string_view text)
{
    return lexer(text).run();
}

namespace {

// Where the string whose opening quote is at p ends, as the linter reads
// it: past its closing quotes, past the newline that ends an unclosed one in
// single quotes, or npos when the text ends first.
std::size_t linter_string_end(std::string_view text, std::size_t p)
{
    const char q = text[p];
    const auto at = [text](std::size_t i) {
        return i < text.size() ? text[i] : '\0';
    };
    const bool triple = at(p + 1) == q && at(p + 2) == q;
    if (!triple && at(p + 1) == q) {
        return p + 2; // empty
    }
    p += triple ? 3 : 1;
    while (p < text.size()) {
        const char c = text[p];
        if (c == '\\') {
            p += 2; // whatever it escapes, a newline too
        } else if (!triple && (c == '\n' || c == q)) {
            return p + 1;
        } else if (c == q && at(p + 1) == q && at(p + 2) == q) {
            return p + 3;
        } else {
            ++p;
        }
    }
    return npos;
}

} // namespace

ref_lexed python_brackets_as_linter(std::string_view text)
{
    ref_lexed lexed;
    std::size_t p = 0;
    while (p < text.size()) {
        const char c = text[p];
        if (c == '#') {
            const std::size_t newline = text.find('\n', p);
            p = newline == npos ? text.size() : newline + 1;
        } else if (is_quote(c)) {
            const std::size_t end = linter_string_end(text, p);
            if (end == npos) {
                const bool triple = text.substr(p, 3) == std::string(3, c);
                lexed.left_open = ref_open_token{p, std::string(triple ? 3 : 1, c)};
                break;
            }
            p = end;
        } else {
            if (c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}') {
                lexed.brackets.push_back({p, c});
            }
            ++p;
        }
    }
    return lexed;
}
