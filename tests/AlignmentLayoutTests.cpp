/*
 * Checks AlignChildren against a table of layouts with fixed expected rectangles. Each row gives
 * an area, a gap and children in creation order, and one loop compares the whole returned list, so
 * both positions and order count. The rows cover stacking, sharing what is left, ignored numbers
 * and areas too small; a second test covers an empty list.
 */
#include "LayoutPrinting.h"
#include "ui/layout/AlignmentLayout.h"

#include <gtest/gtest.h>

namespace halvex {
namespace {

// Rectangles are left, top, width, height. In the first row the gap of 1 on both sides makes the
// width 475 - 2 = 473; the filling child starts below the top one at 1 + 191 + 1 = 193 and is 438
// - 193 - 1 = 244 high.
struct LayoutCase {
    const char* name;
    LayoutRect area;
    int gap;
    std::vector<LayoutChild> children;
    // One rectangle for each child, in the order of children and not in the order of placement.
    std::vector<LayoutRect> expected;
};

// Only the width of left and right children and the height of top and bottom ones count; the
// other numbers are there to show that they are ignored.
const LayoutCase Cases[] = {
    {"a top child is placed before a filling one created earlier",
     {0, 0, 475, 438},
     1,
     {{Alignment::Fill, {5, 5, 10, 10}}, {Alignment::Top, {9, 9, 9, 191}}},
     {{1, 193, 473, 244}, {1, 1, 473, 191}}},
    {"top and bottom children stack in creation order, one gap apart",
     {0, 0, 100, 100},
     2,
     {{Alignment::Top, {0, 0, 0, 16}},
      {Alignment::Bottom, {0, 0, 0, 10}},
      {Alignment::Top, {0, 0, 0, 26}},
      {Alignment::Bottom, {0, 0, 0, 5}}},
     {{2, 2, 96, 16}, {2, 88, 96, 10}, {2, 20, 96, 26}, {2, 81, 96, 5}}},
    {"left and right children share the height that top and bottom ones leave",
     {0, 0, 200, 100},
     1,
     {{Alignment::Left, {0, 0, 30, 0}},
      {Alignment::Top, {0, 0, 0, 20}},
      {Alignment::Right, {0, 0, 40, 0}},
      {Alignment::Bottom, {0, 0, 0, 10}}},
     {{1, 22, 30, 66}, {1, 1, 198, 20}, {159, 22, 40, 66}, {1, 89, 198, 10}}},
    {"a strip of labels and fields from both ends towards the middle",
     {0, 0, 461, 23},
     0,
     {{Alignment::Right, {0, 0, 105, 16}},
      {Alignment::Left, {0, 0, 110, 16}},
      {Alignment::Right, {0, 0, 90, 16}},
      {Alignment::Left, {0, 0, 90, 16}}},
     {{356, 0, 105, 23}, {0, 0, 110, 23}, {266, 0, 90, 23}, {110, 0, 90, 23}}},
    {"a row: label on the left, button on the right, field in between",
     {0, 0, 461, 22},
     0,
     {{Alignment::Left, {0, 0, 52, 16}},
      {Alignment::Fill, {0, 0, 0, 0}},
      {Alignment::Right, {0, 0, 25, 26}}},
     {{0, 0, 52, 22}, {52, 0, 384, 22}, {436, 0, 25, 22}}},
    {"a child without alignment keeps its own rectangle",
     {0, 0, 300, 150},
     2,
     {{Alignment::Top, {0, 0, 0, 16}},
      {Alignment::None, {152, 74, 90, 28}},
      {Alignment::Top, {0, 0, 0, 26}}},
     {{2, 2, 296, 16}, {152, 74, 90, 28}, {2, 20, 296, 26}}},
    {"pages fill a display area that does not start at the origin",
     {4, 25, 465, 162},
     2,
     {{Alignment::Fill, {0, 0, 0, 0}}, {Alignment::Fill, {0, 0, 0, 0}}},
     {{6, 27, 461, 158}, {6, 27, 461, 158}}},
    {"children that do not fit get no negative size",
     {0, 0, 10, 10},
     2,
     {{Alignment::Top, {0, 0, 0, 20}},
      {Alignment::Left, {0, 0, 30, 0}},
      {Alignment::Fill, {0, 0, 0, 0}}},
     {{2, 2, 6, 20}, {2, 24, 30, 0}, {34, 24, 0, 0}}},
};

TEST(AlignChildren, PlacesChildrenByTheirAlignment) {
    for (const LayoutCase& layoutCase : Cases) {
        // The name marks the failing row, and EXPECT lets the rest still run.
        EXPECT_EQ(AlignChildren(layoutCase.area, layoutCase.gap, layoutCase.children),
                  layoutCase.expected)
            << layoutCase.name;
    }
}

// An empty list must give an empty list, without a rectangle for the area itself.
TEST(AlignChildren, GivesNothingForNoChildren) {
    EXPECT_TRUE(AlignChildren({0, 0, 10, 10}, 1, {}).empty());
}

} // namespace
} // namespace halvex
