// File names outside the system's code page, chosen in the window's dialogs, reach the files and
// the messages unchanged.
#include "DemoRom.h"
#include "MainWindowFixture.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uCompression/ByteStream.h"
#include "uCompression/FileSave.h"

#include <filesystem>

namespace halvex::uitest {
namespace {

using samples::Bytes;

Bytes ReadBack(const std::string& path) {
    ByteStream stream = ByteStream::OpenRead(path);
    Bytes bytes(static_cast<std::size_t>(stream.Size()));
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    return bytes;
}

// What a field shows, as Windows has it.
std::wstring ShownText(HWND field) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
    return text;
}

class MainWindowNames : public MainWindowTest {
protected:
    // Put together here: std::filesystem's own conversion of narrow names is not UTF-8 on Windows.
    std::string Path(const std::string& name) const { return folder.Path("") + name; }
    // The same path as Windows has it.
    std::wstring WidePath(const std::wstring& name) const {
        return std::filesystem::path(folder.Path("")).wstring() + name;
    }

    void Choose(ui::Button& button, const std::string& path) {
        dialogs.AnswerFileDialog(path);
        Click(button);
    }

    samples::TempFolder folder;
};

TEST_F(MainWindowNames, ACjkRomAndOutputWorkAndShowInMessagesAsTheyAre) {
    const std::string rom = Path("\xE3\x83\xAD\xE3\x83\xA0.bin");             // "ロム.bin"
    const std::string output = Path("\xE5\x87\xBA\xE5\x8A\x9B-\xC3\xA9.bin"); // "出力-é.bin"
    ASSERT_TRUE(SaveToFile(demo::BuildDemoRom(), rom));
    MainWindow& window = Start();
    Choose(*window.LzhDecompRomBrowse, rom);
    Choose(*window.LzhDecompOutBrowse, output);
    EXPECT_EQ(window.LzhDecompRomEdit->Text(), rom);
    EXPECT_EQ(window.LzhCompInEdit->Text(), output);
    EXPECT_EQ(ShownText(window.LzhDecompRomEdit->Handle()), WidePath(L"\u30ED\u30E0.bin"));
    Type(*window.LzhTableOffsetEdit, "10000");
    Type(*window.LzhTableIndexEdit, "3");
    Click(*window.LzhDecompressButton);
    EXPECT_TRUE(dialogs.MessageBoxes().empty());
    EXPECT_EQ(ReadBack(output), demo::Entries[3].art());
    EXPECT_NE(GetFileAttributesW(WidePath(L"\u51FA\u529B-\u00E9.bin").c_str()),
              INVALID_FILE_ATTRIBUTES);
    Click(*window.LzhCompressButton);
    EXPECT_EQ(ReadBack(rom), demo::BuildDemoRom());

    const std::string missing = Path("\xE7\x84\xA1\xE3\x81\x84.bin"); // "無い.bin"
    Choose(*window.LzhDecompRomBrowse, missing);
    Click(*window.LzhDecompressButton);
    ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
    EXPECT_NE(dialogs.MessageBoxes()[0].text.find("'" + missing + "'"), std::string::npos)
        << dialogs.MessageBoxes()[0].text;
}

} // namespace
} // namespace halvex::uitest
