// Arbitrary bytes as an RLE block: the decoder must end, stay in bounds, and write either
// nothing (cut short, or a header above the limit) or exactly its decoded size rounded down to
// whole words.
#include "CodecRuns.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const halvex::samples::Bytes block(data, data + size);
    const auto decoding = halvex::samples::RleDecoded(block);
    if (decoding.result != halvex::RleDecodeResult::Complete) {
        if (!decoding.bytes.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::uint32_t header = std::uint32_t{data[0]} << 24 | std::uint32_t{data[1]} << 16 |
                                 std::uint32_t{data[2]} << 8 | data[3];
    if (decoding.bytes.size() != (header & ~3u) || decoding.blockBytesUsed > size) {
        std::abort();
    }
    return 0;
}
