// Lists the controls of a top-level window, so that an end-to-end test driving the real program
// with synthesized input knows where to click: control-probe "CAPTION". One line per control, in
// creation order, descendants included:
//   class <tab> text <tab> left top right bottom (screen) <tab> visible <tab> enabled
// Exits 1 when no window has that caption.
#include <windows.h>

#include <cstdio>

namespace {

BOOL CALLBACK PrintControl(HWND control, LPARAM) {
    char type[64] = {};
    char text[256] = {};
    GetClassNameA(control, type, sizeof type);
    GetWindowTextA(control, text, sizeof text);
    RECT bounds{};
    GetWindowRect(control, &bounds);
    std::printf("%s\t%s\t%ld %ld %ld %ld\t%d\t%d\n", type, text, bounds.left, bounds.top,
                bounds.right, bounds.bottom, IsWindowVisible(control) ? 1 : 0,
                IsWindowEnabled(control) ? 1 : 0);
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
    PrintControl(window, 0);
    EnumChildWindows(window, PrintControl, 0);
    return 0;
}
