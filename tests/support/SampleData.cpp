/*
 * Builds sample bytes from a seeded generator, so the same size and seed give the same data. Tiles
 * and words are appended whole until the size is reached or passed, then the end is cut off. The
 * order of the random draws is part of the result: adding, removing or swapping one changes the
 * data that follows.
 */
#include "SampleData.h"

#include <array>
#include <random>
#include <string_view>

namespace halvex::samples {

namespace {

constexpr std::size_t TileBytes = 32;

// The engine's output is fixed by the standard, unlike the distributions', so the samples are
// the same on every compiler.
class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    std::uint32_t Below(std::uint32_t bound) {
        // The remainder lies in 0 to bound - 1, so bound must not be 0.
        return static_cast<std::uint32_t>(engine_() % bound);
    }

private:
    std::mt19937 engine_;
};

using Tile = std::array<std::uint8_t, TileBytes>;

// Both values must fit 4 bits: 3 and 10 give 0x3A.
std::uint8_t PixelPair(unsigned left, unsigned right) {
    return static_cast<std::uint8_t>((left << 4) | right);
}

Tile MakeTile(Random& random) {
    Tile tile{};
    // Never 0, so a solid tile differs from a blank one; other may be 0 or equal to colour.
    const unsigned colour = 1 + random.Below(15);
    const unsigned other = random.Below(16);
    switch (random.Below(6)) {
    case 0: // blank
        break;
    case 1: // solid
        tile.fill(PixelPair(colour, colour));
        break;
    case 2: // horizontal stripes
        for (std::size_t row = 0; row < 8; ++row) {
            const unsigned shade = row % 2 ? colour : other;
            for (std::size_t column = 0; column < 4; ++column) {
                // A row of 8 pixels takes 4 bytes, so 8 rows fill the 32 bytes.
                tile[row * 4 + column] = PixelPair(shade, shade);
            }
        }
        break;
    case 3: // vertical gradient
        for (std::size_t row = 0; row < 8; ++row) {
            // Goes up by one every two rows and wraps after 15: colour 14 gives 14, 14, 15, 15, 0,
            // 0, 1, 1.
            const unsigned shade = (colour + row / 2) & 15;
            for (std::size_t column = 0; column < 4; ++column) {
                tile[row * 4 + column] = PixelPair(shade, shade);
            }
        }
        break;
    case 4: // a diagonal shape with an outline
        for (unsigned row = 0; row < 8; ++row) {
            for (unsigned pixel = 0; pixel < 8; pixel += 2) {
                const auto shade = [&](unsigned x) {
                    // Row 3 with colour 5 and other 9 has the pixels 5 5 5 9 0 0 0 0, stored as 55
                    // 59 00 00.
                    return x == row ? other : (x < row ? colour : 0u);
                };
                tile[row * 4 + pixel / 2] = PixelPair(shade(pixel), shade(pixel + 1));
            }
        }
        break;
    default: // noise in three colours
        for (auto& pair : tile) {
            const std::array<unsigned, 3> shades = {0, colour, other};
            // Drawn in a statement of its own, because C++ leaves the order in which arguments are
            // evaluated open and compilers could swap the two pixels.
            const unsigned left = shades[random.Below(3)];
            pair = PixelPair(left, shades[random.Below(3)]);
        }
        break;
    }
    return tile;
}

} // namespace

Bytes TileLikeData(std::size_t size, std::uint32_t seed) {
    Random random(seed);
    std::vector<Tile> tiles;
    Bytes data;
    data.reserve(size + TileBytes);
    while (data.size() < size) {
        // Graphics reuse their tiles: most come from a small set made earlier.
        if (tiles.size() < 24 || random.Below(3) == 0) {
            tiles.push_back(MakeTile(random));
        }
        const auto recent = static_cast<std::uint32_t>(std::min<std::size_t>(tiles.size(), 24));
        // Picks among the newest 24 tiles at most, so older ones drop out of use and a tile just
        // made need not be the one appended.
        const Tile& tile = tiles[tiles.size() - 1 - random.Below(recent)];
        data.insert(data.end(), tile.begin(), tile.end());
    }
    data.resize(size);
    return data;
}

Bytes TextLikeData(std::size_t size, std::uint32_t seed) {
    static constexpr std::array<std::string_view, 24> words = {
        "the",    "ship", "fires", "at",     "enemy", "stage", "boss",   "weapon",
        "shield", "claw", "twin",  "shot",   "back",  "fire",  "hunter", "wave",
        "laser",  "of",   "and",   "planet", "orbit", "speed", "select", "power"};
    static constexpr std::string_view punctuation = " , . ; !\n";
    Random random(seed);
    Bytes data;
    data.reserve(size + 16);
    while (data.size() < size) {
        const std::string_view word = words[random.Below(words.size())];
        data.insert(data.end(), word.begin(), word.end());
        // About one word in six draws from the punctuation, where 4 of the 9 characters are spaces
        // too.
        data.push_back(random.Below(6) == 0 ? punctuation[random.Below(punctuation.size())] : ' ');
    }
    data.resize(size);
    return data;
}

Bytes RandomData(std::size_t size, std::uint32_t seed) {
    Random random(seed);
    Bytes data(size);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(random.Below(256));
    }
    return data;
}

} // namespace halvex::samples
