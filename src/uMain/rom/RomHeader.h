// The header of a Mega Drive ROM image: "SEGA" at 0x100, the names and addresses the console
// and its games read, and the 16-bit checksum at 0x18E that a game may test at start-up. Pure
// functions on the image's bytes.
#pragma once

#include "uCompression/Result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace halvex {

constexpr std::uint32_t RomHeaderOffset = 0x100;
constexpr std::uint32_t RomChecksumOffset = 0x18E;
// The checksum covers the image from here to its end.
constexpr std::uint32_t RomChecksumStart = 0x200;

struct RomHeader {
    // For display: printable ASCII, other bytes as '.', trailing blanks and zeros dropped.
    std::string consoleName;   // 0x100, 16 bytes
    std::string domesticTitle; // 0x120, 48 bytes
    std::string overseasTitle; // 0x150, 48 bytes
    std::uint16_t storedChecksum = 0;
    std::uint32_t romStart = 0; // 0x1A0
    std::uint32_t romEnd = 0;   // 0x1A4, the last byte's address
};

// An image has a header when it holds all of it (0x200 bytes) and it starts with "SEGA".
bool HasRomHeader(std::span<const std::uint8_t> rom);
std::optional<RomHeader> ReadRomHeader(std::span<const std::uint8_t> rom);

// The sum, modulo 65536, of the big-endian words from 0x200 to the end; an odd last byte is the
// high byte of a word.
std::uint16_t ComputeRomChecksum(std::span<const std::uint8_t> rom);
// False also for an image without a header.
bool RomChecksumAgrees(std::span<const std::uint8_t> rom);
// Stores the computed checksum in the header; refused for an image without one.
Status WriteRomChecksum(std::span<std::uint8_t> rom);

} // namespace halvex
