// The 16 colours that tile pixels 0-15 are shown in, as pixel values R + G * 256 + B * 65536
// (alpha 0), so that a pixel's bytes in memory are R, G, B, 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace halvex {

using Palette = std::array<std::uint32_t, 16>;

constexpr std::uint32_t RgbPixel(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red + green * 256 + blue * 65536;
}
constexpr std::uint8_t RedOf(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel);
}
constexpr std::uint8_t GreenOf(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel >> 8);
}
constexpr std::uint8_t BlueOf(std::uint32_t pixel) {
    return static_cast<std::uint8_t>(pixel >> 16);
}

// Each 3-bit level of a Mega Drive colour word times 32 (0, 32, ..., 224).
constexpr std::uint32_t MegaDriveColorToRgba(std::uint16_t word) {
    const std::uint32_t red = ((word >> 0) & 0x0Eu) * 16;
    const std::uint32_t green = ((word >> 4) & 0x0Eu) * 16;
    const std::uint32_t blue = ((word >> 8) & 0x0Eu) * 16;
    return RgbPixel(red, green, blue);
}

// The preview palette as Mega Drive colour words.
inline constexpr std::array<std::uint16_t, 16> PreviewColorWords = {
    0x0000, 0x0000, 0x00AE, 0x0066, 0x0600, 0x0E00, 0x0E60, 0x0EE0,
    0x0006, 0x000E, 0x006E, 0x00EE, 0x0222, 0x0666, 0x0AAA, 0x0EEE,
};

// The palette in use unless the user names another, made from PreviewColorWords.
inline constexpr Palette PreviewPalette = [] {
    Palette palette{};
    for (std::size_t index = 0; index < palette.size(); ++index) {
        palette[index] = MegaDriveColorToRgba(PreviewColorWords[index]);
    }
    return palette;
}();

// 16 big-endian colour words, as the game keeps a palette in its ROM and its colour memory.
constexpr std::size_t ColorWordPaletteBytes = 32;
Palette PaletteFromColorWords(std::span<const std::uint8_t, ColorWordPaletteBytes> words);

} // namespace halvex
