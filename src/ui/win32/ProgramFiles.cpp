/*
 * Finds the executable's folder and tests for files.
 */
#include "ProgramFiles.h"

#include <vector>
#include <windows.h>

namespace halvex::ui {

std::string ProgramFolder() {
    std::vector<char> path(MAX_PATH);
    DWORD length = 0;
    // A result equal to the buffer size means the path was cut, so the buffer doubles, from 260 to
    // 520 and on, until it fits.
    while ((length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
           path.size()) {
        path.resize(path.size() * 2);
    }
    std::string folder(path.data(), length);
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace halvex::ui
