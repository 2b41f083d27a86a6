// The window's OpenGL preview: started when the window is first shown, black until the first
// preview, and a clear error and a close when OpenGL cannot be had.
#include "GlReadback.h"
#include "MainWindowFixture.h"
#include "ui/win32/MessageLoop.h"

namespace halvex::uitest {
namespace {

using MainWindowPreview = MainWindowTest;

TEST_F(MainWindowPreview, StartsBlackWithNothingToRepaint) {
    MainWindow& window = Start();
    ASSERT_TRUE(dialogs.MessageBoxes().empty());
    EXPECT_NE(window.Preview.PreviewDC, nullptr);
    EXPECT_NE(window.Preview.PreviewContext, nullptr);
    EXPECT_FALSE(window.Preview.PreviewShown);
    const LayoutRect client = ClientRect(window.PreviewPanel->Handle());
    EXPECT_EQ(DrawnColourAt(window.PreviewPanel->Handle(), client.width / 2, client.height / 2),
              (Colour{0, 0, 0}));
}

TEST_F(MainWindowPreview, AMissingOpenGlLibraryIsShownAndTheWindowCloses) {
    MainWindow& window = Start({"halvex-no-such-opengl.dll", "GLU32.dll"});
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
    EXPECT_EQ(window.Preview.PreviewDC, nullptr);
    EXPECT_EQ(window.Preview.PreviewContext, nullptr);
    EXPECT_EQ(dialogs.MessageBoxes().size(), 1u);
}

} // namespace
} // namespace halvex::uitest
