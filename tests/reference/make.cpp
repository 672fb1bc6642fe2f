#include "make.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rules, a logical line at a time:
// - A logical line runs to a newline after an even run of backslashes
//   (none counts as even); a '#' after an odd run is no comment.
// - A line that begins with a tab while the last rule's line still holds
//   is a recipe; else its first words may name a directive: "override",
//   "export", "unexport" or "private" first, then "else", then the
//   directive, each a word of [a-z-] followed by a blank, a newline or the
//   end. "define" starts a body after its line, "ifeq" and "ifneq" make a
//   conditional's line unless a quote follows them, "ifdef", "ifndef", "endif" and "else" leave
//   the rule be, "include" and the like end it.
// - Make's reading: '$' then '(' or '{' opens a reference; "$$" is no
//   opening; out of references '$' takes the byte after it as well but a
//   newline. Inside a reference of parentheses (or a '(' counted there)
//   '(' opens and ')' closes, braces are bytes; inside one of braces, the
//   other way round; '#' there is a comment only when no reference is open
//   (a conditional's parenthesis alone).
// - Make's text: '#' begins a comment to the logical line's end; a
//   conditional's line counts '(' and ')'; a ':' not followed by '=' marks
//   a rule, an '=' an assignment; a ';' on a rule's line (no '=' before it)
//   begins its recipe.
// - The shell: quotes, backquotes, "$$(" and "$${", a subshell's '(' where
//   code is, a ')' that closes "$$(" or a subshell and is otherwise a byte,
//   a '}' that closes "$${", a backslash that takes the byte after it (but
//   a newline; after "\$" make's reading goes on), a '#' that begins a word
//   in code runs to the newline. Make's references count everywhere in it.
// - A define's body, line by line to its "endef" (nested "define" counted):
//   references, across lines too; nothing else.
// - The end of a logical line closes everything the lexer holds; the
//   brackets stay open for the nesting.

namespace {

// What the stack holds: R "$(", B "${", p '(' and b '{' inside them or on
// a conditional's line; the shell's ' " ` quotes, S "$$(", s '(', P "$${",
// # a comment.
bool of_make(char k)
{
    return k == 'R' || k == 'B' || k == 'p' || k == 'b';
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

class make_reader {
  public:
    explicit make_reader(std::string_view text) : t_(text)
    {
    }

    std::vector<ref_bracket> run()
    {
        std::size_t p = 0;
        while (p < t_.size()) {
            p = defines_ > 0 ? body_line(p) : logical_line(p);
        }
        return out_;
    }

  private:
    [[nodiscard]] char at(std::size_t p) const
    {
        return p < t_.size() ? t_[p] : '\0';
    }
    [[nodiscard]] bool end(std::size_t p) const
    {
        return p >= t_.size();
    }

    // Whether an odd run of backslashes stands right before p.
    [[nodiscard]] bool after_odd_backslashes(std::size_t p) const
    {
        std::size_t k = 0;
        while (k < p && t_[p - 1 - k] == '\\') {
            ++k;
        }
        return k % 2 == 1;
    }

    // The directive's word at p (after blanks), and where it ends.
    std::string word_at(std::size_t &p) const
    {
        while (!end(p) && blank(t_[p])) {
            ++p;
        }
        std::string w;
        while (!end(p) && ((t_[p] >= 'a' && t_[p] <= 'z') || t_[p] == '-')) {
            w += t_[p];
            ++p;
        }
        if (w.size() > 8 || !(end(p) || blank(t_[p]) || t_[p] == '\n')) {
            return "";
        }
        return w;
    }

    void emit(std::size_t p)
    {
        out_.push_back({p, t_[p]});
    }
    [[nodiscard]] char top() const
    {
        return open_.empty() ? '\0' : open_.back();
    }
    [[nodiscard]] int references() const
    {
        int n = 0;
        for (const char k : open_) {
            n += k == 'R' || k == 'B' ? 1 : 0;
        }
        return n;
    }

    // A line of a define's body, from p: past its newline.
    std::size_t body_line(std::size_t p)
    {
        const std::string w = word_at(p);
        if (w == "define") {
            ++defines_;
        } else if (w == "endef" && --defines_ == 0) {
            open_.clear();
            return rest_of_line(p, 'c');
        }
        while (!end(p) && t_[p] != '\n') {
            p = make_byte(p, true);
        }
        return p + 1;
    }

    // A logical line from its start p.
    std::size_t logical_line(std::size_t p)
    {
        if (at(p) == '\t' && rule_) {
            mode_ = 'r';
            recipe_line_ = true;
            return rest_of_line(p + 1, 'n');
        }
        char dir = 'n';
        std::string w = word_at(p);
        if (w == "override" || w == "export" || w == "unexport" || w == "private") {
            dir = 'o';
            w = word_at(p);
        }
        if (w == "else") {
            dir = 'c';
            w = word_at(p);
        }
        if (w == "define") {
            dir = 'o';
            define_follows_ = true;
        } else if (w == "ifeq" || w == "ifneq") {
            dir = 'c';
            while (!end(p) && blank(t_[p])) {
                ++p;
            }
            if (at(p) != '"' && at(p) != '\'') {
                mode_ = 'i';
            }
        } else if (w == "ifdef" || w == "ifndef" || w == "endif") {
            dir = 'c';
        } else if (w == "include" || w == "-include" || w == "sinclude" || w == "vpath" || w == "undefine" ||
                   w == "load" || w == "-load") {
            dir = 'o';
        }
        return rest_of_line(p, dir);
    }

    // The rest of a logical line from p, of a line whose directive is dir
    // (n none, c a conditional, o another): past its newline.
    std::size_t rest_of_line(std::size_t p, char dir)
    {
        directive_ = dir;
        while (!end(p)) {
            if (t_[p] == '\n') {
                if (top() == '#') {
                    open_.pop_back();
                }
                if (!after_odd_backslashes(p)) {
                    break;
                }
                ++p;
                continue;
            }
            if (mode_ == 'm') {
                ++p;
            } else if (of_make(top())) {
                p = make_byte(p, false);
            } else if (mode_ == 'r') {
                p = shell_byte(p);
            } else {
                p = text_byte(p);
            }
        }
        finish_line();
        return p + 1;
    }

    void finish_line()
    {
        if (define_follows_) {
            defines_ = 1;
            rule_ = false;
        } else if (!recipe_line_ && directive_ != 'c') {
            if (directive_ == 'n' && colon_ && !equals_) {
                rule_ = true;
            } else if (directive_ == 'o' || equals_) {
                rule_ = false;
            }
        }
        define_follows_ = false;
        recipe_line_ = false;
        colon_ = false;
        equals_ = false;
        mode_ = 't';
        open_.clear();
    }

    // A '$' at p where make reads: past it and what it takes.
    std::size_t dollar(std::size_t p, bool whole)
    {
        const char n = at(p + 1);
        if (n == '(' || n == '{') {
            open_ += n == '(' ? 'R' : 'B';
            emit(p + 1);
            return p + 2;
        }
        if (n == '$' || (whole && !end(p + 1) && n != '\n')) {
            return p + 2;
        }
        return p + 1;
    }

    // A byte at p inside make's brackets (or, with body, of a define's
    // body out of them): past it.
    std::size_t make_byte(std::size_t p, bool body)
    {
        const char c = t_[p];
        if (body && !of_make(top())) {
            return c == '$' ? dollar(p, true) : p + 1;
        }
        const bool parens = top() == 'R' || top() == 'p';
        if (c == '$') {
            return dollar(p, false);
        }
        if ((c == '(' && parens) || (c == '{' && !parens)) {
            open_ += c == '(' ? 'p' : 'b';
            emit(p);
        } else if ((c == ')' && parens) || (c == '}' && !parens)) {
            if (top() == 'R' || top() == 'B') {
                last_reference_end_ = p;
            }
            open_.pop_back();
            emit(p);
        } else if (c == '#' && !body && references() == 0 && !after_odd_backslashes(p)) {
            mode_ = 'm';
        }
        return p + 1;
    }

    // A byte of make's text at p, out of references: past it.
    std::size_t text_byte(std::size_t p)
    {
        const char c = t_[p];
        if (c == '$') {
            return dollar(p, true);
        }
        if (c == '#' && !after_odd_backslashes(p)) {
            mode_ = 'm';
        } else if (mode_ == 'i' && c == '(') {
            open_ += 'p';
            emit(p);
        } else if (mode_ == 'i' && c == ')') {
            emit(p);
        } else if (c == ':') {
            (at(p + 1) == '=' ? equals_ : colon_) = true;
        } else if (c == '=') {
            equals_ = true;
        } else if (c == ';' && mode_ == 't' && directive_ == 'n' && colon_ && !equals_) {
            mode_ = 'r';
        }
        return p + 1;
    }

    // A byte of a recipe's shell at p, out of make's references: past it.
    // NOLINTNEXTLINE(readability-function-cognitive-complexity): one byte, a state at a time.
    std::size_t shell_byte(std::size_t p)
    {
        const char c = t_[p];
        const char k = top();
        if (k == '\'' || k == '#') {
            if (c == '$') {
                return dollar(p, true);
            }
            if (c == '\'' && k == '\'') {
                open_.pop_back();
            }
            return p + 1;
        }
        const bool code = k == '\0' || k == 's' || k == 'S' || k == '`';
        if (c == '$' && at(p + 1) == '$') {
            const char n = at(p + 2);
            if (n == '(' || n == '{') {
                open_ += n == '(' ? 'S' : 'P';
                emit(p + 2);
                return p + 3;
            }
            return p + 2;
        }
        if (c == '$') {
            return dollar(p, true);
        }
        if (c == '\\') {
            if (end(p + 1) || at(p + 1) == '\n') {
                return p + 1;
            }
            return at(p + 1) == '$' ? dollar(p + 1, true) : p + 2;
        }
        if (c == '"' || c == '`') {
            if (k == c) {
                open_.pop_back();
            } else {
                open_ += c;
            }
        } else if (c == '\'' && k != '"') {
            open_ += c;
        } else if (c == '(' && code) {
            open_ += 's';
            emit(p);
        } else if ((c == ')' && (k == 's' || k == 'S')) || (c == '}' && k == 'P')) {
            open_.pop_back();
            emit(p);
        } else if (c == '#' && code && word_begins(p)) {
            open_ += '#';
        }
        return p + 1;
    }

    // Whether the shell's '#' at p begins a word: at the text's start, or
    // after a blank or an operator's byte that no reference of make ends.
    [[nodiscard]] bool word_begins(std::size_t p) const
    {
        if (p == 0) {
            return true;
        }
        const char b = t_[p - 1];
        if (last_reference_end_ == p - 1) {
            return false;
        }
        return b == ' ' || b == '\t' || b == '\n' || b == ';' || b == '&' || b == '|' || b == '(' || b == ')' ||
               b == '<' || b == '>';
    }

    std::string_view t_;
    std::vector<ref_bracket> out_;
    std::string open_;
    bool rule_ = false;
    int defines_ = 0;
    // t text, i a conditional's, m make's comment, r a recipe.
    char mode_ = 't';
    char directive_ = 'n';
    bool colon_ = false;
    bool equals_ = false;
    bool recipe_line_ = false;
    bool define_follows_ = false;
    std::size_t last_reference_end_ = std::string_view::npos;
};

} // namespace

ref_lexed make_brackets(std::string_view text)
{
    return {make_reader(text).run(), std::nullopt};
}
