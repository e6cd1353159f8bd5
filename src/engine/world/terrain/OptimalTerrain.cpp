#include "engine/world/terrain/OptimalTerrain.h"

#include "engine/collision/CollisionQuery.h"
#include "engine/collision/CollisionShapes.h"
#include "engine/core/FunctionScheduler.h"
#include "engine/core/Settings.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/pathfinding/PathHierarchy.h"
#include "engine/renderer/Camera.h"
#include "engine/resources/Material.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/ChunkTree.h"
#include "engine/world/GridKey.h"
#include "engine/world/doodads/DoodadCluster.h"
#include "engine/world/doodads/DoodadContainer.h"
#include "engine/world/doodads/DoodadManager.h"
#include "engine/world/doodads/DoodadTemplate.h"
#include "engine/world/objects/ObjectContainer.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/terrain/Backdrop.h"
#include "engine/world/terrain/TerrainChunk.h"
#include "engine/world/terrain/TerrainDataSource.h"
#include "engine/world/terrain/TextureList.h"
#include "engine/world/water/Water.h"
#include "engine/world/water/WaterBodyDescriptor.h"
#include "engine/world/zones/ZoneDescriptor.h"
#include "engine/world/zones/ZoneDescriptorContainer.h"
#include "platform/os/Clock.h"
#include "platform/os/DebugOutput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kVisibleBuckets = 256;
constexpr std::size_t kWaterBodyBuckets = 1024;
constexpr std::int32_t kChunkLeafCapacity = 32;
constexpr std::int32_t kBackdropLeafCapacity = 16;
constexpr float kEnumerationDepth = 100000.0f;
constexpr std::int32_t kLevelCount = 5;
constexpr std::int32_t kBackdropLevel = 1;
constexpr float kLoadingStage = 0.25f;
constexpr std::int64_t kOwnFootprint = 512;
constexpr std::uint32_t kPreloadRetryMs = 5;
constexpr std::uint32_t kObjectWaitMs = 10;
/// How long a preload waits for one chunk, and for the world objects, before it gives up.
constexpr int kPreloadTries = 2000;
constexpr float kWaterReachUp = 10000.0f;
constexpr float kWaterReachDown = 1.0f;
constexpr int kCollisionProbeLevel = 3;

constexpr const char* kProbeGroup = "Terrain";
constexpr std::array<const char*, 4> kStreamingProbeNames = {"Chunk Cache Misses", "Backdrop Cache Misses",
                                                             "Chunk Preloads", "Backdrop Preloads"};
enum Counter { kChunkMisses, kBackdropMisses, kChunkPreloads, kBackdropPreloads };

bool Overlaps(const CSkAABB& a, const CSkAABB& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z &&
           b.min.z <= a.max.z;
}

CSkAABB Grown(const CSkAABB& box, float margin)
{
    const CSkVector3 grow(margin, margin, margin);
    return {box.min - grow, box.max + grow};
}

CSkAABB WithDepth(CSkAABB box)
{
    box.min.y = -kEnumerationDepth;
    box.max.y = kEnumerationDepth;
    return box;
}

/// The box of space that the camera sees, in whichever direction it turns.
CSkAABB CameraBox(const CSkCamera& camera)
{
    return WithDepth(camera.GetFrustumBounds());
}

/// From the point to the nearest point of the box, in the ground plane.
float FlatDistance(const CSkVector3& point, const CSkAABB& box)
{
    const float dx = std::max({box.min.x - point.x, 0.0f, point.x - box.max.x});
    const float dz = std::max({box.min.z - point.z, 0.0f, point.z - box.max.z});
    return std::sqrt(dx * dx + dz * dz);
}

void SetHidden(CSkEntity& entity, bool hidden)
{
    if (entity.HasOption(SkEntityOption::Hidden) != hidden)
        entity.SetOption(SkEntityOption::Hidden, hidden ? 1 : 0);
}

bool IsTerrainQuery(SkQueryType type)
{
    switch (static_cast<std::int32_t>(type)) {
    case 1:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 2:
    case 21:
    case 22:
    case 36:
    case 51:
    case 54:
    case 75: return true;
    default: return false;
    }
}

/// The line queries that do not ask the world objects.
constexpr std::int32_t kGroundOnlySegment = 75;

} // namespace

CSkOptimalTerrain::CSkOptimalTerrain()
    : m_visibleMap(kVisibleBuckets), m_chunkContainer(SkNew<CSkEntity>()), m_backdropContainer(SkNew<CSkEntity>()),
      m_waterContainer(SkNew<CSkEntity>()), m_waterBodyMap(kWaterBodyBuckets),
      m_collisionProbe("Collision Query", kProbeGroup, kCollisionProbeLevel)
{
    m_display.fill(true);
    for (std::size_t i = 0; i < m_streamingProbes.size(); ++i)
        m_streamingProbes[i] = SkProbe(kStreamingProbeNames[i], kProbeGroup);
    SetOption(SkEntityOption::DecalReceiver, 1);
    if (CSkEngine_Settings* settings = SkEngine_GetSettings())
        settings->RegisterSettingChangeHandler(GetGUID(),
                                               [this](std::string_view, const SkPropertyValue&) { ApplySettings(); });
    ApplySettings();
}

CSkOptimalTerrain::~CSkOptimalTerrain()
{
    if (CSkEngine_Settings* settings = SkEngine_GetSettings())
        settings->UnregisterSettingChangeHandler(GetGUID());
}

std::int64_t CSkOptimalTerrain::GetMemoryFootprint(SkVisitedSet* visited) const
{
    const std::int64_t bytes = Super::GetMemoryFootprint(visited);
    if (bytes == kAlreadyCounted)
        return bytes;
    return bytes + SkFootprintOf(m_source.Get(), visited) + SkFootprintOf(m_chunkTree.Get(), visited) +
           SkFootprintOf(m_backdropTree.Get(), visited) + SkFootprintOf(m_objectContainer.Get(), visited) +
           kOwnFootprint;
}

bool CSkOptimalTerrain::AttachDataSource(ISkOptimalTerrain_DataSource& source, std::int32_t flag)
{
    m_source = &source;
    m_attachFlag = flag;

    m_terrainBounds = source.GetChunkBounds(0, 0);
    for (std::int32_t x = 0; x < source.GetChunkCountX(); ++x) {
        for (std::int32_t z = 0; z < source.GetChunkCountZ(); ++z)
            m_terrainBounds.Merge(source.GetChunkBounds(x, z));
    }
    m_chunkTree = SkNew<CSkWorld_ChunkTree>();
    m_chunkTree->Initialize(m_terrainBounds, kChunkLeafCapacity);
    for (std::int32_t x = 0; x < source.GetChunkCountX(); ++x) {
        for (std::int32_t z = 0; z < source.GetChunkCountZ(); ++z)
            m_chunkTree->InsertChunk(x, z, source.GetChunkBounds(x, z));
    }
    m_backdropTree = SkNew<CSkWorld_ChunkTree>();
    m_backdropTree->Initialize(source.GetWorldBounds(), kBackdropLeafCapacity);
    for (std::int32_t x = 0; x < source.GetBackdropCountX(); ++x) {
        for (std::int32_t z = 0; z < source.GetBackdropCountZ(); ++z)
            m_backdropTree->InsertChunk(x, z, source.GetBackdropBounds(x, z));
    }

    m_textureList = source.GetTextureList();
    m_waterBodies.clear();
    m_waterBodyMap.ClearAndRecycle();
    for (std::int32_t i = 0; i < source.GetNumWaterBodies(); ++i) {
        if (SkRef<CSkWorld_WaterBodyDescriptor> body = source.GetWaterBody(i)) {
            m_waterBodyMap.Set(body->GetGUID(), body.Get());
            m_waterBodies.push_back(std::move(body));
        }
    }

    CSkDataStore_Disk* store = source.GetStore();
    const float cellSize = 2.0f * static_cast<float>(source.GetChunkDimension()) * source.GetGridSpacing();
    m_objectContainer = SkNew<CSkWorld_ObjectContainer>(m_terrainBounds, cellSize);
    if (store)
        m_objectContainer->AttachDataStore(*store);
    m_objectManager = SkNew<CSkWorld_ObjectManager>();
    m_objectManager->SetContainer(m_objectContainer.Get());

    m_doodadContainer = SkNew<CSkWorld_DoodadContainer>();
    if (store)
        m_doodadContainer->Attach(*store);
    m_doodadManager = SkNew<CSkWorld_DoodadManager>();
    m_doodadManager->SetContainer(m_doodadContainer.Get());
    m_doodadManager->SetGroupSource([this] {
        m_doodadSource.clear();
        for (std::size_t i = 0; i < m_doodadGroups.size(); ++i)
            m_doodadSource.push_back({m_doodadKeys[i], m_doodadGroups[i]});
        return std::span<const SkChunkDoodadGroup>(m_doodadSource);
    });
    m_zones = SkNew<CSkWorld_ZoneDescriptorContainer>();
    if (store)
        m_zones->Attach(*store);

    m_pathHierarchy = SkNew<CSkPathHierarchy_DS>();
    if (store)
        m_pathHierarchy->Open(*store, m_terrainBounds);
    ApplySettings();
    return true;
}

void CSkOptimalTerrain::ApplySettings()
{
    const CSkEngine_Settings* settings = SkEngine_GetSettings();
    if (!settings)
        return;
    m_splatDetail = settings->GetSettingOr("terrain:splat detail", m_splatDetail);
    m_detailClass = settings->GetSettingOr("terrain:detail class", m_detailClass);
    const std::int32_t reflection = settings->GetSettingOr("gfx:water reflection", m_waterReflection);
    const std::int32_t refraction = settings->GetSettingOr("gfx:water refraction", m_waterRefraction);
    if (reflection == m_waterReflection && refraction == m_waterRefraction)
        return;
    m_waterReflection = reflection;
    m_waterRefraction = refraction;
    for (const SkRef<CSkWorld_WaterBodyDescriptor>& body : m_waterBodies)
        body->BuildMaterial();
}

bool CSkOptimalTerrain::SetViewDistance(float distance)
{
    if (std::abs(distance - m_viewDistance) > 1.0f) {
        ResetStreaming();
        m_viewDistance = distance;
    }
    return true;
}

void CSkOptimalTerrain::ResetStreaming()
{
    m_streamBox = {};
    m_visibleMap.ClearAndRecycle();
    m_visibleList.clear();
    m_doodadKeys.clear();
    m_doodadGroups.clear();
    m_chunkQueue.clear();
    m_backdropQueue.clear();
    if (m_objectManager)
        m_objectManager->Reset();
    if (m_doodadManager)
        m_doodadManager->Reset();
}

void CSkOptimalTerrain::UpdateStreaming(const CSkCamera& camera)
{
    if (!m_chunkTree || !m_source)
        return;
    m_counters.fill(0.0f);
    const CSkAABB cameraBox = CameraBox(camera);
    m_enumerationBounds = cameraBox;
    const bool moved = !cameraBox.IsInside(m_streamBox);
    if (moved) {
        ResetStreaming();
        m_source->CancelRequests();
        m_source->AdvanceIteration();
        m_streamBox = Grown(cameraBox, kStreamingMargin);
        const CSkAABB reach = Grown(m_enumerationBounds, kStreamingMargin);
        PreloadStrips(reach);
        m_chunkContainer->RemoveAllChildren();
        m_backdropContainer->RemoveAllChildren();

        m_scratchKeys.clear();
        m_chunkTree->EnumerateInAABB(m_streamBox, m_scratchKeys);
        for (const std::int32_t key : m_scratchKeys) {
            if (!m_source->IsChunkMissing(key))
                m_chunkQueue.push_back(key);
        }
        m_scratchKeys.clear();
        m_backdropTree->EnumerateInAABB(cameraBox, m_scratchKeys);
        for (const std::int32_t key : m_scratchKeys) {
            if (!m_source->IsBackdropMissing(key))
                m_backdropQueue.push_back(key);
        }
        m_enumerationBounds = reach;
    }

    ProcessChunkQueue();
    ProcessBackdropQueue();
    if (moved)
        m_queueLengthAtMove = m_chunkQueue.size();
    AssignWater();

    if (m_objectManager) {
        m_objectManager->SetDetailLimit(m_detailClass);
        m_objectManager->UpdateEnumerationBox(camera.GetFrustumBounds());
    }
    if (m_doodadManager) {
        if (m_doodadsChanged)
            m_doodadManager->Reset();
        m_doodadManager->SetRegion(camera.GetFrustumBounds());
    }
    m_doodadsChanged = false;

    for (CSkEntity* child :
         {m_chunkContainer.Get(), m_backdropContainer.Get(), static_cast<CSkEntity*>(m_objectManager.Get()),
          static_cast<CSkEntity*>(m_doodadManager.Get()), m_waterContainer.Get()}) {
        if (child && child->GetParent() != this)
            AddChild(*child);
    }
    ApplyVisibility();
    for (std::size_t i = 0; i < m_streamingProbes.size(); ++i)
        m_streamingProbes[i].Set(m_counters[i]);
}

void CSkOptimalTerrain::PreloadStrips(const CSkAABB& reach)
{
    // Ahead of the view towards +x and towards +z.
    const CSkAABB strips[2] = {
        {{reach.max.x, reach.min.y, reach.min.z + kPreloadDepth},
         {reach.max.x + kPreloadDepth, reach.max.y, reach.max.z}},
        {{reach.min.x + kPreloadDepth, reach.min.y, reach.max.z},
         {reach.max.x, reach.max.y, reach.max.z + kPreloadDepth}},
    };
    m_scratchKeys.clear();
    for (const CSkAABB& strip : strips)
        m_chunkTree->EnumerateInAABB(strip, m_scratchKeys);
    for (const std::int32_t key : m_scratchKeys) {
        if (!m_source->RequestChunk(SkGrid_KeyX(key), SkGrid_KeyZ(key), SkChunkRequest::Display))
            m_counters[kChunkPreloads] += 1.0f;
    }
    m_scratchKeys.clear();
    for (const CSkAABB& strip : strips)
        m_backdropTree->EnumerateInAABB(strip, m_scratchKeys);
    for (const std::int32_t key : m_scratchKeys) {
        if (!m_source->RequestBackdrop(SkGrid_KeyX(key), SkGrid_KeyZ(key)))
            m_counters[kBackdropPreloads] += 1.0f;
    }
}

void CSkOptimalTerrain::ProcessChunkQueue()
{
    for (std::size_t count = m_chunkQueue.size(); count > 0; --count) {
        const std::int32_t key = m_chunkQueue.front();
        m_chunkQueue.pop_front();
        const std::int32_t x = SkGrid_KeyX(key);
        const std::int32_t z = SkGrid_KeyZ(key);
        if (!Overlaps(m_source->GetChunkBounds(x, z), m_enumerationBounds))
            continue;
        CSkOptimalTerrain_Chunk* chunk = m_source->RequestChunk(x, z, SkChunkRequest::Display);
        if (!chunk) {
            m_counters[kChunkMisses] += 1.0f;
            if (!m_source->IsChunkMissing(key))
                m_chunkQueue.push_back(key);
        } else if (!chunk->GetParent()) {
            ShowChunk(*chunk);
        }
    }
}

void CSkOptimalTerrain::ShowChunk(CSkOptimalTerrain_Chunk& chunk)
{
    static constexpr std::int32_t kTextureLevels[] = {3, 2, 1};
    chunk.SetSplatTextureLevel(m_splatDetail >= 0 && m_splatDetail < 3 ? kTextureLevels[m_splatDetail] : 0);
    if (m_textureList)
        chunk.BindSplatLayers(*m_textureList);
    if (!IsDisplayed(SkTerrainDisplay::Splats))
        chunk.GetMaterial().GetParameterBlock().SetParameter(skPARAMTYPE_SPLAT_LAYER_COUNT, 0);
    m_chunkContainer->AddChild(chunk);
    m_visibleMap.Set(chunk.GetKey(), &chunk);
    m_visibleList.emplace_back(&chunk);
    AddChunkDoodads(chunk);
}

void CSkOptimalTerrain::AddChunkDoodads(CSkOptimalTerrain_Chunk& chunk)
{
    for (const CSkWorld_DoodadCluster& group : chunk.GetDoodadGroups()) {
        m_doodadKeys.push_back(chunk.GetKey());
        m_doodadGroups.push_back(&group);
        m_doodadsChanged = true;
    }
}

void CSkOptimalTerrain::ProcessBackdropQueue()
{
    for (std::size_t count = m_backdropQueue.size(); count > 0; --count) {
        const std::int32_t key = m_backdropQueue.front();
        m_backdropQueue.pop_front();
        CSkWorld_Backdrop* backdrop = m_source->RequestBackdrop(SkGrid_KeyX(key), SkGrid_KeyZ(key));
        if (!backdrop) {
            m_counters[kBackdropMisses] += 1.0f;
            if (!m_source->IsBackdropMissing(key))
                m_backdropQueue.push_back(key);
            continue;
        }
        backdrop->SetLevel(kBackdropLevel);
        backdrop->SetOption(SkEntityOption::AlternateProjection, 1, true);
        m_backdropContainer->AddChild(*backdrop);
    }
}

void CSkOptimalTerrain::AssignWater()
{
    m_waterContainer->RemoveAllChildren();
    for (const SkRef<CSkOptimalTerrain_Chunk>& chunk : m_visibleList) {
        for (const SkRef<CSkWorld_Water>& water : chunk->GetWaterSurfaces()) {
            CSkWorld_WaterBodyDescriptor* const* body = m_waterBodyMap.Find(water->GetBodyGUID());
            if (!body)
                continue;
            water->SetMaterial((*body)->GetMaterial());
            water->SetCollisionMode((*body)->GetSurfaceType());
            if ((*body)->GetSurfaceType() != SkWaterSurfaceType::Plain)
                m_waterContainer->AddChild(*water);
        }
    }
}

void CSkOptimalTerrain::ApplyVisibility()
{
    const bool exteriorHidden = m_objectManager && m_objectManager->IsExteriorHidden();
    SetHidden(*m_chunkContainer, !IsDisplayed(SkTerrainDisplay::Terrain) || exteriorHidden);
    SetHidden(*m_backdropContainer, !IsDisplayed(SkTerrainDisplay::Backdrops) || exteriorHidden);
    if (m_objectManager)
        SetHidden(*m_objectManager, !IsDisplayed(SkTerrainDisplay::WorldObjects));
    if (m_doodadManager)
        SetHidden(*m_doodadManager, !IsDisplayed(SkTerrainDisplay::Doodads));
    SetHidden(*m_waterContainer, !IsDisplayed(SkTerrainDisplay::Water));
}

bool CSkOptimalTerrain::Update(float seconds)
{
    for (const SkRef<CSkWorld_WaterBodyDescriptor>& body : m_waterBodies)
        body->Update(seconds);
    if (m_source)
        m_source->CollectLoadedChunks();
    ChooseLevels();
    SmoothLevels();
    SetStitching();
    if (m_textureList)
        m_textureList->Age();
    return Super::Update(seconds);
}

void CSkOptimalTerrain::ChooseLevels()
{
    const CSkVector3 center = m_streamBox.Center();
    for (const SkRef<CSkOptimalTerrain_Chunk>& chunk : m_visibleList) {
        if (chunk->HasHoles()) {
            chunk->SetLevel(CSkOptimalTerrain_Chunk::kNoLevel);
            continue;
        }
        const float t = FlatDistance({center.x, 0.0f, center.z}, chunk->GetBoundingBox()) / kPreloadDepth * 4.0f - 0.5f;
        chunk->SetLevel(std::clamp(FloatToInt(std::ceil(t)), 0, kLevelCount - 1));
    }
}

CSkOptimalTerrain_Chunk* CSkOptimalTerrain::FindVisible(std::int32_t x, std::int32_t z) const
{
    if (x < 0 || z < 0 || x > 0xFFFF || z > 0xFFFF)
        return nullptr;
    CSkOptimalTerrain_Chunk* const* chunk = m_visibleMap.Find(SkGrid_MakeKey(x, z));
    return chunk ? *chunk : nullptr;
}

void CSkOptimalTerrain::SmoothLevels()
{
    // Neighbours may differ by one level at most; each change makes a chunk finer, so this ends.
    bool changed = true;
    while (changed) {
        changed = false;
        for (const SkRef<CSkOptimalTerrain_Chunk>& chunk : m_visibleList) {
            const std::int32_t x = SkGrid_KeyX(chunk->GetKey());
            const std::int32_t z = SkGrid_KeyZ(chunk->GetKey());
            for (CSkOptimalTerrain_Chunk* neighbour :
                 {FindVisible(x, z - 1), FindVisible(x + 1, z), FindVisible(x, z + 1), FindVisible(x - 1, z)}) {
                if (!neighbour || neighbour->GetLevel() <= chunk->GetLevel() + 1)
                    continue;
                neighbour->SetLevel(neighbour->HasHoles() ? CSkOptimalTerrain_Chunk::kNoLevel : chunk->GetLevel() + 1);
                changed = true;
                break;
            }
            if (changed)
                break;
        }
    }
}

void CSkOptimalTerrain::SetStitching()
{
    for (const SkRef<CSkOptimalTerrain_Chunk>& chunk : m_visibleList) {
        const std::int32_t x = SkGrid_KeyX(chunk->GetKey());
        const std::int32_t z = SkGrid_KeyZ(chunk->GetKey());
        const std::int32_t own = chunk->GetLevel();
        const auto coarser = [own](const CSkOptimalTerrain_Chunk* neighbour) {
            return neighbour && neighbour->GetLevel() > own;
        };
        std::uint32_t mask = 0;
        if (coarser(FindVisible(x, z - 1)))
            mask |= SkChunkEdge::kLowZ;
        if (coarser(FindVisible(x + 1, z)))
            mask |= SkChunkEdge::kHighX;
        if (coarser(FindVisible(x, z + 1)))
            mask |= SkChunkEdge::kHighZ;
        if (coarser(FindVisible(x - 1, z)))
            mask |= SkChunkEdge::kLowX;
        chunk->SetStitchMask(mask);
    }
}

float CSkOptimalTerrain::GetLoadingProgress() const
{
    std::array<float, 4> stages{};
    stages[0] = m_queueLengthAtMove == 0
                    ? 1.0f
                    : 1.0f - static_cast<float>(m_chunkQueue.size()) / static_cast<float>(m_queueLengthAtMove);
    stages[1] = m_objectManager ? m_objectManager->GetLoadingProgress() : 1.0f;
    const ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    stages[2] = !resources || resources->IsEntityQueueIdle() ? 1.0f : 0.0f;
    stages[3] = !resources || resources->IsTextureQueueIdle() ? 1.0f : 0.0f;
    for (std::size_t stage = 0; stage < stages.size(); ++stage) {
        if (stages[stage] < 1.0f)
            return kLoadingStage * static_cast<float>(stage) + kLoadingStage * stages[stage];
    }
    return 1.0f;
}

void CSkOptimalTerrain::PreloadArea(const CSkAABB& box)
{
    if (!m_chunkTree || !m_source)
        return;
    m_chunkContainer->RemoveAllChildren();
    ResetStreaming();
    m_enumerationBounds = box;
    m_scratchKeys.clear();
    m_chunkTree->EnumerateInAABB(box, m_scratchKeys);
    const std::vector<std::int32_t> keys = m_scratchKeys;
    for (const std::int32_t key : keys) {
        CSkOptimalTerrain_Chunk* chunk = nullptr;
        // A chunk that the store lacks, or that is damaged, never comes.
        for (int attempt = 0; attempt < kPreloadTries && !m_source->IsChunkMissing(key); ++attempt) {
            chunk = m_source->RequestChunk(SkGrid_KeyX(key), SkGrid_KeyZ(key), SkChunkRequest::Preload);
            if (chunk)
                break;
            platform::SleepMs(kPreloadRetryMs);
            m_source->CollectLoadedChunks();
        }
        if (!chunk)
            continue;
        if (!chunk->GetParent())
            m_chunkContainer->AddChild(*chunk);
        m_visibleMap.Set(key, chunk);
        m_visibleList.emplace_back(chunk);
        AddChunkDoodads(*chunk);
    }
    AssignWater();
    for (CSkEntity* child : {m_chunkContainer.Get(), static_cast<CSkEntity*>(m_objectManager.Get()),
                             static_cast<CSkEntity*>(m_doodadManager.Get()), m_waterContainer.Get()}) {
        if (child && child->GetParent() != this)
            AddChild(*child);
    }
    if (!m_objectManager)
        return;
    m_objectManager->UpdateEnumerationBox(box);
    for (int attempt = 0; attempt < kPreloadTries && m_objectManager->GetLoadingProgress() < 1.0f; ++attempt) {
        if (CSkUtility_FunctionScheduler* scheduler = CSkUtility_FunctionScheduler::GetInstance())
            scheduler->Update();
        m_objectManager->Update(0.0f);
        platform::SleepMs(kObjectWaitMs);
    }
}

bool CSkOptimalTerrain::QueryCollision(CSkCollisionQuery& query)
{
    const SkScopedSample sample(m_collisionProbe);
    const QueryScope scope(query, *this);
    const auto type = static_cast<std::int32_t>(query.type);
    if (m_chunkTree && m_source && IsTerrainQuery(query.type)) {
        m_scratchKeys.clear();
        m_scratchBoxes.clear();
        if (const CSkRay3* ray = query.GetRay())
            m_chunkTree->EnumerateOnRay(*ray, m_scratchKeys, &m_scratchBoxes);
        else if (const CSkSegment3* segment = query.GetSegment())
            m_chunkTree->EnumerateOnSegment(*segment, m_scratchKeys, &m_scratchBoxes);
        else if (const CSkOBB* box = query.GetOBB())
            m_chunkTree->EnumerateInOBB(*box, m_scratchKeys, &m_scratchBoxes);
        else if (const CSkSphere* sphere = query.GetSphere())
            m_chunkTree->EnumerateInSphere(*sphere, m_scratchKeys, &m_scratchBoxes);
        // Neither a chunk nor its water asks the terrain again, so the scratch lists stay as they are.
        const std::vector<std::int32_t>& keys = m_scratchKeys;
        const std::vector<CSkAABB>& boxes = m_scratchBoxes;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (!Overlaps(boxes[i], m_enumerationBounds)) {
                platform::DebugPrint("[TERRAIN] Warning: collision query is outside of enumeration bounds!\n");
                continue;
            }
            if (CSkOptimalTerrain_Chunk* chunk =
                    m_source->RequestChunk(SkGrid_KeyX(keys[i]), SkGrid_KeyZ(keys[i]), SkChunkRequest::Collision))
                chunk->QueryCollision(query);
        }
        if (type != kGroundOnlySegment && m_objectManager)
            m_objectManager->QueryCollision(query);
    }
    for (CSkEntity& child : Children()) {
        if (&child == m_chunkContainer.Get() || &child == m_backdropContainer.Get() ||
            &child == m_waterContainer.Get() || &child == m_objectManager.Get() ||
            &child == static_cast<CSkEntity*>(m_doodadManager.Get()))
            continue;
        child.QueryCollision(query);
    }
    return true;
}

CSkWorld_WaterBodyDescriptor* CSkOptimalTerrain::GetWaterBodyAt(const CSkVector3& point)
{
    CSkCollisionQuery_Segment_Nearest query(CSkSegment3::Between(point - CSkVector3(0.0f, kWaterReachDown, 0.0f),
                                                                 point + CSkVector3(0.0f, kWaterReachUp, 0.0f)));
    // The surface is met from below.
    query.cullBackFaces = false;
    CSkWorld_WaterBodyDescriptor* nearest = nullptr;
    for (CSkEntity& child : m_waterContainer->Children()) {
        auto* water = SkCast<CSkWorld_Water>(&child);
        CSkWorld_WaterBodyDescriptor* const* body = water ? m_waterBodyMap.Find(water->GetBodyGUID()) : nullptr;
        if (!body)
            continue;
        const float before = query.parameter;
        water->QueryCollision(query);
        if (query.hit && query.parameter < before)
            nearest = *body;
    }
    return nearest;
}

CSkWorld_ZoneDescriptor* CSkOptimalTerrain::GetZoneDescriptor(std::int32_t zoneId) const
{
    return m_zones ? m_zones->FindZoneByID(zoneId) : nullptr;
}

bool CSkOptimalTerrain::IsZoneWithin(std::int32_t zoneId, std::int32_t ancestorId) const
{
    // A chain of parents longer than the number of zones has come round in a circle.
    const std::size_t limit = m_zones ? m_zones->GetZoneCount() : 0;
    const CSkWorld_ZoneDescriptor* zone = GetZoneDescriptor(zoneId);
    for (std::size_t step = 0; zone && step <= limit; ++step) {
        if (zone->GetZoneID() == ancestorId)
            return true;
        zone = GetZoneDescriptor(zone->GetParentZoneID());
    }
    return false;
}
