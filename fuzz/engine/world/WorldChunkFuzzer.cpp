// A chunk of the ground or a backdrop, as the world's worker reads them once it has inflated their records.

#include "SampleWorld.h"

#include "engine/world/terrain/Backdrop.h"
#include "engine/world/terrain/TerrainChunk.h"

namespace {

constexpr unsigned kFullChunk = 0;
constexpr unsigned kGeometryOnly = 1;
constexpr unsigned kBackdrop = 2;

} // namespace

void FuzzSetUp() {}

std::vector<FuzzSeed> FuzzSeeds()
{
    std::vector<FuzzSeed> seeds;
    int number = 0;
    for (const ByteBuffer& chunk : SampleWorldRecords(SkTerrainTable::kChunks)) {
        seeds.push_back({"chunk-" + std::to_string(number), FuzzChosen(kFullChunk, chunk)});
        seeds.push_back({"chunk-geometry-" + std::to_string(number++), FuzzChosen(kGeometryOnly, chunk)});
    }
    for (const ByteBuffer& backdrop : SampleWorldRecords(SkTerrainTable::kBackdrops))
        seeds.push_back({"backdrop-" + std::to_string(number++), FuzzChosen(kBackdrop, backdrop)});
    return seeds;
}

void FuzzInput(ByteView input)
{
    const FuzzChoice choice(input, 3);
    CSkMemoryStream stream(choice.rest);
    if (choice.choice == kBackdrop) {
        const auto backdrop = SkNew<CSkWorld_Backdrop>();
        if (backdrop->Read(stream, nullptr))
            for (std::size_t i = 0; i < backdrop->GetNumMeshes(); ++i)
                FuzzCheck(backdrop->GetMesh(i).mesh != nullptr, "a backdrop that was read has its meshes");
        return;
    }
    const auto chunk = SkNew<CSkOptimalTerrain_Chunk>();
    const auto mode = choice.choice == kFullChunk ? SkChunkReadMode::Full : SkChunkReadMode::GeometryOnly;
    if (!chunk->ReadStream(stream, mode)) {
        FuzzCheck(chunk->GetNumMeshes() == 0, "a chunk that cannot be read has no meshes");
        return;
    }
    for (int level = 0; level < chunk->GetLevelCount(); ++level) {
        chunk->SetLevel(level);
        for (int mask = 0; mask < 16; mask += 5)
            chunk->SetStitchMask(mask);
    }
    for (std::size_t i = 0; i < chunk->GetNumMeshes(); ++i)
        FuzzCheck(chunk->GetMesh(i).mesh != nullptr, "a chunk that was read has its meshes");
}
