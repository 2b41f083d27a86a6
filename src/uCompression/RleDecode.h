#pragma once

#include "ByteStream.h"

#include <cstdint>
#include <optional>

namespace halvex {

enum class RleDecodeResult {
    Complete, // the decoded size was reached (or was below 4: nothing to decode)
    CutShort, // the input ended first; nothing was written
    TooLarge, // the header says more than the caller's limit; nothing was read past it
};

// Decodes the RLE block at input's position (header and run codes) and writes its 4 x (size div
// 4) bytes to output in one write, unless its header says more than maxSize bytes. Reads only
// what it needs: input is left just after the last run code used.
RleDecodeResult RleDecode(ByteStream& input, ByteStream& output, std::uint32_t maxSize);

// The length in bytes of the RLE block at input's position: its header and the run codes that
// reach its decoded size. Nothing when the input ends first.
std::optional<std::uint64_t> RleBlockLength(ByteStream& input);

} // namespace halvex
