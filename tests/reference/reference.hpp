// Reference lexers, written apart from the linter's own: for each language,
// the first fault of a text as the language's lexical rules see its
// brackets, reported in the linter's gnu form. Plain loops over the bytes,
// one state at a time, with nothing of the linter's code: they are checked
// against each language's own tokenizer (tests/oracles/) on real files, and
// the linter is checked against them.
#ifndef PARENCHECK_TESTS_REFERENCE_HPP
#define PARENCHECK_TESTS_REFERENCE_HPP

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Lines and columns count bytes from 1, as the linter counts them.
struct ref_place {
    std::size_t line = 0;
    std::size_t column = 0;
};

enum class ref_fault_kind {
    none,
    nothing_open, // a closing bracket while nothing is open
    wrong_family, // a closing bracket of another family than the open one
    left_open,    // brackets still open at the end: the innermost is told
    // A comment, a string or another token that its language ends with a
    // closing of its own, still open at the end: it comes before any
    // bracket left open, which it may hide.
    token_left_open,
};

struct ref_fault {
    ref_fault_kind kind = ref_fault_kind::none;
    char bracket = 0;
    ref_place at{};
    // For wrong_family: the bracket met, and where it opened.
    char opener = 0;
    ref_place opened_at{};
    // For token_left_open: its opening, as the report spells it.
    std::string token{};
};

// A bracket that counts, at its byte offset in the text.
struct ref_bracket {
    std::size_t offset;
    char bracket;
};

// A token left open at the end of the text: the offset of its opening's
// first byte, and that opening spelt whole ("/*", "r##\"", "\\verb").
struct ref_open_token {
    std::size_t offset;
    std::string opening;
};

// What a reference lexer finds in a text: its brackets in text order, and
// the token still open at its end, if any.
struct ref_lexed {
    std::vector<ref_bracket> brackets;
    std::optional<ref_open_token> left_open;
};

// The place of the byte at offset.
ref_place ref_place_of(std::string_view text, std::size_t offset);

// The first fault of brackets that all join one nesting, in text order; a
// token left open is one after every closing bracket, none of which can
// follow it, and before the brackets left open.
ref_fault ref_first_fault(std::string_view text, const ref_lexed &lexed);

// The fault of a token left open.
ref_fault ref_token_fault(std::string_view text, const ref_open_token &token);

// The report the linter gives for that fault of a file so named, in its gnu
// form: "" for none, else the error line and, for a wrong family, the note.
// An opening longer than 24 bytes is cut to its first 21 and "...".
std::string ref_report(std::string_view file, const ref_fault &fault);

#endif
