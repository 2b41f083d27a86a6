#pragma once

#include <cstdint>
#include <span>

namespace halvex::samples {

// The CRC-32 of zlib and PNG, so that a check of bytes can be repeated with any tool.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

} // namespace halvex::samples
