// A ROM image of our own for trying Halvex out and for its tests: a graphics table of LZH blocks
// and an RLE block, among filler bytes. It is no game.
#pragma once

#include "DemoArt.h"

#include <cstdint>
#include <iterator>
#include <string_view>

namespace halvex::demo {

constexpr std::uint32_t RomSize = 0x80000;
constexpr std::uint32_t TableOffset = 0x10000;
constexpr std::uint32_t RlePosition = 0x60000;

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
