/*
 * Turns a test's steps into window messages and reads back what the windows report. Everything is
 * sent and not posted, so a handler has finished by the time a helper returns and no message loop
 * has to run. Rectangles come back as position and size instead of the edges that Windows gives.
 */
#include "WindowDriver.h"

#include "ui/win32/MessageParameter.h"

#include <commctrl.h>

namespace halvex::uitest {

namespace {

LayoutRect FromRect(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace

LayoutRect RectInParent(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // Maps the rectangle as two points, its top left and bottom right corners, from the screen to
    // the parent.
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return FromRect(rect);
}

LayoutRect ClientRect(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return FromRect(rect);
}

LayoutRect DisplayArea(const ui::TabControl& tabs) {
    RECT rect{};
    GetClientRect(tabs.Handle(), &rect);
    // FALSE asks for the display area inside a given window rectangle; TRUE would convert the
    // other way.
    SendMessageA(tabs.Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rect));
    return FromRect(rect);
}

void SelectTab(ui::TabControl& tabs, int page) {
    SendMessageA(tabs.Handle(), TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    // TCM_SETCURSEL does not send TCN_SELCHANGE, so the parent would never switch pages without
    // this notification.
    NMHDR header{tabs.Handle(), static_cast<UINT_PTR>(GetDlgCtrlID(tabs.Handle())),
                 static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(GetParent(tabs.Handle()), WM_NOTIFY, header.idFrom,
                 reinterpret_cast<LPARAM>(&header));
}

void Type(ui::Edit& field, const std::string& text) {
    for (const char character : text) {
        // Through unsigned char, so that a character above 127 is not sign-extended into a huge
        // WPARAM.
        SendMessageA(field.Handle(), WM_CHAR, static_cast<unsigned char>(character), 1);
    }
}

void ReleaseKey(ui::Edit& field, unsigned key) {
    // Repeat count 1, previous state down, transition up.
    SendMessageA(field.Handle(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

void Click(ui::Button& button) {
    SendMessageA(button.Handle(), BM_CLICK, 0, 0);
}

std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

std::vector<HWND> Pages(const ui::TabControl& tabs) {
    std::vector<HWND> pages;
    for (HWND child : ChildWindows(tabs.Handle())) {
        // The cast gives null for a child that is not a TabPage, which leaves out windows the tab
        // control makes itself.
        if (dynamic_cast<ui::TabPage*>(ui::Control::FromHandle(child)) != nullptr) {
            pages.push_back(child);
        }
    }
    return pages;
}

std::string ClassName(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string WindowText(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

HFONT FontHandleOf(HWND window) {
    return ui::ToPointer<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
}

LOGFONTA FontOf(HWND window) {
    LOGFONTA font{};
    GetObjectA(FontHandleOf(window), sizeof font, &font);
    return font;
}

} // namespace halvex::uitest
