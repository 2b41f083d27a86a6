#include "CodecRuns.h"
#include "LzhSteps.h"
#include "SampleData.h"
#include "uCompression/LzhEncode.h"
#include "uCompression/lzh/BestParse.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace halvex {
namespace {

using samples::Bytes;
using samples::LzhDecoded;
using samples::LzhEncoded;
using samples::LzhEncodedBest;
using samples::LzhParseOf;
using samples::LzhStep;

Bytes FileBytes(const std::string& name) {
    std::ifstream file(std::string(HALVEX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

Bytes Prefix(Bytes bytes, std::size_t length) {
    bytes.resize(length);
    return bytes;
}

// The tightest streams of tile-like data and text (the start of the decoded golden files) and of
// drawn tiles: a font sheet of 8 x 8 and one of 16 x 16 glyphs and a title screen in few colours
// (drawn/make-drawn-tiles.sh). They pin the search: the same bytes on every compiler and machine.
TEST(LzhEncodeBest, GoldenStreamsEncodeAndDecodeExactly) {
    const std::pair<const char*, Bytes> goldens[] = {
        {"tiles-20000", Prefix(LzhDecoded(FileBytes("tiles.lzh"), 380000), 20000)},
        {"text-20000", Prefix(LzhDecoded(FileBytes("text.lzh"), 290000), 20000)},
        {"font8-tiles", FileBytes("drawn/font8-tiles.bin")},
        {"font16-tiles", FileBytes("drawn/font16-tiles.bin")},
        {"title-tiles", FileBytes("drawn/title-tiles.bin")},
    };
    for (const auto& [name, decoded] : goldens) {
        ASSERT_FALSE(decoded.empty()) << name;
        const Bytes stream = FileBytes(std::string("best/") + name + ".lzh");
        EXPECT_EQ(LzhEncodedBest(decoded), stream) << name;
        EXPECT_EQ(LzhDecoded(stream, static_cast<std::uint32_t>(decoded.size())), decoded) << name;
        EXPECT_LT(stream.size(), LzhEncoded(decoded).size()) << name << ": there is room to gain";
    }
}

int FarthestOffset(const Bytes& stream, std::size_t size) {
    int farthest = -1;
    for (const LzhStep& step : LzhParseOf(stream, size)) {
        farthest = std::max(farthest, step.offset);
    }
    return farthest;
}

// The standard encoder's look-ahead keeps it 4036 bytes from the edge of the window; the best
// encoder reaches the whole 4096.
TEST(LzhEncodeBest, ReachesTheWholeWindowAndNoFarther) {
    for (const std::size_t distance : {4096, 4097}) {
        Bytes data = samples::RandomData(distance + 300, 5);
        std::copy(data.begin() + 50, data.begin() + 250,
                  data.begin() + static_cast<std::ptrdiff_t>(distance) + 50);
        const Bytes stream = LzhEncodedBest(data);
        ASSERT_EQ(LzhDecoded(stream, static_cast<std::uint32_t>(data.size())), data);
        if (distance == 4096) {
            EXPECT_EQ(FarthestOffset(stream, data.size()), 4095);
        } else {
            EXPECT_LT(FarthestOffset(stream, data.size()), 4095);
        }
    }
}

// Spaces before the input are the ring's own; zeros are not: the ring starts with 60 of them
// where writing starts, and other readers of the format fill those differently.
TEST(LzhEncodeBest, MatchesTheRingsSpacesButNotItsZeros) {
    const std::vector<LzhStep> spaces = LzhParseOf(LzhEncodedBest(Bytes(100, ' ')), 100);
    ASSERT_FALSE(spaces.empty());
    EXPECT_TRUE(spaces.front().IsMatch());

    const std::vector<LzhStep> zeros = LzhParseOf(LzhEncodedBest(Bytes(100, 0)), 100);
    ASSERT_FALSE(zeros.empty());
    EXPECT_FALSE(zeros.front().IsMatch());
}

// The search may settle on any parse, so the writer of a parse is checked on one that needs
// codes longer than 16 bits: literals of very uneven bytes.
TEST(LzhEncodeBest, WritesCodesLongerThanSixteenBitsWhole) {
    Bytes data;
    for (const int symbol : samples::FibonacciSymbols()) {
        data.push_back(static_cast<std::uint8_t>(symbol));
    }
    for (int byte = 255; byte >= 0; --byte) {
        data.push_back(static_cast<std::uint8_t>(byte));
    }
    const lzh::Parse literals(data.size(), lzh::ParseStep{0, 1});
    ByteStream output = ByteStream::CreateMemory();
    lzh::WriteStream(data, literals, output);
    const Bytes stream = samples::ContentOf(output);

    EXPECT_EQ(LzhDecoded(stream, static_cast<std::uint32_t>(data.size())), data);
    EXPECT_GT(samples::LongestCodeOf(LzhParseOf(stream, data.size())), 16u);
    EXPECT_EQ((lzh::StreamBits(data, literals) + 7) / 8, stream.size());
}

TEST(LzhEncodeBest, MeasuresEveryParseAsItIsWritten) {
    const Bytes data = samples::TileLikeData(50000, 8);
    const lzh::AllMatches matches = lzh::FindAllMatches(data);
    for (const lzh::Parse& parse :
         {lzh::LazyParse(data, matches), lzh::FindBestParse(data).parse}) {
        ByteStream output = ByteStream::CreateMemory();
        lzh::WriteStream(data, parse, output);
        EXPECT_EQ((lzh::StreamBits(data, parse) + 7) / 8, output.Size());
        EXPECT_EQ(LzhDecoded(samples::ContentOf(output), static_cast<std::uint32_t>(data.size())),
                  data);
    }
}

TEST(LzhEncodeBest, PricesWithIntegerLogarithms) {
    for (std::uint64_t value = 1; value < 100000; ++value) {
        ASSERT_EQ(lzh::Log2Sixteenths(value),
                  static_cast<int>(std::floor(16 * std::log2(static_cast<double>(value)))))
            << value;
    }
    EXPECT_EQ(lzh::Log2Sixteenths(std::uint64_t{1} << 40), 640);
}

} // namespace
} // namespace halvex
