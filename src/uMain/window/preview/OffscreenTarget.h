// Where the preview draws when OpenGL in the panel itself would never reach the screen: under
// Wine every child window's device context has no X drawable, so a context there renders but
// its swap shows nothing. A hidden top-level window holds the pixel format and the context
// instead, and each frame is read back and copied into the panel with GDI.
#pragma once

#include "uCompression/Result.h"

#include <cstdint>
#include <windows.h>

namespace halvex {

// Where the drawn pixels go.
enum class PreviewOutput {
    Panel,     // the context is on the panel's own device context and frames are swapped
    Offscreen, // drawn in an OffscreenTarget and copied into the panel
};

// ntdll.dll exports wine_get_version only under Wine.
bool RunsUnderWine();
PreviewOutput DefaultPreviewOutput();

class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(OffscreenTarget&& other) noexcept;
    OffscreenTarget& operator=(OffscreenTarget&& other) noexcept;

    // A hidden window of width x height with a device context of its own; with the pixel
    // format of formatOf when that is given. The size stays: OpenGL under Wine never sees a
    // hidden window resized, so a new size takes a new target.
    Status Create(int width, int height, HDC formatOf = nullptr);
    void Destroy();
    HDC DeviceContext() const { return deviceContext_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    HWND window_ = nullptr;
    HDC deviceContext_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// Draws width x height pixels, 4 bytes each (B, G, R, unused), rows bottom first as OpenGL
// reads them, at the top left of deviceContext.
void CopyPixelsTo(HDC deviceContext, int width, int height, const std::uint32_t* pixels);

} // namespace halvex
