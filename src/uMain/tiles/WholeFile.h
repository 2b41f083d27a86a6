// Small files read whole into memory: palettes and images.
#pragma once

#include "uCompression/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace halvex {

// Refuses a file larger than limit bytes, naming it and what it was read as ("a palette").
Result<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::uint64_t limit,
                                                const char* what);

} // namespace halvex
