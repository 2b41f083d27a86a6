/*
 * Checks that tile data survives the trip into a PNG and back, and that unusable input is refused
 * with a telling message. Exported and Decoded wrap the encoder and decoder so that both ends are
 * plain byte vectors. Most tests stay in memory. Two read stored images from the test data folder,
 * and the last saves to and loads from a temporary folder. Sizes centre on 4608 bytes, one band of
 * 288 by 32 pixels at two pixels a byte.
 */
#include "CodecRuns.h"
#include "DemoPalette.h"
#include "DemoRom.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uMain/tiles/TileImageFile.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace halvex {
namespace {

using samples::Bytes;

const std::string ImageFolder = HALVEX_TEST_DATA_DIR "/images/";

using samples::DemoPalette;

// The data behind the images in tests/data/images (see make-images.sh there).
Bytes Counting() {
    // One band exactly. The value wraps at 256, so the run 0 to 255 occurs 18 times and all 16
    // indices appear in both halves of a byte.
    Bytes data(4608);
    for (std::size_t index = 0; index < data.size(); ++index) {
        data[index] = static_cast<std::uint8_t>(index);
    }
    return data;
}

Bytes Greys() {
    // Index 1 is left out: in the preview palette it is black like index 0, so an image that
    // stores colours could only bring it back as 0.
    constexpr std::uint8_t values[] = {0, 12, 13, 14, 15};
    Bytes data(4608);
    for (std::size_t index = 0; index < data.size(); ++index) {
        // The two halves step at different speeds, so left and right pixels pair up in changing
        // ways. Byte 4 is values[4] and values[1], 0xFC; byte 5 is values[0] and values[1], 0x0C.
        data[index] = static_cast<std::uint8_t>(values[index % 5] << 4 | values[index / 3 % 5]);
    }
    return data;
}

// data with pixel (x, y) set to value: byte 4608 (y / 32) + 128 (x / 8) + 4 (y % 32) + (x % 8) / 2,
// its high half for an even x.
Bytes WithPixel(Bytes data, std::size_t x, std::size_t y, std::uint8_t value) {
    // For (10, 5) this is 0 + 128 + 20 + 1 = 149, and x is even, so the value 15 turns Counting's
    // 0x95 there into 0xF5. The value must be 0 to 15: at an odd x a larger one would spill into
    // the left neighbour.
    const std::size_t at = 4608 * (y / 32) + 128 * (x / 8) + 4 * (y % 32) + (x % 8) / 2;
    data[at] = x % 2 ? static_cast<std::uint8_t>((data[at] & 0xF0) | value)
                     : static_cast<std::uint8_t>((data[at] & 0x0F) | value << 4);
    return data;
}

// Hands a decoding error on unchanged, so that callers can check its message; otherwise the stream
// is read out into a vector that compares with ==.
Result<Bytes> Decoded(const Bytes& png, const Palette& palette, TileImageByteCount count) {
    Result<ByteStream> data = DecodeTileImagePng(png, palette, count);
    if (!data) {
        return data.Error();
    }
    return samples::ContentOf(*data);
}

Bytes Exported(const Bytes& data, const Palette& palette) {
    ByteStream stream = samples::MemoryStreamOf(data);
    const Result<std::vector<std::uint8_t>> png = EncodeTileImagePng(stream, palette);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
    // return. After a failure the caller goes on with empty bytes.
    EXPECT_TRUE(png) << png.Error().message;
    return png ? *png : Bytes();
}

// The ASSERT leaves only this helper, not the test that called it, so a loop over cases still runs
// the remaining ones. It also keeps Error() from being asked of a success.
void ExpectFailure(const Result<Bytes>& result, const std::string& fragment) {
    ASSERT_FALSE(result) << "expected: " << fragment;
    EXPECT_NE(result.Error().message.find(fragment), std::string::npos) << result.Error().message;
}

using samples::BigEndianAt;

TEST(TileImageFile, ExportIsA4BitIndexedPngWithThePaletteInOrder) {
    const Palette palette = DemoPalette();
    // 5000 bytes are more than one band and less than two, hence the height of 64 below.
    const Bytes png = Exported(samples::RandomData(5000), palette);
    // 8 bytes of signature and 25 of IHDR: length 4, type 4, content 13, checksum 4. The fixed
    // offsets up to 25 below rely on it.
    ASSERT_GT(png.size(), 33u);
    // The signature, then IHDR: width, height, bit depth 4, colour type 3 (indexed).
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
              (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(BigEndianAt(png, 16), 288u);
    EXPECT_EQ(BigEndianAt(png, 20), 64u);
    EXPECT_EQ(png[24], 4);
    EXPECT_EQ(png[25], 3);
    // The length is given because a PNG contains zero bytes, at which a plain C string would end.
    // PLTE must come before the image data, so the first match is the chunk itself.
    const std::string_view text(reinterpret_cast<const char*>(png.data()), png.size());
    const std::size_t plte = text.find("PLTE");
    ASSERT_NE(plte, std::string_view::npos);
    // A chunk's length stands in the four bytes before its type; 16 colours of 3 bytes make 48.
    EXPECT_EQ(BigEndianAt(png, plte - 4), 48u) << "16 entries";
    for (std::size_t index = 0; index < 16; ++index) {
        const std::size_t at = plte + 4 + 3 * index;
        EXPECT_EQ(RgbPixel(png[at], png[at + 1], png[at + 2]), palette[index]) << index;
    }
}

TEST(TileImageFile, ImportGivesTheExportedBytesBack) {
    for (const Palette& palette : {PreviewPalette, DemoPalette()}) {
        // The sizes lie on both sides of a band's end, where the number of rows changes: 4608
        // bytes fill 32 rows, 4609 need 64.
        for (const std::size_t size : {1, 100, 4607, 4608, 4609, 20000}) {
            const Bytes data = samples::RandomData(size, static_cast<std::uint32_t>(size));
            const Bytes png = Exported(data, palette);
            EXPECT_EQ(*Decoded(png, palette, static_cast<std::uint32_t>(size)), data) << size;
            // A count of 0 means no bytes at all; asking for the whole image is the separate value
            // WholeImage.
            EXPECT_EQ(*Decoded(png, palette, 0), Bytes()) << size;
            Bytes whole = data;
            // Rounds up to whole bands, since the image cannot tell padding from data: 4609 gives
            // 9216 / 4608 = 2 bands, 9216 bytes, the added ones zero.
            whole.resize((size + 4607) / 4608 * 4608, 0);
            EXPECT_EQ(*Decoded(png, palette, WholeImage), whole) << size;
        }
    }
}

TEST(TileImageFile, AnIndexedImageInThePaletteKeepsIndicesOfTheSameColour) {
    // Indices 0 and 1 of the preview palette are both black: only the index tells them apart.
    const Bytes data = {0x01, 0x10, 0x11, 0x00};
    // Matching by colour would turn all four bytes into 0x00.
    EXPECT_EQ(*Decoded(Exported(data, PreviewPalette), PreviewPalette, 4), data);
}

TEST(TileImageFile, ExportRefusesEmptyAndOversizedData) {
    // One byte past 16 MiB is the smallest size refused for being too large.
    for (const auto& [size, fragment] :
         {std::pair<std::size_t, const char*>{0, "empty"}, {16 * 1024 * 1024 + 1, "16 MiB"}}) {
        ByteStream stream = samples::MemoryStreamOf(Bytes(size, 0));
        const Result<std::vector<std::uint8_t>> png = EncodeTileImagePng(stream, PreviewPalette);
        ASSERT_FALSE(png) << size;
        EXPECT_NE(png.Error().message.find(fragment), std::string::npos) << png.Error().message;
    }
}

// Images that other programs wrote from exports of ours, each read back as the data with the
// one pixel that was edited.
TEST(TileImageFile, ImportsWhatOtherProgramsSaved) {
    const Bytes sunset = WithPixel(demo::RleArt(), 10, 5, 15);
    struct Case {
        const char* file;
        Palette palette;
        Bytes data;
    };
    // The data is expected in the order of the palette passed in, whatever order or pixel format
    // the file uses. The byte 0x09 is a pixel of index 0 beside one of index 9, so two colours are
    // enough even at one bit a pixel.
    const Case cases[] = {
        {"sunset-edited-indexed.png", DemoPalette(), sunset}, // a palette of its own order
        {"sunset-edited-8bit.png", DemoPalette(), sunset},
        {"sunset-edited-interlaced.png", DemoPalette(), sunset},
        {"sunset-edited-rgb.png", DemoPalette(), sunset},
        {"sunset-edited-rgba.png", DemoPalette(), sunset},
        {"sunset-edited-rgb16.png", DemoPalette(), sunset},
        {"counting-kept-palette.png", DemoPalette(), WithPixel(Counting(), 10, 5, 15)},
        {"grey-8bit.png", PreviewPalette, Greys()},
        {"grey-16bit.png", PreviewPalette, Greys()},
        {"grey-alpha.png", PreviewPalette, Greys()},
        // Black is colour 0 and colour 1 of the preview palette: as a colour it is 0.
        {"two-2bit.png", PreviewPalette, Bytes(4608, 0x09)},
        {"two-1bit.png", PreviewPalette, Bytes(4608, 0x09)},
    };
    for (const Case& test : cases) {
        const Bytes png = samples::TempFolder::ReadPath(ImageFolder + test.file);
        const Result<Bytes> data = Decoded(png, test.palette, WholeImage);
        ASSERT_TRUE(data) << test.file << ": " << data.Error().message;
        EXPECT_TRUE(*data == test.data) << test.file;
        // A count below the image's capacity of 4608 gives just the leading bytes.
        const Result<Bytes> part = Decoded(png, test.palette, 1000);
        ASSERT_TRUE(part) << test.file;
        EXPECT_TRUE(*part == Bytes(test.data.begin(), test.data.begin() + 1000)) << test.file;
    }
}

TEST(TileImageFile, RefusesWhatIsNoTileImageNamingThePixelOrTheSizes) {
    struct Case {
        const char* file;
        Palette palette;
        TileImageByteCount count;
        const char* fragment;
    };
    // 280 is a whole number of 8-pixel tiles and still refused, as the width is fixed. 4609 bytes
    // are one more than a band holds, so they need two bands, 64 rows. The edited sunset files
    // import well with the demo palette and the full count, so here it is the other argument that
    // makes them fail.
    const Case cases[] = {
        {"sunset-foreign-colour.png", DemoPalette(), WholeImage,
         "pixel (7, 9) has the colour (1, 2, 3), which is not in the palette"},
        {"counting-index-16.png", DemoPalette(), WholeImage,
         "pixel (7, 9) has the index 16; a tile pixel is 0 to 15"},
        {"sunset-280-wide.png", DemoPalette(), WholeImage,
         "the image is 280 pixels wide; a tile image is 288"},
        {"sunset-30-high.png", DemoPalette(), WholeImage,
         "the image is 30 pixels high; a tile image is a whole number of 32-row bands"},
        {"sunset-edited-indexed.png", DemoPalette(), 4609,
         "the image is 32 pixels high; 0x1201 bytes need 64 rows"},
        {"sunset-edited-rgb.png", PreviewPalette, WholeImage,
         "pixel (0, 0) has the colour (64, 0, 0), which is not in the palette"},
        // In the preview palette the image's palette is a palette of its own.
        {"counting-kept-palette.png", PreviewPalette, WholeImage,
         "pixel (0, 0) has the colour (32, 0, 64), which is not in the palette"},
    };
    for (const Case& test : cases) {
        const Bytes png = samples::TempFolder::ReadPath(ImageFolder + test.file);
        ExpectFailure(Decoded(png, test.palette, test.count), test.fragment);
    }
}

TEST(TileImageFile, RefusesFilesThatAreNoPng) {
    const Bytes png = Exported(samples::RandomData(4608), PreviewPalette);
    Bytes corrupt = png;
    // An exclusive or with a nonzero value is sure to change the byte. Random data hardly
    // compresses, so the middle of the file lies in the image data.
    corrupt[corrupt.size() / 2] ^= 0x55;
    // Without the full 8-byte signature the data is no PNG; with it, the file counts as damaged.
    // 40 bytes end just after IHDR, and dropping 30 takes the 12-byte IEND chunk and 18 bytes
    // before it.
    const std::pair<Bytes, const char*> cases[] = {
        {Bytes(), "not a PNG image"},
        {Bytes(png.begin(), png.begin() + 7), "not a PNG image"},
        {samples::RandomData(300), "not a PNG image"},
        {Bytes(png.begin(), png.begin() + 40), "damaged PNG image"},
        {Bytes(png.begin(), png.end() - 30), "damaged PNG image"},
        {corrupt, "damaged PNG image"},
    };
    for (const auto& [bytes, fragment] : cases) {
        ExpectFailure(Decoded(bytes, PreviewPalette, WholeImage), fragment);
    }
}

TEST(TileImageFile, FilesNameThemselvesInFailuresAndAppearWholeOrNotAtAll) {
    samples::TempFolder folder;
    const std::string tiles = folder.Path("tiles.png");
    const Bytes data = samples::TileLikeData(6000);
    ByteStream stream = samples::MemoryStreamOf(data);
    ASSERT_TRUE(SaveTileImageFile(stream, DemoPalette(), tiles));
    const Result<ByteStream> back = LoadTileImageFile(tiles, DemoPalette(), 6000);
    ASSERT_TRUE(back) << back.Error().message;
    EXPECT_EQ(samples::ContentOf(*back), data);

    // 6000 bytes were saved as two bands, which hold 9216; one byte more needs a third, so 96
    // rows.
    const Result<ByteStream> tooMuch = LoadTileImageFile(tiles, DemoPalette(), 9217);
    ASSERT_FALSE(tooMuch);
    EXPECT_EQ(tooMuch.Error().message,
              "'" + tiles + "': the image is 64 pixels high; 0x2401 bytes need 96 rows");
    const std::string missing = folder.Path("missing.png");
    const Result<ByteStream> none = LoadTileImageFile(missing, DemoPalette(), WholeImage);
    ASSERT_FALSE(none);
    EXPECT_NE(none.Error().message.find("cannot open '" + missing + "'"), std::string::npos);

    // The folder "no" was never created, so the file cannot be written there.
    const std::string nowhere = folder.Path("no/tiles.png");
    const Status unsaved = SaveTileImageFile(stream, DemoPalette(), nowhere);
    ASSERT_FALSE(unsaved);
    EXPECT_NE(unsaved.Error().message.find(nowhere), std::string::npos);
    const std::string empty = folder.Path("empty.png");
    ByteStream nothing = ByteStream::CreateMemory();
    const Status refused = SaveTileImageFile(nothing, DemoPalette(), empty);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Error().message.find("'" + empty + "': the data is empty"),
              std::string::npos);
    // Checked last, after both failed saves: neither an empty.png nor any leftover of an
    // unfinished write may be in the folder.
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"tiles.png"});
}

} // namespace
} // namespace halvex
