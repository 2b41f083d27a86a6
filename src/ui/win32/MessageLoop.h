#pragma once

#include "Window.h"

namespace halvex::ui {

// Shows window and dispatches messages, with keyboard navigation between its controls, until
// its close ends the loop; then destroys it.
void RunMessageLoop(Window& window);

} // namespace halvex::ui
