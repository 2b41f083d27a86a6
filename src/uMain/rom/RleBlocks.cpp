/*
 * Recognises an RLE block by its header and run codes without keeping any output, and separately
 * decodes one into memory. Both hold the decoded size to the same limit.
 */
#include "RleBlocks.h"

#include "BlockLimits.h"
#include "uCompression/ByteOrder.h"
#include "uCompression/RleDecode.h"
#include "uMain/hex/HexNumber.h"

namespace halvex {

std::optional<RleBlockExtent> RleBlockAt(ByteStream& rom, std::uint64_t position) {
    rom.Seek(static_cast<std::int64_t>(position), SeekOrigin::Start);
    const std::optional<std::uint32_t> header = ReadBigEndian32(rom);
    // A header below 4 would round down to a size of 0.
    if (!header || *header < 4 || *header > MaxDecodedSize) {
        return std::nullopt;
    }
    // The length is measured from the header, which the read above has passed.
    rom.Seek(static_cast<std::int64_t>(position), SeekOrigin::Start);
    const std::optional<std::uint64_t> length = RleBlockLength(rom);
    if (!length) {
        return std::nullopt;
    }
    // Clears the two low bits: a header of 0x1003 gives 0x1000.
    return RleBlockExtent{*header & ~3u, *length};
}

Result<ByteStream> DecodeRleBlock(ByteStream& input, std::uint32_t header,
                                  const std::string& block) {
    ByteStream decoded = ByteStream::CreateMemory();
    const RleDecodeResult result = RleDecode(input, decoded, MaxDecodedSize);
    // Tested before the result, so that a read error is reported as itself and not as a block cut
    // short.
    if (input.Failed()) {
        return Failure{input.ErrorText()};
    }
    switch (result) {
    case RleDecodeResult::TooLarge:
        // The header argument serves only the messages; the decoder is not given it.
        return Failure{block + ": its decoded size is " + TooLargeForABlock(header)};
    case RleDecodeResult::CutShort:
        return Failure{block + " runs past the end of its data before its decoded size " +
                       HexText(header) + " is reached: the block is cut short"};
    case RleDecodeResult::Complete:
        break;
    }
    return decoded;
}

} // namespace halvex
