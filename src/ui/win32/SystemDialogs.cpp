/*
 * Answers the dialog interface with the common dialogs and MessageBox. Open and save share one
 * helper that fills the system's structure and calls the function it was given.
 */
#include "UserDialogs.h"

#include <algorithm>
#include <commdlg.h>
#include <vector>

namespace halvex::ui {

namespace {

using FileDialogFunction = BOOL(WINAPI*)(LPOPENFILENAMEA);

// The dialogs want each text and pattern ended by a zero and the list by one more.
std::string ZeroSeparatedFilter(const std::string& filter) {
    // For example, Bin|*.bin becomes Bin, a zero, *.bin and two zeros.
    std::string separated = filter;
    std::replace(separated.begin(), separated.end(), '|', '\0');
    separated.push_back('\0');
    separated.push_back('\0');
    return separated;
}

std::optional<std::string> ShowFileDialog(const FileDialogRequest& request,
                                          FileDialogFunction show) {
    // The structure holds bare pointers, so this string and the buffer below must live until show
    // returns.
    const std::string filter = ZeroSeparatedFilter(request.filter);
    std::vector<char> fileName(32768, '\0');
    // The dialog reads the offered name here and writes the chosen path over it; a longer name is
    // cut so that a zero remains at the end.
    std::copy_n(request.fileName.begin(), std::min(request.fileName.size(), fileName.size() - 1),
                fileName.begin());

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = request.owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = fileName.data();
    dialog.nMaxFile = static_cast<DWORD>(fileName.size());
    dialog.lpstrInitialDir =
        request.initialFolder.empty() ? nullptr : request.initialFolder.c_str();
    dialog.lpstrTitle = request.title.c_str();
    dialog.Flags = request.flags;
    dialog.lpstrDefExt =
        request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    // A false return stands for a cancel and for an error alike, so the caller sees nothing chosen
    // in both.
    if (!show(&dialog)) {
        return std::nullopt;
    }
    return std::string(fileName.data());
}

} // namespace

std::optional<std::string> SystemDialogs::ShowOpenDialog(const FileDialogRequest& request) {
    return ShowFileDialog(request, GetOpenFileNameA);
}

std::optional<std::string> SystemDialogs::ShowSaveDialog(const FileDialogRequest& request) {
    return ShowFileDialog(request, GetSaveFileNameA);
}

int SystemDialogs::ShowMessageBox(HWND owner, const std::string& caption, const std::string& text,
                                  UINT flags) {
    return MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
}

} // namespace halvex::ui
