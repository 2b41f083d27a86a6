// The best LZH encoder against the standard one, over tile-like data, text and drawn tiles (two
// font sheets and a title screen, tests/data/drawn), whole and cut into blocks of 2, 4 and 8 KiB:
// stream sizes, time as a ratio to the standard encoder's measured block by block in the same
// run, and the memory the best encoder takes at its peak.
#include "CodecRuns.h"
#include "SampleData.h"
#include "uCompression/LzhEncode.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

namespace {

// Heap bytes in use and their peak, kept in front of each block.
std::atomic<std::size_t> heapInUse{0};
// Raised by operator new and set back to the current use before each run of the best encoder. Both
// counters hold the sizes asked for, without the headers.
std::atomic<std::size_t> heapPeak{0};
// A whole alignment unit, although only a size_t is stored in it: malloc's result is aligned for
// max_align_t, and moving it by this much keeps it so.
constexpr std::size_t Header = alignof(std::max_align_t);

} // namespace

// Replaces the global operator for the whole program, so the containers' allocations are counted
// as well. The default array forms end up here too; direct calls of malloc do not.
void* operator new(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + Header));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *reinterpret_cast<std::size_t*>(block) = size;
    // The addition and the reading of the new total are one atomic step, so threads allocating
    // together each see a total that includes their own block.
    const std::size_t inUse = heapInUse += size;
    std::size_t peak = heapPeak;
    // A failed exchange loads the current peak into peak, and the test runs again. With 120 in use
    // and a peak of 100, another thread may store 130 first: the exchange fails, peak becomes 130
    // and the loop ends without lowering it.
    while (inUse > peak && !heapPeak.compare_exchange_weak(peak, inUse)) {
    }
    return block + Header;
}

// Steps back over the header to the address malloc returned, which is the one free needs, and
// takes off the size recorded there. The peak stays as it is.
void operator delete(void* memory) noexcept {
    if (memory != nullptr) {
        auto* block = static_cast<unsigned char*>(memory) - Header;
        heapInUse -= *reinterpret_cast<std::size_t*>(block);
        std::free(block);
    }
}

// The size passed in is ignored: the recorded one is exactly what operator new added.
void operator delete(void* memory, std::size_t) noexcept {
    operator delete(memory);
}

namespace {

using namespace halvex;
using samples::Bytes;
using Clock = std::chrono::steady_clock;

struct Input {
    const char* name;
    Bytes bytes;
};

Bytes DrawnTiles(const char* name) {
    std::ifstream file(std::string(HALVEX_TEST_DATA_DIR) + "/drawn/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Built on the first call and kept until the program ends, so references into it stay valid. The
// order matters: RegisterAll and BlocksOf both pick inputs by index.
const std::vector<Input>& Corpus() {
    static const std::vector<Input> corpus = {
        {"tiles", samples::TileLikeData(64 << 10, 7)}, {"text", samples::TextLikeData(64 << 10, 7)},
        {"font8", DrawnTiles("font8-tiles.bin")},      {"font16", DrawnTiles("font16-tiles.bin")},
        {"title", DrawnTiles("title-tiles.bin")},
    };
    return corpus;
}

// The blocks of the input chosen (all of them for -1), each whole or cut into blocks.
std::vector<Bytes> BlocksOf(int input, std::size_t blockSize) {
    std::vector<Bytes> blocks;
    for (int index = 0; index < static_cast<int>(Corpus().size()); ++index) {
        if (input >= 0 && index != input) {
            continue;
        }
        const Bytes& bytes = Corpus()[static_cast<std::size_t>(index)].bytes;
        // A block size of 0 means the whole input. The last block may be shorter: 10,000 bytes cut
        // at 4,096 give 4,096, 4,096 and 1,808. An empty input gives no block, so its step of 0 is
        // never used.
        const std::size_t step = blockSize == 0 ? bytes.size() : blockSize;
        for (std::size_t at = 0; at < bytes.size(); at += step) {
            blocks.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                bytes.begin() +
                                    static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + step)));
        }
    }
    return blocks;
}

// Runs both encoders on each block in turn, so that a change in the machine's speed touches both
// alike. Only the best encoder's time is reported as the benchmark's own; the standard one's
// serves for the ratio.
void LzhEncodeBestBenchmark(benchmark::State& state, int input, std::size_t blockSize) {
    const std::vector<Bytes> blocks = BlocksOf(input, blockSize);
    double standardSeconds = 0;
    double bestSeconds = 0;
    std::size_t standardBytes = 0;
    std::size_t bestBytes = 0;
    std::size_t largest = 0;
    std::size_t peakBytes = 0;
    while (state.KeepRunning()) {
        double iteration = 0;
        // The sizes start again with each iteration and end as those of one pass, while the
        // seconds add up over all iterations.
        standardBytes = bestBytes = 0;
        for (const Bytes& block : blocks) {
            ByteStream source = samples::MemoryStreamOf(block);
            ByteStream standard = ByteStream::CreateMemory(2 * block.size() + 16);
            ByteStream best = ByteStream::CreateMemory(2 * block.size() + 16);
            const auto size = static_cast<std::uint32_t>(block.size());
            const Clock::time_point start = Clock::now();
            LzhEncode(source, standard, size);
            const Clock::time_point middle = Clock::now();
            source.Seek(0, SeekOrigin::Start);
            // Brings the peak down to what is in use now, so that earlier, higher peaks do not
            // count. With 1,000,000 bytes in use here and a peak of 1,300,000 afterwards, the
            // encoder took 300,000 for this block.
            const std::size_t before = heapPeak = heapInUse.load();
            LzhEncodeBest(source, best, size);
            const Clock::time_point end = Clock::now();
            peakBytes = std::max(peakBytes, heapPeak - before);
            largest = std::max(largest, block.size());
            standardSeconds += std::chrono::duration<double>(middle - start).count();
            iteration += std::chrono::duration<double>(end - middle).count();
            standardBytes += standard.Size();
            bestBytes += best.Size();
        }
        bestSeconds += iteration;
        // Hands over the time measured by hand, which UseManualTime in RegisterAll makes the
        // library use.
        state.SetIterationTime(iteration);
    }
    state.counters["blocks"] = static_cast<double>(blocks.size());
    state.counters["standard_bytes"] = static_cast<double>(standardBytes);
    state.counters["best_bytes"] = static_cast<double>(bestBytes);
    // Streams of 950 bytes against 1,000 give 5; a negative value means that the best encoder's
    // came out larger.
    state.counters["smaller_%"] =
        100.0 * (1.0 - static_cast<double>(bestBytes) / static_cast<double>(standardBytes));
    // Both sums cover the same blocks and iterations, so their number cancels out.
    state.counters["time_x_standard"] = bestSeconds / standardSeconds;
    state.counters["peak_KiB"] = static_cast<double>(peakBytes) / 1024.0;
    // Divides the highest peak of any block by the size of the largest block.
    state.counters["peak_per_input_byte"] =
        static_cast<double>(peakBytes) / static_cast<double>(largest);
}

// Registers at run time because the names and inputs come from the corpus, giving names such as
// LzhEncodeBest/8192/tiles. Input -1 stands for all inputs together, as BlocksOf reads it.
void RegisterAll() {
    for (const std::size_t blockSize :
         {std::size_t{0}, std::size_t{8192}, std::size_t{4096}, std::size_t{2048}}) {
        const std::string cut = blockSize == 0 ? "whole" : std::to_string(blockSize);
        for (int input = -1; input < static_cast<int>(Corpus().size()); ++input) {
            std::string name = "LzhEncodeBest/" + cut + "/";
            name += input < 0 ? "all" : Corpus()[static_cast<std::size_t>(input)].name;
            benchmark::RegisterBenchmark(name.c_str(), LzhEncodeBestBenchmark, input, blockSize)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // Takes the library's own flags, such as the filter, out of the arguments before anything
    // runs. The benchmarks must be registered before RunSpecifiedBenchmarks looks for them.
    benchmark::Initialize(&argc, argv);
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
