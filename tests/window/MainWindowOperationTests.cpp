#include "DemoRom.h"
#include "GlReadback.h"
#include "MainWindowFixture.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uMain/tiles/TileImage.h"

namespace halvex::uitest {
namespace {

using samples::Bytes;

constexpr UINT ErrorFlags = MB_ICONHAND;
constexpr UINT QuestionFlags = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

class MainWindowOperations : public MainWindowTest {
protected:
    void SetUp() override { folder.WriteFile("rom.bin", demo::BuildDemoRom()); }

    std::string Path(const std::string& name) const { return folder.Path(name); }
    Bytes Rom() const { return folder.ReadFile("rom.bin"); }

    // Chooses path in the dialog that button opens.
    void Choose(ui::Button& button, const std::string& path) {
        dialogs.AnswerFileDialog(path);
        Click(button);
    }

    // The LZH page set up for entry index of the demo table: the demo ROM, and out.bin as the
    // output of decompression and the input of compression.
    MainWindow& StartOnLzhEntry(const char* index) {
        MainWindow& window = Start();
        Choose(*window.LzhDecompRomBrowse, Path("rom.bin"));
        Choose(*window.LzhDecompOutBrowse, Path("out.bin"));
        Type(*window.LzhTableOffsetEdit, "10000");
        Type(*window.LzhTableIndexEdit, index);
        return window;
    }

    MainWindow& StartOnRleBlock() {
        MainWindow& window = Start();
        Choose(*window.RleDecompRomBrowse, Path("rom.bin"));
        Choose(*window.RleDecompOutBrowse, Path("out.bin"));
        Type(*window.RleOffsetEdit, "$60000");
        return window;
    }

    void ExpectBox(const MessageBoxCall& box, HWND owner, const std::string& caption, UINT flags) {
        EXPECT_EQ(box.owner, owner);
        EXPECT_EQ(box.caption, caption);
        EXPECT_EQ(box.flags, flags);
    }

    samples::TempFolder folder;
};

TEST_F(MainWindowOperations, LzhButtonsDecompressAnEntryAndCompressItBack) {
    const Bytes before = Rom();
    MainWindow& window = StartOnLzhEntry("1");
    ASSERT_TRUE(window.LzhDecompressButton->IsEnabled());
    Click(*window.LzhDecompressButton);
    EXPECT_EQ(folder.ReadFile("out.bin"), demo::Entries[1].art());

    ASSERT_TRUE(window.LzhCompressButton->IsEnabled());
    Click(*window.LzhCompressButton);
    // The demo ROM was made by the same encoder, so it comes back byte for byte.
    EXPECT_EQ(Rom(), before);
    EXPECT_TRUE(dialogs.MessageBoxes().empty()) << "success shows nothing";
}

// Both decompressions show their tiles before the file is saved; a paint redraws the latest.
TEST_F(MainWindowOperations, DecompressionsShowTheirTilesInThePreview) {
    MainWindow& window = StartOnLzhEntry("1");
    Click(*window.LzhDecompressButton);
    const HWND panel = window.PreviewPanel->Handle();
    const LayoutRect client = ClientRect(panel);
    // Entry 1 begins with a ramp of palette colours 2 to 15 across its first rows.
    const auto rampColourAt = [&](int column) {
        return DrawnColourAt(panel, column * client.width / 288, client.height / 12);
    };
    EXPECT_TRUE(window.Preview.PreviewShown());
    EXPECT_EQ(rampColourAt(10), ColourOf(PreviewPalette[2]));
    EXPECT_EQ(rampColourAt(154), ColourOf(PreviewPalette[9]));
    EXPECT_EQ(rampColourAt(277), ColourOf(PreviewPalette[15]));

    SelectTab(*window.CodecTabs, 1);
    Choose(*window.RleDecompRomBrowse, Path("rom.bin"));
    Choose(*window.RleDecompOutBrowse, Path("rle.bin"));
    Type(*window.RleOffsetEdit, "60000");
    Click(*window.RleDecompressButton);
    // The sunset's top rows are dark red, the sea at its bottom blue.
    EXPECT_EQ(DrawnColourAt(panel, 20, 10), ColourOf(PreviewPalette[8]));
    EXPECT_EQ(DrawnColourAt(panel, 60, client.height - 12), ColourOf(PreviewPalette[5]));
    RedrawWindow(window.Window.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(DrawnColourAt(panel, 20, 10), ColourOf(PreviewPalette[8]));
}

TEST_F(MainWindowOperations, ALongerLzhBlockIsWrittenOnlyAfterAYes) {
    const Bytes before = Rom();
    const Bytes larger = samples::RandomData(2000, 8);
    folder.WriteFile("larger.bin", larger);
    MainWindow& window = StartOnLzhEntry("0");
    Choose(*window.LzhCompInBrowse, Path("larger.bin"));

    dialogs.AnswerMessageBox(IDNO);
    Click(*window.LzhCompressButton);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u) << "no error after the No";
    const MessageBoxCall& question = dialogs.MessageBoxes()[0];
    ExpectBox(question, window.Window.Handle(), "Confirm", QuestionFlags);
    EXPECT_NE(question.text.find("Write it anyway?"), std::string::npos) << question.text;
    EXPECT_EQ(Rom(), before);

    dialogs.AnswerMessageBox(IDYES);
    Click(*window.LzhCompressButton);
    EXPECT_EQ(dialogs.MessageBoxes().size(), 2u);
    EXPECT_NE(Rom(), before);
    Choose(*window.LzhDecompOutBrowse, Path("back.bin"));
    Click(*window.LzhDecompressButton);
    EXPECT_EQ(folder.ReadFile("back.bin"), larger);
    EXPECT_EQ(dialogs.MessageBoxes().size(), 2u);
}

TEST_F(MainWindowOperations, RleButtonsDecompressTheBlockAndConfirmItsCompression) {
    const Bytes before = Rom();
    MainWindow& window = StartOnRleBlock();
    Click(*window.RleDecompressButton);
    EXPECT_EQ(folder.ReadFile("out.bin"), demo::RleArt());
    EXPECT_TRUE(dialogs.MessageBoxes().empty());

    Bytes romWhenConfirmed;
    dialogs.WhenMessageBoxShows([&](const MessageBoxCall&) { romWhenConfirmed = Rom(); });
    Click(*window.RleCompressButton);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    const MessageBoxCall& confirmation = dialogs.MessageBoxes()[0];
    ExpectBox(confirmation, window.Window.Handle(), "Information",
              MB_ICONINFORMATION | MB_TOPMOST | MB_OK);
    EXPECT_EQ(confirmation.text, "Succesfully Compressed!");
    EXPECT_EQ(romWhenConfirmed, before) << "the ROM is whole on disk when the box shows";
}

TEST_F(MainWindowOperations, RleConfirmationComesAfterTheNewBlockIsOnDisk) {
    const Bytes before = Rom();
    const Bytes smaller(64, 0x11);
    folder.WriteFile("smaller.bin", smaller);
    MainWindow& window = StartOnRleBlock();
    Choose(*window.RleCompInBrowse, Path("smaller.bin"));
    Bytes romWhenConfirmed;
    dialogs.WhenMessageBoxShows([&](const MessageBoxCall&) { romWhenConfirmed = Rom(); });
    Click(*window.RleCompressButton);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes()[0].caption, "Information");
    EXPECT_NE(Rom(), before);
    EXPECT_EQ(romWhenConfirmed, Rom());

    // The input is also the output of the decompression now.
    folder.WriteFile("smaller.bin", {});
    Click(*window.RleDecompressButton);
    EXPECT_EQ(folder.ReadFile("smaller.bin"), smaller);
}

TEST_F(MainWindowOperations, FailuresShowTheErrorBoxAndChangeNoFile) {
    const Bytes before = Rom();
    MainWindow& window = StartOnLzhEntry("0");
    HWND owner = window.Window.Handle();
    Choose(*window.LzhDecompRomBrowse, Path("missing.bin"));
    Click(*window.LzhDecompressButton);
    Type(*window.LzhTableIndexEdit, "\bFFFF"); // an entry beyond the end of the ROM
    Choose(*window.LzhCompRomBrowse, Path("rom.bin"));
    folder.WriteFile("in.bin", Bytes(100, 1));
    Choose(*window.LzhCompInBrowse, Path("in.bin"));
    Click(*window.LzhCompressButton);

    const std::vector<MessageBoxCall>& boxes = dialogs.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const MessageBoxCall& box : boxes) {
        ExpectBox(box, owner, "Error", ErrorFlags);
    }
    EXPECT_NE(boxes[0].text.find("missing.bin"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[1].text.find("entry 0xFFFF"), std::string::npos) << boxes[1].text;
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"in.bin", "rom.bin"}));
    EXPECT_EQ(Rom(), before);
}

TEST_F(MainWindowOperations, ARunNoCodeCanHoldIsReportedOnceByTheEncodersOwnBox) {
    const Bytes before = Rom();
    folder.WriteFile("flat.bin", Bytes(70000, 0));
    MainWindow& window = StartOnRleBlock();
    Choose(*window.RleCompInBrowse, Path("flat.bin"));
    Click(*window.RleCompressButton);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    const MessageBoxCall& notice = dialogs.MessageBoxes()[0];
    ExpectBox(notice, nullptr, "Error", MB_ICONHAND | MB_TOPMOST | MB_OK);
    EXPECT_NE(notice.text.find("Unsupported repeat count"), std::string::npos) << notice.text;
    EXPECT_EQ(Rom(), before);
}

TEST_F(MainWindowOperations, EnterRunsTheOperationOfTheShownPageEvenWithItsButtonDisabled) {
    MainWindow& window = StartOnLzhEntry("3");
    ReleaseKey(*window.LzhTableIndexEdit, VK_RETURN);
    EXPECT_EQ(folder.ReadFile("out.bin"), demo::Entries[3].art()) << "Decompression is shown";

    SelectTab(*window.LzhTabs, 1);
    window.LzhCompInEdit->SetText("");
    Type(*window.LzhCompInEdit, "missing-input.bin");
    window.LzhCompRomEdit->SetText("");
    ASSERT_FALSE(window.LzhCompressButton->IsEnabled());
    ReleaseKey(*window.LzhTableOffsetEdit, VK_RETURN);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u) << "the compression ran";
    EXPECT_NE(dialogs.MessageBoxes()[0].text.find("missing-input.bin"), std::string::npos)
        << dialogs.MessageBoxes()[0].text;

    Type(*window.LzhTableIndexEdit, "A");
    ReleaseKey(*window.LzhTableIndexEdit, 'A');
    ReleaseKey(*window.LzhTableIndexEdit, VK_SPACE);
    EXPECT_EQ(window.LzhTableIndexEdit->Text(), "3A");
    EXPECT_EQ(dialogs.MessageBoxes().size(), 1u) << "other keys only edit";
}

TEST_F(MainWindowOperations, EnterInTheRleOffsetFollowsTheRleTabs) {
    MainWindow& window = StartOnRleBlock();
    ReleaseKey(*window.RleOffsetEdit, VK_RETURN);
    EXPECT_EQ(folder.ReadFile("out.bin"), demo::RleArt());
    EXPECT_TRUE(dialogs.MessageBoxes().empty());

    SelectTab(*window.RleTabs, 1);
    ReleaseKey(*window.RleOffsetEdit, VK_RETURN);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.MessageBoxes()[0].caption, "Information");
}

} // namespace
} // namespace halvex::uitest
