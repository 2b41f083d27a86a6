/*
 * Turns the text of --palette into a palette. RomOffsetOf tells a ROM offset from a file name, and
 * both the parser's checks and PaletteFromOption go through it, so they agree on what is
 * malformed. The checks look at the text alone; files and the ROM are read only when the palette
 * is fetched.
 */
#include "PaletteOption.h"

#include "uMain/hex/HexNumber.h"
#include "uMain/tiles/PaletteFiles.h"

namespace halvex::cli {

namespace {

constexpr std::string_view RomPrefix = "rom:";

// The offset of a rom:OFFSET source; nothing for a palette file.
Result<std::optional<std::uint32_t>> RomOffsetOf(std::string_view source) {
    if (!source.starts_with(RomPrefix)) {
        // A success that holds nothing means a palette file, while a failure means a bad offset.
        // Callers therefore test the Result first and the optional inside it second.
        return std::optional<std::uint32_t>();
    }
    const std::string_view text = source.substr(RomPrefix.size());
    // "rom:1F0" leaves "1F0", which is offset 496.
    const std::optional<std::uint32_t> offset = ParseHexNumber(text);
    if (!offset) {
        return Failure{"--palette " + std::string(source) +
                       ": the offset after 'rom:' is a hexadecimal number of at most 32 bits, "
                       "not '" +
                       std::string(text) + "'"};
    }
    return offset;
}

Failure NoRomFor(std::string_view source) {
    return Failure{"--palette " + std::string(source) +
                   " reads the palette from a ROM, and this command has none; name a palette "
                   "file instead"};
}

} // namespace

Status CheckPaletteSource(std::string_view source) {
    if (const Result<std::optional<std::uint32_t>> offset = RomOffsetOf(source); !offset) {
        return offset.Error();
    }
    return {};
}

Status CheckPaletteSourceWithoutRom(std::string_view source) {
    const Result<std::optional<std::uint32_t>> offset = RomOffsetOf(source);
    if (!offset) {
        return offset.Error();
    }
    // An offset was given and is well formed, but this command has no ROM to apply it to.
    if (*offset) {
        return NoRomFor(source);
    }
    return {};
}

Result<Palette> PaletteFromOption(const std::optional<std::string>& source,
                                  const std::optional<std::string>& romPath) {
    if (!source) {
        return PreviewPalette;
    }
    const Result<std::optional<std::uint32_t>> offset = RomOffsetOf(*source);
    if (!offset) {
        return offset.Error();
    }
    // One star reaches the optional, two the offset itself; offset 0 is a valid ROM source and
    // does not count as missing.
    if (!*offset) {
        return ReadPaletteFile(*source);
    }
    if (!romPath) {
        return NoRomFor(*source);
    }
    return ReadRomPalette(*romPath, **offset);
}

} // namespace halvex::cli
