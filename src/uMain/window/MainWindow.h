// The program's one window: two pages of controls for the two codecs, the file dialogs that
// fill their path fields, and the four operations behind the action buttons.
#pragma once

#include "uMain/rom/RomOperations.h"
#include "uMain/window/preview/PreviewView.h"
#include "ui/win32/Button.h"
#include "ui/win32/Edit.h"
#include "ui/win32/FileDialog.h"
#include "ui/win32/Panel.h"
#include "ui/win32/TabControl.h"
#include "ui/win32/Window.h"

#include <functional>
#include <string>

namespace halvex {

// "tf3.bin" in the program's folder.
std::string DefaultRomPath();

class MainWindow {
public:
    // Every dialog and message box goes through dialogs, which must outlive the window. The
    // preview takes the platform's defaults unless a test says otherwise.
    explicit MainWindow(ui::UserDialogs& dialogs, PreviewOptions previewOptions = {});
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void LzhDecompressOperation();
    void LzhCompressOperation();
    void RleDecompressOperation();
    void RleCompressOperation();

    // The window owns every control; the members below point into it, in creation order.
    ui::Window Window;
    ui::FileDialog OpenDialog;
    ui::FileDialog SaveDialog;

    ui::Panel* PreviewPanel = nullptr;
    ui::TabControl* CodecTabs = nullptr;

    ui::Panel* LzhParamsPanel = nullptr;
    ui::Edit* LzhTableIndexEdit = nullptr;
    ui::Edit* LzhTableOffsetEdit = nullptr;
    ui::TabControl* LzhTabs = nullptr;
    ui::Button* LzhDecompressButton = nullptr;
    ui::Edit* LzhDecompRomEdit = nullptr;
    ui::Button* LzhDecompRomBrowse = nullptr;
    ui::Edit* LzhDecompOutEdit = nullptr;
    ui::Button* LzhDecompOutBrowse = nullptr;
    ui::Button* LzhCompressButton = nullptr;
    ui::Edit* LzhCompInEdit = nullptr;
    ui::Button* LzhCompInBrowse = nullptr;
    ui::Edit* LzhCompRomEdit = nullptr;
    ui::Button* LzhCompRomBrowse = nullptr;

    ui::Panel* RleParamsPanel = nullptr;
    ui::Edit* RleOffsetEdit = nullptr;
    ui::TabControl* RleTabs = nullptr;
    ui::Button* RleDecompressButton = nullptr;
    ui::Edit* RleDecompRomEdit = nullptr;
    ui::Button* RleDecompRomBrowse = nullptr;
    ui::Edit* RleDecompOutEdit = nullptr;
    ui::Button* RleDecompOutBrowse = nullptr;
    ui::Button* RleCompressButton = nullptr;
    ui::Edit* RleCompInEdit = nullptr;
    ui::Button* RleCompInBrowse = nullptr;
    ui::Edit* RleCompRomEdit = nullptr;
    ui::Button* RleCompRomBrowse = nullptr;

    // The OpenGL view in PreviewPanel, from the first show to the close.
    PreviewView Preview;

private:
    using Operation = void (MainWindow::*)();

    // In MainWindowControls.cpp.
    void CreateControls();
    void ConnectControlEvents();

    void RunStartUpDefaults();
    // Decode, show the tiles, save the file: the decompressions' order.
    void ShowAndSave(const std::string& romPath, const std::string& outputPath,
                     const std::function<Result<ByteStream>()>& decode);
    // Runs a compression, asking its questions; true when the block was written.
    bool Compress(const std::function<Result<Compression>(const CompressionAnswers&)>& compress);
    void EnterKeyShortcut(unsigned key, const ui::TabControl& tabs, Operation decompress,
                          Operation compress);
    void RunGuarded(Operation operation);
    void ReportFailure(const Failure& failure);

    ui::UserDialogs& dialogs_;
};

} // namespace halvex
