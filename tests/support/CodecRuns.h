// The codecs run over byte vectors through memory streams, as tests, fuzzers and benchmarks
// use them.
#pragma once

#include "uCompression/RleDecode.h"
#include "uCompression/RleEncode.h"

#include <cstdint>
#include <vector>

namespace halvex::samples {

using Bytes = std::vector<std::uint8_t>;

Bytes LzhEncoded(const Bytes& input);
Bytes LzhDecoded(const Bytes& stream, std::uint32_t size);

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

Bytes ContentOf(const ByteStream& memory);
ByteStream MemoryStreamOf(const Bytes& bytes);

} // namespace halvex::samples
