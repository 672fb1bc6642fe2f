// The search for brackets over the bytes a stream has buffered, 64 bytes a
// block: one pass over a block's bytes yields a bit for each of its brackets
// and each of its newlines, from the same loads. It is written once, over the
// vectors of vectors.hpp, and built three ways; the processor's best is
// chosen at run time, and the tests and the fuzzer run each.
#ifndef PARENCHECK_BLOCKS_HPP
#define PARENCHECK_BLOCKS_HPP

#include "vectors.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// Long enough that one test passes over most of a text's plain bytes, short
// enough that the bits of its brackets fit one 64-bit word.
inline constexpr std::ptrdiff_t BLOCK = 64;

// The bytes besides brackets and newlines that a language's lexer must see
// (quotes, comment starters, escapes): a set known when compiling, so that a
// language with none, the byte rule, costs nothing for it.
template <char... C> struct byte_set {
    static constexpr bool empty = sizeof...(C) == 0;
    static constexpr bool holds(int c)
    {
        return ((c == static_cast<unsigned char>(C)) || ...);
    }
};

// Which marks a search stops at, or a cursor moves to.
enum mark : unsigned {
    BRACKETS = 1U,
    NEWLINES = 2U,
    SPECIALS = 4U, // the bytes of the language's byte_set
};

// What a search that stays within a lexer's look-back returns where it
// stops at no mark (cursor.hpp): none of the bytes, and not EOF.
inline constexpr int NOTHING_MARKED = -3;

// One bit per byte of a block, the first byte lowest.
struct block_masks {
    std::uint64_t brackets;
    std::uint64_t newlines;
    std::uint64_t specials;

    [[nodiscard]] std::uint64_t marked(unsigned marks) const
    {
        return ((marks & BRACKETS) != 0 ? brackets : 0) | ((marks & NEWLINES) != 0 ? newlines : 0) |
               ((marks & SPECIALS) != 0 ? specials : 0);
    }
};

// The three below are always inlined: into the function compiled for AVX2
// that calls them, their vectors never cross a call, whose convention for
// passing 32 bytes the baseline's code does not share.
template <typename V, char... C> [[gnu::always_inline]] inline V equal_to_any(V bytes, byte_set<C...> /*set*/)
{
    return (bytes.equal(C) | ...);
}

// Clearing bit 5 folds "{" and "}" onto "[" and "]", and setting bit 0 folds
// "(" onto ")", so three comparisons find all six brackets; no other byte
// folds onto those three values.
template <typename V, typename Specials> [[gnu::always_inline]] inline block_masks classify_block(const char *p)
{
    block_masks masks{0, 0, 0};
    for (int at = 0; at < BLOCK; at += V::width) {
        const V bytes = V::load(p + at);
        const V square_or_curly = bytes.without(0x20);
        const V brackets = square_or_curly.equal('[') | square_or_curly.equal(']') | bytes.with(0x01).equal(')');
        masks.brackets |= brackets.marks() << at;
        masks.newlines |= bytes.equal('\n').marks() << at;
        if constexpr (!Specials::empty) {
            masks.specials |= equal_to_any(bytes, Specials{}).marks() << at;
        }
    }
    return masks;
}

// What a search found: the first block, from where it started, that holds a
// byte of the marks it looks for, its length (less than BLOCK for the last
// bytes of a buffer) and its masks; or, with none before end, block == end.
struct found_block {
    const char *block;
    std::ptrdiff_t length;
    block_masks masks;
};

// Passes over the blocks of [p, end) that hold no byte of the marks asked
// for, telling places of their newlines (from is where the stream stands,
// which places count from), and stops at the first block that holds one.
// The last bytes, fewer than a block, are classified from a copy padded
// with zero bytes, which are none of them.
template <typename V, typename Specials, typename Places>
[[gnu::always_inline]] inline found_block search_blocks(const char *p, const char *end, const char *from,
                                                        Places &places, unsigned marks)
{
    for (; end - p >= BLOCK; p += BLOCK) {
        const block_masks masks = classify_block<V, Specials>(p);
        if (masks.marked(marks) != 0) {
            return {p, BLOCK, masks};
        }
        places.newlines_in_block(p - from, masks.newlines);
    }
    if (p != end) {
        std::array<char, BLOCK> padded{};
        std::memcpy(padded.data(), p, static_cast<std::size_t>(end - p));
        const block_masks masks = classify_block<V, Specials>(padded.data());
        if (masks.marked(marks) != 0) {
            return {p, end - p, masks};
        }
        places.newlines_in_block(p - from, masks.newlines);
    }
    return {end, 0, {0, 0, 0}};
}

namespace blocks_detail {

#if PARENCHECK_HAS_AVX2_CODE
// Flattened: every call inside, down to the vectors' members and the place
// counts, is compiled into this one function for AVX2, and none of that
// code can be reached from code compiled for the baseline. Its arguments and
// result are plain pointers and integers, so any code may call it; code that
// is itself compiled for AVX2 (the scan, checker.hpp) has it inlined.
template <typename Specials, typename Places>
[[PARENCHECK_AVX2_SCAN]] found_block search_blocks_avx2(const char *p, const char *end, const char *from,
                                                        Places &places, unsigned marks)
{
    return search_blocks<vec_avx2, Specials>(p, end, from, places, marks);
}
#endif

} // namespace blocks_detail

// search_blocks over the vectors V, whichever they are. Code that is all
// compiled for AVX2 (PARENCHECK_COMPILED_FOR_AVX2, lint/scan.cpp.in) has it
// inlined as any other call.
template <typename V, typename Specials, typename Places>
[[gnu::always_inline]] inline found_block search_blocks_with(const char *p, const char *end, const char *from,
                                                             Places &places, unsigned marks)
{
#if PARENCHECK_HAS_AVX2_CODE && !defined(PARENCHECK_COMPILED_FOR_AVX2)
    if constexpr (std::is_same_v<V, vec_avx2>) {
        return blocks_detail::search_blocks_avx2<Specials>(p, end, from, places, marks);
    }
#endif
    return search_blocks<V, Specials>(p, end, from, places, marks);
}

// Calls run.template operator()<V>() with the vectors of a way the baseline
// processor has: isa's, or SSE2's for AVX2, which code compiled for AVX2
// takes before it comes here (lint/scan.cpp.in).
template <typename Run> decltype(auto) with_baseline_vectors(vector_isa isa, Run &&run)
{
#if defined(__SSE2__)
    if (isa != vector_isa::swar) {
        return run.template operator()<vec_sse2>();
    }
#else
    static_cast<void>(isa);
#endif
    return run.template operator()<vec_swar>();
}

// Calls run.template operator()<V>() with the vectors of that way, which
// must be available: the one place that turns the choice made at run time
// into a type.
template <typename Run> decltype(auto) with_vectors(vector_isa isa, Run &&run)
{
#if PARENCHECK_HAS_AVX2_CODE
    if (isa == vector_isa::avx2) {
        return run.template operator()<vec_avx2>();
    }
#endif
    return with_baseline_vectors(isa, std::forward<Run>(run));
}

#endif
