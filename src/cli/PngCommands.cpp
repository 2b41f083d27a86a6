/*
 * Converts between tile data and a PNG picture, with the palette as the link between the two
 * directions. Both commands settle the palette first, build the whole result in memory, and write
 * the output last, so a bad palette or input stops them before the output is touched.
 */
#include "PngCommands.h"

#include "CliFiles.h"
#include "PaletteOption.h"
#include "uCompression/FileRead.h"
#include "uCompression/FileSave.h"
#include "uMain/tiles/TileImageFile.h"

namespace halvex::cli {

Status RunPngEncode(const ParsedCommand& command) {
    const std::string& inputPath = command.Positional(0);
    const std::string& outputPath = command.Positional(1);
    // The empty second argument says that there is no ROM, so a rom:OFFSET source fails here.
    const Result<Palette> palette = PaletteFromOption(command.OptionalText("palette"), {});
    if (!palette) {
        return palette.Error();
    }
    Result<ByteStream> input = OpenForReading(inputPath);
    if (!input) {
        return input.Error();
    }
    const Result<std::vector<std::uint8_t>> png = EncodeTileImagePng(*input, *palette);
    // Encoding reads from the stream, so a read error is looked for before the encoder's own
    // result is trusted; otherwise a broken read could pass for bad or short tile data.
    if (input->Failed()) {
        return Failure{input->ErrorText()};
    }
    if (!png) {
        return Failure{Quoted(inputPath) + ": " + png.Error().message};
    }
    ByteStream picture = ByteStream::CreateMemoryCopy(*png);
    if (Status saved = SaveToFile(picture, outputPath); !saved) {
        return saved;
    }
    ReportWritten(outputPath, png->size(), input->Size());
    return {};
}

Status RunPngDecode(const ParsedCommand& command) {
    const std::string& inputPath = command.Positional(0);
    const std::string& outputPath = command.Positional(1);
    const Result<Palette> palette = PaletteFromOption(command.OptionalText("palette"), {});
    if (!palette) {
        return palette.Error();
    }
    // Without --size this passes nothing on, leaving the length to the loader.
    Result<ByteStream> data = LoadTileImageFile(inputPath, *palette, command.OptionalHex("size"));
    if (!data) {
        return data.Error();
    }
    if (Status saved = SaveToFile(*data, outputPath); !saved) {
        return saved;
    }
    ReportWritten(outputPath, data->Size(), ByteStream::OpenRead(inputPath).Size());
    return {};
}

} // namespace halvex::cli
