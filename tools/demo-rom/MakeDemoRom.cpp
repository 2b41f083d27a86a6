// Writes the demo ROM: make-demo-rom FILE.
#include "DemoRom.h"
#include "uCompression/FileSave.h"

#include <cstdio>

// The image is built whole in memory before saving starts. Exit codes: 0 when saved, 1 when saving
// fails, 2 for wrong arguments.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-rom FILE\n");
        return 2;
    }
    const halvex::Status saved = halvex::SaveToFile(halvex::demo::BuildDemoRom(), argv[1]);
    if (!saved) {
        std::fprintf(stderr, "make-demo-rom: %s\n", saved.Error().message.c_str());
        return 1;
    }
    return 0;
}
