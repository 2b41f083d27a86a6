/*
 * Creates and deletes the GDI font that a FontSpec describes, and measures the room a text takes
 * in a font.
 */
#include "Font.h"

#include <algorithm>

namespace halvex::ui {

GdiFont::GdiFont(FontSpec spec) : spec_(std::move(spec)) {
    LOGFONTA description{};
    description.lfHeight = spec_.height; // positive: the cell height, not the character height
    description.lfWeight = spec_.bold ? FW_BOLD : FW_NORMAL;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfPitchAndFamily = spec_.variablePitch ? VARIABLE_PITCH : DEFAULT_PITCH;
    // lfFaceName holds 32 characters with its terminator, so a longer name is cut at 31; the
    // zeroed structure supplies the terminator.
    const std::size_t length = std::min(spec_.face.size(), sizeof description.lfFaceName - 1);
    std::copy_n(spec_.face.begin(), length, description.lfFaceName);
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
    // The font is taken out again before the device context is released.
    SelectObject(context, previous);
    ReleaseDC(window, context);
    return extent;
}

} // namespace halvex::ui
