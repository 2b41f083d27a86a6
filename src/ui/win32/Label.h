// A single line of text, sized to fit it, drawn over its parent's background and centred
// vertically in whatever height its alignment gives it.
#pragma once

#include "Control.h"

#include <string>

namespace halvex::ui {

enum class TextAlignment { Left, Right };

class Label : public Control {
public:
    Label(Container& parent, const std::string& caption, TextAlignment alignment);

protected:
    HBRUSH HandleColor(HDC context) override;
    void TextOrFontChanged() override;
};

} // namespace halvex::ui
