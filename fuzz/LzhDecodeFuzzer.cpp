// Arbitrary bytes as an LZH stream: the decoder must end, stay in bounds and write at least the
// size asked for. The first two bytes choose the size.
#include "CodecRuns.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::uint32_t decodedSize = (std::uint32_t{data[0]} << 8 | data[1]) * 4;
    const halvex::samples::Bytes stream(data + 2, data + size);
    const halvex::samples::Bytes decoded = halvex::samples::LzhDecoded(stream, decodedSize);
    if (decoded.size() < decodedSize || decoded.size() > decodedSize + 59u) {
        std::abort();
    }
    return 0;
}
