#pragma once

#include "ByteStream.h"
#include "LzhModel.h"

#include <cstdint>

namespace halvex {

// Encodes input, from its position to its end, as an LZH stream at output's position. size is
// the number of input bytes and only tells whether there is anything to do: 0 writes nothing.
void LzhEncode(ByteStream& input, ByteStream& output, std::uint32_t size);

// The encoding steps, on a state that ResetLzhState and InitHuffmanModel have prepared.
void InitMatchTree(LzhState& state);
// Adds ring position to its tree and leaves the longest, nearest match met in MatchLength and
// MatchOffset.
void InsertMatchNode(LzhState& state, int position);
void DeleteMatchNode(LzhState& state, int position);
void EncodeSymbol(LzhState& state, ByteStream& output, int symbol);
void EncodeMatchOffset(LzhState& state, ByteStream& output, int offset);
// Writes count bits (1-16) held left-aligned in bits.
void WriteBits(LzhState& state, ByteStream& output, int count, std::uint32_t bits);
void FlushBits(LzhState& state, ByteStream& output);

} // namespace halvex
