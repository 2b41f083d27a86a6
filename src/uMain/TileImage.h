// Decoded graphics as a picture: Mega Drive tiles (8 x 8 pixels, 4 bits a pixel) in the fixed
// preview palette, laid out 288 pixels wide in bands of 36 strips of 4 tiles.
#pragma once

#include "uCompression/ByteStream.h"

#include <array>
#include <cstdint>
#include <vector>

namespace halvex {

constexpr int TileImageWidth = 288;
constexpr int BandHeight = 32;
constexpr std::uint32_t BandBytes = 4608;
// Image heights are 16-bit: larger data shows its first 2047 bands.
constexpr std::uint32_t MaxBands = 2047;

extern const std::array<std::uint16_t, 16> PreviewColorWords;

// R + G * 256 + B * 65536 (alpha 0): each 3-bit level of the colour word times 32.
std::uint32_t MegaDriveColorToRgba(std::uint16_t word);

struct TileImage {
    std::uint16_t width = TileImageWidth;
    std::uint16_t height = 0;
    // Row after row, top first; each pixel's bytes in memory are R, G, B, A.
    std::vector<std::uint32_t> pixels;
};

// Builds the image of all of data, from position 0; data's position is put back. Pixels beyond
// the end of the data stay black.
TileImage BuildTileImage(ByteStream& data);

} // namespace halvex
