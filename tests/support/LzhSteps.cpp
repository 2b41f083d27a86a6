/*
 * Takes LZH streams apart into steps and builds streams from steps. Both directions carry one
 * model from the first symbol to the last, because an adaptive code depends on the symbols before
 * it. The remaining helpers measure how long codes get and supply symbols that make them long.
 */
#include "LzhSteps.h"

#include "CodecRuns.h"
#include "uCompression/lzh/BitReader.h"
#include "uCompression/lzh/BitWriter.h"

#include <algorithm>

namespace halvex::samples {

lzh::HuffmanModel FreshHuffmanModel() {
    lzh::HuffmanModel model;
    lzh::InitHuffmanModel(model);
    return model;
}

std::vector<LzhStep> LzhParseOf(ByteStream& input, std::size_t size) {
    lzh::DecodingModel model;
    lzh::BitReader reader(input);
    std::vector<LzhStep> steps;
    // The increment runs after the body, so it adds the length of the step just pushed. A last
    // match may go past size; a size of 0 reads nothing.
    for (std::size_t done = 0; done < size; done += steps.back().Length()) {
        const int symbol = lzh::DecodeSymbol(model, reader);
        const int offset = symbol >= lzh::FirstSymbolOfMatch ? lzh::DecodeMatchOffset(reader) : -1;
        steps.push_back({symbol, offset});
    }
    return steps;
}

std::vector<LzhStep> LzhParseOf(const Bytes& stream, std::size_t size) {
    ByteStream input = MemoryStreamOf(stream);
    return LzhParseOf(input, size);
}

Bytes LzhStreamOf(const std::vector<LzhStep>& steps) {
    lzh::HuffmanModel model = FreshHuffmanModel();
    lzh::BitWriter writer;
    ByteStream output = ByteStream::CreateMemory();
    for (const LzhStep& step : steps) {
        lzh::EncodeSymbol(model, writer, output, step.symbol);
        if (step.IsMatch()) {
            lzh::EncodeMatchOffset(writer, output, step.offset);
        }
    }
    // Bits still held by the writer would be missing from the stream without this.
    lzh::FlushBits(writer, output);
    return ContentOf(output);
}

std::size_t LongestCodeOf(const std::vector<LzhStep>& steps) {
    lzh::HuffmanModel model = FreshHuffmanModel();
    std::size_t longest = 0;
    for (const LzhStep& step : steps) {
        std::size_t length = 0;
        // The first lookup gives the symbol's leaf, then each move up to the root is one bit. The
        // length is taken before the update, which can change the code.
        for (int node = model.Parent[lzh::NodeCount + step.symbol]; node != lzh::RootNode;
             node = model.Parent[node]) {
            ++length;
        }
        longest = std::max(longest, length);
        lzh::UpdateHuffmanModel(model, step.symbol);
    }
    return longest;
}

std::vector<int> FibonacciSymbols() {
    constexpr int ChainLength = 9;
    std::vector<std::uint32_t> weights;
    std::uint32_t belowPrevious = lzh::SymbolCount - ChainLength; // the symbols left at 1
    std::uint32_t previous = belowPrevious;
    for (int link = 0; link < ChainLength; ++link) {
        // With n symbols left at 1, the weights are n+1, n+1, 2(n+1), 3(n+1), 5(n+1) and so on.
        weights.push_back(belowPrevious + 1);
        belowPrevious = previous;
        previous += weights.back();
    }
    std::vector<int> symbols;
    for (int symbol = 0; symbol < ChainLength; ++symbol) {
        // Counted weight - 1 times on top of the initial frequency of 1.
        symbols.insert(symbols.end(), weights[static_cast<std::size_t>(symbol)] - 1, symbol);
    }
    return symbols;
}

} // namespace halvex::samples
