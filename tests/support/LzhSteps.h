// The LZH codec's steps, as its tests look inside streams: a fresh model, the symbols of a
// stream, and a stream made of chosen symbols.
#pragma once

#include "uCompression/ByteStream.h"
#include "uCompression/lzh/HuffmanModel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvex::samples {

using Bytes = std::vector<std::uint8_t>;

lzh::HuffmanModel FreshHuffmanModel();

struct LzhStep {
    int symbol;
    int offset; // of a match; -1 for a literal

    bool IsMatch() const { return symbol >= lzh::FirstSymbolOfMatch; }
    std::size_t Length() const {
        return IsMatch() ? static_cast<std::size_t>(symbol - lzh::MatchLengthBias) : 1;
    }
};

// The symbols of the stream at input's position that decode to at least size bytes.
std::vector<LzhStep> LzhParseOf(ByteStream& input, std::size_t size);
std::vector<LzhStep> LzhParseOf(const Bytes& stream, std::size_t size);

// The stream of these symbols, coded with the encoder's own steps.
Bytes LzhStreamOf(const std::vector<LzhStep>& steps);

// The longest code among the symbols of these steps, as the model coded them.
std::size_t LongestCodeOf(const std::vector<LzhStep>& steps);

// Symbols 0 to 8 counted with weights that grow like a Fibonacci series, which make the tree a
// long chain: the 300-odd symbols never counted stay at frequency 1 and form a subtree of about 9
// levels at the chain's bottom, and each chain symbol is counted just more often than the chain
// node two levels below it, which lets the chain grow about 9 levels more before the root
// reaches the rebuild threshold.
std::vector<int> FibonacciSymbols();

} // namespace halvex::samples
