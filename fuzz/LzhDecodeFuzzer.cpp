// Arbitrary bytes as an LZH stream: the decoder must end and stay in bounds. A stream that
// reaches the size asked for writes at most a last match more and used no more than the input; one
// that runs past the input says so. The first two bytes choose the size.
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
    const auto [decoded, result] = halvex::samples::LzhDecodedWithResult(stream, decodedSize);
    const bool withinInput = result.inputBytesUsed <= stream.size();
    if (decoded.size() > decodedSize + 59u || result.cutShort == withinInput ||
        (!result.cutShort && decoded.size() < decodedSize)) {
        std::abort();
    }
    return 0;
}
