// Answers the program's file dialogs and message boxes as a test says, and records what each
// asked.
#pragma once

#include "ui/win32/FileDialog.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace halvex::uitest {

struct FileDialogCall {
    ui::FileDialogKind kind;
    ui::FileDialogRequest request;
};

struct MessageBoxCall {
    HWND owner;
    std::string caption;
    std::string text;
    UINT flags;
};

class ScriptedDialogs : public ui::UserDialogs {
public:
    // The answer to the next file dialog not yet answered: a path, or nothing for a cancel. A
    // dialog without an answer fails the test.
    void AnswerFileDialog(std::optional<std::string> path);
    // The button that the next message box not yet answered returns; IDOK when none is given.
    void AnswerMessageBox(int button);
    // Runs with every message box as it shows, before it is answered.
    void WhenMessageBoxShows(std::function<void(const MessageBoxCall&)> observer) {
        observer_ = std::move(observer);
    }

    const std::vector<FileDialogCall>& FileDialogs() const { return fileDialogs_; }
    const std::vector<MessageBoxCall>& MessageBoxes() const { return messageBoxes_; }

    std::optional<std::string> ShowOpenDialog(const ui::FileDialogRequest& request) override;
    std::optional<std::string> ShowSaveDialog(const ui::FileDialogRequest& request) override;
    int ShowMessageBox(HWND owner, const std::string& caption, const std::string& text,
                       UINT flags) override;

private:
    std::optional<std::string> Answer(ui::FileDialogKind kind,
                                      const ui::FileDialogRequest& request);

    std::deque<std::optional<std::string>> fileAnswers_;
    std::deque<int> boxAnswers_;
    std::function<void(const MessageBoxCall&)> observer_;
    std::vector<FileDialogCall> fileDialogs_;
    std::vector<MessageBoxCall> messageBoxes_;
};

} // namespace halvex::uitest
