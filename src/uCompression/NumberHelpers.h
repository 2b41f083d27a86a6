#pragma once

#include <cstdint>

namespace halvex {

// The value truncated toward zero, plus 1 when a positive fraction was cut off:
// 2.25 gives 3, 3.0 gives 3, -1.5 gives -1.
constexpr std::int32_t CeilToInt(double value) {
    auto whole = static_cast<std::int32_t>(value);
    if (value - whole > 0) {
        ++whole;
    }
    return whole;
}

// The high 4 bits of byte, or its low 4 bits when low is true.
constexpr std::uint8_t NibbleOf(std::uint8_t byte, bool low) {
    return low ? static_cast<std::uint8_t>(byte & 15) : static_cast<std::uint8_t>(byte >> 4);
}

} // namespace halvex
