#include "GlReadback.h"

#include "uMain/window/preview/GlLoader.h"

namespace halvex::uitest {

Colour DrawnColourAt(HWND window, int x, int y) {
    using ReadBuffer = void(WINAPI*)(GLenum);
    using ReadPixels = void(WINAPI*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    const auto readBuffer = reinterpret_cast<ReadBuffer>(GetGlEntry("glReadBuffer", nullptr));
    const auto readPixels = reinterpret_cast<ReadPixels>(GetGlEntry("glReadPixels", nullptr));
    RECT client{};
    GetClientRect(window, &client);
    std::uint8_t pixel[4] = {};
    readBuffer(GL_BACK);
    readPixels(x, client.bottom - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2]};
}

Colour ColourOf(std::uint32_t pixel) {
    return {static_cast<int>(pixel & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
            static_cast<int>((pixel >> 16) & 0xFF)};
}

} // namespace halvex::uitest
