/*
 * Wraps the system's single-line EDIT control and turns its key releases and text changes into
 * optional callbacks.
 */
#include "Edit.h"

namespace halvex::ui {

Edit::Edit(Container& parent, EditMode mode)
    : Control(&parent, "EDIT",
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL |
                  (mode == EditMode::ReadOnly ? ES_READONLY : 0),
              WS_EX_CLIENTEDGE) {}

LRESULT Edit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefaultHandling(message, wParam, lParam);
    if (message == WM_KEYUP && onKeyUp_) {
        onKeyUp_(static_cast<unsigned>(wParam));
    }
    return result;
}

void Edit::HandleCommand(WORD code) {
    if (code == EN_CHANGE && onTextChanged_) {
        onTextChanged_();
    }
}

// A read-only field asks for its colours as a static control does, and the default answer would
// turn it grey.
HBRUSH Edit::HandleColor(HDC context) {
    SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(context, GetSysColor(COLOR_WINDOW));
    return GetSysColorBrush(COLOR_WINDOW);
}

} // namespace halvex::ui
