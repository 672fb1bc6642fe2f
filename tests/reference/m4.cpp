#include "m4.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

// m4's tokens, read as its next_token reads them with autoconf's settings:
// - a name: a letter or '_', then letters, digits and '_';
// - a quoted string: '[' to its matching ']', quotes nesting inside, and
//   nothing else read there; its '[' and ']' count, all of them;
// - a comment: '#' to the end of its line;
// - any other byte, a token of its own (a digit too, so that "1dnl" holds
//   the name "dnl").
// A name "dnl" or "m4_dnl" discards the bytes after it through the next
// newline. A name followed at once by '(' begins a call: the '(' counts,
// and the parentheses outside quoted strings nest until the one that
// closes it, all counting. Outside calls a ')' or a '(' after no name is
// text. A ']' outside quoted strings is a token of its own, and counts.

namespace {

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The offset past the line that holds p, its newline included.
std::size_t past_line(std::string_view text, std::size_t p)
{
    const std::size_t newline = text.find('\n', p);
    return newline == std::string_view::npos ? text.size() : newline + 1;
}

} // namespace

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one loop over the tokens, a kind at a time.
ref_lexed m4_brackets(std::string_view text)
{
    std::vector<ref_bracket> brackets;
    std::size_t depth = 0; // parentheses open since the outermost call began
    std::size_t p = 0;
    while (p < text.size()) {
        const char c = text[p];
        if (is_letter(c)) {
            std::size_t end = p + 1;
            while (end < text.size() && (is_letter(text[end]) || is_digit(text[end]))) {
                ++end;
            }
            const std::string_view name = text.substr(p, end - p);
            if (name == "dnl" || name == "m4_dnl") {
                p = past_line(text, end);
            } else if (end < text.size() && text[end] == '(') {
                brackets.push_back({end, '('});
                ++depth;
                p = end + 1;
            } else {
                p = end;
            }
        } else if (c == '#') {
            p = past_line(text, p);
        } else if (c == '[') {
            std::size_t nesting = 0;
            while (p < text.size()) {
                if (text[p] == '[') {
                    brackets.push_back({p, '['});
                    ++nesting;
                } else if (text[p] == ']') {
                    brackets.push_back({p, ']'});
                    --nesting;
                }
                ++p;
                if (nesting == 0) {
                    break;
                }
            }
        } else if (c == ']') {
            brackets.push_back({p, ']'});
            ++p;
        } else if ((c == '(' || c == ')') && depth > 0) {
            brackets.push_back({p, c});
            depth = c == '(' ? depth + 1 : depth - 1;
            ++p;
        } else {
            ++p;
        }
    }
    return {brackets, {}};
}
