#pragma once

#include "ByteStream.h"

#include <cstdint>

namespace halvex {

enum class RleEncodeResult {
    Complete,
    UnsupportedRun, // a run too long for any run code: the block lacks its runs from there on
};

// Encodes count bytes of input, from position 0, as an RLE block at output's positions 0 on, and
// leaves output just after the header. A run no code can hold is shown as an error notice.
RleEncodeResult RleEncode(ByteStream& input, ByteStream& output, std::uint32_t count);

} // namespace halvex
