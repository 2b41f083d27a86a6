// Writes the demo ROM: make-demo-rom FILE.
#include "DemoRom.h"
#include "uCompression/ByteStream.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-demo-rom FILE\n");
        return 2;
    }
    const halvex::demo::Bytes rom = halvex::demo::BuildDemoRom();
    halvex::ByteStream image = halvex::ByteStream::CreateMemoryCopy(rom);
    if (const halvex::Status saved = halvex::SaveToFile(image, argv[1]); !saved) {
        std::fprintf(stderr, "make-demo-rom: %s\n", saved.Error().message.c_str());
        return 1;
    }
    return 0;
}
