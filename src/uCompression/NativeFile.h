// The operating system's file calls, behind one small interface so that ByteStream and the
// atomic save compile unchanged on Linux and on Windows. Paths are narrow strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace halvex {

enum class FileAccess {
    Read,      // an existing file, read only; others may read it meanwhile
    Write,     // created, or emptied when it exists; others may read it
    ReadWrite, // an existing file kept as it is, or a new empty file
    CreateNew, // a new file for writing; fails when the name is taken
};

class NativeFile {
public:
    NativeFile() = default;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;
    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    ~NativeFile();

    // Each call returns false (or -1) on failure and leaves the system's reason in ErrorText,
    // for example "No such file or directory".
    bool Open(const std::string& path, FileAccess access);
    bool IsOpen() const;
    // Reads up to count bytes at offset; returns the number read (0 at the end) or -1.
    std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count);
    // Writes all count bytes at offset, extending the file as needed.
    bool WriteAt(std::uint64_t offset, const void* buffer, std::size_t count);
    std::int64_t Size();
    bool SyncToDisk();
    bool Close();

    const std::string& ErrorText() const { return errorText_; }

private:
    void RecordError();

#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
#endif
    std::string errorText_;
};

// Puts source in the place of target in one step; target may exist. On failure reason holds
// the system's reason.
bool RenameOver(const std::string& source, const std::string& target, std::string& reason);
// Best effort: used to clean up temporary files.
void RemoveFile(const std::string& path);
// Whether path names something on disk (a file or a folder).
bool PathExists(const std::string& path);
// Whether two paths name the same existing file, however they are spelled.
bool IsSameFile(const std::string& first, const std::string& second);

} // namespace halvex
