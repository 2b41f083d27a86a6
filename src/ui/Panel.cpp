/*
 * Builds a visible child container whose extended style carries the sunken edge when asked for.
 */
#include "Panel.h"

namespace halvex::ui {

Panel::Panel(Container& parent, PanelEdge edge)
    : Container(&parent, ContainerClassName(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                WS_EX_CONTROLPARENT | (edge == PanelEdge::Sunken ? WS_EX_CLIENTEDGE : 0)) {}

} // namespace halvex::ui
