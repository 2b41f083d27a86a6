// A ROM image of our own for trying Halvex out and for its tests: a Mega Drive header with a
// correct checksum, a palette, a graphics table of LZH blocks and an RLE block, among filler
// bytes. It is no game.
#pragma once

#include "DemoArt.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace halvex::demo {

constexpr std::uint32_t RomSize = 0x80000;
constexpr std::uint32_t TableOffset = 0x10000;
constexpr std::uint32_t RlePosition = 0x60000;
// The colour words the art is meant to be seen in.
constexpr std::uint32_t PalettePosition = 0xF000;
// After each block, free room (0xFF bytes) that an edited block a little longer may take.
constexpr std::uint32_t BlockRoom = 0x200;
constexpr std::uint8_t RoomFiller = 0xFF;

constexpr std::string_view DomesticTitle = "HALVEX DEMO ROM";
constexpr std::string_view OverseasTitle = "HALVEX DEMO ROM: ART DRAWN BY CODE";

// 16 distinct colours of the demo's own, for the art's indices as the preview palette uses
// them: 1 black, 2-3 browns, 4-7 blues, 8-11 reds to yellow, 12-15 greys to white; 0, which
// the preview shows black too, is a dark violet here.
constexpr std::array<std::uint16_t, 16> PaletteColorWords = {
    0x0402, 0x0000, 0x008E, 0x0268, 0x0400, 0x0C20, 0x0E82, 0x0EE4,
    0x0004, 0x002C, 0x004E, 0x04EE, 0x0444, 0x0888, 0x0CCC, 0x0EEE,
};

struct DemoEntry {
    std::string_view name;
    Bytes (*art)();
};

// The table's entries, in order.
constexpr DemoEntry Entries[] = {
    {"font", FontTiles},
    {"patterns, two bands", PatternTiles},
    {"starry sky, long enough to pass a rebuild of the LZH model", SkyTiles},
    {"banner", [] { return BannerTiles("HALVEX DEMO ROM\n\nNOT A GAME: ART DRAWN BY CODE\n"); }},
};
constexpr std::uint32_t EntryCount = std::size(Entries);

// The decoded bytes of the RLE block at RlePosition.
Bytes RleArt();

Bytes BuildDemoRom();

} // namespace halvex::demo
