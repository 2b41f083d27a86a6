// The LZH codec keeps all of its state in fixed arrays: a whole encode or decode between memory
// streams that have room enough allocates nothing.
#include "CodecRuns.h"
#include "SampleData.h"
#include "uCompression/LzhDecode.h"
#include "uCompression/LzhEncode.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

namespace {

// Off except while a measured action runs, so that allocations by GoogleTest and the test data are
// not counted.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

} // namespace

// Replaces the global operator new for the whole program it is linked into. malloc(0) may return
// null, which would look like a failure, so a size of 0 asks for one byte.
void* operator new(std::size_t size) {
    if (counting) {
        ++allocations;
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

// Must be replaced together with operator new, because the memory comes from malloc.
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace halvex {
namespace {

template <typename Action> long AllocationsDuring(Action action) {
    allocations = 0;
    counting = true;
    action();
    counting = false;
    return allocations;
}

TEST(LzhAllocations, NoneInsideEncodeOrDecode) {
    const samples::Bytes data = samples::TileLikeData(200000, 6);
    ByteStream input = samples::MemoryStreamOf(data);
    // Room is reserved before counting starts, since a stream that had to grow would allocate. The
    // decoder's output needs LzhDecodeOverrun on top for a last match that passes the size.
    ByteStream encoded = ByteStream::CreateMemory(data.size() * 2);
    EXPECT_EQ(AllocationsDuring(
                  [&] { LzhEncode(input, encoded, static_cast<std::uint32_t>(data.size())); }),
              0);

    encoded.Seek(0, SeekOrigin::Start);
    ByteStream decoded = ByteStream::CreateMemory(data.size() + LzhDecodeOverrun);
    EXPECT_EQ(AllocationsDuring(
                  [&] { LzhDecode(encoded, decoded, static_cast<std::uint32_t>(data.size())); }),
              0);
    EXPECT_EQ(samples::ContentOf(decoded), data);
}

} // namespace
} // namespace halvex
