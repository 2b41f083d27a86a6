/*
 * Reads, writes and replaces files through Win32 calls, and keeps programs that change the same
 * file apart with a named mutex. Narrow paths go through LongPath before they reach the system,
 * and Open and Create examine a path with LookAt before they create or empty anything. A
 * replacement is created, filled by appending, flushed, closed and only then put in target's
 * place, since its open handle does not share deletion. Its name carries the writer's process id,
 * by which a later Create finds files whose writer is gone.
 */
#include "NativeFile.h"
#include "ReplacementNames.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>
#include <windows.h>

// The wide calls take any name and long paths; the program's narrow text is its ANSI code page,
// which its manifest makes UTF-8 where Windows honours that (and Wine does).
namespace halvex {

namespace {

// The system allocates text and LocalFree returns it; a code without a message becomes "error "
// and its number. The trailing line break and full stop are cut, so "Access is denied.\r\n"
// becomes "Access is denied" and fits into a longer message.
std::string SystemMessage(DWORD code) {
    char* text = nullptr;
    // Without FORMAT_MESSAGE_IGNORE_INSERTS a message containing %1 would look for arguments that
    // are not passed here.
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

std::string LastSystemMessage() {
    return SystemMessage(GetLastError());
}

// The first call measures and the second converts. As the size is passed, no terminating zero is
// counted; empty text measures 0 and gives an empty string.
std::wstring Widened(const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrowed(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

// An absolute path in the "\\?\" form, which no MAX_PATH limit applies to.
std::wstring LongPath(const std::string& path) {
    const std::wstring wide = Widened(path);
    // A path already in this form comes back unchanged, so the results of ResolveLinks can be
    // passed in again.
    if (wide.starts_with(L"\\\\?\\") || wide.empty()) {
        return wide;
    }
    // The "\\?\" form turns off the system's own handling of "..", "." and "/", so these are
    // settled here first. Without a buffer the call returns the size including the terminating
    // zero, with one the length without it, hence the resize.
    std::wstring full(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
    full.resize(
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    if (full.empty()) {
        return wide;
    }
    // "C:\data\a.bin" becomes "\\?\C:\data\a.bin". A share such as "\\server\share\a.bin" loses
    // its two leading backslashes and becomes "\\?\UNC\server\share\a.bin".
    return full.starts_with(L"\\\\") ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
}

std::string FolderOf(const std::string& path) {
    return halvex::FolderOf(path, "\\/");
}

// Splits the offset into the two 32-bit halves the calls take: 0x100000010 gives Offset 0x10 and
// OffsetHigh 1. Each transfer thus names its own position.
OVERLAPPED OffsetOf(std::uint64_t offset) {
    OVERLAPPED overlapped{};
    overlapped.Offset = static_cast<DWORD>(offset);
    overlapped.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return overlapped;
}

// Single transfers stay below 1 GiB, as ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t MaxTransfer = std::size_t{1} << 30;

// A handle for looking at a file, folder, pipe or device without reading it.
HANDLE OpenForLooking(const std::wstring& path) {
    // Asking for no access and sharing everything lets this succeed beside handles that others
    // hold. FILE_FLAG_BACKUP_SEMANTICS is required to open a folder. Links are followed, so the
    // answer is about the file they lead to.
    return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The second code means that a folder along the path is missing, in which case the file is missing
// as well.
bool IsMissing(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The attributes are 0 where there were none to read or they could not be read.
struct Looked {
    TargetKind kind;
    DWORD attributes;
};

// What path is; NotRegular and Unknown come with reason.
Looked LookAt(const std::wstring& path, std::string& reason) {
    HANDLE handle = OpenForLooking(path);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (IsMissing(error)) {
            return {TargetKind::Missing, 0};
        }
        reason = SystemMessage(error);
        return {TargetKind::Unknown, 0};
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const DWORD type = GetFileType(handle);
    const BOOL known = GetFileInformationByHandle(handle, &information);
    CloseHandle(handle);
    if (type != FILE_TYPE_DISK) {
        reason = std::string("it is ") + (type == FILE_TYPE_PIPE ? "a pipe" : "a device") +
                 ", not a regular file";
        return {TargetKind::NotRegular, 0};
    }
    if (known && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        reason = "it is a folder, not a regular file";
        return {TargetKind::NotRegular, information.dwFileAttributes};
    }
    // A disk file whose attributes cannot be read still counts as regular.
    return {TargetKind::Regular, known ? information.dwFileAttributes : 0};
}

// Whether the program with this id still runs; a replacement file of one that does not was left
// when it was killed.
bool ProcessRuns(std::uint64_t id) {
    // Another thread of this program may be writing a replacement right now.
    if (id == GetCurrentProcessId()) {
        return true;
    }
    // Process ids are 32 bits wide. Cut to that width, 0x100000004 would ask about process 4.
    if (id > MAXDWORD) {
        return false;
    }
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (process == nullptr) {
        // A refusal proves that the process exists; other errors are taken to mean that it is
        // gone.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    // A process handle is signalled once the process has ended, so a wait of zero that times out
    // means it still runs. If another program has been given the id since, the file stays for now.
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

void RemoveAbandonedReplacements(const std::string& folder) {
    const std::string pattern =
        folder + std::string(ReplacementPrefix) + "*" + std::string(ReplacementSuffix);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(LongPath(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        // The pattern only narrows the listing and can match a short 8.3 name as well, so
        // ReplacementWriter decides and supplies the process id.
        const std::string name = Narrowed(found.cFileName);
        const std::optional<std::uint64_t> writer = ReplacementWriter(name);
        if (writer && !ProcessRuns(*writer)) {
            DeleteFileW(LongPath(folder + name).c_str());
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Names the hold on one file: the same for every spelling of its path that Windows treats alike.
std::wstring ChangeLockName(const std::string& target) {
    // Making the path absolute and upper case brings "data\a.bin" and "DATA/A.bin" to the same
    // key.
    std::wstring key = LongPath(target);
    CharUpperBuffW(key.data(), static_cast<DWORD>(key.size()));
    // A mutex name is limited in length and may hold no backslash after its prefix, so a hash
    // stands in for the path. The product wraps at 64 bits. Two paths with equal hashes would
    // merely wait for each other.
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t character : key) {
        hash = (hash ^ static_cast<std::uint16_t>(character)) * 1099511628211ull;
    }
    wchar_t digits[17];
    // Fills in the digits from the right: a hash ending in 2f puts 'f' at 15 and '2' at 14.
    // Leading zeros stay, so the name has a fixed length.
    for (int digit = 15; digit >= 0; --digit, hash >>= 4) {
        digits[digit] = L"0123456789abcdef"[hash & 15];
    }
    digits[16] = L'\0';
    // The "Local\" prefix places the name in the logon session, so it is programs of one session
    // that meet on it.
    return std::wstring(L"Local\\Halvex-change-") + digits;
}

} // namespace

NativeFile::NativeFile(NativeFile&& other) noexcept
    : handle_(other.handle_), errorText_(std::move(other.errorText_)) {
    // Leaves nothing for the source's destructor to close.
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
    errorText_ = LastSystemMessage();
}

// INVALID_HANDLE_VALUE is never stored, so handle_ stays null after a failure, which is what
// IsOpen tests. Sharing covers reading only: until Close, other programs cannot open the file for
// writing or delete it.
bool NativeFile::Open(const std::string& path, FileAccess access) {
    Close();
    DWORD desired = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    switch (access) {
    case FileAccess::Read:
        break;
    case FileAccess::Write:
        desired = GENERIC_WRITE;
        // CREATE_ALWAYS empties an existing file, while OPEN_ALWAYS below keeps its content; both
        // make a missing one.
        disposition = CREATE_ALWAYS;
        break;
    case FileAccess::ReadWrite:
        desired = GENERIC_READ | GENERIC_WRITE;
        disposition = OPEN_ALWAYS;
        break;
    }
    const std::wstring wide = LongPath(path);
    // Looked at first, so that a pipe or a device is neither opened nor emptied.
    if (LookAt(wide, errorText_).kind == TargetKind::NotRegular) {
        return false;
    }
    HANDLE handle = CreateFileW(wide.c_str(), desired, FILE_SHARE_READ, nullptr, disposition,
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

// Large reads are split: 2.5 GiB takes transfers of 1, 1 and 0.5 GiB. The end of the file stops
// the loop and returns the bytes gathered so far, which is 0 when offset is already at the end.
std::int64_t NativeFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        OVERLAPPED at = OffsetOf(offset + done);
        const DWORD wanted = static_cast<DWORD>(std::min(count - done, MaxTransfer));
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(handle_), bytes + done, wanted, &got, &at)) {
            // With an explicit offset, ReadFile reports the end of the file as this error, so it
            // must not count as a failure.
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
        // A success that wrote nothing would repeat the same request for ever, so it ends the loop
        // as a failure.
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
    // FlushFileBuffers needs a handle with write access, so this fails for a file opened with
    // FileAccess::Read.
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
    // Cleared before the result is tested, so that neither a second Close nor the destructor
    // closes the handle again.
    handle_ = nullptr;
    if (!closed) {
        RecordError();
        return false;
    }
    return true;
}

// Opening the path follows its links, and the handle is then asked for its final name. That name
// comes in the "\\?\" form, unlike the path returned unchanged for a missing file.
bool ResolveLinks(const std::string& path, std::string& target, std::string& reason) {
    HANDLE handle = OpenForLooking(LongPath(path));
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (IsMissing(error)) {
            target = path;
            return true;
        }
        reason = SystemMessage(error);
        return false;
    }
    // Room for the longest path Windows takes. On success the returned length excludes the
    // terminating zero; for a buffer that is too small it is the size needed, so it is compared
    // with final.size().
    std::wstring final(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    // Read before CloseHandle, which may change it.
    const DWORD error = GetLastError();
    CloseHandle(handle);
    // Wine answers any path longer than MAX_PATH so, whatever the buffer; such a path is taken
    // as it is.
    if (length == 0 && error == ERROR_MORE_DATA) {
        target = path;
        return true;
    }
    if (length == 0 || length >= final.size()) {
        reason = SystemMessage(error);
        return false;
    }
    final.resize(length);
    target = Narrowed(final);
    return true;
}

// Only the read-only attribute is examined; a refusal by the file's permissions shows when the
// change is made.
TargetKind InspectTarget(const std::string& target, std::string& reason) {
    const Looked looked = LookAt(LongPath(target), reason);
    if (looked.kind == TargetKind::Regular && (looked.attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return TargetKind::ReadOnly;
    }
    return looked.kind;
}

ReplacementFile::~ReplacementFile() {
    if (created_ && !replaced_) {
        // The handle does not share deletion, so DeleteFileW would fail while it is open.
        file_.Close();
        DeleteFileW(LongPath(path_).c_str());
    }
}

bool ReplacementFile::Fail(const std::string& reason) {
    errorText_ = reason;
    return false;
}

// One object serves one replacement, as created_, replaced_ and size_ are never set back. The file
// goes into target's folder because ReplaceFileW needs both files on one volume.
bool ReplacementFile::Create(const std::string& target) {
    static std::atomic<std::uint64_t> counter{0};
    const std::string folder = FolderOf(target);
    RemoveAbandonedReplacements(folder);
    std::string ignored;
    // The reason is dropped: anything but a regular file only means that Replace will move the new
    // file instead of exchanging the two.
    const Looked old = LookAt(LongPath(target), ignored);
    replacesOld_ = old.kind == TargetKind::Regular;
    attributes_ = old.attributes;
    for (int attempt = 0; attempt < 100 && !created_; ++attempt) {
        path_ = folder + ReplacementName(GetCurrentProcessId(), counter++);
        // CREATE_NEW fails if the name is taken, so no existing file is overwritten; the counter
        // then gives the next attempt another name.
        HANDLE handle = CreateFileW(LongPath(path_).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS) {
                continue;
            }
            return Fail(LastSystemMessage());
        }
        file_.handle_ = handle;
        created_ = true;
    }
    return created_ || Fail("no free name for a temporary file in its folder");
}

bool ReplacementFile::Write(const void* bytes, std::size_t count) {
    if (!file_.WriteAt(size_, bytes, count)) {
        return Fail(file_.ErrorText());
    }
    // Stays put after a failed write, so the next one starts at the same offset.
    size_ += count;
    return true;
}

// ReplaceFileW gives the new file the old one's attributes, owner and permissions, which is what
// it exists for; a new file is moved into place.
bool ReplacementFile::Replace(const std::string& target) {
    // Flushing needs the handle open and replacing needs it closed, hence this order. No Write can
    // follow.
    if (!file_.SyncToDisk() || !file_.Close()) {
        return Fail(file_.ErrorText());
    }
    const std::wstring replaced = LongPath(target);
    const std::wstring replacement = LongPath(path_);
    if (replacesOld_) {
        if (ReplaceFileW(replaced.c_str(), replacement.c_str(), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                         nullptr)) {
            replaced_ = true;
            // Wine's ReplaceFileW moves the file without them.
            SetFileAttributesW(replaced.c_str(), attributes_);
            return true;
        }
        // Here target has vanished since Create, and the replacement is moved into place like a
        // new file. Other errors end the attempt, and the destructor removes the replacement
        // because replaced_ is still false.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            return Fail(LastSystemMessage());
        }
    }
    // MOVEFILE_WRITE_THROUGH returns only once the move has reached the disk.
    // MOVEFILE_REPLACE_EXISTING covers a target that appeared after Create.
    if (!MoveFileExW(replacement.c_str(), replaced.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return Fail(LastSystemMessage());
    }
    replaced_ = true;
    return true;
}

ChangeLock::ChangeLock(ChangeLock&& other) noexcept
    : mutex_(std::exchange(other.mutex_, nullptr)), errorText_(std::move(other.errorText_)) {}

ChangeLock& ChangeLock::operator=(ChangeLock&& other) noexcept {
    if (this != &other) {
        Release();
        mutex_ = std::exchange(other.mutex_, nullptr);
        errorText_ = std::move(other.errorText_);
    }
    return *this;
}

ChangeLock::~ChangeLock() {
    Release();
}

// A named mutex rather than a lock on the file: Windows cannot replace a file that another
// program holds open. One whose holder was killed is abandoned, and taken by the next.
ChangeLock::Outcome ChangeLock::Acquire(const std::string& target, std::chrono::milliseconds wait) {
    Release();
    // As on other systems, a file can only be changed in a folder that exists.
    const std::string folder = FolderOf(target);
    const DWORD attributes = GetFileAttributesW(LongPath(folder.empty() ? "." : folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        errorText_ =
            SystemMessage(attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_DIRECTORY);
        return Outcome::Failed;
    }
    // Opens the mutex if another program already made it. FALSE leaves it unowned, so that
    // ownership comes only from the wait below.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, ChangeLockName(target).c_str());
    if (mutex == nullptr) {
        errorText_ = LastSystemMessage();
        return Outcome::Failed;
    }
    const DWORD waited = WaitForSingleObject(mutex, static_cast<DWORD>(wait.count()));
    // WAIT_ABANDONED grants ownership just as WAIT_OBJECT_0 does, so it has to be released in the
    // same way.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        mutex_ = mutex;
        return Outcome::Held;
    }
    errorText_ = LastSystemMessage();
    CloseHandle(mutex);
    return waited == WAIT_TIMEOUT ? Outcome::Busy : Outcome::Failed;
}

// A mutex belongs to the thread that took it, so Release, and a destructor that still holds it,
// must run on the thread that called Acquire. Closing the handle alone would not pass the mutex on
// to a waiting program.
void ChangeLock::Release() {
    if (mutex_ != nullptr) {
        ReleaseMutex(static_cast<HANDLE>(mutex_));
        CloseHandle(static_cast<HANDLE>(mutex_));
        mutex_ = nullptr;
    }
}

bool ChangeLock::IsHeld() const {
    return mutex_ != nullptr;
}

bool PathExists(const std::string& path) {
    // Any failure to read the attributes counts as absent, not only a missing name.
    return GetFileAttributesW(LongPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// Fills identity with the volume and file index that IsSameFile compares; false when the path
// cannot be opened or asked.
bool IdentityOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& identity) {
    HANDLE handle = OpenForLooking(LongPath(path));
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
    // A file index, given in two 32-bit halves, is unique only within its volume, so the volume's
    // serial number is compared as well. A missing file is not the same as anything, even itself.
    return IdentityOf(first, one) && IdentityOf(second, other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

} // namespace halvex
