// Whatever whole words go into the RLE encoder come back out of the decoder, unless they hold a
// run longer than any run code, which the encoder must then refuse.
#include "CodecRuns.h"

#include <cstdlib>

namespace {

// The longest run of equal nibbles, high half of each byte first.
std::uint64_t LongestNibbleRun(const halvex::samples::Bytes& bytes) {
    std::uint64_t longest = 0;
    std::uint64_t run = 0;
    int previous = -1;
    for (const std::uint8_t byte : bytes) {
        for (const int nibble : {byte >> 4, byte & 15}) {
            run = nibble == previous ? run + 1 : 1;
            previous = nibble;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvex;
    // The decoder takes the nibbles of a last partial word from beyond the block, so only whole
    // words come back by themselves.
    const samples::Bytes input(data, data + (size & ~std::size_t{3}));
    const auto encoding = samples::RleEncoded(input);
    if (!encoding.result.Complete()) {
        if (LongestNibbleRun(input) <= LongestRleRun ||
            encoding.result.uncodableRepeat < LongestRleRun) {
            std::abort();
        }
        return 0;
    }
    const auto decoding = samples::RleDecoded(encoding.block);
    if (decoding.result != RleDecodeResult::Complete || decoding.bytes != input ||
        decoding.blockBytesUsed != encoding.block.size()) {
        std::abort();
    }
    return 0;
}
