#include "game/packets/world/Move.h"

#include "engine/animation/EntityProbes.h"
#include "engine/core/Numeric.h"
#include "engine/math/Vector3.h"
#include "game/packets/WorldModuleSupport.h"
#include "game/packets/quests/Script.h"
#include "game/packets/social/Party.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/quests/QuestBook.h"
#include "game/windows/social/RaidTargetFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "util/TextLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace world_packets;

namespace {

constexpr float kPi = 3.1415927f;
constexpr std::int32_t kPlaceholderObject = 1008; ///< what a player shows while the crowd keeps its model waiting
constexpr float kOwnSpawn270 = 4.7473f;           ///< where the player's own spawn at 270 degrees faces
constexpr float kCarrierNear = 20.0f;
constexpr float kGroundProbe = 100.0f;
constexpr float kSnapProbe = 30.0f;
constexpr float kFadeInSeconds = 1.0f;
constexpr float kTravellingSeconds = 0.01f;
constexpr std::int32_t kLoopingIdleFirst = 21; ///< the idle actions from here ...
constexpr std::int32_t kLoopingIdleLast = 26;  ///< ... to here loop
constexpr std::int32_t kCrowdedZoneModels = 50;
constexpr std::int32_t kModelLimit = 250;
constexpr std::uint32_t kMemoryLoadLimit = 96; ///< percent
constexpr float kWorkingSetLimitMB = 1382.4f;
/// How the quest module highlights a target of the player's quests, and a quest object among them.
constexpr std::int32_t kQuestTargetHighlight = 49;
constexpr std::int32_t kQuestObjectHighlight = 50;
constexpr std::int32_t kQuestObjectFirst = 110000; ///< quest objects have ids from here ...
constexpr std::int32_t kQuestObjectEnd = 130000;   ///< ... up to here
constexpr std::int32_t kItemClassFlag = 22;

// Interaction kinds that the spawn gives.
constexpr std::int32_t kInteractTomb = 18;
constexpr std::int32_t kInteractQuestTalk = 4;
constexpr std::int32_t kInteractPickup = 5;
constexpr std::int32_t kObjectClassQuestPickup = 5;
constexpr std::int32_t kInteractFlag = 9;

/// Touch action and interaction kind by the mine kind of the record.
struct MineInteraction {
    std::int32_t touchAction;
    std::int32_t interaction;
};
constexpr MineInteraction kMineInteractions[] = {{9, 6}, {10, 8}, {11, 7}};

bool Bit(std::uint32_t bits, std::uint32_t mask)
{
    return (bits & mask) != 0;
}

/// The packet's direction as whole degrees within 0..359, in radians.
float SpawnDirection(float degrees)
{
    const float clamped = std::isnan(degrees) ? 0.0f : std::clamp(degrees, 0.0f, 359.0f);
    return std::trunc(clamped) * kPi / 180.0f;
}

bool IsNpcKind(ObjectKind kind)
{
    return kind == ObjectKind::NPC || kind == ObjectKind::QuestNPC;
}

std::string DisplayNameOf(const PG_Move_LtoC_AddToPartition& packet, const GameObjDbStructEx& record)
{
    const std::string_view name(packet.spawn.name, strnlen(packet.spawn.name, sizeof(packet.spawn.name)));
    if (record.Kind == ObjectKind::Player)
        return std::string(name);
    const ObjectDataClass* database = ObjectDataClass::GetInstance();
    if (name.empty())
        return GetDisplayName(&record);
    return database != nullptr ? database->GetStringOrKey(name) : std::string(name);
}

/// Whether a new player's sprite waits for its model: memory is short or the crowd is large.
bool CrowdDefersModel(CGameMain& game)
{
    game.UpdateMemoryGuard(true);
    const bool memoryShort =
        game.IsLowMemoryMode() &&
        (game.GetMemoryLoad() > kMemoryLoadLimit || static_cast<float>(game.GetProcessMemoryMB()) > kWorkingSetLimitMB);
    const std::int32_t shown = game.CountLoadedCharacters();
    return memoryShort || (game.IsCrowdedZone() && shown >= kCrowdedZoneModels) || shown >= kModelLimit;
}

/// A quest object is used as its record's gather type says: talked to, or picked up (type 2 also as a pick-up
/// object's class).
void ApplyQuestObjectType(CRoleSprite& sprite, std::int32_t gatherType)
{
    switch (gatherType) {
    case 0: sprite.SetInteractionKind(kInteractQuestTalk); break;
    case 1: sprite.SetInteractionKind(kInteractPickup); break;
    case 2:
        sprite.SetInteractionKind(kInteractPickup);
        sprite.SetObjectClass(kObjectClassQuestPickup);
        break;
    default: break;
    }
}

void LogTombSpawn(const PG_Move_LtoC_AddToPartition& packet, const std::string& name)
{
    LogFilePrintf("[AddToPartition TOMB] questID:%d touchRange:%d rangePlot:%d", packet.spawn.questId,
                  packet.spawn.touchRange, packet.spawn.touchPlotRange);
    LogFilePrintf("[AddToPartition TOMB] Name:%s OwnerID:%d PlayerID:%d Position:(%.2f, %.2f, %.2f)", name,
                  packet.ownerGItemID, packet.GItemID, packet.position.x, packet.position.y, packet.position.z);
}

} // namespace

void SetRelationDisplay(CRoleSprite& sprite, std::uint8_t bits)
{
    sprite.SetDuelOpponent((bits & 0x01) != 0);
    sprite.SetHostileToAttack((bits & 0x02) != 0);
    sprite.SetHostile((bits & 0x04) != 0);
}

void NetCli_MoveChild::AddToPartition(const PG_Move_LtoC_AddToPartition& packet)
{
    CGameMain* game = Game();
    const ObjectDataClass* database = ObjectDataClass::GetInstance();
    const SpawnRecord& spawn = packet.spawn;
    const GameObjDbStructEx* record = CNetGlobal::GetObj(spawn.objectId);
    if (game == nullptr || database == nullptr || record == nullptr)
        return;
    const GameObjDbStructEx* image = CNetGlobal::GetObj(record->ImageID);
    std::int32_t shadowMode = image != nullptr && !image->Image.IsShowShadow ? kShadowMode_None : kShadowMode_Projected;

    const ObjectKind kind = record->Kind;
    const bool isPlayerKind = kind == ObjectKind::Player;
    const bool isOwn = isPlayerKind && packet.WorldGUID == game->GetPlayerWorldGUID();
    const std::int32_t dbid = isPlayerKind ? packet.DBID : -1;
    std::int32_t previousGItemID = 0;
    if (isPlayerKind)
        if (const CRoleSprite* known = game->FindSpriteByWorldGUID(packet.WorldGUID))
            previousGItemID = known->GetId();

    bool created = false;
    CRoleSprite* sprite = game->AcquireSprite(packet.GItemID, dbid, packet.WorldGUID, &created);
    if (sprite == nullptr) {
        ChatLine("CHAT_MSG_SYSTEM",
                 FormatText("AddToPartition GItemID(%d) WorldGUID(%d) 編號錯誤!!", packet.GItemID, packet.WorldGUID));
        return;
    }
    if (created)
        sprite->MarkServerSpawn();

    float direction = SpawnDirection(packet.position.direction);
    const CSkVector3 packetPosition(packet.position.x, packet.position.y, packet.position.z);
    CSkVector3 ground = packetPosition;
    const bool hasContainer = GetSpriteCollisionContainer() != nullptr;
    if (hasContainer)
        ground.y = SkEntity_FindGroundHeight(
            packetPosition, reinterpret_cast<ISkObject*>(GetSpriteCollisionContainer()), kGroundProbe, 0.0f);
    CSkVector3 spawnPosition = hasContainer ? ground : packetPosition;

    std::string displayName = DisplayNameOf(packet, *record);
    const std::string shortName = displayName;

    std::int32_t shownObject = spawn.objectId;
    if (isPlayerKind && created && !isOwn && CrowdDefersModel(*game))
        shownObject = kPlaceholderObject;
    // The real object id is kept for when the crowd thins.
    sprite->SetDeferredObject(shownObject == kPlaceholderObject ? spawn.objectId : 0);
    sprite->SetObject(shownObject, true);
    sprite->SetStandsOnSprites(Bit(spawn.modeBits, SpawnMode::kClientFlag17));
    CRoleSprite* carrier = sprite->GetRootMount();

    int behaviours = 0;
    switch (kind) {
    case ObjectKind::Player:
        game->SetSpawnPosition(sprite, packetPosition);
        if (isOwn) {
            if (FloatToInt(packet.position.direction) == 270)
                direction = kOwnSpawn270;
            const bool travelling = carrier->GetMoveTimeLeft() > 0.0f;
            if (!created && travelling && (carrier->GetPosition() - packetPosition).Magnitude() < kCarrierNear)
                spawnPosition = carrier->GetPosition();
            ++game->OwnSpawnCount();
            game->AddPendingPlacement(packet.GItemID, spawnPosition);
            sprite->SetNameTitleVisible(game->GetSelfTitleVisible());
            sprite->SetNameTitleEnabled(true);
            sprite->SetTargetable(false);
            sprite->SetRelationFlag08(false);
            sprite->SetRelationFlag10(false);
            game->SetPlayerSprite(sprite, spawnPosition, FacingOf(direction));
            SL_MoveReport(packet.GItemID, packet.position.x, packet.position.y, packet.position.z,
                          packet.position.direction, 0, 0.0f, 0.0f, 0.0f, 0);
            RoleBaseBlock& base = CNetGlobal::GetPlayerRole().Base();
            base.HP = static_cast<float>(spawn.hp);
            base.MP = static_cast<float>(spawn.mp);
            base.SP = static_cast<float>(spawn.sp);
            base.SubSP = static_cast<float>(spawn.spSub);
        } else {
            sprite->SetNameTitleVisible(game->GetPlayerTitleVisible());
            sprite->SetNameTitleEnabled(true);
        }
        {
            const std::string spriteName = sprite->GetName();
            if (NetCli_PartyChild::IsPartyMemberName(spriteName.c_str()) ||
                NetCli_PartyChild::IsRaidMemberName(spriteName.c_str()))
                sprite->SetPartyMember(true);
            if (const CRaidTargetFrame* marks = CRaidTargetFrame::GetInstance())
                sprite->SetRaidTarget(marks->GetTargetMark(packet.GItemID));
        }
        game->SetSpriteGuild(sprite, spawn.guildId);
        ApplyTitle(packet.GItemID, spawn.titleShown != 0, spawn.titleId, {});
        game->RelinkFollowers(sprite);
        break;
    case ObjectKind::NPC:
    case ObjectKind::QuestNPC:
        if (shadowMode == kShadowMode_Projected)
            shadowMode = kShadowMode_Blob;
        sprite->SetTargetable(Bit(spawn.modeBits, SpawnMode::kTargetable));
        sprite->SetNameTitleEnabled(!Bit(spawn.modeBits, SpawnMode::kNameTitleHidden));
        sprite->SetNameTitleVisible(game->GetNPCTitleVisible());
        sprite->SetTitleText(database->GetStringOrKey(record->NPC.TitleName.View()).c_str());
        sprite->SetPlayerFlag(Bit(spawn.modeBits, SpawnMode::kPlayerFlag));
        // An elite monster would ring the warning bell here (CGameMain::RingBossBell), but no object record carries
        // a mark that makes a monster elite, so nothing rings it.
        break;
    case ObjectKind::Item:
        shadowMode = kShadowMode_None;
        if (record->Item.ItemClass == static_cast<ItemCategory>(kItemClassFlag)) {
            sprite->SetObjectClass(kObjectClass_SpellObject);
            sprite->SetRelationFlag08(false);
            sprite->SetNameTitleEnabled(false);
            sprite->SetPlayerFlag(false);
            sprite->SetItemFlag(true);
        }
        break;
    case ObjectKind::Mine: {
        shadowMode = kShadowMode_None;
        sprite->SetTargetable(true);
        sprite->SetNameTitleEnabled(false);
        sprite->SetPlayerFlag(false);
        sprite->SetItemFlag(false);
        const std::int32_t mineKind = record->Mine.ItemType;
        if (mineKind >= 0 && mineKind < static_cast<std::int32_t>(std::size(kMineInteractions))) {
            sprite->SetTouchAction(kMineInteractions[mineKind].touchAction);
            sprite->SetInteractionKind(kMineInteractions[mineKind].interaction);
        }
        break;
    }
    case ObjectKind::Flag:
        shadowMode = kShadowMode_None;
        sprite->SetInteractionKind(kInteractFlag);
        break;
    default: break;
    }

    const SysKeyValueStruct& constants = database->GetSysKeyValueStruct();
    std::int32_t race = spawn.race;
    bool gravity = Bit(spawn.modeBits, SpawnMode::kGravity);
    bool fadeIn = true;
    if (spawn.objectId == constants.TombObjID) {
        LogTombSpawn(packet, displayName);
        sprite->SetInteractionKind(kInteractTomb);
        displayName = FormatText(Text("SYS_PLAYER_TOMB"), displayName).substr(0, 511);
        spawnPosition = ground;
        race = -1;
        gravity = false;
        const bool own = packet.ownerGItemID == game->GetPlayerGItemID();
        sprite->SetTargetable(own);
        if (own)
            sprite->SetMaster(nullptr, false);
    } else if (spawn.objectId == constants.Teleport_PointObjID) {
        displayName = FormatText(Text("SYS_PLAYER_TELEPORT"), displayName).substr(0, 511);
    }

    sprite->SetMarkFlag04(Bit(spawn.modeBits, SpawnMode::kMarkFlag04));
    sprite->SetInstantTurn(Bit(spawn.modeBits, SpawnMode::kInstantTurn));
    sprite->SetTitleIconVisible(game->GetTitleIconVisible());
    sprite->SetShadowMode(shadowMode);
    const CSkVector3 up(spawn.up[0], spawn.up[1], spawn.up[2]);
    if (std::fabs(up.x) > 0.00001f || std::fabs(up.y) > 0.00001f || std::fabs(up.z) > 0.00001f) {
        sprite->SetUpVector(up, false);
        sprite->SetAlignToUpVector(true);
        sprite->SetAlignToTerrain(false);
    }
    if (fadeIn)
        sprite->StartFade(false, kFadeInSeconds);
    sprite->ClearStepHistory();

    sprite->SetRealmId(packet.realmId);
    sprite->SetGoodEvil(spawn.goodEvil, 0.0f);
    sprite->SetName(displayName.c_str(), true);
    sprite->SetShortName(shortName);
    sprite->SetClass(spawn.mainClass, spawn.subClass);
    sprite->SetLevel(spawn.level, spawn.subLevel);
    sprite->SetSex(spawn.sex);
    sprite->SetRace(race);
    sprite->SetDisplayFlag10(Bit(spawn.modeBits, SpawnMode::kDisplayFlag10));
    sprite->SetDisplayFlag40(Bit(spawn.modeBits, SpawnMode::kDisplayFlag40));

    std::int32_t maxBars[2] = {};
    std::int32_t bars[2] = {};
    game->GetPowerBarValues(sprite, spawn.maxMP, spawn.maxSP, spawn.maxSPSub, maxBars);
    sprite->SetMaxHP(spawn.maxHP);
    sprite->SetMaxMP(maxBars[0]);
    sprite->SetMaxSP(maxBars[1]);
    game->GetPowerBarValues(sprite, spawn.mp, spawn.sp, spawn.spSub, bars);
    sprite->SetHP(spawn.hp);
    sprite->SetMP(bars[0]);
    sprite->SetSP(bars[1]);

    sprite->SetOwnerId(packet.ownerGItemID);
    if (CRoleSprite* owner = FindSprite(packet.ownerGItemID); owner != nullptr && owner != sprite)
        sprite->SetMaster(owner, (spawn.masterLinkBits & 1) != 0);
    sprite->SetGravity(gravity);

    const CSkVector3 facing = FacingOf(direction);
    if (sprite->GetMountId() != 0) {
        sprite->SetFacing(facing, true, true);
        sprite->SetSpeedFactor(spawn.moveSpeed);
    } else {
        if (sprite->GetVehicle() != carrier)
            carrier->SetSpeedFactor(spawn.moveSpeed);
        carrier->SetFacing(facing, true, true);
    }

    const bool npc = IsNpcKind(kind);
    if (npc) {
        carrier->SetIdleLoop(spawn.idleAction >= kLoopingIdleFirst && spawn.idleAction <= kLoopingIdleLast);
        carrier->PlayAction(spawn.idleAction, CRoleSprite::kChannelAuto, false, nullptr);
    }
    const bool carrierIdle = carrier->GetMoveTimeLeft() < kTravellingSeconds;
    bool place = created;
    if (!created) {
        if (npc) {
            place = carrierIdle;
            if (!carrierIdle)
                carrier->MoveTo(spawnPosition, true);
        } else if (isOwn) {
            place = previousGItemID != packet.GItemID ||
                    (carrier->GetPosition() - spawnPosition).Magnitude() > spawn.moveSpeed;
        } else {
            place = carrierIdle;
        }
    }
    if (place)
        carrier->SetPosition(spawnPosition);
    if (gravity && !Bit(spawn.modeBits, SpawnMode::kStayInPlace) && (created || carrierIdle) &&
        !game->AddPendingPlacement(packet.GItemID, spawnPosition))
        carrier->SnapToGround(kSnapProbe);

    if (spawn.touchAction != 0)
        sprite->SetTouchAction(spawn.touchAction);
    sprite->SetTouchActionArg(spawn.touchActionArg);
    sprite->SetModeFlag20(Bit(spawn.modeBits, SpawnMode::kModeFlag20));
    SetRelationDisplay(*sprite, spawn.relationBits);

    DoAction(packet.GItemID, spawn.actionBits, 0);
    if (isPlayerKind)
        sprite->SetPlayerFlag(true);

    if (spawn.objectId >= kQuestObjectFirst && spawn.objectId < kQuestObjectEnd) {
        ++behaviours;
        if (IsNPC(record))
            ApplyQuestObjectType(*sprite, record->NPC.iQuestObjType);
    }

    const bool sameTouch =
        sprite->GetTouchRange() == spawn.touchRange && sprite->GetReplyRange() == spawn.touchPlotRange;
    sprite->SetInteraction(spawn.questId, spawn.touchRange, spawn.touchPlotRange);
    if (!sameTouch)
        if (CNetCli_Script_Child* script = CNetCli_Script_Child::GetInstance())
            script->UpdateQuestMark(sprite);

    sprite->SetVisible(Bit(spawn.modeBits, SpawnMode::kVisible));
    if (!isPlayerKind) {
        sprite->SetCollidable(Bit(spawn.modeBits, SpawnMode::kFlagA02B04));
        sprite->SetAuxFlagA(Bit(spawn.modeBits, SpawnMode::kFlagA02B04));
    }
    sprite->SetTouchTrigger(Bit(spawn.modeBits, SpawnMode::kFlagA04));
    if (CNetCli_Script_Child::IsQuestTargetObject(record)) {
        if (sprite->GetInteractionKind() == CNetCli_Script_Child::kInteractQuestObject) {
            sprite->SetHighlightKind(kQuestObjectHighlight);
            sprite->ShowPickupEffect();
        } else {
            sprite->SetHighlightKind(kQuestTargetHighlight);
        }
    }
    if (!isPlayerKind)
        sprite->SetHorizontal(Bit(spawn.modeBits, SpawnMode::kHorizontal));
    if (behaviours > 1)
        DebugLine(0, "AddToPartition  GItemID(%d) WorldGUID(%d) Obj 有兩個以上的行為設定", packet.GItemID,
                  packet.WorldGUID);

    R_SetStateFlags(packet.GItemID, spawn.stateBits);
    game->SetCampID(sprite, packet.campId, false);
    game->OnSpriteEvent(sprite, CRoleSprite::kEventBuffChanged, 0, 0);

    if (spawn.carriedFlagId != 0)
        sprite->SetCarriedFlag(spawn.carriedFlagId);
    if (spawn.displayValue != 0)
        sprite->SetDisplayValue(spawn.displayValue);
    if (kind == ObjectKind::QuestNPC && !record->NPC.szLuaDisplayScript.View().empty()) {
        CUI_QuestBook* book = CUI_QuestBook::GetInstance();
        if (book != nullptr && book->CheckScriptCondition(record->NPC.szLuaDisplayScript.View())) {
            sprite->Hide();
            sprite->SetHiddenByCondition(true);
            sprite->SetCollidable(false);
        }
    }
}

void NetCli_MoveChild::R_DelFromPartition(std::int32_t WorldGUID)
{
    CGameMain* game = Game();
    if (game == nullptr)
        return;
    if (WorldGUID == game->GetPlayerWorldGUID()) {
        // A leave that overtook the player's next spawn must not take the sprite of that spawn.
        const std::int32_t spawns = --game->OwnSpawnCount();
        const CRoleSprite* player = game->GetPlayerSprite();
        if (player != nullptr && player->GetReferenceCount() < spawns)
            return;
    }
    game->ReleaseSpriteByWorldGUID(WorldGUID);
}

// ---- party members out of view ----------------------------------------------------------------------------------

namespace {

void ApplyMemberValues(CGameMain& game, CRoleSprite& sprite, std::int32_t maxHP, float maxMP, float hp, float mp,
                       float sp, float spSub)
{
    std::int32_t maxBars[2] = {};
    std::int32_t bars[2] = {};
    game.GetPowerBarValues(&sprite, FloatToInt(maxMP), 100, 100, maxBars);
    sprite.SetMaxHP(maxHP);
    sprite.SetMaxMP(maxBars[0]);
    sprite.SetMaxSP(maxBars[1]);
    game.GetPowerBarValues(&sprite, FloatToInt(mp), FloatToInt(sp), FloatToInt(spSub), bars);
    sprite.SetHP(FloatToInt(hp));
    sprite.SetMP(bars[0]);
    sprite.SetSP(bars[1]);
}

} // namespace

void NetCli_MoveChild::R_AddPartyMemberSprite(const PG_Move_LtoC_AddPartyMemberSprite& packet)
{
    CGameMain* game = Game();
    if (game == nullptr || game->FindPartyMemberSprite(packet.GItemID) != nullptr)
        return;
    auto sprite = std::make_unique<CRoleSprite>(false);
    sprite->SetDatabaseId(packet.DBID);
    sprite->SetId(packet.GItemID);
    sprite->SetRealmId(packet.realmId);
    sprite->SetClass(packet.mainClass, packet.subClass);
    const std::string name(packet.name, strnlen(packet.name, sizeof(packet.name)));
    sprite->SetName(name.c_str(), true);
    sprite->SetRace(packet.race);
    sprite->SetPosition(CSkVector3(packet.x, packet.y, packet.z));
    ApplyMemberValues(*game, *sprite, packet.maxHP, static_cast<float>(packet.maxMP), packet.hp, packet.mp, packet.sp,
                      packet.spSub);
    // A refused sprite is deleted with its owner here.
    if (game->AddPartyMemberSprite(packet.GItemID, std::move(sprite)))
        NetCli_PartyChild::RefreshMemberByDBID(packet.DBID);
}

void NetCli_MoveChild::R_DelPartyMemberSprite(std::int32_t GItemID)
{
    if (CGameMain* game = Game())
        game->RemovePartyMemberSprite(GItemID);
}

void NetCli_MoveChild::R_PartyMemberPos(std::int32_t GItemID, float x, float y, float z)
{
    CGameMain* game = Game();
    if (CRoleSprite* sprite = game != nullptr ? game->FindPartyMemberSprite(GItemID) : nullptr)
        sprite->SetPosition(CSkVector3(x, y, z));
}

void NetCli_MoveChild::R_PartyMemberValues(const PG_Move_LtoC_PartyMemberValues& packet)
{
    CGameMain* game = Game();
    if (CRoleSprite* sprite = game != nullptr ? game->FindPartyMemberSprite(packet.GItemID) : nullptr)
        ApplyMemberValues(*game, *sprite, FloatToInt(packet.maxHP), packet.maxMP, packet.hp, packet.mp, packet.sp,
                          packet.spSub);
}
