// Internal to the LZH codec and its tests: the constants and offset codes of the stream.
//
// Literals and match lengths share one adaptive Huffman code; a match offset follows its length
// as a fixed prefix code for its upper 6 bits and its lower 6 bits as they are.
#pragma once

#include "uCompression/LzhDecode.h"

#include <array>
#include <cstdint>

namespace halvex::lzh {

constexpr int RingSize = 4096;
constexpr int MaxMatch = 60;
constexpr int MatchThreshold = 2;              // the longest repeat sent as literals
constexpr int RingStart = RingSize - MaxMatch; // the first ring position written
constexpr int SymbolCount = 256 + MaxMatch - MatchThreshold;
constexpr int NodeCount = 2 * SymbolCount - 1; // also the base of the leaf marks in Child
constexpr int RootNode = NodeCount - 1;
constexpr int FirstSymbolOfMatch = 256;
constexpr int MatchLengthBias = FirstSymbolOfMatch - (MatchThreshold + 1); // symbol - length
static_assert(LzhDecodeOverrun == MaxMatch - 1, "a last match is written whole");

constexpr int OffsetCodeLengthOf(int high) {
    return high < 1 ? 3 : high < 4 ? 4 : high < 12 ? 5 : high < 24 ? 6 : high < 48 ? 7 : 8;
}

namespace detail {

// Canonical in the order of the upper bits: each code is the previous plus one, extended with
// zero bits when the length grows.
constexpr std::array<std::uint8_t, 64> BuildOffsetCodes() {
    std::array<std::uint8_t, 64> codes{};
    unsigned code = 0;
    for (int high = 1; high < 64; ++high) {
        code = (code + 1) << (OffsetCodeLengthOf(high) - OffsetCodeLengthOf(high - 1));
        codes[high] = static_cast<std::uint8_t>(code << (8 - OffsetCodeLengthOf(high)));
    }
    return codes;
}

constexpr std::array<std::uint8_t, 64> BuildOffsetCodeLengths() {
    std::array<std::uint8_t, 64> lengths{};
    for (int high = 0; high < 64; ++high) {
        lengths[high] = static_cast<std::uint8_t>(OffsetCodeLengthOf(high));
    }
    return lengths;
}

template <bool WantLength> constexpr std::array<std::uint8_t, 256> BuildOffsetDecodeTable() {
    const auto codes = BuildOffsetCodes();
    std::array<std::uint8_t, 256> table{};
    for (int high = 0; high < 64; ++high) {
        const int span = 1 << (8 - OffsetCodeLengthOf(high));
        for (int byte = codes[high]; byte < codes[high] + span; ++byte) {
            table[byte] = static_cast<std::uint8_t>(WantLength ? OffsetCodeLengthOf(high) : high);
        }
    }
    return table;
}

} // namespace detail

// By the upper 6 bits of an offset: the length of its prefix code, and the code left-aligned in
// a byte.
inline constexpr std::array<std::uint8_t, 64> OffsetCodeLen = detail::BuildOffsetCodeLengths();
inline constexpr std::array<std::uint8_t, 64> OffsetCode = detail::BuildOffsetCodes();
// By the next 8 stream bits read as a byte: the upper 6 bits whose code starts them, and that
// code's length.
inline constexpr std::array<std::uint8_t, 256> OffsetHighByByte =
    detail::BuildOffsetDecodeTable<false>();
inline constexpr std::array<std::uint8_t, 256> OffsetLenByByte =
    detail::BuildOffsetDecodeTable<true>();

} // namespace halvex::lzh
