// halvex-cli's picture and header commands as a user runs them: png encode, png decode and
// rom info, with pictures edited by ImageMagick in between.
#include "CliTestSupport.h"
#include "DemoPalette.h"
#include "DemoRom.h"
#include "SampleData.h"
#include "TilePixels.h"
#include "uMain/hex/HexNumber.h"
#include "uMain/tiles/Palette.h"

namespace halvex {
namespace {

using samples::AsSrgb;
using samples::Bytes;
using samples::Cli;
using samples::LineCount;
using samples::Lines;
using samples::PixelSeenByIdentify;
using samples::ProcessResult;

const std::string ImageFolder = HALVEX_TEST_DATA_DIR "/images/";

using samples::DemoPalette;

using samples::PixelOf;
using samples::SetPixel;

class ImageCliTest : public samples::CliTest {
protected:
    // Runs before each test and leaves the same sixteen colours in two formats, so a test can name
    // either file as its palette. Tests that compare the folder's content must count demo.cram and
    // demo.gpl among the expected names.
    void SetUp() override {
        // The demo palette as the game keeps it: 16 big-endian colour words.
        Bytes words;
        // The high byte goes first, so a word 0x0123 becomes 0x01, 0x23. Sixteen words make a file
        // of 32 bytes.
        for (const std::uint16_t word : demo::PaletteColorWords) {
            words.push_back(static_cast<std::uint8_t>(word >> 8));
            words.push_back(static_cast<std::uint8_t>(word));
        }
        folder.WriteFile("demo.cram", words);
        std::string gimp = "GIMP Palette\nName: demo\n";
        for (const std::uint32_t colour : DemoPalette()) {
            gimp += std::to_string(RedOf(colour)) + " " + std::to_string(GreenOf(colour)) + " " +
                    std::to_string(BlueOf(colour)) + "\tcolour\n";
        }
        folder.WriteFile("demo.gpl", Bytes(gimp.begin(), gimp.end()));
    }

    // Runs ImageMagick's convert, not the program under test. The exit status is handed back
    // unchecked, so a caller has to assert it before relying on the written picture.
    ProcessResult Convert(const std::vector<std::string>& arguments) const {
        return samples::RunProcess(HALVEX_CONVERT, arguments);
    }
};

TEST_F(ImageCliTest, TheCommandsHaveHelp) {
    const ProcessResult program = Cli({"--help"});
    for (const char* command : {"png encode", "png decode", "rom info"}) {
        EXPECT_NE(program.standardOutput.find(command), std::string::npos) << command;
    }
    // Each pair holds the arguments and a piece of the help they must print. The line break inside
    // "exit\nstatus 0" is part of the expected text, so wrapping the rom info help differently
    // fails this case.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"png", "encode", "--help"}, "usage: halvex-cli png encode IN OUT.png [--palette SOURCE]"},
        {{"png", "decode", "--help"},
         "usage: halvex-cli png decode IN.png OUT [--size N] [--palette SOURCE]"},
        {{"rom", "info", "--help"}, "exit\nstatus 0"},
    };
    for (const auto& [arguments, text] : cases) {
        const ProcessResult help = Cli(arguments);
        EXPECT_EQ(help.exitStatus, 0);
        EXPECT_NE(help.standardOutput.find(text), std::string::npos) << help.standardOutput;
    }
}

TEST_F(ImageCliTest, AnEncodedPictureIsWhatAnotherReaderSees) {
    // A picture is 288 pixels wide and grows in bands of 32 rows. At two 4-bit pixels a byte, a
    // band holds 288 * 32 / 2 = 4608 bytes. 10000 / 4608 is about 2.17, so three bands are needed,
    // which gives the 96 rows expected below.
    const Bytes data = samples::TileLikeData(10000);
    folder.WriteFile("tiles.bin", data);
    const ProcessResult encode =
        Cli({"png", "encode", Path("tiles.bin"), Path("tiles.png"), "--palette", Path("demo.gpl")});
    ASSERT_EQ(encode.exitStatus, 0) << encode.standardError;
    EXPECT_NE(encode.standardOutput.find(Path("tiles.png") + ": "), std::string::npos);
    EXPECT_NE(encode.standardOutput.find("(from 10000)"), std::string::npos);

    const ProcessResult shape = samples::RunProcess(
        HALVEX_IDENTIFY,
        {"-format", "%w %h %[png:IHDR.bit_depth] %[png:IHDR.color_type]", Path("tiles.png")});
    EXPECT_EQ(shape.standardOutput, "288 96 4 3 (Indexed)");
    const Palette palette = DemoPalette();
    // The points cover all three bands: rows 0 and 3 lie in the first, row 40 in the second, rows
    // 70 and 95 in the third. (0, 0) and (287, 95) are opposite corners of the picture. The
    // expected colour comes from the raw bytes through PixelOf, so an encoder that misplaced tiles
    // would not match it.
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {9, 3}, {150, 40}, {287, 95}, {33, 70}}) {
        EXPECT_EQ(PixelSeenByIdentify(Path("tiles.png"), x, y),
                  AsSrgb(palette[PixelOf(data, x, y)]))
            << x << "," << y;
    }
}

TEST_F(ImageCliTest, DecodingGivesTheBytesBackOrEveryBand) {
    const Bytes data = samples::RandomData(10000);
    folder.WriteFile("tiles.bin", data);
    ASSERT_EQ(Cli({"png", "encode", Path("tiles.bin"), Path("tiles.png")}).exitStatus, 0);
    // --size is hexadecimal: 0x2710 is 10000, the length of the input. It makes the decoder drop
    // the filler that completes the third band. Neither run names a palette, so both use the same
    // default.
    const ProcessResult sized =
        Cli({"png", "decode", Path("tiles.png"), Path("back.bin"), "--size", "2710"});
    ASSERT_EQ(sized.exitStatus, 0) << sized.standardError;
    EXPECT_EQ(folder.ReadFile("back.bin"), data);
    ASSERT_EQ(Cli({"png", "decode", Path("tiles.png"), Path("whole.bin")}).exitStatus, 0);
    // Without --size the decoder cannot tell data from filler and returns the full picture: 3 *
    // 4608 = 13824 bytes, of which the last 3824 are zeros.
    Bytes whole = data;
    whole.resize(3 * 4608, 0);
    EXPECT_EQ(folder.ReadFile("whole.bin"), whole);
}

// The whole loop: a block out of the demo ROM, its picture in the game's palette edited by
// ImageMagick, and the bytes back with only the painted pixels changed.
TEST_F(ImageCliTest, AnImageMagickEditComesBackWithOnlyThePaintedPixelsChanged) {
    folder.WriteFile("rom.bin", samples::TempFolder::ReadPath(HALVEX_DEMO_ROM));
    ASSERT_EQ(Cli({"lzh", "extract", Path("rom.bin"), "--table", "10000", "--index", "1",
                   Path("patterns.bin")})
                  .exitStatus,
              0);
    const Bytes patterns = folder.ReadFile("patterns.bin");
    ASSERT_EQ(Cli({"png", "encode", Path("patterns.bin"), Path("patterns.png"), "--palette",
                   Path("demo.cram")})
                  .exitStatus,
              0);
    // The expected bytes are made by changing pixels directly in the unpacked data, without a PNG
    // in between. That keeps the comparison independent of the encoder and decoder it checks.
    Bytes expected = patterns;
    // Rows 30 and 31 end the first band, 32 and 33 begin the second. With columns 100 to 102 this
    // makes 12 pixels, the same rectangle that is drawn below with both corners included.
    for (int y = 30; y <= 33; ++y) { // across the two bands
        for (int x = 100; x <= 102; ++x) {
            SetPixel(expected, x, y, 5);
        }
    }
    const std::string blue = "rgb(0,32,192)"; // colour 5 of the demo palette
    // Ties the literal colour to the palette. If colour 5 changed, the edit would paint something
    // else and the decode would fail for a reason unrelated to the edit.
    ASSERT_EQ(AsSrgb(DemoPalette()[5]), "srgb(0,32,192)");
    // With no prefix ImageMagick chooses the PNG kind itself; "PNG24:" makes it write plain RGB
    // without a colour table. The decoder then has to find the indexes by looking the colours up
    // in the palette.
    for (const std::string format : {"", "PNG24:"}) {
        const ProcessResult edit =
            Convert({Path("patterns.png"), "-fill", blue, "-draw", "rectangle 100,30 102,33",
                     format + Path("edited.png")});
        ASSERT_EQ(edit.exitStatus, 0) << edit.standardError;
        // 0x2400 is 9216, exactly two bands of 4608 bytes. The palette has to be the one used for
        // encoding, because the colours are turned back into indexes through it.
        const ProcessResult decode = Cli({"png", "decode", Path("edited.png"), Path("edited.bin"),
                                          "--size", "2400", "--palette", Path("demo.cram")});
        ASSERT_EQ(decode.exitStatus, 0) << decode.standardError;
        // Comparing inside EXPECT_TRUE keeps a failure short: EXPECT_EQ would print both byte
        // arrays.
        EXPECT_TRUE(folder.ReadFile("edited.bin") == expected) << "saved as " << format;
    }
}

TEST_F(ImageCliTest, FailuresAreOneLineNamingTheFileAndWriteNothing) {
    folder.WriteFile("empty.bin", {});
    folder.WriteFile("text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    const std::string jasc = "JASC-PAL\n0100\n16\n1 2 3\n4 5\n";
    folder.WriteFile("bad.pal", Bytes(jasc.begin(), jasc.end()));
    const std::string gimp = "GIMP Palette\n1 2 3\n";
    folder.WriteFile("short.gpl", Bytes(gimp.begin(), gimp.end()));
    // 30 bytes are 15 colour words, one short of a full palette.
    folder.WriteFile("short.cram", Bytes(30, 0));
    const std::string wide = ImageFolder + "sunset-280-wide.png";
    const std::string high = ImageFolder + "sunset-30-high.png";
    const std::string edited = ImageFolder + "sunset-edited-indexed.png";
    const std::string index16 = ImageFolder + "counting-index-16.png";
    const std::string foreign = ImageFolder + "sunset-foreign-colour.png";
    const std::string out = Path("out.bin");
    const std::string cram = Path("demo.cram");
    // Each entry pairs a command with the fragments its error must contain. Size 0x1201 is 4609,
    // one byte more than a band holds, so 64 rows are needed where the picture has 32. Index 16 is
    // refused because a 4-bit pixel ends at 15. The case with both an empty input and short.cram
    // expects the palette's error, so the palette has to be checked before the empty data is
    // refused.
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{"png", "decode", wide, out, "--palette", cram},
         {wide, "280 pixels wide; a tile image is 288"}},
        {{"png", "decode", high, out, "--palette", cram},
         {high, "30 pixels high; a tile image is a whole number of 32-row bands"}},
        {{"png", "decode", edited, out, "--palette", cram, "--size", "1201"},
         {edited, "32 pixels high; 0x1201 bytes need 64 rows"}},
        {{"png", "decode", index16, out, "--palette", cram},
         {index16, "pixel (7, 9) has the index 16"}},
        {{"png", "decode", foreign, out, "--palette", cram},
         {foreign, "pixel (7, 9) has the colour (1, 2, 3), which is not in the palette"}},
        {{"png", "decode", edited, out}, {edited, "not in the palette"}},
        {{"png", "decode", edited, out, "--palette", Path("bad.pal")},
         {Path("bad.pal"), "line 5: not a colour"}},
        {{"png", "decode", edited, out, "--palette", Path("short.gpl")},
         {Path("short.gpl"), "line 2: the palette ends after 1 colour"}},
        {{"png", "encode", Path("empty.bin"), out, "--palette", Path("short.cram")},
         {Path("short.cram"), "30 bytes"}},
        {{"png", "decode", Path("none.png"), out}, {"cannot open", Path("none.png")}},
        {{"png", "decode", Path("text.png"), out}, {Path("text.png"), "not a PNG image"}},
        {{"png", "encode", Path("empty.bin"), Path("out.png")},
         {Path("empty.bin"), "the data is empty"}},
        {{"png", "encode", Path("none.bin"), Path("out.png")}, {"cannot open", Path("none.bin")}},
        {{"png", "encode", Path("demo.cram"), Path("no/out.png")},
         {"cannot create", Path("no/out.png")}},
    };
    for (const auto& [arguments, fragments] : cases) {
        samples::ExpectOneLineFailure(Cli(arguments), fragments);
    }
    // The list holds the inputs and nothing else: a failed command must not leave out.bin or
    // out.png behind, not even an empty one.
    EXPECT_EQ(folder.FileNames(),
              (std::vector<std::string>{"bad.pal", "demo.cram", "demo.gpl", "empty.bin",
                                        "short.cram", "short.gpl", "text.png"}));
}

TEST_F(ImageCliTest, UsageErrorsExitWithTwo) {
    folder.WriteFile("in.bin", {1, 2, 3});
    const std::string in = Path("in.bin");
    const std::string out = Path("out.png");
    // "rom:F000" is well formed and is refused because these commands have no ROM to read.
    // "rom:F0G0" must be refused for its digits instead, so the offset is parsed before the
    // missing ROM is reported. Both input and output paths are usable here, which leaves the
    // arguments as the sole reason to fail.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"png", "encode", in, out, "--palette", "rom:F000"},
         "--palette rom:F000 reads the palette from a ROM, and this command has none"},
        {{"png", "decode", in, out, "--palette", "rom:F000"}, "this command has none"},
        {{"png", "encode", in, out, "--palette", "rom:F0G0"},
         "the offset after 'rom:' is a hexadecimal number of at most 32 bits, not 'F0G0'"},
        {{"png", "decode", in, out, "--size", "1G"}, "not '1G'"},
        {{"png", "decode", in}, "expected 2 file arguments, got 1"},
        {{"rom", "info"}, "expected 1 file arguments, got 0"},
    };
    for (const auto& [arguments, message] : cases) {
        const ProcessResult result = Cli(arguments);
        // Status 2 stands for wrong usage. A file that cannot be opened gives 1, as the last rom
        // info test shows.
        EXPECT_EQ(result.exitStatus, 2) << message;
        EXPECT_NE(result.standardError.find(message), std::string::npos) << result.standardError;
    }
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"demo.cram", "demo.gpl", "in.bin"}));
}

TEST_F(ImageCliTest, RomInfoShowsTheHeaderAndTheChecksum) {
    Bytes rom = samples::TempFolder::ReadPath(HALVEX_DEMO_ROM);
    folder.WriteFile("rom.bin", rom);
    const ProcessResult info = Cli({"rom", "info", Path("rom.bin")});
    ASSERT_EQ(info.exitStatus, 0) << info.standardError;
    EXPECT_EQ(info.standardError, "");
    // The header keeps the checksum as a big-endian word at 0x18E. It is read from the ROM rather
    // than written here as a number, so the test still holds when the demo ROM's content changes.
    const std::uint16_t stored = static_cast<std::uint16_t>(rom[0x18E] << 8 | rom[0x18F]);
    const std::vector<std::string> expected = {
        "console name:    SEGA MEGA DRIVE",
        "domestic title:  HALVEX DEMO ROM",
        "overseas title:  HALVEX DEMO ROM: ART DRAWN BY CODE",
        "ROM start:       0x0",
        "ROM end:         0x7FFFF",
        "checksum:        " + HexText(stored) + " stored, " + HexText(stored) +
            " computed: they agree",
        "file size:       0x80000 bytes",
    };
    EXPECT_EQ(Lines(info.standardOutput), expected);

    rom[0x70000] ^= 0x01; // the checksum no longer agrees: 1 less or 1 more
    folder.WriteFile("changed.bin", rom);
    const ProcessResult changed = Cli({"rom", "info", Path("changed.bin")});
    // A checksum that differs is reported in the output, not treated as a failure, so the status
    // stays 0.
    EXPECT_EQ(changed.exitStatus, 0);
    // 0x70000 is an even address, so its byte is the high half of a 16-bit word and flipping its
    // lowest bit moves the sum by 0x100. The bit is tested after the flip: set means the byte
    // grew. The cast wraps the sum to 16 bits, so a stored 0x0080 less 0x100 would give 0xFF80.
    const std::uint16_t computed =
        static_cast<std::uint16_t>(stored + (rom[0x70000] & 1 ? 0x100 : -0x100));
    EXPECT_NE(changed.standardOutput.find("checksum:        " + HexText(stored) + " stored, " +
                                          HexText(computed) + " computed: they differ"),
              std::string::npos)
        << changed.standardOutput;
}

TEST_F(ImageCliTest, RomInfoWarnsOfAFileSizeThatIsNotTheHeaders) {
    const Bytes rom = samples::TempFolder::ReadPath(HALVEX_DEMO_ROM);
    // The header says the ROM ends at 0x7FFFF, so 0x80000 bytes are expected. Both variants change
    // the tail alone and keep the header intact: 0x10 bytes more give 0x80010, and half the file
    // is 0x40000. The size is a warning on standard error, and the command still succeeds.
    Bytes longer = rom;
    longer.resize(rom.size() + 0x10, 0xFF);
    Bytes shorter = rom;
    shorter.resize(0x40000);
    folder.WriteFile("longer.bin", longer);
    folder.WriteFile("shorter.bin", shorter);
    const std::pair<std::string, std::string> cases[] = {
        {"longer.bin", "is 0x80010 bytes, longer than the header's ROM end + 1 says (0x80000)"},
        {"shorter.bin", "is 0x40000 bytes, shorter than the header's ROM end + 1 says (0x80000)"},
    };
    for (const auto& [name, text] : cases) {
        const ProcessResult info = Cli({"rom", "info", Path(name)});
        EXPECT_EQ(info.exitStatus, 0);
        EXPECT_EQ(Lines(info.standardError),
                  std::vector<std::string>{"warning: '" + Path(name) + "' " + text});
    }
}

TEST_F(ImageCliTest, RomInfoSaysWhenThereIsNoHeader) {
    // 0x300 bytes reach well past 0x100, so the header is missing because of what stands there and
    // not because the file is too short. That is a valid answer with status 0, while a file that
    // cannot be opened gives 1.
    folder.WriteFile("plain.bin", samples::RandomData(0x300));
    const ProcessResult info = Cli({"rom", "info", Path("plain.bin")});
    EXPECT_EQ(info.exitStatus, 0);
    EXPECT_EQ(Lines(info.standardOutput),
              (std::vector<std::string>{"'" + Path("plain.bin") +
                                            "' has no Mega Drive header (\"SEGA\" at 0x100)",
                                        "file size:       0x300 bytes"}));
    const ProcessResult missing = Cli({"rom", "info", Path("none.bin")});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(LineCount(missing.standardError), 1u);
    EXPECT_NE(missing.standardError.find("cannot open '" + Path("none.bin") + "'"),
              std::string::npos);
}

} // namespace
} // namespace halvex
