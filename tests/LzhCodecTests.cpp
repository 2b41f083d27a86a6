#include "CodecRuns.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uCompression/LzhDecode.h"
#include "uCompression/LzhEncode.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

namespace halvex {
namespace {

using samples::Bytes;
using samples::LzhDecoded;
using samples::LzhEncoded;

Bytes BytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

struct GoldenStream {
    const char* name;
    Bytes decoded;
    Bytes stream;
};

const GoldenStream GoldenStreams[] = {
    {"abc", BytesOf("abc"), {0xF6, 0xFB, 0xBD, 0xE0}},
    {"one literal", BytesOf("a"), {0xF6, 0x80}},
    {"ten spaces: a match into the initial fill", Bytes(10, ' '), {0x93, 0x00, 0x00}},
    {"four zeros: a match cut to the input left", Bytes(4, 0), {0xC6, 0x46, 0x00, 0x00}},
    {"abc three times: a match of 6 at offset 2",
     BytesOf("abcabcabc"),
     {0xF6, 0xFB, 0xBD, 0xF1, 0xE0, 0x20}},
    {"xabcyabczabc: the search path decides the offset",
     BytesOf("xabcyabczabc"),
     {0x04, 0xF6, 0xFB, 0xBD, 0xE0, 0xB1, 0x80, 0x30, 0x6C, 0x00, 0x38}},
};

TEST(LzhCodec, GoldenStreamsEncodeAndDecodeExactly) {
    for (const GoldenStream& golden : GoldenStreams) {
        EXPECT_EQ(LzhEncoded(golden.decoded), golden.stream) << golden.name;
        EXPECT_EQ(LzhDecoded(golden.stream, static_cast<std::uint32_t>(golden.decoded.size())),
                  golden.decoded)
            << golden.name;
    }
}

Bytes FileBytes(const std::string& name) {
    std::ifstream file(std::string(HALVEX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Larger streams kept as files, each long enough to pass a rebuild of the model. Their decoded
// sides come from the sample generator with a fixed seed.
TEST(LzhCodec, GoldenFilesEncodeAndDecodeExactly) {
    const std::pair<const char*, Bytes> goldens[] = {
        {"tiles.lzh", samples::TileLikeData(380000, 42)},
        {"text.lzh", samples::TextLikeData(290000, 42)},
        {"random.lzh", samples::RandomData(34000, 42)},
    };
    for (const auto& [name, decoded] : goldens) {
        const Bytes stream = FileBytes(name);
        ASSERT_FALSE(stream.empty()) << name;
        EXPECT_EQ(LzhEncoded(decoded), stream) << name;
        EXPECT_EQ(LzhDecoded(stream, static_cast<std::uint32_t>(decoded.size())), decoded) << name;
    }
}

TEST(LzhDecode, SizeZeroReadsAndWritesNothing) {
    ByteStream input = samples::MemoryStreamOf({0xF6, 0x80});
    ByteStream output = ByteStream::CreateMemory();
    EXPECT_EQ(LzhDecode(input, output, 0).inputBytesUsed, 0u);
    EXPECT_EQ(input.Position(), 0u);
    EXPECT_EQ(output.Size(), 0u);
}

TEST(LzhDecode, WritesALastMatchWholeEvenPastTheSize) {
    const Bytes stream = {0xF6, 0xFB, 0xBD, 0xF1, 0xE0, 0x20};
    EXPECT_EQ(LzhDecoded(stream, 4), BytesOf("abcabcabc"));
}

TEST(LzhDecode, MissingInputReadsAsZeroBits) {
    ByteStream input = ByteStream::CreateMemory();
    ByteStream output = ByteStream::CreateMemory();
    const std::uint64_t used = LzhDecode(input, output, 10).inputBytesUsed;
    EXPECT_GE(output.Size(), 10u);
    EXPECT_GT(used, 0u) << "the bits came from beyond the end of the input";
}

// Decodes one match of length 3 from a fresh model, coded with the encoder's own steps.
Bytes DecodeOneMatch(int offset) {
    auto state = std::make_unique<LzhState>();
    ResetLzhState(*state);
    InitHuffmanModel(*state);
    ByteStream stream = ByteStream::CreateMemory();
    EncodeSymbol(*state, stream, 256);
    EncodeMatchOffset(*state, stream, offset);
    FlushBits(*state, stream);
    return LzhDecoded(samples::ContentOf(stream), 3);
}

TEST(LzhDecode, RingPositionsNotYetWrittenReadAsZeroAndTheRestAsSpaces) {
    // Ring positions 4040-4042 lie ahead of the first write at 4036.
    EXPECT_EQ(DecodeOneMatch(4091), (Bytes{0, 0, 0}));
    // Position 4095, then the space fill from position 0 on.
    EXPECT_EQ(DecodeOneMatch(4036), (Bytes{0, ' ', ' '}));
}

TEST(LzhDecode, ReportsHowMuchOfTheInputTheStreamUsed) {
    const Bytes data = samples::TileLikeData(20000);
    Bytes stream = LzhEncoded(data);
    stream.insert(stream.end(), {0xDE, 0xAD, 0xBE, 0xEF}); // what follows the block in a ROM
    ByteStream input = samples::MemoryStreamOf(stream);
    ByteStream output = ByteStream::CreateMemory();
    EXPECT_EQ(LzhDecode(input, output, static_cast<std::uint32_t>(data.size())).inputBytesUsed,
              stream.size() - 4);
    EXPECT_LE(input.Position(), stream.size() - 2) << "at most two bytes of look-ahead";

    stream.resize(stream.size() - 4 - 3);
    ByteStream cut = samples::MemoryStreamOf(stream);
    output = ByteStream::CreateMemory();
    EXPECT_TRUE(LzhDecode(cut, output, static_cast<std::uint32_t>(data.size())).cutShort);
}

struct ParseStep {
    int symbol;
    int offset; // matches only
};

// The symbols of a stream as the decoder meets them.
std::vector<ParseStep> ParseOf(const Bytes& stream, std::size_t size) {
    auto state = std::make_unique<LzhState>();
    ResetLzhState(*state);
    InitHuffmanModel(*state);
    ByteStream input = samples::MemoryStreamOf(stream);
    std::vector<ParseStep> steps;
    for (std::size_t done = 0; done < size;) {
        const int symbol = DecodeSymbol(*state, input);
        const int offset = symbol >= FirstSymbolOfMatch ? DecodeMatchOffset(*state, input) : -1;
        steps.push_back({symbol, offset});
        done +=
            symbol >= FirstSymbolOfMatch ? static_cast<std::size_t>(symbol - MatchLengthBias) : 1;
    }
    return steps;
}

TEST(LzhEncode, MatchesStopAtSixtyBytesAndAtTheEndOfTheInput) {
    const Bytes zeros(1000, 0);
    const std::vector<ParseStep> steps = ParseOf(LzhEncoded(zeros), zeros.size());
    std::size_t total = 0;
    int longest = 0;
    for (const ParseStep& step : steps) {
        const int length = step.symbol >= FirstSymbolOfMatch ? step.symbol - MatchLengthBias : 1;
        longest = std::max(longest, length);
        total += static_cast<std::size_t>(length);
    }
    EXPECT_EQ(longest, MaxMatch);
    EXPECT_EQ(total, zeros.size()) << "the last match is cut to the input left";
}

TEST(LzhEncode, RepeatsOfOneOrTwoBytesGoOutAsLiterals) {
    const Bytes data = BytesOf("ababcdcd");
    for (const ParseStep& step : ParseOf(LzhEncoded(data), data.size())) {
        EXPECT_LT(step.symbol, FirstSymbolOfMatch);
    }
}

// The look-ahead takes 60 of the ring's 4096 positions, so the encoder reaches 4036 bytes back:
// offsets up to 4035.
TEST(LzhEncode, FindsMatchesAtTheFarEdgeOfTheWindowAndNotBeyond) {
    for (const int distance : {RingStart, RingStart + 1}) {
        Bytes data = samples::RandomData(static_cast<std::size_t>(distance) + 300, 5);
        std::copy(data.begin() + 50, data.begin() + 250, data.begin() + distance + 50);
        int farthest = -1;
        for (const ParseStep& step : ParseOf(LzhEncoded(data), data.size())) {
            farthest = std::max(farthest, step.offset);
        }
        if (distance == RingStart) {
            EXPECT_EQ(farthest, RingStart - 1);
        } else {
            EXPECT_LT(farthest, RingStart - 1) << "a repeat one byte farther is out of reach";
        }
        EXPECT_EQ(LzhDecoded(LzhEncoded(data), static_cast<std::uint32_t>(data.size())), data);
    }
}

TEST(LzhEncode, EmptyInputGivesAnEmptyStream) {
    EXPECT_EQ(LzhEncoded({}), Bytes{});
}

TEST(LzhRoundTrip, EveryLengthUpToAFewHundredBytes) {
    for (std::size_t length = 0; length <= 320; ++length) {
        for (const Bytes& data : {samples::TextLikeData(length, 3), samples::RandomData(length, 3),
                                  samples::TileLikeData(length, 3), Bytes(length, 0x20)}) {
            ASSERT_EQ(LzhDecoded(LzhEncoded(data), static_cast<std::uint32_t>(length)), data)
                << "length " << length;
        }
    }
}

TEST(LzhRoundTrip, LargeInputsAcrossModelRebuilds) {
    const std::pair<const char*, Bytes> inputs[] = {
        {"random: one literal a byte, past one rebuild", samples::RandomData(40000, 9)},
        {"text", samples::TextLikeData(300000, 9)},
        {"tiles", samples::TileLikeData(600000, 9)},
        {"a byte pattern longer than a match",
         [] {
             Bytes data;
             for (int repeat = 0; repeat < 3000; ++repeat) {
                 for (int value = 0; value < 61; ++value) {
                     data.push_back(static_cast<std::uint8_t>(value * 7));
                 }
             }
             return data;
         }()},
    };
    for (const auto& [name, data] : inputs) {
        EXPECT_EQ(LzhDecoded(LzhEncoded(data), static_cast<std::uint32_t>(data.size())), data)
            << name;
    }
}

TEST(LzhRoundTrip, ThroughFileStreams) {
    samples::TempFolder folder;
    const Bytes data = samples::TileLikeData(150000, 4);
    folder.WriteFile("in.bin", data);
    {
        ByteStream input = ByteStream::OpenRead(folder.Path("in.bin"));
        ByteStream output = ByteStream::CreateWrite(folder.Path("out.lzh"));
        LzhEncode(input, output, static_cast<std::uint32_t>(data.size()));
        ASSERT_TRUE(output.Close());
    }
    EXPECT_EQ(folder.ReadFile("out.lzh"), LzhEncoded(data));
    EXPECT_EQ(LzhDecoded(folder.ReadFile("out.lzh"), static_cast<std::uint32_t>(data.size())),
              data);
}

} // namespace
} // namespace halvex
