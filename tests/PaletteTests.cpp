/*
 * Checks the palette parsers on text and bytes in memory, then the readers that pick a parser by
 * file extension or take a palette out of a ROM. ColourLines writes as text the sixteen colours
 * that Listed holds, so a good parse is compared with Listed, while ExpectFailure looks for a
 * fragment of the message of a failed one. The line end is a parameter of the text builders, so
 * the same palette is parsed with either kind of line end. The reader tests first write their
 * input into a TempFolder.
 */
#include "TempFolder.h"
#include "uMain/tiles/PaletteFiles.h"

#include <gtest/gtest.h>

namespace halvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Sixteen colours that a file lists as "R G B" lines: (16 i, 8 i + 1, 255 - i).
Palette Listed() {
    Palette palette{};
    for (std::uint32_t index = 0; index < 16; ++index) {
        // Index 0 gives (0, 1, 255) and index 15 gives (240, 121, 240), so each component fits a
        // byte.
        palette[index] = RgbPixel(16 * index, 8 * index + 1, 255 - index);
    }
    return palette;
}

std::string ColourLines(std::size_t count, const char* end = "\n") {
    std::string lines;
    for (std::size_t index = 0; index < count; ++index) {
        const std::size_t at = index % 16;
        lines += std::to_string(16 * at) + " " + std::to_string(8 * at + 1) + " " +
                 std::to_string(255 - at) + end;
    }
    return lines;
}

std::string Jasc(std::size_t count, const char* end = "\n") {
    return std::string("JASC-PAL") + end + "0100" + end + std::to_string(count) + end +
           ColourLines(count, end);
}

void ExpectFailure(const Result<Palette>& palette, const std::string& fragment) {
    // Stops before Error() is asked of a palette that parsed. The assertion leaves only this
    // helper, so a caller's loop goes on with its next case.
    ASSERT_FALSE(palette) << "expected: " << fragment;
    EXPECT_NE(palette.Error().message.find(fragment), std::string::npos) << palette.Error().message;
}

TEST(Palette, ColourWordsAreBigEndianAndMadeAsThePreviewMakesThem) {
    Bytes words;
    for (const std::uint16_t word : PreviewColorWords) {
        words.push_back(static_cast<std::uint8_t>(word >> 8));
        words.push_back(static_cast<std::uint8_t>(word));
    }
    EXPECT_EQ(PaletteFromColorWords(std::span<const std::uint8_t, 32>(words.data(), 32)),
              PreviewPalette);
    // The word becomes 0xF11F. Its used bits are those of 0x0EEE, which leaves 0x000E: red 14,
    // times 16 is 224.
    words[0] = 0xF1; // bits the colour word does not use
    words[1] = 0x1F;
    words[31] = 0x02; // colour 15: 0x0E02
    const Palette palette = *ParseColorWordPalette(words);
    EXPECT_EQ(palette[0], RgbPixel(224, 0, 0));
    EXPECT_EQ(palette[15], RgbPixel(32, 0, 224));
}

TEST(Palette, ColourWordFilesAre16To256Words) {
    // 64 words are four palettes of 32 bytes. Byte 33 belongs to word 16, the start of the second
    // palette, which the result leaves out.
    Bytes colourMemory(128, 0);
    colourMemory[1] = 0x0E; // the first colour of the first of four palettes
    colourMemory[33] = 0x0E;
    EXPECT_EQ((*ParseColorWordPalette(colourMemory))[0], RgbPixel(224, 0, 0));
    EXPECT_EQ((*ParseColorWordPalette(colourMemory))[15], 0u);
    // 0, 2 and 30 bytes are fewer than 16 words, 33 is not a whole number of words and 514 is 257
    // words. 512 bytes, exactly 256 words, is the largest size accepted.
    for (const std::size_t size : {0, 2, 30, 33, 514}) {
        ExpectFailure(ParseColorWordPalette(Bytes(size, 0)), std::to_string(size) + " bytes");
    }
    EXPECT_TRUE(ParseColorWordPalette(Bytes(512, 0)));
}

TEST(Palette, JascPalettesGiveTheirFirst16Colours) {
    EXPECT_EQ(*ParseJascPalette(Jasc(16)), Listed());
    EXPECT_EQ(*ParseJascPalette(Jasc(16, "\r\n")), Listed());
    EXPECT_EQ(*ParseJascPalette(Jasc(256)), Listed());
    EXPECT_EQ(*ParseJascPalette(Jasc(16) + "\n\n"), Listed());
}

TEST(Palette, JascErrorsNameTheLine) {
    std::string badColour = Jasc(16);
    badColour.replace(badColour.find("\n128 "), 5, "\n128x ");
    const std::pair<std::string, std::string> cases[] = {
        {"", "line 1: not a JASC-PAL palette"},
        {"GIMP Palette\n", "line 1: not a JASC-PAL palette"},
        {"JASC-PAL\n0200\n16\n", "line 2: not a JASC-PAL palette"},
        {"JASC-PAL\n0100\nmany\n", "line 3: the number of colours was expected"},
        {"JASC-PAL\n0100\n16 colours\n", "line 3: the number of colours was expected"},
        {Jasc(15), "line 3: 15 colours; a palette has 16 to 256"},
        {"JASC-PAL\n0100\n257\n" + ColourLines(257), "line 3: 257 colours"},
        {"JASC-PAL\n0100\n16\n" + ColourLines(10), "line 13: the palette ends after 10 colours"},
        {"JASC-PAL\n0100\n16\n1 2\n", "line 4: not a colour"},
        {"JASC-PAL\n0100\n16\n1 2 256\n", "line 4: not a colour"},
        {"JASC-PAL\n0100\n16\n1 2 -3\n", "line 4: not a colour"},
        {"JASC-PAL\n0100\n16\n1 2 3 4\n", "line 4: not a colour"},
        {badColour, "line 12: not a colour"},
    };
    for (const auto& [text, fragment] : cases) {
        ExpectFailure(ParseJascPalette(text), fragment);
    }
}

TEST(Palette, GimpPalettesSkipNamesCommentsAndBlankLines) {
    // The first eight colours carry a name after a tab. Past a blank line, substr drops eight
    // lines from a plain list, so colours 8 to 15 follow.
    const std::string gimp = "GIMP Palette\nName: Demo\nColumns: 16\n#\n# made by hand\n\n" +
                             ColourLines(8, "\tcolour name\n") + "\n" +
                             ColourLines(16).substr(ColourLines(8).size());
    EXPECT_EQ(*ParseGimpPalette(gimp), Listed());
    EXPECT_EQ(*ParseGimpPalette("GIMP Palette\r\n" + ColourLines(256, "\r\n")), Listed());
}

TEST(Palette, GimpErrorsNameTheLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"JASC-PAL\n", "line 1: not a GIMP palette"},
        {"GIMP Palette\nName: few\n" + ColourLines(15),
         "line 17: the palette ends after 15 colours; it needs at least 16"},
        {"GIMP Palette\n" + ColourLines(257), "line 258: more than 256 colours"},
        {"GIMP Palette\n" + ColourLines(3) + "red\n", "line 5: not a colour"},
        {"GIMP Palette\n" + ColourLines(3) + "1 2 3red\n", "line 5: not a colour"},
    };
    for (const auto& [text, fragment] : cases) {
        ExpectFailure(ParseGimpPalette(text), fragment);
    }
}

TEST(Palette, FilesAreReadByTheirExtensionAndFailuresNameThem) {
    samples::TempFolder folder;
    const auto text = [](const std::string& content) {
        return Bytes(content.begin(), content.end());
    };
    folder.WriteFile("game.pal", text(Jasc(16)));
    folder.WriteFile("GAME.PAL", text(Jasc(16)));
    folder.WriteFile("game.gpl", text("GIMP Palette\n" + ColourLines(16)));
    Bytes colourWords(32, 0);
    colourWords[31] = 0x0E;
    folder.WriteFile("colours.bin", colourWords);
    folder.WriteFile("broken.gpl", text("GIMP Palette\n1 2\n"));
    // The same bytes as colours.bin under another extension: the name picks the parser, not the
    // content, so this must fail as JASC text.
    folder.WriteFile("words.pal", colourWords);

    EXPECT_EQ(*ReadPaletteFile(folder.Path("game.pal")), Listed());
    EXPECT_EQ(*ReadPaletteFile(folder.Path("GAME.PAL")), Listed());
    EXPECT_EQ(*ReadPaletteFile(folder.Path("game.gpl")), Listed());
    EXPECT_EQ((*ReadPaletteFile(folder.Path("colours.bin")))[15], RgbPixel(224, 0, 0));
    const std::string broken = folder.Path("broken.gpl");
    const std::string words = folder.Path("words.pal");
    const std::string missing = folder.Path("missing.pal");
    ExpectFailure(ReadPaletteFile(broken), "'" + broken + "': line 2: not a colour");
    ExpectFailure(ReadPaletteFile(words), "'" + words + "': line 1: not a JASC-PAL palette");
    ExpectFailure(ReadPaletteFile(missing), "cannot open '" + missing + "'");
    folder.WriteFile("huge.bin", Bytes(2 << 20, 0));
    ExpectFailure(ReadPaletteFile(folder.Path("huge.bin")), "too large for a palette");
}

TEST(Palette, RomPalettesAre16ColourWordsAtTheOffset) {
    samples::TempFolder folder;
    Bytes rom(0x100, 0xFF);
    rom[0x80] = 0x00; // colour 0 at 0x80: red
    rom[0x81] = 0x0E;
    rom[0x9E] = 0x0E; // colour 15: blue
    rom[0x9F] = 0x00;
    const std::string path = folder.Path("rom.bin");
    folder.WriteFile("rom.bin", rom);
    const Result<Palette> palette = ReadRomPalette(path, 0x80);
    ASSERT_TRUE(palette) << palette.Error().message;
    EXPECT_EQ((*palette)[0], RgbPixel(224, 0, 0));
    EXPECT_EQ((*palette)[1], RgbPixel(224, 224, 224));
    EXPECT_EQ((*palette)[15], RgbPixel(0, 0, 224));
    // 0xE0 + 32 is 0x100, so the last palette that fits ends exactly with the file.
    EXPECT_TRUE(ReadRomPalette(path, 0xE0));
    // One byte too far, the end of the file, and an offset whose end would wrap in 32 bits:
    // 0xFFFFFFFF + 32 becomes 0x1F, which would look as if it lay inside the file.
    for (const std::uint32_t offset : {0xE1u, 0x100u, 0xFFFFFFFFu}) {
        ExpectFailure(ReadRomPalette(path, offset),
                      "'" + path + "' ends before the 16 colour words at");
    }
    ExpectFailure(ReadRomPalette(folder.Path("none.bin"), 0), "cannot open");
}

} // namespace
} // namespace halvex
