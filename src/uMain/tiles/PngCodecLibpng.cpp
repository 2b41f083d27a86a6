/*
 * Decodes a PNG in memory to palette indices or colours, and encodes 4-bit indices as a PNG,
 * through libpng. DecodePng and EncodeIndexedPng create libpng's structures, connect them to
 * memory callbacks and own all buffers. ReadPixels and WriteIndexed do the actual work behind a
 * setjmp. On an error libpng jumps back there, the text waits in PngTrouble, and the outer
 * function frees the structures before it turns the outcome into a result.
 */
#include "PngCodec.h"

#include <cstring>
#include <png.h>
#include <string>

namespace halvex {

namespace {

// libpng reports a failure through this callback, which leaves its text here and jumps back to
// the setjmp of the call in progress.
struct PngTrouble {
    std::string message;
};

// libpng does not allow an error callback to return. The text is copied before the jump, as the
// pointer is not sure to stay valid after it.
[[noreturn]] void KeepErrorAndJump(png_structp png, png_const_charp message) {
    static_cast<PngTrouble*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

// An image that only causes warnings is still decoded, and nothing is printed.
void IgnoreWarning(png_structp, png_const_charp) {}

struct MemoryReader {
    std::span<const std::uint8_t> file;
    std::size_t position = 0;
};

void ReadFromMemory(png_structp png, png_bytep target, std::size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Position never passes the file's size, so this subtraction cannot wrap, as position + count
    // could. With 10 bytes and position 8, a request for 4 fails; png_error does not return, so
    // the copy is not reached.
    if (count > reader->file.size() - reader->position) {
        png_error(png, "the file ends early");
    }
    std::memcpy(target, reader->file.data() + reader->position, count);
    reader->position += count;
}

// libpng hands over the file in pieces, in order, and each is appended to the caller's vector.
void WriteToMemory(png_structp png, png_bytep data, std::size_t count) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + count);
}

void FlushNothing(png_structp) {}

// SizeRefused is apart from Broken because its message comes from checkSize and not from libpng.
enum class Outcome { Done, SizeRefused, Broken };

// After a long jump back into this function only its trivially destructible locals are gone:
// everything it fills belongs to its caller.
Outcome ReadPixels(png_structp png, png_infop info, const PngSizeCheck& checkSize,
                   Status& sizeCheck, PngPixels& pixels, std::vector<png_bytep>& rows) {
    // The function that called setjmp must still be running when libpng jumps, so the libpng calls
    // that follow stay in this function.
    if (setjmp(png_jmpbuf(png))) {
        return Outcome::Broken;
    }
    png_read_info(png, info);
    pixels.width = png_get_image_width(png, info);
    pixels.height = png_get_image_height(png, info);
    // Only the header has been read here, so a declared 60000 x 60000 image can be refused before
    // memory for its pixels is reserved.
    sizeCheck = checkSize(pixels.width, pixels.height);
    if (!sizeCheck) {
        return Outcome::SizeRefused;
    }
    const std::size_t count = std::size_t{pixels.width} * pixels.height;
    png_bytep first = nullptr;
    std::size_t rowBytes = pixels.width;
    pixels.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    if (pixels.indexed) {
        png_colorp entries = nullptr;
        int entryCount = 0;
        // The entries belong to libpng and go with its structures, so they are copied into pixels.
        png_get_PLTE(png, info, &entries, &entryCount);
        for (int entry = 0; entry < entryCount; ++entry) {
            pixels.palette.push_back(
                RgbPixel(entries[entry].red, entries[entry].green, entries[entry].blue));
        }
        png_set_packing(png); // an index a byte
        pixels.indices.resize(count);
        first = pixels.indices.data();
    } else {
        // Together these bring grey and colour images, with or without alpha and at any depth, to
        // one layout, on which the four-byte rowBytes relies.
        png_set_strip_16(png);
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
        png_set_strip_alpha(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER); // R, G, B, 0: four bytes a pixel
        pixels.colours.resize(count);
        first = reinterpret_cast<png_bytep>(pixels.colours.data());
        rowBytes *= sizeof(std::uint32_t);
    }
    // Lets png_read_image go through all the passes of an interlaced image.
    png_set_interlace_handling(png);
    // Must follow all the settings above, as it makes them take effect for the rows.
    png_read_update_info(png, info);
    rows.resize(pixels.height);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        // The rows point into one block of memory, so the pixels land in their final place, top
        // row first.
        rows[row] = first + row * rowBytes;
    }
    png_read_image(png, rows.data());
    return Outcome::Done;
}

Outcome WriteIndexed(png_structp png, png_infop info, std::uint32_t width, std::uint32_t height,
                     std::vector<png_color>& entries, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) {
        return Outcome::Broken;
    }
    // The depth of 4 has to match the packing of rows, two pixels a byte.
    png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    // The highest zlib level: smaller files for more time.
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return Outcome::Done;
}

} // namespace

Result<PngPixels> DecodePng(std::span<const std::uint8_t> file, const PngSizeCheck& checkSize) {
    // The length is tested first because the signature test reads eight bytes.
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
        return Failure{"not a PNG image"};
    }
    PngTrouble trouble;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &trouble, KeepErrorAndJump, IgnoreWarning);
    // Without png there is no info either, so one check covers both failures.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Failure{"out of memory for reading a PNG image"};
    }
    // libpng keeps the address of reader, as it does of trouble, so both must outlive the read
    // structure.
    MemoryReader reader{file};
    png_set_read_fn(png, &reader, ReadFromMemory);

    Status sizeCheck;
    PngPixels pixels;
    std::vector<png_bytep> rows;
    const Outcome outcome = ReadPixels(png, info, checkSize, sizeCheck, pixels, rows);
    // Runs for every outcome, ahead of the returns below.
    png_destroy_read_struct(&png, &info, nullptr);
    if (outcome == Outcome::SizeRefused) {
        return sizeCheck.Error();
    }
    if (outcome == Outcome::Broken) {
        return Failure{"damaged PNG image: " + trouble.message};
    }
    // libpng wrote the bytes R, G, B, 0. Rebuilding the number from them gives the same pixel
    // value on either byte order; for an indexed image the vector is empty.
    for (std::uint32_t& colour : pixels.colours) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &colour, sizeof bytes);
        colour = RgbPixel(bytes[0], bytes[1], bytes[2]);
    }
    return pixels;
}

Result<std::vector<std::uint8_t>> EncodeIndexedPng(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rows,
                                                   const Palette& palette) {
    PngTrouble trouble;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &trouble, KeepErrorAndJump, IgnoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return Failure{"out of memory for writing a PNG image"};
    }
    std::vector<std::uint8_t> file;
    png_set_write_fn(png, &file, WriteToMemory, FlushNothing);

    // The order of the palette is kept, so an index of 5 in rows shows the sixth colour.
    std::vector<png_color> entries;
    for (const std::uint32_t colour : palette) {
        entries.push_back({RedOf(colour), GreenOf(colour), BlueOf(colour)});
    }
    // libpng copies each row before it touches it.
    const std::size_t rowBytes = (std::size_t{width} + 1) / 2;
    // A width of 5 gives rows of 3 bytes, with the low half of the last one left over. The caller
    // must supply height such rows.
    std::vector<png_bytep> rowPointers(height);
    for (std::size_t row = 0; row < rowPointers.size(); ++row) {
        rowPointers[row] = const_cast<png_bytep>(rows.data() + row * rowBytes);
    }
    const Outcome outcome = WriteIndexed(png, info, width, height, entries, rowPointers);
    png_destroy_write_struct(&png, &info);
    if (outcome != Outcome::Done) {
        return Failure{"cannot write the PNG image: " + trouble.message};
    }
    return file;
}

} // namespace halvex
