// Where a container puts its aligned children. Pure arithmetic, so that the window layer only
// reads sizes from the system and moves windows.
#pragma once

#include <span>
#include <vector>

namespace halvex {

enum class Alignment { None, Top, Bottom, Left, Right, Fill };

struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

struct LayoutChild {
    Alignment alignment = Alignment::None;
    // The child's own rectangle: kept whole when it has no alignment; otherwise only the height
    // (top, bottom) or the width (left, right) counts.
    LayoutRect bounds;
};

// Places children, given in creation order, inside area (a container's client area, or a tab
// control's display area for its pages) with gap pixels around each. Top and bottom children
// come first, then left and right ones, then the filling ones, which share what is left. The
// result holds one rectangle per child, in the same order; no size is negative.
std::vector<LayoutRect> AlignChildren(const LayoutRect& area, int gap,
                                      std::span<const LayoutChild> children);

} // namespace halvex
