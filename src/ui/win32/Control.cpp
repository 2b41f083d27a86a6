/*
 * Wraps Win32 windows in objects and routes their messages to virtual methods. The constructor
 * creates the window, stores the object in a window property and subclasses the window, so that
 * SubclassProcedure can pass later messages to HandleMessage. A container turns the commands,
 * notifications and colour requests it receives into calls on the child they are about. A change
 * of size or alignment goes through the parent's Layout, which places all its children anew;
 * bounds_ keeps the rectangle asked for, not the one given.
 */
#include "Control.h"

#include "MessageParameter.h"

#include <commctrl.h>
#include <stdexcept>

namespace halvex::ui {

namespace {

// Leads from a window to its object, also for the messages its parent receives about it.
const char* const ControlProperty = "HalvexControl";

LayoutRect ClientRect(HWND handle) {
    RECT client{};
    GetClientRect(handle, &client);
    return {client.left, client.top, client.right - client.left, client.bottom - client.top};
}

} // namespace

const char* ContainerClassName() {
    static const char* const name = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = "HalvexContainer";
        RegisterClassExA(&windowClass);
        return windowClass.lpszClassName;
    }();
    return name;
}

// Shares the parent's current font object; a control without a parent makes one from the default
// FontSpec.
Control::Control(Container* parent, const char* className, DWORD style, DWORD extendedStyle)
    : parent_(parent), font_(parent ? parent->font_ : std::make_shared<const GdiFont>(FontSpec{})) {
    handle_ = CreateWindowExA(extendedStyle, className, "", style, 0, 0, 0, 0,
                              parent ? parent->Handle() : nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    if (handle_ == nullptr) {
        throw std::runtime_error(std::string("cannot create a window of class ") + className);
    }
    // Messages sent while CreateWindowExA runs come before the next two calls and do not reach
    // HandleMessage.
    SetPropA(handle_, ControlProperty, this);
    SetWindowSubclass(handle_, SubclassProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), FALSE);
}

Control::~Control() {
    DestroyHandle();
}

void Control::DestroyHandle() {
    // WM_NCDESTROY clears handle_ while DestroyWindow runs, so a second call, such as the base
    // destructor's after a container's, does nothing.
    if (handle_ != nullptr) {
        DestroyWindow(handle_);
    }
}

std::string Control::Text() const {
    // One character more, for the terminator that GetWindowTextA writes; the second resize cuts
    // the text to the length copied.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(handle_)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(handle_, text.data(), static_cast<int>(text.size()))));
    return text;
}

void Control::SetText(const std::string& text) {
    SetWindowTextA(handle_, text.c_str());
    TextOrFontChanged();
}

bool Control::IsEnabled() const {
    return IsWindowEnabled(handle_) != FALSE;
}

void Control::SetEnabled(bool enabled) {
    EnableWindow(handle_, enabled ? TRUE : FALSE);
}

void Control::SetFont(const FontSpec& font) {
    if (font == Font()) {
        return;
    }
    font_ = std::make_shared<const GdiFont>(font);
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
    TextOrFontChanged();
}

void Control::SetAlign(Alignment alignment) {
    alignment_ = alignment;
    // The bounds stay the same; the call is there to run the layout with the new alignment.
    SetBounds(bounds_);
}

void Control::SetBounds(const LayoutRect& bounds) {
    bounds_ = bounds;
    if (parent_ != nullptr) {
        parent_->Layout();
    } else {
        Place(bounds_);
    }
}

void Control::SetSize(int width, int height) {
    SetBounds({bounds_.x, bounds_.y, width, height});
}

Control* Control::FromHandle(HWND handle) {
    // Null for a window that is not a control, since it lacks the property.
    return handle == nullptr ? nullptr : static_cast<Control*>(GetPropA(handle, ControlProperty));
}

// Moves the window without touching bounds_, so a child stretched by one layout still brings its
// own size to the next.
void Control::Place(const LayoutRect& rect) {
    SetWindowPos(handle_, nullptr, rect.x, rect.y, rect.width, rect.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Control::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefaultHandling(message, wParam, lParam);
}

LRESULT Control::DefaultHandling(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefSubclassProc(handle_, message, wParam, lParam);
}

LRESULT CALLBACK Control::SubclassProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR /*id*/, DWORD_PTR self) {
    auto* control = ToPointer<Control*>(self);
    if (message == WM_NCDESTROY) {
        // WM_NCDESTROY is the last message a window gets, so the links between window and object
        // are cut here, whoever destroyed the window.
        RemovePropA(handle, ControlProperty);
        RemoveWindowSubclass(handle, SubclassProcedure, 0);
        control->handle_ = nullptr;
        return DefSubclassProc(handle, message, wParam, lParam);
    }
    return control->HandleMessage(message, wParam, lParam);
}

Container::~Container() {
    // The children's windows go first, while their objects still exist.
    DestroyHandle();
}

void Container::SetGap(int gap) {
    gap_ = gap;
    Layout();
}

void Container::Layout() {
    std::vector<LayoutChild> aligned;
    aligned.reserve(children_.size());
    for (const auto& child : children_) {
        aligned.push_back({child->Align(), child->Bounds()});
    }
    const std::vector<LayoutRect> placed = AlignChildren(LayoutArea(), gap_, aligned);
    // AlignChildren keeps the order of its input, so the same index finds the child and its
    // rectangle.
    for (std::size_t index = 0; index < children_.size(); ++index) {
        children_[index]->Place(placed[index]);
    }
}

LayoutRect Container::LayoutArea() const {
    return ClientRect(Handle());
}

LRESULT Container::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        Layout();
        break;
    case WM_COMMAND:
        // lParam is zero for commands from menus and accelerators; these have no child and go on
        // to the default handling.
        if (Control* child = FromHandle(ToPointer<HWND>(lParam))) {
            child->HandleCommand(HIWORD(wParam));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = ToPointer<const NMHDR*>(lParam);
        if (Control* child = FromHandle(header->hwndFrom)) {
            child->HandleNotify(*header);
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        if (Control* child = FromHandle(ToPointer<HWND>(lParam))) {
            // When the child gives no brush, the default handling picks the colours.
            if (HBRUSH brush = child->HandleColor(ToPointer<HDC>(wParam))) {
                return reinterpret_cast<LRESULT>(brush);
            }
        }
        break;
    default:
        break;
    }
    return DefaultHandling(message, wParam, lParam);
}

} // namespace halvex::ui
