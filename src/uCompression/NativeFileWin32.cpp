#include "NativeFile.h"

#include <algorithm>
#include <windows.h>

namespace halvex {

namespace {

std::string SystemMessage(DWORD code) {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message;
}

OVERLAPPED OffsetOf(std::uint64_t offset) {
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(offset);
    overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return overlapped;
}

// Single transfers stay below 1 GiB, as ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t MaxTransfer = std::size_t{1} << 30;

} // namespace

NativeFile::NativeFile(NativeFile&& other) noexcept
    : handle_(other.handle_), errorText_(std::move(other.errorText_)) {
    other.handle_ = nullptr;
}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        Close();
        handle_ = other.handle_;
        errorText_ = std::move(other.errorText_);
        other.handle_ = nullptr;
    }
    return *this;
}

NativeFile::~NativeFile() {
    Close();
}

void NativeFile::RecordError() {
    errorText_ = SystemMessage(GetLastError());
}

bool NativeFile::Open(const std::string& path, FileAccess access) {
    Close();
    DWORD desired = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    switch (access) {
    case FileAccess::Read:
        break;
    case FileAccess::Write:
        desired = GENERIC_WRITE;
        disposition = CREATE_ALWAYS;
        break;
    case FileAccess::ReadWrite:
        desired = GENERIC_READ | GENERIC_WRITE;
        disposition = OPEN_ALWAYS;
        break;
    case FileAccess::CreateNew:
        desired = GENERIC_WRITE;
        disposition = CREATE_NEW;
        break;
    }
    HANDLE handle = CreateFileA(path.c_str(), desired, FILE_SHARE_READ, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        RecordError();
        return false;
    }
    handle_ = handle;
    return true;
}

bool NativeFile::IsOpen() const {
    return handle_ != nullptr;
}

std::int64_t NativeFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED at = OffsetOf(offset + done);
        const DWORD wanted = static_cast<DWORD>(std::min(count - done, MaxTransfer));
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(handle_), bytes + done, wanted, &got, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF) {
                break;
            }
            RecordError();
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return static_cast<std::int64_t>(done);
}

bool NativeFile::WriteAt(std::uint64_t offset, const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED at = OffsetOf(offset + done);
        const DWORD wanted = static_cast<DWORD>(std::min(count - done, MaxTransfer));
        DWORD put = 0;
        if (!WriteFile(static_cast<HANDLE>(handle_), bytes + done, wanted, &put, &at) || put == 0) {
            RecordError();
            return false;
        }
        done += put;
    }
    return true;
}

std::int64_t NativeFile::Size() {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(static_cast<HANDLE>(handle_), &size)) {
        RecordError();
        return -1;
    }
    return size.QuadPart;
}

bool NativeFile::SyncToDisk() {
    if (!FlushFileBuffers(static_cast<HANDLE>(handle_))) {
        RecordError();
        return false;
    }
    return true;
}

bool NativeFile::Close() {
    if (handle_ == nullptr) {
        return true;
    }
    const BOOL closed = CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
    if (!closed) {
        RecordError();
        return false;
    }
    return true;
}

bool RenameOver(const std::string& source, const std::string& target, std::string& reason) {
    if (!MoveFileExA(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        reason = SystemMessage(GetLastError());
        return false;
    }
    return true;
}

void RemoveFile(const std::string& path) {
    DeleteFileA(path.c_str());
}

bool PathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

bool IdentityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& identity) {
    HANDLE handle =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    const BOOL known = GetFileInformationByHandle(handle, &identity);
    CloseHandle(handle);
    return known != 0;
}

} // namespace

bool IsSameFile(const std::string& first, const std::string& second) {
    BY_HANDLE_FILE_INFORMATION one{};
    BY_HANDLE_FILE_INFORMATION other{};
    return IdentityOf(first, one) && IdentityOf(second, other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

} // namespace halvex
