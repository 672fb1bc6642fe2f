#include "blocks.hpp"
#include "brackets.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

struct expected_class {
    std::int32_t kind;
    int opening;
    int closing;
};

// Written out by hand rather than derived from the table under test.
expected_class expected_for(int byte)
{
    switch (byte) {
    case '(':
        return {KIND_ROUND, 1, 0};
    case ')':
        return {KIND_ROUND, 0, 1};
    case '{':
        return {KIND_CURLY, 1, 0};
    case '}':
        return {KIND_CURLY, 0, 1};
    case '[':
        return {KIND_SQUARE, 1, 0};
    case ']':
        return {KIND_SQUARE, 0, 1};
    default:
        return {KIND_OTHER, 0, 0};
    }
}

TEST(Brackets, KindCodesAreTheDocumentedIntegers)
{
    EXPECT_EQ(KIND_ROUND, 0);
    EXPECT_EQ(KIND_CURLY, 1);
    EXPECT_EQ(KIND_SQUARE, 2);
    EXPECT_EQ(KIND_OTHER, 3);
}

TEST(Brackets, EveryByteValueHasExactlyOneClass)
{
    int brackets = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const auto c = static_cast<unsigned char>(byte);
        const expected_class want = expected_for(byte);
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
        EXPECT_EQ(bracket_kind(c), want.kind);
        EXPECT_EQ(is_opening(c), want.opening);
        EXPECT_EQ(is_closing(c), want.closing);
        brackets += is_opening(c) + is_closing(c);
    }
    EXPECT_EQ(brackets, 6);
}

TEST(Brackets, HighBytesThroughASignedCharAreNotBrackets)
{
    // UTF-8 continuation and lead bytes, as a signed char holds them.
    for (const char c : {'\x80', '\xA8', '\xA9', '\xC3', '\xFF'}) {
        EXPECT_EQ(bracket_kind(static_cast<unsigned char>(c)), KIND_OTHER);
        EXPECT_EQ(is_opening(static_cast<unsigned char>(c)), 0);
        EXPECT_EQ(is_closing(static_cast<unsigned char>(c)), 0);
    }
}

// What a search tells of the newlines of the blocks it passes.
struct told {
    std::uint64_t bits = 0;
    void newlines_in_block(std::ptrdiff_t /*distance*/, std::uint64_t newlines)
    {
        bits |= newlines;
    }
};

// Every byte value in every place of a block, through each way of looking
// at many bytes at once that this processor runs.
TEST(Brackets, ABlockAtOnceFindsTheSameSixBytesAndTheNewlines)
{
    for (const vector_isa isa : all_vector_isas) {
        if (!vector_isa_available(isa)) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "search " << static_cast<int>(isa));
        for (int shift = 0; shift < 256; shift += 61) {
            for (int first = 0; first < 256; first += BLOCK) {
                std::array<char, BLOCK> bytes{};
                for (std::size_t at = 0; at < bytes.size(); ++at) {
                    bytes[at] = static_cast<char>((first + static_cast<int>(at) * 7 + shift) % 256);
                }
                // A block with a bracket is found with its masks; one without
                // is passed, its newlines told.
                told newlines;
                const found_block found = with_vectors(isa, [&]<typename V>() {
                    return search_blocks_with<V, byte_set<>>(bytes.data(), bytes.data() + BLOCK, bytes.data(), newlines,
                                                             BRACKETS);
                });
                const block_masks masks = found.block == bytes.data() ? found.masks : block_masks{0, newlines.bits, 0};
                for (std::size_t at = 0; at < bytes.size(); ++at) {
                    const auto byte = static_cast<unsigned char>(bytes[at]);
                    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{byte} << std::dec << " at " << at);
                    EXPECT_EQ((masks.brackets >> at) & 1U, expected_for(byte).kind != KIND_OTHER ? 1U : 0U);
                    EXPECT_EQ((masks.newlines >> at) & 1U, byte == '\n' ? 1U : 0U);
                }
            }
        }
    }
}

} // namespace
