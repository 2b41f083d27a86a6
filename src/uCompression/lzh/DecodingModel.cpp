#include "DecodingModel.h"

#include <algorithm>

namespace halvex::lzh {

DecodingModel::DecodingModel() {
    InitHuffmanModel(tree_);
    LabelTree();
}

void DecodingModel::CountUpFrom(int position) {
    CountFromNode(tree_, position, [this](int first, int second) {
        // Both positions keep their depth and code; what hangs below them changed.
        if (depth_[first] != Deep || depth_[second] != Deep) {
            Relabel(first);
            Relabel(second);
        }
    });
}

void DecodingModel::LabelTree() {
    std::fill(std::begin(depth_), std::end(depth_), 0);
    std::int16_t path[CodeTableBits];
    Label(path, RootNode, 0, 0);
}

void DecodingModel::Relabel(int position) {
    if (depth_[position] == Deep) {
        const int child = tree_.Child[position];
        if (child < NodeCount) {
            MarkDeep(child);
            MarkDeep(child + 1);
        }
        return;
    }
    // The positions above are those of any entry of its codes.
    std::int16_t path[CodeTableBits];
    std::copy_n(codes_[code_[position]].path, depth_[position], path);
    Label(path, position, depth_[position], code_[position]);
}

// Labels the subtree at position, at depth with code, and points the entries of its codes at it.
void DecodingModel::Label(std::int16_t* path, int position, int depth, unsigned code) {
    depth_[position] = static_cast<std::uint8_t>(depth);
    code_[position] = static_cast<std::uint8_t>(code);
    if (depth > 0) {
        path[depth - 1] = static_cast<std::int16_t>(position);
    }
    const int child = tree_.Child[position];
    if (child < NodeCount && depth < tableBits_) {
        Label(path, child, depth + 1, code);
        Label(path, child + 1, depth + 1, code | (1u << (tableBits_ - 1 - depth)));
        return;
    }
    CodeEntry entry{};
    std::copy_n(path, depth, entry.path);
    entry.node = static_cast<std::int16_t>(child);
    entry.length = static_cast<std::int16_t>(depth);
    std::fill_n(codes_ + code, 1u << (tableBits_ - depth), entry);
    if (child < NodeCount) {
        MarkDeep(child);
        MarkDeep(child + 1);
    }
}

// Below a deep position every position is deep, so the marking stops where it was marked before.
void DecodingModel::MarkDeep(int position) {
    if (depth_[position] == Deep) {
        return;
    }
    depth_[position] = Deep;
    const int child = tree_.Child[position];
    if (child < NodeCount) {
        MarkDeep(child);
        MarkDeep(child + 1);
    }
}

bool DecodingModel::TableAgreesWithTree() const {
    // Every code of tableBits_ bits, walked bit by bit.
    for (unsigned code = 0; code < (1u << tableBits_); ++code) {
        const CodeEntry& entry = codes_[code];
        int position = RootNode;
        int depth = 0;
        while (tree_.Child[position] < NodeCount && depth < tableBits_) {
            position =
                tree_.Child[position] + static_cast<int>((code >> (tableBits_ - 1 - depth)) & 1);
            if (entry.path[depth] != position) {
                return false;
            }
            ++depth;
        }
        if (entry.length != depth || entry.node != tree_.Child[position]) {
            return false;
        }
    }
    // Every position's label, from its walk up to the root.
    for (int position = 0; position < NodeCount; ++position) {
        int depth = 0;
        unsigned code = 0;
        for (int at = position; at != RootNode; at = tree_.Parent[at], ++depth) {
            code = (code >> 1) | (static_cast<unsigned>(at & 1) << (tableBits_ - 1));
        }
        if (depth > tableBits_
                ? depth_[position] != Deep
                : depth_[position] != depth || code_[position] != (depth == 0 ? 0 : code)) {
            return false;
        }
    }
    return true;
}

} // namespace halvex::lzh
