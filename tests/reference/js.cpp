// The rules, one token at a time:
// - Comments: "//" to the end of the line, "/*" to "*/" (to the end of the
//   text if it never comes), and a first line that begins "#!". "//" and
//   "/*" always begin a comment, since no regular expression is empty or
//   begins with '*'. A line ends at '\n', '\r', U+2028 or U+2029.
// - Strings: '...' and "...", a backslash escaping the byte after it (a line
//   break included, CR LF as one). One left open ends before the line
//   break, where acorn stops with an error.
// - A comment, string, template or regular expression that the text ends in
//   is left open: acorn stops there with an error, and that is the fault.
// - Templates: `...`, a backslash escaping the byte after it; "${" opens a
//   substitution, which is code, and whose end goes back to the template's
//   text, templates nested in it to any depth.
// - Regular expressions: from a '/' that begins one (below) to the next '/'
//   outside a class [...], a backslash escaping the byte after it, then the
//   flags. One left open ends before the line break.
// - Everything else is code: names (a keyword after '.' or "?." is a
//   property's name, not a keyword), numbers, punctuators and the brackets.
//
// Whether a '/' begins a regular expression or divides depends on the token
// before it, as acorn's tokenizer decides:
// - It divides after a value: a name that is not one of the keywords below
//   (this, null, true and let among them), a number, a string, a template,
//   a regular expression, ']', a '}' that ends an object, and a ')' but one
//   that ends the condition of if, for, while or with; and after try and
//   finally, which only a block may follow.
// - It begins one at the start and after any other punctuator, a ')' after
//   if, for, while or with, a '}' that ends a block, and the keywords return,
//   yield, await, typeof, case, default, do, else, in, new, delete, void,
//   throw, instanceof and extends; and after "of" where "of"
//   follows a value, as in "for (x of /a/)" (elsewhere "of" is a name).
//   acorn differs on two: it takes yield for a name outside generators and
//   await for a name everywhere, so that "await /a/" divides there; real code
//   has neither before a '/', and as keywords a regular expression follows.
// - "++" and "--" leave the decision as it was before them: "a++ / 2"
//   divides, "= ++/x/.lastIndex" begins one.
// So whether '{' opens a block or an object is kept for its '}'. It opens a
// block at the start, after ';', ')', "=>", a block's '{' or '}', else, do,
// try and finally, after ':' when the innermost open bracket is a block's
// '{' or none is open (a label, a case), and after return and yield when a
// line break comes between; elsewhere it opens an object: after '=', '(',
// ',', a name and the like. Two bodies are read otherwise than acorn reads
// them: a class's, after a name, opens an object here, so that a '/' right
// after a class declaration divides, and a function expression's opens a
// block, so that a '/' right after one begins a regular expression. Real
// code has neither.
//
// JSX is read as code: its elements' text counts its brackets, and a quote
// in it opens a string; a '/' right after a '<' begins no regular
// expression, as in a closing tag "</a>". TypeScript's types are code too:
// their brackets count, as they should, and a '!' right after a value on
// its line, not before '=', is a non-null assertion "x!" that leaves the
// value: "x! / 2" divides. Neither is checked against acorn, which reads
// neither. HTML's "<!--" and "-->", comments in old scripts, are operators
// here.
//
// After a closing bracket of the wrong family the reading goes on by one
// rule, which no report depends on since the first fault is already there:
// every closing bracket ends the innermost open one, whatever its family.
#include "js.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// What the last token leaves: whether a '/' after it begins a regular
// expression, and whether a '{' after it opens a block.
enum class last_token {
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

enum class open_kind { paren, condition_paren, bracket, block, object, substitution };

bool regex_may_follow(last_token last)
{
    switch (last) {
    case last_token::value:
    case last_token::close_paren:
    case last_token::dot:
    case last_token::condition_keyword:
    case last_token::block_keyword:
        return false;
    default:
        return true;
    }
}

last_token keyword_kind(std::string_view word)
{
    static constexpr std::pair<std::string_view, last_token> keywords[] = {
        {"else", last_token::else_keyword},       {"do", last_token::else_keyword},
        {"try", last_token::block_keyword},       {"finally", last_token::block_keyword},
        {"return", last_token::return_keyword},   {"yield", last_token::return_keyword},
        {"if", last_token::condition_keyword},    {"for", last_token::condition_keyword},
        {"while", last_token::condition_keyword}, {"with", last_token::condition_keyword},
        {"typeof", last_token::operator_},        {"case", last_token::operator_},
        {"default", last_token::operator_},       {"in", last_token::operator_},
        {"new", last_token::operator_},           {"delete", last_token::operator_},
        {"void", last_token::operator_},          {"throw", last_token::operator_},
        {"instanceof", last_token::operator_},    {"await", last_token::operator_},
        {"extends", last_token::operator_},
    };
    for (const auto &[keyword, kind] : keywords) {
        if (word == keyword) {
            return kind;
        }
    }
    return last_token::value;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

struct reader {
    std::string_view text;
    std::size_t at = 0;
    std::vector<ref_bracket> brackets;
    std::vector<open_kind> open;
    // The backquotes of the templates open, the innermost last: the one
    // whose text is read, or whose substitution is.
    std::vector<std::size_t> templates;
    std::optional<ref_open_token> left_open;
    last_token last = last_token::start;
    bool line_break_before = false; // between the last token and this one
    bool in_template = false;       // in a template's text, not its code

    [[nodiscard]] char byte(std::size_t i) const
    {
        return i < text.size() ? text[i] : '\0';
    }

    [[nodiscard]] bool starts(std::size_t i, std::string_view s) const
    {
        return text.substr(std::min(i, text.size())).starts_with(s);
    }

    // The length of a line break at i, or 0: "\r\n" counts as two breaks,
    // which changes nothing here.
    [[nodiscard]] std::size_t line_break_at(std::size_t i) const
    {
        if (byte(i) == '\n' || byte(i) == '\r') {
            return 1;
        }
        // U+2028 and U+2029.
        return starts(i, "\xe2\x80\xa8") || starts(i, "\xe2\x80\xa9") ? 3 : 0;
    }

    // The length of a space that is not a line break at i, or 0.
    [[nodiscard]] std::size_t space_at(std::size_t i) const
    {
        const char c = byte(i);
        if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
            return 1;
        }
        if (starts(i, "\xc2\xa0")) { // U+00A0
            return 2;
        }
        // U+1680, U+202F, U+205F, U+3000 and U+FEFF, the byte order mark.
        if (starts(i, "\xe1\x9a\x80") || starts(i, "\xe2\x80\xaf") || starts(i, "\xe2\x81\x9f") ||
            starts(i, "\xe3\x80\x80") || starts(i, "\xef\xbb\xbf")) {
            return 3;
        }
        // U+2000 to U+200A.
        const auto third = static_cast<unsigned char>(byte(i + 2));
        if (starts(i, "\xe2\x80") && third >= 0x80 && third <= 0x8a) {
            return 3;
        }
        return 0;
    }

    // Letters, digits, '_', '$', '#' of private names, a backslash of an
    // escape, and every byte of a character beyond ASCII that is not a space
    // or a line break.
    [[nodiscard]] bool is_name_byte(std::size_t i) const
    {
        const char c = byte(i);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '$' || c == '#' ||
            c == '\\') {
            return true;
        }
        return static_cast<unsigned char>(c) >= 0x80 && space_at(i) == 0 && line_break_at(i) == 0;
    }

    void skip_line()
    {
        while (at < text.size() && line_break_at(at) == 0) {
            ++at;
        }
    }

    void skip_block_comment()
    {
        const std::size_t end = text.find("*/", at + 2);
        if (end == std::string_view::npos) {
            left_open = ref_open_token{at, "/*"};
        }
        const std::size_t stop = end == std::string_view::npos ? text.size() : end + 2;
        for (; at < stop; ++at) {
            line_break_before = line_break_before || line_break_at(at) != 0;
        }
    }

    void skip_spaces_and_comments()
    {
        while (at < text.size()) {
            if (const std::size_t n = line_break_at(at); n != 0) {
                line_break_before = true;
                at += n;
            } else if (const std::size_t m = space_at(at); m != 0) {
                at += m;
            } else if (starts(at, "//")) {
                skip_line();
            } else if (starts(at, "/*")) {
                skip_block_comment();
            } else {
                return;
            }
        }
    }

    void read_name()
    {
        const std::size_t start = at;
        while (at < text.size() && is_name_byte(at)) {
            at += byte(at) == '\\' ? 2 : 1;
        }
        at = std::min(at, text.size());
        const std::string_view word = text.substr(start, at - start);
        if (last == last_token::dot) {
            last = last_token::value;
        } else if (word == "of") {
            // "of" is a keyword only where no expression may begin: in
            // "for (x of" it is; at the start of a statement it is a name.
            last = regex_may_follow(last) ? last_token::value : last_token::operator_;
        } else {
            last = keyword_kind(word);
        }
    }

    // Digits, letters and dots: "0x1F", "1e5", "1_000n", ".5"; an exponent's
    // sign is a punctuator of its own, which changes nothing here.
    void read_number()
    {
        while (at < text.size() && (is_name_byte(at) || byte(at) == '.')) {
            ++at;
        }
        last = last_token::value;
    }

    void read_string(char quote)
    {
        const std::size_t start = at;
        ++at;
        while (at < text.size() && byte(at) != quote) {
            if (byte(at) == '\n' || byte(at) == '\r') {
                break; // left open
            }
            if (byte(at) == '\\') {
                at += starts(at + 1, "\r\n") ? 3 : 2;
            } else {
                ++at;
            }
        }
        if (at >= text.size()) {
            left_open = ref_open_token{start, std::string(1, quote)};
        } else if (byte(at) == quote) {
            ++at;
        }
        at = std::min(at, text.size());
        last = last_token::value;
    }

    void read_regex()
    {
        bool in_class = false;
        const std::size_t start = at;
        ++at;
        for (;;) {
            if (at >= text.size()) {
                left_open = ref_open_token{start, "/"};
            }
            if (at >= text.size() || line_break_at(at) != 0 || (byte(at) == '\\' && line_break_at(at + 1) != 0)) {
                at = std::min(at, text.size());
                last = last_token::value;
                return; // left open
            }
            const char c = byte(at);
            at += c == '\\' ? 2 : 1;
            if (c == '[') {
                in_class = true;
            } else if (c == ']') {
                in_class = false;
            } else if (c == '/' && !in_class) {
                break;
            }
        }
        while (at < text.size() && is_name_byte(at)) {
            ++at;
        }
        last = last_token::value;
    }

    void read_template_text()
    {
        while (at < text.size()) {
            if (byte(at) == '\\') {
                at += 2;
            } else if (byte(at) == '`') {
                ++at;
                in_template = false;
                templates.pop_back();
                last = last_token::value;
                return;
            } else if (starts(at, "${")) {
                brackets.push_back({at + 1, '{'});
                open.push_back(open_kind::substitution);
                at += 2;
                in_template = false;
                last = last_token::open_other;
                return;
            } else {
                ++at;
            }
        }
        at = text.size();
    }

    [[nodiscard]] bool brace_opens_block() const
    {
        switch (last) {
        case last_token::start:
        case last_token::semicolon:
        case last_token::close_paren:
        case last_token::close_condition:
        case last_token::close_block:
        case last_token::arrow:
        case last_token::open_block:
        case last_token::else_keyword:
        case last_token::block_keyword:
            return true;
        case last_token::colon:
            return open.empty() || open.back() == open_kind::block;
        case last_token::return_keyword:
            return line_break_before;
        default:
            return false;
        }
    }

    void read_opening(char c)
    {
        brackets.push_back({at, c});
        ++at;
        if (c == '(') {
            open.push_back(last == last_token::condition_keyword ? open_kind::condition_paren : open_kind::paren);
            last = last_token::open_other;
        } else if (c == '[') {
            open.push_back(open_kind::bracket);
            last = last_token::open_other;
        } else if (brace_opens_block()) {
            open.push_back(open_kind::block);
            last = last_token::open_block;
        } else {
            open.push_back(open_kind::object);
            last = last_token::open_other;
        }
    }

    void read_closing(char c)
    {
        brackets.push_back({at, c});
        ++at;
        if (open.empty()) {
            last = c == '}' ? last_token::close_block : c == ')' ? last_token::close_paren : last_token::value;
            return;
        }
        const open_kind closed = open.back();
        open.pop_back();
        if (closed == open_kind::substitution) {
            in_template = true;
        } else if (c == ')') {
            last = closed == open_kind::condition_paren ? last_token::close_condition : last_token::close_paren;
        } else if (c == '}') {
            last = closed == open_kind::block ? last_token::close_block : last_token::value;
        } else {
            last = last_token::value;
        }
    }

    void read_punctuator()
    {
        const char c = byte(at);
        if (starts(at, "++") || starts(at, "--")) {
            at += 2;
            return; // the last token stays as it was
        }
        std::size_t length = 1;
        if (c == ';') {
            last = last_token::semicolon;
        } else if (c == ':') {
            last = last_token::colon;
        } else if (starts(at, "=>")) {
            length = 2;
            last = last_token::arrow;
        } else if (starts(at, "...")) {
            length = 3;
            last = last_token::operator_;
        } else if (c == '.' || (starts(at, "?.") && !is_digit(byte(at + 2)))) {
            length = c == '.' ? 1 : 2;
            last = last_token::dot;
        } else if (c == '!' && !starts(at, "!=") && !line_break_before &&
                   (last == last_token::value || last == last_token::close_paren)) {
            // TypeScript's non-null assertion leaves the value it follows.
            last = last_token::value;
        } else {
            last = last_token::operator_;
        }
        at += length;
    }

    void read_token()
    {
        line_break_before = false;
        skip_spaces_and_comments();
        if (at >= text.size()) {
            return;
        }
        const char c = byte(at);
        if (c == '(' || c == '[' || c == '{') {
            read_opening(c);
        } else if (c == ')' || c == ']' || c == '}') {
            read_closing(c);
        } else if (c == '\'' || c == '"') {
            read_string(c);
        } else if (c == '`') {
            templates.push_back(at);
            ++at;
            in_template = true;
        } else if (is_digit(c) || (c == '.' && is_digit(byte(at + 1)))) {
            read_number();
        } else if (is_name_byte(at)) {
            read_name();
        } else if (c == '/' && regex_may_follow(last) && !(at > 0 && byte(at - 1) == '<')) {
            read_regex();
        } else {
            read_punctuator();
        }
    }
};

} // namespace

ref_lexed js_brackets(std::string_view text)
{
    reader r;
    r.text = text;
    if (text.starts_with("#!")) {
        r.skip_line();
    }
    while (r.at < text.size()) {
        if (r.in_template) {
            r.read_template_text();
        } else {
            r.read_token();
        }
    }
    // A template's text that the text ends in, an empty one too.
    if (r.in_template) {
        r.left_open = ref_open_token{r.templates.back(), "`"};
    }
    return {std::move(r.brackets), std::move(r.left_open)};
}
