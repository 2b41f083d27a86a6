// The four actions behind the buttons: they read the fields, run the ROM operation and tell the
// user what went wrong.
#include "MainWindow.h"
#include "uMain/hex/HexNumber.h"

namespace halvex {

namespace {

std::uint32_t FieldNumber(const ui::Edit& field) {
    return static_cast<std::uint32_t>(HexFieldValue(field.Text()));
}

} // namespace

void MainWindow::LzhDecompressOperation() {
    ReportFailure(LzhDecompressFromRom(LzhDecompRomEdit->Text(), FieldNumber(*LzhTableOffsetEdit),
                                       FieldNumber(*LzhTableIndexEdit), LzhDecompOutEdit->Text(),
                                       TilePreview()));
}

void MainWindow::LzhCompressOperation() {
    ReportFailure(LzhCompressIntoRom(
        LzhCompInEdit->Text(), FieldNumber(*LzhTableOffsetEdit), FieldNumber(*LzhTableIndexEdit),
        LzhCompRomEdit->Text(),
        [this](const std::string& question) { return AskToOverwrite(question); }));
}

void MainWindow::RleDecompressOperation() {
    ReportFailure(RleDecompressFromRom(RleDecompRomEdit->Text(), FieldNumber(*RleOffsetEdit),
                                       RleDecompOutEdit->Text(), TilePreview()));
}

void MainWindow::RleCompressOperation() {
    const OperationResult result = RleCompressIntoRom(
        RleCompInEdit->Text(), FieldNumber(*RleOffsetEdit), RleCompRomEdit->Text(),
        [this](const std::string& question) { return AskToOverwrite(question); });
    if (!result.Succeeded()) {
        ReportFailure(result);
        return;
    }
    // The ROM is closed by now, so what the user is told is on the disk.
    dialogs_.ShowMessageBox(Window.Handle(), "Information", "Succesfully Compressed!",
                            MB_ICONINFORMATION | MB_TOPMOST | MB_OK);
}

DecodedBlockViewer MainWindow::TilePreview() {
    return [this](ByteStream& decoded) { Preview.ShowTilePreview(decoded); };
}

bool MainWindow::AskToOverwrite(const std::string& question) {
    return dialogs_.ShowMessageBox(Window.Handle(), "Confirm", question,
                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// A declined operation needs no message: the user has just said No.
void MainWindow::ReportFailure(const OperationResult& result) {
    if (result.status == OperationStatus::Failed && !result.alreadyReported) {
        dialogs_.ShowMessageBox(Window.Handle(), "Error", result.message, MB_ICONHAND);
    }
}

} // namespace halvex
