// Fonts by description, so that a control can take its parent's font and change one property.
#pragma once

#include <string>
#include <windows.h>

namespace halvex::ui {

struct FontSpec {
    std::string face; // empty: the system's choice
    int height = 0;   // character cell height in pixels; 0: the system's choice
    bool bold = false;
    bool variablePitch = false;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// One GDI font, deleted with the object.
class GdiFont {
public:
    explicit GdiFont(FontSpec fontSpec);
    ~GdiFont();
    GdiFont(const GdiFont&) = delete;
    GdiFont& operator=(const GdiFont&) = delete;

    const FontSpec& Requested() const { return fontSpec_; }
    HFONT Handle() const { return handle_; }

private:
    FontSpec fontSpec_;
    HFONT handle_;
};

// The size of one line of text in font, as window would draw it.
SIZE TextExtent(HWND window, HFONT font, const std::string& text);

} // namespace halvex::ui
