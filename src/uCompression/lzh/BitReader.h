// Internal to the LZH codec and its tests: the bit reader and the decoding steps.
#pragma once

#include "DecodingModel.h"
#include "uCompression/ByteStream.h"

#include <cstdint>
#include <cstring>

namespace halvex::lzh {

// The stream's bits, most significant first in each byte, taken 8 bytes at a time straight from
// the input's buffer. The reader knows from the start how many bytes the input holds and never
// asks it for more: past them the bits read as 0, and PastEnd() tells once one of those is used.
class BitReader {
public:
    explicit BitReader(ByteStream& input);

    // Tops the bits at hand up to 56 or more.
    void Refill() {
        if (end_ - next_ >= 8) [[likely]] {
            std::uint64_t word;
            std::memcpy(&word, next_, sizeof word);
            bits_ |= __builtin_bswap64(word) >> count_;
            next_ += (63 - count_) >> 3;
            count_ |= 56;
        } else {
            RefillNearTheEnd();
        }
    }
    // The bits at hand, the next one highest.
    std::uint64_t Bits() const { return bits_; }
    void Consume(int count) {
        bits_ <<= count;
        count_ -= count;
    }

    bool PastEnd() const { return madeUp_ * 8 > static_cast<std::uint64_t>(count_); }
    // The input bytes that hold the bits used so far; more than the input holds once PastEnd().
    std::uint64_t BytesUsed() const;
    // Puts the input after the bytes used, giving back those read ahead.
    void ReturnUnusedBytes();

private:
    void RefillNearTheEnd();
    // The input's next buffered bytes, up to the end of the stream's input.
    void TakeWindow();

    ByteStream& input_;
    std::uint64_t start_;      // the input's position at the stream's first byte
    std::uint64_t available_;  // bytes the input holds from there
    std::uint64_t passed_ = 0; // bytes taken before the current window
    const std::uint8_t* window_ = nullptr;
    const std::uint8_t* next_ = nullptr; // the window's next byte to take
    const std::uint8_t* end_ = nullptr;
    std::uint64_t madeUp_ = 0; // zero bytes taken past the end of the input
    std::uint64_t bits_ = 0;   // the next bit highest; below the bits at hand, the start of the
                               // next bytes or zeros
    int count_ = 0;            // bits at hand, at most 63
};

// The next symbol, already counted in the model.
inline int DecodeSymbol(DecodingModel& model, BitReader& reader) {
    // One refill covers the longest code and the offset after it.
    reader.Refill();
    int codeLength = 0;
    const int symbol = model.Decode(reader.Bits(), codeLength);
    reader.Consume(codeLength);
    return symbol;
}

// The offset of the match whose symbol DecodeSymbol has just read.
inline int DecodeMatchOffset(BitReader& reader) {
    const std::uint64_t bits = reader.Bits();
    const auto firstByte = static_cast<unsigned>(bits >> 56);
    const int codeLength = OffsetLenByByte[firstByte];
    const auto low = static_cast<int>((bits >> (64 - codeLength - 6)) & 63);
    reader.Consume(codeLength + 6);
    return OffsetHighByByte[firstByte] * 64 + low;
}

} // namespace halvex::lzh
