/*
 * Divides a rectangle among aligned children by cutting strips off its edges. AlignChildren starts
 * from each child's own bounds and then makes three passes; Place works out one rectangle at a
 * time and shrinks the shared free area, so within a pass earlier children take the outer strips.
 * Filling children do not shrink it and therefore all get the same rectangle.
 */
#include "AlignmentLayout.h"

#include <algorithm>

namespace halvex {

namespace {

// The free rectangle shrinks from its edges as children take them.
struct FreeArea {
    int left;
    int top;
    int right;
    int bottom;

    // The edges can cross when children need more than there is; the length is then 0, not
    // negative.
    int Width() const { return std::max(right - left, 0); }
    int Height() const { return std::max(bottom - top, 0); }
};

int Span(int freeLength, int gap) {
    return std::max(freeLength - 2 * gap, 0);
}

// With a free area of 100 by 80 at 0, 0 and a gap of 4, a top child 20 high gets 4, 4, 92, 20 and
// free.top becomes 24. A filling child then gets 4, 28, 92, 48, so neighbours stand one gap apart,
// not two.
LayoutRect Place(FreeArea& free, int gap, const LayoutChild& child) {
    const int height = std::max(child.bounds.height, 0);
    const int width = std::max(child.bounds.width, 0);
    switch (child.alignment) {
    case Alignment::Top: {
        const LayoutRect placed{free.left + gap, free.top + gap, Span(free.Width(), gap), height};
        free.top += height + gap;
        return placed;
    }
    case Alignment::Bottom: {
        const LayoutRect placed{free.left + gap, free.bottom - gap - height,
                                Span(free.Width(), gap), height};
        free.bottom -= height + gap;
        return placed;
    }
    case Alignment::Left: {
        const LayoutRect placed{free.left + gap, free.top + gap, width, Span(free.Height(), gap)};
        free.left += width + gap;
        return placed;
    }
    case Alignment::Right: {
        const LayoutRect placed{free.right - gap - width, free.top + gap, width,
                                Span(free.Height(), gap)};
        free.right -= width + gap;
        return placed;
    }
    case Alignment::Fill:
        return {free.left + gap, free.top + gap, Span(free.Width(), gap), Span(free.Height(), gap)};
    case Alignment::None:
        break;
    }
    return child.bounds;
}

bool IsInPass(Alignment alignment, int pass) {
    switch (alignment) {
    case Alignment::Top:
    case Alignment::Bottom:
        return pass == 0;
    case Alignment::Left:
    case Alignment::Right:
        return pass == 1;
    case Alignment::Fill:
        return pass == 2;
    case Alignment::None:
        break;
    }
    return false;
}

} // namespace

std::vector<LayoutRect> AlignChildren(const LayoutRect& area, int gap,
                                      std::span<const LayoutChild> children) {
    std::vector<LayoutRect> placed;
    placed.reserve(children.size());
    for (const LayoutChild& child : children) {
        // Children without an alignment are in no pass and keep this value.
        placed.push_back(child.bounds);
    }
    FreeArea free{area.x, area.y, area.x + area.width, area.y + area.height};
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t index = 0; index < children.size(); ++index) {
            if (IsInPass(children[index].alignment, pass)) {
                placed[index] = Place(free, gap, children[index]);
            }
        }
    }
    return placed;
}

} // namespace halvex
