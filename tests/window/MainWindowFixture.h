// A main window on the test's own thread, with scripted dialogs.
#pragma once

#include "ScriptedDialogs.h"
#include "WindowDriver.h"
#include "uMain/window/MainWindow.h"

#include <gtest/gtest.h>
#include <memory>

namespace halvex::uitest {

class MainWindowTest : public ::testing::Test {
protected:
    // Creates the window and shows it, which runs the start-up defaults.
    MainWindow& Start(PreviewOptions previewOptions = {}) {
        window_ = std::make_unique<MainWindow>(dialogs, std::move(previewOptions));
        window_->Window.Show();
        return *window_;
    }

    ScriptedDialogs dialogs;

private:
    std::unique_ptr<MainWindow> window_;
};

} // namespace halvex::uitest
