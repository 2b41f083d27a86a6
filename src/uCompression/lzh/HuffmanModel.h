// Internal to the LZH codec and its tests: the adaptive Huffman model of literals and match
// lengths. It is never sent: both sides start from the same tree and update it the same way
// after every symbol, so every order and tie-break here is part of the format.
#pragma once

#include "Format.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace halvex::lzh {

using Frequency = std::uint16_t;
constexpr Frequency RebuildFreq = 0x8000; // the root's frequency that makes the next update rebuild
constexpr Frequency FreqSentinel = 0xFFFF;
constexpr int FreqPadding = 3; // sentinels, so that a run of frequencies can be read 4 at a time
constexpr int IndexedFreqs = 255;

struct HuffmanModel {
    // Freq[x]: the frequency of the node at position x, never decreasing from one position to
    // the next. From NodeCount on, sentinels above every frequency end the scans.
    Frequency Freq[NodeCount + 1 + FreqPadding];
    // Parent[x]: the position of the parent of the node at x; 0 for the root, which no other
    // node can have as parent since position 0 always holds a leaf. Parent[NodeCount + s]: the
    // position of the leaf of symbol s.
    std::int16_t Parent[NodeCount + SymbolCount + 1];
    // Child[x] of an internal node: its child on bit 0, with the child on bit 1 right after it.
    // Of a leaf: NodeCount + its symbol, so that NodeCount or more marks a leaf.
    std::int16_t Child[NodeCount];
    // FirstAbove[f], for f below IndexedFreqs: the first position whose frequency is above f.
    // Runs of low frequencies are long while the tree is young (at the start every leaf counts
    // 1), and an exchange finds the end of its run here. The last entry takes the counts of higher
    // frequencies, unread. Once the runs are short, keeping the index costs more than it saves:
    // with IndexesLowRuns false it is neither kept nor read.
    std::int16_t FirstAbove[IndexedFreqs + 1];
    bool IndexesLowRuns;
};

void InitHuffmanModel(HuffmanModel& model);
void RebuildHuffmanModel(HuffmanModel& model);

namespace detail {

// The last position of the run of frequency freq that position is in: from the index while it is
// kept, else four frequencies at a time for a few, and by bisection over the sorted frequencies
// for a longer run. A four that reaches the sentinels differs, so no read passes them.
inline int LastOfFrequencyRun(const HuffmanModel& model, int position, Frequency freq) {
    static_assert(std::endian::native == std::endian::little);
    if (model.IndexesLowRuns && freq < IndexedFreqs) {
        return model.FirstAbove[freq] - 1;
    }
    constexpr int ScannedFours = 4;
    const std::uint64_t repeated = freq * std::uint64_t{0x0001000100010001};
    for (int at = position + 1; at < position + 1 + 4 * ScannedFours; at += 4) {
        std::uint64_t four;
        std::memcpy(&four, &model.Freq[at], sizeof four);
        if (const std::uint64_t differ = four ^ repeated; differ != 0) {
            return at + std::countr_zero(differ) / 16 - 1;
        }
    }
    const Frequency* const end = std::upper_bound(model.Freq + position + 1 + 4 * ScannedFours,
                                                  model.Freq + NodeCount + 1, freq);
    return static_cast<int>(end - model.Freq) - 1;
}

// The parents of the node at position's children, or of its leaf mark, point to it. A leaf has
// no second child: that write goes to a spare entry at the end.
inline void AdoptChildren(HuffmanModel& model, int position) {
    const int child = model.Child[position];
    model.Parent[child] = static_cast<std::int16_t>(position);
    model.Parent[child < NodeCount ? child + 1 : NodeCount + SymbolCount] =
        static_cast<std::int16_t>(position);
}

// The nodes at the two positions change places; each takes over the parent of its new position.
inline void ExchangeNodes(HuffmanModel& model, int first, int second) {
    const std::int16_t child = model.Child[first];
    model.Child[first] = model.Child[second];
    model.Child[second] = child;
    AdoptChildren(model, first);
    AdoptChildren(model, second);
}

} // namespace detail

// Counts one more at position, which is the last of its frequency's run and so opens the run of
// the next.
inline void CountAt(HuffmanModel& model, int position, Frequency freq) {
    model.Freq[position] = static_cast<Frequency>(freq + 1);
    if (model.IndexesLowRuns) {
        model.FirstAbove[std::min<int>(freq, IndexedFreqs)] = static_cast<std::int16_t>(position);
    }
}

// Counts one occurrence of the node at position and of each node above it. A node that would
// pass the nodes of its frequency after it takes the place of the last of them, and that one its
// place; the nodes of equal frequency between them do not move. exchanged(first, second) hears of
// each exchange right after it.
template <typename Exchanged>
inline void CountFromNode(HuffmanModel& model, int position, Exchanged&& exchanged) {
    do {
        const Frequency freq = model.Freq[position];
        if (model.Freq[position + 1] == freq) {
            const int last = detail::LastOfFrequencyRun(model, position, freq);
            detail::ExchangeNodes(model, position, last);
            exchanged(position, last);
            position = last;
        }
        CountAt(model, position, freq);
        position = model.Parent[position];
    } while (position != 0);
}

// Counts one occurrence of symbol, rebuilding the tree first when the root is full.
inline void UpdateHuffmanModel(HuffmanModel& model, int symbol) {
    if (model.Freq[RootNode] == RebuildFreq) [[unlikely]] {
        RebuildHuffmanModel(model);
    }
    CountFromNode(model, model.Parent[NodeCount + symbol], [](int, int) {});
}

} // namespace halvex::lzh
