// The four actions on a ROM: find a block, decode it to a file, or encode a file back into it.
// They take plain values and say what happened; the window and the command line decide how to
// tell the user. A ROM is changed whole or not at all, and a decompression never changes it.
#pragma once

#include "uCompression/ByteStream.h"

#include <cstdint>
#include <functional>
#include <string>

namespace halvex {

enum class OperationStatus {
    Succeeded,
    Failed,   // nothing was written; message says why
    Declined, // the new block would overwrite data that is not its own, and the answer was No
};

struct OperationResult {
    OperationStatus status = OperationStatus::Succeeded;
    // For Failed and Declined: one line that names the file or the number and the reason.
    std::string message;
    // The user has been told already (by the RLE encoder's own notice), so the caller shows
    // nothing more.
    bool alreadyReported = false;

    bool Succeeded() const { return status == OperationStatus::Succeeded; }
};

// Sees the decoded bytes after decoding and before they are saved (the tile preview). It may
// read the stream and must leave its position as it was.
using DecodedBlockViewer = std::function<void(ByteStream& decoded)>;

// Asked, with a question that gives both lengths, when a new block is longer than the block it
// replaces; true writes it anyway.
using OverwriteQuestion = std::function<bool(const std::string& question)>;

// Decodes the block of graphics-table entry `index` of the table at `tableOffset`.
OperationResult LzhDecompressFromRom(const std::string& romPath, std::uint32_t tableOffset,
                                     std::uint32_t index, const std::string& outputPath,
                                     const DecodedBlockViewer& viewer);

// Encodes the input into the block of that entry, at the entry's data offset, and sets the
// entry's two sizes.
OperationResult LzhCompressIntoRom(const std::string& inputPath, std::uint32_t tableOffset,
                                   std::uint32_t index, const std::string& romPath,
                                   const OverwriteQuestion& askToOverwrite);

// Decodes the RLE block that starts at `position`.
OperationResult RleDecompressFromRom(const std::string& romPath, std::uint32_t position,
                                     const std::string& outputPath,
                                     const DecodedBlockViewer& viewer);

// Encodes the input as an RLE block written at `position`; a ROM that does not exist is made.
OperationResult RleCompressIntoRom(const std::string& inputPath, std::uint32_t position,
                                   const std::string& romPath,
                                   const OverwriteQuestion& askToOverwrite);

} // namespace halvex
