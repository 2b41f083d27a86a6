/*
 * Reads one pixel of a panel through GDI or OpenGL, depending on whether the panel's device
 * context has a pixel format. Both ways give red, green and blue as integers, so tests can compare
 * them with palette values.
 */
#include "GlReadback.h"

namespace halvex::uitest {

namespace {

Colour BackBufferColourAt(HWND panel, int x, int y) {
    using ReadBuffer = void(WINAPI*)(GLenum);
    using ReadPixels = void(WINAPI*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
    const auto readBuffer = OpenGlEntry<ReadBuffer>("glReadBuffer");
    const auto readPixels = OpenGlEntry<ReadPixels>("glReadPixels");
    RECT client{};
    GetClientRect(panel, &client);
    std::uint8_t pixel[4] = {};
    readBuffer(GL_BACK);
    // OpenGL counts rows from the bottom: in a client area 100 high, y 0 is row 99. The context
    // that drew the panel must be current on this thread.
    readPixels(x, client.bottom - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2]};
}

} // namespace

Colour DrawnColourAt(HWND panel, int x, int y) {
    HDC context = GetDC(panel);
    const bool drawnByOpenGl = GetPixelFormat(context) != 0;
    const COLORREF colour = GetPixel(context, x, y);
    ReleaseDC(panel, context);
    if (drawnByOpenGl) {
        return BackBufferColourAt(panel, x, y);
    }
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

std::string OutputName(const testing::TestParamInfo<PreviewOutput>& output) {
    return output.param == PreviewOutput::Panel ? "Panel" : "Offscreen";
}

Colour ColourOf(std::uint32_t pixel) {
    // Red is the lowest byte: 0x00332211 gives 0x11, 0x22, 0x33.
    return {static_cast<int>(pixel & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
            static_cast<int>((pixel >> 16) & 0xFF)};
}

} // namespace halvex::uitest
