// Deterministic sample inputs shaped like what the codecs meet: tile graphics, text, noise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvex::samples {

using Bytes = std::vector<std::uint8_t>;

// 4-bit-per-pixel tiles: blank and solid tiles, stripes and gradients, a few shapes reused over
// and over, and some noise in three colours, as decoded Mega Drive graphics look.
Bytes TileLikeData(std::size_t size, std::uint32_t seed = 1);
// Words from a small vocabulary with spaces, punctuation and line breaks.
Bytes TextLikeData(std::size_t size, std::uint32_t seed = 1);
Bytes RandomData(std::size_t size, std::uint32_t seed = 1);

} // namespace halvex::samples
