#include "sample/world/WorldWriter.h"

#include "engine/core/ChunkWriter.h"
#include "engine/files/Compression.h"
#include "engine/world/GridKey.h"
#include "engine/world/terrain/Backdrop.h"
#include "engine/world/terrain/TerrainTables.h"
#include "engine/world/terrain/TextureList.h"
#include "engine/world/water/WaterBodyDescriptor.h"

#include <stdexcept>

namespace sample {
namespace {

constexpr std::int32_t kHeaderKey = 0;
constexpr std::int32_t kTextureEntryVersion = 1;

void Check(bool succeeded, std::string_view what)
{
    if (!succeeded)
        throw std::runtime_error("Cannot write the world: " + std::string(what));
}

SkRef<CSkWorld_Backdrop> MakeBackdrop(const Landscape& land, const GroundGrid& grid, int x, int z, int levelCount)
{
    const CSkVector3 origin(grid.originX + static_cast<float>(x) * grid.PieceSize(), 0.0f,
                            grid.originZ + static_cast<float>(z) * grid.PieceSize());
    std::vector<float> heights;
    for (int row = 0; row <= grid.dimension; ++row) {
        for (int column = 0; column <= grid.dimension; ++column) {
            heights.push_back(land.height(origin.x + static_cast<float>(column) * grid.spacing,
                                          origin.z + static_cast<float>(row) * grid.spacing));
        }
    }

    auto backdrop = SkNew<CSkWorld_Backdrop>();
    backdrop->SetKey(SkGrid_MakeKey(x, z));
    Check(backdrop->Build(origin, levelCount, grid.spacing, grid.dimension, heights), "the grid of a backdrop");
    return backdrop;
}

} // namespace

WorldWriter::WorldWriter(std::string_view path)
{
    Check(m_store->Create(path), path);
    m_store->SetExactSizes(true);
}

void WorldWriter::Flush()
{
    Check(m_store->Flush(), "its directory");
}

std::uint16_t WorldWriter::AddTexture(std::string_view name, float scale)
{
    CSkMemoryStream record;
    SkChunkWriter(record).Header(CSkTextureList::kClassGuid, kTextureEntryVersion).String(name).Write(scale);
    Put(SkTerrainTable::kTextureList, BytesOf(std::int32_t{m_textureCount}), record.View());
    return m_textureCount++;
}

void WorldWriter::AddWaterBody(const CSkWorld_WaterBodyDescriptor& body)
{
    Put(SkTerrainTable::kWaterBodies, body.GetGUID().GetBytes(), body);
}

void WorldWriter::WriteChunks(const Landscape& land, const GroundGrid& grid, int splatResolution)
{
    const SkChunkGridHeader header{.origin = {grid.originX, 0.0f, grid.originZ},
                                   .dimension = grid.dimension,
                                   .countX = grid.countX,
                                   .countZ = grid.countZ,
                                   .spacing = grid.spacing};
    Put(SkTerrainTable::kHeader, BytesOf(kHeaderKey), BytesOf(header));

    for (int x = 0; x < grid.countX; ++x) {
        for (int z = 0; z < grid.countZ; ++z) {
            PutDeflated(SkTerrainTable::kChunks, BytesOf(SkGrid_MakeKey(x, z)),
                        ChunkStream(land, grid, x, z, splatResolution));
        }
    }
}

void WorldWriter::WriteBackdrops(const Landscape& land, const GroundGrid& grid, int levelCount)
{
    const SkBackdropGridHeader header{
        {grid.originX, 0.0f, grid.originZ}, grid.dimension, grid.spacing, grid.countX, grid.countZ};
    Put(SkTerrainTable::kBackdropHeader, BytesOf(kHeaderKey), BytesOf(header));

    for (int x = 0; x < grid.countX; ++x) {
        for (int z = 0; z < grid.countZ; ++z) {
            CSkMemoryStream record;
            Check(MakeBackdrop(land, grid, x, z, levelCount)->SerializeTo(record), SkTerrainTable::kBackdrops);
            PutDeflated(SkTerrainTable::kBackdrops, BytesOf(SkGrid_MakeKey(x, z)), record.View());
        }
    }
}

void WorldWriter::Put(std::string_view table, ByteView key, ByteView record)
{
    CSkMemoryStream stream(record);
    Check(m_store->Store(m_store->CreateTable(table, static_cast<int>(key.size())), key, stream), table);
}

void WorldWriter::Put(std::string_view table, ByteView key, const ISkObject& object)
{
    CSkMemoryStream record;
    Check(object.SerializeTo(record), table);
    Put(table, key, record.View());
}

void WorldWriter::PutDeflated(std::string_view table, ByteView key, ByteView record)
{
    const RawBuffer packed = SkCompression_Pack(SkCompression::Zlib, record);
    Check(!packed.IsEmpty(), table);
    Put(table, key, packed.View());
}

} // namespace sample
