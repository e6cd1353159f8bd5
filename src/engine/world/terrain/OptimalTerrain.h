#pragma once

#include "engine/core/HashMap.h"
#include "engine/core/Profiler.h"
#include "engine/math/AABB.h"
#include "engine/scene/EntityContainer.h"

#include <deque>
#include <span>
#include <vector>

class CSkCamera;
class CSkOptimalTerrain_Chunk;
class CSkPathHierarchy_DS;
class CSkTextureList;
class CSkWorld_ChunkTree;
class CSkWorld_DoodadContainer;
class CSkWorld_DoodadManager;
class CSkWorld_ObjectContainer;
class CSkWorld_ObjectManager;
class CSkWorld_Trigger;
class CSkWorld_WaterBodyDescriptor;
class CSkWorld_ZoneDescriptor;
class CSkWorld_ZoneDescriptorContainer;
class ISkOptimalTerrain_DataSource;
struct CSkWorld_DoodadCluster;
struct SkChunkDoodadGroup;

/// What the terrain shows. All start on.
enum class SkTerrainDisplay : std::int32_t {
    Terrain,
    Splats, ///< Off: chunks shown from then on have no texture layers.
    Backdrops,
    WorldObjects,
    Doodads,
    Water,
    Count,
};

/// The ground of a whole world and everything else that its store holds. Each frame it streams the chunks and the
/// backdrops round the camera, and picks each chunk's detail; it answers the game's questions about the ground. Main
/// thread only.
class CSkOptimalTerrain final : public ISkEntity_Container {
public:
    SK_CLASS(CSkOptimalTerrain, ISkEntity_Container);

    /// How far the camera's box may move before the visible set is rebuilt.
    static constexpr float kStreamingMargin = 120.0f;
    /// The depth of the strips ahead of the view whose chunks are asked for early, and the distance over which a
    /// chunk's detail falls from level 0 to level 4.
    static constexpr float kPreloadDepth = 960.0f;

    CSkOptimalTerrain();

    // The terrain is made anew for every world, never stored.
    bool SerializeFrom(ISkStream&) override { return true; }
    bool SerializeTo(ISkStream&) const override { return true; }
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;
    /// Stops here: the streamed pieces keep their time.
    void ResetStates() override {}

    /// Builds everything that lives in the source's store; the terrain holds the source from then on.
    bool AttachDataSource(ISkOptimalTerrain_DataSource& source, std::int32_t flag = 0);
    ISkOptimalTerrain_DataSource* GetDataSource() const { return m_source.Get(); }

    /// Once a frame before drawing.
    void UpdateStreaming(const CSkCamera& camera);
    /// Collects what the worker has read and picks each visible chunk's detail and stitching.
    bool Update(float seconds) override;

    /// A change of more than 1 rebuilds the visible set.
    bool SetViewDistance(float distance);
    /// 0 to 1, through the chunks, the world objects, and the resource manager's entity and texture queues.
    float GetLoadingProgress() const;
    /// Forgets the visible set, so that the next UpdateStreaming builds it again.
    void ResetStreaming();
    /// Loads every chunk in the box, and the world objects there, before it returns.
    void PreloadArea(const CSkAABB& box);
    /// Reads the engine settings again.
    void ApplySettings();
    void SetSplatDetail(std::int32_t detail) { m_splatDetail = detail; }

    void ToggleTerrainVisible() { SetDisplay(SkTerrainDisplay::Terrain, !IsDisplayed(SkTerrainDisplay::Terrain)); }
    void SetDisplay(SkTerrainDisplay what, bool on) { m_display[static_cast<std::size_t>(what)] = on; }
    bool IsDisplayed(SkTerrainDisplay what) const { return m_display[static_cast<std::size_t>(what)]; }

    /// Around every chunk.
    const CSkAABB& GetTerrainBounds() const { return m_terrainBounds; }
    /// Where collision queries find chunks: the camera's box at the last UpdateStreaming, of any height.
    const CSkAABB& GetBounds() const { return m_enumerationBounds; }
    std::span<const SkRef<CSkOptimalTerrain_Chunk>> GetVisibleChunks() const { return m_visibleList; }

    CSkWorld_ObjectContainer* GetObjectContainer() const { return m_objectContainer.Get(); }
    CSkWorld_ObjectManager* GetObjectManager() const { return m_objectManager.Get(); }
    CSkWorld_DoodadContainer* GetDoodadContainer() const { return m_doodadContainer.Get(); }
    CSkPathHierarchy_DS* GetPathHierarchy() const { return m_pathHierarchy.Get(); }
    CSkWorld_ZoneDescriptorContainer* GetZoneContainer() const { return m_zones.Get(); }
    std::span<const SkRef<CSkWorld_WaterBodyDescriptor>> GetWaterBodies() const { return m_waterBodies; }

    // Queries. None of them waits: a chunk that has not been read yet is asked for and missed.

    /// The ground, the world objects and the other children.
    bool QueryCollision(CSkCollisionQuery& query) override;
    /// The body of the nearest water surface above the point, or at most 1 below it. Null for none.
    CSkWorld_WaterBodyDescriptor* GetWaterBodyAt(const CSkVector3& point);
    /// Null for an id that the world does not have.
    CSkWorld_ZoneDescriptor* GetZoneDescriptor(std::int32_t zoneId) const;
    /// Every zone of the world; null before a data source is attached.
    CSkWorld_ZoneDescriptorContainer* GetZoneDescriptorContainer() const { return m_zones.Get(); }
    /// Whether the ancestor is the zone itself or one of its parents.
    bool IsZoneWithin(std::int32_t zoneId, std::int32_t ancestorId) const;

    // Triggers: those of the world objects that have been read, but for the last two, which read the whole store.

    /// Those of the type whose world events are active, added to the list.
    void GetTriggersOfType(std::int32_t type, std::vector<CSkWorld_Trigger*>& found) const;
    /// Every one whose volume a vertical line through the point crosses, whatever the point's height.
    void GetTriggersAt(const CSkVector3& point, std::vector<CSkWorld_Trigger*>& found) const;
    /// The one of the type round the point, within 5 above or below it when `near`, else within 10000: of the highest
    /// priority, then the nearest, then the one in the other's zone. Null for none.
    CSkWorld_Trigger* GetTriggerAt(std::int32_t type, const CSkVector3& point, bool near) const;
    /// The same, near, for any of the types; a list may end with kEndOfTypes.
    CSkWorld_Trigger* GetTriggerAtOfTypes(std::span<const std::int32_t> types, const CSkVector3& point) const;
    /// The value of the area trigger near the point; 0 for none.
    std::int32_t GetTriggerValueAt(const CSkVector3& point) const;
    /// That of the zone trigger round the point, or of zone 0.
    CSkWorld_ZoneDescriptor* GetZoneAt(const CSkVector3& point) const;
    void GetZoneTriggers(std::int32_t zoneId, std::vector<SkRef<CSkWorld_Trigger>>& found) const;
    void GetZoneTriggersOfList(std::span<const std::int32_t> zoneIds,
                               std::vector<SkRef<CSkWorld_Trigger>>& found) const;

    static constexpr std::int32_t kEndOfTypes = 0x7FFFFFFF;

private:
    ~CSkOptimalTerrain() override;

    void ShowChunk(CSkOptimalTerrain_Chunk& chunk);
    void ProcessChunkQueue();
    void ProcessBackdropQueue();
    void AssignWater();
    void ApplyVisibility();
    void PreloadStrips(const CSkAABB& bounds);
    void ChooseLevels();
    void SmoothLevels();
    void SetStitching();
    CSkOptimalTerrain_Chunk* FindVisible(std::int32_t x, std::int32_t z) const;
    CSkWorld_Trigger* FindTrigger(std::span<const std::int32_t> types, const CSkVector3& point, float reach) const;
    void AddChunkDoodads(CSkOptimalTerrain_Chunk& chunk);

    SkRef<ISkOptimalTerrain_DataSource> m_source;
    std::int32_t m_attachFlag = 0;
    CSkAABB m_terrainBounds;
    SkRef<CSkWorld_ChunkTree> m_chunkTree;
    SkRef<CSkWorld_ChunkTree> m_backdropTree;
    float m_viewDistance = 2000.0f;
    CSkAABB m_streamBox;
    CSkAABB m_enumerationBounds;

    SkRef<CSkWorld_ObjectContainer> m_objectContainer;
    SkRef<CSkWorld_ObjectManager> m_objectManager;
    SkRef<CSkWorld_DoodadContainer> m_doodadContainer;
    SkRef<CSkWorld_DoodadManager> m_doodadManager;
    SkRef<CSkPathHierarchy_DS> m_pathHierarchy;
    SkRef<CSkWorld_ZoneDescriptorContainer> m_zones;

    CSkHashMap<std::int32_t, CSkOptimalTerrain_Chunk*> m_visibleMap;
    std::vector<SkRef<CSkOptimalTerrain_Chunk>> m_visibleList;
    std::vector<std::int32_t> m_doodadKeys;
    std::vector<const CSkWorld_DoodadCluster*> m_doodadGroups;
    std::vector<SkChunkDoodadGroup> m_doodadSource; ///< Both lists together, for the doodad manager.
    bool m_doodadsChanged = false;

    SkRef<CSkEntity> m_chunkContainer;
    SkRef<CSkEntity> m_backdropContainer;
    SkRef<CSkEntity> m_waterContainer;

    std::vector<SkRef<CSkWorld_WaterBodyDescriptor>> m_waterBodies;
    CSkHashMap<CSkGUID, CSkWorld_WaterBodyDescriptor*> m_waterBodyMap;
    CSkTextureList* m_textureList = nullptr;

    std::int32_t m_splatDetail = 2;
    std::int32_t m_detailClass = 4;
    std::int32_t m_waterReflection = 1;
    std::int32_t m_waterRefraction = 1;
    std::array<bool, static_cast<std::size_t>(SkTerrainDisplay::Count)> m_display;

    std::vector<std::int32_t> m_scratchKeys;
    std::vector<CSkAABB> m_scratchBoxes;
    std::deque<std::int32_t> m_chunkQueue;
    std::deque<std::int32_t> m_backdropQueue;
    std::size_t m_queueLengthAtMove = 0;

    // What the profiler shows of the streaming, counted in each UpdateStreaming.
    std::array<float, 4> m_counters{};
    std::array<SkProbe, 4> m_streamingProbes;
    SkProbe m_collisionProbe;
};
