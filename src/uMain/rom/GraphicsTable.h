// The ROM's table of LZH blocks: two bytes that nothing reads, then 12-byte entries. Every
// position is counted from the table's start T in 32 bits, wrapping around.
#pragma once

#include "uCompression/ByteStream.h"
#include "uCompression/Result.h"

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

// "entry 0x1 of the table at 0x10000"
std::string EntryName(std::uint32_t table, std::uint32_t index);

// The entry's fields; nothing when it does not lie whole inside the ROM.
std::optional<GraphicsTableEntry> ReadGraphicsTableEntry(ByteStream& rom, std::uint32_t table,
                                                         std::uint32_t index);

// An entry whose fields can be what they say: it lies inside the ROM, its decoded size is within
// the block limit and its block starts inside the ROM (an empty block may start at its end).
// The failure is the reason alone ("its block at 0x81000 lies beyond the end of the ROM (0x80000
// bytes)"), for the caller to put after the entry's and the ROM's names.
Result<GraphicsTableEntry> ReadSoundGraphicsTableEntry(ByteStream& rom, std::uint32_t table,
                                                       std::uint32_t index);

struct DecodedEntryBlock {
    ByteStream bytes;            // a memory stream: the decoded size, or up to 59 bytes more
    std::uint64_t encodedLength; // the bytes of the ROM that the decoding used
};

// The block of a sound entry, decoded; the failure (a reason, as above) when it runs past the
// end of the ROM.
Result<DecodedEntryBlock> DecodeGraphicsTableBlock(ByteStream& rom, std::uint32_t table,
                                                   const GraphicsTableEntry& entry);

} // namespace halvex
