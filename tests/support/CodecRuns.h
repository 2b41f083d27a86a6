// The codecs run over byte vectors through memory streams, as tests, fuzzers and benchmarks
// use them.
#pragma once

#include "uCompression/LzhDecode.h"
#include "uCompression/RleDecode.h"
#include "uCompression/RleEncode.h"

#include <cstdint>
#include <vector>

namespace halvex::samples {

using Bytes = std::vector<std::uint8_t>;

Bytes LzhEncoded(const Bytes& input);
Bytes LzhEncodedBest(const Bytes& input);
Bytes LzhDecoded(const Bytes& stream, std::uint32_t size);

struct LzhDecoding {
    Bytes bytes;
    LzhDecodeResult result;
};
LzhDecoding LzhDecodedWithResult(const Bytes& stream, std::uint32_t size);

struct RleEncoding {
    Bytes block;
    RleEncodeResult result;
};
RleEncoding RleEncoded(const Bytes& input);

struct RleDecoding {
    Bytes bytes;
    RleDecodeResult result;
    std::uint64_t blockBytesUsed;
};
RleDecoding RleDecoded(const Bytes& block);

// A ROM whose graphics table at 0 has one entry with these fields, followed by tail (the entry
// ends at byte 14, so a data offset of 14 points at the tail).
Bytes RomWithOneEntry(std::uint32_t dataOffset, std::uint32_t decodedSize,
                      std::uint32_t encodedSize, const Bytes& tail);

// The same with an LZH block of data right after the entry.
Bytes RomWithLzhBlockOf(const Bytes& data);

Bytes ContentOf(const ByteStream& memory);

// The big-endian 32-bit number at bytes[at], as the ROM's tables hold them.
inline std::uint32_t BigEndianAt(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}
ByteStream MemoryStreamOf(const Bytes& bytes);

} // namespace halvex::samples
