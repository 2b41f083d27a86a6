// A ROM held for a change: its whole image in memory, changed there and then put in place of
// the file in one step, so that a failure at any point leaves the ROM as it was. From opening to
// the commit no other program changes the file: a second one waits.
#pragma once

#include "uCompression/ByteStream.h"
#include "uCompression/FileChange.h"
#include "uCompression/Result.h"

#include <cstdint>
#include <span>
#include <string>

namespace halvex {

class RomImage {
public:
    // A missing ROM opens as an empty image when mayBeMissing (Exists() is then false), and
    // fails otherwise; so does one larger than a ROM can be, or one that may not be changed.
    static Result<RomImage> Open(const std::string& path, bool mayBeMissing);

    const std::string& Path() const { return path_; }
    bool Exists() const { return change_.Exists(); }
    std::uint64_t Size() const { return image_.Size(); }
    // The image as a memory stream, to read entries and blocks from.
    ByteStream& Stream() { return image_; }

    // A block of length bytes may be written at position: it ends within the ROM limit, or
    // within the image when that is already larger.
    Status RequireRoom(std::uint64_t position, std::uint64_t length) const;
    // The bytes of value FF from position on: the filler of a ROM's unused space.
    std::uint64_t FreeBytesAt(std::uint64_t position) const;
    void Write(std::uint64_t position, std::span<const std::uint8_t> bytes);
    void WriteBigEndian32At(std::uint64_t position, std::uint32_t value);

    // Replaces the file with the image. A header checksum that was right when the ROM was read
    // is made right for the new image, unless keepChecksum leaves its bytes as they were.
    Status Commit(bool keepChecksum);

private:
    RomImage(std::string path, FileChange change, ByteStream image);

    std::string path_;
    FileChange change_;
    ByteStream image_;
    bool checksumWasRight_;
};

} // namespace halvex
