// The palettes a user can name: a paint program's palette file, a dump of the game's colour
// memory, or the colour words in the ROM that the game itself loads. Each gives its first 16
// colours; one of fewer than 16 or more than 256 colours is refused.
#pragma once

#include "Palette.h"
#include "uCompression/Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace halvex {

// JASC-PAL text: "JASC-PAL", "0100", the number of colours, then a line "R G B" for each.
// Failures name the line: "line 5: ...".
Result<Palette> ParseJascPalette(std::string_view text);
// A GIMP palette: "GIMP Palette", optional "Name:" and "Columns:" lines, "#" comments and blank
// lines, and a line "R G B [name]" for each colour. Failures name the line.
Result<Palette> ParseGimpPalette(std::string_view text);
// Big-endian Mega Drive colour words, 16 of them at least (32 bytes).
Result<Palette> ParseColorWordPalette(std::span<const std::uint8_t> bytes);

// The palette in a file, read by its extension: ".pal" JASC-PAL, ".gpl" GIMP, any other
// colour words. Failures name the file.
Result<Palette> ReadPaletteFile(const std::string& path);
// The 16 colour words at offset in the ROM.
Result<Palette> ReadRomPalette(const std::string& romPath, std::uint32_t offset);

} // namespace halvex
