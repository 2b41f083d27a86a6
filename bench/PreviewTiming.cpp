// From the click on Decompress to the drawn preview, in the program's own window under Wine:
// a ROM with one entry of tile data, decompressed again and again; prints the times in ms.
// preview-timing [SIZE_IN_BYTES...]
#include "CodecRuns.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uMain/window/MainWindow.h"
#include "ui/win32/UserDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace halvex;
using samples::Bytes;

void Pump() {
    for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) {
        DispatchMessageA(&message);
    }
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> sizes;
    for (int index = 1; index < argc; ++index) {
        sizes.push_back(std::strtoul(argv[index], nullptr, 10));
    }
    if (sizes.empty()) {
        sizes = {32 * 1024, 2047 * 4608};
    }
    ui::SystemDialogs dialogs;
    MainWindow window(dialogs);
    window.Window.Show();
    Pump();
    for (const std::size_t size : sizes) {
        samples::TempFolder folder;
        folder.WriteFile("rom.bin", samples::RomWithLzhBlockOf(samples::TileLikeData(size)));
        window.LzhDecompRomEdit->SetText(folder.Path("rom.bin"));
        window.LzhDecompOutEdit->SetText(folder.Path("out.bin"));
        window.LzhTableOffsetEdit->SetText("0");
        window.LzhTableIndexEdit->SetText("0");
        std::vector<double> times;
        for (int run = 0; run < 7; ++run) {
            LARGE_INTEGER start;
            LARGE_INTEGER end;
            QueryPerformanceCounter(&start);
            SendMessageA(window.LzhDecompressButton->Handle(), BM_CLICK, 0, 0);
            QueryPerformanceCounter(&end);
            times.push_back(Milliseconds(start, end));
            Pump();
        }
        std::sort(times.begin(), times.end());
        std::printf("%zu bytes: fastest %.1f ms, median %.1f ms\n", size, times.front(),
                    times[times.size() / 2]);
    }
    return 0;
}
