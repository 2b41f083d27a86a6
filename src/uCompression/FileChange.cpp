#include "FileChange.h"

#include "FileSave.h"

#include <utility>

namespace halvex {

namespace {

// Long enough for any other change of a ROM to end, short enough for a user to wait.
constexpr std::chrono::milliseconds HoldWait{5000};

// Whether target may be changed: a regular file, or none yet.
Result<bool> ChangeableExists(const std::string& target, const std::string& path) {
    std::string reason;
    switch (InspectTarget(target, reason)) {
    case TargetKind::Missing:
        return false;
    case TargetKind::Regular:
        return true;
    case TargetKind::ReadOnly:
        return Failure{Quoted(path) + " is read-only"};
    case TargetKind::NotRegular:
    case TargetKind::Unknown:
        break;
    }
    return FileFailure("cannot change", path, reason);
}

} // namespace

FileChange::FileChange(std::string path, std::string target, bool exists, ChangeLock lock)
    : path_(std::move(path)), target_(std::move(target)), exists_(exists), lock_(std::move(lock)) {}

Result<FileChange> FileChange::Begin(const std::string& path) {
    std::string target;
    std::string reason;
    if (!ResolveLinks(path, target, reason)) {
        return FileFailure("cannot change", path, reason);
    }
    // Checked before waiting, so that a wrong file is refused at once, and again after: the
    // holder that went before may have changed what is there.
    if (Result<bool> before = ChangeableExists(target, path); !before) {
        return before.Error();
    }
    ChangeLock lock;
    switch (lock.Acquire(target, HoldWait)) {
    case ChangeLock::Outcome::Held:
        break;
    case ChangeLock::Outcome::Busy:
        return Failure{Quoted(path) + " is being changed by another program"};
    case ChangeLock::Outcome::Failed:
        return FileFailure("cannot change", path, lock.ErrorText());
    }
    Result<bool> exists = ChangeableExists(target, path);
    if (!exists) {
        return exists.Error();
    }
    return FileChange(path, std::move(target), *exists, std::move(lock));
}

Result<std::vector<std::uint8_t>> FileChange::ReadWhole(std::uint64_t limit,
                                                        const TooLargeFailure& tooLarge) const {
    return ReadWholeFile(target_, path_, limit, tooLarge);
}

Status FileChange::Commit(std::span<const std::uint8_t> bytes) {
    if (!lock_.IsHeld()) {
        return Failure{"the change of " + Quoted(path_) + " has ended already"};
    }
    Status committed = ReplaceResolvedFile(bytes, target_, path_);
    lock_.Release();
    return committed;
}

} // namespace halvex
