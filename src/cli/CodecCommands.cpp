/*
 * Runs one LZH or RLE codec over a whole file. The input is opened or read, coded into a memory
 * stream, and saved only after the codec's result has been checked, so a codec failure leaves the
 * output path untouched. SaveAndReport is the last step the commands share. Errors go back to the
 * caller as a Status and are not printed here.
 */
#include "CodecCommands.h"

#include "CliFiles.h"
#include "uCompression/ByteOrder.h"
#include "uCompression/FileRead.h"
#include "uCompression/FileSave.h"
#include "uCompression/LzhDecode.h"
#include "uCompression/LzhEncode.h"
#include "uCompression/RleEncode.h"
#include "uMain/hex/HexNumber.h"
#include "uMain/rom/BlockLimits.h"
#include "uMain/rom/RleBlocks.h"
#include "uMain/rom/RomOperations.h"

#include <algorithm>

namespace halvex::cli {

namespace {

// Saves what a codec made and tells how much it is.
Status SaveAndReport(ByteStream& made, const std::string& path, std::uint64_t from) {
    if (Status saved = SaveToFile(made, path); !saved) {
        return saved;
    }
    ReportWritten(path, made.Size(), from);
    return {};
}

} // namespace

Status RunLzhDecode(const ParsedCommand& command) {
    const std::string& inputPath = command.Positional(0);
    const std::uint32_t size = command.Hex("size");
    // The limit is checked before the file is opened and before the size has a part in any
    // allocation.
    if (size > MaxDecodedSize) {
        return Failure{"--size is " + TooLargeForABlock(size)};
    }
    Result<ByteStream> input = OpenForReading(inputPath);
    if (!input) {
        return input.Error();
    }
    // The smaller of two bounds: the size asked for plus the overrun of a last match, and the most
    // that a file of this length can decode to. A huge --size on a tiny file therefore asks for
    // little memory. The sum is made in 64 bits so that it cannot wrap.
    ByteStream decoded = ByteStream::CreateMemory(static_cast<std::size_t>(std::min<std::uint64_t>(
        std::uint64_t{size} + LzhDecodeOverrun, LzhMostDecodedFrom(input->Size()))));
    const LzhDecodeResult result = LzhDecode(*input, decoded, size);
    // A failed read can also make the stream look cut short, so it is tested first and the user is
    // told the real cause.
    if (input->Failed()) {
        return Failure{input->ErrorText()};
    }
    if (result.cutShort) {
        return Failure{Quoted(inputPath) + " ends before " + HexText(size) +
                       " bytes are decoded: the stream is cut short"};
    }
    return SaveAndReport(decoded, command.Positional(1), input->Size());
}

Status RunLzhEncode(const ParsedCommand& command) {
    const Result<CompressionInput> input = ReadCompressionInput(command.Positional(0));
    if (!input) {
        return input.Error();
    }
    // The whole input is in memory already; the encoders want a stream, so they get one over a
    // copy. Both LZH encoders take the same arguments, which lets the flag pick the function in a
    // single call.
    ByteStream source = ByteStream::CreateMemoryCopy(input->bytes);
    ByteStream encoded = ByteStream::CreateMemory();
    (command.Flag("best") ? LzhEncodeBest : LzhEncode)(
        source, encoded, static_cast<std::uint32_t>(input->bytes.size()));
    return SaveAndReport(encoded, command.Positional(1), input->bytes.size());
}

Status RunRleDecode(const ParsedCommand& command) {
    const std::string& inputPath = command.Positional(0);
    Result<ByteStream> input = OpenForReading(inputPath);
    if (!input) {
        return input.Error();
    }
    const std::optional<std::uint32_t> header = ReadBigEndian32(*input);
    if (!header) {
        return Failure{Quoted(inputPath) + " is too short to hold an RLE block header"};
    }
    // Reading the header moved the stream on by 4 bytes; the block decoder gets it back at the
    // block's start, with the header value passed beside it.
    input->Seek(0, SeekOrigin::Start);
    Result<ByteStream> decoded = DecodeRleBlock(*input, *header, Quoted(inputPath));
    if (!decoded) {
        return decoded.Error();
    }
    // The figure reported is where the stream stands after decoding, not the file's size, so bytes
    // after the block are left out.
    return SaveAndReport(*decoded, command.Positional(1), input->Position());
}

Status RunRleEncode(const ParsedCommand& command) {
    const Result<CompressionInput> input = ReadCompressionInput(command.Positional(0));
    if (!input) {
        return input.Error();
    }
    ByteStream source = ByteStream::CreateMemoryCopy(input->bytes);
    ByteStream encoded = ByteStream::CreateMemory();
    const RleEncodeResult result =
        RleEncode(source, encoded, static_cast<std::uint32_t>(input->bytes.size()));
    // A run too long for the run codes is found while encoding. What was encoded so far exists
    // only in memory and is dropped here.
    if (!result.Complete()) {
        return Failure{UncodableRunText(input->name, result.uncodableRepeat) +
                       "; nothing was written"};
    }
    Status saved = SaveAndReport(encoded, command.Positional(1), input->bytes.size());
    // The warning speaks of a block that exists, so it waits until the save has succeeded.
    if (saved) {
        WarnOfAnRleTail(input->name, input->bytes.size());
    }
    return saved;
}

} // namespace halvex::cli
