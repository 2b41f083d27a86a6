/*
 * Writes tile rows as a complete PNG file in memory, using zlib for the compression and the
 * checksums. EncodeTilePng puts out the signature and then the header, palette, pixel data and end
 * chunks in that order, each framed by AppendChunk. The rows are already packed as PNG wants them,
 * so they are only prefixed with a filter byte and compressed.
 */
#include "TilePng.h"

#include <stdexcept>
#include <string_view>
#include <zlib.h>

namespace halvex {

namespace {

constexpr std::size_t RowBytes = TileImageWidth / 2;

void AppendBigEndian32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Length, type, data and the CRC of type and data.
void AppendChunk(std::vector<std::uint8_t>& file, std::string_view type,
                 const std::vector<std::uint8_t>& data) {
    AppendBigEndian32(file, static_cast<std::uint32_t>(data.size()));
    // An offset, not a pointer, because the inserts may move the vector's memory. It lies after
    // the length, which the CRC leaves out.
    const std::size_t typeAt = file.size();
    file.insert(file.end(), type.begin(), type.end());
    file.insert(file.end(), data.begin(), data.end());
    const auto crc = crc32(0, file.data() + typeAt, static_cast<uInt>(file.size() - typeAt));
    AppendBigEndian32(file, static_cast<std::uint32_t>(crc));
}

} // namespace

std::vector<std::uint8_t> EncodeTilePng(const TileRows& rows) {
    if (rows.height == 0) {
        throw std::invalid_argument("a PNG picture needs at least one row");
    }
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<std::uint8_t> header;
    AppendBigEndian32(header, TileImageWidth);
    AppendBigEndian32(header, rows.height);
    header.insert(header.end(),
                  {4, 3, 0, 0, 0}); // 4 bits, indexed, deflate, no filter, no interlace
    AppendChunk(file, "IHDR", header);

    std::vector<std::uint8_t> palette;
    // Red is the lowest byte of a colour; the top byte is dropped, as PLTE holds three bytes an
    // entry.
    for (const std::uint32_t colour : PreviewPalette) {
        palette.insert(palette.end(),
                       {static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                        static_cast<std::uint8_t>(colour >> 16)});
    }
    AppendChunk(file, "PLTE", palette);

    // Each row goes unfiltered: filter type 0, then its bytes, which already hold two pixels
    // each with the left one high, as PNG packs them.
    std::vector<std::uint8_t> scanlines;
    // One extra byte a row for the filter type: 32 rows take 32 * 145 = 4640 bytes.
    scanlines.reserve(rows.bytes.size() + rows.height);
    for (std::size_t row = 0; row < rows.height; ++row) {
        scanlines.push_back(0);
        const auto start = rows.bytes.begin() + static_cast<std::ptrdiff_t>(row * RowBytes);
        scanlines.insert(scanlines.end(), start, start + RowBytes);
    }
    // The worst case for the output. compress2 takes packedSize as the room available and changes
    // it to the size written, hence the resize afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(scanlines.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, scanlines.data(),
                  static_cast<uLong>(scanlines.size()), Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("cannot compress the picture");
    }
    packed.resize(packedSize);
    AppendChunk(file, "IDAT", packed);
    AppendChunk(file, "IEND", {});
    return file;
}

} // namespace halvex
