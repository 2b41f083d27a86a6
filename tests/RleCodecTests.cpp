/*
 * Checks the nibble run-length codec against blocks written out byte by byte, then by round trips.
 * A block is a four-byte big-endian decoded size followed by run codes, whose control byte holds a
 * nibble value in its high half and C in its low half. C up to 12 is N itself, 13 and 14 put N in
 * one or two count bytes, and 15 puts N - 65536 in two; the run is N + 1 nibbles. RleEncoded and
 * RleDecoded work on whole buffers, while the tests of limits and positions call the codec on
 * streams.
 */
#include "CodecRuns.h"
#include "SampleData.h"
#include "uMain/rom/BlockLimits.h"

#include <gtest/gtest.h>

namespace halvex {
namespace {

using samples::Bytes;
using samples::RleDecoded;
using samples::RleEncoded;

Bytes Concat(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A pair of plain bytes and block, with a name to print when a check fails. In BothWays the pair
// must hold in both directions; in the decode-only cases the block may be one the encoder would
// not write, such as C=13 with a count of 0.
struct RleExample {
    const char* name;
    Bytes decoded;
    Bytes block;
};

// Blocks the encoder writes and the decoder reads back.
const RleExample BothWays[] = {
    {"one run", {0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x04, 0x07}},
    {"single nibbles",
     {0x12, 0x34, 0x56, 0x78},
     {0x00, 0x00, 0x00, 0x04, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80}},
    {"alternating nibbles",
     {0xAB, 0xAB, 0xAB, 0xAB},
     {0x00, 0x00, 0x00, 0x04, 0xA0, 0xB0, 0xA0, 0xB0, 0xA0, 0xB0, 0xA0, 0xB0}},
    {"runs across bytes",
     {0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00},
     {0x00, 0x00, 0x00, 0x08, 0x05, 0x11, 0x07}},
    {"one count byte", Bytes(32, 0), {0x00, 0x00, 0x00, 0x20, 0x0D, 0x3F}},
    {"two count bytes", Bytes(32768, 0), {0x00, 0x00, 0x80, 0x00, 0x0E, 0xFF, 0xFF}},
    {"two count bytes above 65536, at the limit",
     Bytes(65536, 0),
     {0x00, 0x01, 0x00, 0x00, 0x0F, 0xFF, 0xFF}},
};

TEST(RleCodec, ExamplesEncodeAndDecodeExactly) {
    for (const RleExample& example : BothWays) {
        // The block is compared with literal bytes and not only decoded again, so a mistake made
        // alike in encoder and decoder still shows.
        const auto encoding = RleEncoded(example.decoded);
        EXPECT_TRUE(encoding.result.Complete()) << example.name;
        EXPECT_EQ(encoding.block, example.block) << example.name;
        const auto decoding = RleDecoded(example.block);
        EXPECT_EQ(decoding.result, RleDecodeResult::Complete) << example.name;
        EXPECT_EQ(decoding.bytes, example.decoded) << example.name;
    }
}

TEST(RleDecode, AcceptsEveryFormOfRunCode) {
    // In the 65537-nibble case, 7F 00 00 fills 32768 bytes and the high half of the next. The size
    // 0x8004 then leaves room for 7 nibbles, so the run of A, 131072 long by its code, stops after
    // 7.
    const RleExample cases[] = {
        {"a run of 257 nibbles, then single ones",
         Concat(Bytes(128, 0), {0x01, 0x23, 0x45, 0x67}),
         {0x00, 0x00, 0x00, 0x84, 0x0E, 0x01, 0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70}},
        {"run of one nibble", {0x11, 0x11, 0x11, 0x11}, {0x00, 0x00, 0x00, 0x04, 0x17}},
        {"C=13 with count 0 is one nibble",
         {0x51, 0x11, 0x11, 0x11},
         {0x00, 0x00, 0x00, 0x04, 0x5D, 0x00, 0x16}},
        {"C=14 with count 0 is one nibble",
         {0x51, 0x11, 0x11, 0x11},
         {0x00, 0x00, 0x00, 0x04, 0x5E, 0x00, 0x00, 0x16}},
        {"C=15 with count 0 is 65537 nibbles",
         Concat(Bytes(32768, 0x77), {0x7A, 0xAA, 0xAA, 0xAA}),
         {0x00, 0x00, 0x80, 0x04, 0x7F, 0x00, 0x00, 0xAF, 0xFF, 0xFF}},
        {"C=15 with FF FF is 131072 nibbles",
         Bytes(65536, 0x33),
         {0x00, 0x01, 0x00, 0x00, 0x3F, 0xFF, 0xFF}},
        {"a run of 3 after one nibble fills a byte and a half",
         {0x12, 0x22, 0x33, 0x33},
         {0x00, 0x00, 0x00, 0x04, 0x10, 0x22, 0x33}},
        {"a size that is no multiple of 4 is rounded down",
         {0x12, 0x34, 0x56, 0x78},
         {0x00, 0x00, 0x00, 0x06, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0}},
        {"sizes below 4 decode to nothing", {}, {0x00, 0x00, 0x00, 0x03, 0x17}},
        {"size 0 decodes to nothing", {}, {0x00, 0x00, 0x00, 0x00}},
    };
    for (const RleExample& example : cases) {
        const auto decoding = RleDecoded(example.block);
        EXPECT_EQ(decoding.result, RleDecodeResult::Complete) << example.name;
        EXPECT_EQ(decoding.bytes, example.decoded) << example.name;
    }
}

TEST(RleDecode, StopsInsideTheLastRunAndReadsNothingAfterIt) {
    // 1D FF is a run of 256 nibbles, of which a size of 4 needs 8. Four header bytes and the two
    // of this code make the 6 bytes used.
    const Bytes block = {0x00, 0x00, 0x00, 0x04, 0x1D, 0xFF, 0x22, 0x33};
    const auto decoding = RleDecoded(block);
    EXPECT_EQ(decoding.bytes, (Bytes{0x11, 0x11, 0x11, 0x11}));
    EXPECT_EQ(decoding.blockBytesUsed, 6u) << "the input stays just after the run code used";
}

TEST(RleDecode, ABlockCutShortWritesNothing) {
    // The cuts fall in the header, between codes and in the count bytes. In the third block 0x17
    // gives 8 of the 16 nibbles that size 8 needs, and even those are not written.
    const Bytes cases[] = {
        {},
        {0x00, 0x00, 0x00},
        {0x00, 0x00, 0x00, 0x08, 0x17},
        {0x00, 0x00, 0x00, 0x04, 0x0D},
        {0x00, 0x00, 0x00, 0x04, 0x0E, 0x00},
        {0x00, 0x00, 0x00, 0x04, 0x0F},
    };
    for (const Bytes& block : cases) {
        const auto decoding = RleDecoded(block);
        EXPECT_EQ(decoding.result, RleDecodeResult::CutShort) << testing::PrintToString(block);
        EXPECT_TRUE(decoding.bytes.empty());
    }
}

// A small block can say it decodes to hundreds of megabytes; the caller's limit stops it before
// anything is allocated or read past the header.
TEST(RleDecode, AHeaderAboveTheLimitIsRefusedBeforeDecoding) {
    const Bytes block = {0x15, 0x00, 0x00, 0x00, 0x0F, 0xFF, 0xFF};
    ByteStream input = samples::MemoryStreamOf(block);
    ByteStream output = ByteStream::CreateMemory();
    EXPECT_EQ(RleDecode(input, output, MaxDecodedSize), RleDecodeResult::TooLarge);
    EXPECT_EQ(output.Size(), 0u);
    EXPECT_EQ(input.Position(), 4u);

    // Two codes of 131072 nibbles give 131072 bytes, far short of the 0x01000000 in the header.
    // CutShort instead of TooLarge thus shows that the limit itself is accepted, without a block
    // that fills 16 MiB.
    ByteStream atTheLimit =
        samples::MemoryStreamOf({0x01, 0x00, 0x00, 0x00, 0x0F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF});
    EXPECT_EQ(RleDecode(atTheLimit, output, MaxDecodedSize), RleDecodeResult::CutShort)
        << "a header of exactly the limit is decoded";
}

TEST(RleDecode, WritesTheWholeSizeInOneWriteAtTheOutputPosition) {
    ByteStream input = samples::MemoryStreamOf({0x00, 0x00, 0x00, 0x08, 0x3F, 0xFF, 0xFF});
    // From position 1 the 8 decoded bytes replace the second 9 and lengthen the stream to 9 bytes;
    // the first 9 must survive.
    ByteStream output = samples::MemoryStreamOf({9, 9});
    output.Seek(1, SeekOrigin::Start);
    EXPECT_EQ(RleDecode(input, output, MaxDecodedSize), RleDecodeResult::Complete);
    EXPECT_EQ(samples::ContentOf(output),
              (Bytes{9, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}));
}

TEST(RleEncode, ARunNoCodeCanHoldIsReturnedAndEndsTheRunCodes) {
    // 65537 bytes are 131074 equal nibbles, so N is 131073, above the 131071 that C=15 reaches
    // (65536 + 65535). The block keeps only its header, with the size rounded up to 65540.
    const auto encoding = RleEncoded(Bytes(65537, 0));
    EXPECT_EQ(encoding.result.uncodableRepeat, 131073u);
    EXPECT_EQ(encoding.block, (Bytes{0x00, 0x01, 0x00, 0x04}));

    // The runs before the long one are kept.
    const auto later = RleEncoded(Concat({0x12}, Bytes(70000, 0x44)));
    // 140000 nibbles of 4 stop the encoder with N = 139999, after the codes 10 and 20. The header
    // 0x11174 is 70001 rounded up to 70004.
    EXPECT_EQ(later.result.uncodableRepeat, 139999u);
    EXPECT_EQ(later.block, (Bytes{0x00, 0x01, 0x11, 0x74, 0x10, 0x20}));

    // The longest run a code holds is still coded.
    EXPECT_TRUE(RleEncoded(Bytes(65536, 0)).result.Complete());
}

TEST(RleEncode, ChoosesTheShortestCodeForEachRun) {
    EXPECT_EQ(RleEncoded(Bytes(32769, 0)).block, (Bytes{0x00, 0x00, 0x80, 0x04, 0x0F, 0x00, 0x01}))
        << "N = 65537";
    // 13 nibbles of 1: N = 12 still fits the control byte; 14 need a count byte.
    EXPECT_EQ(RleEncoded({0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x12, 0x22}).block,
              (Bytes{0x00, 0x00, 0x00, 0x08, 0x1C, 0x22}));
    EXPECT_EQ(RleEncoded({0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x22}).block,
              (Bytes{0x00, 0x00, 0x00, 0x08, 0x1D, 0x0D, 0x21}));
    // 256 nibbles: N = 255 is the last that one count byte holds.
    EXPECT_EQ(RleEncoded(Bytes(128, 0x99)).block, (Bytes{0x00, 0x00, 0x00, 0x80, 0x9D, 0xFF}));
    // One nibble more makes N = 256, which takes two count bytes; the 0 of 0x90 is then a run of
    // its own.
    EXPECT_EQ(RleEncoded(Concat(Bytes(128, 0x99), {0x90})).block,
              (Bytes{0x00, 0x00, 0x00, 0x84, 0x9E, 0x01, 0x00, 0x00}));
}

TEST(RleEncode, RoundsTheHeaderUpButCodesOnlyTheInput) {
    // Three bytes give six codes while the header says 4 bytes, so the block holds two nibbles
    // fewer than its header announces.
    EXPECT_EQ(RleEncoded({0x12, 0x34, 0x56}).block,
              (Bytes{0x00, 0x00, 0x00, 0x04, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
    EXPECT_EQ(RleEncoded({}).block, (Bytes{0x00, 0x00, 0x00, 0x00}));
}

TEST(RleEncode, DataWithoutEqualNeighboursCostsAByteANibble) {
    const Bytes data = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    EXPECT_EQ(RleEncoded(data).block.size(), 4 + 2 * data.size());
}

TEST(RleEncode, StartsFromPositionZeroAndLeavesTheOutputAfterTheHeader) {
    // The input is left at 3, where an encoder that did not go back would find one byte. The
    // output ends at 4 although 5 bytes were written, so whoever appends to it must seek first.
    ByteStream input = samples::MemoryStreamOf({0x00, 0x00, 0x00, 0x00});
    input.Seek(3, SeekOrigin::Start);
    ByteStream output = ByteStream::CreateMemory();
    EXPECT_TRUE(RleEncode(input, output, 4).Complete());
    EXPECT_EQ(samples::ContentOf(output), (Bytes{0x00, 0x00, 0x00, 0x04, 0x07}));
    EXPECT_EQ(output.Position(), 4u);
}

TEST(RleRoundTrip, TileTextAndRandomDataOfEveryShortLength) {
    // Lengths go in steps of 4 because the encoder rounds the header up without coding the
    // padding; other lengths would not come back as they went in.
    for (std::size_t length = 0; length <= 300; length += 4) {
        for (const Bytes& data :
             {samples::TileLikeData(length, 2), samples::TextLikeData(length, 2),
              samples::RandomData(length, 2)}) {
            const auto decoding = RleDecoded(RleEncoded(data).block);
            ASSERT_EQ(decoding.result, RleDecodeResult::Complete);
            ASSERT_EQ(decoding.bytes, data) << "length " << length;
        }
    }
    const Bytes large = samples::TileLikeData(1 << 20, 8);
    EXPECT_EQ(RleDecoded(RleEncoded(large).block).bytes, large);
}

} // namespace
} // namespace halvex
