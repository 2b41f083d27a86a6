/*
 * Takes an entry of the table from raw fields to decoded bytes in three stages: read the fields,
 * check that they are plausible, then decode the block. The decoding stage repeats none of the
 * checks, so it relies on an entry that passed the second stage. All of them move the ROM stream's
 * position and do not put it back.
 */
#include "GraphicsTable.h"

#include "BlockLimits.h"
#include "uCompression/ByteOrder.h"
#include "uCompression/LzhDecode.h"
#include "uMain/hex/HexNumber.h"

#include <algorithm>

namespace halvex {

namespace {

std::string RomEnd(const ByteStream& rom) {
    return "the end of the ROM (" + HexText(rom.Size()) + " bytes)";
}

} // namespace

std::string EntryName(std::uint32_t table, std::uint32_t index) {
    return "entry " + HexText(index) + " of the table at " + HexText(table);
}

std::optional<GraphicsTableEntry> ReadGraphicsTableEntry(ByteStream& rom, std::uint32_t table,
                                                         std::uint32_t index) {
    // Table 0x10000 and index 1 give 0x1000E, so the three fields lie at 0x1000E, 0x10012 and
    // 0x10016.
    const std::uint32_t entry = GraphicsTableEntryPosition(table, index);
    // Added in 64 bits: an entry close to 0xFFFFFFFF would otherwise wrap to a small number and
    // pass.
    if (std::uint64_t{entry} + GraphicsTableEntrySize > rom.Size()) {
        return std::nullopt;
    }
    // The decoded size first, then the data offset: the order in which decoding needs them.
    rom.Seek(std::int64_t{entry} + 4, SeekOrigin::Start);
    const std::optional<std::uint32_t> decodedSize = ReadBigEndian32(rom);
    rom.Seek(entry, SeekOrigin::Start);
    const std::optional<std::uint32_t> dataOffset = ReadBigEndian32(rom);
    rom.Seek(std::int64_t{entry} + 8, SeekOrigin::Start);
    const std::optional<std::uint32_t> encodedSize = ReadBigEndian32(rom);
    // The range test does not rule out a failed read, so each field is still checked before it is
    // used.
    if (!decodedSize || !dataOffset || !encodedSize) {
        return std::nullopt;
    }
    return GraphicsTableEntry{*dataOffset, *decodedSize, *encodedSize};
}

Result<GraphicsTableEntry> ReadSoundGraphicsTableEntry(ByteStream& rom, std::uint32_t table,
                                                       std::uint32_t index) {
    const std::optional<GraphicsTableEntry> entry = ReadGraphicsTableEntry(rom, table, index);
    if (!entry) {
        return Failure{"it lies at " + HexText(GraphicsTableEntryPosition(table, index)) +
                       ", beyond " + RomEnd(rom)};
    }
    if (entry->decodedSize > MaxDecodedSize) {
        return Failure{"its decoded size is " + TooLargeForABlock(entry->decodedSize)};
    }
    const std::uint32_t block = BlockPosition(table, *entry);
    // In a ROM of 0x80000 bytes, a block at 0x80000 passes with decoded size 0 and fails with 1,
    // as no byte is left to decode. The encoded size is not examined.
    if (block > rom.Size() || (block == rom.Size() && entry->decodedSize != 0)) {
        return Failure{"its block at " + HexText(block) + " lies beyond " + RomEnd(rom)};
    }
    return *entry;
}

Result<DecodedEntryBlock> DecodeGraphicsTableBlock(ByteStream& rom, std::uint32_t table,
                                                   const GraphicsTableEntry& entry) {
    // Must not lie beyond the ROM's end, or the unsigned subtraction below would wrap and the room
    // would no longer be bounded by the bytes left.
    const std::uint32_t block = BlockPosition(table, entry);
    // Room for what the block can decode to, and no more: a size that the bytes left in the
    // ROM cannot reach costs nothing before the decoder finds the stream cut short.
    const std::uint64_t room =
        std::min<std::uint64_t>(std::uint64_t{entry.decodedSize} + LzhDecodeOverrun,
                                LzhMostDecodedFrom(rom.Size() - block));
    DecodedEntryBlock decoded{ByteStream::CreateMemory(static_cast<std::size_t>(room)), 0};
    // An empty block is finished without touching the ROM, and its encoded length stays 0.
    if (entry.decodedSize == 0) {
        return decoded;
    }
    rom.Seek(block, SeekOrigin::Start);
    const LzhDecodeResult result = LzhDecode(rom, decoded.bytes, entry.decodedSize);
    if (result.cutShort) {
        return Failure{"its block at " + HexText(block) + " runs past " + RomEnd(rom)};
    }
    // The length comes from what the decoder consumed, not from the entry's encodedSize field.
    decoded.encodedLength = result.inputBytesUsed;
    return decoded;
}

} // namespace halvex
