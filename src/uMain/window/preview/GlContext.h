// The preview's one rendering context: a double-buffered RGBA pixel format with 32 colour and
// 24 depth bits on a device context, and a context made for it.
#pragma once

#include "GlEntryPoints.h"
#include "uCompression/Result.h"

namespace halvex {

// Sets the pixel format only when the device context has another one already.
Result<HGLRC> CreateGlContext(const GlEntryPoints& gl, HDC deviceContext);

} // namespace halvex
