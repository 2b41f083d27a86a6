// Internal to the LZH codec and its tests: a parse of an input into literals and matches, and the
// stream it makes.
#pragma once

#include "uCompression/ByteStream.h"

#include <cstdint>
#include <span>
#include <vector>

namespace halvex::lzh {

struct ParseStep {
    std::uint16_t distance; // of a match; 0 for a literal
    std::uint8_t length;    // 1 for a literal
};
using Parse = std::vector<ParseStep>;

// The exact length in bits of the stream of parse over input, as the adaptive model codes it.
std::uint64_t StreamBits(std::span<const std::uint8_t> input, const Parse& parse);
// Writes that stream, through the same bit writer and model as the standard encoder.
void WriteStream(std::span<const std::uint8_t> input, const Parse& parse, ByteStream& output);

} // namespace halvex::lzh
