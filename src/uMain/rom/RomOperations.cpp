#include "RomOperations.h"

#include "BlockLimits.h"
#include "GraphicsTable.h"
#include "uMain/hex/HexNumber.h"
#include "uCompression/ByteOrder.h"
#include "uCompression/FileSave.h"
#include "uCompression/LzhDecode.h"
#include "uCompression/LzhEncode.h"
#include "uCompression/NativeFile.h"
#include "uCompression/RleDecode.h"
#include "uCompression/RleEncode.h"

#include <optional>

namespace halvex {

namespace {

// Every check below ends the operation with a message; nothing has been written when it does.
struct OperationFailure {
    std::string message;
};

OperationResult Failure(std::string message) {
    return {OperationStatus::Failed, std::move(message), false};
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

void RequirePath(const std::string& path, const char* what) {
    if (path.empty()) {
        throw OperationFailure{std::string("no ") + what + " is chosen"};
    }
}

void RequireNoReadError(const ByteStream& stream) {
    if (stream.Failed()) {
        throw OperationFailure{stream.ErrorText()};
    }
}

ByteStream OpenForReading(const std::string& path, const char* what) {
    RequirePath(path, what);
    ByteStream stream = ByteStream::OpenRead(path);
    RequireNoReadError(stream);
    return stream;
}

// The decoded bytes go to a file of their own, never over the ROM they came from.
void RequireOutputApartFromRom(const std::string& outputPath, const std::string& romPath) {
    RequirePath(outputPath, "output file");
    if (outputPath == romPath || IsSameFile(outputPath, romPath)) {
        throw OperationFailure{"the output file " + Quoted(outputPath) +
                               " is the ROM itself; choose another file"};
    }
}

void Save(ByteStream& data, const std::string& path) {
    if (const Status saved = SaveToFile(data, path); !saved) {
        throw OperationFailure{saved.Error().message};
    }
}

// The whole ROM in memory: a compression changes this copy and then replaces the file with it
// in one step, so a failure at any point leaves the ROM as it was.
ByteStream LoadWhole(ByteStream& file) {
    ByteStream image = ByteStream::CreateMemory(static_cast<std::size_t>(file.Size()));
    CopyStream(file, image, file.Size());
    RequireNoReadError(file);
    return image;
}

std::uint32_t InputSize(const ByteStream& input, const std::string& path) {
    if (input.Size() > MaxDecodedSize) {
        throw OperationFailure{Quoted(path) + " is " + HexText(input.Size()) +
                               " bytes, more than a graphics block can hold (16 MiB)"};
    }
    return static_cast<std::uint32_t>(input.Size());
}

void RequireDecodedSize(std::uint64_t size, const std::string& where) {
    if (size > MaxDecodedSize) {
        throw OperationFailure{where + " says it decodes to " + HexText(size) +
                               " bytes, more than a graphics block can hold (16 MiB)"};
    }
}

// When the new block is longer than the old one, the bytes after the old one belong to
// something else; only a Yes writes over them.
bool MayOverwrite(std::uint64_t newLength, std::uint64_t oldLength,
                  const OverwriteQuestion& askToOverwrite, std::string& refusal) {
    if (newLength <= oldLength) {
        return true;
    }
    const std::string lengths = "The new block is " + std::to_string(newLength) + " bytes, " +
                                std::to_string(newLength - oldLength) +
                                " more than the block it replaces";
    if (askToOverwrite &&
        askToOverwrite(lengths + "; writing it overwrites the data that follows it in "
                                 "the ROM. Write it anyway?")) {
        return true;
    }
    refusal = lengths + "; nothing was written";
    return false;
}

std::string EntryName(std::uint32_t table, std::uint32_t index) {
    return "entry " + HexText(index) + " of the table at " + HexText(table);
}

GraphicsTableEntry ReadEntry(ByteStream& rom, const std::string& romPath, std::uint32_t table,
                             std::uint32_t index) {
    const std::optional<GraphicsTableEntry> entry = ReadGraphicsTableEntry(rom, table, index);
    RequireNoReadError(rom);
    if (!entry) {
        throw OperationFailure{
            EntryName(table, index) + " (at " + HexText(GraphicsTableEntryPosition(table, index)) +
            ") lies beyond the end of " + Quoted(romPath) + " (" + HexText(rom.Size()) + " bytes)"};
    }
    return *entry;
}

void RequireBlockInside(std::uint64_t position, const ByteStream& rom, const std::string& romPath,
                        const std::string& block) {
    if (position > rom.Size()) {
        throw OperationFailure{block + " at " + HexText(position) + " lies beyond the end of " +
                               Quoted(romPath) + " (" + HexText(rom.Size()) + " bytes)"};
    }
}

// The length of the RLE block at position, when one is there: a header of a plausible size and
// run codes that reach it. Zeros or other data that only happen to parse are no block.
std::optional<std::uint64_t> LengthOfBlockAt(ByteStream& rom, std::uint32_t position) {
    rom.Seek(position, SeekOrigin::Start);
    const std::optional<std::uint32_t> header = ReadBigEndian32(rom);
    if (!header || *header < 4 || *header > MaxDecodedSize) {
        return std::nullopt;
    }
    rom.Seek(position, SeekOrigin::Start);
    return RleBlockLength(rom);
}

// The decoded bytes are shown first, then saved: the preview appears even when the file
// cannot be written.
void ShowAndSave(ByteStream& decoded, const DecodedBlockViewer& viewer,
                 const std::string& outputPath) {
    if (viewer) {
        viewer(decoded);
    }
    Save(decoded, outputPath);
}

template <typename Body> OperationResult Run(Body body) {
    try {
        return body();
    } catch (const OperationFailure& failure) {
        return Failure(failure.message);
    }
}

} // namespace

OperationResult LzhDecompressFromRom(const std::string& romPath, std::uint32_t tableOffset,
                                     std::uint32_t index, const std::string& outputPath,
                                     const DecodedBlockViewer& viewer) {
    return Run([&] {
        ByteStream rom = OpenForReading(romPath, "ROM file");
        RequireOutputApartFromRom(outputPath, romPath);
        const GraphicsTableEntry entry = ReadEntry(rom, romPath, tableOffset, index);
        RequireDecodedSize(entry.decodedSize, EntryName(tableOffset, index));
        const std::uint32_t block = BlockPosition(tableOffset, entry);
        ByteStream decoded = ByteStream::CreateMemory(entry.decodedSize + MaxMatch);
        if (entry.decodedSize != 0) {
            RequireBlockInside(block, rom, romPath,
                               "the block of " + EntryName(tableOffset, index));
            rom.Seek(block, SeekOrigin::Start);
            const std::uint64_t used = LzhDecode(rom, decoded, entry.decodedSize);
            RequireNoReadError(rom);
            if (used > rom.Size() - block) {
                throw OperationFailure{"the block of " + EntryName(tableOffset, index) + " at " +
                                       HexText(block) + " runs past the end of " + Quoted(romPath)};
            }
        }
        ShowAndSave(decoded, viewer, outputPath);
        return OperationResult{};
    });
}

OperationResult LzhCompressIntoRom(const std::string& inputPath, std::uint32_t tableOffset,
                                   std::uint32_t index, const std::string& romPath,
                                   const OverwriteQuestion& askToOverwrite) {
    return Run([&] {
        ByteStream encoded = ByteStream::CreateMemory();
        std::uint32_t decodedSize = 0;
        {
            ByteStream input = OpenForReading(inputPath, "file to compress");
            decodedSize = InputSize(input, inputPath);
            input.Seek(0, SeekOrigin::Start);
            LzhEncode(input, encoded, decodedSize);
            RequireNoReadError(input);
        }
        const auto encodedSize = static_cast<std::uint32_t>(encoded.Size());

        // A ROM that does not exist has no table to write into.
        ByteStream romFile = OpenForReading(romPath, "ROM file");
        ByteStream image = LoadWhole(romFile);
        romFile.Close();
        const GraphicsTableEntry entry = ReadEntry(image, romPath, tableOffset, index);
        const std::uint32_t block = BlockPosition(tableOffset, entry);
        RequireBlockInside(block, image, romPath, "the block of " + EntryName(tableOffset, index));
        std::string refusal;
        if (!MayOverwrite(encodedSize, entry.encodedSize, askToOverwrite, refusal)) {
            return OperationResult{OperationStatus::Declined, refusal, false};
        }

        const std::uint32_t position = GraphicsTableEntryPosition(tableOffset, index);
        image.Seek(std::int64_t{position} + 4, SeekOrigin::Start);
        WriteBigEndian32(image, decodedSize);
        image.Seek(std::int64_t{position} + 8, SeekOrigin::Start);
        WriteBigEndian32(image, encodedSize);
        image.Seek(block, SeekOrigin::Start);
        encoded.Seek(0, SeekOrigin::Start);
        CopyStream(encoded, image, encodedSize);
        Save(image, romPath);
        return OperationResult{};
    });
}

OperationResult RleDecompressFromRom(const std::string& romPath, std::uint32_t position,
                                     const std::string& outputPath,
                                     const DecodedBlockViewer& viewer) {
    return Run([&] {
        ByteStream rom = OpenForReading(romPath, "ROM file");
        RequireOutputApartFromRom(outputPath, romPath);
        rom.Seek(position, SeekOrigin::Start);
        const std::optional<std::uint32_t> header = ReadBigEndian32(rom);
        RequireNoReadError(rom);
        if (!header) {
            throw OperationFailure{"no RLE block header fits at " + HexText(position) + " in " +
                                   Quoted(romPath) + " (" + HexText(rom.Size()) + " bytes)"};
        }
        RequireDecodedSize(*header, "the RLE block at " + HexText(position));

        rom.Seek(position, SeekOrigin::Start);
        ByteStream decoded = ByteStream::CreateMemory(*header);
        const RleDecodeResult result = RleDecode(rom, decoded);
        RequireNoReadError(rom);
        if (result == RleDecodeResult::CutShort) {
            throw OperationFailure{"the RLE block at " + HexText(position) +
                                   " runs past the end of " + Quoted(romPath) +
                                   " before its decoded size " + HexText(*header) + " is reached"};
        }
        ShowAndSave(decoded, viewer, outputPath);
        return OperationResult{};
    });
}

OperationResult RleCompressIntoRom(const std::string& inputPath, std::uint32_t position,
                                   const std::string& romPath,
                                   const OverwriteQuestion& askToOverwrite) {
    return Run([&] {
        ByteStream encoded = ByteStream::CreateMemory();
        {
            ByteStream input = OpenForReading(inputPath, "file to compress");
            const std::uint32_t size = InputSize(input, inputPath);
            const RleEncodeResult result = RleEncode(input, encoded, size);
            RequireNoReadError(input);
            if (result == RleEncodeResult::UnsupportedRun) {
                return OperationResult{OperationStatus::Failed,
                                       Quoted(inputPath) +
                                           " holds a run of more than 131072 equal nibbles, "
                                           "which no RLE run code can hold; the ROM was not "
                                           "changed",
                                       true};
            }
        }

        // A ROM that does not exist yet is made: the bytes before the block are zero.
        RequirePath(romPath, "ROM file");
        ByteStream image = ByteStream::CreateMemory();
        if (PathExists(romPath)) {
            ByteStream romFile = OpenForReading(romPath, "ROM file");
            image = LoadWhole(romFile);
            RequireBlockInside(position, image, romPath, "the RLE position");
            const std::optional<std::uint64_t> oldLength = LengthOfBlockAt(image, position);
            std::string refusal;
            if (oldLength && !MayOverwrite(encoded.Size(), *oldLength, askToOverwrite, refusal)) {
                return OperationResult{OperationStatus::Declined, refusal, false};
            }
        }
        image.Seek(position, SeekOrigin::Start);
        encoded.Seek(0, SeekOrigin::Start);
        CopyStream(encoded, image, encoded.Size());
        Save(image, romPath);
        return OperationResult{};
    });
}

} // namespace halvex
