// A stream of bytes with a current position, over a file or over memory.
//
// The codecs read and write one byte per call, so ReadByte and WriteByte are inline and touch
// only the stream's buffer until it runs out: a memory stream's buffer is its whole content, a
// file stream's buffer is a window onto the file that the out-of-line paths move.
//
// Failures are kept, not thrown: a file that did not open, a failed read, write, flush or close
// leaves the first reason in ErrorText (Failed() turns true). Reads that come up short at the end
// of the data are not failures; their return value tells.
#pragma once

#include "NativeFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace halvex {

enum class SeekOrigin { Start, Current };

class ByteStream {
public:
    // An existing file, for reading only; others may read it meanwhile.
    static ByteStream OpenRead(const std::string& path);
    // Creates the file, or empties an existing one, for writing; others may read it.
    static ByteStream CreateWrite(const std::string& path);
    // An existing file for reading and writing, kept as it is, or a new empty file.
    static ByteStream OpenReadWrite(const std::string& path);
    // Starts empty and grows with every write; reserve only saves reallocations.
    static ByteStream CreateMemory(std::size_t reserve = 0);
    // A memory stream holding bytes, positioned at its start.
    static ByteStream CreateMemoryOf(std::vector<std::uint8_t> bytes);
    static ByteStream CreateMemoryCopy(std::span<const std::uint8_t> bytes);

    // The moved-from stream is left empty, like a new memory stream.
    ByteStream(ByteStream&& other) noexcept;
    ByteStream& operator=(ByteStream&& other) noexcept;
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;
    // Writes what is pending and closes the file; a caller that needs to know whether that
    // worked calls Close first.
    ~ByteStream();

    bool IsOpen() const;
    bool Failed() const { return !errorText_.empty(); }
    // The first failure, naming the file: "cannot open 'x.bin': No such file or directory".
    const std::string& ErrorText() const { return errorText_; }

    // Returns the number of bytes read: fewer at the end of the data, 0 once it is exhausted.
    std::size_t Read(void* buffer, std::size_t count);
    // Returns the number of bytes taken; a file's bytes may reach the disk only at Close.
    std::size_t Write(const void* buffer, std::size_t count);

    std::size_t ReadByte(std::uint8_t& byte) {
        if (position_ < end_) {
            byte = buffer_[position_++];
            return 1;
        }
        return Read(&byte, 1);
    }

    std::size_t WriteByte(std::uint8_t byte) {
        if (position_ < writeLimit_) {
            buffer_[position_++] = byte;
            if (position_ > end_) {
                end_ = position_;
            }
            return 1;
        }
        return Write(&byte, 1);
    }

    // The bytes from the position on that the stream holds in its buffer, which reads would
    // return without asking the system: all the rest of a memory stream, the rest of a file
    // stream's window. Block readers take them directly and then skip over what they used.
    std::span<const std::uint8_t> BufferedBytes() const {
        if (position_ >= end_) {
            return {};
        }
        return {buffer_.data() + position_, end_ - position_};
    }
    // Moves the position over count of the buffered bytes (no more than BufferedBytes() holds).
    void SkipBuffered(std::size_t count) { position_ += count; }

    // A position before the start is refused (false) and the position stays. Positions past the
    // end are allowed: reads there give nothing, and a write fills the gap with zeros.
    bool Seek(std::int64_t offset, SeekOrigin origin);
    std::uint64_t Size() const;
    std::uint64_t Position() const { return bufferOffset_ + position_; }

    // Writes what is pending and closes a file; false when this or anything before it failed.
    bool Close();

    // The whole content of a memory stream (empty for a file stream).
    std::span<const std::uint8_t> MemoryBytes() const;
    std::span<std::uint8_t> MemoryBytes();

private:
    enum class Kind { Memory, File };

    ByteStream(Kind kind, std::string path);
    static ByteStream OpenFile(const std::string& path, FileAccess access);

    void RecordFailure(const char* action, const std::string& reason);
    // Hands pending bytes to the system.
    bool Flush();
    std::size_t ReadFromFile(std::uint8_t* target, std::size_t count);
    std::size_t WriteToMemory(const std::uint8_t* source, std::size_t count);
    std::size_t WriteToFile(const std::uint8_t* source, std::size_t count);
    bool WritePending();
    void LeaveWriting();

    Kind kind_;
    std::string path_; // for messages
    NativeFile file_;  // the file of a file stream
    // Memory stream: the content, zero beyond end_. File stream: a window onto the file that
    // holds either bytes read (reading) or bytes not yet written (writing_).
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bufferOffset_ = 0; // position in the stream of buffer_[0]; 0 for memory
    std::size_t position_ = 0;       // current position, counted from buffer_[0]
    std::size_t end_ = 0;            // end of the valid bytes in buffer_
    std::size_t writeLimit_ = 0;     // WriteByte's fast path may fill buffer_ up to here
    std::uint64_t fileSize_ = 0;     // size of the file on disk, as far as this stream knows
    bool writing_ = false;           // buffer_ holds bytes waiting for the file
    std::string errorText_;
};

// Copies up to count bytes from source's position to target's; returns how many were copied,
// fewer when source ends first.
std::uint64_t CopyStream(ByteStream& source, ByteStream& target, std::uint64_t count);

} // namespace halvex
