// Makefiles (GNU make's, automake's Makefile.am and Makefile.in too), as
// GNU make reads a logical line: the lines joined by a backslash before
// their newline (an odd run of backslashes).
//
// A reference, "$(" or "${", counts with the bracket that closes it, and
// nests. Inside one, make finds its end counting its own kind alone, so a
// plain '(' and ')' inside "$(" count too ("$(subst (,x,y)" never ends) and
// braces are bytes ("$(a{)" is whole); inside "${" it is the other way
// round. "$$" is a '$' and opens nothing; "$x" is the one-byte variable x,
// "$)" as well outside a reference. Out of references, '(' and ')' are
// text ("archive(member)", "%(x)") but on a conditional's line ("ifeq
// (a,b)", "else ifneq (...)", any but the quoted form "ifeq "a" "b""),
// whose parentheses make counts; braces are text.
//
// '#' begins a comment that runs to the end of the logical line, out of
// any reference (make 4.3 reads "$(shell echo #)" whole) and when no odd
// run of backslashes escapes it. A reference left open at the end of its
// logical line stays open for the scan, which tells it: make ends the
// line there.
//
// A recipe line is a line that begins with a tab after a rule's line ("a:
// b", not an assignment "a = b:c" nor a target's variable "a: x = y"), up
// to the first line that is an assignment or a directive other than a
// conditional; the rest of a rule's line after a ';' is one too. It is
// shell once make has expanded it: make's references count as above,
// wherever they stand, in the shell's quotes and comments as well, and
// the rest is read as the shell reads it, "$$" being its '$': "$$(" with
// its ')', "$${" with its '}', and a subshell's '(' and ')' count; a ')'
// with no '(' of the shell open is a case pattern's, and is a byte;
// single and double quotes, backquotes, a backslash before a byte, and a
// '#' that begins a word, to the newline, hide the shell's brackets. Each
// logical recipe line is a shell of its own: nothing of its shell's state
// carries over to the next.
//
// The body of a "define" (to its "endef", nested ones counted) is a
// variable's value: its references count, and may span lines; nothing
// else does, not even '#'.
//
// Not known: what a variable holds, so code that make builds ($(eval),
// $(call) of a define) and the shell of $(shell ...) are text; the braces
// of the shell's groups; .RECIPEPREFIX and .ONESHELL.
#ifndef PARENCHECK_LEXERS_MAKE_HPP
#define PARENCHECK_LEXERS_MAKE_HPP

#include "blocks.hpp"
#include "growing_array.hpp"
#include "lexer.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace make_detail {

// What is open where the lexer stands: make's (a reference, or a bracket
// that counts inside one or on a conditional's line), or the shell's.
enum class open_kind : std::uint8_t {
    reference_paren, // "$("
    reference_brace, // "${"
    plain_paren,
    plain_brace,
    single_quote,
    double_quote,
    backquote,
    substitution, // "$$("
    subshell,     // "(" of the shell
    parameter,    // "$${"
    comment,      // the shell's '#', to the newline
};

constexpr bool of_make(open_kind kind)
{
    return kind <= open_kind::plain_brace;
}

constexpr bool counts_parens(open_kind kind)
{
    return kind == open_kind::reference_paren || kind == open_kind::plain_paren;
}

// What the current logical line is read as.
enum class line_mode : std::uint8_t {
    text,        // a rule, an assignment, a directive
    conditional, // "ifeq" and "ifneq" but their quoted form: its parentheses count
    comment,     // make's '#' to the end of the logical line
    recipe,      // shell
    define_body,
};

// What a line says of the recipe lines after it.
enum class directive : std::uint8_t {
    none,
    conditional, // leaves the rule as it was
    other,       // ends it
};

constexpr bool is_blank(int c)
{
    return c == ' ' || c == '\t';
}

// The bytes after which a shell's word begins.
constexpr bool ends_shell_word(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == ';' || c == '&' || c == '|' || c == '(' || c == ')' || c == '<' ||
           c == '>';
}

constexpr bool is_word_byte(int c)
{
    return (c >= 'a' && c <= 'z') || c == '-';
}

// A directive's name, at most this long, read at a line's start.
inline constexpr std::size_t WORD = 8;

} // namespace make_detail

class make_lexer {
  public:
    using specials = byte_set<'$', '#', '\\', ':', '=', ';', '\'', '"', '`'>;
    // It reads back the byte before a '#' in a recipe.
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 2,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = false};

    static make_lexer for_file(std::string_view /*path*/, std::string_view /*head*/)
    {
        return make_lexer{};
    }

    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        for (;;) {
            if (line_start_) {
                line_start_ = false;
                begin_line(reader);
            }
            const int c = reader.next_marked(BRACKETS | NEWLINES | SPECIALS);
            if (c == EOF) {
                return lexed::end();
            }
            note(reader, c);
            const int found = byte(reader, c);
            if (found != EOF) {
                return lexed::of_byte(static_cast<unsigned char>(found));
            }
        }
    }

    [[nodiscard]] bool out_of_memory() const
    {
        return out_of_memory_;
    }

    // Nothing of make's is left open but brackets: a quote ends with its
    // line.
    [[nodiscard]] static const open_token &left_open()
    {
        return no_token_left_open;
    }

  private:
    using open_kind = make_detail::open_kind;
    using line_mode = make_detail::line_mode;
    using directive = make_detail::directive;

    // Keeps count of the backslashes right before the next byte: whether
    // a newline continues its line, or a '#' is escaped, is their parity.
    template <typename Cursor> void note(const Cursor &reader, int c)
    {
        if (c == '\\') {
            backslashes_ = reader.offset() - 1 == backslash_end_ ? backslashes_ + 1 : 1;
            backslash_end_ = reader.offset();
        }
    }
    // Whether the byte just taken follows an odd run of backslashes.
    template <typename Cursor> [[nodiscard]] bool escaped(const Cursor &reader) const
    {
        return backslash_end_ == reader.offset() - 1 && backslashes_ % 2 == 1;
    }

    template <typename Cursor> int take(Cursor &reader)
    {
        const int c = reader.next_value();
        note(reader, c);
        return c;
    }

    [[nodiscard]] bool top_is(open_kind kind)
    {
        return !open_.empty() && open_.back() == kind;
    }

    // Opens kind; the bracket to return, or EOF for a quote or a comment.
    int push(open_kind kind, int bracket)
    {
        if (!open_.push(kind)) {
            out_of_memory_ = true;
        }
        return bracket;
    }
    template <typename Cursor> int pop(const Cursor &reader, int bracket)
    {
        if (top_is(open_kind::reference_paren) || top_is(open_kind::reference_brace)) {
            reference_end_ = reader.offset();
        }
        open_.resize(open_.size() - 1);
        return bracket;
    }

    template <typename Cursor> void skip_blanks(Cursor &reader)
    {
        while (make_detail::is_blank(reader.peek())) {
            take(reader);
        }
    }

    // The word of a directive's letters at the cursor, taken, or "" when
    // it is longer than any directive's or not followed by a blank or the
    // line's end.
    template <typename Cursor> std::string_view word(Cursor &reader)
    {
        std::size_t length = 0;
        while (make_detail::is_word_byte(reader.peek())) {
            const int c = take(reader);
            if (length < word_.size()) {
                word_[length] = static_cast<char>(c);
            }
            ++length;
        }
        const int after = reader.peek();
        if (length > word_.size() || !(make_detail::is_blank(after) || after == '\n' || after == EOF)) {
            return {};
        }
        return {word_.data(), length};
    }

    // The first bytes of a line: a recipe's tab, or a directive's name.
    template <typename Cursor> void begin_line(Cursor &reader)
    {
        if (mode_ == line_mode::define_body) {
            skip_blanks(reader);
            const std::string_view w = word(reader);
            if (w == "define") {
                ++defines_;
            } else if (w == "endef" && --defines_ == 0) {
                open_.clear();
                references_ = 0;
                mode_ = line_mode::text;
                directive_ = directive::conditional;
            }
            return;
        }
        if (reader.peek() == '\t' && rule_) {
            take(reader);
            mode_ = line_mode::recipe;
            recipe_line_ = true;
            return;
        }
        skip_blanks(reader);
        std::string_view w = word(reader);
        if (w == "override" || w == "export" || w == "unexport" || w == "private") {
            directive_ = directive::other;
            skip_blanks(reader);
            w = word(reader);
        }
        if (w == "else") {
            directive_ = directive::conditional;
            skip_blanks(reader);
            w = word(reader);
        }
        if (w == "define") {
            directive_ = directive::other;
            define_follows_ = true;
        } else if (w == "ifeq" || w == "ifneq") {
            directive_ = directive::conditional;
            // Make reads a quoted form, or parentheses and nothing else.
            skip_blanks(reader);
            if (reader.peek() != '"' && reader.peek() != '\'') {
                mode_ = line_mode::conditional;
            }
        } else if (w == "ifdef" || w == "ifndef" || w == "endif") {
            directive_ = directive::conditional;
        } else if (w == "include" || w == "-include" || w == "sinclude" || w == "vpath" || w == "undefine" ||
                   w == "load" || w == "-load") {
            directive_ = directive::other;
        }
    }

    // A newline taken: the logical line ends unless a backslash continues
    // it.
    template <typename Cursor> void newline(const Cursor &reader)
    {
        if (mode_ == line_mode::define_body) {
            line_start_ = true;
            return;
        }
        if (top_is(open_kind::comment)) {
            open_.resize(open_.size() - 1);
        }
        if (escaped(reader)) {
            return;
        }
        if (define_follows_) {
            mode_ = line_mode::define_body;
            defines_ = 1;
            rule_ = false;
        } else if (!recipe_line_ && directive_ != directive::conditional) {
            // A rule's line begins its recipe lines; an assignment or
            // another directive ends them.
            if (directive_ == directive::none && colon_ && !equals_) {
                rule_ = true;
            } else if (directive_ == directive::other || equals_) {
                rule_ = false;
            }
        }
        if (!define_follows_) {
            mode_ = line_mode::text;
        }
        define_follows_ = false;
        open_.clear();
        references_ = 0;
        recipe_line_ = false;
        directive_ = directive::none;
        colon_ = false;
        equals_ = false;
        line_start_ = true;
    }

    template <typename Cursor> int byte(Cursor &reader, int c)
    {
        if (c == '\n') {
            newline(reader);
            return EOF;
        }
        if (mode_ == line_mode::comment) {
            return EOF;
        }
        if (!open_.empty() && make_detail::of_make(open_.back())) {
            return in_reference(reader, c);
        }
        if (mode_ == line_mode::recipe) {
            return shell(reader, c);
        }
        return text(reader, c);
    }

    // After a '$' taken where make reads references: the bracket of one
    // that opens, or EOF; the byte after the '$' taken if whole is true or
    // it is a '$'.
    template <typename Cursor> int dollar(Cursor &reader, bool whole)
    {
        const int n = reader.peek();
        if (n == '(' || n == '{') {
            take(reader);
            ++references_;
            return push(n == '(' ? open_kind::reference_paren : open_kind::reference_brace, n);
        }
        if (n == '$' || (whole && n != '\n' && n != EOF)) {
            take(reader);
        }
        return EOF;
    }

    // A byte inside a reference, or inside a bracket that counts there or
    // on a conditional's line.
    template <typename Cursor> int in_reference(Cursor &reader, int c)
    {
        const bool parens = make_detail::counts_parens(open_.back());
        switch (c) {
        case '$':
            return dollar(reader, false);
        case '(':
            return parens ? push(open_kind::plain_paren, c) : EOF;
        case '{':
            return parens ? EOF : push(open_kind::plain_brace, c);
        case ')':
            if (parens) {
                if (top_is(open_kind::reference_paren)) {
                    --references_;
                }
                return pop(reader, c);
            }
            return EOF;
        case '}':
            if (!parens) {
                if (top_is(open_kind::reference_brace)) {
                    --references_;
                }
                return pop(reader, c);
            }
            return EOF;
        case '#':
            if (references_ == 0 && !escaped(reader)) {
                mode_ = line_mode::comment;
            }
            return EOF;
        default:
            return EOF;
        }
    }

    // A byte of make's text out of any reference.
    template <typename Cursor> int text(Cursor &reader, int c)
    {
        if (c == '$') {
            return dollar(reader, true);
        }
        if (mode_ == line_mode::define_body) {
            return EOF;
        }
        switch (c) {
        case '#':
            if (!escaped(reader)) {
                mode_ = line_mode::comment;
            }
            return EOF;
        case '(':
            return mode_ == line_mode::conditional ? push(open_kind::plain_paren, c) : EOF;
        case ')':
            return mode_ == line_mode::conditional ? c : EOF;
        case ':':
            if (reader.peek() == '=') {
                equals_ = true;
            } else {
                colon_ = true;
            }
            return EOF;
        case '=':
            equals_ = true;
            return EOF;
        case ';':
            if (mode_ == line_mode::text && directive_ == directive::none && colon_ && !equals_) {
                mode_ = line_mode::recipe;
            }
            return EOF;
        default:
            return EOF;
        }
    }

    // Whether a '#' just taken begins a shell's word.
    template <typename Cursor> [[nodiscard]] bool word_begins(const Cursor &reader) const
    {
        std::array<char, 2> last{};
        if (reader.recent(last.data(), last.size()) < 2) {
            return true;
        }
        return reference_end_ != reader.offset() - 1 &&
               make_detail::ends_shell_word(static_cast<unsigned char>(last[0]));
    }

    // A byte of a recipe's shell, out of make's references.
    template <typename Cursor> int shell(Cursor &reader, int c)
    {
        const open_kind top = open_.empty() ? open_kind::subshell : open_.back();
        if (top == open_kind::single_quote || top == open_kind::comment) {
            if (c == '$') {
                return dollar(reader, true);
            }
            if (c == '\'' && top == open_kind::single_quote) {
                open_.resize(open_.size() - 1);
            }
            return EOF;
        }
        const bool code = top == open_kind::subshell || top == open_kind::substitution || top == open_kind::backquote;
        switch (c) {
        case '$':
            return shell_dollar(reader);
        case '\\':
            return escape(reader);
        case '\'':
        case '"':
        case '`':
            quote(top, c);
            return EOF;
        case '(':
            return code ? push(open_kind::subshell, c) : EOF;
        case ')':
            if (!open_.empty() && (top == open_kind::subshell || top == open_kind::substitution)) {
                return pop(reader, c);
            }
            return EOF;
        case '}':
            return top == open_kind::parameter ? pop(reader, c) : EOF;
        case '#':
            return code && word_begins(reader) ? push(open_kind::comment, EOF) : EOF;
        default:
            return EOF;
        }
    }

    // After a '$' taken in the shell's code or double quotes: the shell's
    // "$$(" or "$${", or make's reference.
    template <typename Cursor> int shell_dollar(Cursor &reader)
    {
        if (reader.peek() != '$') {
            return dollar(reader, true);
        }
        take(reader);
        const int n = reader.peek();
        if (n == '(' || n == '{') {
            take(reader);
            return push(n == '(' ? open_kind::substitution : open_kind::parameter, n);
        }
        return EOF;
    }

    // A quote or a backquote, c, where top is innermost: a single quote is
    // a byte in double quotes, and the others close their own kind.
    void quote(open_kind top, int c)
    {
        const open_kind kind = c == '\''  ? open_kind::single_quote
                               : c == '"' ? open_kind::double_quote
                                          : open_kind::backquote;
        if (kind == open_kind::single_quote && top == open_kind::double_quote) {
            return;
        }
        if (kind == top) {
            open_.resize(open_.size() - 1);
        } else {
            push(kind, EOF);
        }
    }

    // After a shell's backslash taken: the byte it escapes taken, but a
    // newline, which continues the line, and make's reference, which make
    // expands first.
    template <typename Cursor> int escape(Cursor &reader)
    {
        const int n = reader.peek();
        if (n == '\n' || n == EOF) {
            return EOF;
        }
        take(reader);
        if (n == '$') {
            return dollar(reader, true);
        }
        return EOF;
    }

    growing_array<open_kind, 32> open_;
    std::uint64_t references_ = 0;
    std::uint64_t backslashes_ = 0;
    std::uint64_t backslash_end_ = ~std::uint64_t{0};
    std::uint64_t reference_end_ = ~std::uint64_t{0};
    std::uint64_t defines_ = 0;
    line_mode mode_ = line_mode::text;
    directive directive_ = directive::none;
    std::array<char, make_detail::WORD> word_{};
    bool line_start_ = true;
    bool rule_ = false;
    bool colon_ = false;
    bool equals_ = false;
    bool define_follows_ = false;
    // Whether the line began with a recipe's tab.
    bool recipe_line_ = false;
    bool out_of_memory_ = false;
};

static_assert(is_lexer<make_lexer>);

#endif
