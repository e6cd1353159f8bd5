#include "game/shell/GameMain.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/items/Item.h"
#include "game/packets/social/Guild.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/hud/ObjectBloodBar.h"
#include "game/windows/social/GuildFrame.h"
#include "gamedata/database/ObjectDataClass.h"

#include <algorithm>
#include <set>

namespace {

// The sprite layer's effect counters that decide relations and visibility, by the effect they count.
constexpr auto kConcealed = CRoleSprite::kStealth;      ///< counter 0: not seen at all
constexpr auto kStealthed = CRoleSprite::kWalkOverride; ///< counter 2: seen only within the detection range
constexpr auto kDetecting = CRoleSprite::kMarkB;        ///< counter 3: sees stealthed characters farther
constexpr auto kPvPFlagged = CRoleSprite::kLabelMarkA;  ///< counter 11: open to PvP
constexpr auto kPvPImmune = CRoleSprite::kProtected;    ///< counter 12: never a PvP target
constexpr auto kCampPvPFlagged = CRoleSprite::kMarkE;   ///< counter 15: open to PvP against other camps

constexpr std::int32_t kLastCamp = 14;
constexpr float kDetectionRange = 30.0f;
constexpr float kSameCampBattlegroundRange = 10000.0f;
constexpr std::int32_t kMostListening = 500;
constexpr float kHigherLevelFactor = 5.0f;
constexpr float kLowerLevelFactor = 3.0f;
constexpr float kPickupEnter = 12.0f;
constexpr float kPickupLeave = 18.0f;

bool IsNpcClass(std::int32_t objectClass)
{
    return objectClass == kObjectClass_Npc || objectClass == kObjectClass_Gatherable;
}

bool HasCamp(std::int32_t objectClass)
{
    return objectClass == kObjectClass_Player || IsNpcClass(objectClass);
}

/// The server an object lives on: the upper half of its id.
std::int32_t ServerOf(std::int32_t objectId)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(objectId) >> 16);
}

float Distance(const CSkVector3& a, const CSkVector3& b)
{
    return (a - b).Magnitude();
}

} // namespace

// ---- relations: PvP, camps, guild names and display flags
// ------------------------------------------------------------

void CGameMain::SetPKMode(std::int32_t mode)
{
    if (mode != -1) {
        const char* key = nullptr;
        const char* color = "|cffff0000";
        switch (mode) {
        case 0:
            if (m_relations.pkMode != 0) {
                key = "SYS_PK_TYPE1";
                color = "|cff00ff00";
            }
            break;
        case 1: key = "SYS_PK_TYPE2"; break;
        case 2: key = "SYS_PK_TYPE3"; break;
        case 3: key = "SYS_PK_TYPE4"; break;
        default: break;
        }
        if (key != nullptr)
            SendSystemMessageF("%s%s%s", color, GameData().GetString(key), "|r");
        m_relations.pkMode = mode;
    }

    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return;
    const std::int32_t pkMode = m_relations.pkMode;
    const std::int32_t playerGuild = player->GetGuildId();
    for (const auto& [id, sprite] : GetSpriteMap()) {
        if (sprite == nullptr || sprite->GetObjectClass() != kObjectClass_Player ||
            ServerOf(sprite->GetId()) != ServerOf(player->GetId()))
            continue;
        bool hostile = false;
        if (sprite == player)
            hostile = false;
        else if (sprite->IsPartyMember())
            hostile = pkMode == 1;
        else if (playerGuild > 0 && playerGuild == sprite->GetGuildId())
            hostile = pkMode == 1 || pkMode == 2;
        else
            hostile = pkMode != 0;
        if (hostile == sprite->IsPkHostile())
            continue;
        sprite->SetPkHostile(hostile);
        RefreshHealthBar(sprite);
    }
}

void CGameMain::RefreshGuildRelations()
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return;
    const std::int32_t own = GuildWarId(player->GetGuildId());
    std::set<std::int32_t> enemies;
    for (const GuildWarDeclaration& war : NetCli_Guild::GetGuildWarList()) {
        if (war.GuildA == own)
            enemies.insert(war.GuildB);
        else if (war.GuildB == own)
            enemies.insert(war.GuildA);
    }
    for (const auto& [id, sprite] : GetSpriteMap()) {
        if (sprite == nullptr || sprite == player || sprite->GetObjectClass() != kObjectClass_Player)
            continue;
        const bool enemy = sprite->GetGuildId() != 0 && enemies.contains(GuildWarId(sprite->GetGuildId()));
        sprite->SetPkMark80(enemy);
        RefreshHealthBar(sprite);
    }
}

bool CGameMain::IsPvPTarget(CRoleSprite* sprite) const
{
    if (sprite == nullptr)
        return false;
    if (m_relations.pkMode != 0)
        return true;
    if (sprite->GetGuildId() != 0) {
        const std::int32_t guild = GuildWarId(sprite->GetGuildId());
        for (const GuildWarDeclaration& war : NetCli_Guild::GetGuildWarList())
            if (war.GuildA == guild || war.GuildB == guild)
                return true;
    }
    return sprite->GetCounter(kPvPFlagged) > 1;
}

void CGameMain::RefreshPvPFlags()
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return;
    const bool playerFlagged = player->GetCounter(kPvPFlagged) > 0;
    const bool playerCampFlagged = player->GetCounter(kCampPvPFlagged) > 0;
    const std::int32_t playerCamp = player->GetCampId();
    for (const auto& [id, sprite] : GetSpriteMap()) {
        if (sprite == nullptr || sprite->GetObjectClass() != kObjectClass_Player)
            continue;
        const bool flagged = sprite->GetCounter(kPvPFlagged) > 0;
        const std::int32_t camp = sprite->GetCampId();
        bool hostile = false;
        if (sprite == player || sprite->IsPartyMember() || sprite->GetCounter(kPvPImmune) > 0)
            hostile = false;
        else if (GetZonePKFlag())
            hostile = playerFlagged && flagged;
        else if ((sprite->GetCounter(kCampPvPFlagged) > 0 && playerCamp > 0) || (playerCampFlagged && camp > 0) ||
                 (playerFlagged && camp > 0) || (flagged && playerCamp > 0))
            hostile = true;
        else if (camp == 0 && playerCamp == 0)
            hostile = playerFlagged && flagged;
        if (hostile == sprite->IsPvPHostile())
            continue;
        sprite->SetPkMark40(hostile);
        RefreshHealthBar(sprite);
    }
}

void CGameMain::SetCampID(CRoleSprite* sprite, std::int32_t campId, bool force)
{
    if (sprite == nullptr || (!force && campId == sprite->GetCampId()))
        return;
    if (!HasCamp(sprite->GetObjectClass()))
        return;
    sprite->SetCampId(campId);
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return;
    if (sprite == player) {
        for (const auto& [id, other] : GetSpriteMap())
            if (other != nullptr && other != player && HasCamp(other->GetObjectClass()))
                SetCampID(other, other->GetCampId(), true);
        return;
    }
    const GameObjDbStructEx* table = CNetGlobal::GetObj(m_units.campRelationTable);
    if (!IsKind(table, ObjectKind::Camp))
        return;
    const std::int32_t row = std::clamp(player->GetCampId(), 0, kLastCamp);
    const std::int32_t column = std::clamp(campId, 0, kLastCamp);
    const std::int8_t relation = table->Camp.CampRelation[row][column];
    bool enemy = relation == 1 || relation == 2 || relation == 3;
    bool attackable = relation == 3;
    if (IsNpcClass(sprite->GetObjectClass())) {
        // Peaceful NPCs that never search for foes can not be attacked, whatever their camp.
        if (const GameObjDbStructEx* record = CNetGlobal::GetObj(sprite->GetObject());
            IsNPC(record) && record->NPC.SearchRange == 0)
            attackable = false;
    }
    sprite->SetHostile(enemy);
    sprite->SetAttackable(attackable);
    RefreshHealthBar(sprite);
}

void CGameMain::SetSpriteGuild(CRoleSprite* sprite, std::int32_t guildId)
{
    if (sprite == nullptr || sprite->GetGuildId() == guildId || sprite->GetObjectClass() != kObjectClass_Player)
        return;
    sprite->SetGuildId(guildId);
    if (sprite == GetPlayerSprite())
        if (CGuildFrame* guild = CGuildFrame::GetInstance())
            guild->ForgetBoard();
    ShowGuildName(*sprite);
    RefreshGuildRelations();
}

void CGameMain::SetCampRelationTable(std::int32_t objectId)
{
    if (objectId == m_units.campRelationTable)
        return;
    m_units.campRelationTable = objectId;
    if (CRoleSprite* player = GetPlayerSprite())
        SetCampID(player, player->GetCampId(), true);
}

void CGameMain::RefreshGuildNames(std::int32_t guildId)
{
    for (const auto& [id, sprite] : GetSpriteMap()) {
        if (sprite == nullptr || sprite->GetGuildId() != guildId)
            continue;
        ShowGuildName(*sprite);
    }
}

void CGameMain::RefreshGuildFlags(std::int32_t guildId, std::int32_t insignia, std::int32_t insigniaColor1,
                                  std::int32_t insigniaColor2, std::int32_t banner, std::int32_t bannerColor1,
                                  std::int32_t bannerColor2)
{
    const ObjectDataClass& data = GameData();
    const std::uint32_t insigniaColors[2] = {static_cast<std::uint32_t>(insigniaColor1),
                                             static_cast<std::uint32_t>(insigniaColor2)};
    const std::uint32_t bannerColors[2] = {static_cast<std::uint32_t>(bannerColor1),
                                           static_cast<std::uint32_t>(bannerColor2)};
    for (const auto& [id, sprite] : GetSpriteMap()) {
        if (sprite == nullptr || sprite->GetGuildId() != guildId || sprite->GetCarriedItem() == 0)
            continue;
        sprite->SetGuildFlag(sprite->GetCarriedItem(), data.GetGuildFlagInsigniaType(insignia), insigniaColors,
                             data.GetGuildFlagBannerType(banner), bannerColors, false);
    }
}

// The guild's name is the line under the sprite's name, apart from the title over it: a player shows both.
void CGameMain::ShowGuildName(CRoleSprite& sprite)
{
    if (sprite.GetGuildId() == 0 || !GetGuildVisible()) {
        sprite.SetGuildText(nullptr);
        return;
    }
    sprite.SetGuildText(NetCli_GuildChild::GetGuildName(sprite.GetGuildId()));
    sprite.SetGuildVisible(true);
}

void CGameMain::RefreshHealthBar(CRoleSprite* sprite)
{
    ObjectBloodBar* bars = ObjectBloodBar::GetInstance();
    if (sprite != nullptr && bars != nullptr)
        bars->UpdateColors(sprite->GetId());
}

// ---- stealth detection and proximity pick-up
// -------------------------------------------------------------------------

void CGameMain::UpdateStealthVisibility()
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return;
    const bool inBattleground = IsInBattleground();
    const float listening =
        player->GetCounter(kDetecting) >= 1
            ? static_cast<float>(std::clamp(GameData().GetSysKeyValue("Listening"), 0, kMostListening))
            : 0.0f;
    for (const auto& [id, sprite] : GetSpriteMap()) {
        if (sprite == nullptr)
            continue;
        if (sprite->GetCounter(kConcealed) >= 1) {
            sprite->SetHidden(true);
            sprite->SetStealthed(false);
            continue;
        }
        if (sprite->GetCounter(kStealthed) < 1) {
            sprite->SetHidden(false);
            sprite->SetStealthed(false);
            continue;
        }
        sprite->SetStealthed(true);
        if (sprite == player) {
            sprite->SetHidden(false);
            continue;
        }
        float range = kSameCampBattlegroundRange;
        if (!inBattleground || player->GetCampId() != sprite->GetCampId()) {
            const auto levels = static_cast<float>(player->GetLevel() - sprite->GetLevel());
            range = kDetectionRange + listening + levels * (levels > 0.0f ? kHigherLevelFactor : kLowerLevelFactor);
        }
        sprite->SetHidden(Distance(player->GetPosition(), sprite->GetPosition()) >= range);
    }
    if (player->GetTarget() != nullptr && player->GetTarget()->IsHidden())
        SetPlayerTarget(nullptr);
}

void CGameMain::UpdateProximityPickup()
{
    CRoleSprite* player = GetPlayerSprite();
    if (player == nullptr)
        return;
    const CSkVector3 reference = player->GetRootMount()->GetPosition();
    for (const auto& [id, sprite] : GetSpriteMap()) {
        if (sprite == nullptr || !sprite->HasPickupMark())
            continue;
        const float distance = Distance(reference, sprite->GetPosition());
        if (sprite->IsInPickupRange() && distance > kPickupLeave) {
            sprite->SetInPickupRange(false);
        } else if (!sprite->IsInPickupRange() && distance < kPickupEnter) {
            sprite->SetInPickupRange(true);
            NetCli_Item::SL_GetGroundItem(sprite->GetId(), -1);
        }
    }
}
