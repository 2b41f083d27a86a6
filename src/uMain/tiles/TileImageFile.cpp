/*
 * Turns tile data into an indexed PNG and back, in memory or through a file. Encoding lays the
 * bytes out as picture rows with ArrangeTileRows and hands them to the PNG encoder. Decoding goes
 * the other way: CheckSize accepts or refuses the dimensions, ValuesOf reduces each pixel to a
 * 4-bit value packed into TileRows, and GatherTileBytes puts the rows back into tile order.
 * Failures travel as Result or Status values, and the file functions put the path in front of
 * those that come from encoding or decoding.
 */
#include "TileImageFile.h"

#include "PngCodec.h"
#include "TileImage.h"
#include "WholeFile.h"
#include "uCompression/FileSave.h"
#include "uMain/hex/HexNumber.h"

#include <algorithm>
#include <initializer_list>

namespace halvex {

namespace {

// Rounded up so that a partly filled last band counts: 16 MiB fills 3640 bands and 4096 bytes of
// another, which makes 3641.
constexpr std::uint32_t MaxTileImageBands = (MaxTileImageBytes + BandBytes - 1) / BandBytes;
// Far more than the largest tile image takes even with no compression at all.
constexpr std::uint64_t MaxTileImageFileSize = 256 * 1024 * 1024;
// Lies outside 0 to 15, so it cannot be mistaken for a palette index.
constexpr std::uint32_t NoValue = 0xFF;

std::string RowsText(std::uint64_t rows) {
    return std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

Status CheckSize(std::uint32_t width, std::uint32_t height, TileImageByteCount byteCount) {
    if (width != TileImageWidth) {
        return Failure{"the image is " + std::to_string(width) +
                       " pixels wide; a tile image is 288"};
    }
    const std::string high = "the image is " + std::to_string(height) + " pixels high";
    if (height == 0 || height % BandHeight != 0) {
        return Failure{high + "; a tile image is a whole number of 32-row bands"};
    }
    if (height / BandHeight > MaxTileImageBands) {
        return Failure{high + "; a tile image has at most " +
                       RowsText(std::uint64_t{MaxTileImageBands} * BandHeight) + " (16 MiB)"};
    }
    // Keeps the precondition of GatherTileBytes, which would otherwise read past the rows. For
    // example, 64 rows hold 9216 bytes; a byteCount of 9217 is refused with the 3 bands, 96 rows,
    // that it needs.
    const std::uint64_t holds = std::uint64_t{height} / BandHeight * BandBytes;
    if (byteCount && *byteCount > holds) {
        const std::uint64_t bands = (std::uint64_t{*byteCount} + BandBytes - 1) / BandBytes;
        return Failure{high + "; " + HexText(*byteCount) + " bytes need " +
                       RowsText(bands * BandHeight)};
    }
    return {};
}

// "(1, 2, 3)"; appended piece by piece, which also keeps GCC 12's -Wrestrict quiet.
std::string TupleText(std::initializer_list<std::uint64_t> numbers) {
    std::string text = "(";
    for (const std::uint64_t number : numbers) {
        if (text.size() > 1) {
            text += ", ";
        }
        text += std::to_string(number);
    }
    return text + ")";
}

// Column, then row, both counted from 0: pixel 300 is (12, 1).
std::string PixelText(std::size_t pixel) {
    return "pixel " + TupleText({pixel % TileImageWidth, pixel / TileImageWidth});
}

std::string ColourText(std::uint32_t colour) {
    return TupleText({RedOf(colour), GreenOf(colour), BlueOf(colour)});
}

// The palette's index for a colour, the lowest where colours repeat; NoValue when it has none.
std::uint32_t IndexOfColour(const Palette& palette, std::uint32_t colour) {
    // Compares the whole 32-bit value, so the fourth byte has to match as well as red, green and
    // blue.
    const auto found = std::find(palette.begin(), palette.end(), colour);
    return found == palette.end() ? NoValue : static_cast<std::uint32_t>(found - palette.begin());
}

// The size test comes first because std::equal would read past the end of a shorter palette.
// Entries after the 16th do not matter here.
bool StartsWith(const std::vector<std::uint32_t>& colours, const Palette& palette) {
    return colours.size() >= palette.size() &&
           std::equal(palette.begin(), palette.end(), colours.begin());
}

// Replaces one half of a byte and keeps the other: an even pixel is the high half, an odd one the
// low half. Pixel 5 with value 7 turns byte 2 from 0xA0 into 0xA7. The value must be 0 to 15, or
// it would spill out of its half.
void SetPixel(TileRows& rows, std::size_t pixel, std::uint32_t value) {
    std::uint8_t& byte = rows.bytes[pixel / 2];
    byte =
        static_cast<std::uint8_t>(pixel % 2 ? (byte & 0xF0) | value : (byte & 0x0F) | value << 4);
}

// Each pixel's 4-bit value, in picture order, into rows.
Status ValuesOf(const PngPixels& pixels, const Palette& palette, TileRows& rows) {
    const std::size_t count = std::size_t{pixels.width} * pixels.height;
    // Taking the index itself keeps values apart even where the palette repeats a colour; a lookup
    // by colour would turn them all into the lowest such index.
    if (pixels.indexed && StartsWith(pixels.palette, palette)) {
        for (std::size_t pixel = 0; pixel < count; ++pixel) {
            const std::uint8_t index = pixels.indices[pixel];
            if (index >= palette.size()) {
                return Failure{PixelText(pixel) + " has the index " + std::to_string(index) +
                               "; a tile pixel is 0 to 15"};
            }
            SetPixel(rows, pixel, index);
        }
        return {};
    }
    if (pixels.indexed) {
        // Each palette entry is looked up once, not once a pixel. An entry without a match is only
        // marked here, so a foreign colour that no pixel uses does no harm.
        std::vector<std::uint32_t> valueOfEntry;
        for (const std::uint32_t colour : pixels.palette) {
            valueOfEntry.push_back(IndexOfColour(palette, colour));
        }
        for (std::size_t pixel = 0; pixel < count; ++pixel) {
            const std::uint8_t index = pixels.indices[pixel];
            if (index >= valueOfEntry.size()) {
                return Failure{PixelText(pixel) + " has the index " + std::to_string(index) +
                               ", past the end of the image's palette of " +
                               std::to_string(valueOfEntry.size()) + " colours"};
            }
            if (valueOfEntry[index] == NoValue) {
                return Failure{PixelText(pixel) + " has the colour " +
                               ColourText(pixels.palette[index]) + ", which is not in the palette"};
            }
            SetPixel(rows, pixel, valueOfEntry[index]);
        }
        return {};
    }
    for (std::size_t pixel = 0; pixel < count; ++pixel) {
        const std::uint32_t colour = pixels.colours[pixel];
        const std::uint32_t value = IndexOfColour(palette, colour);
        if (value == NoValue) {
            return Failure{PixelText(pixel) + " has the colour " + ColourText(colour) +
                           ", which is not in the palette"};
        }
        SetPixel(rows, pixel, value);
    }
    return {};
}

Failure InFile(const std::string& path, const Failure& failure) {
    return Failure{Quoted(path) + ": " + failure.message};
}

} // namespace

Result<std::vector<std::uint8_t>> EncodeTileImagePng(ByteStream& data, const Palette& palette) {
    if (data.Size() == 0) {
        return Failure{"the data is empty: there are no tiles to draw"};
    }
    // The same limit as MaxTileImageBands, so the height of an encoded image is one that CheckSize
    // accepts.
    if (data.Size() > MaxTileImageBytes) {
        return Failure{"the data is " + HexText(data.Size()) +
                       " bytes, more than a tile image holds (16 MiB)"};
    }
    const TileRows rows = ArrangeTileRows(data);
    return EncodeIndexedPng(TileImageWidth, rows.height, rows.bytes, palette);
}

Result<ByteStream> DecodeTileImagePng(std::span<const std::uint8_t> png, const Palette& palette,
                                      TileImageByteCount byteCount) {
    const Result<PngPixels> pixels =
        DecodePng(png, [byteCount](std::uint32_t width, std::uint32_t height) {
            return CheckSize(width, height, byteCount);
        });
    if (!pixels) {
        return pixels.Error();
    }
    TileRows rows;
    rows.height = pixels->height;
    rows.bytes.resize(std::size_t{rows.height} * TileRowBytes);
    if (const Status values = ValuesOf(*pixels, palette, rows); !values) {
        return values.Error();
    }
    // Encoding fills the last band with zeros, and only byteCount can cut them off again: data of
    // 5000 bytes becomes 64 rows, which give 9216 bytes without a count.
    const std::size_t count =
        byteCount ? *byteCount : std::size_t{rows.height} / BandHeight * BandBytes;
    return ByteStream::CreateMemoryCopy(GatherTileBytes(rows, count));
}

Status SaveTileImageFile(ByteStream& data, const Palette& palette, const std::string& path) {
    // The whole PNG is built in memory first, so data that cannot be encoded fails before the file
    // is touched.
    const Result<std::vector<std::uint8_t>> png = EncodeTileImagePng(data, palette);
    if (!png) {
        return InFile(path, png.Error());
    }
    ByteStream file = ByteStream::CreateMemoryCopy(*png);
    return SaveToFile(file, path);
}

Result<ByteStream> LoadTileImageFile(const std::string& path, const Palette& palette,
                                     TileImageByteCount byteCount) {
    const Result<std::vector<std::uint8_t>> png =
        ReadWholeFile(path, MaxTileImageFileSize, "a tile image");
    // Passed on without InFile, since the refusal of a too large file already names the path;
    // decoding knows no path, so its failures get one below.
    if (!png) {
        return png.Error();
    }
    Result<ByteStream> data = DecodeTileImagePng(*png, palette, byteCount);
    if (!data) {
        return InFile(path, data.Error());
    }
    return data;
}

} // namespace halvex
