// Internal to the LZH codec and its tests: the bit reader and the decoding steps.
#pragma once

#include "HuffmanModel.h"
#include "uCompression/ByteStream.h"

#include <cstdint>

namespace halvex::lzh {

// The stream's bits, most significant first in each byte. The reader knows from the start how
// many bytes the input holds, so that it never asks the input beyond them: past the end, the
// bits read as 0 and PastEnd() tells.
class BitReader {
public:
    explicit BitReader(ByteStream& input);

    int ReadBit();
    int ReadBits8();

    // The input bytes that hold the bits read so far; more than the input holds once PastEnd().
    std::uint64_t BytesUsed() const { return (BitsUsed() + 7) / 8; }
    bool PastEnd() const { return BitsUsed() > available_ * 8; }
    // Puts the input after the bytes used, giving back those read ahead.
    void ReturnUnusedBytes();

private:
    std::uint64_t BitsUsed() const { return taken_ * 8 - static_cast<std::uint64_t>(bitCount_); }
    void Refill();

    ByteStream& input_;
    std::uint64_t start_;     // the input's position at the stream's first byte
    std::uint64_t available_; // bytes the input holds from where the stream starts
    std::uint64_t taken_ = 0; // bytes taken into bits_, counting the zeros made up past the end
    std::uint32_t bits_ = 0;  // the next bit at bit 15
    int bitCount_ = 0;        // bits in bits_ not read yet
};

// The next symbol, already counted in the model.
int DecodeSymbol(HuffmanModel& model, BitReader& reader);
int DecodeMatchOffset(BitReader& reader);

} // namespace halvex::lzh
