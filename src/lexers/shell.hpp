// The shell (sh, bash, dash, ksh), as its own reader splits a script into
// words: a bracket inside a comment, a quoted string or a here-document's
// body is not one, and neither is a case pattern's ')' nor the '(' that may
// come before a pattern. "$(", "${" and a backquote begin code, in a
// double-quoted string too, to any depth; "$((" and "((" are code where
// "<<" shifts. A brace is a bracket only where bash gives it a meaning: the
// '{' of "${" and the '}' that closes it, and the reserved words "{" and "}",
// each a word of its own where a command begins. "echo {", "a{b}", "{a,b}"
// and the last '}' of "${x}}" are bytes of a word.
//
// Where bash is silent or refuses the text, the reading is the one the
// reference lexer (tests/reference/shell.cpp) takes too:
// - In a pattern, '{', '}', '[' and ']' are its own bytes, and a '(' opens
//   a group, as extglob's "@(a|b)" and "!(x)" do, to any depth: its ')'
//   ends no pattern, and neither is a bracket.
// - A bracket opened in a case's commands hides the case until it closes:
//   a ";;" or "esac" inside it ends nothing. A closing bracket ends the
//   cases begun since its opening one.
// - A case whose second word is not "in", or with an operator's byte but a
//   newline before its "in", is no case.
// - A word begins a command after "{" or "}" only when the brace is a word
//   of its own, reserved or not, and never at the start of a "${".
// - A reserved "}" is a bracket while a reserved "{" is open in the same
//   code (not across a "$(", "${" or backquote), and closes the innermost
//   bracket as any does: "{ ( }" is a wrong family. In a "${"'s code every
//   '}' is a bracket, whatever is innermost: "${x:-(}" is a wrong family.
// - No command begins at the start of a "${", so a '{' in one is a byte
//   but after a ';' or the like: "${x:-{a}}" ends at its first '}', where
//   bash would pair the inner braces. Its '[' and ']' are bytes, as bash
//   reads a "${" to its '}' counting braces alone: "${a[@]/#/[}" is whole.
//   No comment begins there either, nor
//   in arithmetic: "${x:-a #b}", "${o//a/&#39;}" and "$(( #c ))" hold a '#'
//   as a byte.
// - A backquote ends at the next one no backslash takes, in quotes, a
//   comment or a here-document's body too. A bracket left open inside stays
//   open for the scan, but the reading after the backquote goes on as it
//   was before it.
// - A quote or a backquote that the text ends in is told (left_open) at its
//   opening, as bash refuses the script, when nothing is open inside it: a
//   bracket opened in a "$(" in double quotes is the innermost, and the
//   scan tells that one. A here-document that the text ends in is not, as
//   bash only warns and runs it.
//
// The search stops at brackets, newlines and the bytes that begin or end
// something else (quotes, '\', '#', '`', '<') or end a command (';', '&',
// '|'). The words between two stops are read again from the cursor's last
// bytes, and only there: a word matters when it is "case", "in" or "esac"
// in its place, or one of the words after which a command begins. A '$'
// is no stop either: the byte before a '(', '{' or quote tells. A run of
// plain words and blanks too long for the cursor's reach is read in pieces
// (next_marked_in_reach), the word state carried from one to the next, so
// that no number of blanks hides a word. A backslash before a newline is
// no byte of a word, as bash drops both: "case \<newline> x in" is a case.
//
// What is not known: code that eval, an alias or a function makes, and
// what bash decides by trying ("$((" is always arithmetic here).
#ifndef PARENCHECK_LEXERS_SHELL_HPP
#define PARENCHECK_LEXERS_SHELL_HPP

#include "blocks.hpp"
#include "growing_array.hpp"
#include "lexer.hpp"
#include "places.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace shell_detail {

// Where the current code stands in a case command.
enum class in_case : std::uint8_t {
    none,
    subject,          // after "case": its word
    before_in,        // after the subject: the word "in"
    pattern_position, // before a pattern: "(", "esac" or the pattern
    pattern,          // to the ')' that ends it
    commands,         // to ";;", ";&", ";;&" or "esac"
};

// What an entry of the lexer's stack stands for: an open bracket of the
// code, or something that ends on its own terms.
enum class entry_kind : std::uint8_t {
    none,
    paren,
    brace,
    square,
    arithmetic,   // the first '(' of "((": code where "<<" shifts
    substitution, // "$(" or "$((": code of its own
    parameter,    // "${": code of its own
    double_quote,
    backquote,
    case_command,
};

constexpr bool is_bracket(entry_kind kind)
{
    return kind != entry_kind::none && kind != entry_kind::double_quote && kind != entry_kind::backquote &&
           kind != entry_kind::case_command;
}

// How the lexer reads where it stands, and the word it is in: saved when
// code of its own begins, and back when it ends.
struct mode {
    bool double_quoted = false;
    bool arithmetic = false;
    in_case case_state = in_case::none;
    // Whether the next word to begin is in command position.
    bool command_position = true;
    bool in_word = false;
    bool word_in_command_position = false;
    // Whether the word so far is plain bytes, at most word's size of them,
    // so that it may be a keyword.
    bool word_plain = false;
    // Whether the word is the first of a pattern, where "esac" ends a case.
    bool first_pattern_word = false;
    // The groups open in a pattern, as in "@(a|b)": their ')' ends none.
    std::size_t groups = 0;
    // The reserved "{" open in this code, which a reserved "}" may close.
    std::size_t braces = 0;
    // Whether the code is a "${"'s, where any '}' closes a bracket.
    bool parameter = false;
    std::uint8_t length = 0;
    std::array<char, 5> word{};

    friend bool operator==(const mode &, const mode &) = default;
};

struct entry {
    entry_kind kind;
    mode saved;
    // Where a double quote or a backquote opened.
    place at;
};

// A here-document whose body is still to come: its delimiter is the bytes
// from start of the lexer's delimiters.
struct here_document {
    std::size_t start;
    std::size_t length;
    bool strip_tabs; // "<<-"
};

// Room for the usual nesting inside, the heap beyond it.
template <typename T> using nest_array = growing_array<T, 32>;

// The lexer's stack. The code of a "$(", a "${", quotes or backquotes gives
// back the whole mode it saved, and so does a bracket that saved counts
// other than 0; every other bracket gives back only its case, its
// arithmetic and counts of 0, and a case only its case. Those few bits
// stay in the entry's cell, two bytes, so that a file of nested brackets
// costs two bytes a bracket; the whole modes are kept beside, a mode saved
// again and again in a row once, as nested "$(" save it.
class entry_stack {
  public:
    // False, with the stack as it was, when there is no memory to grow it.
    [[nodiscard]] bool push(entry_kind kind, const mode &saved, place at)
    {
        if (opens_quote(kind) && !opened_.push(at)) {
            return false;
        }
        if (!push_cell(kind, saved)) {
            if (opens_quote(kind)) {
                opened_.pop();
            }
            return false;
        }
        return true;
    }
    [[nodiscard]] bool empty() const
    {
        return cells_.empty();
    }
    [[nodiscard]] std::size_t size() const
    {
        return cells_.size();
    }
    entry_kind kind(std::size_t i)
    {
        return cells_[i].kind;
    }
    entry_kind back_kind()
    {
        return cells_.back().kind;
    }
    // Where the innermost quote or backquote still open opened.
    place last_quote_place()
    {
        return opened_.back();
    }
    // The case the entry at i saved.
    in_case case_state(std::size_t i)
    {
        return static_cast<in_case>(cells_[i].bits & CASE_BITS);
    }
    // The top entry, taken off, with what it saved: for a bracket that kept
    // no whole mode, a mode of its case, its arithmetic and counts of 0.
    entry pop()
    {
        const cell top = cells_.pop();
        entry e{top.kind, mode{}, place{}};
        if ((top.bits & WHOLE) != 0) {
            e.saved = modes_.back().saved;
            if (--modes_.back().times == 0) {
                modes_.pop();
            }
        } else {
            e.saved.case_state = static_cast<in_case>(top.bits & CASE_BITS);
            e.saved.arithmetic = (top.bits & ARITHMETIC) != 0;
        }
        if (opens_quote(top.kind)) {
            e.at = opened_.pop();
        }
        return e;
    }
    // Takes out the entry at i, a case's, from under the ones above it.
    void erase_case(std::size_t i)
    {
        for (std::size_t j = i + 1; j < cells_.size(); ++j) {
            cells_[j - 1] = cells_[j];
        }
        cells_.resize(cells_.size() - 1);
    }
    // Back to the first count entries.
    void shrink_to(std::size_t count)
    {
        while (cells_.size() > count) {
            pop();
        }
    }

  private:
    struct cell {
        entry_kind kind;
        std::uint8_t bits;
    };
    static constexpr unsigned CASE_BITS = 0x7U;
    static constexpr unsigned ARITHMETIC = 0x8U;
    static constexpr unsigned WHOLE = 0x10U;
    static_assert(static_cast<unsigned>(in_case::commands) <= CASE_BITS);

    struct repeated_mode {
        mode saved;
        std::uint32_t times;
    };
    static_assert(sizeof(repeated_mode) <= 40, "a saved mode is kept per entry of code");

    // Only quotes are told where they opened, when the text ends in one.
    static constexpr bool opens_quote(entry_kind kind)
    {
        return kind == entry_kind::double_quote || kind == entry_kind::backquote;
    }

    [[nodiscard]] bool push_cell(entry_kind kind, const mode &saved)
    {
        const bool whole = kind == entry_kind::substitution || kind == entry_kind::parameter ||
                           kind == entry_kind::double_quote || kind == entry_kind::backquote ||
                           (kind != entry_kind::case_command && (saved.groups != 0 || saved.braces != 0));
        const auto bits = static_cast<std::uint8_t>(static_cast<unsigned>(saved.case_state) |
                                                    (saved.arithmetic ? ARITHMETIC : 0U) | (whole ? WHOLE : 0U));
        if (!cells_.push({kind, bits})) {
            return false;
        }
        if (whole && !modes_.empty() && modes_.back().saved == saved && modes_.back().times < UINT32_MAX) {
            ++modes_.back().times;
        } else if (whole && !modes_.push({saved, 1})) {
            cells_.pop();
            return false;
        }
        return true;
    }

    nest_array<cell> cells_;
    nest_array<repeated_mode> modes_;
    nest_array<place> opened_;
};

constexpr bool is_blank(int c)
{
    return c == ' ' || c == '\t';
}

// A byte that ends a word: a blank, a newline or an operator's.
constexpr bool ends_word(int c)
{
    return is_blank(c) || c == '\n' || c == ';' || c == '&' || c == '|' || c == '(' || c == ')' || c == '<' || c == '>';
}

// The words after which a command begins: a brace counts only as a word of
// its own, as bash's reserved "{" and "}" are.
constexpr bool begins_command_after(std::string_view word)
{
    return word == "then" || word == "do" || word == "else" || word == "elif" || word == "if" || word == "while" ||
           word == "until" || word == "!" || word == "{" || word == "}";
}

// A reserved word that ends a compound command, where a command begins:
// a '}' after it is a word of its own ("{ while x; do y; done }").
constexpr bool ends_compound_command(std::string_view word)
{
    return word == "done" || word == "fi" || word == "esac";
}

} // namespace shell_detail

struct shell_lexer {
    using specials = byte_set<'#', '\'', '"', '\\', '`', ';', '&', '|', '<'>;
    // The words between two stops are read back from the recent bytes: a
    // longer run of them is read in pieces.
    static constexpr lexer_traits traits{.knows_language = true,
                                         .recent_bytes = 128,
                                         .looks_back = false,
                                         .has_directives = false,
                                         .colon_opens_block = false,
                                         .guesses_fix = true};

    // Every file of the language is read alike, whatever its name.
    static shell_lexer for_file(std::string_view /*path*/, std::string_view /*head*/)
    {
        return shell_lexer{};
    }

    // The next bracket of the code, or the end.
    template <typename Cursor> lexed next_bracket(Cursor &reader)
    {
        for (;;) {
            if (const step found = mode_.double_quoted ? quoted_step(reader) : code_step(reader)) {
                if (found->is_end()) {
                    ended();
                }
                return *found;
            }
        }
    }

    // The quote or backquote the text ended in, if any.
    [[nodiscard]] const open_token &left_open() const
    {
        return left_open_;
    }

    // Whether something the lexer keeps found no memory.
    [[nodiscard]] bool out_of_memory() const
    {
        return out_of_memory_;
    }

  private:
    using entry_kind = shell_detail::entry_kind;
    using in_case = shell_detail::in_case;
    using mode = shell_detail::mode;

    // What a step of the reading found: a bracket or the end to return, or
    // none, and the text goes on.
    using step = std::optional<lexed>;

    // The bytes passed over before the stop c, every one: the search
    // stopped before they and c were out of the cursor's reach.
    struct run_bytes {
        std::array<char, traits.recent_bytes> bytes;
        std::size_t length;
    };

    template <typename Cursor> run_bytes run_before(Cursor &reader, int c) const
    {
        run_bytes run{{}, 0};
        const std::uint64_t stop = c == EOF || c == NOTHING_MARKED ? 0 : 1;
        const std::uint64_t gap = reader.offset() - stop - handled_;
        if (gap != 0) {
            run.length = reader.recent(run.bytes.data(), static_cast<std::size_t>(gap + stop)) - stop;
        }
        return run;
    }

    // Whether the byte before the stop c was a '$' passed over as code.
    template <typename Cursor> bool dollar_before(Cursor &reader) const
    {
        if (reader.offset() - 1 == handled_) {
            return false;
        }
        std::array<char, 2> last{};
        return reader.recent(last.data(), 2) == 2 && last[0] == '$';
    }

    // One switch over the bytes that code stops at: split, it would only
    // hide which byte does what.
    // NOLINTNEXTLINE(readability-function-cognitive-complexity)
    template <typename Cursor> step code_step(Cursor &reader)
    {
        handled_ = reader.offset();
        const int c = reader.next_marked_in_reach(BRACKETS | SPECIALS | NEWLINES);
        const run_bytes run = run_before(reader, c);
        absorb(run);
        // The byte before the stop may be the last of the piece before.
        const bool dollar = run.length != 0 ? run.bytes[run.length - 1] == '$' : piece_ends_dollar_;
        piece_ends_dollar_ = false;
        const bool in_pattern = mode_.case_state == in_case::pattern || mode_.case_state == in_case::pattern_position;
        switch (c) {
        case EOF:
            return lexed::end();
        case NOTHING_MARKED:
            piece_ends_dollar_ = dollar; // and the words run on
            return std::nullopt;
        case '\n':
            end_word();
            mode_.command_position = true;
            read_bodies(reader);
            return std::nullopt;
        case '#':
            // In a "${"'s code and in arithmetic a '#' is a byte:
            // "${x:-a #b}", "$(( #c ))".
            if (!mode_.parameter && !mode_.arithmetic && starts_comment(reader)) {
                end_word();
                skip_comment(reader);
            } else {
                word_byte('#', false);
            }
            return std::nullopt;
        case '\'':
            word_byte('\'', false);
            skip_single_quoted(reader, dollar);
            return std::nullopt;
        case '"':
            word_byte('"', false);
            if (push(entry_kind::double_quote, reader.places().here())) {
                mode_ = mode{};
                mode_.double_quoted = true;
            }
            return std::nullopt;
        case '\\':
            if (reader.peek() == '\n') {
                // Both go, and the word or the blanks around go on.
                reader.next_value();
                return std::nullopt;
            }
            return escaped_byte(reader);
        case '`':
            backquote(reader);
            return std::nullopt;
        case ';':
            semicolon(reader);
            return std::nullopt;
        case '&':
        case '|':
            end_operator_word();
            leave_pattern_position();
            mode_.command_position = true;
            return std::nullopt;
        case '<':
            // "esac<" ends the case first: the '<' may begin a here-document.
            end_operator_word();
            leave_pattern_position();
            mode_.command_position = false;
            if (mode_.case_state != in_case::pattern && !mode_.arithmetic) {
                here_document(reader);
            }
            return std::nullopt;
        case '(':
            return open_paren(reader, dollar);
        case ')':
            return close_paren();
        case '{':
            if (dollar) {
                word_byte('{', false);
                begin_parameter();
                return lexed::of_byte(static_cast<unsigned char>(c));
            }
            if (in_pattern) {
                word_byte('{', false);
                return std::nullopt;
            }
            {
                // Only bash's reserved word opens a group; "echo {" and
                // "{a,b}" are bytes of a word. Either way a brace alone is a
                // word like "then", after which a command begins.
                const bool reserved = reserved_brace(reader);
                word_byte('{', true);
                if (!reserved) {
                    return std::nullopt;
                }
            }
            if (push_bracket(entry_kind::brace)) {
                ++mode_.braces;
            }
            return lexed::of_byte(static_cast<unsigned char>(c));
        case '}':
            if (in_pattern) {
                word_byte('}', false);
                return std::nullopt;
            }
            // In a "${"'s code any '}' is a bracket; elsewhere only a
            // reserved "}" with a reserved "{" open in the same code, so that
            // "${x}}" and "a}" close nothing.
            if (!mode_.parameter && (mode_.braces == 0 || !reserved_brace(reader))) {
                word_byte('}', true);
                return std::nullopt;
            }
            if (top_bracket() == entry_kind::parameter) {
                end_word();
            } else {
                word_byte('}', true);
            }
            close_bracket();
            return lexed::of_byte(static_cast<unsigned char>(c));
        default: // '[' or ']'
            word_byte(static_cast<char>(c), false);
            if (in_pattern || mode_.parameter) {
                return std::nullopt; // a glob's, or a byte bash passes over in a "${"
            }
            if (c == '[') {
                push_bracket(entry_kind::square);
            } else {
                close_bracket();
            }
            return lexed::of_byte(static_cast<unsigned char>(c));
        }
    }

    // Inside double quotes: only its end, a backslash, "$(", "${" and a
    // backquote matter.
    template <typename Cursor> step quoted_step(Cursor &reader)
    {
        handled_ = reader.offset();
        const int c = reader.next_marked(BRACKETS | SPECIALS);
        switch (c) {
        case EOF:
            return lexed::end();
        case '"':
            if (!stack_.empty() && stack_.back_kind() == entry_kind::double_quote) {
                mode_ = stack_.pop().saved;
            } else {
                mode_ = mode{};
            }
            return std::nullopt;
        case '\\':
            return reader.next_value() == EOF ? step{lexed::end()} : std::nullopt;
        case '`':
            backquote(reader);
            return std::nullopt;
        case '(':
            if (dollar_before(reader)) {
                begin_code(entry_kind::substitution, reader.peek() == '(');
                return lexed::of_byte(static_cast<unsigned char>(c));
            }
            return std::nullopt;
        case '{':
            if (dollar_before(reader)) {
                begin_parameter();
                return lexed::of_byte(static_cast<unsigned char>(c));
            }
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    // A backslash, taken, and the byte it takes: both bytes of the word.
    template <typename Cursor> step escaped_byte(Cursor &reader)
    {
        word_byte('\\', false);
        return reader.next_value() == EOF ? step{lexed::end()} : std::nullopt;
    }

    // Whether the brace just met is a word of its own where a command
    // begins, as bash's reserved "{" and "}" are: the end of a backquote's
    // code ends the word too. So does a backslash, read with one byte of
    // look-ahead: a brace before a continued line is alone ("}\<newline> ||"
    // as bash joins it), and its place is the byte the scan reports; bash
    // would make "}\<newline>x" and "}\x" one word, code nobody writes.
    template <typename Cursor> bool reserved_brace(Cursor &reader) const
    {
        if (mode_.in_word || !mode_.command_position) {
            return false;
        }
        const int next = reader.peek();
        return next == EOF || next == '\\' || shell_detail::ends_word(next) || (next == '`' && bq_active_);
    }

    // Code of its own begins, at "$(", "${" or a backquote: whether its
    // entry was kept. Either way the bracket is the scan's, which ends the
    // file as trouble when no memory was found for the entry.
    bool begin_code(entry_kind kind, bool arithmetic, place at = {})
    {
        if (!push(kind, at)) {
            return false;
        }
        mode_ = mode{};
        mode_.arithmetic = arithmetic;
        return true;
    }

    // The code of a "${", in double quotes too: no command begins there, so
    // "${case" is a name and "${{ " opens no group.
    void begin_parameter()
    {
        if (begin_code(entry_kind::parameter, false)) {
            mode_.parameter = true;
            mode_.command_position = false;
        }
    }

    // Whatever the lexer keeps goes through here: without memory for it,
    // the file has no verdict (checker.hpp), and the reading goes on only
    // to its next value. at is where a quote or a backquote opened.
    bool push(entry_kind kind, place at = {})
    {
        if (!stack_.push(kind, mode_, at)) {
            out_of_memory_ = true;
            return false;
        }
        return true;
    }

    // A bare bracket: the case around it is out of reach until it closes,
    // so a ";;" or "esac" inside (bash refuses both) ends nothing.
    bool push_bracket(entry_kind kind)
    {
        if (!push(kind)) {
            return false;
        }
        mode_.case_state = in_case::none;
        mode_.groups = 0;
        return true;
    }

    // Follows the words among the bytes passed over before a stop.
    void absorb(const run_bytes &run)
    {
        for (std::size_t i = 0; i < run.length; ++i) {
            const char b = run.bytes[i];
            if (shell_detail::is_blank(b)) {
                end_word();
            } else if (b == '>') {
                end_operator_word();
                leave_pattern_position();
                mode_.command_position = false;
            } else {
                word_byte(b, true);
            }
        }
    }

    // A byte of a word; plain if the search passed over it, so that the
    // word may be a keyword.
    void word_byte(char b, bool plain)
    {
        if (!mode_.in_word) {
            mode_.in_word = true;
            mode_.word_in_command_position = mode_.command_position;
            mode_.command_position = false;
            mode_.word_plain = true;
            mode_.length = 0;
            mode_.first_pattern_word = false;
            if (mode_.case_state == in_case::pattern_position) {
                mode_.case_state = in_case::pattern;
                mode_.first_pattern_word = true;
            }
        }
        if (!plain || mode_.length == mode_.word.size()) {
            mode_.word_plain = false;
        } else if (mode_.word_plain) {
            mode_.word[mode_.length++] = b;
        }
    }

    // The word ends: what it does, as a keyword in its place.
    void end_word()
    {
        if (!mode_.in_word) {
            return;
        }
        mode_.in_word = false;
        const std::string_view word =
            mode_.word_plain ? std::string_view(mode_.word.data(), mode_.length) : std::string_view{};
        switch (mode_.case_state) {
        case in_case::subject:
            mode_.case_state = in_case::before_in;
            return;
        case in_case::before_in:
            if (word == "in") {
                mode_.case_state = in_case::pattern_position;
            } else {
                drop_case(); // bash refuses it: read on as code
            }
            return;
        case in_case::pattern:
            if (mode_.first_pattern_word && word == "esac") {
                end_case();
                mode_.command_position = true;
            }
            mode_.first_pattern_word = false;
            return;
        default:
            break;
        }
        if (mode_.word_in_command_position && word == "case") {
            if (push(entry_kind::case_command)) {
                mode_.case_state = in_case::subject;
            }
            return;
        }
        if (mode_.word_in_command_position && word == "esac" && mode_.case_state == in_case::commands) {
            end_case();
            mode_.command_position = true;
            return;
        }
        if (shell_detail::begins_command_after(word) ||
            (mode_.word_in_command_position && shell_detail::ends_compound_command(word))) {
            mode_.command_position = true;
        }
    }

    // An operator's byte ends the word before it, and a case still
    // awaiting its subject or its "in" is none.
    void end_operator_word()
    {
        end_word();
        if (mode_.case_state == in_case::subject || mode_.case_state == in_case::before_in) {
            drop_case();
        }
    }

    // The case just begun is no case: the entry for it is the last one, as
    // a bracket opened in its header hides it.
    void drop_case()
    {
        if (!stack_.empty() && stack_.back_kind() == entry_kind::case_command) {
            mode_.case_state = stack_.pop().saved.case_state;
        } else {
            mode_.case_state = in_case::none;
        }
    }

    void leave_pattern_position()
    {
        if (mode_.case_state == in_case::pattern_position) {
            mode_.case_state = in_case::pattern;
            mode_.first_pattern_word = false;
        }
    }

    // "esac": the case ends, under the brackets opened in its commands.
    void end_case()
    {
        std::size_t at = stack_.size();
        while (at > 0 && shell_detail::is_bracket(stack_.kind(at - 1))) {
            --at;
        }
        if (at == 0 || stack_.kind(at - 1) != entry_kind::case_command) {
            mode_.case_state = in_case::none;
            return;
        }
        mode_.case_state = stack_.case_state(at - 1);
        stack_.erase_case(at - 1);
    }

    // The kind of the open bracket a closing one meets, past the cases
    // begun since it was opened.
    entry_kind top_bracket()
    {
        std::size_t at = stack_.size();
        while (at > 0 && stack_.kind(at - 1) == entry_kind::case_command) {
            --at;
        }
        return at > 0 && shell_detail::is_bracket(stack_.kind(at - 1)) ? stack_.kind(at - 1) : entry_kind::none;
    }

    // A closing bracket pops the open one, as the scan does, with the cases
    // begun since; the code of "$(" or "${" ends with its bracket. A
    // bracket opened before a backquote stays: the backquote ends at its
    // own byte.
    entry_kind close_bracket()
    {
        while (!stack_.empty() && stack_.back_kind() == entry_kind::case_command) {
            mode_.case_state = stack_.pop().saved.case_state;
        }
        if (stack_.empty() || !shell_detail::is_bracket(stack_.back_kind())) {
            return entry_kind::none;
        }
        const shell_detail::entry e = stack_.pop();
        if (e.kind == entry_kind::substitution || e.kind == entry_kind::parameter) {
            mode_ = e.saved;
            return e.kind;
        }
        if (e.kind == entry_kind::arithmetic) {
            mode_.arithmetic = e.saved.arithmetic;
        }
        mode_.case_state = e.saved.case_state;
        mode_.groups = e.saved.groups;
        mode_.braces = e.saved.braces;
        return e.kind;
    }

    template <typename Cursor> step open_paren(Cursor &reader, bool dollar)
    {
        if (dollar) {
            word_byte('(', false);
            begin_code(entry_kind::substitution, reader.peek() == '(');
            return lexed::of_byte('(');
        }
        // "in(" begins the patterns first, and "esac(" ends the case: the
        // '(' is then a pattern's or code's.
        end_operator_word();
        if (mode_.case_state == in_case::pattern_position) {
            // The '(' a pattern may begin with.
            leave_pattern_position();
            return std::nullopt;
        }
        if (mode_.case_state == in_case::pattern) {
            // A group, as extglob's "@(a|b)" and "!(x)": real completion
            // scripts have them.
            ++mode_.groups;
            return std::nullopt;
        }
        if (reader.peek() == '(') {
            if (push_bracket(entry_kind::arithmetic)) {
                mode_.arithmetic = true;
            }
        } else {
            push_bracket(entry_kind::paren);
        }
        mode_.command_position = true;
        return lexed::of_byte('(');
    }

    step close_paren()
    {
        end_operator_word();
        if (mode_.case_state == in_case::pattern && mode_.groups > 0) {
            --mode_.groups;
            return std::nullopt;
        }
        if (mode_.case_state == in_case::pattern || mode_.case_state == in_case::pattern_position) {
            // The end of a pattern.
            mode_.case_state = in_case::commands;
            mode_.command_position = true;
            return std::nullopt;
        }
        if (close_bracket() != entry_kind::substitution) {
            mode_.command_position = true;
        }
        return lexed::of_byte(')');
    }

    template <typename Cursor> void semicolon(Cursor &reader)
    {
        end_operator_word();
        if (mode_.case_state == in_case::commands) {
            const int next = reader.peek();
            if (next == ';') {
                reader.next_value();
                if (reader.peek() == '&') {
                    reader.next_value();
                }
                mode_.case_state = in_case::pattern_position;
            } else if (next == '&') {
                reader.next_value();
                mode_.case_state = in_case::pattern_position;
            }
        } else {
            leave_pattern_position();
        }
        mode_.command_position = true;
    }

    // A '#' begins a comment first in a word: at the start of the text, or
    // after a blank, a newline or an operator's byte.
    template <typename Cursor> static bool starts_comment(Cursor &reader)
    {
        std::array<char, 2> last{};
        if (reader.recent(last.data(), 2) < 2) {
            return true;
        }
        return shell_detail::ends_word(static_cast<unsigned char>(last[0]));
    }

    // Inside backquotes, a backslash keeps a backquote or a backslash from
    // doing anything, wherever it is; taken if so.
    template <typename Cursor> void backslash_in_backquotes(Cursor &reader) const
    {
        const int next = reader.peek();
        if (bq_active_ && (next == '`' || next == '\\')) {
            reader.next_value();
        }
    }

    // To the end of the line, its newline taken and read as code's.
    template <typename Cursor> void skip_comment(Cursor &reader)
    {
        for (;;) {
            const int c = reader.next_marked(bq_active_ ? NEWLINES | SPECIALS : NEWLINES);
            if (c == EOF) {
                return;
            }
            if (c == '\n') {
                mode_.command_position = true;
                read_bodies(reader);
                return;
            }
            if (c == '\\') {
                backslash_in_backquotes(reader);
            } else if (c == '`' && bq_active_) {
                end_backquote();
                return;
            }
        }
    }

    // The rest of '…', or of $'…' whose backslash takes the byte after it.
    template <typename Cursor> void skip_single_quoted(Cursor &reader, bool escapes)
    {
        place at = reader.places().here();
        at.column -= escapes ? 1 : 0; // $'…' opens at its '$'
        const auto left_open = [this, &at, escapes] {
            left_open_.at = at;
            left_open_.spelling.add(escapes ? "$'" : "'");
        };
        for (;;) {
            const int c = reader.next_marked(SPECIALS);
            if (c == EOF) {
                left_open();
                return;
            }
            if (c == '\'') {
                return;
            }
            if (c == '\\') {
                if (escapes) {
                    if (reader.next_value() == EOF) {
                        left_open();
                        return;
                    }
                } else {
                    backslash_in_backquotes(reader);
                }
            } else if (c == '`' && bq_active_) {
                end_backquote();
                return;
            }
        }
    }

    // A backquote begins code, or ends the code that one began: they do not
    // nest.
    template <typename Cursor> void backquote(Cursor &reader)
    {
        if (bq_active_) {
            end_backquote();
            return;
        }
        word_byte('`', false);
        if (begin_code(entry_kind::backquote, false, reader.places().here())) {
            bq_active_ = true;
        }
    }

    // The text ended: in a quote read to its end, told already, or else in
    // a double quote or backquote still open, if it is the innermost thing
    // open past the cases.
    void ended()
    {
        std::size_t at = stack_.size();
        while (at > 0 && stack_.kind(at - 1) == entry_kind::case_command) {
            --at;
        }
        if (!left_open_.spelling.empty() || at == 0) {
            return;
        }
        const entry_kind kind = stack_.kind(at - 1);
        if (kind == entry_kind::double_quote || kind == entry_kind::backquote) {
            left_open_.at = stack_.last_quote_place();
            left_open_.spelling.add(kind == entry_kind::backquote ? "`" : "\"");
        }
    }

    // Whatever began inside the backquotes ends with them. A bracket left
    // open there stays open for the scan, but not for the reading: what
    // follows is read as it was before the backquote, as nothing in the
    // reading could tell what such a bracket opened.
    void end_backquote()
    {
        std::size_t at = stack_.size();
        while (at > 0 && stack_.kind(at - 1) != entry_kind::backquote) {
            --at;
        }
        bq_active_ = false;
        if (at == 0) {
            return;
        }
        stack_.shrink_to(at);
        mode_ = stack_.pop().saved;
    }

    // After a '<' in code: a here-document's "<<" and its delimiter, kept
    // for the lines after this one.
    template <typename Cursor> void here_document(Cursor &reader)
    {
        if (reader.peek() != '<') {
            return;
        }
        reader.next_value();
        if (reader.peek() == '<') {
            reader.next_value(); // a here-string
            return;
        }
        shell_detail::here_document doc{delimiters_.size(), 0, false};
        if (reader.peek() == '-') {
            reader.next_value();
            doc.strip_tabs = true;
        }
        while (shell_detail::is_blank(reader.peek())) {
            reader.next_value();
        }
        bool any = false;
        bool escaped = false;
        for (;;) {
            const int c = reader.peek();
            if (c == EOF || shell_detail::ends_word(c) || (c == '`' && bq_active_ && !escaped)) {
                break;
            }
            reader.next_value();
            any = true;
            if (!escaped && c == '\\') {
                escaped = true;
                continue;
            }
            if (escaped || (c != '\'' && c != '"')) {
                if (delimiters_.push(static_cast<char>(c))) {
                    ++doc.length;
                } else {
                    out_of_memory_ = true;
                }
            }
            escaped = false;
        }
        if (any && !pending_.push(doc)) {
            out_of_memory_ = true;
        }
    }

    // After a newline of code: the bodies of the here-documents begun on
    // its line, one after the other.
    template <typename Cursor> void read_bodies(Cursor &reader)
    {
        for (std::size_t i = 0; i < pending_.size(); ++i) {
            if (!read_body(reader, pending_[i])) {
                break;
            }
        }
        pending_.resize(0);
        delimiters_.resize(0);
    }

    // Whether the byte c may be the delimiter's at this length.
    [[nodiscard]] bool delimiter_goes_on(const shell_detail::here_document &doc, std::size_t length, int c)
    {
        return length < doc.length && delimiters_[doc.start + length] == static_cast<char>(c);
    }

    // Lines to the one that is the delimiter, taken: false at the end of
    // the text or of the backquotes around.
    // NOLINTNEXTLINE(readability-function-cognitive-complexity): one line at a time, ended three ways.
    template <typename Cursor> bool read_body(Cursor &reader, const shell_detail::here_document &doc)
    {
        for (;;) {
            if (doc.strip_tabs) {
                while (reader.peek() == '\t') {
                    reader.next_value();
                }
            }
            // A line's bytes are taken here as long as they are the
            // delimiter's; most lines differ from the first.
            std::size_t length = 0;
            bool same = true;
            int c = reader.peek();
            while (same && c != '\n' && c != EOF) {
                if (c == '`' && bq_active_) {
                    reader.next_value();
                    end_backquote();
                    return false;
                }
                if (!delimiter_goes_on(doc, length, c)) {
                    same = false;
                    break;
                }
                reader.next_value();
                ++length;
                if (c == '\\' && bq_active_) {
                    const int next = reader.peek();
                    if (next == '`' || next == '\\') {
                        reader.next_value();
                        same = delimiter_goes_on(doc, length, next);
                        ++length;
                    }
                }
                c = reader.peek();
            }
            if (c == EOF) {
                return false;
            }
            if (c == '\n') {
                reader.next_value();
                if (same && length == doc.length) {
                    return true;
                }
                continue;
            }
            if (!skip_body_line(reader)) {
                return false;
            }
        }
    }

    // The rest of a body's line, its newline taken: false at the end of the
    // text or of the backquotes around.
    template <typename Cursor> bool skip_body_line(Cursor &reader)
    {
        for (;;) {
            const int c = reader.next_marked(bq_active_ ? NEWLINES | SPECIALS : NEWLINES);
            if (c == EOF) {
                return false;
            }
            if (c == '\n') {
                return true;
            }
            if (c == '\\') {
                backslash_in_backquotes(reader);
            } else if (c == '`' && bq_active_) {
                end_backquote();
                return false;
            }
        }
    }

    mode mode_{};
    shell_detail::entry_stack stack_;
    shell_detail::nest_array<shell_detail::here_document> pending_;
    // The delimiters of the pending here-documents, one after the other.
    shell_detail::nest_array<char> delimiters_;
    // The offset of the last byte the lexer took or read itself: the bytes
    // after it, before a stop, are the search's.
    std::uint64_t handled_ = 0;
    // Whether a run read in pieces ended its last one with a '$'.
    bool piece_ends_dollar_ = false;
    bool bq_active_ = false;
    bool out_of_memory_ = false;
    open_token left_open_{};
};

static_assert(is_lexer<shell_lexer>);

#endif
