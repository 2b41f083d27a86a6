/*
 * Reads the Mega Drive header of a ROM image held in memory, and computes, compares and stores its
 * checksum. Every function that touches header fields asks HasRomHeader first, because the byte
 * readers do no bounds checks of their own. Numbers are big-endian, as the 68000 stores them.
 */
#include "RomHeader.h"

#include <string_view>

namespace halvex {

namespace {

constexpr std::string_view HeaderMark = "SEGA";

std::uint16_t BigEndian16(std::span<const std::uint8_t> rom, std::uint32_t at) {
    return static_cast<std::uint16_t>(rom[at] << 8 | rom[at + 1]);
}

std::uint32_t BigEndian32(std::span<const std::uint8_t> rom, std::uint32_t at) {
    return std::uint32_t{BigEndian16(rom, at)} << 16 | BigEndian16(rom, at + 2);
}

// Trims only the end, then replaces each byte outside printable ASCII with a dot: "AB", a zero,
// "C" and two blanks give "AB.C". A field of blanks gives an empty text.
std::string DisplayText(std::span<const std::uint8_t> bytes) {
    // Unused room in a field is blanks, or in some images zeros.
    while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == 0)) {
        bytes = bytes.first(bytes.size() - 1);
    }
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
    }
    return text;
}

} // namespace

bool HasRomHeader(std::span<const std::uint8_t> rom) {
    // The length test comes first, since the view below reads the image directly. Only the leading
    // four characters are compared, so any longer console name starting with them passes.
    return rom.size() >= RomChecksumStart &&
           std::string_view(reinterpret_cast<const char*>(rom.data() + RomHeaderOffset),
                            HeaderMark.size()) == HeaderMark;
}

std::optional<RomHeader> ReadRomHeader(std::span<const std::uint8_t> rom) {
    if (!HasRomHeader(rom)) {
        return std::nullopt;
    }
    RomHeader header;
    header.consoleName = DisplayText(rom.subspan(0x100, 16));
    header.domesticTitle = DisplayText(rom.subspan(0x120, 48));
    header.overseasTitle = DisplayText(rom.subspan(0x150, 48));
    header.storedChecksum = BigEndian16(rom, RomChecksumOffset);
    header.romStart = BigEndian32(rom, 0x1A0);
    header.romEnd = BigEndian32(rom, 0x1A4);
    return header;
}

// Adds the big-endian words after the header and keeps the low 16 bits: 0xFFFF + 0x0002 gives
// 0x0001. Overflow of the 32-bit sum does no harm, as it drops only higher bits. An image that
// ends before the start gives 0.
std::uint16_t ComputeRomChecksum(std::span<const std::uint8_t> rom) {
    std::uint32_t sum = 0;
    std::size_t at = RomChecksumStart;
    for (; at + 1 < rom.size(); at += 2) {
        sum += static_cast<std::uint32_t>(rom[at] << 8 | rom[at + 1]);
    }
    // An odd last byte counts as the high half of a word whose low half is zero: 0x12 adds 0x1200.
    if (at < rom.size()) {
        sum += static_cast<std::uint32_t>(rom[at] << 8);
    }
    return static_cast<std::uint16_t>(sum);
}

bool RomChecksumAgrees(std::span<const std::uint8_t> rom) {
    // The header test guards the read of the stored checksum, so an image without a header never
    // agrees.
    return HasRomHeader(rom) && BigEndian16(rom, RomChecksumOffset) == ComputeRomChecksum(rom);
}

Status WriteRomChecksum(std::span<std::uint8_t> rom) {
    if (!HasRomHeader(rom)) {
        return Failure{"the image has no Mega Drive header (\"SEGA\" at 0x100): it has no "
                       "checksum to set"};
    }
    // The sum begins past the header, so storing it there does not change it and a second call
    // writes the same value.
    const std::uint16_t checksum = ComputeRomChecksum(rom);
    rom[RomChecksumOffset] = static_cast<std::uint8_t>(checksum >> 8);
    rom[RomChecksumOffset + 1] = static_cast<std::uint8_t>(checksum);
    return {};
}

} // namespace halvex
