/*
 * Converts names between UTF-8 text and file system paths, and builds the folder operations on
 * that conversion. Failures of the file system come back as error codes, which the folder calls
 * turn into messages for their callers.
 */
#include "Paths.h"

#include "NativeFile.h"

#include <algorithm>

namespace halvex {

std::filesystem::path FileSystemPath(const std::string& path) {
    // Going through char8_t makes the path read the bytes as UTF-8; a plain string would be read
    // in the platform's narrow encoding.
    return {std::u8string(path.begin(), path.end())};
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::string JoinedPath(const std::string& folder, const std::string& name) {
    return PathText(FileSystemPath(folder) / FileSystemPath(name));
}

bool NameTheSameFile(const std::string& first, const std::string& second) {
    if (first == second || IsSameFile(first, second)) {
        return true;
    }
    std::error_code unknown;
    const std::filesystem::path one =
        std::filesystem::weakly_canonical(FileSystemPath(first), unknown);
    const std::filesystem::path other =
        std::filesystem::weakly_canonical(FileSystemPath(second), unknown);
    return !unknown && one == other;
}

Status MakeFolder(const std::string& path) {
    std::error_code failure;
    std::filesystem::create_directories(FileSystemPath(path), failure);
    // The return value can't tell failure from a folder that already exists, so the error code
    // decides.
    if (failure) {
        return Failure{"cannot make the folder " + Quoted(path) + ": " + failure.message()};
    }
    return {};
}

Result<std::vector<std::string>> NamesInFolder(const std::string& path) {
    std::error_code failure;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator entry(FileSystemPath(path), failure), end;
         !failure && entry != end; entry.increment(failure)) {
        names.push_back(PathText(entry->path().filename()));
    }
    if (failure) {
        return Failure{"cannot read the folder " + Quoted(path) + ": " + failure.message()};
    }
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace halvex
