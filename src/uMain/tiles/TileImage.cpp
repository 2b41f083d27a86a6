#include "TileImage.h"

#include "uCompression/NumberHelpers.h"

#include <algorithm>
#include <cstring>

namespace halvex {

namespace {

constexpr std::size_t RowBytes = TileImageWidth / 2;
constexpr std::uint32_t TileRowBytes = 4; // one row of 8 pixels of one tile
constexpr int StripsPerBand = TileImageWidth / 8;

// Both halves of a byte as two pixels, the left one first in memory.
constexpr std::array<std::uint64_t, 256> BuildPixelPairs() {
    std::array<std::uint64_t, 256> pairs{};
    const auto& palette = PreviewPalette;
    for (std::size_t byte = 0; byte < pairs.size(); ++byte) {
        pairs[byte] = palette[NibbleOf(static_cast<std::uint8_t>(byte), false)] |
                      std::uint64_t{palette[NibbleOf(static_cast<std::uint8_t>(byte), true)]} << 32;
    }
    return pairs;
}

constexpr std::array<std::uint64_t, 256> PixelPairs = BuildPixelPairs();

std::uint16_t HeightFor(std::uint64_t size) {
    const auto bands =
        std::min<std::int64_t>(CeilToInt(static_cast<double>(size) / BandBytes), MaxBands);
    return static_cast<std::uint16_t>(bands * BandHeight);
}

// Hands every 4-byte row of every tile to place(picture row, strip, bytes), band after band:
// in a band 36 strips of 128 bytes, in a strip 32 rows of 4 bytes. The data is read from
// position 0 and its position put back; rows past its end are zeros.
template <typename Place> void ForEachTileRow(ByteStream& data, std::uint16_t height, Place place) {
    const std::uint64_t position = data.Position();
    data.Seek(0, SeekOrigin::Start);
    std::array<std::uint8_t, BandBytes> band{};
    for (int top = 0; top < height; top += BandHeight) {
        band.fill(0);
        data.Read(band.data(), band.size());
        for (int strip = 0; strip < StripsPerBand; ++strip) {
            const std::uint8_t* bytes = band.data() + strip * StripBytes;
            for (int row = 0; row < BandHeight; ++row, bytes += TileRowBytes) {
                place(top + row, strip, bytes);
            }
        }
    }
    data.Seek(static_cast<std::int64_t>(position), SeekOrigin::Start);
}

// Every pixel of the height rows is written, so pixels need no clearing first.
void FillTileImage(ByteStream& data, std::uint16_t height, std::uint32_t* pixels) {
    ForEachTileRow(data, height, [pixels](int row, int strip, const std::uint8_t* bytes) {
        std::uint64_t pairs[TileRowBytes];
        for (std::uint32_t pair = 0; pair < TileRowBytes; ++pair) {
            pairs[pair] = PixelPairs[bytes[pair]];
        }
        std::memcpy(pixels + row * TileImageWidth + strip * 8, pairs, sizeof pairs);
    });
}

} // namespace

TileRows ArrangeTileRows(ByteStream& data) {
    TileRows rows;
    rows.height = HeightFor(data.Size());
    rows.bytes.resize(std::size_t{rows.height} * RowBytes);
    ForEachTileRow(data, rows.height, [&rows](int row, int strip, const std::uint8_t* bytes) {
        std::memcpy(rows.bytes.data() + row * RowBytes + strip * TileRowBytes, bytes, TileRowBytes);
    });
    return rows;
}

TileImage BuildTileImage(ByteStream& data) {
    TileImage image;
    image.height = HeightFor(data.Size());
    image.pixels =
        std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t{image.height} * TileImageWidth);
    FillTileImage(data, image.height, image.pixels.get());
    return image;
}

std::uint16_t BuildTileImageInto(ByteStream& data, std::vector<std::uint32_t>& pixels) {
    const std::uint16_t height = HeightFor(data.Size());
    pixels.resize(std::size_t{height} * TileImageWidth);
    FillTileImage(data, height, pixels.data());
    return height;
}

} // namespace halvex
