// The LZH stream: LZSS over a 4096-byte window, with literals and match lengths coded by one
// adaptive Huffman tree and match offsets by a fixed prefix code for their upper 6 bits.
// Encoder and decoder each build the same tree and update it the same way after every symbol,
// so every order and tie-break here is part of the format.
#pragma once

#include <array>
#include <cstdint>

namespace halvex {

constexpr int RingSize = 4096;                 // the sliding window; positions modulo 4096
constexpr int MaxMatch = 60;                   // longest match, and the encoder's look-ahead
constexpr int MatchThreshold = 2;              // repeats this short go out as literals
constexpr int RingStart = RingSize - MaxMatch; // 4036: the first ring position written
constexpr int SymbolCount = 256 + MaxMatch - MatchThreshold; // 314: literals, then lengths 3-60
constexpr int NodeCount = 2 * SymbolCount - 1; // 627 tree positions; also the leaf mark base
constexpr int RootNode = NodeCount - 1;        // 626
constexpr std::uint32_t RebuildFreq = 0x8000;  // root frequency at which the tree is rebuilt
constexpr int NoNode = RingSize;               // the empty link of the match trees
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

// Offset prefix codes by upper 6 bits u of an offset: length in bits, and the code left-aligned
// in a byte.
extern const std::array<std::uint8_t, 64> OffsetCodeLen;
extern const std::array<std::uint8_t, 64> OffsetCode;
// By the next 8 stream bits read as a byte: the u whose code starts them, and that code's length.
extern const std::array<std::uint8_t, 256> OffsetHighByByte;
extern const std::array<std::uint8_t, 256> OffsetLenByByte;

void ResetLzhState(LzhState& state);
void InitHuffmanModel(LzhState& state);
// Counts one occurrence of symbol (0-313), rebuilding the tree first when the root is full.
void UpdateHuffmanModel(LzhState& state, int symbol);
void RebuildHuffmanModel(LzhState& state);

} // namespace halvex
