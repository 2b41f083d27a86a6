/*
 * Shows static text whose window size follows its measured extent and which paints no background
 * of its own.
 */
#include "Label.h"

namespace halvex::ui {

Label::Label(Container& parent, const std::string& caption, TextAlignment alignment)
    : Control(&parent, "STATIC",
              WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE | SS_NOPREFIX |
                  (alignment == TextAlignment::Right ? SS_RIGHT : SS_LEFT),
              0) {
    SetText(caption);
}

HBRUSH Label::HandleColor(HDC context) {
    // Transparent mode and the hollow brush together leave the parent's pixels around the letters.
    SetBkMode(context, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void Label::TextOrFontChanged() {
    const SIZE extent = TextExtent(Handle(), FontHandle(), Text());
    SetSize(extent.cx, extent.cy);
}

} // namespace halvex::ui
