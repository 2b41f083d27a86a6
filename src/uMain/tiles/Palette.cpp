/*
 * Turns 16 stored colour words into a palette's pixel values.
 */
#include "Palette.h"

namespace halvex {

Palette PaletteFromColorWords(std::span<const std::uint8_t, ColorWordPaletteBytes> words) {
    Palette palette{};
    for (std::size_t index = 0; index < palette.size(); ++index) {
        // Bytes 0x0E, 0x60 make 0x0E60, which becomes the pixel 0xE06000.
        const auto word = static_cast<std::uint16_t>(words[2 * index] << 8 | words[2 * index + 1]);
        palette[index] = MegaDriveColorToRgba(word);
    }
    return palette;
}

} // namespace halvex
