/*
 * Checks the window wrappers on real windows: when their events run, how they lay out and repaint
 * their children, and how files are told from folders. Most tests make a window, change it through
 * the wrapper or with a plain Windows call, and compare counters or rectangles. Only the close
 * test runs the message loop.
 */
#include "WindowDriver.h"
#include "ui/win32/Label.h"
#include "ui/win32/MessageLoop.h"
#include "ui/win32/Panel.h"
#include "ui/win32/ProgramFiles.h"
#include "ui/win32/Window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace halvex::uitest {
namespace {

TEST(WindowEvents, ShowRunsOnlyTheFirstTime) {
    ui::Window window("show");
    int shows = 0;
    window.OnShow([&] { ++shows; });
    EXPECT_EQ(shows, 0);
    window.Show();
    // Hidden behind the wrapper's back, so the second Show really makes the window visible again
    // and could run the handler twice.
    ShowWindow(window.Handle(), SW_HIDE);
    window.Show();
    EXPECT_EQ(shows, 1);
}

TEST(WindowEvents, PaintRunsWhenTheWindowIsDrawn) {
    ui::Window window("paint");
    window.SetClientSize(100, 100);
    int paints = 0;
    window.OnPaint([&] { ++paints; });
    window.Show();
    // Showing may paint any number of times, so only the paint forced below is counted.
    const int afterShow = paints;
    InvalidateRect(window.Handle(), nullptr, TRUE);
    UpdateWindow(window.Handle());
    EXPECT_EQ(paints, afterShow + 1);
}

TEST(WindowEvents, CloseRunsItsHandlerAndEndsTheMessageLoop) {
    ui::Window window("close");
    int closes = 0;
    window.OnClose([&] { ++closes; });
    HWND handle = window.Handle();
    // Posted, so that the message waits in the queue until the loop below takes it out.
    PostMessageA(handle, WM_CLOSE, 0, 0);
    ui::RunMessageLoop(window);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(IsWindow(handle)) << "the loop destroys the window at its end";
}

// The size grip sits at the bar's right end: a bar drawn only where it grew keeps the old grip
// over its text.
TEST(WindowLayout, TheStatusBarIsDrawnWholeAfterAResize) {
    ui::Window window("status");
    window.SetClientSize(300, 100);
    window.SetStatusText("a status text");
    window.Show();
    HWND bar = FindWindowExA(window.Handle(), nullptr, STATUSCLASSNAMEA, nullptr);
    ASSERT_NE(bar, nullptr);
    // Paints whatever is pending, so the update region read later comes from the resize alone.
    UpdateWindow(bar);
    RECT frame{};
    GetWindowRect(window.Handle(), &frame);
    SetWindowPos(window.Handle(), nullptr, 0, 0, frame.right - frame.left + 80,
                 frame.bottom - frame.top + 40, SWP_NOMOVE | SWP_NOZORDER);
    RECT client{};
    GetClientRect(bar, &client);
    RECT toPaint{};
    GetUpdateRect(bar, &toPaint, FALSE);
    // The client area was 300 wide and the frame grew by 80, so the bar has to be 380 wide.
    EXPECT_EQ(ClientRect(bar), (LayoutRect{0, 0, 380, client.bottom}));
    EXPECT_TRUE(EqualRect(&toPaint, &client))
        << toPaint.left << "," << toPaint.top << " " << toPaint.right << "," << toPaint.bottom;
}

TEST(WindowLayout, RefitsALabelToItsTextAndPlacesTheOthersAgain) {
    ui::Window window("label");
    window.SetClientSize(300, 40);
    auto& label = window.Add<ui::Label>("short", ui::TextAlignment::Left);
    label.SetAlign(Alignment::Left);
    auto& rest = window.Add<ui::Panel>(ui::PanelEdge::None);
    rest.SetAlign(Alignment::Fill);

    HFONT font = FontHandleOf(label.Handle());
    const int before = RectInParent(label.Handle()).width;
    EXPECT_EQ(before, ui::TextExtent(label.Handle(), font, "short").cx);
    // The panel takes what the label leaves: with a label 30 wide it would start at 30 and be 270
    // wide.
    EXPECT_EQ(RectInParent(rest.Handle()), (LayoutRect{before, 0, 300 - before, 40}));

    label.SetText("a much longer caption");
    const int after = RectInParent(label.Handle()).width;
    EXPECT_EQ(after, ui::TextExtent(label.Handle(), font, "a much longer caption").cx);
    EXPECT_GT(after, before);
    EXPECT_EQ(RectInParent(label.Handle()), (LayoutRect{0, 0, after, 40}));
    EXPECT_EQ(RectInParent(rest.Handle()), (LayoutRect{after, 0, 300 - after, 40}));
}

TEST(ProgramFiles, FindsTheProgramsFolderAndTellsFilesFromFolders) {
    const std::string folder = ui::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_TRUE(ui::FileExists(folder + "window_tests.exe"));
    // The folder exists, so this fails if FileExists only asks whether the path is there.
    EXPECT_FALSE(ui::FileExists(folder));
    EXPECT_FALSE(ui::FileExists(folder + "no such file.bin"));
}

} // namespace
} // namespace halvex::uitest
