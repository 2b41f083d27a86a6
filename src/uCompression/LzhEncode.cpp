#include "LzhEncode.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace halvex {

namespace {

constexpr int TreeRootBase = RingSize + 1;  // TreeRight[4097 + c]: root of the tree of byte c
constexpr int MirroredBytes = MaxMatch - 1; // Ring[4096 + i] repeats Ring[i] for i below 59

// The link in parent that points to child: the right one, or else the left one (a root has
// only a right link).
std::int32_t& LinkTo(LzhState& state, int parent, int child) {
    return state.TreeRight[parent] == child ? state.TreeRight[parent] : state.TreeLeft[parent];
}

std::uint64_t BigEndianWordAt(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return __builtin_bswap64(word);
}

// Compares two 60-byte strings, knowing that their first `known` bytes agree, and returns the
// length of their common run: 1 when the second bytes differ, 60 when all agree. greater tells
// whether the key is the greater string. Eight bytes at a time, read most significant first so
// that the words compare as the strings do; the last word read is bytes 52-59, overlapping bytes
// known to agree.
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

void InitMatchTree(LzhState& state) {
    for (int root = TreeRootBase; root < TreeRootBase + 256; ++root) {
        state.TreeRight[root] = NoNode;
    }
    for (int position = 0; position < RingSize; ++position) {
        state.TreeParent[position] = NoNode;
    }
}

void InsertMatchNode(LzhState& state, int position) {
    const std::uint8_t* key = &state.Ring[position];
    state.TreeLeft[position] = state.TreeRight[position] = NoNode;
    int parent = TreeRootBase + key[0];
    bool goRight = true; // the way from parent to node
    int node = state.TreeRight[parent];
    // Common runs of the key with the nearest nodes passed on the right and on the left. Every
    // node below lies between those two in the tree's order, so it shares at least the shorter
    // run with the key, and the comparison can skip that far.
    int commonWithLower = 1;
    int commonWithHigher = 1;
    int matchLength = 0;
    int matchOffset = state.MatchOffset;
    while (node != NoNode) {
        // Both children are fetched while the strings compare.
        const int left = state.TreeLeft[node];
        const int right = state.TreeRight[node];
        bool greater = false;
        const int common = CompareStrings(key, &state.Ring[node],
                                          std::min(commonWithLower, commonWithHigher), greater);
        const int offset = ((position - node) & (RingSize - 1)) - 1;
        if (common == MaxMatch) {
            // A full match: the new position takes the old one's place, which leaves the tree.
            state.MatchOffset = offset;
            state.MatchLength = MaxMatch;
            state.TreeParent[position] = parent;
            state.TreeLeft[position] = left;
            state.TreeRight[position] = right;
            state.TreeParent[left] = position;
            state.TreeParent[right] = position;
            LinkTo(state, parent, node) = position;
            state.TreeParent[node] = NoNode;
            return;
        }
        // The longest match wins; among equal lengths the nearer one.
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
    (goRight ? state.TreeRight[parent] : state.TreeLeft[parent]) = position;
    state.TreeParent[position] = parent;
    state.MatchOffset = matchOffset;
    state.MatchLength = matchLength;
}

void DeleteMatchNode(LzhState& state, int position) {
    if (state.TreeParent[position] == NoNode) {
        return;
    }
    int replacement;
    if (state.TreeRight[position] == NoNode) {
        replacement = state.TreeLeft[position];
    } else if (state.TreeLeft[position] == NoNode) {
        replacement = state.TreeRight[position];
    } else {
        replacement = state.TreeLeft[position];
        if (state.TreeRight[replacement] != NoNode) {
            // The rightmost node of the left subtree, unhooked from where it was.
            do {
                replacement = state.TreeRight[replacement];
            } while (state.TreeRight[replacement] != NoNode);
            state.TreeRight[state.TreeParent[replacement]] = state.TreeLeft[replacement];
            state.TreeParent[state.TreeLeft[replacement]] = state.TreeParent[replacement];
            state.TreeLeft[replacement] = state.TreeLeft[position];
            state.TreeParent[state.TreeLeft[position]] = replacement;
        }
        state.TreeRight[replacement] = state.TreeRight[position];
        state.TreeParent[state.TreeRight[position]] = replacement;
    }
    state.TreeParent[replacement] = state.TreeParent[position];
    LinkTo(state, state.TreeParent[position], position) = replacement;
    state.TreeParent[position] = NoNode;
}

void WriteBits(LzhState& state, ByteStream& output, int count, std::uint32_t bits) {
    state.OutBits |= bits >> state.OutBitCount;
    state.OutBitCount = static_cast<std::uint8_t>(state.OutBitCount + count);
    if (state.OutBitCount < 8) {
        return;
    }
    output.WriteByte(static_cast<std::uint8_t>(state.OutBits >> 8));
    state.OutBitCount = static_cast<std::uint8_t>(state.OutBitCount - 8);
    if (state.OutBitCount >= 8) {
        output.WriteByte(static_cast<std::uint8_t>(state.OutBits));
        state.OutBitCount = static_cast<std::uint8_t>(state.OutBitCount - 8);
        // The bits of this call not written yet move up to bit 15.
        state.OutBits = bits << (count - state.OutBitCount);
    } else {
        state.OutBits <<= 8;
    }
}

void FlushBits(LzhState& state, ByteStream& output) {
    if (state.OutBitCount != 0) {
        output.WriteByte(static_cast<std::uint8_t>(state.OutBits >> 8));
    }
}

void EncodeSymbol(LzhState& state, ByteStream& output, int symbol) {
    // Walk from the leaf to the root, gathering the branch bits so that the root's ends up
    // highest. A tree whose root frequency stays below 32768 is at most 22 levels deep, so 64
    // bits always hold the code.
    std::uint64_t code = 0;
    int length = 0;
    for (int node = state.Parent[NodeCount + symbol]; node != RootNode; node = state.Parent[node]) {
        code = (code >> 1) | (static_cast<std::uint64_t>(node & 1) << 63);
        ++length;
    }
    // WriteBits takes 16 bits at a time: codes deeper than that go out in pieces, root first.
    for (; length > 16; length -= 16, code <<= 16) {
        WriteBits(state, output, 16, static_cast<std::uint32_t>(code >> 48));
    }
    WriteBits(state, output, length, static_cast<std::uint32_t>(code >> 48));
    UpdateHuffmanModel(state, symbol);
}

void EncodeMatchOffset(LzhState& state, ByteStream& output, int offset) {
    const int high = offset / 64;
    WriteBits(state, output, OffsetCodeLen[high],
              static_cast<std::uint32_t>(OffsetCode[high]) << 8);
    WriteBits(state, output, 6, static_cast<std::uint32_t>(offset % 64) << 10);
}

void LzhEncode(ByteStream& input, ByteStream& output, std::uint32_t size) {
    LzhState state;
    ResetLzhState(state);
    if (size == 0) {
        return;
    }
    InitHuffmanModel(state);
    InitMatchTree(state);

    int oldest = 0;          // next ring position to be overwritten
    int current = RingStart; // position of the byte being coded
    std::memset(state.Ring, ' ', RingStart);
    int lookAhead = 0; // bytes from current on that are input, not yet coded
    std::uint8_t byte = 0;
    while (lookAhead < MaxMatch && input.ReadByte(byte) == 1) {
        state.Ring[current + lookAhead] = byte;
        ++lookAhead;
    }
    for (int back = 1; back <= MaxMatch; ++back) {
        InsertMatchNode(state, current - back);
    }
    InsertMatchNode(state, current);

    do {
        if (state.MatchLength > lookAhead) {
            state.MatchLength = lookAhead;
        }
        if (state.MatchLength <= MatchThreshold) {
            state.MatchLength = 1;
            EncodeSymbol(state, output, state.Ring[current]);
        } else {
            EncodeSymbol(state, output, MatchLengthBias + state.MatchLength);
            EncodeMatchOffset(state, output, state.MatchOffset);
        }
        const int coded = state.MatchLength;
        int moved = 0;
        while (moved < coded && input.ReadByte(byte) == 1) {
            DeleteMatchNode(state, oldest);
            state.Ring[oldest] = byte;
            if (oldest < MirroredBytes) {
                state.Ring[oldest + RingSize] = byte;
            }
            oldest = (oldest + 1) & (RingSize - 1);
            current = (current + 1) & (RingSize - 1);
            InsertMatchNode(state, current);
            ++moved;
        }
        // The input has ended: the look-ahead only shrinks.
        while (moved < coded) {
            ++moved;
            DeleteMatchNode(state, oldest);
            oldest = (oldest + 1) & (RingSize - 1);
            current = (current + 1) & (RingSize - 1);
            if (--lookAhead != 0) {
                InsertMatchNode(state, current);
            }
        }
    } while (lookAhead > 0);
    FlushBits(state, output);
}

} // namespace halvex
