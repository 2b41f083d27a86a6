// The window's OpenGL preview: started when the window is first shown, black until the first
// preview, drawn again whenever the panel is uncovered or resized, and a clear error and a close
// when OpenGL cannot be had.
#include "CodecRuns.h"
#include "GlReadback.h"
#include "MainWindowFixture.h"
#include "uMain/tiles/TileImage.h"
#include "ui/win32/MessageLoop.h"

namespace halvex::uitest {
namespace {

constexpr Colour Black{0, 0, 0};

void Pump() {
    for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) {
        DispatchMessageA(&message);
    }
}

// A white window over the whole screen, shown and then closed, as a file dialog is.
void CoverAndUncover() {
    HWND cover = CreateWindowExA(WS_EX_TOPMOST, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    UpdateWindow(cover);
    Pump();
    DestroyWindow(cover);
    Pump();
}

class MainWindowPreview : public MainWindowTest, public testing::WithParamInterface<PreviewOutput> {
protected:
    MainWindow& StartWithOutput() { return Start({{}, GetParam(), nullptr}); }

    Colour ColourAt(const MainWindow& window, double across, double down) {
        const HWND panel = window.PreviewPanel->Handle();
        const LayoutRect client = ClientRect(panel);
        return DrawnColourAt(panel, static_cast<int>(across * client.width),
                             static_cast<int>(down * client.height));
    }
};

TEST_P(MainWindowPreview, StartsBlackWithNothingToRepaint) {
    MainWindow& window = StartWithOutput();
    ASSERT_TRUE(dialogs.MessageBoxes().empty());
    EXPECT_NE(window.Preview.PreviewDC(), nullptr);
    EXPECT_NE(window.Preview.PreviewContext(), nullptr);
    EXPECT_FALSE(window.Preview.PreviewShown());
    EXPECT_EQ(ColourAt(window, 0.5, 0.5), Black);
}

// Nothing that covered the panel stays in it: black before the first preview, the tiles after.
TEST_P(MainWindowPreview, DrawsThePanelAgainWhenUncoveredOrResized) {
    MainWindow& window = StartWithOutput();
    Pump();
    CoverAndUncover();
    EXPECT_EQ(ColourAt(window, 0.5, 0.5), Black);

    // A band of palette colour 9 above one of colour 11.
    samples::Bytes data(2 * BandBytes, 0x99);
    std::fill(data.begin() + BandBytes, data.end(), 0xBB);
    ByteStream stream = samples::MemoryStreamOf(data);
    window.Preview.ShowTilePreview(stream);
    const Colour top = ColourOf(PreviewPalette[9]);
    const Colour bottom = ColourOf(PreviewPalette[11]);
    CoverAndUncover();
    EXPECT_EQ(ColourAt(window, 0.1, 0.1), top);
    EXPECT_EQ(ColourAt(window, 0.9, 0.9), bottom);

    RECT frame{};
    GetWindowRect(window.Window.Handle(), &frame);
    SetWindowPos(window.Window.Handle(), nullptr, 0, 0, frame.right - frame.left + 120,
                 frame.bottom - frame.top + 90, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(ColourAt(window, 0.05, 0.05), top);
    EXPECT_EQ(ColourAt(window, 0.95, 0.45), top);
    EXPECT_EQ(ColourAt(window, 0.95, 0.95), bottom);
}

TEST_P(MainWindowPreview, AMissingOpenGlLibraryIsShownAndTheWindowCloses) {
    MainWindow& window = Start({{"halvex-no-such-opengl.dll", "GLU32.dll"}, GetParam(), nullptr});
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    const MessageBoxCall& box = dialogs.MessageBoxes()[0];
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.owner, window.Window.Handle());
    EXPECT_EQ(box.flags, static_cast<UINT>(MB_ICONHAND | MB_OK));
    EXPECT_NE(box.text.find("\"halvex-no-such-opengl.dll\" cannot be loaded"), std::string::npos)
        << box.text;

    // The close that start-up asked for ends the message loop; nothing was made, so nothing is
    // released.
    ui::RunMessageLoop(window.Window);
    EXPECT_EQ(window.Preview.PreviewDC(), nullptr);
    EXPECT_EQ(window.Preview.PreviewContext(), nullptr);
    EXPECT_EQ(dialogs.MessageBoxes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothOutputs, MainWindowPreview,
                         testing::Values(PreviewOutput::Panel, PreviewOutput::Offscreen),
                         OutputName);

} // namespace
} // namespace halvex::uitest
