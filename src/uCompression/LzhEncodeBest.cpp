/*
 * Encodes the input twice, by the standard greedy encoder into a memory stream and by a least-cost
 * parse, and writes just one result to output.
 */
#include "LzhEncode.h"
#include "lzh/BestParse.h"

#include <vector>

namespace halvex {

void LzhEncodeBest(ByteStream& input, ByteStream& output, std::uint32_t size) {
    if (size == 0) {
        return;
    }
    const std::uint64_t start = input.Position();
    ByteStream standard = ByteStream::CreateMemory();
    LzhEncode(input, standard, size);

    // LzhEncode has read the input to its end, so the second pass must go back.
    input.Seek(static_cast<std::int64_t>(start), SeekOrigin::Start);
    std::vector<std::uint8_t> data(
        static_cast<std::size_t>(input.Size() > start ? input.Size() - start : 0));
    data.resize(input.Read(data.data(), data.size()));

    const lzh::BestParseResult best = lzh::FindBestParse(data);
    // Bits round up to whole bytes, so 17 bits count as 3. On a tie the searched parse is written.
    if (standard.Size() < (best.bits + 7) / 8) {
        const auto bytes = standard.MemoryBytes();
        output.Write(bytes.data(), bytes.size());
    } else {
        lzh::WriteStream(data, best.parse, output);
    }
}

} // namespace halvex
