// Readable rectangles in test failures.
#pragma once

#include "ui/layout/AlignmentLayout.h"

#include <ostream>

namespace halvex {

void PrintTo(const LayoutRect& rect, std::ostream* out);

} // namespace halvex
