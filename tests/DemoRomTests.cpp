/*
 * Checks the demo ROM, built in memory, against the material it is made of. The tests read it
 * through the same table, header and codec functions that serve any ROM, then compare the results
 * with the constants and art in the demo namespace. Stream positions are shared state: decoding
 * moves them, so a test seeks to a block before it reads one directly.
 */
#include "CodecRuns.h"
#include "DemoRom.h"
#include "uCompression/LzhDecode.h"
#include "uMain/rom/BlockLimits.h"
#include "uMain/rom/GraphicsTable.h"
#include "uMain/rom/RomHeader.h"
#include "uMain/tiles/TileImage.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace halvex {
namespace {

using samples::Bytes;

// The number of symbols in an LZH stream that decodes to size bytes.
std::size_t SymbolCount(ByteStream& stream, std::size_t size) {
    // The model adapts while it decodes, so each count starts from a newly reset state and from
    // the first byte of a block.
    auto state = std::make_unique<LzhState>();
    ResetLzhState(*state);
    InitHuffmanModel(*state);
    std::size_t symbols = 0;
    // Each pass reads one symbol, which yields either one literal byte or a whole match. The
    // symbol count is therefore at most the byte count, and a size of 0 reads nothing.
    for (std::size_t done = 0; done < size; ++symbols) {
        const int symbol = DecodeSymbol(*state, stream);
        if (symbol >= FirstSymbolOfMatch) {
            // The offset itself is not needed, but its bits must be consumed, or the next symbol
            // would be read from the middle of it.
            DecodeMatchOffset(*state, stream);
            done += static_cast<std::size_t>(symbol - MatchLengthBias);
        } else {
            ++done;
        }
    }
    return symbols;
}

TEST(DemoRom, HoldsSoundEntriesThatShowWhatTheyShould) {
    ByteStream rom = samples::MemoryStreamOf(demo::BuildDemoRom());
    ASSERT_EQ(rom.Size(), demo::RomSize);
    for (std::uint32_t index = 0; index < demo::EntryCount; ++index) {
        const Result<GraphicsTableEntry> entry =
            ReadSoundGraphicsTableEntry(rom, demo::TableOffset, index);
        ASSERT_TRUE(entry) << entry.Error().message;
        const Result<DecodedEntryBlock> block =
            DecodeGraphicsTableBlock(rom, demo::TableOffset, *entry);
        ASSERT_TRUE(block) << block.Error().message;
        // The decoder must use exactly as many bytes as the entry states, so a wrong size in the
        // table shows even when the content decodes correctly.
        EXPECT_EQ(block->encodedLength, entry->encodedSize) << index;
        EXPECT_EQ(samples::ContentOf(block->bytes), demo::Entries[index].art()) << index;
    }
    // One entry is larger than a band of the preview, one passes a rebuild of the LZH model.
    EXPECT_GT(demo::Entries[1].art().size(), BandBytes);
    const GraphicsTableEntry sky = *ReadGraphicsTableEntry(rom, demo::TableOffset, 2);
    // The loop above has moved the stream, and SymbolCount reads from wherever it stands.
    rom.Seek(BlockPosition(demo::TableOffset, sky), SeekOrigin::Start);
    EXPECT_GT(SymbolCount(rom, sky.decodedSize), 32454u);

    rom.Seek(demo::RlePosition, SeekOrigin::Start);
    ByteStream decoded = ByteStream::CreateMemory();
    EXPECT_EQ(RleDecode(rom, decoded, MaxDecodedSize), RleDecodeResult::Complete);
    EXPECT_EQ(samples::ContentOf(decoded), demo::RleArt());
}

TEST(DemoRom, FontTilesDrawTheirGlyphs) {
    // The second glyph is "0": its top row has white pixels in the middle and black at the edge.
    const Bytes font = demo::FontTiles();
    ASSERT_EQ(font.size(), 41 * demo::TileBytes);
    // A tile takes 32 bytes, so the second glyph is bytes 32 to 63.
    ByteStream stream = samples::MemoryStreamOf(Bytes(font.begin() + 32, font.begin() + 64));
    const TileImage zero = BuildTileImage(stream);
    EXPECT_EQ(zero.pixels[0], PreviewPalette[1]);
    EXPECT_EQ(zero.pixels[2], PreviewPalette[15]);
}

TEST(DemoRom, HasAHeaderOfItsOwnWithARightChecksum) {
    const Bytes rom = demo::BuildDemoRom();
    const std::optional<RomHeader> header = ReadRomHeader(rom);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->consoleName, "SEGA MEGA DRIVE");
    EXPECT_EQ(header->domesticTitle, demo::DomesticTitle);
    EXPECT_EQ(header->overseasTitle, demo::OverseasTitle);
    EXPECT_EQ(header->romStart, 0u);
    // The header gives the address of the last byte, not the one after it.
    EXPECT_EQ(header->romEnd, rom.size() - 1);
    EXPECT_TRUE(RomChecksumAgrees(rom));
    // The sum of the words from 0x200 on, counted here on its own.
    std::uint32_t sum = 0;
    // Words are big-endian. The sum starts behind the header, so the stored checksum is not part
    // of what it covers.
    for (std::size_t at = 0x200; at < rom.size(); at += 2) {
        sum += std::uint32_t{rom[at]} << 8 | rom[at + 1];
    }
    // The checksum is the low 16 bits of the sum: 0x12345 would be stored as 0x2345. A wrap of the
    // 32-bit sum does not alter those bits.
    EXPECT_EQ(header->storedChecksum, static_cast<std::uint16_t>(sum));
}

TEST(DemoRom, HoldsAPaletteOf16DistinctColours) {
    const Bytes rom = demo::BuildDemoRom();
    std::set<std::uint32_t> colours;
    for (std::size_t index = 0; index < 16; ++index) {
        const std::size_t at = demo::PalettePosition + 2 * index;
        const auto word = static_cast<std::uint16_t>(rom[at] << 8 | rom[at + 1]);
        EXPECT_EQ(word, demo::PaletteColorWords[index]) << index;
        // Collected after conversion, so two different words that gave the same RGBA colour would
        // count as one and fail the test.
        colours.insert(MegaDriveColorToRgba(word));
    }
    EXPECT_EQ(colours.size(), 16u);
}

TEST(DemoRom, LeavesFreeRoomAfterEachBlock) {
    const Bytes rom = demo::BuildDemoRom();
    ByteStream stream = samples::MemoryStreamOf(rom);
    std::vector<std::pair<std::size_t, std::size_t>> blocks; // start, end
    for (std::uint32_t index = 0; index < demo::EntryCount; ++index) {
        const GraphicsTableEntry entry = *ReadGraphicsTableEntry(stream, demo::TableOffset, index);
        const std::size_t start = BlockPosition(demo::TableOffset, entry);
        blocks.emplace_back(start, start + entry.encodedSize);
    }
    // The RLE block has no table entry to state its length, so the art is encoded again to find
    // where it ends.
    const std::size_t rleEnd = demo::RlePosition + samples::RleEncoded(demo::RleArt()).block.size();
    blocks.emplace_back(demo::RlePosition, rleEnd);
    for (std::size_t block = 0; block < blocks.size(); ++block) {
        const auto [start, end] = blocks[block];
        const auto room = rom.begin() + static_cast<std::ptrdiff_t>(end);
        // The filler must follow each block directly, which leaves room for a longer one to be
        // inserted without touching its neighbour.
        EXPECT_TRUE(std::all_of(room, room + demo::BlockRoom,
                                [](std::uint8_t byte) { return byte == demo::RoomFiller; }))
            << "after block " << block;
        if (block + 1 < blocks.size()) {
            // Relies on the blocks being listed in address order, with the RLE block last.
            EXPECT_GE(blocks[block + 1].first, end + demo::BlockRoom) << block;
        }
    }
    // The palette takes 16 words of 2 bytes, 32 in all, and must end before the table.
    EXPECT_LT(demo::PalettePosition + 32, demo::TableOffset);
}

} // namespace
} // namespace halvex
