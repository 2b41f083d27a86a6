// The encoder of LZH streams (see LzhDecode.h).
#pragma once

#include "ByteStream.h"

#include <cstdint>

namespace halvex {

// Encodes input, from its position to its end, as an LZH stream at output's position: the
// format's own greedy parse, byte for byte. size is the number of input bytes and only tells
// whether there is anything to do: 0 writes nothing.
void LzhEncode(ByteStream& input, ByteStream& output, std::uint32_t size);

} // namespace halvex
