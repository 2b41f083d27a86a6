// Whatever goes into the LZH encoder comes back out of the decoder, and the decoder uses exactly
// the bytes the encoder wrote.
#include "CodecRuns.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvex;
    const samples::Bytes input(data, data + size);
    const samples::Bytes stream = samples::LzhEncoded(input);
    const auto [decoded, result] =
        samples::LzhDecodedWithResult(stream, static_cast<std::uint32_t>(size));
    if (decoded != input || result.cutShort || result.inputBytesUsed != stream.size()) {
        std::abort();
    }
    return 0;
}
