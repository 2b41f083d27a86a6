#include "MainWindowFixture.h"
#include "ui/win32/ProgramFiles.h"

#include <array>
#include <commdlg.h>
#include <filesystem>
#include <fstream>

namespace halvex::uitest {
namespace {

constexpr DWORD OpenFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                            OFN_NOCHANGEDIR | OFN_NONETWORKBUTTON | OFN_EXPLORER | OFN_LONGNAMES |
                            OFN_ENABLESIZING;
constexpr DWORD SaveFlags = OpenFlags & ~static_cast<DWORD>(OFN_FILEMUSTEXIST);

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
    enum class Kind { Nothing, File, Folder };

    explicit BesideTheProgram(Kind kind) : path_(DefaultRomPath()) {
        std::filesystem::remove_all(path_);
        if (kind == Kind::File) {
            std::ofstream(path_, std::ios::binary) << "ROM";
        } else if (kind == Kind::Folder) {
            std::filesystem::create_directory(path_);
        }
    }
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
        EXPECT_EQ(window.OpenDialog.Settings().initialFolder, ui::ProgramFolder());
        EXPECT_EQ(window.SaveDialog.Settings().initialFolder, "");
    }
    EXPECT_TRUE(dialogs.FileDialogs().empty());
    EXPECT_TRUE(dialogs.MessageBoxes().empty());
}

struct BrowseStep {
    ui::Button* MainWindow::*button;
    std::optional<std::string> answer;
    const char* offered; // the name the dialog starts with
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
    const BesideTheProgram nothing(BesideTheProgram::Kind::Nothing);
    MainWindow& window = Start();
    for (const BrowseStep& step : BrowseSteps) {
        const std::size_t stepIndex = static_cast<std::size_t>(&step - BrowseSteps);
        dialogs.AnswerFileDialog(step.answer);
        Click(*(window.*step.button));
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
        EXPECT_EQ(call.request.flags, open ? OpenFlags : SaveFlags);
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

    Type(*window.RleCompInEdit, "in");
    Type(*window.LzhTableOffsetEdit, "10000");
    Type(*window.RleOffsetEdit, "60000");
    EXPECT_EQ(EnabledOf(window), Enabled{}) << "the hexadecimal fields play no part";
    EXPECT_TRUE(dialogs.MessageBoxes().empty());
}

} // namespace
} // namespace halvex::uitest
