/*
 * Reads, writes and atomically replaces regular files through POSIX calls, and keeps writers of
 * one file apart with flock. ReplacementFile sends its content through a NativeFile to a temporary
 * name beside the target: Create, then Write as often as needed, then Replace, which renames it
 * over the target. A lock on that temporary file tells a living writer from a dead one, and Create
 * begins by clearing away files whose lock is free. ChangeLock locks the target itself, so after
 * locking it compares the path with what it locked. Failures become text from errno, which has to
 * be read before another call changes it.
 */
#include "NativeFile.h"
#include "ReplacementNames.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace halvex {

namespace {

// The default argument reads errno where the call is written, so nothing that may set errno can
// come between the failure and this call. Where something does, the saved value is passed in.
std::string SystemReason(int error = errno) {
    return std::strerror(error);
}

// Why a file of this mode is not one that the program reads or replaces.
std::string NotRegularReason(mode_t mode) {
    const char* kind = S_ISDIR(mode)                    ? "a folder"
                       : S_ISFIFO(mode)                 ? "a FIFO"
                       : S_ISSOCK(mode)                 ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                        : "not a file";
    return std::string("it is ") + kind + ", not a regular file";
}

// An inode number is unique only within one file system, so the device has to match too.
bool SameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Callers join a file name straight to the result, so it keeps its separator: "data/a.bin" gives
// "data/", and a bare name gives an empty folder.
std::string FolderOf(const std::string& path) {
    return halvex::FolderOf(path, "/");
}

// An empty folder works as a prefix, but opendir and open refuse an empty path, so the current
// folder is spelled out for them.
std::string ListableFolder(const std::string& folder) {
    return folder.empty() ? "." : folder;
}

// A replacement file whose writer has gone no longer holds its lock: such files are removed.
void RemoveAbandonedReplacements(const std::string& folder) {
    DIR* listing = ::opendir(ListableFolder(folder).c_str());
    // A folder that cannot be listed is simply not cleaned; Create goes on regardless.
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (!ReplacementWriter(entry->d_name)) {
            continue;
        }
        const std::string path = folder + entry->d_name;
        // O_NOFOLLOW keeps a link of such a name from leading to a file elsewhere, and O_NONBLOCK
        // keeps a FIFO from stalling the scan.
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0) {
            continue;
        }
        struct stat locked {};
        struct stat named {};
        // Getting the lock without waiting shows that no writer holds it. This also works between
        // threads of one process, since a flock lock belongs to one open of the file. The writer
        // may have renamed its file into place between the open and the lock, so the name must
        // still lead to the very file that was locked.
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &locked) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && SameFile(locked, named) &&
            S_ISREG(named.st_mode)) {
            ::unlink(path.c_str());
        }
        ::close(descriptor);
    }
    ::closedir(listing);
}

} // namespace

// The source gives up its descriptor, or both destructors would close the same one.
NativeFile::NativeFile(NativeFile&& other) noexcept
    : descriptor_(other.descriptor_), errorText_(std::move(other.errorText_)) {
    other.descriptor_ = -1;
}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept {
    if (this != &other) {
        // Without this the descriptor held so far would leak.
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
    errorText_ = SystemReason();
}

bool NativeFile::Open(const std::string& path, FileAccess access) {
    Close();
    // Not blocking: opening a FIFO would otherwise wait for a program at its other end.
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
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
    }
    // Looked at first, so that a FIFO or a device is neither opened nor emptied.
    struct stat info {};
    // A missing path fails the stat and falls through to open, which creates the file or reports
    // why it cannot.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        errorText_ = NotRegularReason(info.st_mode);
        return false;
    }
    // A new file gets 0666 less the umask, for example 0644 under a umask of 022.
    descriptor_ = ::open(path.c_str(), flags, 0666);
    if (descriptor_ < 0) {
        RecordError();
        return false;
    }
    // The path may have come to name something else since the stat above, so the opened file
    // itself is asked.
    if (::fstat(descriptor_, &info) != 0 || !S_ISREG(info.st_mode)) {
        errorText_ = NotRegularReason(info.st_mode);
        Close();
        return false;
    }
    ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK);
    return true;
}

bool NativeFile::IsOpen() const {
    return descriptor_ >= 0;
}

// Gathers short reads until count is reached or the file ends: 100 bytes wanted at offset 950 of a
// 1000-byte file return 50, after a second pread gives 0. An error partway returns -1, whatever
// was read before it.
std::int64_t NativeFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(descriptor_, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            // A signal broke in before any byte moved, so the same range is asked for again.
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

// After a short write the loop goes on from the first byte not yet written. On failure the bytes
// already written stay in the file.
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
    // Forgotten before the result is looked at, so that a failed close is not repeated on a number
    // another open may have received by then.
    descriptor_ = -1;
    if (result != 0) {
        RecordError();
        return false;
    }
    return true;
}

// Follows the last part of the path one link at a time; links among its folders are left to lstat.
// A link to a missing file yields the missing name, so the file is made where the link points. Use
// target only when the result is true, as it changes along the way.
bool ResolveLinks(const std::string& path, std::string& target, std::string& reason) {
    // The limit of the system's own path lookup.
    constexpr int MaxLinks = 40;
    target = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                return true;
            }
            reason = SystemReason();
            return false;
        }
        if (!S_ISLNK(info.st_mode)) {
            return true;
        }
        // Forty links are followed, at counts 0 to 39; a path that still names a link then fails
        // with the system's text for a loop.
        if (links == MaxLinks) {
            reason = SystemReason(ELOOP);
            return false;
        }
        // readlink adds no terminating zero and returns the length, to which the buffer is then
        // cut.
        std::string named(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t length = ::readlink(target.c_str(), named.data(), named.size());
        if (length < 0) {
            reason = SystemReason();
            return false;
        }
        named.resize(static_cast<std::size_t>(length));
        // A relative link counts from the folder the link is in: "/data/current" naming "v2.bin"
        // becomes "/data/v2.bin".
        target = named.starts_with('/') ? named : FolderOf(target).append(named);
    }
}

TargetKind InspectTarget(const std::string& target, std::string& reason) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return TargetKind::Missing;
        }
        reason = SystemReason();
        return TargetKind::Unknown;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = NotRegularReason(info.st_mode);
        return TargetKind::NotRegular;
    }
    // A file without any write permission counts as read-only even for root, who could write
    // it anyway: its owner made it so.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return TargetKind::ReadOnly;
    }
    // AT_EACCESS asks about the effective user, whose rights later opens use, not the real one. A
    // file system mounted read-only (EROFS) counts as a read-only file.
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES || errno == EROFS) {
            return TargetKind::ReadOnly;
        }
        reason = SystemReason();
        return TargetKind::Unknown;
    }
    return TargetKind::Regular;
}

ReplacementFile::~ReplacementFile() {
    if (created_ && !replaced_) {
        // Removed while this writer still holds its lock, so no other writer can mistake it.
        ::unlink(path_.c_str());
    }
}

bool ReplacementFile::Fail(const std::string& reason) {
    errorText_ = reason;
    return false;
}

// One object serves one replacement: created_, replaced_ and size_ are never set back. The file
// goes into target's own folder because rename cannot cross file systems. If a step fails once the
// file exists, the destructor removes it.
bool ReplacementFile::Create(const std::string& target) {
    // Shared by all threads, so that together with the process id it gives each attempt of this
    // process a number of its own.
    static std::atomic<std::uint64_t> counter{0};
    const std::string folder = FolderOf(target);
    RemoveAbandonedReplacements(folder);

    struct stat old {};
    const bool replacesOld = ::stat(target.c_str(), &old) == 0;
    // The umask may take bits away; fchmod below gives the old mode exactly.
    const mode_t mode = replacesOld ? old.st_mode & 0777 : 0666;
    struct stat created {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = folder + ReplacementName(static_cast<std::uint64_t>(::getpid()), counter++);
        const int descriptor =
            ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (descriptor < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return Fail(SystemReason());
        }
        // Locked from here on; a cleaner that came between open and lock removed it, so it
        // no longer has this name and another is tried.
        struct stat named {};
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ::fstat(descriptor, &created) != 0 ||
            ::lstat(path_.c_str(), &named) != 0 || !SameFile(created, named)) {
            ::close(descriptor);
            continue;
        }
        file_.descriptor_ = descriptor;
        created_ = true;
        break;
    }
    if (!created_) {
        return Fail("no free name for a temporary file in its folder");
    }
    // With an old mode of 0640 and a umask of 077 the file was opened as 0600, and fchmod brings
    // it to 0640. An owner that cannot be kept is accepted; a mode that cannot be set is a
    // failure.
    if (replacesOld) {
        // Only root may give a file away; a member of the old group may still keep that.
        if ((old.st_uid != created.st_uid || old.st_gid != created.st_gid) &&
            ::fchown(file_.descriptor_, old.st_uid, old.st_gid) != 0) {
            ::fchown(file_.descriptor_, static_cast<uid_t>(-1), old.st_gid);
        }
        // After the owner, which clears the set-ID bits.
        if (::fchmod(file_.descriptor_, old.st_mode & 07777) != 0) {
            return Fail(SystemReason());
        }
    }
    return true;
}

bool ReplacementFile::Write(const void* bytes, std::size_t count) {
    if (!file_.WriteAt(size_, bytes, count)) {
        return Fail(file_.ErrorText());
    }
    // Only a complete write moves the end, so a repeat after a failure starts at the same offset.
    size_ += count;
    return true;
}

bool ReplacementFile::Replace(const std::string& target) {
    // The content goes to the disk before the rename. In the other order a power cut could leave
    // target's name on a file whose data never arrived.
    if (!file_.SyncToDisk()) {
        return Fail(file_.ErrorText());
    }
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        return Fail(SystemReason());
    }
    // From here on target holds the new content, even if a later step returns false, and the
    // destructor must leave path_ alone. Closing comes after the rename because it drops the lock
    // that keeps cleaners away.
    replaced_ = true;
    file_.Close();
    // The rename lives in the folder: without this a power cut could still undo it.
    const int folder =
        ::open(ListableFolder(FolderOf(target)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return Fail(SystemReason());
    }
    // EINVAL comes from file systems that cannot sync a folder and counts as done. The error is
    // saved because close may change errno.
    const bool synced = ::fsync(folder) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(folder);
    return synced || Fail(SystemReason(error));
}

ChangeLock::ChangeLock(ChangeLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), errorText_(std::move(other.errorText_)) {}

ChangeLock& ChangeLock::operator=(ChangeLock&& other) noexcept {
    if (this != &other) {
        Release();
        descriptor_ = std::exchange(other.descriptor_, -1);
        errorText_ = std::move(other.errorText_);
    }
    return *this;
}

ChangeLock::~ChangeLock() {
    Release();
}

// The lock is on the file itself, or on its folder while it does not exist yet. A replace gives
// the path a new file, so after waiting the path is looked at again: when it names something
// else than what was locked, the wait starts over on what it names now.
ChangeLock::Outcome ChangeLock::Acquire(const std::string& target, std::chrono::milliseconds wait) {
    Release();
    // One deadline covers all rounds, so starting over does not extend the wait. A wait of zero
    // still tries once before it reports Busy.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        bool lockedFolder = false;
        int descriptor = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descriptor < 0 && errno == ENOENT) {
            // All missing files of a folder share its lock, so programs making different files
            // there wait for each other.
            lockedFolder = true;
            descriptor = ::open(ListableFolder(FolderOf(target)).c_str(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        if (descriptor < 0) {
            errorText_ = SystemReason();
            return Outcome::Failed;
        }
        // flock has no wait with a time limit, so it is tried every 10 ms. An error other than
        // EWOULDBLOCK ends the wait at once.
        while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                const bool busy = error == EWOULDBLOCK;
                errorText_ = SystemReason(error);
                ::close(descriptor);
                return busy ? Outcome::Busy : Outcome::Failed;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        struct stat locked {};
        struct stat named {};
        const bool exists = ::stat(target.c_str(), &named) == 0;
        // A folder lock counts only while target is still missing, a file lock only while the path
        // leads to the locked file. If the first holder replaces inode 10 by inode 11, a waiter
        // gets the lock on 10, finds 11 under the name and starts over.
        if (lockedFolder ? !exists
                         : exists && ::fstat(descriptor, &locked) == 0 && SameFile(locked, named)) {
            descriptor_ = descriptor;
            return Outcome::Held;
        }
        ::close(descriptor);
    }
}

// Closing the descriptor drops the flock lock, so no separate unlock is needed.
void ChangeLock::Release() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

bool ChangeLock::IsHeld() const {
    return descriptor_ >= 0;
}

bool PathExists(const std::string& path) {
    // stat follows links, so a link to nothing counts as absent, as does a path that cannot be
    // looked at.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat one {};
    struct stat other {};
    // Both files must exist: two equal spellings of a missing file give false.
    return ::stat(first.c_str(), &one) == 0 && ::stat(second.c_str(), &other) == 0 &&
           SameFile(one, other);
}

} // namespace halvex
