#include "Button.h"

namespace halvex::ui {

namespace {

// Room for the button's border and focus rectangle around the caption.
constexpr int HorizontalMargin = 16;
constexpr int VerticalMargin = 8;

} // namespace

Button::Button(Container& parent, const std::string& caption)
    : Control(&parent, "BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0) {
    SetText(caption);
}

void Button::HandleCommand(WORD code) {
    if (code == BN_CLICKED && onClick_) {
        onClick_();
    }
}

void Button::TextOrFontChanged() {
    const SIZE extent = TextExtent(Handle(), FontHandle(), Text());
    SetSize(extent.cx + HorizontalMargin, extent.cy + VerticalMargin);
}

} // namespace halvex::ui
