#include "MatchTrees.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace halvex::lzh {

namespace {

// A root has only a right link.
std::int32_t& LinkTo(MatchTrees& trees, int parent, int child) {
    return trees.TreeRight[parent] == child ? trees.TreeRight[parent] : trees.TreeLeft[parent];
}

std::uint64_t BigEndianWordAt(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return __builtin_bswap64(word);
}

// The length of the common run of two 60-byte strings whose first `known` bytes agree (1 to 60),
// and in greater whether the key is the greater. Words read most significant byte first compare
// as the strings do; the last word overlaps bytes known to agree.
int CompareStrings(const std::uint8_t* key, const std::uint8_t* other, int known, bool& greater) {
    static_assert(std::endian::native == std::endian::little);
    constexpr int LastWord = MaxMatch - 8;
    for (int at = std::min(known, LastWord);; at = std::min(at + 8, LastWord)) {
        const std::uint64_t first = BigEndianWordAt(key + at);
        const std::uint64_t second = BigEndianWordAt(other + at);
        if (first != second) {
            greater = first > second;
            return at + std::countl_zero(first ^ second) / 8;
        }
        if (at == LastWord) {
            return MaxMatch;
        }
    }
}

} // namespace

void InitMatchTrees(MatchTrees& trees) {
    std::memset(&trees, 0, sizeof trees);
    for (int root = TreeRootBase; root < TreeRootBase + 256; ++root) {
        trees.TreeRight[root] = NoNode;
    }
    for (int position = 0; position < RingSize; ++position) {
        trees.TreeParent[position] = NoNode;
    }
}

void InsertMatchNode(MatchTrees& trees, int position) {
    const std::uint8_t* key = &trees.Ring[position];
    trees.TreeLeft[position] = trees.TreeRight[position] = NoNode;
    int parent = TreeRootBase + key[0];
    bool goRight = true; // the way from parent to node
    int node = trees.TreeRight[parent];
    // Every node below lies between the nearest nodes passed on either side in the tree's order,
    // so it shares at least the shorter of their runs with the key: the comparison skips that.
    int commonWithLower = 1;
    int commonWithHigher = 1;
    int matchLength = 0;
    int matchOffset = trees.MatchOffset;
    while (node != NoNode) {
        const int left = trees.TreeLeft[node];
        const int right = trees.TreeRight[node];
        bool greater = false;
        const int common = CompareStrings(key, &trees.Ring[node],
                                          std::min(commonWithLower, commonWithHigher), greater);
        const int offset = ((position - node) & (RingSize - 1)) - 1;
        if (common == MaxMatch) {
            trees.MatchOffset = offset;
            trees.MatchLength = MaxMatch;
            trees.TreeParent[position] = parent;
            trees.TreeLeft[position] = left;
            trees.TreeRight[position] = right;
            trees.TreeParent[left] = position;
            trees.TreeParent[right] = position;
            LinkTo(trees, parent, node) = position;
            trees.TreeParent[node] = NoNode;
            return;
        }
        // A later node wins a tie of lengths only when it is strictly nearer.
        const bool better = common > MatchThreshold &&
                            (common > matchLength ||
                             (common == matchLength &&
                              static_cast<unsigned>(offset) < static_cast<unsigned>(matchOffset)));
        matchOffset = better ? offset : matchOffset;
        matchLength = better ? common : matchLength;
        parent = node;
        goRight = greater;
        if (greater) {
            commonWithLower = common;
            node = right;
        } else {
            commonWithHigher = common;
            node = left;
        }
    }
    (goRight ? trees.TreeRight[parent] : trees.TreeLeft[parent]) = position;
    trees.TreeParent[position] = parent;
    trees.MatchOffset = matchOffset;
    trees.MatchLength = matchLength;
}

void DeleteMatchNode(MatchTrees& trees, int position) {
    if (trees.TreeParent[position] == NoNode) {
        return;
    }
    int replacement;
    if (trees.TreeRight[position] == NoNode) {
        replacement = trees.TreeLeft[position];
    } else if (trees.TreeLeft[position] == NoNode) {
        replacement = trees.TreeRight[position];
    } else {
        replacement = trees.TreeLeft[position];
        if (trees.TreeRight[replacement] != NoNode) {
            // The rightmost node of the left subtree, unhooked from where it was.
            do {
                replacement = trees.TreeRight[replacement];
            } while (trees.TreeRight[replacement] != NoNode);
            trees.TreeRight[trees.TreeParent[replacement]] = trees.TreeLeft[replacement];
            trees.TreeParent[trees.TreeLeft[replacement]] = trees.TreeParent[replacement];
            trees.TreeLeft[replacement] = trees.TreeLeft[position];
            trees.TreeParent[trees.TreeLeft[position]] = replacement;
        }
        trees.TreeRight[replacement] = trees.TreeRight[position];
        trees.TreeParent[trees.TreeRight[position]] = replacement;
    }
    trees.TreeParent[replacement] = trees.TreeParent[position];
    LinkTo(trees, trees.TreeParent[position], position) = replacement;
    trees.TreeParent[position] = NoNode;
}

} // namespace halvex::lzh
