// The exclusive change of a file, alone and with a second program (hold-file-change) at once.
#include "ChildProcess.h"
#include "CodecRuns.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uCompression/FileChange.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace halvex {
namespace {

// For reads whose file is never too large.
const TooLargeFailure NotExpected = [](std::uint64_t) { return Failure{"too large"}; };

using samples::Bytes;
using samples::TempFolder;

namespace fs = std::filesystem;

// The tests and the holder programs signal each other through files in the folder: ready-<byte>
// comes from the holder and the release file from the test. That fixes the order of events between
// processes.
class FileChangeTest : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return folder.Path(name); }

    // A hold-file-change that appends byte to rom.bin once release exists; it has begun its
    // change when the file ready-<byte> exists.
    std::unique_ptr<samples::ChildProcess> StartHolder(int byte, const std::string& release) {
        // Byte 1 gives the arguments rom.bin, 1, ready-1 and the release file, the names with
        // their full paths. Holders with different bytes therefore never share a ready file.
        return std::make_unique<samples::ChildProcess>(
            HALVEX_HOLDER_PATH,
            std::vector<std::string>{Path("rom.bin"), std::to_string(byte),
                                     Path("ready-" + std::to_string(byte)), Path(release)});
    }

    // Gives up only when the holder has clearly failed to start.
    void WaitUntilExists(const std::string& name) const {
        // 12000 waits of 5 ms make at least 60 seconds, so a slow machine does not fail the test.
        // The ASSERT ends just this helper, not the test that called it.
        for (int wait = 0; !fs::exists(Path(name)); ++wait) {
            ASSERT_LT(wait, 12000) << name << " never appeared";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    TempFolder folder;
};

TEST_F(FileChangeTest, ReadsTheFileWholeAndReplacesItOnCommit) {
    const Bytes old = samples::RandomData(70000);
    folder.WriteFile("rom.bin", old);
    Result<FileChange> change = FileChange::Begin(Path("rom.bin"));
    ASSERT_TRUE(change) << change.Error().message;
    EXPECT_TRUE(change->Exists());
    // The limit equals the file's size and the read succeeds, so the limit itself is still
    // allowed. The test with big.bin has the other side: 101 bytes against a limit of 100.
    const Result<Bytes> read = change->ReadWhole(old.size(), NotExpected);
    ASSERT_TRUE(read) << read.Error().message;
    EXPECT_EQ(*read, old);
    // Two bytes take the place of 70000, so a commit that wrote over the start of the old file
    // would leave a tail and fail the next check.
    const Status committed = change->Commit(Bytes{1, 2});
    ASSERT_TRUE(committed) << committed.Error().message;
    EXPECT_EQ(folder.ReadFile("rom.bin"), (Bytes{1, 2}));
    EXPECT_FALSE(change->Commit(Bytes{3})) << "the hold ended with the first commit";
    EXPECT_EQ(folder.ReadFile("rom.bin"), (Bytes{1, 2}));
    // Neither a temporary file nor a lock file may stay beside the changed one.
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"rom.bin"});
}

TEST_F(FileChangeTest, AMissingFileIsMadeByTheCommit) {
    Result<FileChange> change = FileChange::Begin(Path("new.bin"));
    ASSERT_TRUE(change) << change.Error().message;
    EXPECT_FALSE(change->Exists());
    // Reading a missing file is a failure and not empty content, so a caller has to ask Exists
    // first. The failed read does not end the change: the commit below still works.
    EXPECT_FALSE(change->ReadWhole(100, NotExpected));
    ASSERT_TRUE(change->Commit(Bytes{5}));
    EXPECT_EQ(folder.ReadFile("new.bin"), Bytes{5});
}

TEST_F(FileChangeTest, RefusesFilesItMustNotChangeNamingThem) {
    folder.WriteFile("big.bin", Bytes(101));
    folder.WriteFile("locked.bin", {1});
    // Takes the write permission from everyone, since the refusal goes by the file's permissions.
    fs::permissions(Path("locked.bin"),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::create_directory(Path("folder.bin"));

    const Result<FileChange> readOnly = FileChange::Begin(Path("locked.bin"));
    ASSERT_FALSE(readOnly);
    EXPECT_EQ(readOnly.Error().message, Quoted(Path("locked.bin")) + " is read-only");
    const Result<FileChange> notAFile = FileChange::Begin(Path("folder.bin"));
    ASSERT_FALSE(notAFile);
    EXPECT_EQ(notAFile.Error().message, "cannot change " + Quoted(Path("folder.bin")) +
                                            ": it is a folder, not a regular file");
    const Result<FileChange> unreachable = FileChange::Begin(Path("none/rom.bin"));
    ASSERT_FALSE(unreachable);
    EXPECT_NE(unreachable.Error().message.find(Quoted(Path("none/rom.bin"))), std::string::npos);

    // The size does not matter to Begin. It is ReadWhole that applies the limit and passes the
    // real size to the callback, which makes the message.
    Result<FileChange> big = FileChange::Begin(Path("big.bin"));
    ASSERT_TRUE(big);
    const Result<Bytes> tooLarge = big->ReadWhole(
        100, [](std::uint64_t size) { return Failure{"too large: " + std::to_string(size)}; });
    ASSERT_FALSE(tooLarge);
    EXPECT_EQ(tooLarge.Error().message, "too large: 101");
    // Windows does not delete read-only files, so the permission has to come back before the
    // folder is cleaned up.
    fs::permissions(Path("locked.bin"), fs::perms::owner_write, fs::perm_options::add);
}

// The second program waits for the first and then changes what the first left, so neither
// change is lost, also while the file does not exist yet (the first one makes it). Without the
// hold both would read the old file and the last commit would win.
TEST_F(FileChangeTest, ASecondProgramWaitsAndKeepsTheFirstOnesChange) {
    // With {10} at the start, the first holder leaves {10, 1} and the second {10, 1, 2}. No value
    // means no file, so there the first commit makes {1} and the second {1, 2}.
    const std::pair<std::optional<Bytes>, Bytes> cases[] = {
        {Bytes{10}, Bytes{10, 1, 2}},
        {std::nullopt, Bytes{1, 2}},
    };
    for (const auto& [before, after] : cases) {
        fs::remove(Path("rom.bin"));
        // Signals of the previous round have to go: an old release file would let the holders run
        // on at once, and an old ready-1 would end the wait too early.
        fs::remove(Path("release"));
        for (const char* ready : {"ready-1", "ready-2"}) {
            fs::remove(Path(ready));
        }
        if (before) {
            folder.WriteFile("rom.bin", *before);
        }
        const auto first = StartHolder(1, "release");
        // The second holder may start only when the first has begun its change, or either could
        // come first and the order of the bytes would be open.
        WaitUntilExists("ready-1");
        // Both holders wait for the same release file. The pause that follows has to stay shorter
        // than the time after which a waiting change gives up.
        const auto second = StartHolder(2, "release");
        // Time for the second to read the file if nothing held it back.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        folder.WriteFile("release", {});
        EXPECT_EQ(first->Wait(), 0);
        EXPECT_EQ(second->Wait(), 0);
        EXPECT_EQ(folder.ReadFile("rom.bin"), after);
    }
}

TEST_F(FileChangeTest, GivesUpAfterAShortWaitWhileAnotherProgramHoldsOn) {
    folder.WriteFile("rom.bin", {10});
    const auto holder = StartHolder(1, "release");
    WaitUntilExists("ready-1");
    // The release file does not exist yet, so the holder cannot finish, and this call has to come
    // back by itself with an error.
    const Result<FileChange> waited = FileChange::Begin(Path("rom.bin"));
    ASSERT_FALSE(waited);
    EXPECT_EQ(waited.Error().message,
              Quoted(Path("rom.bin")) + " is being changed by another program");
    folder.WriteFile("release", {});
    EXPECT_EQ(holder->Wait(), 0);
    // The failed attempt did not disturb the holder, whose byte still arrives.
    EXPECT_EQ(folder.ReadFile("rom.bin"), (Bytes{10, 1}));
}

TEST_F(FileChangeTest, AKilledHolderLeavesTheFileAsItWasAndFree) {
    const Bytes old = samples::RandomData(5000);
    folder.WriteFile("rom.bin", old);
    const auto holder = StartHolder(1, "release");
    WaitUntilExists("ready-1");
    // The holder dies after beginning its change and before its commit, as it was never released.
    // Its hold has to end with the process, without any cleaning up of its own.
    holder->Kill();
    Result<FileChange> change = FileChange::Begin(Path("rom.bin"));
    ASSERT_TRUE(change) << change.Error().message;
    EXPECT_EQ(*change->ReadWhole(old.size(), NotExpected), old);
}

#ifndef _WIN32
TEST_F(FileChangeTest, ChangesTheFileThatALinkNamesAndRefusesAFifo) {
    folder.WriteFile("real.bin", {1});
    fs::create_symlink("real.bin", Path("rom.bin"));
    Result<FileChange> change = FileChange::Begin(Path("rom.bin"));
    ASSERT_TRUE(change);
    ASSERT_TRUE(change->Commit(Bytes{2}));
    // The commit has to replace the file behind the link. Replacing the given path itself would
    // turn rom.bin into a regular file and leave real.bin with its old byte.
    EXPECT_TRUE(fs::is_symlink(Path("rom.bin")));
    EXPECT_EQ(folder.ReadFile("real.bin"), Bytes{2});

    ASSERT_EQ(::mkfifo(Path("pipe.bin").c_str(), 0644), 0);
    const Result<FileChange> fifo = FileChange::Begin(Path("pipe.bin"));
    ASSERT_FALSE(fifo);
    EXPECT_EQ(fifo.Error().message,
              "cannot change " + Quoted(Path("pipe.bin")) + ": it is a FIFO, not a regular file");
}
#endif

} // namespace
} // namespace halvex
