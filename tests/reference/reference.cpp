/*
 * Turns a reference lexer's findings into the first bracket fault and the linter's gnu report.
 * ref_first_fault keeps a stack of openers in text order and stops at the first closer that meets
 * an empty stack or an opener of another family. Only once every bracket is read does a token left
 * open win over the brackets still open. ref_report spells the fault with the places ref_place_of
 * counts.
 */
#include "reference.hpp"

#include <string>

ref_place ref_place_of(std::string_view text, std::size_t offset)
{
    ref_place p{1, 1};
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

namespace {

char closer_of(char opener)
{
    // Anything not '(' or '[' is taken as '{', so only openers may be passed.
    return opener == '(' ? ')' : opener == '[' ? ']' : '}';
}

bool is_opener(char c)
{
    return c == '(' || c == '[' || c == '{';
}

} // namespace

ref_fault ref_token_fault(std::string_view text, const ref_open_token &token)
{
    ref_fault fault{ref_fault_kind::token_left_open, 0, ref_place_of(text, token.offset)};
    fault.token = token.opening;
    return fault;
}

ref_fault ref_first_fault(std::string_view text, const ref_lexed &lexed)
{
    std::vector<ref_bracket> open;
    for (const ref_bracket &b : lexed.brackets) {
        if (is_opener(b.bracket)) {
            open.push_back(b);
            continue;
        }
        if (open.empty()) {
            return {ref_fault_kind::nothing_open, b.bracket, ref_place_of(text, b.offset)};
        }
        const ref_bracket top = open.back();
        open.pop_back();
        // The popped opener is gone even on a mismatch, as the first fault ends the scan.
        if (closer_of(top.bracket) != b.bracket) {
            return {ref_fault_kind::wrong_family, b.bracket, ref_place_of(text, b.offset), top.bracket,
                    ref_place_of(text, top.offset)};
        }
    }
    if (lexed.left_open) {
        return ref_token_fault(text, *lexed.left_open);
    }
    if (!open.empty()) {
        // The innermost opener still open is the stack's top.
        return {ref_fault_kind::left_open, open.back().bracket, ref_place_of(text, open.back().offset)};
    }
    return {};
}

std::string ref_report(std::string_view file, const ref_fault &fault)
{
    const auto where = [&file](ref_place p) {
        return std::string(file) + ":" + std::to_string(p.line) + ":" + std::to_string(p.column) + ": ";
    };
    const auto quoted = [](char c) {
        return std::string("'") + c + "'";
    };
    switch (fault.kind) {
    case ref_fault_kind::nothing_open:
        return where(fault.at) + "error: " + quoted(fault.bracket) + " with nothing open\n";
    case ref_fault_kind::wrong_family:
        return where(fault.at) + "error: " + quoted(fault.bracket) + " does not close " + quoted(fault.opener) + "\n" +
               where(fault.opened_at) + "note: " + quoted(fault.opener) + " opened here\n";
    case ref_fault_kind::left_open:
        return where(fault.at) + "error: " + quoted(fault.bracket) + " is never closed\n";
    case ref_fault_kind::token_left_open: {
        // A 30-byte opening shows as its first 21 bytes and "...", 24 in all.
        const std::string shown = fault.token.size() > 24 ? fault.token.substr(0, 21) + "..." : fault.token;
        return where(fault.at) + "error: '" + shown + "' is never closed\n";
    }
    case ref_fault_kind::none:
        break;
    }
    // No fault gives "", which check_file takes as a good file.
    return "";
}
