/*
 * Holds a ROM as bytes in memory between reading the file and replacing it, with one FileChange
 * carried from Open through to Commit. Open makes an empty image for a missing file when the
 * caller allows that. Write and WriteBigEndian32At alter the memory copy and check no limit
 * themselves, so RequireRoom comes before them. The file gets the new bytes only in Commit.
 */
#include "RomImage.h"

#include "BlockLimits.h"
#include "RomHeader.h"
#include "uCompression/ByteOrder.h"
#include "uCompression/FileSave.h"
#include "uMain/hex/HexNumber.h"

#include <algorithm>

namespace halvex {

// The checksum is judged before any write can alter the image, because Commit needs to know how
// the ROM was when read. It reads image_, which is declared ahead of checksumWasRight_ and
// therefore already initialised.
RomImage::RomImage(std::string path, FileChange change, ByteStream image)
    : path_(std::move(path)), change_(std::move(change)), image_(std::move(image)),
      checksumWasRight_(RomChecksumAgrees(image_.MemoryBytes())) {}

Result<RomImage> RomImage::Open(const std::string& path, bool mayBeMissing) {
    if (path.empty()) {
        return Failure{"no ROM file is chosen"};
    }
    Result<FileChange> change = FileChange::Begin(path);
    if (!change) {
        return change.Error();
    }
    if (!change->Exists()) {
        if (!mayBeMissing) {
            return Failure{"cannot open " + Quoted(path) + ": No such file or directory"};
        }
        return RomImage(path, std::move(*change), ByteStream::CreateMemory());
    }
    Result<std::vector<std::uint8_t>> bytes =
        change->ReadWhole(MaxRomSize, [&](std::uint64_t size) { return RomTooLarge(path, size); });
    if (!bytes) {
        return bytes.Error();
    }
    return RomImage(path, std::move(*change), ByteStream::CreateMemoryOf(std::move(*bytes)));
}

Status RomImage::RequireRoom(std::uint64_t position, std::uint64_t length) const {
    const std::uint64_t end = position + length;
    if (end <= std::max(image_.Size(), MaxRomSize)) {
        return {};
    }
    return Failure{"the new block at " + HexText(position) + " would end at " + HexText(end) +
                   ", beyond " + RomLimitText() + "; " + Quoted(path_) + " was not changed"};
}

// Counts an unbroken run: from position 1, the bytes 12 FF FF 00 give 2. A run that reaches the
// end of the image stops there, and a position at or past the end gives 0.
std::uint64_t RomImage::FreeBytesAt(std::uint64_t position) const {
    const std::span<const std::uint8_t> bytes = image_.MemoryBytes();
    if (position >= bytes.size()) {
        return 0;
    }
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(position);
    return static_cast<std::uint64_t>(
        std::find_if(from, bytes.end(), [](std::uint8_t byte) { return byte != 0xFF; }) - from);
}

void RomImage::Write(std::uint64_t position, std::span<const std::uint8_t> bytes) {
    image_.Seek(static_cast<std::int64_t>(position), SeekOrigin::Start);
    image_.Write(bytes.data(), bytes.size());
}

void RomImage::WriteBigEndian32At(std::uint64_t position, std::uint32_t value) {
    image_.Seek(static_cast<std::int64_t>(position), SeekOrigin::Start);
    WriteBigEndian32(image_, value);
}

Status RomImage::Commit(bool keepChecksum) {
    // A ROM without a header, or with a checksum that was already wrong, keeps those bytes, since
    // checksumWasRight_ is false for both.
    if (checksumWasRight_ && !keepChecksum) {
        if (Status written = WriteRomChecksum(image_.MemoryBytes()); !written) {
            return written;
        }
    }
    return change_.Commit(image_.MemoryBytes());
}

} // namespace halvex
