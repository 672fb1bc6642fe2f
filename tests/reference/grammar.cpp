// Grammars' reference: yacc by a machine of states a byte at a time, lex by
// its lines, each as its tool reads it (bison's scan-gram.l, flex's
// scan.l); the copy then goes to the C family's reference.
#include "grammar.hpp"

#include "c.hpp"

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace {

bool is_bracket_byte(char c)
{
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

bool is_space_not_newline(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The starting copy is as long as the text, with each newline kept in place and every other byte a
// space, so that every offset and line of the copy match the text's; the readers then write back
// only the bytes they keep.
std::string blanks_like(std::string_view text)
{
    std::string copy(text.size(), ' ');
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            copy[i] = '\n';
        }
    }
    return copy;
}

// Where yacc_c_copy stands: the grammar, one of its comments, a quoted token or a tag; C code of
// an action or a "%{" prologue; a quote or comment inside that code, which returns to the state
// kept in back; or the epilogue after the second "%%".
enum class yacc_state {
    grammar,
    comment,
    line_comment,
    token,
    tag,
    braced,
    prologue,
    code_quote,
    code_comment,
    code_line_comment,
    epilogue,
};

// Asks for C++ (or Java) as bison does, in the declarations before the
// first "%%": %language "c++", a C++ skeleton, %option c++ for flex.
std::string_view dialect_name(std::string_view path, std::string_view text, bool lex)
{
    // A file ending alone settles it before the text is read: a file ending in ".yy" is C++
    // whatever its directives say.
    const std::string_view cpp_endings[] = {".yy", ".ypp", ".y++", ".yxx", ".ll", ".lpp", ".l++", ".lxx"};
    for (const std::string_view e : cpp_endings) {
        if (path.size() >= e.size() && path.substr(path.size() - e.size()) == e) {
            return "g.cpp";
        }
    }
    // With no "%%", find gives npos and substr keeps the whole text, so a file without sections is
    // searched whole.
    const std::string_view head = text.substr(0, text.find("%%"));
    // True when some occurrence of directive is followed, past blanks and double quotes, by value
    // as a prefix: in %language "c++" the blank and the quote are skipped and c++ matches.
    const auto says = [head](std::string_view directive, std::string_view value) {
        std::size_t from = 0;
        while ((from = head.find(directive, from)) != std::string_view::npos) {
            from += directive.size();
            std::size_t v = from;
            while (v < head.size() && (head[v] == ' ' || head[v] == '\t' || head[v] == '\r' || head[v] == '\f' ||
                                       head[v] == '\v' || head[v] == '"')) {
                ++v;
            }
            if (head.substr(v, value.size()) == value) {
                return true;
            }
        }
        return false;
    };
    if (lex) {
        return says("%option", "c++") ? "g.cpp" : "g.c";
    }
    // The comparison is exact bytes, so each spelling is tried on its own.
    if (says("%language", "c++") || says("%language", "C++") || says("%skeleton", "lalr1.cc") ||
        says("%skeleton", "glr.cc") || says("%skeleton", "glr2.cc")) {
        return "g.cpp";
    }
    if (says("%language", "java") || says("%language", "Java") || says("%skeleton", "lalr1.java")) {
        return "g.java";
    }
    // Anything else, an empty text included, is read as C.
    return "g.c";
}

// The names are only tokens passed between these two functions: g.cpp, g.java, and anything else
// as C.
c_dialect dialect_of(std::string_view name)
{
    return name == "g.cpp" ? c_dialect::cpp : name == "g.java" ? c_dialect::java : c_dialect::c;
}

} // namespace

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one loop over the bytes, a state at a time.
std::string yacc_c_copy(std::string_view t)
{
    // Kept bytes are written over the blank copy as they are met; a byte that no state writes
    // stays a blank or its newline.
    std::string out = blanks_like(t);
    yacc_state s = yacc_state::grammar;
    // back records whether a code quote or comment began in an action or in a prologue, so that it
    // returns there.
    yacc_state back = yacc_state::grammar;
    char quote = 0;
    // depth serves two states: the nesting of '<' in a tag, which starts at 0 and ends below 0,
    // and the brace level of an action, which starts at 1 and ends at 0.
    int depth = 0;
    int separators = 0;
    // The offset of the '{' of the open "%{", blanked again when its "%}" comes.
    std::size_t open_prologue = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        // '\0' past the end keeps the two-byte tests in range.
        const char next = i + 1 < t.size() ? t[i + 1] : '\0';
        switch (s) {
        case yacc_state::grammar:
            // A grammar comment is kept whole, both delimiters included, so the C reference reads
            // it as a comment.
            if (c == '/' && next == '*') {
                out[i] = c;
                out[i + 1] = next;
                ++i;
                s = yacc_state::comment;
            } else if (c == '/' && next == '/') {
                out[i] = c;
                s = yacc_state::line_comment;
            } else if (c == '\'' || c == '"') {
                quote = c;
                s = yacc_state::token;
            } else if (c == '<') {
                depth = 0;
                s = yacc_state::tag;
            } else if (c == '%' && next == '{') {
                // Its brace stays until a "%}" closes it.
                out[i + 1] = next;
                // Remembered so that the matching "%}" can blank this brace again.
                open_prologue = i + 1;
                ++i;
                s = yacc_state::prologue;
            } else if (c == '%' && next == '%') {
                ++i;
                if (++separators == 2) {
                    s = yacc_state::epilogue;
                }
            } else if (c == '{') {
                out[i] = c;
                depth = 1;
                s = yacc_state::braced;
            } else if (is_bracket_byte(c)) {
                out[i] = c;
            }
            break;
        case yacc_state::comment:
            out[i] = c;
            if (c == '*' && next == '/') {
                out[i + 1] = next;
                ++i;
                s = yacc_state::grammar;
            }
            break;
        case yacc_state::line_comment:
            if (c == '\n') {
                s = yacc_state::grammar;
            } else {
                out[i] = c;
            }
            break;
        case yacc_state::token:
            // A backslash skips the byte after it, so '\'' ends only at its last quote; a newline
            // also ends the token, so an unclosed quote blanks no more than its line.
            if (c == '\\') {
                ++i;
            } else if (c == quote || c == '\n') {
                s = yacc_state::grammar;
            }
            break;
        case yacc_state::tag:
            // The '>' of "->" closes nothing.
            if (c == '-' && next == '>') {
                ++i;
            } else if (c == '<') {
                ++depth;
            } else if (c == '>' && --depth < 0) {
                s = yacc_state::grammar;
            }
            break;
        case yacc_state::braced:
        case yacc_state::prologue:
            // Every byte of an action or prologue is C and is copied before its kind is looked at.
            out[i] = c;
            if (c == '\'' || c == '"') {
                quote = c;
                back = s;
                s = yacc_state::code_quote;
            } else if (c == '/' && next == '*') {
                out[i + 1] = next;
                ++i;
                back = s;
                s = yacc_state::code_comment;
            } else if (c == '/' && next == '/') {
                back = s;
                s = yacc_state::code_line_comment;
            } else if (s == yacc_state::braced && c == '{') {
                ++depth;
            } else if (s == yacc_state::braced && c == '}') {
                if (--depth == 0) {
                    s = yacc_state::grammar;
                }
            } else if (s == yacc_state::prologue && c == '%' && next == '}') {
                // A closed prologue leaves no brace: the '%' just copied and the opening '{' are
                // blanked, and the '}' after it is never written.
                out[i] = ' ';
                out[open_prologue] = ' ';
                ++i;
                s = yacc_state::grammar;
            }
            break;
        case yacc_state::code_quote:
            out[i] = c;
            // The escaped byte is copied and skipped too, so an escaped quote does not end the
            // literal.
            if (c == '\\') {
                if (i + 1 < t.size()) {
                    out[i + 1] = t[i + 1];
                }
                ++i;
            } else if (c == quote || c == '\n') {
                s = back;
            }
            break;
        case yacc_state::code_comment:
            out[i] = c;
            if (c == '*' && next == '/') {
                out[i + 1] = next;
                ++i;
                s = back;
            }
            break;
        case yacc_state::code_line_comment:
            out[i] = c;
            if (c == '\n') {
                s = back;
            }
            break;
        // After the second "%%" all is user C, copied as it stands.
        case yacc_state::epilogue:
            out[i] = c;
            break;
        }
    }
    return out;
}

namespace {

// Flex's reading, a line at a time.
class lex_lines {
  public:
    // The reader holds a view of the text, which must outlive it, and its own blank copy that run
    // fills.
    explicit lex_lines(std::string_view text) : t_(text), out_(blanks_like(text))
    {
    }

    // NOLINTNEXTLINE(readability-function-cognitive-complexity): a case for each kind of line of each section.
    std::string run()
    {
        // Each pass reads one line, or the block of lines a helper reads, and moves at to the
        // start of the next line to read.
        std::size_t at = 0;
        bool in_rules = false;
        // Before the first rule, indented lines and unindented "%{" blocks are C; after it, such
        // lines go to rule or action.
        bool before_first_rule = true;
        while (at < t_.size()) {
            const std::size_t end = end_of_line(at);
            const std::string_view line = t_.substr(at, end - at);
            if (!in_rules) {
                if (line.starts_with("%%")) {
                    in_rules = true;
                    at = after(end);
                } else if (line.starts_with("%{")) {
                    at = block_of_lines(at, after(end));
                } else if (line.starts_with("%top")) {
                    // Only the braced body of a %top line is kept; the word itself stays blank.
                    at = top(at, end);
                } else if (line.starts_with("/*")) {
                    const std::size_t close = comment_close(at);
                    copy(at, close);
                    at = after(end_of_line(close));
                } else if (!line.empty() && is_space_not_newline(line[0])) {
                    copy(at, after(end));
                    at = after(end);
                } else if (!line.empty() &&
                           (std::isalpha(static_cast<unsigned char>(line[0])) != 0 || line[0] == '_')) {
                    // A name definition: the name (letters, digits, '_' and '-') and the blanks
                    // after it are skipped, and the rest of the line is read as a pattern whose
                    // blanks do not end it.
                    std::size_t p = at;
                    while (p < end &&
                           (std::isalnum(static_cast<unsigned char>(t_[p])) != 0 || t_[p] == '_' || t_[p] == '-')) {
                        ++p;
                    }
                    while (p < end && is_space_not_newline(t_[p])) {
                        ++p;
                    }
                    pattern(p, false);
                    at = after(end);
                } else {
                    // Other lines, such as %option, keep no bytes.
                    at = after(end);
                }
                continue;
            }
            std::size_t first = at;
            while (first < end && is_space_not_newline(t_[first])) {
                ++first;
            }
            if (first == end) {
                at = after(end);
                continue;
            }
            const bool indented = first != at;
            // An unindented "%%" ends the rules; everything after its line is user C, and reading
            // stops.
            if (!indented && line.starts_with("%%")) {
                copy(after(end), t_.size());
                break;
            }
            if (before_first_rule && !indented && line.starts_with("%{")) {
                at = block_of_lines(at, after(end));
                continue;
            }
            if (before_first_rule && indented) {
                copy(at, after(end));
                at = after(end);
                continue;
            }
            before_first_rule = false;
            // Here "%{" may be indented; percent_braces is given the offset just after it.
            if (t_.substr(first).starts_with("%{")) {
                at = percent_braces(first + 2);
            } else if (indented && t_.substr(first).starts_with("/*")) {
                at = action(first);
            } else {
                at = rule(first);
            }
        }
        return out_;
    }

  private:
    [[nodiscard]] std::size_t end_of_line(std::size_t at) const
    {
        const std::size_t n = t_.find('\n', at);
        return n == std::string_view::npos ? t_.size() : n;
    }
    // The start of the line after the newline at newline; at the text's end it returns the size,
    // which ends the loops.
    [[nodiscard]] std::size_t after(std::size_t newline) const
    {
        return newline < t_.size() ? newline + 1 : t_.size();
    }
    [[nodiscard]] std::size_t comment_close(std::size_t open) const
    {
        const std::size_t close = t_.find("*/", open + 2);
        return close == std::string_view::npos ? t_.size() : close + 2;
    }
    [[nodiscard]] char byte(std::size_t at) const
    {
        return at < t_.size() ? t_[at] : '\0';
    }
    // to may pass the end of the text; it is clamped there.
    void copy(std::size_t from, std::size_t to)
    {
        for (std::size_t i = from; i < to && i < t_.size(); ++i) {
            out_[i] = t_[i];
        }
    }
    // The caller must give an offset inside the text.
    void mark(std::size_t at)
    {
        out_[at] = t_[at];
    }

    // Lines of C from at to one that begins with "%}"; past that one. With
    // none, the brace of the "%{" at opening stays.
    std::size_t block_of_lines(std::size_t opening, std::size_t at)
    {
        // Checked only at a line's start, so a "%}" within a line does not end the block; the
        // closing line is never copied, so a closed block leaves no brace.
        while (at < t_.size() && !t_.substr(at).starts_with("%}")) {
            const std::size_t next = after(end_of_line(at));
            copy(at, next);
            at = next;
        }
        if (at >= t_.size()) {
            mark(opening + 1);
        }
        return after(end_of_line(at));
    }

    // The body runs from the first '{' on the %top line to the '}' that balances it, across lines,
    // and every byte in it is kept; a %top line with no '{' keeps nothing.
    std::size_t top(std::size_t at, std::size_t end)
    {
        std::size_t open = at;
        while (open < end && t_[open] != '{') {
            ++open;
        }
        if (open == end) {
            return after(end);
        }
        int depth = 0;
        for (std::size_t i = open; i < t_.size(); ++i) {
            mark(i);
            if (t_[i] == '{') {
                ++depth;
            } else if (t_[i] == '}' && --depth == 0) {
                return after(end_of_line(i));
            }
        }
        // With no balancing '}', everything to the end is kept, so its open braces remain.
        return t_.size();
    }

    // from is just past "%{", so from - 1 is its '{', kept only when no "%}" follows; the C
    // between is copied and the "%}" left blank, and the "%}" is found anywhere, not only at a
    // line's start.
    std::size_t percent_braces(std::size_t from)
    {
        std::size_t close = t_.find("%}", from);
        if (close == std::string_view::npos) {
            mark(from - 1);
            close = t_.size();
        }
        copy(from, close);
        return after(end_of_line(close));
    }

    std::size_t rule(std::size_t at)
    {
        // Each '}' that begins the line closes a start-condition scope and is kept, with blanks
        // between them skipped.
        while (byte(at) == '}') {
            mark(at);
            ++at;
            while (is_space_not_newline(byte(at))) {
                ++at;
            }
        }
        if (at >= t_.size() || t_[at] == '\n') {
            return after(at);
        }
        // A "<SC>" prefix is skipped to its '>', or to the line's end without one; "<<EOF>>" is
        // read as a pattern instead.
        if (t_[at] == '<' && !t_.substr(at).starts_with("<<EOF>>")) {
            const std::size_t end = end_of_line(at);
            std::size_t close = at;
            while (close < end && t_[close] != '>') {
                ++close;
            }
            at = close == end ? end : close + 1;
            // A '{' with nothing after it on the line opens a scope: it is kept, and the scope's
            // rules follow on the next lines.
            if (byte(at) == '{') {
                std::size_t rest = at + 1;
                while (is_space_not_newline(byte(rest))) {
                    ++rest;
                }
                if (rest >= t_.size() || t_[rest] == '\n') {
                    mark(at);
                    return after(rest);
                }
            }
        }
        at = pattern(at, true);
        while (is_space_not_newline(byte(at))) {
            ++at;
        }
        // With no action, or with '|' for the next rule's action, nothing more on the line is
        // kept.
        if (at >= t_.size() || t_[at] == '\n' || t_[at] == '|') {
            return after(end_of_line(at));
        }
        if (t_.substr(at).starts_with("%{")) {
            return percent_braces(at + 2);
        }
        return action(at);
    }

    // NOLINTNEXTLINE(readability-function-cognitive-complexity): a case for each byte that begins a token.
    std::size_t pattern(std::size_t at, bool blank_ends)
    {
        // Only the expression's brackets are kept; quoted strings and escaped bytes keep nothing,
        // and the return is where the pattern stopped.
        while (at < t_.size() && t_[at] != '\n' && !(blank_ends && is_space_not_newline(t_[at]))) {
            const char c = t_[at];
            if (c == '\\') {
                // Before a newline an escape skips one byte, so the newline still ends the
                // pattern.
                at += byte(at + 1) == '\n' ? 1 : 2;
                continue;
            }
            if (c == '"') {
                ++at;
                while (at < t_.size() && t_[at] != '"' && t_[at] != '\n') {
                    at += t_[at] == '\\' ? 2 : 1;
                }
                if (byte(at) == '"') {
                    ++at;
                }
                continue;
            }
            if (c == '[') {
                at = bracket_class(at);
                continue;
            }
            if (c == '{') {
                // {name}, {n,m}, {-}, {+}: with their '}'; else '{' alone.
                mark(at);
                // For example, in "a{2,5}" k runs past the digits and comma to the '}', so both
                // braces are kept and reading resumes after it; in "{ x}" k does not move and only
                // the '{' is kept here.
                std::size_t k = at + 1;
                const auto digit = [this](std::size_t p) {
                    return byte(p) >= '0' && byte(p) <= '9';
                };
                const auto letter = [this](std::size_t p) {
                    return std::isalpha(static_cast<unsigned char>(byte(p))) != 0 || byte(p) == '_';
                };
                if (letter(k)) {
                    while (letter(k) || digit(k) || byte(k) == '-') {
                        ++k;
                    }
                } else if (digit(k)) {
                    while (digit(k) || byte(k) == ',') {
                        ++k;
                    }
                } else if (byte(k) == '-' || byte(k) == '+') {
                    ++k;
                }
                if (k != at + 1 && byte(k) == '}') {
                    mark(k);
                    at = k + 1;
                } else {
                    ++at;
                }
                continue;
            }
            // A "(?#" comment keeps its '(' and the first ')' after it, searched past newlines
            // too; the bytes between keep nothing.
            if (t_.substr(at).starts_with("(?#")) {
                mark(at);
                while (at < t_.size() && t_[at] != ')') {
                    ++at;
                }
                if (byte(at) == ')') {
                    mark(at++);
                }
                continue;
            }
            if (is_bracket_byte(c)) {
                mark(at);
            }
            ++at;
        }
        return at;
    }

    std::size_t bracket_class(std::size_t at)
    {
        // A ']' or '-' right after "[" or "[^" is a member, so in "[]a]" only the first and last
        // bytes are kept; with no closing ']' on the line only the '[' is.
        mark(at++);
        if (byte(at) == '^') {
            ++at;
        }
        if (byte(at) == ']' || byte(at) == '-') {
            ++at;
        }
        const std::size_t end = end_of_line(at);
        while (at < end) {
            // A class name such as "[:alpha:]" is skipped whole when its ":]" is on the line, so
            // its ']' does not close the class.
            if (t_.substr(at).starts_with("[:")) {
                const std::size_t close = t_.find(":]", at + 2);
                if (close != std::string_view::npos && close < end) {
                    at = close + 2;
                    continue;
                }
            }
            if (t_[at] == '\\' && byte(at + 1) != '\n') {
                at += 2;
            } else if (t_[at] == ']') {
                mark(at);
                return at + 1;
            } else {
                ++at;
            }
        }
        return at;
    }

    // To the end of the line where the braces balance.
    // NOLINTNEXTLINE(readability-function-cognitive-complexity): one loop over the bytes, with flex's tokens.
    std::size_t action(std::size_t at)
    {
        int level = 0;
        std::size_t i = at;
        // Every byte is copied, while level counts braces outside comments and quotes, so a lone
        // '{' carries the action on to the line of its '}'.
        for (; i < t_.size(); ++i) {
            const char c = t_[i];
            out_[i] = c;
            if (c == '\n') {
                if (level <= 0) {
                    return i + 1;
                }
            } else if (c == '{') {
                ++level;
            } else if (c == '}') {
                --level;
            } else if (c == '/' && byte(i + 1) == '*') {
                const std::size_t close = comment_close(i);
                copy(i, close);
                // i lands on the comment's last byte, so the loop's ++i resumes just after it;
                // newlines inside the comment do not end the action.
                i = close - 1;
            } else if (c == '"' || c == '\'') {
                // A character constant of one byte, or an escape and its
                // byte, then a quote; else to the quote or the newline.
                if (c == '\'' && byte(i + 1) != '\\' && byte(i + 1) != '\'' && byte(i + 1) != '\n' &&
                    byte(i + 2) == '\'') {
                    // For example, in '{' the three bytes are copied and i moves to the closing
                    // quote, so the brace is not counted.
                    copy(i, i + 3);
                    i += 2;
                    continue;
                }
                if (c == '\'' && byte(i + 1) == '\\' && byte(i + 3) == '\'') {
                    copy(i, i + 4);
                    i += 3;
                    continue;
                }
                std::size_t k = i + 1;
                while (k < t_.size() && t_[k] != c && t_[k] != '\n') {
                    // A backslash skips a byte, so k may pass the end; the clamp below handles
                    // that.
                    k += t_[k] == '\\' ? 2 : 1;
                }
                if (k < t_.size() && t_[k] == c) {
                    copy(i, k + 1);
                    i = k;
                } else {
                    k = k < t_.size() ? k : t_.size();
                    copy(i, k);
                    // An unclosed literal stops before its newline, so the loop still sees the
                    // newline and can end the action there.
                    i = k - 1;
                }
            }
        }
        return t_.size();
    }

    std::string_view t_;
    // Written only through copy, mark and action, and always as long as t_.
    std::string out_;
};

} // namespace

std::string lex_c_copy(std::string_view text)
{
    return lex_lines(text).run();
}

ref_fault yacc_first_fault(std::string_view path, std::string_view text)
{
    // The first fault of the copy, read as C, C++ or Java; its offsets are the grammar's own,
    // since the copy keeps every offset.
    return c_first_fault(yacc_c_copy(text), dialect_of(dialect_name(path, text, false)));
}

ref_fault lex_first_fault(std::string_view path, std::string_view text)
{
    // For lex only a C++ file ending or %option c++ changes the dialect; Java is never chosen.
    return c_first_fault(lex_c_copy(text), dialect_of(dialect_name(path, text, true)));
}
