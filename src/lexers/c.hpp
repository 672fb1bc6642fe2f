// The C family: C, C++, Objective-C, CUDA, Java, C#, Go, Kotlin, Swift,
// Scala, Dart, CSS and JSON, each a dialect of one lexer (c_dialects.hpp),
// as the C lexer reads them: a bracket inside a comment, a string or a
// character literal is not one.
//
// In code, the lexer stops only at brackets and at the bytes that may begin
// or end something else (quotes, '/', '*', '\', '#' and a few a dialect
// adds), and, where there is a preprocessor, at newlines, since a '#' opens
// a directive only first on its line. What the bytes passed over in bulk
// were is asked only where it matters (is the quote after R or u8R a raw
// string's, is this quote a digit separator, is this '(' url's in CSS), by
// looking back at them.
//
// In C, C++, Objective-C and CUDA a backslash, blanks and a newline join two
// lines before anything else is read. The lexer honours such a splice
// wherever it reads more than one byte to decide (a comment's start and
// end, a directive's '#' and name, a literal's escape), and takes a splice
// to end a name or a number: "u8\<newline>R" is two names, which no real
// file writes.
//
// A comment or a literal that the text ends in is told to the scan
// (left_open) at its opening: a comment's "/*", a literal's first quote, or
// the prefix or the '@' or '#' that make it raw. A literal that its line
// ends is no such one: the line closes it, as clang's lexer reads it.
//
// Directives and conditionals are told to the scan (conditionals.hpp): the
// lexer says where a directive begins and ends and what it does to a
// conditional; the scan keeps the nestings. The first branch of "#if 0"
// is skipped here, like a comment.
//
// Not read: the code interpolated in a string (Kotlin's and Dart's ${...},
// Swift's \(...), C#'s {...}) is bytes of the string, and Java's \u
// escapes are not decoded first.
#ifndef PARENCHECK_LEXERS_C_HPP
#define PARENCHECK_LEXERS_C_HPP

#include "blocks.hpp"
#include "brackets.hpp"
#include "conditionals.hpp"
#include "lexer.hpp"
#include "lexers/c_dialects.hpp"
#include "places.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

namespace c_lexer_detail {

enum class quote_rule {
    none,       // '\'' is an ordinary byte (JSON)
    literal,    // '\'' opens a literal read like a "..." one
    scala_char, // only a whole character literal 'x' or '\n'; else 'name and '{ stay code
};

enum class triple_rule {
    none,
    escaped, // """...""" with escapes, ended by the first unescaped """
    raw_run, // """...""" with none, ended by three quotes or more, all of them taken
};

struct dialect_rules {
    bool splices;         // backslash-newline joins lines before anything else
    bool preprocessor;    // a '#' first on its line opens a directive
    bool line_comments;   // "//"
    bool block_comments;  // "/* */"
    bool nested_comments; // "/* /* */ */" is one comment
    quote_rule single;
    bool cpp_literals;     // R"d(...)d" and the digit separator of 1'000
    bool go_raw;           // `...`
    bool csharp_strings;   // @"..." and """...""" raw strings
    triple_rule triple;    // """..."""
    bool dart_strings;     // '''...''' and r"..."
    bool swift_delimiters; // #"..."#
    bool css;              // escapes and url(...) in code; a form feed ends a line
};

constexpr dialect_rules rules_of(c_dialect dialect)
{
    dialect_rules r{.splices = true,
                    .preprocessor = true,
                    .line_comments = true,
                    .block_comments = true,
                    .nested_comments = false,
                    .single = quote_rule::literal,
                    .cpp_literals = false,
                    .go_raw = false,
                    .csharp_strings = false,
                    .triple = triple_rule::none,
                    .dart_strings = false,
                    .swift_delimiters = false,
                    .css = false};
    switch (dialect) {
    case c_dialect::c:
    case c_dialect::objc:
        break;
    case c_dialect::cpp:
    case c_dialect::objcpp:
    case c_dialect::cuda:
        r.cpp_literals = true;
        break;
    case c_dialect::csharp:
        r.splices = false;
        r.csharp_strings = true;
        break;
    case c_dialect::java:
        r.splices = r.preprocessor = false;
        r.triple = triple_rule::escaped;
        break;
    case c_dialect::go:
        r.splices = r.preprocessor = false;
        r.go_raw = true;
        break;
    case c_dialect::kotlin:
        r.splices = r.preprocessor = false;
        r.nested_comments = true;
        r.triple = triple_rule::raw_run;
        break;
    case c_dialect::swift:
        r.splices = r.preprocessor = false;
        r.nested_comments = true;
        r.triple = triple_rule::escaped;
        r.swift_delimiters = true;
        break;
    case c_dialect::scala:
        r.splices = r.preprocessor = false;
        r.nested_comments = true;
        r.single = quote_rule::scala_char;
        r.triple = triple_rule::raw_run;
        break;
    case c_dialect::dart:
        r.splices = r.preprocessor = false;
        r.nested_comments = true;
        r.triple = triple_rule::escaped;
        r.dart_strings = true;
        break;
    case c_dialect::css:
        r.splices = r.preprocessor = r.line_comments = false;
        r.css = true;
        break;
    case c_dialect::scss:
    case c_dialect::less:
        // CSS with "//" comments; their "#{ }" and "@{ }" interpolations
        // are braces like any other.
        r.splices = r.preprocessor = false;
        r.css = true;
        break;
    case c_dialect::json:
        r.splices = r.preprocessor = r.line_comments = r.block_comments = false;
        r.single = quote_rule::none;
        break;
    case c_dialect::jsonc:
        r.splices = r.preprocessor = false;
        r.single = quote_rule::none;
        break;
    }
    return r;
}

// How a literal ends: `quotes` of `quote` then `hashes` of '#' (Swift's
// delimiters); an escape is a backslash, as many hashes, and a byte.
struct literal_shape {
    int quote;
    int quotes;
    bool escapes;
    int hashes;
    bool multiline;    // a newline does not end it
    bool greedy_close; // the closing run takes every quote that follows
};

enum class directive_role { other, opens, turns, closes };

constexpr directive_role role_named(std::string_view name)
{
    if (name == "if" || name == "ifdef" || name == "ifndef") {
        return directive_role::opens;
    }
    if (name == "elif" || name == "else" || name == "elifdef" || name == "elifndef") {
        return directive_role::turns;
    }
    return name == "endif" ? directive_role::closes : directive_role::other;
}

constexpr bool is_letter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

constexpr bool is_high(int c)
{
    return c >= 0x80;
}

constexpr bool is_splice_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// What the bytes since the lexer last stopped end with, just before the byte
// it stops at now.
struct token_before {
    enum class kind { other, name, number } what = kind::other;
    // The name's last bytes; whole when the name begins among them.
    std::array<char, 4> last{};
    std::size_t length = 0;
    bool whole = false;

    [[nodiscard]] bool is(std::string_view name) const
    {
        return what == kind::name && whole && length == name.size() && std::string_view(last.data(), length) == name;
    }
    // The same, whatever the case of its letters (CSS's functions).
    [[nodiscard]] bool is_folded(std::string_view name) const
    {
        if (what != kind::name || !whole || length != name.size()) {
            return false;
        }
        for (std::size_t i = 0; i < length; ++i) {
            const char c = last[i];
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != name[i]) {
                return false;
            }
        }
        return true;
    }
};

} // namespace c_lexer_detail

class c_lexer {
  public:
    using specials = byte_set<'/', '*', '\'', '"', '\\', '#', '\r', '`', '@', '\f'>;
    // A run of LONG_RUN bytes or more that names and numbers are made of is
    // taken for a name whose start is out of reach: no real number is that
    // long.
    static constexpr std::size_t LONG_RUN = 64;
    // The recent bytes are enough for the longest thing looked back at: a
    // raw string's prefix, a CSS function's name, or the number before a
    // digit separator.
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = LONG_RUN + 1,
                                         .looks_back = false,
                                         .has_directives = true,
                                         .colon_opens_block = false,
                                         .guesses_fix = true};

    explicit c_lexer(c_dialect dialect = c_dialect::c)
        : r_(c_lexer_detail::rules_of(dialect)), code_marks_(BRACKETS | SPECIALS | (r_.preprocessor ? NEWLINES : 0U)),
          line_start_(r_.preprocessor)
    {
    }

    // The dialect the file's name says; a name the family does not know is
    // read as C++, whose lexical rules hold for C's and Objective-C's files
    // too.
    static c_lexer for_file(std::string_view path, std::string_view /*head*/)
    {
        return c_lexer(c_dialect_of(path).value_or(c_dialect::cpp));
    }

    // The next bracket of the code, a preprocessor_event, or the end.
    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        for (;;) {
            if (pending_count_ > 0) {
                const preprocessor_event event = pending_[pending_first_];
                pending_first_ = (pending_first_ + 1) % pending_.size();
                --pending_count_;
                return lexed::of_event(event);
            }
            if (ended_) {
                if (closes_at_end_ > 0) {
                    --closes_at_end_;
                    return lexed::of_event(preprocessor_event::conditional_ends);
                }
                return lexed::end();
            }
            if (at_file_start_) {
                at_file_start_ = false;
                if (skip_byte_order_mark(reader)) {
                    stopped_at_ = reader.offset();
                } else {
                    line_start_ = false; // the bytes taken begin a token
                }
            }
            if (line_start_) {
                line_start_ = false;
                stopped_in_number_ = false;
                at_line_start(reader);
                continue;
            }
            code_step bracket;
            if (redo_) {
                const int again = *redo_;
                redo_.reset();
                bracket = in_code(reader, again);
            } else if (in_url_) {
                bracket = in_url(reader);
            } else {
                bracket = in_code(reader, reader.next_marked(code_marks_));
            }
            stopped_at_ = reader.offset();
            stopped_in_number_ = number_goes_on_;
            number_goes_on_ = false;
            if (bracket) {
                // The end and the events come above.
                return lexed::of_byte(*bracket);
            }
        }
    }

    // The comment or literal the text ended in, if any.
    [[nodiscard]] const open_token &left_open() const
    {
        return left_open_;
    }

    // It keeps only counts, in no memory of its own.
    [[nodiscard]] static bool out_of_memory()
    {
        return false;
    }

  private:
    using shape = c_lexer_detail::literal_shape;
    using role = c_lexer_detail::directive_role;

    // What the code at a stop gave: a bracket to return, or none.
    using code_step = std::optional<unsigned char>;
    // A backslash was taken that does not begin a splice.
    static constexpr int STRAY = -3;

    enum class ending {
        closed,         // by its closing quotes
        newline_taken,  // unterminated: the newline was taken
        before_newline, // unterminated: the newline is left to the code
        text_ended,     // unterminated: the text ended first
    };

    enum class backslash {
        splice,  // it and the newline are gone
        blanks,  // not a splice; blanks after it taken
        nothing, // not a splice; nothing more taken
    };

    [[nodiscard]] bool is_newline(int c) const
    {
        return c == '\n' || c == '\r' || (r_.css && c == '\f');
    }

    [[nodiscard]] bool is_blank(int c) const
    {
        return c == ' ' || c == '\t' || c == '\v' || c == '\0' || (!r_.css && c == '\f');
    }

    [[nodiscard]] bool is_name_start(int c) const
    {
        return c_lexer_detail::is_letter(c) || c == '_' || c == '$' || c_lexer_detail::is_high(c) ||
               (r_.css && c == '-');
    }

    [[nodiscard]] bool is_name_part(int c) const
    {
        return is_name_start(c) || c_lexer_detail::is_digit(c);
    }

    void announce(preprocessor_event event)
    {
        pending_[(pending_first_ + pending_count_) % pending_.size()] = event;
        ++pending_count_;
    }

    // After a backslash taken where lines are spliced: whether the blanks
    // and the newline of a splice follow, taken if they do.
    template <typename Cursor> static backslash after_backslash(Cursor &reader)
    {
        int c = reader.peek();
        bool blanks = false;
        while (c_lexer_detail::is_splice_blank(c)) {
            reader.next_value();
            blanks = true;
            c = reader.peek();
        }
        if (c != '\n' && c != '\r') {
            return blanks ? backslash::blanks : backslash::nothing;
        }
        reader.next_value();
        // "\r\n" and "\n\r" are one line's end.
        if (const int after = reader.peek(); (after == '\n' || after == '\r') && after != c) {
            reader.next_value();
        }
        return backslash::splice;
    }

    // The next byte past any splices, left in the stream; or STRAY when a
    // backslash that is not a splice's was taken to see.
    template <typename Cursor> int peek_joined(Cursor &reader)
    {
        for (;;) {
            const int c = reader.peek();
            if (c != '\\' || !r_.splices) {
                return c;
            }
            reader.next_value();
            if (after_backslash(reader) != backslash::splice) {
                return STRAY;
            }
        }
    }

    // A newline of the code: it ends a directive, and a '#' after it may
    // begin one.
    void newline_in_code()
    {
        if (in_directive_) {
            end_directive();
        }
        line_start_ = r_.preprocessor;
    }

    // The byte the code search stopped at, taken: a bracket to return, or
    // none when it began or ended something else.
    template <typename Cursor> code_step in_code(Cursor &reader, int c)
    {
        switch (c) {
        case EOF:
            end_of_text();
            return std::nullopt;
        case '\n':
        case '\r':
            newline_in_code();
            return std::nullopt;
        case '\f':
            return std::nullopt;
        case '/':
            slash(reader);
            return std::nullopt;
        case '"':
            double_quote(reader);
            return std::nullopt;
        case '\'':
            return single_quote(reader);
        case '\\':
            code_backslash(reader);
            return std::nullopt;
        case '#':
            if (r_.swift_delimiters) {
                swift_hashes(reader);
            }
            return std::nullopt;
        case '`':
            if (r_.go_raw) {
                const place at = reader.places().here();
                if (!until_byte(reader, '`')) {
                    ends_open(at, "`");
                }
            }
            return std::nullopt;
        case '@':
            if (r_.csharp_strings) {
                at_sign(reader);
            }
            return std::nullopt;
        case '*':
            return std::nullopt;
        default:
            // A bracket, or, after a Scala quote that opened nothing, any
            // byte.
            if (skipping_ || bracket_kind(static_cast<unsigned char>(c)) == KIND_OTHER) {
                return std::nullopt;
            }
            if (r_.css && c == '(' && before(reader).is_folded("url")) {
                in_url_ = true;
            }
            return static_cast<unsigned char>(c);
        }
    }

    void end_of_text()
    {
        if (in_directive_) {
            end_directive();
        }
        closes_at_end_ = conditionals_;
        conditionals_ = 0;
        ended_ = true;
    }

    template <typename Cursor> void code_backslash(Cursor &reader)
    {
        if (r_.splices) {
            after_backslash(reader);
        } else if (r_.css && !is_newline(reader.peek()) && reader.peek() != EOF) {
            // A CSS escape: the next character is part of a name, a bracket
            // too.
            reader.next_value();
        }
    }

    // The text ends in a token so opened.
    void ends_open(place at, std::string_view opening)
    {
        left_open_.at = at;
        left_open_.spelling.add(opening);
    }

    // Where the byte taken last is, or one this many bytes before it on its
    // line.
    template <typename Cursor> static place here(Cursor &reader, std::uint64_t back = 0)
    {
        place at = reader.places().here();
        at.column -= back;
        return at;
    }

    // A '/' taken in code.
    template <typename Cursor> void slash(Cursor &reader)
    {
        const place at = here(reader);
        const int next = peek_joined(reader);
        if (next == '/' && r_.line_comments) {
            reader.next_value();
            if (const int end = line_comment(reader); end != EOF) {
                newline_in_code();
            }
        } else if (next == '*' && r_.block_comments) {
            reader.next_value();
            block_comment(reader, at);
        }
    }

    // The rest of a "//" comment: the newline that ends it, taken, or EOF.
    template <typename Cursor> int line_comment(Cursor &reader)
    {
        for (;;) {
            const int c = reader.next_marked(NEWLINES | SPECIALS);
            if (c == EOF || is_newline(c)) {
                return c;
            }
            if (c == '\\' && r_.splices) {
                after_backslash(reader);
            }
        }
    }

    // The rest of a "/*" comment whose '/' was at this place.
    template <typename Cursor> void block_comment(Cursor &reader, place at)
    {
        int depth = 1;
        for (;;) {
            const int c = reader.next_marked(SPECIALS);
            if (c == EOF) {
                ends_open(at, "/*");
                return;
            }
            if (c == '*') {
                if (peek_joined(reader) == '/') {
                    reader.next_value();
                    if (--depth == 0) {
                        return;
                    }
                }
            } else if (c == '/' && r_.nested_comments && reader.peek() == '*') {
                reader.next_value();
                ++depth;
            }
        }
    }

    [[nodiscard]] bool is_name_or_number_byte(int c) const
    {
        return is_name_part(c) || c == '.' || c == '+' || c == '-';
    }

    // What the bytes passed over since the last stop end with, before the
    // byte just taken.
    template <typename Cursor> c_lexer_detail::token_before before(Cursor &reader) const
    {
        constexpr std::size_t recent_bytes = traits.recent_bytes;
        std::array<char, recent_bytes> taken{};
        const std::uint64_t gap = reader.offset() - 1 - stopped_at_;
        const std::size_t n = reader.recent(taken.data(), gap + 1 > recent_bytes ? recent_bytes : gap + 1) - 1;
        std::array<int, recent_bytes> bytes{};
        for (std::size_t i = 0; i < n; ++i) {
            bytes[i] = static_cast<unsigned char>(taken[i]);
        }
        std::size_t run = 0;
        while (run < n && is_name_or_number_byte(bytes[n - run - 1])) {
            ++run;
        }
        if (run >= LONG_RUN) {
            return {c_lexer_detail::token_before::kind::name, {}, 0, false};
        }
        // A token is known to begin at the last stop, when it is in reach,
        // else past the last byte that no name or number holds.
        if (n != gap) {
            return last_token(bytes.data(), n - run, n, false);
        }
        return last_token(bytes.data(), 0, n, stopped_in_number_);
    }

    // The last token of bytes [from, n), read from from, where a token
    // begins, or a number goes on.
    [[nodiscard]] c_lexer_detail::token_before last_token(const int *bytes, std::size_t from, std::size_t n,
                                                          bool in_number) const
    {
        using kind = c_lexer_detail::token_before::kind;
        std::size_t start = from;
        kind now = in_number ? kind::number : kind::other;
        for (std::size_t p = from; p < n; ++p) {
            const int c = bytes[p];
            if (now == kind::number ? goes_on_number(c, p > 0 ? bytes[p - 1] : 0)
                                    : now == kind::name && is_name_part(c)) {
                continue;
            }
            start = p;
            if (c_lexer_detail::is_digit(c) || (c == '.' && p + 1 < n && c_lexer_detail::is_digit(bytes[p + 1]))) {
                now = kind::number;
            } else {
                now = is_name_start(c) ? kind::name : kind::other;
            }
        }
        c_lexer_detail::token_before t;
        t.what = now;
        if (now == kind::name) {
            const std::size_t length = n - start;
            t.whole = length <= t.last.size();
            t.length = t.whole ? length : 0;
            for (std::size_t i = 0; i < t.length; ++i) {
                t.last[i] = static_cast<char>(bytes[start + i]);
            }
        }
        return t;
    }

    // Whether a number goes on with c, after prior: digits, letters, dots,
    // and the sign of an exponent.
    static bool goes_on_number(int c, int prior)
    {
        const bool sign = (c == '+' || c == '-') && (prior == 'e' || prior == 'E' || prior == 'p' || prior == 'P');
        return c_lexer_detail::is_letter(c) || c_lexer_detail::is_digit(c) || c == '_' || c == '.' ||
               c_lexer_detail::is_high(c) || sign;
    }

    // A '"' taken in code.
    template <typename Cursor> void double_quote(Cursor &reader)
    {
        if (r_.cpp_literals || r_.dart_strings) {
            const c_lexer_detail::token_before t = before(reader);
            if (r_.cpp_literals && (t.is("R") || t.is("u8R") || t.is("uR") || t.is("UR") || t.is("LR"))) {
                raw_string(reader, std::string_view(t.last.data(), t.length));
                return;
            }
            if (r_.dart_strings && t.is("r")) {
                quoted_after_opening(reader, '"', false);
                return;
            }
        }
        quoted_after_opening(reader, '"', true);
    }

    // A literal whose first quote is taken: a one-quote one, or the
    // dialect's triple-quoted or raw one. Without escapes, Dart's r is
    // before the quote.
    template <typename Cursor> void quoted_after_opening(Cursor &reader, int quote, bool escapes)
    {
        open_token opening{here(reader, escapes ? 0 : 1), {}};
        if (!escapes) {
            opening.spelling.add('r');
        }
        int run = 1;
        const bool long_run = r_.csharp_strings && quote == '"' && escapes;
        const bool triples =
            escapes ? r_.triple != c_lexer_detail::triple_rule::none && (quote == '"' || r_.dart_strings) : true;
        while (reader.peek() == quote && (long_run || run < 3)) {
            reader.next_value();
            ++run;
        }
        if (run == 2) {
            return; // empty
        }
        if (long_run && run > 2) {
            // C#'s raw string: multi-line when nothing but blanks follows
            // its opening on its line.
            opening.spelling.add_run(static_cast<char>(quote), static_cast<std::uint64_t>(run));
            int c = reader.peek();
            while (is_blank(c)) {
                reader.next_value();
                c = reader.peek();
            }
            literal(reader, {quote, run, false, 0, c == EOF || is_newline(c), true}, opening);
        } else if (run == 3 && triples) {
            const bool escaped = escapes && r_.triple == c_lexer_detail::triple_rule::escaped;
            opening.spelling.add_run(static_cast<char>(quote), 3);
            literal(reader, {quote, 3, escaped, 0, true, escapes && !escaped}, opening);
        } else {
            // One quote, or two that closed an empty literal and a third
            // that opens one.
            if (run == 3) {
                opening.at.column += 2;
            }
            opening.spelling.add(static_cast<char>(quote));
            literal(reader, {quote, 1, escapes, 0, false, false}, opening);
        }
    }

    // A '\'' taken in code: a bracket when Scala's quote turns out not to
    // open a literal and the byte after it is one; else none.
    template <typename Cursor> code_step single_quote(Cursor &reader)
    {
        switch (r_.single) {
        case c_lexer_detail::quote_rule::none:
            return std::nullopt;
        case c_lexer_detail::quote_rule::scala_char:
            return scala_quote(reader);
        case c_lexer_detail::quote_rule::literal:
            break;
        }
        if (r_.cpp_literals && before(reader).what == c_lexer_detail::token_before::kind::number) {
            if (const int next = reader.peek();
                c_lexer_detail::is_letter(next) || c_lexer_detail::is_digit(next) || next == '_') {
                reader.next_value();
                number_goes_on_ = true;
                return std::nullopt;
            }
        }
        if (r_.dart_strings) {
            const bool raw = before(reader).is("r");
            quoted_after_opening(reader, '\'', !raw);
            return std::nullopt;
        }
        literal(reader, {'\'', 1, true, 0, false, false}, {here(reader), {}}, "'");
        return std::nullopt;
    }

    template <typename Cursor> code_step scala_quote(Cursor &reader)
    {
        const int first = reader.peek();
        if (first == '\\') {
            reader.next_value();
            // The escaped byte never ends it, but a line's end does.
            if (const int escaped = reader.peek(); escaped != EOF && !is_newline(escaped)) {
                reader.next_value();
            }
            for (;;) {
                const int c = reader.peek();
                if (c == EOF || is_newline(c)) {
                    return std::nullopt;
                }
                reader.next_value();
                if (c == '\'') {
                    return std::nullopt;
                }
            }
        }
        if (first == '\'' || first == EOF || is_newline(first)) {
            return std::nullopt;
        }
        reader.next_value();
        if (first >= 0xC0) {
            while ((reader.peek() & 0xC0) == 0x80) {
                reader.next_value();
            }
        }
        if (reader.peek() == '\'') {
            reader.next_value();
            return std::nullopt;
        }
        // No literal: the byte after the quote is code, read next.
        redo_ = first;
        return std::nullopt;
    }

    // Reads a literal so opened from past its opening to past its end, or
    // to its line's end where one ends it; spelt, the bytes of its opening
    // not spelt yet.
    template <typename Cursor>
    void literal(Cursor &reader, const shape &s, const open_token &opening, std::string_view spelt = {})
    {
        const ending e = literal_rest(reader, s);
        if (e == ending::newline_taken) {
            newline_in_code();
        } else if (e == ending::text_ended) {
            left_open_ = opening;
            left_open_.spelling.add(spelt);
        }
    }

    template <typename Cursor> ending literal_rest(Cursor &reader, const shape &s)
    {
        for (;;) {
            const int c = reader.next_marked(SPECIALS | NEWLINES);
            if (c == EOF) {
                return ending::text_ended;
            }
            if (c == s.quote) {
                if (closes(reader, s)) {
                    return ending::closed;
                }
            } else if (is_newline(c)) {
                if (!s.multiline) {
                    return ending::newline_taken;
                }
            } else if (c == '\\' && s.escapes) {
                if (const ending e = escape(reader, s); e != ending::closed) {
                    return e;
                }
            }
        }
    }

    // After a backslash in a literal with escapes: closed means the literal
    // goes on.
    template <typename Cursor> ending escape(Cursor &reader, const shape &s)
    {
        if (r_.splices) {
            const backslash b = after_backslash(reader);
            if (b != backslash::nothing) {
                // A splice, or an escaped blank: the literal goes on.
                return ending::closed;
            }
            // The escaped byte is the next one past any splices.
            const int escaped = peek_joined(reader);
            if (escaped == STRAY || escaped == EOF) {
                return ending::closed;
            }
            if (is_newline(escaped)) {
                return ending::before_newline;
            }
            reader.next_value();
            return ending::closed;
        }
        for (int h = 0; h < s.hashes; ++h) {
            if (reader.peek() != '#') {
                return ending::closed; // a backslash, not an escape
            }
            reader.next_value();
        }
        const int escaped = reader.peek();
        if (escaped == EOF) {
            return ending::closed;
        }
        if (is_newline(escaped)) {
            if (!s.multiline && !r_.css) {
                return ending::before_newline;
            }
            reader.next_value();
            if (escaped == '\r' && reader.peek() == '\n') {
                reader.next_value();
            }
            return ending::closed;
        }
        reader.next_value();
        return ending::closed;
    }

    // After a quote like the closing ones in a literal: whether the literal
    // ends there, the rest of its closing taken if it does.
    template <typename Cursor> static bool closes(Cursor &reader, const shape &s)
    {
        int run = 1;
        if (s.hashes > 0) {
            // The last quotes of a run close it, when the hashes follow.
            while (reader.peek() == s.quote) {
                reader.next_value();
                ++run;
            }
            if (run < s.quotes) {
                return false;
            }
            for (int h = 0; h < s.hashes; ++h) {
                if (reader.peek() != '#') {
                    return false;
                }
                reader.next_value();
            }
            return true;
        }
        while (reader.peek() == s.quote && (s.greedy_close || run < s.quotes)) {
            reader.next_value();
            ++run;
        }
        return run >= s.quotes;
    }

    // C++'s raw string, its opening quote taken after this prefix. It is
    // read as written: a splice inside stays in it.
    template <typename Cursor> void raw_string(Cursor &reader, std::string_view prefix)
    {
        open_token opening{here(reader, prefix.size()), {}};
        opening.spelling.add(prefix);
        opening.spelling.add('"');
        const auto is_delimiter = [](int c) {
            return c > ' ' && c < 0x7f && c != '(' && c != ')' && c != '\\' && c != '$' && c != '@' && c != '`' &&
                   c != '"';
        };
        std::array<int, 16> delimiter{};
        std::size_t length = 0;
        for (;;) {
            const int c = reader.peek();
            if (c == '(') {
                reader.next_value();
                break;
            }
            if (length == delimiter.size() || !is_delimiter(c)) {
                // Not a raw string's delimiter: the string runs to the next
                // quote.
                if (!until_byte(reader, '"')) {
                    left_open_ = opening;
                }
                return;
            }
            reader.next_value();
            delimiter[length++] = c;
        }
        for (std::size_t i = 0; i < length; ++i) {
            opening.spelling.add(static_cast<char>(delimiter[i]));
        }
        opening.spelling.add('(');
        for (;;) {
            const int c = reader.next_marked(BRACKETS);
            if (c == EOF) {
                left_open_ = opening;
                return;
            }
            if (c != ')') {
                continue;
            }
            std::size_t matched = 0;
            while (matched < length && reader.peek() == delimiter[matched]) {
                reader.next_value();
                ++matched;
            }
            if (matched == length && reader.peek() == '"') {
                reader.next_value();
                return;
            }
        }
    }

    // Takes everything up to and including the next byte c, a special one:
    // false when the text ends first.
    template <typename Cursor> static bool until_byte(Cursor &reader, int c)
    {
        int got = 0;
        do {
            got = reader.next_marked(SPECIALS);
        } while (got != c && got != EOF);
        return got == c;
    }

    // C#'s '@' taken: a verbatim string "..." after it, or after "$", where
    // "" is a quote and nothing else is special.
    template <typename Cursor> void at_sign(Cursor &reader)
    {
        const place at = here(reader);
        const bool dollar = reader.peek() == '$';
        if (dollar) {
            reader.next_value();
        }
        if (reader.peek() != '"') {
            return;
        }
        reader.next_value();
        for (;;) {
            if (!until_byte(reader, '"')) {
                ends_open(at, dollar ? "@$\"" : "@\"");
                return;
            }
            if (reader.peek() != '"') {
                return;
            }
            reader.next_value();
        }
    }

    // Swift's '#' taken: #"..."#, with as many hashes on both ends.
    template <typename Cursor> void swift_hashes(Cursor &reader)
    {
        open_token opening{here(reader), {}};
        int hashes = 1;
        while (reader.peek() == '#') {
            reader.next_value();
            ++hashes;
        }
        if (reader.peek() != '"') {
            return;
        }
        reader.next_value();
        int quotes = 1;
        while (quotes < 3 && reader.peek() == '"') {
            reader.next_value();
            ++quotes;
        }
        const shape one{'"', 1, true, hashes, false, false};
        if (quotes == 2 && closes_by_hashes(reader, hashes)) {
            return; // empty
        }
        opening.spelling.add_run('#', static_cast<std::uint64_t>(hashes));
        literal(reader, quotes == 3 ? shape{'"', 3, true, hashes, true, false} : one, opening,
                quotes == 3 ? R"(""")" : R"(")");
    }

    template <typename Cursor> static bool closes_by_hashes(Cursor &reader, int hashes)
    {
        for (int h = 0; h < hashes; ++h) {
            if (reader.peek() != '#') {
                return false;
            }
            reader.next_value();
        }
        return true;
    }

    // Inside CSS's url(, whose '(' was returned: an address with no quote
    // runs to the ')' and holds no comment, string or other bracket.
    template <typename Cursor> code_step in_url(Cursor &reader)
    {
        in_url_ = false;
        int c = reader.peek();
        while (is_blank(c) || is_newline(c)) {
            reader.next_value();
            c = reader.peek();
        }
        if (c == '"' || c == '\'') {
            return std::nullopt;
        }
        for (;;) {
            c = reader.next_marked(BRACKETS | SPECIALS);
            if (c == EOF) {
                end_of_text();
                return std::nullopt;
            }
            if (c == ')') {
                return static_cast<unsigned char>(c);
            }
            if (c == '\\' && reader.peek() != EOF && !is_newline(reader.peek())) {
                reader.next_value();
            }
        }
    }

    // A UTF-8 byte order mark is no token. False when the bytes taken to
    // tell are a token's.
    template <typename Cursor> static bool skip_byte_order_mark(Cursor &reader)
    {
        static constexpr std::array<int, 3> MARK{0xEF, 0xBB, 0xBF};
        for (std::size_t i = 0; i < MARK.size() && reader.peek() == MARK[i]; ++i) {
            reader.next_value();
            if (i + 1 < MARK.size() && reader.peek() != MARK[i + 1]) {
                return false;
            }
        }
        return true;
    }

    // First on a line, where a '#' opens a directive: blanks and comments
    // may come before it.
    template <typename Cursor> void at_line_start(Cursor &reader)
    {
        for (;;) {
            // Whatever was taken ends where the next token may begin.
            stopped_at_ = reader.offset();
            const int c = peek_joined(reader);
            if (is_blank(c) || c == '\n' || c == '\r') {
                reader.next_value();
            } else if (c == '/') {
                reader.next_value();
                const place at = here(reader);
                const int next = peek_joined(reader);
                if (next == '*') {
                    reader.next_value();
                    block_comment(reader, at);
                } else if (next == '/') {
                    reader.next_value();
                    if (line_comment(reader) == EOF) {
                        return;
                    }
                } else {
                    stopped_at_ = reader.offset();
                    return;
                }
            } else if (c == '#') {
                reader.next_value();
                const int next = peek_joined(reader);
                stopped_at_ = reader.offset();
                if (next == '#') {
                    reader.next_value(); // "##" pastes, and opens nothing
                    stopped_at_ = reader.offset();
                    return;
                }
                // A stray backslash is a token of its own: it, not a
                // name, comes first, and the directive is none of ours.
                begin_directive(reader, next != STRAY);
                return;
            } else {
                stopped_at_ = reader.offset();
                return;
            }
        }
    }

    enum class line_goes_on {
        yes,          // next is a token's first byte, or '/' taken
        no,           // next is a newline, left, or EOF
        comment_ended // a "//" comment ran to the line's end, taken
    };

    // Blanks and comments inside a directive's line.
    template <typename Cursor> line_goes_on skip_blanks_in_directive(Cursor &reader, int &next)
    {
        for (;;) {
            stopped_at_ = reader.offset();
            next = peek_joined(reader);
            if (is_blank(next)) {
                reader.next_value();
            } else if (next == '/') {
                reader.next_value();
                const place at = here(reader);
                const int after = peek_joined(reader);
                if (after == '*') {
                    reader.next_value();
                    block_comment(reader, at);
                } else if (after == '/') {
                    reader.next_value();
                    return line_comment(reader) == EOF ? line_goes_on::no : line_goes_on::comment_ended;
                } else {
                    stopped_at_ = reader.offset();
                    return line_goes_on::yes; // an operator, already taken
                }
            } else {
                return next == EOF || is_newline(next) ? line_goes_on::no : line_goes_on::yes;
            }
        }
    }

    // The '#' that opens a directive is taken: its name says what it does.
    template <typename Cursor> void begin_directive(Cursor &reader, bool may_be_named)
    {
        int next = 0;
        std::array<char, 9> name{};
        std::size_t length = 0;
        const line_goes_on goes_on = may_be_named ? skip_blanks_in_directive(reader, next) : line_goes_on::yes;
        if (goes_on == line_goes_on::comment_ended) {
            // A directive of nothing: it does nothing.
            newline_in_code();
            return;
        }
        if (may_be_named && goes_on == line_goes_on::yes && next != '/' && is_name_start(next)) {
            // A name, which a splice ends.
            for (;;) {
                const int c = reader.peek();
                if (!is_name_part(c)) {
                    break;
                }
                reader.next_value();
                if (length < name.size()) {
                    name[length] = static_cast<char>(c);
                }
                ++length;
            }
        }
        const std::string_view spelt = length <= name.size() ? std::string_view(name.data(), length) : "";
        const role named = c_lexer_detail::role_named(spelt);
        in_directive_ = true;
        if (skipping_) {
            if (named == role::opens) {
                ++skipped_depth_;
                return;
            }
            if (skipped_depth_ > 0 || named == role::other) {
                skipped_depth_ -= skipped_depth_ > 0 && named == role::closes ? 1 : 0;
                return;
            }
            skipping_ = false;
        }
        told_ = true;
        role_ = named;
        if_zero_ = false;
        announce(preprocessor_event::directive_begins);
        if (spelt == "if") {
            after_if(reader);
        }
    }

    // After "#if": whether the digit 0 alone follows, up to the directive's
    // end. What is taken to tell is no bracket.
    template <typename Cursor> void after_if(Cursor &reader)
    {
        int next = 0;
        line_goes_on goes_on = skip_blanks_in_directive(reader, next);
        if (goes_on == line_goes_on::comment_ended) {
            newline_in_code();
            return;
        }
        if (goes_on == line_goes_on::no || next != '0') {
            return;
        }
        const std::uint64_t zero_at = stopped_at_;
        reader.next_value();
        const std::uint64_t past_zero = reader.offset();
        goes_on = skip_blanks_in_directive(reader, next);
        if_zero_ = goes_on != line_goes_on::yes;
        if (reader.offset() == past_zero) {
            stopped_at_ = zero_at; // the 0 begins a longer token
        }
        if (goes_on == line_goes_on::comment_ended) {
            newline_in_code();
        }
    }

    void end_directive()
    {
        in_directive_ = false;
        if (!told_) {
            return;
        }
        told_ = false;
        announce(preprocessor_event::directive_ends);
        switch (role_) {
        case role::opens:
            announce(preprocessor_event::conditional_opens);
            ++conditionals_;
            if (if_zero_) {
                skipping_ = true;
                skipped_depth_ = 0;
            }
            break;
        case role::turns:
            if (conditionals_ > 0) {
                announce(preprocessor_event::branch_turns);
            }
            break;
        case role::closes:
            if (conditionals_ > 0) {
                announce(preprocessor_event::conditional_ends);
                --conditionals_;
            }
            break;
        case role::other:
            break;
        }
        if_zero_ = false;
    }

    c_lexer_detail::dialect_rules r_;
    open_token left_open_{};
    unsigned code_marks_;
    bool line_start_;
    bool at_file_start_ = true;
    bool ended_ = false;
    bool in_url_ = false;
    // A byte taken to see whether a Scala quote opened a literal, which did
    // not: it is code, read as if the search had stopped at it.
    std::optional<int> redo_;

    // Where the lexer last stopped, as a count of bytes taken, and whether
    // a number goes on past it (after a digit separator).
    std::uint64_t stopped_at_ = 0;
    bool stopped_in_number_ = false;
    bool number_goes_on_ = false;

    // The directive being read, if any, and whether the scan was told of it
    // (the ones skipped with a branch of #if 0 are not).
    bool in_directive_ = false;
    bool told_ = false;
    role role_ = role::other;
    bool if_zero_ = false;
    // In the first branch of #if 0, and how many conditionals deep in it.
    bool skipping_ = false;
    std::size_t skipped_depth_ = 0;
    // The conditionals the scan was told opened and not yet ended.
    std::size_t conditionals_ = 0;
    std::size_t closes_at_end_ = 0;

    // Events not yet returned: at most a directive's end and what it does.
    std::array<preprocessor_event, 4> pending_{};
    std::size_t pending_first_ = 0;
    std::size_t pending_count_ = 0;
};

static_assert(is_lexer<c_lexer>);

#endif
