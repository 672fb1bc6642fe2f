// The rules, one byte at a time:
// - Blanks are space and tab. The operator bytes, which end a word, are
//   ; & | ( ) < > and the newline; every other byte of code is a word's,
//   { } [ ] included.
// - A brace is a bracket only where bash gives it a meaning: the '{' of "${"
//   and the '}' that closes it, and a '{' or '}' that is a word of its own
//   where a command begins, bash's reserved words. "echo {", "a{b}",
//   "{a,b}" and the last '}' of "${x}}" are plain bytes. A backslash after
//   a brace ends its word: "}\<newline> ||" is a brace alone, as bash joins
//   the lines, and so are "}\<newline>x" and "}\x", which bash would read
//   as one word.
// - '#' begins a comment to the end of its line at the start of the text or
//   right after a blank or an operator byte: the byte before is looked at as
//   it stands, whatever took it ("a\ #" and "\;#" begin comments too); but
//   never in the code of a "${" or in arithmetic, where it is a byte
//   ("${x:-a #b}", "$(( #c ))").
// - A backslash outside quotes takes the byte after it, but a backslash and
//   a newline are dropped, as bash drops them: they neither begin nor end a
//   word, so "ca\<newline>se" is "case" and "case \<newline> x in" a case.
// - '...' ends at the next quote; $'...' and "..." at the next one no
//   backslash takes. In "...", "$(", "$((", "${" and backquotes begin code,
//   and the string goes on after it; nothing else there is special.
// - "$(" and "$((" open code that the ')' closing their first '(' ends, "${"
//   code that the '}' closing its '{' ends: brackets inside nest as anywhere.
// - A backquote opens code that ends at the next backquote no backslash
//   takes, found before anything inside is read: the code between is read on
//   its own, as if the text ended there. A bracket it leaves open stays open
//   in the nesting, but the reading after it goes on as it was before it.
// - "<<" but for "<<<", in code that is not arithmetic, then '-', blanks and
//   a word, opens a here-document whose body is read at the next newline of
//   code, at any depth.
// - The word "case" where a command begins opens a case: a subject word, the
//   word "in", then patterns up to their ')' and commands up to ";;", ";&" or
//   ";;&", until "esac" where a pattern or a command begins.
//
// Where those leave a choice, the simplest reading is taken:
// - "((" anywhere in code opens arithmetic, as "$((" does, until the ')'
//   that closes its first '('; brackets opened in arithmetic keep it, and
//   "$(", "${" and backquotes open code that is not.
// - A word begins a command at the start of the text, of a "$(" or of a
//   backquote's code, after an operator byte but '<' and '>', after the
//   words then, do, else, elif, if, while, until, '!', '{' and '}' standing
//   alone, and after done, fi and esac where they begin a command, so that
//   the '}' of "{ while x; do y; done }" closes; not at the start of a "${".
// - A reserved '}' is a bracket while a reserved '{' is open in the same
//   code, past brackets and cases but not across a "$(", "${" or backquote,
//   and any '}' is one in a "${"'s code; either closes the innermost bracket
//   as any closing bracket does ("{ ( }" and "${x:-(}" are wrong families).
//   A '{' in a "${" is a byte but where a command begins, after a ';' or
//   the like, so "${x:-{a}}" ends at its first '}' (bash pairs the inner
//   braces). No '[' or ']' in a "${"'s code is a bracket: bash reads it
//   to its '}' counting braces alone.
// - Every closing bracket of code ends the cases begun since the innermost
//   open bracket, then that bracket, whatever its family: after the first
//   fault no report depends on it. It ends none while a backquote's code is
//   innermost.
// - A pattern's bytes are its own but for quotes, backslashes, comments,
//   "$(", "$((", "${" and backquotes: no '(' '{' '}' '[' or ']' in it is a
//   bracket. A '(' in it opens a group, as bash's extended globs "@(a|b)"
//   and "!(x)" do, to any depth; the pattern ends at a ')' with no group
//   open.
// - ";;" and "esac" end a case's commands only while no bracket opened in
//   them is left open: "( ;; )" is a subshell's code (bash refuses it).
// - A case whose subject is missing, whose second word is not "in", or with
//   an operator byte but a newline before its "in", is no case (bash
//   refuses it): the reading goes on as code.
// - "esac" right before an operator byte ends the case first: "esac)"
//   closes a "$(", and "esac<<E" begins a here-document.
// - A here-document's delimiter is its word with every quote dropped and
//   the byte after each backslash kept; the word ends at a blank or an
//   operator byte even in quotes. A body that reaches the end of a
//   backquote's code ends there.
// - A string in single quotes or $'...' that the text ends in is left open
//   at its quote or '$'; else a double quote or backquote still open at the
//   end is, at its byte, if it is the innermost frame but cases: a bracket
//   inside it is innermost otherwise. A here-document's body is never left
//   open: bash runs it to the end of the text, with a warning. What the end
//   of a backquote's code cuts short is not left open either.
#include "shell.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

bool is_operator(char c)
{
    return c == ';' || c == '&' || c == '|' || c == '(' || c == ')' || c == '<' || c == '>' || c == '\n';
}

// A byte after which a word begins, so that a '#' there opens a comment.
bool ends_word(char c)
{
    return is_blank(c) || is_operator(c);
}

// A word after which the next word still begins a command.
bool leads_a_command(std::string_view word)
{
    return word == "then" || word == "do" || word == "else" || word == "elif" || word == "if" || word == "while" ||
           word == "until" || word == "!" || word == "{" || word == "}";
}

// A reserved word that closes a compound command when it begins one: the
// next word may be the "}" of a group around it.
bool closes_a_compound(std::string_view word)
{
    return word == "done" || word == "fi" || word == "esac";
}

// A word as bash reads it, with each backslash and newline dropped.
std::string joined(std::string_view word)
{
    std::string w;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '\\' && i + 1 < word.size()) {
            if (word[i + 1] != '\n') {
                w += word.substr(i, 2);
            }
            ++i;
        } else {
            w += word[i];
        }
    }
    return w;
}

// The delimiter a here-document's word gives once its quotes are removed.
std::string delimiter_of(std::string_view word)
{
    std::string d;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '\\') {
            if (i + 1 < word.size()) {
                d += word[++i];
            }
        } else if (word[i] != '\'' && word[i] != '"') {
            d += word[i];
        }
    }
    return d;
}

enum class kind {
    top,
    paren,        // a bare '('
    brace,        // a bare '{'
    square,       // a bare '['
    dollar_paren, // "$(" and "$(("
    dollar_brace, // "${"
    backquote,
    double_quote,
    case_command,
};

enum class case_stage {
    subject,  // before the word after "case"
    word_in,  // before the word that must be "in"
    patterns, // where a pattern or "esac" may begin
    pattern,  // in a pattern, up to its ')'
    commands, // after the pattern's ')', up to ";;" or "esac"
};

// Where the reading of words stands: kept across a "$(", "${" or backquote,
// whose code begins its own words inside the word they sit in.
struct words {
    bool in_word = false;
    std::size_t word_start = 0;
    bool word_leads = false; // the word in progress begins a command
    bool next_leads = true;  // the next word to begin will
};

struct frame {
    kind k;
    bool arithmetic;
    std::size_t limit; // the end of the text, or of the backquote's code
    case_stage stage = case_stage::subject;
    std::size_t groups = 0; // a pattern's '(' still open, as in "@(a|b)"
    words saved{};
    std::size_t opened_at = 0; // a double quote's or a backquote's byte
};

struct here_document {
    std::string delimiter;
    bool strip_tabs;
};

class lexer {
  public:
    explicit lexer(std::string_view text) : text_(text)
    {
        frames_.push_back({kind::top, false, text.size()});
    }

    ref_lexed run()
    {
        std::size_t p = 0;
        for (;;) {
            const std::size_t limit = frames_.back().limit;
            if (p >= limit) {
                if (limit == text_.size()) {
                    break;
                }
                p = end_backquote(limit);
                continue;
            }
            const frame &f = frames_.back();
            if (f.k == kind::double_quote) {
                p = double_quoted(p);
            } else if (f.k == kind::case_command && f.stage == case_stage::patterns) {
                p = before_pattern(p);
            } else if (f.k == kind::case_command && f.stage == case_stage::pattern) {
                p = in_pattern(p);
            } else {
                p = code(p);
            }
        }
        auto f = frames_.rbegin();
        while (f->k == kind::case_command) {
            ++f;
        }
        if (!left_open_ && (f->k == kind::double_quote || f->k == kind::backquote)) {
            left_open_ = ref_open_token{f->opened_at, f->k == kind::backquote ? "`" : "\""};
        }
        return {brackets_, left_open_};
    }

  private:
    [[nodiscard]] std::size_t limit() const
    {
        return frames_.back().limit;
    }

    // The byte at i, or none past the limit.
    [[nodiscard]] char at(std::size_t i) const
    {
        return i < limit() ? text_[i] : '\0';
    }

    [[nodiscard]] bool arithmetic() const
    {
        return frames_.back().arithmetic;
    }

    [[nodiscard]] bool begins_a_word(std::size_t p) const
    {
        return p == 0 || ends_word(text_[p - 1]);
    }

    void emit(std::size_t p)
    {
        brackets_.push_back({p, text_[p]});
    }

    void push(kind k, bool arithmetic, std::size_t opened_at = 0)
    {
        frames_.push_back({k, arithmetic, limit(), case_stage::subject, 0, words{}, opened_at});
    }

    // A frame whose code reads its own words, the ones around it kept.
    void push_code(kind k, bool arithmetic, bool leads, std::size_t limit, std::size_t opened_at = 0)
    {
        frames_.push_back({k, arithmetic, limit, case_stage::subject, 0, words_, opened_at});
        words_ = words{};
        words_.next_leads = leads;
    }

    [[nodiscard]] bool innermost_is_bracket() const
    {
        switch (frames_.back().k) {
        case kind::paren:
        case kind::brace:
        case kind::square:
        case kind::dollar_paren:
        case kind::dollar_brace:
            return true;
        default:
            return false;
        }
    }

    // What a '}' may close: the code it is read in, found past the bare
    // brackets and cases open in it, and whether a reserved '{' is among them.
    struct enclosing {
        kind code;       // the frame whose code is read: top, "$(", "${" or a backquote
        bool brace_open; // a reserved '{' is open in that code
    };

    [[nodiscard]] enclosing enclosing_code() const
    {
        bool brace_open = false;
        auto f = frames_.rbegin();
        while (f->k == kind::paren || f->k == kind::brace || f->k == kind::square || f->k == kind::case_command) {
            brace_open = brace_open || f->k == kind::brace;
            ++f;
        }
        return {f->k, brace_open};
    }

    // Ends the innermost frame, and gives back the words around it if it
    // kept them: true then.
    bool pop()
    {
        const frame f = frames_.back();
        frames_.pop_back();
        if (f.k == kind::dollar_paren || f.k == kind::dollar_brace || f.k == kind::backquote) {
            words_ = f.saved;
            return true;
        }
        return false;
    }

    // The backquote's code reached its closing backquote at `close`: what
    // was left open inside ends with it. Its brackets stay in the nesting,
    // but the reading goes on as it was before the backquote.
    std::size_t end_backquote(std::size_t close)
    {
        while (frames_.back().k != kind::backquote) {
            frames_.pop_back();
        }
        pop();
        return close + 1;
    }

    // A closing bracket of code: the cases begun since the innermost
    // bracket end with it, and it ends that bracket, if one is innermost
    // then.
    bool close_bracket()
    {
        while (frames_.back().k == kind::case_command) {
            frames_.pop_back();
        }
        return innermost_is_bracket() && pop();
    }

    // The string that runs from p to the limit is left open if the limit is
    // the text's end: its opening is the bytes [p, body).
    std::size_t ran_to_limit(std::size_t p, std::size_t body)
    {
        if (limit() == text_.size()) {
            left_open_ = ref_open_token{p, std::string(text_.substr(p, body - p))};
        }
        return limit();
    }

    std::size_t skip_single_quoted(std::size_t p)
    {
        std::size_t q = p + 1;
        while (q < limit() && text_[q] != '\'') {
            ++q;
        }
        return q < limit() ? q + 1 : ran_to_limit(p, p + 1);
    }

    // The $'...' string at p, whose backslash escapes.
    std::size_t skip_escaped(std::size_t p)
    {
        std::size_t q = p + 2;
        while (q < limit()) {
            if (text_[q] == '\\') {
                q += 2;
            } else if (text_[q] == '\'') {
                return q + 1;
            } else {
                ++q;
            }
        }
        return ran_to_limit(p, p + 2);
    }

    [[nodiscard]] std::size_t skip_comment(std::size_t p) const
    {
        std::size_t q = p;
        while (q < limit() && text_[q] != '\n') {
            ++q;
        }
        return q;
    }

    // The backquote at p opens code up to the next backquote no backslash
    // takes, or to the limit.
    std::size_t open_backquote(std::size_t p)
    {
        std::size_t q = p + 1;
        while (q < limit() && text_[q] != '`') {
            q += text_[q] == '\\' ? 2 : 1;
        }
        push_code(kind::backquote, false, true, std::min(q, limit()), p);
        return p + 1;
    }

    // "$(", "$((" or "${" at p, read the same in code, in a pattern and in
    // double quotes: where the reading goes on, or p when the '$' opens
    // none of them.
    std::size_t dollar(std::size_t p)
    {
        if (at(p + 1) == '(') {
            emit(p + 1);
            if (at(p + 2) == '(') {
                emit(p + 2);
                push_code(kind::dollar_paren, true, true, limit());
                push(kind::paren, true);
                return p + 3;
            }
            push_code(kind::dollar_paren, false, true, limit());
            return p + 2;
        }
        if (at(p + 1) == '{') {
            emit(p + 1);
            push_code(kind::dollar_brace, false, false, limit());
            return p + 2;
        }
        return p;
    }

    // The newline of code at p: the here-documents its line opened have
    // their bodies after it, one after the other.
    std::size_t newline(std::size_t p)
    {
        words_.next_leads = true;
        std::size_t q = p + 1;
        for (const here_document &h : pending_) {
            q = body_end(q, h);
        }
        pending_.clear();
        return q;
    }

    [[nodiscard]] std::size_t body_end(std::size_t from, const here_document &h) const
    {
        std::size_t q = from;
        while (q < limit()) {
            std::size_t end = q;
            while (end < limit() && text_[end] != '\n') {
                ++end;
            }
            std::string_view line = text_.substr(q, end - q);
            if (h.strip_tabs) {
                line.remove_prefix(std::min(line.size(), line.find_first_not_of('\t')));
            }
            q = std::min(end + 1, limit());
            if (line == h.delimiter) {
                break;
            }
        }
        return q;
    }

    // "<<" at p, in code that is not arithmetic and with no third '<': a
    // here-document if a word follows on its line, plain code if none does.
    std::size_t here_document_operator(std::size_t p)
    {
        std::size_t q = p + 2;
        const bool strip_tabs = at(q) == '-';
        if (strip_tabs) {
            ++q;
        }
        while (is_blank(at(q))) {
            ++q;
        }
        std::size_t end = q;
        while (end < limit() && !ends_word(text_[end])) {
            ++end;
        }
        if (end == q) {
            return p + 2;
        }
        pending_.push_back({delimiter_of(text_.substr(q, end - q)), strip_tabs});
        return end;
    }

    // The word that ends at p: what it does to the case around it, or a case
    // it opens, and whether the next word begins a command.
    void end_word(std::size_t p)
    {
        const std::string word = joined(text_.substr(words_.word_start, p - words_.word_start));
        words_.in_word = false;
        words_.next_leads = false;
        frame &f = frames_.back();
        if (f.k == kind::case_command) {
            switch (f.stage) {
            case case_stage::subject:
                f.stage = case_stage::word_in;
                return;
            case case_stage::word_in:
                if (word == "in") {
                    f.stage = case_stage::patterns;
                } else {
                    frames_.pop_back();
                }
                return;
            case case_stage::commands:
                if (words_.word_leads && word == "esac") {
                    frames_.pop_back();
                    words_.next_leads = true;
                    return;
                }
                break;
            case case_stage::patterns:
            case case_stage::pattern:
                break;
            }
        }
        if (words_.word_leads && word == "case") {
            push(kind::case_command, arithmetic());
            return;
        }
        words_.next_leads = leads_a_command(word) || (words_.word_leads && closes_a_compound(word));
    }

    // Whether the innermost code is a "${"'s, bare brackets and cases
    // inside it passed over: a case begun there keeps the "${"'s reading.
    [[nodiscard]] bool in_parameter() const
    {
        const auto code = std::find_if(frames_.rbegin(), frames_.rend(), [](const frame &f) {
            return f.k != kind::paren && f.k != kind::brace && f.k != kind::square && f.k != kind::case_command;
        });
        return code != frames_.rend() && code->k == kind::dollar_brace;
    }

    // Whether the '#' at p begins a comment: where a word begins, but not in
    // a "${"'s code or arithmetic, in a case's patterns there too.
    [[nodiscard]] bool begins_comment(std::size_t p) const
    {
        return begins_a_word(p) && !in_parameter() && !arithmetic();
    }

    // One step of code. A word's end is read on its own step, as it may end
    // or open a case that the byte after it is then read in.
    // NOLINTNEXTLINE(readability-function-cognitive-complexity): one switch over the bytes of code.
    std::size_t code(std::size_t p)
    {
        const char c = text_[p];
        if (words_.in_word && ends_word(c)) {
            end_word(p);
            return p;
        }
        if (c == '#' && begins_comment(p)) {
            return skip_comment(p);
        }
        frame &f = frames_.back();
        if (f.k == kind::case_command && (f.stage == case_stage::subject || f.stage == case_stage::word_in) &&
            is_operator(c) && c != '\n') {
            frames_.pop_back(); // no case after all
            return p;
        }
        if (f.k == kind::case_command && f.stage == case_stage::commands && c == ';' &&
            (at(p + 1) == ';' || at(p + 1) == '&')) {
            f.stage = case_stage::patterns;
            return p + (at(p + 1) == ';' && at(p + 2) == '&' ? 3 : 2);
        }
        switch (c) {
        case ' ':
        case '\t':
            return p + 1;
        case '\n':
            return newline(p);
        case ';':
        case '&':
        case '|':
            words_.next_leads = true;
            return p + 1;
        case '>':
            words_.next_leads = false;
            return p + 1;
        case '<':
            words_.next_leads = false;
            if (at(p + 1) == '<' && at(p + 2) == '<') {
                return p + 3;
            }
            if (at(p + 1) == '<' && !arithmetic()) {
                return here_document_operator(p);
            }
            return p + 1;
        case '(':
            emit(p);
            push(kind::paren, arithmetic() || at(p + 1) == '(');
            words_.next_leads = true;
            return p + 1;
        case ')':
            emit(p);
            if (!close_bracket()) {
                words_.next_leads = true;
            }
            return p + 1;
        default:
            break;
        }
        if (c == '\\' && at(p + 1) == '\n') {
            return p + 2;
        }
        // A brace is bash's reserved word when it is a word of its own where
        // a command begins, a backslash after it ending the word.
        const bool alone_in_command_position = !words_.in_word && words_.next_leads &&
                                               (p + 1 == limit() || text_[p + 1] == '\\' || ends_word(text_[p + 1]));
        if (!words_.in_word) {
            words_ = {true, p, words_.next_leads, false};
        }
        switch (c) {
        case '\\':
            return std::min(p + 2, limit());
        case '\'':
            return skip_single_quoted(p);
        case '"':
            push(kind::double_quote, false, p);
            return p + 1;
        case '`':
            return open_backquote(p);
        case '$':
            if (at(p + 1) == '\'') {
                return skip_escaped(p);
            }
            return std::max(dollar(p), p + 1);
        case '{':
            if (alone_in_command_position) {
                emit(p);
                push(kind::brace, arithmetic());
            }
            return p + 1;
        case '[':
            if (!in_parameter()) {
                emit(p);
                push(kind::square, arithmetic());
            }
            return p + 1;
        case '}': {
            const enclosing e = enclosing_code();
            if (e.code == kind::dollar_brace || (e.brace_open && alone_in_command_position)) {
                emit(p);
                close_bracket();
            }
            return p + 1;
        }
        case ']':
            if (!in_parameter()) {
                emit(p);
                close_bracket();
            }
            return p + 1;
        default:
            return p + 1;
        }
    }

    std::size_t double_quoted(std::size_t p)
    {
        switch (text_[p]) {
        case '\\':
            return std::min(p + 2, limit());
        case '"':
            frames_.pop_back();
            return p + 1;
        case '`':
            return open_backquote(p);
        case '$':
            return std::max(dollar(p), p + 1);
        default:
            return p + 1;
        }
    }

    // Where a pattern may begin: blanks, newlines and comments are passed
    // over, "esac" ends the case, and a '(' before a pattern is no bracket.
    std::size_t before_pattern(std::size_t p)
    {
        const char c = text_[p];
        if (is_blank(c)) {
            return p + 1;
        }
        if (c == '\\' && at(p + 1) == '\n') {
            return p + 2;
        }
        if (c == '\n') {
            return newline(p);
        }
        if (c == '#' && begins_comment(p)) {
            return skip_comment(p);
        }
        frame &f = frames_.back();
        std::size_t end = p;
        while (end < limit() && !ends_word(text_[end])) {
            end += text_[end] == '\\' ? 2 : 1;
        }
        end = std::min(end, limit());
        if (joined(text_.substr(p, end - p)) == "esac") {
            frames_.pop_back();
            words_ = words{};
            words_.next_leads = true;
            return end;
        }
        f.stage = case_stage::pattern;
        return c == '(' ? p + 1 : p;
    }

    std::size_t in_pattern(std::size_t p)
    {
        const char c = text_[p];
        if (c == '#' && begins_comment(p)) {
            return skip_comment(p);
        }
        frame &f = frames_.back();
        switch (c) {
        case '(':
            ++f.groups;
            return p + 1;
        case ')':
            if (f.groups > 0) {
                --f.groups;
                return p + 1;
            }
            f.stage = case_stage::commands;
            words_ = words{};
            return p + 1;
        case '\n':
            return newline(p);
        case '\\':
            return std::min(p + 2, limit());
        case '\'':
            return skip_single_quoted(p);
        case '"':
            push(kind::double_quote, false, p);
            return p + 1;
        case '`':
            return open_backquote(p);
        case '$':
            if (at(p + 1) == '\'') {
                return skip_escaped(p);
            }
            return std::max(dollar(p), p + 1);
        default:
            return p + 1;
        }
    }

    std::string_view text_;
    std::vector<ref_bracket> brackets_;
    std::vector<frame> frames_;
    words words_;
    std::vector<here_document> pending_;
    std::optional<ref_open_token> left_open_;
};

} // namespace

ref_lexed shell_brackets(std::string_view text)
{
    return lexer(text).run();
}
