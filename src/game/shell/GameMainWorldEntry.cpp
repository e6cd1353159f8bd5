#include "game/shell/GameMain.h"
#include "game/windows/skills/ActionFrame.h"

#include "engine/core/Numeric.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/quests/Script.h"
#include "game/packets/social/FriendList.h"
#include "game/packets/world/Move.h"
#include "game/packets/world/Other.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/voice/VivoxClient.h"
#include "game/windows/battleground/BattleGroundQueueFrame.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/hud/LoadingFrame.h"
#include "game/windows/hud/ObjectBloodBar.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/map/TeleportBook.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/files/Paths.h"
#include "platform/text/Ascii.h"
#include "ui/widgets/Ui.h"

#include <cmath>
#include <cstdlib>
#include <lua.hpp>

namespace {

/// A duel under way ends when the player changes zone or partition.
void EndRunningDuel()
{
    CGameControl* control = CGameControl::GetInstance();
    if (!control)
        return;
    const std::int32_t state = control->GetDuelInfo().state;
    if (state != CGameControl::kDuelNone && state != CGameControl::kDuelCancel)
        control->HandleDuel(CGameControl::kDuelEnded, 0);
}

constexpr float kFarAway = 100000.0f; ///< the distance to what is not there
constexpr float kTeleportStep = 0.01f;
constexpr std::uint32_t kFocusSlots = 12;
constexpr std::int32_t kDeferredCharacterTemplate = 1008; ///< what a character shows while its model waits
constexpr float kBossBellSeconds = 10.0f;
constexpr const char* kBossBellModel = "model\\item\\ui_object\\boss_warning\\act_boss_warning_c_top.ros";
constexpr std::int32_t kTopPoint = 1;
constexpr std::int32_t kExplodePhase = 4;
constexpr std::int32_t kRideMode = 2; ///< the value of an attach request that mounts a ride

std::string Localised(std::string_view key)
{
    const ObjectDataClass* data = ObjectDataClass::GetInstance();
    const char* text = data != nullptr ? data->GetString(key) : nullptr;
    return text != nullptr ? text : "";
}

bool SameServer(std::int32_t first, std::int32_t second)
{
    return (static_cast<std::uint32_t>(first) >> 16) == (static_cast<std::uint32_t>(second) >> 16);
}

} // namespace

void CGameMain::OnRoleSelected(std::int32_t databaseId, std::string_view roleName)
{
    m_identity.databaseId = databaseId;
    m_zone.inWorld = true;
    m_identity.playerName = roleName;
    SetMinimumViewDistance(0.0f);
    m_zone.awaitingWorldLoad = true;
    if (CLoadingFrame* loading = CLoadingFrame::GetInstance())
        loading->BeginLoading(false);
    CNetGlobal::ClearDeferred();
    CNetGlobal::SetUIReady(false);
    if (InterfaceManager* manager = GetInterfaceManager()) {
        // The interface refuses a name that could lead out of the user folder; that character keeps no files.
        manager->SetCharacterFolder(m_identity.playerName.c_str());
        manager->LoadWorldUi();
        manager->SetMode(InterfaceManager::Mode::World);
    }
}

void CGameMain::SetPlayerSprite(CRoleSprite* sprite, const CSkVector3& position, const CSkVector3& facing)
{
    m_zone.collectingLoadingSpawns = false;
    m_movement.sentPosition = position;
    m_movement.sentFacing = facing;
    m_movement.travelTime = 0.0f;
    m_identity.lastGroundHeight = position.y;
    m_identity.lastGroundLevel = FloatToInt(position.y);

    CRoleSprite* current = GetPlayerSprite();
    if (sprite != current) {
        if (ObjectBloodBar* bars = ObjectBloodBar::GetInstance()) {
            if (current != nullptr)
                bars->RemoveObject(current->GetId());
            if (sprite != nullptr)
                bars->AddObject(sprite->GetId());
        }
        CSkalDev::SetPlayerSprite(sprite);
        if (sprite == nullptr)
            return;
        sprite->SetFacing(facing, true, true);
        SetPlayerPosition(position);
        ResetCameraAt(position);
        SendUnitEvent("player", CRoleSprite::kEventPortrait, sprite, 0, 0);
        if (const InterfaceManager* manager = GetInterfaceManager())
            manager->SendWorldEvent("CREATE_PLAYER_SPRITE");
        return;
    }
    if (sprite != nullptr && (sprite->GetPosition() - position).Magnitude() > kTeleportStep) {
        if (CUI_TeleportBook* book = CUI_TeleportBook::GetInstance())
            book->CancelCast();
    }
}

void CGameMain::SetPlayerPosition(const CSkVector3& position)
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return;
    CRoleSprite* mover = player->GetRootMount();
    if (mover == nullptr)
        mover = player;
    mover->SetPosition(position);
    m_movement.sentMoveVector = mover->GetMoveVector();
    m_movement.sentFacing = mover->GetFacing();
    m_movement.sentPosition = mover->GetPosition();
    m_movement.travelTime = 0.0f;
    m_identity.lastGroundHeight = position.y;
    m_identity.lastGroundLevel = FloatToInt(position.y);
    StopClickMove();
    ClearPathMove();
    m_identity.cameraAnchor = position;
    m_identity.cameraAnchorExtra = 0.0f;
}

void CGameMain::SetPlayerGItemID(std::int32_t id)
{
    m_identity.objectId = id;
    if (m_zone.pendingMountAttachment != -1) {
        Net_Move::SL_AttachObjRequest(id, m_zone.pendingMountAttachment, "p_mount01", "p_mount02", kRideMode);
        m_zone.pendingMountAttachment = -1;
    }
}

void CGameMain::SetPlayerWorldGUID(std::int32_t id)
{
    m_identity.worldId = id;
}

void CGameMain::SetServerTime(std::int32_t seconds, std::int32_t timeZoneHours)
{
    m_clock.serverTimeReceipt = GetClock();
    m_clock.serverTime = seconds;
    m_clock.serverTimeZone = timeZoneHours;
    SetTimeOfDayPhase(0);
}

void CGameMain::OnSpriteCreated(CRoleSprite* sprite)
{
    if (sprite != nullptr)
        if (CNetCli_Script_Child* script = CNetCli_Script_Child::GetInstance())
            script->OnObjectAdded(sprite->GetId());
}

void CGameMain::OnSpriteIdChanged(CRoleSprite* sprite, std::int32_t objectId)
{
    if (sprite == nullptr)
        return;
    if (sprite->GetId() != objectId) {
        if (ObjectBloodBar* bars = ObjectBloodBar::GetInstance())
            bars->ReplaceObjectId(sprite->GetId(), objectId);
    }
    const CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr || player->GetMountId() == 0 || player->GetMountId() != sprite->GetId())
        return;
    if (SameServer(objectId, m_identity.objectId)) {
        Net_Move::SL_AttachObjRequest(m_identity.objectId, objectId, "p_mount01", "p_mount02", kRideMode);
        m_zone.pendingMountAttachment = -1;
    } else {
        m_zone.pendingMountAttachment = objectId; // attached once the player's own id from that server is known
    }
}

void CGameMain::OnSpriteRemoved(CRoleSprite* sprite)
{
    if (sprite == nullptr)
        return;
    if (sprite == GetPlayerSprite()) {
        SetPlayerTarget(nullptr);
        SetMouseOverUnit(nullptr);
        FollowUnit(nullptr);
        m_combat.castTarget = nullptr;
        CSkalDev::SetPlayerSprite(nullptr);
    }
    if (sprite == m_combat.castTarget)
        m_combat.castTarget = nullptr;
    if (sprite == m_units.mouseOverSprite)
        SetMouseOverUnit(nullptr);
    if (sprite == m_movement.followedSprite)
        FollowUnit(nullptr);
    if (GetPlayerSprite() != nullptr && sprite == GetPlayerTarget())
        SetPlayerTarget(nullptr);
    if (sprite == m_clickMove.sprite)
        StopClickMove();
    if (sprite == m_cameraControl.followSprite)
        m_cameraControl.followSprite = nullptr;
    if (sprite == m_cameraControl.aimTarget) {
        m_cameraControl.aimTarget = nullptr;
        m_cameraControl.aimMode = 0;
        ReleaseTargetModels();
    }
    for (std::uint32_t slot = 0; slot < kFocusSlots; ++slot)
        if (m_units.focus[slot] == sprite)
            SetFocus(slot, nullptr);
    if (FindSpriteByGItemID(sprite->GetId()) == sprite)
        if (CNetCli_Script_Child* script = CNetCli_Script_Child::GetInstance())
            script->OnObjectRemoved(sprite->GetId());
}

CRoleSprite* CGameMain::GetPlayerTarget() const
{
    const CRoleSprite* player = GetPlayerSprite();
    return player != nullptr ? player->GetTarget() : nullptr;
}

CRoleSprite* CGameMain::GetPlayerPet() const
{
    const CRoleSprite* player = GetPlayerSprite();
    return player != nullptr ? player->GetPet() : nullptr;
}

std::int32_t CGameMain::GetPetGItemID() const
{
    const CRoleSprite* pet = GetPlayerPet();
    return pet != nullptr ? pet->GetId() : m_units.petId;
}

float CGameMain::GetDistanceToPlayer(CRoleSprite* sprite) const
{
    CRoleSprite* player = GetPlayerSprite();
    if (sprite == nullptr || player == nullptr)
        return kFarAway;
    const CRoleSprite* mover = player->GetRootMount();
    if (mover == nullptr)
        mover = player;
    return (sprite->GetPosition() - mover->GetPosition()).Magnitude();
}

std::int32_t CGameMain::GetBattleGroundZoneID() const
{
    return m_movement.battlegroundBytes[1] != 0 ? m_zone.zoneId : 0;
}

bool CGameMain::IsPlayerInWater() const
{
    if (const CRoleSprite* player = GetPlayerSprite())
        return player->IsInWater();
    return m_movement.battlegroundBytes[6] != 0;
}

bool CGameMain::IsInputTakenByUI() const
{
    const InterfaceManager* manager = GetInterfaceManager();
    const CUi* ui = manager != nullptr ? manager->GetWorldUi() : nullptr;
    if (m_identity.inputBlocked || ui == nullptr)
        return false;
    // While the interface is handing an input to its frames, whoever asks is one of their scripts acting on that
    // very input (a click on a bag slot or an action button), not the world taking it from them.
    if (!ui->IsInputIdle())
        return false;
    // The root frame is the world's own view: a mouse over the world, with no window under it, leaves the input to
    // the game.
    const CUiFrame* mouse = ui->GetMouseTarget();
    return ui->GetKeyboardFocus() != nullptr || (mouse != nullptr && mouse != ui->GetRootFrame());
}

void CGameMain::SetAccountInfo(std::string_view name, std::int32_t value)
{
    m_identity.accountName = name;
    m_identity.accountValue = value;
}

void CGameMain::ReturnToWaitingQueue()
{
    LeaveWorld();
    // Back in the queue: the login window connects to the realm again after three seconds.
    if (g_pAccountLogin != nullptr)
        g_pAccountLogin->ConnectSelectedServer(3.0f);
}

bool CGameMain::IsCrowdedZone() const
{
    // The name of the zone the player stands in, as the in-world update follows it; empty outside any zone.
    return m_zone.zoneName == "Rezavuvevi" || m_zone.zoneName == "Frontier Barracks";
}

// ---- zone change and leaving the world
// -------------------------------------------------------------------------------

void CGameMain::SetZoneID(std::int32_t zoneId)
{
    if (m_zone.zoneId == zoneId)
        return;
    LeaveGroupOnEventZone(m_zone.zoneId);
    m_zone.zoneId = zoneId;
    if (CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance()) {
        events->SetAmbientMusicEnabled(true);
        events->StopAllKeyedSounds();
    }
    InterfaceManager* manager = GetInterfaceManager();
    if (lua_State* lua = manager != nullptr ? manager->GetLuaState() : nullptr;
        lua != nullptr && !m_zone.zoneName.empty()) {
        const std::string key = platform::AsciiUpper("ZONE_" + m_zone.zoneName);
        const std::string text = Localised(key);
        lua_pushstring(lua, text.empty() ? key.c_str() : text.c_str());
        lua_setglobal(lua, "arg1");
        lua_pushnumber(lua, zoneId);
        lua_setglobal(lua, "arg2");
        manager->SendWorldEvent("ZONE_CHANGED");
    }
    if (manager != nullptr)
        manager->SendWorldEvent("WARNING_STOP");
    if (CActionFrame* actions = CActionFrame::GetInstance())
        actions->ClearImplementActions();
    ClearZoneEffects();
    m_inWorld.instanceConfirmTimer = 0.0f;
    if (const InterfaceManager* global = InterfaceManager::GetInstance())
        global->SendWorldEvent("INSTANCE_CONFIRM_HIDE");
    m_zone.spawnPositions.clear();
    const ObjectDataClass* data = ObjectDataClass::GetInstance();
    const GameObjDbStructEx* zone = data != nullptr ? data->GetObj(zoneId % 1000 + 750000) : nullptr;
    if (IsZone(zone) && manager != nullptr) {
        if (lua_State* lua = manager->GetLuaState()) {
            lua_pushnumber(lua, zone->Zone.MirrorInstanceType);
            lua_setglobal(lua, "arg1");
        }
        manager->SendWorldEvent("QUIT_INSTANCE_VISIBLE");
    }
    ReleaseServerSpawns(false);
    EndRunningDuel();
}

void CGameMain::SetPartitionID(std::int32_t partitionId)
{
    if (m_zone.partitionId == partitionId)
        return;
    m_zone.partitionId = partitionId;
    ReleaseServerSpawns(true);
    EndRunningDuel();
}

void CGameMain::ReleaseServerSpawns(bool onlyHeld)
{
    // Released by their world ids, since a sprite whose last reference goes leaves the map.
    std::vector<std::int32_t> worldIds;
    for (const auto& [objectId, sprite] : GetSpriteMap())
        if (sprite != nullptr && sprite->IsServerSpawn() && (!onlyHeld || sprite->GetReferenceCount() > 0))
            worldIds.push_back(sprite->GetWorldId());
    for (const std::int32_t worldId : worldIds)
        ReleaseSpriteByWorldGUID(worldId);
}

void CGameMain::SetWorldName(std::string_view name)
{
    if (name == m_zone.worldName)
        return;
    m_zone.worldName = name;
    // The server names the world to load; a name that would climb out of the installation loads nothing.
    const std::optional<std::string> file = platform::PathInside("", name);
    m_zone.worldFileName = file ? std::string(name) : std::string();
    m_zone.worldSwitchPending = true;
    m_zone.collectingLoadingSpawns = true;
    m_zone.loadingSpawnIds.clear();
    m_zone.pendingPlacements.clear();
    if (ObjectBloodBar* bars = ObjectBloodBar::GetInstance())
        bars->Clear();
}

bool CGameMain::AreLoadingSpawnsReady()
{
    if (m_zone.collectingLoadingSpawns)
        return false;
    const CSkOptimalTerrain* terrain = GetTerrain();
    auto& ids = m_zone.loadingSpawnIds;
    for (auto at = ids.begin(); at != ids.end();) {
        const CRoleSprite* sprite = FindSpriteByGItemID(*at);
        if (sprite == nullptr || terrain == nullptr ||
            !terrain->GetTerrainBounds().ContainsPoint(sprite->GetPosition())) {
            at = ids.erase(at);
            continue;
        }
        if (!sprite->IsModelLoaded())
            return false;
        ++at;
    }
    return true;
}

void CGameMain::UndoZoneEffect(std::int32_t kind, std::int32_t value)
{
    switch (kind) {
    case 0: RemoveActiveWorldEvent(FormatText("Type%d", value).c_str()); break;
    case 1:
        if (CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance()) {
            events->StopMusic();
            events->SetAmbientMusicEnabled(true);
        }
        break;
    case 2: SetZoneColorOverride(0); break;
    default: break;
    }
}

void CGameMain::ApplyZoneEffect(std::int32_t kind, std::int32_t value)
{
    RemoveZoneEffect(kind);
    switch (kind) {
    case 0: AddActiveWorldEvent(FormatText("Type%d", value).c_str()); break;
    case 1:
        if (CSkGlobalEventManager* events = CSkGlobalEventManager::GetInstance()) {
            // The server may replace the string table's texts: only a path inside the music folder is played.
            const std::string track = Localised(FormatText("SYS_PATH_MUSIC_%d", value));
            if (!CSkGlobalEventManager::IsMusicPath(track))
                break;
            events->PlayMusic(track.c_str(), 1.0f, true);
            if (events->GetAmbientMusicEnabled())
                events->SetAmbientMusicEnabled(false);
        }
        break;
    case 2: SetZoneColorOverride(static_cast<std::uint32_t>(value) | 0xFF000000u); break;
    default: break;
    }
    m_zone.zoneEffects[kind] = value;
}

void CGameMain::RemoveZoneEffect(std::int32_t kind)
{
    const auto found = m_zone.zoneEffects.find(kind);
    if (found == m_zone.zoneEffects.end())
        return;
    UndoZoneEffect(found->first, found->second);
    m_zone.zoneEffects.erase(found);
}

void CGameMain::ClearZoneEffects()
{
    for (const auto& [kind, value] : m_zone.zoneEffects)
        UndoZoneEffect(kind, value);
    m_zone.zoneEffects.clear();
}

void CGameMain::SetSpawnPosition(CRoleSprite* sprite, const CSkVector3& position)
{
    m_zone.spawnPositions[sprite] = position;
}

const CSkVector3* CGameMain::GetSpawnPosition(CRoleSprite* sprite) const
{
    const auto found = m_zone.spawnPositions.find(sprite);
    return found != m_zone.spawnPositions.end() ? &found->second : nullptr;
}

void CGameMain::LeaveWorld()
{
    m_identity.databaseId = -1;
    m_identity.worldId = -1;
    m_zone.zoneId = -1;
    m_zone.inWorld = false;
    m_combat.inCombat = false;
    // The next character does not arrive in the battleground that this one leaves.
    m_movement.battlegroundBytes[1] = 0;
    CSkalDev::SetPlayerSprite(nullptr);
    m_units.mouseOverSprite = nullptr;
    m_inWorld.requestedClientData.clear();
    m_inWorld.clientDataRequested = false;
    if (CNetCli_Script_Child* script = CNetCli_Script_Child::GetInstance())
        script->OnLeaveWorld();
    NetCli_FriendList::OnLeaveWorld();
    // The voice channels of the stay end with it.
    if (VivoxClient::HasInstance())
        VivoxClient::GetInstance().LeaveChannel();
    // A service from afar that was asked for and never answered must not block the next stay.
    NetCli_Other::RemoteServicePending() = false;
    m_zone.awaitingWorldLoad = false;
    m_zone.heldForWorld.clear();
    m_movement.mounted = false;
    m_movement.implementControlled = false;
    m_movement.implementActionBarDelay = 0.0f;
    m_inWorld.vipActive = false;
    m_inWorld.vipAnnounced = false;
    m_zone.worldFileName.clear();
    m_zone.worldName.clear();
    m_session.logoutRequested = false;
    m_session.requestedParallelId = -1;
    m_session.secondPassword.clear();
    m_session.passwordAwaitingAnswer = false;

    SetAutoRun(2);
    StopClickMove();
    ClearPathMove();
    SetCursor(2);

    SetTimeOfDayPhase(0);
    SetCursorLock(false); // no mouse drag holds the cursor any more
    ShowCursor(true);
    LoadLoginScene();
    if (InterfaceManager* manager = GetInterfaceManager()) {
        manager->LeaveWorld();
        manager->SetMode(InterfaceManager::Mode::Login);
    }
}

// ---- spawn bookkeeping and deferred sprite links
// ---------------------------------------------------------------------

std::int32_t CGameMain::CountLoadedCharacters() const
{
    std::int32_t count = 0;
    for (const auto& [id, sprite] : m_sprites.byObjectId)
        if (sprite->GetObjectClass() == 1 && sprite->GetObject() != kDeferredCharacterTemplate)
            ++count;
    return count;
}

std::int32_t CGameMain::CountPlayerSprites() const
{
    std::int32_t count = 0;
    for (const auto& [id, sprite] : m_sprites.byObjectId)
        if (sprite->GetObjectClass() == 1)
            ++count;
    return count;
}

void CGameMain::RelinkFollowers(CRoleSprite* sprite)
{
    if (sprite == nullptr)
        return;
    for (const auto& [id, follower] : m_sprites.byObjectId)
        if (follower != nullptr && follower != sprite && follower->GetOwnerId() == sprite->GetId() &&
            follower->GetMaster() == nullptr)
            follower->SetMaster(sprite, follower->IsPrimaryPet());
}

void CGameMain::RingBossBell(std::int32_t objectId)
{
    if (m_zone.bossBellTimers.contains(objectId))
        return;
    if (CRoleSprite* sprite = FindSpriteByGItemID(objectId)) {
        auto* bell = new CEffectSprite(true);
        if (bell->LoadModel(kBossBellModel, false, 1.0f)) {
            bell->AttachTo(GetPlayerSprite(), kTopPoint);
            bell->PlayPhase(kExplodePhase); // the effect removes itself once it has played
        } else {
            delete bell;
        }
        const std::string name = sprite->GetName();
        // The bell's text may come from the server: it goes through the checked formatter.
        SendSystemMessageF(Localised("SYS_ELITE_BELL"), name);
        if (const InterfaceManager* manager = GetInterfaceManager())
            manager->SendWorldEvent("ELITE_BOSS_BELL");
    }
    m_zone.bossBellTimers[objectId] = kBossBellSeconds;
}

void CGameMain::UpdateBossBellTimers()
{
    const float elapsed = GetElapsed();
    for (auto at = m_zone.bossBellTimers.begin(); at != m_zone.bossBellTimers.end();) {
        at->second -= elapsed;
        at = at->second < 0.0f ? m_zone.bossBellTimers.erase(at) : std::next(at);
    }
}

bool CGameMain::AddPendingPlacement(std::int32_t objectId, const CSkVector3& position)
{
    if (!m_zone.collectingLoadingSpawns)
        return false;
    m_zone.pendingPlacements[objectId] = position;
    return true;
}

void CGameMain::ProcessSpriteLinks()
{
    auto& links = m_zone.spriteLinks;
    for (auto at = links.begin(); at != links.end();) {
        CRoleSprite* first = FindSpriteByGItemID(at->firstId);
        CRoleSprite* second = FindSpriteByGItemID(at->secondId);
        bool remove = false;
        if (first != nullptr && second != nullptr) {
            switch (at->kind) {
            case 1:
            case 4:
                // Hold links stay queued, so that a sprite made again is linked again.
                first->SetAttachParent(second, AttachPointIdFromName(at->textB.c_str()), at->kind == 4);
                break;
            case 2:
                if (second->GetOwnMount() != nullptr) {
                    first->RideOn(second, at->textB);
                    remove = true;
                }
                break;
            case 3:
                first->BoardCarrier(second, 2, 117, std::atoi(at->textB.c_str()));
                remove = true;
                break;
            default:
                if (first->IsModelLoaded() && second->IsModelLoaded()) {
                    first->SetFollowTargetByPoints(second, at->textB, at->textA);
                    remove = true;
                }
                break;
            }
        }
        at = remove ? links.erase(at) : at + 1;
    }
}

void CGameMain::RemoveSpriteLinks(std::int32_t objectId)
{
    std::erase_if(m_zone.spriteLinks, [objectId](const DeferredSpriteLink& link) { return link.firstId == objectId; });
}
