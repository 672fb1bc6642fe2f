// m4 as autoconf sets it (configure.ac, configure.in, aclocal.m4, .m4):
// the quotes are '[' and ']', comments run from '#' to the end of their
// line, and "dnl" discards the rest of its line. GNU m4 reads such a file
// as this lexer does, and its "end of file in string" and "end of file in
// argument collection" are the faults found here.
//
// Every '[' and ']' counts but in a comment: a '[' opens a quote, and in a
// quote the '[' and ']' nest and nothing else is read, a '#' or a "dnl"
// being text there, as are the parentheses of the shell code that autoconf
// files keep in quotes ("case $x in a) ...;; esac"). A ']' outside every
// quote, which m4 itself would copy as text, counts too, as it is the sign
// of a quote opened or closed in the wrong place.
//
// Outside quotes, parentheses count only as a macro call's: a '(' right
// after a word (a letter or '_' then letters, digits and '_', as m4 reads
// names) opens a call, in whose arguments every '(' and ')' outside quotes
// nests, as m4 gathers them; the ')' that closes the call's '(' ends it.
// Outside any call a '(' after no word and every ')' are text, as they are
// to m4: the shell code that configure.ac often leaves unquoted between the
// calls ("case $host in *-linux*) ...") has none of them counted. Whether
// a word is a macro is not known: an unknown name's '(', text to m4, opens
// a call here all the same, so a shell function's "f()" must balance.
//
// A '#' outside quotes (inside a call's arguments too) begins a comment
// through the end of its line. The word "dnl" or "m4_dnl", whole, outside
// quotes discards every byte after it through the end of its line, the
// byte that ends the word included; "xdnl" and "dnl_x" are other words,
// while "1dnl" is a "dnl", as m4 reads a digit as a token apart.
//
// Not known: what macros expand to, and so anything that changes how m4
// reads the rest (changequote, changecom, m4_changequote, a macro that
// expands to an unbalanced quote); "dnl(" takes no arguments first. Files
// that quote with plain m4's ` and ' are read with autoconf's quotes.
#ifndef PARENCHECK_LEXERS_M4_HPP
#define PARENCHECK_LEXERS_M4_HPP

#include "blocks.hpp"
#include "lexer.hpp"
#include "places.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace m4_detail {

constexpr bool begins_word(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

constexpr bool continues_word(int c)
{
    return begins_word(c) || (c >= '0' && c <= '9');
}

} // namespace m4_detail

class m4_lexer {
  public:
    // In a quote only the quotes matter: the search passes over the
    // parentheses and braces of the shell code quoted.
    using specials = byte_set<'[', ']'>;
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 0,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = true};

    // Every file of the language is read alike, whatever its name.
    static m4_lexer for_file(std::string_view /*path*/, std::string_view /*head*/)
    {
        return m4_lexer{};
    }

    // The next bracket of the code, or the end.
    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        for (;;) {
            if (quotes_ != 0) {
                const int c = reader.next_marked(SPECIALS);
                if (c == EOF) {
                    return lexed::end();
                }
                quotes_ = c == '[' ? quotes_ + 1 : quotes_ - 1;
                return lexed::of_byte(static_cast<unsigned char>(c));
            }
            // Outside quotes every byte is read, as words decide what a '('
            // and a "dnl" are.
            const int c = reader.next_value();
            if (c == EOF) {
                return lexed::end();
            }
            if (const int found = byte_outside_quotes(reader, c); found != EOF) {
                return lexed::of_byte(static_cast<unsigned char>(found));
            }
        }
    }

    // It keeps nothing that needs memory.
    [[nodiscard]] static bool out_of_memory()
    {
        return false;
    }

    // Nothing is left open but brackets: a quote is one.
    [[nodiscard]] static const open_token &left_open()
    {
        return no_token_left_open;
    }

  private:
    // A byte outside quotes, c, taken: the bracket it is, or EOF for none.
    template <typename Cursor> int byte_outside_quotes(Cursor &reader, int c)
    {
        if (word_length_ != 0 && m4_detail::continues_word(c)) {
            add_to_word(c);
            return EOF;
        }
        if (word_length_ != 0) {
            // The word ends at c: a "dnl" takes c and the rest of its line,
            // and a name's '(' opens a call.
            const bool discards = is_dnl();
            word_length_ = 0;
            if (discards) {
                if (c != '\n') {
                    skip_to_newline(reader);
                }
                return EOF;
            }
            if (c == '(') {
                ++calls_;
                return c;
            }
        }
        switch (c) {
        case '[':
            quotes_ = 1;
            return c;
        case ']':
            return c;
        case '(':
            if (calls_ == 0) {
                return EOF;
            }
            ++calls_;
            return c;
        case ')':
            if (calls_ == 0) {
                return EOF;
            }
            --calls_;
            return c;
        case '#':
            skip_to_newline(reader);
            return EOF;
        default:
            if (m4_detail::begins_word(c)) {
                add_to_word(c);
            }
            return EOF;
        }
    }

    // The word's first bytes are kept, as many as the longest word that
    // discards a line needs.
    void add_to_word(int c)
    {
        if (word_length_ < word_.size()) {
            word_[word_length_] = static_cast<char>(c);
        }
        ++word_length_;
    }

    [[nodiscard]] bool is_dnl() const
    {
        if (word_length_ > word_.size()) {
            return false;
        }
        const std::string_view word(word_.data(), word_length_);
        return word == "dnl" || word == "m4_dnl";
    }

    // The quotes open, and the parentheses open in calls' arguments.
    std::uint64_t quotes_ = 0;
    std::uint64_t calls_ = 0;
    // The word being read outside quotes, if any: its length and first
    // bytes.
    std::size_t word_length_ = 0;
    std::array<char, 6> word_{};
};

static_assert(is_lexer<m4_lexer>);

#endif
