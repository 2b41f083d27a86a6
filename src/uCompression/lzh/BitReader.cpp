#include "BitReader.h"

#include <algorithm>

namespace halvex::lzh {

BitReader::BitReader(ByteStream& input)
    : input_(input), start_(input.Position()),
      available_(input.Size() > start_ ? input.Size() - start_ : 0) {
    TakeWindow();
}

void BitReader::TakeWindow() {
    const std::span<const std::uint8_t> buffered = input_.BufferedBytes();
    window_ = next_ = buffered.data();
    end_ = next_ + std::min<std::uint64_t>(buffered.size(), available_ - passed_);
}

// A byte at a time: from the window, from the input's next window, or made up.
void BitReader::RefillNearTheEnd() {
    bits_ &= ~(~std::uint64_t{0} >> count_);
    while (count_ <= 55) {
        std::uint8_t byte = 0;
        if (next_ == end_ && passed_ + static_cast<std::uint64_t>(end_ - window_) < available_) {
            // A file stream's window is used up: the input reads its next one.
            input_.SkipBuffered(static_cast<std::size_t>(end_ - window_));
            passed_ += static_cast<std::uint64_t>(end_ - window_);
            if (input_.ReadByte(byte) == 1) {
                ++passed_;
                TakeWindow();
            } else {
                available_ = passed_; // a failed read ends the input; the input tells why
                window_ = next_ = end_ = nullptr;
                ++madeUp_;
            }
        } else if (next_ < end_) {
            byte = *next_++;
        } else {
            ++madeUp_;
        }
        bits_ |= static_cast<std::uint64_t>(byte) << (56 - count_);
        count_ += 8;
    }
}

std::uint64_t BitReader::BytesUsed() const {
    const std::uint64_t taken = passed_ + static_cast<std::uint64_t>(next_ - window_) + madeUp_;
    return (taken * 8 - static_cast<std::uint64_t>(count_) + 7) / 8;
}

void BitReader::ReturnUnusedBytes() {
    input_.Seek(static_cast<std::int64_t>(start_ + std::min(BytesUsed(), available_)),
                SeekOrigin::Start);
}

} // namespace halvex::lzh
