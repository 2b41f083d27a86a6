// Internal to the LZH codec and its tests: the standard encoder's window and its match trees.
#pragma once

#include "Format.h"

#include <cstdint>

namespace halvex::lzh {

constexpr int NoNode = RingSize;            // the empty link
constexpr int TreeRootBase = RingSize + 1;  // TreeRight[TreeRootBase + c]: the tree of byte c
constexpr int MirroredBytes = MaxMatch - 1; // Ring[RingSize + i] repeats Ring[i]

// One binary tree per first byte over the ring positions, each ordered by the 60 bytes from its
// positions. A position enters as the window reaches it and leaves before it is overwritten; a
// position equal over 60 bytes to one in the tree takes that one's place, so a repeated string is
// in the tree once, at its newest position.
struct MatchTrees {
    // The window, and a repeat of its start, so that 60 bytes from any position can be compared
    // without wrapping. The repeat is written only as input bytes arrive; before that it holds
    // zeros, which only bytes past the end of the input can be compared with.
    std::uint8_t Ring[RingSize + MirroredBytes];
    std::int32_t TreeLeft[RingSize + 1];
    // Also the roots, which have only a right link.
    std::int32_t TreeRight[TreeRootBase + 256];
    // NoNode for a position outside the trees. Index NoNode takes the writes made through an
    // empty link and is never read.
    std::int32_t TreeParent[RingSize + 1];
    // The longest match of the last insertion, the nearest among equals: offset (distance - 1)
    // and length.
    std::int32_t MatchOffset;
    std::int32_t MatchLength;
};

// Empty trees over a window of zeros.
void InitMatchTrees(MatchTrees& trees);
// Adds ring position to the tree of its first byte and leaves in MatchLength and MatchOffset the
// longest match it passed on the way.
void InsertMatchNode(MatchTrees& trees, int position);
void DeleteMatchNode(MatchTrees& trees, int position);

} // namespace halvex::lzh
