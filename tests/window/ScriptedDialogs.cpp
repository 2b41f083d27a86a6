/*
 * Logs each dialog or box first and then answers it from a queue, oldest answer first. Open and
 * save dialogs draw from the same queue, so a test has to queue paths in the order the program
 * will ask for them. Message boxes have a queue of their own.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace halvex::uitest {

void ScriptedDialogs::AnswerFileDialog(std::optional<std::string> path) {
    fileAnswers_.push_back(std::move(path));
}

void ScriptedDialogs::AnswerMessageBox(int button) {
    boxAnswers_.push_back(button);
}

std::optional<std::string> ScriptedDialogs::ShowOpenDialog(const ui::FileDialogRequest& request) {
    return Answer(ui::FileDialogKind::Open, request);
}

std::optional<std::string> ScriptedDialogs::ShowSaveDialog(const ui::FileDialogRequest& request) {
    return Answer(ui::FileDialogKind::Save, request);
}

int ScriptedDialogs::ShowMessageBox(HWND owner, const std::string& caption, const std::string& text,
                                    UINT flags) {
    // Recorded before the observer runs, so the observer already finds this box last in
    // MessageBoxes().
    messageBoxes_.push_back({owner, caption, text, flags});
    if (observer_) {
        observer_(messageBoxes_.back());
    }
    if (boxAnswers_.empty()) {
        return IDOK;
    }
    const int button = boxAnswers_.front();
    boxAnswers_.pop_front();
    return button;
}

std::optional<std::string> ScriptedDialogs::Answer(ui::FileDialogKind kind,
                                                   const ui::FileDialogRequest& request) {
    fileDialogs_.push_back({kind, request});
    if (fileAnswers_.empty()) {
        ADD_FAILURE() << "a file dialog \"" << request.title << "\" that the test did not expect";
        return std::nullopt;
    }
    // Moved out before pop_front, which destroys the element.
    std::optional<std::string> path = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    return path;
}

} // namespace halvex::uitest
