#include "game/shell/SkalDev.h"

#include "engine/collision/CollisionContainer.h"
#include "engine/core/Settings.h"
#include "engine/device/Texture.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/pathfinding/PathFinder.h"
#include "engine/pathfinding/PathHierarchy.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/CameraController.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/doodads/DoodadContainer.h"
#include "engine/world/maps/Minimap.h"
#include "engine/world/objects/ObjectContainer.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/Trigger.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "engine/world/zones/Environment.h"
#include "engine/world/zones/ZoneDescriptor.h"
#include "engine/world/zones/ZoneDescriptorContainer.h"
#include "engine/world/zones/ZoneSettings.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/SpriteSystem.h"
#include "platform/os/DebugOutput.h"
#include "platform/text/Ascii.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxEventText = 1023;
constexpr float kZoneInterval = 1.0f;

/// The triggers that the global event manager takes at the player's position, in the order it takes them.
enum TriggerType : std::int32_t {
    kMusicTrigger = 6,
    kRandomAmbienceTrigger = 7,
    kAmbienceTrigger = 8,
    kSupplementAmbienceTrigger = 9,
    kAmbience3DTrigger = 10,
};

} // namespace

bool CSkalDev::LoadWorld(const char* worldFile)
{
    if (!worldFile)
        return false;
    const std::string name = worldFile;

    SpriteSystem_DeleteAll();
    m_sprites.byObjectId.clear();
    m_sprites.byDatabaseId.clear();
    m_sprites.byWorldId.clear();
    m_sprites.awaitingCacheWrite.clear();
    m_sprites.player = nullptr;

    m_world.switchTime = m_frame.clock;
    m_world.environment.Reset();
    // Whatever the old world's paths were, they are not this world's.
    m_world.pathHierarchy.Reset();
    m_world.pathResult.clear();

    bool load = false;
    if (name != m_world.previousFile) {
        if (m_world.terrain && m_world.file != m_world.loginSceneFile) {
            ReleasePreviousWorld();
            m_world.previousTerrain = std::move(m_world.terrain);
            m_world.previousFile = std::move(m_world.file);
            m_world.file.clear();
        } else {
            m_world.file.clear();
            m_world.terrain.Reset();
            m_world.previousFile.clear();
            m_world.previousTerrain.Reset();
        }
        load = true;
    } else {
        std::swap(m_world.terrain, m_world.previousTerrain);
        std::swap(m_world.file, m_world.previousFile);
    }
    m_world.minimap.Reset();

    if (load) {
        SetStreamingRates(true);
        const auto store = SkNew<CSkDataStore_Disk>();
        const std::string path = GetResourcePath(name);
        if (store->Open(path, true)) {
            const auto source = SkNew<CSkOptimalTerrain_DataSource_DS>();
            if (source->Open(*store)) {
                auto terrain = SkNew<CSkOptimalTerrain>();
                if (terrain->AttachDataSource(*source)) {
                    if (CSkWorld_ObjectContainer* objects = terrain->GetObjectContainer())
                        objects->SetAsyncLoading(true);
                    if (CSkWorld_DoodadContainer* doodads = terrain->GetDoodadContainer())
                        doodads->SetAsynchronous(true);
                    m_world.terrain = std::move(terrain);
                    m_world.file = name;
                }
            }
        }
        if (!m_world.terrain)
            platform::DebugOutput("The world \"" + path + "\" could not be opened.");
    }

    if (m_world.terrain) {
        if (m_camera.controller)
            m_camera.controller->SetCollisionObject(GetSpriteCollisionContainer());
        ApplyActiveWorldEvents();
        m_world.minimap = SkNew<CSkFusion_Minimap>();
        m_world.minimap->SetWorld(name, m_world.terrain->GetTerrainBounds());
        if (!m_world.minimapOverlayTexture.empty())
            ReloadMinimapOverlay();
        m_world.pathHierarchy = m_world.terrain->GetPathHierarchy();
        if (m_world.pathHierarchy && m_world.pathFinder)
            m_world.pathHierarchy->SetPathFinder(m_world.pathFinder.Get());
        m_world.pathResult.clear();
    }

    CreateEnvironment();
    SpriteSystem_SetTerrain(m_world.terrain.Get());
    m_world.justLoaded = true;
    return m_world.terrain != nullptr;
}

void CSkalDev::ReleasePreviousWorld()
{
    m_world.previousFile.clear();
    m_world.previousTerrain.Reset();
}

void CSkalDev::CreateEnvironment()
{
    if (m_world.environment)
        return;
    m_world.environment = SkNew<CSkEntity_Environment>();
    m_world.environment->Initialize(32, 10, 1.570796f, 300, 1);
    m_world.environment->SetCamera(m_camera.camera.Get());
}

void CSkalDev::UpdateEnvironment(const CSkVector3& position, bool force)
{
    if (!m_world.environment)
        return;
    m_world.environmentTimer += m_frame.elapsed;
    if (m_world.environmentTimer > kZoneInterval || force) {
        m_world.environmentTimer = 0.0f;
        CSkWorld_ZoneDescriptor* zone = nullptr;
        CSkWorld_ZoneSettings* settings = nullptr;
        if (m_world.terrain) {
            zone = m_world.terrain->GetZoneAt(position);
            if (zone && m_world.terrain->GetZoneContainer())
                settings =
                    m_world.terrain->GetZoneContainer()->FindZoneSettings(zone->GetZoneID(), m_world.timeOfDayPhase);
        }
        CSkWorld_ZoneSettings* shown = settings;
        if (m_world.zoneColorOverride != 0 && settings) {
            static const SkRef<CSkWorld_ZoneSettings> tinted = SkNew<CSkWorld_ZoneSettings>();
            tinted->CopyFrom(*settings);
            tinted->primaryLightColor = m_world.zoneColorOverride;
            tinted->secondaryLightColor = m_world.zoneColorOverride;
            shown = tinted.Get();
        }
        m_world.environment->RequestSettings(zone, shown);
        m_world.zoneAtPlayer = zone ? zone->GetZoneID() : 0;
        m_world.minimapLayer = m_world.terrain ? m_world.terrain->GetTriggerValueAt(position) : 0;
        if (CSkGlobalEventManager* events = GetGlobalEventManager()) {
            if (settings)
                events->SetZoneSettings(settings);
            events->SetTimeOfDay(m_world.timeOfDayPhase);
            CSkOptimalTerrain* terrain = m_world.terrain.Get();
            const auto triggerAt = [&](std::int32_t type) {
                return terrain ? terrain->GetTriggerAt(type, position, false) : nullptr;
            };
            events->SetMusicTrigger(triggerAt(skTRIGGER_MUSIC));
            events->SetAmbienceTrigger(triggerAt(skTRIGGER_AMBIENCE));
            events->SetSupplementAmbienceTrigger(triggerAt(skTRIGGER_SUPPLEMENT_AMBIENCE));
            events->SetRandomAmbienceTrigger(triggerAt(skTRIGGER_RANDOM_AMBIENCE));
            events->ReleaseTriggerList();
            if (terrain)
                terrain->GetTriggersOfType(skTRIGGER_POSITIONAL_AMBIENCE, events->GetTriggerList());
            events->AddRefTriggerList();
        }
    }
    m_world.environment->SetCamera(m_camera.camera.Get());
    m_world.environment->Update(m_frame.elapsed);
}

std::string CSkalDev::JoinActiveWorldEvents() const
{
    std::string text;
    for (const std::string& name : m_world.activeEvents) {
        if (!text.empty())
            text += ';';
        text += name;
    }
    if (m_world.activeEvents.empty())
        text = m_world.baseEventSet;
    else if (!platform::EqualsIgnoreCase(m_world.baseEventSet, "none"))
        text += ";" + m_world.baseEventSet;
    if (text.size() > kMaxEventText)
        text.resize(kMaxEventText);
    return text;
}

bool CSkalDev::ApplyActiveWorldEvents()
{
    if (!m_world.terrain || !m_world.terrain->GetObjectManager())
        return false;
    return m_world.terrain->GetObjectManager()->SetWorldEventSet(JoinActiveWorldEvents());
}

void CSkalDev::AddActiveWorldEvent(const char* name)
{
    if (!name)
        return;
    const bool known = std::ranges::any_of(
        m_world.activeEvents, [&](const std::string& event) { return platform::EqualsIgnoreCase(event, name); });
    if (known)
        return;
    m_world.activeEvents.emplace_back(name);
    ApplyActiveWorldEvents();
}

void CSkalDev::RemoveActiveWorldEvent(const char* name)
{
    if (!name)
        return;
    const auto found = std::ranges::find_if(
        m_world.activeEvents, [&](const std::string& event) { return platform::EqualsIgnoreCase(event, name); });
    if (found == m_world.activeEvents.end())
        return;
    m_world.activeEvents.erase(found);
    ApplyActiveWorldEvents();
}

void CSkalDev::ClearActiveWorldEvents()
{
    m_world.activeEvents.clear();
    ApplyActiveWorldEvents();
}

bool CSkalDev::ReloadMinimapOverlay()
{
    if (m_world.minimapOverlayTexture.empty())
        return false;
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    const SkRef<ISkTexture> texture = resources ? resources->LoadTexture(m_world.minimapOverlayTexture) : nullptr;
    if (!texture)
        return false;
    if (m_world.minimap)
        m_world.minimap->SetMaskTexture(texture.Get());
    return true;
}
