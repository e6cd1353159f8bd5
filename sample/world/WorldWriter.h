#pragma once

#include "engine/core/ByteReader.h"
#include "engine/core/Ref.h"
#include "engine/files/DataStoreDisk.h"
#include "sample/world/Landscape.h"

class CSkWorld_WaterBodyDescriptor;

namespace sample {

/// A grid of square pieces of ground: the chunks, or the backdrops.
struct GroundGrid {
    float originX = 0.0f;
    float originZ = 0.0f;
    int countX = 1;
    int countZ = 1;
    int dimension = 64; ///< Cells along a piece's side. A chunk has all five levels when it is a multiple of 32.
    float spacing = 10.0f;

    float PieceSize() const { return static_cast<float>(dimension) * spacing; }
};

struct DoodadKind {
    CSkGUID id;
    std::string name{};
    std::string modelName{};
    std::string textureName{};
    int atlasColumns = 1;
    int atlasRows = 1;
};

/// The stream of one chunk, before it is deflated. `splatResolution` is the side of its weight textures.
ByteBuffer ChunkStream(const Landscape& land, const GroundGrid& grid, int x, int z, int splatResolution = 64);

/// Writes the ground of a world into a new store, with or without a running engine. Throws std::runtime_error when the
/// store refuses. The file is complete after Flush, or once the writer and every other holder of the store have gone.
///
///     WorldWriter world(path);
///     world.AddTexture("texture\\grass", 24);
///     const Landscape land{.height = [](float x, float z) { return 20 * std::sin(x / 90) * std::cos(z / 70); }};
///     world.WriteChunks(land, {.countX = 12, .countZ = 12});
///     world.WriteBackdrops(land, {.countX = 3, .countZ = 3, .spacing = 40});
class WorldWriter {
public:
    /// Replaces any file at the path.
    explicit WorldWriter(std::string_view path);

    /// For the world's other tables, and to read it back without opening it again.
    CSkDataStore_Disk& Store() const { return *m_store; }
    void Flush();

    /// The next entry of the texture list, whose id it answers: 0 first. The texture repeats `scale` times in a chunk.
    std::uint16_t AddTexture(std::string_view name, float scale = 24.0f);
    void AddWaterBody(const CSkWorld_WaterBodyDescriptor& body);
    void AddDoodadTemplate(const DoodadKind& kind);

    /// The header and every chunk, with their normals, splat maps, doodads and water.
    void WriteChunks(const Landscape& land, const GroundGrid& grid, int splatResolution = 64);
    /// The backdrop header and every backdrop.
    void WriteBackdrops(const Landscape& land, const GroundGrid& grid, int levelCount = 2);

    /// Any record. The table is made, with keys of this length, when it is missing.
    void Put(std::string_view table, ByteView key, ByteView record);
    /// The same for an object's stream.
    void Put(std::string_view table, ByteView key, const ISkObject& object);
    /// The same, deflated as chunks and backdrops are.
    void PutDeflated(std::string_view table, ByteView key, ByteView record);

private:
    SkRef<CSkDataStore_Disk> m_store = SkNew<CSkDataStore_Disk>();
    std::uint16_t m_textureCount = 0;
};

} // namespace sample
