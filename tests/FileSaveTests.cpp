// The atomic save as users break it: links, read-only files, full disks, odd files, long and
// foreign names, and the leftovers of killed writers.
#include "CodecRuns.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uCompression/FileSave.h"
#include "uCompression/ReplacementNames.h"

#include <filesystem>
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include "SmallDisk.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace halvex {
namespace {

using samples::Bytes;
using samples::TempFolder;

namespace fs = std::filesystem;

// Reads through the library's own stream, which takes the path as UTF-8, so it also finds names
// that a narrow path on Windows would miss.
Bytes ReadBack(const std::string& path) {
    ByteStream stream = ByteStream::OpenRead(path);
    Bytes bytes(static_cast<std::size_t>(stream.Size()));
    // Cuts the buffer to what was really read, so a short read shows up as a wrong length and not
    // as trailing zeros. EXPECT is used because an ASSERT cannot stand in a function that returns
    // a value.
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    EXPECT_FALSE(stream.Failed()) << stream.ErrorText();
    return bytes;
}

TEST(SaveToFile, ReplacesTheFileWholeAndPutsThePositionBack) {
    TempFolder folder;
    folder.WriteFile("out.bin", samples::RandomData(5000));
    ByteStream data = samples::MemoryStreamOf({1, 2, 3});
    // The position stands before the last byte. A save that began there would write just {3}, so
    // the save has to go back to the start and afterwards return to 2.
    data.Seek(2, SeekOrigin::Start);
    const Status saved = SaveToFile(data, folder.Path("out.bin"));
    ASSERT_TRUE(saved) << saved.Error().message;
    EXPECT_EQ(folder.ReadFile("out.bin"), (Bytes{1, 2, 3}));
    EXPECT_EQ(data.Position(), 2u);
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"out.bin"});
}

TEST(SaveToFile, SavesFileStreamsAndEmptyContent) {
    TempFolder folder;
    const Bytes data = samples::RandomData(300000, 2);
    folder.WriteFile("in.bin", data);
    ByteStream input = ByteStream::OpenRead(folder.Path("in.bin"));
    // The same rule for a stream that reads from a file: all 300000 bytes are copied although the
    // position is 7, and it is 7 again afterwards.
    input.Seek(7, SeekOrigin::Start);
    ASSERT_TRUE(SaveToFile(input, folder.Path("copy.bin")));
    EXPECT_EQ(input.Position(), 7u);
    EXPECT_EQ(folder.ReadFile("copy.bin"), data);

    ByteStream empty = ByteStream::CreateMemory();
    ASSERT_TRUE(SaveToFile(empty, folder.Path("empty.bin")));
    EXPECT_EQ(folder.ReadFile("empty.bin"), Bytes{});
    // The list of names shows that the empty save really made a file, and that no temporary file
    // remains.
    EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"copy.bin", "empty.bin", "in.bin"}));
}

TEST(SaveToFile, AFailureNamesThePathAndLeavesNothingBehind) {
    TempFolder folder;
    const Bytes data = {1, 2, 3};
    const std::string unreachable = folder.Path("no-such-folder/out.bin");
    const Status missingFolder = SaveToFile(data, unreachable);
    ASSERT_FALSE(missingFolder);
    // The message has to hold the path as the caller gave it, in quotes, and not the name of a
    // temporary file.
    EXPECT_NE(missingFolder.Error().message.find("'" + unreachable + "'"), std::string::npos)
        << missingFolder.Error().message;
    EXPECT_TRUE(folder.FileNames().empty());

    fs::create_directory(folder.Path("taken"));
    const Status folderInTheWay = SaveToFile(data, folder.Path("taken"));
    ASSERT_FALSE(folderInTheWay);
    EXPECT_EQ(folderInTheWay.Error().message, "cannot write " + Quoted(folder.Path("taken")) +
                                                  ": it is a folder, not a regular file");
    // The folder in the way stays, and the refused save has put nothing beside it.
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"taken"});
}

TEST(SaveToFile, RefusesAReadOnlyFileAndChangesNothing) {
    TempFolder folder;
    const Bytes old = samples::RandomData(1000);
    folder.WriteFile("rom.bin", old);
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(folder.Path("rom.bin"), readOnly);

    const Status saved = SaveToFile(Bytes{1, 2, 3}, folder.Path("rom.bin"));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.Error().message, Quoted(folder.Path("rom.bin")) + " is read-only");
    EXPECT_EQ(folder.ReadFile("rom.bin"), old);
    // The mask keeps the read, write and execute bits. The refusal must not have changed the
    // permissions in an attempt to write.
    EXPECT_EQ(fs::status(folder.Path("rom.bin")).permissions() & fs::perms::all, readOnly);
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"rom.bin"});
    // Windows cannot delete a read-only file, so the write permission comes back for the cleaning
    // up.
    fs::permissions(folder.Path("rom.bin"), fs::perms::owner_write, fs::perm_options::add);
}

// A name of 250 bytes leaves the temporary file little room: its own name must stay short.
TEST(SaveToFile, NamesNearTheLengthLimitWork) {
    TempFolder folder;
    // 246 letters and the four of ".bin" make 250 bytes, while common file systems stop at 255. A
    // temporary name made by adding more than five bytes to this one would fail.
    const std::string name = std::string(246, 'n') + ".bin";
    ASSERT_TRUE(SaveToFile(Bytes{1}, folder.Path(name)));
    // The first save makes the file and this one replaces it, so the long name is tried both with
    // and without an old file.
    const Status replaced = SaveToFile(Bytes{2, 3}, folder.Path(name));
    ASSERT_TRUE(replaced) << replaced.Error().message;
    EXPECT_EQ(ReadBack(folder.Path(name)), (Bytes{2, 3}));
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{name});
}

// Names outside any one code page: the program's narrow text is UTF-8.
TEST(SaveToFile, NamesInAnyScriptWork) {
    TempFolder folder;
    // The same name as the wide text in the Windows check below, written as UTF-8 bytes. A hex
    // escape runs on while hex digits follow, so it matters that a dot and not the b of "bin"
    // comes after the last one.
    const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E-\xC3\xA9\xE2\x82\xAC.bin";
    // Put together here: std::filesystem's own conversion of narrow names is not UTF-8 on Windows.
    const std::string path = folder.Path("") + name;
    ASSERT_TRUE(SaveToFile(Bytes{4, 5}, path));
    ASSERT_TRUE(SaveToFile(Bytes{6, 7, 8}, path));
    EXPECT_EQ(ReadBack(path), (Bytes{6, 7, 8}));
#ifdef _WIN32
    // The name as Windows itself has it.
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = fs::path(folder.Path("")).wstring() + L"*.bin";
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(found.cFileName), L"\u65E5\u672C\u8A9E-\u00E9\u20AC.bin");
    // No second match may follow, as it would mean that the two saves made two differently spelled
    // files.
    EXPECT_FALSE(FindNextFileW(search, &found));
    FindClose(search);
#else
    EXPECT_EQ(folder.FileNames(), std::vector<std::string>{name});
#endif
    // Uses the saved file as if it were a folder, which has to fail. The name must stand in the
    // message with its UTF-8 bytes unchanged.
    const Status refused = SaveToFile(Bytes{1}, path + "/inside.bin");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Error().message.find(name), std::string::npos) << refused.Error().message;
}

// A killed writer leaves its temporary file; the next save in that folder removes it, but never
// one that a running writer is still filling.
TEST(SaveToFile, RemovesTheLeftoversOfKilledWriters) {
    TempFolder folder;
    // The first number stands for the writing process, and no process with this one is expected to
    // run, so the file counts as abandoned.
    const std::string abandoned = ReplacementName(999999999, 3);
    folder.WriteFile(abandoned, samples::RandomData(100));
    // Resembles a temporary name but has text in front of it. It belongs to somebody else and has
    // to stay.
    folder.WriteFile("notes.halvex-1-2.tmp", {1});
#ifdef _WIN32
    // On Windows the number of a running process, here the test's own, is enough to mark the file
    // as still in use.
    const std::string live = ReplacementName(GetCurrentProcessId(), 999999);
    folder.WriteFile(live, {1});
#else
    // Elsewhere the lock decides: the process number is as unused as the abandoned one's, and the
    // file stays just because it is locked.
    const std::string live = ReplacementName(999999998, 4);
    folder.WriteFile(live, {1});
    const int held = ::open(folder.Path(live).c_str(), O_RDONLY);
    // A flock belongs to this one opening of the file, so the save meets it even though it runs in
    // the same process and opens the file anew.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
#endif
    ASSERT_TRUE(SaveToFile(Bytes{1}, folder.Path("other.bin")));
    EXPECT_EQ(folder.FileNames(),
              (std::vector<std::string>{live, "notes.halvex-1-2.tmp", "other.bin"}));
#ifndef _WIN32
    ::close(held);
#endif
}

#ifdef _WIN32
TEST(SaveToFile, KeepsTheAttributesOfTheFileItReplaces) {
    TempFolder folder;
    folder.WriteFile("rom.bin", {1});
    const std::wstring rom = fs::path(folder.Path("rom.bin")).wstring();
    ASSERT_TRUE(SetFileAttributesW(rom.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(SaveToFile(Bytes{2}, folder.Path("rom.bin")));
    // A newly made file would not be hidden, so the attribute has to be carried over from the old
    // file.
    EXPECT_EQ(GetFileAttributesW(rom.c_str()),
              DWORD{FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE});
    EXPECT_EQ(folder.ReadFile("rom.bin"), Bytes{2});
}
#else

TEST(SaveToFile, WritesThroughSymbolicLinksToTheFileTheyName) {
    TempFolder folder;
    fs::create_directory(folder.Path("real"));
    folder.WriteFile("real/rom.bin", {1, 2, 3});
    // A relative link to a link in another folder.
    fs::create_symlink("real/rom.bin", folder.Path("first.bin"));
    // The chain runs from real/second.bin to first.bin and on to real/rom.bin. The last step
    // counts from the folder of first.bin; counted from that of second.bin it would lead to
    // real/real/rom.bin.
    fs::create_symlink(folder.Path("first.bin"), folder.Path("real/second.bin"));
    fs::create_symlink("missing.bin", folder.Path("dangling.bin"));

    const Status saved = SaveToFile(Bytes{9}, folder.Path("real/second.bin"));
    ASSERT_TRUE(saved) << saved.Error().message;
    EXPECT_EQ(folder.ReadFile("real/rom.bin"), Bytes{9});
    // Both links have to survive. A save that replaced the path it was given would have made
    // real/second.bin a regular file.
    EXPECT_TRUE(fs::is_symlink(folder.Path("first.bin")));
    EXPECT_TRUE(fs::is_symlink(folder.Path("real/second.bin")));
    EXPECT_EQ(fs::read_symlink(folder.Path("first.bin")), "real/rom.bin");

    // A link to nothing yet makes the file it names.
    ASSERT_TRUE(SaveToFile(Bytes{7}, folder.Path("dangling.bin")));
    EXPECT_TRUE(fs::is_symlink(folder.Path("dangling.bin")));
    EXPECT_EQ(folder.ReadFile("missing.bin"), Bytes{7});
    EXPECT_EQ(folder.FileNames(),
              (std::vector<std::string>{"dangling.bin", "first.bin", "missing.bin", "real"}));

    // A link to itself never reaches a file, so following it has to end in an error instead of
    // going round for ever.
    fs::create_symlink("loop.bin", folder.Path("loop.bin"));
    const Status loop = SaveToFile(Bytes{1}, folder.Path("loop.bin"));
    ASSERT_FALSE(loop);
    EXPECT_NE(loop.Error().message.find(Quoted(folder.Path("loop.bin"))), std::string::npos);
}

// The other names of a hard-linked file keep the old content: the save replaces one name.
TEST(SaveToFile, SplitsAHardLinkAndKeepsTheOldContentUnderTheOtherName) {
    TempFolder folder;
    folder.WriteFile("rom.bin", {1, 2, 3});
    fs::create_hard_link(folder.Path("rom.bin"), folder.Path("backup.bin"));
    ASSERT_TRUE(SaveToFile(Bytes{4}, folder.Path("rom.bin")));
    EXPECT_EQ(folder.ReadFile("rom.bin"), Bytes{4});
    EXPECT_EQ(folder.ReadFile("backup.bin"), (Bytes{1, 2, 3}));
    // Both names shared one file before, with a count of 2. The save puts a new file under
    // rom.bin, so each name now has a file to itself.
    EXPECT_EQ(fs::hard_link_count(folder.Path("rom.bin")), 1u);
    EXPECT_EQ(fs::hard_link_count(folder.Path("backup.bin")), 1u);
}

TEST(SaveToFile, KeepsTheModeAndOwnerOfTheFileItReplaces) {
    TempFolder folder;
    // The modes differ from what a new file would get by itself: under the common umask 022 it
    // would lose the group's write bit of 0664. The 2 in 02755 is the set-group-ID bit.
    for (const mode_t mode : {0600, 0640, 0604, 0664, 02755}) {
        folder.WriteFile("rom.bin", {1});
        ASSERT_EQ(::chmod(folder.Path("rom.bin").c_str(), mode), 0);
        ASSERT_TRUE(SaveToFile(Bytes{2}, folder.Path("rom.bin")));
        struct stat info {};
        ::stat(folder.Path("rom.bin").c_str(), &info);
        // The mask 07777 drops the file type from st_mode but keeps the set-ID bits, which 0777
        // would hide.
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << mode;
    }
    // The modes above have been checked by now, so without root just the part about the owner is
    // left out.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file to another owner needs root";
    }
    ASSERT_EQ(::chown(folder.Path("rom.bin").c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(folder.Path("rom.bin").c_str(), 0640), 0);
    ASSERT_TRUE(SaveToFile(Bytes{3}, folder.Path("rom.bin")));
    struct stat info {};
    ::stat(folder.Path("rom.bin").c_str(), &info);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// Also for root, who could write the file anyway: a file without write permission stays as it is.
TEST(SaveToFile, RefusesAFileWithoutWritePermissionAlsoForItsOwner) {
    TempFolder folder;
    folder.WriteFile("rom.bin", {1});
    ::chmod(folder.Path("rom.bin").c_str(), 0400);
    const Status saved = SaveToFile(Bytes{2}, folder.Path("rom.bin"));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.Error().message, Quoted(folder.Path("rom.bin")) + " is read-only");
    ::chmod(folder.Path("rom.bin").c_str(), 0600);
    EXPECT_EQ(folder.ReadFile("rom.bin"), Bytes{1});
}

// A FIFO would block the open until another program opened its other end.
TEST(SaveToFile, RefusesWhatIsNotARegularFileAtOnce) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo(folder.Path("rom.bin").c_str(), 0644), 0);
    const Status saved = SaveToFile(Bytes{1}, folder.Path("rom.bin"));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.Error().message, "cannot write " + Quoted(folder.Path("rom.bin")) +
                                         ": it is a FIFO, not a regular file");
    // CreateWrite is in the list although it normally makes its file: it too has to look at what
    // is there first, or it would wait for a reader.
    for (const auto& open :
         {ByteStream::OpenRead, ByteStream::CreateWrite, ByteStream::OpenReadWrite}) {
        const ByteStream stream = open(folder.Path("rom.bin"));
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_EQ(stream.ErrorText(), "cannot open " + Quoted(folder.Path("rom.bin")) +
                                          ": it is a FIFO, not a regular file");
    }
    EXPECT_EQ(ByteStream::OpenRead("/dev/zero").ErrorText(),
              "cannot open '/dev/zero': it is a device, not a regular file");
    // The refused save must not have put a regular file in the place of the FIFO.
    EXPECT_TRUE(fs::is_fifo(folder.Path("rom.bin")));
}

TEST(SaveToFile, AFullDiskIsReportedAsSuchAndLeavesTheOldFile) {
    // The disk has 262144 bytes. The old file takes 100000 and stays during the save, so at most
    // 162144 are left for the temporary file.
    samples::SmallDisk disk(256 * 1024);
    if (!disk.Available()) {
        GTEST_SKIP() << disk.Reason();
    }
    const Bytes old = samples::RandomData(100000, 1);
    ASSERT_TRUE(SaveToFile(old, disk.Path("rom.bin")));
    // 200000 bytes would fit on the empty disk but not beside the old file; 1048576 would not fit
    // at all. The first size shows that the old file is not given up to make room.
    for (const std::size_t size : {std::size_t{200000}, std::size_t{1} << 20}) {
        ByteStream data = samples::MemoryStreamOf(samples::RandomData(size, 2));
        const Status saved = SaveToFile(data, disk.Path("rom.bin"));
        ASSERT_FALSE(saved) << size;
        EXPECT_EQ(saved.Error().message,
                  "cannot write " + Quoted(disk.Path("rom.bin")) + ": No space left on device");
        EXPECT_EQ(TempFolder::ReadPath(disk.Path("rom.bin")), old);
        // Counts the directory's entries itself: just rom.bin may be left, so the half-written
        // temporary file has to be gone and its space is free for the next round.
        EXPECT_EQ(std::distance(fs::directory_iterator(disk.Path("")), fs::directory_iterator()),
                  1);
    }
}

#endif

} // namespace
} // namespace halvex
