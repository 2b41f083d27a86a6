/*
 * Draws pictures pixel by pixel on a Canvas of palette indices and turns them into packed 4-bit
 * tiles. Each public function makes its own Canvas, fills it through Set, or through DrawGlyph for
 * text, and returns what InPreviewOrder gives; FontTiles does this once per character and keeps a
 * single tile of each. The functions share nothing but constants, so the same call gives the same
 * bytes on every run.
 */
#include "DemoArt.h"

#include <array>
#include <cstdint>

namespace halvex::demo {

namespace {

constexpr int PreviewWidth = 288; // pixels: 36 strips of one tile
constexpr int BandHeight = 32;    // pixels: strips of four tiles
constexpr int TileSize = 8;

// Palette indices of the preview palette.
constexpr std::uint8_t Black = 1;
constexpr std::uint8_t DarkBlue = 4;
constexpr std::uint8_t Blue = 5;
constexpr std::uint8_t SkyBlue = 6;
constexpr std::uint8_t Cyan = 7;
constexpr std::uint8_t DarkRed = 8;
constexpr std::uint8_t Red = 9;
constexpr std::uint8_t Orange = 10;
constexpr std::uint8_t Yellow = 11;
constexpr std::uint8_t DarkGrey = 12;
constexpr std::uint8_t Grey = 13;
constexpr std::uint8_t White = 15;

// A character's position here is its index in Glyphs, so both must keep the same order and length.
// The blank stands first because DrawGlyph falls back to index 0 for a character it cannot find.
constexpr std::string_view FontCharacters = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!.-:";

// 5 x 7 glyphs, a row a byte, bit 4 the leftmost pixel.
constexpr std::array<std::array<std::uint8_t, 7>, 41> Glyphs = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11},
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}, {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}, {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}, {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}, {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}, {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}, {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}, {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},
}};

// A picture of whole bands, stored in the order in which the preview lays tiles out, so that
// it shows there as drawn.
class Canvas {
public:
    // The size of pixels_ comes from height_, so height_ must stay declared first: members are
    // initialised in order of declaration. One band is 288 x 32 pixels, or 144 tiles, and starts
    // out as index 0.
    explicit Canvas(int bands) : height_(bands * BandHeight), pixels_(PreviewWidth * height_, 0) {}

    int Height() const { return height_; }
    // Pixels outside the picture are dropped, so text may run over an edge without harm to its
    // neighbours.
    void Set(int x, int y, std::uint8_t colour) {
        if (x >= 0 && x < PreviewWidth && y >= 0 && y < height_) {
            pixels_[static_cast<std::size_t>(y) * PreviewWidth + static_cast<std::size_t>(x)] =
                colour;
        }
    }
    // Has no range check, unlike Set: x and y must lie inside the picture.
    std::uint8_t At(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * PreviewWidth + static_cast<std::size_t>(x)];
    }

    // Band after band; in a band, strip after strip from the left; in a strip, pixel rows
    // from the top, two pixels a byte, high half left.
    Bytes InPreviewOrder() const {
        Bytes bytes;
        bytes.reserve(pixels_.size() / 2);
        for (int top = 0; top < height_; top += BandHeight) {
            for (int left = 0; left < PreviewWidth; left += TileSize) {
                for (int y = top; y < top + BandHeight; ++y) {
                    for (int x = left; x < left + TileSize; x += 2) {
                        // Colours must stay below 16, or the right pixel would spill into the left
                        // one's half. A tile row takes 4 bytes, a strip 128 and a band 4608, so
                        // pixel (10, 33) is the high half of byte 4608 + 128 + 4 + 1 = 4741.
                        bytes.push_back(static_cast<std::uint8_t>(At(x, y) << 4 | At(x + 1, y)));
                    }
                }
            }
        }
        return bytes;
    }

private:
    int height_;
    std::vector<std::uint8_t> pixels_;
};

void DrawGlyph(Canvas& canvas, int left, int top, char character) {
    const std::size_t index = FontCharacters.find(character);
    const auto& glyph = Glyphs[index == std::string_view::npos ? 0 : index];
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 5; ++column) {
            if (glyph[static_cast<std::size_t>(row)] & (0x10 >> column)) {
                // The shadow goes one pixel right and down, where a glyph pixel still to come may
                // paint it over in white; shadow first, row by row, keeps white on top. The last
                // shadow falls on column 6, row 7, still inside the tile.
                canvas.Set(left + column + 2, top + row + 1, Grey);
                canvas.Set(left + column + 1, top + row, White);
            }
        }
    }
}

// A small generator of our own, so that the art is the same on every platform.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Below(std::uint32_t bound) {
        // Unsigned arithmetic wraps at 32 bits, which the sequence relies on.
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of such a generator repeat soonest, so they are dropped. The result is 0 to
        // bound - 1; bound must not be 0.
        return (state_ >> 8) % bound;
    }

private:
    std::uint32_t state_;
};

} // namespace

Bytes FontTiles() {
    Bytes tiles;
    for (const char character : FontCharacters) {
        // One glyph on a canvas of one tile: its first 32 bytes in preview order are that tile.
        Canvas canvas(1);
        // DrawGlyph leaves unlit pixels alone, so the background has to be laid first.
        for (int y = 0; y < TileSize; ++y) {
            for (int x = 0; x < TileSize; ++x) {
                canvas.Set(x, y, Black);
            }
        }
        DrawGlyph(canvas, 0, 0, character);
        const Bytes bytes = canvas.InPreviewOrder();
        tiles.insert(tiles.end(), bytes.begin(), bytes.begin() + TileBytes);
    }
    return tiles;
}

Bytes PatternTiles() {
    Canvas canvas(2);
    constexpr std::uint8_t diagonals[] = {DarkBlue, SkyBlue, Cyan, Yellow};
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < PreviewWidth; ++x) {
            std::uint8_t colour;
            if (y < 16) {
                // Runs from index 2 at the left to 15 at x = 287 (287 * 14 / 288 = 13), leaving
                // out 0 and 1.
                colour = static_cast<std::uint8_t>(2 + x * 14 / PreviewWidth);
            } else if (y < 32) {
                colour = (x / 4) % 2 ? Blue : Red;
            } else if (y < 48) {
                colour = ((x / 8) + (y / 8)) % 2 ? White : DarkGrey;
            } else {
                // x + y is constant along a diagonal; each colour is 6 pixels wide and the four
                // repeat every 24.
                colour = diagonals[((x + y) / 6) % 4];
            }
            canvas.Set(x, y, colour);
        }
    }
    return canvas.InPreviewOrder();
}

Bytes SkyTiles() {
    // Fourteen bands of stars over a dithered sky: too irregular for long matches.
    Canvas canvas(14);
    Noise noise(1991);
    constexpr std::uint8_t skies[] = {Black, DarkBlue, Blue, SkyBlue, DarkGrey, Grey, Cyan};
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < PreviewWidth; ++x) {
            // 0 to 4 down the 448 rows; with the 0 to 2 added below, the index ends at 6, the last
            // of skies.
            const int level = y * 5 / canvas.Height();
            std::uint8_t colour = skies[level + noise.Below(3)];
            // The number of draws per pixel varies, so adding, removing or reordering one changes
            // all the art after it.
            if (noise.Below(7) == 0) {
                colour = static_cast<std::uint8_t>(noise.Below(16));
            }
            canvas.Set(x, y, colour);
        }
    }
    return canvas.InPreviewOrder();
}

Bytes BannerTiles(std::string_view lines) {
    Canvas canvas(1);
    int column = 0;
    int line = 0;
    for (const char character : lines) {
        if (character == '\n') {
            column = 0;
            ++line;
            continue;
        }
        DrawGlyph(canvas, column * TileSize, line * TileSize, character);
        ++column;
    }
    return canvas.InPreviewOrder();
}

Bytes SunsetTiles() {
    Canvas canvas(1);
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < PreviewWidth; ++x) {
            const int dx = x - 144;
            const int dy = y - 18;
            std::uint8_t colour = y < 6 ? DarkRed : y < 12 ? Red : y < 18 ? Orange : Blue;
            // The upper half of an ellipse around (144, 18), twice as wide as high: it starts at y
            // = 9, where 4 * 81 = 324 is below 400, and is 39 pixels wide at y = 17.
            if (y < 18 && dx * dx + dy * dy * 4 < 400) {
                colour = Yellow;
            }
            // Dashes 16 pixels long, 48 apart from start to start, on rows 18, 22, 26 and 30.
            if (y >= 18 && y % 4 == 2 && (x / 16) % 3 == 0) {
                colour = SkyBlue;
            }
            canvas.Set(x, y, colour);
        }
    }
    return canvas.InPreviewOrder();
}

} // namespace halvex::demo
