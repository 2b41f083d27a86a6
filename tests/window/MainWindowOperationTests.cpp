/*
 * Runs the window's compressions and decompressions through its own buttons, fields and tabs, then
 * judges them by the files left on disk and the message boxes recorded. Each test gets a temporary
 * folder with a demo ROM; a start helper opens the window and fills one codec's fields, and the
 * test changes what it needs. Clicks are handled before they return, so a dialog's path or a box's
 * answer has to be queued before the click that asks for it. Most tests keep a copy of the ROM
 * from before and compare the whole file with it, which also catches stray writes outside the
 * block.
 */
#include "CodecRuns.h"
#include "DemoRom.h"
#include "GlReadback.h"
#include "MainWindowFixture.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uMain/tiles/TileImage.h"
#include "uMain/tiles/TileImageFile.h"

#include <filesystem>
#include <functional>

namespace halvex::uitest {
namespace {

using samples::Bytes;

// MB_OK is zero, so this also stands for an error box with a lone OK button; ExpectBox compares
// flags exactly.
constexpr UINT ErrorFlags = MB_ICONHAND;
// MB_DEFBUTTON2 makes No the default, so that pressing Enter at the question does not write.
constexpr UINT QuestionFlags = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;

class MainWindowOperations : public MainWindowTest {
protected:
    void SetUp() override { folder.WriteFile("rom.bin", demo::BuildDemoRom()); }

    std::string Path(const std::string& name) const { return folder.Path(name); }
    // Reads the disk at each call, so two calls around an operation compare the file before and
    // after it.
    Bytes Rom() const { return folder.ReadFile("rom.bin"); }

    // Chooses path in the dialog that button opens.
    void Choose(ui::Button& button, const std::string& path) {
        // The answer goes in first: the click returns only after the dialog has been answered, and
        // a dialog that finds no answer fails the test.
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

    // Fills the RLE fields without bringing their page to the front, since messages sent straight
    // to a control reach it whether or not it is shown.
    MainWindow& StartOnRleBlock() {
        MainWindow& window = Start();
        Choose(*window.RleDecompRomBrowse, Path("rom.bin"));
        Choose(*window.RleDecompOutBrowse, Path("out.bin"));
        // Typed with a leading $ here and without it in the preview test; both reach the same
        // block, so both spellings of a hexadecimal offset are covered.
        Type(*window.RleOffsetEdit, "$60000");
        return window;
    }

    // Leaves the text to the caller, because it varies with paths and numbers. The checks are
    // EXPECTs, so one wrong property does not hide the others.
    void ExpectBox(const MessageBoxCall& box, HWND owner, const std::string& caption, UINT flags) {
        EXPECT_EQ(box.owner, owner);
        EXPECT_EQ(box.caption, caption);
        EXPECT_EQ(box.flags, flags);
    }

    samples::TempFolder folder;
};

// A round trip through out.bin: the first click writes entry 1's tiles there, and the second
// encodes that file back into the same entry, using the paths chosen for decompression.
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
    // A box without a queued answer simply returns IDOK, so an unwanted one would pass unnoticed
    // without this check.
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
        // column counts in 288ths of the panel's width, which frees the test from the real client
        // size: in a panel 576 wide, column 154 is read at x = 308. Multiplying first matters, as
        // 154 / 288 is 0 in integers.
        return DrawnColourAt(panel, column * client.width / 288, client.height / 12);
    };
    EXPECT_TRUE(window.Preview.PreviewShown());
    // Fourteen colours over 288 columns take about 20.6 each, so columns 10, 154 and 277 fall near
    // the middle of the first, eighth and last, away from the borders where scaling could shift a
    // pixel.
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
    // RDW_UPDATENOW paints before the call returns, so the next read sees the repainted panel. It
    // must still hold the RLE picture and not entry 1's.
    RedrawWindow(window.Window.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(DrawnColourAt(panel, 20, 10), ColourOf(PreviewPalette[8]));
}

TEST_F(MainWindowOperations, ALongerLzhBlockIsWrittenOnlyAfterAYes) {
    const Bytes before = Rom();
    // Random bytes hardly compress, so their block comes out longer than the one entry 0 has now.
    const Bytes larger = samples::RandomData(2000, 8);
    folder.WriteFile("larger.bin", larger);
    MainWindow& window = StartOnLzhEntry("0");
    Choose(*window.LzhCompInBrowse, Path("larger.bin"));

    dialogs.AnswerMessageBox(IDNO);
    Click(*window.LzhCompressButton);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u) << "no error after the No";
    // This refers into the recorder's vector, which may move its elements when another box is
    // added, so it is used only before the second click.
    const MessageBoxCall& question = dialogs.MessageBoxes()[0];
    ExpectBox(question, window.Window.Handle(), "Confirm", QuestionFlags);
    EXPECT_NE(question.text.find("Write it anyway?"), std::string::npos) << question.text;
    EXPECT_EQ(Rom(), before);

    dialogs.AnswerMessageBox(IDYES);
    Click(*window.LzhCompressButton);
    EXPECT_EQ(dialogs.MessageBoxes().size(), 2u);
    EXPECT_NE(Rom(), before);
    // Decoding through the table into a new file shows that the entry leads to the new block and
    // gives back all 2000 bytes.
    Choose(*window.LzhDecompOutBrowse, Path("back.bin"));
    Click(*window.LzhDecompressButton);
    EXPECT_EQ(folder.ReadFile("back.bin"), larger);
    EXPECT_EQ(dialogs.MessageBoxes().size(), 2u);
}

// A block that only the tightest encoding fits: the question offers it; Yes writes it, No
// writes nothing, and where neither fits the question is the one of old.
TEST_F(MainWindowOperations, TheQuestionOffersATighterBlockWhenOnlyItFits) {
    const Bytes data = samples::TileLikeData(8192, 12);
    folder.WriteFile("tiles.bin", data);
    // Serves as both the expected block and the measure of the room: a gap of exactly this size
    // holds the tightest encoding but not the usual one.
    const Bytes tightest = samples::LzhEncodedBest(data);
    const auto romWithRoom = [&](std::size_t room) {
        // The entry's block lies at offset 14 and takes exactly room bytes of 0x11, so any byte
        // written there shows.
        Bytes rom = samples::RomWithOneEntry(14, static_cast<std::uint32_t>(data.size()),
                                             static_cast<std::uint32_t>(room), Bytes(room, 0x11));
        // Other data follows the block, so the room ends there and not at the end of the file.
        rom.insert(rom.end(), 64, 0x22);
        return rom;
    };
    MainWindow& window = Start();
    SelectTab(*window.LzhTabs, 1);
    Type(*window.LzhTableOffsetEdit, "0");
    Type(*window.LzhTableIndexEdit, "0");
    Type(*window.LzhCompInEdit, Path("tiles.bin"));
    Type(*window.LzhCompRomEdit, Path("rom.bin"));
    // One row per case: the room left for the block, the button pressed, the words the question
    // must end with, and whether the ROM may change.
    struct Outcome {
        const char* name;
        std::size_t room;
        int answer;
        const char* question;
        bool written;
    };
    const Outcome outcomes[] = {
        {"Yes", tightest.size(), IDYES, "Write the tighter block?", true},
        {"No", tightest.size(), IDNO, "Write the tighter block?", false},
        {"neither fits", tightest.size() - 1, IDNO, "Write it anyway?", false},
    };
    for (const Outcome& outcome : outcomes) {
        // Each row starts from a newly built ROM, because the Yes row has overwritten the last
        // one.
        const Bytes before = romWithRoom(outcome.room);
        folder.WriteFile("rom.bin", before);
        // The recorder is never emptied, so boxes are counted from here: the second row starts at
        // 1 and expects 2.
        const std::size_t shown = dialogs.MessageBoxes().size();
        dialogs.AnswerMessageBox(outcome.answer);
        Click(*window.LzhCompressButton);
        ASSERT_EQ(dialogs.MessageBoxes().size(), shown + 1) << outcome.name;
        const MessageBoxCall& question = dialogs.MessageBoxes().back();
        ExpectBox(question, window.Window.Handle(), "Confirm", QuestionFlags);
        EXPECT_TRUE(question.text.ends_with(outcome.question)) << question.text;
        const Bytes after = Rom();
        if (outcome.written) {
            EXPECT_EQ(Bytes(after.begin() + 14,
                            after.begin() + 14 + static_cast<std::ptrdiff_t>(tightest.size())),
                      tightest);
        } else {
            // After a No the whole file is compared, table entry included, and not just the block.
            EXPECT_EQ(after, before) << outcome.name;
        }
    }
}

// The RLE page confirms every compression, and only once the new block is whole on disk: the
// block as it was, and one that changes the ROM.
TEST_F(MainWindowOperations, RleCompressionIsConfirmedOnceTheBlockIsOnDisk) {
    const Bytes before = Rom();
    const std::pair<const char*, Bytes> inputs[] = {
        {"the block as it is", demo::RleArt()},
        {"a smaller block", Bytes(64, 0x11)},
    };
    MainWindow& window = StartOnRleBlock();
    for (const auto& [name, input] : inputs) {
        // Puts the original ROM back, so the second input also replaces the full block and not
        // what the first pass wrote.
        folder.WriteFile("rom.bin", before);
        folder.WriteFile("in.bin", input);
        Choose(*window.RleCompInBrowse, Path("in.bin"));
        Bytes romWhenConfirmed;
        // The observer runs while the box is up, before its answer returns, so it captures the
        // file as the user would find it at that moment. It refers to a local of this pass, so
        // each pass must install its own before its box shows.
        dialogs.WhenMessageBoxShows([&](const MessageBoxCall&) { romWhenConfirmed = Rom(); });
        const std::size_t shown = dialogs.MessageBoxes().size();
        Click(*window.RleCompressButton);
        ASSERT_EQ(dialogs.MessageBoxes().size(), shown + 1) << name;
        const MessageBoxCall& confirmation = dialogs.MessageBoxes().back();
        ExpectBox(confirmation, window.Window.Handle(), "Information",
                  MB_ICONINFORMATION | MB_TOPMOST | MB_OK);
        EXPECT_EQ(confirmation.text, "Succesfully Compressed!") << name;
        EXPECT_EQ(romWhenConfirmed, Rom()) << name << ": the ROM is whole on disk by then";

        // The input is the decompression's output too: the block comes back out as it went in.
        Click(*window.RleDecompressButton);
        EXPECT_EQ(folder.ReadFile("in.bin"), input) << name;
    }
    // The last pass wrote the smaller block, so the ROM has to differ; otherwise the comparisons
    // above would also hold for a compression that wrote nothing.
    EXPECT_NE(Rom(), before);
}

TEST_F(MainWindowOperations, AMissingRomIsMadeWithTheBlockPastItsStartOnlyAfterAYes) {
    folder.WriteFile("in.bin", {0x12, 0x34, 0x56, 0x78});
    MainWindow& window = Start();
    SelectTab(*window.CodecTabs, 1);
    SelectTab(*window.RleTabs, 1);
    // Read as hexadecimal: the question below names the position as 0x100, which is 256 bytes into
    // the file.
    Type(*window.RleOffsetEdit, "100");
    Type(*window.RleCompInEdit, Path("in.bin"));
    Type(*window.RleCompRomEdit, Path("new.bin"));

    dialogs.AnswerMessageBox(IDNO);
    Click(*window.RleCompressButton);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u) << "no error after the No";
    ExpectBox(dialogs.MessageBoxes()[0], window.Window.Handle(), "Confirm", QuestionFlags);
    EXPECT_EQ(dialogs.MessageBoxes()[0].text,
              "'" + Path("new.bin") +
                  "' does not exist. Create it, with the block at position 0x100?");
    // Asking must not leave an empty file behind: the ROM is created only after the Yes.
    EXPECT_FALSE(std::filesystem::exists(Path("new.bin")));

    dialogs.AnswerMessageBox(IDYES);
    Click(*window.RleCompressButton);
    // One question for each click and then the confirmation, which has no queued answer and gets
    // IDOK.
    ASSERT_EQ(dialogs.MessageBoxes().size(), 3u);
    EXPECT_EQ(dialogs.MessageBoxes()[2].caption, "Information");
    // The four input bytes make a 12-byte block, so the file is 256 + 12 = 268 bytes long: the
    // space before the block is part of it.
    EXPECT_EQ(folder.ReadFile("new.bin").size(), 0x100u + 12);
}

// A decompression to a .png name saves the tiles as a picture in the preview palette; a
// compression from one reads it back as the block it replaces decodes to.
TEST_F(MainWindowOperations, PicturesGoOutAndComeBackThroughTheSameFields) {
    const Bytes before = Rom();
    MainWindow& window = StartOnLzhEntry("1");
    Choose(*window.LzhDecompOutBrowse, Path("entry.png"));
    Click(*window.LzhDecompressButton);
    ASSERT_TRUE(dialogs.MessageBoxes().empty());
    // Reads the picture back apart from the window, given the palette and the decoded size, so a
    // fault in saving is not hidden by a matching one in the compression below.
    const Result<ByteStream> picture =
        LoadTileImageFile(Path("entry.png"), PreviewPalette, demo::Entries[1].art().size());
    ASSERT_TRUE(picture) << picture.Error().message;
    EXPECT_EQ(samples::ContentOf(*picture), demo::Entries[1].art());
    EXPECT_TRUE(window.Preview.PreviewShown());

    SelectTab(*window.LzhTabs, 1);
    Choose(*window.LzhCompRomBrowse, Path("rom.bin"));
    // Choosing the decompression's output has also filled the compression's input, so the picture
    // needs no second choice.
    ASSERT_EQ(window.LzhCompInEdit->Text(), Path("entry.png"));
    Click(*window.LzhCompressButton);
    EXPECT_TRUE(dialogs.MessageBoxes().empty());
    EXPECT_EQ(Rom(), before) << "the same tiles went back";

    // A picture of the wrong width is refused in the Error box.
    ByteStream narrow = ByteStream::CreateMemoryCopy(Bytes(4608, 0x11));
    ASSERT_TRUE(SaveTileImageFile(narrow, PreviewPalette, Path("band.png")));
    Choose(*window.LzhCompInBrowse, Path("band.png"));
    Click(*window.LzhCompressButton);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    ExpectBox(dialogs.MessageBoxes()[0], window.Window.Handle(), "Error", ErrorFlags);
    EXPECT_NE(dialogs.MessageBoxes()[0].text.find("band.png"), std::string::npos)
        << dialogs.MessageBoxes()[0].text;
    EXPECT_EQ(Rom(), before);
}

TEST_F(MainWindowOperations, FailuresShowTheErrorBoxAndChangeNoFile) {
    const Bytes before = Rom();
    MainWindow& window = StartOnLzhEntry("0");
    HWND owner = window.Window.Handle();
    Choose(*window.LzhDecompRomBrowse, Path("missing.bin"));
    Click(*window.LzhDecompressButton);
    // The \b deletes the 0 that StartOnLzhEntry typed, which leaves FFFF in the field.
    Type(*window.LzhTableIndexEdit, "\bFFFF"); // an entry beyond the end of the ROM
    // A ROM that exists, so the second failure comes from the entry and not from the missing file
    // chosen above.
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
    // The failed decompression must not leave an out.bin behind, not even an empty one.
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"in.bin", "rom.bin"}));
    EXPECT_EQ(Rom(), before);
}

TEST_F(MainWindowOperations, ARunNoCodeCanHoldIsReportedOnceByTheEncodersOwnBox) {
    const Bytes before = Rom();
    folder.WriteFile("flat.bin", Bytes(70000, 0));
    MainWindow& window = StartOnRleBlock();
    Choose(*window.RleCompInBrowse, Path("flat.bin"));
    Click(*window.RleCompressButton);
    // Exactly one box: the window must not add an error of its own to the encoder's.
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    const MessageBoxCall& notice = dialogs.MessageBoxes()[0];
    ExpectBox(notice, nullptr, "Error", MB_ICONHAND | MB_TOPMOST | MB_OK);
    // 70000 equal bytes are 140000 equal half-bytes, and the number reported is one less.
    EXPECT_EQ(notice.text, "Unsupported repeat count: 139999");
    EXPECT_EQ(Rom(), before);
}

// Enter in a hexadecimal field runs the operation of the page its inner tabs show, whether or
// not that page's button is enabled; other keys only edit.
TEST_F(MainWindowOperations, EnterRunsTheOperationOfTheShownPageEvenWithItsButtonDisabled) {
    // Pointers to members let the same steps run on both codecs. start is a function so that each
    // window is opened only when its own pass begins.
    struct Page {
        const char* name;
        std::function<MainWindow&()> start;
        ui::Edit* MainWindow::*field;
        ui::TabControl* MainWindow::*tabs;
        ui::Edit* MainWindow::*compressionInput;
        ui::Edit* MainWindow::*compressionRom;
        ui::Button* MainWindow::*compressButton;
        Bytes decoded;
    };
    const Page pages[] = {
        {"LZH", [this]() -> MainWindow& { return StartOnLzhEntry("3"); },
         &MainWindow::LzhTableIndexEdit, &MainWindow::LzhTabs, &MainWindow::LzhCompInEdit,
         &MainWindow::LzhCompRomEdit, &MainWindow::LzhCompressButton, demo::Entries[3].art()},
        {"RLE", [this]() -> MainWindow& { return StartOnRleBlock(); }, &MainWindow::RleOffsetEdit,
         &MainWindow::RleTabs, &MainWindow::RleCompInEdit, &MainWindow::RleCompRomEdit,
         &MainWindow::RleCompressButton, demo::RleArt()},
    };
    for (const Page& page : pages) {
        MainWindow& window = page.start();
        const std::size_t shown = dialogs.MessageBoxes().size();
        ui::Edit& field = *(window.*page.field);
        ReleaseKey(field, VK_RETURN);
        // In the RLE pass out.bin still holds the LZH result, so this also shows that the file is
        // replaced.
        EXPECT_EQ(folder.ReadFile("out.bin"), page.decoded) << page.name << ": Decompression shows";

        SelectTab(*(window.*page.tabs), 1);
        (window.*page.compressionInput)->SetText("missing-input.bin");
        (window.*page.compressionRom)->SetText("");
        // The empty ROM field keeps the button disabled. Without this check the test could pass
        // with an enabled button and prove less than its name says.
        ASSERT_FALSE((window.*page.compressButton)->IsEnabled());
        ReleaseKey(field, VK_RETURN);
        ASSERT_EQ(dialogs.MessageBoxes().size(), shown + 1) << page.name << ": compression ran";
        // An error that names the missing input can only come from a compression that really
        // started.
        EXPECT_NE(dialogs.MessageBoxes().back().text.find("missing-input.bin"), std::string::npos)
            << dialogs.MessageBoxes().back().text;

        const std::string text = field.Text();
        // A is a hexadecimal digit, so the field takes it at the caret, which typing has left at
        // the end of the text.
        Type(field, "A");
        ReleaseKey(field, 'A');
        ReleaseKey(field, VK_SPACE);
        EXPECT_EQ(field.Text(), text + "A");
        EXPECT_EQ(dialogs.MessageBoxes().size(), shown + 1) << page.name << ": other keys edit";
    }
}

} // namespace
} // namespace halvex::uitest
