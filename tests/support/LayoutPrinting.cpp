/*
 * GoogleTest finds this printer by argument-dependent lookup, so it must stay in LayoutRect's
 * namespace.
 */
#include "LayoutPrinting.h"

namespace halvex {

void PrintTo(const LayoutRect& rect, std::ostream* out) {
    *out << "{" << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << "}";
}

} // namespace halvex
