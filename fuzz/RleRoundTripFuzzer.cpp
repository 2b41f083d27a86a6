// Whatever whole words go into the RLE encoder come back out of the decoder.
#include "CodecRuns.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvex;
    // The decoder takes the nibbles of a last partial word from beyond the block, so only whole
    // words come back by themselves.
    const samples::Bytes input(data, data + (size & ~std::size_t{3}));
    const auto encoding = samples::RleEncoded(input);
    const auto decoding = samples::RleDecoded(encoding.block);
    if (encoding.result != RleEncodeResult::Complete ||
        decoding.result != RleDecodeResult::Complete || decoding.bytes != input ||
        decoding.blockBytesUsed != encoding.block.size()) {
        std::abort();
    }
    return 0;
}
