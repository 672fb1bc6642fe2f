// Reference lexers, written apart from the linter's own: for each language,
// the first fault of a text as the language's lexical rules see its
// brackets, reported in the linter's gnu form. Plain loops over the bytes,
// one state at a time, with nothing of the linter's code: they are checked
// against each language's own tokenizer (tests/oracles/) on real files, and
// the linter is checked against them.
#ifndef PARENCHECK_TESTS_REFERENCE_HPP
#define PARENCHECK_TESTS_REFERENCE_HPP

#include <cstddef>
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
};

struct ref_fault {
    ref_fault_kind kind = ref_fault_kind::none;
    char bracket = 0;
    ref_place at{};
    // For wrong_family: the bracket met, and where it opened.
    char opener = 0;
    ref_place opened_at{};
};

// A bracket that counts, at its byte offset in the text.
struct ref_bracket {
    std::size_t offset;
    char bracket;
};

// The place of the byte at offset.
ref_place ref_place_of(std::string_view text, std::size_t offset);

// The first fault of brackets that all join one nesting, in text order.
ref_fault ref_first_fault(std::string_view text, const std::vector<ref_bracket> &brackets);

// The report the linter gives for that fault of a file so named, in its gnu
// form: "" for none, else the error line and, for a wrong family, the note.
std::string ref_report(std::string_view file, const ref_fault &fault);

#endif
