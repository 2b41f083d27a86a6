#include "MatchFinder.h"

#include "Format.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace halvex::lzh {

namespace {

constexpr int MaxDistance = RingSize;
// Links are kept by position modulo LinkSlots, more than the window holds, so that a position
// within reach still has its own.
constexpr int LinkSlots = 2 * RingSize;
constexpr int HashBits = 16;
constexpr std::int32_t NoPosition = -1;

// The length of the common run of two strings, up to limit; both are readable 8 bytes past it.
int CommonRun(const std::uint8_t* first, const std::uint8_t* second, int from, int limit) {
    for (int at = from; at < limit; at += 8) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, first + at, sizeof a);
        std::memcpy(&b, second + at, sizeof b);
        if (a != b) {
            static_assert(std::endian::native == std::endian::little);
            return std::min(limit, at + std::countr_zero(a ^ b) / 8);
        }
    }
    return limit;
}

unsigned HashOfThree(const std::uint8_t* bytes) {
    const std::uint32_t three = bytes[0] | bytes[1] << 8 | bytes[2] << 16;
    return (three * 2654435761u) >> (32 - HashBits);
}

} // namespace

// A binary tree over the positions of each hash of three bytes, ordered by their strings of up to
// 60 bytes, with the newest position at the root: a search inserts the position as the new root
// and walks the older ones down the path its string takes, nearest first. For every length the
// nearest position that shares it lies on that path, so the pairs come out as the length grows.
// A position whose string equals a newer one over its whole length leaves the tree, and the walk
// stops beyond the window.
AllMatches FindAllMatches(std::span<const std::uint8_t> input) {
    std::vector<std::uint8_t> text(RingStart, ' ');
    text.insert(text.end(), input.begin(), input.end());
    const auto end = static_cast<std::int32_t>(text.size());
    text.resize(text.size() + 8); // for comparisons 8 bytes at a time

    std::vector<std::int32_t> heads(std::size_t{1} << HashBits, NoPosition);
    std::vector<std::int32_t> links(2 * LinkSlots); // the smaller, then the greater subtree
    AllMatches matches;
    matches.first.reserve(input.size() + 1);
    matches.pairs.reserve(input.size() + input.size() / 2);

    for (std::int32_t position = 0; position < end; ++position) {
        const bool recorded = position >= RingStart;
        if (recorded) {
            matches.first.push_back(static_cast<std::uint32_t>(matches.pairs.size()));
        }
        const int limit = std::min(MaxMatch, end - position);
        if (limit <= MatchThreshold) {
            continue;
        }
        const std::uint8_t* key = text.data() + position;
        std::int32_t& head = heads[HashOfThree(key)];
        std::int32_t node = head;
        head = position;
        std::int32_t* smaller = &links[2 * (position % LinkSlots)];
        std::int32_t* greater = smaller + 1;
        int commonWithSmaller = 0;
        int commonWithGreater = 0;
        int longest = MatchThreshold;
        for (;;) {
            if (node == NoPosition || position - node > MaxDistance) {
                *smaller = *greater = NoPosition;
                break;
            }
            const std::uint8_t* other = text.data() + node;
            const int common =
                CommonRun(other, key, std::min(commonWithSmaller, commonWithGreater), limit);
            if (common > longest) {
                longest = common;
                if (recorded) {
                    matches.pairs.push_back({static_cast<std::uint16_t>(position - node),
                                             static_cast<std::uint8_t>(common)});
                }
            }
            std::int32_t* nodeLinks = &links[2 * (node % LinkSlots)];
            if (common == limit) {
                *smaller = nodeLinks[0];
                *greater = nodeLinks[1];
                break;
            }
            if (other[common] < key[common]) {
                *smaller = node;
                smaller = nodeLinks + 1;
                node = *smaller;
                commonWithSmaller = common;
            } else {
                *greater = node;
                greater = nodeLinks;
                node = *greater;
                commonWithGreater = common;
            }
        }
    }
    matches.first.push_back(static_cast<std::uint32_t>(matches.pairs.size()));
    return matches;
}

} // namespace halvex::lzh
