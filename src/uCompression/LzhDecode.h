#pragma once

#include "ByteStream.h"
#include "LzhModel.h"

#include <cstdint>

namespace halvex {

// A last match is written whole, so decoding may write this many bytes past the size asked for.
constexpr std::uint32_t LzhDecodeOverrun = MaxMatch - 1;

struct LzhDecodeResult {
    std::uint64_t inputBytesUsed; // input bytes whose bits the decoding used
    bool cutShort;                // the input ended before `size` bytes were decoded
};

// Decodes the LZH stream at input's position into output until at least size bytes are written
// (up to LzhDecodeOverrun more).
LzhDecodeResult LzhDecode(ByteStream& input, ByteStream& output, std::uint32_t size);

// The decoding steps, on a state that InitHuffmanModel has prepared.
int ReadBit(LzhState& state, ByteStream& input);
int ReadBits8(LzhState& state, ByteStream& input);
int DecodeSymbol(LzhState& state, ByteStream& input);
int DecodeMatchOffset(LzhState& state, ByteStream& input);

} // namespace halvex
