// An exclusive hold on a file that is read, changed in memory and replaced (the ROM), from before
// it is read until after the new content is in place, so that two programs changing it at once
// never lose each other's change: the second waits for the first and then reads its result.
#pragma once

#include "FileRead.h"
#include "NativeFile.h"
#include "Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace halvex {

class FileChange {
public:
    // Refuses what is not a regular file and a read-only file; a missing file is allowed
    // (Exists() is false) and made by Commit. While another program holds the file it waits a
    // few seconds, then fails with "'rom.bin' is being changed by another program". On Windows
    // the hold belongs to the thread that began it, which also commits.
    static Result<FileChange> Begin(const std::string& path);

    bool Exists() const { return exists_; }
    // Refuses a file larger than limit bytes with what tooLarge says.
    Result<std::vector<std::uint8_t>> ReadWhole(std::uint64_t limit,
                                                const TooLargeFailure& tooLarge) const;
    // Replaces the file with bytes, whole or not at all (as SaveToFile); then the hold ends,
    // whether or not that worked.
    Status Commit(std::span<const std::uint8_t> bytes);

private:
    FileChange(std::string path, std::string target, bool exists, ChangeLock lock);

    std::string path_;   // as the user gave it, for messages
    std::string target_; // the file itself, links followed
    bool exists_;
    ChangeLock lock_;
};

} // namespace halvex
