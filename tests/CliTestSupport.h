// What the command-line tests share: halvex-cli run as a user runs it, a folder for its files,
// and ImageMagick's identify, a PNG reader that is not ours. HALVEX_CLI_PATH and
// HALVEX_IDENTIFY come from the build.
#pragma once

#include "ProcessRunner.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace halvex::samples {

inline ProcessResult Cli(const std::vector<std::string>& arguments) {
    return RunProcess(HALVEX_CLI_PATH, arguments);
}

inline std::size_t LineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// A command that could not do its job: exit status 1 and one line that holds every fragment.
inline void ExpectOneLineFailure(const ProcessResult& result,
                                 const std::vector<std::string>& fragments) {
    EXPECT_EQ(result.exitStatus, 1) << result.standardError;
    EXPECT_EQ(LineCount(result.standardError), 1u) << result.standardError;
    for (const std::string& fragment : fragments) {
        EXPECT_NE(result.standardError.find(fragment), std::string::npos) << result.standardError;
    }
}

class CliTest : public testing::Test {
protected:
    TempFolder folder;
    std::string Path(const std::string& name) const { return folder.Path(name); }
};

// The colour of a pixel as identify sees it: "srgb(224,160,0)".
inline std::string PixelSeenByIdentify(const std::string& png, int x, int y) {
    const ProcessResult seen = RunProcess(
        HALVEX_IDENTIFY,
        {"-format", "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", png});
    return seen.standardOutput;
}

inline std::string AsSrgb(std::uint32_t pixel) {
    char text[32];
    std::snprintf(text, sizeof text, "srgb(%u,%u,%u)", pixel & 0xFF, (pixel >> 8) & 0xFF,
                  (pixel >> 16) & 0xFF);
    return text;
}

} // namespace halvex::samples
