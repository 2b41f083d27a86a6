#include "LzhDecode.h"

#include "lzh/BitReader.h"

#include <algorithm>
#include <cstring>

namespace halvex {

namespace {

using namespace lzh;

// The decoded bytes go to a buffer of their own, behind the 4096 bytes a match can reach back,
// and from there to the output a chunk at a time. Before the first chunk those 4096 bytes are
// the ring as the stream starts it: the 60 zeros where writing starts, and before them spaces.
constexpr std::size_t History = RingSize;
constexpr std::size_t ChunkSize = 32 * 1024;
constexpr std::size_t CopySlack = 64; // a match is copied in whole blocks, past its end

struct DecodeWindow {
    std::uint8_t bytes[History + ChunkSize + CopySlack];

    DecodeWindow() {
        std::memset(bytes, 0, MaxMatch);
        std::memset(bytes + MaxMatch, ' ', History - MaxMatch);
    }
    std::uint8_t* ChunkStart() { return bytes + History; }
    // Keeps the last History bytes up to end for the next chunk.
    void KeepHistory(const std::uint8_t* end) { std::memmove(bytes, end - History, History); }
};

template <std::size_t Block>
inline void CopyBlocks(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
    for (std::size_t done = 0; done < count; done += Block) {
        std::memcpy(to + done, from + done, Block);
    }
}

// Copies a match of 3 to 60 bytes from distance bytes back, writing up to 63 bytes past it. A
// block copy is right wherever the distance is at least the block: each block then reads only
// bytes written before it.
inline void CopyMatch(std::uint8_t* to, std::size_t distance, std::size_t length) {
    const std::uint8_t* from = to - distance;
    if (distance >= 16) {
        CopyBlocks<16>(to, from, CopySlack);
    } else if (distance >= 8) {
        CopyBlocks<8>(to, from, CopySlack);
    } else if (distance == 1) {
        std::memset(to, *from, CopySlack);
    } else {
        for (std::size_t at = 0; at < length; ++at) {
            to[at] = from[at];
        }
    }
}

} // namespace

LzhDecodeResult LzhDecode(ByteStream& input, ByteStream& output, std::uint32_t size) {
    if (size == 0) {
        return {0, false};
    }
    DecodingModel model;
    BitReader reader(input);
    DecodeWindow window;

    std::uint64_t wanted = size;
    bool cutShort = false;
    for (;;) {
        std::uint8_t* const start = window.ChunkStart();
        std::uint8_t* const stop = start + std::min<std::uint64_t>(wanted, ChunkSize);
        std::uint8_t* out = start;
        while (out < stop) {
            const int symbol = DecodeSymbol(model, reader);
            if (symbol < FirstSymbolOfMatch) {
                if (reader.PastEnd()) [[unlikely]] {
                    cutShort = true;
                    break;
                }
                *out++ = static_cast<std::uint8_t>(symbol);
            } else {
                const int offset = DecodeMatchOffset(reader);
                if (reader.PastEnd()) [[unlikely]] {
                    cutShort = true;
                    break;
                }
                const auto length = static_cast<std::size_t>(symbol - MatchLengthBias);
                CopyMatch(out, static_cast<std::size_t>(offset) + 1, length);
                out += length;
            }
        }
        const auto produced = static_cast<std::size_t>(out - start);
        output.Write(start, produced);
        if (cutShort || produced >= wanted) {
            break;
        }
        wanted -= produced;
        window.KeepHistory(out);
    }
    reader.ReturnUnusedBytes();
    return {reader.BytesUsed(), cutShort};
}

} // namespace halvex
