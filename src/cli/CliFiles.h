// What halvex-cli's commands share: telling what was written, and warnings.
#pragma once

#include "uCompression/ByteStream.h"
#include "uCompression/Result.h"

#include <cstdint>
#include <string>

namespace halvex::cli {

// "out.bin: 1200 bytes (from 345)" on standard output.
void ReportWritten(const std::string& path, std::uint64_t written, std::uint64_t from);
// A line on standard error that starts with "warning:"; the command goes on.
void PrintWarning(const std::string& text);
// An RLE block's header counts whole 4-byte words while its run codes cover only the input's
// bytes, so an input whose size is not a multiple of 4 reads back with a tail from beyond the
// block; the user is warned.
void WarnOfAnRleTail(const std::string& inputName, std::uint64_t size);

} // namespace halvex::cli
