/*
 * Both SaveToFile overloads end in ReplaceResolvedFile, which inspects the target, fills a
 * replacement file and swaps it in. The stream overload first gets its content as one span, and
 * the span overload follows links. Messages keep the caller's path, while the work is done on the
 * resolved target.
 */
#include "FileSave.h"

#include "NativeFile.h"

#include <utility>
#include <vector>

namespace halvex {

Failure FileFailure(const std::string& action, const std::string& path, const std::string& reason) {
    return Failure{action + " " + Quoted(path) + ": " + reason};
}

Status ReplaceResolvedFile(std::span<const std::uint8_t> bytes, const std::string& target,
                           const std::string& shownPath) {
    std::string reason;
    // FileChange::Commit comes here with a target inspected when its hold began, so this looks
    // again at what is there now.
    switch (InspectTarget(target, reason)) {
    case TargetKind::Missing:
    case TargetKind::Regular:
        break;
    case TargetKind::ReadOnly:
        return Failure{Quoted(shownPath) + " is read-only"};
    case TargetKind::NotRegular:
    case TargetKind::Unknown:
        return FileFailure("cannot write", shownPath, reason);
    }
    ReplacementFile replacement;
    if (!replacement.Create(target)) {
        return FileFailure("cannot create", shownPath, replacement.ErrorText());
    }
    // Replace runs only after Write succeeded, so a partly written replacement never takes the
    // target's place. Empty input skips Write, and the target then becomes an empty file.
    if ((!bytes.empty() && !replacement.Write(bytes.data(), bytes.size())) ||
        !replacement.Replace(target)) {
        return FileFailure("cannot write", shownPath, replacement.ErrorText());
    }
    return {};
}

Status SaveToFile(std::span<const std::uint8_t> bytes, const std::string& path) {
    std::string target;
    std::string reason;
    if (!ResolveLinks(path, target, reason)) {
        return FileFailure("cannot write", path, reason);
    }
    return ReplaceResolvedFile(bytes, target, path);
}

Status SaveToFile(ByteStream& stream, const std::string& path) {
    // A memory stream is saved from its own bytes, with no copy; a file stream is read first.
    const std::span<const std::uint8_t> memory = std::as_const(stream).MemoryBytes();
    if (memory.size() == stream.Size()) {
        return SaveToFile(memory, path);
    }
    const std::uint64_t position = stream.Position();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stream.Size()));
    stream.Seek(0, SeekOrigin::Start);
    const std::size_t got = stream.Read(bytes.data(), bytes.size());
    // Put back before the checks below, so that their early returns also leave the stream where
    // the caller had it.
    stream.Seek(static_cast<std::int64_t>(position), SeekOrigin::Start);
    if (stream.Failed()) {
        return Failure{stream.ErrorText()};
    }
    if (got != bytes.size()) {
        return FileFailure("cannot write", path, "the data to save ended early");
    }
    return SaveToFile(bytes, path);
}

} // namespace halvex
