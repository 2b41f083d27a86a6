/*
 * Makes a window that is never shown, for OpenGL to draw through, and copies finished pixels to a
 * device context with GDI. Create builds the window and, on request, takes over the pixel format
 * of another device context; Destroy undoes that, and also runs before a rebuild and on move
 * assignment. An object owns at most one window, and a null window_ means it owns none.
 */
#include "OffscreenTarget.h"

#include <utility>

namespace halvex {

namespace {

// The initialiser of the static registers the class on the first call; later calls only return the
// name.
const char* OffscreenClassName() {
    static const char* const name = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // A device context of its own keeps the pixel format from one frame to the next.
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "HalvexOffscreenPreview";
        RegisterClassExA(&windowClass);
        return windowClass.lpszClassName;
    }();
    return name;
}

} // namespace

bool RunsUnderWine() {
    // ntdll.dll is loaded in every Windows process, so looking up its handle is enough and there
    // is nothing to free.
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

PreviewOutput DefaultPreviewOutput() {
    return RunsUnderWine() ? PreviewOutput::Offscreen : PreviewOutput::Panel;
}

OffscreenTarget::~OffscreenTarget() {
    Destroy();
}

OffscreenTarget::OffscreenTarget(OffscreenTarget&& other) noexcept {
    *this = std::move(other);
}

OffscreenTarget& OffscreenTarget::operator=(OffscreenTarget&& other) noexcept {
    if (this != &other) {
        // The window held so far goes first; other is left with null handles, so its destructor
        // releases nothing.
        Destroy();
        window_ = std::exchange(other.window_, nullptr);
        deviceContext_ = std::exchange(other.deviceContext_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

Status OffscreenTarget::Create(int width, int height, HDC formatOf) {
    Destroy();
    // Never shown: a popup has no frame, so its client area is the whole window.
    window_ = CreateWindowExA(WS_EX_TOOLWINDOW, OffscreenClassName(), "", WS_POPUP, 0, 0, width,
                              height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window_ == nullptr) {
        return Failure{"the window that the preview draws in cannot be made"};
    }
    deviceContext_ = GetDC(window_);
    width_ = width;
    height_ = height;
    if (formatOf != nullptr) {
        // A context can be made current only on a device context with the pixel format it was
        // created for, so the format number is taken over and not chosen again.
        const int format = GetPixelFormat(formatOf);
        PIXELFORMATDESCRIPTOR descriptor{};
        DescribePixelFormat(formatOf, format, sizeof descriptor, &descriptor);
        if (!SetPixelFormat(deviceContext_, format, &descriptor)) {
            Destroy();
            return Failure{"the OpenGL pixel format cannot be set on the preview"};
        }
    }
    return {};
}

void OffscreenTarget::Destroy() {
    if (window_ != nullptr) {
        // The device context goes back while its window still exists.
        ReleaseDC(window_, deviceContext_);
        DestroyWindow(window_);
        window_ = nullptr;
        deviceContext_ = nullptr;
    }
}

void CopyPixelsTo(HDC deviceContext, int width, int height, const std::uint32_t* pixels) {
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = height; // positive: bottom-up rows
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    // Copies pixel for pixel, without scaling.
    SetDIBitsToDevice(deviceContext, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0,
                      0, 0, static_cast<UINT>(height), pixels, &format, DIB_RGB_COLORS);
}

} // namespace halvex
