/*
 * Serves reads, writes and seeks on files and memory from one buffer, described by the stream
 * offset of its first byte, the current position and the end of its valid bytes. A file's buffer
 * is either a read window or a run of unwritten bytes, and writing_ tells which. The first write
 * after reading drops the window and starts a run at the current position; a read or seek hands
 * the run to the file before it goes on. Closing writes the last run.
 */
#include "ByteStream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace halvex {

namespace {

// Reads of at least this many bytes, and writes of as many, bypass the buffer.
constexpr std::size_t FileBufferSize = 64 * 1024;
constexpr std::size_t MinimumMemoryCapacity = 256;

} // namespace

ByteStream::ByteStream(Kind kind, std::string path) : kind_(kind), path_(std::move(path)) {}

ByteStream ByteStream::OpenFile(const std::string& path, FileAccess access) {
    ByteStream stream(Kind::File, path);
    if (!stream.file_.Open(path, access)) {
        stream.RecordFailure("cannot open", stream.file_.ErrorText());
        return stream;
    }
    const std::int64_t size = stream.file_.Size();
    if (size < 0) {
        stream.RecordFailure("cannot read the size of", stream.file_.ErrorText());
    } else {
        stream.fileSize_ = static_cast<std::uint64_t>(size);
    }
    // writeLimit_ stays 0, so the first WriteByte takes the slow path through WriteToFile, which
    // sets up the run before a byte lands in the buffer.
    stream.buffer_.resize(FileBufferSize);
    return stream;
}

ByteStream ByteStream::OpenRead(const std::string& path) {
    return OpenFile(path, FileAccess::Read);
}

ByteStream ByteStream::CreateWrite(const std::string& path) {
    return OpenFile(path, FileAccess::Write);
}

ByteStream ByteStream::OpenReadWrite(const std::string& path) {
    return OpenFile(path, FileAccess::ReadWrite);
}

ByteStream ByteStream::CreateMemory(std::size_t reserve) {
    ByteStream stream(Kind::Memory, "memory");
    // Resized, not just reserved, so that WriteByte may fill the room directly; end_ stays 0, so
    // the stream still counts as empty.
    stream.buffer_.resize(reserve);
    stream.writeLimit_ = reserve;
    return stream;
}

ByteStream ByteStream::CreateMemoryOf(std::vector<std::uint8_t> bytes) {
    ByteStream stream(Kind::Memory, "memory");
    stream.buffer_ = std::move(bytes);
    stream.end_ = stream.writeLimit_ = stream.buffer_.size();
    return stream;
}

ByteStream ByteStream::CreateMemoryCopy(std::span<const std::uint8_t> bytes) {
    return CreateMemoryOf({bytes.begin(), bytes.end()});
}

// The indexes are reset together with the buffer. One left behind would let the inline ReadByte
// and WriteByte reach into a buffer that is now empty.
ByteStream::ByteStream(ByteStream&& other) noexcept
    : kind_(std::exchange(other.kind_, Kind::Memory)), path_(std::exchange(other.path_, "memory")),
      file_(std::move(other.file_)), buffer_(std::exchange(other.buffer_, {})),
      bufferOffset_(std::exchange(other.bufferOffset_, 0)),
      position_(std::exchange(other.position_, 0)), end_(std::exchange(other.end_, 0)),
      writeLimit_(std::exchange(other.writeLimit_, 0)),
      fileSize_(std::exchange(other.fileSize_, 0)), writing_(std::exchange(other.writing_, false)),
      errorText_(std::exchange(other.errorText_, {})) {}

// Rebuilding in place leaves the move constructor as the only list of members to keep up to date.
// It must stay noexcept, since a throw after destroy_at would leave a destroyed object behind.
ByteStream& ByteStream::operator=(ByteStream&& other) noexcept {
    if (this != &other) {
        Close();
        std::destroy_at(this);
        std::construct_at(this, std::move(other));
    }
    return *this;
}

ByteStream::~ByteStream() {
    Close();
}

bool ByteStream::IsOpen() const {
    return kind_ == Kind::Memory || file_.IsOpen();
}

void ByteStream::RecordFailure(const char* action, const std::string& reason) {
    if (errorText_.empty()) {
        errorText_ = std::string(action) + " '" + path_ + "': " + reason;
    }
}

// Takes what the buffer holds, then asks the file for the rest: with 4 bytes left in the window, a
// read of 10 copies 4 and requests 6.
std::size_t ByteStream::Read(void* buffer, std::size_t count) {
    auto* target = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    if (position_ < end_) {
        done = std::min(count, end_ - position_);
        std::memcpy(target, buffer_.data() + position_, done);
        position_ += done;
    }
    if (done < count && kind_ == Kind::File) {
        done += ReadFromFile(target + done, count - done);
    }
    return done;
}

std::size_t ByteStream::ReadFromFile(std::uint8_t* target, std::size_t count) {
    if (!file_.IsOpen()) {
        return 0;
    }
    // The buffer is about to be reused, so its unwritten bytes must reach the file first. The
    // position stays the same, because end_ equals position_ during a run.
    if (writing_) {
        LeaveWriting();
    }
    const std::uint64_t at = Position();
    if (count >= buffer_.size()) {
        const std::int64_t got = file_.ReadAt(at, target, count);
        if (got < 0) {
            RecordFailure("cannot read", file_.ErrorText());
            return 0;
        }
        bufferOffset_ = at + static_cast<std::uint64_t>(got);
        position_ = end_ = 0;
        return static_cast<std::size_t>(got);
    }
    const std::int64_t got = file_.ReadAt(at, buffer_.data(), buffer_.size());
    // The window is emptied before the result is checked, so a failed read leaves no stale bytes
    // to be served later.
    bufferOffset_ = at;
    position_ = end_ = 0;
    if (got < 0) {
        RecordFailure("cannot read", file_.ErrorText());
        return 0;
    }
    end_ = static_cast<std::size_t>(got);
    const std::size_t done = std::min(count, end_);
    std::memcpy(target, buffer_.data(), done);
    position_ = done;
    return done;
}

std::size_t ByteStream::Write(const void* buffer, std::size_t count) {
    const auto* source = static_cast<const std::uint8_t*>(buffer);
    return kind_ == Kind::Memory ? WriteToMemory(source, count) : WriteToFile(source, count);
}

std::size_t ByteStream::WriteToMemory(const std::uint8_t* source, std::size_t count) {
    // Without this, an empty write after a seek past the end would move end_ and lengthen the
    // content.
    if (count == 0) {
        return 0;
    }
    const std::size_t needed = position_ + count;
    if (needed > buffer_.size()) {
        // Growing keeps the bytes beyond end_ zero, so a write past the end leaves a zero gap.
        buffer_.resize(std::max({needed, buffer_.size() * 2, MinimumMemoryCapacity}));
        // One byte added to a full 256-byte buffer grows it to 512, and the next 255 can take
        // WriteByte's fast path.
        writeLimit_ = buffer_.size();
    }
    std::memcpy(buffer_.data() + position_, source, count);
    position_ = needed;
    end_ = std::max(end_, position_);
    return count;
}

std::size_t ByteStream::WriteToFile(const std::uint8_t* source, std::size_t count) {
    if (!file_.IsOpen()) {
        return 0;
    }
    // Position() has to be taken before position_ is cleared. Bytes read ahead are simply dropped,
    // as the file still has them.
    if (!writing_) {
        bufferOffset_ = Position();
        position_ = end_ = 0;
        writeLimit_ = buffer_.size();
        writing_ = true;
    }
    // With 65000 bytes pending there is room for 536, so a write of 1000 first sends out the 65000
    // and then starts a new run.
    if (count > buffer_.size() - position_) {
        if (!WritePending()) {
            return 0;
        }
        if (count >= buffer_.size()) {
            if (!file_.WriteAt(bufferOffset_, source, count)) {
                RecordFailure("cannot write", file_.ErrorText());
                return 0;
            }
            bufferOffset_ += count;
            fileSize_ = std::max(fileSize_, bufferOffset_);
            return count;
        }
    }
    std::memcpy(buffer_.data() + position_, source, count);
    position_ += count;
    end_ = position_;
    return count;
}

// Writes the pending bytes; the buffer then starts empty at the position after them. Bytes that
// could not be written are dropped, so that one failure is reported once, not retried forever.
bool ByteStream::WritePending() {
    if (end_ == 0) {
        return true;
    }
    const bool written = file_.WriteAt(bufferOffset_, buffer_.data(), end_);
    if (written) {
        fileSize_ = std::max(fileSize_, bufferOffset_ + end_);
    } else {
        RecordFailure("cannot write", file_.ErrorText());
    }
    bufferOffset_ += end_;
    position_ = end_ = 0;
    return written;
}

// Clearing writeLimit_ keeps WriteByte from putting bytes into a read window, where they would
// never be written. A failed write is kept in errorText_.
void ByteStream::LeaveWriting() {
    WritePending();
    writing_ = false;
    writeLimit_ = 0;
}

bool ByteStream::Seek(std::int64_t offset, SeekOrigin origin) {
    const std::int64_t base =
        origin == SeekOrigin::Start ? 0 : static_cast<std::int64_t>(Position());
    // From position 10, an offset of -10 reaches the start and -11 is refused.
    if (offset < -base) {
        return false;
    }
    const auto target = static_cast<std::uint64_t>(base + offset);
    if (kind_ == Kind::Memory) {
        position_ = static_cast<std::size_t>(target);
        return true;
    }
    // Inside the read window, its end included, only the index moves. A write run cannot be
    // treated so: WriteToFile sets end_ to position_, which would drop the pending bytes after it.
    if (!writing_ && target >= bufferOffset_ && target <= bufferOffset_ + end_) {
        position_ = static_cast<std::size_t>(target - bufferOffset_);
        return true;
    }
    if (writing_) {
        LeaveWriting();
    }
    bufferOffset_ = target;
    position_ = end_ = 0;
    return true;
}

std::uint64_t ByteStream::Size() const {
    if (kind_ == Kind::Memory) {
        return end_;
    }
    // A run may overwrite or extend the file: 20 bytes pending at 90 in a 100-byte file give 110,
    // but at 10 still 100.
    return writing_ ? std::max(fileSize_, bufferOffset_ + end_) : fileSize_;
}

bool ByteStream::Flush() {
    if (writing_) {
        WritePending();
    }
    return !Failed();
}

bool ByteStream::Close() {
    if (kind_ == Kind::File && file_.IsOpen()) {
        Flush();
        if (!file_.Close()) {
            RecordFailure("cannot close", file_.ErrorText());
        }
        writing_ = false;
        // Leaves nothing for the inline paths to use, so later reads and writes return 0. Closing
        // again only repeats the result, and a memory stream keeps its content.
        position_ = end_ = writeLimit_ = 0;
    }
    return !Failed();
}

std::span<const std::uint8_t> ByteStream::MemoryBytes() const {
    if (kind_ != Kind::Memory) {
        return {};
    }
    return {buffer_.data(), end_};
}

// The span points into buffer_, so a write that grows the stream invalidates it.
std::span<std::uint8_t> ByteStream::MemoryBytes() {
    if (kind_ != Kind::Memory) {
        return {};
    }
    return {buffer_.data(), end_};
}

// Copies in chunks of at most 65536 bytes: 150000 go as 65536, 65536 and 18928. A short read does
// not end the loop; only a read of 0 does.
std::uint64_t CopyStream(ByteStream& source, ByteStream& target, std::uint64_t count) {
    std::vector<std::uint8_t> chunk(
        static_cast<std::size_t>(std::min<std::uint64_t>(count, 1 << 16)));
    std::uint64_t copied = 0;
    while (copied < count) {
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(count - copied, chunk.size()));
        const std::size_t got = source.Read(chunk.data(), wanted);
        if (got == 0) {
            break;
        }
        target.Write(chunk.data(), got);
        copied += got;
    }
    return copied;
}

} // namespace halvex
