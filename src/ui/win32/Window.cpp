/*
 * Builds the top-level window around a remembered client size. Setting the size or making the
 * status bar recomputes the outer frame, and the layout area leaves out the bar's height, so that
 * the bar takes nothing from the requested room. Closing only posts the quit message; the window
 * itself stays until Destroy.
 */
#include "Window.h"

#include <commctrl.h>

namespace halvex::ui {

namespace {

constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD WindowExtendedStyle = WS_EX_CONTROLPARENT;

} // namespace

Window::Window(const std::string& caption)
    : Container(nullptr, ContainerClassName(), WindowStyle, WindowExtendedStyle) {
    // The tab controls and the status bar need their classes registered before the first of them.
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    SetText(caption);
}

void Window::SetClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    ApplyClientSize();
}

void Window::SetStatusText(const std::string& text) {
    if (statusBar_ == nullptr) {
        statusBar_ =
            CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0,
                            0, 0, Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
        SendMessageA(statusBar_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);
        SendMessageA(statusBar_, SB_SIMPLE, TRUE, 0);
        // WM_SIZE makes the bar place itself and take its height, so it has to come before
        // ApplyClientSize measures that height.
        SendMessageA(statusBar_, WM_SIZE, 0, 0);
        ApplyClientSize();
    }
    SendMessageA(statusBar_, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text.c_str()));
}

void Window::CenterOnScreen() {
    RECT frame{};
    GetWindowRect(Handle(), &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::Show() {
    ShowWindow(Handle(), SW_SHOW);
    UpdateWindow(Handle());
}

void Window::Destroy() {
    DestroyHandle();
}

int Window::StatusBarHeight() const {
    if (statusBar_ == nullptr) {
        return 0;
    }
    RECT bar{};
    GetWindowRect(statusBar_, &bar);
    return bar.bottom - bar.top;
}

void Window::ApplyClientSize() {
    // For a 400 by 300 client area and a bar 20 high, the inner rectangle is 400 by 320; the call
    // moves left and top below 0, so the size is taken from the differences.
    RECT frame{0, 0, clientWidth_, clientHeight_ + StatusBarHeight()};
    AdjustWindowRectEx(&frame, WindowStyle, FALSE, WindowExtendedStyle);
    SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LayoutRect Window::LayoutArea() const {
    LayoutRect area = Container::LayoutArea();
    area.height -= StatusBarHeight();
    return area;
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        if (statusBar_ != nullptr) {
            // The bar works out its own size from its parent, so the zero parameters do.
            SendMessageA(statusBar_, WM_SIZE, 0, 0);
            // The bar would draw only where it grew, under the old size grip and text.
            InvalidateRect(statusBar_, nullptr, TRUE);
        }
        break;
    case WM_SHOWWINDOW:
        if (wParam != FALSE && !shown_) {
            // The flag is set before the handler runs, so a show from inside it does not run it
            // twice.
            shown_ = true;
            if (onShow_) {
                onShow_();
            }
        }
        break;
    case WM_PAINT:
        if (onPaint_) {
            onPaint_();
        }
        break;
    case WM_CLOSE:
        if (onClose_) {
            onClose_();
        }
        // Returning here keeps the message from the default handling, which would destroy the
        // window while the loop still uses it.
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return Container::HandleMessage(message, wParam, lParam);
}

} // namespace halvex::ui
