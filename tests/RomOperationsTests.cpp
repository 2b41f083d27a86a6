#include "CodecRuns.h"
#include "DemoRom.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uCompression/Notice.h"
#include "uMain/rom/GraphicsTable.h"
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

std::uint32_t BigEndianAt(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

GraphicsTableEntry EntryIn(const Bytes& rom, std::uint32_t index) {
    const std::size_t at = GraphicsTableEntryPosition(Table, index);
    return {BigEndianAt(rom, at), BigEndianAt(rom, at + 4), BigEndianAt(rom, at + 8)};
}

// Nobody answers: the question counts as No.
const OverwriteQuestion NoAnswer;

class RomOperations : public testing::Test {
protected:
    void SetUp() override { folder.WriteFile("rom.bin", demo::BuildDemoRom()); }

    std::string Path(const std::string& name) const { return folder.Path(name); }
    Bytes Rom() const { return folder.ReadFile("rom.bin"); }

    // Every file of the folder with its bytes.
    std::map<std::string, Bytes> Snapshot() const {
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
    for (std::uint32_t index = 0; index < demo::EntryCount; ++index) {
        const Bytes art = demo::Entries[index].art();
        ASSERT_TRUE(LzhDecompressFromRom(Path("rom.bin"), Table, index, Path("out.bin"), nullptr)
                        .Succeeded());
        EXPECT_EQ(folder.ReadFile("out.bin"), art) << index;
        ASSERT_TRUE(LzhCompressIntoRom(Path("out.bin"), Table, index, Path("rom.bin"), NoAnswer)
                        .Succeeded());
    }
    // The same encoder made the demo ROM, so the image comes back byte for byte.
    EXPECT_EQ(Rom(), before);
}

TEST_F(RomOperations, LzhCompressionRewritesOnlyTheEntrySizesAndTheBlock) {
    const Bytes before = Rom();
    const GraphicsTableEntry old = EntryIn(before, 1);
    Bytes smaller(3000);
    for (std::size_t at = 0; at < smaller.size(); ++at) {
        smaller[at] = static_cast<std::uint8_t>(at % 32 * 5); // one tile over and over
    }
    folder.WriteFile("in.bin", smaller);
    ASSERT_TRUE(
        LzhCompressIntoRom(Path("in.bin"), Table, 1, Path("rom.bin"), NoAnswer).Succeeded());

    const Bytes after = Rom();
    const GraphicsTableEntry entry = EntryIn(after, 1);
    const Bytes block = samples::LzhEncoded(smaller);
    EXPECT_EQ(entry.dataOffset, old.dataOffset);
    EXPECT_EQ(entry.decodedSize, smaller.size());
    EXPECT_EQ(entry.encodedSize, block.size());
    ASSERT_LT(block.size(), old.encodedSize);

    // Everything else is as it was: the table's first two bytes, the other entries, and the
    // tail of the old block after the shorter new one.
    Bytes expected = before;
    const std::size_t at = GraphicsTableEntryPosition(Table, 1);
    std::copy(after.begin() + static_cast<std::ptrdiff_t>(at + 4),
              after.begin() + static_cast<std::ptrdiff_t>(at + 12),
              expected.begin() + static_cast<std::ptrdiff_t>(at + 4));
    std::copy(block.begin(), block.end(), expected.begin() + Table + old.dataOffset);
    EXPECT_EQ(after, expected);

    ASSERT_TRUE(
        LzhDecompressFromRom(Path("rom.bin"), Table, 1, Path("back.bin"), nullptr).Succeeded());
    EXPECT_EQ(folder.ReadFile("back.bin"), smaller);
}

TEST_F(RomOperations, AnEmptyLzhInputEmptiesTheEntryAndWritesNoBlockByte) {
    const Bytes before = Rom();
    folder.WriteFile("empty.bin", {});
    ASSERT_TRUE(
        LzhCompressIntoRom(Path("empty.bin"), Table, 0, Path("rom.bin"), NoAnswer).Succeeded());
    Bytes expected = before;
    std::fill_n(expected.begin() + GraphicsTableEntryPosition(Table, 0) + 4, 8, 0);
    EXPECT_EQ(Rom(), expected);

    // An entry of decoded size 0 decodes to an empty file.
    ASSERT_TRUE(
        LzhDecompressFromRom(Path("rom.bin"), Table, 0, Path("out.bin"), nullptr).Succeeded());
    EXPECT_EQ(folder.ReadFile("out.bin"), Bytes{});
}

TEST_F(RomOperations, ALongerBlockIsWrittenOnlyWhenTheQuestionIsAnsweredYes) {
    const Bytes before = Rom();
    const Bytes larger = samples::RandomData(2000, 8);
    folder.WriteFile("in.bin", larger);
    std::vector<std::string> questions;
    const auto answer = [&questions](bool yes) {
        return [&questions, yes](const std::string& question) {
            questions.push_back(question);
            return yes;
        };
    };

    const OperationResult declined =
        LzhCompressIntoRom(Path("in.bin"), Table, 0, Path("rom.bin"), answer(false));
    EXPECT_EQ(declined.status, OperationStatus::Declined);
    ASSERT_EQ(questions.size(), 1u);
    const std::size_t newLength = samples::LzhEncoded(larger).size();
    const std::size_t oldLength = EntryIn(before, 0).encodedSize;
    EXPECT_NE(questions[0].find("The new block is " + std::to_string(newLength) + " bytes, " +
                                std::to_string(newLength - oldLength) + " more"),
              std::string::npos)
        << questions[0];
    EXPECT_EQ(Rom(), before);
    EXPECT_EQ(LzhCompressIntoRom(Path("in.bin"), Table, 0, Path("rom.bin"), NoAnswer).status,
              OperationStatus::Declined);
    EXPECT_EQ(Rom(), before);

    ASSERT_TRUE(
        LzhCompressIntoRom(Path("in.bin"), Table, 0, Path("rom.bin"), answer(true)).Succeeded());
    ASSERT_TRUE(
        LzhDecompressFromRom(Path("rom.bin"), Table, 0, Path("out.bin"), nullptr).Succeeded());
    EXPECT_EQ(folder.ReadFile("out.bin"), larger);
}

TEST_F(RomOperations, RleRoundTripAndAShorterBlockLeavesTheOldTail) {
    const Bytes before = Rom();
    ASSERT_TRUE(RleDecompressFromRom(Path("rom.bin"), demo::RlePosition, Path("out.bin"), nullptr)
                    .Succeeded());
    EXPECT_EQ(folder.ReadFile("out.bin"), demo::RleArt());
    ASSERT_TRUE(RleCompressIntoRom(Path("out.bin"), demo::RlePosition, Path("rom.bin"), NoAnswer)
                    .Succeeded());
    EXPECT_EQ(Rom(), before);

    const Bytes flat(4608, 0x55);
    folder.WriteFile("flat.bin", flat);
    ASSERT_TRUE(RleCompressIntoRom(Path("flat.bin"), demo::RlePosition, Path("rom.bin"), NoAnswer)
                    .Succeeded());
    Bytes expected = before;
    const Bytes block = samples::RleEncoded(flat).block;
    std::copy(block.begin(), block.end(), expected.begin() + demo::RlePosition);
    EXPECT_EQ(Rom(), expected);
}

TEST_F(RomOperations, RleCompressionAsksBeforeOverwritingWhatFollowsTheBlock) {
    const Bytes before = Rom();
    folder.WriteFile("noise.bin", samples::RandomData(4608, 3));
    EXPECT_EQ(
        RleCompressIntoRom(Path("noise.bin"), demo::RlePosition, Path("rom.bin"), NoAnswer).status,
        OperationStatus::Declined);
    EXPECT_EQ(Rom(), before);
    ASSERT_TRUE(RleCompressIntoRom(Path("noise.bin"), demo::RlePosition, Path("rom.bin"),
                                   [](const std::string&) { return true; })
                    .Succeeded());
    ASSERT_TRUE(RleDecompressFromRom(Path("rom.bin"), demo::RlePosition, Path("out.bin"), nullptr)
                    .Succeeded());
    EXPECT_EQ(folder.ReadFile("out.bin"), samples::RandomData(4608, 3));
}

TEST_F(RomOperations, RleCompressionIntoANewRomMakesItZeroUpToTheBlock) {
    folder.WriteFile("in.bin", {0x11, 0x11, 0x22, 0x22});
    ASSERT_TRUE(RleCompressIntoRom(Path("in.bin"), 0x10, Path("new.bin"), NoAnswer).Succeeded());
    Bytes expected(0x10, 0);
    const Bytes block = samples::RleEncoded({0x11, 0x11, 0x22, 0x22}).block;
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(folder.ReadFile("new.bin"), expected);
}

TEST_F(RomOperations, TheViewerSeesTheDecodedBytesBeforeTheyAreSaved) {
    Bytes seen;
    bool savedAlready = true;
    const DecodedBlockViewer viewer = [&](ByteStream& decoded) {
        seen = samples::ContentOf(decoded);
        savedAlready = std::filesystem::exists(Path("out.bin"));
    };
    ASSERT_TRUE(
        LzhDecompressFromRom(Path("rom.bin"), Table, 3, Path("out.bin"), viewer).Succeeded());
    EXPECT_EQ(seen, demo::Entries[3].art());
    EXPECT_FALSE(savedAlready);
    ASSERT_TRUE(RleDecompressFromRom(Path("rom.bin"), demo::RlePosition, Path("out2.bin"), viewer)
                    .Succeeded());
    EXPECT_EQ(seen, demo::RleArt());
}

TEST_F(RomOperations, DecompressionLeavesTheRomAloneAndReplacesTheOutputWhole) {
    const auto stamp = std::filesystem::last_write_time(Path("rom.bin"));
    const Bytes before = Rom();
    folder.WriteFile("out.bin", samples::RandomData(100000));
    ASSERT_TRUE(
        LzhDecompressFromRom(Path("rom.bin"), Table, 0, Path("out.bin"), nullptr).Succeeded());
    EXPECT_EQ(folder.ReadFile("out.bin"), demo::Entries[0].art());
    folder.WriteFile("out.bin", samples::RandomData(100000));
    ASSERT_TRUE(RleDecompressFromRom(Path("rom.bin"), demo::RlePosition, Path("out.bin"), nullptr)
                    .Succeeded());
    EXPECT_EQ(folder.ReadFile("out.bin"), demo::RleArt());
    EXPECT_EQ(Rom(), before);
    EXPECT_EQ(std::filesystem::last_write_time(Path("rom.bin")), stamp);
}

struct FailureCase {
    const char* name;
    std::function<void(samples::TempFolder&)> prepare;
    std::function<OperationResult(const samples::TempFolder&)> run;
    std::vector<std::string> messageParts;
};

TEST_F(RomOperations, ABlockAtTheEndOfTheRomMakesItLonger) {
    // One entry whose block starts where the file ends.
    const Bytes rom = samples::RomWithOneEntry(14, 0, 0, {});
    folder.WriteFile("short.bin", rom);
    const Bytes data = samples::TileLikeData(700, 4);
    folder.WriteFile("in.bin", data);
    const OverwriteQuestion yes = [](const std::string&) { return true; };
    ASSERT_TRUE(LzhCompressIntoRom(Path("in.bin"), 0, 0, Path("short.bin"), yes).Succeeded());
    const Bytes block = samples::LzhEncoded(data);
    Bytes expected = samples::RomWithOneEntry(14, static_cast<std::uint32_t>(data.size()),
                                              static_cast<std::uint32_t>(block.size()), block);
    EXPECT_EQ(folder.ReadFile("short.bin"), expected);

    const Bytes rleBlock = samples::RleEncoded(data).block;
    ASSERT_TRUE(RleCompressIntoRom(Path("in.bin"), static_cast<std::uint32_t>(expected.size()),
                                   Path("short.bin"), yes)
                    .Succeeded());
    expected.insert(expected.end(), rleBlock.begin(), rleBlock.end());
    EXPECT_EQ(folder.ReadFile("short.bin"), expected);
}

TEST_F(RomOperations, EveryFailureIsReportedAndLeavesEveryFileAsItWas) {
    const auto path = [](const samples::TempFolder& where, const char* name) {
        return where.Path(name);
    };
    const Bytes stream = samples::LzhEncoded(samples::TileLikeData(5000, 2));
    const FailureCase cases[] = {
        {"a ROM that does not exist",
         nullptr,
         [&](const auto& f) {
             return LzhDecompressFromRom(path(f, "none.bin"), 0, 0, path(f, "out.bin"), nullptr);
         },
         {"cannot open '", "none.bin"}},
        {"an empty ROM path",
         nullptr,
         [&](const auto& f) { return RleDecompressFromRom("", 0, path(f, "out.bin"), nullptr); },
         {"no ROM file is chosen"}},
        {"an empty output path",
         nullptr,
         [&](const auto& f) {
             return RleDecompressFromRom(path(f, "rom.bin"), demo::RlePosition, "", nullptr);
         },
         {"no output file is chosen"}},
        {"an input that does not exist",
         nullptr,
         [&](const auto& f) {
             return LzhCompressIntoRom(path(f, "none.bin"), Table, 0, path(f, "rom.bin"), NoAnswer);
         },
         {"cannot open '", "none.bin"}},
        {"LZH compression into a ROM that does not exist",
         [](auto& f) {
             f.WriteFile("in.bin", {1, 2, 3});
         },
         [&](const auto& f) {
             return LzhCompressIntoRom(path(f, "in.bin"), 0, 0, path(f, "none.bin"), NoAnswer);
         },
         {"cannot open '", "none.bin"}},
        {"an entry beyond the end of the ROM",
         nullptr,
         [&](const auto& f) {
             return LzhDecompressFromRom(path(f, "rom.bin"), 0x7FFF0, 1, path(f, "out.bin"),
                                         nullptr);
         },
         {"entry 0x1 of the table at 0x7FFF0", "lies beyond the end of", "rom.bin"}},
        {"an entry beyond the end of the ROM, compressing",
         [](auto& f) {
             f.WriteFile("in.bin", {1, 2, 3});
         },
         [&](const auto& f) {
             return LzhCompressIntoRom(path(f, "in.bin"), 0xFFFFFFF0, 0, path(f, "rom.bin"),
                                       NoAnswer);
         },
         {"entry 0x0 of the table at 0xFFFFFFF0", "beyond the end"}},
        {"a block beyond the end of the ROM",
         [](auto& f) { f.WriteFile("small.bin", samples::RomWithOneEntry(0x1000, 16, 4, {})); },
         [&](const auto& f) {
             return LzhDecompressFromRom(path(f, "small.bin"), 0, 0, path(f, "out.bin"), nullptr);
         },
         {"the block of entry 0x0", "at 0x1000 lies beyond the end"}},
        {"a decoded size above 16 MiB",
         [](auto& f) {
             f.WriteFile("small.bin", samples::RomWithOneEntry(14, 0x1000001, 4, {0, 0, 0, 0}));
         },
         [&](const auto& f) {
             return LzhDecompressFromRom(path(f, "small.bin"), 0, 0, path(f, "out.bin"), nullptr);
         },
         {"0x1000001", "16 MiB"}},
        {"an LZH block that runs past the end of the ROM",
         [&](auto& f) {
             f.WriteFile("cut.bin", samples::RomWithOneEntry(
                                        14, 5000, static_cast<std::uint32_t>(stream.size()),
                                        Bytes(stream.begin(), stream.begin() + 40)));
         },
         [&](const auto& f) {
             return LzhDecompressFromRom(path(f, "cut.bin"), 0, 0, path(f, "out.bin"), nullptr);
         },
         {"the block of entry 0x0", "runs past the end of", "cut.bin"}},
        {"an RLE position beyond the end of the ROM",
         nullptr,
         [&](const auto& f) {
             return RleDecompressFromRom(path(f, "rom.bin"), 0x7FFFE, path(f, "out.bin"), nullptr);
         },
         {"no RLE block header fits at 0x7FFFE"}},
        {"an RLE block that ends before its decoded size",
         [](auto& f) {
             f.WriteFile("cut.bin", {0x00, 0x00, 0x01, 0x00, 0x1F, 0x00});
         },
         [&](const auto& f) {
             return RleDecompressFromRom(path(f, "cut.bin"), 0, path(f, "out.bin"), nullptr);
         },
         {"the RLE block at 0x0 runs past the end of", "0x100"}},
        {"an RLE position beyond the end, compressing",
         [](auto& f) {
             f.WriteFile("in.bin", {1, 2, 3, 4});
         },
         [&](const auto& f) {
             return RleCompressIntoRom(path(f, "in.bin"), 0x90000, path(f, "rom.bin"), NoAnswer);
         },
         {"the RLE position at 0x90000 lies beyond the end"}},
        {"the output is the ROM itself",
         nullptr,
         [&](const auto& f) {
             return LzhDecompressFromRom(path(f, "rom.bin"), Table, 0, path(f, "rom.bin"), nullptr);
         },
         {"is the ROM itself"}},
        {"the output is the ROM itself, spelled otherwise",
         nullptr,
         [&](const auto& f) {
             return RleDecompressFromRom(path(f, "rom.bin"), demo::RlePosition,
                                         path(f, "./rom.bin"), nullptr);
         },
         {"is the ROM itself"}},
        {"an output that cannot be written",
         nullptr,
         [&](const auto& f) {
             return LzhDecompressFromRom(path(f, "rom.bin"), Table, 0, path(f, "none/out.bin"),
                                         nullptr);
         },
         {"cannot create '", "out.bin"}},
        {"an input above 16 MiB",
         [](auto& f) { f.WriteFile("huge.bin", Bytes(0x1000001, 0)); },
         [&](const auto& f) {
             return LzhCompressIntoRom(path(f, "huge.bin"), Table, 0, path(f, "rom.bin"), NoAnswer);
         },
         {"huge.bin", "16 MiB"}},
    };
    for (const FailureCase& failure : cases) {
        samples::TempFolder where;
        where.WriteFile("rom.bin", Rom());
        if (failure.prepare) {
            failure.prepare(where);
        }
        std::map<std::string, Bytes> before;
        for (const std::string& name : where.FileNames()) {
            before[name] = where.ReadFile(name);
        }
        const OperationResult result = failure.run(where);
        EXPECT_EQ(result.status, OperationStatus::Failed) << failure.name;
        for (const std::string& part : failure.messageParts) {
            EXPECT_NE(result.message.find(part), std::string::npos)
                << failure.name << ": " << result.message;
        }
        std::map<std::string, Bytes> after;
        for (const std::string& name : where.FileNames()) {
            after[name] = where.ReadFile(name);
        }
        EXPECT_TRUE(before == after) << failure.name << ": the files changed";
    }
}

TEST_F(RomOperations, ARunNoCodeCanHoldIsShownAndTheRomStaysUntouched) {
    folder.WriteFile("zeros.bin", Bytes(65537, 0));
    const auto before = Snapshot();
    std::vector<std::string> notices;
    const ScopedNoticeSink sink([&notices](const std::string& caption, const std::string& text) {
        notices.push_back(caption + ": " + text);
    });
    const OperationResult result =
        RleCompressIntoRom(Path("zeros.bin"), demo::RlePosition, Path("rom.bin"), NoAnswer);
    EXPECT_EQ(result.status, OperationStatus::Failed);
    EXPECT_TRUE(result.alreadyReported);
    EXPECT_EQ(notices, std::vector<std::string>{"Error: Unsupported repeat count: 131073"});
    EXPECT_EQ(Snapshot(), before);
}

#ifndef _WIN32
// The system refuses writes beyond a file size limit: the new image stops part way, and the ROM
// must be exactly as it was, with no temporary file left beside it.
TEST_F(RomOperations, AWriteThatFailsPartWayLeavesTheRomAsItWas) {
    folder.WriteFile("in.bin", samples::TileLikeData(3000, 1));
    const auto before = Snapshot();
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const OverwriteQuestion yes = [](const std::string&) { return true; };
    const OperationResult lzh = LzhCompressIntoRom(Path("in.bin"), Table, 1, Path("rom.bin"), yes);
    const OperationResult rle =
        RleCompressIntoRom(Path("in.bin"), demo::RlePosition, Path("rom.bin"), yes);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    for (const OperationResult& result : {lzh, rle}) {
        EXPECT_EQ(result.status, OperationStatus::Failed);
        EXPECT_NE(result.message.find("cannot write '" + Path("rom.bin") + "'"), std::string::npos)
            << result.message;
    }
    EXPECT_EQ(Snapshot(), before);
}
#endif

} // namespace
} // namespace halvex
