// A single-line edit field that scrolls horizontally as the text grows, on the window colour
// also when it is read-only.
#pragma once

#include "Control.h"

#include <functional>

namespace halvex::ui {

enum class EditMode { Editable, ReadOnly };

class Edit : public Control {
public:
    Edit(Container& parent, EditMode mode);

    // Runs on every change of the text, typed or set.
    void OnTextChanged(std::function<void()> handler) { onTextChanged_ = std::move(handler); }
    // Runs when a key is released in the field, with its virtual-key code.
    void OnKeyUp(std::function<void(unsigned key)> handler) { onKeyUp_ = std::move(handler); }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void HandleCommand(WORD code) override;
    HBRUSH HandleColor(HDC context) override;

private:
    std::function<void()> onTextChanged_;
    std::function<void(unsigned key)> onKeyUp_;
};

} // namespace halvex::ui
