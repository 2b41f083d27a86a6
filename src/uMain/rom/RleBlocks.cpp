#include "RleBlocks.h"

#include "BlockLimits.h"
#include "uCompression/ByteOrder.h"
#include "uCompression/RleDecode.h"

namespace halvex {

std::optional<RleBlockExtent> RleBlockAt(ByteStream& rom, std::uint64_t position) {
    rom.Seek(static_cast<std::int64_t>(position), SeekOrigin::Start);
    const std::optional<std::uint32_t> header = ReadBigEndian32(rom);
    if (!header || *header < 4 || *header > MaxDecodedSize) {
        return std::nullopt;
    }
    rom.Seek(static_cast<std::int64_t>(position), SeekOrigin::Start);
    const std::optional<std::uint64_t> length = RleBlockLength(rom);
    if (!length) {
        return std::nullopt;
    }
    return RleBlockExtent{*header & ~3u, *length};
}

} // namespace halvex
