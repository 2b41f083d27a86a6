// What the OpenGL view drew, read back from its context.
#pragma once

#include <array>
#include <cstdint>
#include <windows.h>

namespace halvex::uitest {

using Colour = std::array<int, 3>;

// The colour drawn at x, y of window's client area, counted from its top left. Mesa's software
// renderer keeps the back buffer as it was drawn after a swap, and under Wine the front buffer
// cannot be read back.
Colour DrawnColourAt(HWND window, int x, int y);

// R, G, B of a pixel value of the preview palette.
Colour ColourOf(std::uint32_t pixel);

} // namespace halvex::uitest
