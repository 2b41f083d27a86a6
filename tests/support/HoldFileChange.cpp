// hold-file-change FILE BYTE READY RELEASE: the other program of the file change tests. It
// begins a change of FILE, reads it (when it exists), writes the file READY once it holds FILE,
// waits until the file RELEASE exists, then commits FILE with BYTE (a decimal number) appended.
#include "uCompression/FileChange.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: hold-file-change FILE BYTE READY RELEASE\n");
        return 2;
    }
    halvex::Result<halvex::FileChange> change = halvex::FileChange::Begin(argv[1]);
    if (!change) {
        std::fprintf(stderr, "%s\n", change.Error().message.c_str());
        return 1;
    }
    halvex::Result<std::vector<std::uint8_t>> bytes =
        change->Exists()
            ? change->ReadWhole(1 << 30, [](std::uint64_t) { return halvex::Failure{"too large"}; })
            : std::vector<std::uint8_t>();
    if (!bytes) {
        std::fprintf(stderr, "%s\n", bytes.Error().message.c_str());
        return 1;
    }
    bytes->push_back(static_cast<std::uint8_t>(std::stoi(argv[2])));
    std::ofstream(argv[3]).put('1');
    while (!std::filesystem::exists(argv[4])) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const halvex::Status committed = change->Commit(*bytes);
    if (!committed) {
        std::fprintf(stderr, "%s\n", committed.Error().message.c_str());
        return 1;
    }
    return 0;
}
