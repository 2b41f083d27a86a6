#include "HuffmanModel.h"

#include <cstring>

namespace halvex::lzh {

namespace {

// Frequencies never decrease along the positions, so each frequency forms one run.
void IndexFrequencyRuns(HuffmanModel& model) {
    for (int position = 0; position < NodeCount; ++position) {
        model.LastOfFreq[model.Freq[position]] = static_cast<std::int16_t>(position);
    }
}

void AdoptChildren(HuffmanModel& model, int position) {
    const int child = model.Child[position];
    model.Parent[child] = position;
    if (child < NodeCount) {
        model.Parent[child + 1] = position;
    }
}

} // namespace

void InitHuffmanModel(HuffmanModel& model) {
    for (int symbol = 0; symbol < SymbolCount; ++symbol) {
        model.Freq[symbol] = 1;
        model.Child[symbol] = NodeCount + symbol;
        model.Parent[NodeCount + symbol] = symbol;
    }
    for (int joined = 0, node = SymbolCount; node <= RootNode; ++node, joined += 2) {
        model.Freq[node] = model.Freq[joined] + model.Freq[joined + 1];
        model.Child[node] = joined;
        model.Parent[joined] = model.Parent[joined + 1] = node;
    }
    model.Freq[NodeCount] = 0xFFFF;
    model.Parent[RootNode] = 0;
    IndexFrequencyRuns(model);
}

void UpdateHuffmanModel(HuffmanModel& model, int symbol) {
    if (model.Freq[RootNode] == RebuildFreq) {
        RebuildHuffmanModel(model);
    }
    int node = model.Parent[NodeCount + symbol];
    do {
        const std::uint32_t oldFreq = model.Freq[node];
        const std::uint32_t freq = oldFreq + 1;
        if (freq > model.Freq[node + 1]) {
            // The node passes every node of its old frequency: it changes places with the last.
            const int last = model.LastOfFreq[oldFreq];
            model.Freq[node] = model.Freq[last];
            const int movedUp = model.Child[node];
            const int movedDown = model.Child[last];
            model.Child[last] = movedUp;
            model.Child[node] = movedDown;
            AdoptChildren(model, last);
            AdoptChildren(model, node);
            node = last;
        }
        model.Freq[node] = freq;
        model.LastOfFreq[oldFreq] = static_cast<std::int16_t>(node - 1);
        if (model.Freq[node + 1] != freq) {
            model.LastOfFreq[freq] = static_cast<std::int16_t>(node);
        }
        node = model.Parent[node];
    } while (node != 0);
}

void RebuildHuffmanModel(HuffmanModel& model) {
    int leaves = 0;
    for (int position = 0; position < NodeCount; ++position) {
        if (model.Child[position] >= NodeCount) {
            model.Freq[leaves] = (model.Freq[position] + 1) / 2;
            model.Child[leaves] = model.Child[position];
            ++leaves;
        }
    }
    for (int joined = 0, node = SymbolCount; node < NodeCount; ++node, joined += 2) {
        const std::uint32_t freq = model.Freq[joined] + model.Freq[joined + 1];
        int insertAt = node - 1;
        while (freq < model.Freq[insertAt]) {
            --insertAt;
        }
        ++insertAt;
        const auto moved = static_cast<std::size_t>(node - insertAt);
        std::memmove(&model.Freq[insertAt + 1], &model.Freq[insertAt],
                     moved * sizeof(std::uint32_t));
        std::memmove(&model.Child[insertAt + 1], &model.Child[insertAt],
                     moved * sizeof(std::int32_t));
        model.Freq[insertAt] = freq;
        model.Child[insertAt] = joined;
    }
    for (int position = 0; position < NodeCount; ++position) {
        AdoptChildren(model, position);
    }
    IndexFrequencyRuns(model);
}

} // namespace halvex::lzh
