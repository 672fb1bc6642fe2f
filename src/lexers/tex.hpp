// TeX and LaTeX (.tex, .sty, .cls, .ltx), as their default category codes
// have them: only the braces are brackets, and a brace after a backslash, in
// a comment, in the text of \verb or in the body of a verbatim environment is
// not one. Parentheses and square brackets are ordinary bytes, an optional
// argument's "[" and an interval's "[0, 1)" alike. '@' is a letter of control
// words everywhere, as style files and the code between \makeatletter and
// \makeatother use it, so that "\verb@{@" is a word of its own and no \verb.
//
// A verbatim environment is one of verbatim, verbatim*, Verbatim, lstlisting
// and minted, begun by those exact bytes, "\begin{verbatim}" with no blank
// inside but the spaces and tabs that TeX skips after "\begin"; its body ends
// at the first "\end{NAME}" of the same name, byte for byte, whatever comes
// before it. The braces of both commands count, and balance. A body, or the
// text of a \verb, that the file ends in is told (left_open) at the
// backslash of its "\begin" or "\verb": LaTeX stops there with an error.
//
// \endinput where no brace is open (not in a macro's body, which TeX only
// stores) ends the file for TeX once the rest of its line is read: that
// rest is read as code (braces, a comment, control sequences; no \verb or
// verbatim body begins there), and nothing after it.
//
// It knows no category code that a file changes (\catcode, \makeatother), no
// other environment or command that reads its argument verbatim (\lstinline,
// \mintinline, fancyvrb's \Verb, the comment package's environment), and no
// macro that defines one: their braces count as any.
#ifndef PARENCHECK_LEXERS_TEX_HPP
#define PARENCHECK_LEXERS_TEX_HPP

#include "blocks.hpp"
#include "lexer.hpp"
#include "places.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace tex_detail {

constexpr bool is_letter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@';
}

// The environments whose body is text; none is a prefix of another but
// verbatim of verbatim*, which the '}' after the name tells apart.
inline constexpr std::array<std::string_view, 5> verbatim_names{"verbatim", "verbatim*", "Verbatim", "lstlisting",
                                                                "minted"};

// The longest of them: how many bytes the lexer keeps of a name being read.
inline constexpr std::size_t NAME_ROOM = 10;

// No body is being read.
inline constexpr std::size_t NO_BODY = verbatim_names.size();

// Whether c after the first n bytes of name continues one of the names.
constexpr bool continues_a_name(const std::array<char, NAME_ROOM> &name, std::size_t n, int c)
{
    const std::string_view read{name.data(), n};
    return std::ranges::any_of(verbatim_names, [read, n, c](std::string_view candidate) {
        return candidate.size() > n && candidate.starts_with(read) && static_cast<unsigned char>(candidate[n]) == c;
    });
}

// Which name the first n bytes of name are, or NO_BODY.
constexpr std::size_t name_index(const std::array<char, NAME_ROOM> &name, std::size_t n)
{
    const std::string_view read{name.data(), n};
    for (std::size_t i = 0; i < verbatim_names.size(); ++i) {
        if (verbatim_names[i] == read) {
            return i;
        }
    }
    return NO_BODY;
}

} // namespace tex_detail

struct tex_lexer {
    // The braces are here rather than searched as brackets: the search then
    // passes over the parentheses and square brackets that fill TeX's text,
    // which are none of the lexer's, instead of stopping at each.
    using specials = byte_set<'{', '}', '\\', '%'>;
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 0,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = true};

    // Every file of the language is read alike, whatever its name.
    static tex_lexer for_file(std::string_view /*path*/, std::string_view /*head*/)
    {
        return tex_lexer{};
    }

    // The next brace of the code, or the end.
    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        const lexed next = next_brace(reader);
        if (!next.is_end()) {
            if (next.byte() == '{') {
                ++depth_;
            } else if (depth_ != 0) {
                --depth_;
            }
        }
        return next;
    }

    // It keeps nothing that needs memory.
    [[nodiscard]] static bool out_of_memory()
    {
        return false;
    }

    // The verbatim environment or the \verb the text ended in, if any.
    [[nodiscard]] const open_token &left_open() const
    {
        return left_open_;
    }

  private:
    template <typename Cursor> lexed next_brace(Cursor &reader)
    {
        if (closing_owed_) {
            // The '}' of "\end{NAME}", taken with the rest of it.
            closing_owed_ = false;
            return lexed::of_byte('}');
        }
        if (after_begin_) {
            after_begin_ = false;
            if (opens_body(reader)) {
                return lexed::of_byte('}');
            }
        }
        if (body_ != tex_detail::NO_BODY) {
            if (!skip_body(reader)) {
                left_open_.at = begin_at_;
                left_open_.spelling.add("\\begin{");
                left_open_.spelling.add(tex_detail::verbatim_names[body_]);
                left_open_.spelling.add('}');
                return lexed::end();
            }
            // Its '{' is known for one only once its '}' has been taken: both
            // are told now, the '{' at the place of the '}', which no report
            // names, as they balance on one line.
            body_ = tex_detail::NO_BODY;
            closing_owed_ = true;
            return lexed::of_byte('{');
        }
        if (ended_) {
            return last_line(reader);
        }
        for (;;) {
            const int c = reader.next_marked(SPECIALS);
            switch (c) {
            case '%':
                skip_to_newline(reader);
                break;
            case '\\':
                if (control_sequence(reader)) {
                    return lexed::of_byte('{');
                }
                if (ended_) {
                    return last_line(reader);
                }
                break;
            default:
                return lexed::of_value(c);
            }
        }
    }

    // After a backslash in code: the rest of its control sequence, and of a
    // \verb's text. True at the '{' of "\begin{", taken.
    template <typename Cursor> bool control_sequence(Cursor &reader)
    {
        const int first = reader.peek();
        if (!tex_detail::is_letter(first)) {
            // A control symbol takes any byte, a brace, a '%' or a newline
            // among them; a backslash that ends the text takes none.
            if (first != EOF) {
                reader.next_value();
            }
            return false;
        }
        if (first != 'v' && first != 'b' && first != 'e') {
            // Neither \verb, \begin nor \endinput: the search passes over
            // the word's letters, none of which it stops at.
            return false;
        }
        const place at = reader.places().here();
        // One letter more than "endinput" tells a longer word from each.
        std::array<char, 9> word{};
        std::size_t n = 0;
        while (n < word.size() && tex_detail::is_letter(reader.peek())) {
            word[n++] = static_cast<char>(reader.next_value());
        }
        const std::string_view name{word.data(), n};
        if (name == "verb") {
            skip_verb(reader, at);
            return false;
        }
        if (name == "endinput") {
            // In braces, as in a macro's body, it is a word like others.
            ended_ = depth_ == 0;
            return false;
        }
        if (name != "begin") {
            return false;
        }
        // TeX skips the blanks after a control word.
        while (reader.peek() == ' ' || reader.peek() == '\t') {
            reader.next_value();
        }
        if (reader.peek() == '{') {
            reader.next_value();
            after_begin_ = true;
            begin_at_ = at;
            return true;
        }
        return false;
    }

    // After \endinput: the rest of its line, its braces told one at a
    // time, then the end of the text.
    template <typename Cursor> static lexed last_line(Cursor &reader)
    {
        for (;;) {
            const int c = reader.next_value();
            switch (c) {
            case EOF:
            case '\n':
            case '%':
                return lexed::end();
            case '{':
            case '}':
                return lexed::of_byte(static_cast<unsigned char>(c));
            case '\\':
                if (reader.peek() == '\n' || reader.peek() == EOF) {
                    return lexed::end();
                }
                if (!tex_detail::is_letter(reader.peek())) {
                    reader.next_value();
                }
                while (tex_detail::is_letter(reader.peek())) {
                    reader.next_value();
                }
                break;
            default:
                break;
            }
        }
    }

    // After "\verb", whose backslash was at this place: a '*', the
    // delimiter, and the text up to the next one or the end of the line.
    template <typename Cursor> void skip_verb(Cursor &reader, place at)
    {
        const bool star = reader.peek() == '*';
        if (star) {
            reader.next_value();
        }
        const auto ends_open = [this, at, star] {
            left_open_.at = at;
            left_open_.spelling.add(star ? "\\verb*" : "\\verb");
        };
        const int delimiter = reader.peek();
        if (delimiter == EOF) {
            ends_open();
            return;
        }
        if (delimiter == '\n') {
            return;
        }
        reader.next_value();
        if (specials::holds(delimiter)) {
            int c = 0;
            do {
                c = reader.next_marked(SPECIALS | NEWLINES);
            } while (c != delimiter && c != '\n' && c != EOF);
            if (c == EOF) {
                ends_open();
            }
            return;
        }
        // A delimiter that no search stops at: a byte at a time, over a
        // text that ends with its line at the latest. The newline taken is
        // no byte the lexer stops at.
        int c = 0;
        do {
            c = reader.next_value();
        } while (c != delimiter && c != '\n' && c != EOF);
        if (c == EOF) {
            ends_open();
        }
    }

    // After the '{' of "\begin{", returned: whether a verbatim environment's
    // name and its '}' follow, taken if so. Only bytes that continue a name
    // are taken, so that one that does not is read as code.
    template <typename Cursor> bool opens_body(Cursor &reader)
    {
        std::array<char, tex_detail::NAME_ROOM> name{};
        std::size_t n = 0;
        for (;;) {
            const int c = reader.peek();
            if (c == '}') {
                const std::size_t which = tex_detail::name_index(name, n);
                if (which == tex_detail::NO_BODY) {
                    return false;
                }
                reader.next_value();
                body_ = which;
                return true;
            }
            if (c == EOF || !tex_detail::continues_a_name(name, n, c)) {
                return false;
            }
            name[n++] = static_cast<char>(reader.next_value());
        }
    }

    // A verbatim environment's body, to its "\end{NAME}", taken: false when
    // the text ends first. Only a backslash can begin that end, and none is
    // inside it, so a match that fails at a byte leaves that byte, which may
    // be the backslash of the real end, to the search.
    template <typename Cursor> bool skip_body(Cursor &reader) const
    {
        const std::string_view name = tex_detail::verbatim_names[body_];
        for (;;) {
            const int c = reader.next_marked(SPECIALS);
            if (c == EOF) {
                return false;
            }
            if (c == '\\' && takes(reader, "end{") && takes(reader, name) && takes(reader, "}")) {
                return true;
            }
        }
    }

    // Whether the next bytes are these, taken as far as they match.
    template <typename Cursor> static bool takes(Cursor &reader, std::string_view bytes)
    {
        for (const char b : bytes) {
            if (reader.peek() != static_cast<unsigned char>(b)) {
                return false;
            }
            reader.next_value();
        }
        return true;
    }

    // The verbatim environment whose body is being read, or NO_BODY.
    std::size_t body_ = tex_detail::NO_BODY;
    // The '{' of "\begin{" was returned last: a name may follow.
    bool after_begin_ = false;
    // The '{' of "\end{NAME}" was returned last: its '}' is owed.
    bool closing_owed_ = false;
    // After \endinput: the text ends with its line.
    bool ended_ = false;
    // The braces open, as far as the scan goes: it ends at the first that
    // closes none.
    std::uint64_t depth_ = 0;
    // Where the last "\begin{" began, at its backslash.
    place begin_at_{};
    open_token left_open_{};
};

static_assert(is_lexer<tex_lexer>);

#endif
