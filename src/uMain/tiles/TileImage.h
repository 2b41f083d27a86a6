// Decoded graphics as a picture: Mega Drive tiles (8 x 8 pixels, 4 bits a pixel) laid out
// 288 pixels wide in bands of 36 strips of 4 tiles, each band 32 rows high.
#pragma once

#include "Palette.h"
#include "uCompression/ByteStream.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex {

constexpr int TileImageWidth = 288;
constexpr int BandHeight = 32;
constexpr std::uint32_t BandBytes = 4608;
constexpr std::uint32_t StripBytes = 128;
// Preview heights are 16-bit: larger data shows its first 2047 bands.
constexpr std::uint32_t MaxBands = 2047;
// A row of the picture with two pixels a byte.
constexpr std::size_t TileRowBytes = TileImageWidth / 2;

// The data's bytes in picture order: row after row, top first, 144 bytes (288 pixels) a row,
// each byte two pixels (high half left). Rows past the end of the data are zero.
struct TileRows {
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bytes;
};

struct TileImage {
    std::uint16_t width = TileImageWidth;
    std::uint16_t height = 0;
    // width x height pixels, row after row, top first; each pixel's bytes in memory are
    // R, G, B, A.
    std::unique_ptr<std::uint32_t[]> pixels;
};

// All three read all of data from position 0 and put its position back. ArrangeTileRows takes
// every band; BuildTileImage, the preview's picture, at most MaxBands.
TileRows ArrangeTileRows(ByteStream& data);
TileImage BuildTileImage(ByteStream& data, const Palette& palette = PreviewPalette);
// The same picture into pixels, resized to TileImageWidth x the height it returns: a buffer kept
// from one picture to the next is neither allocated nor paged in again.
std::uint16_t BuildTileImageInto(ByteStream& data, std::vector<std::uint32_t>& pixels,
                                 const Palette& palette = PreviewPalette);

// The inverse of ArrangeTileRows: the first count bytes of the data that rows show
// (count <= rows.height / 32 * 4608).
std::vector<std::uint8_t> GatherTileBytes(const TileRows& rows, std::size_t count);

} // namespace halvex
