// The four actions behind the buttons: they read the fields, run the ROM operations in the
// window's order and tell the user what went wrong.
#include "MainWindow.h"
#include "uMain/edit/BlockFiles.h"
#include "uMain/hex/HexNumber.h"
#include "uMain/rom/BlockLimits.h"

namespace halvex {

namespace {

std::uint32_t FieldNumber(const ui::Edit& field) {
    return static_cast<std::uint32_t>(HexFieldValue(field.Text()));
}

} // namespace

void MainWindow::LzhDecompressOperation() {
    const std::uint32_t table = FieldNumber(*LzhTableOffsetEdit);
    const std::uint32_t index = FieldNumber(*LzhTableIndexEdit);
    const std::string romPath = LzhDecompRomEdit->Text();
    ShowAndSave(romPath, LzhDecompOutEdit->Text(),
                [&] { return LzhDecompressFromRom(romPath, table, index); });
}

// The window draws and reads pictures in the preview's palette.
void MainWindow::LzhCompressOperation() {
    const std::uint32_t table = FieldNumber(*LzhTableOffsetEdit);
    const std::uint32_t index = FieldNumber(*LzhTableIndexEdit);
    const std::string romPath = LzhCompRomEdit->Text();
    const Result<CompressionInput> input =
        ReadEntryInput(LzhCompInEdit->Text(), PreviewPalette, std::nullopt, romPath, table, index);
    if (!input) {
        ReportFailure(input.Error());
        return;
    }
    Compress([&](const CompressionAnswers& answers) {
        return LzhCompressIntoRom(*input, table, index, romPath, {}, answers);
    });
}

void MainWindow::RleDecompressOperation() {
    const std::uint32_t position = FieldNumber(*RleOffsetEdit);
    const std::string romPath = RleDecompRomEdit->Text();
    ShowAndSave(romPath, RleDecompOutEdit->Text(),
                [&] { return RleDecompressFromRom(romPath, position); });
}

void MainWindow::RleCompressOperation() {
    const std::uint32_t position = FieldNumber(*RleOffsetEdit);
    const std::string romPath = RleCompRomEdit->Text();
    const Result<CompressionInput> input =
        ReadRleInput(RleCompInEdit->Text(), PreviewPalette, std::nullopt, romPath, position);
    if (!input) {
        ReportFailure(input.Error());
        return;
    }
    // A run that no run code holds is told in the encoder's own box, as the program always has.
    if (const std::optional<std::uint64_t> repeat = UncodableRleRepeat(input->bytes)) {
        dialogs_.ShowMessageBox(nullptr, "Error", UnsupportedRepeatCount(*repeat),
                                MB_ICONHAND | MB_TOPMOST | MB_OK);
        return;
    }
    if (!Compress([&](const CompressionAnswers& answers) {
            return RleCompressIntoRom(*input, position, romPath, {}, answers);
        })) {
        return;
    }
    // The ROM is closed by now, so what the user is told is on the disk.
    dialogs_.ShowMessageBox(Window.Handle(), "Information", "Succesfully Compressed!",
                            MB_ICONINFORMATION | MB_TOPMOST | MB_OK);
}

void MainWindow::ShowAndSave(const std::string& romPath, const std::string& outputPath,
                             const std::function<Result<ByteStream>()>& decode) {
    if (const Status outputs = CheckOutputs(romPath, std::span(&outputPath, 1)); !outputs) {
        ReportFailure(outputs.Error());
        return;
    }
    Result<ByteStream> decoded = decode();
    if (!decoded) {
        ReportFailure(decoded.Error());
        return;
    }
    // Shown first, then saved: the tiles appear even when the file cannot be written.
    Preview.ShowTilePreview(*decoded);
    const BlockFile output = BlockFileOf(outputPath);
    if (const Status saved = SaveDecodedBlock(*decoded, std::span(&output, 1), PreviewPalette);
        !saved) {
        ReportFailure(saved.Error());
    }
}

bool MainWindow::Compress(
    const std::function<Result<Compression>(const CompressionAnswers&)>& compress) {
    CompressionAnswers answers;
    for (;;) {
        const Result<Compression> compression = compress(answers);
        if (!compression) {
            ReportFailure(compression.Error());
            return false;
        }
        if (!compression->question) {
            return true;
        }
        // No answer counts as No; No needs no message, the user has just said it.
        if (dialogs_.ShowMessageBox(Window.Handle(), "Confirm", compression->question->text,
                                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
            return false;
        }
        answers.Grant(compression->question->asks);
    }
}

void MainWindow::ReportFailure(const Failure& failure) {
    dialogs_.ShowMessageBox(Window.Handle(), "Error", failure.message, MB_ICONHAND);
}

} // namespace halvex
