// Where things are in the input: the line and column of the bytes the scan
// takes, the places of the brackets still open, and the first fault.
//
// Only parencheck-where wants any of it. The scan and the reading are written
// once, over either of two records with the same calls: byte_places, which
// counts, and no_places, whose calls are empty, so that the other programs
// compile to what they would be without it.
#ifndef PARENCHECK_PLACES_HPP
#define PARENCHECK_PLACES_HPP

#include "growing_array.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Both count bytes from 1: a tab, a carriage return and each byte of a UTF-8
// character is a column. 64 bits, so that no text is too long to count.
struct place {
    std::uint64_t line;
    std::uint64_t column;
};

enum class fault_kind {
    none,
    nothing_open, // a closing bracket while nothing is open
    wrong_family, // a closing bracket of another family than the open one
    left_open,    // brackets still open at the end
    // A comment, a string or another token that reads to its own end, still
    // open at the end: a language's lexer tells it (lexers/).
    token_left_open,
};

// The linter's guess of where a fault's fix belongs (hint.hpp): a bracket
// probably missing before a line begins or after a line ends, or one
// probably extra.
enum class hint_kind {
    none,
    missing_before, // at a line's first byte that is not a blank
    missing_after,  // just after a line's last byte that is not a blank
    extra,          // at the bracket
};

struct fix_hint {
    hint_kind kind = hint_kind::none;
    unsigned char bracket = 0;
    place at{};
};

// How the reports spell a token's opening: "/*", "\"\"\"", "r#\"". At most
// TOKEN_ROOM bytes are kept; a longer opening, which only a long run of
// hashes or quotes makes, is cut to its first bytes and "...".
inline constexpr std::size_t TOKEN_ROOM = 24;

struct token_spelling {
    char text[TOKEN_ROOM + 1] = {};
    std::uint8_t length = 0;

    void add(char c)
    {
        if (length < TOKEN_ROOM) {
            text[length++] = c;
        } else {
            text[TOKEN_ROOM - 3] = text[TOKEN_ROOM - 2] = text[TOKEN_ROOM - 1] = '.';
        }
    }
    void add(std::string_view bytes)
    {
        for (const char c : bytes) {
            add(c);
        }
    }
    // n bytes c, however many: past the room they only cut it.
    void add_run(char c, std::uint64_t n)
    {
        for (std::uint64_t i = 0; i < n && i <= TOKEN_ROOM; ++i) {
            add(c);
        }
    }
    [[nodiscard]] bool empty() const
    {
        return length == 0;
    }
};

// A token still open at the end of the text, as its lexer tells it: where
// its opening begins, and that opening. An empty spelling for none.
struct open_token {
    place at{};
    token_spelling spelling{};
};

// The first fault: the bracket at fault and its place, and, for a closing
// bracket of the wrong family, the bracket it met and where that one opened;
// for a token left open, its opening. The linter adds its guess of where the
// fix belongs.
struct fault_report {
    fault_kind kind = fault_kind::none;
    unsigned char bracket = 0;
    place at{};
    unsigned char opener = 0;
    place opened_at{};
    token_spelling token{};
    fix_hint hint{};
};

namespace places_detail {

// How many bits are set. Where the processor has no instruction for it (the
// x86-64 baseline has none), std::popcount becomes a call into the compiler's
// runtime library, which the programs do not link against; the same few
// operations inline cost less than the call.
constexpr unsigned count_ones(std::uint64_t bits)
{
#if defined(__POPCNT__)
    return static_cast<unsigned>(std::popcount(bits));
#else
    bits -= (bits >> 1U) & 0x5555555555555555U;
    bits = (bits & 0x3333333333333333U) + ((bits >> 2U) & 0x3333333333333333U);
    bits = (bits + (bits >> 4U)) & 0x0F0F0F0F0F0F0F0FU;
    return static_cast<unsigned>((bits * 0x0101010101010101U) >> 56U);
#endif
}

} // namespace places_detail

struct no_places {
    void took(int /*value*/)
    {
    }
    void passed(std::ptrdiff_t /*bytes*/)
    {
    }
    void newlines_in_block(std::ptrdiff_t /*distance*/, std::uint64_t /*bits*/)
    {
    }
    [[nodiscard]] static bool opened(unsigned char /*bracket*/)
    {
        return true;
    }
    void closed(unsigned char /*bracket*/)
    {
    }
    void fault(fault_kind /*kind*/, unsigned char /*bracket*/, unsigned char /*opener*/)
    {
    }
    void token_left_open(const open_token & /*token*/)
    {
    }
    [[nodiscard]] static place here()
    {
        return {};
    }
    [[nodiscard]] static fault_report report()
    {
        return {};
    }
    void release()
    {
    }
};

struct byte_places {
    // The bytes taken so far, the newline bytes among them, and how many
    // bytes came up to and including the last of those: the place of the
    // last byte taken follows from the three.
    std::uint64_t taken = 0;
    std::uint64_t newlines = 0;
    std::uint64_t line_start = 0;

    // The places of the open brackets, the most recent last: one array of
    // this program's own beside the stack of kinds, which keeps its one cell
    // per bracket.
    growing_array<place, 0, 64> open;

    fault_report first_fault{};

    // One value taken from the stream.
    void took(int value)
    {
        ++taken;
        if (value == '\n') {
            ++newlines;
            line_start = taken;
        }
    }

    // Bytes passed over in bulk; their newlines are told apart, by the call
    // below, before the bytes are passed.
    void passed(std::ptrdiff_t bytes)
    {
        taken += static_cast<std::uint64_t>(bytes);
    }

    // The newlines of a block of 64 bytes that starts this many bytes past
    // the last byte taken (before it, for a negative count), one bit each: a
    // count and the position of the last one, with no branch per byte.
    void newlines_in_block(std::ptrdiff_t distance, std::uint64_t bits)
    {
        if (bits != 0) {
            newlines += places_detail::count_ones(bits);
            line_start =
                taken + static_cast<std::uint64_t>(distance) + 64 - static_cast<unsigned>(std::countl_zero(bits));
        }
    }

    // The place of the last byte taken.
    [[nodiscard]] place here() const
    {
        return {newlines + 1, taken - line_start};
    }

    // The last byte taken opened a bracket. False when there is no memory
    // for its place.
    [[nodiscard]] bool opened(unsigned char /*bracket*/)
    {
        return open.push(here());
    }

    // The most recent open bracket was closed, rightly or not.
    void closed(unsigned char /*bracket*/)
    {
        open.pop();
    }

    // The places of the open brackets as the preprocessor's part
    // (conditionals.hpp) comes back to a nesting, as kind_array's resize,
    // kept and put: n and i below the deepest nesting since the last
    // release, and the places past the count as they were last written.
    void resize_open(std::size_t n)
    {
        open.resize(n);
    }
    [[nodiscard]] place kept_open(std::size_t i) const
    {
        return open[i];
    }
    // NOLINTNEXTLINE(readability-make-member-function-const): it changes the places, behind a pointer.
    void put_open(std::size_t i, place at)
    {
        open[i] = at;
    }

    // The first fault, at the last byte taken or, for a bracket left open,
    // at the most recent one still open. opener is the open bracket that a
    // closing bracket met, or the one left open.
    void fault(fault_kind kind, unsigned char bracket, unsigned char opener)
    {
        // The scan reports no fault that needs an open bracket while none is.
        if (kind != fault_kind::nothing_open && open.empty()) {
            return;
        }
        first_fault.kind = kind;
        first_fault.opener = opener;
        if (kind == fault_kind::left_open) {
            first_fault.bracket = opener;
            first_fault.at = open.top();
            return;
        }
        first_fault.bracket = bracket;
        first_fault.at = here();
        if (kind == fault_kind::wrong_family) {
            first_fault.opened_at = open.top();
        }
    }

    // A token still open at the end, which hides every bracket after its
    // opening: the first fault unless a closing bracket was one before.
    void token_left_open(const open_token &token)
    {
        first_fault.kind = fault_kind::token_left_open;
        first_fault.at = token.at;
        first_fault.token = token.spelling;
    }

    [[nodiscard]] fault_report report() const
    {
        return first_fault;
    }

    void release()
    {
        open.release();
    }
};

#endif
