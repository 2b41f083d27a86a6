// What the preview put in its panel, read back the way its output allows.
#pragma once

#include "uMain/window/preview/OffscreenTarget.h"

#include <GL/gl.h>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <windows.h>

namespace halvex::uitest {

using Colour = std::array<int, 3>;

// The colour the preview drew at x, y of panel's client area, counted from its top left. A frame
// copied into the panel is read from the panel itself, as the screen shows it. When the panel
// holds the pixel format, OpenGL drew into it directly: then the back buffer of the current
// context is read, which Mesa's software renderer keeps as drawn after a swap (under Wine the
// front buffer of a child window cannot be read back).
Colour DrawnColourAt(HWND panel, int x, int y);

// "Panel" or "Offscreen", for tests run with either output.
std::string OutputName(const testing::TestParamInfo<PreviewOutput>& output);

// An entry point of the OpenGL library that the preview loaded.
template <typename Function> Function OpenGlEntry(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("OpenGL32.dll"), name)));
}

// R, G, B of a pixel value of the preview palette.
Colour ColourOf(std::uint32_t pixel);

} // namespace halvex::uitest
