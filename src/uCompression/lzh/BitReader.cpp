#include "BitReader.h"

namespace halvex::lzh {

BitReader::BitReader(ByteStream& input)
    : input_(input), start_(input.Position()),
      available_(input.Size() > start_ ? input.Size() - start_ : 0) {}

void BitReader::ReturnUnusedBytes() {
    const std::uint64_t used = BytesUsed() < available_ ? BytesUsed() : available_;
    input_.Seek(static_cast<std::int64_t>(start_ + used), SeekOrigin::Start);
}

// Keeps 9 to 16 bits at hand, a byte at a time.
void BitReader::Refill() {
    while (bitCount_ <= 8) {
        std::uint8_t byte = 0;
        if (taken_ < available_) {
            input_.ReadByte(byte);
        }
        bits_ |= static_cast<std::uint32_t>(byte) << (8 - bitCount_);
        bitCount_ += 8;
        ++taken_;
    }
}

int BitReader::ReadBit() {
    Refill();
    const int bit = static_cast<int>((bits_ >> 15) & 1);
    bits_ <<= 1;
    --bitCount_;
    return bit;
}

int BitReader::ReadBits8() {
    Refill();
    const int bits = static_cast<int>((bits_ >> 8) & 0xFF);
    bits_ <<= 8;
    bitCount_ -= 8;
    return bits;
}

int DecodeSymbol(HuffmanModel& model, BitReader& reader) {
    int node = model.Child[RootNode];
    while (node < NodeCount) {
        node = model.Child[node + reader.ReadBit()];
    }
    const int symbol = node - NodeCount;
    UpdateHuffmanModel(model, symbol);
    return symbol;
}

int DecodeMatchOffset(BitReader& reader) {
    int bits = reader.ReadBits8();
    const int high = OffsetHighByByte[bits];
    // The first 8 bits hold the prefix code and the first of the lower bits.
    for (int more = OffsetLenByByte[bits] - 2; more > 0; --more) {
        bits = 2 * bits + reader.ReadBit();
    }
    return high * 64 + (bits & 63);
}

} // namespace halvex::lzh
