// The tile picture as a PNG file: 4 bits a pixel, indexed, with the fixed preview palette, the
// same pixels as the preview (tile editors and image tools read it as it is).
#pragma once

#include "TileImage.h"

#include <vector>

namespace halvex {

// The bytes of the PNG file; rows must hold at least one row (PNG has no empty pictures).
std::vector<std::uint8_t> EncodeTilePng(const TileRows& rows);

} // namespace halvex
