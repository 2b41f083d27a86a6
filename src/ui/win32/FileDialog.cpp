/*
 * Shows an open or save dialog from settings kept between showings.
 */
#include "FileDialog.h"

namespace halvex::ui {

FileDialog::FileDialog(UserDialogs& dialogs, FileDialogKind kind, FileDialogRequest settings)
    : dialogs_(dialogs), kind_(kind), settings_(std::move(settings)) {}

std::optional<std::string> FileDialog::Execute(const std::string& filter) {
    settings_.filter = filter;
    std::optional<std::string> chosen = kind_ == FileDialogKind::Open
                                            ? dialogs_.ShowOpenDialog(settings_)
                                            : dialogs_.ShowSaveDialog(settings_);
    // A cancel clears the name too: after choosing a.bin and then cancelling, the third showing
    // starts without a name.
    settings_.fileName = chosen.value_or("");
    return chosen;
}

} // namespace halvex::ui
