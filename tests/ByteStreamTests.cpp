/*
 * Tests ByteStream over memory and over files, and CopyStream between two streams. The memory
 * tests pin down position, size, seeking, buffered bytes and what remains after a move; the file
 * tests add how files open, where errors show and what ends up on disk. Where a test reads the
 * file back, the stream is closed or out of scope first, since written bytes may still be held in
 * it. One long random test keeps a plain array beside the stream and compares them step by step.
 */
#include "CodecRuns.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uCompression/ByteStream.h"

#include <gtest/gtest.h>
#include <random>

#ifndef _WIN32
#include "SmallDisk.h"
#endif

namespace halvex {
namespace {

using samples::Bytes;
using samples::ContentOf;
using samples::TempFolder;

// Reads the whole stream from its start and leaves the position where reading stopped. The result
// is cut to the count actually read, so a short read shows up as a shorter array in the caller's
// comparison.
Bytes ReadAll(ByteStream& stream) {
    Bytes bytes(static_cast<std::size_t>(stream.Size()));
    stream.Seek(0, SeekOrigin::Start);
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    return bytes;
}

TEST(MemoryStream, ReadsBackWhatWasWrittenAndStopsAtTheEnd) {
    ByteStream stream = ByteStream::CreateMemory();
    const Bytes written = samples::RandomData(100000);
    for (const std::uint8_t byte : written) {
        ASSERT_EQ(stream.WriteByte(byte), 1u);
    }
    EXPECT_EQ(stream.Size(), written.size());
    EXPECT_EQ(stream.Position(), written.size());

    // Reading at the end gives 0 bytes, and the last check of this test shows that this is not
    // counted as a failure.
    std::uint8_t byte = 0;
    EXPECT_EQ(stream.ReadByte(byte), 0u);
    EXPECT_EQ(ReadAll(stream), written);
    EXPECT_EQ(stream.Read(&byte, 1), 0u);
    EXPECT_FALSE(stream.Failed());
}

TEST(MemoryStream, BuffersAllItsBytesFromThePositionOn) {
    ByteStream stream = samples::MemoryStreamOf({10, 11, 12, 13, 14});
    stream.Seek(1, SeekOrigin::Start);
    EXPECT_EQ(Bytes(stream.BufferedBytes().begin(), stream.BufferedBytes().end()),
              (Bytes{11, 12, 13, 14}));
    // From position 1, skipping 3 of the 4 buffered bytes leads to 4, where only the value 14 is
    // left.
    stream.SkipBuffered(3);
    EXPECT_EQ(stream.Position(), 4u);
    std::uint8_t byte = 0;
    ASSERT_EQ(stream.ReadByte(byte), 1u);
    EXPECT_EQ(byte, 14);
    EXPECT_TRUE(stream.BufferedBytes().empty());
    stream.Seek(10, SeekOrigin::Start);
    EXPECT_TRUE(stream.BufferedBytes().empty()) << "past the end";
}

TEST(MemoryStream, SeeksFromStartAndFromCurrentAndRefusesBeforeStart) {
    ByteStream stream = samples::MemoryStreamOf({10, 11, 12, 13, 14});
    ASSERT_TRUE(stream.Seek(3, SeekOrigin::Start));
    std::uint8_t byte = 0;
    stream.ReadByte(byte);
    EXPECT_EQ(byte, 13);
    // Reading 13 moved the position from 3 to 4, so -3 leads to 1; reading 11 moves it to 2, from
    // where -3 would be -1 and is refused without moving.
    ASSERT_TRUE(stream.Seek(-3, SeekOrigin::Current));
    stream.ReadByte(byte);
    EXPECT_EQ(byte, 11);
    EXPECT_FALSE(stream.Seek(-3, SeekOrigin::Current));
    EXPECT_EQ(stream.Position(), 2u);
    EXPECT_FALSE(stream.Seek(-1, SeekOrigin::Start));
}

TEST(MemoryStream, OverwritesInPlaceAndFillsAGapPastTheEndWithZeros) {
    ByteStream stream = samples::MemoryStreamOf({1, 2, 3});
    stream.Seek(1, SeekOrigin::Start);
    stream.WriteByte(9);
    // The data is 3 bytes long, so a write at 6 leaves offsets 3 to 5 unwritten; they must read as
    // zeros, and the size becomes 8.
    stream.Seek(6, SeekOrigin::Start);
    const std::uint8_t tail[] = {7, 8};
    stream.Write(tail, 2);
    EXPECT_EQ(ContentOf(stream), (Bytes{1, 9, 3, 0, 0, 0, 7, 8}));
}

TEST(MemoryStream, SeekingFarPastTheEndReadsNothingAndKeepsTheSize) {
    ByteStream stream = ByteStream::CreateMemory();
    // The seek itself succeeds; only a write could make the stream longer, so the size stays 0.
    ASSERT_TRUE(stream.Seek(0xFFFFFFFFll, SeekOrigin::Start));
    std::uint8_t byte = 0;
    EXPECT_EQ(stream.ReadByte(byte), 0u);
    EXPECT_EQ(stream.Size(), 0u);
}

TEST(MemoryStream, AMovedFromStreamIsEmptyAndTakesWritesSafely) {
    ByteStream source = ByteStream::CreateMemory(64);
    source.WriteByte(1);
    // The first pass moves source into a new object, the second assigns it to an existing one;
    // source must come out empty from both.
    for (const bool byAssignment : {false, true}) {
        ByteStream target = ByteStream::CreateMemory();
        if (byAssignment) {
            target = std::move(source);
        } else {
            ByteStream constructed(std::move(source));
            target = std::move(constructed);
        }
        EXPECT_EQ(ContentOf(target), Bytes{1});
        // NOLINTNEXTLINE(bugprone-use-after-move): what a moved-from stream does is the point
        EXPECT_EQ(source.Size(), 0u);
        for (std::uint8_t byte = 0; byte < 100; ++byte) {
            ASSERT_EQ(source.WriteByte(byte), 1u);
        }
        EXPECT_EQ(source.Size(), 100u);
        // The second pass needs the same start as the first: one byte, with the position behind
        // it.
        source = samples::MemoryStreamOf({1});
        source.Seek(1, SeekOrigin::Start);
    }
}

TEST(FileStream, ReportsAFileThatDoesNotOpenByNameAndReason) {
    TempFolder folder;
    const std::string missing = folder.Path("missing.bin");
    const auto expectNotOpen = [](ByteStream stream) {
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_TRUE(stream.Failed());
        EXPECT_NE(stream.ErrorText().find("cannot open '"), std::string::npos)
            << stream.ErrorText();
        std::uint8_t byte = 0;
        EXPECT_EQ(stream.ReadByte(byte), 0u);
        EXPECT_EQ(stream.WriteByte(1), 0u);
        EXPECT_FALSE(stream.Close());
    };
    expectNotOpen(ByteStream::OpenRead(missing));
    expectNotOpen(ByteStream::OpenRead(""));
    expectNotOpen(ByteStream::OpenRead(folder.Path("")));
    expectNotOpen(ByteStream::OpenReadWrite(folder.Path("no-such-folder/rom.bin")));
    EXPECT_NE(ByteStream::OpenRead(missing).ErrorText().find(missing), std::string::npos);
    // None of the failed opens may leave a file behind.
    EXPECT_TRUE(folder.FileNames().empty());
}

TEST(FileStream, EachKindOpensAsItsNameSays) {
    TempFolder folder;
    folder.WriteFile("rom.bin", {1, 2, 3, 4});

    {
        ByteStream read = ByteStream::OpenRead(folder.Path("rom.bin"));
        ASSERT_TRUE(read.IsOpen());
        EXPECT_EQ(ReadAll(read), (Bytes{1, 2, 3, 4}));
    }

    // Read-write keeps what is there; a write in the middle changes only its bytes.
    {
        ByteStream readWrite = ByteStream::OpenReadWrite(folder.Path("rom.bin"));
        EXPECT_EQ(readWrite.Size(), 4u);
        readWrite.Seek(1, SeekOrigin::Start);
        readWrite.WriteByte(9);
        EXPECT_TRUE(readWrite.Close());
    }
    EXPECT_EQ(folder.ReadFile("rom.bin"), (Bytes{1, 9, 3, 4}));

    // Read-write makes a missing file, empty.
    {
        ByteStream created = ByteStream::OpenReadWrite(folder.Path("new.bin"));
        EXPECT_TRUE(created.IsOpen());
        EXPECT_EQ(created.Size(), 0u);
    }
    EXPECT_EQ(folder.ReadFile("new.bin"), Bytes{});

    // Write empties an existing file.
    {
        ByteStream write = ByteStream::CreateWrite(folder.Path("rom.bin"));
        // Size is 0 before anything is written, so the old content goes at opening and not at the
        // first write.
        EXPECT_EQ(write.Size(), 0u);
        write.WriteByte(5);
        EXPECT_EQ(write.Size(), 1u);
        EXPECT_TRUE(write.Close());
    }
    EXPECT_EQ(folder.ReadFile("rom.bin"), Bytes{5});
}

// Mixed reads, writes and seeks across many buffer windows must act on the file exactly as on a
// plain array.
TEST(FileStream, BufferedAccessMatchesAPlainArray) {
    TempFolder folder;
    Bytes model = samples::RandomData(200000, 7);
    folder.WriteFile("data.bin", model);
    ByteStream stream = ByteStream::OpenReadWrite(folder.Path("data.bin"));
    // Fixed seeds repeat the same steps in each run, so a step number in a failure can be traced.
    std::mt19937 random(3);
    std::size_t position = 0;
    for (int step = 0; step < 3000; ++step) {
        const unsigned action = random() % 7;
        // About one count in three may reach 149999 bytes; the others stay below 300, so that both
        // large transfers and small moves happen.
        const std::size_t count = random() % 3 == 0 ? random() % 150000 : random() % 300;
        if (action == 0) {
            // Up to 999 bytes past the end is allowed, to cover reads and writes from there.
            position = random() % (model.size() + 1000);
            ASSERT_TRUE(stream.Seek(static_cast<std::int64_t>(position), SeekOrigin::Start));
        } else if (action == 1) {
            Bytes got(count);
            const std::size_t read = stream.Read(got.data(), count);
            // With 200000 bytes, position 199900 and count 300, a read gives 100.
            const std::size_t expected =
                position < model.size() ? std::min(count, model.size() - position) : 0;
            ASSERT_EQ(read, expected) << "step " << step;
            ASSERT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(read),
                                   model.begin() + static_cast<std::ptrdiff_t>(position)));
            position += read;
        } else if (action == 2) {
            const Bytes put = samples::RandomData(count, static_cast<std::uint32_t>(step));
            ASSERT_EQ(stream.Write(put.data(), put.size()), put.size());
            // Growing the model fills any gap before position with zeros, as the stream must do in
            // the file.
            if (position + count > model.size()) {
                model.resize(position + count);
            }
            std::copy(put.begin(), put.end(),
                      model.begin() + static_cast<std::ptrdiff_t>(position));
            position += count;
        } else if (action == 3) {
            std::uint8_t byte = 0;
            const std::size_t read = stream.ReadByte(byte);
            ASSERT_EQ(read, position < model.size() ? 1u : 0u);
            if (read == 1) {
                ASSERT_EQ(byte, model[position++]);
            }
        } else if (action == 4) {
            const auto byte = static_cast<std::uint8_t>(random());
            ASSERT_EQ(stream.WriteByte(byte), 1u);
            if (position >= model.size()) {
                model.resize(position + 1);
            }
            model[position++] = byte;
        } else if (action == 5) {
            // What is buffered is what a read would give; a skip moves over part of it.
            const std::span<const std::uint8_t> buffered = stream.BufferedBytes();
            ASSERT_LE(position + buffered.size(), model.size());
            ASSERT_TRUE(std::equal(buffered.begin(), buffered.end(),
                                   model.begin() + static_cast<std::ptrdiff_t>(position)));
            const std::size_t skipped = std::min(buffered.size(), count);
            stream.SkipBuffered(skipped);
            position += skipped;
        } else {
            // The step back is clipped to the position, so it never asks for a place before the
            // start: at 120 with count 300 it is -120.
            const std::int64_t back =
                -static_cast<std::int64_t>(std::min<std::size_t>(position, count));
            ASSERT_TRUE(stream.Seek(back, SeekOrigin::Current));
            position = static_cast<std::size_t>(static_cast<std::int64_t>(position) + back);
        }
        ASSERT_EQ(stream.Position(), position);
        // The size has to count written bytes at once, whether or not they have reached the file.
        ASSERT_EQ(stream.Size(), model.size()) << "step " << step;
    }
    ASSERT_TRUE(stream.Close());
    EXPECT_EQ(folder.ReadFile("data.bin"), model);
}

TEST(FileStream, AFailedReadOrWriteIsReported) {
    TempFolder folder;
    folder.WriteFile("data.bin", {1, 2, 3});
    {
        ByteStream writeOnly = ByteStream::CreateWrite(folder.Path("data.bin"));
        std::uint8_t byte = 0;
        EXPECT_EQ(writeOnly.ReadByte(byte), 0u);
        // A return of 0 alone could also mean the end of the data; Failed tells the two apart.
        EXPECT_TRUE(writeOnly.Failed());
        EXPECT_NE(writeOnly.ErrorText().find("cannot read"), std::string::npos);
    }

    ByteStream readOnly = ByteStream::OpenRead(folder.Path("data.bin"));
    ASSERT_TRUE(readOnly.IsOpen()) << readOnly.ErrorText();
    // The result is ignored here: the test asks that the refused write is known at Close at the
    // latest.
    readOnly.WriteByte(1);
    EXPECT_FALSE(readOnly.Close());
    EXPECT_NE(readOnly.ErrorText().find("cannot write"), std::string::npos);
}

#ifndef _WIN32
TEST(FileStream, AWriteThatTheDiskRefusesShowsAtClose) {
    samples::SmallDisk disk(64 * 1024);
    if (!disk.Available()) {
        GTEST_SKIP() << disk.Reason();
    }
    ByteStream full = ByteStream::CreateWrite(disk.Path("full.bin"));
    ASSERT_TRUE(full.IsOpen());
    // 100000 bytes exceed the disk's 65536, but single writes may still succeed while they are
    // only buffered, so the error is asked for at Close.
    for (int byte = 0; byte < 100000; ++byte) {
        full.WriteByte(1);
    }
    EXPECT_FALSE(full.Close());
    EXPECT_EQ(full.ErrorText(),
              "cannot write '" + disk.Path("full.bin") + "': No space left on device");
}
#endif

TEST(CopyStream, CopiesFromTheSourcePositionClippedToWhatItHolds) {
    ByteStream source = samples::MemoryStreamOf(samples::RandomData(40));
    ByteStream target = samples::MemoryStreamOf({0xAA, 0xBB});
    source.Seek(10, SeekOrigin::Start);
    target.Seek(1, SeekOrigin::Start);
    // From position 10 the source holds 30 more bytes, so asking for 100 copies 30. In the target
    // 0xAA stays, 0xBB is overwritten and the rest is added, 31 bytes in all.
    EXPECT_EQ(CopyStream(source, target, 100), 30u);
    Bytes expected = {0xAA};
    const Bytes all = samples::RandomData(40);
    expected.insert(expected.end(), all.begin() + 10, all.end());
    EXPECT_EQ(ContentOf(target), expected);
}

} // namespace
} // namespace halvex
