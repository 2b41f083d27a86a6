// Codec speed in MB/s of decoded bytes, between memory streams as the ROM operations use them.
#include "CodecRuns.h"
#include "SampleData.h"
#include "uCompression/LzhDecode.h"
#include "uCompression/LzhEncode.h"
#include "uMain/rom/BlockLimits.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

using namespace halvex;
using samples::Bytes;

enum class Kind { Tiles, Text, Random };

// The size is in bytes and comes from the benchmark's argument. The empty return at the end is
// reached only for a value outside the three kinds.
Bytes Sample(Kind kind, std::size_t size) {
    switch (kind) {
    case Kind::Tiles:
        return samples::TileLikeData(size);
    case Kind::Text:
        return samples::TextLikeData(size);
    case Kind::Random:
        return samples::RandomData(size);
    }
    return {};
}

// Encoding the sample and creating both streams happen before the loop, so the measured time holds
// only the two seeks and the decoding.
void LzhDecodeBenchmark(benchmark::State& state, Kind kind) {
    const Bytes data = Sample(kind, static_cast<std::size_t>(state.range(0)));
    ByteStream stream = samples::MemoryStreamOf(samples::LzhEncoded(data));
    // The extra MaxMatch bytes give room for a last match that runs past the wanted size.
    ByteStream output = ByteStream::CreateMemory(data.size() + MaxMatch);
    while (state.KeepRunning()) {
        // Each pass leaves both streams at their ends, so both go back to the start before the
        // next one.
        stream.Seek(0, SeekOrigin::Start);
        output.Seek(0, SeekOrigin::Start);
        LzhDecode(stream, output, static_cast<std::uint32_t>(data.size()));
    }
    // The rate counts decoded bytes, not stream bytes: 10 passes over 32 KiB of data count as
    // 327,680 bytes however small the stream is.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void LzhEncodeBenchmark(benchmark::State& state, Kind kind) {
    const Bytes data = Sample(kind, static_cast<std::size_t>(state.range(0)));
    ByteStream input = samples::MemoryStreamOf(data);
    ByteStream output = ByteStream::CreateMemory(data.size() * 2);
    while (state.KeepRunning()) {
        input.Seek(0, SeekOrigin::Start);
        output.Seek(0, SeekOrigin::Start);
        LzhEncode(input, output, static_cast<std::uint32_t>(data.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
    // Encodes once more after the timed loop, so the extra work stays out of the speed. A stream
    // of 8,192 bytes for 32,768 bytes of data gives 0.25; a value above 1 means that the data
    // grew.
    state.counters["ratio"] =
        static_cast<double>(samples::LzhEncoded(data).size()) / static_cast<double>(data.size());
}

void RleDecodeBenchmark(benchmark::State& state) {
    const Bytes data = samples::TileLikeData(static_cast<std::size_t>(state.range(0)));
    ByteStream block = samples::MemoryStreamOf(samples::RleEncoded(data).block);
    ByteStream output = ByteStream::CreateMemory(data.size());
    while (state.KeepRunning()) {
        block.Seek(0, SeekOrigin::Start);
        output.Seek(0, SeekOrigin::Start);
        // Unlike the LZH decoder, this call gets the general limit MaxDecodedSize rather than the
        // size of the data.
        RleDecode(block, output, MaxDecodedSize);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void RleEncodeBenchmark(benchmark::State& state) {
    const Bytes data = samples::TileLikeData(static_cast<std::size_t>(state.range(0)));
    ByteStream input = samples::MemoryStreamOf(data);
    ByteStream output = ByteStream::CreateMemory(data.size() * 3);
    while (state.KeepRunning()) {
        output.Seek(0, SeekOrigin::Start);
        RleEncode(input, output, static_cast<std::uint32_t>(data.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

// One 4 MiB round trip as the command line does it: input, stream and output all in memory.
// Its peak resident size means something when it runs alone
// (--benchmark_filter=LzhRoundTripMemory).
void LzhRoundTripMemory(benchmark::State& state) {
    // Making the sample is inside the loop too, so the reported time covers it along with encoding
    // and decoding.
    while (state.KeepRunning()) {
        const Bytes data = samples::TileLikeData(4 << 20);
        const Bytes stream = samples::LzhEncoded(data);
        benchmark::DoNotOptimize(
            samples::LzhDecoded(stream, static_cast<std::uint32_t>(data.size())));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so dividing by 1024 yields MiB: 20,480 becomes 20. It is the
    // highest value since the process started and never falls, which is why benchmarks run earlier
    // would hide this one's own use.
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Sizes in bytes, 32,768 and 4,194,304, which the benchmarks read back through state.range(0).
constexpr std::int64_t Small = 32 << 10;
constexpr std::int64_t Large = 4 << 20;

BENCHMARK_CAPTURE(LzhDecodeBenchmark, tiles, Kind::Tiles)->Arg(Small)->Arg(Large);
BENCHMARK_CAPTURE(LzhDecodeBenchmark, text, Kind::Text)->Arg(Small)->Arg(Large);
BENCHMARK_CAPTURE(LzhDecodeBenchmark, random, Kind::Random)->Arg(Small)->Arg(Large);
BENCHMARK_CAPTURE(LzhEncodeBenchmark, tiles, Kind::Tiles)->Arg(Small)->Arg(Large);
BENCHMARK_CAPTURE(LzhEncodeBenchmark, text, Kind::Text)->Arg(Small)->Arg(Large);
BENCHMARK_CAPTURE(LzhEncodeBenchmark, random, Kind::Random)->Arg(Small)->Arg(Large);
BENCHMARK(RleDecodeBenchmark)->Arg(Small)->Arg(Large);
BENCHMARK(RleEncodeBenchmark)->Arg(Small)->Arg(Large);
// One iteration is enough, since repeating the round trip cannot lower the peak.
BENCHMARK(LzhRoundTripMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
