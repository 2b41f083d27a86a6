#pragma once

#include "ByteStream.h"

#include <cstdint>

namespace halvex {

// The longest run one run code holds: 131072 nibbles (a repeat count of 131071).
constexpr std::uint64_t LongestRleRun = 131072;

struct RleEncodeResult {
    // The repeat count (length - 1) of the first run longer than LongestRleRun, at which the
    // encoder stopped writing run codes; 0 when every run was coded.
    std::uint64_t uncodableRepeat = 0;

    bool Complete() const { return uncodableRepeat == 0; }
};

// Encodes count bytes of input, from position 0, as an RLE block at output's positions 0 on, and
// leaves output just after the header.
RleEncodeResult RleEncode(ByteStream& input, ByteStream& output, std::uint32_t count);

} // namespace halvex
