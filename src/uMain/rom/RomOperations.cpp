/*
 * Decodes blocks out of a ROM and encodes new ones into it, passing the bytes through memory
 * streams. Decoding opens the ROM for reading and returns the decoded stream. Compressing encodes
 * the input first, then loads the whole ROM, checks the room and may stop at a question, which the
 * caller settles by calling again with the Yes in CompressionAnswers. Saving is the last step, so
 * each earlier return leaves the file as it was. CheckOutputs stands apart: nothing here calls it,
 * so the caller runs it before saving any decoded output.
 */
#include "RomOperations.h"

#include "BlockLimits.h"
#include "GraphicsTable.h"
#include "uCompression/ByteOrder.h"
#include "uCompression/FileSave.h"
#include "uCompression/LzhEncode.h"
#include "uCompression/NativeFile.h"
#include "uCompression/RleDecode.h"
#include "uCompression/RleEncode.h"
#include "uMain/hex/HexNumber.h"

#include <algorithm>
#include <filesystem>

namespace halvex {

namespace {

// The argument what serves only the message for an empty path, such as "no ROM file is chosen".
// Any other failure to open is told in the stream's own words.
Result<ByteStream> OpenForReading(const std::string& path, const char* what) {
    if (path.empty()) {
        return Failure{std::string("no ") + what + " is chosen"};
    }
    ByteStream stream = ByteStream::OpenRead(path);
    if (stream.Failed()) {
        return Failure{stream.ErrorText()};
    }
    return stream;
}

// Two names of one file: the same text, the same file on disk, or one path once links and
// dots are resolved (for a file that does not exist yet).
bool SameFile(const std::string& first, const std::string& second) {
    // Equal text settles the matter without asking the file system, and holds even for a file that
    // does not exist yet.
    if (first == second || IsSameFile(first, second)) {
        return true;
    }
    std::error_code unknown;
    // The weakly_canonical form accepts a path whose last parts do not exist, where canonical
    // would fail. An output that is still to be created can thus be compared, so "out/../a.bin"
    // and "a.bin" come out equal.
    const std::filesystem::path one = std::filesystem::weakly_canonical(first, unknown);
    const std::filesystem::path other = std::filesystem::weakly_canonical(second, unknown);
    return !unknown && one == other;
}

// The whole ROM in memory: a compression changes this copy and then replaces the file with it
// in one step, so a failure at any point leaves the ROM as it was.
Result<ByteStream> LoadWhole(ByteStream& file) {
    ByteStream image = ByteStream::CreateMemory(static_cast<std::size_t>(file.Size()));
    CopyStream(file, image, file.Size());
    if (file.Failed()) {
        return Failure{file.ErrorText()};
    }
    return image;
}

std::string RomLimitText() {
    return "the " + HexText(MaxRomSize) +
           " bytes a ROM can hold (16 MiB, the 68000's address space)";
}

Result<ByteStream> LoadRom(const std::string& romPath) {
    Result<ByteStream> file = OpenForReading(romPath, "ROM file");
    if (!file) {
        return file;
    }
    // The size is tested before LoadWhole, so an oversized file is refused without being read into
    // memory.
    if (file->Size() > MaxRomSize) {
        return Failure{Quoted(romPath) + " is " + HexText(file->Size()) + " bytes, more than " +
                       RomLimitText()};
    }
    return LoadWhole(*file);
}

// A block written at position must end within the ROM limit, or within the ROM when it is
// already larger; checked before the image grows.
Status RequireRoomInRom(std::uint64_t position, std::uint64_t length, std::uint64_t romSize,
                        const std::string& romPath) {
    // The sum is made in 64 bits, so a 32-bit position near its top does not wrap round to a small
    // end that would pass.
    const std::uint64_t end = position + length;
    // The end is one past the last byte, so reaching the limit exactly is allowed: with a limit of
    // 0x1000000, 0x10 bytes at 0xFFFFF0 fit and 0x11 do not.
    if (end <= std::max(romSize, MaxRomSize)) {
        return {};
    }
    return Failure{"the new block at " + HexText(position) + " would end at " + HexText(end) +
                   ", beyond " + RomLimitText() + "; " + Quoted(romPath) + " was not changed"};
}

// When the new block is longer than the old one, the bytes after the old one belong to
// something else; only a Yes writes over them.
std::optional<CompressionQuestion> OverwriteQuestion(std::uint64_t newLength,
                                                     std::uint64_t oldLength,
                                                     const CompressionAnswers& answers) {
    // A block of equal or smaller length needs no Yes, which also keeps the subtraction below from
    // wrapping. For 120 bytes over a block of 100, the question speaks of 120 bytes, 20 more than
    // the old block.
    if (newLength <= oldLength || answers.overwrite) {
        return std::nullopt;
    }
    const std::string lengths = "The new block is " + std::to_string(newLength) + " bytes, " +
                                std::to_string(newLength - oldLength) +
                                " more than the block it replaces";
    return CompressionQuestion{Consent::Overwrite,
                               lengths + "; writing it overwrites the data that follows it in "
                                         "the ROM. Write it anyway?",
                               lengths + "; nothing was written"};
}

// The length of the RLE block at position, when one is there: a header of a plausible size and
// run codes that reach it. Zeros or other data that only happen to parse are no block.
std::optional<std::uint64_t> LengthOfBlockAt(ByteStream& rom, std::uint32_t position) {
    rom.Seek(position, SeekOrigin::Start);
    const std::optional<std::uint32_t> header = ReadBigEndian32(rom);
    // The range test comes before the run codes are walked. Its lower bound turns away four zero
    // bytes, which would otherwise read as a block of size 0.
    if (!header || *header < 4 || *header > MaxDecodedSize) {
        return std::nullopt;
    }
    // Reading the header moved the stream four bytes on, and RleBlockLength has to start at the
    // block's first byte.
    rom.Seek(position, SeekOrigin::Start);
    return RleBlockLength(rom);
}

// Writes block at position in image and saves the image as the ROM.
Status WriteBlockAndSave(ByteStream& image, std::uint32_t position, ByteStream& block,
                         const std::string& romPath) {
    // Both streams are placed first, because the copy runs from wherever each one stands: the
    // block has just been written by an encoder and must be rewound, and the image may have been
    // read or written elsewhere.
    image.Seek(position, SeekOrigin::Start);
    block.Seek(0, SeekOrigin::Start);
    CopyStream(block, image, block.Size());
    return SaveToFile(image, romPath);
}

} // namespace

void CompressionAnswers::Grant(Consent consent) {
    (consent == Consent::Overwrite ? overwrite : createRom) = true;
}

CompressionAnswers CompressionAnswers::All() {
    return {.overwrite = true, .createRom = true};
}

Result<ByteStream> LzhDecompressFromRom(const std::string& romPath, std::uint32_t tableOffset,
                                        std::uint32_t index) {
    Result<ByteStream> rom = OpenForReading(romPath, "ROM file");
    if (!rom) {
        return rom;
    }
    const std::string where = EntryName(tableOffset, index) + " in " + Quoted(romPath) + ": ";
    const Result<GraphicsTableEntry> entry = ReadSoundGraphicsTableEntry(*rom, tableOffset, index);
    if (!entry) {
        return Failure{where + entry.Error().message};
    }
    Result<DecodedEntryBlock> decoded = DecodeGraphicsTableBlock(*rom, tableOffset, *entry);
    // A failed read can also make the decoding fail, so the stream is asked first and its error is
    // reported in place of a misleading one about the block.
    if (rom->Failed()) {
        return Failure{rom->ErrorText()};
    }
    if (!decoded) {
        return Failure{where + decoded.Error().message};
    }
    // The bytes are a member of a local object, which a plain return would not move from, so the
    // move is spelled out.
    return std::move(decoded->bytes);
}

Result<ByteStream> RleDecompressFromRom(const std::string& romPath, std::uint32_t position) {
    Result<ByteStream> rom = OpenForReading(romPath, "ROM file");
    if (!rom) {
        return rom;
    }
    rom->Seek(position, SeekOrigin::Start);
    // The header is read on its own so that the messages below can quote the decoded size. The
    // decoder then starts again from the same position and reads it for itself.
    const std::optional<std::uint32_t> header = ReadBigEndian32(*rom);
    if (rom->Failed()) {
        return Failure{rom->ErrorText()};
    }
    // Since a read error has been ruled out above, a missing header here means that fewer than
    // four bytes remain at the position.
    if (!header) {
        return Failure{"no RLE block header fits at " + HexText(position) + " in " +
                       Quoted(romPath) + " (" + HexText(rom->Size()) + " bytes)"};
    }
    const std::string block = "the RLE block at " + HexText(position) + " in " + Quoted(romPath);

    rom->Seek(position, SeekOrigin::Start);
    ByteStream decoded = ByteStream::CreateMemory();
    const RleDecodeResult result = RleDecode(*rom, decoded, MaxDecodedSize);
    if (rom->Failed()) {
        return Failure{rom->ErrorText()};
    }
    // For both failures the bytes decoded so far are dropped with the local stream, so a caller
    // gets a complete block or none.
    switch (result) {
    case RleDecodeResult::TooLarge:
        return Failure{block + ": its decoded size is " + TooLargeForABlock(*header)};
    case RleDecodeResult::CutShort:
        return Failure{block + " runs past the end of the ROM before its decoded size " +
                       HexText(*header) + " is reached"};
    case RleDecodeResult::Complete:
        break;
    }
    return decoded;
}

Status CheckOutputs(const std::string& romPath, std::span<const std::string> outputPaths) {
    for (std::size_t index = 0; index < outputPaths.size(); ++index) {
        const std::string& output = outputPaths[index];
        if (output.empty()) {
            return Failure{"no output file is chosen"};
        }
        if (SameFile(output, romPath)) {
            return Failure{"the output file " + Quoted(output) +
                           " is the ROM itself; choose another file"};
        }
        // Comparing with the earlier outputs alone still covers each pair once: for a, b, a the
        // third path meets the first when index is 2 and other is 0.
        for (std::size_t other = 0; other < index; ++other) {
            if (SameFile(output, outputPaths[other])) {
                return Failure{Quoted(output) + " would be written twice, as " +
                               Quoted(outputPaths[other]) + " too; choose two files"};
            }
        }
    }
    return {};
}

Result<CompressionInput> ReadCompressionInput(const std::string& path) {
    Result<ByteStream> file = OpenForReading(path, "file to compress");
    if (!file) {
        return file.Error();
    }
    // This stands before the buffer is made, so the size of a huge file never becomes an
    // allocation.
    if (file->Size() > MaxDecodedSize) {
        return Failure{Quoted(path) + " is " + TooLargeForABlock(file->Size())};
    }
    CompressionInput input{path, std::vector<std::uint8_t>(static_cast<std::size_t>(file->Size()))};
    // The buffer shrinks to the count really read. If the file gave fewer bytes than its size
    // promised, the zeros left at the end would otherwise be compressed as data.
    input.bytes.resize(file->Read(input.bytes.data(), input.bytes.size()));
    if (file->Failed()) {
        return Failure{file->ErrorText()};
    }
    return input;
}

// Nothing is written unless the entry can be read, the block has room and no question is left
// open. A result without a question means the ROM was saved, and one with a question means it was
// not touched.
Result<Compression> LzhCompressIntoRom(const CompressionInput& input, std::uint32_t tableOffset,
                                       std::uint32_t index, const std::string& romPath,
                                       const CompressionAnswers& answers) {
    ByteStream source = ByteStream::CreateMemoryCopy(input.bytes);
    ByteStream encoded = ByteStream::CreateMemory();
    const auto decodedSize = static_cast<std::uint32_t>(input.bytes.size());
    LzhEncode(source, encoded, decodedSize);
    const auto encodedSize = static_cast<std::uint32_t>(encoded.Size());

    // A ROM that does not exist has no table to write into.
    Result<ByteStream> image = LoadRom(romPath);
    if (!image) {
        return image.Error();
    }
    const Result<GraphicsTableEntry> entry =
        ReadSoundGraphicsTableEntry(*image, tableOffset, index);
    if (!entry) {
        return Failure{EntryName(tableOffset, index) + " in " + Quoted(romPath) + ": " +
                       entry.Error().message};
    }
    const std::uint32_t block = BlockPosition(tableOffset, *entry);
    // Room is checked ahead of the question, as no Yes can lift the ROM limit and the user would
    // be asked in vain.
    if (const Status room = RequireRoomInRom(block, encodedSize, image->Size(), romPath); !room) {
        return room.Error();
    }
    // The old length is the one the table entry records; the old block itself is not decoded to
    // measure it.
    Compression compression{OverwriteQuestion(encodedSize, entry->encodedSize, answers),
                            encodedSize};
    if (compression.question) {
        return compression;
    }

    const std::uint32_t position = GraphicsTableEntryPosition(tableOffset, index);
    // The entry's first four bytes stay as they are, so the block keeps its place. For an entry at
    // 0x2000 the decoded size goes to 0x2004 and the encoded size to 0x2008. Both go into the
    // memory image, so they reach the file in the same save as the block they describe.
    image->Seek(std::int64_t{position} + 4, SeekOrigin::Start);
    WriteBigEndian32(*image, decodedSize);
    WriteBigEndian32(*image, encodedSize);
    if (const Status saved = WriteBlockAndSave(*image, block, encoded, romPath); !saved) {
        return saved.Error();
    }
    return compression;
}

// The block goes to a position the caller gives, with no table to update. The ROM may be missing,
// in which case an empty image takes its place and the same checks run against a size of 0.
Result<Compression> RleCompressIntoRom(const CompressionInput& input, std::uint32_t position,
                                       const std::string& romPath,
                                       const CompressionAnswers& answers) {
    ByteStream source = ByteStream::CreateMemoryCopy(input.bytes);
    ByteStream encoded = ByteStream::CreateMemory();
    const RleEncodeResult result =
        RleEncode(source, encoded, static_cast<std::uint32_t>(input.bytes.size()));
    // Unlike the LZH path, this encoding can fail on the data itself, when a repeat is too long
    // for a run code. That is found before the ROM is even looked at.
    if (!result.Complete()) {
        return Failure{UncodableRunText(input.name, result.uncodableRepeat) +
                       "; the ROM was not changed"};
    }
    Compression compression{std::nullopt, encoded.Size()};

    if (romPath.empty()) {
        return Failure{"no ROM file is chosen"};
    }
    ByteStream image = ByteStream::CreateMemory();
    const bool exists = PathExists(romPath);
    if (exists) {
        Result<ByteStream> loaded = LoadRom(romPath);
        if (!loaded) {
            return loaded.Error();
        }
        image = std::move(*loaded);
    }
    if (const Status room = RequireRoomInRom(position, encoded.Size(), image.Size(), romPath);
        !room) {
        return room.Error();
    }
    // Built once for two uses: the refusal when a missing ROM is not to be created, and the
    // failure when an existing ROM is too short.
    const std::string beyondTheEnd = "the RLE position " + HexText(position) +
                                     " lies beyond the end of " + Quoted(romPath) + " (" +
                                     HexText(image.Size()) + " bytes)";
    // Position 0 needs no question, since the new file then holds the block and nothing before it.
    if (!exists && position > 0 && !answers.createRom) {
        // A mistyped position would otherwise make a large file of zeros.
        compression.question = CompressionQuestion{
            Consent::CreateRom,
            Quoted(romPath) + " does not exist. Create it, with the block at position " +
                HexText(position) + "?",
            beyondTheEnd + ", which does not exist; nothing was written"};
        return compression;
    }
    // A position equal to the size is allowed and appends the block: in a ROM of 0x100 bytes,
    // 0x100 is accepted and 0x101 is refused. A missing ROM is exempt, because the Yes above has
    // already accepted the gap.
    if (exists && position > image.Size()) {
        return Failure{beyondTheEnd};
    }
    // At the end of the image, or in a new one, no header can be read, so there is no old length
    // to compare and the block is written without a question.
    if (const std::optional<std::uint64_t> oldLength = LengthOfBlockAt(image, position)) {
        compression.question = OverwriteQuestion(encoded.Size(), *oldLength, answers);
        if (compression.question) {
            return compression;
        }
    }
    if (const Status saved = WriteBlockAndSave(image, position, encoded, romPath); !saved) {
        return saved.Error();
    }
    return compression;
}

// Runs the real encoder and throws its bytes away, so the answer agrees with what
// RleCompressIntoRom would report for the same data. Empty optional means the data can be encoded,
// not that the check failed.
std::optional<std::uint64_t> UncodableRleRepeat(std::span<const std::uint8_t> data) {
    ByteStream source = ByteStream::CreateMemoryCopy(data);
    ByteStream encoded = ByteStream::CreateMemory();
    const RleEncodeResult result =
        RleEncode(source, encoded, static_cast<std::uint32_t>(data.size()));
    if (result.Complete()) {
        return std::nullopt;
    }
    return result.uncodableRepeat;
}

} // namespace halvex
