// --palette SOURCE: the palette that tile pictures are drawn in and read back with. SOURCE is a
// palette file (FILE.pal JASC-PAL, FILE.gpl GIMP, any other file 16 big-endian Mega Drive
// colour words) or rom:OFFSET, the 16 colour words at OFFSET (hexadecimal) in the command's
// ROM. Without the option: the preview palette.
#pragma once

#include "uCompression/Result.h"
#include "uMain/tiles/Palette.h"

#include <optional>
#include <string>
#include <string_view>

namespace halvex::cli {

// The option's checks for the parser: rom:OFFSET needs a hexadecimal OFFSET, and a command
// with a ROM to read it from.
Status CheckPaletteSource(std::string_view source);
Status CheckPaletteSourceWithoutRom(std::string_view source);

// The palette the option names; romPath is the command's ROM, when it has one. A rom:OFFSET
// without a ROM fails as the parser's check does.
Result<Palette> PaletteFromOption(const std::optional<std::string>& source,
                                  const std::optional<std::string>& romPath);

} // namespace halvex::cli
