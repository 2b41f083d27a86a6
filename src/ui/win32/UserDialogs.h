// Every file dialog and message box of the program goes through UserDialogs, so that tests can
// answer them instead of a user.
#pragma once

#include <optional>
#include <string>
#include <windows.h>

namespace halvex::ui {

struct FileDialogRequest {
    HWND owner = nullptr;
    std::string title;
    // Pairs of a shown text and its pattern, all separated by "|": "Bin Files (*.bin)|*.bin".
    std::string filter;
    // Added to a name typed without an extension.
    std::string defaultExtension;
    // Empty: the system's choice.
    std::string initialFolder;
    DWORD flags = 0;
    // The name the dialog starts with.
    std::string fileName;
};

class UserDialogs {
public:
    virtual ~UserDialogs() = default;

    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> ShowSaveDialog(const FileDialogRequest& request) = 0;
    // Returns the button pressed: IDOK, IDYES, IDNO...
    virtual int ShowMessageBox(HWND owner, const std::string& caption, const std::string& text,
                               UINT flags) = 0;
};

// The system's own dialogs and message boxes.
class SystemDialogs : public UserDialogs {
public:
    std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) override;
    std::optional<std::string> ShowSaveDialog(const FileDialogRequest& request) override;
    int ShowMessageBox(HWND owner, const std::string& caption, const std::string& text,
                       UINT flags) override;
};

} // namespace halvex::ui
