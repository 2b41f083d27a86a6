/*
 * Moves a block between memory and the files a user edits, choosing raw bytes or a picture by the
 * file's name alone. On the way out, the pictures are encoded first and the files saved
 * afterwards. On the way in, the entry and RLE readers differ only in how they find the old
 * block's size; both go through one template, which settles the byte count and then reads the
 * file.
 */
#include "BlockFiles.h"

#include "uCompression/FileSave.h"

#include <algorithm>
#include <cctype>

namespace halvex {

// Compares backwards from the last character. The length test must come first, or a name shorter
// than the extension would be read past its start.
bool IsPicturePath(const std::string& path) {
    constexpr std::string_view Extension = ".png";
    return path.size() >= Extension.size() &&
           std::equal(Extension.rbegin(), Extension.rend(), path.rbegin(),
                      [](char wanted, char seen) {
                          // Without the cast, a character above 0x7F could reach tolower as a
                          // negative value, which is undefined.
                          return wanted == std::tolower(static_cast<unsigned char>(seen));
                      });
}

BlockFile BlockFileOf(const std::string& path) {
    return {path, IsPicturePath(path)};
}

std::vector<std::string> PathsOf(std::span<const BlockFile> files) {
    std::vector<std::string> paths;
    for (const BlockFile& file : files) {
        paths.push_back(file.path);
    }
    return paths;
}

Status SaveDecodedBlock(ByteStream& decoded, std::span<const BlockFile> files,
                        const Palette& palette) {
    std::vector<ByteStream> contents;
    for (const BlockFile& file : files) {
        if (!file.picture) {
            // An empty stream keeps contents in step with files by index; raw files are saved from
            // decoded itself.
            contents.push_back(ByteStream::CreateMemory());
            continue;
        }
        const Result<std::vector<std::uint8_t>> png = EncodeTileImagePng(decoded, palette);
        if (!png) {
            return Failure{Quoted(file.path) + ": " + png.Error().message +
                           "; no file was written"};
        }
        contents.push_back(ByteStream::CreateMemoryCopy(*png));
    }
    for (std::size_t index = 0; index < files.size(); ++index) {
        const Status saved =
            SaveToFile(files[index].picture ? contents[index] : decoded, files[index].path);
        if (!saved) {
            // When the first save fails there is no earlier file to mention, so its error goes out
            // unchanged.
            return index == 0 ? saved
                              : Failure{saved.Error().message + " (" + Quoted(files[0].path) +
                                        " was written)"};
        }
    }
    return {};
}

namespace {

// A picture's byte count from size or from the old block, which blockSize finds.
template <typename BlockSize>
Result<CompressionInput> ReadReplacement(const std::string& path, const Palette& palette,
                                         std::optional<std::uint32_t> size, BlockSize blockSize) {
    if (!IsPicturePath(path)) {
        // A size given with a raw file is refused rather than ignored, since the file's own length
        // decides there.
        if (size) {
            return Failure{"a size counts the bytes a picture gives, and " + Quoted(path) +
                           " is not one (a picture's name ends in .png)"};
        }
        return ReadCompressionInput(path);
    }
    if (size) {
        return ReadBlockInput(path, palette, *size);
    }
    // Called only for a picture without a given size, so raw files and explicit sizes never depend
    // on the old block being readable.
    const auto old = blockSize();
    if (!old) {
        return old.Error();
    }
    return ReadBlockInput(path, palette, *old);
}

} // namespace

Result<CompressionInput> ReadEntryInput(const std::string& path, const Palette& palette,
                                        std::optional<std::uint32_t> size,
                                        const std::string& romPath, std::uint32_t tableOffset,
                                        std::uint32_t index) {
    // Capturing by reference is enough, because the lambda is called before ReadReplacement
    // returns.
    return ReadReplacement(path, palette, size,
                           [&] { return LzhEntryDecodedSize(romPath, tableOffset, index); });
}

Result<CompressionInput> ReadRleInput(const std::string& path, const Palette& palette,
                                      std::optional<std::uint32_t> size,
                                      const std::string& romPath, std::uint32_t position) {
    return ReadReplacement(path, palette, size,
                           [&] { return RleBlockDecodedSize(romPath, position); });
}

Result<CompressionInput> ReadBlockInput(const std::string& path, const Palette& palette,
                                        TileImageByteCount byteCount) {
    if (!IsPicturePath(path)) {
        return ReadCompressionInput(path);
    }
    Result<ByteStream> tiles = LoadTileImageFile(path, palette, byteCount);
    if (!tiles) {
        return tiles.Error();
    }
    const std::span<const std::uint8_t> bytes = tiles->MemoryBytes();
    // The bytes are copied out because the span refers to tiles, which ends with this function.
    return CompressionInput{path, {bytes.begin(), bytes.end()}};
}

} // namespace halvex
