// The encoder of LZH streams (see LzhDecode.h).
#pragma once

#include "ByteStream.h"

#include <cstdint>

namespace halvex {

// Encodes input, from its position to its end, as an LZH stream at output's position: the
// format's own greedy parse, byte for byte. size is the number of input bytes and only tells
// whether there is anything to do: 0 writes nothing.
void LzhEncode(ByteStream& input, ByteStream& output, std::uint32_t size);

// The same input in the tightest stream it finds, for a block that has to fit a given space:
// any reader of the format reads it back to the same bytes. It searches the parse that costs the
// fewest bits and keeps the standard stream where that is shorter, so it is never longer. It
// takes a few times the standard encoder's time (some 10 ms for 8 KiB) and allocates about 28
// bytes per input byte and a third of a MiB.
void LzhEncodeBest(ByteStream& input, ByteStream& output, std::uint32_t size);

} // namespace halvex
