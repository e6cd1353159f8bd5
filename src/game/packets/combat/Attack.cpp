#include "game/packets/combat/Attack.h"

#include "engine/animation/EntityProbes.h"
#include "engine/math/Vector3.h"
#include "game/packets/WorldModuleSupport.h"
#include "game/packets/social/Party.h"
#include "game/shell/GameMain.h"
#include "game/sprites/CombatFxManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/skills/CombatMeter.h"
#include "game/windows/social/SocialFrame.h"
#include "gamedata/role/RoleDataEx.h"

#include <algorithm>
#include <cmath>

using namespace world_packets;

namespace {

constexpr float kTravelling = 0.01f;
constexpr float kCorpseProbe = 25.0f;
constexpr float kCorpseDistance = 10.0f;
constexpr float kCorpseHeight = 4.0f;
constexpr std::int32_t kDeathTimerKey = 12;
constexpr float kDeathTimerSeconds = 0.5f;
constexpr std::int32_t kResurrectAction = 14;
constexpr std::int32_t kMeleeHitEvent = 1;

constexpr const char* kYellow = "|cFFF4F021%s|r";
constexpr const char* kRed = "|cFFF40F11%s|r";

/// What a hit type shows: its chat key, whether its line is always yellow, and its combat meter type.
struct HitTypeRow {
    const char* key;
    bool alwaysYellow;
    const char* meterType;
};

constexpr HitTypeRow kHitTypes[] = {
    {"SYS_COMBAT_ATTACK_MISS", true, "MISS"},
    {"SYS_COMBAT_ATTACK_DODGE", true, "DODGE"},
    {"SYS_COMBAT_ATTACK_HALF", false, "HALF"},
    {"SYS_COMBAT_ATTACK_NORMAL", false, "NORMAL"},
    {"SYS_COMBAT_ATTACK_DOUBLE", false, "DOUBLE"},
    {"SYS_COMBAT_ATTACK_TRIPLE", false, "TRIPLE"},
    {"SYS_COMBAT_ATTACK_HITBACK", false, "HITBACK"},
    {"SYS_COMBAT_ATTACK_IMMUNE", true, "MISS"},
    {"SYS_COMBAT_ATTACK_NORMAL", false, "NORMAL"}, // the damage part of an absorbed hit
    {"SYS_COMBAT_ATTACK_SHIELD_BLOCK", false, "SHIELD_BLOCK"},
};
constexpr const char* kAbsorbKey = "SYS_COMBAT_ATTACK_ABSORB";

constexpr const char* kResourceTexts[] = {"SYS_HEALTH", "SYS_MANA", "SYS_FURY", "SYS_CONCENTRATION", "SYS_VIGOR"};

// The reaction times that the role data's values 7020 to 7030 read.
constexpr std::int32_t kReactionBase = 7020;

NetCli_AttackChild* Child()
{
    return NetCli_AttackChild::GetInstance();
}

template <GamePacket Record, class Handler>
void On(Handler handler)
{
    RegisterPacket<Record>([handler](int, const Record& packet) {
        if (NetCli_AttackChild* child = Child())
            handler(*child, packet);
    });
}

void StampReaction(std::int32_t valueId)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    role.Attr().TimeStamps[static_cast<std::size_t>(valueId - kReactionBase)] = RoleDataEx::GetClock();
}

/// The role value of a hit on the player, 0 for none.
std::int32_t ReactionAsTarget(AttackHitType type)
{
    switch (type) {
    case AttackHitType::Dodge: return 7020;
    case AttackHitType::Half: return 7022;
    case AttackHitType::Double: return 7026;
    default: return 0;
    }
}

/// The role value of the player's own swing, 0 for none.
std::int32_t ReactionAsAttacker(AttackHitType type)
{
    switch (type) {
    case AttackHitType::Miss: return 7021;
    case AttackHitType::Dodge: return 7024;
    case AttackHitType::Half: return 7023;
    case AttackHitType::Double: return 7025;
    case AttackHitType::ShieldBlock: return 7029;
    default: return 0;
    }
}

/// Standing up from sitting or lying: the actions of channel 1 that a swing ends, and what follows them.
std::int32_t StandUpAction(std::int32_t action)
{
    switch (action) {
    case 6:
    case 7: return 8;
    case 9:
    case 10: return 11;
    case 148:
    case 149: return 150;
    default: return 0;
    }
}

void StandUp(CRoleSprite& sprite)
{
    if (const std::int32_t next = StandUpAction(sprite.GetActionState(CRoleSprite::kChannelMain)))
        sprite.PlayAction(next, CRoleSprite::kChannelMain, false, nullptr);
}

void CombatLine(const char* key, bool yellow, std::string_view source, std::string_view target, std::int32_t value,
                std::int32_t second)
{
    // The line is at most 1023 bytes, as its buffer holds.
    std::string line = FormatText(yellow ? kYellow : kRed, Text(key)).substr(0, 1023);
    SendCombatMessage(line, source, target, {}, 0, value, second);
}

void MeterEntry(std::string_view attacker, std::string_view target, const char* type, std::int32_t amount)
{
    if (CCombatMeter* meter = CCombatMeter::GetInstance())
        meter->AddDamage(attacker, target, "ATTACK", type, amount);
}

void ApplyVitals(CRoleSprite& sprite, std::int32_t hp, std::int32_t mp, std::int32_t sp, std::int32_t spSub,
                 bool maxima)
{
    std::int32_t bars[2] = {};
    if (CGameMain* game = Game())
        game->GetPowerBarValues(&sprite, mp, sp, spSub, bars);
    if (maxima) {
        sprite.SetMaxHP(hp);
        sprite.SetMaxMP(bars[0]);
        sprite.SetMaxSP(bars[1]);
    } else {
        sprite.SetHP(hp);
        sprite.SetMP(bars[0]);
        sprite.SetSP(bars[1]);
    }
}

} // namespace

void ReplaceToken(std::string& text, std::string_view token, std::string_view value)
{
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

std::string SendCombatMessage(std::string_view templateText, std::string_view sourceName, std::string_view targetName,
                              std::string_view skillName, std::int32_t resourceKind, std::int32_t value,
                              std::int32_t secondValue)
{
    if (templateText.empty())
        return {};
    const std::string first = FormatText("|cFFFF6600%d|r", value);
    const std::string second = FormatText("|cFFFF6600%d|r", secondValue);
    // A kind outside the table has no text.
    const std::string resource =
        resourceKind >= 0 && resourceKind < static_cast<std::int32_t>(std::size(kResourceTexts))
            ? Text(kResourceTexts[resourceKind])
            : std::string();
    std::string line(templateText);
    ReplaceToken(line, "[$SN]", sourceName);
    ReplaceToken(line, "[$TN]", targetName);
    ReplaceToken(line, "[$MN]", skillName);
    ReplaceToken(line, "[$VA]", first);
    ReplaceToken(line, "[$AT]", resource);
    ReplaceToken(line, "[$AB]", second);
    ChatLine("CHAT_MSG_COMBAT", line);
    return line;
}

void NetCli_Attack::_Init()
{
    using C = NetCli_AttackChild;
    On<PG_Attack_LtoC_AttackResult>([](C& c, const auto& p) { c.R_AttackResult(p); });
    On<PG_Attack_LtoC_Dead>([](C& c, const auto& p) { c.R_Dead(p); });
    On<PG_Attack_LtoC_Resurrection>([](C& c, const auto& p) { c.R_Resurrection(p.GItemID); });
    On<PG_Attack_LtoC_SetHPMPSP>([](C& c, const auto& p) { c.R_SetHPMPSP(p.unitId, p.hp, p.mp, p.sp, p.spSub); });
    On<PG_Attack_LtoC_SetMaxHPMPSP>([](C& c, const auto& p) { c.R_SetMaxHPMPSP(p.unitId, p.hp, p.mp, p.sp, p.spSub); });
    On<PG_Attack_LtoC_AttackNotify>([](C& c, const auto& p) { c.R_AttackNotify(p.kind); });
    On<PG_Attack_LtoC_PartyMemberHPMPSP>(
        [](C& c, const auto& p) { c.R_PartyMemberHPMPSP(p.unitId, p.hp, p.mp, p.sp, p.spSub); });
    On<PG_Attack_LtoC_PartyMemberMaxHPMPSP>(
        [](C& c, const auto& p) { c.R_PartyMemberMaxHPMPSP(p.unitId, p.hp, p.mp, p.sp, p.spSub); });
    On<PG_Attack_LtoC_SetTarget>([](C& c, const auto& p) { c.R_SetTarget(p.GItemID, p.value); });
    On<PG_Attack_LtoC_AttackMode>([](C& c, const auto& p) { c.R_AttackMode(p.GItemID, p.bits != 0); });
    On<PG_Attack_LtoC_SetPKType>([](C& c, const auto& p) { c.R_SetPKType(p.value); });
}

bool NetCli_Attack::SL_StartAttack(std::int32_t targetGItemID)
{
    auto packet = NewPacket<PG_Attack_CtoL_StartAttack>();
    packet.GItemID = targetGItemID;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Attack::SL_EndAttack()
{
    return SendPacket(NewPacket<PG_Attack_CtoL_EndAttack>(), PacketTarget::Local);
}

bool NetCli_Attack::SL_Resurrect(std::int32_t kind)
{
    auto packet = NewPacket<PG_Attack_CtoL_Resurrect>();
    packet.value = kind;
    return SendPacket(packet, PacketTarget::Local);
}

void NetCli_Attack::R_AttackResult(const PG_Attack_LtoC_AttackResult& packet)
{
    const auto type = static_cast<AttackHitType>(packet.hitType);
    DebugLine(2, "R_AttackResult AttackID=%d UnderAttackID=%d DamageHP=%d Type=%d AttackHandTypeENUM=%d",
              packet.attackerGItemID, packet.targetGItemID, packet.damage, packet.hitType, packet.handType);
    CGameMain* game = Game();
    CRoleSprite* player = PlayerSprite();
    CRoleSprite* attacker = FindSprite(packet.attackerGItemID);
    CRoleSprite* target = FindSprite(packet.targetGItemID);
    const CRoleSprite* pet = player != nullptr ? player->GetPet() : nullptr;
    // Both come from the server: the difference is worked out wide, so that no pair of them overflows.
    const auto absorbed = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{packet.damageBeforeAbsorb} - packet.damage, INT32_MIN, INT32_MAX));
    if (attacker == nullptr || target == nullptr || game == nullptr)
        return;

    if (attacker == player)
        game->DismountForAction();
    else
        attacker->Dismount();

    if ((attacker->GetObjectClass() == kObjectClass_Npc || attacker->GetObjectClass() == kObjectClass_Gatherable) &&
        attacker->GetMoveTimeLeft() < kTravelling && attacker->GetFollowTarget() == nullptr) {
        attacker->SetTargetFacing(0.0f, 0.0f, 0.0f);
        attacker->SetFacing(target->GetPosition() - attacker->GetPosition(), false, false);
    }
    if ((attacker->GetStateBitsF() & CRoleSprite::kStateHidden) != 0)
        return;

    if (type != AttackHitType::Miss) {
        StandUp(*attacker);
        StandUp(*target);
    }

    if (CombatFxManager* fx = CombatFxManager::GetInstance()) {
        if (CombatFxBinding* binding = fx->CreateBinding()) {
            CRoleSprite* acting = attacker;
            acting->SetAttacking(true);
            acting->PlayAttackMotion(packet.handType == kSecondHandAttack, binding->sink.Get(), false);
            binding->kind = CombatFxBinding::kMelee;
            binding->attackerId = packet.attackerGItemID;
            binding->targetId = packet.targetGItemID;
            binding->resultType = packet.hitType;
            binding->damage = packet.damage;
            binding->hand = packet.handType == kSecondHandAttack ? 1 : 0;
            fx->BindHitEvent(binding, kMeleeHitEvent);
        }
    }

    if (target == player) {
        if (game->GetPlayerTarget() == nullptr)
            game->SetPlayerTarget(attacker);
        if (const std::int32_t id = ReactionAsTarget(type))
            StampReaction(id);
    } else if (attacker == player) {
        if (const std::int32_t id = ReactionAsAttacker(type))
            StampReaction(id);
    }

    const bool known = packet.hitType >= 0 && packet.hitType < static_cast<std::int32_t>(std::size(kHitTypes));
    if (!known)
        return;
    const HitTypeRow& row = kHitTypes[packet.hitType];
    const std::string attackerName = attacker->GetName();
    const std::string targetName = target->GetName();
    const bool playerInvolved = player != nullptr && (target == player || attacker == player);
    const bool petInvolved = pet != nullptr && (target == pet || attacker == pet);
    if (playerInvolved || petInvolved) {
        const bool yellow = row.alwaysYellow || target != player;
        if (type == AttackHitType::Absorb) {
            if (absorbed > 0)
                CombatLine(kAbsorbKey, true, attackerName, targetName, packet.damage, absorbed);
            if (packet.damage > 0)
                CombatLine(row.key, yellow, attackerName, targetName, packet.damage, absorbed);
        } else if (type == AttackHitType::Miss) {
            CombatLine(row.key, yellow, attackerName, targetName, 0, 0);
        } else {
            CombatLine(row.key, yellow, attackerName, targetName, packet.damage, absorbed);
        }
    }

    const bool partyInvolved = NetCli_PartyChild::IsPartyMemberName(attackerName.c_str()) ||
                               NetCli_PartyChild::IsPartyMemberName(targetName.c_str());
    if (player != nullptr && (playerInvolved || petInvolved || partyInvolved)) {
        if (type == AttackHitType::Absorb) {
            if (absorbed > 0)
                MeterEntry(attackerName, targetName, "ABSORB", absorbed);
            if (packet.damage > 0)
                MeterEntry(attackerName, targetName, row.meterType, packet.damage);
        } else {
            MeterEntry(attackerName, targetName, row.meterType, packet.damage);
        }
    }
}

void NetCli_Attack::R_Dead(const PG_Attack_LtoC_Dead& packet)
{
    CGameMain* game = Game();
    if (game == nullptr)
        return;
    if (packet.deadGItemID == game->GetPlayerGItemID()) {
        ChatLine("CHAT_MSG_COMBAT", Text("SYS_COMBAT_DEATH"));
        if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance())
            bar->FailCasting(CCastingBarFrame::kAnySource);
        game->CancelCursorAction();
        game->OnPlayerDead((packet.flags & kDeadSelfReviveAllowed) != 0, packet.resurrectTime);
        CNetGlobal::GetPlayerRole().Base().BuffCount = 0;
        const CRoleSprite* killer = FindSprite(packet.killerOwnerGItemID);
        if (killer == nullptr)
            killer = FindSprite(packet.killerGItemID);
        if (killer != nullptr && killer->GetObjectClass() == kObjectClass_Player)
            if (CUI_Socal* social = CUI_Socal::GetInstance())
                social->RecordKiller(killer->GetDatabaseId(), killer->GetName().c_str());
    }
    CRoleSprite* sprite = FindSprite(packet.deadGItemID);
    if (sprite == nullptr)
        return;
    CRoleSprite* carrier = sprite->GetRootMount();
    sprite->SetHP(0);
    sprite->EndCasting();
    sprite->SetCastingTime(0.0f, 0.0f);
    CSkVector3 corpse(packet.x, packet.y, packet.z);
    if (carrier->HasGravity() && GetSpriteCollisionContainer() != nullptr)
        corpse.y = SkEntity_FindGroundHeight(corpse, reinterpret_cast<ISkObject*>(GetSpriteCollisionContainer()),
                                             kCorpseProbe, 0.0f);
    const CSkVector3& at = carrier->GetPosition();
    if ((corpse - at).Magnitude() > kCorpseDistance || std::fabs(corpse.y - at.y) > kCorpseHeight)
        carrier->SetPosition(corpse);
    // The fall comes half a second after the death; a dead sprite still takes this one action.
    sprite->QueueAction(kDeathTimerKey, kDeathTimerSeconds);
    sprite->SetDead(true);
    const bool byPlayer =
        packet.killerOwnerGItemID == game->GetPlayerGItemID() || packet.killerGItemID == game->GetPlayerGItemID();
    if (byPlayer && sprite->GetObjectClass() == kObjectClass_Player)
        if (CUI_Socal* social = CUI_Socal::GetInstance())
            social->RecordRevenge(sprite->GetDatabaseId(), sprite->GetName().c_str());
}

void NetCli_Attack::R_Resurrection(std::int32_t GItemID)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr)
        return;
    sprite->SetDead(false);
    sprite->SetFacing(sprite->GetFacing(), true, true);
    sprite->PlayAction(kResurrectAction, CRoleSprite::kChannelMain, false, nullptr);
    sprite->PlayAction(0, CRoleSprite::kChannelUpper, false, nullptr);
    sprite->PlayAction(0, CRoleSprite::kChannelOneShot, false, nullptr);
    if (sprite == PlayerSprite()) {
        ChatLine("CHAT_MSG_COMBAT", Text("SYS_COMBAT_RESURRECTION"));
        if (CGameMain* game = Game())
            game->OnPlayerAlive();
    }
}

void NetCli_Attack::R_SetHPMPSP(std::int32_t GItemID, std::int32_t hp, std::int32_t mp, std::int32_t sp,
                                std::int32_t spSub)
{
    if (IsPlayer(GItemID)) {
        RoleBaseBlock& base = CNetGlobal::GetPlayerRole().Base();
        base.HP = static_cast<float>(hp);
        base.MP = static_cast<float>(mp);
        base.SP = static_cast<float>(sp);
        base.SubSP = static_cast<float>(spSub);
    }
    if (CRoleSprite* sprite = FindSprite(GItemID))
        ApplyVitals(*sprite, hp, mp, sp, spSub, false);
}

void NetCli_Attack::R_SetMaxHPMPSP(std::int32_t GItemID, std::int32_t maxHP, std::int32_t maxMP, std::int32_t maxSP,
                                   std::int32_t maxSPSub)
{
    if (CRoleSprite* sprite = FindSprite(GItemID))
        ApplyVitals(*sprite, maxHP, maxMP, maxSP, maxSPSub, true);
}

void NetCli_Attack::R_PartyMemberHPMPSP(std::int32_t DBID, std::int32_t hp, std::int32_t mp, std::int32_t sp,
                                        std::int32_t spSub)
{
    if (RaidMemberEntry* member = NetCli_PartyChild::GetRaidMemberByDBID(DBID))
        ApplyVitals(*member->sprite, hp, mp, sp, spSub, false);
    else
        NetCli_PartyChild::StorePendingMemberValues(DBID, hp, mp, sp, spSub);
    CGameMain* game = Game();
    if (CRoleSprite* sprite = game != nullptr ? game->FindPartyMemberSpriteByDBID(DBID) : nullptr)
        ApplyVitals(*sprite, hp, mp, sp, spSub, false);
}

void NetCli_Attack::R_PartyMemberMaxHPMPSP(std::int32_t DBID, std::int32_t maxHP, std::int32_t maxMP,
                                           std::int32_t maxSP, std::int32_t maxSPSub)
{
    if (RaidMemberEntry* member = NetCli_PartyChild::GetRaidMemberByDBID(DBID))
        ApplyVitals(*member->sprite, maxHP, maxMP, maxSP, maxSPSub, true);
    else
        NetCli_PartyChild::StorePendingMemberMaxValues(DBID, maxHP, maxMP, maxSP, maxSPSub);
    CGameMain* game = Game();
    if (CRoleSprite* sprite = game != nullptr ? game->FindPartyMemberSpriteByDBID(DBID) : nullptr)
        ApplyVitals(*sprite, maxHP, maxMP, maxSP, maxSPSub, true);
}

void NetCli_Attack::R_SetTarget(std::int32_t GItemID, std::int32_t targetGItemID)
{
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite == nullptr ||
        (sprite->GetObjectClass() != kObjectClass_Npc && sprite->GetObjectClass() != kObjectClass_Gatherable))
        return;
    sprite->SetTarget(targetGItemID != 0 ? FindSprite(targetGItemID) : nullptr);
}

void NetCli_Attack::R_AttackMode(std::int32_t GItemID, bool on)
{
    // The player's own attack mode is the client's.
    CRoleSprite* sprite = FindSprite(GItemID);
    if (sprite != nullptr && sprite != PlayerSprite())
        sprite->SetAttacking(on);
}

void NetCli_Attack::R_SetPKType(std::int32_t type)
{
    // The game main object shows and keeps the type and marks the other players' hostility again.
    if (CGameMain* game = Game())
        game->SetPKMode(type);
}

void NetCli_Attack::R_AttackNotify(std::int32_t kind)
{
    static constexpr const char* kNotices[] = {"開啟攻擊", "目標不可攻擊", "目標不存在"};
    if (kind >= 0 && kind < static_cast<std::int32_t>(std::size(kNotices)))
        DebugLine(2, kNotices[kind]);
}
