#include "DemoRom.h"

#include "uCompression/ByteOrder.h"
#include "uCompression/LzhEncode.h"
#include "uCompression/RleEncode.h"
#include "uMain/rom/RomHeader.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace halvex::demo {

namespace {

constexpr std::uint32_t FirstBlockOffset = 0x100; // counted from the table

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

// Text in a header field of `length` bytes, padded with blanks.
void PutText(Bytes& rom, std::uint32_t at, std::size_t length, std::string_view text) {
    std::memset(rom.data() + at, ' ', length);
    std::memcpy(rom.data() + at, text.data(), std::min(text.size(), length));
}

// The header as the console and the game's own start-up code read it; the checksum comes last.
void PutHeader(Bytes& rom) {
    PutText(rom, 0x100, 16, "SEGA MEGA DRIVE");
    PutText(rom, 0x110, 16, "(C)HLVX 2026.JAN");
    PutText(rom, 0x120, 48, DomesticTitle);
    PutText(rom, 0x150, 48, OverseasTitle);
    PutText(rom, 0x180, 14, "GM 00000000-00");
    PutText(rom, 0x190, 16, "J");
    PutBigEndian32(rom, 0x1A0, 0);
    PutBigEndian32(rom, 0x1A4, RomSize - 1);
    PutBigEndian32(rom, 0x1A8, 0xFF0000); // work RAM
    PutBigEndian32(rom, 0x1AC, 0xFFFFFF);
    PutText(rom, 0x1B0, 12, ""); // no backup RAM
    PutText(rom, 0x1BC, 12, ""); // no modem
    PutText(rom, 0x1C8, 40, "NOT A GAME: A ROM IMAGE FOR HALVEX");
    PutText(rom, 0x1F0, 16, "JUE");
}

void PutRoom(Bytes& rom, std::uint32_t at) {
    std::memset(rom.data() + at, RoomFiller, BlockRoom);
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
    PutHeader(rom);
    for (std::size_t index = 0; index < PaletteColorWords.size(); ++index) {
        rom[PalettePosition + 2 * index] = static_cast<std::uint8_t>(PaletteColorWords[index] >> 8);
        rom[PalettePosition + 2 * index + 1] = static_cast<std::uint8_t>(PaletteColorWords[index]);
    }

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
        const std::uint32_t end = offset + static_cast<std::uint32_t>(encoded.size());
        PutRoom(rom, TableOffset + end);
        // Then filler up to the next block, so that a stray write can be seen.
        offset = (end + BlockRoom + 0x1F) & ~0xFu;
    }

    ByteStream input = MemoryOf(RleArt());
    ByteStream block = ByteStream::CreateMemory();
    RleEncode(input, block, static_cast<std::uint32_t>(input.Size()));
    Put(rom, RlePosition, block.MemoryBytes());
    PutRoom(rom, RlePosition + static_cast<std::uint32_t>(block.Size()));
    // Cannot fail: the header is there.
    static_cast<void>(WriteRomChecksum(rom));
    return rom;
}

} // namespace halvex::demo
