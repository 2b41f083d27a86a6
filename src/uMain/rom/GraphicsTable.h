// The ROM's table of LZH blocks: two bytes that nothing reads, then 12-byte entries. Every
// position is counted from the table's start T in 32 bits, wrapping around.
#pragma once

#include "uCompression/ByteStream.h"

#include <cstdint>
#include <optional>
#include <string>

namespace halvex {

constexpr std::uint32_t GraphicsTableEntrySize = 12;

struct GraphicsTableEntry {
    std::uint32_t dataOffset;  // the block lies at T + dataOffset
    std::uint32_t decodedSize; // what the block decodes to
    std::uint32_t encodedSize; // the block's length
};

// T + 2 + 12 x index.
constexpr std::uint32_t GraphicsTableEntryPosition(std::uint32_t table, std::uint32_t index) {
    return table + 2 + GraphicsTableEntrySize * index;
}

constexpr std::uint32_t BlockPosition(std::uint32_t table, const GraphicsTableEntry& entry) {
    return table + entry.dataOffset;
}

// Nothing when the entry does not lie whole inside the ROM.
std::optional<GraphicsTableEntry> ReadGraphicsTableEntry(ByteStream& rom, std::uint32_t table,
                                                         std::uint32_t index);

// What an entry says and whether its block can be what it says.
struct EntryInspection {
    GraphicsTableEntry entry;
    std::uint32_t blockPosition;
    std::uint64_t bytesUsed; // of the block, by decoding it
    // Empty when the entry is sound: its block lies in the ROM, decodes within it, and the
    // decoder uses exactly the encoded size.
    std::string problem;
};

// Nothing when the entry lies outside the ROM.
std::optional<EntryInspection> InspectGraphicsTableEntry(ByteStream& rom, std::uint32_t table,
                                                         std::uint32_t index);

} // namespace halvex
