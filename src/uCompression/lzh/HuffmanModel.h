// Internal to the LZH codec and its tests: the adaptive Huffman model of literals and match
// lengths. It is never sent: both sides start from the same tree and update it the same way
// after every symbol, so every order and tie-break here is part of the format.
#pragma once

#include "Format.h"

#include <cstdint>

namespace halvex::lzh {

struct HuffmanModel {
    // Freq[x]: the frequency of the node at position x, never decreasing from one position to
    // the next; Freq[NodeCount] is a sentinel above every frequency, which ends upward scans.
    std::uint32_t Freq[NodeCount + 1];
    // Parent[x]: the position of the parent of the node at x; 0 for the root, which no other
    // node can have as parent since position 0 always holds a leaf. Parent[NodeCount + s]: the
    // position of the leaf of symbol s.
    std::int32_t Parent[NodeCount + SymbolCount];
    // Child[x] of an internal node: its child on bit 0, with the child on bit 1 right after it.
    // Of a leaf: NodeCount + its symbol, so that NodeCount or more marks a leaf.
    std::int32_t Child[NodeCount];
    // LastOfFreq[f]: the last position of frequency f, valid while one has it. An update finds
    // its exchange there in one step instead of a scan.
    std::int16_t LastOfFreq[RebuildFreq + 1];
};

void InitHuffmanModel(HuffmanModel& model);
// Counts one occurrence of symbol, rebuilding the tree first when the root has reached
// RebuildFreq.
void UpdateHuffmanModel(HuffmanModel& model, int symbol);
void RebuildHuffmanModel(HuffmanModel& model);

} // namespace halvex::lzh
