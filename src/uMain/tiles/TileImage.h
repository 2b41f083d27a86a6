// Decoded graphics as a picture: Mega Drive tiles (8 x 8 pixels, 4 bits a pixel) in the fixed
// preview palette, laid out 288 pixels wide in bands of 36 strips of 4 tiles.
#pragma once

#include "uCompression/ByteStream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace halvex {

constexpr int TileImageWidth = 288;
constexpr int BandHeight = 32;
constexpr std::uint32_t BandBytes = 4608;
constexpr std::uint32_t StripBytes = 128;
// Image heights are 16-bit: larger data shows its first 2047 bands.
constexpr std::uint32_t MaxBands = 2047;

// The preview palette as Mega Drive colour words.
inline constexpr std::array<std::uint16_t, 16> PreviewColorWords = {
    0x0000, 0x0000, 0x00AE, 0x0066, 0x0600, 0x0E00, 0x0E60, 0x0EE0,
    0x0006, 0x000E, 0x006E, 0x00EE, 0x0222, 0x0666, 0x0AAA, 0x0EEE,
};

// R + G * 256 + B * 65536 (alpha 0): each 3-bit level of the colour word times 32.
constexpr std::uint32_t MegaDriveColorToRgba(std::uint16_t word) {
    const std::uint32_t red = ((word >> 0) & 0x0Eu) * 16;
    const std::uint32_t green = ((word >> 4) & 0x0Eu) * 16;
    const std::uint32_t blue = ((word >> 8) & 0x0Eu) * 16;
    return red + green * 256 + blue * 65536;
}

// The 16 pixel values of the preview, made from PreviewColorWords.
inline constexpr std::array<std::uint32_t, 16> PreviewPalette = [] {
    std::array<std::uint32_t, 16> palette{};
    for (std::size_t index = 0; index < palette.size(); ++index) {
        palette[index] = MegaDriveColorToRgba(PreviewColorWords[index]);
    }
    return palette;
}();

// The data's bytes in picture order: row after row, top first, 144 bytes (288 pixels) a row,
// each byte two pixels (high half left). Rows past the end of the data are zero.
struct TileRows {
    std::uint16_t height = 0;
    std::vector<std::uint8_t> bytes;
};

struct TileImage {
    std::uint16_t width = TileImageWidth;
    std::uint16_t height = 0;
    // width x height pixels, row after row, top first; each pixel's bytes in memory are
    // R, G, B, A.
    std::unique_ptr<std::uint32_t[]> pixels;
};

// All three read all of data from position 0 and put its position back.
TileRows ArrangeTileRows(ByteStream& data);
TileImage BuildTileImage(ByteStream& data);
// The same picture into pixels, resized to TileImageWidth x the height it returns: a buffer kept
// from one picture to the next is neither allocated nor paged in again.
std::uint16_t BuildTileImageInto(ByteStream& data, std::vector<std::uint32_t>& pixels);

} // namespace halvex
