// Halvex: the window over the compressed graphics of a Thunder Force III ROM image.
#include "uMain/window/MainWindow.h"
#include "ui/win32/MessageLoop.h"

#include <exception>
#include <windows.h>

int WINAPI WinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    halvex::ui::SystemDialogs dialogs;
    try {
        halvex::MainWindow window(dialogs);
        halvex::ui::RunMessageLoop(window.Window);
    } catch (const std::exception& error) {
        dialogs.ShowMessageBox(nullptr, "Error", error.what(), MB_ICONHAND | MB_OK);
        return 1;
    }
    return 0;
}
