// The four actions on a ROM: a block found and decoded, or a file's bytes encoded and written
// back into the ROM. They take plain values and hand back what they made, a Failure, or the
// question to ask before a write that needs a Yes; the window and the command line show, save
// and report in their own order. A ROM is changed whole or not at all; a decompression never
// changes it.
#pragma once

#include "uCompression/ByteStream.h"
#include "uCompression/Result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace halvex {

// The bytes of a block of graphics-table entry `index` of the table at `tableOffset`, decoded
// into a memory stream.
Result<ByteStream> LzhDecompressFromRom(const std::string& romPath, std::uint32_t tableOffset,
                                        std::uint32_t index);

// The bytes of the RLE block that starts at `position`, decoded into a memory stream.
Result<ByteStream> RleDecompressFromRom(const std::string& romPath, std::uint32_t position);

// Before anything is written: every file an operation writes is named, is not the ROM, however
// it is spelled, and is not another of its outputs.
Status CheckOutputs(const std::string& romPath, std::span<const std::string> outputPaths);

// What a compression encodes: a file's bytes, with the name that messages give them.
struct CompressionInput {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// A file read whole for compression; refused when larger than a block can decode to.
Result<CompressionInput> ReadCompressionInput(const std::string& path);

// What a compression may need a Yes for before it writes.
enum class Consent {
    Overwrite, // a longer block over what follows the old one
    CreateRom, // a ROM that does not exist, made with the block past its start
};

// The Yes answers a compression has been given.
struct CompressionAnswers {
    bool overwrite = false;
    bool createRom = false;

    void Grant(Consent consent);
    static CompressionAnswers All();
};

// A compression that stopped before writing, at a question only a Yes lets it past.
struct CompressionQuestion {
    Consent asks;
    std::string text;    // the question, for Yes or No
    std::string refusal; // the line that says why nothing was written, when the answer is No
};

// What a compression did: wrote its block, or stopped at a question.
struct Compression {
    std::optional<CompressionQuestion> question; // set when nothing was written
    std::uint64_t blockLength = 0;               // the bytes of the new block
};

// Encodes the input into the block of that entry, at the entry's data offset, and sets the
// entry's two sizes.
Result<Compression> LzhCompressIntoRom(const CompressionInput& input, std::uint32_t tableOffset,
                                       std::uint32_t index, const std::string& romPath,
                                       const CompressionAnswers& answers);

// Encodes the input as an RLE block written at `position`. A ROM that does not exist counts as
// empty: made with the block at its start, or further on after a Yes, zero before the block.
Result<Compression> RleCompressIntoRom(const CompressionInput& input, std::uint32_t position,
                                       const std::string& romPath,
                                       const CompressionAnswers& answers);

// The repeat count of the first run in data that no RLE run code can hold; nothing when there
// is none. The window tells of it in the encoder's own words before it compresses.
std::optional<std::uint64_t> UncodableRleRepeat(std::span<const std::uint8_t> data);

} // namespace halvex
