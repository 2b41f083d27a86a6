/*
 * Walks a parse step by step from the start of the input, either adding up the bits it would cost
 * or writing them. Both walks begin with a fresh Huffman model and advance the position by each
 * step's length, so the steps must cover the input in order.
 */
#include "Parse.h"

#include "BitWriter.h"

namespace halvex::lzh {

namespace {

int SymbolOf(std::span<const std::uint8_t> input, std::size_t position, const ParseStep& step) {
    return step.length == 1 ? input[position] : MatchLengthBias + step.length;
}

// The first link leads from the symbol to its leaf and costs nothing; each climb after it is one
// bit, so a leaf just below the root gives 1.
int CodeLength(const HuffmanModel& model, int symbol) {
    int length = 0;
    for (int node = model.Parent[NodeCount + symbol]; node != RootNode; node = model.Parent[node]) {
        ++length;
    }
    return length;
}

} // namespace

std::uint64_t StreamBits(std::span<const std::uint8_t> input, const Parse& parse) {
    HuffmanModel model;
    InitHuffmanModel(model);
    std::uint64_t bits = 0;
    std::size_t position = 0;
    for (const ParseStep& step : parse) {
        const int symbol = SymbolOf(input, position, step);
        bits += static_cast<std::uint64_t>(CodeLength(model, symbol));
        if (step.length != 1) {
            // Distance 130 is offset 129: table index 2 plus six plain bits holding 1.
            bits += OffsetCodeLen[(step.distance - 1) / 64] + 6u;
        }
        // Only after the cost is taken, since a symbol is coded with the model as it stood before
        // it.
        UpdateHuffmanModel(model, symbol);
        position += step.length;
    }
    return bits;
}

void WriteStream(std::span<const std::uint8_t> input, const Parse& parse, ByteStream& output) {
    HuffmanModel model;
    InitHuffmanModel(model);
    BitWriter writer;
    std::size_t position = 0;
    for (const ParseStep& step : parse) {
        EncodeSymbol(model, writer, output, SymbolOf(input, position, step));
        if (step.length != 1) {
            EncodeMatchOffset(writer, output, step.distance - 1);
        }
        position += step.length;
    }
    FlushBits(writer, output);
}

} // namespace halvex::lzh
