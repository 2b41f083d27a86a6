// Tile art for the demo ROM, drawn by code: 4-bit Mega Drive tiles in the preview palette.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace halvex::demo {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t TileBytes = 32;

// One tile per character of " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!.-:", white with a grey
// shadow on black.
Bytes FontTiles();
// Colour ramps, stripes, checks and diagonals: 288 tiles, two bands of the preview.
Bytes PatternTiles();
// A dithered night sky over hills, with scattered stars: noisy enough that most of it codes as
// literals, so that its LZH stream passes a rebuild of the model.
Bytes SkyTiles();
// Text drawn with the font, one character a tile, in strips of four tiles top to bottom as the
// preview lays them out: a 36 x 4 tile banner.
Bytes BannerTiles(std::string_view lines);
// Flat colour bands, good for the nibble-run coder: one band.
Bytes SunsetTiles();

} // namespace halvex::demo
