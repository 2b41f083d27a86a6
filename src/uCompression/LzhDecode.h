#pragma once

#include "ByteStream.h"
#include "LzhModel.h"

#include <cstdint>

namespace halvex {

// Decodes the LZH stream at input's position into output until at least size bytes are written
// (a last match is written whole, so up to 59 more). Missing input reads as zero bits.
// Returns the number of input bytes that hold the bits the decoding used; more than the input
// held means the stream was cut short. Nothing else is reported.
std::uint64_t LzhDecode(ByteStream& input, ByteStream& output, std::uint32_t size);

// The decoding steps, on a state that InitHuffmanModel has prepared.
int ReadBit(LzhState& state, ByteStream& input);
int ReadBits8(LzhState& state, ByteStream& input);
int DecodeSymbol(LzhState& state, ByteStream& input);
int DecodeMatchOffset(LzhState& state, ByteStream& input);

} // namespace halvex
