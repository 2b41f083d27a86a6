// An open or save dialog that keeps its settings and starts with the name it returned last.
#pragma once

#include "UserDialogs.h"

#include <optional>
#include <string>

namespace halvex::ui {

enum class FileDialogKind { Open, Save };

class FileDialog {
public:
    FileDialog(UserDialogs& dialogs, FileDialogKind kind, FileDialogRequest settings);

    void SetOwner(HWND owner) { settings_.owner = owner; }
    void SetInitialFolder(const std::string& folder) { settings_.initialFolder = folder; }
    // What the next Execute asks for, the offered file name included.
    const FileDialogRequest& Settings() const { return settings_; }

    // The chosen path, or nothing after a cancel; either is the name offered next time. The
    // filter, as in FileDialogRequest, is the one this showing offers.
    std::optional<std::string> Execute(const std::string& filter);

private:
    UserDialogs& dialogs_;
    FileDialogKind kind_;
    FileDialogRequest settings_;
};

} // namespace halvex::ui
