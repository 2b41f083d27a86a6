/*
 * Makes a uniquely named folder under the system's temporary path and deletes it with the object.
 * File names given to the members are taken relative to that folder, while ReadPath takes a path
 * as it is. Failures to create, write or read throw, but clean-up stays silent.
 */
#include "TempFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace halvex::samples {

TempFolder::TempFolder() {
    // Shared by all objects of the process, so two folders made at the same clock tick still get
    // different names.
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        folder_ = std::filesystem::temp_directory_path() /
                  ("halvex-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        // False means that the name exists already, and the next attempt takes a new number.
        if (std::filesystem::create_directory(folder_)) {
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports failure without a filesystem exception, which must not
    // leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string TempFolder::Path(const std::string& name) const {
    return (folder_ / name).string();
}

void TempFolder::WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream file(folder_ / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened fails the write too, so one check covers both.
    if (!file) {
        throw std::runtime_error("cannot write " + Path(name));
    }
}

std::vector<std::uint8_t> TempFolder::ReadFile(const std::string& name) const {
    return ReadPath(Path(name));
}

std::vector<std::uint8_t> TempFolder::ReadPath(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> TempFolder::FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        names.push_back(entry.path().filename().string());
    }
    // The directory iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace halvex::samples
