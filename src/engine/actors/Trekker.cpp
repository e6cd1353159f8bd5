#include "engine/actors/Trekker.h"

#include "engine/actors/PathRoverSimple.h"
#include "engine/collision/CollisionObject.h"
#include "engine/core/HashMap.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/math/Intersect.h"
#include "engine/math/Quaternion.h"
#include "engine/pathfinding/NodeBuilder.h"
#include "engine/pathfinding/PathFinder.h"
#include "engine/pathfinding/PathGraph.h"
#include "engine/pathfinding/PathHierarchy.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/Trigger.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "engine/world/water/WaterBodyDescriptor.h"
#include "engine/world/zones/ZoneDescriptor.h"
#include "engine/world/zones/ZoneDescriptorContainer.h"
#include "platform/files/FileSystem.h"
#include "platform/files/TemporaryFile.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr std::uint32_t kExclusion = kSkPathExclusionMask;
constexpr float kCellBuildSize = 8.0f;
constexpr float kGraphHeight = 10000.0f;
constexpr std::string_view kDamageFactor = "waterDesc:damage factor";

} // namespace

CSkFusion_Trekker::CSkFusion_Trekker(std::string_view worldFile)
    : m_store(SkNew<CSkDataStore_Disk>()), m_rover(SkNew<CSkPathRover_Simple>()), m_finder(SkNew<CSkPathFinder_AStar>())
{
    m_rover->SetMode(CSkPathRover_Simple::kSegment);
    m_finder->SetMaxIterations(m_searchLimit);
    const auto source = SkNew<CSkOptimalTerrain_DataSource_DS>();
    if (!m_store->Open(worldFile, true) || !source->Open(*m_store))
        return;
    source->SetGeometryOnly(true);

    m_terrain = SkNew<CSkOptimalTerrain>();
    m_terrain->AttachDataSource(*source);
    m_terrain->SetDisplay(SkTerrainDisplay::WorldObjects, false);
    m_rover->SetCollisionContainer(*m_terrain);

    m_active = m_terrain->GetPathHierarchy();
    if (m_active) {
        m_active->SetPathRover(m_rover.Get());
        m_active->SetPathFinder(m_finder.Get());
        m_active->ResetGraphCache();
    }
    SetObjectSet("none");
}

CSkFusion_Trekker::~CSkFusion_Trekker()
{
    ReleaseEditing();
    // The rover holds the terrain, whose hierarchy holds the rover.
    if (CSkPathHierarchy_DS* const paths = m_terrain ? m_terrain->GetPathHierarchy() : nullptr) {
        paths->SetPathRover(nullptr);
        paths->SetPathFinder(nullptr);
    }
}

void CSkFusion_Trekker::ReleaseEditing()
{
    if (m_editing) {
        m_editing->SetPathRover(nullptr);
        m_editing->SetPathFinder(nullptr);
    }
    m_editing = nullptr;
    if (!m_temporaryFile.empty())
        platform::RemoveFile(m_temporaryFile);
    m_temporaryFile.clear();
}

bool CSkFusion_Trekker::SetSearchLimit(std::int32_t limit)
{
    m_searchLimit = limit;
    m_finder->SetMaxIterations(limit);
    return true;
}

bool CSkFusion_Trekker::LoadRegion(const CSkAABB& box)
{
    if (!m_terrain || !m_active)
        return false;
    m_terrain->PreloadArea(box);
    m_active->LoadGraphs(box);
    return true;
}

void CSkFusion_Trekker::QueryAll(CSkCollisionQuery& query)
{
    if (m_terrain)
        m_terrain->QueryCollision(query);
    for (const SkRef<ISkObject>& object : m_extraObjects)
        SkPath_QueryCollision(object.Get(), query);
}

bool CSkFusion_Trekker::IsLineClear(const CSkVector3& from, const CSkVector3& to, std::uint32_t)
{
    // The user value has no bearing on what the geometry answers.
    CSkCollisionQuery_Segment_HitTest query(CSkSegment3::Between(from, to));
    query.excludeMask = kExclusion;
    QueryAll(query);
    return !query.hit;
}

bool CSkFusion_Trekker::FindGroundHeight(const CSkVector3& point, float range, float& height)
{
    if (!m_terrain)
        return false;
    std::optional<float> best;
    for (const float sense : {-1.0f, 1.0f}) {
        CSkCollisionQuery_Segment_Nearest query(CSkSegment3{point, {0, sense * range, 0}});
        query.excludeMask = kExclusion;
        query.cullBackFaces = false;
        m_terrain->QueryCollision(query);
        if (query.hit && (!best || std::abs(query.point.y - point.y) < std::abs(*best - point.y)))
            best = query.point.y;
    }
    if (best)
        height = *best;
    return best.has_value();
}

bool CSkFusion_Trekker::FindReachableRing(const CSkVector3& centre, float radius, float range, float eyeHeight,
                                          std::int32_t count, std::vector<CSkVector3>& points)
{
    if (count <= 0)
        return true;
    const CSkQuaternion step =
        CSkQuaternion::FromAngleAxis(CSkVector3::UnitY(), 6.2831853f / static_cast<float>(count));
    CSkVector3 offset{0, 0, radius};
    const CSkVector3 eye{0, eyeHeight, 0};
    for (std::int32_t i = 0; i < count; ++i, offset = step.TransformVector(offset)) {
        CSkVector3 ground = centre + offset;
        float height = 0.0f;
        if (!FindGroundHeight(ground, range, height))
            continue;
        ground.y = height;
        if (IsLineClear(centre + eye, ground + eye, 1))
            points.push_back(ground);
    }
    return true;
}

SkPathNode* CSkFusion_Trekker::FindNode(const CSkVector3& point, float radius)
{
    return m_active ? m_active->FindNode(point, radius) : nullptr;
}

bool CSkFusion_Trekker::FindPathPoints(const CSkVector3& start, const CSkVector3& end, std::vector<CSkVector3>& points)
{
    return m_active && m_active->FindPathPoints(start, end, points);
}

bool CSkFusion_Trekker::FindPath(SkPathNode* start, SkPathNode* goal, SkPathNodeList& nodes)
{
    nodes.clear();
    if (!m_active || !start || !goal)
        return false;
    m_pathNodes.clear();
    const bool found = m_active->FindPath(*start, *goal, m_pathNodes);
    nodes = m_pathNodes;
    return found;
}

bool CSkFusion_Trekker::BuildPathPoints(const CSkVector3& start, const CSkVector3& end, const SkPathNodeList& nodes,
                                        std::vector<CSkVector3>& points)
{
    points.clear();
    points.push_back(start);
    CSkVector3 current = start;
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
        // Nodes that share no portal are passed through their centres.
        const std::optional<CSkVector3> portal = nodes[i]->NearestPortalPoint(current, *nodes[i + 1]);
        current = portal ? *portal : nodes[i + 1]->box.Center();
        points.push_back(current);
    }
    points.push_back(end);
    return true;
}

bool CSkFusion_Trekker::BeginGraphEditing()
{
    CSkPathHierarchy_DS* const original = m_terrain ? m_terrain->GetPathHierarchy() : nullptr;
    if (!original)
        return false;
    ReleaseEditing();
    // The temporary folder is everybody's: a name that others could guess would let them plant a link there that
    // the store then empties, so the file is made new under a name nobody knows.
    m_temporaryFile = platform::TemporaryFile("trk").Keep();
    const auto store = SkNew<CSkDataStore_Disk>();
    if (m_temporaryFile.empty() || !store->Create(m_temporaryFile) || !original->CopyTablesTo(*store)) {
        ReleaseEditing();
        return false;
    }
    m_editing = SkNew<CSkPathHierarchy_DS>();
    m_editing->Open(*store, m_terrain->GetTerrainBounds());
    m_editing->SetPathRover(m_rover.Get());
    m_editing->SetPathFinder(m_finder.Get());
    m_editing->ResetGraphCache();
    m_active = m_editing.Get();
    return true;
}

bool CSkFusion_Trekker::EndGraphEditing()
{
    ReleaseEditing();
    m_active = m_terrain ? m_terrain->GetPathHierarchy() : nullptr;
    return true;
}

std::size_t CSkFusion_Trekker::AddCollisionObject(ISkObject* object)
{
    m_extraObjects.emplace_back(object);
    return m_extraObjects.size() - 1;
}

void CSkFusion_Trekker::RebuildGraphs()
{
    ISkOptimalTerrain_DataSource* const source = m_terrain ? m_terrain->GetDataSource() : nullptr;
    if (!m_editing || !source)
        return;
    const float cell = static_cast<float>(source->GetChunkDimension()) * source->GetGridSpacing();
    const CSkAABB world = source->GetWorldBounds();
    const float extentX = world.max.x - world.min.x;
    const float extentZ = world.max.z - world.min.z;
    if (!(cell > 0.0f))
        return;

    std::set<std::int32_t> processed;
    for (const SkRef<ISkObject>& object : m_extraObjects) {
        CSkSphere sphere;
        if (auto* const collision = SkCast<ISkCollisionObject>(object.Get()))
            sphere = {collision->GetBounds().Center(),
                      (collision->GetBounds().max - collision->GetBounds().min).Magnitude() / 2};
        else if (auto* const entity = SkCast<CSkEntity>(object.Get()))
            sphere = entity->GetWorldBounds();
        const auto first = [&](float centre, float min) {
            return std::max(0, static_cast<int>(std::floor((centre - sphere.radius - min) / cell)));
        };
        const auto last = [&](float centre, float min, float extent) {
            return static_cast<int>(std::floor(std::min(centre + sphere.radius - min, extent) / cell));
        };
        for (int cz = first(sphere.center.z, world.min.z); cz <= last(sphere.center.z, world.min.z, extentZ); ++cz) {
            for (int cx = first(sphere.center.x, world.min.x); cx <= last(sphere.center.x, world.min.x, extentX);
                 ++cx) {
                if (!processed.insert((cx << 16) | cz).second)
                    continue;
                const CSkAABB box{{world.min.x + static_cast<float>(cx) * cell, -kGraphHeight,
                                   world.min.z + static_cast<float>(cz) * cell},
                                  {world.min.x + static_cast<float>(cx + 1) * cell, kGraphHeight,
                                   world.min.z + static_cast<float>(cz + 1) * cell}};
                const auto graph = SkNew<CSkPathGraph_AStar>(box);
                graph->SetGraphID(((cx << 9) & 0x3FFFF) | (cz & 0x1FF));
                graph->SetCollisionObject(m_terrain.Get());

                const auto builder = SkNew<CSkPathEngine_NodeBuilder>();
                builder->bounds = box;
                builder->cellSize = kCellBuildSize;
                builder->exclusionMask = kExclusion;
                builder->AllocateGrid(static_cast<int>((box.max.x - box.min.x) / kCellBuildSize + 0.5f),
                                      static_cast<int>((box.max.z - box.min.z) / kCellBuildSize + 0.5f));
                builder->AddCollisionObject(*m_terrain);
                for (const SkRef<ISkObject>& extra : m_extraObjects)
                    builder->AddCollisionObject(*extra);
                builder->ClassifyWalkable(CSkVector3::UnitY(), 0.5f);
                builder->SubdivideTriangles();
                builder->PlaceSamples();
                builder->BuildNodes(*graph);

                graph->BuildAllLinks();
                m_editing->AddGraph(*graph);
            }
        }
    }
}

bool CSkFusion_Trekker::GetWorldBounds(CSkAABB& bounds) const
{
    ISkOptimalTerrain_DataSource* const source = m_terrain ? m_terrain->GetDataSource() : nullptr;
    if (!source)
        return false;
    bounds = source->GetWorldBounds();
    return true;
}

namespace {

CSkWorld_ZoneDescriptor* ZoneAt(CSkOptimalTerrain* terrain, const CSkVector3& point)
{
    return terrain ? terrain->GetZoneAt(point) : nullptr;
}

constexpr std::int32_t kLinkTrigger = 2;
constexpr std::int32_t kWaterTrigger = 4;
constexpr std::int32_t kFifthTrigger = 5;
CSkAABB Enclosing(const CSkOBB& box)
{
    CSkVector3 reach;
    for (int axis = 0; axis < 3; ++axis) {
        const CSkVector3 side = box.axes[axis] * box.halfExtents[axis];
        reach += {std::abs(side.x), std::abs(side.y), std::abs(side.z)};
    }
    return {box.center - reach, box.center + reach};
}

/// Parent chains come from the data: a loop in them ends here.
constexpr int kMaxZoneDepth = 256;

} // namespace

std::string CSkFusion_Trekker::GetZoneNameAt(const CSkVector3& point)
{
    const CSkWorld_ZoneDescriptor* const zone = ZoneAt(m_terrain.Get(), point);
    return zone ? std::string(zone->GetName()) : std::string();
}

bool CSkFusion_Trekker::GetZonePointAt(const CSkVector3& point, CSkVector3& zonePoint)
{
    // Counted, since the parents come from the data.
    const CSkWorld_ZoneDescriptor* zone = ZoneAt(m_terrain.Get(), point);
    for (int depth = 0; zone && depth < kMaxZoneDepth; ++depth) {
        const CSkVector3& stored = zone->GetPoint();
        if (std::abs(stored.x) > 0.0f || std::abs(stored.y) > 0.0f || std::abs(stored.z) > 0.0f) {
            zonePoint = stored;
            return true;
        }
        zone = m_terrain->GetZoneDescriptor(zone->GetParentZoneID());
    }
    return false;
}

std::vector<CSkAABB> CSkFusion_Trekker::ZoneEntityBoxes(std::int32_t zoneId)
{
    std::vector<CSkAABB> boxes;
    std::vector<std::int32_t> zones;
    if (!m_terrain || !ListZoneTree(zoneId, zones))
        return boxes;
    std::vector<SkRef<CSkWorld_Trigger>> triggers;
    m_terrain->GetZoneTriggersOfList(zones, triggers);
    for (const SkRef<CSkWorld_Trigger>& trigger : triggers) {
        trigger->UpdateWorldTransform();
        boxes.push_back(Enclosing(trigger->GetTriggerBox()));
    }
    return boxes;
}

bool CSkFusion_Trekker::GetZoneBounds(std::int32_t zoneId, CSkAABB& bounds)
{
    const std::vector<CSkAABB> boxes = ZoneEntityBoxes(zoneId);
    if (boxes.empty())
        return false;
    bounds = boxes.front();
    for (const CSkAABB& box : boxes)
        bounds.Merge(box);
    return true;
}

bool CSkFusion_Trekker::GetZoneCells(std::int32_t zoneId, float cellSize, std::vector<CSkAABB>& cells)
{
    const std::vector<CSkAABB> boxes = ZoneEntityBoxes(zoneId);
    if (boxes.empty() || !(cellSize > 0.0f))
        return true;
    CSkAABB merged = boxes.front();
    for (const CSkAABB& box : boxes)
        merged.Merge(box);
    // Outwards to whole cells.
    const auto down = [&](float value) { return std::floor(value / cellSize) * cellSize; };
    const auto up = [&](float value) { return std::ceil(value / cellSize) * cellSize; };
    for (float z = down(merged.min.z); z < up(merged.max.z); z += cellSize) {
        for (float x = down(merged.min.x); x < up(merged.max.x); x += cellSize) {
            const CSkAABB column{{x, -100000.0f, z}, {x + cellSize, 100000.0f, z + cellSize}};
            if (std::ranges::any_of(boxes, [&](const CSkAABB& box) { return SkIntersect_AABBAABB(box, column); }))
                cells.push_back(column);
        }
    }
    return true;
}

std::int32_t CSkFusion_Trekker::GetRootZoneId(const CSkVector3& point)
{
    const CSkWorld_ZoneDescriptor* zone = ZoneAt(m_terrain.Get(), point);
    for (int depth = 0; zone && depth < kMaxZoneDepth; ++depth) {
        if (zone->GetParentZoneID() < 0)
            return zone->GetZoneID();
        zone = m_terrain->GetZoneDescriptor(zone->GetParentZoneID());
    }
    return -1;
}

std::int32_t CSkFusion_Trekker::GetZoneId(const CSkVector3& point)
{
    const CSkWorld_ZoneDescriptor* const zone = ZoneAt(m_terrain.Get(), point);
    return zone ? zone->GetZoneID() : -1;
}

bool CSkFusion_Trekker::ListRootZones(std::vector<std::int32_t>& zones)
{
    const CSkWorld_ZoneDescriptorContainer* const all = m_terrain ? m_terrain->GetZoneDescriptorContainer() : nullptr;
    if (!all || all->GetZoneCount() == 0)
        return false;
    for (std::size_t i = 0; i < all->GetZoneCount(); ++i) {
        if (const CSkWorld_ZoneDescriptor* const zone = all->GetZoneByIndex(i); zone && zone->GetParentZoneID() == -1)
            zones.push_back(zone->GetZoneID());
    }
    return true;
}

bool CSkFusion_Trekker::ListZoneTree(std::int32_t zoneId, std::vector<std::int32_t>& zones)
{
    const CSkWorld_ZoneDescriptorContainer* const all = m_terrain ? m_terrain->GetZoneDescriptorContainer() : nullptr;
    if (!all || all->GetZoneCount() == 0)
        return false;
    if (all->FindZoneByID(zoneId))
        zones.push_back(zoneId);
    for (std::size_t i = 0; i < all->GetZoneCount(); ++i) {
        const CSkWorld_ZoneDescriptor* const zone = all->GetZoneByIndex(i);
        if (zone && zone->GetZoneID() != zoneId && m_terrain->IsZoneWithin(zone->GetZoneID(), zoneId))
            zones.push_back(zone->GetZoneID());
    }
    return true;
}

std::int32_t CSkFusion_Trekker::GetWaterAt(const CSkVector3& point, float& damageFactor)
{
    if (!m_terrain)
        return 0;
    if (IsInTriggerKind4(point))
        return 1;
    const CSkWorld_WaterBodyDescriptor* const water = m_terrain->GetWaterBodyAt(point);
    const float factor = water ? water->FindProperty<float>(kDamageFactor).value_or(0.0f) : 0.0f;
    if (factor == 0.0f)
        return 0;
    damageFactor = factor;
    return 2;
}

bool CSkFusion_Trekker::IsInTriggerKind4(const CSkVector3& point)
{
    return m_terrain && m_terrain->GetTriggerAt(kWaterTrigger, point, true);
}

bool CSkFusion_Trekker::IsInTriggerKind5(const CSkVector3& point)
{
    return m_terrain && m_terrain->GetTriggerAt(kFifthTrigger, point, true);
}

bool CSkFusion_Trekker::GetTriggerTarget(const CSkVector3& point, char* name, std::size_t size, CSkVector3& position)
{
    if (!m_terrain || !name)
        return false;
    std::vector<CSkWorld_Trigger*> triggers;
    m_terrain->GetTriggersAt(point, triggers);
    for (const CSkWorld_Trigger* const trigger : triggers) {
        if (trigger->GetTriggerType() == kLinkTrigger)
            return CSkWorld_Trigger::GetLinkTarget(*trigger, name, size, position);
    }
    return false;
}

bool CSkFusion_Trekker::SetObjectSet(std::string_view name)
{
    if (!m_terrain || !m_terrain->GetObjectManager())
        return false;
    return m_terrain->GetObjectManager()->SetWorldEventSet(name);
}
