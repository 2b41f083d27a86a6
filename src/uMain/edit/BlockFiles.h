// The files of the edit loop: a decoded block goes out as raw bytes or as a tile picture, and
// comes back from either. A name that ends in ".png", in any case, is a picture.
#pragma once

#include "uCompression/ByteStream.h"
#include "uCompression/Result.h"
#include "uMain/rom/RomOperations.h"
#include "uMain/tiles/Palette.h"
#include "uMain/tiles/TileImageFile.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace halvex {

bool IsPicturePath(const std::string& path);

// A file that receives a decoded block: its bytes, or a picture of its tiles.
struct BlockFile {
    std::string path;
    bool picture;
};

// The file a decoded block is saved as, by its name.
BlockFile BlockFileOf(const std::string& path);
std::vector<std::string> PathsOf(std::span<const BlockFile> files);

// Saves decoded bytes as each of files, each whole or not at all. The pictures, in palette, are
// drawn before anything is written, so that a block that has none (an empty one) writes no file.
Status SaveDecodedBlock(ByteStream& decoded, std::span<const BlockFile> files,
                        const Palette& palette);

// What a compression encodes from path: the tiles of a picture read back in palette, byteCount
// bytes of them, or the file's bytes.
Result<CompressionInput> ReadBlockInput(const std::string& path, const Palette& palette,
                                        TileImageByteCount byteCount);

// The same for the block a compression replaces, so that a picture gives the tiles the game
// expects: size bytes when given (for pictures only), else as many as the old block decodes to
// (the whole picture where no block is yet).
Result<CompressionInput> ReadEntryInput(const std::string& path, const Palette& palette,
                                        std::optional<std::uint32_t> size,
                                        const std::string& romPath, std::uint32_t tableOffset,
                                        std::uint32_t index);
Result<CompressionInput> ReadRleInput(const std::string& path, const Palette& palette,
                                      std::optional<std::uint32_t> size,
                                      const std::string& romPath, std::uint32_t position);

} // namespace halvex
