#include "CodecRuns.h"
#include "SampleData.h"
#include "uMain/tiles/TileImage.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace halvex {
namespace {

using samples::Bytes;

TileImage ImageOf(const Bytes& data) {
    ByteStream stream = samples::MemoryStreamOf(data);
    return BuildTileImage(stream);
}

std::uint32_t PixelAt(const TileImage& image, int x, int y) {
    return image.pixels[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)];
}

TEST(TileImage, PaletteComesFromTheColourWords) {
    EXPECT_EQ(MegaDriveColorToRgba(0x0EEE), 224u + 224u * 256 + 224u * 65536);
    EXPECT_EQ(MegaDriveColorToRgba(0x00AE), 224u + 160u * 256);
    EXPECT_EQ(MegaDriveColorToRgba(0x0E00), 224u * 65536);
    EXPECT_EQ(MegaDriveColorToRgba(0xF111), 0u) << "the odd bits and the top nibble are ignored";
    for (std::size_t index = 0; index < 16; ++index) {
        EXPECT_EQ(PreviewPalette[index] >> 24, 0u) << "alpha of " << index;
        EXPECT_EQ(PreviewPalette[index], MegaDriveColorToRgba(PreviewColorWords[index]));
    }
    // In memory each pixel is R, G, B, A.
    const std::uint32_t orange = PreviewPalette[2];
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&orange);
    EXPECT_EQ((Bytes{bytes[0], bytes[1], bytes[2], bytes[3]}), (Bytes{224, 160, 0, 0}));
}

TEST(TileImage, HeightIsWholeBandsOf4608Bytes) {
    const std::pair<std::size_t, int> cases[] = {
        {0, 0}, {1, 32}, {4608, 32}, {4609, 64}, {46080, 320}};
    for (const auto& [size, height] : cases) {
        const TileImage image = ImageOf(Bytes(size, 0x12));
        EXPECT_EQ(image.width, 288) << size;
        EXPECT_EQ(image.height, height) << size;
        EXPECT_EQ(std::size_t{image.width} * image.height, static_cast<std::size_t>(288 * height))
            << size;
    }
}

TEST(TileImage, EachByteLandsWhereTheTileLayoutPutsIt) {
    // byte offset -> x, y of its left pixel
    const std::tuple<std::size_t, int, int> cases[] = {
        {0, 0, 0},   {1, 2, 0},       {4, 0, 1},     {32, 0, 8},           {127, 6, 31},
        {128, 8, 0}, {4607, 286, 31}, {4608, 0, 32}, {4608 + 129, 10, 32},
    };
    for (const auto& [offset, x, y] : cases) {
        Bytes data(9216, 0x00);
        data[offset] = 0x9B; // red on the left, yellow on the right
        const TileImage image = ImageOf(data);
        EXPECT_EQ(PixelAt(image, x, y), PreviewPalette[9]) << "byte " << offset;
        EXPECT_EQ(PixelAt(image, x + 1, y), PreviewPalette[11]) << "byte " << offset;
    }
}

TEST(TileImage, FirstByte1FGivesBlackThenLightGrey) {
    const TileImage image = ImageOf({0x1F});
    EXPECT_EQ(PixelAt(image, 0, 0), 0u);
    EXPECT_EQ(PixelAt(image, 1, 0), 224u + 224u * 256 + 224u * 65536);
}

TEST(TileImage, PixelsPastTheEndOfTheDataStayBlack) {
    const TileImage image = ImageOf({0xFF, 0xFF});
    EXPECT_EQ(PixelAt(image, 3, 0), PreviewPalette[15]);
    for (const auto& [x, y] : {std::pair{4, 0}, {0, 1}, {287, 31}}) {
        EXPECT_EQ(PixelAt(image, x, y), 0u) << x << "," << y;
    }
}

TEST(TileImage, MatchesASmallPictureDrawnByHand) {
    // One tile: a border of colour 15 around colour 5, drawn as 8 rows of 8 palette indices.
    const char* rows[8] = {"FFFFFFFF", "F555555F", "F555555F", "F555555F",
                           "F555555F", "F555555F", "F555555F", "FFFFFFFF"};
    Bytes data;
    for (const char* row : rows) {
        for (int pair = 0; pair < 4; ++pair) {
            data.push_back(
                static_cast<std::uint8_t>(std::stoi(std::string(row + 2 * pair, 2), nullptr, 16)));
        }
    }
    const TileImage image = ImageOf(data);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 288; ++x) {
            const std::uint32_t expected =
                x < 8 && y < 8 ? PreviewPalette[static_cast<std::size_t>(
                                     std::stoi(std::string(1, rows[y][x]), nullptr, 16))]
                               : 0u;
            ASSERT_EQ(PixelAt(image, x, y), expected) << x << "," << y;
        }
    }
}

TEST(TileImage, ReadsFromTheStartAndPutsThePositionBack) {
    ByteStream stream = samples::MemoryStreamOf({0xAA, 0xBB, 0xCC});
    for (const std::int64_t position : {0, 2, 3}) {
        stream.Seek(position, SeekOrigin::Start);
        const TileImage image = BuildTileImage(stream);
        EXPECT_EQ(PixelAt(image, 0, 0), PreviewPalette[10]);
        EXPECT_EQ(stream.Position(), static_cast<std::uint64_t>(position));
    }
}

TEST(TileImage, ShowsAtMost2047Bands) {
    const TileImage image = ImageOf(Bytes(4608 * 2048 + 5, 0x77));
    EXPECT_EQ(image.height, 65504);
    EXPECT_EQ(PixelAt(image, 287, 65503), PreviewPalette[7]);
}

// A buffer kept from a larger picture holds exactly the new one afterwards, whatever it held.
TEST(TileImage, BuildsIntoAKeptBufferTheSamePicture) {
    std::vector<std::uint32_t> kept(3 * 9216, 0xFFFFFFFFu);
    for (const Bytes& data : {samples::TileLikeData(2 * 4608 + 7), Bytes(4608, 0x3C), Bytes{}}) {
        ByteStream stream = samples::MemoryStreamOf(data);
        stream.Seek(5, SeekOrigin::Start);
        const std::uint16_t height = BuildTileImageInto(stream, kept);
        EXPECT_EQ(stream.Position(), 5u);
        const TileImage image = ImageOf(data);
        ASSERT_EQ(height, image.height);
        ASSERT_EQ(kept.size(), std::size_t{image.height} * image.width);
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), image.pixels.get())) << data.size();
    }
}

} // namespace
} // namespace halvex
