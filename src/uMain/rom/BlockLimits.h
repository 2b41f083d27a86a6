#pragma once

#include <cstdint>

namespace halvex {

// No graphics block of the game comes near this; a larger decoded size means a wrong position
// or a damaged table, and decoding it would only fill memory with zero bits.
constexpr std::uint32_t MaxDecodedSize = 16 * 1024 * 1024;

} // namespace halvex
