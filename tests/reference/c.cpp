#include "c.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One lexer for the whole family, told by a dialect's traits what its
// comments and literals are. For C, C++, Objective-C and CUDA it reads as
// clang's raw lexer reads, as that is their oracle: a backslash, blanks and
// a newline join two lines; an unterminated literal ends before its line's
// newline; a raw string whose delimiter is not one runs to the next quote;
// a multi-line comment before a '#' leaves the '#' first on its line. Two
// departures from clang, where no real file goes: a splice ends a name or a
// number (so a raw string's prefix, a digit separator or a directive's name
// is never split by one), and a quote ends a raw string's delimiter. And the
// linter looks back at most 64 bytes from a quote or a CSS parenthesis: a
// run of 64 bytes or more that names and numbers are made of (with '.', '+'
// and '-') is a name to it, whose prefix or separator it never sees. No real
// number or prefixed name is that long.
// Digraphs are not brackets and '%:' opens no directive: the linter checks
// the bracket bytes.
//
// A comment or a literal that the text ends in is left open, at its first
// byte: its "/*", its first quote, or the prefix (R, u8R, Dart's r), '@' or
// first '#' that makes it raw; a literal in single quotes that its line ends
// is none, nor is Scala's character literal.
//
// Not read: the code interpolated in a string (Kotlin's and Dart's ${…},
// Swift's \(…), C#'s {…}, Scala's s"${…}") is bytes of the string, so a
// quote in it ends the string there; and Java's \u escapes are not decoded
// before the rest.

namespace {

constexpr std::size_t npos = std::string_view::npos;

enum class single_quote {
    none,       // '\'' is an ordinary byte
    literal,    // '\'' opens a literal read like a "…" one
    scala_char, // only a whole character literal: 'x' or '\n'; else '{ … } and 'name stay code
};

enum class triple_quote {
    none,
    escaped, // """…""" with escapes, closed by the first unescaped """
    raw_run, // """…""" with none, closed by a run of three quotes or more, all of it taken
};

struct traits {
    bool splices;         // a backslash before a newline joins the lines before anything is read
    bool preprocessor;    // '#' first on a line opens a directive
    bool line_comments;   // "//"
    bool block_comments;  // "/* */"
    bool nested_comments; // "/* /* */ */" is one comment
    single_quote single;
    bool cpp_literals;     // R"d(…)d" and the digit separator of 1'000
    bool go_raw;           // `…`
    bool csharp_strings;   // @"…" and """…""" raw strings
    triple_quote triple;   // """…"""
    bool dart_strings;     // '''…''' and r"…"
    bool swift_delimiters; // #"…"#
    bool css;              // escapes and url(…) in code
};

traits traits_of(c_dialect dialect)
{
    const traits c_like{.splices = true,
                        .preprocessor = true,
                        .line_comments = true,
                        .block_comments = true,
                        .nested_comments = false,
                        .single = single_quote::literal,
                        .cpp_literals = false,
                        .go_raw = false,
                        .csharp_strings = false,
                        .triple = triple_quote::none,
                        .dart_strings = false,
                        .swift_delimiters = false,
                        .css = false};
    traits t = c_like;
    switch (dialect) {
    case c_dialect::c:
    case c_dialect::objc:
        break;
    case c_dialect::cpp:
    case c_dialect::objcpp:
    case c_dialect::cuda:
        t.cpp_literals = true;
        break;
    case c_dialect::java:
        t.splices = t.preprocessor = false;
        t.triple = triple_quote::escaped;
        break;
    case c_dialect::csharp:
        t.splices = false;
        t.csharp_strings = true;
        break;
    case c_dialect::go:
        t.splices = t.preprocessor = false;
        t.go_raw = true;
        break;
    case c_dialect::kotlin:
        t.splices = t.preprocessor = false;
        t.nested_comments = true;
        t.triple = triple_quote::raw_run;
        break;
    case c_dialect::swift:
        t.splices = t.preprocessor = false;
        t.nested_comments = true;
        t.triple = triple_quote::escaped;
        t.swift_delimiters = true;
        break;
    case c_dialect::scala:
        t.splices = t.preprocessor = false;
        t.nested_comments = true;
        t.single = single_quote::scala_char;
        t.triple = triple_quote::raw_run;
        break;
    case c_dialect::dart:
        t.splices = t.preprocessor = false;
        t.nested_comments = true;
        t.triple = triple_quote::escaped;
        t.dart_strings = true;
        break;
    case c_dialect::css:
        t.splices = t.preprocessor = t.line_comments = false;
        t.css = true;
        break;
    case c_dialect::scss:
    case c_dialect::less:
        t.splices = t.preprocessor = false;
        t.css = true;
        break;
    case c_dialect::json:
        t.splices = t.preprocessor = t.line_comments = t.block_comments = false;
        t.single = single_quote::none;
        break;
    case c_dialect::jsonc:
        t.splices = t.preprocessor = false;
        t.single = single_quote::none;
        break;
    }
    return t;
}

struct c_token {
    enum class kind {
        bracket,
        hash,  // a lone '#'
        word,  // an identifier or a number, spelt in `word`
        other, // any other token: a literal, an operator, a stray byte
    };
    kind what;
    std::size_t offset; // of its first byte, as written
    char bracket;
    std::string word;
    bool first_on_line; // nothing but blanks and comments before it on its line
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_high(char c)
{
    return static_cast<unsigned char>(c) >= 0x80;
}

bool is_bracket(char c)
{
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

// A backslash, the blanks clang lets in before the newline, and the newline
// (two bytes for "\r\n" and "\n\r"): its length at p, or 0.
std::size_t splice_at(std::string_view text, std::size_t p)
{
    if (text[p] != '\\') {
        return 0;
    }
    std::size_t q = p + 1;
    while (q < text.size() && (text[q] == ' ' || text[q] == '\t' || text[q] == '\v' || text[q] == '\f')) {
        ++q;
    }
    if (q >= text.size() || (text[q] != '\n' && text[q] != '\r')) {
        return 0;
    }
    if (q + 1 < text.size() && (text[q + 1] == '\n' || text[q + 1] == '\r') && text[q + 1] != text[q]) {
        return q + 2 - p;
    }
    return q + 1 - p;
}

// How a literal ends: `quotes` of `quote` then `hashes` of '#' (Swift's
// delimiters); an escape is a backslash, the same hashes, and a character.
struct literal_shape {
    char quote;
    std::size_t quotes;
    bool escapes;
    std::size_t hashes;
    bool multiline;    // a newline does not end it
    bool greedy_close; // the closing run takes every quote that follows
};

class lexer {
  public:
    lexer(std::string_view text, c_dialect dialect) : text_(text), t_(traits_of(dialect))
    {
        for (std::size_t p = 0; p < text.size();) {
            const std::size_t splice = t_.splices ? splice_at(text, p) : 0;
            if (splice > 0) {
                p += splice;
                continue;
            }
            s_.push_back(text[p]);
            at_.push_back(p);
            ++p;
        }
        at_.push_back(text.size());
        // A UTF-8 byte order mark is no token: clang reads from past it.
        if (text.starts_with("\xEF\xBB\xBF")) {
            i_ = 3;
        }
    }

    std::vector<c_token> run()
    {
        while (i_ < s_.size()) {
            const std::size_t newline = newline_length(i_);
            if (newline > 0) {
                i_ += newline;
                line_start_ = true;
            } else if (is_blank(s_[i_])) {
                ++i_;
            } else if (t_.line_comments && s_[i_] == '/' && char_at(i_ + 1) == '/') {
                while (i_ < s_.size() && newline_length(i_) == 0) {
                    ++i_;
                }
            } else if (t_.block_comments && s_[i_] == '/' && char_at(i_ + 1) == '*') {
                const std::size_t start = i_;
                if (!skip_block_comment()) {
                    left_open_ = ref_open_token{at_[start], "/*"};
                }
            } else {
                const bool first = line_start_;
                line_start_ = false;
                lex_token(first);
            }
        }
        return std::move(tokens_);
    }

    // The comment or literal the text ends in, once run.
    [[nodiscard]] const std::optional<ref_open_token> &left_open() const
    {
        return left_open_;
    }

  private:
    std::string_view text_; // as written
    traits t_;
    std::string s_;               // as read: splices taken out
    std::vector<std::size_t> at_; // where each byte of s_ is in text_, and text_'s size last
    std::size_t i_ = 0;
    bool line_start_ = true;
    std::vector<c_token> tokens_;
    std::optional<ref_open_token> left_open_;

    [[nodiscard]] char char_at(std::size_t p) const
    {
        return p < s_.size() ? s_[p] : '\0';
    }

    [[nodiscard]] std::size_t newline_length(std::size_t p) const
    {
        const char c = char_at(p);
        if (c == '\r') {
            return char_at(p + 1) == '\n' ? 2 : 1;
        }
        return c == '\n' || (t_.css && c == '\f') ? 1 : 0;
    }

    [[nodiscard]] bool is_blank(char c) const
    {
        return c == ' ' || c == '\t' || c == '\v' || c == '\0' || (!t_.css && c == '\f');
    }

    [[nodiscard]] bool is_word_start(char c) const
    {
        return is_letter(c) || c == '_' || c == '$' || is_high(c) || (t_.css && c == '-');
    }

    [[nodiscard]] bool is_word_part(char c) const
    {
        return is_word_start(c) || is_digit(c);
    }

    void emit(c_token::kind what, std::size_t from, bool first, std::string word = {})
    {
        tokens_.push_back({what, at_[from], s_[from], std::move(word), first});
    }

    // False when the text ends first.
    bool skip_block_comment()
    {
        std::size_t depth = 0;
        while (i_ < s_.size()) {
            if (s_[i_] == '/' && char_at(i_ + 1) == '*' && (depth == 0 || t_.nested_comments)) {
                ++depth;
                i_ += 2;
            } else if (s_[i_] == '*' && char_at(i_ + 1) == '/') {
                i_ += 2;
                if (--depth == 0) {
                    return true;
                }
            } else {
                ++i_;
            }
        }
        return false;
    }

    [[nodiscard]] bool closes_at(std::size_t p, const literal_shape &shape) const
    {
        for (std::size_t k = 0; k < shape.quotes; ++k) {
            if (char_at(p + k) != shape.quote) {
                return false;
            }
        }
        for (std::size_t k = 0; k < shape.hashes; ++k) {
            if (char_at(p + shape.quotes + k) != '#') {
                return false;
            }
        }
        return true;
    }

    // From just past the opening to just past the closing, or to the end of
    // the line (the newline left to the code) for an unterminated one-line
    // literal, or to the end of the text: false then.
    bool skip_literal(const literal_shape &shape)
    {
        while (i_ < s_.size()) {
            if (closes_at(i_, shape)) {
                i_ += shape.quotes + shape.hashes;
                while (shape.greedy_close && char_at(i_) == shape.quote) {
                    ++i_;
                }
                return true;
            }
            const std::size_t newline = newline_length(i_);
            if (newline > 0) {
                if (!shape.multiline) {
                    return true;
                }
                i_ += newline;
            } else if (shape.escapes && s_[i_] == '\\' && run_of('#', i_ + 1) >= shape.hashes) {
                i_ += 1 + shape.hashes;
                // An escaped newline goes on with the literal in CSS and in
                // multi-line literals; elsewhere the newline ends it all the
                // same (C's are spliced before this).
                const std::size_t escaped_newline = newline_length(i_);
                if (escaped_newline > 0) {
                    if (!shape.multiline && !t_.css) {
                        return true;
                    }
                    i_ += escaped_newline;
                } else if (i_ < s_.size()) {
                    ++i_;
                }
            } else {
                ++i_;
            }
        }
        return false;
    }

    // The literal whose opening, so spelt, begins at i_ in s_ is read by
    // `read`, which says false when the text ends first.
    template <typename Read> void literal_from(std::size_t start, std::string opening, Read read)
    {
        if (!read()) {
            left_open_ = ref_open_token{at_[start], std::move(opening)};
        }
    }

    // C#'s @"…", where "" is a quote and nothing else is special: false
    // when the text ends first.
    bool skip_verbatim()
    {
        while (i_ < s_.size()) {
            if (s_[i_] == '"' && char_at(i_ + 1) == '"') {
                i_ += 2;
            } else if (s_[i_] == '"') {
                ++i_;
                return true;
            } else {
                ++i_;
            }
        }
        return false;
    }

    [[nodiscard]] std::size_t run_of(char c, std::size_t from) const
    {
        std::size_t n = 0;
        while (char_at(from + n) == c) {
            ++n;
        }
        return n;
    }

    [[nodiscard]] bool only_blanks_to_line_end(std::size_t from) const
    {
        while (from < s_.size() && newline_length(from) == 0) {
            if (!is_blank(s_[from])) {
                return false;
            }
            ++from;
        }
        return true;
    }

    // A literal opened by the quote at i_, no prefix before it.
    void lex_quoted(bool first)
    {
        const std::size_t start = i_;
        const char q = s_[i_];
        const std::size_t run = run_of(q, i_);
        if (q == '"' && t_.csharp_strings && run >= 3) {
            i_ += run;
            literal_from(start, std::string(run, q), [&] {
                return skip_literal({q, run, false, 0, only_blanks_to_line_end(i_), true});
            });
        } else if (run >= 3 && (t_.triple != triple_quote::none) && (q == '"' || t_.dart_strings)) {
            i_ += 3;
            const bool escaped = t_.triple == triple_quote::escaped;
            literal_from(start, std::string(3, q), [&] { return skip_literal({q, 3, escaped, 0, true, !escaped}); });
        } else {
            ++i_;
            literal_from(start, std::string(1, q), [&] { return skip_literal({q, 1, true, 0, false, false}); });
        }
        emit(c_token::kind::other, start, first);
    }

    // Scala's quote: a character literal if one closes it at once, else a
    // token of its own (a quoted expression '{ … }, a symbol 'name). An
    // escape always begins a literal ('\n', '\u0041'), which ends at the
    // next quote or, left open, before the line's end.
    void lex_scala_quote(bool first)
    {
        const std::size_t start = i_;
        std::size_t end = npos;
        if (char_at(i_ + 1) == '\\') {
            // The escaped byte never ends it, but a line's end does.
            std::size_t p = i_ + 2;
            if (p < s_.size() && newline_length(p) == 0) {
                ++p;
            }
            while (p < s_.size() && newline_length(p) == 0 && s_[p] != '\'') {
                ++p;
            }
            end = p < s_.size() && s_[p] == '\'' ? p + 1 : p;
        } else if (i_ + 1 < s_.size() && s_[i_ + 1] != '\'' && newline_length(i_ + 1) == 0) {
            std::size_t p = i_ + 2; // past a character of one or more bytes
            while (static_cast<unsigned char>(s_[i_ + 1]) >= 0xC0U && p < s_.size() &&
                   (static_cast<unsigned char>(s_[p]) & 0xC0U) == 0x80U) {
                ++p;
            }
            if (char_at(p) == '\'') {
                end = p + 1;
            }
        }
        i_ = end == npos ? i_ + 1 : end;
        emit(c_token::kind::other, start, first);
    }

    // C++'s raw string, its opening quote at i_. clang reads it as written:
    // a splice inside stays in it, as the language undoes them there. Its
    // opening from the quote on, or "" when the text ends in it.
    std::string lex_raw_string()
    {
        const auto is_delimiter = [](char c) {
            return c > ' ' && c < 0x7f && c != '(' && c != ')' && c != '\\' && c != '$' && c != '@' && c != '`' &&
                   c != '"';
        };
        const std::size_t body = at_[i_] + 1;
        std::size_t d = 0;
        while (d < 16 && body + d < text_.size() && is_delimiter(text_[body + d])) {
            ++d;
        }
        std::size_t end = npos;
        std::string opening = "\"";
        if (body + d < text_.size() && text_[body + d] == '(') {
            opening += std::string(text_.substr(body, d)) + "(";
            const std::string closing = ")" + std::string(text_.substr(body, d)) + "\"";
            const std::size_t found = text_.find(closing, body + d + 1);
            if (found != npos) {
                end = found + closing.size();
            }
        } else {
            const std::size_t quote = text_.find('"', body);
            if (quote != npos) {
                end = quote + 1;
            }
        }
        i_ = static_cast<std::size_t>(std::lower_bound(at_.begin(), at_.end(), std::min(end, text_.size())) -
                                      at_.begin());
        return end == npos ? opening : "";
    }

    // CSS's url( with no quote: the address runs to the ')' and holds no
    // comment, string or bracket. The parentheses count, as for any function.
    void lex_css_url()
    {
        emit(c_token::kind::bracket, i_, false);
        ++i_;
        while (i_ < s_.size() && (is_blank(s_[i_]) || newline_length(i_) > 0)) {
            ++i_;
        }
        if (char_at(i_) == '"' || char_at(i_) == '\'') {
            return;
        }
        while (i_ < s_.size() && s_[i_] != ')') {
            i_ += s_[i_] == '\\' && i_ + 1 < s_.size() && newline_length(i_ + 1) == 0 ? 2 : 1;
        }
        if (i_ < s_.size()) {
            emit(c_token::kind::bracket, i_, false);
            ++i_;
        }
    }

    // Whether a splice was taken out just before the byte at p.
    [[nodiscard]] bool spliced_before(std::size_t p) const
    {
        return p > 0 && p < s_.size() && at_[p] != at_[p - 1] + 1;
    }

    // Whether 64 bytes or more of names, numbers, '.', '+' and '-' come right
    // before p, no splice among them: too far back for the linter to see
    // where they begin.
    [[nodiscard]] bool long_run_before(std::size_t p) const
    {
        std::size_t run = 0;
        while (p > run && run < 64 && !spliced_before(p - run)) {
            const char c = s_[p - run - 1];
            if (!is_word_part(c) && c != '.' && c != '+' && c != '-') {
                break;
            }
            ++run;
        }
        return run >= 64;
    }

    void lex_word(bool first)
    {
        const std::size_t start = i_;
        do {
            ++i_;
        } while (i_ < s_.size() && is_word_part(s_[i_]) && !spliced_before(i_));
        std::string word = s_.substr(start, i_ - start);
        const char next = spliced_before(i_) || long_run_before(i_) ? '\0' : char_at(i_);
        emit(c_token::kind::word, start, first, word);
        if (t_.cpp_literals && next == '"' &&
            (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
            const std::size_t quote = i_;
            if (const std::string opening = lex_raw_string(); !opening.empty()) {
                left_open_ = ref_open_token{at_[start], word + opening};
            }
            emit(c_token::kind::other, quote, false);
        } else if (t_.dart_strings && word == "r" && (next == '"' || next == '\'')) {
            const std::size_t quote = i_;
            const std::size_t quotes = run_of(next, i_) >= 3 ? 3 : 1;
            i_ += quotes;
            literal_from(start, "r" + std::string(quotes, next), [&] {
                return skip_literal({next, quotes, false, 0, quotes == 3, false});
            });
            emit(c_token::kind::other, quote, false);
        } else if (t_.css && next == '(') {
            std::transform(word.begin(), word.end(), word.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
            if (word == "url") {
                lex_css_url();
            }
        }
    }

    // A preprocessing number, as clang reads one: digits, letters, dots,
    // a sign after an exponent's letter, and in C++ a quote between two
    // characters of it.
    void lex_number(bool first)
    {
        const std::size_t start = i_;
        ++i_;
        while (i_ < s_.size() && !spliced_before(i_)) {
            const char c = s_[i_];
            const char before = s_[i_ - 1];
            const bool sign =
                (c == '+' || c == '-') && (before == 'e' || before == 'E' || before == 'p' || before == 'P');
            if (is_letter(c) || is_digit(c) || c == '_' || c == '.' || is_high(c) || sign) {
                ++i_;
            } else if (c == '\'' && t_.cpp_literals && !spliced_before(i_ + 1) && !long_run_before(i_) &&
                       (is_letter(char_at(i_ + 1)) || is_digit(char_at(i_ + 1)) || char_at(i_ + 1) == '_')) {
                i_ += 2;
            } else {
                break;
            }
        }
        emit(c_token::kind::word, start, first, s_.substr(start, i_ - start));
    }

    // A literal opened at i_ with no prefix, if one is: whether it was.
    bool lex_literal(bool first)
    {
        const std::size_t start = i_;
        const char c = s_[i_];
        if (c == '"' || (c == '\'' && t_.single == single_quote::literal)) {
            lex_quoted(first);
        } else if (c == '\'' && t_.single == single_quote::scala_char) {
            lex_scala_quote(first);
        } else if (c == '`' && t_.go_raw) {
            ++i_;
            literal_from(start, "`", [&] { return skip_literal({'`', 1, false, 0, true, false}); });
            emit(c_token::kind::other, start, first);
        } else if (c == '@' && t_.csharp_strings &&
                   (char_at(i_ + 1) == '"' || (char_at(i_ + 1) == '$' && char_at(i_ + 2) == '"'))) {
            const std::size_t length = char_at(i_ + 1) == '"' ? 2 : 3;
            i_ += length;
            literal_from(start, s_.substr(start, length), [&] { return skip_verbatim(); });
            emit(c_token::kind::other, start, first);
        } else if (c == '#' && t_.swift_delimiters && char_at(i_ + run_of('#', i_)) == '"') {
            const std::size_t hashes = run_of('#', i_);
            i_ += hashes;
            const std::size_t quotes = run_of('"', i_) >= 3 ? 3 : 1;
            i_ += quotes;
            literal_from(start, std::string(hashes, '#') + std::string(quotes, '"'), [&] {
                return skip_literal({'"', quotes, true, hashes, quotes == 3, false});
            });
            emit(c_token::kind::other, start, first);
        } else {
            return false;
        }
        return true;
    }

    void lex_token(bool first)
    {
        if (lex_literal(first)) {
            return;
        }
        const std::size_t start = i_;
        const char c = s_[i_];
        if (is_bracket(c)) {
            emit(c_token::kind::bracket, start, first);
            ++i_;
        } else if (c == '#') {
            // '##' is an operator, never a directive's start.
            const bool pasting = char_at(i_ + 1) == '#';
            i_ += pasting ? 2 : 1;
            emit(pasting ? c_token::kind::other : c_token::kind::hash, start, first);
        } else if (is_digit(c) || (c == '.' && is_digit(char_at(i_ + 1)))) {
            lex_number(first);
        } else if (is_word_start(c)) {
            lex_word(first);
        } else {
            // A CSS escape makes the next character part of a name.
            i_ += t_.css && c == '\\' && i_ + 1 < s_.size() && newline_length(i_ + 1) == 0 ? 2 : 1;
            emit(c_token::kind::other, start, first);
        }
    }
};

char closer_of(char opener)
{
    return opener == '(' ? ')' : opener == '[' ? ']' : '}';
}

bool is_opener(char c)
{
    return c == '(' || c == '[' || c == '{';
}

// Takes bracket b into the nesting `open`; the fault it makes, if any. A
// closing bracket with nothing open is a fault only where it is said to be.
std::optional<ref_fault> take(std::string_view text, std::vector<ref_bracket> &open, const ref_bracket &b,
                              bool nothing_open_is_fault)
{
    if (is_opener(b.bracket)) {
        open.push_back(b);
        return std::nullopt;
    }
    if (open.empty()) {
        if (!nothing_open_is_fault) {
            return std::nullopt;
        }
        return ref_fault{ref_fault_kind::nothing_open, b.bracket, ref_place_of(text, b.offset)};
    }
    const ref_bracket top = open.back();
    open.pop_back();
    if (closer_of(top.bracket) != b.bracket) {
        return ref_fault{ref_fault_kind::wrong_family, b.bracket, ref_place_of(text, b.offset), top.bracket,
                         ref_place_of(text, top.offset)};
    }
    return std::nullopt;
}

// A conditional's branches: each starts from the nesting at its #if, and
// after #endif the nesting is the deepest one of them left, the earliest of
// equals. The deepest, as one branch may open what code after #endif closes
// (extern "C" { under #ifdef __cplusplus) and a header may open a namespace
// in an #elif its #if does not.
struct conditional {
    std::vector<ref_bracket> at_if;
    std::optional<std::vector<ref_bracket>> deepest;
    bool skipping; // in the first branch of #if 0

    void branch_left(const std::vector<ref_bracket> &nesting)
    {
        if (!deepest || nesting.size() > deepest->size()) {
            deepest = nesting;
        }
    }
};

enum class directive_role { other, opens, turns, closes };

class preprocessor {
  public:
    preprocessor(std::string_view text, std::vector<c_token> tokens, std::optional<ref_open_token> left_open)
        : text_(text), tokens_(std::move(tokens)), left_open_(std::move(left_open))
    {
    }

    ref_fault first_fault()
    {
        for (std::size_t i = 0; i < tokens_.size();) {
            const c_token &t = tokens_[i];
            std::size_t next = i + 1;
            std::optional<ref_fault> fault;
            if (t.what == c_token::kind::hash && t.first_on_line) {
                while (next < tokens_.size() && !tokens_[next].first_on_line) {
                    ++next;
                }
                fault = directive(i, next);
            } else if (t.what == c_token::kind::bracket && !skipping()) {
                fault = take(text_, nesting_, {t.offset, t.bracket}, true);
            }
            if (fault) {
                return *fault;
            }
            i = next;
        }
        if (left_open_) {
            return ref_token_fault(text_, *left_open_);
        }
        // A conditional left open ends with the text.
        while (!conditionals_.empty()) {
            end_conditional();
        }
        if (!nesting_.empty()) {
            return {ref_fault_kind::left_open, nesting_.back().bracket, ref_place_of(text_, nesting_.back().offset)};
        }
        return {};
    }

  private:
    std::string_view text_;
    std::vector<c_token> tokens_;
    std::optional<ref_open_token> left_open_;
    std::vector<ref_bracket> nesting_;
    std::vector<conditional> conditionals_;
    // Conditionals opened inside the skipped branch of an #if 0: their
    // #else and #endif are skipped with it.
    std::size_t skipped_depth_ = 0;

    [[nodiscard]] bool skipping() const
    {
        return !conditionals_.empty() && conditionals_.back().skipping;
    }

    [[nodiscard]] bool is_word(std::size_t k, std::string_view word) const
    {
        return tokens_[k].what == c_token::kind::word && tokens_[k].word == word;
    }

    [[nodiscard]] directive_role role_of(std::size_t hash, std::size_t end) const
    {
        if (hash + 1 == end) {
            return directive_role::other;
        }
        const auto named = [this, hash](std::initializer_list<std::string_view> names) {
            return std::any_of(names.begin(), names.end(),
                               [this, hash](std::string_view n) { return is_word(hash + 1, n); });
        };
        if (named({"if", "ifdef", "ifndef"})) {
            return directive_role::opens;
        }
        if (named({"elif", "else", "elifdef", "elifndef"})) {
            return directive_role::turns;
        }
        return named({"endif"}) ? directive_role::closes : directive_role::other;
    }

    void end_conditional()
    {
        conditionals_.back().branch_left(nesting_);
        nesting_ = *conditionals_.back().deepest;
        conditionals_.pop_back();
    }

    // The directive of tokens [hash, end).
    std::optional<ref_fault> directive(std::size_t hash, std::size_t end)
    {
        const directive_role role = role_of(hash, end);
        if (skipping()) {
            if (role == directive_role::opens) {
                ++skipped_depth_;
                return std::nullopt;
            }
            if (skipped_depth_ > 0) {
                skipped_depth_ -= role == directive_role::closes ? 1 : 0;
                return std::nullopt;
            }
            if (role == directive_role::other) {
                return std::nullopt;
            }
        }
        // The directive's own nesting: a closing bracket of another family
        // than the one open in it is a fault; one with nothing open closes
        // nothing, as a directive's brackets never join the code's
        // (#define END } is a whole directive).
        std::vector<ref_bracket> own;
        for (std::size_t k = hash + 1; k < end; ++k) {
            if (tokens_[k].what == c_token::kind::bracket) {
                if (auto fault = take(text_, own, {tokens_[k].offset, tokens_[k].bracket}, false)) {
                    return fault;
                }
            }
        }
        if (role == directive_role::opens) {
            const bool if_zero = end - hash == 3 && is_word(hash + 1, "if") && is_word(hash + 2, "0");
            conditionals_.push_back({nesting_, std::nullopt, if_zero});
        } else if (role == directive_role::turns && !conditionals_.empty()) {
            // A skipped branch is an empty one: it leaves the nesting at #if.
            conditionals_.back().branch_left(nesting_);
            conditionals_.back().skipping = false;
            nesting_ = conditionals_.back().at_if;
        } else if (role == directive_role::closes && !conditionals_.empty()) {
            end_conditional();
        }
        return std::nullopt;
    }
};

} // namespace

ref_lexed c_brackets(std::string_view text, c_dialect dialect)
{
    lexer l(text, dialect);
    ref_lexed lexed;
    for (const c_token &t : l.run()) {
        if (t.what == c_token::kind::bracket) {
            lexed.brackets.push_back({t.offset, t.bracket});
        }
    }
    lexed.left_open = l.left_open();
    return lexed;
}

ref_fault c_first_fault(std::string_view text, c_dialect dialect)
{
    if (!traits_of(dialect).preprocessor) {
        return ref_first_fault(text, c_brackets(text, dialect));
    }
    lexer l(text, dialect);
    std::vector<c_token> tokens = l.run();
    return preprocessor(text, std::move(tokens), l.left_open()).first_fault();
}
