// The decoder of LZH streams: LZSS over a 4096-byte window with adaptive Huffman coding, and no
// header, since the decoded size is stored beside the stream.
#pragma once

#include "ByteStream.h"

#include <cstdint>

namespace halvex {

// A last match is written whole, so decoding may write this many bytes past the size asked for.
constexpr std::uint32_t LzhDecodeOverrun = 59;

// The most bytes a stream of streamBytes bytes can decode to: the cheapest symbol, a 60-byte
// match, takes at least 10 bits (a 1-bit code, then 9 bits of offset).
constexpr std::uint64_t LzhMostDecodedFrom(std::uint64_t streamBytes) {
    return streamBytes * 48 + LzhDecodeOverrun;
}

struct LzhDecodeResult {
    std::uint64_t inputBytesUsed; // input bytes whose bits the decoding used
    bool cutShort;                // the input ended before `size` bytes were decoded
};

// Decodes the stream at input's position into output until at least size bytes are written
// (up to LzhDecodeOverrun more). A stream that runs past the end of its input stops there, cut
// short: its inputBytesUsed then exceeds what the input held, and what was written is
// unspecified. Input is left after the last byte used.
LzhDecodeResult LzhDecode(ByteStream& input, ByteStream& output, std::uint32_t size);

} // namespace halvex
