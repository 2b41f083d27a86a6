/*
 * Builds the wording for sizes and runs beyond a limit. Nothing is checked here: callers compare
 * first and pass the offending number. Longer messages are assembled from the shorter ones, so a
 * shared phrase reads the same everywhere.
 */
#include "BlockLimits.h"

#include "uCompression/RleEncode.h"
#include "uMain/hex/HexNumber.h"

namespace halvex {

std::string TooLargeForABlock(std::uint64_t size) {
    return HexText(size) + " bytes, more than a graphics block can hold (16 MiB)";
}

std::string RomLimitText() {
    // Only the hexadecimal number follows MaxRomSize; the "16 MiB" is fixed text.
    return "the " + HexText(MaxRomSize) +
           " bytes a ROM can hold (16 MiB, the 68000's address space)";
}

Failure RomTooLarge(const std::string& romPath, std::uint64_t size) {
    return Failure{Quoted(romPath) + " is " + HexText(size) + " bytes, more than " +
                   RomLimitText()};
}

std::string UnsupportedRepeatCount(std::uint64_t repeat) {
    return "Unsupported repeat count: " + std::to_string(repeat);
}

std::string UncodableRunText(const std::string& inputName, std::uint64_t repeat) {
    return "'" + inputName + "': " + UnsupportedRepeatCount(repeat) +
           " (no RLE run code holds more than " + std::to_string(LongestRleRun) + " equal nibbles)";
}

} // namespace halvex
