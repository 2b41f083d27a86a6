#include "GraphicsTable.h"

#include "BlockLimits.h"
#include "uMain/hex/HexNumber.h"
#include "uCompression/ByteOrder.h"
#include "uCompression/LzhDecode.h"

namespace halvex {

std::optional<GraphicsTableEntry> ReadGraphicsTableEntry(ByteStream& rom, std::uint32_t table,
                                                         std::uint32_t index) {
    const std::uint32_t entry = GraphicsTableEntryPosition(table, index);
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
    if (!decodedSize || !dataOffset || !encodedSize) {
        return std::nullopt;
    }
    return GraphicsTableEntry{*dataOffset, *decodedSize, *encodedSize};
}

std::optional<EntryInspection> InspectGraphicsTableEntry(ByteStream& rom, std::uint32_t table,
                                                         std::uint32_t index) {
    const std::optional<GraphicsTableEntry> entry = ReadGraphicsTableEntry(rom, table, index);
    if (!entry) {
        return std::nullopt;
    }
    EntryInspection inspection{*entry, BlockPosition(table, *entry), 0, ""};
    if (entry->decodedSize > MaxDecodedSize) {
        inspection.problem = "decoded size above 16 MiB";
    } else if (inspection.blockPosition >= rom.Size() && entry->decodedSize != 0) {
        inspection.problem = "block beyond the end of the ROM";
    } else {
        rom.Seek(inspection.blockPosition, SeekOrigin::Start);
        ByteStream decoded = ByteStream::CreateMemory(entry->decodedSize + MaxMatch);
        inspection.bytesUsed = LzhDecode(rom, decoded, entry->decodedSize).inputBytesUsed;
        if (inspection.bytesUsed > rom.Size() - inspection.blockPosition) {
            inspection.problem = "block runs past the end of the ROM";
        } else if (inspection.bytesUsed != entry->encodedSize) {
            inspection.problem =
                "decoding uses " + HexText(inspection.bytesUsed) + " bytes, not the encoded size";
        }
    }
    return inspection;
}

} // namespace halvex
