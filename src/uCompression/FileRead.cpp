/*
 * Opens a path as a stream, or reads a file's whole content into a vector. The three-argument
 * ReadWholeFile passes its path on as both target and shown name. The four-argument one does the
 * work: open, size, limit check, then one read from offset 0.
 */
#include "FileRead.h"

#include "FileSave.h"
#include "NativeFile.h"

namespace halvex {

Result<ByteStream> OpenForReading(const std::string& path) {
    ByteStream stream = ByteStream::OpenRead(path);
    if (stream.Failed()) {
        return Failure{stream.ErrorText()};
    }
    return stream;
}

Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::uint64_t limit,
                                                const TooLargeFailure& tooLarge) {
    return ReadWholeFile(path, path, limit, tooLarge);
}

Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& target, const std::string& shown,
                                                std::uint64_t limit,
                                                const TooLargeFailure& tooLarge) {
    NativeFile file;
    if (!file.Open(target, FileAccess::Read)) {
        return FileFailure("cannot open", shown, file.ErrorText());
    }
    const std::int64_t size = file.Size();
    // Tested before the casts below, where -1 would turn into a huge unsigned size and be reported
    // as too large.
    if (size < 0) {
        return FileFailure("cannot read", shown, file.ErrorText());
    }
    // A size equal to limit passes. Refusing here, before the buffer is allocated, keeps an
    // oversized file from costing its size in memory.
    if (static_cast<std::uint64_t>(size) > limit) {
        return tooLarge(static_cast<std::uint64_t>(size));
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    const std::int64_t got = file.ReadAt(0, bytes.data(), bytes.size());
    if (got < 0) {
        return FileFailure("cannot read", shown, file.ErrorText());
    }
    if (static_cast<std::size_t>(got) != bytes.size()) {
        return Failure{Quoted(shown) + " changed while it was read"};
    }
    return bytes;
}

} // namespace halvex
