#include "RomCommands.h"

#include "CliFiles.h"
#include "uCompression/FileSave.h"
#include "uMain/hex/HexNumber.h"
#include "uMain/rom/GraphicsTable.h"
#include "uMain/rom/RomOperations.h"
#include "uMain/tiles/TileImageFile.h"

#include <cstdio>
#include <optional>

namespace halvex::cli {

namespace {

// The decoded file, then its picture when --png asks for one.
Status SaveExtracted(ByteStream& decoded, const std::string& outputPath,
                     const std::optional<std::string>& picturePath) {
    if (const Status saved = SaveToFile(decoded, outputPath); !saved) {
        return saved;
    }
    if (!picturePath) {
        return {};
    }
    const Result<std::vector<std::uint8_t>> png = EncodeTileImagePng(decoded, PreviewPalette);
    if (!png) {
        return Failure{Quoted(outputPath) + " was written, but " + Quoted(*picturePath) +
                       " was not: " + png.Error().message};
    }
    ByteStream picture = ByteStream::CreateMemoryCopy(*png);
    return SaveToFile(picture, *picturePath);
}

// The outputs of an extract, checked before the ROM is read.
Status CheckExtractOutputs(const ParsedCommand& command) {
    std::vector<std::string> outputs = {command.Positional(1)};
    if (const std::optional<std::string> picture = command.OptionalText("png")) {
        outputs.push_back(*picture);
    }
    return CheckOutputs(command.Positional(0), outputs);
}

// What the window asks, --force answers Yes to beforehand.
Status Written(const Result<Compression>& compression) {
    if (!compression) {
        return compression.Error();
    }
    if (const std::optional<CompressionQuestion>& question = compression->question) {
        return Failure{question->refusal + (question->asks == Consent::CreateRom
                                                ? " (--force creates it)"
                                                : " (--force writes it anyway)")};
    }
    return {};
}

CompressionAnswers AnswersOf(const ParsedCommand& command) {
    return command.Flag("force") ? CompressionAnswers::All() : CompressionAnswers{};
}

} // namespace

Status RunLzhList(const ParsedCommand& command) {
    const std::uint32_t table = command.Hex("table");
    const std::optional<std::uint32_t> count = command.OptionalHex("count");
    Result<ByteStream> rom = OpenInputFile(command.Positional(0));
    if (!rom) {
        return rom.Error();
    }

    std::printf("%-10s %-12s %-12s %-12s %-12s %s\n", "index", "data offset", "block", "decoded",
                "encoded", "state");
    for (std::uint32_t index = 0; !count || index < *count; ++index) {
        const std::optional<GraphicsTableEntry> entry = ReadGraphicsTableEntry(*rom, table, index);
        if (!entry) {
            break;
        }
        std::string problem;
        if (const Result<GraphicsTableEntry> sound =
                ReadSoundGraphicsTableEntry(*rom, table, index);
            !sound) {
            problem = sound.Error().message;
        } else if (const Result<DecodedEntryBlock> decoded =
                       DecodeGraphicsTableBlock(*rom, table, *entry);
                   !decoded) {
            problem = decoded.Error().message;
        } else if (decoded->encodedLength != entry->encodedSize) {
            problem =
                "decoding uses " + HexText(decoded->encodedLength) + " bytes, not the encoded size";
        }
        std::printf("%-10s %-12s %-12s %-12s %-12s %s\n", HexText(index).c_str(),
                    HexText(entry->dataOffset).c_str(),
                    HexText(BlockPosition(table, *entry)).c_str(),
                    HexText(entry->decodedSize).c_str(), HexText(entry->encodedSize).c_str(),
                    problem.empty() ? "sound" : ("not sound: " + problem).c_str());
        // Without a count the table ends where its entries stop making sense.
        if (!count && !problem.empty()) {
            break;
        }
    }
    if (rom->Failed()) {
        return Failure{rom->ErrorText()};
    }
    return {};
}

Status RunLzhExtract(const ParsedCommand& command) {
    if (const Status outputs = CheckExtractOutputs(command); !outputs) {
        return outputs;
    }
    Result<ByteStream> decoded =
        LzhDecompressFromRom(command.Positional(0), command.Hex("table"), command.Hex("index"));
    if (!decoded) {
        return decoded.Error();
    }
    return SaveExtracted(*decoded, command.Positional(1), command.OptionalText("png"));
}

Status RunLzhInsert(const ParsedCommand& command) {
    const Result<CompressionInput> input = ReadCompressionInput(command.Positional(1));
    if (!input) {
        return input.Error();
    }
    return Written(LzhCompressIntoRom(*input, command.Hex("table"), command.Hex("index"),
                                      command.Positional(0), AnswersOf(command)));
}

Status RunRleExtract(const ParsedCommand& command) {
    if (const Status outputs = CheckExtractOutputs(command); !outputs) {
        return outputs;
    }
    Result<ByteStream> decoded = RleDecompressFromRom(command.Positional(0), command.Hex("offset"));
    if (!decoded) {
        return decoded.Error();
    }
    return SaveExtracted(*decoded, command.Positional(1), command.OptionalText("png"));
}

Status RunRleInsert(const ParsedCommand& command) {
    const Result<CompressionInput> input = ReadCompressionInput(command.Positional(1));
    if (!input) {
        return input.Error();
    }
    const Status written = Written(RleCompressIntoRom(*input, command.Hex("offset"),
                                                      command.Positional(0), AnswersOf(command)));
    if (written) {
        WarnOfAnRleTail(input->name, input->bytes.size());
    }
    return written;
}

} // namespace halvex::cli
