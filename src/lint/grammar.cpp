// Grammars of yacc and bison, and of lex and flex: their C (the %{ %}
// blocks, bison's braced code, the actions, the code after the second %%)
// is checked by the C family's rules, C++ where the file says so; of the
// grammar around it, the brackets alone count, with its comments.
//
// Why a copy and not a lexer that hands bytes to the C family's: where the
// C ends is the tool's own decision, and not the C lexer's. Bison ends an
// action at the '}' that balances its '{' by its own count, with strings
// and comments of its own reading; flex ends a rule's action at the end of
// the line where its braces balance, counting braces in "//" comments too;
// a %{ block ends at %}, which the C lexer reads as '%' and a brace. So
// the grammar is read here by the tool's rules, which find where each
// piece of C begins and ends, and a copy of the file is made in which the
// C stays where it stands and the rest is blanks, but for the brackets of
// the grammar and its comments (so that suppression comments work there
// too); the newlines stay, so that the copy's places are the file's. The
// copy is then checked whole as one C file: the C family's strings,
// character constants, comments and preprocessor apply to every piece, and
// the pieces follow each other as in the C the tool writes. An action whose
// braces do not balance runs on, as the tool reads it, over the grammar
// after it, and the C check finds it open. A "%{" that no "%}" closes keeps
// its brace in the copy, which is then never closed.
#include "lint/embedded.hpp"
#include "lint/languages.hpp"
#include "scan_result.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t END = std::string_view::npos;

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool is_name_start(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_bracket(char c)
{
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

// The copy the C family's scan reads: the file's bytes where they are C
// (or a bracket or comment of the grammar), blanks elsewhere, every
// newline where it stands.
class copy_in_place {
  public:
    explicit copy_in_place(std::string_view document) : document_(document), text_(document.size(), ' ')
    {
        for (std::size_t at = document.find('\n'); at != END; at = document.find('\n', at + 1)) {
            text_[at] = '\n';
        }
    }
    void keep(std::size_t from, std::size_t to)
    {
        to = std::min(to, document_.size());
        if (from < to) {
            text_.replace(from, to - from, document_.substr(from, to - from));
        }
    }
    void keep_byte(std::size_t at)
    {
        text_[at] = document_[at];
    }
    std::string &text()
    {
        return text_;
    }

  private:
    std::string_view document_;
    std::string text_;
};

// Reading of the grammar, shared by both tools.
class reader {
  public:
    explicit reader(std::string_view document) : d_(document), n_(document.size())
    {
    }

    [[nodiscard]] char at(std::size_t i) const
    {
        return i < n_ ? d_[i] : '\0';
    }
    [[nodiscard]] bool starts(std::size_t i, std::string_view word) const
    {
        return i <= n_ && d_.substr(i).starts_with(word);
    }
    // Past the "*/" of a comment whose "/*" is at i, or the end.
    [[nodiscard]] std::size_t comment_end(std::size_t i) const
    {
        const std::size_t close = d_.find("*/", i + 2);
        return close == END ? n_ : close + 2;
    }
    // The newline that ends i's line, or the end.
    [[nodiscard]] std::size_t line_end(std::size_t i) const
    {
        const std::size_t newline = d_.find('\n', i);
        return newline == END ? n_ : newline;
    }
    // Past a quoted string or character whose quote is at i, as both tools
    // read it: a backslash takes the byte after it, and a newline ends it
    // (a fault the tool reports) and is left to be read.
    [[nodiscard]] std::size_t quoted_end(std::size_t i) const
    {
        const char quote = d_[i];
        for (++i; i < n_; ++i) {
            if (d_[i] == '\\') {
                ++i;
            } else if (d_[i] == quote) {
                return i + 1;
            } else if (d_[i] == '\n') {
                return i;
            }
        }
        return n_;
    }
    [[nodiscard]] std::size_t size() const
    {
        return n_;
    }
    [[nodiscard]] std::string_view document() const
    {
        return d_;
    }

  private:
    std::string_view d_;
    std::size_t n_;
};

// Whether the declarations ask a language by name ("%language \"c++\"",
// "%skeleton \"lalr1.cc\"", "%option c++"): the C of the grammar is then
// that language's.
std::string_view c_family_name(std::string_view path, std::string_view document, bool lex)
{
    for (const std::string_view ending : {".yy", ".ypp", ".y++", ".yxx", ".ll", ".lpp", ".l++", ".lxx"}) {
        if (path.ends_with(ending)) {
            return "grammar.cpp";
        }
    }
    const std::size_t rules = document.find("%%");
    const std::string_view declarations = document.substr(0, rules);
    const auto declares = [declarations](std::string_view directive, std::string_view value) {
        for (std::size_t at = declarations.find(directive); at != END; at = declarations.find(directive, at + 1)) {
            std::size_t v = at + directive.size();
            while (v < declarations.size() && (is_blank(declarations[v]) || declarations[v] == '"')) {
                ++v;
            }
            if (declarations.substr(v).starts_with(value)) {
                return true;
            }
        }
        return false;
    };
    if (lex) {
        return declares("%option", "c++") ? "grammar.cpp" : "grammar.c";
    }
    if (declares("%language", "c++") || declares("%language", "C++") || declares("%skeleton", "lalr1.cc") ||
        declares("%skeleton", "glr.cc") || declares("%skeleton", "glr2.cc")) {
        return "grammar.cpp";
    }
    if (declares("%language", "java") || declares("%language", "Java") || declares("%skeleton", "lalr1.java")) {
        return "grammar.java";
    }
    return "grammar.c";
}

// Bison: yacc's grammar as bison 3 reads it (scan-gram.l). Code is "%{" to
// "%}", a '{' to the '}' that balances it (actions, %code, %union,
// %printer, %destructor, %initial-action, braced %define values, %?{ }
// predicates), and all after the second "%%"; its strings, characters and
// comments are read so that a brace in them does not count. In the grammar,
// 'c' and "string" tokens, <tag>s and comments are read whole.
class yacc_reader : reader {
  public:
    yacc_reader(std::string_view document, copy_in_place &copy) : reader(document), copy_(copy)
    {
    }

    void read()
    {
        int separators = 0;
        std::size_t i = 0;
        while (i < size()) {
            const char c = at(i);
            if (c == '/' && (at(i + 1) == '*' || at(i + 1) == '/')) {
                const std::size_t end = at(i + 1) == '*' ? comment_end(i) : line_end(i);
                copy_.keep(i, end);
                i = end;
            } else if (c == '"' || c == '\'') {
                i = quoted_end(i);
            } else if (c == '<') {
                i = tag_end(i);
            } else if (c == '%' && at(i + 1) == '{') {
                i = prologue(i);
            } else if (c == '%' && at(i + 1) == '%') {
                i += 2;
                if (++separators == 2) {
                    copy_.keep(i, size());
                    return;
                }
            } else if (c == '{') {
                const std::size_t end = code_end(i, true);
                copy_.keep(i, end);
                i = end;
            } else {
                if (is_bracket(c)) {
                    copy_.keep_byte(i);
                }
                ++i;
            }
        }
    }

  private:
    // Past a "%{ %}" block whose '%' is at i, its C kept.
    std::size_t prologue(std::size_t i)
    {
        const std::size_t end = code_end(i + 2, false);
        copy_.keep(i + 2, end);
        if (!starts(end, "%}")) {
            copy_.keep_byte(i + 1);
            return end;
        }
        return end + 2;
    }

    // Past a <tag> whose '<' is at i: tags nest ("<std::pair<int, int>>"),
    // and "->" is in one.
    [[nodiscard]] std::size_t tag_end(std::size_t i) const
    {
        int nesting = 0;
        for (++i; i < size(); ++i) {
            if (starts(i, "->")) {
                ++i;
            } else if (at(i) == '<') {
                ++nesting;
            } else if (at(i) == '>' && --nesting < 0) {
                return i + 1;
            }
        }
        return size();
    }

    // Where code that begins at i ends: past the '}' that balances the '{'
    // at i (braced), or at its "%}" (a prologue); the end of the file if
    // none does.
    [[nodiscard]] std::size_t code_end(std::size_t i, bool braced) const
    {
        int nesting = 0;
        while (i < size()) {
            const char c = at(i);
            if (c == '"' || c == '\'') {
                i = quoted_end(i);
            } else if (c == '/' && at(i + 1) == '*') {
                i = comment_end(i);
            } else if (c == '/' && at(i + 1) == '/') {
                i = line_end(i);
            } else if (braced && c == '{') {
                ++nesting;
                ++i;
            } else if (braced && c == '}') {
                ++i;
                if (--nesting == 0) {
                    return i;
                }
            } else if (!braced && c == '%' && at(i + 1) == '}') {
                return i;
            } else {
                ++i;
            }
        }
        return size();
    }

    copy_in_place &copy_;
};

// Flex: lex's three sections as flex 2.6 reads them (scan.l), line by
// line. Code is: a "%{" line to a "%}" line, indented lines, "%top{ }";
// before the first rule, "%{ %}" and indented lines; a rule's action,
// from the first byte after its pattern and blanks to the end of the line
// where its braces balance (a '{' opens it, '|' names the next rule's);
// all after the second "%%". In a pattern, ( ) count, and the brackets of a
// [ ] class, of a {name} reference and of a {n,m} repeat, but not the bytes
// a class holds, nor a quoted string's, nor an escaped byte; a start
// condition's scope "<SC>{" counts to its "}" line.
class lex_reader : reader {
  public:
    lex_reader(std::string_view document, copy_in_place &copy) : reader(document), copy_(copy)
    {
    }

    void read()
    {
        std::size_t i = definitions(0);
        i = rules(i);
        copy_.keep(i, size());
    }

  private:
    [[nodiscard]] std::size_t next_line(std::size_t i) const
    {
        const std::size_t end = line_end(i);
        return end == size() ? end : end + 1;
    }

    [[nodiscard]] std::size_t past_blanks(std::size_t i) const
    {
        while (is_blank(at(i))) {
            ++i;
        }
        return i;
    }

    // The lines of a "%{" line up to the line that begins with "%}": the
    // C between them; past the "%}" line.
    std::size_t code_block(std::size_t i)
    {
        const std::size_t first = next_line(i);
        std::size_t line = first;
        while (line < size() && !starts(line, "%}")) {
            line = next_line(line);
        }
        copy_.keep(first, line);
        if (line == size()) {
            copy_.keep_byte(i + 1);
        }
        return next_line(line);
    }

    // The first section; where the second begins.
    std::size_t definitions(std::size_t i)
    {
        while (i < size()) {
            if (starts(i, "%%")) {
                return next_line(i);
            }
            if (starts(i, "%{")) {
                i = code_block(i);
            } else if (starts(i, "%top")) {
                i = top_block(i);
            } else if (starts(i, "/*")) {
                const std::size_t end = comment_end(i);
                copy_.keep(i, end);
                i = next_line(end);
            } else if (is_blank(at(i))) {
                const std::size_t end = next_line(i);
                copy_.keep(i, end);
                i = end;
            } else if (is_name_start(at(i))) {
                // A name and the pattern it stands for, to the line's end.
                std::size_t p = i;
                while (is_name_start(at(p)) || (at(p) >= '0' && at(p) <= '9') || at(p) == '-') {
                    ++p;
                }
                pattern(past_blanks(p), false);
                i = next_line(i);
            } else {
                i = next_line(i);
            }
        }
        return i;
    }

    // "%top{": braces counted alone, to the one that balances it.
    std::size_t top_block(std::size_t i)
    {
        const std::size_t open = d().find('{', i);
        if (open == END || open > line_end(i)) {
            return next_line(i);
        }
        int depth = 0;
        for (std::size_t k = open; k < size(); ++k) {
            if (at(k) == '{') {
                ++depth;
            } else if (at(k) == '}' && --depth == 0) {
                copy_.keep(open, k + 1);
                return next_line(k);
            }
        }
        copy_.keep(open, size());
        return size();
    }

    [[nodiscard]] std::string_view d() const
    {
        return document();
    }

    // The second section; where the third begins.
    std::size_t rules(std::size_t i)
    {
        bool prologue = true;
        while (i < size()) {
            const std::size_t text = past_blanks(i);
            const bool indented = text > i;
            if (at(text) == '\n' || text == size()) {
                i = next_line(text);
                continue;
            }
            if (!indented && starts(i, "%%")) {
                return next_line(i);
            }
            if (prologue && !indented && starts(i, "%{")) {
                i = code_block(i);
                continue;
            }
            if (prologue && indented) {
                const std::size_t end = next_line(i);
                copy_.keep(i, end);
                i = end;
                continue;
            }
            prologue = false;
            if (starts(text, "%{")) {
                i = percent_brace_action(text + 2);
            } else if (indented && starts(text, "/*")) {
                i = action(text);
            } else {
                i = rule(text);
            }
        }
        return i;
    }

    // A rule whose first byte is at i, with its action; past it.
    std::size_t rule(std::size_t i)
    {
        // A start condition scope's end.
        while (at(i) == '}') {
            copy_.keep_byte(i);
            i = past_blanks(i + 1);
        }
        if (at(i) == '\n' || i == size()) {
            return next_line(i);
        }
        if (at(i) == '<' && !starts(i, "<<EOF>>")) {
            const std::size_t close = d().find('>', i);
            i = close == END || close > line_end(i) ? line_end(i) : close + 1;
            // A scope: "<SC>{" and the line's end.
            const std::size_t after = past_blanks(i + 1);
            if (at(i) == '{' && (at(after) == '\n' || after == size())) {
                copy_.keep_byte(i);
                return next_line(after);
            }
        }
        i = pattern(i, true);
        i = past_blanks(i);
        if (at(i) == '\n' || i == size()) {
            return next_line(i);
        }
        if (at(i) == '|') {
            return next_line(i);
        }
        if (starts(i, "%{")) {
            return percent_brace_action(i + 2);
        }
        return action(i);
    }

    // A pattern from i, to the first blank when in a rule, else to the
    // line's end; where it ends.
    std::size_t pattern(std::size_t i, bool blank_ends)
    {
        while (i < size() && at(i) != '\n' && !(blank_ends && is_blank(at(i)))) {
            const char c = at(i);
            if (c == '\\') {
                i += at(i + 1) == '\n' ? 1 : 2;
            } else if (c == '"') {
                i = quoted_end(i);
            } else if (c == '[') {
                i = class_end(i);
            } else if (c == '{') {
                i = braces_end(i);
            } else if (starts(i, "(?#")) {
                // A comment, to its ')' on this line or another.
                copy_.keep_byte(i);
                while (i < size() && at(i) != ')') {
                    ++i;
                }
                if (at(i) == ')') {
                    copy_.keep_byte(i);
                    ++i;
                }
            } else {
                if (is_bracket(c)) {
                    copy_.keep_byte(i);
                }
                ++i;
            }
        }
        return i;
    }

    // Past the braces of a pattern whose '{' is at i: a {name} reference,
    // a {2,3} repeat, a {-} or {+} of classes, each with its '}'; any other
    // '{' is a brace alone, which flex refuses, and so is one whose name or
    // numbers end before a '}'.
    std::size_t braces_end(std::size_t i)
    {
        copy_.keep_byte(i);
        std::size_t k = i + 1;
        if (is_name_start(at(k))) {
            while (is_name_start(at(k)) || (at(k) >= '0' && at(k) <= '9') || at(k) == '-') {
                ++k;
            }
        } else if (at(k) >= '0' && at(k) <= '9') {
            while ((at(k) >= '0' && at(k) <= '9') || at(k) == ',') {
                ++k;
            }
        } else if (at(k) == '-' || at(k) == '+') {
            ++k;
        }
        if (k > i + 1 && at(k) == '}') {
            copy_.keep_byte(k);
            return k + 1;
        }
        return i + 1;
    }

    // Past a [ ] class whose '[' is at i: a '^' and a first ']' or '-'
    // are members, so are [:alpha:] expressions and escaped bytes; a
    // newline leaves it open.
    std::size_t class_end(std::size_t i)
    {
        copy_.keep_byte(i);
        ++i;
        if (at(i) == '^') {
            ++i;
        }
        if (at(i) == ']' || at(i) == '-') {
            ++i;
        }
        while (i < size() && at(i) != '\n') {
            if (at(i) == '[' && at(i + 1) == ':') {
                const std::size_t close = d().find(":]", i + 2);
                if (close != END && close < line_end(i)) {
                    i = close + 2;
                    continue;
                }
            }
            if (at(i) == '\\' && at(i + 1) != '\n') {
                i += 2;
            } else if (at(i) == ']') {
                copy_.keep_byte(i);
                return i + 1;
            } else {
                ++i;
            }
        }
        return i;
    }

    // An action "%{ ... %}" whose C begins at i: to the "%}"; past its
    // line.
    std::size_t percent_brace_action(std::size_t i)
    {
        const std::size_t close = d().find("%}", i);
        const std::size_t end = close == END ? size() : close;
        copy_.keep(i, end);
        if (close == END) {
            copy_.keep_byte(i - 1);
        }
        return next_line(end);
    }

    // A rule's action from i: to the end of the line where its braces
    // balance, past it. Strings, character constants and "/* */"
    // comments hide their braces; flex reads no "//" comment.
    std::size_t action(std::size_t i)
    {
        const std::size_t start = i;
        int level = 0;
        while (i < size()) {
            const char c = at(i);
            if (c == '{') {
                ++level;
                ++i;
            } else if (c == '}') {
                --level;
                ++i;
            } else if (c == '"') {
                i = quoted_end(i);
            } else if (c == '\'') {
                i = character_end(i);
            } else if (c == '/' && at(i + 1) == '*') {
                i = comment_end(i);
            } else if (c == '\n') {
                if (level <= 0) {
                    copy_.keep(start, i);
                    return i + 1;
                }
                ++i;
            } else {
                ++i;
            }
        }
        copy_.keep(start, size());
        return size();
    }

    // Past a character constant whose quote is at i: one byte or an
    // escaped one and its quote, or else to a quote or the line's end.
    [[nodiscard]] std::size_t character_end(std::size_t i) const
    {
        if (at(i + 1) != '\'' && at(i + 1) != '\\' && at(i + 1) != '\n' && at(i + 2) == '\'') {
            return i + 3;
        }
        if (at(i + 1) == '\\' && at(i + 3) == '\'') {
            return i + 4;
        }
        return quoted_end(i);
    }

    copy_in_place &copy_;
};

template <typename Reader>
scan_result scan_grammar(file_input in, kind_array &open, vector_isa isa, std::string_view path, bool hint, bool lex)
{
    try {
        std::string document;
        if (const int error = read_document(in, document); error != 0) {
            return {scan_status::read_error, error, {}, {}};
        }
        copy_in_place copy(document);
        Reader(document, copy).read();
        return check_in_place(c_family_name(path, document, lex), copy.text(), open, isa, hint);
    } catch (const std::bad_alloc &) {
        return {scan_status::out_of_memory, ENOMEM, {}, {}};
    }
}

} // namespace

scan_result scan_yacc(file_input in, kind_array &open, vector_isa isa, std::string_view path, bool hint)
{
    return scan_grammar<yacc_reader>(in, open, isa, path, hint, false);
}

scan_result scan_lex(file_input in, kind_array &open, vector_isa isa, std::string_view path, bool hint)
{
    return scan_grammar<lex_reader>(in, open, isa, path, hint, true);
}
