#pragma once

#include "engine/core/Object.h"
#include "engine/math/AABB.h"

class CSkDataStore_Disk;
class CSkOptimalTerrain_Chunk;
class CSkTextureList;
class CSkWorld_Backdrop;
class CSkWorld_WaterBodyDescriptor;

/// Why a chunk is wanted.
enum class SkChunkRequest : std::int32_t {
    Collision = 1,
    Display = 2,
    Preload = 3,
};

/// Where the terrain gets its chunks, backdrops, textures and bodies of water. Main thread only.
///
/// A request never waits. It answers what is cached, or null, and the caller asks again after CollectLoadedChunks until
/// the piece is there or is reported missing. What it answers is borrowed until the next CollectLoadedChunks.
class ISkOptimalTerrain_DataSource : public ISkObject {
public:
    SK_CLASS(ISkOptimalTerrain_DataSource, ISkObject);

    /// A chunk stays cached for as long as it is requested in every iteration. Answers the new number.
    virtual std::int32_t AdvanceIteration() = 0;
    /// Takes in the chunks and backdrops that have been loaded, and drops the stale ones.
    virtual void CollectLoadedChunks() = 0;
    /// Leaves out textures, splat maps and doodads. Set it before anything is read.
    virtual void SetGeometryOnly(bool geometryOnly) = 0;

    virtual CSkOptimalTerrain_Chunk* RequestChunk(std::int32_t x, std::int32_t z, SkChunkRequest reason) = 0;
    virtual CSkWorld_Backdrop* RequestBackdrop(std::int32_t x, std::int32_t z) = 0;
    /// Whether a request has found the record absent or damaged. See SkGrid_MakeKey.
    virtual bool IsChunkMissing(std::int32_t key) const = 0;
    virtual bool IsBackdropMissing(std::int32_t key) const = 0;
    /// Drops the requests on which no work has begun.
    virtual void CancelRequests() = 0;

    /// The store in which the rest of the world lies. Both are null until one has been opened.
    virtual CSkDataStore_Disk* GetStore() const = 0;
    virtual CSkTextureList* GetTextureList() const = 0;

    virtual std::int32_t GetNumWaterBodies() const = 0;
    /// Read anew by each call. Null for a record that is absent or damaged.
    virtual SkRef<CSkWorld_WaterBodyDescriptor> GetWaterBody(std::int32_t index) = 0;

    // The grids. Those of a world whose header is absent or damaged are all zero. Every box reaches from -20000 to
    // 20000 in y.

    virtual std::int32_t GetChunkDimension() const = 0;
    virtual std::int32_t GetChunkCountX() const = 0;
    virtual std::int32_t GetChunkCountZ() const = 0;
    virtual std::int32_t GetReservedHeaderValue() const = 0;
    virtual float GetGridSpacing() const = 0;
    virtual CSkAABB GetChunkBounds(std::int32_t x, std::int32_t z) const = 0;

    virtual std::int32_t GetBackdropCountX() const = 0;
    virtual std::int32_t GetBackdropCountZ() const = 0;
    virtual CSkAABB GetBackdropBounds(std::int32_t x, std::int32_t z) const = 0;
    /// Around all the backdrops.
    virtual CSkAABB GetWorldBounds() const = 0;
};
