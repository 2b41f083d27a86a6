#include "CodecRuns.h"
#include "LzhSteps.h"
#include "uCompression/lzh/BitReader.h"
#include "uCompression/lzh/BitWriter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace halvex::lzh {
namespace {

using samples::FibonacciSymbols;
using samples::FreshHuffmanModel;

// The code of symbol as a string of '0' and '1', root first.
std::string CodeOf(const HuffmanModel& model, int symbol) {
    std::string code;
    for (int node = model.Parent[NodeCount + symbol]; node != RootNode; node = model.Parent[node]) {
        code.insert(code.begin(), static_cast<char>('0' + (node & 1)));
    }
    return code;
}

std::size_t DeepestCode(const HuffmanModel& model) {
    std::size_t deepest = 0;
    for (int symbol = 0; symbol < SymbolCount; ++symbol) {
        deepest = std::max(deepest, CodeOf(model, symbol).size());
    }
    return deepest;
}

TEST(LzhModel, StartsWithNineBitCodesBelow116AndEightBitCodesFrom116) {
    const HuffmanModel model = FreshHuffmanModel();
    for (int symbol = 0; symbol < SymbolCount; ++symbol) {
        EXPECT_EQ(CodeOf(model, symbol).size(), symbol < 116 ? 9u : 8u) << symbol;
    }
    EXPECT_EQ(CodeOf(model, 0x61), "111101101");
    EXPECT_EQ(model.Freq[RootNode], 314u);
}

TEST(LzhModel, OffsetCodesAreCanonicalInTheOrderOfTheUpperBits) {
    const std::tuple<int, int, int> codes[] = {
        // u, length, code left-aligned in a byte
        {0, 3, 0x00}, {1, 4, 0x20},  {2, 4, 0x30},  {3, 4, 0x40},  {4, 5, 0x50},
        {5, 5, 0x58}, {12, 6, 0x90}, {24, 7, 0xC0}, {48, 8, 0xF0}, {63, 8, 0xFF}};
    for (const auto& [high, length, code] : codes) {
        EXPECT_EQ(OffsetCodeLen[high], length) << high;
        EXPECT_EQ(OffsetCode[high], code) << high;
    }
    const std::tuple<int, int, int> decoding[] = {// byte, u, length
                                                  {0x00, 0, 3}, {0x1F, 0, 3}, {0x20, 1, 4},
                                                  {0x2F, 1, 4}, {0x50, 4, 5}, {0xFE, 62, 8},
                                                  {0xFF, 63, 8}};
    for (const auto& [byte, high, length] : decoding) {
        EXPECT_EQ(OffsetHighByByte[byte], high) << byte;
        EXPECT_EQ(OffsetLenByByte[byte], length) << byte;
    }
}

// The update as the format defines it, scanning for the exchange position one step at a time.
void ScanningUpdate(HuffmanModel& state, int symbol) {
    if (state.Freq[RootNode] == RebuildFreq) {
        RebuildHuffmanModel(state);
    }
    int x = state.Parent[NodeCount + symbol];
    do {
        const std::uint32_t k = ++state.Freq[x];
        if (k > state.Freq[x + 1]) {
            int l = x + 1;
            while (state.Freq[l + 1] < k) {
                ++l;
            }
            state.Freq[x] = state.Freq[l];
            state.Freq[l] = k;
            const int a = state.Child[x];
            state.Parent[a] = l;
            if (a < NodeCount) {
                state.Parent[a + 1] = l;
            }
            const int b = state.Child[l];
            state.Child[l] = a;
            state.Parent[b] = x;
            if (b < NodeCount) {
                state.Parent[b + 1] = x;
            }
            state.Child[x] = b;
            x = l;
        }
        x = state.Parent[x];
    } while (x != 0);
}

// The parents of every position and every leaf, the children and the frequencies.
bool SameTree(const HuffmanModel& first, const HuffmanModel& second) {
    return std::equal(first.Freq, first.Freq + NodeCount + 1, second.Freq) &&
           std::equal(first.Parent, first.Parent + NodeCount + SymbolCount, second.Parent) &&
           std::equal(first.Child, first.Child + NodeCount, second.Child);
}

// Skewed symbols, so that long runs of equal frequencies form and break, over several rebuilds.
std::vector<int> SkewedSymbols(std::size_t count) {
    std::mt19937 random(11);
    std::vector<int> symbols(count);
    for (std::size_t step = 0; step < count; ++step) {
        symbols[step] = step % 5 == 0 ? static_cast<int>(random() % SymbolCount)
                                      : static_cast<int>((random() % 40) * (random() % 8));
    }
    return symbols;
}

TEST(LzhModel, TheUpdateBuildsTheSameTreesAsTheFormatsScan) {
    HuffmanModel fast = FreshHuffmanModel();
    HuffmanModel scanning = FreshHuffmanModel();
    const std::vector<int> symbols = SkewedSymbols(150000);
    for (std::size_t step = 0; step < symbols.size(); ++step) {
        const int symbol = symbols[step];
        UpdateHuffmanModel(fast, symbol);
        ScanningUpdate(scanning, symbol);
        ASSERT_TRUE(SameTree(fast, scanning)) << "after symbol " << step;
    }
}

TEST(LzhModel, RebuildsOnTheUpdateThatFindsTheRootFull) {
    HuffmanModel model = FreshHuffmanModel();
    // The root starts at 314 and gains one per symbol: 32454 updates fill it.
    for (int step = 0; step < 32454; ++step) {
        UpdateHuffmanModel(model, 'A');
    }
    EXPECT_EQ(model.Freq[RootNode], RebuildFreq);
    UpdateHuffmanModel(model, 'A');
    EXPECT_LT(model.Freq[RootNode], RebuildFreq / 2 + SymbolCount);
    EXPECT_EQ(CodeOf(model, 'A').size(), 1u);
}

TEST(LzhModel, CodesDeeperThanSixteenBitsAreWrittenWholeAndReadBack) {
    const std::vector<int> symbols = FibonacciSymbols();
    HuffmanModel encoder = FreshHuffmanModel();
    BitWriter writer;
    ByteStream stream = ByteStream::CreateMemory();
    std::size_t deepestWritten = 0;
    for (const int symbol : symbols) {
        EncodeSymbol(encoder, writer, stream, symbol);
    }
    ASSERT_GT(DeepestCode(encoder), 16u);
    ASSERT_LT(encoder.Freq[RootNode], RebuildFreq);
    // Every symbol once more, the deepest first, while their codes are still that long.
    for (int symbol = SymbolCount - 1; symbol >= 0; --symbol) {
        deepestWritten = std::max(deepestWritten, CodeOf(encoder, symbol).size());
        EncodeSymbol(encoder, writer, stream, symbol);
    }
    FlushBits(writer, stream);
    ASSERT_GT(deepestWritten, 16u);

    DecodingModel decoder;
    stream.Seek(0, SeekOrigin::Start);
    BitReader reader(stream);
    for (const int symbol : symbols) {
        ASSERT_EQ(DecodeSymbol(decoder, reader), symbol);
    }
    for (int symbol = SymbolCount - 1; symbol >= 0; --symbol) {
        ASSERT_EQ(DecodeSymbol(decoder, reader), symbol)
            << "code of " << CodeOf(decoder.Tree(), symbol).size() << " bits";
    }
    EXPECT_FALSE(reader.PastEnd());
}

// The decoder keeps its own view of the tree, a table of the codes' first bits (fewer while the
// tree is young), and counts along the path it decoded: it must give the symbols the encoder
// coded and grow the same tree.
TEST(LzhModel, TheDecodersTableFollowsTheTreeSymbolForSymbol) {
    std::vector<int> symbols = SkewedSymbols(100000);
    // Then the runs of a few frequent symbols that deep codes need, and every symbol once.
    const std::vector<int> deep = FibonacciSymbols();
    symbols.insert(symbols.end(), deep.begin(), deep.end());
    for (int symbol = 0; symbol < SymbolCount; ++symbol) {
        symbols.push_back(symbol);
    }
    HuffmanModel encoder = FreshHuffmanModel();
    BitWriter writer;
    ByteStream stream = ByteStream::CreateMemory();
    for (const int symbol : symbols) {
        EncodeSymbol(encoder, writer, stream, symbol);
    }
    FlushBits(writer, stream);

    HuffmanModel expected = FreshHuffmanModel();
    DecodingModel decoder;
    stream.Seek(0, SeekOrigin::Start);
    BitReader reader(stream);
    for (std::size_t step = 0; step < symbols.size(); ++step) {
        ASSERT_EQ(DecodeSymbol(decoder, reader), symbols[step]) << "symbol " << step;
        UpdateHuffmanModel(expected, symbols[step]);
        ASSERT_TRUE(SameTree(decoder.Tree(), expected)) << "after symbol " << step;
        ASSERT_EQ(decoder.TableBits(), step + 1 < DecodingModel::YoungSymbols
                                           ? DecodingModel::YoungTableBits
                                           : DecodingModel::CodeTableBits);
        if (step % 16 == 0) {
            ASSERT_TRUE(decoder.TableAgreesWithTree()) << "after symbol " << step;
        }
    }
}

} // namespace
} // namespace halvex::lzh
