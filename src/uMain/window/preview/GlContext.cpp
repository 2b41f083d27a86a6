/*
 * Makes a rendering context in a fixed order: choose a pixel format, set it on the device context,
 * then create the context, which wglCreateContext can do only once a format is set. Each failing
 * step returns its own message, and the context comes last, so no failure leaves one to delete.
 */
#include "GlContext.h"

namespace halvex {

Result<HGLRC> CreateGlContext(const GlEntryPoints& gl, HDC deviceContext) {
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cDepthBits = 24;
    format.iLayerType = PFD_MAIN_PLANE;

    const int chosen = ChoosePixelFormat(deviceContext, &format);
    if (chosen == 0) {
        return Failure{"no OpenGL pixel format with 32 colour and 24 depth bits"};
    }
    // Windows lets a window's pixel format be set only once, so a repeat call that chooses the
    // same format must skip SetPixelFormat.
    if (GetPixelFormat(deviceContext) != chosen &&
        !SetPixelFormat(deviceContext, chosen, &format)) {
        return Failure{"the OpenGL pixel format cannot be set on the preview"};
    }
    DescribePixelFormat(deviceContext, chosen, sizeof format, &format);
    HGLRC context = gl.wglCreateContext(deviceContext);
    if (context == nullptr) {
        return Failure{"no OpenGL rendering context can be created"};
    }
    return context;
}

} // namespace halvex
