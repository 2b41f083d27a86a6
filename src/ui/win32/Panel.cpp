/*
 * Creates a child container that can hand its whole painting to a callback.
 */
#include "Panel.h"

namespace halvex::ui {

Panel::Panel(Container& parent, PanelEdge edge)
    : Container(&parent, ContainerClassName(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                WS_EX_CONTROLPARENT | (edge == PanelEdge::Sunken ? WS_EX_CLIENTEDGE : 0)) {}

LRESULT Panel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (onPaint_) {
        if (message == WM_ERASEBKGND) {
            return 1;
        }
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            // BeginPaint and EndPaint mark the area as painted even if the handler draws nothing;
            // without them WM_PAINT would come again and again.
            BeginPaint(Handle(), &paint);
            onPaint_();
            EndPaint(Handle(), &paint);
            return 0;
        }
    }
    return Container::HandleMessage(message, wParam, lParam);
}

} // namespace halvex::ui
