// Internal to the LZH codec and its tests: the Huffman model as the decoder keeps it.
#pragma once

#include "HuffmanModel.h"

#include <cstdint>
#include <cstring>

namespace halvex::lzh {

// A walk bit by bit from the root costs a dependent load per bit, and counting the symbol a walk
// back up. So the model keeps a table by the first CodeTableBits bits of a code: the node they
// lead to and the positions on the way. Most symbols then take one look-up, and their count needs
// no walk up until an exchange changes the tree. The table follows every change of the tree's
// shape. A young tree changes with most counts, and there the table looks at YoungTableBits bits
// only, which are cheaper to follow, and the tree indexes its long runs of low frequencies, until
// YoungSymbols symbols are decoded.
class DecodingModel {
public:
    static constexpr int CodeTableBits = 6;
    static constexpr int YoungTableBits = 3;
    static constexpr int YoungSymbols = 4096;
    // Along the path from a leaf at depth d each node weighs at least the two below it together,
    // so the root weighs at least Fibonacci(d + 2); below RebuildFreq, d is at most 21.
    static constexpr int MaxCodeLength = 21;

    DecodingModel();

    // Decodes the symbol whose code starts at the highest of bits (which hold at least
    // MaxCodeLength), counts it, and gives the length of its code.
    int Decode(std::uint64_t bits, int& codeLength) {
        const CodeEntry& entry = codes_[bits >> (64 - tableBits_)];
        std::int16_t path[MaxCodeLength];
        std::memcpy(path, entry.path, sizeof entry.path);
        int node = entry.node;
        int depth = entry.length;
        bits <<= depth;
        while (node < NodeCount) {
            const int position = node + static_cast<int>(bits >> 63);
            path[depth++] = static_cast<std::int16_t>(position);
            node = tree_.Child[position];
            bits <<= 1;
        }
        codeLength = depth;
        const int symbol = node - NodeCount;
        Count(symbol, path, depth);
        if (youngSymbolsLeft_ != 0 && --youngSymbolsLeft_ == 0) [[unlikely]] {
            tableBits_ = CodeTableBits;
            LabelTree();
            tree_.IndexesLowRuns = false;
        }
        return symbol;
    }

    const HuffmanModel& Tree() const { return tree_; }
    // For the tests: the bits the table looks at, and whether every entry and label agrees with
    // the tree.
    int TableBits() const { return tableBits_; }
    bool TableAgreesWithTree() const;

private:
    struct CodeEntry {
        std::int16_t path[CodeTableBits]; // the positions from depth 1 to length
        std::int16_t node;                // what Child holds at the last of them
        std::int16_t length;              // that position's depth: the bits the entry takes
    };
    static constexpr std::uint8_t Deep = 0xFF;

    // Counts symbol whose leaf is at path[depth - 1], with the positions above it on path.
    void Count(int symbol, const std::int16_t* path, int depth) {
        if (tree_.Freq[RootNode] == RebuildFreq) [[unlikely]] {
            RebuildHuffmanModel(tree_);
            LabelTree();
            CountUpFrom(tree_.Parent[NodeCount + symbol]);
            return;
        }
        for (int at = depth - 1; at >= 0; --at) {
            const int position = path[at];
            const Frequency freq = tree_.Freq[position];
            if (tree_.Freq[position + 1] == freq) [[unlikely]] {
                CountUpFrom(position);
                return;
            }
            CountAt(tree_, position, freq);
        }
        CountAt(tree_, RootNode, tree_.Freq[RootNode]);
    }
    void CountUpFrom(int position);

    void LabelTree();
    void Relabel(int position);
    void Label(std::int16_t* path, int position, int depth, unsigned code);
    void MarkDeep(int position);

    HuffmanModel tree_;
    CodeEntry codes_[1 << CodeTableBits];
    // The depth of each position down to tableBits_ (Deep below), and its code, left-aligned in
    // tableBits_ bits.
    std::uint8_t depth_[NodeCount];
    std::uint8_t code_[NodeCount];
    int tableBits_ = YoungTableBits;
    int youngSymbolsLeft_ = YoungSymbols;
};

} // namespace halvex::lzh
