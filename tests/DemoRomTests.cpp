#include "CodecRuns.h"
#include "DemoRom.h"
#include "LzhSteps.h"
#include "uMain/rom/GraphicsTable.h"
#include "uMain/tiles/TileImage.h"

#include <gtest/gtest.h>

namespace halvex {
namespace {

using samples::Bytes;

TEST(DemoRom, HoldsSoundEntriesThatShowWhatTheyShould) {
    ByteStream rom = samples::MemoryStreamOf(demo::BuildDemoRom());
    ASSERT_EQ(rom.Size(), demo::RomSize);
    for (std::uint32_t index = 0; index < demo::EntryCount; ++index) {
        const auto inspection = InspectGraphicsTableEntry(rom, demo::TableOffset, index);
        ASSERT_TRUE(inspection);
        EXPECT_EQ(inspection->problem, "") << index;
        EXPECT_EQ(inspection->entry.decodedSize, demo::Entries[index].art().size());
    }
    // One entry is larger than a band of the preview, one passes a rebuild of the LZH model.
    EXPECT_GT(demo::Entries[1].art().size(), BandBytes);
    const GraphicsTableEntry sky = *ReadGraphicsTableEntry(rom, demo::TableOffset, 2);
    rom.Seek(BlockPosition(demo::TableOffset, sky), SeekOrigin::Start);
    EXPECT_GT(samples::LzhParseOf(rom, sky.decodedSize).size(), 32454u);

    rom.Seek(demo::RlePosition, SeekOrigin::Start);
    ByteStream decoded = ByteStream::CreateMemory();
    EXPECT_EQ(RleDecode(rom, decoded), RleDecodeResult::Complete);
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
