// halvex-cli as a user runs it: a process, its exit status, its messages and its files.
#include "CliTestSupport.h"
#include "CodecRuns.h"
#include "DemoRom.h"
#include "SampleData.h"
#include "uMain/tiles/TileImage.h"

namespace halvex {
namespace {

using samples::AsSrgb;
using samples::Bytes;
using samples::Cli;
using samples::CliTest;
using samples::LineCount;
using samples::Lines;
using samples::PixelSeenByIdentify;
using samples::ProcessResult;

// Help goes to standard output with status 0, for the program and for a single command alike. A
// run with no arguments is a usage error instead and ends with status 2.
TEST_F(CliTest, HelpForTheProgramAndEachCommand) {
    const ProcessResult program = Cli({"--help"});
    EXPECT_EQ(program.exitStatus, 0);
    for (const char* command : {"lzh decode", "lzh encode", "rle decode", "rle encode"}) {
        EXPECT_NE(program.standardOutput.find(command), std::string::npos) << command;
    }
    const ProcessResult command = Cli({"lzh", "decode", "--help"});
    EXPECT_EQ(command.exitStatus, 0);
    EXPECT_NE(command.standardOutput.find("usage: halvex-cli lzh decode IN OUT --size N"),
              std::string::npos);
    EXPECT_EQ(Cli({}).exitStatus, 2);
}

// Status 2 marks a command line that cannot be understood, status 1 a command that was understood
// but failed. The input exists, so the arguments alone decide these results.
TEST_F(CliTest, UsageErrorsExitWithTwoAndTouchNoFile) {
    folder.WriteFile("in.bin", {1, 2, 3});
    const std::vector<std::string> in = {Path("in.bin"), Path("out.bin")};
    // Each message is searched for as a part of standard error. Sizes are read as hexadecimal: G
    // is no digit, "0x" has a prefix and no digits, and 100000000 is 2^32, one more than 32 bits
    // can hold.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"lzh", "decode", in[0], in[1]}, "option --size is required"},
        {{"lzh", "decode", in[0], in[1], "--size", "1G"}, "not '1G'"},
        {{"lzh", "decode", in[0], in[1], "--size", "0x"}, "not '0x'"},
        {{"lzh", "decode", in[0], in[1], "--size", "100000000"}, "at most 32 bits"},
        {{"lzh", "decode", in[0], in[1], "--size"}, "needs a value"},
        {{"lzh", "decode", in[0], in[1], "--size", "10", "--size", "20"},
         "option '--size' is given twice"},
        {{"lzh", "encode", in[0], in[1], "--fast"}, "unknown option '--fast'"},
        {{"rle", "encode", in[0]}, "expected 2 file arguments, got 1"},
        {{"zip", "encode", in[0], in[1]}, "unknown command 'zip encode'"},
    };
    for (const auto& [arguments, message] : cases) {
        const ProcessResult result = Cli(arguments);
        EXPECT_EQ(result.exitStatus, 2) << message;
        EXPECT_NE(result.standardError.find(message), std::string::npos) << result.standardError;
    }
    // Checked once after all the cases: an out.bin left by one of them would show up here as a
    // second name.
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"in.bin"});
}

TEST_F(CliTest, BothCodecsRoundTripAFile) {
    const Bytes data = samples::TileLikeData(50000);
    folder.WriteFile("tiles.bin", data);
    // The element type is std::string rather than auto, because "tiles." + codec would not compile
    // with two C strings.
    for (const std::string codec : {"lzh", "rle"}) {
        const ProcessResult encoded =
            Cli({codec, "encode", Path("tiles.bin"), Path("tiles." + codec)});
        // ASSERT rather than EXPECT, since the decode that follows needs the file this command
        // wrote.
        ASSERT_EQ(encoded.exitStatus, 0) << encoded.standardError;
        std::vector<std::string> decode = {codec, "decode", Path("tiles." + codec),
                                           Path("back.bin")};
        // An LZH stream does not carry its decoded size, so the caller has to give it; an RLE
        // block has it in its header. $C350 is 50000 in hexadecimal, the length of data, written
        // with the dollar prefix.
        if (codec == "lzh") {
            decode.insert(decode.end(), {"--size", "$C350"});
        }
        const ProcessResult decoded = Cli(decode);
        ASSERT_EQ(decoded.exitStatus, 0) << decoded.standardError;
        EXPECT_EQ(folder.ReadFile("back.bin"), data) << codec;
    }
    // The round trip alone would also pass if both directions shared a mistake in the command.
    // Comparing with the blocks the sample helpers encode ties the files to the codecs byte for
    // byte.
    EXPECT_EQ(folder.ReadFile("tiles.lzh"), samples::LzhEncoded(data));
    EXPECT_EQ(folder.ReadFile("tiles.rle"), samples::RleEncoded(data).block);
}

// The old file of 1000 bytes is much longer than the new block, so an output that was overwritten
// but not truncated would keep a tail of old bytes and fail the comparison.
TEST_F(CliTest, AnExistingOutputIsReplacedWhole) {
    folder.WriteFile("in.bin", {1, 2, 3, 4});
    folder.WriteFile("out.bin", samples::RandomData(1000));
    ASSERT_EQ(Cli({"rle", "encode", Path("in.bin"), Path("out.bin")}).exitStatus, 0);
    EXPECT_EQ(folder.ReadFile("out.bin"), samples::RleEncoded({1, 2, 3, 4}).block);
}

TEST_F(CliTest, ErrorsExitWithOneInOneLineNamingTheFileAndLeaveNoOutput) {
    // 65537 zero bytes are 131074 equal nibbles. The first nibble is followed by 131073 repeats,
    // which is the count the error message reports.
    folder.WriteFile("zeros.bin", Bytes(65537, 0));
    // Half of a valid stream: the decoder is asked for BB8, which is 3000 bytes, and the input
    // ends before it has produced them.
    folder.WriteFile("cut.lzh", [] {
        Bytes stream = samples::LzhEncoded(samples::RandomData(3000));
        stream.resize(stream.size() / 2);
        return stream;
    }());
    // The four header bytes announce 0x100 decoded bytes, and a single run code follows, so the
    // block ends long before its content is complete.
    folder.WriteFile("cut.rle", {0x00, 0x00, 0x01, 0x00, 0x17});
    // The header announces 0x7F000000 bytes, far over 16 MiB. The size has to be refused as such,
    // not reported as a block cut short.
    folder.WriteFile("huge.rle", {0x7F, 0x00, 0x00, 0x00, 0x0F, 0xFF, 0xFF});
    // Two bytes cannot hold the four-byte header. The last case uses the same file as plain input
    // to the encoder, where it is valid, so that the missing output folder is what fails.
    folder.WriteFile("tiny.rle", {0x00, 0x00});
    // What cannot decode is not encoded either.
    folder.WriteFile("huge.bin", Bytes(0x1000001, 0x12));
    // Each command is paired with fragments that must all be in its one line of standard error.
    // The size limit is tested just past its edge: huge.bin and --size 1000001 are both 0x1000001
    // bytes, one more than 16 MiB.
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {{"lzh", "encode", Path("huge.bin"), Path("out.bin")}, {Path("huge.bin"), "16 MiB"}},
        {{"rle", "encode", Path("huge.bin"), Path("out.bin")}, {Path("huge.bin"), "16 MiB"}},
        {{"lzh", "encode", Path("missing.bin"), Path("out.bin")},
         {"cannot open '" + Path("missing.bin") + "'"}},
        {{"lzh", "decode", Path("cut.lzh"), Path("out.bin"), "--size", "BB8"},
         {Path("cut.lzh"), "cut short"}},
        {{"lzh", "decode", Path("cut.lzh"), Path("out.bin"), "--size", "1000001"},
         {"--size", "16 MiB"}},
        {{"rle", "decode", Path("cut.rle"), Path("out.bin")}, {Path("cut.rle"), "cut short"}},
        {{"rle", "decode", Path("huge.rle"), Path("out.bin")}, {Path("huge.rle"), "16 MiB"}},
        {{"rle", "decode", Path("tiny.rle"), Path("out.bin")}, {Path("tiny.rle"), "too short"}},
        {{"rle", "encode", Path("zeros.bin"), Path("out.bin")},
         {Path("zeros.bin"), "Unsupported repeat count: 131073", "nothing was written"}},
        {{"rle", "encode", Path("tiny.rle"), Path("no-such-folder/out.bin")},
         {"cannot create '" + Path("no-such-folder/out.bin") + "'"}},
    };
    for (const auto& [arguments, fragments] : cases) {
        samples::ExpectOneLineFailure(Cli(arguments), fragments);
    }
    // Just the inputs remain: no out.bin, no temporary file and no new folder. The comparison
    // depends on order, so the names are listed alphabetically. The outer parentheses keep the
    // commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"cut.lzh", "cut.rle", "huge.bin",
                                                            "huge.rle", "tiny.rle", "zeros.bin"}));
}

// The ROM commands on the demo ROM that the build wrote.
class CliRomTest : public CliTest {
protected:
    // Every test works on its own copy in its own folder, so an insert cannot change the ROM that
    // the build wrote or affect another test.
    void SetUp() override {
        folder.WriteFile("rom.bin", samples::TempFolder::ReadPath(HALVEX_DEMO_ROM));
    }
    // Reads the file again at each call. A test keeps one result as a snapshot and compares it
    // with a later call to see what the commands did to the ROM.
    Bytes Rom() const { return folder.ReadFile("rom.bin"); }
};

TEST_F(CliRomTest, ListsTheTableUpToItsFirstUnsoundEntry) {
    const ProcessResult all = Cli({"lzh", "list", Path("rom.bin"), "--table", "10000"});
    ASSERT_EQ(all.exitStatus, 0) << all.standardError;
    const std::vector<std::string> lines = Lines(all.standardOutput);
    // One heading, one line for each entry of the demo table, and one line for the entry that ends
    // the list.
    ASSERT_EQ(lines.size(), 1 + demo::EntryCount + 1) << all.standardOutput;
    EXPECT_NE(lines[0].find("data offset"), std::string::npos);
    for (std::uint32_t index = 0; index < demo::EntryCount; ++index) {
        EXPECT_TRUE(lines[1 + index].ends_with(" sound")) << lines[1 + index];
    }
    EXPECT_NE(lines.back().find("not sound"), std::string::npos);
    // The first entry: index, data offset, block, decoded size.
    EXPECT_TRUE(lines[1].starts_with("0x0        0x100        0x10100      0x520")) << lines[1];

    // The count limits the list before an unsound entry does: the heading and two entries make
    // three lines. The table offset has a dollar prefix here and none above, with the same
    // meaning.
    const ProcessResult two =
        Cli({"lzh", "list", Path("rom.bin"), "--table", "$10000", "--count", "2"});
    EXPECT_EQ(Lines(two.standardOutput).size(), 3u);
    // Entries past the end of the ROM end the list.
    const ProcessResult end =
        Cli({"lzh", "list", Path("rom.bin"), "--table", "7FFF0", "--count", "FF"});
    EXPECT_EQ(end.exitStatus, 0);
    EXPECT_EQ(Lines(end.standardOutput).size(), 2u) << end.standardOutput;
}

// Extracting and inserting the same bytes must reproduce each block exactly, which also means that
// --force is not needed.
TEST_F(CliRomTest, ExtractsEachEntryWithItsPictureAndPutsItBackUnchanged) {
    const Bytes before = Rom();
    for (std::uint32_t index = 0; index < demo::EntryCount; ++index) {
        const std::string number = std::to_string(index);
        const ProcessResult extract =
            Cli({"lzh", "extract", Path("rom.bin"), "--table", "10000", "--index", number,
                 Path("entry.bin"), "--png", Path("entry.png")});
        ASSERT_EQ(extract.exitStatus, 0) << extract.standardError;
        const Bytes art = demo::Entries[index].art();
        EXPECT_EQ(folder.ReadFile("entry.bin"), art);

        // The expected picture is built in the test from the original art, while identify reads
        // the PNG file. A mistake in writing the PNG therefore cannot hide behind the project's
        // own reader.
        ByteStream stream = samples::MemoryStreamOf(art);
        const TileImage image = BuildTileImage(stream);
        const ProcessResult size =
            samples::RunProcess(HALVEX_IDENTIFY, {"-format", "%w %h", Path("entry.png")});
        EXPECT_EQ(size.standardOutput, "288 " + std::to_string(image.height));
        // The points include the first and the last pixel. Rows are 288 pixels wide and stored one
        // after another, so (100,17) is pixel 17 * 288 + 100 = 4996.
        for (const auto& [x, y] : {std::pair{0, 0}, {3, 1}, {100, 17}, {287, image.height - 1}}) {
            EXPECT_EQ(
                PixelSeenByIdentify(Path("entry.png"), x, y),
                AsSrgb(
                    image.pixels[static_cast<std::size_t>(y) * 288 + static_cast<std::size_t>(x)]))
                << "entry " << index << " at " << x << "," << y;
        }

        const ProcessResult insert = Cli({"lzh", "insert", Path("rom.bin"), "--table", "10000",
                                          "--index", number, Path("entry.bin")});
        ASSERT_EQ(insert.exitStatus, 0) << insert.standardError;
    }
    // Compared after the whole loop, over the full ROM, so a stray write outside the blocks would
    // be found too.
    EXPECT_EQ(Rom(), before);
}

TEST_F(CliRomTest, ALongerBlockNeedsForce) {
    const Bytes before = Rom();
    // Random bytes hardly compress, and 3000 of them are more than twice the 0x520 (1312) bytes
    // that entry 0 decodes to, so the new block cannot fit in the place of the old one.
    folder.WriteFile("noise.bin", samples::RandomData(3000, 1));
    const std::vector<std::string> lzh = {"lzh",     "insert", Path("rom.bin"),  "--table", "10000",
                                          "--index", "0",      Path("noise.bin")};
    const std::vector<std::string> rle = {"rle",      "insert", Path("rom.bin"),
                                          "--offset", "60000",  Path("noise.bin")};
    for (const auto& command : {lzh, rle}) {
        const ProcessResult refused = Cli(command);
        EXPECT_EQ(refused.exitStatus, 1);
        EXPECT_EQ(LineCount(refused.standardError), 1u);
        EXPECT_NE(refused.standardError.find("--force"), std::string::npos)
            << refused.standardError;
        // Checked after each refusal, so a partial write by either command is caught before the
        // forced runs change the ROM on purpose.
        EXPECT_EQ(Rom(), before);
    }
    // Taken by value, because the elements of the braced list are const and --force has to be
    // appended.
    for (auto command : {lzh, rle}) {
        command.push_back("--force");
        ASSERT_EQ(Cli(command).exitStatus, 0);
    }
    // Both forced inserts are done before either block is read back, so this also shows that the
    // second did not damage the first. No size is given: the table entry must now say 3000 bytes
    // instead of 1312.
    ASSERT_EQ(
        Cli({"lzh", "extract", Path("rom.bin"), "--table", "10000", "--index", "0", Path("a.bin")})
            .exitStatus,
        0);
    ASSERT_EQ(
        Cli({"rle", "extract", Path("rom.bin"), "--offset", "60000", Path("b.bin")}).exitStatus, 0);
    EXPECT_EQ(folder.ReadFile("a.bin"), samples::RandomData(3000, 1));
    EXPECT_EQ(Bytes(folder.ReadFile("b.bin")), samples::RandomData(3000, 1));
}

TEST_F(CliRomTest, RleBlocksComeOutAndGoBack) {
    const Bytes before = Rom();
    const ProcessResult extract = Cli({"rle", "extract", Path("rom.bin"), "--offset", "0x60000",
                                       Path("rle.bin"), "--png", Path("rle.png")});
    ASSERT_EQ(extract.exitStatus, 0) << extract.standardError;
    EXPECT_EQ(folder.ReadFile("rle.bin"), demo::RleArt());
    EXPECT_EQ(PixelSeenByIdentify(Path("rle.png"), 144, 10), AsSrgb(PreviewPalette[11]))
        << "the sun";
    ASSERT_EQ(
        Cli({"rle", "insert", Path("rom.bin"), "--offset", "60000", Path("rle.bin")}).exitStatus,
        0);
    EXPECT_EQ(Rom(), before);
}

TEST_F(CliRomTest, RomErrorsAreOneLineAndChangeNothing) {
    folder.WriteFile("zeros.bin", Bytes(65537, 0));
    folder.WriteFile("empty.bin", {});
    const Bytes before = Rom();
    // Outputs that would overwrite the ROM or each other are refused, and "./out.bin" shows that a
    // different spelling of the same path is recognised. The last case has an empty input, whose
    // block is the four-byte header alone: 0xFFFFFFF0 + 4 = 0xFFFFFFF4, with no wrap to a small
    // address.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"lzh", "extract", Path("rom.bin"), "--table", "7FFF0", "--index", "1", Path("out.bin")},
         "beyond the end"},
        {{"lzh", "extract", Path("rom.bin"), "--table", "10000", "--index", "0", Path("rom.bin")},
         "ROM itself"},
        {{"lzh", "extract", Path("rom.bin"), "--table", "10000", "--index", "0", Path("out.bin"),
          "--png", Path("rom.bin")},
         "ROM itself"},
        {{"rle", "extract", Path("rom.bin"), "--offset", "60000", Path("out.bin"), "--png",
          Path("./out.bin")},
         "written twice"},
        {{"rle", "extract", Path("rom.bin"), "--offset", "7FFFE", Path("out.bin")},
         "no RLE block header fits"},
        {{"rle", "insert", Path("rom.bin"), "--offset", "60000", Path("zeros.bin")},
         "131072 equal nibbles"},
        {{"lzh", "insert", Path("missing.bin"), "--table", "10000", "--index", "0",
          Path("empty.bin")},
         "cannot open '" + Path("missing.bin") + "'"},
        {{"rle", "insert", Path("missing.bin"), "--offset", "10", Path("empty.bin")},
         "which does not exist; nothing was written (--force creates it)"},
        {{"rle", "insert", Path("missing.bin"), "--offset", "FFFFFFF0", Path("empty.bin"),
          "--force"},
         "at 0xFFFFFFF0 would end at 0xFFFFFFF4, beyond the 0x1000000 bytes"},
    };
    for (const auto& [arguments, fragment] : cases) {
        samples::ExpectOneLineFailure(Cli(arguments), {fragment});
    }
    EXPECT_EQ(Rom(), before);
    // missing.bin must be absent as well: a refused insert does not create the ROM, even with
    // --force.
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"empty.bin", "rom.bin", "zeros.bin"}));
    // A missing option is a usage error, hence status 2 here and 1 for the cases above.
    EXPECT_EQ(
        Cli({"lzh", "extract", Path("rom.bin"), "--table", "10000", Path("out.bin")}).exitStatus, 2)
        << "--index is required";
}

// The block's header counts whole words, its run codes only the input's bytes: a reader takes
// the rest from what follows the block, and the user is told.
TEST_F(CliRomTest, AnRleInputOfPartWordsIsWrittenWithAWarning) {
    folder.WriteFile("odd.bin", {0x12, 0x34, 0x56});
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"rle", "encode", Path("odd.bin"), Path("odd.rle")},
          std::vector<std::string>{"rle", "insert", Path("rom.bin"), "--offset", "60000",
                                   Path("odd.bin")}}) {
        // A warning does not fail the command: the status stays 0 while standard error gets its
        // one line.
        const ProcessResult result = Cli(command);
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        EXPECT_EQ(LineCount(result.standardError), 1u) << result.standardError;
        EXPECT_TRUE(
            result.standardError.starts_with("warning: '" + Path("odd.bin") + "' is 3 bytes"))
            << result.standardError;
    }
    // The header says 4, the 3 input bytes rounded up. Six codes follow, one for each nibble, with
    // the value in the high half: 0x12 gives 0x10 and 0x20.
    EXPECT_EQ(folder.ReadFile("odd.rle"),
              (Bytes{0x00, 0x00, 0x00, 0x04, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60}));
    folder.WriteFile("even.bin", {0x12, 0x34, 0x56, 0x78});
    EXPECT_EQ(Cli({"rle", "encode", Path("even.bin"), Path("even.rle")}).standardError, "");
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in an #if of its own, since a preprocessor without __has_feature could not
// parse both conditions on one line.
#define HALVEX_UNDER_ASAN 1
#endif
#endif

#ifndef HALVEX_UNDER_ASAN
// A process short of memory says so in one line, like every other failure (AddressSanitizer's
// shadow memory does not fit under the limit, so that build skips it).
TEST_F(CliTest, RunningOutOfMemoryIsAnErrorLineLikeAnyOther) {
    // Kept below the 16 MiB limit (16777216 bytes), so that the command is not refused for its
    // size before it runs short of memory.
    folder.WriteFile("big.bin", samples::RandomData(16000000, 2));
    // The shell sets the limit, in KiB, and exec then replaces it with the program, which inherits
    // the limit and returns its status directly. The argument after the script becomes $0, the
    // rest become $@.
    const ProcessResult result =
        samples::RunProcess("sh", {"-c", "ulimit -v 40000; exec \"$0\" \"$@\"", HALVEX_CLI_PATH,
                                   "lzh", "encode", Path("big.bin"), Path("big.lzh")});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardError,
              "halvex-cli: there is not enough memory for 'lzh encode'; no file was changed\n");
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"big.bin"});
}
#endif

} // namespace
} // namespace halvex
