#include "BitWriter.h"

namespace halvex::lzh {

void WriteBits(BitWriter& writer, ByteStream& output, int count, std::uint32_t bits) {
    writer.OutBits |= bits >> writer.OutBitCount;
    writer.OutBitCount += count;
    if (writer.OutBitCount < 8) {
        return;
    }
    output.WriteByte(static_cast<std::uint8_t>(writer.OutBits >> 8));
    writer.OutBitCount -= 8;
    if (writer.OutBitCount >= 8) {
        output.WriteByte(static_cast<std::uint8_t>(writer.OutBits));
        writer.OutBitCount -= 8;
        // The bits of this call that did not fit move up to bit 15.
        writer.OutBits = bits << (count - writer.OutBitCount);
    } else {
        writer.OutBits <<= 8;
    }
}

void FlushBits(BitWriter& writer, ByteStream& output) {
    if (writer.OutBitCount != 0) {
        output.WriteByte(static_cast<std::uint8_t>(writer.OutBits >> 8));
    }
}

void EncodeSymbol(HuffmanModel& model, BitWriter& writer, ByteStream& output, int symbol) {
    // The code is the branch bits from the root down, gathered here from the leaf up. A tree
    // whose root stays below RebuildFreq is at most 21 levels deep, so 64 bits hold any code.
    std::uint64_t code = 0;
    int length = 0;
    for (int node = model.Parent[NodeCount + symbol]; node != RootNode; node = model.Parent[node]) {
        code = (code >> 1) | (static_cast<std::uint64_t>(node & 1) << 63);
        ++length;
    }
    // Codes longer than WriteBits takes go out in pieces, root first.
    for (; length > 16; length -= 16, code <<= 16) {
        WriteBits(writer, output, 16, static_cast<std::uint32_t>(code >> 48));
    }
    WriteBits(writer, output, length, static_cast<std::uint32_t>(code >> 48));
    UpdateHuffmanModel(model, symbol);
}

void EncodeMatchOffset(BitWriter& writer, ByteStream& output, int offset) {
    const int high = offset / 64;
    WriteBits(writer, output, OffsetCodeLen[high],
              static_cast<std::uint32_t>(OffsetCode[high]) << 8);
    WriteBits(writer, output, 6, static_cast<std::uint32_t>(offset % 64) << 10);
}

} // namespace halvex::lzh
