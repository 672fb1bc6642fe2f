#include "yaml.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rules, as PyYAML's scanner reads a stream, one token at a time:
// - Between tokens, blanks (space, tab, CR), newlines and '#' comments to
//   the line's end are skipped; a '#' where a token would begin is a
//   comment, after a blank or not. A UTF-8 byte order mark at the very
//   start is skipped and takes no column.
// - Columns count bytes from the line's start, from 0. The flow level
//   counts the [ and { open; at level 0 the lexer is in block context.
// - In block context, the indentation is a stack of columns (PyYAML's
//   indents): before each token, those past the token's column are popped;
//   "- ", "? " and ": " push their column, or for ": " the column of the
//   line's simple key, when it is past the top. The simple key is the first
//   token after a line's start, "- ", "? ", a ": " with no key, ',' or a
//   '[' '{', where that token may begin a key: a flow collection, a quoted
//   or plain scalar, an anchor, an alias or a tag. It is forgotten at a
//   newline, at ',', at "- ", "? " and at a block scalar.
// - '%' at a line's start is a directive to the line's end; "---" and
//   "..." at a line's start, before a blank or the end, mark a document:
//   both empty the stack.
// - [ { ] } are the flow collections' brackets, at any level.
// - "-", "?" before a blank, and in flow context "?" and ":" anywhere, and
//   ":" before a blank, are indicators; so is ','.
// - '&' and '*' take the letters, digits, '-' and '_' after them; '!' (a
//   tag, "!<...>" too) takes all up to a blank or the end.
// - '|' and '>' in block context begin a block scalar: its header to its
//   line's end, whose indentation digit 1-9 (before or after '+' or '-')
//   fixes its indentation at the top's + the digit (or the digit at the
//   top level); else the indentation is that of its first line that is not
//   blank, or more if a blank line before it has more spaces, and at least
//   one past the top. Lines of that indentation or more, and blank lines,
//   are its text; the first line less indented ends it. A CR before a
//   newline is part of the line's end; a lone CR is a byte of the line.
// - ' begins a string to the next ' that is not doubled; " to the next "
//   that no backslash takes. Both span lines; one the text ends in is left
//   open at its quote.
// - Any other byte begins a plain scalar (as do "-", and in block context
//   "?" and ":", before a byte that is not blank). It runs over chunks of
//   bytes that are not blanks, each ending before a blank, before ':' that
//   a blank (or in flow context a byte of ",[]{}") follows or the end, and
//   in flow context before a byte of ",?[]{}". Blanks between chunks join
//   them, unless '#' follows; after a newline, the next line joins unless
//   it begins with a document's marker, its first byte that is not blank is
//   '#', or, in block context, its indentation is not past the top the
//   scalar began with.
// Nothing else: no line break but LF (U+0085, U+2028 and U+2029 are bytes
// of a line), no key longer than 1024 bytes made stale, and no check of
// what PyYAML rejects (a tab where a token begins, a misplaced indicator).

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool is_flow_indicator(char c)
{
    return c == ',' || c == '[' || c == ']' || c == '{' || c == '}';
}

bool is_anchor_byte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
}

class scanner {
  public:
    explicit scanner(std::string_view text) : text_(text)
    {
    }

    ref_lexed run()
    {
        if (text_.starts_with("\xEF\xBB\xBF")) {
            p_ = line_start_ = 3;
        }
        while (p_ < text_.size()) {
            if (!token()) {
                break;
            }
        }
        return {brackets_, left_open_};
    }

  private:
    // Whether the byte at this offset is a blank or past the end.
    [[nodiscard]] bool blank_at(std::size_t at) const
    {
        return at >= text_.size() || is_blank(text_[at]);
    }

    [[nodiscard]] long top() const
    {
        return indents_.empty() ? -1 : static_cast<long>(indents_.back());
    }

    void push(std::size_t column)
    {
        if (top() < static_cast<long>(column)) {
            indents_.push_back(column);
        }
    }

    [[nodiscard]] std::size_t column(std::size_t at) const
    {
        return at - line_start_;
    }

    // The newline at this offset.
    void newline(std::size_t at)
    {
        line_start_ = at + 1;
        key_.reset();
        allow_key_ = true;
    }

    void save_key(std::size_t column)
    {
        if (depth_ == 0 && allow_key_) {
            key_ = column;
        }
        allow_key_ = false;
    }

    [[nodiscard]] bool marker_at(std::size_t at) const
    {
        const std::string_view three = text_.substr(at, 3);
        return column(at) == 0 && (three == "---" || three == "...") && blank_at(at + 3);
    }

    void skip_line()
    {
        while (p_ < text_.size() && text_[p_] != '\n') {
            ++p_;
        }
    }

    // What begins at p_: false once the text ends in a quoted scalar.
    // NOLINTNEXTLINE(readability-function-cognitive-complexity): a case for each byte that begins a token.
    bool token()
    {
        const char c = text_[p_];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++p_;
            return true;
        }
        if (c == '\n') {
            newline(p_++);
            return true;
        }
        if (c == '#') {
            skip_line();
            return true;
        }
        const std::size_t col = column(p_);
        if (depth_ == 0) {
            while (top() > static_cast<long>(col)) {
                indents_.pop_back();
            }
        }
        if (col == 0 && (c == '%' || marker_at(p_))) {
            if (depth_ == 0) {
                indents_.clear();
            }
            key_.reset();
            allow_key_ = false;
            if (c == '%') {
                skip_line();
            } else {
                p_ += 3;
            }
            return true;
        }
        switch (c) {
        case '[':
        case '{':
            save_key(col);
            ++depth_;
            allow_key_ = true;
            brackets_.push_back({p_++, c});
            return true;
        case ']':
        case '}':
            if (depth_ != 0) {
                --depth_;
            }
            allow_key_ = false;
            brackets_.push_back({p_++, c});
            return true;
        case ',':
            if (depth_ == 0) {
                key_.reset();
            }
            allow_key_ = true;
            ++p_;
            return true;
        case '-':
        case '?':
            if (blank_at(p_ + 1) || (c == '?' && depth_ != 0)) {
                if (depth_ == 0) {
                    push(col);
                    key_.reset();
                }
                allow_key_ = true;
                ++p_;
                return true;
            }
            break;
        case ':':
            if (blank_at(p_ + 1) || depth_ != 0) {
                value(col);
                ++p_;
                return true;
            }
            break;
        case '&':
        case '*':
            save_key(col);
            ++p_;
            while (p_ < text_.size() && is_anchor_byte(text_[p_])) {
                ++p_;
            }
            return true;
        case '!':
            save_key(col);
            while (!blank_at(p_)) {
                ++p_;
            }
            return true;
        case '|':
        case '>':
            if (depth_ == 0) {
                block_scalar();
                return true;
            }
            break;
        case '\'':
        case '"':
            save_key(col);
            return quoted(c);
        default:
            break;
        }
        plain(col);
        return true;
    }

    // A ':' that is an indicator, at this column.
    void value(std::size_t col)
    {
        if (key_) {
            if (depth_ == 0) {
                push(*key_);
            }
            key_.reset();
            allow_key_ = false;
            return;
        }
        if (depth_ == 0) {
            push(col);
        }
        allow_key_ = depth_ == 0;
    }

    bool quoted(char quote)
    {
        const std::size_t start = p_++;
        for (;;) {
            if (p_ >= text_.size()) {
                left_open_ = ref_open_token{start, std::string(1, quote)};
                return false;
            }
            const char c = text_[p_];
            if (quote == '\'' && c == '\'') {
                if (p_ + 1 < text_.size() && text_[p_ + 1] == '\'') {
                    p_ += 2;
                    continue;
                }
                ++p_;
                break;
            }
            if (quote == '"' && c == '\\') {
                if (p_ + 1 < text_.size() && text_[p_ + 1] == '\n') {
                    newline(p_ + 1);
                }
                p_ += 2;
                continue;
            }
            if (quote == '"' && c == '"') {
                ++p_;
                break;
            }
            if (c == '\n') {
                newline(p_);
            }
            ++p_;
        }
        allow_key_ = false;
        return true;
    }

    // Past a newline ("\r\n" too) at p_, if one is there.
    bool takes_newline()
    {
        if (p_ < text_.size() && text_[p_] == '\n') {
            newline(p_++);
            return true;
        }
        if (p_ + 1 < text_.size() && text_[p_] == '\r' && text_[p_ + 1] == '\n') {
            newline(p_ + 1);
            p_ += 2;
            return true;
        }
        return false;
    }

    void block_scalar()
    {
        key_.reset();
        allow_key_ = true;
        const long base = top();
        ++p_;
        std::size_t digit = 0;
        const auto is_digit = [this] {
            return p_ < text_.size() && text_[p_] >= '1' && text_[p_] <= '9';
        };
        const auto is_chomping = [this] {
            return p_ < text_.size() && (text_[p_] == '+' || text_[p_] == '-');
        };
        if (is_chomping()) {
            ++p_;
            if (is_digit()) {
                digit = static_cast<std::size_t>(text_[p_++] - '0');
            }
        } else if (is_digit()) {
            digit = static_cast<std::size_t>(text_[p_++] - '0');
            if (is_chomping()) {
                ++p_;
            }
        }
        skip_line();
        if (!takes_newline()) {
            return;
        }
        const std::size_t least = static_cast<std::size_t>(std::max(base + 1, 1L));
        std::size_t indent = 0;
        if (digit != 0) {
            indent = least + digit - 1;
            blank_lines(indent);
        } else {
            std::size_t most = 0;
            do {
                while (p_ < text_.size() && text_[p_] == ' ') {
                    ++p_;
                    most = std::max(most, column(p_));
                }
            } while (takes_newline());
            indent = std::max(least, most);
        }
        while (p_ < text_.size() && column(p_) == indent) {
            skip_line();
            if (!takes_newline()) {
                return;
            }
            blank_lines(indent);
        }
    }

    // Up to indent spaces of each line, and the lines that are blank then.
    void blank_lines(std::size_t indent)
    {
        do {
            while (p_ < text_.size() && text_[p_] == ' ' && column(p_) < indent) {
                ++p_;
            }
        } while (takes_newline());
    }

    void plain(std::size_t col)
    {
        save_key(col);
        const long top_then = top();
        ++p_;
        while (chunk()) {
            skip_blanks();
            if (p_ >= text_.size() || text_[p_] == '#' || (text_[p_] == '\n' && !joins_next_line(top_then))) {
                return;
            }
        }
    }

    // The rest of a plain scalar's run of bytes: true when a blank or the
    // end follows it, false when the scalar ends there.
    bool chunk()
    {
        while (p_ < text_.size()) {
            const char c = text_[p_];
            if (is_blank(c)) {
                return true;
            }
            if (depth_ != 0 && (is_flow_indicator(c) || c == '?')) {
                return false;
            }
            if (c == ':' && (blank_at(p_ + 1) || (depth_ != 0 && is_flow_indicator(text_[p_ + 1])))) {
                return false;
            }
            ++p_;
        }
        return true;
    }

    void skip_blanks()
    {
        while (p_ < text_.size() && (text_[p_] == ' ' || text_[p_] == '\t' || text_[p_] == '\r')) {
            ++p_;
        }
    }

    // At a newline after a plain scalar's run: whether the next line that is
    // not blank goes on with it.
    bool joins_next_line(long top_then)
    {
        while (p_ < text_.size() && text_[p_] == '\n') {
            newline(p_++);
            if (marker_at(p_)) {
                return false;
            }
            skip_blanks();
        }
        return p_ < text_.size() && text_[p_] != '#' && (depth_ != 0 || static_cast<long>(column(p_)) >= top_then + 1);
    }

    std::string_view text_;
    std::size_t p_ = 0;
    std::size_t line_start_ = 0;
    std::size_t depth_ = 0;
    std::vector<std::size_t> indents_;
    std::optional<std::size_t> key_;
    bool allow_key_ = true;
    std::vector<ref_bracket> brackets_;
    std::optional<ref_open_token> left_open_;
};

} // namespace

ref_lexed yaml_brackets(std::string_view text)
{
    return scanner(text).run();
}
