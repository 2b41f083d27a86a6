// Internal to the LZH codec and its tests: the bit writer and the encoding steps.
#pragma once

#include "HuffmanModel.h"
#include "uCompression/ByteStream.h"

#include <cstdint>

namespace halvex::lzh {

// Bits go out most significant first in each byte.
struct BitWriter {
    std::uint32_t OutBits = 0; // pending bits, the first at bit 15
    int OutBitCount = 0;       // how many; below 8 between calls
};

// Writes count bits (1 to 16) held left-aligned in the low 16 bits of bits.
void WriteBits(BitWriter& writer, ByteStream& output, int count, std::uint32_t bits);
// Writes the pending bits as a last byte, padded with zero bits.
void FlushBits(BitWriter& writer, ByteStream& output);
// Writes the symbol's code, then counts the symbol in the model.
void EncodeSymbol(HuffmanModel& model, BitWriter& writer, ByteStream& output, int symbol);
void EncodeMatchOffset(BitWriter& writer, ByteStream& output, int offset);

} // namespace halvex::lzh
