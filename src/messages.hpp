// The words of every report: parencheck-where's line and the linter's
// formats (lint/report.cpp) say a fault, the note at the bracket it met and
// the guess of its fix in these words and no others, so that a change of
// wording is made here once and shows in all of them alike.
#ifndef PARENCHECK_MESSAGES_HPP
#define PARENCHECK_MESSAGES_HPP

#include "brackets.hpp"
#include "places.hpp"

#include <array>
#include <cstddef>
#include <cstdio>

// Standard input as the reports name it: compilers' spelling, which editors
// and terminals recognise.
inline constexpr const char *STDIN_NAME = "<stdin>";

// A kind of fault in words, and as a SARIF rule. The words are printf's
// form over two strings: the bracket at fault, or the opening of the token
// left open, then the bracket it met; a form that needs one string ignores
// the other.
struct fault_message {
    fault_kind kind;
    const char *words;
    const char *rule_id;
    const char *rule_name;
    const char *rule_description;
};

// In the order of fault_kind, from its first fault on: a kind's row is its
// value less one.
inline constexpr std::array fault_messages{
    fault_message{fault_kind::nothing_open, "'%s' with nothing open", "nothing-open", "ClosingBracketWithNothingOpen",
                  "A closing bracket comes while no bracket is open."},
    fault_message{fault_kind::wrong_family, "'%s' does not close '%s'", "wrong-family",
                  "ClosingBracketOfTheWrongFamily",
                  "A closing bracket does not close the most recent open bracket, which is of another family."},
    fault_message{fault_kind::left_open, "'%s' is never closed", "never-closed", "BracketNeverClosed",
                  "A bracket is still open at the end of the file."},
    // A bracket never closed and a token never ended, in the same words.
    fault_message{fault_kind::token_left_open, "'%s' is never closed", "token-never-closed", "TokenNeverClosed",
                  "A comment, a string or another token that the language ends with a closing of its own is still "
                  "open at the end of the file, and hides every bracket after its opening."},
};

// The bracket that a closing bracket of the wrong family met: as a note at
// its own place, or after the fault's words where the report stands alone.
inline constexpr const char *OPENED_HERE = "'%c' opened here";
inline constexpr const char *OPENED_AT = " opened at %llu:%llu";

// A guess of where a fault's fix belongs, by the kind of hint, in printf's
// form over its bracket: the first form for a closing bracket, the second
// for an opening one.
struct hint_message {
    hint_kind kind;
    const char *closing;
    const char *opening;
};

// In the order of hint_kind, from its first hint on.
inline constexpr std::array hint_messages{
    hint_message{hint_kind::missing_before, "'%c' is probably missing before this line",
                 "'%c' is probably missing before this line"},
    hint_message{hint_kind::missing_after, "'%c' is probably missing at the end of this line",
                 "'%c' is probably missing at the end of this line"},
    hint_message{hint_kind::extra, "this '%c' is probably extra",
                 "this '%c' is probably extra, or not closed on its line"},
};

namespace messages_detail {

constexpr bool in_kind_order()
{
    for (std::size_t i = 0; i < fault_messages.size(); ++i) {
        if (static_cast<std::size_t>(fault_messages[i].kind) != i + 1) {
            return false;
        }
    }
    for (std::size_t i = 0; i < hint_messages.size(); ++i) {
        if (static_cast<std::size_t>(hint_messages[i].kind) != i + 1) {
            return false;
        }
    }
    return true;
}
static_assert(in_kind_order(), "a message's row is its kind less one");

} // namespace messages_detail

// The row of a fault's kind; none has none.
inline const fault_message &message_of(fault_kind kind)
{
    return fault_messages[static_cast<std::size_t>(kind) - 1];
}

// What a fault is, without its place: "')' with nothing open", "')' does
// not close '['", "'(' is never closed", "'/*' is never closed"; "" for no
// fault.
struct fault_words {
    char text[64];
};

inline fault_words describe_kind(const fault_report &fault)
{
    fault_words words{};
    if (fault.kind == fault_kind::none) {
        return words;
    }
    const char bracket[2] = {static_cast<char>(fault.bracket), '\0'};
    const char opener[2] = {static_cast<char>(fault.opener), '\0'};
    std::snprintf(words.text, sizeof words.text, message_of(fault.kind).words,
                  fault.kind == fault_kind::token_left_open ? fault.token.text : bracket, opener);
    return words;
}

// The note at the bracket that a closing bracket of the wrong family met:
// "'[' opened here"; "" for any other fault.
inline fault_words describe_opener(const fault_report &fault)
{
    fault_words words{};
    if (fault.kind == fault_kind::wrong_family) {
        std::snprintf(words.text, sizeof words.text, OPENED_HERE, fault.opener);
    }
    return words;
}

// A fault's words for a report with no room for a note: the place of the
// bracket met follows them, "')' does not close '[' opened at 3:7". Room
// for the words and two 20-digit numbers.
struct lone_fault_words {
    char text[128];
};

inline lone_fault_words describe_alone(const fault_report &fault)
{
    lone_fault_words words{};
    const int length = std::snprintf(words.text, sizeof words.text, "%s", describe_kind(fault).text);
    if (fault.kind == fault_kind::wrong_family) {
        const auto used = static_cast<std::size_t>(length);
        std::snprintf(words.text + used, sizeof words.text - used, OPENED_AT,
                      static_cast<unsigned long long>(fault.opened_at.line),
                      static_cast<unsigned long long>(fault.opened_at.column));
    }
    return words;
}

// The line that tells a fault's place on standard input, in the form
// compilers give, which editors and terminals recognise; "" for no fault.
// Room for the longest: four 20-digit numbers and the words.
struct fault_line {
    char text[160];
};

inline fault_line describe(const fault_report &fault)
{
    fault_line line{};
    if (fault.kind == fault_kind::none) {
        return line;
    }
    std::snprintf(line.text, sizeof line.text, "%s:%llu:%llu: %s\n", STDIN_NAME,
                  static_cast<unsigned long long>(fault.at.line), static_cast<unsigned long long>(fault.at.column),
                  describe_alone(fault).text);
    return line;
}

// What a hint says: "'}' is probably missing before this line", "this ')'
// is probably extra"; "" for none.
struct hint_words {
    char text[64];
};

inline hint_words describe_hint(const fix_hint &hint)
{
    hint_words words{};
    if (hint.kind == hint_kind::none) {
        return words;
    }
    const hint_message &message = hint_messages[static_cast<std::size_t>(hint.kind) - 1];
    std::snprintf(words.text, sizeof words.text, is_opening(hint.bracket) != 0 ? message.opening : message.closing,
                  static_cast<char>(hint.bracket));
    return words;
}

#endif
