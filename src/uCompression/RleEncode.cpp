#include "RleEncode.h"

#include "ByteOrder.h"
#include "NumberHelpers.h"

namespace halvex {

namespace {

constexpr std::uint64_t LongestRepeat = LongestRleRun - 1; // C = 15 with FF FF

// Writes the shortest run code for repeat count N of nibble value; false when none can hold it.
inline bool WriteRunCode(ByteStream& output, std::uint8_t value, std::uint64_t repeat) {
    const auto control = static_cast<std::uint8_t>(value << 4);
    if (repeat <= 12) {
        output.WriteByte(static_cast<std::uint8_t>(control | repeat));
    } else if (repeat <= 255) {
        output.WriteByte(control | 13);
        output.WriteByte(static_cast<std::uint8_t>(repeat));
    } else if (repeat <= LongestRepeat) {
        const auto count = static_cast<std::uint16_t>(repeat <= 65535 ? repeat : repeat - 65536);
        output.WriteByte(static_cast<std::uint8_t>(control | (repeat <= 65535 ? 14 : 15)));
        const std::uint16_t stored = SwapBytes16(count);
        output.Write(&stored, sizeof stored);
    } else {
        return false;
    }
    return true;
}

} // namespace

RleEncodeResult RleEncode(ByteStream& input, ByteStream& output, std::uint32_t count) {
    output.Seek(4, SeekOrigin::Start);
    input.Seek(0, SeekOrigin::Start);

    // Runs are cut on the fly: the current one is value repeated length times.
    RleEncodeResult result;
    std::uint8_t value = 0;
    std::uint64_t length = 0;
    const auto addNibble = [&](std::uint8_t nibble) {
        if (nibble == value) {
            ++length;
            return true;
        }
        if (!WriteRunCode(output, value, length - 1)) {
            return false;
        }
        value = nibble;
        length = 1;
        return true;
    };
    bool coded = true;
    for (std::uint32_t read = 0; coded && read < count; ++read) {
        std::uint8_t byte = 0;
        input.ReadByte(byte);
        if (read == 0) {
            // The first nibble opens the first run.
            value = NibbleOf(byte, false);
            length = 1;
            addNibble(NibbleOf(byte, true));
        } else if (byte == value * 0x11) {
            length += 2;
        } else {
            coded = addNibble(NibbleOf(byte, false)) && addNibble(NibbleOf(byte, true));
        }
    }
    if (!coded || (length != 0 && !WriteRunCode(output, value, length - 1))) {
        result.uncodableRepeat = length - 1;
    }

    output.Seek(0, SeekOrigin::Start);
    WriteBigEndian32(output, static_cast<std::uint32_t>(CeilToInt(count / 4.0)) * 4u);
    return result;
}

} // namespace halvex
