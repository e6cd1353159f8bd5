#include "game/shell/GameMain.h"

#include "engine/collision/CollisionQuery.h"
#include "engine/core/Settings.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/plugins/SubmergeFX.h"
#include "engine/resources/InstanceManager.h"
#include "engine/scene/Entity.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/water/WaterBodyDescriptor.h"
#include "engine/world/zones/Environment.h"
#include "engine/world/zones/ZoneDescriptor.h"
#include "engine/world/zones/ZoneDescriptorContainer.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/quests/Instance.h"
#include "game/packets/quests/Script.h"
#include "game/packets/social/Party.h"
#include "game/packets/world/Move.h"
#include "game/sprites/CombatFxManager.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/voice/VivoxClient.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/hud/LoadingFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/os/Clock.h"
#include "platform/services/TicketPlatform.h"
#include "platform/text/Ascii.h"
#include "util/ClockTexts.h"
#include "util/TextLog.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// One day of the world lasts four real hours: 30 minutes of dawn, 90 of day, 30 of dusk and 90 of night.
constexpr std::int32_t kDayCycleMinutes = 240;
constexpr std::int32_t kDawnEnd = 30;
constexpr std::int32_t kDayEnd = 120;
constexpr std::int32_t kDuskEnd = 150;

constexpr double kPreviousWorldKeep = 180.0; ///< seconds that the world shown before stays loaded
constexpr float kWorldLoadDue = 0.001f;
constexpr float kLoadingFadeSeconds = 0.3f; ///< the loading screen stays this long after the world is ready

// Sprites that were spawned during a world load are put on the ground from above.
constexpr float kNoTerrainExtent = 10000.0f;
constexpr float kPlacementDrift = 10.0f; ///< a sprite that has moved further has been placed by its own movement
constexpr float kPlacementAbove = 20.0f;
constexpr float kPlacementBelow = 25.0f;

// The memory guard.
constexpr double kMemoryCheckInterval = 10.0;
constexpr double kDeferredModelInterval = 20.0;
constexpr float kLowMemoryMB = 921.6f;
constexpr float kModelLoadMemoryLimitMB = 1382.4f;
constexpr std::uint32_t kModelLoadMemoryLoadLimit = 96;
constexpr std::int32_t kHeldDetailLevel = 2;
constexpr std::int32_t kCrowdedCharacterBudget = 50;
constexpr std::int32_t kCharacterBudget = 250;
constexpr std::int32_t kDeferredCharacterTemplate = 1008; ///< what a character shows while its model waits
constexpr const char* kPaperdollMipSetting = "paperdoll:max mip level";
constexpr const char* kTextureDetailSetting = "texture:max detail level";

// The in-world update.
constexpr double kPingInterval = 10.0;
constexpr double kPerformanceSampleInterval = 30.0;
constexpr double kStatusReportInterval = 600.0;
constexpr double kSecondSampleInterval = 1.0;
/// Seconds between two tries to leave the party when play time runs short.
constexpr double kQuotaLeaveInterval = 30.0;
constexpr float kLogoutTimeout = 20.0f;
constexpr double kItemRequestTimeout = 30.0;
constexpr float kInstanceConfirmSeconds = 60.0f;
constexpr double kMemoryWarningOnce = 31536000000.0; ///< seconds: never again in this run
constexpr float kQuotaRepeat = 900.0f;
constexpr std::int32_t kMapLessZone = 400; ///< zone ids that end in 400 have no world map

CGameMain::MemoryProbe& MemoryProbeSlot()
{
    static CGameMain::MemoryProbe probe = platform::ReadMemoryStatus;
    return probe;
}

std::int32_t ReadIntSetting(const char* name)
{
    const CSkEngine_Settings* settings = SkEngine_GetSettings();
    SkPropertyValue value;
    if (settings == nullptr || !settings->GetSetting(name, value))
        return 0;
    return value.TryGet<std::int32_t>().value_or(0);
}

void WriteIntSetting(const char* name, std::int32_t level)
{
    if (CSkEngine_Settings* settings = SkEngine_GetSettings())
        settings->SetSetting(name, SkPropertyValue(level));
}

} // namespace

std::int32_t DayPhaseOf(std::int32_t minuteOfCycle)
{
    if (minuteOfCycle < kDawnEnd)
        return 0;
    if (minuteOfCycle < kDayEnd)
        return 1;
    if (minuteOfCycle < kDuskEnd)
        return 2;
    return 3;
}

void CGameMain::SetMemoryProbe(MemoryProbe probe)
{
    MemoryProbeSlot() = probe ? std::move(probe) : MemoryProbe(platform::ReadMemoryStatus);
}

void CGameMain::Update()
{
    UpdateGameClock();
    const float elapsed = GetElapsed();

    if (m_world.previousTerrain && GetClock() - m_world.switchTime > kPreviousWorldKeep)
        ReleasePreviousWorld();
    // Two frames after a resize the device objects that the old size left behind go; what is still used comes back
    // on its next draw.
    if (m_inWorld.resizeCountdown > 0 && --m_inWorld.resizeCountdown == 0)
        if (ISkEngine_InstanceManager* instances = ISkEngine_InstanceManager::GetInstance())
            instances->FlushAll();
    if (m_inWorld.pendingClientScriptLoad) {
        m_inWorld.pendingClientScriptLoad = false;
        LoadClientScripts();
    }
    if (m_combat.deathTimer > 0.0f)
        m_combat.deathTimer -= elapsed;
    for (auto it = m_inWorld.requestedClientData.begin(); it != m_inWorld.requestedClientData.end();) {
        it->second -= elapsed;
        it = it->second < 0.0f ? m_inWorld.requestedClientData.erase(it) : std::next(it);
    }
    UpdateWorldLoading(elapsed);

    if (m_combatFx)
        m_combatFx->Update(elapsed);
    // While the countdown runs the actors settle on the fresh terrain.
    if (m_sprites.terrainAlignmentFrames > 0) {
        SpriteSystem_ResetActorMotion();
        --m_sprites.terrainAlignmentFrames;
    }

    CNetGlobal::Tick(GetClock(), elapsed);
    if (VivoxClient::HasInstance())
        VivoxClient::GetInstance().Update(elapsed);
    CSkalDev::Update();

    if (IsInWorld() && CNetGlobal::IsUIReady() && !IsLoadingScreenShown())
        InWorldUpdate();
    UpdateSurroundings();
    if (GetLoginMode() == 1 || GetLoginMode() == 2) {
        platform::TicketPlatform& ticketPlatform = platform::GetTicketPlatform(
            GetLoginMode() == 1 ? platform::TicketPlatformKind::Store : platform::TicketPlatformKind::Publisher);
        if (ticketPlatform.IsRunning())
            ticketPlatform.RunCallbacks();
    }
}

void CGameMain::UpdateGameClock()
{
    const auto now = static_cast<std::int64_t>(m_clock.serverTime) +
                     static_cast<std::int64_t>(std::trunc(GetClock() - m_clock.serverTimeReceipt));
    if (m_clock.forcedDayPhase >= 1 && m_clock.forcedDayPhase <= 4) {
        SetTimeOfDayPhase(m_clock.forcedDayPhase - 1);
        return;
    }
    const platform::LocalTime local = platform::ToLocalTime(now);
    m_clock.dayCycleMinute = (local.hour * 60 + local.minute) % kDayCycleMinutes;
    SetTimeOfDayPhase(DayPhaseOf(m_clock.dayCycleMinute));
}

void CGameMain::UpdateWorldLoading(float elapsed)
{
    if (m_zone.worldLoadDelay > 0.0f) {
        m_zone.worldLoadDelay -= elapsed;
        if (m_zone.worldLoadDelay < kWorldLoadDue) {
            // The frames' times come in whole milliseconds, and what is left may be a sliver above 0. It is spent:
            // were it kept, the next frame would load the world again and take with it the player's sprite and every
            // other that the first load let in.
            m_zone.worldLoadDelay = 0.0f;
            EnableCameraController(true);
            if (CSkGlobalEventManager* events = GetGlobalEventManager())
                events->StopMusic();
            LoadWorld(m_zone.worldFileName.c_str());
            ResetCameraAt(m_zone.arrivalPosition);
            m_zone.awaitingWorldLoad = false;
            std::vector<std::function<void()>> held;
            held.swap(m_zone.heldForWorld);
            for (const auto& work : held)
                work();
        }
        return;
    }
    InterfaceManager* manager = GetInterfaceManager();
    if (manager == nullptr || manager->GetWorldUi() == nullptr || !IsLoadingScreenShown() || m_zone.awaitingWorldLoad)
        return;
    // While a reload waits to build the world interface again, the old one has nothing left to load: finishing now
    // would end the loading screen before the new interface's files were read, and they would never be.
    if (manager->GetReloadCountdown() > 0.0f)
        return;

    float progress = std::min(GetTerrainProgress(), 1.0f) * 0.5f;
    // The world interface's files load a batch at a time while the loading screen shows.
    float interfaceProgress = manager->LoadNextFiles();
    if (CNetGlobal::IsEnteredWorld()) {
        if (interfaceProgress == 1.0f) {
            if (!m_inWorld.requestedClientData.empty()) {
                interfaceProgress = 0.99f;
            } else {
                manager->LoadVariables();
                CNetGlobal::SetUIReady(true);
            }
        }
        progress += interfaceProgress * 0.5f;
    }
    if (progress < 0.99999f) {
        if (CLoadingFrame* loading = CLoadingFrame::GetInstance())
            loading->SetProgress(progress);
        return;
    }

    m_sprites.terrainAlignmentFrames = 3;
    bool done = true;
    if (m_zone.arrivalPending) {
        UpdateEnvironment(m_zone.arrivalPosition, true);
        if (m_zone.arrivalWait > 0.0001f) {
            m_zone.arrivalWait -= elapsed;
            done = false;
        } else {
            m_zone.arrivalPending = false;
            Net_Move::SL_LoadingDone();
        }
    }
    CHousesFrame* house = CHousesFrame::GetInstance();
    CGuildHousesFrame* guildHouse = CGuildHousesFrame::GetInstance();
    const bool housesLoaded = (!house || house->CanLeave()) && (!guildHouse || guildHouse->CanLeave());
    if (done && housesLoaded && PlacePendingSprites() && AreLoadingSpawnsReady()) {
        const float houseFade = house ? house->Show() : 0.0f;
        const float guildHouseFade = guildHouse ? guildHouse->Show() : 0.0f;
        if (CLoadingFrame* loading = CLoadingFrame::GetInstance())
            loading->EndLoading(houseFade + kLoadingFadeSeconds + guildHouseFade);
    }
}

bool CGameMain::IsLoadingScreenShown() const
{
    const CLoadingFrame* loading = CLoadingFrame::GetInstance();
    return loading && loading->IsLoading();
}

bool CGameMain::PlacePendingSprites()
{
    if (m_zone.pendingPlacements.empty())
        return true;
    const CSkOptimalTerrain* terrain = GetTerrain();
    const CSkAABB box = terrain != nullptr
                            ? terrain->GetTerrainBounds()
                            : CSkAABB{CSkVector3::All(-kNoTerrainExtent), CSkVector3::All(kNoTerrainExtent)};
    std::vector<std::pair<CRoleSprite*, CSkVector3>> ready;
    for (auto it = m_zone.pendingPlacements.begin(); it != m_zone.pendingPlacements.end();) {
        CRoleSprite* sprite = FindSpriteByGItemID(it->first);
        const CSkVector3& stored = it->second;
        if (sprite == nullptr || sprite->GetEntity() == nullptr ||
            std::abs(sprite->GetPosition().x - stored.x) > kPlacementDrift ||
            std::abs(sprite->GetPosition().z - stored.z) > kPlacementDrift) {
            it = m_zone.pendingPlacements.erase(it);
            continue;
        }
        // A sprite on the terrain waits for its model, so that it is put on the ground by its own shape.
        if (!sprite->IsModelLoaded() && box.ContainsPoint(sprite->GetPosition()))
            return false;
        ready.emplace_back(sprite, stored);
        ++it;
    }
    for (const auto& [sprite, stored] : ready) {
        CRoleSprite* carrier = sprite->GetRootMount();
        if (carrier == nullptr)
            carrier = sprite;
        const std::optional<CSkVector3> ground = sprite->ProbeSegment(stored + CSkVector3{0.0f, kPlacementAbove, 0.0f},
                                                                      stored - CSkVector3{0.0f, kPlacementBelow, 0.0f});
        carrier->SetPosition(ground.value_or(stored));
    }
    m_zone.pendingPlacements.clear();
    return true;
}

void CGameMain::UpdateSurroundings()
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr) {
        ReleaseSubmergeEffect();
        return;
    }
    UpdateUnderWater(*player);
    if (!IsCameraClose())
        player->SetVisible(true);
    UpdateTouchedObjects(*player);
}

void CGameMain::UpdateTouchedObjects(CRoleSprite& player)
{
    const CSkVector3 position = player.GetPosition();
    m_zone.touchedObjects.clear();
    for (const auto& [objectId, sprite] : GetSpriteMap()) {
        CSkEntity* entity = sprite != nullptr && sprite != &player ? sprite->GetEntity() : nullptr;
        if (entity == nullptr)
            continue;
        const CSkSphere bounds = entity->GetWorldBounds();
        if (!bounds.ContainsPoint(position))
            continue;
        // Straight down through the object at the player's place: standing in or on it.
        CSkCollisionQuery_Segment_HitTest query(CSkSegment3::Between(position + CSkVector3{0.0f, bounds.radius, 0.0f},
                                                                     position - CSkVector3{0.0f, bounds.radius, 0.0f}));
        entity->QueryCollision(query);
        if (!query.hit)
            continue;
        m_zone.touchedObjects.push_back(objectId);
        if (CNetCli_Script_Child* script = CNetCli_Script_Child::GetInstance())
            script->OnContactBegin(objectId);
    }
    for (const std::int32_t objectId : m_zone.lastTouchedObjects) {
        if (std::ranges::find(m_zone.touchedObjects, objectId) == m_zone.touchedObjects.end())
            if (CNetCli_Script_Child* script = CNetCli_Script_Child::GetInstance())
                script->OnContactEnd(objectId);
    }
    m_zone.lastTouchedObjects = m_zone.touchedObjects;
}

void CGameMain::UpdateUnderWater(const CRoleSprite& player)
{
    if (player.GetActor() == nullptr) {
        ReleaseSubmergeEffect();
        return;
    }
    CSkEntity_Environment* environment = GetEnvironment();
    if (!player.IsUnderWater()) {
        ReleaseSubmergeEffect();
        if (environment != nullptr)
            environment->SetUnderWater(false);
        return;
    }
    CSkOptimalTerrain* terrain = GetTerrain();
    CSkWorld_WaterBodyDescriptor* water = terrain != nullptr ? terrain->GetWaterBodyAt(player.GetPosition()) : nullptr;
    if (water != nullptr && environment != nullptr) {
        const SkUnderwaterFog& fog = water->GetUnderwaterFog();
        environment->SetUnderwaterFog(fog.color, fog.start, fog.end, fog.constant);
    }
    if (!m_zone.submergeEffect) {
        m_zone.submergeEffect = SkNew<CSkRendererPlugin_SubmergeFX>();
        if (CSkRendererNode_RenderContext* context = CSkRendererNode_RenderContext::GetDefault())
            m_zone.submergeEffect->SetRenderContext(*context);
        if (water != nullptr) {
            m_zone.submergeEffect->SetTextureTrack(water->GetSubmergedBumpTrack());
            m_zone.submergeEffect->SetStrength(water->GetSubmergedBumpStrength());
        }
    }
    if (environment != nullptr)
        environment->SetUnderWater(true);
}

void CGameMain::ReleaseSubmergeEffect()
{
    m_zone.submergeEffect.Reset();
}

// ---- in the world ----------------------------------------------------------------------------------------------

void CGameMain::InWorldUpdate()
{
    const double now = GetClock();
    const float elapsed = GetElapsed();

    if (now - m_inWorld.lastPing > kPingInterval) {
        m_inWorld.lastPing = now;
        Net_Move::SL_Ping(static_cast<std::int32_t>(platform::TickMs()));
    }
    if (now - m_world.reportTimes[0] > kPerformanceSampleInterval) {
        m_world.reportTimes[0] = now;
        AddPerformanceSample(m_inWorld.fpsSamples, GetFramesPerSecond());
        AddPerformanceSample(m_inWorld.cpuSamples, static_cast<float>(GetCpuUsage()));
        AddPerformanceSample(m_inWorld.memorySamples, static_cast<float>(m_memory.processMemoryMB) / 1024.0f);
    }
    if (now - m_world.reportTimes[1] > kStatusReportInterval) {
        m_world.reportTimes[1] = now;
        SendStatusReport();
    }
    UpdateVipState();
    UpdateMemoryWarning(elapsed);
    if (now - m_inWorld.lastSampleTime > kSecondSampleInterval) {
        m_inWorld.lastSampleTime = now;
        ++m_inWorld.sampleCount;
        m_inWorld.fpsSum += GetFramesPerSecond();
        m_inWorld.pingSum += static_cast<float>(m_inWorld.ping);
    }
    UpdatePlayTimeQuota(CNetGlobal::GetPlayerRole().Store().PlayTimeQuota, elapsed);
    LeavePartyWithoutQuota(now);
    if (m_inWorld.instanceConfirmPending && GetInterfaceManager() != nullptr &&
        !GetInterfaceManager()->IsLoadingFiles()) {
        m_inWorld.instanceConfirmTimer = kInstanceConfirmSeconds;
        GetInterfaceManager()->SendWorldEvent("INSTANCE_CONFIRM_SHOW");
        m_inWorld.instanceConfirmPending = false;
    }
    UpdateNetworkQuality(now);
    UpdatePlayerControl();
    UpdateZoneTracking();

    if (m_session.logoutRequested) {
        m_session.logoutWait += elapsed;
        if (m_session.logoutWait > kLogoutTimeout) {
            SetLogoutRequested(false);
        }
    }
    std::erase_if(m_inWorld.itemRequests,
                  [now](const auto& entry) { return now - entry.second.requestTime > kItemRequestTimeout; });
    if (m_inWorld.instanceConfirmTimer > 0.0f) {
        m_inWorld.instanceConfirmTimer -= elapsed;
        if (m_inWorld.instanceConfirmTimer < 0.01f) {
            m_inWorld.instanceConfirmTimer = 0.0f;
            Net_Instance::SL_InstanceConfirm(false);
        }
    }
    if (const CRoleSprite* target = GetPlayerTarget();
        target != nullptr && target != GetPlayerSprite() &&
        (!target->IsTargetable() || !target->IsSelectable() || target->IsHidden()))
        SetPlayerTarget(nullptr);
    SetHighlightTarget(GetMouseOverSprite());
    UpdateStealthVisibility();
    UpdateProximityPickup();
    UpdateCursor();
    UpdatePathMove();
    SendPositionReport();
    SyncPlayerMovement(false, false);
    SendActionState();
    FollowCamera();
    RefreshPvPFlags();
    SetPKMode(-1);
    UpdateBossBellTimers();
    ProcessSpriteLinks();
    UpdateDeferredModels();
    SyncGameSettingsToServer(false);
    if (m_cameraControl.aimMode != 0)
        UpdateAimLine();
}

void CGameMain::UpdateZoneTracking()
{
    CSkOptimalTerrain* terrain = GetTerrain();
    const CSkWorld_ZoneDescriptorContainer* zones = terrain != nullptr ? terrain->GetZoneContainer() : nullptr;
    const CSkWorld_ZoneDescriptor* zone = zones != nullptr ? zones->FindZoneByID(GetZoneAtPlayer()) : nullptr;
    if (zone == nullptr || zone->GetName() == m_zone.zoneName)
        return;
    for (const ZoneListener& listener : m_zone.zoneListeners)
        listener(*zone);
    m_zone.zoneName = zone->GetName();

    InterfaceManager* manager = GetInterfaceManager();
    const auto raise = [manager](std::string_view event) {
        if (manager != nullptr)
            manager->SendWorldEvent(event);
    };
    if (GetZoneID() % 1000 == kMapLessZone) {
        m_zone.mapId = kMapLessZone;
        raise("MAP_DISABLE");
        return;
    }
    const std::string key = platform::AsciiUpper("ZONE_" + m_zone.zoneName);
    const std::string text = GameData().GetString(key);
    if (lua_State* lua = manager != nullptr ? manager->GetLuaState() : nullptr) {
        lua_pushstring(lua, text.empty() ? key.c_str() : text.c_str());
        lua_setglobal(lua, "arg1");
        lua_pushnumber(lua, GetZoneID());
        lua_setglobal(lua, "arg2");
    }
    raise("ZONE_CHANGED");

    // The map of the zone, or of the nearest parent zone that has one. Parents that lead round in a circle end it.
    const WorldMapInfoStruct* map = GameData().GetWorldMapRowByName(m_zone.zoneName);
    m_zone.mapName.clear();
    std::set<std::int32_t> visited{zone->GetZoneID()};
    while (map == nullptr) {
        zone = zones->FindZoneByID(zone->GetParentZoneID());
        if (zone == nullptr || !visited.insert(zone->GetZoneID()).second) {
            m_zone.mapId = -1;
            raise("MAP_DISABLE");
            return;
        }
        m_zone.mapName = zone->GetName();
        map = GameData().GetWorldMapRowByName(m_zone.mapName);
    }
    raise("MAP_ENABLE");
    m_zone.mapId = map->MapID;
    raise("MAP_CHANGED");
}

std::int32_t QuotaMinutes(std::int32_t seconds)
{
    return (seconds + 59) / 60;
}

void CGameMain::UpdateVipState()
{
    if (m_inWorld.vipActive && !m_inWorld.vipAnnounced) {
        m_inWorld.vipAnnounced = true;
        SendChatSystemMessage(GameData().GetString("SYS_VIP"));
    }
    // Against the server time as it was last told, not as the clock carries it on.
    const double end = OleDateToUnixTime(CNetGlobal::GetPlayerRole().GetVipEndDate()) -
                       static_cast<double>(m_clock.serverTimeZone) * 3600.0;
    if (end > static_cast<double>(m_clock.serverTime)) {
        m_inWorld.vipActive = true;
    } else if (m_inWorld.vipActive) {
        m_inWorld.vipActive = false;
        SendChatSystemMessage(GameData().GetString("SYS_VIP_INVALID"));
    }
}

void CGameMain::UpdatePlayTimeQuota(std::int32_t seconds, float elapsed)
{
    const auto tell = [this](const char* key) {
        const char* text = GameData().GetString(key);
        SendChatSystemMessage(text);
        SendPlaytimeQuotaNotify(text);
    };
    const std::int32_t minutes = QuotaMinutes(seconds);
    if (minutes != m_inWorld.playTimeMark) {
        switch (minutes) {
        case 240: tell("SYS_PLAYTIME_QOUTA_MSG1"); break;
        case 180: tell("SYS_PLAYTIME_QOUTA_MSG2"); break;
        case 120:
            tell("SYS_PLAYTIME_QOUTA_MSG3");
            SendChatSystemMessage(GameData().GetString("SYS_PLAYTIME_QOUTA_HALF"));
            break;
        case 60:
        case 30: tell("SYS_PLAYTIME_QOUTA_MSG4"); break;
        case 0:
            tell("SYS_PLAYTIME_QOUTA_MSG5");
            m_inWorld.quotaRepeatTimer = kQuotaRepeat;
            break;
        default: break;
        }
        m_inWorld.playTimeMark = minutes;
    } else if (seconds <= 0) {
        m_inWorld.quotaRepeatTimer -= elapsed;
        if (m_inWorld.quotaRepeatTimer < 0.0f) {
            m_inWorld.quotaRepeatTimer = kQuotaRepeat;
            tell("SYS_PLAYTIME_QOUTA_MSG5");
        }
    }
}

void CGameMain::AddPerformanceSample(std::vector<float>& samples, float value)
{
    samples.push_back(value);
    if (samples.size() > kPerformanceSamples)
        samples.erase(samples.begin());
}

ClientStatusReport CGameMain::MakeStatusReport() const
{
    const auto summarise = [](const std::vector<float>& samples) {
        ClientStatusReport::Figures figures;
        if (samples.empty())
            return figures;
        figures.minimum = samples.front();
        float sum = 0.0f;
        for (const float sample : samples) {
            figures.maximum = std::max(figures.maximum, sample);
            figures.minimum = std::min(figures.minimum, sample);
            sum += sample;
        }
        figures.average = sum / static_cast<float>(samples.size());
        return figures;
    };
    ClientStatusReport report;
    report.cpu = summarise(m_inWorld.cpuSamples);
    report.memory = summarise(m_inWorld.memorySamples);
    report.fps = summarise(m_inWorld.fpsSamples);
    report.ping = static_cast<float>(m_inWorld.ping);
    report.macAddress = m_identity.macAddress;
    return report;
}

void CGameMain::SendStatusReport()
{
    const CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return;
    ClientStatusReport report = MakeStatusReport();
    report.position = player->GetPosition();
    constexpr float kToMB = 1.0f / 1048576.0f;
    LogFilePrintf("Send to Server MAC Address: %s,/r/nMaxCpu : (%.0f%%), MaxMem : (%.0fMB), MaxFPS : (%.2f),/r/n"
                  "AverageCpu : (%.0f%%), AverageMem : (%.0fMB), AverageFPS : (%.2f),/r/nMinCpu : (%.0f%%), "
                  "MinMem : (%.0fMB), MinFPS : (%.2f), Ping : (%d), Postion : (%.2f,%.2f,%.2f) ",
                  report.macAddress, report.cpu.maximum, report.memory.maximum * kToMB, report.fps.maximum,
                  report.cpu.average, report.memory.average * kToMB, report.fps.average, report.cpu.minimum,
                  report.memory.minimum * kToMB, report.fps.minimum, m_inWorld.ping, report.position.x,
                  report.position.y, report.position.z);
    CNetGlobal::SendToLocal(report.ToPacket());
}

void CGameMain::UpdateMemoryWarning(float elapsed)
{
    const std::int32_t limit = m_identity.bootConfig.checkMemory;
    if (limit <= 0 || static_cast<std::uint32_t>(limit) >= m_memory.processMemoryMB || GetDisableMemoryWarning() != 0)
        return;
    m_inWorld.memoryWarningTimer -= elapsed;
    if (m_inWorld.memoryWarningTimer < 0.0 && GetInterfaceManager() != nullptr) {
        GetInterfaceManager()->SendWorldEvent("WARNING_MEMORY");
        m_inWorld.memoryWarningTimer = kMemoryWarningOnce;
    }
}

std::int32_t NextNetworkQuality(std::int32_t level, std::int32_t smoothedPing)
{
    const std::int32_t s = smoothedPing;
    switch (level) {
    case 0: return s > 10000 ? 3 : s > 5000 ? 2 : s > 1500 ? 1 : 0;
    case 1: return s > 5000 ? 3 : s > 1500 ? 2 : s < 500 ? 0 : 1;
    case 2: return s > 5000 ? 3 : s < 500 ? 1 : 2;
    case 3: return s < 500 ? 2 : 3;
    default: return level;
    }
}

void CGameMain::UpdateNetworkQuality(double now)
{
    if (now - m_inWorld.lastNetworkQualityCheck > 6.0 * (m_inWorld.networkQuality + 1)) {
        m_inWorld.lastNetworkQualityCheck = now;
        const std::int32_t level = NextNetworkQuality(m_inWorld.networkQuality, m_inWorld.smoothedPing);
        if (level != m_inWorld.networkQuality) {
            SetNetworkQuality(level);
        }
    } else {
        m_inWorld.smoothedPing = (m_inWorld.ping + m_inWorld.smoothedPing) / 2;
    }
}

// ---- the memory guard ------------------------------------------------------------------------------------------

void CGameMain::UpdateMemoryGuard(bool force)
{
    if (force || GetClock() - m_memory.lastMemoryCheck > kMemoryCheckInterval) {
        m_memory.lastMemoryCheck = GetClock();
        const platform::MemoryStatus status = MemoryProbeSlot()();
        if (status.workingSetBytes)
            m_memory.processMemoryMB = static_cast<std::uint32_t>(*status.workingSetBytes >> 20);
        m_memory.memoryLoad = status.memoryLoad;
    }
    if (static_cast<float>(m_memory.processMemoryMB) > kLowMemoryMB) {
        if (!m_memory.lowMemoryMode) {
            m_memory.savedPaperdollMipLevel = ReadIntSetting(kPaperdollMipSetting);
            m_memory.savedTextureDetailLevel = ReadIntSetting(kTextureDetailSetting);
            // Each setting only ever moves towards the cheaper side.
            if (*m_memory.savedPaperdollMipLevel > kHeldDetailLevel)
                WriteIntSetting(kPaperdollMipSetting, kHeldDetailLevel);
            if (*m_memory.savedTextureDetailLevel < kHeldDetailLevel)
                WriteIntSetting(kTextureDetailSetting, kHeldDetailLevel);
        }
        m_memory.lowMemoryMode = true;
    } else if (m_memory.lowMemoryMode) {
        WriteIntSetting(kPaperdollMipSetting, m_memory.savedPaperdollMipLevel.value_or(0));
        WriteIntSetting(kTextureDetailSetting, m_memory.savedTextureDetailLevel.value_or(0));
        m_memory.lowMemoryMode = false;
    }
}

std::int32_t CGameMain::GetPaperdollMipLevel() const
{
    return m_memory.lowMemoryMode ? m_memory.savedPaperdollMipLevel.value_or(0) : ReadIntSetting(kPaperdollMipSetting);
}

std::int32_t CGameMain::GetTextureDetailLevel() const
{
    return m_memory.lowMemoryMode ? m_memory.savedTextureDetailLevel.value_or(0)
                                  : ReadIntSetting(kTextureDetailSetting);
}

void CGameMain::SetPaperdollMipLevel(std::int32_t level)
{
    if (m_memory.lowMemoryMode)
        m_memory.savedPaperdollMipLevel = level;
    else
        WriteIntSetting(kPaperdollMipSetting, level);
}

void CGameMain::SetTextureDetailLevel(std::int32_t level)
{
    if (m_memory.lowMemoryMode)
        m_memory.savedTextureDetailLevel = level;
    else
        WriteIntSetting(kTextureDetailSetting, level);
}

std::int32_t DeferredModelBudget(bool crowded, std::int32_t loaded)
{
    if (loaded >= kCrowdedCharacterBudget && (crowded || loaded >= kCharacterBudget))
        return 0;
    return (crowded ? kCrowdedCharacterBudget : kCharacterBudget) - loaded;
}

std::vector<CRoleSprite*> NearestDeferredCharacters(const std::map<std::int32_t, CRoleSprite*>& sprites,
                                                    const CSkVector3& from, std::int32_t budget)
{
    std::vector<std::pair<float, CRoleSprite*>> deferred;
    for (const auto& [id, sprite] : sprites)
        if (sprite != nullptr && sprite->GetObjectClass() == 1 && sprite->GetObject() == kDeferredCharacterTemplate)
            deferred.emplace_back((sprite->GetPosition() - from).Magnitude(), sprite);
    // The map is in object-id order, which a stable sort keeps between equal distances.
    std::ranges::stable_sort(deferred, {}, &std::pair<float, CRoleSprite*>::first);
    std::vector<CRoleSprite*> nearest;
    for (const auto& [distance, sprite] : deferred) {
        if (std::cmp_greater_equal(nearest.size(), std::max(budget, 0)))
            break;
        nearest.push_back(sprite);
    }
    return nearest;
}

void CGameMain::UpdateDeferredModels()
{
    const CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr || GetClock() - m_memory.lastDeferredModelCheck <= kDeferredModelInterval)
        return;
    m_memory.lastDeferredModelCheck = GetClock();
    UpdateMemoryGuard(true);
    const std::int32_t budget = DeferredModelBudget(IsCrowdedZone(), CountLoadedCharacters());
    for (CRoleSprite* sprite : NearestDeferredCharacters(m_sprites.byObjectId, player->GetPosition(), budget)) {
        if (m_memory.memoryLoad > kModelLoadMemoryLoadLimit ||
            static_cast<float>(m_memory.processMemoryMB) > kModelLoadMemoryLimitMB)
            break;
        LoadDeferredModel(*sprite);
    }
}

void CGameMain::LoadDeferredModel(CRoleSprite& sprite)
{
    const CSkVector3 position = sprite.GetPosition();
    if (const std::int32_t real = sprite.GetDeferredObject(); real != 0) {
        sprite.SetDeferredObject(0);
        sprite.SetObject(real, false);
    }
    const RoleLook look = sprite.GetLook();
    sprite.ApplyLook(look);
    sprite.SetGravity(true);
    sprite.SetPosition(position);
    sprite.MarkLabelDirty();
    if (const std::unique_ptr<CRoleSprite::DeferredLook> kept = sprite.TakeDeferredLook()) {
        if (NetCli_MoveChild* movement = NetCli_MoveChild::GetInstance()) {
            EquipmentLook equipment;
            std::uint32_t partBits = 0;
            std::memcpy(&equipment, kept->data(), sizeof(equipment));
            std::memcpy(&partBits, kept->data() + sizeof(equipment), sizeof(partBits));
            movement->ApplyEquipmentLook(sprite, equipment, partBits);
        }
    }
}

ByteBuffer ClientStatusReport::ToPacket() const
{
    constexpr std::int32_t kPacketId = 949;
    constexpr std::size_t kMacField = 16;
    ByteBuffer packet(72, 0);
    std::memcpy(packet.data(), &kPacketId, 4);
    std::memcpy(packet.data() + 4, macAddress.data(), std::min(macAddress.size(), kMacField - 1));
    const float values[] = {cpu.maximum, memory.maximum, fps.maximum,    cpu.average, memory.average,
                            fps.average, cpu.minimum,    memory.minimum, fps.minimum, ping,
                            position.x,  position.y,     position.z};
    static_assert(4 + kMacField + sizeof(values) == 72);
    std::memcpy(packet.data() + 4 + kMacField, values, sizeof(values));
    return packet;
}

void CGameMain::LeavePartyWithoutQuota(double now)
{
    const std::int32_t state = NetCli_Party::GetPartyState();
    if (CNetGlobal::GetPlayerRole().Store().PlayTimeQuota >= NetCli_Party::kMinPlayTimeQuota ||
        (state != NetCli_Party::kStateLeader && state != NetCli_Party::kStateMember))
        return;
    if (m_inWorld.lastQuotaLeave >= 0.0 && now - m_inWorld.lastQuotaLeave < kQuotaLeaveInterval)
        return;
    m_inWorld.lastQuotaLeave = now;
    NetCli_Party::KickMemberRequest(GetPlayerName().c_str());
    SendChatSystemMessage(GameData().GetString("SYS_PLAYTIME_QOUTA_LEAVE_PARTY"));
}
