// The tile picture as a PNG file to edit in any paint program and put back: a 4-bit indexed
// image, 288 pixels wide in whole bands, whose pixel values are the data's own 4-bit values and
// whose palette is the palette in use. Reading it back is the exact inverse.
#pragma once

#include "Palette.h"
#include "uCompression/ByteStream.h"
#include "uCompression/Result.h"
#include "uMain/rom/BlockLimits.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace halvex {

// A tile image holds at most this many bytes of data (3641 bands), as a graphics block does.
constexpr std::uint32_t MaxTileImageBytes = MaxDecodedSize;

// How many bytes an image gives: a count, or every band of it.
using TileImageByteCount = std::optional<std::uint32_t>;
inline constexpr TileImageByteCount WholeImage = std::nullopt;

// All of data from position 0, its position put back; empty data has no picture.
Result<std::vector<std::uint8_t>> EncodeTileImagePng(ByteStream& data, const Palette& palette);

// The bytes that a PNG shows. Its pixels count as 4-bit values in one of two ways:
// - an indexed PNG whose palette starts with the 16 colours of palette, in order: each pixel's
//   index is its value (16 or more is refused);
// - any other PNG (grey, RGB, RGBA, or indexed with a palette of its own): each pixel's colour
//   is looked up in palette by exact R, G, B, the lowest index first where colours repeat (a
//   colour not in it is refused).
// It must be 288 pixels wide and a whole number of bands that hold byteCount bytes. Failures
// name the pixel, the colour or the sizes; the *File forms name the file too.
Result<ByteStream> DecodeTileImagePng(std::span<const std::uint8_t> png, const Palette& palette,
                                      TileImageByteCount byteCount);

// The file appears whole or not at all.
Status SaveTileImageFile(ByteStream& data, const Palette& palette, const std::string& path);
Result<ByteStream> LoadTileImageFile(const std::string& path, const Palette& palette,
                                     TileImageByteCount byteCount);

} // namespace halvex
