/*
 * Checks small conversion helpers against fixed values: byte order, rounding up, nibble selection
 * and hexadecimal text. The helpers do not depend on each other, so the tests can run in any
 * order. The two hex readers get many of the same texts, and their tables show where they part:
 * ParseHexNumber answers nullopt unless the whole text is a number, while HexFieldValue uses the
 * digits it finds at the start and otherwise gives 0.
 */
#include "CodecRuns.h"
#include "uCompression/ByteOrder.h"
#include "uCompression/NumberHelpers.h"
#include "uMain/hex/HexNumber.h"

#include <gtest/gtest.h>

namespace halvex {
namespace {

TEST(ByteOrder, SwapsAndReadsBigEndian) {
    EXPECT_EQ(SwapBytes32(0x12345678u), 0x78563412u);
    EXPECT_EQ(SwapBytes16(0x1234), 0x3412);

    ByteStream stream = samples::MemoryStreamOf({0x00, 0x01, 0x00, 0x04, 0xAA, 0xBB});
    EXPECT_EQ(ReadBigEndian32(stream), 0x00010004u);
    EXPECT_EQ(ReadBigEndian32(stream), std::nullopt) << "only two bytes are left";

    ByteStream written = ByteStream::CreateMemory();
    ASSERT_TRUE(WriteBigEndian32(written, 0xDEADBEEF));
    EXPECT_EQ(samples::ContentOf(written), (samples::Bytes{0xDE, 0xAD, 0xBE, 0xEF}));
}

TEST(CeilToInt, AddsOneOnlyForAPositiveFraction) {
    // 4609 / 4608.0 is about 1.0002, so one unit past a whole multiple already counts as 2.
    // Rounding up moves a negative value toward zero: -1.5 gives -1, not -2.
    const std::pair<double, std::int32_t> cases[] = {
        {2.25, 3},   {3.0, 3},           {-1.5, -1},     {0.0, 0},
        {0.0001, 1}, {4609 / 4608.0, 2}, {1 / 4608.0, 1}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(CeilToInt(value), expected) << value;
    }
}

TEST(NibbleOf, PicksTheHighOrTheLowHalf) {
    EXPECT_EQ(NibbleOf(0x1F, false), 0x1);
    EXPECT_EQ(NibbleOf(0x1F, true), 0xF);
    EXPECT_EQ(NibbleOf(0xA0, true), 0x0);
}

TEST(ParseHexNumber, TakesOnlyAWholeHexadecimalNumber) {
    const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
        {"1F", 31},
        {"$1F", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0", 0},
        {"FFFFFFFF", 0xFFFFFFFFu},
        {"00000000FF", 255}, // leading zeros do not count against the 32 bits
        {"100000000", std::nullopt},
        {"1F and more", std::nullopt},
        {" 1F", std::nullopt},
        {"G1", std::nullopt},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"-1", std::nullopt},
        {"$0x1", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseHexNumber(text), expected) << '"' << text << '"';
    }
}

TEST(HexFieldValue, ReadsTheNumberAtTheStartAndNeverFails) {
    // The result is the low 32 bits taken as signed: FFFFFFFF gives -1, and 1000000FF loses its
    // ninth digit and leaves 0xFF, which is 255.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"1F", 31},
        {"$1F", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0x$1F", 31}, // "$" may follow "0x"
        {"1F and more", 31},
        {" 1F", 0},
        {"G1", 0},
        {"", 0},
        {"0x", 0},
        {"$0x1F", 0}, // "0x" only counts first
        {"7FFFFFFF", 0x7FFFFFFF},
        {"FFFFFFFF", -1},
        {"80000000", INT32_MIN},
        {"1000000FF", 255},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(HexFieldValue(text), expected) << '"' << text << '"';
    }
}

} // namespace
} // namespace halvex
