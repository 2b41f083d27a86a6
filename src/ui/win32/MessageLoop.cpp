/*
 * Runs the window's messages until quit.
 */
#include "MessageLoop.h"

namespace halvex::ui {

void RunMessageLoop(Window& window) {
    window.Show();
    MSG message{};
    // GetMessage gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageA(window.Handle(), &message)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    window.Destroy();
}

} // namespace halvex::ui
