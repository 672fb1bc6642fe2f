#include "toml.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rules, one state at a time:
// - In code, [ ] { } are brackets; '#' begins a comment; '"' and '\''
//   begin strings; every other byte, '(' and ')' among them, is nothing.
// - A comment runs to the line's '\n'; a lone '\r' ends nothing.
// - Three quotes of a kind begin a multi-line string of that quote; one
//   quote, a one-line string (two, an empty one).
// - A one-line string ends at its closing quote, or at its line's '\n', or
//   at the text's end; it is never left open. In double quotes a backslash
//   takes the byte after it unless that is the '\n'.
// - A multi-line string ends after the first run of three quotes of its
//   kind or more, the whole run. In double quotes a backslash takes the
//   byte after it, whatever it is, a quote and a newline too. At the text's
//   end it is left open at its first quote, spelt by its three quotes.
// Nothing else of TOML is known: no key, value or table is checked.

namespace {

enum class state { code, comment, one_line, multi_line };

} // namespace

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one loop over the bytes, a state at a time.
ref_lexed toml_brackets(std::string_view text)
{
    std::vector<ref_bracket> brackets;
    state in = state::code;
    char quote = 0;
    std::size_t opened = 0; // the first quote of the multi-line string read
    std::size_t p = 0;
    while (p < text.size()) {
        const char c = text[p];
        switch (in) {
        case state::code:
            if (c == '[' || c == ']' || c == '{' || c == '}') {
                brackets.push_back({p, c});
                ++p;
            } else if (c == '#') {
                in = state::comment;
                ++p;
            } else if (c == '"' || c == '\'') {
                quote = c;
                const std::string_view three = c == '"' ? R"(""")" : "'''";
                if (text.substr(p, 3) == three) {
                    opened = p;
                    in = state::multi_line;
                    p += 3;
                } else {
                    in = state::one_line;
                    ++p;
                }
            } else {
                ++p;
            }
            break;
        case state::comment:
            if (c == '\n') {
                in = state::code;
            }
            ++p;
            break;
        case state::one_line:
            if (c == quote || c == '\n') {
                in = state::code;
                ++p;
            } else if (c == '\\' && quote == '"' && p + 1 < text.size() && text[p + 1] != '\n') {
                p += 2;
            } else {
                ++p;
            }
            break;
        case state::multi_line:
            if (c == '\\' && quote == '"') {
                p += 2; // past the end when it is the last byte: left open
            } else if (c == quote) {
                std::size_t run = 0;
                while (p < text.size() && text[p] == quote) {
                    ++run;
                    ++p;
                }
                if (run >= 3) {
                    in = state::code;
                }
            } else {
                ++p;
            }
            break;
        }
    }
    if (in == state::multi_line) {
        return {brackets, ref_open_token{opened, std::string(3, quote)}};
    }
    return {brackets, std::nullopt};
}
