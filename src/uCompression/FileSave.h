// Saving whole files so that they are whole or absent, also when the program is killed midway or
// the disk fills: the bytes go to a new file beside the target, which takes the target's place in
// one step once it is complete on disk.
#pragma once

#include "ByteStream.h"
#include "Result.h"

#include <cstdint>
#include <span>
#include <string>

namespace halvex {

// Saves the whole stream (from position 0, position put back) as the file at path: whole or not
// at all, through symbolic links (the link stays, the file it names changes), keeping an
// existing file's mode, owner where the process may, and attributes; refuses a read-only file
// and anything that is not a regular file. A failure names path as given and leaves every file
// as it was. A file with several hard links keeps the old content under its other names.
Status SaveToFile(ByteStream& stream, const std::string& path);
// The same for bytes in memory.
Status SaveToFile(std::span<const std::uint8_t> bytes, const std::string& path);

// For FileChange: the save to a target that ResolveLinks gave already; messages name shownPath.
Status ReplaceResolvedFile(std::span<const std::uint8_t> bytes, const std::string& target,
                           const std::string& shownPath);

// "cannot write 'rom.bin': No space left on device"
Failure FileFailure(const std::string& action, const std::string& path, const std::string& reason);

} // namespace halvex
