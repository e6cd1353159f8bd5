#include "engine/files/Compression.h"
#include "engine/files/FilePackage.h"
#include "platform/files/Paths.h"
#include "platform/files/TemporaryFile.h"
#include "sample/package/PackageWriter.h"

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <random>

namespace {

constexpr std::string_view kEntryName = "model\\npc\\guard.ros";

/// A package layer with one package loaded, over a root that has no loose files.
struct Installation {
    explicit Installation(const sample::PackageWriter& writer)
    {
        writer.Save(file.Path());
        package.SetRoot(platform::TemporaryFolder());
        package.LoadIndex(file.Path(), true);
    }

    platform::TemporaryFile file{"bench"};
    cFilePackage package;
};

/// Packs to about half, as models do: records that come from a limited stock, with a little noise.
ByteBuffer ModelLikeBytes(std::size_t size)
{
    constexpr std::size_t kRecordSize = 8;
    constexpr std::size_t kStock = 1024;
    std::mt19937 random(1);
    ByteBuffer bytes(size);
    for (std::size_t record = 0; record < size / kRecordSize; ++record) {
        const auto target = bytes.begin() + record * kRecordSize;
        if (record < kStock / 8 || random() % 4 == 0)
            std::generate_n(target, kRecordSize, [&] { return random() % 64; });
        else
            std::copy_n(target - (1 + random() % std::min(record, kStock)) * kRecordSize, kRecordSize, target);
    }
    return bytes;
}

/// All that a caller pays: looking for a loose file, finding the entry, reading, allocating and unpacking.
void ReadEntry(benchmark::State& state, SkCompression compression)
{
    const ByteBuffer bytes = ModelLikeBytes(state.range(0));
    Installation installation(sample::PackageWriter().AddFile(kEntryName, bytes, compression));
    for (auto _ : state) {
        const auto file = installation.package.OpenFile(kEntryName, true);
        if (!file)
            return state.SkipWithError("The entry cannot be read");
        benchmark::DoNotOptimize(file->Map());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The bare libraries go from memory to memory that is there already.

void BareZlib(benchmark::State& state)
{
    ByteBuffer bytes = ModelLikeBytes(state.range(0));
    const RawBuffer packed = SkCompression_Pack(SkCompression::Zlib, bytes);
    for (auto _ : state) {
        z_stream stream{};
        inflateInit(&stream);
        stream.next_in = packed.View().data();
        stream.avail_in = static_cast<uInt>(packed.Size());
        stream.next_out = bytes.data();
        stream.avail_out = static_cast<uInt>(bytes.size());
        benchmark::DoNotOptimize(inflate(&stream, Z_SYNC_FLUSH));
        inflateEnd(&stream);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BareLzo(benchmark::State& state)
{
    ByteBuffer bytes = ModelLikeBytes(state.range(0));
    const RawBuffer packed = SkCompression_Pack(SkCompression::Lzo, bytes);
    for (auto _ : state) {
        lzo_uint size = bytes.size();
        benchmark::DoNotOptimize(
            lzo1x_decompress_safe(packed.View().data(), packed.Size(), bytes.data(), &size, nullptr));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

/// Looks up every name of the package, in an order that the cache cannot foresee.
void FindEntry(benchmark::State& state)
{
    std::vector<std::string> names;
    sample::PackageWriter writer;
    for (int i = 0; i < state.range(0); ++i) {
        names.push_back("Model/Zone" + std::to_string(100 + i % 97) + "/Props/Item_" + std::to_string(1000000 + i) +
                        ".ros");
        writer.AddFile(names.back(), "x");
    }
    const Installation installation(writer);
    std::shuffle(names.begin(), names.end(), std::mt19937(1));
    // Copied, so that the questions lie in memory in the order in which they are asked.
    const std::vector<std::string> questions = names;

    std::size_t next = 0;
    for (auto _ : state) {
        if (!installation.package.FindEntry(questions[next]))
            return state.SkipWithError("A name was not found");
        next = next + 1 == questions.size() ? 0 : next + 1;
    }
}

void EntrySizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(64 << 10)->Arg(256 << 10)->Arg(2 << 20);
}

} // namespace

BENCHMARK_CAPTURE(ReadEntry, Zlib, SkCompression::Zlib)->Apply(EntrySizes);
BENCHMARK(BareZlib)->Apply(EntrySizes);
BENCHMARK_CAPTURE(ReadEntry, Lzo, SkCompression::Lzo)->Apply(EntrySizes);
BENCHMARK(BareLzo)->Apply(EntrySizes);
BENCHMARK(FindEntry)->Arg(1'000)->Arg(100'000);
