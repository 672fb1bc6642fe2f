#include "lisp.hpp"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// One pass over the text, each construct read to its end from where it opens,
// so that nothing in it is ever seen as code. Where the rules of the family
// say nothing, the plainest reading is taken: a backslash escapes nothing in
// a comment, a '|#' with no '#|' open begins a symbol quoted by bars in the
// dialects that have them, "#;" is two bytes of code where a datum comment
// begins (its datum is code), a here-string's terminator line may end the
// text, Chez Scheme's "#!eof" ends it where no bracket is open (a bracket
// without its pair counts as one: the verdict is out before), and whether a '?' begins an
// Emacs Lisp token is told by the byte before it alone, whatever construct
// that byte ended (a string's closing quote, a byte a backslash took). A
// string or a '#|' comment the text ends in is left open at its first byte.

namespace {

constexpr std::size_t npos = std::string_view::npos;

struct ending {
    std::string_view suffix;
    ref_lisp_dialect dialect;
};

constexpr ending endings[] = {
    {".lisp", ref_lisp_dialect::common_lisp}, {".lsp", ref_lisp_dialect::common_lisp},
    {".cl", ref_lisp_dialect::common_lisp},   {".asd", ref_lisp_dialect::common_lisp},
    {".scm", ref_lisp_dialect::scheme},       {".ss", ref_lisp_dialect::scheme},
    {".sld", ref_lisp_dialect::scheme},       {".rkt", ref_lisp_dialect::racket},
    {".el", ref_lisp_dialect::emacs_lisp},    {".clj", ref_lisp_dialect::clojure},
    {".cljs", ref_lisp_dialect::clojure},     {".cljc", ref_lisp_dialect::clojure},
    {".edn", ref_lisp_dialect::clojure},
};

bool has_block_comments(ref_lisp_dialect dialect)
{
    return dialect == ref_lisp_dialect::common_lisp || dialect == ref_lisp_dialect::scheme ||
           dialect == ref_lisp_dialect::racket;
}

bool is_bracket(char c)
{
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

// The bytes that end a token, as Scheme's delimiters do; not ';', which is
// code only where a backslash took it as a symbol's byte ("\\;?"), and
// else begins a comment.
bool is_delimiter(char c)
{
    return std::string_view(" \t\n\r\f()[]\"").find(c) != npos;
}

// The bytes after which the reader starts a new token, so that a '?' there
// opens Emacs Lisp's character literal, a "#<<" or "#>" a here-string or
// foreign code, and a "#!eof" the end, and not the rest of a symbol.
bool ends_a_token(char c)
{
    return is_delimiter(c) || c == '\'' || c == '`' || c == ',';
}

class lexer {
  public:
    lexer(std::string_view text, ref_lisp_dialect dialect) : text_(text), dialect_(dialect)
    {
    }

    // NOLINTNEXTLINE(readability-function-cognitive-complexity): one loop over the bytes, a construct at a time.
    ref_lexed run()
    {
        const bool block_comments = has_block_comments(dialect_);
        const bool char_literals = dialect_ == ref_lisp_dialect::emacs_lisp;
        const bool datum_comments = dialect_ == ref_lisp_dialect::scheme || dialect_ == ref_lisp_dialect::racket;
        const bool foreign_code = dialect_ == ref_lisp_dialect::scheme;
        const bool eof_marker = dialect_ == ref_lisp_dialect::scheme;
        std::size_t depth = 0;
        std::size_t p = 0;
        while (p < text_.size()) {
            const char c = text_[p];
            if (c == ';') {
                p = line_comment_end(p);
            } else if (c == '#' && block_comments && at(p + 1) == '|') {
                const std::size_t end = block_comment_end(p + 2);
                if (end == npos) {
                    left_open_ = ref_open_token{p, "#|"};
                }
                p = past(end);
            } else if (c == '#' && datum_comments && at(p + 1) == ';') {
                p += 2;
            } else if (c == '#' && datum_comments && at(p + 1) == '<' && at(p + 2) == '<' && begins_token(p)) {
                const std::size_t end = here_string_end(p + 3);
                if (end == npos) {
                    left_open_ = ref_open_token{p, "#<<"};
                }
                p = past(end);
            } else if (c == '#' && foreign_code && at(p + 1) == '>' && begins_token(p)) {
                const std::size_t end = text_.find("<#", p + 2);
                if (end == npos) {
                    left_open_ = ref_open_token{p, "#>"};
                }
                p = end == npos ? text_.size() : end + 2;
            } else if (c == '#' && eof_marker && depth == 0 && text_.substr(p + 1, 4) == "!eof" && begins_token(p) &&
                       (p + 5 == text_.size() || is_delimiter(text_[p + 5]) || text_[p + 5] == ';')) {
                break;
            } else if (c == '|' && block_comments) {
                const std::size_t end = quoted_end(p + 1, '|');
                if (end == npos) {
                    left_open_ = ref_open_token{p, "|"};
                }
                p = past(end);
            } else if (c == '"') {
                const std::size_t end = quoted_end(p + 1, '"');
                if (end == npos) {
                    left_open_ = ref_open_token{p, "\""};
                }
                p = past(end);
            } else if (c == '\\') {
                p = past(p + 2);
            } else if (c == '?' && char_literals && begins_token(p)) {
                p = char_literal_end(p + 1);
            } else {
                if (is_bracket(c)) {
                    brackets_.push_back({p, c});
                    if (c == '(' || c == '[' || c == '{') {
                        ++depth;
                    } else if (depth != 0) {
                        --depth;
                    }
                }
                ++p;
            }
        }
        return {brackets_, left_open_};
    }

  private:
    // Whether the byte at p begins a token: first, or after a byte that
    // ends one.
    [[nodiscard]] bool begins_token(std::size_t p) const
    {
        return p == 0 || ends_a_token(text_[p - 1]);
    }

    // The byte at i, or '\0' past the end, which no rule looks for.
    [[nodiscard]] char at(std::size_t i) const
    {
        return i < text_.size() ? text_[i] : '\0';
    }

    // Where a construct that would end at i ends when the text ends first.
    [[nodiscard]] std::size_t past(std::size_t i) const
    {
        return i < text_.size() ? i : text_.size();
    }

    [[nodiscard]] std::size_t line_comment_end(std::size_t p) const
    {
        const std::size_t newline = text_.find('\n', p);
        return newline == npos ? text_.size() : newline + 1;
    }

    // The body of a '#|' comment runs from `from`, one level deep. Both
    // markers are read left to right, two bytes at a time, so "#|#" opens and
    // leaves a '#', and "|#|" closes and leaves a '|'.
    [[nodiscard]] std::size_t block_comment_end(std::size_t from) const
    {
        std::size_t level = 1;
        std::size_t p = from;
        while (p < text_.size()) {
            if (text_[p] == '#' && at(p + 1) == '|') {
                ++level;
                p += 2;
            } else if (text_[p] == '|' && at(p + 1) == '#') {
                --level;
                p += 2;
                if (level == 0) {
                    return p;
                }
            } else {
                ++p;
            }
        }
        return npos; // left open
    }

    // The body of a string, or of a symbol quoted by bars, runs from
    // `from` to the next quote (or bar) that no backslash takes: where it
    // ends, or npos when the text ends first.
    [[nodiscard]] std::size_t quoted_end(std::size_t from, char quote) const
    {
        std::size_t p = from;
        while (p < text_.size()) {
            if (text_[p] == '\\') {
                p += 2;
            } else if (text_[p] == quote) {
                return p + 1;
            } else {
                ++p;
            }
        }
        return npos;
    }

    // A here-string's terminator runs from `from` to the end of its line;
    // its body, the lines after, to a line that is the terminator alone:
    // where that line ends, or npos.
    [[nodiscard]] std::size_t here_string_end(std::size_t from) const
    {
        std::size_t line = text_.find('\n', from);
        if (line == npos) {
            return npos;
        }
        const std::string_view terminator = text_.substr(from, line - from);
        while (line != npos) {
            const std::size_t start = line + 1;
            line = text_.find('\n', start);
            const std::size_t end = line == npos ? text_.size() : line;
            if (start <= text_.size() && text_.substr(start, end - start) == terminator) {
                return line == npos ? text_.size() : line + 1;
            }
        }
        return npos;
    }

    // The byte a '?' takes is at `from`, and one more after a backslash.
    [[nodiscard]] std::size_t char_literal_end(std::size_t from) const
    {
        return past(at(from) == '\\' ? from + 2 : from + 1);
    }

    std::string_view text_;
    ref_lisp_dialect dialect_;
    std::vector<ref_bracket> brackets_;
    std::optional<ref_open_token> left_open_;
};

} // namespace

ref_lisp_dialect ref_lisp_dialect_of(std::string_view path)
{
    for (const ending &e : endings) {
        if (path.ends_with(e.suffix)) {
            return e.dialect;
        }
    }
    return ref_lisp_dialect::common_lisp;
}

ref_lexed lisp_brackets(std::string_view text, ref_lisp_dialect dialect)
{
    return lexer(text, dialect).run();
}
