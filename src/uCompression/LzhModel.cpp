#include "LzhModel.h"

#include <cstring>

namespace halvex {

namespace {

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

constexpr std::array<std::uint8_t, 64> BuildOffsetCodeLengths() {
    std::array<std::uint8_t, 64> lengths{};
    for (int high = 0; high < 64; ++high) {
        lengths[high] = CodeLengthOfHigh(high);
    }
    return lengths;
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

} // namespace

const std::array<std::uint8_t, 64> OffsetCodeLen = BuildOffsetCodeLengths();
const std::array<std::uint8_t, 64> OffsetCode = BuildOffsetCodes();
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

} // namespace halvex
