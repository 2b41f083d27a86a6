/*
 * Expands a block made of a big-endian size and run codes, each holding a nibble value and a
 * repeat count. Decoding packs the nibbles into 32-bit words, gathers them in memory and writes
 * them once the size is reached. Measuring walks the same codes through the same count reader but
 * only adds up nibbles, so both stop after the same code.
 */
#include "RleDecode.h"

#include "ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace halvex {

namespace {

constexpr int NibblesPerWord = 8;

// The repeat count N of a run code's count field, reading the count bytes it needs.
bool ReadRepeatCount(ByteStream& input, unsigned countCode, std::uint32_t& repeat) {
    // Codes 0 to 12 are the count itself; 13 takes one more byte, 14 and 15 take two.
    if (countCode < 13) {
        repeat = countCode;
        return true;
    }
    std::uint8_t high = 0;
    if (input.ReadByte(high) != 1) {
        return false;
    }
    if (countCode == 13) {
        repeat = high;
        return true;
    }
    std::uint8_t low = 0;
    if (input.ReadByte(low) != 1) {
        return false;
    }
    // Code 15 with bytes FF FF gives 65536 + 65280 + 255 = 131071.
    repeat = (countCode == 15 ? 65536u : 0u) + (static_cast<std::uint32_t>(high) << 8) + low;
    return true;
}

} // namespace

RleDecodeResult RleDecode(ByteStream& input, ByteStream& output, std::uint32_t maxSize) {
    const std::optional<std::uint32_t> size = ReadBigEndian32(input);
    if (!size) {
        return RleDecodeResult::CutShort;
    }
    if (*size > maxSize) {
        return RleDecodeResult::TooLarge;
    }
    // A size that is not a multiple of 4 is rounded down: 10 gives 2 words, 8 bytes.
    std::uint32_t wordsLeft = *size >> 2;
    if (wordsLeft == 0) {
        return RleDecodeResult::Complete;
    }

    // Grown by doubling as words come in; a header far larger than the block's runs only costs
    // what the runs really produce.
    std::vector<std::uint8_t> decoded;
    std::size_t used = 0;
    std::uint32_t accumulator = 0;
    int nibblesLeft = NibblesPerWord; // still to shift into the current word
    const auto makeRoom = [&decoded, &used](std::size_t bytes) {
        if (used + bytes > decoded.size()) {
            decoded.resize(std::max(used + bytes, std::max<std::size_t>(decoded.size() * 2, 4096)));
        }
    };
    const auto appendWord = [&](std::uint32_t word) {
        makeRoom(4);
        const std::uint32_t stored = SwapBytes32(word);
        std::memcpy(decoded.data() + used, &stored, 4);
        used += 4;
    };
    for (;;) {
        std::uint8_t control = 0;
        std::uint32_t repeat = 0;
        if (input.ReadByte(control) != 1 || !ReadRepeatCount(input, control & 15u, repeat)) {
            return RleDecodeResult::CutShort;
        }
        const std::uint32_t value = control >> 4;
        // A repeat count of 0 still stands for one nibble.
        std::uint64_t nibbles = std::uint64_t{repeat} + 1;

        // Finish the current word, then whole words at once, then start the next one.
        while (nibbles > 0 && nibblesLeft != NibblesPerWord) {
            accumulator = (accumulator << 4) | value;
            --nibbles;
            if (--nibblesLeft == 0) {
                appendWord(accumulator);
                nibblesLeft = NibblesPerWord;
                if (--wordsLeft == 0) {
                    break;
                }
            }
        }
        if (wordsLeft == 0) {
            break;
        }
        // Capped at the words still wanted, so a last run that reaches past the size loses its
        // surplus.
        const auto wholeWords = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(nibbles / NibblesPerWord, wordsLeft));
        if (wholeWords > 0) {
            makeRoom(std::size_t{wholeWords} * 4);
            // Two equal nibbles make one byte: value 10 fills with 0xAA.
            std::memset(decoded.data() + used, static_cast<int>(value * 0x11),
                        std::size_t{wholeWords} * 4);
            used += std::size_t{wholeWords} * 4;
            wordsLeft -= wholeWords;
        }
        if (wordsLeft == 0) {
            break;
        }
        // Fewer than 8 nibbles remain here, so the word stays open for the next run: a run of 20
        // from a word boundary fills 2 words and leaves 4 nibbles.
        for (nibbles -= std::uint64_t{wholeWords} * NibblesPerWord; nibbles > 0; --nibbles) {
            accumulator = (accumulator << 4) | value;
            --nibblesLeft;
        }
    }
    output.Write(decoded.data(), used);
    return RleDecodeResult::Complete;
}

std::optional<std::uint64_t> RleBlockLength(ByteStream& input) {
    const std::uint64_t start = input.Position();
    const std::optional<std::uint32_t> size = ReadBigEndian32(input);
    if (!size) {
        return std::nullopt;
    }
    const std::uint64_t nibblesWanted = std::uint64_t{*size >> 2} * NibblesPerWord;
    for (std::uint64_t nibbles = 0; nibbles < nibblesWanted;) {
        std::uint8_t control = 0;
        std::uint32_t repeat = 0;
        if (input.ReadByte(control) != 1 || !ReadRepeatCount(input, control & 15u, repeat)) {
            return std::nullopt;
        }
        // The last run may overshoot the target; its code still counts in full.
        nibbles += std::uint64_t{repeat} + 1;
    }
    return input.Position() - start;
}

} // namespace halvex
