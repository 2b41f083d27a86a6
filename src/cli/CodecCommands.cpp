#include "CodecCommands.h"

#include "CliFiles.h"
#include "uCompression/ByteOrder.h"
#include "uCompression/LzhDecode.h"
#include "uCompression/LzhEncode.h"
#include "uCompression/Notice.h"
#include "uCompression/RleDecode.h"
#include "uCompression/RleEncode.h"
#include "uMain/rom/BlockLimits.h"
#include "uMain/hex/HexNumber.h"

#include <cstdio>

namespace halvex::cli {

namespace {

void CheckDecodedSize(std::uint64_t size, const std::string& what) {
    if (size > MaxDecodedSize) {
        throw CommandError(what + ": decoded size " + HexText(size) +
                           " is larger than a graphics block can be (16 MiB)");
    }
}

void ReportWritten(const std::string& path, std::uint64_t written, std::uint64_t from) {
    std::printf("%s: %llu bytes (from %llu)\n", path.c_str(),
                static_cast<unsigned long long>(written), static_cast<unsigned long long>(from));
}

} // namespace

void RunLzhDecode(const ParsedCommand& command) {
    const std::string& inputPath = command.Positional(0);
    const std::string& outputPath = command.Positional(1);
    const std::uint32_t size = command.HexOption("size");
    CheckDecodedSize(size, "--size");

    ByteStream input = OpenInputFile(inputPath);
    ByteStream decoded = ByteStream::CreateMemory(size + MaxMatch);
    const std::uint64_t used = LzhDecode(input, decoded, size).inputBytesUsed;
    if (input.Failed()) {
        throw CommandError(input.ErrorText());
    }
    if (used > input.Size()) {
        throw CommandError("'" + inputPath + "' ends before " + HexText(size) +
                           " bytes are decoded: the stream is cut short");
    }
    SaveOutputFile(decoded, outputPath);
    ReportWritten(outputPath, decoded.Size(), input.Size());
}

void RunLzhEncode(const ParsedCommand& command) {
    const std::string& inputPath = command.Positional(0);
    const std::string& outputPath = command.Positional(1);
    ByteStream input = OpenInputFile(inputPath);
    const std::uint32_t size = InputSize(input, inputPath);

    ByteStream encoded = ByteStream::CreateMemory();
    LzhEncode(input, encoded, size);
    if (input.Failed()) {
        throw CommandError(input.ErrorText());
    }
    SaveOutputFile(encoded, outputPath);
    ReportWritten(outputPath, encoded.Size(), size);
}

void RunRleDecode(const ParsedCommand& command) {
    const std::string& inputPath = command.Positional(0);
    const std::string& outputPath = command.Positional(1);
    ByteStream input = OpenInputFile(inputPath);
    const std::optional<std::uint32_t> header = ReadBigEndian32(input);
    if (!header) {
        throw CommandError("'" + inputPath + "' is too short to hold an RLE block header");
    }
    CheckDecodedSize(*header, "'" + inputPath + "'");
    input.Seek(0, SeekOrigin::Start);

    ByteStream decoded = ByteStream::CreateMemory(*header);
    const RleDecodeResult result = RleDecode(input, decoded);
    if (input.Failed()) {
        throw CommandError(input.ErrorText());
    }
    if (result == RleDecodeResult::CutShort) {
        throw CommandError("'" + inputPath + "' ends before its decoded size " + HexText(*header) +
                           " is reached: the block is cut short");
    }
    SaveOutputFile(decoded, outputPath);
    ReportWritten(outputPath, decoded.Size(), input.Position());
}

void RunRleEncode(const ParsedCommand& command) {
    const std::string& inputPath = command.Positional(0);
    const std::string& outputPath = command.Positional(1);
    ByteStream input = OpenInputFile(inputPath);
    const std::uint32_t size = InputSize(input, inputPath);

    std::string notice;
    ByteStream encoded = ByteStream::CreateMemory();
    RleEncodeResult result = RleEncodeResult::Complete;
    {
        const ScopedNoticeSink sink(
            [&notice](const std::string&, const std::string& text) { notice = text; });
        result = RleEncode(input, encoded, size);
    }
    if (input.Failed()) {
        throw CommandError(input.ErrorText());
    }
    if (result == RleEncodeResult::UnsupportedRun) {
        throw CommandError(
            "'" + inputPath + "': " + notice +
            " (no run code holds more than 131072 equal nibbles); nothing was written");
    }
    SaveOutputFile(encoded, outputPath);
    ReportWritten(outputPath, encoded.Size(), size);
}

} // namespace halvex::cli
