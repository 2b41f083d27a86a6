#include "RomCommands.h"

#include "CliFiles.h"
#include "uCompression/Notice.h"
#include "uMain/hex/HexNumber.h"
#include "uMain/rom/GraphicsTable.h"
#include "uMain/rom/RomOperations.h"
#include "uMain/tiles/TileImageFile.h"

#include <cstdio>
#include <optional>

namespace halvex::cli {

namespace {

// Makes the picture of the decoded bytes when --png asks for one; it is saved after the decoded
// file.
class PictureRequest {
public:
    explicit PictureRequest(std::optional<std::string> path) : path_(std::move(path)) {}

    DecodedBlockViewer Viewer() {
        if (!path_) {
            return nullptr;
        }
        return [this](ByteStream& decoded) { png_ = EncodeTileImagePng(decoded, PreviewPalette); };
    }

    void Save(const std::string& outputPath) const {
        if (!path_) {
            return;
        }
        if (!png_) {
            throw CommandError("'" + outputPath + "' was written, but '" + *path_ +
                               "' was not: " + png_.Error().message);
        }
        ByteStream picture = ByteStream::CreateMemory(png_->size());
        picture.Write(png_->data(), png_->size());
        SaveOutputFile(picture, *path_);
    }

private:
    std::optional<std::string> path_;
    Result<std::vector<std::uint8_t>> png_ = Failure{"the block was not decoded"};
};

OverwriteQuestion AnswerFrom(bool force) {
    return [force](const std::string&) { return force; };
}

void Require(const OperationResult& result) {
    if (result.status == OperationStatus::Declined) {
        throw CommandError(result.message + " (--force writes it anyway)");
    }
    if (!result.Succeeded()) {
        throw CommandError(result.message);
    }
}

} // namespace

void RunLzhList(const ParsedCommand& command) {
    const std::string& romPath = command.Positional(0);
    const std::uint32_t table = command.HexOption("table");
    const std::optional<std::uint32_t> count = command.OptionalHexOption("count");
    ByteStream rom = OpenInputFile(romPath);

    std::printf("%-10s %-12s %-12s %-12s %-12s %s\n", "index", "data offset", "block", "decoded",
                "encoded", "state");
    for (std::uint32_t index = 0; !count || index < *count; ++index) {
        const std::optional<EntryInspection> inspection =
            InspectGraphicsTableEntry(rom, table, index);
        if (!inspection) {
            break;
        }
        const GraphicsTableEntry& entry = inspection->entry;
        std::printf("%-10s %-12s %-12s %-12s %-12s %s\n", HexText(index).c_str(),
                    HexText(entry.dataOffset).c_str(), HexText(inspection->blockPosition).c_str(),
                    HexText(entry.decodedSize).c_str(), HexText(entry.encodedSize).c_str(),
                    inspection->problem.empty() ? "sound"
                                                : ("not sound: " + inspection->problem).c_str());
        // Without a count the table ends where its entries stop making sense.
        if (!count && !inspection->problem.empty()) {
            break;
        }
    }
    if (rom.Failed()) {
        throw CommandError(rom.ErrorText());
    }
}

void RunLzhExtract(const ParsedCommand& command) {
    const std::string& outputPath = command.Positional(1);
    PictureRequest picture(command.OptionalText("png"));
    Require(LzhDecompressFromRom(command.Positional(0), command.HexOption("table"),
                                 command.HexOption("index"), outputPath, picture.Viewer()));
    picture.Save(outputPath);
}

void RunLzhInsert(const ParsedCommand& command) {
    Require(LzhCompressIntoRom(command.Positional(1), command.HexOption("table"),
                               command.HexOption("index"), command.Positional(0),
                               AnswerFrom(command.Flag("force"))));
}

void RunRleExtract(const ParsedCommand& command) {
    const std::string& outputPath = command.Positional(1);
    PictureRequest picture(command.OptionalText("png"));
    Require(RleDecompressFromRom(command.Positional(0), command.HexOption("offset"), outputPath,
                                 picture.Viewer()));
    picture.Save(outputPath);
}

void RunRleInsert(const ParsedCommand& command) {
    // The encoder's own notice is part of the error line, not a line of its own.
    const ScopedNoticeSink quiet([](const std::string&, const std::string&) {});
    Require(RleCompressIntoRom(command.Positional(1), command.HexOption("offset"),
                               command.Positional(0), AnswerFrom(command.Flag("force"))));
}

} // namespace halvex::cli
