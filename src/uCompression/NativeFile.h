// The operating system's file calls, behind one small interface so that ByteStream, the atomic
// save and the file change compile unchanged on Linux and on Windows. Paths are narrow strings in
// the program's narrow encoding (UTF-8 where the system lets the program choose). Every call that
// can fail leaves the system's own reason ("No such file or directory") for the caller, who names
// the file.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace halvex {

enum class FileAccess {
    Read,      // an existing file, read only; others may read it meanwhile
    Write,     // created, or emptied when it exists; others may read it
    ReadWrite, // an existing file kept as it is, or a new empty file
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
    // for example "No such file or directory". Only regular files open: a folder, a FIFO or a
    // device is refused at once, with what it is as the reason.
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
    friend class ReplacementFile;

    void RecordError();

#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
#endif
    std::string errorText_;
};

// What a file that is to be replaced turns out to be.
enum class TargetKind {
    Missing,    // nothing by that name yet: it may be made
    Regular,    // a file that may be replaced
    ReadOnly,   // a file whose own permission forbids changing it
    NotRegular, // a folder, a FIFO, a device...: reason says which
    Unknown,    // the system could not tell: reason says why
};

// The file that path names once symbolic links are followed, as a path, so that a change goes to
// the file the link names and the link stays. A missing file resolves to itself.
bool ResolveLinks(const std::string& path, std::string& target, std::string& reason);
TargetKind InspectTarget(const std::string& target, std::string& reason);

// A new file in the folder of target, under a short name of its own (target's name may already be
// near the length limit), that takes target's place in one step. It starts with target's mode
// (and owner, where the process may), so that it is never more open than target. Until it has
// replaced target it is removed when it goes away; one left by a writer that was killed is
// removed by the next writer in that folder.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    bool Create(const std::string& target);
    // Appends count bytes.
    bool Write(const void* bytes, std::size_t count);
    // Puts the whole file on the disk, then in the place of target, and makes that durable.
    bool Replace(const std::string& target);

    const std::string& ErrorText() const { return errorText_; }

private:
    bool Fail(const std::string& reason);

    NativeFile file_;
    std::string path_;
    std::uint64_t size_ = 0;
    bool created_ = false;
    bool replaced_ = false;
#ifdef _WIN32
    bool replacesOld_ = false;
    unsigned long attributes_ = 0; // target's, given to the replacement
#endif
    std::string errorText_;
};

// An exclusive hold, between programs, on changing the file at target (as ResolveLinks gives it),
// whether or not that file exists yet. It survives the file being replaced: a second holder
// that waited gets the file as the first one left it.
class ChangeLock {
public:
    enum class Outcome { Held, Busy, Failed };

    ChangeLock() = default;
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;
    ChangeLock(ChangeLock&& other) noexcept;
    ChangeLock& operator=(ChangeLock&& other) noexcept;
    ~ChangeLock();

    // Waits up to wait for other holders; Busy when they hold on, Failed (with ErrorText) when
    // the system refused.
    Outcome Acquire(const std::string& target, std::chrono::milliseconds wait);
    void Release();
    bool IsHeld() const;
    const std::string& ErrorText() const { return errorText_; }

private:
#ifdef _WIN32
    void* mutex_ = nullptr;
#else
    int descriptor_ = -1;
#endif
    std::string errorText_;
};

// Whether path names something on disk (a file or a folder).
bool PathExists(const std::string& path);
// Whether two paths name the same existing file, however they are spelled.
bool IsSameFile(const std::string& first, const std::string& second);

} // namespace halvex
