#include "DemoRom.h"

#include "uCompression/ByteOrder.h"
#include "uCompression/LzhEncode.h"
#include "uCompression/RleEncode.h"

#include <cstring>
#include <span>

namespace halvex::demo {

namespace {

constexpr std::uint32_t FirstBlockOffset = 0x100; // counted from the table
constexpr std::string_view Title = "HALVEX DEMO ROM - NOT A GAME - ALL ART DRAWN BY CODE";

ByteStream MemoryOf(const Bytes& bytes) {
    ByteStream stream = ByteStream::CreateMemory(bytes.size());
    stream.Write(bytes.data(), bytes.size());
    stream.Seek(0, SeekOrigin::Start);
    return stream;
}

void PutBigEndian32(Bytes& rom, std::uint32_t at, std::uint32_t value) {
    for (int shift = 24, index = 0; shift >= 0; shift -= 8, ++index) {
        rom[at + static_cast<std::uint32_t>(index)] = static_cast<std::uint8_t>(value >> shift);
    }
}

void Put(Bytes& rom, std::uint32_t at, std::span<const std::uint8_t> bytes) {
    std::memcpy(rom.data() + at, bytes.data(), bytes.size());
}

} // namespace

Bytes RleArt() {
    return SunsetTiles();
}

Bytes BuildDemoRom() {
    // Filler that looks like other data, so that a stray write would show.
    Bytes rom(RomSize);
    std::uint32_t state = 0x1234567u;
    for (auto& byte : rom) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(state >> 16);
    }
    Put(rom, 0x100, std::span(reinterpret_cast<const std::uint8_t*>(Title.data()), Title.size()));

    // The table's two leading bytes are nobody's business; here they count the entries.
    rom[TableOffset] = 0;
    rom[TableOffset + 1] = static_cast<std::uint8_t>(EntryCount);
    std::uint32_t offset = FirstBlockOffset;
    for (std::uint32_t index = 0; index < EntryCount; ++index) {
        const Bytes art = Entries[index].art();
        ByteStream input = MemoryOf(art);
        ByteStream block = ByteStream::CreateMemory();
        LzhEncode(input, block, static_cast<std::uint32_t>(art.size()));
        const auto encoded = block.MemoryBytes();

        const std::uint32_t entry = TableOffset + 2 + 12 * index;
        PutBigEndian32(rom, entry, offset);
        PutBigEndian32(rom, entry + 4, static_cast<std::uint32_t>(art.size()));
        PutBigEndian32(rom, entry + 8, static_cast<std::uint32_t>(encoded.size()));
        Put(rom, TableOffset + offset, encoded);
        // Filler between blocks, so that a shorter block's leftover tail can be seen.
        offset = (offset + static_cast<std::uint32_t>(encoded.size()) + 0x1F) & ~0xFu;
    }

    ByteStream input = MemoryOf(RleArt());
    ByteStream block = ByteStream::CreateMemory();
    RleEncode(input, block, static_cast<std::uint32_t>(input.Size()));
    Put(rom, RlePosition, block.MemoryBytes());
    return rom;
}

} // namespace halvex::demo
