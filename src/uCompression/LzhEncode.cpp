#include "LzhEncode.h"

#include "lzh/BitWriter.h"
#include "lzh/MatchTrees.h"

#include <cstring>

namespace halvex {

using namespace lzh;

void LzhEncode(ByteStream& input, ByteStream& output, std::uint32_t size) {
    if (size == 0) {
        return;
    }
    HuffmanModel model;
    InitHuffmanModel(model);
    BitWriter writer;
    MatchTrees trees;
    InitMatchTrees(trees);

    int oldest = 0;          // the next ring position to be overwritten
    int current = RingStart; // the position of the byte being coded
    std::memset(trees.Ring, ' ', RingStart);
    int lookAhead = 0; // input bytes from current on, not coded yet
    std::uint8_t byte = 0;
    while (lookAhead < MaxMatch && input.ReadByte(byte) == 1) {
        trees.Ring[current + lookAhead] = byte;
        ++lookAhead;
    }
    // Of the space fill, only the 60 positions before the first byte enter the trees.
    for (int back = 1; back <= MaxMatch; ++back) {
        InsertMatchNode(trees, current - back);
    }
    InsertMatchNode(trees, current);

    do {
        if (trees.MatchLength > lookAhead) {
            trees.MatchLength = lookAhead;
        }
        if (trees.MatchLength <= MatchThreshold) {
            trees.MatchLength = 1;
            EncodeSymbol(model, writer, output, trees.Ring[current]);
        } else {
            EncodeSymbol(model, writer, output, MatchLengthBias + trees.MatchLength);
            EncodeMatchOffset(writer, output, trees.MatchOffset);
        }
        const int coded = trees.MatchLength;
        int moved = 0;
        // The count comes first, so that no byte is read before it is needed.
        while (moved < coded && input.ReadByte(byte) == 1) {
            DeleteMatchNode(trees, oldest);
            trees.Ring[oldest] = byte;
            if (oldest < MirroredBytes) {
                trees.Ring[oldest + RingSize] = byte;
            }
            oldest = (oldest + 1) & (RingSize - 1);
            current = (current + 1) & (RingSize - 1);
            InsertMatchNode(trees, current);
            ++moved;
        }
        // The input has ended: the look-ahead only shrinks.
        while (moved < coded) {
            ++moved;
            DeleteMatchNode(trees, oldest);
            oldest = (oldest + 1) & (RingSize - 1);
            current = (current + 1) & (RingSize - 1);
            if (--lookAhead != 0) {
                InsertMatchNode(trees, current);
            }
        }
    } while (lookAhead > 0);
    FlushBits(writer, output);
}

} // namespace halvex
