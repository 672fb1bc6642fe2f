// What sets one program apart from the others: a record of rules, with no
// code, so that the list of programs (programs.hpp) needs nothing of the
// scan that reads them.
#ifndef PARENCHECK_PROGRAM_HPP
#define PARENCHECK_PROGRAM_HPP

// Each program changes exactly one field from these defaults.
struct program {
    const char *name;
    // An input of no bytes at all is judged bad.
    bool empty_input_is_bad = false;
    // A byte that is not a bracket is a fault instead of passing unseen.
    bool only_brackets = false;
    // Written after the verdict word, before the newline.
    const char *verdict_tail = " parenthesage";
    // The place of the first fault is found and told on the error stream.
    bool reports_place = false;
    // One value past the first fault is taken from the stream, unexamined.
    // Only the linter, which is not one of the programs, waits for none.
    bool takes_value_past_fault = true;
    // With the place, a guess from the indentation of where the fault's fix
    // belongs (hint.hpp): the linter's alone.
    bool guesses_fix = false;
};

#endif
