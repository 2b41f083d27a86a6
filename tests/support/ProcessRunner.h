// Runs a program as a user would from a shell (a name without a folder is looked up on the PATH)
// and collects what it did.
#pragma once

#include <string>
#include <vector>

namespace halvex::samples {

struct ProcessResult {
    int exitStatus;
    std::string standardOutput;
    std::string standardError;
};

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments);

} // namespace halvex::samples
