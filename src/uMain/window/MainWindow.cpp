#include "MainWindow.h"

#include "ui/win32/ProgramFiles.h"

#include <commdlg.h>
#include <new>
#include <utility>

namespace halvex {

namespace {

constexpr int ClientWidth = 475;
constexpr int ClientHeight = 438;
constexpr int WindowGap = 1;

constexpr DWORD OpenDialogFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                                  OFN_NOCHANGEDIR | OFN_NONETWORKBUTTON | OFN_EXPLORER |
                                  OFN_LONGNAMES | OFN_ENABLESIZING;
// A save dialog that insisted on an existing file could never name a new output file.
constexpr DWORD SaveDialogFlags = OpenDialogFlags & ~static_cast<DWORD>(OFN_FILEMUSTEXIST);

// ROMs are .bin files; decoded blocks are too, or pictures of their tiles.
const std::string BinFiles = "Bin Files (*.bin)|*.bin";
const std::string BinFilesAndPictures = BinFiles + "|PNG Images (*.png)|*.png";

ui::FileDialogRequest BinFileDialog(const char* title, DWORD flags) {
    ui::FileDialogRequest request;
    request.title = title;
    request.defaultExtension = "bin";
    request.flags = flags;
    return request;
}

// An action button can run once both of its path fields hold text; whether they name files is
// the operation's business.
void ButtonEnableRule(ui::Button& button, const ui::Edit& first, const ui::Edit& second) {
    button.SetEnabled(!first.Text().empty() && !second.Text().empty());
}

// A chosen path goes into both fields, so that the other group of the page can use it too.
void BrowseInto(ui::FileDialog& dialog, const std::string& filter, ui::Edit& first,
                ui::Edit& second) {
    if (const std::optional<std::string> path = dialog.Execute(filter)) {
        first.SetText(*path);
        second.SetText(*path);
    }
}

} // namespace

std::string DefaultRomPath() {
    return ui::ProgramFolder() + "tf3.bin";
}

MainWindow::MainWindow(ui::UserDialogs& dialogs, PreviewOptions previewOptions)
    : Window("Halvex v1.0 [by Quillfen]"),
      OpenDialog(dialogs, ui::FileDialogKind::Open,
                 BinFileDialog("Please, select Thunder Force III ROM...", OpenDialogFlags)),
      SaveDialog(dialogs, ui::FileDialogKind::Save,
                 BinFileDialog("Please, select where you want to save...", SaveDialogFlags)),
      Preview(std::move(previewOptions)), dialogs_(dialogs) {
    Window.SetClientSize(ClientWidth, ClientHeight);
    Window.SetFont({.face = "Calibri", .height = 16, .bold = false, .variablePitch = true});
    Window.SetGap(WindowGap);
    Window.SetStatusText("Thanks to: Merrow (for TF3 Hacking Guide), Tessan (for good advices)");
    Window.OnClose([this] { Preview.ClosePreviewView(); });
    Window.OnShow([this] {
        Preview.InitPreviewView(
            Window.Handle(), PreviewPanel->Handle(), [this](const std::string& message) {
                dialogs_.ShowMessageBox(Window.Handle(), "Error", message, MB_ICONHAND | MB_OK);
            });
        RunStartUpDefaults();
    });
    Window.OnPaint([this] { Preview.RepaintPreview(); });
    CreateControls();
    ConnectControlEvents();
    OpenDialog.SetOwner(Window.Handle());
    SaveDialog.SetOwner(Window.Handle());
    Window.CenterOnScreen();
}

void MainWindow::ConnectControlEvents() {
    // The panel paints itself when it is uncovered: it has no other way back to the preview or
    // to black than to be drawn again.
    PreviewPanel->OnPaint([this] { Preview.RefreshPreviewPanel(); });
    LzhDecompressButton->OnClick([this] { RunGuarded(&MainWindow::LzhDecompressOperation); });
    LzhCompressButton->OnClick([this] { RunGuarded(&MainWindow::LzhCompressOperation); });
    RleDecompressButton->OnClick([this] { RunGuarded(&MainWindow::RleDecompressOperation); });
    RleCompressButton->OnClick([this] { RunGuarded(&MainWindow::RleCompressOperation); });

    for (ui::Edit* field : {LzhTableOffsetEdit, LzhTableIndexEdit}) {
        field->OnKeyUp([this](unsigned key) {
            EnterKeyShortcut(key, *LzhTabs, &MainWindow::LzhDecompressOperation,
                             &MainWindow::LzhCompressOperation);
        });
    }
    RleOffsetEdit->OnKeyUp([this](unsigned key) {
        EnterKeyShortcut(key, *RleTabs, &MainWindow::RleDecompressOperation,
                         &MainWindow::RleCompressOperation);
    });

    struct Group {
        ui::Button* button;
        ui::Edit* first;
        ui::Edit* second;
    };
    for (const Group group : {Group{LzhDecompressButton, LzhDecompRomEdit, LzhDecompOutEdit},
                              Group{LzhCompressButton, LzhCompInEdit, LzhCompRomEdit},
                              Group{RleDecompressButton, RleDecompRomEdit, RleDecompOutEdit},
                              Group{RleCompressButton, RleCompInEdit, RleCompRomEdit}}) {
        for (ui::Edit* field : {group.first, group.second}) {
            field->OnTextChanged(
                [group] { ButtonEnableRule(*group.button, *group.first, *group.second); });
        }
    }

    struct Browse {
        ui::Button* button;
        ui::FileDialog* dialog;
        const std::string* filter;
        ui::Edit* first;
        ui::Edit* second;
    };
    const std::string* const bin = &BinFiles;
    const std::string* const binOrPng = &BinFilesAndPictures;
    for (const Browse browse : {
             Browse{LzhDecompRomBrowse, &OpenDialog, bin, LzhDecompRomEdit, LzhCompRomEdit},
             Browse{LzhDecompOutBrowse, &SaveDialog, binOrPng, LzhDecompOutEdit, LzhCompInEdit},
             Browse{LzhCompInBrowse, &OpenDialog, binOrPng, LzhCompInEdit, LzhDecompOutEdit},
             Browse{LzhCompRomBrowse, &SaveDialog, bin, LzhDecompRomEdit, LzhCompRomEdit},
             Browse{RleDecompRomBrowse, &OpenDialog, bin, RleDecompRomEdit, RleCompRomEdit},
             Browse{RleDecompOutBrowse, &SaveDialog, binOrPng, RleDecompOutEdit, RleCompInEdit},
             Browse{RleCompInBrowse, &OpenDialog, binOrPng, RleCompInEdit, RleDecompOutEdit},
             Browse{RleCompRomBrowse, &SaveDialog, bin, RleDecompRomEdit, RleCompRomEdit},
         }) {
        browse.button->OnClick([browse] {
            BrowseInto(*browse.dialog, *browse.filter, *browse.first, *browse.second);
        });
    }
}

void MainWindow::RunStartUpDefaults() {
    OpenDialog.SetInitialFolder(ui::ProgramFolder());
    const std::string romPath = DefaultRomPath();
    if (!ui::FileExists(romPath)) {
        return;
    }
    for (ui::Edit* field : {LzhCompRomEdit, LzhDecompRomEdit, RleCompRomEdit, RleDecompRomEdit}) {
        field->SetText(romPath);
    }
}

void MainWindow::EnterKeyShortcut(unsigned key, const ui::TabControl& tabs, Operation decompress,
                                  Operation compress) {
    if (key != VK_RETURN) {
        return;
    }
    // Runs also while the page's button is disabled: the operation tells what is missing.
    RunGuarded(tabs.SelectedPage() == 0 ? decompress : compress);
}

void MainWindow::RunGuarded(Operation operation) {
    // Nothing may leave a handler through Win32's frames; memory running out is one more
    // failure for the user.
    try {
        (this->*operation)();
    } catch (const std::bad_alloc&) {
        ReportFailure({"There is not enough memory for this; no file was changed."});
    }
}

} // namespace halvex
