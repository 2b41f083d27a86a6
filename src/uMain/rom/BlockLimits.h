// The limits every operation and command shares, each with the one text that tells the user.
#pragma once

#include "uCompression/Result.h"

#include <cstdint>
#include <string>

namespace halvex {

// No graphics block of the game comes near this; a larger decoded size means a wrong position
// or a damaged table. Inputs for compression share the limit, so that what encodes decodes.
constexpr std::uint32_t MaxDecodedSize = 16 * 1024 * 1024;

// The 68000's whole address space: no operation makes a ROM larger.
constexpr std::uint64_t MaxRomSize = 16 * 1024 * 1024;

// "0x1000001 bytes, more than a graphics block can hold (16 MiB)"
std::string TooLargeForABlock(std::uint64_t size);

// "the 0x1000000 bytes a ROM can hold (16 MiB, the 68000's address space)"
std::string RomLimitText();

// "'rom.bin' is 0x1000001 bytes, more than the 0x1000000 bytes a ROM can hold (...)"
Failure RomTooLarge(const std::string& romPath, std::uint64_t size);

// The RLE encoder's words for a run too long for any run code: "Unsupported repeat count: 131073".
std::string UnsupportedRepeatCount(std::uint64_t repeat);

// One line about data holding such a run: "'in.bin': Unsupported repeat count: 131073 (no RLE
// run code holds more than 131072 equal nibbles)".
std::string UncodableRunText(const std::string& inputName, std::uint64_t repeat);

} // namespace halvex
