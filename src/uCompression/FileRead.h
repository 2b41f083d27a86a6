// Files read whole into memory, up to a size that the caller names: ROMs, inputs, pictures,
// palettes.
#pragma once

#include "ByteStream.h"
#include "Result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace halvex {

// An existing file opened for reading; the failure names it and says why.
Result<ByteStream> OpenForReading(const std::string& path);

// What a refusal of a file too large says, given its size.
using TooLargeFailure = std::function<Failure(std::uint64_t size)>;

Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::uint64_t limit,
                                                const TooLargeFailure& tooLarge);

// The same for a file opened under another name than the one messages give it (the file a
// link leads to).
Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& target, const std::string& shown,
                                                std::uint64_t limit,
                                                const TooLargeFailure& tooLarge);

} // namespace halvex
