// The LZH decoder as it was before its rewrite for speed, kept as the benchmarks' baseline: the
// same output, one bit and one byte at a time, with one state for both directions that every call
// zeroes.
#include "BaselineLzhDecode.h"

#include <array>
#include <cstring>

namespace halvex::baseline {

namespace {

constexpr int RingSize = 4096;                 // the sliding window; positions modulo 4096
constexpr int MaxMatch = 60;                   // longest match, and the encoder's look-ahead
constexpr int MatchThreshold = 2;              // repeats this short go out as literals
constexpr int RingStart = RingSize - MaxMatch; // 4036: the first ring position written
constexpr int SymbolCount = 256 + MaxMatch - MatchThreshold; // 314: literals, then lengths 3-60
constexpr int NodeCount = 2 * SymbolCount - 1; // 627 tree positions; also the leaf mark base
constexpr int RootNode = NodeCount - 1;        // 626
constexpr std::uint32_t RebuildFreq = 0x8000;  // root frequency at which the tree is rebuilt
constexpr int FirstSymbolOfMatch = 256;        // symbol s >= 256 is a match of s - 253 bytes
constexpr int MatchLengthBias = FirstSymbolOfMatch - (MatchThreshold + 1); // 253

// The whole working state of one encode or decode. Each call owns one, reset at its start, so
// calls can run side by side.
struct LzhState {
    // Huffman tree. Freq[x] is the frequency of the node at position x (0-626), non-decreasing
    // over the positions; Freq[627] is a 0xFFFF sentinel that stops upward scans.
    std::uint32_t Freq[NodeCount + 1];
    // Parent[x] is the parent position of the node at x, Parent[626] = 0 for the root (position
    // 0 always holds a leaf, so 0 can mark "none"). Parent[627 + s] is the leaf of symbol s.
    std::int32_t Parent[NodeCount + SymbolCount];
    // Child[x] of an internal node is its bit-0 child (the bit-1 child is Child[x] + 1); a leaf
    // holds 627 + its symbol, so 627 or more marks a leaf.
    std::int32_t Child[NodeCount];

    // Bit reader: pending input bits, the next one at bit 15, and how many are valid.
    std::uint32_t InBits;
    std::uint8_t InBitCount;
    // Not part of the format: bytes the reader has taken in, counting the zero bytes it makes
    // up past the end of the input.
    std::uint64_t InBytesTaken;

    // The window, plus 59 bytes mirroring positions 0-58 so that the encoder can compare 60
    // bytes from any position without wrapping. The decoder uses 0-4095 only.
    std::uint8_t Ring[RingSize + MaxMatch - 1];

    // Encoder's match trees: one binary tree per first byte over the ring positions, ordered by
    // the 60 bytes from each position. TreeRight[4097 + c] is the root of the tree for byte c.
    // TreeParent[p] is NoNode for a position outside the trees; index 4096 absorbs writes made
    // through an empty link.
    std::int32_t TreeLeft[RingSize + 1];
    std::int32_t TreeRight[RingSize + 1 + 256];
    std::int32_t TreeParent[RingSize + 1];
    // Best match of the last insertion: its offset (distance - 1) and length.
    std::int32_t MatchOffset;
    std::int32_t MatchLength;

    // Bit writer: pending output bits left-aligned at bit 15, and how many (below 8 between
    // calls).
    std::uint32_t OutBits;
    std::uint8_t OutBitCount;

    // Not part of the format: LastOfFreq[f] is the last tree position whose frequency is f,
    // valid while any position has frequency f. It finds the exchange position of an update in
    // one step instead of a scan, with the same result.
    std::int16_t LastOfFreq[RebuildFreq + 1];
};

void RebuildHuffmanModel(LzhState& state);

constexpr std::uint8_t CodeLengthOfHigh(int high) {
    return high < 1 ? 3 : high < 4 ? 4 : high < 12 ? 5 : high < 24 ? 6 : high < 48 ? 7 : 8;
}

// Canonical in the order of u: each code is the previous plus one, extended with zero bits on
// the right when the length grows.
constexpr std::array<std::uint8_t, 64> BuildOffsetCodes() {
    std::array<std::uint8_t, 64> codes{};
    unsigned code = 0;
    for (int high = 1; high < 64; ++high) {
        code = (code + 1) << (CodeLengthOfHigh(high) - CodeLengthOfHigh(high - 1));
        codes[high] = static_cast<std::uint8_t>(code << (8 - CodeLengthOfHigh(high)));
    }
    return codes;
}

template <bool WantLength> constexpr std::array<std::uint8_t, 256> BuildOffsetDecodeTable() {
    const auto codes = BuildOffsetCodes();
    std::array<std::uint8_t, 256> table{};
    for (int high = 0; high < 64; ++high) {
        const int span = 1 << (8 - CodeLengthOfHigh(high));
        for (int byte = codes[high]; byte < codes[high] + span; ++byte) {
            table[byte] = WantLength ? CodeLengthOfHigh(high) : static_cast<std::uint8_t>(high);
        }
    }
    return table;
}

// Positions with frequency f form one run, since frequencies never decrease along the tree;
// this records the last position of every run.
void IndexFrequencyRuns(LzhState& state) {
    for (int position = 0; position < NodeCount; ++position) {
        state.LastOfFreq[state.Freq[position]] = static_cast<std::int16_t>(position);
    }
}

// Points the parents of the node at position's children (one leaf mark, or two nodes) to it.
void AdoptChildren(LzhState& state, int position) {
    const int child = state.Child[position];
    state.Parent[child] = position;
    if (child < NodeCount) {
        state.Parent[child + 1] = position;
    }
}

const std::array<std::uint8_t, 256> OffsetHighByByte = BuildOffsetDecodeTable<false>();
const std::array<std::uint8_t, 256> OffsetLenByByte = BuildOffsetDecodeTable<true>();

void ResetLzhState(LzhState& state) {
    std::memset(&state, 0, sizeof state);
}

void InitHuffmanModel(LzhState& state) {
    for (int symbol = 0; symbol < SymbolCount; ++symbol) {
        state.Freq[symbol] = 1;
        state.Child[symbol] = NodeCount + symbol;
        state.Parent[NodeCount + symbol] = symbol;
    }
    for (int joined = 0, node = SymbolCount; node <= RootNode; ++node, joined += 2) {
        state.Freq[node] = state.Freq[joined] + state.Freq[joined + 1];
        state.Child[node] = joined;
        state.Parent[joined] = state.Parent[joined + 1] = node;
    }
    state.Freq[NodeCount] = 0xFFFF;
    state.Parent[RootNode] = 0;
    IndexFrequencyRuns(state);
}

void UpdateHuffmanModel(LzhState& state, int symbol) {
    if (state.Freq[RootNode] == RebuildFreq) {
        RebuildHuffmanModel(state);
    }
    int node = state.Parent[NodeCount + symbol];
    do {
        const std::uint32_t oldFreq = state.Freq[node];
        const std::uint32_t freq = oldFreq + 1;
        if (freq > state.Freq[node + 1]) {
            // Exchange with the last position of equal old frequency: the one the upward scan
            // over smaller frequencies would stop at.
            const int last = state.LastOfFreq[oldFreq];
            state.Freq[node] = state.Freq[last];
            const int movedUp = state.Child[node];
            const int movedDown = state.Child[last];
            state.Child[last] = movedUp;
            state.Child[node] = movedDown;
            AdoptChildren(state, last);
            AdoptChildren(state, node);
            node = last;
        }
        state.Freq[node] = freq;
        // node was the last of the run of oldFreq and now opens or joins the run of freq.
        state.LastOfFreq[oldFreq] = static_cast<std::int16_t>(node - 1);
        if (state.Freq[node + 1] != freq) {
            state.LastOfFreq[freq] = static_cast<std::int16_t>(node);
        }
        node = state.Parent[node];
    } while (node != 0);
}

void RebuildHuffmanModel(LzhState& state) {
    int leaves = 0;
    for (int position = 0; position < NodeCount; ++position) {
        if (state.Child[position] >= NodeCount) {
            state.Freq[leaves] = (state.Freq[position] + 1) / 2;
            state.Child[leaves] = state.Child[position];
            ++leaves;
        }
    }
    for (int joined = 0, node = SymbolCount; node < NodeCount; ++node, joined += 2) {
        const std::uint32_t freq = state.Freq[joined] + state.Freq[joined + 1];
        int insertAt = node - 1;
        while (freq < state.Freq[insertAt]) {
            --insertAt;
        }
        ++insertAt;
        const auto moved = static_cast<std::size_t>(node - insertAt);
        std::memmove(&state.Freq[insertAt + 1], &state.Freq[insertAt],
                     moved * sizeof(std::uint32_t));
        std::memmove(&state.Child[insertAt + 1], &state.Child[insertAt],
                     moved * sizeof(std::int32_t));
        state.Freq[insertAt] = freq;
        state.Child[insertAt] = joined;
    }
    for (int position = 0; position < NodeCount; ++position) {
        AdoptChildren(state, position);
    }
    IndexFrequencyRuns(state);
}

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

} // namespace

std::uint64_t BaselineLzhDecode(ByteStream& input, ByteStream& output, std::uint32_t size) {
    LzhState state;
    ResetLzhState(state);
    if (size == 0) {
        return 0;
    }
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
    return state.InBytesTaken - state.InBitCount / 8;
}

} // namespace halvex::baseline
