#pragma once

#include "uCompression/ByteStream.h"

#include <cstdint>

namespace halvex::baseline {

// The LZH decoder before its rewrite for speed; returns the input bytes used, and decodes a cut
// stream on from zero bits.
std::uint64_t BaselineLzhDecode(ByteStream& input, ByteStream& output, std::uint32_t size);

} // namespace halvex::baseline
