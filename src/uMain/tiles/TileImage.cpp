#include "TileImage.h"

#include "uCompression/NumberHelpers.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace halvex {

namespace {

constexpr std::uint32_t TileLineBytes = 4; // one row of 8 pixels of one tile
constexpr int StripsPerBand = TileImageWidth / 8;

// Both halves of a byte as two pixels, the left one first in memory.
std::array<std::uint64_t, 256> PixelPairsOf(const Palette& palette) {
    std::array<std::uint64_t, 256> pairs{};
    for (std::size_t byte = 0; byte < pairs.size(); ++byte) {
        pairs[byte] = palette[NibbleOf(static_cast<std::uint8_t>(byte), false)] |
                      std::uint64_t{palette[NibbleOf(static_cast<std::uint8_t>(byte), true)]} << 32;
    }
    return pairs;
}

std::uint32_t BandsFor(std::uint64_t size) {
    return static_cast<std::uint32_t>((size + BandBytes - 1) / BandBytes);
}

// Where a tile row's 4 bytes start among its band's picture rows.
constexpr std::size_t OffsetInBand(int strip, int line) {
    return static_cast<std::size_t>(line) * TileRowBytes +
           static_cast<std::size_t>(strip) * TileLineBytes;
}

// Hands every 4-byte row of every tile to place(band, strip, line, bytes), band after band:
// in a band 36 strips of 128 bytes, in a strip 32 lines of 4 bytes. The data is read from
// position 0 and its position put back; rows past its end are zeros.
template <typename Place> void ForEachTileLine(ByteStream& data, std::uint32_t bands, Place place) {
    const std::uint64_t position = data.Position();
    data.Seek(0, SeekOrigin::Start);
    std::array<std::uint8_t, BandBytes> band{};
    for (std::uint32_t index = 0; index < bands; ++index) {
        band.fill(0);
        data.Read(band.data(), band.size());
        for (int strip = 0; strip < StripsPerBand; ++strip) {
            const std::uint8_t* bytes = band.data() + strip * StripBytes;
            for (int line = 0; line < BandHeight; ++line, bytes += TileLineBytes) {
                place(index, strip, line, bytes);
            }
        }
    }
    data.Seek(static_cast<std::int64_t>(position), SeekOrigin::Start);
}

std::uint16_t PictureHeight(ByteStream& data) {
    return static_cast<std::uint16_t>(std::min(BandsFor(data.Size()), MaxBands) * BandHeight);
}

// Every pixel of the height rows is written, so pixels need no clearing first.
void FillPicture(ByteStream& data, std::uint16_t height, std::uint32_t* pixels,
                 const Palette& palette) {
    const std::array<std::uint64_t, 256> pixelPairs = PixelPairsOf(palette);
    ForEachTileLine(
        data, height / BandHeight,
        [pixels, &pixelPairs](std::uint32_t band, int strip, int line, const std::uint8_t* bytes) {
            std::uint64_t pairs[TileLineBytes];
            for (std::uint32_t pair = 0; pair < TileLineBytes; ++pair) {
                pairs[pair] = pixelPairs[bytes[pair]];
            }
            const std::size_t row = std::size_t{band} * BandHeight + static_cast<std::size_t>(line);
            std::memcpy(pixels + row * TileImageWidth + static_cast<std::size_t>(strip) * 8, pairs,
                        sizeof pairs);
        });
}

} // namespace

TileRows ArrangeTileRows(ByteStream& data) {
    TileRows rows;
    const std::uint32_t bands = BandsFor(data.Size());
    rows.height = bands * BandHeight;
    rows.bytes.resize(std::size_t{rows.height} * TileRowBytes);
    std::uint8_t* picture = rows.bytes.data();
    ForEachTileLine(
        data, bands, [picture](std::uint32_t band, int strip, int line, const std::uint8_t* bytes) {
            std::memcpy(picture + std::size_t{band} * BandBytes + OffsetInBand(strip, line), bytes,
                        TileLineBytes);
        });
    return rows;
}

TileImage BuildTileImage(ByteStream& data, const Palette& palette) {
    TileImage image;
    image.height = PictureHeight(data);
    image.pixels =
        std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t{image.height} * TileImageWidth);
    FillPicture(data, image.height, image.pixels.get(), palette);
    return image;
}

std::uint16_t BuildTileImageInto(ByteStream& data, std::vector<std::uint32_t>& pixels,
                                 const Palette& palette) {
    const std::uint16_t height = PictureHeight(data);
    pixels.resize(std::size_t{height} * TileImageWidth);
    FillPicture(data, height, pixels.data(), palette);
    return height;
}

std::vector<std::uint8_t> GatherTileBytes(const TileRows& rows, std::size_t count) {
    std::vector<std::uint8_t> data(count);
    std::size_t offset = 0;
    for (std::size_t band = 0; offset < count; ++band) {
        for (int strip = 0; strip < StripsPerBand && offset < count; ++strip) {
            for (int line = 0; line < BandHeight && offset < count; ++line) {
                const std::size_t length = std::min<std::size_t>(TileLineBytes, count - offset);
                std::memcpy(data.data() + offset,
                            rows.bytes.data() + band * BandBytes + OffsetInBand(strip, line),
                            length);
                offset += length;
            }
        }
    }
    return data;
}

} // namespace halvex
