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

/// A package layer with one package loaded, over a root that has no loose files.
struct Installation {
    explicit Installation(const sample::PackageWriter& writer)
    {
        writer.Save(file.Path());
        package.SetRoot(platform::FolderOf(platform::ProgramPath()));
        package.LoadIndex(file.Path(), true);
    }

    platform::TemporaryFile file{"bench"};
    cFilePackage package;
};

/// Packs to about half, as models do: records that mostly repeat recent ones.
ByteBuffer ModelLikeBytes(std::size_t size, std::mt19937& random)
{
    constexpr std::size_t kRecordSize = 8;
    constexpr std::size_t kReach = 1024;
    ByteBuffer bytes(size);
    for (std::size_t record = 0; record < size / kRecordSize; ++record) {
        const auto target = bytes.begin() + record * kRecordSize;
        if (record == 0 || random() % 4 == 0)
            std::generate_n(target, kRecordSize, [&] { return random() % 64; });
        else
            std::copy_n(target - (1 + random() % std::min(record, kReach)) * kRecordSize, kRecordSize, target);
    }
    return bytes;
}

/// Files of one size, to be read in turn: with a single one the processor would learn its branches by heart.
std::vector<ByteBuffer> ModelLikeFiles(std::size_t size)
{
    constexpr std::size_t kTotalSize = 8 << 20;
    std::mt19937 random(1);
    std::vector<ByteBuffer> files;
    while (files.size() * size < kTotalSize)
        files.push_back(ModelLikeBytes(size, random));
    return files;
}

/// All that a caller pays: looking for a loose file, finding the entry, reading, allocating and unpacking.
void ReadEntry(benchmark::State& state, SkCompression compression)
{
    std::vector<std::string> names;
    sample::PackageWriter writer;
    for (const ByteBuffer& bytes : ModelLikeFiles(state.range(0))) {
        names.push_back("model\\npc\\guard" + std::to_string(names.size()) + ".ros");
        writer.AddFile(names.back(), bytes, compression);
    }
    Installation installation(writer);

    std::size_t next = 0;
    for (auto _ : state) {
        const auto file = installation.package.OpenFile(names[next++ % names.size()], true);
        if (!file)
            return state.SkipWithError("The entry cannot be read");
        benchmark::DoNotOptimize(file->Map());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Inflate(ByteView packed, ByteBuffer& bytes)
{
    z_stream stream{};
    inflateInit(&stream);
    stream.next_in = packed.data();
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = bytes.data();
    stream.avail_out = static_cast<uInt>(bytes.size());
    inflate(&stream, Z_SYNC_FLUSH);
    inflateEnd(&stream);
}

/// The same files, from memory into memory that is there already.
void BareLibrary(benchmark::State& state, SkCompression compression)
{
    std::vector<RawBuffer> files;
    for (const ByteBuffer& bytes : ModelLikeFiles(state.range(0)))
        files.push_back(SkCompression_Pack(compression, bytes));

    ByteBuffer bytes(state.range(0));
    std::size_t next = 0;
    for (auto _ : state) {
        const ByteView packed = files[next++ % files.size()].View();
        lzo_uint size = bytes.size();
        if (compression == SkCompression::Zlib)
            Inflate(packed, bytes);
        else
            lzo1x_decompress_safe(packed.data(), packed.size(), bytes.data(), &size, nullptr);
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
    // The names have one length. They are put in a row, so that fetching the next one costs nothing.
    std::string questions;
    for (const std::string& name : names)
        questions += name;
    const std::size_t length = names.front().size();

    std::size_t next = 0;
    for (auto _ : state) {
        if (!installation.package.FindEntry({&questions[next], length}))
            return state.SkipWithError("A name was not found");
        next = next + length == questions.size() ? 0 : next + length;
    }
}

void EntrySizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(64 << 10)->Arg(256 << 10)->Arg(2 << 20);
}

} // namespace

BENCHMARK_CAPTURE(ReadEntry, Zlib, SkCompression::Zlib)->Apply(EntrySizes);
BENCHMARK_CAPTURE(BareLibrary, Zlib, SkCompression::Zlib)->Apply(EntrySizes);
BENCHMARK_CAPTURE(ReadEntry, Lzo, SkCompression::Lzo)->Apply(EntrySizes);
BENCHMARK_CAPTURE(BareLibrary, Lzo, SkCompression::Lzo)->Apply(EntrySizes);
BENCHMARK(FindEntry)->Arg(1'000)->Arg(100'000);
