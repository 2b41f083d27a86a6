/*
 * Turns a font description into a GDI font and measures text with one.
 */
#include "Font.h"

#include <algorithm>

namespace halvex::ui {

GdiFont::GdiFont(FontSpec fontSpec) : fontSpec_(std::move(fontSpec)) {
    LOGFONTA description{};
    description.lfHeight = fontSpec_.height; // positive: the cell height, not the character height
    description.lfWeight = fontSpec_.bold ? FW_BOLD : FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfPitchAndFamily = fontSpec_.variablePitch ? VARIABLE_PITCH : DEFAULT_PITCH;
    // One byte stays free for the terminator, already there because description starts zeroed: a
    // 40-character face is cut to 31.
    const std::size_t length = std::min(fontSpec_.face.size(), sizeof description.lfFaceName - 1);
    std::copy_n(fontSpec_.face.begin(), length, description.lfFaceName);
    handle_ = CreateFontIndirectA(&description);
}

GdiFont::~GdiFont() {
    DeleteObject(handle_);
}

SIZE TextExtent(HWND window, HFONT font, const std::string& text) {
    HDC context = GetDC(window);
    const HGDIOBJ previous = SelectObject(context, font);
    SIZE extent{};
    GetTextExtentPoint32A(context, text.c_str(), static_cast<int>(text.size()), &extent);
    // The context gets its old font back before release, since a font still selected into a
    // context must not be deleted.
    SelectObject(context, previous);
    ReleaseDC(window, context);
    return extent;
}

} // namespace halvex::ui
