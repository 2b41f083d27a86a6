// What an RLE block in a ROM looks like from outside: where it ends and what it decodes to.
#pragma once

#include "uCompression/ByteStream.h"
#include "uCompression/Result.h"

#include <cstdint>
#include <optional>
#include <string>

namespace halvex {

struct RleBlockExtent {
    std::uint32_t decodedSize; // the bytes it decodes to: its header, rounded down to words
    std::uint64_t length;      // its header and the run codes that reach that size
};

// The RLE block at position, when one is there: a header between 4 bytes and the block limit,
// and run codes that reach it. Zeros or other data that only happen to parse are no block.
std::optional<RleBlockExtent> RleBlockAt(ByteStream& rom, std::uint64_t position);

// Decodes the RLE block at input's position, whose header says header, within the block limit;
// a failure names the block as `block` does ("the RLE block at 0x60000 in 'rom.bin'").
Result<ByteStream> DecodeRleBlock(ByteStream& input, std::uint32_t header,
                                  const std::string& block);

} // namespace halvex
