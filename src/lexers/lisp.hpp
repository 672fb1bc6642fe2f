// The Lisp family: Common Lisp, Scheme, Racket, Emacs Lisp and Clojure, each
// a dialect of one lexer, told apart by the ends of their files' names (or
// their first lines, as the language is): a
// bracket inside a comment, a string or a character literal is not one.
//
// Every dialect has ';' comments to the end of the line, '"' strings that
// span lines, whose backslash takes the byte after it, and a backslash in
// code that takes the byte after it too: that one rule covers #\( and #\)
// of Common Lisp and Scheme, a symbol's escaped foo\( and Clojure's \( and
// \). Common Lisp, Scheme and Racket have #| |# comments, which nest; "#|#"
// opens one and leaves its '#' inside. Emacs Lisp has ?( and ?\( for
// characters, but only where a token begins: a '?' inside a symbol, as in
// foo?, is the symbol's.
//
// Both that '?' and a comment's "|#" are told by the byte before them, which
// the search has most often passed over in bulk: the lexer reads it back
// from the cursor's last bytes taken rather than stop at every '|' and
// every blank. A string, a comment or a character literal left open runs to
// the end of the text; a string or a "#|" comment that does is told
// (left_open) at its opening, the outermost "#|" of nested ones.
//
// Common Lisp, Scheme and Racket quote a symbol's characters between bars,
// |(|, a backslash taking the byte after it; a run of them left open runs
// to the end of the text, told at its bar. Scheme's and Racket's datum
// comment #; comments out the datum after it, whose brackets balance as any
// datum's do: it is read as code, the ';' not taken for a line comment.
//
// Scheme's and Racket's here-strings, #<<END to a line that is END alone,
// and CHICKEN Scheme's foreign code, #> to <#, hold no bracket of ours;
// each begins a token, as a '?' does in Emacs Lisp: "scheme#>" is a symbol.
//
// Chez Scheme's reader takes #!eof as the end of the file where a datum
// begins at the top, as its examples use it to end the code before their
// notes; inside a list it is a datum, the end-of-file object: the lexer
// counts its brackets to tell which.
//
// Not read: Racket's other readers (#lang at-exp: the linter leaves such
// files out), and Clojure's #_ discard, whose datum is read as code too. A
// Clojure #"regex" is a '#' then a string, which reads it right.
#ifndef PARENCHECK_LEXERS_LISP_HPP
#define PARENCHECK_LEXERS_LISP_HPP

#include "blocks.hpp"
#include "first_lines.hpp"
#include "lexer.hpp"
#include "places.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

enum class lisp_dialect {
    common_lisp,
    scheme,
    racket,
    emacs_lisp,
    clojure,
};

// A name that tells a dialect: a file's ending, the program of its "#!"
// line or of a shell script's exec, or an editor's mode.
struct lisp_dialect_name {
    std::string_view name;
    lisp_dialect dialect;
};

inline constexpr lisp_dialect_name lisp_dialect_suffixes[] = {
    {".lisp", lisp_dialect::common_lisp}, {".lsp", lisp_dialect::common_lisp}, {".cl", lisp_dialect::common_lisp},
    {".asd", lisp_dialect::common_lisp},  {".scm", lisp_dialect::scheme},      {".ss", lisp_dialect::scheme},
    {".sld", lisp_dialect::scheme},       {".rkt", lisp_dialect::racket},      {".el", lisp_dialect::emacs_lisp},
    {".clj", lisp_dialect::clojure},      {".cljs", lisp_dialect::clojure},    {".cljc", lisp_dialect::clojure},
    {".edn", lisp_dialect::clojure},
};

inline constexpr lisp_dialect_name lisp_dialect_programs[] = {
    {"sbcl", lisp_dialect::common_lisp},
    {"clisp", lisp_dialect::common_lisp},
    {"guile", lisp_dialect::scheme},
    {"racket", lisp_dialect::racket},
};

inline constexpr lisp_dialect_name lisp_dialect_modes[] = {
    {"lisp", lisp_dialect::common_lisp}, {"common-lisp", lisp_dialect::common_lisp}, {"scheme", lisp_dialect::scheme},
    {"racket", lisp_dialect::racket},    {"emacs-lisp", lisp_dialect::emacs_lisp},   {"clojure", lisp_dialect::clojure},
};

// The dialect of the file at path whose first bytes are head: the one its
// name says, else the one its first lines say as they say the language
// (first_lines.hpp), else none.
constexpr std::optional<lisp_dialect> lisp_dialect_of(std::string_view path, std::string_view head = {})
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (const lisp_dialect_name &entry : lisp_dialect_suffixes) {
        if (name.size() > entry.name.size() && name.ends_with(entry.name)) {
            return entry.dialect;
        }
    }
    const auto by_program = [](std::string_view program) -> std::optional<lisp_dialect> {
        for (const lisp_dialect_name &entry : lisp_dialect_programs) {
            if (runs_interpreter(program, entry.name)) {
                return entry.dialect;
            }
        }
        return std::nullopt;
    };
    first_lines lines(head);
    const std::string_view interpreter = interpreter_of(lines.next().value_or(""));
    if (!interpreter.empty()) {
        if (const std::optional<lisp_dialect> dialect = by_program(interpreter)) {
            return dialect;
        }
        while (const std::optional<std::string_view> line = lines.next()) {
            if (const std::optional<lisp_dialect> dialect = handed_over(*line, by_program)) {
                return dialect;
            }
        }
        return std::nullopt;
    }
    first_lines again(head);
    while (const std::optional<std::string_view> line = again.next()) {
        const std::string_view mode = mode_named(*line);
        for (const lisp_dialect_name &entry : lisp_dialect_modes) {
            if (!mode.empty() && same_ignoring_case(mode, entry.name)) {
                return entry.dialect;
            }
        }
    }
    return std::nullopt;
}

struct lisp_lexer {
    // '#' and '?' matter to some dialects only; the set is the same for all,
    // and a dialect without them passes over them where the search stops.
    using specials = byte_set<';', '"', '\\', '#', '?', '|'>;
    // It reads back the byte before a '?' or a comment's '#', and that one
    // itself. No guess from the indentation (hint.hpp): Lisp closes its
    // brackets in piles at the ends of lines, never on lines of their own,
    // and its short, deeply indented lines made following each one cost
    // the scan more than all the rest of its work.
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 2,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = false};

    explicit lisp_lexer(lisp_dialect dialect = lisp_dialect::common_lisp)
        : block_comments_(dialect == lisp_dialect::common_lisp || dialect == lisp_dialect::scheme ||
                          dialect == lisp_dialect::racket),
          bar_symbols_(block_comments_),
          datum_comments_(dialect == lisp_dialect::scheme || dialect == lisp_dialect::racket),
          here_strings_(datum_comments_), foreign_code_(dialect == lisp_dialect::scheme),
          eof_marker_(dialect == lisp_dialect::scheme), character_literals_(dialect == lisp_dialect::emacs_lisp)
    {
    }

    // The dialect the file's name or first lines say; Common Lisp when
    // neither does.
    static lisp_lexer for_file(std::string_view path, std::string_view head)
    {
        return lisp_lexer(lisp_dialect_of(path, head).value_or(lisp_dialect::common_lisp));
    }

    // The next bracket of the code, or the end.
    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        for (;;) {
            const int c = reader.next_marked(BRACKETS | SPECIALS);
            switch (c) {
            case ';':
                skip_to_newline(reader);
                break;
            case '"':
                skip_quoted(reader, reader.places().here(), '"');
                break;
            case '\\':
                // At the end of the text there is nothing to take, and the
                // next search says so.
                reader.next_value();
                break;
            case '#':
                if (after_hash(reader)) {
                    return lexed::end();
                }
                break;
            case '|':
                if (bar_symbols_) {
                    skip_quoted(reader, reader.places().here(), '|');
                }
                break;
            case '?':
                if (character_literals_ && begins_token(reader)) {
                    skip_character(reader);
                }
                break;
            default:
                count_depth(c);
                return lexed::of_value(c);
            }
        }
    }

    // It keeps nothing that needs memory.
    [[nodiscard]] static bool out_of_memory()
    {
        return false;
    }

    // The string or comment the text ended in, if any.
    [[nodiscard]] const open_token &left_open() const
    {
        return left_open_;
    }

  private:
    // The text ends in a token that opened at this place so spelt.
    void ends_open(place at, std::string_view opening)
    {
        left_open_.at = at;
        left_open_.spelling.add(opening);
    }

    // The rest of a string whose opening quote, at this place, has been
    // taken, or of a symbol's characters quoted by bars: to the next quote
    // (or bar) that no backslash takes.
    template <typename Cursor> void skip_quoted(Cursor &reader, place at, char quote)
    {
        for (;;) {
            int c = reader.next_marked(SPECIALS);
            if (c == '\\') {
                c = reader.next_value() == EOF ? EOF : 0;
            }
            if (c == EOF) {
                ends_open(at, std::string_view(&quote, 1));
                return;
            }
            if (c == static_cast<unsigned char>(quote)) {
                return;
            }
        }
    }

    // The rest of a here-string whose "#<<", at this place, has been taken:
    // its terminator, the rest of the line, then lines to one that is the
    // terminator alone. A terminator longer than the room kept is told by
    // its length and its first bytes.
    template <typename Cursor> void skip_here_string(Cursor &reader, place at)
    {
        std::array<char, 64> terminator{};
        std::size_t length = 0;
        int c = 0;
        while ((c = reader.next_value()) != EOF && c != '\n') {
            if (length < terminator.size()) {
                terminator[length] = static_cast<char>(c);
            }
            ++length;
        }
        while (c != EOF) {
            std::size_t matched = 0;
            bool same = true;
            while ((c = reader.next_value()) != EOF && c != '\n') {
                same = same && (matched >= terminator.size() || terminator[matched] == static_cast<char>(c));
                ++matched;
            }
            if (same && matched == length) {
                return;
            }
        }
        ends_open(at, "#<<");
    }

    // The rest of CHICKEN's foreign code whose "#>", at this place, has
    // been taken, to the first "<#".
    template <typename Cursor> void skip_foreign_code(Cursor &reader, place at)
    {
        int before = 0;
        for (int c = reader.next_value(); c != EOF; c = reader.next_value()) {
            if (before == '<' && c == '#') {
                return;
            }
            before = c;
        }
        ends_open(at, "#>");
    }

    // The rest of a block comment whose "#|" has been taken. Only a '#' can
    // end or open a level; a '|' before it ends one unless it was the '|'
    // of the "#|" just before, as in "#|#".
    template <typename Cursor> void skip_block_comment(Cursor &reader, place at)
    {
        std::uint64_t depth = 1;
        std::uint64_t opened_at = reader.offset();
        for (;;) {
            const int c = reader.next_marked(SPECIALS);
            if (c == EOF) {
                ends_open(at, "#|");
                return;
            }
            if (c != '#') {
                continue;
            }
            if (reader.offset() != opened_at + 1 && byte_before_last(reader) == '|') {
                if (--depth == 0) {
                    return;
                }
            } else if (reader.peek() == '|') {
                reader.next_value();
                ++depth;
                opened_at = reader.offset();
            }
        }
    }

    // What a '#' just taken in code begins, read to its end: true when it
    // ends the text (Chez Scheme's #!eof).
    template <typename Cursor> bool after_hash(Cursor &reader)
    {
        if (block_comments_ && reader.peek() == '|') {
            const place at = reader.places().here();
            reader.next_value();
            skip_block_comment(reader, at);
        } else if (datum_comments_ && reader.peek() == ';') {
            reader.next_value();
        } else if (here_strings_ && reader.peek() == '<' && begins_token(reader)) {
            const place at = reader.places().here();
            reader.next_value();
            if (reader.peek() == '<') {
                reader.next_value();
                skip_here_string(reader, at);
            }
        } else if (foreign_code_ && reader.peek() == '>' && begins_token(reader)) {
            const place at = reader.places().here();
            reader.next_value();
            skip_foreign_code(reader, at);
        } else if (eof_marker_ && depth_ == 0 && reader.peek() == '!' && begins_token(reader)) {
            return ends_at_eof_marker(reader);
        }
        return false;
    }

    // The brackets open so far, by the one just found.
    void count_depth(int c)
    {
        if (c == '(' || c == '[' || c == '{') {
            ++depth_;
        } else if (c != EOF && depth_ != 0) {
            --depth_;
        }
    }

    // Whether the '#' just taken, a '!' after it, begins "#!eof" as a
    // whole token. The bytes taken are a token's, no bracket either way.
    template <typename Cursor> static bool ends_at_eof_marker(Cursor &reader)
    {
        for (const char expected : std::string_view("!eof")) {
            if (reader.peek() != expected) {
                return false;
            }
            reader.next_value();
        }
        return is_delimiter(reader.peek()) || reader.peek() == ';';
    }

    // The byte taken before the last one, or EOF when the last one was the
    // first of the text.
    template <typename Cursor> static int byte_before_last(Cursor &reader)
    {
        std::array<char, traits.recent_bytes> last{};
        if (reader.recent(last.data(), last.size()) < last.size()) {
            return EOF;
        }
        return static_cast<unsigned char>(last[0]);
    }

    // The bytes that end a token, as Scheme's delimiters do, and the end of
    // the text; not ';', which is code only where a backslash took it as a
    // symbol's byte ("\\;?"), and else begins a comment.
    static constexpr bool is_delimiter(int c)
    {
        switch (c) {
        case EOF:
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '\f':
        case '(':
        case ')':
        case '[':
        case ']':
        case '"':
            return true;
        default:
            return false;
        }
    }

    // Whether the '?' or '#' just taken begins a token: first in the text,
    // or after a delimiter, a quote or a comma.
    template <typename Cursor> static bool begins_token(Cursor &reader)
    {
        const int before = byte_before_last(reader);
        return is_delimiter(before) || before == '\'' || before == '`' || before == ',';
    }

    // The rest of a character literal whose '?' has been taken: one byte,
    // two after a backslash, fewer at the end of the text.
    template <typename Cursor> static void skip_character(Cursor &reader)
    {
        if (reader.next_value() == '\\') {
            reader.next_value();
        }
    }

    bool block_comments_;
    bool bar_symbols_;
    bool datum_comments_;
    bool here_strings_;
    bool foreign_code_;
    bool eof_marker_;
    bool character_literals_;
    // The brackets open, as far as the scan goes: it ends at the first
    // that closes none.
    std::uint64_t depth_ = 0;
    open_token left_open_{};
};

static_assert(is_lexer<lisp_lexer>);

#endif
