/*
 * Checks the LZH encoders and decoder for exact streams, correct round trips and sound handling of
 * cut input. Short streams spelled out here and longer ones from files must match byte for byte in
 * both directions. Hand-made steps and truncated streams then test the decoder at its limits. A
 * parameterised fixture runs the same round trips through the standard and the best encoder, and
 * parses each stream back into literals and matches, so that the choice of matches is checked as
 * well as the bytes.
 */
#include "CodecRuns.h"
#include "Crc32.h"
#include "LzhSteps.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uCompression/LzhDecode.h"
#include "uCompression/LzhEncode.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace halvex {
namespace {

using samples::Bytes;
using samples::LzhDecoded;
using samples::LzhEncoded;
using samples::LzhParseOf;
using samples::LzhStep;
using samples::LzhStreamOf;

Bytes BytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// A pair that must hold in both directions. The stream is exact encoder output, so choosing
// another match fails the test even if the result would still decode correctly.
struct GoldenStream {
    const char* name;
    Bytes decoded;
    Bytes stream;
};

// Offsets count from 0, so offset 2 means three bytes back. In "abcabcabc" three literals are
// followed by a match of 6 from there: it is longer than its distance, so its second half copies
// bytes the match itself has just written.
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
        const auto [decoded, result] = samples::LzhDecodedWithResult(
            golden.stream, static_cast<std::uint32_t>(golden.decoded.size()));
        EXPECT_EQ(decoded, golden.decoded) << golden.name;
        EXPECT_EQ(result.inputBytesUsed, golden.stream.size()) << golden.name;
        EXPECT_FALSE(result.cutShort) << golden.name;
    }
}

// A file that cannot be opened records a failure but does not stop the test, and the result is
// then empty. The caller therefore asserts that the bytes are not empty before it decodes them.
Bytes FileBytes(const std::string& name) {
    std::ifstream file(std::string(HALVEX_TEST_DATA_DIR) + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(Crc32, GivesTheCheckValueOfItsStandard) {
    // The golden files below are judged by this checksum, so it is first tied to the published
    // check value of CRC-32.
    EXPECT_EQ(samples::Crc32(BytesOf("123456789")), 0xCBF43926u);
}

// Larger streams kept as files, each long enough to pass a rebuild of the model: tile-like data,
// text and noise. Their decoded sides are pinned by length and CRC-32 (as zlib computes it).
struct GoldenFile {
    const char* name;
    std::uint32_t decodedSize;
    std::uint32_t decodedCrc;
};

const GoldenFile GoldenFiles[] = {
    {"tiles.lzh", 380000, 0xC6303977},
    {"text.lzh", 290000, 0xE6D812F2},
    {"random.lzh", 34000, 0x5E82C862},
};

TEST(LzhCodec, GoldenFilesEncodeAndDecodeExactly) {
    for (const GoldenFile& golden : GoldenFiles) {
        const Bytes stream = FileBytes(golden.name);
        ASSERT_FALSE(stream.empty()) << golden.name;
        // The decoded side is not stored anywhere. Decoding produces it, length and checksum
        // confirm it, and the same bytes are then encoded again and must give back the file.
        const Bytes decoded = LzhDecoded(stream, golden.decodedSize);
        EXPECT_EQ(decoded.size(), golden.decodedSize) << golden.name;
        EXPECT_EQ(samples::Crc32(decoded), golden.decodedCrc) << golden.name;
        EXPECT_EQ(LzhEncoded(decoded), stream) << golden.name;
    }
}

TEST(LzhDecode, SizeZeroReadsAndWritesNothing) {
    ByteStream input = samples::MemoryStreamOf({0xF6, 0x80});
    ByteStream output = ByteStream::CreateMemory();
    const LzhDecodeResult result = LzhDecode(input, output, 0);
    EXPECT_EQ(result.inputBytesUsed, 0u);
    EXPECT_FALSE(result.cutShort);
    EXPECT_EQ(input.Position(), 0u);
    EXPECT_EQ(output.Size(), 0u);
}

// The size is a point to stop at, not a limit on the output. After three literals 3 is still less
// than 4, so one more step is taken; it is a match of 6, and 9 bytes come out. Callers need
// LzhDecodeOverrun bytes of extra room for this.
TEST(LzhDecode, WritesALastMatchWholeEvenPastTheSize) {
    const Bytes stream = {0xF6, 0xFB, 0xBD, 0xF1, 0xE0, 0x20};
    EXPECT_EQ(LzhDecoded(stream, 4), BytesOf("abcabcabc"));
}

TEST(LzhDecode, ReportsHowMuchOfTheInputTheStreamUsed) {
    const Bytes data = samples::TileLikeData(20000);
    Bytes stream = LzhEncoded(data);
    const std::size_t length = stream.size();
    stream.insert(stream.end(), {0xDE, 0xAD, 0xBE, 0xEF}); // what follows the block in a ROM
    ByteStream input = samples::MemoryStreamOf(stream);
    ByteStream output = ByteStream::CreateMemory();
    const LzhDecodeResult result =
        LzhDecode(input, output, static_cast<std::uint32_t>(data.size()));
    EXPECT_EQ(result.inputBytesUsed, length);
    EXPECT_FALSE(result.cutShort);
    // The position must be the end of the stream and not of the read-ahead, so that a caller can
    // go on reading whatever follows the block.
    EXPECT_EQ(input.Position(), length) << "the bytes read ahead are given back";
    EXPECT_EQ(samples::ContentOf(output), data);
}

// Past the end of the input the bits would read as zeros, and a size from a hostile table entry
// would then decode up to 16 MiB out of nothing; the decoder stops there instead.
TEST(LzhDecode, AnEmptyInputIsCutShort) {
    const auto [decoded, result] = samples::LzhDecodedWithResult({}, 10);
    EXPECT_TRUE(result.cutShort);
    EXPECT_GT(result.inputBytesUsed, 0u) << "more than the input held";
    EXPECT_LE(decoded.size(), 10u + LzhDecodeOverrun);
}

TEST(LzhDecode, AStreamCutByOneByteIsCutShort) {
    const Bytes tiles = samples::TileLikeData(20000);
    const std::pair<const char*, Bytes> cases[] = {
        {"abc", BytesOf("abc")},
        {"one literal", BytesOf("a")},
        {"a match into the initial fill", Bytes(10, ' ')},
        {"tiles", tiles},
    };
    for (const auto& [name, data] : cases) {
        const Bytes stream = LzhEncoded(data);
        // Ten spaces encode to 93 00 00, so the byte cut off here is zero, just what missing bits
        // read as. The output alone could then look right, which is why the decoder has to report
        // the cut by counting the bytes it used.
        const Bytes cut(stream.begin(), stream.end() - 1);
        const auto size = static_cast<std::uint32_t>(data.size());
        const auto [decoded, result] = samples::LzhDecodedWithResult(cut, size);
        EXPECT_TRUE(result.cutShort) << name;
        EXPECT_GT(result.inputBytesUsed, cut.size()) << name;
        EXPECT_LE(decoded.size(), size + LzhDecodeOverrun) << name;
    }
}

TEST(LzhDecode, AStreamStartingJustBeforeTheEndStopsThere) {
    const Bytes rom = samples::RandomData(1000);
    ByteStream input = samples::MemoryStreamOf(rom);
    input.Seek(static_cast<std::int64_t>(rom.size() - 4), SeekOrigin::Start);
    ByteStream output = ByteStream::CreateMemory();
    // Asks for 16 MiB with 4 bytes left. Those hold 32 bits, so at one bit or more a symbol and 60
    // bytes at most from each, the output stays below 4 * 8 * 60 = 1920 bytes. The stream must end
    // up at its end, not beyond it.
    const LzhDecodeResult result = LzhDecode(input, output, 16 << 20);
    EXPECT_TRUE(result.cutShort);
    EXPECT_GT(result.inputBytesUsed, 4u);
    EXPECT_LT(output.Size(), 4u * 8u * lzh::MaxMatch) << "every symbol takes a bit or more";
    EXPECT_EQ(input.Position(), rom.size());
}

// Decodes one match of length 3 from a fresh model.
Bytes DecodeOneMatch(int offset) {
    // A fresh model has written nothing yet, so the match can copy nothing but the ring's initial
    // content.
    return LzhDecoded(LzhStreamOf({{lzh::FirstSymbolOfMatch, offset}}), 3);
}

// The densest stream there is, one long run of 60-byte matches at offset 0, reaches the bound
// that callers reserve room by, and does not pass it.
TEST(LzhDecode, NoStreamDecodesToMoreThanItsBound) {
    const Bytes zeros(2 << 20, 0);
    const Bytes stream = samples::LzhEncoded(zeros);
    // Checked from both sides: a bound that is too low would leave callers short of room, and one
    // more than about a tenth too high would make them reserve too much.
    EXPECT_LE(zeros.size(), LzhMostDecodedFrom(stream.size()));
    EXPECT_GT(zeros.size(), LzhMostDecodedFrom(stream.size()) * 9 / 10) << "the bound is tight";
}

// A match at offset n starts n + 1 positions before the write position, modulo 4096. With the
// first write at 4036, offset 4091 gives 4036 - 4092 = -56, which wraps to 4040. Offset 4036 gives
// -1, which wraps to 4095, and the copy then runs on into position 0.
TEST(LzhDecode, RingPositionsNotYetWrittenReadAsZeroAndTheRestAsSpaces) {
    // Ring positions 4040-4042 lie ahead of the first write at 4036.
    EXPECT_EQ(DecodeOneMatch(4091), (Bytes{0, 0, 0}));
    // Position 4095, then the space fill from position 0 on.
    EXPECT_EQ(DecodeOneMatch(4036), (Bytes{0, ' ', ' '}));
}

// The look-ahead takes 60 of the ring's 4096 positions, so the encoder reaches 4036 bytes back:
// offsets up to 4035.
TEST(LzhEncode, FindsMatchesAtTheFarEdgeOfTheWindowAndNotBeyond) {
    using lzh::RingStart;
    for (const int distance : {RingStart, RingStart + 1}) {
        Bytes data = samples::RandomData(static_cast<std::size_t>(distance) + 300, 5);
        // Repeats 200 bytes exactly distance bytes later, with 50 random bytes before the block
        // and 50 after its copy. The offset is distance - 1: 4036 bytes back is offset 4035, the
        // last one in reach, and 4037 bytes back would need offset 4036.
        std::copy(data.begin() + 50, data.begin() + 250, data.begin() + distance + 50);
        // Starts below any valid offset, so a stream without matches cannot pass for one that
        // reached the edge.
        int farthest = -1;
        for (const LzhStep& step : LzhParseOf(LzhEncoded(data), data.size())) {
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

// Both encoders: the standard one and the one that searches the tightest stream.
struct Encoder {
    const char* name;
    Bytes (*encode)(const Bytes& input);
    // Makes RoundTrip also compare the stream's length with the standard encoder's.
    bool best;
};

const Encoder Encoders[] = {{"Standard", LzhEncoded, false},
                            {"Best", samples::LzhEncodedBest, true}};

class LzhRoundTrip : public testing::TestWithParam<Encoder> {
protected:
    // Encodes data and checks that the stream decodes back to it, using all of its bytes, and
    // that its matches reach only the ring's initial spaces and the input, never past its end.
    Bytes RoundTrip(const Bytes& data, const std::string& name) {
        const Bytes stream = GetParam().encode(data);
        const auto size = static_cast<std::uint32_t>(data.size());
        const auto [decoded, result] = samples::LzhDecodedWithResult(stream, size);
        EXPECT_EQ(decoded, data) << name;
        EXPECT_FALSE(result.cutShort) << name;
        EXPECT_EQ(result.inputBytesUsed, stream.size()) << name;
        std::size_t position = 0;
        // offset + 1 is the distance back. Before the first byte lie RingStart spaces, so at
        // position 0 a distance of 4036 is still allowed, while 4037 would reach ring position
        // 4095, which holds a zero. Each further byte of input extends the reach by one.
        for (const LzhStep& step : LzhParseOf(stream, size)) {
            if (step.IsMatch()) {
                EXPECT_LE(static_cast<std::size_t>(step.offset) + 1, position + lzh::RingStart)
                    << name << " at " << position << ": the ring starts with zeros there";
            }
            position += step.Length();
        }
        // The step lengths have to add up to the input's size exactly. The decoder writes a last
        // match whole, so one that ran too far would show up as a larger sum.
        EXPECT_EQ(position, data.size()) << name << ": a match ran past the end";
        if (GetParam().best) {
            // The tighter search may find nothing better, so an equal length is accepted but a
            // longer stream is not.
            EXPECT_LE(stream.size(), LzhEncoded(data).size()) << name;
        }
        return stream;
    }
};

INSTANTIATE_TEST_SUITE_P(BothEncoders, LzhRoundTrip, testing::ValuesIn(Encoders),
                         [](const testing::TestParamInfo<Encoder>& encoder) {
                             // Becomes the last part of the test's name, so a failure shows which
                             // encoder it belongs to. GoogleTest accepts letters, digits and
                             // underscores there, which rules out names with spaces.
                             return std::string(encoder.param.name);
                         });

TEST_P(LzhRoundTrip, EmptyInputGivesAnEmptyStream) {
    EXPECT_EQ(GetParam().encode({}), Bytes{});
}

TEST_P(LzhRoundTrip, MatchesStopAtSixtyBytesAndAtTheEndOfTheInput) {
    const Bytes zeros(1000, 0);
    std::size_t longest = 0;
    // 1000 zeros offer far longer repeats than a match can take. The longest must be exactly 60,
    // which shows both that the limit holds and that the encoder makes full use of it.
    for (const LzhStep& step : LzhParseOf(RoundTrip(zeros, "zeros"), zeros.size())) {
        longest = std::max(longest, step.Length());
    }
    EXPECT_EQ(longest, std::size_t{lzh::MaxMatch});
}

// A match covers at least 3 bytes. In "ababcdcd" both "ab" and "cd" come back, but just two bytes
// long, so eight literals are expected.
TEST_P(LzhRoundTrip, RepeatsOfOneOrTwoBytesGoOutAsLiterals) {
    const Bytes data = BytesOf("ababcdcd");
    for (const LzhStep& step : LzhParseOf(RoundTrip(data, "ababcdcd"), data.size())) {
        EXPECT_FALSE(step.IsMatch());
    }
}

TEST_P(LzhRoundTrip, EveryLengthUpToAFewHundredBytes) {
    // Going up to 320 passes 60, the longest match, and its multiples up to 300, so the input ends
    // at many different points of a match. Length 0 is included. The run of spaces can match the
    // ring's initial fill from its first byte on.
    for (std::size_t length = 0; length <= 320; ++length) {
        for (const Bytes& data : {samples::TextLikeData(length, 3), samples::RandomData(length, 3),
                                  samples::TileLikeData(length, 3), Bytes(length, 0x20)}) {
            RoundTrip(data, "length " + std::to_string(length));
        }
    }
}

TEST_P(LzhRoundTrip, LargeInputsAcrossModelRebuilds) {
    const std::pair<const char*, Bytes> inputs[] = {
        {"random: one literal a byte, past one rebuild", samples::RandomData(40000, 9)},
        {"text", samples::TextLikeData(300000, 9)},
        {"tiles", samples::TileLikeData(600000, 9)},
        {"a byte pattern longer than a match",
         [] {
             Bytes data;
             // The pattern is 61 bytes long, one more than a match can take, so a full match ends
             // one byte before the pattern repeats and the next begins at a shifted place.
             // Multiplying by 7 keeps the 61 values distinct within a byte. 3000 repeats make
             // 183000 bytes.
             for (int repeat = 0; repeat < 3000; ++repeat) {
                 for (int value = 0; value < 61; ++value) {
                     data.push_back(static_cast<std::uint8_t>(value * 7));
                 }
             }
             return data;
         }()},
    };
    for (const auto& [name, data] : inputs) {
        RoundTrip(data, name);
    }
}

// Bytes counted like a Fibonacci series make codes longer than 16 bits, the rest of the bytes
// then come once each, the rarest first.
TEST_P(LzhRoundTrip, InputsOfVeryUnevenBytes) {
    Bytes data;
    // Counts that grow like this give a very lopsided Huffman tree, in which rarer symbols sit one
    // level deeper after another.
    for (const int symbol : samples::FibonacciSymbols()) {
        data.push_back(static_cast<std::uint8_t>(symbol));
    }
    for (int byte = 255; byte >= 0; --byte) {
        data.push_back(static_cast<std::uint8_t>(byte));
    }
    RoundTrip(data, "uneven bytes");
}

TEST_P(LzhRoundTrip, ThroughFileStreams) {
    samples::TempFolder folder;
    // The stream is longer than a file stream's buffer, so that the decoder reads on across it.
    Bytes data = samples::TileLikeData(150000, 4);
    // Random bytes hardly compress, so this half keeps the encoded stream long even where the tile
    // data shrinks.
    const Bytes noise = samples::RandomData(150000, 4);
    data.insert(data.end(), noise.begin(), noise.end());
    folder.WriteFile("in.bin", data);
    {
        ByteStream input = ByteStream::OpenRead(folder.Path("in.bin"));
        ByteStream output = ByteStream::CreateWrite(folder.Path("out.lzh"));
        (GetParam().best ? LzhEncodeBest : LzhEncode)(input, output,
                                                      static_cast<std::uint32_t>(data.size()));
        // The output is closed before the file is read back, because buffered bytes may not have
        // reached it until then.
        ASSERT_TRUE(output.Close());
    }
    const Bytes stream = GetParam().encode(data);
    // Encoding through files must give the same bytes as encoding in memory, so the buffering may
    // not influence the stream.
    EXPECT_EQ(folder.ReadFile("out.lzh"), stream);

    folder.WriteFile("cut.lzh", Bytes(stream.begin(), stream.end() - 1));
    // Decodes the stream once without its last byte and once whole. The cut has to be noticed even
    // though the end of the file is met while refilling a buffer. The content is compared for the
    // whole stream alone, since a cut one promises no particular output.
    for (const bool cut : {false, true}) {
        ByteStream input = ByteStream::OpenRead(folder.Path(cut ? "cut.lzh" : "out.lzh"));
        ByteStream output = ByteStream::CreateWrite(folder.Path("decoded.bin"));
        const LzhDecodeResult result =
            LzhDecode(input, output, static_cast<std::uint32_t>(data.size()));
        ASSERT_TRUE(output.Close());
        EXPECT_EQ(result.cutShort, cut);
        if (!cut) {
            EXPECT_EQ(result.inputBytesUsed, stream.size());
            EXPECT_EQ(folder.ReadFile("decoded.bin"), data);
        }
    }
}

} // namespace
} // namespace halvex
