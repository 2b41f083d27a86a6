// File names are UTF-8 text everywhere in the program; these are the operations on names and
// folders that the front ends need beside the files themselves.
#pragma once

#include "Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace halvex {

std::filesystem::path FileSystemPath(const std::string& path);
std::string PathText(const std::filesystem::path& path);

// folder/name, with the platform's separator.
std::string JoinedPath(const std::string& folder, const std::string& name);

// Two names of one file: the same text, the same file on disk, or one path once links and
// dots are resolved (for a file that does not exist yet).
bool NameTheSameFile(const std::string& first, const std::string& second);

// Makes the folder, with its parents, when it is missing.
Status MakeFolder(const std::string& path);

// The names of the entries of a folder, sorted.
Result<std::vector<std::string>> NamesInFolder(const std::string& path);

} // namespace halvex
