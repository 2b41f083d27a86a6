#include "CodecRuns.h"
#include "DemoRom.h"
#include "uCompression/LzhDecode.h"
#include "uMain/rom/BlockLimits.h"
#include "uMain/rom/GraphicsTable.h"
#include "uMain/tiles/TileImage.h"

#include <gtest/gtest.h>
#include <memory>

namespace halvex {
namespace {

using samples::Bytes;

// The number of symbols in an LZH stream that decodes to size bytes.
std::size_t SymbolCount(ByteStream& stream, std::size_t size) {
    auto state = std::make_unique<LzhState>();
    ResetLzhState(*state);
    InitHuffmanModel(*state);
    std::size_t symbols = 0;
    for (std::size_t done = 0; done < size; ++symbols) {
        const int symbol = DecodeSymbol(*state, stream);
        if (symbol >= FirstSymbolOfMatch) {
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
        EXPECT_EQ(block->encodedLength, entry->encodedSize) << index;
        EXPECT_EQ(samples::ContentOf(block->bytes), demo::Entries[index].art()) << index;
    }
    // One entry is larger than a band of the preview, one passes a rebuild of the LZH model.
    EXPECT_GT(demo::Entries[1].art().size(), BandBytes);
    const GraphicsTableEntry sky = *ReadGraphicsTableEntry(rom, demo::TableOffset, 2);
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
    ByteStream stream = samples::MemoryStreamOf(Bytes(font.begin() + 32, font.begin() + 64));
    const TileImage zero = BuildTileImage(stream);
    EXPECT_EQ(zero.pixels[0], PreviewPalette[1]);
    EXPECT_EQ(zero.pixels[2], PreviewPalette[15]);
}

} // namespace
} // namespace halvex
