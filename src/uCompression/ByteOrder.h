// Every multi-byte number in the ROM, its graphics table and an RLE block is big-endian.
#pragma once

#include "ByteStream.h"

#include <cstdint>
#include <optional>

namespace halvex {

constexpr std::uint32_t SwapBytes32(std::uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) |
           (value << 24);
}

constexpr std::uint16_t SwapBytes16(std::uint16_t value) {
    return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

// The next 4 bytes, most significant first; nothing when fewer than 4 could be read.
std::optional<std::uint32_t> ReadBigEndian32(ByteStream& stream);
// Returns whether all 4 bytes were taken.
bool WriteBigEndian32(ByteStream& stream, std::uint32_t value);

} // namespace halvex
