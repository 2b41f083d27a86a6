#include "LzhDecode.h"

#include "lzh/BitReader.h"

#include <cstring>

namespace halvex {

using namespace lzh;

LzhDecodeResult LzhDecode(ByteStream& input, ByteStream& output, std::uint32_t size) {
    if (size == 0) {
        return {0, false};
    }
    HuffmanModel model;
    InitHuffmanModel(model);
    BitReader reader(input);
    // Positions the stream has not written yet: spaces, then zeros where it starts writing.
    std::uint8_t ring[RingSize];
    std::memset(ring, ' ', RingStart);
    std::memset(ring + RingStart, 0, RingSize - RingStart);

    unsigned ringPosition = RingStart;
    std::uint64_t written = 0;
    while (written < size) {
        const int symbol = DecodeSymbol(model, reader);
        const int offset = symbol < FirstSymbolOfMatch ? 0 : DecodeMatchOffset(reader);
        if (reader.PastEnd()) {
            reader.ReturnUnusedBytes();
            return {reader.BytesUsed(), true};
        }
        if (symbol < FirstSymbolOfMatch) {
            const auto byte = static_cast<std::uint8_t>(symbol);
            output.WriteByte(byte);
            ring[ringPosition] = byte;
            ringPosition = (ringPosition + 1) % RingSize;
            ++written;
            continue;
        }
        // Byte by byte, so that a match may repeat bytes it has just written.
        unsigned from = (ringPosition - static_cast<unsigned>(offset) - 1) % RingSize;
        for (int length = symbol - MatchLengthBias; length > 0; --length) {
            const std::uint8_t byte = ring[from];
            output.WriteByte(byte);
            ring[ringPosition] = byte;
            ringPosition = (ringPosition + 1) % RingSize;
            from = (from + 1) % RingSize;
            ++written;
        }
    }
    reader.ReturnUnusedBytes();
    return {reader.BytesUsed(), false};
}

} // namespace halvex
