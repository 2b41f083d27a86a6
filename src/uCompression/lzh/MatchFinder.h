// Internal to the LZH codec and its tests: every match of every position, for the best encoder.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace halvex::lzh {

// A match of length bytes, distance bytes back (offset + 1).
struct MatchPair {
    std::uint16_t distance;
    std::uint8_t length;
};

// For each input position, the pairs at which the length grows along the nearest distances: a
// length between two pairs' lengths is found at the distance of the longer. The input follows
// the spaces the ring starts with (never the zeros where writing starts, which other readers of
// the format fill differently); a match overlaps what it writes, reaches 4096 bytes back and
// never past the input's last byte.
struct AllMatches {
    std::vector<std::uint32_t> first; // pairs[first[i]] to pairs[first[i + 1]] are position i's
    std::vector<MatchPair> pairs;

    std::span<const MatchPair> At(std::size_t position) const {
        return {pairs.data() + first[position], pairs.data() + first[position + 1]};
    }
};

AllMatches FindAllMatches(std::span<const std::uint8_t> input);

} // namespace halvex::lzh
