// Whatever goes into the best LZH encoder comes back out of the decoder, which uses exactly the
// bytes written, and the stream is never longer than the standard encoder's.
#include "CodecRuns.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvex;
    const samples::Bytes input(data, data + size);
    const samples::Bytes stream = samples::LzhEncodedBest(input);
    const auto [decoded, result] =
        samples::LzhDecodedWithResult(stream, static_cast<std::uint32_t>(size));
    if (decoded != input || result.cutShort || result.inputBytesUsed != stream.size() ||
        stream.size() > samples::LzhEncoded(input).size()) {
        std::abort();
    }
    return 0;
}
