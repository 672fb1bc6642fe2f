#include "cmake.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rules, one state at a time:
// - In code, '(' and ')' count. A '#' begins a comment: a bracket comment
//   when '[', any number of '=', and '[' follow it at once, else a line
//   comment to the line's '\n'. A '"' begins a quoted argument: a backslash
//   there takes the byte after it, whatever it is (a newline too), and the
//   next '"' ends it.
// - A bracket argument begins where an argument can begin: at the text's
//   start, after a blank (space, tab, '\r', '\n'), after '(' or ')', or
//   right after a bracket argument or a bracket comment ends, or a quoted
//   argument that began where an argument can (not one inside an unquoted
//   argument, CMake's legacy "a\"b c\"", one argument); there '[', n times '=' and '[' open it, and the first ']', n
//   times
//   '=' and ']' close it, as they close a bracket comment opened by '#'.
// - A backslash in code takes the byte after it ("\(", "\$", "\#", "\""),
//   but for a newline.
// - "${", "$ENV{" and "$CACHE{" open a variable reference, whose '{'
//   counts; a '}' counts while one is open, and closes the innermost. The
//   references open end with their argument: at a blank, '(', ')', '#' or
//   '"', after which a '}' is a byte, as is every other brace.
// - '[' and ']' outside a bracket argument's or comment's delimiters are
//   bytes.
// - A quoted argument, a bracket argument or a bracket comment that the text
//   ends in is left open at its first byte, spelt '"', "[=[" or "#[=[" with
//   its own count of '='.

namespace {

// The number of '=' of a bracket opening "[==[" at p, or npos.
std::size_t bracket_opening(std::string_view text, std::size_t p)
{
    if (p >= text.size() || text[p] != '[') {
        return std::string_view::npos;
    }
    std::size_t q = p + 1;
    while (q < text.size() && text[q] == '=') {
        ++q;
    }
    if (q < text.size() && text[q] == '[') {
        return q - p - 1;
    }
    return std::string_view::npos;
}

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one loop over the bytes, a state at a time.
ref_lexed cmake_brackets(std::string_view text)
{
    std::vector<ref_bracket> brackets;
    bool argument_start = true;
    std::size_t references = 0;
    std::size_t p = 0;
    while (p < text.size()) {
        const char c = text[p];
        if (c == '(' || c == ')') {
            brackets.push_back({p, c});
            references = 0;
            argument_start = true;
            ++p;
        } else if (is_blank(c)) {
            references = 0;
            argument_start = true;
            ++p;
        } else if (c == '#' || c == '"' || (c == '[' && argument_start)) {
            const std::size_t from = c == '#' ? p + 1 : p;
            const std::size_t equals = c == '"' ? std::string_view::npos : bracket_opening(text, from);
            references = 0;
            if (c == '#' && equals == std::string_view::npos) {
                // A line comment: its newline is read as code.
                p = text.find('\n', p);
                p = p == std::string_view::npos ? text.size() : p;
            } else if (c == '"') {
                std::size_t q = p + 1;
                while (q < text.size() && text[q] != '"') {
                    q += text[q] == '\\' ? 2 : 1;
                }
                if (q >= text.size()) {
                    return {brackets, ref_open_token{p, "\""}};
                }
                // Quotes inside an unquoted argument are of it: an argument
                // begins after them only if one could before.
                p = q + 1;
            } else if (equals != std::string_view::npos) {
                const std::string close = "]" + std::string(equals, '=') + "]";
                const std::size_t end = text.find(close, from + equals + 2);
                if (end == std::string_view::npos) {
                    return {brackets, ref_open_token{p, std::string(text.substr(p, from + equals + 2 - p))}};
                }
                p = end + close.size();
                argument_start = true;
            } else {
                // A '[' that opens nothing.
                argument_start = false;
                ++p;
            }
        } else if (c == '\\') {
            argument_start = false;
            p += p + 1 < text.size() && text[p + 1] != '\n' ? 2 : 1;
        } else if (c == '$') {
            argument_start = false;
            std::size_t brace = std::string_view::npos;
            for (const std::string_view opening : {"${", "$ENV{", "$CACHE{"}) {
                if (text.substr(p).starts_with(opening)) {
                    brace = p + opening.size() - 1;
                }
            }
            if (brace != std::string_view::npos) {
                brackets.push_back({brace, '{'});
                ++references;
                p = brace + 1;
            } else {
                ++p;
            }
        } else if (c == '}' && references != 0) {
            brackets.push_back({p, '}'});
            --references;
            argument_start = false;
            ++p;
        } else {
            argument_start = false;
            ++p;
        }
    }
    return {brackets, std::nullopt};
}
