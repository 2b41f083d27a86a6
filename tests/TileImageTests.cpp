/*
 * Checks how tile data is laid out as a picture: bytes become pixels in tiles of 8 by 8, stacked
 * four high into strips, with 36 strips side by side in a band. The same data goes through
 * BuildTileImage, which gives coloured pixels, and ArrangeTileRows, which gives packed rows of
 * indices that GatherTileBytes turns back into data. One table of placements serves both the
 * picture and the exported PNG, so the two cannot drift apart unnoticed.
 */
#include "CodecRuns.h"
#include "SampleData.h"
#include "uMain/tiles/PngCodec.h"
#include "uMain/tiles/TileImage.h"
#include "uMain/tiles/TileImageFile.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace halvex {
namespace {

using samples::Bytes;

TileImage ImageOf(const Bytes& data, const Palette& palette = PreviewPalette) {
    ByteStream stream = samples::MemoryStreamOf(data);
    return BuildTileImage(stream, palette);
}

std::uint32_t PixelAt(const TileImage& image, int x, int y) {
    // The row is widened before multiplying, and nothing checks the bounds, so x and y must lie in
    // the image. Pixel (287, 65503) of the tallest picture is entry 18865151, its last.
    return image.pixels[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)];
}

TEST(TileImage, PaletteComesFromTheColourWords) {
    EXPECT_EQ(MegaDriveColorToRgba(0x0EEE), 224u + 224u * 256 + 224u * 65536);
    // Red is the lowest hex digit, then green, then blue, and each counts 16 times its value: 0xE
    // gives 224 and 0xA gives 160.
    EXPECT_EQ(MegaDriveColorToRgba(0x00AE), 224u + 160u * 256);
    EXPECT_EQ(MegaDriveColorToRgba(0x0E00), 224u * 65536);
    EXPECT_EQ(MegaDriveColorToRgba(0xF111), 0u) << "the odd bits and the top nibble are ignored";
    for (std::size_t index = 0; index < 16; ++index) {
        EXPECT_EQ(PreviewPalette[index] >> 24, 0u) << "alpha of " << index;
        EXPECT_EQ(PreviewPalette[index], MegaDriveColorToRgba(PreviewColorWords[index]));
    }
    // In memory each pixel is R, G, B, A.
    const std::uint32_t orange = PreviewPalette[2];
    // Holds on a little-endian machine, where the lowest byte, red, comes first in memory.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&orange);
    EXPECT_EQ((Bytes{bytes[0], bytes[1], bytes[2], bytes[3]}), (Bytes{224, 160, 0, 0}));
}

TEST(TileImage, HeightIsWholeBandsOf4608Bytes) {
    // Any started band counts in full, so 1 byte already gives 32 rows, while no data gives no
    // rows.
    const std::pair<std::size_t, int> cases[] = {
        {0, 0}, {1, 32}, {4608, 32}, {4609, 64}, {46080, 320}};
    for (const auto& [size, height] : cases) {
        const TileImage image = ImageOf(Bytes(size, 0x12));
        EXPECT_EQ(image.width, 288) << size;
        EXPECT_EQ(image.height, height) << size;
        ByteStream stream = samples::MemoryStreamOf(Bytes(size, 0x12));
        const TileRows rows = ArrangeTileRows(stream);
        EXPECT_EQ(rows.height, static_cast<std::uint32_t>(height)) << size;
        // A row is 288 pixels at two a byte, 144 bytes. A band is then 144 * 32 = 4608 bytes, so
        // the rows take exactly as much room as the padded data.
        EXPECT_EQ(rows.bytes.size(), static_cast<std::size_t>(144 * height)) << size;
    }
}

// One byte of otherwise zero data and the two pixels where it shows, or zeros past its end.
struct Placement {
    std::size_t size;
    std::size_t offset;
    std::uint8_t byte;
    // Even in each entry of the table, since a byte's high half is its left pixel.
    int x;
    int y;
    std::uint8_t left;  // the value of pixel (x, y)
    std::uint8_t right; // and of pixel (x + 1, y)
};

// Offset 4608 + 129 is byte 129 of the second band: strip 1, row 0, byte 1, so x = 8 + 2 = 10 and
// y = 32. Offset 4607 is strip 35, row 31, byte 3, so x = 280 + 6 = 286.
constexpr Placement Placements[] = {
    {1, 0, 0x1F, 0, 0, 1, 15},
    {9216, 0, 0x9B, 0, 0, 9, 11},
    {9216, 1, 0x9B, 2, 0, 9, 11},
    {9216, 4, 0x9B, 0, 1, 9, 11},            // the next row of the tile
    {9216, 32, 0x9B, 0, 8, 9, 11},           // the second tile lies under the first
    {9216, 127, 0x9B, 6, 31, 9, 11},         // the strip's last byte
    {9216, 128, 0x9B, 8, 0, 9, 11},          // the second strip
    {9216, 4607, 0x9B, 286, 31, 9, 11},      // the band's last byte
    {9216, 4608, 0x9B, 0, 32, 9, 11},        // the second band
    {9216, 4608 + 129, 0x9B, 10, 32, 9, 11}, //
    {2, 1, 0xFF, 2, 0, 15, 15},              //
    {2, 1, 0xFF, 4, 0, 0, 0},                // past the end of the data
    {2, 1, 0xFF, 0, 1, 0, 0},                //
    {2, 1, 0xFF, 286, 31, 0, 0},             //
    {4609, 4608, 0xE7, 0, 32, 14, 7},        // the only byte of the last band
    {4609, 4608, 0xE7, 286, 63, 0, 0},       //
};

Bytes PlacementData(const Placement& placement) {
    Bytes data(placement.size, 0);
    // The offset must be below the size; pixels past the end are tested by moving x and y, not the
    // offset.
    data[placement.offset] = placement.byte;
    return data;
}

TEST(TileImage, EachByteLandsWhereTheTileLayoutPutsIt) {
    for (const Placement& placement : Placements) {
        const Bytes data = PlacementData(placement);
        const TileImage image = ImageOf(data);
        EXPECT_EQ(PixelAt(image, placement.x, placement.y), PreviewPalette[placement.left])
            << "byte " << placement.offset << " of " << placement.size;
        EXPECT_EQ(PixelAt(image, placement.x + 1, placement.y), PreviewPalette[placement.right])
            << "byte " << placement.offset << " of " << placement.size;
    }
}

TEST(TileImage, EachByteLandsInTheSamePixelsOfTheExportedPng) {
    for (const Placement& placement : Placements) {
        ByteStream data = samples::MemoryStreamOf(PlacementData(placement));
        const Result<std::vector<std::uint8_t>> png = EncodeTileImagePng(data, PreviewPalette);
        ASSERT_TRUE(png) << png.Error().message;
        // Read by the platform's own PNG library, not by the tile image's import.
        const Result<PngPixels> pixels =
            DecodePng(*png, [](std::uint32_t, std::uint32_t) { return Status(); });
        ASSERT_TRUE(pixels) << pixels.Error().message;
        ASSERT_TRUE(pixels->indexed);
        // The decoded image has one index per pixel, not two to a byte: (286, 63) is entry 63 *
        // 288 + 286 = 18430.
        const std::size_t at =
            static_cast<std::size_t>(placement.y) * 288 + static_cast<std::size_t>(placement.x);
        // Comparing indices is stricter than comparing colours: the left pixel of 0x1F is index 1,
        // which in the preview palette looks the same as index 0.
        EXPECT_EQ(pixels->indices[at], placement.left) << "byte " << placement.offset;
        EXPECT_EQ(pixels->indices[at + 1], placement.right) << "byte " << placement.offset;
    }
}

TEST(TileImage, GatheringTheRowsGivesTheDataBack) {
    // Covers no data, both sides of a strip's end at 128 bytes and of a band's end at 4608.
    for (const std::size_t size : {0, 1, 127, 128, 4607, 4608, 4609, 20000}) {
        const Bytes data = samples::RandomData(size, static_cast<std::uint32_t>(size));
        ByteStream stream = samples::MemoryStreamOf(data);
        const TileRows rows = ArrangeTileRows(stream);
        // The rows do not record where the data ended, so the caller's size decides how much of
        // the padding is cut off.
        EXPECT_EQ(GatherTileBytes(rows, size), data) << size;
        const std::size_t whole = (size + 4607) / 4608 * 4608;
        Bytes padded = data;
        padded.resize(whole, 0);
        EXPECT_EQ(GatherTileBytes(rows, whole), padded) << size;
    }
}

TEST(TileImage, MatchesASmallPictureDrawnByHand) {
    // One tile: a border of colour 15 around colour 5, drawn as 8 rows of 8 palette indices.
    const char* rows[8] = {"FFFFFFFF", "F555555F", "F555555F", "F555555F",
                           "F555555F", "F555555F", "F555555F", "FFFFFFFF"};
    Bytes data;
    for (const char* row : rows) {
        for (int pair = 0; pair < 4; ++pair) {
            // Two hex digits make one byte, the left pixel in the high half: "F5" gives 0xF5.
            // Eight rows of four such pairs are the 32 bytes of a tile.
            data.push_back(
                static_cast<std::uint8_t>(std::stoi(std::string(row + 2 * pair, 2), nullptr, 16)));
        }
    }
    const TileImage image = ImageOf(data);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 288; ++x) {
            // Outside the tile the data has ended and index 0 shows, which is black with alpha 0,
            // the plain number 0.
            const std::uint32_t expected =
                x < 8 && y < 8 ? PreviewPalette[static_cast<std::size_t>(
                                     std::stoi(std::string(1, rows[y][x]), nullptr, 16))]
                               : 0u;
            // ASSERT stops at the first wrong pixel; a wrong layout could otherwise report
            // thousands of the 9216.
            ASSERT_EQ(PixelAt(image, x, y), expected) << x << "," << y;
        }
    }
}

TEST(TileImage, IsColouredWithThePaletteItIsGiven) {
    Palette palette{};
    for (std::uint32_t index = 0; index < 16; ++index) {
        // The channels cover separate ranges, 0 to 15, 100 to 115 and 200 to 215, so swapped
        // channels or a wrong index would show.
        palette[index] = RgbPixel(index, 100 + index, 200 + index);
    }
    const TileImage image = ImageOf({0x0F, 0x3C}, palette);
    EXPECT_EQ(PixelAt(image, 0, 0), RgbPixel(0, 100, 200));
    EXPECT_EQ(PixelAt(image, 1, 0), RgbPixel(15, 115, 215));
    EXPECT_EQ(PixelAt(image, 2, 0), RgbPixel(3, 103, 203));
    EXPECT_EQ(PixelAt(image, 3, 0), RgbPixel(12, 112, 212));
    EXPECT_EQ(PixelAt(image, 4, 0), RgbPixel(0, 100, 200)) << "past the data: index 0";
}

TEST(TileImage, ReadsFromTheStartAndPutsThePositionBack) {
    ByteStream stream = samples::MemoryStreamOf({0xAA, 0xBB, 0xCC});
    // Position 3 is the end of the data. A build that began at the current position would find
    // nothing there, and at 2 would show index 12 from 0xCC instead of 10.
    for (const std::int64_t position : {0, 2, 3}) {
        stream.Seek(position, SeekOrigin::Start);
        const TileImage image = BuildTileImage(stream);
        EXPECT_EQ(PixelAt(image, 0, 0), PreviewPalette[10]);
        EXPECT_EQ(stream.Position(), static_cast<std::uint64_t>(position));
        const TileRows rows = ArrangeTileRows(stream);
        EXPECT_EQ(rows.bytes[0], 0xAA);
        EXPECT_EQ(stream.Position(), static_cast<std::uint64_t>(position));
    }
}

TEST(TileImage, ShowsAtMost2047BandsButArrangesThemAll) {
    // 2048 full bands and 5 bytes, so 2049 bands in all.
    const Bytes data(4608 * 2048 + 5, 0x77);
    const TileImage image = ImageOf(data);
    // 2047 * 32 = 65504 is the largest whole number of bands a 16-bit height can hold; one more
    // would be 65536. The arranged rows have a 32-bit height and need no such limit.
    EXPECT_EQ(image.height, 65504);
    EXPECT_EQ(PixelAt(image, 287, 65503), PreviewPalette[7]);
    ByteStream stream = samples::MemoryStreamOf(data);
    EXPECT_EQ(ArrangeTileRows(stream).height, 2049u * 32);
}

// A buffer kept from a larger picture holds exactly the new one afterwards, whatever it held.
TEST(TileImage, BuildsIntoAKeptBufferTheSamePicture) {
    // Room for three bands of 9216 pixels. The fill value has a nonzero alpha, which no preview
    // colour has, so a pixel left unwritten would be noticed.
    std::vector<std::uint32_t> kept(3 * 9216, 0xFFFFFFFFu);
    // In this order the buffer is first filled at its own size, then shrinks to one band and at
    // last to nothing.
    for (const Bytes& data : {samples::TileLikeData(2 * 4608 + 7), Bytes(4608, 0x3C), Bytes{}}) {
        ByteStream stream = samples::MemoryStreamOf(data);
        // For the empty stream this lies past the end, and the position must come back as 5 all
        // the same.
        stream.Seek(5, SeekOrigin::Start);
        const std::uint16_t height = BuildTileImageInto(stream, kept);
        EXPECT_EQ(stream.Position(), 5u);
        const TileImage image = ImageOf(data);
        ASSERT_EQ(height, image.height);
        // Must come before the comparison, which takes its length from the kept buffer alone and
        // would read past the image if that were longer.
        ASSERT_EQ(kept.size(), std::size_t{image.height} * image.width);
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), image.pixels.get())) << data.size();
    }
}

} // namespace
} // namespace halvex
