/*
 * Clicks and types in a real main window and checks its eight path fields, its four action buttons
 * and the requests it makes to the file dialogs. Most tests run on scripted dialogs: an answer is
 * queued, a browse button is clicked, then the recorded request and the window's state are
 * compared with a table. Showing the window fills in defaults from a file on disk, so that file
 * has to be set up or removed first. The last test uses the system's own dialogs, which hold up
 * the test's thread, so a second thread plays the user.
 */
#include "MainWindowFixture.h"
#include "TempFolder.h"
#include "ui/win32/ProgramFiles.h"

#include <array>
#include <commdlg.h>
#include <filesystem>
#include <fstream>
#include <thread>

namespace halvex::uitest {
namespace {

// The eight path fields and the four action buttons, in one order for the tables below.
constexpr std::array<ui::Edit * MainWindow::*, 8> PathFields = {
    &MainWindow::LzhDecompRomEdit, &MainWindow::LzhDecompOutEdit, &MainWindow::LzhCompInEdit,
    &MainWindow::LzhCompRomEdit,   &MainWindow::RleDecompRomEdit, &MainWindow::RleDecompOutEdit,
    &MainWindow::RleCompInEdit,    &MainWindow::RleCompRomEdit};
constexpr std::array<ui::Button * MainWindow::*, 4> ActionButtons = {
    &MainWindow::LzhDecompressButton, &MainWindow::LzhCompressButton,
    &MainWindow::RleDecompressButton, &MainWindow::RleCompressButton};

using FieldTexts = std::array<std::string, 8>;
using Enabled = std::array<bool, 4>;

FieldTexts TextsOf(const MainWindow& window) {
    FieldTexts texts;
    for (std::size_t index = 0; index < PathFields.size(); ++index) {
        texts[index] = (window.*PathFields[index])->Text();
    }
    return texts;
}

Enabled EnabledOf(const MainWindow& window) {
    Enabled enabled{};
    for (std::size_t index = 0; index < ActionButtons.size(); ++index) {
        enabled[index] = (window.*ActionButtons[index])->IsEnabled();
    }
    return enabled;
}

// Puts a file or a folder named "tf3.bin" beside the program for as long as it lives.
class BesideTheProgram {
public:
    // Folder has the right name but is no file, which tells a file check from a plain existence
    // check.
    enum class Kind { Nothing, File, Folder };

    // Whatever is at the path goes first, so Nothing needs no step of its own. This remove_all
    // throws on failure, which stops a test whose starting state can't be reached.
    explicit BesideTheProgram(Kind kind) : path_(DefaultRomPath()) {
        std::filesystem::remove_all(path_);
        if (kind == Kind::File) {
            // The temporary stream closes at the end of the statement, so the file is complete
            // before a window looks for it.
            std::ofstream(path_, std::ios::binary) << "ROM";
        } else if (kind == Kind::Folder) {
            std::filesystem::create_directory(path_);
        }
    }
    // A destructor must not throw, hence the overload that reports errors through a code. Removal
    // keeps the file from filling ROM fields in later tests.
    ~BesideTheProgram() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BesideTheProgram(const BesideTheProgram&) = delete;
    BesideTheProgram& operator=(const BesideTheProgram&) = delete;

private:
    std::filesystem::path path_;
};

using MainWindowFields = MainWindowTest;

TEST_F(MainWindowFields, DefaultRomPathIsTf3BinBesideTheProgram) {
    EXPECT_EQ(DefaultRomPath(), ui::ProgramFolder() + "tf3.bin");
    EXPECT_TRUE(ui::FileExists(ui::ProgramFolder() + "window_tests.exe"));
}

// The four ROM fields are indexes 0, 3, 4 and 7, so only those hold rom in the File case; an
// absent file or a folder leaves them empty.
TEST_F(MainWindowFields, StartUpFillsTheRomFieldsOnlyWithAnExistingFile) {
    using Kind = BesideTheProgram::Kind;
    const std::string rom = DefaultRomPath();
    const std::pair<Kind, FieldTexts> cases[] = {
        {Kind::Nothing, {}},
        {Kind::File, {rom, "", "", rom, rom, "", "", rom}},
        {Kind::Folder, {}},
    };
    for (const auto& [kind, expected] : cases) {
        const BesideTheProgram beside(kind);
        MainWindow window(dialogs);
        EXPECT_EQ(TextsOf(window), FieldTexts{}) << "nothing before the window is shown";
        EXPECT_EQ(window.OpenDialog.Settings().initialFolder, "");
        window.Window.Show();
        EXPECT_EQ(TextsOf(window), expected) << static_cast<int>(kind);
        EXPECT_EQ(EnabledOf(window), Enabled{}) << static_cast<int>(kind);
        for (ui::Edit* hex :
             {window.LzhTableOffsetEdit, window.LzhTableIndexEdit, window.RleOffsetEdit}) {
            EXPECT_EQ(hex->Text(), "");
        }
        // The open dialog gets its folder in all three cases, whether or not a ROM is found; the
        // save dialog's stays empty.
        EXPECT_EQ(window.OpenDialog.Settings().initialFolder, ui::ProgramFolder());
        EXPECT_EQ(window.SaveDialog.Settings().initialFolder, "");
    }
    EXPECT_TRUE(dialogs.FileDialogs().empty());
    EXPECT_TRUE(dialogs.MessageBoxes().empty());
}

// One click in a single running story: fields and enabled are the whole state, including what
// earlier steps left, so adding or removing a step can change those after it.
struct BrowseStep {
    ui::Button* MainWindow::*button;
    std::optional<std::string> answer;
    // The open and the save dialog each offer the name last chosen in that same dialog, and a
    // cancel clears it. Counting from 0, step 3 saves b.bin, step 6 is offered b.bin and cancels,
    // and step 7 is offered nothing.
    const char* offered; // the name the dialog starts with
    // A choice goes into two fields of the same codec: a ROM into 0 and 3 or 4 and 7, a block file
    // into 1 and 2 or 5 and 6. Step 5 thus puts c.bin over b.bin in 1 and 2.
    FieldTexts fields;   // after the step
    Enabled enabled;     // after the step
    ui::FileDialogKind kind;
};

using enum ui::FileDialogKind;

// A user who cancels each dialog once and then chooses a file. Fields in the order of
// PathFields: LZH ROM, output, input, ROM; then the same for RLE.
const BrowseStep BrowseSteps[] = {
    {&MainWindow::LzhDecompRomBrowse, std::nullopt, "", {}, {}, Open},
    {&MainWindow::LzhDecompRomBrowse, "a.bin", "", {"a.bin", "", "", "a.bin"}, {}, Open},
    {&MainWindow::LzhDecompOutBrowse, std::nullopt, "", {"a.bin", "", "", "a.bin"}, {}, Save},
    {&MainWindow::LzhDecompOutBrowse,
     "b.bin",
     "",
     {"a.bin", "b.bin", "b.bin", "a.bin"},
     {true, true, false, false},
     Save},
    {&MainWindow::LzhCompInBrowse,
     std::nullopt,
     "a.bin",
     {"a.bin", "b.bin", "b.bin", "a.bin"},
     {true, true, false, false},
     Open},
    {&MainWindow::LzhCompInBrowse,
     "c.bin",
     "",
     {"a.bin", "c.bin", "c.bin", "a.bin"},
     {true, true, false, false},
     Open},
    {&MainWindow::LzhCompRomBrowse,
     std::nullopt,
     "b.bin",
     {"a.bin", "c.bin", "c.bin", "a.bin"},
     {true, true, false, false},
     Save},
    {&MainWindow::LzhCompRomBrowse,
     "d.bin",
     "",
     {"d.bin", "c.bin", "c.bin", "d.bin"},
     {true, true, false, false},
     Save},
    {&MainWindow::RleDecompRomBrowse,
     std::nullopt,
     "c.bin",
     {"d.bin", "c.bin", "c.bin", "d.bin"},
     {true, true, false, false},
     Open},
    {&MainWindow::RleDecompRomBrowse,
     "e.bin",
     "",
     {"d.bin", "c.bin", "c.bin", "d.bin", "e.bin", "", "", "e.bin"},
     {true, true, false, false},
     Open},
    {&MainWindow::RleDecompOutBrowse,
     std::nullopt,
     "d.bin",
     {"d.bin", "c.bin", "c.bin", "d.bin", "e.bin", "", "", "e.bin"},
     {true, true, false, false},
     Save},
    {&MainWindow::RleDecompOutBrowse,
     "f.bin",
     "",
     {"d.bin", "c.bin", "c.bin", "d.bin", "e.bin", "f.bin", "f.bin", "e.bin"},
     {true, true, true, true},
     Save},
    {&MainWindow::RleCompInBrowse,
     std::nullopt,
     "e.bin",
     {"d.bin", "c.bin", "c.bin", "d.bin", "e.bin", "f.bin", "f.bin", "e.bin"},
     {true, true, true, true},
     Open},
    {&MainWindow::RleCompInBrowse,
     "g.bin",
     "",
     {"d.bin", "c.bin", "c.bin", "d.bin", "e.bin", "g.bin", "g.bin", "e.bin"},
     {true, true, true, true},
     Open},
    {&MainWindow::RleCompRomBrowse,
     std::nullopt,
     "f.bin",
     {"d.bin", "c.bin", "c.bin", "d.bin", "e.bin", "g.bin", "g.bin", "e.bin"},
     {true, true, true, true},
     Save},
    {&MainWindow::RleCompRomBrowse,
     "h.bin",
     "",
     {"d.bin", "c.bin", "c.bin", "d.bin", "h.bin", "g.bin", "g.bin", "h.bin"},
     {true, true, true, true},
     Save},
};

TEST_F(MainWindowFields, BrowseButtonsFillTheirTwoFieldsThroughTheirDialog) {
    // A default ROM would fill four fields at start-up and break the table's first step, which
    // expects them all empty.
    const BesideTheProgram nothing(BesideTheProgram::Kind::Nothing);
    MainWindow& window = Start();
    for (const BrowseStep& step : BrowseSteps) {
        const std::size_t stepIndex = static_cast<std::size_t>(&step - BrowseSteps);
        dialogs.AnswerFileDialog(step.answer);
        Click(*(window.*step.button));
        // One click must open exactly one dialog. Going on after a miss would compare the step
        // with an older call, or call back() on nothing.
        ASSERT_EQ(dialogs.FileDialogs().size(), stepIndex + 1);
        const FileDialogCall& call = dialogs.FileDialogs().back();
        const bool open = step.kind == Open;
        EXPECT_EQ(call.kind, step.kind) << "step " << stepIndex;
        EXPECT_EQ(call.request.owner, window.Window.Handle());
        EXPECT_EQ(call.request.title, open ? "Please, select Thunder Force III ROM..."
                                           : "Please, select where you want to save...");
        // The files of decoded blocks may be pictures of their tiles; ROMs are not.
        const bool blockFile = step.button == &MainWindow::LzhDecompOutBrowse ||
                               step.button == &MainWindow::LzhCompInBrowse ||
                               step.button == &MainWindow::RleDecompOutBrowse ||
                               step.button == &MainWindow::RleCompInBrowse;
        EXPECT_EQ(call.request.filter, blockFile
                                           ? "Bin Files (*.bin)|*.bin|PNG Images (*.png)|*.png"
                                           : "Bin Files (*.bin)|*.bin");
        EXPECT_EQ(call.request.defaultExtension, "bin");
        EXPECT_EQ(call.request.initialFolder, open ? ui::ProgramFolder() : "");
        EXPECT_EQ(call.request.fileName, step.offered) << "step " << stepIndex;
        EXPECT_EQ(TextsOf(window), step.fields) << "step " << stepIndex;
        EXPECT_EQ(EnabledOf(window), step.enabled) << "step " << stepIndex;
    }
    EXPECT_TRUE(dialogs.MessageBoxes().empty());
}

TEST_F(MainWindowFields, TypingEnablesTheActionButtonOnceBothPathsHoldText) {
    MainWindow& window = Start();
    ui::Button& compress = *window.LzhCompressButton;
    Type(*window.LzhCompInEdit, "in");
    EXPECT_FALSE(compress.IsEnabled()) << "the ROM field is still empty";
    Type(*window.LzhCompRomEdit, " ");
    EXPECT_TRUE(compress.IsEnabled()) << "a space is text";
    Type(*window.LzhCompInEdit, "\b");
    EXPECT_EQ(window.LzhCompInEdit->Text(), "i");
    EXPECT_TRUE(compress.IsEnabled());
    Type(*window.LzhCompInEdit, "\b");
    EXPECT_EQ(window.LzhCompInEdit->Text(), "");
    EXPECT_FALSE(compress.IsEnabled());

    // LzhCompRomEdit still holds its space and RleCompInEdit now gets text, so both compress
    // buttons lack just one path; the offsets must not stand in for it.
    Type(*window.RleCompInEdit, "in");
    Type(*window.LzhTableOffsetEdit, "10000");
    Type(*window.RleOffsetEdit, "60000");
    EXPECT_EQ(EnabledOf(window), Enabled{}) << "the hexadecimal fields play no part";
    EXPECT_TRUE(dialogs.MessageBoxes().empty());
}

// A user at the system's own file dialog, on a thread of its own while the dialog runs on the
// test's: enters each name in turn and presses OK, and answers each message box with OK.
class DialogUser {
public:
    DialogUser(std::string title, std::vector<std::string> names)
        : title_(std::move(title)), names_(std::move(names)), thread_([this] { Run(); }) {}
    // A thread still joinable at destruction would end the program. Each wait in Run is bounded,
    // so the join returns even if no dialog ever appears.
    ~DialogUser() { thread_.join(); }
    DialogUser(const DialogUser&) = delete;
    DialogUser& operator=(const DialogUser&) = delete;

    // Message boxes the dialog showed; read once the dialog has returned.
    int Refusals() const { return refusals_; }

private:
    void Run() {
        // #32770 is the window class of Windows dialogs and also of message boxes, so the title is
        // needed to pick the right one.
        HWND dialog = WaitFor([this] { return FindWindowA("#32770", title_.c_str()); });
        for (const std::string& name : names_) {
            if (dialog == nullptr || !IsWindow(dialog)) {
                return;
            }
            // The name field of the explorer-style dialog.
            HWND field = GetDlgItem(dialog, cmb13) != nullptr ? GetDlgItem(dialog, cmb13)
                                                              : GetDlgItem(dialog, edt1);
            SetWindowTextA(field, name.c_str());
            // Posted, not sent: sending would wait for the handling of OK, and that waits in a
            // modal box when the name is refused, which this thread has to close.
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            // Either the dialog closes or a box tells why it does not.
            HWND box = WaitFor([dialog] {
                // Three outcomes share one handle: null keeps the poll going, a real window is the
                // message box, and HWND_MESSAGE, which is no such window, marks the dialog as
                // gone.
                HWND shown = nullptr;
                for (HWND window = FindWindowA("#32770", nullptr); window != nullptr;
                     window = FindWindowExA(nullptr, window, "#32770", nullptr)) {
                    // The file dialog is of the same class, as other programs' dialogs may be;
                    // ownership singles out the box this dialog raised.
                    if (GetWindow(window, GW_OWNER) == dialog && IsWindowVisible(window)) {
                        shown = window;
                    }
                }
                return IsWindow(dialog) ? shown : HWND_MESSAGE;
            });
            if (box == HWND_MESSAGE) {
                return;
            }
            ++refusals_;
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            // The next name has to wait until this box is gone, or the following search could find
            // it again and count it twice.
            WaitFor([box] { return IsWindow(box) ? nullptr : HWND_MESSAGE; });
        }
        // With the names used up and the dialog still open, cancelling lets the click on the
        // test's thread return, so the test can fail instead of hanging.
        if (dialog != nullptr && IsWindow(dialog)) {
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }

    // Polls found until it gives a window, for at most 20 s.
    template <typename Find> static HWND WaitFor(Find found) {
        for (int tries = 0; tries < 400; ++tries) {
            if (HWND window = found()) {
                return window;
            }
            Sleep(50);
        }
        return nullptr;
    }

    std::string title_;
    std::vector<std::string> names_;
    int refusals_ = 0;
    // Has to stay last: members are initialised in this order, and Run reads the others as soon as
    // the thread starts.
    std::thread thread_;
};

// What the dialogs' settings do, through the system's dialogs: the open dialog takes only a file
// that exists, the save dialog a new one too.
TEST(MainWindowDialogs, TheOpenDialogRefusesAMissingFileAndTheSaveDialogTakesANewOne) {
    samples::TempFolder folder;
    folder.WriteFile("rom.bin", {1, 2, 3});
    ui::SystemDialogs dialogs;
    MainWindow window(dialogs);
    window.Window.Show();
    {
        // The user must exist before the click, which returns only when the dialog has closed.
        // Here missing.bin raises one box, then rom.bin is accepted, hence one refusal.
        const DialogUser user("Please, select Thunder Force III ROM...",
                              {folder.Path("missing.bin"), folder.Path("rom.bin")});
        Click(*window.LzhDecompRomBrowse);
        EXPECT_EQ(user.Refusals(), 1);
    }
    EXPECT_EQ(window.LzhDecompRomEdit->Text(), folder.Path("rom.bin"));
    {
        const DialogUser user("Please, select where you want to save...", {folder.Path("new.bin")});
        Click(*window.LzhDecompOutBrowse);
        EXPECT_EQ(user.Refusals(), 0);
    }
    EXPECT_EQ(window.LzhDecompOutEdit->Text(), folder.Path("new.bin"));
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"rom.bin"}) << "choosing writes nothing";
}

} // namespace
} // namespace halvex::uitest
