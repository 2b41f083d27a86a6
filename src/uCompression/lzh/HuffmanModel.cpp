/*
 * Builds the starting Huffman tree and, once the root's count is full, a new one from halved leaf
 * counts. Both order nodes by frequency with siblings side by side, then index the low
 * frequencies. InitHuffmanModel must run first: a rebuild keeps its sentinels and the root's zero
 * parent.
 */
#include "HuffmanModel.h"

namespace halvex::lzh {

namespace {

void IndexFrequencyRuns(HuffmanModel& model) {
    int position = 0;
    for (int freq = 0; freq < IndexedFreqs; ++freq) {
        while (model.Freq[position] <= freq) {
            ++position;
        }
        // A frequency no node has repeats the entry before it; in a new tree entry 0 is 0 and
        // entry 1 is 314.
        model.FirstAbove[freq] = static_cast<std::int16_t>(position);
    }
}

} // namespace

void InitHuffmanModel(HuffmanModel& model) {
    for (int symbol = 0; symbol < SymbolCount; ++symbol) {
        model.Freq[symbol] = 1;
        model.Child[symbol] = static_cast<std::int16_t>(NodeCount + symbol);
        model.Parent[NodeCount + symbol] = static_cast<std::int16_t>(symbol);
    }
    // Pairs start at even positions, so a position's lowest bit is its branch bit, as EncodeSymbol
    // reads it.
    for (int joined = 0, node = SymbolCount; node <= RootNode; ++node, joined += 2) {
        model.Freq[node] = static_cast<Frequency>(model.Freq[joined] + model.Freq[joined + 1]);
        model.Child[node] = static_cast<std::int16_t>(joined);
        model.Parent[joined] = model.Parent[joined + 1] = static_cast<std::int16_t>(node);
    }
    for (int sentinel = NodeCount; sentinel <= NodeCount + FreqPadding; ++sentinel) {
        model.Freq[sentinel] = FreqSentinel;
    }
    model.Parent[RootNode] = 0;
    model.IndexesLowRuns = true;
    IndexFrequencyRuns(model);
}

void RebuildHuffmanModel(HuffmanModel& model) {
    int leaves = 0;
    for (int position = 0; position < NodeCount; ++position) {
        if (model.Child[position] >= NodeCount) {
            // Rounding up keeps every count above zero and the leaves in order: 1 stays 1, 5
            // becomes 3.
            model.Freq[leaves] = static_cast<Frequency>((model.Freq[position] + 1) / 2);
            model.Child[leaves] = model.Child[position];
            ++leaves;
        }
    }
    for (int joined = 0, node = SymbolCount; node < NodeCount; ++node, joined += 2) {
        const auto freq = static_cast<Frequency>(model.Freq[joined] + model.Freq[joined + 1]);
        // After every position of a frequency up to freq.
        int insertAt = node - 1;
        // The sum is no less than Freq[joined + 1], so the scan stops there at the latest and
        // joined pairs never move.
        while (freq < model.Freq[insertAt]) {
            --insertAt;
        }
        ++insertAt;
        const auto moved = static_cast<std::size_t>(node - insertAt);
        std::memmove(&model.Freq[insertAt + 1], &model.Freq[insertAt], moved * sizeof(Frequency));
        std::memmove(&model.Child[insertAt + 1], &model.Child[insertAt],
                     moved * sizeof(std::int16_t));
        model.Freq[insertAt] = freq;
        model.Child[insertAt] = static_cast<std::int16_t>(joined);
    }
    // Parents wait until here because the insertions shift nodes.
    for (int position = 0; position < NodeCount; ++position) {
        detail::AdoptChildren(model, position);
    }
    IndexFrequencyRuns(model);
}

} // namespace halvex::lzh
