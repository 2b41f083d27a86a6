// From the click on Decompress to the drawn preview, in the program's own window under Wine, and
// where that time goes. A ROM with one entry of tile data is decompressed again and again, with
// the preview drawn either way: OpenGL in the panel with a swap (the way on Windows, which under
// Wine never reaches the screen) and offscreen with the frame copied into the panel (the way
// under Wine). Prints the median and the fastest of 9 runs of each step, in ms.
// preview-timing [SIZE_IN_BYTES...]
#include "CodecRuns.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uCompression/FileSave.h"
#include "uCompression/LzhDecode.h"
#include "uMain/tiles/TileImage.h"
#include "uMain/window/MainWindow.h"
#include "ui/win32/UserDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace halvex;
using samples::Bytes;

constexpr int Runs = 9;

void Pump() {
    for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) {
        DispatchMessageA(&message);
    }
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

struct Times {
    double median;
    double fastest;
};

// step returns the time it took, for steps that end before the call does.
Times Measure(const std::function<double()>& step) {
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        times.push_back(step());
        Pump();
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

Times MeasureWhole(const std::function<void()>& step) {
    return Measure([&step] {
        const LARGE_INTEGER start = Now();
        step();
        return Milliseconds(start, Now());
    });
}

void Print(const char* what, std::size_t size, PreviewOutput output, Times times) {
    std::printf("%-30s %9zu  %-9s %8.2f %8.2f\n", what, size,
                output == PreviewOutput::Panel ? "panel" : "offscreen", times.median,
                times.fastest);
}

void TimeSize(std::size_t size, PreviewOutput output) {
    const Bytes data = samples::TileLikeData(size);
    const Bytes encoded = samples::LzhEncoded(data);
    samples::TempFolder folder;
    folder.WriteFile("rom.bin", samples::RomWithLzhBlockOf(data));
    const std::string rom = folder.Path("rom.bin");
    const std::string out = folder.Path("out.bin");

    ui::SystemDialogs dialogs;
    MainWindow window(dialogs, {{}, output, nullptr});
    window.Window.Show();
    Pump();
    // Loaded by the preview by now.
    using DeleteTextures = void(WINAPI*)(GLsizei, const GLuint*);
    const auto deleteTextures = reinterpret_cast<DeleteTextures>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("OpenGL32.dll"), "glDeleteTextures")));
    window.LzhDecompRomEdit->SetText(rom);
    window.LzhDecompOutEdit->SetText(out);
    window.LzhTableOffsetEdit->SetText("0");
    window.LzhTableIndexEdit->SetText("0");

    Print("click to return", size, output, MeasureWhole([&] {
              SendMessageA(window.LzhDecompressButton->Handle(), BM_CLICK, 0, 0);
          }));
    // The decompression the button runs, timed to the end of its preview: the save follows.
    Print("click to preview", size, output, Measure([&] {
              const LARGE_INTEGER start = Now();
              Result<ByteStream> decoded = LzhDecompressFromRom(rom, 0, 0);
              if (!decoded) {
                  std::fprintf(stderr, "%s\n", decoded.Error().message.c_str());
                  std::exit(1);
              }
              window.Preview.ShowTilePreview(*decoded);
              return Milliseconds(start, Now());
          }));

    ByteStream decoded = samples::MemoryStreamOf(data);
    Print("  decode", size, output, MeasureWhole([&] {
              ByteStream input = samples::MemoryStreamOf(encoded);
              ByteStream bytes = ByteStream::CreateMemory(size);
              LzhDecode(input, bytes, static_cast<std::uint32_t>(size));
          }));
    std::vector<std::uint32_t> kept;
    Print("  tile image", size, output, MeasureWhole([&] { (void)BuildTileImage(decoded); }));
    Print("  tile image, kept buffer", size, output,
          MeasureWhole([&] { BuildTileImageInto(decoded, kept); }));
    const TileImage image = BuildTileImage(decoded);
    Print("  mipmaps and upload", size, output, MeasureWhole([&] {
              const GLuint texture =
                  window.Preview.CreateTexture(image.width, image.height, image.pixels.get());
              deleteTextures(1, &texture);
          }));
    Print("  draw and present", size, output, MeasureWhole([&] { window.Preview.DrawPreview(); }));
    Print("  save", size, output, MeasureWhole([&] { (void)SaveToFile(decoded, out); }));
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
    std::printf("%-30s %9s  %-9s %8s %8s\n", "step", "bytes", "output", "median", "fastest");
    for (const std::size_t size : sizes) {
        for (const PreviewOutput output : {PreviewOutput::Panel, PreviewOutput::Offscreen}) {
            TimeSize(size, output);
        }
    }
    return 0;
}
