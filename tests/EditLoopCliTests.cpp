// The whole edit loop on the command line, as a user goes round it on the demo ROM: blocks out as
// pictures, a few pixels changed with ImageMagick, the pictures back in, whole tables at once,
// and a header checksum that stays right.
#include "CliTestSupport.h"
#include "CodecRuns.h"
#include "DemoRom.h"
#include "SampleData.h"
#include "TilePixels.h"
#include "uMain/hex/HexNumber.h"
#include "uMain/rom/GraphicsTable.h"
#include "uMain/rom/RomHeader.h"
#include "uMain/tiles/Palette.h"

#include <filesystem>

namespace halvex {
namespace {

using samples::Bytes;
using samples::Cli;
using samples::LineCount;
using samples::ProcessResult;

using samples::BigEndianAt;
using samples::SetPixel;

// "srgb(r,g,b)" of a Mega Drive colour word, as the tool turns words into colours.
std::string ColourOfWord(std::uint16_t word) {
    // ImageMagick paints with this text, so it has to name exactly the colour that the tool itself
    // gives the word. Otherwise the insert would meet a colour that the palette does not hold.
    return samples::AsSrgb(MegaDriveColorToRgba(word));
}

// GoogleTest runs SetUp before each test, so every test starts from its own copy of the demo ROM
// and may damage or rewrite rom.bin without touching the file that Demo reads.
class EditLoopCliTest : public samples::CliTest {
protected:
    void SetUp() override { folder.WriteFile("rom.bin", Demo()); }

    static Bytes Demo() { return samples::TempFolder::ReadPath(HALVEX_DEMO_ROM); }
    // Reads the file again on every call, so a value kept from before a command is a snapshot to
    // compare with a later call.
    Bytes Rom() const { return folder.ReadFile("rom.bin"); }

    // Paints the pixels in colour with ImageMagick and saves the picture as another file.
    void Paint(const std::string& from, const std::string& to,
               const std::vector<std::pair<int, int>>& pixels, const std::string& colour) const {
        // ImageMagick works through its arguments in order: the input comes first, the fill colour
        // has to precede the drawing it applies to, and the output comes last. The pixel {3, 4}
        // adds "-draw" and "point 3,4".
        std::vector<std::string> arguments = {Path(from), "-fill", colour};
        for (const auto& [x, y] : pixels) {
            arguments.insert(arguments.end(),
                             {"-draw", "point " + std::to_string(x) + "," + std::to_string(y)});
        }
        arguments.push_back(Path(to));
        const ProcessResult painted = samples::RunProcess(HALVEX_CONVERT, arguments);
        // An ASSERT leaves just the function it stands in, so after a failed conversion the
        // calling test still runs on to its next step.
        ASSERT_EQ(painted.exitStatus, 0) << painted.standardError;
    }
};

// Out as a picture in the game's own colours, a few pixels changed in another program, back in:
// only those pixels differ, the table still holds the entry's decoded size, and the checksum is
// right.
TEST_F(EditLoopCliTest, APictureEditedElsewhereGoesBackWithOnlyItsPixelsChanged) {
    // The first two characters of the hex text are cut off, so the palette's place is written bare
    // after "rom:", as 10000 and 60000 are below.
    const std::string palette = "rom:" + HexText(demo::PalettePosition).substr(2);
    // In tiles of 8 by 8 pixels these fall in columns 0, 12 and 35 and rows 0, 2 and 3. Odd and
    // even x both occur, so both pixels of a two-pixel byte get their turn.
    const std::vector<std::pair<int, int>> pixels = {{3, 4}, {100, 20}, {287, 31}};
    // A palette index with two uses: it picks the colour word to paint with, and it is the pixel
    // value expected in the decoded bytes. The insert has to turn the colour back into this index.
    constexpr std::uint8_t Painted = 5;
    // The two commands stop short of the file argument, which the loop adds, so that one extract
    // command can serve for a picture and later for raw bytes.
    struct Block {
        const char* name;
        std::vector<std::string> extract;
        std::vector<std::string> insert;
        Bytes art;
    };
    // One block is reached through a table entry and the other by its offset alone, so both ways
    // of finding a block go through the same steps.
    const Block blocks[] = {
        {"entry 1",
         {"lzh", "extract", Path("rom.bin"), "--table", "10000", "--index", "1"},
         {"lzh", "insert", Path("rom.bin"), "--table", "10000", "--index", "1"},
         demo::Entries[1].art()},
        {"the RLE block",
         {"rle", "extract", Path("rom.bin"), "--offset", "60000"},
         {"rle", "insert", Path("rom.bin"), "--offset", "60000"},
         demo::RleArt()},
    };
    // Both rounds work on the same rom.bin, so the RLE block goes into a ROM that the first insert
    // has already changed, and the checksum has to be right after each of them.
    for (const Block& block : blocks) {
        auto extract = block.extract;
        extract.insert(extract.end(), {Path("tiles.png"), "--palette", palette});
        const ProcessResult out = Cli(extract);
        ASSERT_EQ(out.exitStatus, 0) << block.name << ": " << out.standardError;

        Paint("tiles.png", "edited.png", pixels, ColourOfWord(demo::PaletteColorWords[Painted]));
        auto insert = block.insert;
        insert.insert(insert.end(), {Path("edited.png"), "--palette", palette});
        const ProcessResult in = Cli(insert);
        ASSERT_EQ(in.exitStatus, 0) << block.name << ": " << in.standardError;

        // The second extract gives raw bytes instead of a picture, so the comparison does not
        // depend on colours or on how a PNG was saved.
        extract = block.extract;
        extract.push_back(Path("back.bin"));
        ASSERT_EQ(Cli(extract).exitStatus, 0) << block.name;
        // Starts from the original art and sets three pixels, so a change to any other pixel fails
        // the comparison too.
        Bytes expected = block.art;
        for (const auto& [x, y] : pixels) {
            SetPixel(expected, x, y, Painted);
        }
        EXPECT_EQ(folder.ReadFile("back.bin"), expected) << block.name;
        EXPECT_TRUE(RomChecksumAgrees(Rom())) << block.name;
    }
    // The decoded size stands four bytes into the table entry. Painting changes pixel values and
    // not their number, so the size must equal that of the original art.
    const std::size_t entry = GraphicsTableEntryPosition(demo::TableOffset, 1);
    EXPECT_EQ(BigEndianAt(Rom(), entry + 4), demo::Entries[1].art().size());
}

TEST_F(EditLoopCliTest, ATableGoesOutWholeAndComesBackInOneChange) {
    const Bytes before = Rom();
    const ProcessResult out =
        Cli({"lzh", "extract-all", Path("rom.bin"), "--table", "10000", Path("entries"), "--png"});
    ASSERT_EQ(out.exitStatus, 0) << out.standardError;
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(Path("entries"))) {
        names.push_back(file.path().filename().string());
    }
    // A directory iterator gives names in no particular order, so they are sorted before the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"0000.bin", "0000.png", "0001.bin", "0001.png",
                                               "0002.bin", "0002.png", "0003.bin", "0003.png"}))
        << "the table's first word counts its entries";
    // The fixed "000" makes a four-digit file name just for indexes below 10, which the table's
    // four entries keep to.
    for (std::uint32_t index = 0; index < demo::EntryCount; ++index) {
        EXPECT_EQ(
            samples::TempFolder::ReadPath(Path("entries/000" + std::to_string(index) + ".bin")),
            demo::Entries[index].art());
    }

    // The folder still holds a .bin and a .png for entry 0, and the command refuses to choose
    // between them.
    const std::vector<std::string> insertAll = {"lzh",     "insert-all", Path("rom.bin"),
                                                "--table", "10000",      Path("entries")};
    const ProcessResult both = Cli(insertAll);
    EXPECT_EQ(both.exitStatus, 1);
    EXPECT_NE(both.standardError.find("entry 0x0 has two files"), std::string::npos)
        << both.standardError;

    // The pictures alone, then the bytes alone: the same encoder made the ROM, so it comes back
    // byte for byte.
    for (const char* kind : {".png", ".bin"}) {
        // Despite their endings, only.png and only.bin are folders, each filled with the files of
        // one kind so that no entry has two.
        const std::string only = Path(std::string("only") + kind);
        std::filesystem::create_directory(only);
        for (const auto& file : std::filesystem::directory_iterator(Path("entries"))) {
            if (file.path().extension() == kind) {
                std::filesystem::copy(file.path(), only);
            }
        }
        // No palette is named here or in extract-all, so the pictures have to lead back to the
        // same pixel values without one. The second round also relies on the first having left the
        // ROM unchanged.
        const ProcessResult in =
            Cli({"lzh", "insert-all", Path("rom.bin"), "--table", "10000", only});
        ASSERT_EQ(in.exitStatus, 0) << kind << ": " << in.standardError;
        EXPECT_EQ(Rom(), before) << kind;
    }
}

TEST_F(EditLoopCliTest, OneBadEntryStopsAWholeTableBeforeAnythingIsWritten) {
    const Bytes before = Rom();
    // A fifth entry past the table's four: the filler bytes make no sound entry.
    const ProcessResult out = Cli({"lzh", "extract-all", Path("rom.bin"), "--table", "10000",
                                   Path("entries"), "--count", "5"});
    EXPECT_EQ(out.exitStatus, 1);
    EXPECT_EQ(LineCount(out.standardError), 1u) << out.standardError;
    EXPECT_NE(out.standardError.find("entry 0x4 of the table at 0x10000"), std::string::npos)
        << out.standardError;
    // The four sound entries come before the bad one, yet not even the folder exists: all the
    // entries must decode before the first file is made.
    EXPECT_FALSE(std::filesystem::exists(Path("entries")));

    // One block too long for its room among blocks that fit: nothing of any of them goes in.
    std::filesystem::create_directory(Path("entries"));
    folder.WriteFile("entries/0000.bin", demo::Entries[0].art());
    // Random bytes hardly compress, so this block outgrows its room although its decoded size is
    // the old one. Entry 0 gets its own art again and entry 3 a run of zeros, which packs very
    // small.
    folder.WriteFile("entries/0002.bin", samples::RandomData(demo::Entries[2].art().size(), 3));
    folder.WriteFile("entries/0003.bin", Bytes(4608, 0));
    // Entry 1 has no file and this name is no entry's, yet the error below is about entry 2, so
    // neither is what stops the command.
    folder.WriteFile("entries/notes.txt", {'h', 'i'});
    const ProcessResult in =
        Cli({"lzh", "insert-all", Path("rom.bin"), "--table", "10000", Path("entries")});
    EXPECT_EQ(in.exitStatus, 1);
    EXPECT_NE(in.standardError.find("entry 0x2 of the table at 0x10000: The new block is"),
              std::string::npos)
        << in.standardError;
    EXPECT_NE(in.standardError.find("(--force writes it anyway)"), std::string::npos);
    EXPECT_EQ(Rom(), before);
}

TEST_F(EditLoopCliTest, TheHeaderChecksumIsFixedOrKept) {
    Bytes wrong = Rom();
    // Flips one bit of the stored checksum and nothing else. The sum does not cover its own field,
    // so the repair has to bring back the demo ROM byte for byte.
    wrong[RomChecksumOffset] ^= 0x10;
    folder.WriteFile("rom.bin", wrong);
    const ProcessResult fixed = Cli({"rom", "fix-checksum", Path("rom.bin")});
    ASSERT_EQ(fixed.exitStatus, 0) << fixed.standardError;
    EXPECT_NE(fixed.standardOutput.find("the checksum is 0x"), std::string::npos)
        << fixed.standardOutput;
    EXPECT_EQ(Rom(), Demo());
    // A second run finds nothing to repair, which counts as success and not as an error.
    const ProcessResult already = Cli({"rom", "fix-checksum", Path("rom.bin")});
    EXPECT_EQ(already.exitStatus, 0);
    EXPECT_NE(already.standardOutput.find("was right already"), std::string::npos)
        << already.standardOutput;

    folder.WriteFile("flat.bin", Bytes(4608, 0x33));
    ASSERT_EQ(Cli({"lzh", "insert", Path("rom.bin"), "--table", "10000", "--index", "1",
                   Path("flat.bin"), "--keep-checksum"})
                  .exitStatus,
              0);
    const Bytes kept = Rom();
    EXPECT_EQ(kept[RomChecksumOffset], Demo()[RomChecksumOffset]);
    EXPECT_EQ(kept[RomChecksumOffset + 1], Demo()[RomChecksumOffset + 1]);
    // Shows that the insert really changed the sum. Without this, the two equal checksum bytes
    // above could also mean that nothing was written.
    EXPECT_FALSE(RomChecksumAgrees(kept));
}

TEST_F(EditLoopCliTest, PictureErrorsAreOneLineAndChangeNothing) {
    const Bytes before = Rom();
    folder.WriteFile("in.bin", {1, 2, 3, 4});
    ASSERT_EQ(Cli({"png", "encode", Path("in.bin"), Path("band.png")}).exitStatus, 0);
    // Each case pairs a command with a piece of text that its single error line must contain.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"lzh", "insert", Path("rom.bin"), "--table", "10000", "--index", "1", Path("in.bin"),
          "--size", "4"},
         "a size counts the bytes a picture gives"},
        // Entry 1 decodes to two bands; the picture holds one.
        {{"lzh", "insert", Path("rom.bin"), "--table", "10000", "--index", "1", Path("band.png")},
         "band.png"},
        {{"lzh", "extract", Path("rom.bin"), "--table", "10000", "--index", "1", Path("out.bin"),
          "--png", Path("out.bin")},
         "written twice"},
    };
    for (const auto& [arguments, fragment] : cases) {
        samples::ExpectOneLineFailure(Cli(arguments), {fragment});
    }
    EXPECT_EQ(Rom(), before);
    // The clash of the two output paths has to be found before either is written, or one of them
    // would have left out.bin behind.
    EXPECT_FALSE(std::filesystem::exists(Path("out.bin")));
}

// A block that only the tightest encoding fits: the refusal says so with both sizes, --best
// writes it, and lzh encode --best makes the same stream.
TEST_F(EditLoopCliTest, TheTightestStreamFitsWhereTheStandardOneDoesNot) {
    const Bytes data = samples::TileLikeData(8192, 12);
    const Bytes standard = samples::LzhEncoded(data);
    const Bytes tightest = samples::LzhEncodedBest(data);
    // The test rests on this gap: with streams of equal length the standard one would fit and
    // there would be no refusal to check.
    ASSERT_LT(tightest.size(), standard.size());
    // The block starts at byte 14 and its room is exactly as long as the tightest stream, so the
    // standard stream is too long by the difference of the two sizes.
    Bytes rom = samples::RomWithOneEntry(14, static_cast<std::uint32_t>(data.size()),
                                         static_cast<std::uint32_t>(tightest.size()),
                                         Bytes(tightest.size(), 0x11));
    // Other bytes follow the block, so a longer stream would run over them instead of past the end
    // of the file.
    rom.insert(rom.end(), 64, 0x22);
    folder.WriteFile("rom.bin", rom);
    folder.WriteFile("tiles.bin", data);
    const std::vector<std::string> insert = {"lzh",     "insert", Path("rom.bin"),  "--table", "0",
                                             "--index", "0",      Path("tiles.bin")};
    const ProcessResult refused = Cli(insert);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(LineCount(refused.standardError), 1u);
    // The loop needs all elements of the braced list to have one type, so the last one is made a
    // std::string by hand. A bare literal would not compile here.
    for (const std::string& part :
         {"The new block is " + std::to_string(standard.size()) + " bytes",
          "A tighter encoding of " + std::to_string(tightest.size()) + " bytes fits",
          std::string("--best")}) {
        EXPECT_NE(refused.standardError.find(part), std::string::npos) << refused.standardError;
    }
    EXPECT_EQ(Rom(), rom);

    std::vector<std::string> best = insert;
    best.push_back("--best");
    const ProcessResult written = Cli(best);
    ASSERT_EQ(written.exitStatus, 0) << written.standardError;
    const Bytes after = Rom();
    // Looks at the stream in the ROM itself, from byte 14 on. Decoding alone would not show which
    // of the two encodings was written.
    EXPECT_EQ(Bytes(after.begin() + 14,
                    after.begin() + 14 + static_cast<std::ptrdiff_t>(tightest.size())),
              tightest);
    ASSERT_EQ(
        Cli({"lzh", "extract", Path("rom.bin"), "--table", "0", "--index", "0", Path("back.bin")})
            .exitStatus,
        0);
    EXPECT_EQ(folder.ReadFile("back.bin"), data);

    ASSERT_EQ(Cli({"lzh", "encode", Path("tiles.bin"), Path("tiles.lzh"), "--best"}).exitStatus, 0);
    EXPECT_EQ(folder.ReadFile("tiles.lzh"), tightest);
}

} // namespace
} // namespace halvex
