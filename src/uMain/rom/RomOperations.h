// The actions on a ROM: blocks found and decoded, or a file's bytes encoded and written back into
// the ROM. They take plain values and hand back what they made, a Failure, or the question to
// ask before a write that needs a Yes; the window and the command line show, save and report in
// their own order. A ROM is changed whole or not at all; a decompression never changes it.
#pragma once

#include "uCompression/ByteStream.h"
#include "uCompression/Result.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace halvex {

// The bytes of the block of graphics-table entry `index` of the table at `tableOffset`, decoded
// into a memory stream.
Result<ByteStream> LzhDecompressFromRom(const std::string& romPath, std::uint32_t tableOffset,
                                        std::uint32_t index);

// The number of entries the table's first two bytes give (big-endian).
Result<std::uint32_t> ReadGraphicsTableCount(const std::string& romPath, std::uint32_t tableOffset);

// The bytes of the RLE block that starts at `position`, decoded into a memory stream.
Result<ByteStream> RleDecompressFromRom(const std::string& romPath, std::uint32_t position);

// What the block a compression replaces decodes to, for a picture to give the same tiles: the
// entry's decoded size, or that of the RLE block at position (nothing when no ROM or no block
// is there).
Result<std::uint32_t> LzhEntryDecodedSize(const std::string& romPath, std::uint32_t tableOffset,
                                          std::uint32_t index);
Result<std::optional<std::uint32_t>> RleBlockDecodedSize(const std::string& romPath,
                                                         std::uint32_t position);

// Before anything is written: every file an operation writes is named, is not the ROM, however
// it is spelled, and is not another of its outputs.
Status CheckOutputs(const std::string& romPath, std::span<const std::string> outputPaths);

// What a compression encodes: the bytes of a file (or of a picture), with the name that
// messages give them.
struct CompressionInput {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// A file read whole for compression; refused when larger than a block can decode to.
Result<CompressionInput> ReadCompressionInput(const std::string& path);

// How a compression writes the ROM.
struct CompressionSettings {
    bool keepChecksum = false; // leave the header's checksum bytes exactly as they were
    bool best = false;         // the tightest LZH stream instead of the standard one
};

// What a compression may need a Yes for before it writes.
enum class Consent {
    Overwrite,  // a block longer than the room of the old one, over what follows it
    CreateRom,  // a ROM that does not exist, made with the block past its start
    TighterLzh, // the tightest LZH stream, which fits where the standard one does not
};

// The Yes answers a compression has been given.
struct CompressionAnswers {
    bool overwrite = false;
    bool createRom = false;
    bool tighterLzh = false;

    void Grant(Consent consent);
    // What --force answers: writing over what follows and making a ROM; the encoding stays.
    static CompressionAnswers Forced();
};

// A compression that stopped before writing, at a question only a Yes lets it past.
struct CompressionQuestion {
    Consent asks;
    std::string text;    // the question, for Yes or No
    std::string refusal; // the line that says why nothing was written, when the answer is No
};

// What a compression did: wrote its blocks, or stopped at a question.
struct Compression {
    std::optional<CompressionQuestion> question; // set when nothing was written
    std::uint64_t blockLength = 0;               // the bytes of the (last) new block
};

// A block's room is its own length and the bytes of value FF after it, the filler of a ROM's
// free space: a new block that fits there is written without a question. When the standard LZH
// stream does not fit but the tightest one does, the question offers that one instead.

// Encodes the input into the block of that entry, at the entry's data offset, and sets the
// entry's two sizes.
Result<Compression> LzhCompressIntoRom(const CompressionInput& input, std::uint32_t tableOffset,
                                       std::uint32_t index, const std::string& romPath,
                                       const CompressionSettings& settings,
                                       const CompressionAnswers& answers);

struct EntryInput {
    std::uint32_t index;
    CompressionInput input;
};

// The same for several entries of one table, in one change of the ROM: when any of them fails
// or stops at a question, nothing is written, and the message names the entry.
Result<Compression> LzhCompressEntriesIntoRom(std::span<const EntryInput> entries,
                                              std::uint32_t tableOffset, const std::string& romPath,
                                              const CompressionSettings& settings,
                                              const CompressionAnswers& answers);

// Encodes the input as an RLE block written at `position`. A ROM that does not exist counts as
// empty: made with the block at its start, or further on after a Yes, zero before the block.
Result<Compression> RleCompressIntoRom(const CompressionInput& input, std::uint32_t position,
                                       const std::string& romPath,
                                       const CompressionSettings& settings,
                                       const CompressionAnswers& answers);

// The repeat count of the first run in data that no RLE run code can hold; nothing when there
// is none. The window tells of it in the encoder's own words before it compresses.
std::optional<std::uint64_t> UncodableRleRepeat(std::span<const std::uint8_t> data);

struct ChecksumFix {
    std::uint16_t stored;   // the header's checksum as it was
    std::uint16_t computed; // what the ROM's words give, now in the header
};

// Writes the header checksum the ROM's words give (nothing is written when it was right).
Result<ChecksumFix> FixRomChecksum(const std::string& romPath);

} // namespace halvex
