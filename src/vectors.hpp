// Bytes looked at many at a time, three ways, behind one small interface, so
// that the block classifier (blocks.hpp) is written once:
//
//   V::width          bytes in one vector
//   V::load(p)        width bytes from p, at any alignment
//   v.equal(c)        a vector marking the bytes equal to c
//   v.without(bits)   each byte with those bits cleared
//   v.with(bits)      each byte with those bits set
//   a | b             the marks of either
//   v.marks()         one bit per marked byte, the byte at p lowest
//
// vec_avx2 takes 32 bytes a step and may only run where the processor has
// AVX2: its code is compiled inside functions marked for it, chosen at run
// time. vec_sse2 takes 16, and every x86-64 processor has it. vec_swar takes
// 8 in a 64-bit word, on any processor.
#ifndef PARENCHECK_VECTORS_HPP
#define PARENCHECK_VECTORS_HPP

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Eight bytes in one 64-bit word. A marked byte has its high bit set and
// the rest clear.
struct vec_swar {
    static constexpr int width = 8;
    std::uint64_t word;

    static constexpr std::uint64_t each(unsigned char byte)
    {
        return 0x0101010101010101U * byte;
    }
    static vec_swar load(const char *p)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, p, sizeof word);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
        word = __builtin_bswap64(word);
#endif
        return {word};
    }
    [[nodiscard]] vec_swar equal(char c) const
    {
        // A byte is zero after the exclusive or exactly where it equalled c.
        // Adding 0x7F to its low seven bits carries into the high bit unless
        // they are all clear, so no byte's sum reaches into the next one.
        const std::uint64_t x = word ^ each(static_cast<unsigned char>(c));
        const std::uint64_t low = each(0x7F);
        return {~(((x & low) + low) | x) & each(0x80)};
    }
    [[nodiscard]] vec_swar without(unsigned char bits) const
    {
        return {word & ~each(bits)};
    }
    [[nodiscard]] vec_swar with(unsigned char bits) const
    {
        return {word | each(bits)};
    }
    friend vec_swar operator|(vec_swar a, vec_swar b)
    {
        return {a.word | b.word};
    }
    [[nodiscard]] std::uint64_t marks() const
    {
        // Each high bit, moved down to bit 0 of its byte, is multiplied into
        // its own place among the top eight bits: byte i lands on bit 56 + i.
        return ((word >> 7U) * 0x0102040810204080U) >> 56U;
    }
};

#if defined(__SSE2__)

struct vec_sse2 {
    static constexpr int width = 16;
    __m128i lanes;

    static vec_sse2 load(const char *p)
    {
        return {_mm_loadu_si128(reinterpret_cast<const __m128i *>(p))};
    }
    [[nodiscard]] vec_sse2 equal(char c) const
    {
        return {_mm_cmpeq_epi8(lanes, _mm_set1_epi8(c))};
    }
    [[nodiscard]] vec_sse2 without(unsigned char bits) const
    {
        return {_mm_andnot_si128(_mm_set1_epi8(static_cast<char>(bits)), lanes)};
    }
    [[nodiscard]] vec_sse2 with(unsigned char bits) const
    {
        return {_mm_or_si128(lanes, _mm_set1_epi8(static_cast<char>(bits)))};
    }
    friend vec_sse2 operator|(vec_sse2 a, vec_sse2 b)
    {
        return {_mm_or_si128(a.lanes, b.lanes)};
    }
    [[nodiscard]] std::uint64_t marks() const
    {
        return static_cast<unsigned>(_mm_movemask_epi8(lanes));
    }
};

#endif

#if defined(__x86_64__)
#define PARENCHECK_HAS_AVX2_CODE 1

// The functions compiled for AVX2 where the rest of the unit is not: the
// search of a block (blocks.hpp) and a scan chosen at run time
// (checker.hpp), which the tests call with any lexer. What ships is
// compiled for AVX2 throughout, in units of its own (program_scan.cpp.in,
// lint/scan.cpp.in).
#define PARENCHECK_AVX2_SCAN gnu::target("avx2")

// Not inlined into code compiled for the baseline processor: each member is
// marked for AVX2, and so is every function that uses them (blocks.hpp).
struct vec_avx2 {
    static constexpr int width = 32;
    __m256i lanes;

    [[gnu::target("avx2")]] static vec_avx2 load(const char *p)
    {
        return {_mm256_loadu_si256(reinterpret_cast<const __m256i *>(p))};
    }
    [[gnu::target("avx2")]] [[nodiscard]] vec_avx2 equal(char c) const
    {
        return {_mm256_cmpeq_epi8(lanes, _mm256_set1_epi8(c))};
    }
    [[gnu::target("avx2")]] [[nodiscard]] vec_avx2 without(unsigned char bits) const
    {
        return {_mm256_andnot_si256(_mm256_set1_epi8(static_cast<char>(bits)), lanes)};
    }
    [[gnu::target("avx2")]] [[nodiscard]] vec_avx2 with(unsigned char bits) const
    {
        return {_mm256_or_si256(lanes, _mm256_set1_epi8(static_cast<char>(bits)))};
    }
    [[gnu::target("avx2")]] friend vec_avx2 operator|(vec_avx2 a, vec_avx2 b)
    {
        return {_mm256_or_si256(a.lanes, b.lanes)};
    }
    [[gnu::target("avx2")]] [[nodiscard]] std::uint64_t marks() const
    {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(lanes));
    }
};

#else
#define PARENCHECK_HAS_AVX2_CODE 0
#endif

// The ways of searching plain bytes, one a type above; which of them this
// build and processor run is known only at run time.
enum class vector_isa {
    swar, // 8 bytes a step, any processor
    sse2, // 16 bytes a step, every x86-64 processor
    avx2, // 32 bytes a step, chosen at run time where the processor has it
};

inline constexpr std::array all_vector_isas{vector_isa::swar, vector_isa::sse2, vector_isa::avx2};

#if defined(__SSE2__)
inline constexpr bool SSE2_BUILT = true;
#else
inline constexpr bool SSE2_BUILT = false;
#endif

// Whether this build and this processor can run the search that way.
inline bool vector_isa_available(vector_isa isa)
{
    switch (isa) {
    case vector_isa::sse2:
        return SSE2_BUILT;
    case vector_isa::avx2:
#if PARENCHECK_HAS_AVX2_CODE
        return __builtin_cpu_supports("avx2") != 0;
#else
        return false;
#endif
    case vector_isa::swar:
        break;
    }
    return true;
}

// The best way this processor runs, as coreutils' wc chooses its own.
inline vector_isa best_vector_isa()
{
    if (vector_isa_available(vector_isa::avx2)) {
        return vector_isa::avx2;
    }
    return vector_isa_available(vector_isa::sse2) ? vector_isa::sse2 : vector_isa::swar;
}

#endif
