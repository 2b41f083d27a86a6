// Where the program lives and what is beside it.
#pragma once

#include <string>

namespace halvex::ui {

// The folder of the running executable, with its trailing separator.
std::string ProgramFolder();

// Whether path names an existing file; a folder does not count.
bool FileExists(const std::string& path);

} // namespace halvex::ui
