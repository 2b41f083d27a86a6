// A plain container, with or without a sunken edge.
#pragma once

#include "Control.h"

namespace halvex::ui {

enum class PanelEdge { None, Sunken };

class Panel : public Container {
public:
    Panel(Container& parent, PanelEdge edge);
};

} // namespace halvex::ui
