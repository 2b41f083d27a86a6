/*
 * Prints the commands' result lines on standard output and their warnings on standard error, so
 * redirected output holds no warnings.
 */
#include "CliFiles.h"

#include <cstdio>

namespace halvex::cli {

void ReportWritten(const std::string& path, std::uint64_t written, std::uint64_t from) {
    std::printf("%s: %llu bytes (from %llu)\n", path.c_str(),
                static_cast<unsigned long long>(written), static_cast<unsigned long long>(from));
}

void PrintWarning(const std::string& text) {
    std::fprintf(stderr, "warning: %s\n", text.c_str());
}

void WarnOfAnRleTail(const std::string& inputName, std::uint64_t size) {
    const std::uint64_t tail = size % 4;
    if (tail == 0) {
        return;
    }
    // A size of 10 leaves a tail of 2: the text then says 12 bytes, with the last 2 read from
    // beyond the block.
    PrintWarning(Quoted(inputName) + " is " + std::to_string(size) +
                 " bytes, not a multiple of 4: the block says " + std::to_string(size - tail + 4) +
                 ", so reading it back takes its last " + std::to_string(4 - tail) +
                 " bytes from whatever follows it");
}

} // namespace halvex::cli
