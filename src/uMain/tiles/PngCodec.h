// PNG files read and written by the platform's image library: libpng, or on Windows the
// Windows Imaging Component. Only these two files differ per platform.
#pragma once

#include "Palette.h"
#include "uCompression/Result.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace halvex {

// A PNG's pixels, each an index into its own palette when it is indexed, or else a colour
// (grey and alpha dropped to R, G, B, 16-bit levels to their high byte).
struct PngPixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool indexed = false;
    std::vector<std::uint32_t> palette; // indexed: the PNG's palette, in its order
    std::vector<std::uint8_t> indices;  // indexed: one a pixel, row after row, top first
    std::vector<std::uint32_t> colours; // otherwise: one a pixel, row after row, top first
};

// Sees the image's size before any pixel is decoded; a failure ends the decoding with it.
using PngSizeCheck = std::function<Status(std::uint32_t width, std::uint32_t height)>;

Result<PngPixels> DecodePng(std::span<const std::uint8_t> file, const PngSizeCheck& checkSize);

// A 4-bit indexed PNG with the 16 colours of palette in their order. rows: height rows of
// (width + 1) / 2 bytes, two pixels a byte, the left one in the high half.
Result<std::vector<std::uint8_t>> EncodeIndexedPng(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rows,
                                                   const Palette& palette);

} // namespace halvex
