#include "ByteOrder.h"

#include <bit>

namespace halvex {

// A 4-byte load on the machines we build for gives the big-endian bytes reversed.
static_assert(std::endian::native == std::endian::little);

std::optional<std::uint32_t> ReadBigEndian32(ByteStream& stream) {
    std::uint32_t value = 0;
    if (stream.Read(&value, sizeof value) != sizeof value) {
        return std::nullopt;
    }
    return SwapBytes32(value);
}

bool WriteBigEndian32(ByteStream& stream, std::uint32_t value) {
    const std::uint32_t stored = SwapBytes32(value);
    return stream.Write(&stored, sizeof stored) == sizeof stored;
}

} // namespace halvex
