/*
 * Exercises compression into ROM files and decompression out of them, on a demo ROM written to a
 * temporary folder before each test. LZH blocks are reached through a table entry, RLE blocks
 * through a bare position. A compression writes its block, fails, or succeeds with a question and
 * has then written nothing; to go on, the caller repeats the call with that consent in its
 * CompressionAnswers. Expected images are put together apart from the ROM calls and compared
 * whole, so that a stray byte shows.
 */
#include "CodecRuns.h"
#include "DemoRom.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uMain/rom/BlockLimits.h"
#include "uMain/rom/GraphicsTable.h"
#include "uMain/rom/RomHeader.h"
#include "uMain/rom/RomOperations.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace halvex {
namespace {

using samples::Bytes;

constexpr std::uint32_t Table = demo::TableOffset;

using samples::BigEndianAt;

// A table starts with two bytes of its own, then come entries of 12 bytes: block offset counted
// from the table, decoded size and encoded size, each a big-endian 32-bit number. Entry 1 of a
// table at 0 thus starts at 14. The entry must lie inside rom.
GraphicsTableEntry EntryIn(const Bytes& rom, std::uint32_t index) {
    const std::size_t at = GraphicsTableEntryPosition(Table, index);
    return {BigEndianAt(rom, at), BigEndianAt(rom, at + 4), BigEndianAt(rom, at + 8)};
}

// Gives no consent, so a call that needs one returns its question instead of writing.
const CompressionAnswers NoAnswers;
// For the tests that check every byte of the ROM: the header's checksum stays as it was.
const CompressionSettings KeepChecksum{.keepChecksum = true};
// Consents in advance to writing over the data that follows the old block.
const CompressionAnswers Overwrite{.overwrite = true};

// The message of a call that must fail.
template <typename T> std::string FailureOf(const Result<T>& result) {
    // An unexpected success is recorded without stopping the test. The empty text then also fails
    // a caller that searches it for part of a message.
    if (result) {
        ADD_FAILURE() << "succeeded";
        return "";
    }
    return result.Error().message;
}

CompressionInput InputOf(Bytes bytes) {
    // The name serves as a label in messages, as in "'in.bin': Unsupported repeat count"; the
    // bytes are handed over directly and no such file has to exist.
    return {"in.bin", std::move(bytes)};
}

// Holds the folder and the demo ROM in it. Google Test makes a new fixture object for each test,
// so a test may change rom.bin freely; within one test the file must be written again to start
// from the original.
class RomOperations : public testing::Test {
protected:
    void SetUp() override { folder.WriteFile("rom.bin", demo::BuildDemoRom()); }

    std::string Path(const std::string& name) const { return folder.Path(name); }
    Bytes Rom() const { return folder.ReadFile("rom.bin"); }

    // Reads through the file, so it sees what a compression left on disk. After a failure it
    // returns no bytes, which lets the test go on to its other checks.
    Bytes LzhDecoded(std::uint32_t index) const {
        const Result<ByteStream> decoded = LzhDecompressFromRom(Path("rom.bin"), Table, index);
        EXPECT_TRUE(decoded) << decoded.Error().message;
        return decoded ? samples::ContentOf(*decoded) : Bytes{};
    }
    Bytes RleDecoded(std::uint32_t position) const {
        const Result<ByteStream> decoded = RleDecompressFromRom(Path("rom.bin"), position);
        EXPECT_TRUE(decoded) << decoded.Error().message;
        return decoded ? samples::ContentOf(*decoded) : Bytes{};
    }
    // A compression that must write its block.
    static void ExpectWritten(const Result<Compression>& compression) {
        // ASSERT_TRUE leaves only this helper, so the calling test continues after a failure.
        // Success alone does not mean that the block was written, since a call with an open
        // question succeeds too.
        ASSERT_TRUE(compression) << compression.Error().message;
        EXPECT_FALSE(compression->question) << compression->question->text;
    }

    // Every file of the folder with its bytes.
    std::map<std::string, Bytes> Snapshot() const {
        // Two of these maps are equal only if the names agree as well, so a file created or left
        // behind counts as a change.
        std::map<std::string, Bytes> files;
        for (const std::string& name : folder.FileNames()) {
            files[name] = folder.ReadFile(name);
        }
        return files;
    }

    samples::TempFolder folder;
};

TEST_F(RomOperations, LzhRoundTripPutsTheBlockBackInItsEntry) {
    const Bytes before = Rom();
    // Each pass writes back what it has just read. The default settings keep a right checksum
    // right, and with equal bytes that is the same number, so the header does not change either.
    for (std::uint32_t index = 0; index < demo::EntryCount; ++index) {
        const Bytes art = demo::Entries[index].art();
        const Bytes decoded = LzhDecoded(index);
        EXPECT_EQ(decoded, art) << index;
        ExpectWritten(
            LzhCompressIntoRom(InputOf(decoded), Table, index, Path("rom.bin"), {}, NoAnswers));
    }
    // The same encoder made the demo ROM, so the image comes back byte for byte.
    EXPECT_EQ(Rom(), before);
}

TEST_F(RomOperations, LzhCompressionRewritesOnlyTheEntrySizesAndTheBlock) {
    const Bytes before = Rom();
    const GraphicsTableEntry old = EntryIn(before, 1);
    Bytes smaller(3000);
    for (std::size_t at = 0; at < smaller.size(); ++at) {
        // The values run from 0 to 155 and repeat every 32 bytes. This packs well below the old
        // block, which the tail check needs and ASSERT_LT makes sure of.
        smaller[at] = static_cast<std::uint8_t>(at % 32 * 5); // one tile over and over
    }
    const Result<Compression> compression =
        LzhCompressIntoRom(InputOf(smaller), Table, 1, Path("rom.bin"), KeepChecksum, NoAnswers);
    ExpectWritten(compression);

    const Bytes after = Rom();
    const GraphicsTableEntry entry = EntryIn(after, 1);
    const Bytes block = samples::LzhEncoded(smaller);
    EXPECT_EQ(compression->blockLength, block.size());
    EXPECT_EQ(entry.dataOffset, old.dataOffset);
    EXPECT_EQ(entry.decodedSize, smaller.size());
    EXPECT_EQ(entry.encodedSize, block.size());
    ASSERT_LT(block.size(), old.encodedSize);

    // Everything else is as it was: the table's first two bytes, the other entries, and the
    // tail of the old block after the shorter new one.
    Bytes expected = before;
    const std::size_t at = GraphicsTableEntryPosition(Table, 1);
    // Only bytes 4 to 11 of the entry, its two sizes, are taken from the result; they were checked
    // above. The offset in bytes 0 to 3 stays that of the old image, so a moved block would show.
    std::copy(after.begin() + static_cast<std::ptrdiff_t>(at + 4),
              after.begin() + static_cast<std::ptrdiff_t>(at + 12),
              expected.begin() + static_cast<std::ptrdiff_t>(at + 4));
    std::copy(block.begin(), block.end(), expected.begin() + Table + old.dataOffset);
    EXPECT_EQ(after, expected);
    EXPECT_EQ(LzhDecoded(1), smaller);
}

TEST_F(RomOperations, AnEmptyLzhInputEmptiesTheEntryAndWritesNoBlockByte) {
    const Bytes before = Rom();
    ExpectWritten(
        LzhCompressIntoRom(InputOf({}), Table, 0, Path("rom.bin"), KeepChecksum, NoAnswers));
    Bytes expected = before;
    // Both sizes become 0 while the offset in the first four bytes stays, so the entry still tells
    // where its block belongs.
    std::fill_n(expected.begin() + GraphicsTableEntryPosition(Table, 0) + 4, 8, 0);
    EXPECT_EQ(Rom(), expected);
    // An entry of decoded size 0 decodes to nothing.
    EXPECT_EQ(LzhDecoded(0), Bytes{});
}

// The FF bytes after a block are free room; a new block that also needs what follows them is
// written only after a Yes.
TEST_F(RomOperations, ALongerBlockFillsTheFreeRoomAfterItAndNeedsAYesBeyondIt) {
    const Bytes before = Rom();
    const GraphicsTableEntry old = EntryIn(before, 0);
    const std::size_t oldEnd = Table + old.dataOffset + old.encodedSize;
    std::size_t freeAfter = 0;
    // Measures the free room as the run of FF right after the old block. It ends at the first
    // other byte, which the demo ROM must have further on.
    while (before[oldEnd + freeAfter] == 0xFF) {
        ++freeAfter;
    }
    ASSERT_GT(freeAfter, 0u) << "the demo ROM leaves room after its blocks";

    // Random bytes barely compress: a block a little longer than the old one fits the room.
    const Bytes fits = samples::RandomData(old.encodedSize + freeAfter / 2, 8);
    ASSERT_GT(samples::LzhEncoded(fits).size(), old.encodedSize);
    ASSERT_LE(samples::LzhEncoded(fits).size(), old.encodedSize + freeAfter);
    ExpectWritten(LzhCompressIntoRom(InputOf(fits), Table, 0, Path("rom.bin"), {}, NoAnswers));
    EXPECT_EQ(LzhDecoded(0), fits);
    // The write above used part of the free room. The old image is put back because the lengths
    // measured from it are used again below.
    folder.WriteFile("rom.bin", before);

    const Bytes larger = samples::RandomData(old.encodedSize + freeAfter + 100, 8);
    const std::size_t newLength = samples::LzhEncoded(larger).size();
    const Result<Compression> asked =
        LzhCompressIntoRom(InputOf(larger), Table, 0, Path("rom.bin"), {}, NoAnswers);
    ASSERT_TRUE(asked) << asked.Error().message;
    ASSERT_TRUE(asked->question);
    EXPECT_EQ(asked->question->asks, Consent::Overwrite);
    // The excess is counted over the whole room and not over the old block alone. With an old
    // block of 1000 bytes, 20 free bytes after it and a new block of 1130, the text would say 110
    // more.
    const std::string lengths = "The new block is " + std::to_string(newLength) + " bytes, " +
                                std::to_string(newLength - old.encodedSize - freeAfter) +
                                " more than the room of the block it replaces (its " +
                                std::to_string(old.encodedSize) + " bytes and " +
                                std::to_string(freeAfter) + " free bytes after it)";
    EXPECT_EQ(asked->question->text,
              lengths + "; writing it overwrites the data that follows it in the ROM. Write it "
                        "anyway?");
    // The refusal repeats the lengths but names the entry and ends in a statement, where the text
    // ends in a question.
    EXPECT_EQ(asked->question->refusal,
              "entry 0x0 of the table at 0x10000: " + lengths + "; nothing was written");
    EXPECT_EQ(Rom(), before);

    ExpectWritten(LzhCompressIntoRom(InputOf(larger), Table, 0, Path("rom.bin"), {}, Overwrite));
    EXPECT_EQ(LzhDecoded(0), larger);
}

// An entry whose old block leaves exactly room bytes: no free FF bytes after it.
Bytes RomWithRoomFor(const Bytes& data, std::size_t room) {
    // The table at 0 takes 2 + 12 = 14 bytes, so the old block starts right behind it. The 0x22
    // bytes added after the block are not FF and count as data in use, which makes the room
    // exactly the encoded size in the entry.
    Bytes rom = samples::RomWithOneEntry(14, static_cast<std::uint32_t>(data.size()),
                                         static_cast<std::uint32_t>(room), Bytes(room, 0x11));
    rom.insert(rom.end(), 64, 0x22);
    return rom;
}

// When the standard stream does not fit its room but the tightest does, the question offers
// the tighter block; when neither fits, it is the question of old.
TEST_F(RomOperations, ATighterBlockIsOfferedWhenOnlyItFits) {
    const Bytes data = samples::TileLikeData(8192, 12);
    const std::size_t standard = samples::LzhEncoded(data).size();
    const Bytes tightest = samples::LzhEncodedBest(data);
    // The two encodings must differ in length, or no room could hold the tightest stream and not
    // the standard one.
    ASSERT_LT(tightest.size(), standard);

    folder.WriteFile("tight.bin", RomWithRoomFor(data, tightest.size()));
    const Result<Compression> asked =
        LzhCompressIntoRom(InputOf(data), 0, 0, Path("tight.bin"), {}, NoAnswers);
    ASSERT_TRUE(asked) << asked.Error().message;
    ASSERT_TRUE(asked->question);
    EXPECT_EQ(asked->question->asks, Consent::TighterLzh);
    EXPECT_EQ(asked->question->text,
              "The new block is " + std::to_string(standard) + " bytes, longer than the " +
                  std::to_string(tightest.size()) +
                  " bytes of the old one. A tighter encoding of " +
                  std::to_string(tightest.size()) + " bytes fits. Write the tighter block?");
    EXPECT_NE(asked->question->refusal.find("(--best writes it); nothing was written"),
              std::string::npos)
        << asked->question->refusal;

    // Only the consent that was asked for is granted. Overwrite stays withheld, so the repeated
    // call shows that the tighter block needs nothing more.
    CompressionAnswers yes;
    yes.Grant(asked->question->asks);
    ExpectWritten(LzhCompressIntoRom(InputOf(data), 0, 0, Path("tight.bin"), {}, yes));
    const Bytes rom = folder.ReadFile("tight.bin");
    EXPECT_EQ(
        Bytes(rom.begin() + 14, rom.begin() + 14 + static_cast<std::ptrdiff_t>(tightest.size())),
        tightest);
    // The encoded size of entry 0 lies at 10: two bytes start the table, then come four of offset
    // and four of decoded size.
    EXPECT_EQ(BigEndianAt(rom, 10), tightest.size());
    EXPECT_EQ(rom[14 + tightest.size()], 0x22) << "nothing past the old room";

    // With one byte less even the tightest stream runs over, so a tighter block is no longer
    // offered and the question is about overwriting.
    folder.WriteFile("tighter.bin", RomWithRoomFor(data, tightest.size() - 1));
    const Result<Compression> neither =
        LzhCompressIntoRom(InputOf(data), 0, 0, Path("tighter.bin"), {}, NoAnswers);
    ASSERT_TRUE(neither && neither->question);
    EXPECT_EQ(neither->question->asks, Consent::Overwrite);

    // Asked for, the tightest stream is written whatever the room.
    folder.WriteFile("roomy.bin", RomWithRoomFor(data, standard));
    // The standard stream would fit here without a question, so the smaller size in the entry can
    // only come from best = true.
    ExpectWritten(
        LzhCompressIntoRom(InputOf(data), 0, 0, Path("roomy.bin"), {.best = true}, NoAnswers));
    EXPECT_EQ(BigEndianAt(folder.ReadFile("roomy.bin"), 10), tightest.size());
}

// A Mega Drive header's checksum that was right stays right; one that was wrong, or asked to be
// kept, is left as it was.
TEST_F(RomOperations, ARightHeaderChecksumStaysRight) {
    const Bytes before = Rom();
    ASSERT_TRUE(RomChecksumAgrees(before));
    const Bytes art(4608, 0x12);
    const auto storedChecksum = [](const Bytes& rom) {
        return static_cast<std::uint16_t>(rom[RomChecksumOffset] << 8 | rom[RomChecksumOffset + 1]);
    };
    // Both kinds of compression go through the same three cases, and each case starts by writing
    // its own image to the file. Overwrite is given throughout, so no question about room gets in
    // the way of the checksum.
    for (const bool lzh : {true, false}) {
        folder.WriteFile("rom.bin", before);
        const auto compress = [&](const CompressionSettings& settings) {
            return lzh ? LzhCompressIntoRom(InputOf(art), Table, 1, Path("rom.bin"), settings,
                                            Overwrite)
                       : RleCompressIntoRom(InputOf(art), demo::RlePosition, Path("rom.bin"),
                                            settings, Overwrite);
        };
        ExpectWritten(compress({}));
        EXPECT_TRUE(RomChecksumAgrees(Rom())) << lzh;
        // A stored value that differs shows that the sum really moved. Without this check, art
        // that happened to leave the sum equal would pass even if the checksum were never
        // rewritten.
        EXPECT_NE(storedChecksum(Rom()), storedChecksum(before)) << lzh;

        folder.WriteFile("rom.bin", before);
        ExpectWritten(compress(KeepChecksum));
        EXPECT_EQ(storedChecksum(Rom()), storedChecksum(before)) << lzh;
        EXPECT_FALSE(RomChecksumAgrees(Rom())) << lzh;

        // Wrong before the change: not touched there.
        Bytes wrong = before;
        // Flipping a bit of the stored number leaves the summed data alone, so the header
        // disagrees before the compression begins. The compression must then keep this wrong
        // number, byte for byte.
        wrong[RomChecksumOffset] ^= 0x40;
        folder.WriteFile("rom.bin", wrong);
        ExpectWritten(compress({}));
        EXPECT_EQ(storedChecksum(Rom()), storedChecksum(wrong)) << lzh;
    }
}

TEST_F(RomOperations, FixingTheChecksumWritesOnlyItsTwoBytes) {
    Bytes wrong = Rom();
    wrong[RomChecksumOffset + 1] ^= 0x01;
    folder.WriteFile("rom.bin", wrong);
    const Result<ChecksumFix> fixed = FixRomChecksum(Path("rom.bin"));
    ASSERT_TRUE(fixed) << fixed.Error().message;
    // stored is the value the file held before the fix, so the two differ although the file is
    // right by now.
    EXPECT_NE(fixed->stored, fixed->computed);
    Bytes expected = wrong;
    // Flipping the same bit again gives back the original number. That is the right one, because
    // the sum starts after the header and does not include its own field.
    expected[RomChecksumOffset + 1] ^= 0x01;
    EXPECT_EQ(Rom(), expected);

    const Result<ChecksumFix> again = FixRomChecksum(Path("rom.bin"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->stored, again->computed);
    EXPECT_EQ(Rom(), expected);

    // With 14 + 0x300 bytes the file is long enough for a header, so it is refused for its content
    // and not for its length.
    folder.WriteFile("plain.bin", samples::RomWithOneEntry(14, 0, 0, Bytes(0x300, 0)));
    EXPECT_NE(FailureOf(FixRomChecksum(Path("plain.bin"))).find("has no Mega Drive header"),
              std::string::npos);
}

TEST_F(RomOperations, RleRoundTripAndAShorterBlockLeavesTheOldTail) {
    const Bytes before = Rom();
    const Bytes decoded = RleDecoded(demo::RlePosition);
    EXPECT_EQ(decoded, demo::RleArt());
    ExpectWritten(
        RleCompressIntoRom(InputOf(decoded), demo::RlePosition, Path("rom.bin"), {}, NoAnswers));
    EXPECT_EQ(Rom(), before);

    // 4608 bytes are 9216 equal nibbles, so N is 9215 or 0x23FF, and the new block is the seven
    // bytes 00 00 12 00 5E 23 FF. What the old block had behind them must stay.
    const Bytes flat(4608, 0x55);
    ExpectWritten(RleCompressIntoRom(InputOf(flat), demo::RlePosition, Path("rom.bin"),
                                     KeepChecksum, NoAnswers));
    Bytes expected = before;
    const Bytes block = samples::RleEncoded(flat).block;
    std::copy(block.begin(), block.end(), expected.begin() + demo::RlePosition);
    EXPECT_EQ(Rom(), expected);
}

TEST_F(RomOperations, RleCompressionAsksBeforeOverwritingWhatFollowsTheBlock) {
    const Bytes before = Rom();
    // Equal neighbours are rare in random data, so the block takes nearly two bytes for each input
    // byte and outgrows the one it replaces.
    const Bytes noise = samples::RandomData(4608, 3);
    const Result<Compression> asked =
        RleCompressIntoRom(InputOf(noise), demo::RlePosition, Path("rom.bin"), {}, NoAnswers);
    ASSERT_TRUE(asked) << asked.Error().message;
    EXPECT_TRUE(asked->question);
    EXPECT_EQ(Rom(), before);
    ExpectWritten(
        RleCompressIntoRom(InputOf(noise), demo::RlePosition, Path("rom.bin"), {}, Overwrite));
    EXPECT_EQ(RleDecoded(demo::RlePosition), noise);
}

TEST_F(RomOperations, AMissingRomCountsAsEmptyAndIsMadePastItsStartOnlyAfterAYes) {
    // The block is the six bytes 00 00 00 04 13 23. At position 0 it makes up the whole new file
    // and needs no consent; at 0x10 the file would also need 16 bytes in front of it, and that
    // call asks first.
    const Bytes data = {0x11, 0x11, 0x22, 0x22};
    const Bytes block = samples::RleEncoded(data).block;
    ExpectWritten(RleCompressIntoRom(InputOf(data), 0, Path("at-start.bin"), {}, NoAnswers));
    EXPECT_EQ(folder.ReadFile("at-start.bin"), block);

    const Result<Compression> asked =
        RleCompressIntoRom(InputOf(data), 0x10, Path("new.bin"), {}, NoAnswers);
    ASSERT_TRUE(asked) << asked.Error().message;
    ASSERT_TRUE(asked->question);
    EXPECT_EQ(asked->question->asks, Consent::CreateRom);
    EXPECT_EQ(asked->question->text,
              "'" + Path("new.bin") +
                  "' does not exist. Create it, with the block at position 0x10?");
    EXPECT_FALSE(std::filesystem::exists(Path("new.bin")));

    CompressionAnswers yes;
    yes.Grant(asked->question->asks);
    ExpectWritten(RleCompressIntoRom(InputOf(data), 0x10, Path("new.bin"), {}, yes));
    // The gap before the block is filled with zeros, which makes a file of 0x10 + 6 = 0x16 bytes.
    Bytes expected(0x10, 0);
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(folder.ReadFile("new.bin"), expected);
}

// The 68000 sees 16 MiB: no ROM grows past that, and the refusal comes before the image is made.
TEST_F(RomOperations, NoRomGrowsBeyondSixteenMebibytes) {
    const auto before = Snapshot();
    // Eight codes after the four-byte header make 12 bytes, and 0xFFFFFFF0 + 12 = 0xFFFFFFFC. Even
    // Forced() answers do not lift the limit.
    const std::string far = FailureOf(RleCompressIntoRom(
        InputOf({1, 2, 3, 4}), 0xFFFFFFF0, Path("new.bin"), {}, CompressionAnswers::Forced()));
    EXPECT_NE(far.find("at 0xFFFFFFF0 would end at 0xFFFFFFFC"), std::string::npos) << far;
    EXPECT_NE(far.find("0x1000000 bytes a ROM can hold (16 MiB"), std::string::npos) << far;
    EXPECT_EQ(Snapshot(), before);

    // A block that starts inside a ROM of the full size and would run past it.
    Bytes full = samples::RomWithOneEntry(0xFFFFFC, 4, 4, {});
    // The entry's block starts 4 bytes before the end of the full-size ROM, so the stream for 100
    // random bytes must run past it. The message is searched for 0x10000 without the last two
    // digits, which depend on the length of that stream.
    full.resize(MaxRomSize);
    folder.WriteFile("full.bin", full);
    EXPECT_NE(FailureOf(LzhCompressIntoRom(InputOf(samples::RandomData(100)), 0, 0,
                                           Path("full.bin"), {}, CompressionAnswers::Forced()))
                  .find("would end at 0x10000"),
              std::string::npos);
    // One byte above the limit, the ROM itself is refused before the size of the block matters.
    full.push_back(0);
    folder.WriteFile("full.bin", full);
    EXPECT_NE(FailureOf(LzhCompressIntoRom(InputOf({1}), 0, 0, Path("full.bin"), {}, NoAnswers))
                  .find("full.bin' is 0x1000001 bytes, more than"),
              std::string::npos);
}

TEST_F(RomOperations, DecompressionChangesNoFile) {
    // The time stamp also gives away a file rewritten with equal bytes, which two snapshots cannot
    // tell apart.
    const auto stamp = std::filesystem::last_write_time(Path("rom.bin"));
    const auto before = Snapshot();
    EXPECT_EQ(LzhDecoded(3), demo::Entries[3].art());
    EXPECT_EQ(RleDecoded(demo::RlePosition), demo::RleArt());
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(std::filesystem::last_write_time(Path("rom.bin")), stamp);
}

TEST_F(RomOperations, ABlockAtTheEndOfTheRomMakesItLonger) {
    // One entry whose block starts where the file ends.
    folder.WriteFile("short.bin", samples::RomWithOneEntry(14, 0, 0, {}));
    const Bytes data = samples::TileLikeData(700, 4);
    ExpectWritten(LzhCompressIntoRom(InputOf(data), 0, 0, Path("short.bin"), {}, Overwrite));
    const Bytes block = samples::LzhEncoded(data);
    // The file grows by exactly the block, with no gap, and the entry's two sizes go from 0 to the
    // new lengths.
    Bytes expected = samples::RomWithOneEntry(14, static_cast<std::uint32_t>(data.size()),
                                              static_cast<std::uint32_t>(block.size()), block);
    EXPECT_EQ(folder.ReadFile("short.bin"), expected);

    const Bytes rleBlock = samples::RleEncoded(data).block;
    // This position equals the file size, so the block is appended. A position beyond the end of
    // an existing ROM is refused, as 0x90000 is in the failure cases.
    ExpectWritten(RleCompressIntoRom(InputOf(data), static_cast<std::uint32_t>(expected.size()),
                                     Path("short.bin"), {}, Overwrite));
    expected.insert(expected.end(), rleBlock.begin(), rleBlock.end());
    EXPECT_EQ(folder.ReadFile("short.bin"), expected);
}

TEST_F(RomOperations, OutputsAreNamedAndApartFromTheRomAndFromEachOther) {
    const std::string rom = Path("rom.bin");
    const std::pair<std::vector<std::string>, const char*> refused[] = {
        {{""}, "no output file is chosen"},
        {{rom}, "is the ROM itself"},
        {{Path("./rom.bin")}, "is the ROM itself"},
        {{Path("out.bin"), rom}, "is the ROM itself"},
        {{Path("out.bin"), Path("out.bin")}, "would be written twice"},
        {{Path("out.bin"), Path("sub/../out.bin")}, "would be written twice"},
    };
    // The directory has to exist for sub/.. to lead back to the folder. Outputs are compared by
    // the file they point to and not by their spelling, so ./rom.bin counts as the ROM too.
    std::filesystem::create_directory(Path("sub"));
    for (const auto& [outputs, message] : refused) {
        EXPECT_NE(FailureOf(CheckOutputs(rom, outputs)).find(message), std::string::npos)
            << message;
    }
    EXPECT_TRUE(CheckOutputs(rom, std::vector<std::string>{Path("out.bin"), Path("out.png")}));
}

TEST_F(RomOperations, CompressionInputsAreReadWholeUpToTheBlockLimit) {
    folder.WriteFile("in.bin", {1, 2, 3});
    const Result<CompressionInput> input = ReadCompressionInput(Path("in.bin"));
    ASSERT_TRUE(input) << input.Error().message;
    EXPECT_EQ(input->name, Path("in.bin"));
    EXPECT_EQ(input->bytes, (Bytes{1, 2, 3}));

    // 0x1000001 bytes are 16 MiB and one more. The refusal must name both the size found and the
    // limit.
    folder.WriteFile("huge.bin", Bytes(0x1000001, 0));
    const std::string huge = FailureOf(ReadCompressionInput(Path("huge.bin")));
    EXPECT_NE(huge.find("huge.bin' is 0x1000001 bytes"), std::string::npos) << huge;
    EXPECT_NE(huge.find("16 MiB"), std::string::npos) << huge;
    EXPECT_NE(FailureOf(ReadCompressionInput(Path("none.bin"))).find("cannot open '"),
              std::string::npos);
    EXPECT_EQ(FailureOf(ReadCompressionInput("")), "no file to compress is chosen");
}

TEST_F(RomOperations, EveryFailureIsReportedAndLeavesEveryFileAsItWas) {
    // prepare makes the files a case needs and may be null; run makes the failing call and returns
    // its message, in which each of messageParts must occur. Parts are listed instead of whole
    // messages because the folder's path stands between them.
    struct FailureCase {
        const char* name;
        std::function<void(samples::TempFolder&)> prepare;
        std::function<std::string(const samples::TempFolder&)> run;
        std::vector<std::string> messageParts;
    };
    const auto path = [](const samples::TempFolder& where, const char* name) {
        return where.Path(name);
    };
    // Shared with the cut-off case below, which puts the full length of this stream in the entry
    // but only its first 40 bytes in the file.
    const Bytes stream = samples::LzhEncoded(samples::TileLikeData(5000, 2));
    const FailureCase cases[] = {
        {"a ROM that does not exist",
         nullptr,
         [&](const auto& f) { return FailureOf(LzhDecompressFromRom(path(f, "none.bin"), 0, 0)); },
         {"cannot open '", "none.bin"}},
        {"an empty ROM path",
         nullptr,
         [&](const auto&) { return FailureOf(RleDecompressFromRom("", 0)); },
         {"no ROM file is chosen"}},
        {"LZH compression into a ROM that does not exist",
         nullptr,
         [&](const auto& f) {
             // Unlike RLE compression, which can start a new file, this needs an existing ROM,
             // because the table entry tells it where the block goes.
             return FailureOf(
                 LzhCompressIntoRom(InputOf({1, 2, 3}), 0, 0, path(f, "none.bin"), {}, NoAnswers));
         },
         {"cannot open '", "none.bin"}},
        {"an entry beyond the end of the ROM",
         nullptr,
         [&](const auto& f) {
             // Entry 1 lies at 0x7FFF0 + 2 + 12 = 0x7FFFE, and its 12 bytes do not fit there.
             return FailureOf(LzhDecompressFromRom(path(f, "rom.bin"), 0x7FFF0, 1));
         },
         {"entry 0x1 of the table at 0x7FFF0 in '",
          "rom.bin': it lies at 0x7FFFE, beyond the end"}},
        {"an entry beyond the end of the ROM, compressing",
         nullptr,
         [&](const auto& f) {
             return FailureOf(LzhCompressIntoRom(InputOf({1, 2, 3}), 0xFFFFFFF0, 0,
                                                 path(f, "rom.bin"), {}, NoAnswers));
         },
         {"entry 0x0 of the table at 0xFFFFFFF0", "beyond the end"}},
        {"a block beyond the end of the ROM",
         [](auto& f) { f.WriteFile("small.bin", samples::RomWithOneEntry(0x1000, 16, 4, {})); },
         [&](const auto& f) { return FailureOf(LzhDecompressFromRom(path(f, "small.bin"), 0, 0)); },
         {"entry 0x0 of the table at 0x0", "its block at 0x1000 lies beyond the end"}},
        {"a decoded size above 16 MiB",
         [](auto& f) {
             // The decoded size is one byte above the limit while the four block bytes lie inside
             // the file, so the refusal rests on the size alone.
             f.WriteFile("small.bin", samples::RomWithOneEntry(14, 0x1000001, 4, {0, 0, 0, 0}));
         },
         [&](const auto& f) { return FailureOf(LzhDecompressFromRom(path(f, "small.bin"), 0, 0)); },
         {"0x1000001", "16 MiB"}},
        {"an LZH block that runs past the end of the ROM",
         [&](auto& f) {
             // The block starts inside the file at 14, or 0xE, but the size in its entry reaches
             // past the 40 bytes that are there. The message therefore says that it runs past the
             // end, not that it lies beyond it.
             f.WriteFile("cut.bin", samples::RomWithOneEntry(
                                        14, 5000, static_cast<std::uint32_t>(stream.size()),
                                        Bytes(stream.begin(), stream.begin() + 40)));
         },
         [&](const auto& f) { return FailureOf(LzhDecompressFromRom(path(f, "cut.bin"), 0, 0)); },
         {"entry 0x0", "cut.bin': its block at 0xE runs past the end"}},
        {"an RLE position beyond the end of the ROM",
         nullptr,
         [&](const auto& f) {
             // An RLE block needs four bytes for its size before any code, and they do not fit
             // here.
             return FailureOf(RleDecompressFromRom(path(f, "rom.bin"), 0x7FFFE));
         },
         {"no RLE block header fits at 0x7FFFE"}},
        {"an RLE block that ends before its decoded size",
         [](auto& f) {
             // The header promises 0x100 bytes, and the code 1F calls for two count bytes where
             // the file has one.
             f.WriteFile("cut.bin", {0x00, 0x00, 0x01, 0x00, 0x1F, 0x00});
         },
         [&](const auto& f) { return FailureOf(RleDecompressFromRom(path(f, "cut.bin"), 0)); },
         {"the RLE block at 0x0", "runs past the end of", "0x100"}},
        {"an RLE block that says it decodes to more than 16 MiB",
         [](auto& f) {
             // The size 0x7F000000 is refused from the header, before the run code after it
             // counts.
             f.WriteFile("huge.bin", {0x7F, 0x00, 0x00, 0x00, 0x0F, 0xFF, 0xFF});
         },
         [&](const auto& f) { return FailureOf(RleDecompressFromRom(path(f, "huge.bin"), 0)); },
         {"the RLE block at 0x0", "0x7F000000 bytes", "16 MiB"}},
        {"an RLE position beyond the end, compressing",
         nullptr,
         [&](const auto& f) {
             return FailureOf(RleCompressIntoRom(InputOf({1, 2, 3, 4}), 0x90000, path(f, "rom.bin"),
                                                 {}, NoAnswers));
         },
         {"the RLE position 0x90000 lies beyond the end"}},
        {"a run no RLE code can hold",
         nullptr,
         [&](const auto& f) {
             // Overwrite is given, so a lack of room cannot be what stops this call. 65537 zero
             // bytes are 131074 nibbles, and the message gives the repeat, which is one less.
             return FailureOf(RleCompressIntoRom(InputOf(Bytes(65537, 0)), demo::RlePosition,
                                                 path(f, "rom.bin"), {}, Overwrite));
         },
         {"'in.bin': Unsupported repeat count: 131073", "131072 equal nibbles",
          "the ROM was not changed"}},
    };
    for (const FailureCase& failure : cases) {
        // Each case gets its own folder with a copy of the demo ROM, so nothing that one case
        // prepares reaches the next.
        samples::TempFolder where;
        where.WriteFile("rom.bin", Rom());
        if (failure.prepare) {
            failure.prepare(where);
        }
        // Taken after prepare, so the files it made belong to the state that must survive.
        // Snapshot() reads the fixture's folder and not this one, hence the loop here.
        std::map<std::string, Bytes> before;
        for (const std::string& name : where.FileNames()) {
            before[name] = where.ReadFile(name);
        }
        const std::string message = failure.run(where);
        for (const std::string& part : failure.messageParts) {
            EXPECT_NE(message.find(part), std::string::npos) << failure.name << ": " << message;
        }
        std::map<std::string, Bytes> after;
        for (const std::string& name : where.FileNames()) {
            after[name] = where.ReadFile(name);
        }
        // Comparing the maps inside EXPECT_TRUE prints the name of the case on a failure instead
        // of the contents of the files.
        EXPECT_TRUE(before == after) << failure.name << ": the files changed";
    }
}

TEST_F(RomOperations, TheFirstRunNoRleCodeCanHoldIsFoundBeforeCompressing) {
    // The result is N, one less than the number of equal nibbles: 131074 nibbles give 131073.
    // 65536 bytes give N = 131071, the largest a code can hold, and therefore no result.
    EXPECT_EQ(UncodableRleRepeat(Bytes(65537, 0)), 131073u);
    EXPECT_EQ(UncodableRleRepeat(Bytes(65536, 0)), std::nullopt);
}

#ifndef _WIN32
// The system refuses writes beyond a file size limit: the new image stops part way, and the ROM
// must be exactly as it was, with no temporary file left beside it.
TEST_F(RomOperations, AWriteThatFailsPartWayLeavesTheRomAsItWas) {
    const CompressionInput input = InputOf(samples::TileLikeData(3000, 1));
    const auto before = Snapshot();
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the code can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered, because a process may raise that again up to its hard limit.
    // The value has to stay below the size of the demo ROM, or the new image would be written in
    // full and the call would succeed.
    limited.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string lzh =
        FailureOf(LzhCompressIntoRom(input, Table, 1, Path("rom.bin"), {}, Overwrite));
    const std::string rle =
        FailureOf(RleCompressIntoRom(input, demo::RlePosition, Path("rom.bin"), {}, Overwrite));
    // The limit and the signal handler hold for the whole process, so both are put back before the
    // checks and before later tests write their files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    for (const std::string& message : {lzh, rle}) {
        // The message must name the ROM the caller gave, even though the failing write goes to a
        // temporary file.
        EXPECT_NE(message.find("cannot write '" + Path("rom.bin") + "'"), std::string::npos)
            << message;
    }
    EXPECT_EQ(Snapshot(), before);
}
#endif

} // namespace
} // namespace halvex
