#include "LzhSteps.h"

#include "CodecRuns.h"
#include "uCompression/lzh/BitReader.h"
#include "uCompression/lzh/BitWriter.h"

namespace halvex::samples {

lzh::HuffmanModel FreshHuffmanModel() {
    lzh::HuffmanModel model;
    lzh::InitHuffmanModel(model);
    return model;
}

std::vector<LzhStep> LzhParseOf(ByteStream& input, std::size_t size) {
    lzh::DecodingModel model;
    lzh::BitReader reader(input);
    std::vector<LzhStep> steps;
    for (std::size_t done = 0; done < size; done += steps.back().Length()) {
        const int symbol = lzh::DecodeSymbol(model, reader);
        const int offset = symbol >= lzh::FirstSymbolOfMatch ? lzh::DecodeMatchOffset(reader) : -1;
        steps.push_back({symbol, offset});
    }
    return steps;
}

std::vector<LzhStep> LzhParseOf(const Bytes& stream, std::size_t size) {
    ByteStream input = MemoryStreamOf(stream);
    return LzhParseOf(input, size);
}

Bytes LzhStreamOf(const std::vector<LzhStep>& steps) {
    lzh::HuffmanModel model = FreshHuffmanModel();
    lzh::BitWriter writer;
    ByteStream output = ByteStream::CreateMemory();
    for (const LzhStep& step : steps) {
        lzh::EncodeSymbol(model, writer, output, step.symbol);
        if (step.IsMatch()) {
            lzh::EncodeMatchOffset(writer, output, step.offset);
        }
    }
    lzh::FlushBits(writer, output);
    return ContentOf(output);
}

} // namespace halvex::samples
