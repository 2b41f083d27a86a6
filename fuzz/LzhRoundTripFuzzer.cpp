// Whatever goes into the LZH encoder comes back out of the decoder, and the decoder uses exactly
// the bytes the encoder wrote.
#include "CodecRuns.h"
#include "uCompression/LzhDecode.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace halvex;
    const samples::Bytes input(data, data + size);
    const samples::Bytes stream = samples::LzhEncoded(input);
    ByteStream source = samples::MemoryStreamOf(stream);
    ByteStream decoded = ByteStream::CreateMemory();
    const std::uint64_t used =
        LzhDecode(source, decoded, static_cast<std::uint32_t>(size)).inputBytesUsed;
    if (samples::ContentOf(decoded) != input || used != stream.size()) {
        std::abort();
    }
    return 0;
}
