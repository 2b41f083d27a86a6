#include "RomImage.h"

#include "BlockLimits.h"
#include "RomHeader.h"
#include "uCompression/ByteOrder.h"
#include "uCompression/FileSave.h"
#include "uCompression/NativeFile.h"
#include "uMain/hex/HexNumber.h"

#include <algorithm>

namespace halvex {

RomImage::RomImage(std::string path, bool exists, ByteStream image)
    : path_(std::move(path)), exists_(exists), image_(std::move(image)),
      checksumWasRight_(RomChecksumAgrees(image_.MemoryBytes())) {}

Result<RomImage> RomImage::Open(const std::string& path, bool mayBeMissing) {
    if (path.empty()) {
        return Failure{"no ROM file is chosen"};
    }
    if (mayBeMissing && !PathExists(path)) {
        return RomImage(path, false, ByteStream::CreateMemory());
    }
    ByteStream file = ByteStream::OpenRead(path);
    if (file.Failed()) {
        return Failure{file.ErrorText()};
    }
    if (file.Size() > MaxRomSize) {
        return Failure{Quoted(path) + " is " + HexText(file.Size()) + " bytes, more than " +
                       RomLimitText()};
    }
    ByteStream image = ByteStream::CreateMemory(static_cast<std::size_t>(file.Size()));
    CopyStream(file, image, file.Size());
    if (file.Failed()) {
        return Failure{file.ErrorText()};
    }
    return RomImage(path, true, std::move(image));
}

Status RomImage::RequireRoom(std::uint64_t position, std::uint64_t length) const {
    const std::uint64_t end = position + length;
    if (end <= std::max(image_.Size(), MaxRomSize)) {
        return {};
    }
    return Failure{"the new block at " + HexText(position) + " would end at " + HexText(end) +
                   ", beyond " + RomLimitText() + "; " + Quoted(path_) + " was not changed"};
}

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
    if (checksumWasRight_ && !keepChecksum) {
        if (const Status written = WriteRomChecksum(image_.MemoryBytes()); !written) {
            return written;
        }
    }
    return SaveToFile(image_, path_);
}

} // namespace halvex
