#include "LzhDecode.h"

#include <algorithm>
#include <cstring>

namespace halvex {

namespace {

// Tops the bit buffer up to 9-16 bits, one input byte at a time; past the end of the input the
// bytes read as 0.
inline void RefillBits(LzhState& state, ByteStream& input) {
    while (state.InBitCount <= 8) {
        std::uint8_t byte = 0;
        input.ReadByte(byte);
        state.InBits |= static_cast<std::uint32_t>(byte) << (8 - state.InBitCount);
        state.InBitCount = static_cast<std::uint8_t>(state.InBitCount + 8);
        ++state.InBytesTaken;
    }
}

} // namespace

int ReadBit(LzhState& state, ByteStream& input) {
    RefillBits(state, input);
    const int bit = static_cast<int>((state.InBits >> 15) & 1);
    state.InBits <<= 1;
    --state.InBitCount;
    return bit;
}

int ReadBits8(LzhState& state, ByteStream& input) {
    RefillBits(state, input);
    const int bits = static_cast<int>((state.InBits >> 8) & 0xFF);
    state.InBits <<= 8;
    state.InBitCount = static_cast<std::uint8_t>(state.InBitCount - 8);
    return bits;
}

int DecodeSymbol(LzhState& state, ByteStream& input) {
    int node = state.Child[RootNode];
    while (node < NodeCount) {
        node = state.Child[node + ReadBit(state, input)];
    }
    const int symbol = node - NodeCount;
    UpdateHuffmanModel(state, symbol);
    return symbol;
}

int DecodeMatchOffset(LzhState& state, ByteStream& input) {
    int bits = ReadBits8(state, input);
    const int high = OffsetHighByByte[bits];
    // The first 8 bits hold the prefix code and the first low bits; read the rest.
    for (int more = OffsetLenByByte[bits] - 2; more > 0; --more) {
        bits = 2 * bits + ReadBit(state, input);
    }
    return high * 64 + (bits & 63);
}

LzhDecodeResult LzhDecode(ByteStream& input, ByteStream& output, std::uint32_t size) {
    LzhState state;
    ResetLzhState(state);
    if (size == 0) {
        return {0, false};
    }
    const std::uint64_t available = input.Size() - std::min(input.Size(), input.Position());
    InitHuffmanModel(state);
    std::memset(state.Ring, ' ', RingStart);

    unsigned ringPosition = RingStart;
    std::uint64_t written = 0;
    while (written < size) {
        const int symbol = DecodeSymbol(state, input);
        if (symbol < FirstSymbolOfMatch) {
            const auto byte = static_cast<std::uint8_t>(symbol);
            output.WriteByte(byte);
            state.Ring[ringPosition] = byte;
            ringPosition = (ringPosition + 1) % RingSize;
            ++written;
        } else {
            const int offset = DecodeMatchOffset(state, input);
            // Byte by byte, so that a match may repeat bytes it has just written.
            unsigned from = (ringPosition - static_cast<unsigned>(offset) - 1) % RingSize;
            for (int length = symbol - MatchLengthBias; length > 0; --length) {
                const std::uint8_t byte = state.Ring[from];
                output.WriteByte(byte);
                state.Ring[ringPosition] = byte;
                ringPosition = (ringPosition + 1) % RingSize;
                from = (from + 1) % RingSize;
                ++written;
            }
        }
    }
    // Whole bytes still in the buffer were taken in ahead of need.
    const std::uint64_t used = state.InBytesTaken - state.InBitCount / 8;
    return {used, used > available};
}

} // namespace halvex
