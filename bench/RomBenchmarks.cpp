// A whole decompression as a click runs it: open the ROM, find the entry, decode, build the tile
// image, save the file. And the tile image alone.
#include "CodecRuns.h"
#include "SampleData.h"
#include "TempFolder.h"
#include "uCompression/FileSave.h"
#include "uMain/rom/RomOperations.h"
#include "uMain/tiles/TileImage.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

using namespace halvex;
using samples::Bytes;

// Decode, show, save: what a click on "Decompress" does, with the tile image for the preview.
template <typename Decode>
void DecompressShowAndSave(benchmark::State& state, const samples::TempFolder& folder,
                           std::size_t size, Decode decode) {
    while (state.KeepRunning()) {
        Result<ByteStream> decoded = decode();
        if (!decoded) {
            state.SkipWithError("the decompression failed");
            return;
        }
        benchmark::DoNotOptimize(BuildTileImage(*decoded));
        if (!SaveToFile(*decoded, folder.Path("out.bin"))) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void LzhDecompressOperation(benchmark::State& state) {
    const Bytes data = samples::TileLikeData(static_cast<std::size_t>(state.range(0)));
    samples::TempFolder folder;
    folder.WriteFile("rom.bin", samples::RomWithLzhBlockOf(data));
    DecompressShowAndSave(state, folder, data.size(),
                          [&] { return LzhDecompressFromRom(folder.Path("rom.bin"), 0, 0); });
}

void RleDecompressOperation(benchmark::State& state) {
    const Bytes data = samples::TileLikeData(static_cast<std::size_t>(state.range(0)));
    samples::TempFolder folder;
    Bytes rom(0x1000, 0xFF);
    const Bytes block = samples::RleEncoded(data).block;
    rom.insert(rom.end(), block.begin(), block.end());
    folder.WriteFile("rom.bin", rom);
    DecompressShowAndSave(state, folder, data.size(),
                          [&] { return RleDecompressFromRom(folder.Path("rom.bin"), 0x1000); });
}

void TileImageBuilding(benchmark::State& state) {
    ByteStream data =
        samples::MemoryStreamOf(samples::TileLikeData(static_cast<std::size_t>(state.range(0))));
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(BuildTileImage(data));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.Size()));
}

// The same with freed memory kept by the allocator, so that the picture's buffer is not fresh
// pages each time: what the building itself costs, without the system's first-touch faults.
void TileImageBuildingIntoWarmMemory(benchmark::State& state) {
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1024 << 20);
    TileImageBuilding(state);
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
}

// Entries that only a damaged table or a wrong position gives, in a ROM of the full 16 MiB: each
// must fail at once, not decode megabytes of bits that are not there.
enum class Hostile { StreamPastTheEnd, RleRunsPastTheEnd, HugeDecodedSize, EntryPastTheEnd };

void HostileEntry(benchmark::State& state, Hostile kind) {
    constexpr std::uint32_t Size = 16 << 20;
    Bytes rom = samples::RomWithOneEntry(kind == Hostile::HugeDecodedSize ? 14 : Size - 4,
                                         kind == Hostile::HugeDecodedSize ? Size + 1 : Size, 4, {});
    rom.resize(Size);
    // An RLE block of 16 MiB whose first run code is its last byte.
    rom[Size - 5] = 0x01;
    rom[Size - 1] = 0x07;
    samples::TempFolder folder;
    folder.WriteFile("rom.bin", rom);
    const std::string path = folder.Path("rom.bin");
    for (auto _ : state) {
        const bool failed =
            kind == Hostile::RleRunsPastTheEnd ? !RleDecompressFromRom(path, Size - 5)
            : kind == Hostile::EntryPastTheEnd ? !LzhDecompressFromRom(path, Size - 8, 0)
                                               : !LzhDecompressFromRom(path, 0, 0);
        if (!failed) {
            state.SkipWithError("the hostile entry decoded");
            return;
        }
    }
}

constexpr std::int64_t Small = 32 << 10;
constexpr std::int64_t LargestPreviewable = 2047 * 4608;

BENCHMARK(LzhDecompressOperation)
    ->Arg(Small)
    ->Arg(LargestPreviewable)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RleDecompressOperation)
    ->Arg(Small)
    ->Arg(LargestPreviewable)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileEntry, stream_past_the_end, Hostile::StreamPastTheEnd)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileEntry, rle_runs_past_the_end, Hostile::RleRunsPastTheEnd)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileEntry, huge_decoded_size, Hostile::HugeDecodedSize)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostileEntry, entry_past_the_end, Hostile::EntryPastTheEnd)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(TileImageBuilding)->Arg(Small)->Arg(4 << 20)->Arg(LargestPreviewable);
BENCHMARK(TileImageBuildingIntoWarmMemory)->Arg(4 << 20)->Arg(LargestPreviewable);

} // namespace

BENCHMARK_MAIN();
