// Pixels of a tile picture as the tests address them: pixel (x, y) of the picture of tile data
// is half of one byte of it (an even x the high half).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvex::samples {

inline std::size_t ByteOfPixel(int x, int y) {
    const auto column = static_cast<std::size_t>(x);
    const auto row = static_cast<std::size_t>(y);
    return 4608 * (row / 32) + 128 * (column / 8) + 4 * (row % 32) + (column % 8) / 2;
}

// Past the end of the data a picture shows index 0.
inline std::uint8_t PixelOf(const std::vector<std::uint8_t>& data, int x, int y) {
    const std::size_t at = ByteOfPixel(x, y);
    const std::uint8_t byte = at < data.size() ? data[at] : 0;
    return x % 2 ? byte & 0x0F : byte >> 4;
}

inline void SetPixel(std::vector<std::uint8_t>& data, int x, int y, std::uint8_t value) {
    std::uint8_t& byte = data[ByteOfPixel(x, y)];
    byte = x % 2 ? static_cast<std::uint8_t>((byte & 0xF0) | value)
                 : static_cast<std::uint8_t>((byte & 0x0F) | value << 4);
}

} // namespace halvex::samples
