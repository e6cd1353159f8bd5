#pragma once

#include "engine/collision/CollisionQuery.h"
#include "engine/core/Object.h"
#include "engine/math/AABB.h"
#include "engine/pathfinding/PathNode.h"

#include <string>
#include <vector>

class CSkDataStore_Disk;
class CSkOptimalTerrain;
class CSkPathFinder_AStar;
class CSkPathHierarchy_DS;
class CSkPathRover_Simple;

/// What a tool asks of a world: lines of sight, ground heights, reachable places, paths, rebuilt path graphs, zones,
/// triggers and water.
class ISkFusion_Trekker_Interface : public ISkObject {
public:
    SK_CLASS(ISkFusion_Trekker_Interface, ISkObject);
    SK_CLASS_GUID(0x13F9CD63, 0xD10C4FBE, 0x8E01E519, 0x73EB085F);

    virtual bool SetSearchLimit(std::int32_t limit) = 0;
    virtual bool LoadRegion(const CSkAABB& box) = 0;
    virtual bool IsLineClear(const CSkVector3& from, const CSkVector3& to, std::uint32_t userValue) = 0;
    virtual bool AlwaysTrue(std::int32_t) = 0;
    virtual bool FindGroundHeight(const CSkVector3& point, float range, float& height) = 0;
    virtual bool FindReachableRing(const CSkVector3& centre, float radius, float range, float eyeHeight,
                                   std::int32_t count, std::vector<CSkVector3>& points) = 0;
    virtual SkPathNode* FindNode(const CSkVector3& point, float radius) = 0;
    virtual bool FindPathPoints(const CSkVector3& start, const CSkVector3& end, std::vector<CSkVector3>& points) = 0;
    virtual bool FindPath(SkPathNode* start, SkPathNode* goal, SkPathNodeList& nodes) = 0;
    virtual bool BuildPathPoints(const CSkVector3& start, const CSkVector3& end, const SkPathNodeList& nodes,
                                 std::vector<CSkVector3>& points) = 0;
    virtual bool BeginGraphEditing() = 0;
    virtual bool EndGraphEditing() = 0;
    virtual std::size_t AddCollisionObject(ISkObject* object) = 0;
    virtual void RebuildGraphs() = 0;
    virtual CSkOptimalTerrain* GetTerrain() const = 0;
    virtual bool GetWorldBounds(CSkAABB& bounds) const = 0;
    virtual std::string GetZoneNameAt(const CSkVector3& point) = 0;
    virtual bool GetZonePointAt(const CSkVector3& point, CSkVector3& zonePoint) = 0;
    virtual bool GetZoneBounds(std::int32_t zoneId, CSkAABB& bounds) = 0;
    virtual bool GetZoneCells(std::int32_t zoneId, float cellSize, std::vector<CSkAABB>& cells) = 0;
    virtual std::int32_t GetRootZoneId(const CSkVector3& point) = 0;
    virtual std::int32_t GetZoneId(const CSkVector3& point) = 0;
    virtual bool ListRootZones(std::vector<std::int32_t>& zones) = 0;
    virtual bool ListZoneTree(std::int32_t zoneId, std::vector<std::int32_t>& zones) = 0;
    /// 0 dry, 1 in a water trigger, 2 in water that hurts (with its factor).
    virtual std::int32_t GetWaterAt(const CSkVector3& point, float& damageFactor) = 0;
    virtual bool IsInTriggerKind4(const CSkVector3& point) = 0;
    virtual bool IsInTriggerKind5(const CSkVector3& point) = 0;
    virtual bool GetTriggerTarget(const CSkVector3& point, char* name, std::size_t size, CSkVector3& position) = 0;
    virtual bool SetObjectSet(std::string_view name) = 0;
};

/// A world of its own, opened from a world store without its objects, with a rover and a path finder on its path
/// graphs. Main thread only.
class CSkFusion_Trekker : public ISkFusion_Trekker_Interface {
public:
    SK_CLASS(CSkFusion_Trekker, ISkFusion_Trekker_Interface);
    SK_CLASS_GUID(0x4A4DA205, 0x3232483A, 0xA974E971, 0x9333854B);

    static constexpr std::int32_t kDefaultSearchLimit = 1024;

    /// Without a readable store the trekker has no terrain, and its questions about it answer 0.
    explicit CSkFusion_Trekker(std::string_view worldFile);
    ~CSkFusion_Trekker() override;

    bool SetSearchLimit(std::int32_t limit) override;
    bool LoadRegion(const CSkAABB& box) override;
    bool IsLineClear(const CSkVector3& from, const CSkVector3& to, std::uint32_t userValue) override;
    bool AlwaysTrue(std::int32_t) override { return true; }
    bool FindGroundHeight(const CSkVector3& point, float range, float& height) override;
    bool FindReachableRing(const CSkVector3& centre, float radius, float range, float eyeHeight, std::int32_t count,
                           std::vector<CSkVector3>& points) override;
    SkPathNode* FindNode(const CSkVector3& point, float radius) override;
    bool FindPathPoints(const CSkVector3& start, const CSkVector3& end, std::vector<CSkVector3>& points) override;
    bool FindPath(SkPathNode* start, SkPathNode* goal, SkPathNodeList& nodes) override;
    bool BuildPathPoints(const CSkVector3& start, const CSkVector3& end, const SkPathNodeList& nodes,
                         std::vector<CSkVector3>& points) override;
    bool BeginGraphEditing() override;
    bool EndGraphEditing() override;
    std::size_t AddCollisionObject(ISkObject* object) override;
    void RebuildGraphs() override;
    CSkOptimalTerrain* GetTerrain() const override { return m_terrain.Get(); }
    bool GetWorldBounds(CSkAABB& bounds) const override;
    std::string GetZoneNameAt(const CSkVector3& point) override;
    bool GetZonePointAt(const CSkVector3& point, CSkVector3& zonePoint) override;
    bool GetZoneBounds(std::int32_t zoneId, CSkAABB& bounds) override;
    bool GetZoneCells(std::int32_t zoneId, float cellSize, std::vector<CSkAABB>& cells) override;
    std::int32_t GetRootZoneId(const CSkVector3& point) override;
    std::int32_t GetZoneId(const CSkVector3& point) override;
    bool ListRootZones(std::vector<std::int32_t>& zones) override;
    bool ListZoneTree(std::int32_t zoneId, std::vector<std::int32_t>& zones) override;
    std::int32_t GetWaterAt(const CSkVector3& point, float& damageFactor) override;
    bool IsInTriggerKind4(const CSkVector3& point) override;
    bool IsInTriggerKind5(const CSkVector3& point) override;
    bool GetTriggerTarget(const CSkVector3& point, char* name, std::size_t size, CSkVector3& position) override;
    bool SetObjectSet(std::string_view name) override;

    CSkPathHierarchy_DS* GetActiveHierarchy() const { return m_active; }
    const std::string& GetTemporaryFileName() const { return m_temporaryFile; }

private:
    void QueryAll(CSkCollisionQuery& query);
    /// Of the triggers of the zone and of the zones within it.
    std::vector<CSkAABB> ZoneEntityBoxes(std::int32_t zoneId);
    void ReleaseEditing();

    SkRef<CSkDataStore_Disk> m_store;
    SkRef<CSkOptimalTerrain> m_terrain;
    CSkPathHierarchy_DS* m_active = nullptr;
    std::int32_t m_searchLimit = kDefaultSearchLimit;
    std::string m_temporaryFile;
    SkRef<CSkPathHierarchy_DS> m_editing;
    std::vector<SkRef<ISkObject>> m_extraObjects;
    SkRef<CSkPathRover_Simple> m_rover;
    SkRef<CSkPathFinder_AStar> m_finder;
    SkPathNodeList m_pathNodes;
};
