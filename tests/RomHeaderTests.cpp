/*
 * Checks reading, summing and rewriting a Mega Drive ROM header on images built in memory. RomWith
 * lays out a 0x200-byte header with known fields and appends a body, and tests then alter single
 * bytes to reach one rule. The checksum stored at 0x18E covers only what follows the header, so it
 * can go stale through the body but not through the other header fields.
 */
#include "uMain/rom/RomHeader.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <numeric>

namespace halvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the text without its terminating zero, so the bytes after it keep the header's fill. The
// image must already reach past the end of the text.
void PutText(Bytes& rom, std::size_t at, const char* text) {
    std::memcpy(rom.data() + at, text, std::strlen(text));
}

// A header with its fields, and after it the given bytes.
Bytes RomWith(const Bytes& body) {
    // Spaces fill the unused bytes, as padding that the reader has to trim from the titles. The
    // stored checksum 0x1234 agrees only with a body of that sum, such as 12 34.
    Bytes rom(0x200 + body.size(), ' ');
    PutText(rom, 0x100, "SEGA GENESIS");
    PutText(rom, 0x120, "DOMESTIC NAME");
    PutText(rom, 0x150, "OVERSEAS NAME");
    const std::uint8_t addresses[8] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0xFF, 0xFF};
    std::memcpy(rom.data() + 0x1A0, addresses, sizeof addresses);
    rom[0x18E] = 0x12;
    rom[0x18F] = 0x34;
    std::copy(body.begin(), body.end(), rom.begin() + 0x200);
    return rom;
}

TEST(RomHeader, ChecksumIsTheSumOfBigEndianWordsFrom0x200) {
    const std::pair<Bytes, std::uint16_t> cases[] = {
        {{}, 0x0000},
        {{0x12, 0x34}, 0x1234},
        {{0x12, 0x34, 0x56}, 0x1234 + 0x5600}, // an odd last byte is a high byte
        {{0xFF, 0xFF, 0x00, 0x02}, 0x0001},    // modulo 65536
        {{0x80, 0x00, 0x80, 0x00, 0x00, 0x07}, 0x0007},
    };
    for (const auto& [body, checksum] : cases) {
        EXPECT_EQ(ComputeRomChecksum(RomWith(body)), checksum) << body.size();
    }
    // The header itself does not count, nor does anything before 0x200.
    Bytes changed = RomWith({1, 2});
    changed[0x000] = 0x55;
    changed[0x1FF] = 0x66;
    EXPECT_EQ(ComputeRomChecksum(changed), 0x0102);
    EXPECT_EQ(ComputeRomChecksum(Bytes(0x100, 0xFF)), 0);
}

TEST(RomHeader, ChecksumOfAFourMegabyteImageWrapsAround) {
    Bytes body(0x3FFE00);
    std::iota(body.begin(), body.end(), std::uint8_t{0});
    // Each run of 256 bytes is the words 0x0001, 0x0203, ..., 0xFEFF: 256 * 16256 + 16384 =
    // 0x3FC000 together, 0xC000 modulo 65536; 16382 runs of it give 0x8000.
    EXPECT_EQ(ComputeRomChecksum(RomWith(body)), 0x8000);
}

TEST(RomHeader, ReadsTheFieldsForDisplay) {
    Bytes rom = RomWith({0xAB, 0xCD});
    rom[0x130] = 0x82; // a byte that is not ASCII
    // The overseas title is now followed by three spaces and then zeros, and both must vanish from
    // the text. The domestic title keeps its three spaces, because the dot for 0x82 comes after
    // them.
    std::memset(rom.data() + 0x160, 0, 0x20);
    const std::optional<RomHeader> header = ReadRomHeader(rom);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->consoleName, "SEGA GENESIS");
    EXPECT_EQ(header->domesticTitle, "DOMESTIC NAME   .");
    EXPECT_EQ(header->overseasTitle, "OVERSEAS NAME");
    EXPECT_EQ(header->storedChecksum, 0x1234);
    EXPECT_EQ(header->romStart, 0u);
    EXPECT_EQ(header->romEnd, 0xFFFFFu);
}

TEST(RomHeader, OnlyAnImageWithSegaAt0x100AndAWholeHeaderHasOne) {
    EXPECT_TRUE(HasRomHeader(RomWith({})));
    Bytes lowerCase = RomWith({});
    lowerCase[0x100] = 's';
    Bytes cut = RomWith({});
    // The 0x200 bytes of RomWith({}) are accepted above; one byte less is refused although SEGA is
    // in place.
    cut.resize(0x1FF);
    for (const Bytes& rom : {lowerCase, cut, Bytes(0x104, 'A'), Bytes()}) {
        EXPECT_FALSE(HasRomHeader(rom)) << rom.size();
        EXPECT_FALSE(ReadRomHeader(rom)) << rom.size();
        EXPECT_FALSE(RomChecksumAgrees(rom)) << rom.size();
    }
}

TEST(RomHeader, WritingTheChecksumMakesItAgreeAndChangesNothingElse) {
    // The body sums to 0x0102 + 0x0300 = 0x0402, the two bytes expected below. Putting the old
    // pair back afterwards lets one comparison cover the rest of the image.
    Bytes rom = RomWith({0x01, 0x02, 0x03});
    EXPECT_FALSE(RomChecksumAgrees(rom));
    const Bytes before = rom;
    ASSERT_TRUE(WriteRomChecksum(rom));
    EXPECT_TRUE(RomChecksumAgrees(rom));
    EXPECT_EQ(rom[0x18E], 0x04);
    EXPECT_EQ(rom[0x18F], 0x02);
    rom[0x18E] = before[0x18E];
    rom[0x18F] = before[0x18F];
    EXPECT_EQ(rom, before);

    rom[0x202] ^= 1;
    EXPECT_FALSE(RomChecksumAgrees(rom));

    // This is long enough for a header, so the refusal comes from the missing SEGA text.
    Bytes headerless(0x300, 0);
    const Status refused = WriteRomChecksum(headerless);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Error().message.find("no Mega Drive header"), std::string::npos);
    EXPECT_EQ(headerless, Bytes(0x300, 0));
}

} // namespace
} // namespace halvex
