// JavaScript and TypeScript, as tests/reference/js.cpp reads them: a bracket
// inside a comment, a string, a regular expression or a template's text is
// not one; a template's "${" counts as a '{' at its brace, and the '}' that
// ends the substitution as its '}', going back to the template's text.
//
// Whether a '/' divides or begins a regular expression, and whether a '{'
// opens a block or an object, depends on the token before. The search passes
// names, numbers and most punctuators in bulk, so the lexer keeps the token
// it last stopped at, and where it stops again, at a bracket, a '/', a quote
// or a backslash, reads back over the bytes passed since (the cursor's
// look-back) for the last token among them. That look-back is bounded: a
// decision that hangs on more than LOOK_BACK bytes of code with no bracket,
// quote, slash or backslash among them, as in a number or a chain of names
// and dots longer than that before "...in", or a chain of "of of of", is made
// from the last LOOK_BACK of them, as if a token began there; and so is one
// whose token is more than 64 KiB of blanks back, past what the linter's
// source keeps (file_buffer.hpp).
#ifndef PARENCHECK_LEXERS_JS_HPP
#define PARENCHECK_LEXERS_JS_HPP

#include "blocks.hpp"
#include "cursor.hpp"
#include "growing_array.hpp"
#include "lexer.hpp"
#include "places.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace js_detail {

// How far back the lexer reads for a token: this many bytes that are not
// blanks, the blanks between them in any number.
inline constexpr std::ptrdiff_t LOOK_BACK = 64;

// What the last token leaves: whether a '/' after it begins a regular
// expression, and whether a '{' after it opens a block.
enum class token : std::uint8_t {
    start,
    value,
    close_paren,     // ')' of a call or a grouping
    close_condition, // ')' of the condition of if, for, while, with
    close_block,     // '}' of a block, or one with nothing open
    semicolon,
    colon,
    arrow,
    open_block,        // '{' of a block
    open_other,        // '(', '[', an object's '{', "${"
    dot,               // '.' or "?.": a name after it is a property's
    operator_,         // other punctuators, keywords an expression follows
    else_keyword,      // else do: a statement follows
    block_keyword,     // try finally: a block follows
    return_keyword,    // return yield
    condition_keyword, // if for while with: a condition follows
};

enum class open_kind : std::uint8_t { paren, condition_paren, bracket, block, object, substitution };

// A token that a name's byte right after it would lengthen: a name (whose
// backslash escapes the byte after it), a regular expression's flags, or a
// number (which takes dots too); none after a blank or a punctuator.
enum class going : std::uint8_t { none, name, flags, number };

constexpr bool regex_may_follow(token last)
{
    switch (last) {
    case token::value:
    case token::close_paren:
    case token::dot:
    case token::condition_keyword:
    case token::block_keyword:
        return false;
    default:
        return true;
    }
}

// What a word leaves when it is a keyword that changes what follows; value
// for any other name.
constexpr token keyword_kind(std::string_view word)
{
    struct keyword {
        std::string_view word;
        token kind;
    };
    constexpr std::array<keyword, 21> keywords{{
        {"else", token::else_keyword},      {"do", token::else_keyword},       {"try", token::block_keyword},
        {"finally", token::block_keyword},  {"return", token::return_keyword}, {"yield", token::return_keyword},
        {"if", token::condition_keyword},   {"for", token::condition_keyword}, {"while", token::condition_keyword},
        {"with", token::condition_keyword}, {"typeof", token::operator_},      {"case", token::operator_},
        {"default", token::operator_},      {"in", token::operator_},          {"new", token::operator_},
        {"delete", token::operator_},       {"void", token::operator_},        {"throw", token::operator_},
        {"instanceof", token::operator_},   {"await", token::operator_},       {"extends", token::operator_},
    }};
    if (word.size() < 2 || word.size() > 10 || word.front() < 'a' || word.front() > 'y') {
        return token::value;
    }
    for (const keyword &k : keywords) {
        if (k.word == word) {
            return k.kind;
        }
    }
    return token::value;
}

constexpr bool is_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool is_blank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// What the tokens before a place leave.
struct before {
    token last;
    bool line_break; // between that token and the place
    going on;        // the token that the byte at the place may lengthen
};

// Reads back over the bytes a search passed, for the last token among them,
// knowing what the tokens before them left.
class back_reader {
  public:
    back_reader(passed_bytes bytes, before start) : lo_(bytes.begin), cut_(bytes.cut), start_(start)
    {
    }

    before last_before(const char *end)
    {
        bool line_break = false;
        const char *const q = skip_blanks(end, line_break);
        if (q == lo_) {
            const before s = at_start();
            return {s.last, s.line_break || line_break, q == end ? s.on : going::none};
        }
        const found f = token_before(q);
        return {f.last, line_break, q == end ? f.on : going::none};
    }

  private:
    struct found {
        token last;
        going on;
    };

    // What the bytes before those passed leave; where they are out of
    // reach, as if a token began there.
    [[nodiscard]] before at_start() const
    {
        return cut_ ? before{token::operator_, false, going::none} : start_;
    }

    [[nodiscard]] int byte_before(const char *q, std::ptrdiff_t back) const
    {
        return q - back >= lo_ ? static_cast<unsigned char>(q[-back]) : -1;
    }

    // The length of a space of more than one byte that ends at q: those
    // whose first byte the lexer does not stop at.
    [[nodiscard]] std::ptrdiff_t wide_space_before(const char *q) const
    {
        const int last = byte_before(q, 1);
        if (last == 0xA0) {
            return byte_before(q, 2) == 0xC2 ? 2 : 0; // U+00A0
        }
        const int second = byte_before(q, 2);
        const int first = byte_before(q, 3);
        const bool wide = (last == 0x80 && second == 0x9A && first == 0xE1) || // U+1680
                          (last == 0x80 && second == 0x80 && first == 0xE3) || // U+3000
                          (last == 0xBF && second == 0xBB && first == 0xEF);   // U+FEFF
        return wide ? 3 : 0;
    }

    [[nodiscard]] bool name_byte_before(const char *q) const
    {
        const auto c = static_cast<unsigned char>(q[-1]);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '$' || c == '#') {
            return true;
        }
        return c >= 0x80 && wide_space_before(q) == 0;
    }

    // Steps back over n bytes that are not blanks, within the budget; past
    // it, the bytes before q are out of reach.
    bool step_back(const char *&q, std::ptrdiff_t n)
    {
        if (budget_ < n) {
            lo_ = q;
            cut_ = true;
            return false;
        }
        budget_ -= n;
        q -= n;
        return true;
    }

    const char *skip_blanks(const char *q, bool &line_break)
    {
        while (q != lo_) {
            const auto c = static_cast<unsigned char>(q[-1]);
            if (is_blank(c)) {
                line_break = line_break || c == '\n' || c == '\r';
                --q;
                continue;
            }
            const std::ptrdiff_t wide = wide_space_before(q);
            if (wide == 0 || !step_back(q, wide)) {
                break;
            }
        }
        return q;
    }

    // What the token before q leaves, q != lo_, the byte before q no blank.
    // NOLINTNEXTLINE(misc-no-recursion): each call reads further back, within the budget.
    found token_before(const char *q)
    {
        const char c = q[-1];
        if (c == '.' || name_byte_before(q)) {
            return run_before(q);
        }
        if (c == '+' || c == '-') {
            // "++" and "--" leave what was before them.
            std::ptrdiff_t run = 0;
            const char *p = q;
            while (p != lo_ && p[-1] == c && step_back(p, 1)) {
                ++run;
            }
            if (run % 2 != 0) {
                return {token::operator_, going::none};
            }
            return {previous_token(p), going::none};
        }
        if (c == '!') {
            return {non_null_or_not(q), going::none};
        }
        switch (c) {
        case ';':
            return {token::semicolon, going::none};
        case ':':
            return {token::colon, going::none};
        case '>':
            return {byte_before(q, 2) == '=' ? token::arrow : token::operator_, going::none};
        default:
            return {token::operator_, going::none};
        }
    }

    // A run of '!' ends at q: TypeScript's non-null assertion where it
    // follows a value on the value's line ("x! / 2", "f()!"), which leaves
    // the value; else the operator, as in "!/a/.test(s)".
    // NOLINTNEXTLINE(misc-no-recursion): each call reads further back, within the budget.
    token non_null_or_not(const char *q)
    {
        const char *p = q;
        while (p != lo_ && p[-1] == '!' && step_back(p, 1)) {
        }
        bool line_break = false;
        const char *const r = skip_blanks(p, line_break);
        const before start = at_start();
        const token previous = r == lo_ ? start.last : token_before(r).last;
        const bool on_its_line = !line_break && (r != lo_ || !start.line_break);
        return on_its_line && (previous == token::value || previous == token::close_paren) ? token::value
                                                                                           : token::operator_;
    }

    // What the token that ends before q, blanks between, leaves.
    // NOLINTNEXTLINE(misc-no-recursion): each call reads further back, within the budget.
    token previous_token(const char *q)
    {
        bool line_break = false;
        const char *const p = skip_blanks(q, line_break);
        return p == lo_ ? at_start().last : token_before(p).last;
    }

    // A run of name bytes and dots ends at q.
    // NOLINTNEXTLINE(misc-no-recursion): each call reads further back, within the budget.
    found run_before(const char *q)
    {
        // Most often a word that no dot touches.
        const char *s = q;
        while (s != lo_ && name_byte_before(s) && step_back(s, 1)) {
        }
        if (s != q && (s == lo_ || s[-1] != '.')) {
            return word_before(s, q);
        }
        // Dots among them: read the run from its start.
        while (s != lo_ && (s[-1] == '.' || name_byte_before(s)) && step_back(s, 1)) {
        }
        if (s == lo_ && !cut_ && start_.on == going::number) {
            return {token::value, going::number};
        }
        const char *p = s;
        token last = token::value;
        if (s == lo_ && !cut_ && start_.on != going::none) {
            while (p != q && *p != '.') {
                ++p;
            }
        } else if (s != lo_ && s[-1] == '?' && *s == '.' &&
                   !(q - s >= 2 && is_digit(static_cast<unsigned char>(s[1])))) {
            // "?." but before a digit.
            ++p;
            last = token::dot;
        }
        return read_run(p, q, last);
    }

    // The word [s, q), which no dot touches.
    // NOLINTNEXTLINE(misc-no-recursion): each call reads further back, within the budget.
    found word_before(const char *s, const char *q)
    {
        if (s == lo_ && !cut_ && start_.on != going::none) {
            return {token::value, start_.on};
        }
        if (is_digit(static_cast<unsigned char>(*s))) {
            return {token::value, going::number};
        }
        const std::string_view word(s, static_cast<std::size_t>(q - s));
        const token kind = keyword_kind(word);
        const bool of = word == "of";
        if (kind == token::value && !of) {
            return {token::value, going::name};
        }
        const token previous = s == lo_ ? at_start().last : previous_token(s);
        if (previous == token::dot) {
            return {token::value, going::name};
        }
        if (of) {
            return {regex_may_follow(previous) ? token::value : token::operator_, going::name};
        }
        return {kind, going::name};
    }

    // The tokens of a run of name bytes and dots from p, where a token
    // begins, to q, after a token that left last: what the last one leaves.
    static found read_run(const char *p, const char *q, token last)
    {
        while (p != q) {
            if (*p != '.') {
                if (is_digit(static_cast<unsigned char>(*p))) {
                    return {token::value, going::number};
                }
                const char *const from = p;
                while (p != q && *p != '.') {
                    ++p;
                }
                last = name_after(std::string_view(from, static_cast<std::size_t>(p - from)), last);
            } else if (q - p >= 3 && p[1] == '.' && p[2] == '.') {
                last = token::operator_;
                p += 3;
            } else if (q - p >= 2 && is_digit(static_cast<unsigned char>(p[1]))) {
                return {token::value, going::number};
            } else {
                last = token::dot;
                ++p;
            }
        }
        return {last, q[-1] == '.' ? going::none : going::name};
    }

    // What a name leaves after a token that left previous.
    static token name_after(std::string_view name, token previous)
    {
        if (previous == token::dot) {
            return token::value;
        }
        if (name == "of") {
            return regex_may_follow(previous) ? token::value : token::operator_;
        }
        return keyword_kind(name);
    }

    const char *lo_;
    bool cut_;
    before start_;
    std::ptrdiff_t budget_ = LOOK_BACK;
};

} // namespace js_detail

struct js_lexer {
    using specials = byte_set<'/', '\'', '"', '`', '\\', '\r', '\xe2'>;
    // A '/' is told by the tokens before it, passed over by the search.
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 0,
                                         .looks_back = true,
                                         .has_directives = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = true};

    // Every file of the language is read alike, whatever its name.
    static js_lexer for_file(std::string_view /*path*/, std::string_view /*head*/)
    {
        return js_lexer{};
    }

    // The next bracket of the code, or the end.
    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        using js_detail::open_kind;
        using js_detail::token;
        if (!started_) {
            started_ = true;
            if (reader.peek() == '#') {
                reader.next_value();
                if (reader.peek() == '!') {
                    reader.next_value();
                    skip_line(reader);
                    // The line ends with the text or a break.
                    after_.line_break = true;
                } else {
                    after_ = {token::value, false, going::name};
                }
            }
        }
        for (;;) {
            if (in_template_) {
                if (const std::optional<lexed> value = template_text(reader)) {
                    return *value;
                }
                continue;
            }
            const int c = reader.next_marked(BRACKETS | SPECIALS);
            switch (c) {
            case EOF:
                return lexed::end();
            case '(': {
                const bool condition = look_back(reader).last == token::condition_keyword;
                return open(condition ? open_kind::condition_paren : open_kind::paren, token::open_other, c);
            }
            case '[':
                return open(open_kind::bracket, token::open_other, c);
            case '{':
                if (opens_block(look_back(reader))) {
                    return open(open_kind::block, token::open_block, c);
                }
                return open(open_kind::object, token::open_other, c);
            case ')':
            case ']':
            case '}':
                close(c);
                return lexed::of_byte(static_cast<unsigned char>(c));
            case '\'':
            case '"':
                skip_string(reader, c);
                break;
            case '`':
                in_template_ = true;
                template_at_ = reader.places().here();
                break;
            case '/':
                slash(reader);
                break;
            case '\\':
                backslash(reader);
                break;
            case '\r': {
                const before b = look_back(reader);
                after_ = {b.last, true, going::none};
                break;
            }
            default: // the first byte of a character beyond ASCII
                wide_character(reader);
                break;
            }
        }
    }

    // Whether an opening bracket found no memory to be kept, at any time so
    // far.
    [[nodiscard]] bool out_of_memory() const
    {
        return out_of_memory_;
    }

    // The comment, string, template or regular expression the text ended
    // in, if any.
    [[nodiscard]] const open_token &left_open() const
    {
        return left_open_;
    }

  private:
    using before = js_detail::before;
    using going = js_detail::going;

    template <typename Cursor> before look_back(Cursor &reader) const
    {
        const passed_bytes bytes = reader.passed();
        return js_detail::back_reader(bytes, after_).last_before(bytes.end);
    }

    [[nodiscard]] bool opens_block(const before &b) const
    {
        using js_detail::token;
        switch (b.last) {
        case token::start:
        case token::semicolon:
        case token::close_paren:
        case token::close_condition:
        case token::close_block:
        case token::arrow:
        case token::open_block:
        case token::else_keyword:
        case token::block_keyword:
            return true;
        case token::colon:
            return open_.empty() || open_.top() == js_detail::open_kind::block;
        case token::return_keyword:
            return b.line_break;
        default:
            return false;
        }
    }

    lexed open(js_detail::open_kind kind, js_detail::token left, int bracket)
    {
        if (!open_.push(kind)) {
            out_of_memory_ = true;
        }
        after_ = {left, false, going::none};
        return lexed::of_byte(static_cast<unsigned char>(bracket));
    }

    void close(int bracket)
    {
        using js_detail::open_kind;
        using js_detail::token;
        after_ = {token::value, false, going::none};
        if (open_.empty()) {
            after_.last = bracket == '}' ? token::close_block : bracket == ')' ? token::close_paren : token::value;
            return;
        }
        const open_kind closed = open_.pop();
        if (closed == open_kind::substitution) {
            in_template_ = true;
            template_at_ = templates_.pop();
        } else if (bracket == ')') {
            after_.last = closed == open_kind::condition_paren ? token::close_condition : token::close_paren;
        } else if (bracket == '}' && closed == open_kind::block) {
            after_.last = token::close_block;
        }
    }

    // A template's text, its opening backquote or the '}' of a substitution
    // taken: none at its closing backquote, the '{' of a substitution's
    // "${", or the end.
    template <typename Cursor> std::optional<lexed> template_text(Cursor &reader)
    {
        for (;;) {
            const int c = reader.next_marked(BRACKETS | SPECIALS);
            if (c == EOF) {
                ends_open(template_at_, "`");
                return lexed::end();
            }
            if (c == '`') {
                in_template_ = false;
                after_ = {js_detail::token::value, false, going::none};
                return std::nullopt;
            }
            if (c == '\\') {
                const int escaped = reader.next_value();
                if (escaped == '$' && reader.peek() == '{') {
                    reader.next_value();
                }
            } else if (c == '{') {
                const passed_bytes bytes = reader.passed();
                if (bytes.end != bytes.begin && bytes.end[-1] == '$') {
                    in_template_ = false;
                    // The template's text goes on after the substitution.
                    if (!templates_.push(template_at_)) {
                        out_of_memory_ = true;
                    }
                    return open(js_detail::open_kind::substitution, js_detail::token::open_other, c);
                }
            }
        }
    }

    // The text ends in a token that opened at this place so spelt.
    void ends_open(place at, std::string_view opening)
    {
        left_open_.at = at;
        left_open_.spelling.add(opening);
    }

    // The rest of a string whose opening quote has been taken.
    template <typename Cursor> void skip_string(Cursor &reader, int quote)
    {
        after_ = {js_detail::token::value, false, going::none};
        const place at = reader.places().here();
        for (;;) {
            const int c = reader.next_marked(SPECIALS | NEWLINES);
            if (c == EOF) {
                ends_open(at, quote == '"' ? "\"" : "'");
                return;
            }
            if (c == quote) {
                return;
            }
            if (c == '\\') {
                // Whatever it escapes, a line break included, CR LF as one.
                if (reader.next_value() == '\r' && reader.peek() == '\n') {
                    reader.next_value();
                }
            } else if (c == '\n' || c == '\r') {
                // Left open: it ends before the line break.
                after_.line_break = true;
                return;
            }
        }
    }

    // After a 0xE2 taken: whether it begins U+2028 or U+2029, the line
    // breaks beyond ASCII, taken if so. Its second byte is taken either way
    // when it is 0x80, which is no bracket and no byte the lexer stops at.
    template <typename Cursor> static bool wide_line_break(Cursor &reader)
    {
        if (reader.peek() != 0x80) {
            return false;
        }
        reader.next_value();
        const int third = reader.peek();
        if (third == 0xA8 || third == 0xA9) {
            reader.next_value();
            return true;
        }
        return false;
    }

    // To the end of a line, its break taken: whether there was one.
    template <typename Cursor> static bool skip_line(Cursor &reader)
    {
        for (;;) {
            const int c = reader.next_marked(SPECIALS | NEWLINES);
            if (c == EOF) {
                return false;
            }
            if (c == '\n' || c == '\r' || (c == 0xE2 && wide_line_break(reader))) {
                return true;
            }
        }
    }

    // After "/*", which opened at this place: to its "*/", or the end.
    // Whether a line break was inside.
    template <typename Cursor> bool skip_block_comment(Cursor &reader, place at)
    {
        bool line_break = false;
        for (;;) {
            const int c = reader.next_marked(SPECIALS | NEWLINES);
            if (c == EOF) {
                ends_open(at, "/*");
                return line_break;
            }
            if (c == '/') {
                const passed_bytes bytes = reader.passed();
                if (bytes.end != bytes.begin && bytes.end[-1] == '*') {
                    return line_break;
                }
            } else if (c == '\n' || c == '\r' || (c == 0xE2 && wide_line_break(reader))) {
                line_break = true;
            }
        }
    }

    // A '/' in code: a comment, a regular expression or a division.
    template <typename Cursor> void slash(Cursor &reader)
    {
        using js_detail::token;
        const before b = look_back(reader);
        const int next = reader.peek();
        if (next == '/') {
            reader.next_value();
            after_ = {b.last, skip_line(reader) || b.line_break, going::none};
        } else if (next == '*') {
            const place at = reader.places().here();
            reader.next_value();
            after_ = {b.last, skip_block_comment(reader, at) || b.line_break, going::none};
        } else if (js_detail::regex_may_follow(b.last) && !closes_a_tag(reader)) {
            skip_regex(reader);
        } else {
            after_ = {token::operator_, false, going::none};
        }
    }

    // Whether the '/' just taken follows a '<' right before it, as in a
    // JSX closing tag "</a>": no regular expression begins there.
    template <typename Cursor> static bool closes_a_tag(Cursor &reader)
    {
        const passed_bytes bytes = reader.passed();
        return bytes.end != bytes.begin && bytes.end[-1] == '<';
    }

    // The rest of a regular expression whose '/' has been taken.
    template <typename Cursor> void skip_regex(Cursor &reader)
    {
        after_ = {js_detail::token::value, false, going::none};
        const place at = reader.places().here();
        bool in_class = false;
        for (;;) {
            const int c = reader.next_marked(BRACKETS | SPECIALS | NEWLINES);
            switch (c) {
            case EOF:
                ends_open(at, "/");
                return;
            case '[':
                in_class = true;
                break;
            case ']':
                in_class = false;
                break;
            case '/':
                if (!in_class) {
                    after_.on = going::flags;
                    return;
                }
                break;
            case '\n':
            case '\r':
                // Left open: it ends before the line break.
                after_.line_break = true;
                return;
            case 0xE2:
                if (wide_line_break(reader)) {
                    after_.line_break = true;
                    return;
                }
                break;
            case '\\':
                if (regex_ends_at_backslash(reader)) {
                    return;
                }
                break;
            default:
                break;
            }
        }
    }

    // A backslash in a regular expression escapes the byte after it, but
    // one before a line break ends the expression, left open, and begins a
    // name, which takes that break as its escaped byte. Whether so.
    template <typename Cursor> bool regex_ends_at_backslash(Cursor &reader)
    {
        const int next = reader.peek();
        if (next == '\n' || next == '\r') {
            reader.next_value();
            after_.on = going::name;
            return true;
        }
        reader.next_value();
        if (next == 0xE2 && wide_line_break(reader)) {
            // The name took the 0xE2; the other two bytes are its own.
            after_.on = going::name;
            return true;
        }
        return false;
    }

    // A backslash in code: a byte of the number or the flags it follows, or
    // the escape of a name's character, which takes the byte after it.
    template <typename Cursor> void backslash(Cursor &reader)
    {
        const before b = look_back(reader);
        if (b.on == going::number || b.on == going::flags) {
            after_ = {js_detail::token::value, false, b.on};
            return;
        }
        reader.next_value();
        after_ = {js_detail::token::value, false, going::name};
    }

    // A 0xE2 in code: a space or a line break of three bytes, or a byte of a
    // name.
    template <typename Cursor> void wide_character(Cursor &reader)
    {
        const before b = look_back(reader);
        bool space = false;
        bool line_break = false;
        const int second = reader.peek();
        if (second == 0x80 || second == 0x81) {
            reader.next_value();
            const int third = reader.peek();
            if (second == 0x80) {
                space = (third >= 0x80 && third <= 0x8A) || third == 0xAF;
                line_break = third == 0xA8 || third == 0xA9;
            } else {
                space = third == 0x9F;
            }
            if (space || line_break) {
                reader.next_value();
            }
        }
        if (space || line_break) {
            after_ = {b.last, b.line_break || line_break, going::none};
        } else {
            after_ = {js_detail::token::value, false, b.on == going::none ? going::name : b.on};
        }
    }

    before after_{js_detail::token::start, false, going::none};
    growing_array<js_detail::open_kind, 256> open_;
    // Where the template whose text is read began, and those around the
    // substitutions open, the innermost last.
    place template_at_{};
    growing_array<place, 16> templates_;
    open_token left_open_{};
    bool in_template_ = false;
    bool started_ = false;
    bool out_of_memory_ = false;
};

static_assert(is_lexer<js_lexer>);

#endif
