// A fresh folder for one test's files, removed with everything in it afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace halvex::samples {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path(const std::string& name) const;
    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::vector<std::uint8_t> ReadFile(const std::string& name) const;
    static std::vector<std::uint8_t> ReadPath(const std::string& path);
    // The names of the files in the folder, sorted.
    std::vector<std::string> FileNames() const;

private:
    std::filesystem::path folder_;
};

} // namespace halvex::samples
