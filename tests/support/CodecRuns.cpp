/*
 * Runs a codec over vectors by wrapping the input in a memory stream, letting the codec write to a
 * second, empty one and returning that stream's whole content. The RLE runs also hand back the
 * codec's own result. The ROM builders put such a block, or other bytes, behind a hand-made table
 * entry.
 */
#include "CodecRuns.h"

#include "uCompression/LzhDecode.h"
#include "uCompression/LzhEncode.h"
#include "uMain/rom/BlockLimits.h"

namespace halvex::samples {

Bytes ContentOf(const ByteStream& memory) {
    const auto bytes = memory.MemoryBytes();
    return Bytes(bytes.begin(), bytes.end());
}

ByteStream MemoryStreamOf(const Bytes& bytes) {
    return ByteStream::CreateMemoryCopy(bytes);
}

Bytes RomWithOneEntry(std::uint32_t dataOffset, std::uint32_t decodedSize,
                      std::uint32_t encodedSize, const Bytes& tail) {
    // These 2 bytes and three fields of 4 bytes make 14, the data offset that RomWithLzhBlockOf
    // passes.
    Bytes rom = {0, 1};
    for (const std::uint32_t field : {dataOffset, decodedSize, encodedSize}) {
        // The highest byte goes first, so a field of 14 is appended as 00 00 00 0E.
        for (int shift = 24; shift >= 0; shift -= 8) {
            rom.push_back(static_cast<std::uint8_t>(field >> shift));
        }
    }
    rom.insert(rom.end(), tail.begin(), tail.end());
    return rom;
}

Bytes RomWithLzhBlockOf(const Bytes& data) {
    const Bytes block = LzhEncoded(data);
    return RomWithOneEntry(14, static_cast<std::uint32_t>(data.size()),
                           static_cast<std::uint32_t>(block.size()), block);
}

Bytes LzhEncoded(const Bytes& input) {
    ByteStream source = MemoryStreamOf(input);
    ByteStream target = ByteStream::CreateMemory();
    LzhEncode(source, target, static_cast<std::uint32_t>(input.size()));
    return ContentOf(target);
}

Bytes LzhDecoded(const Bytes& stream, std::uint32_t size) {
    ByteStream source = MemoryStreamOf(stream);
    ByteStream target = ByteStream::CreateMemory();
    LzhDecode(source, target, size);
    return ContentOf(target);
}

RleEncoding RleEncoded(const Bytes& input) {
    ByteStream source = MemoryStreamOf(input);
    ByteStream target = ByteStream::CreateMemory();
    const RleEncodeResult result =
        RleEncode(source, target, static_cast<std::uint32_t>(input.size()));
    return {ContentOf(target), result};
}

RleDecoding RleDecoded(const Bytes& block) {
    ByteStream source = MemoryStreamOf(block);
    ByteStream target = ByteStream::CreateMemory();
    const RleDecodeResult result = RleDecode(source, target, MaxDecodedSize);
    // The position is read after decoding, so it tells how far into the block the decoder got.
    return {ContentOf(target), result, source.Position()};
}

} // namespace halvex::samples
