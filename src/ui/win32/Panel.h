// A plain container, with or without a sunken edge.
#pragma once

#include "Control.h"

#include <functional>

namespace halvex::ui {

enum class PanelEdge { None, Sunken };

class Panel : public Container {
public:
    Panel(Container& parent, PanelEdge edge);

    // A panel that draws all of itself: the handler paints it whenever the system asks, and the
    // background is not erased first.
    void OnPaint(std::function<void()> handler) { onPaint_ = std::move(handler); }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::function<void()> onPaint_;
};

} // namespace halvex::ui
