#include "tex.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rules, one state at a time:
// - A backslash takes the run of letters after it (A-Z, a-z and '@'), or else
//   the one byte after it, whatever it is: a brace, a '%', a backslash, a
//   newline. At the text's end it takes nothing.
// - '%' comments to the line's '\n'; a lone '\r' ends nothing.
// - \verb, or \verb*, takes the byte after it as its delimiter, and its body
//   runs to the next delimiter, or stops before the line's '\n' or at the
//   text's end. A \verb before a newline or at the end has no body. A
//   letter right after \verb goes on the name, which is then another one
//   (\verbatim, \verb@); after \verb* it is a delimiter like any byte.
// - \begin{NAME} for the five names, in exactly those bytes but for spaces
//   and tabs before the brace, makes all that follows text up to the first
//   \end{NAME} of the same name, or to the text's end; the body's bytes are
//   searched for it as they are, so a "\\end{verbatim}" there ends it too.
//   The body of \begin{minted}{python} begins at "{python}", whose braces
//   are text.
// - A verbatim body or a \verb's text that the text ends in, or a \verb that
//   ends it before its delimiter, is left open at its backslash, spelt
//   "\begin{NAME}", "\verb" or "\verb*".
// - \endinput where no brace is open (a brace without its pair counts as
//   one: the verdict is out before) ends the text at the end of its line,
//   the rest of which is read as code but for \verb and verbatim bodies:
//   braces, a '%' that ends it, a backslash that takes letters or one byte,
//   but not a newline. Inside braces, as in a macro's body, it is a word.
// Nothing else: no \catcode, \makeatletter or \verb-like command of a package
// (\lstinline, \mintinline, \url) is known.

namespace {

// The braces open after those found so far, each '}' closing one if any.
std::size_t open_depth(const std::vector<ref_bracket> &brackets)
{
    std::size_t depth = 0;
    for (const ref_bracket &b : brackets) {
        if (b.bracket == '{') {
            ++depth;
        } else if (depth != 0) {
            --depth;
        }
    }
    return depth;
}

bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@';
}

// verbatim and verbatim* are two names, each ended by its own \end.
constexpr std::string_view verbatim_names[] = {"verbatim", "verbatim*", "Verbatim", "lstlisting", "minted"};

enum class state { code, comment, verb, verbatim };

} // namespace

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one loop over the bytes, a state at a time.
ref_lexed tex_brackets(std::string_view text)
{
    std::vector<ref_bracket> brackets;
    state in = state::code;
    char delimiter = 0;   // of the \verb read
    std::string end_name; // "\\end{NAME}" of the environment read
    // Where the \verb or \begin read began, and how it is spelt.
    ref_open_token opening{0, ""};
    std::size_t p = 0;
    while (p < text.size()) {
        const char c = text[p];
        switch (in) {
        case state::comment:
            if (c == '\n') {
                in = state::code;
            }
            ++p;
            break;
        case state::verb:
            if (c == '\n') {
                in = state::code; // the newline itself is read as code
            } else {
                if (c == delimiter) {
                    in = state::code;
                }
                ++p;
            }
            break;
        case state::verbatim:
            if (text.substr(p).starts_with(end_name)) {
                brackets.push_back({p + 4, '{'});
                brackets.push_back({p + end_name.size() - 1, '}'});
                p += end_name.size();
                in = state::code;
            } else {
                ++p;
            }
            break;
        case state::code:
            if (c == '{' || c == '}') {
                brackets.push_back({p, c});
                ++p;
            } else if (c == '%') {
                in = state::comment;
                ++p;
            } else if (c != '\\' || p + 1 == text.size()) {
                ++p; // a backslash at the very end is just itself
            } else if (!is_letter(text[p + 1])) {
                p += 2;
            } else {
                std::size_t q = p + 1;
                while (q < text.size() && is_letter(text[q])) {
                    ++q;
                }
                const std::string_view word = text.substr(p + 1, q - p - 1);
                const std::size_t backslash = p;
                p = q;
                if (word == "verb") {
                    const bool star = p < text.size() && text[p] == '*';
                    p += star ? 1 : 0;
                    opening = {backslash, star ? "\\verb*" : "\\verb"};
                    if (p == text.size()) {
                        return {brackets, opening};
                    }
                    if (text[p] != '\n') {
                        delimiter = text[p];
                        in = state::verb;
                        ++p;
                    }
                } else if (word == "endinput" && open_depth(brackets) == 0) {
                    while (p < text.size() && text[p] != '\n' && text[p] != '%') {
                        if (text[p] == '{' || text[p] == '}') {
                            brackets.push_back({p, text[p]});
                        }
                        if (text[p] != '\\') {
                            ++p;
                        } else if (p + 1 < text.size() && text[p + 1] == '\n') {
                            break;
                        } else {
                            p += 2;
                        }
                    }
                    return {brackets, std::nullopt};
                } else if (word == "begin") {
                    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) {
                        ++p;
                    }
                    for (const std::string_view name : verbatim_names) {
                        const std::string braced = "{" + std::string(name) + "}";
                        if (text.substr(p).starts_with(braced)) {
                            opening = {backslash, "\\begin" + braced};
                            brackets.push_back({p, '{'});
                            brackets.push_back({p + braced.size() - 1, '}'});
                            p += braced.size();
                            end_name = "\\end" + braced;
                            in = state::verbatim;
                            break;
                        }
                    }
                }
            }
            break;
        }
    }
    if (in == state::verb || in == state::verbatim) {
        return {brackets, opening};
    }
    return {brackets, std::nullopt};
}
