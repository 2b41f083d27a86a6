// The operations that only read a ROM: blocks decoded, and what a compression needs to know
// before it starts.
#include "BlockLimits.h"
#include "GraphicsTable.h"
#include "RleBlocks.h"
#include "RomOperations.h"
#include "uCompression/ByteOrder.h"
#include "uCompression/FileRead.h"
#include "uCompression/NativeFile.h"
#include "uCompression/Paths.h"
#include "uMain/hex/HexNumber.h"

namespace halvex {

namespace {

// The window's fields may be empty: that is said as such.
Result<ByteStream> OpenChosenFile(const std::string& path, const char* what) {
    // Handled before opening, so that an unfilled field is named by its kind and not reported as a
    // file with an empty name.
    if (path.empty()) {
        return Failure{std::string("no ") + what + " is chosen"};
    }
    return OpenForReading(path);
}

std::string EntryIn(std::uint32_t tableOffset, std::uint32_t index, const std::string& romPath) {
    return EntryName(tableOffset, index) + " in " + Quoted(romPath) + ": ";
}

} // namespace

// The entry is looked up first, then its block is decoded from the same open stream. Failures of
// the entry or the block are prefixed with the entry and the ROM, while a read error carries the
// stream's own text.
Result<ByteStream> LzhDecompressFromRom(const std::string& romPath, std::uint32_t tableOffset,
                                        std::uint32_t index) {
    Result<ByteStream> rom = OpenChosenFile(romPath, "ROM file");
    if (!rom) {
        return rom;
    }
    const Result<GraphicsTableEntry> entry = ReadSoundGraphicsTableEntry(*rom, tableOffset, index);
    if (!entry) {
        return Failure{EntryIn(tableOffset, index, romPath) + entry.Error().message};
    }
    Result<DecodedEntryBlock> decoded = DecodeGraphicsTableBlock(*rom, tableOffset, *entry);
    // Asked before the decoder's result, because a read that breaks off can look like a damaged
    // block.
    if (rom->Failed()) {
        return Failure{rom->ErrorText()};
    }
    if (!decoded) {
        return Failure{EntryIn(tableOffset, index, romPath) + decoded.Error().message};
    }
    return std::move(decoded->bytes);
}

Result<std::uint32_t> ReadGraphicsTableCount(const std::string& romPath,
                                             std::uint32_t tableOffset) {
    Result<ByteStream> rom = OpenChosenFile(romPath, "ROM file");
    if (!rom) {
        return rom.Error();
    }
    rom->Seek(tableOffset, SeekOrigin::Start);
    std::uint8_t count[2] = {};
    // Both bytes must be there: a table that starts on the ROM's last byte yields one and is
    // refused, so a count is never made from half a value.
    if (rom->Read(count, sizeof count) != sizeof count) {
        return Failure{"the table at " + HexText(tableOffset) + " lies beyond the end of " +
                       Quoted(romPath) + " (" + HexText(rom->Size()) + " bytes)"};
    }
    // The first byte is widened before the shift and forms the high half: 01 2C gives 0x100 |
    // 0x2C, which is 300.
    return std::uint32_t{count[0]} << 8 | count[1];
}

Result<ByteStream> RleDecompressFromRom(const std::string& romPath, std::uint32_t position) {
    Result<ByteStream> rom = OpenChosenFile(romPath, "ROM file");
    if (!rom) {
        return rom;
    }
    rom->Seek(position, SeekOrigin::Start);
    const std::optional<std::uint32_t> header = ReadBigEndian32(*rom);
    // A read error is told apart from a ROM that is merely too short, which the next test reports
    // with the ROM's size.
    if (rom->Failed()) {
        return Failure{rom->ErrorText()};
    }
    if (!header) {
        return Failure{"no RLE block header fits at " + HexText(position) + " in " +
                       Quoted(romPath) + " (" + HexText(rom->Size()) + " bytes)"};
    }
    // DecodeRleBlock gets the stream at the block's start again, although the header is already
    // known; the value passed beside it was read from those same four bytes.
    rom->Seek(position, SeekOrigin::Start);
    return DecodeRleBlock(*rom, *header,
                          "the RLE block at " + HexText(position) + " in " + Quoted(romPath));
}

// Takes the size from the table entry alone and does not decode the block, so it is cheap but says
// nothing about whether the block's data is sound.
Result<std::uint32_t> LzhEntryDecodedSize(const std::string& romPath, std::uint32_t tableOffset,
                                          std::uint32_t index) {
    Result<ByteStream> rom = OpenChosenFile(romPath, "ROM file");
    if (!rom) {
        return rom.Error();
    }
    const Result<GraphicsTableEntry> entry = ReadSoundGraphicsTableEntry(*rom, tableOffset, index);
    if (!entry) {
        return Failure{EntryIn(tableOffset, index, romPath) + entry.Error().message};
    }
    return entry->decodedSize;
}

Result<std::optional<std::uint32_t>> RleBlockDecodedSize(const std::string& romPath,
                                                         std::uint32_t position) {
    // A ROM that does not exist yet is a normal case for RLE compression, so it gives an empty
    // optional and not a Failure. An empty path is kept out of this branch and goes on to
    // OpenChosenFile, which reports that no ROM was chosen.
    if (!romPath.empty() && !PathExists(romPath)) {
        return std::optional<std::uint32_t>();
    }
    Result<ByteStream> rom = OpenChosenFile(romPath, "ROM file");
    if (!rom) {
        return rom.Error();
    }
    const std::optional<RleBlockExtent> block = RleBlockAt(*rom, position);
    // Without this test an unreadable ROM would pass for one that has no block at the position,
    // and the caller would go on as if the place were free.
    if (rom->Failed()) {
        return Failure{rom->ErrorText()};
    }
    return block ? std::optional(block->decodedSize) : std::nullopt;
}

// Stops at the first fault, in the order of the paths given. An empty path is refused before the
// comparisons, so they only meet real names, and an empty list of outputs passes.
Status CheckOutputs(const std::string& romPath, std::span<const std::string> outputPaths) {
    for (std::size_t index = 0; index < outputPaths.size(); ++index) {
        const std::string& output = outputPaths[index];
        if (output.empty()) {
            return Failure{"no output file is chosen"};
        }
        if (NameTheSameFile(output, romPath)) {
            return Failure{"the output file " + Quoted(output) +
                           " is the ROM itself; choose another file"};
        }
        // Only earlier outputs are compared, which avoids matching a path with itself and still
        // meets each pair once.
        for (std::size_t other = 0; other < index; ++other) {
            if (NameTheSameFile(output, outputPaths[other])) {
                return Failure{Quoted(output) + " would be written twice, as " +
                               Quoted(outputPaths[other]) + " too; choose two files"};
            }
        }
    }
    return {};
}

Result<CompressionInput> ReadCompressionInput(const std::string& path) {
    if (path.empty()) {
        return Failure{"no file to compress is chosen"};
    }
    // The limit goes into the read itself, and the lambda only words the refusal from the size it
    // is handed.
    Result<std::vector<std::uint8_t>> bytes =
        ReadWholeFile(path, MaxDecodedSize, [&](std::uint64_t size) {
            return Failure{Quoted(path) + " is " + TooLargeForABlock(size)};
        });
    if (!bytes) {
        return bytes.Error();
    }
    // The path doubles as the input's name, which later messages use to say whose bytes could not
    // be encoded.
    return CompressionInput{path, std::move(*bytes)};
}

} // namespace halvex
