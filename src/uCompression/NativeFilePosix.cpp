#include "NativeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace halvex {

NativeFile::NativeFile(NativeFile&& other) noexcept
    : descriptor_(other.descriptor_), errorText_(std::move(other.errorText_)) {
    other.descriptor_ = -1;
}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        Close();
        descriptor_ = other.descriptor_;
        errorText_ = std::move(other.errorText_);
        other.descriptor_ = -1;
    }
    return *this;
}

NativeFile::~NativeFile() {
    Close();
}

void NativeFile::RecordError() {
    errorText_ = std::strerror(errno);
}

bool NativeFile::Open(const std::string& path, FileAccess access) {
    Close();
    int flags = O_CLOEXEC;
    switch (access) {
    case FileAccess::Read:
        flags |= O_RDONLY;
        break;
    case FileAccess::Write:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case FileAccess::ReadWrite:
        flags |= O_RDWR | O_CREAT;
        break;
    case FileAccess::CreateNew:
        flags |= O_WRONLY | O_CREAT | O_EXCL;
        break;
    }
    descriptor_ = ::open(path.c_str(), flags, 0666);
    if (descriptor_ < 0) {
        RecordError();
        return false;
    }
    struct stat info {};
    if (::fstat(descriptor_, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(descriptor_);
        descriptor_ = -1;
        errorText_ = "it is a folder";
        return false;
    }
    return true;
}

bool NativeFile::IsOpen() const {
    return descriptor_ >= 0;
}

std::int64_t NativeFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(descriptor_, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            RecordError();
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

bool NativeFile::WriteAt(std::uint64_t offset, const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put =
            ::pwrite(descriptor_, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            RecordError();
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

std::int64_t NativeFile::Size() {
    struct stat info {};
    if (::fstat(descriptor_, &info) != 0) {
        RecordError();
        return -1;
    }
    return static_cast<std::int64_t>(info.st_size);
}

bool NativeFile::SyncToDisk() {
    if (::fsync(descriptor_) != 0) {
        RecordError();
        return false;
    }
    return true;
}

bool NativeFile::Close() {
    if (descriptor_ < 0) {
        return true;
    }
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    if (result != 0) {
        RecordError();
        return false;
    }
    return true;
}

bool RenameOver(const std::string& source, const std::string& target, std::string& reason) {
    // The new file takes over the old one's permissions, so a ROM stays as readable as it was.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        ::chmod(source.c_str(), old.st_mode & 07777);
    }
    if (::rename(source.c_str(), target.c_str()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

void RemoveFile(const std::string& path) {
    ::unlink(path.c_str());
}

bool PathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat one {};
    struct stat other {};
    return ::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &other) == 0 &&
           one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace halvex
