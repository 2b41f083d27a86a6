// Lists the controls of a top-level window, so that an end-to-end test driving the real program
// with synthesized input knows where to click and what each control shows:
// control-probe "CAPTION". One line per control, the window first, descendants included:
//   class <tab> text <tab> window rectangle <tab> client rectangle <tab> visible <tab> enabled
//   <tab> focused
// Rectangles are "left top right bottom" on the screen. Exits 1 when no window has that caption.
#include <windows.h>

#include <cstdio>

namespace {

HWND focus = nullptr;

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
    char type[64] = {};
    char text[512] = {};
    GetClassNameA(control, type, sizeof type);
    // Asked of the control itself: GetWindowText does not read an edit field of another process.
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 2000, &copied);
    RECT bounds{};
    GetWindowRect(control, &bounds);
    RECT client{};
    GetClientRect(control, &client);
    MapWindowPoints(control, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    std::printf("%s\t%s\t%ld %ld %ld %ld\t%ld %ld %ld %ld\t%d\t%d\t%d\n", type, text, bounds.left,
                bounds.top, bounds.right, bounds.bottom, client.left, client.top, client.right,
                client.bottom, IsWindowVisible(control) ? 1 : 0, IsWindowEnabled(control) ? 1 : 0,
                control == focus ? 1 : 0);
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: control-probe CAPTION\n");
        return 2;
    }
    HWND window = FindWindowA(nullptr, argv[1]);
    if (window == nullptr) {
        return 1;
    }
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread)) {
        focus = thread.hwndFocus;
    }
    PrintControl(window, 0);
    EnumChildWindows(window, PrintControl, 0);
    return 0;
}
