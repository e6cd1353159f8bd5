#include "game/packets/skills/Magic.h"
#include "game/windows/skills/ActionFrame.h"

#include "engine/animation/ACTActionEvents.h"
#include "engine/core/Numeric.h"
#include "game/packets/WorldModuleSupport.h"
#include "game/packets/combat/Attack.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/packets/social/Party.h"
#include "game/packets/world/Move.h"
#include "game/shell/GameMain.h"
#include "game/sprites/CombatFxManager.h"
#include "game/sprites/CombatTextEntry.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/hud/ScrollCombatTextFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/skills/CombatMeter.h"
#include "game/windows/skills/SkillBook.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace world_packets;

namespace {

constexpr std::int32_t kGroundTarget = 16;
constexpr std::int32_t kFlagNoCastingBar = 1 << 10;
constexpr std::int32_t kFlagNoCombatLines = 1 << 15;
constexpr std::int32_t kModeAutoAttack = 1 << 0;
constexpr std::int32_t kModeFloatName = 1 << 3;
constexpr std::int32_t kModeKeepFacing = 1 << 5;
constexpr std::int32_t kSettingBeneficial = 1 << 0;
constexpr std::int32_t kSettingPerOwner = 1 << 13;
constexpr std::int32_t kSettingQuiet = 1 << 19;
constexpr std::int32_t kSettingReportNoEffect = 1 << 28;
constexpr std::int32_t kEffectMountReacts = 1 << 21;
constexpr std::int32_t kHarmfulAssist = 7;
constexpr std::int32_t kMagicFuncNoLine = 7;
constexpr std::int32_t kCriticalReaction = 7025;
constexpr std::int32_t kReactionBase = 7020;
constexpr std::int32_t kCastingKind = 2;
constexpr std::int32_t kFloatingNameText = 23;
constexpr std::int32_t kMaxSpellTargets = 100;
constexpr std::int32_t kMaxAttackRecords = 1000;
constexpr std::int32_t kSpellHitEvent = 21;
constexpr std::int32_t kMeleeHitEvent = 1;
constexpr std::int32_t kSpecialAction = 15;
constexpr std::int32_t kMountReaction = 127;
constexpr std::int32_t kOneYear = 31536000;
constexpr std::size_t kPetSlots = 2;

constexpr const char* kYellow = "|cFFF4F021%s|r";
constexpr const char* kRed = "|cFFF40F11%s|r";
constexpr const char* kGreen = "|cFF05FF0F%s|r";

NetCli_MagicChild* Child()
{
    return NetCli_MagicChild::GetInstance();
}

template <GamePacket Record, class Handler>
void On(Handler handler)
{
    RegisterPacket<Record>([handler](int, const Record& packet) {
        if (NetCli_MagicChild* child = Child())
            handler(*child, packet);
    });
}

/// A list packet: its fixed part, then `count` elements that the packet must hold.
template <GamePacket Record, class Element, class Handler>
void OnList(std::int64_t maxCount, Handler handler)
{
    RegisterRawPacket(Record::kPGId, [maxCount, handler](int, ByteView bytes) {
        const std::optional<Record> head = ReadPacket<Record>(bytes);
        if (!head)
            return;
        const std::optional<std::vector<Element>> list =
            ReadPacketTail<Element>(bytes, sizeof(Record), head->count, maxCount);
        if (!list)
            return;
        if (NetCli_MagicChild* child = Child())
            handler(*child, *head, *list);
    });
}

const GameObjDbStructEx* Object(std::int32_t id)
{
    return CNetGlobal::GetObj(id);
}

const GameObjDbStructEx* Spell(std::int32_t id)
{
    const GameObjDbStructEx* record = Object(id);
    return IsMagicCollect(record) ? record : nullptr;
}

const GameObjDbStructEx* MagicBase(std::int32_t id)
{
    const GameObjDbStructEx* record = Object(id);
    return IsMagic(record) ? record : nullptr;
}

const GameObjDbStructEx* ImageOf(const GameObjDbStructEx* spell)
{
    const GameObjDbStructEx* image = spell != nullptr ? Object(spell->ImageID) : nullptr;
    return IsImage(image) ? image : nullptr;
}

CombatFxManager* Fx()
{
    return CombatFxManager::GetInstance();
}

CombatFxEntry* Entry(std::int32_t serial)
{
    CombatFxManager* fx = Fx();
    return fx != nullptr ? fx->FindEntry(serial) : nullptr;
}

/// A use of the entry: a use that is not the first clears its shot flag.
void Use(CombatFxEntry& entry)
{
    if (++entry.activeCount > 0)
        entry.shot = 0;
}

bool IsPlayerOrPet(const CRoleSprite* sprite)
{
    const CRoleSprite* player = PlayerSprite();
    return sprite != nullptr && player != nullptr && (sprite == player || sprite == player->GetPet());
}

/// A phase shown at once: it has arrived, the entry has shot, and the spell's effects or else its explosion play.
void StartPhaseNow(CombatFxEntry& entry, std::int32_t phase)
{
    CombatFxManager* fx = Fx();
    entry.MarkGroupArrived(phase);
    entry.shot = 1;
    fx->PlayShootEffect(entry.serial);
    if (!fx->PlaySpellEffects(entry.serial, phase))
        fx->PlayExplodeEffect(entry.serial, phase);
}

/// The caster's release motion carries the phase to its hit moment; without a free binding or a motion the phase
/// shows at once.
void ReleasePhase(CombatFxEntry& entry, CRoleSprite& caster, std::int32_t phase)
{
    CombatFxManager* fx = Fx();
    CombatFxBinding* binding = fx->CreateBinding();
    if (binding != nullptr && binding->sink && caster.PlayCastMotion(binding->sink.Get())) {
        // The spell's own hit moment, or else the blow's.
        const std::int32_t trigger = binding->sink->FindTrigger(kSpellHitEvent) != nullptr   ? kSpellHitEvent
                                     : binding->sink->FindTrigger(kMeleeHitEvent) != nullptr ? kMeleeHitEvent
                                                                                             : 0;
        if (trigger != 0) {
            binding->kind = CombatFxBinding::kSpellGroup;
            binding->serial = entry.serial;
            binding->group = phase;
            binding->attackerId = entry.casterId;
            fx->BindHitEvent(binding, trigger);
            return;
        }
    }
    if (binding != nullptr)
        binding->Hold();
    StartPhaseNow(entry, phase);
}

/// Standing up from sitting or lying, as a swing ends them.
void StandUp(CRoleSprite& sprite)
{
    std::int32_t next = 0;
    switch (sprite.GetActionState(CRoleSprite::kChannelMain)) {
    case 6:
    case 7: next = 8; break;
    case 9:
    case 10: next = 11; break;
    case 148:
    case 149: next = 150; break;
    default: return;
    }
    sprite.PlayAction(next, CRoleSprite::kChannelMain, false, nullptr);
}

void CombatLine(const char* key, const char* colour, const CRoleSprite& caster, const CRoleSprite& target,
                const std::string& skill, std::int32_t resource, std::int32_t value, std::int32_t second)
{
    const std::string line = FormatText(colour, Text(key)).substr(0, 1023);
    SendCombatMessage(line, caster.GetName(), target.GetName(), skill, resource, value, second);
}

void MeterEntry(bool heal, const CRoleSprite& caster, const CRoleSprite& target, const std::string& skill,
                const char* type, std::int32_t amount)
{
    CCombatMeter* meter = CCombatMeter::GetInstance();
    if (meter == nullptr)
        return;
    if (heal)
        meter->AddHeal(caster.GetName(), target.GetName(), skill, type, amount);
    else
        meter->AddDamage(caster.GetName(), target.GetName(), skill, type, amount);
}

/// The other side of a negative int, which MagicValueToInt keeps above INT_MIN.
std::int32_t Negate(std::int32_t value)
{
    return value == INT_MIN ? INT_MAX : -value;
}

/// The buff-time factor for a buff that O puts on T.
float BuffFactor(const CRoleSprite& target, std::int32_t targetId, std::int32_t ownerId, const CRoleSprite* owner)
{
    if (target.GetObjectClass() != kObjectClass_Player || ownerId == targetId)
        return 1.0f;
    if (owner == nullptr || owner->GetObjectClass() == kObjectClass_Player)
        return Net_GSrvConnect::GetBuffTimeFactor();
    return 1.0f;
}

/// A role-data buff record of that magic, and of that owner when the magic keeps one per owner.
bool MatchesBuff(const BuffEntry& buff, std::int32_t magicId, bool perOwner, std::int32_t ownerId)
{
    return buff.MagicID == magicId && (!perOwner || buff.OwnerID == ownerId);
}

int BuffCount(const RoleBaseBlock& base)
{
    return std::clamp<int>(base.BuffCount, 0, static_cast<int>(std::size(base.Buff)));
}

void RaiseCooldownEvents(bool skillBook)
{
    if (CActionFrame* actions = CActionFrame::GetInstance())
        actions->RaiseCooldownUpdate();
    else
        WorldEvent("ACTIONBAR_UPDATE_COOLDOWN");
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->UpdateCooldown();
    WorldEvent("EQUIPMENT_UPDATE_COOLDOWN");
    if (skillBook)
        RaiseSkillCooldownUpdate();
}

} // namespace

std::int32_t MagicValueToInt(float value)
{
    if (!std::isfinite(value))
        return 0;
    return FloatToInt(std::clamp(static_cast<double>(value), -double{INT_MAX}, double{INT_MAX}));
}

std::int32_t CooldownTenths(std::int32_t seconds)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{seconds} * 10, INT_MIN, INT_MAX));
}

void NetCli_Magic::_Init()
{
    using C = NetCli_MagicChild;
    On<PG_Magic_LtoC_BeginSpell>([](C& c, const auto& p) { c.R_BeginSpell(p); });
    On<PG_Magic_LtoC_EndSpell>([](C& c, const auto& p) { c.R_EndSpell(p.value); });
    On<PG_Magic_LtoC_BeginSpellResult>([](C& c, const auto& p) {
        if (p.result == 1)
            c.R_BeginSpellAccepted();
        else
            c.R_BeginSpellFailed();
    });
    OnList<PG_Magic_LtoC_MagicAttack, MagicAttackRecord>(
        kMaxAttackRecords, [](C& c, const auto& p, const auto& records) {
            c.R_MagicAttack(p.magicBaseId, p.resourceKind, p.serial, records);
        });
    OnList<PG_Magic_LtoC_MagicAssist, MagicAssistRecord>(
        kMaxAttackRecords,
        [](C& c, const auto& p, const auto& records) { c.R_MagicAssist(p.magicBaseId, p.serial, records); });
    On<PG_Magic_LtoC_SetBuffTime>([](C& c, const auto& p) { c.R_SetBuffTime(p.magicId, p.seconds, p.ownerGItemID); });
    On<PG_Magic_LtoC_SpellInterrupted>([](C& c, const auto& p) { c.R_SpellInterrupted(p.casterGItemID, p.serial); });
    On<PG_Magic_LtoC_SkillListChanged>([](C& c, const auto&) { c.R_SkillListChanged(); });
    On<PG_Magic_LtoC_AddBuff>(
        [](C& c, const auto& p) { c.R_AddBuff(p.targetGItemID, p.ownerGItemID, p.magicId, p.power, p.seconds); });
    On<PG_Magic_LtoC_UpdateBuff>(
        [](C& c, const auto& p) { c.R_UpdateBuff(p.targetGItemID, p.ownerGItemID, p.magicId, p.power, p.seconds); });
    On<PG_Magic_LtoC_RemoveBuff>(
        [](C& c, const auto& p) { c.R_RemoveBuff(p.targetGItemID, p.magicId, p.ownerGItemID); });
    // The server may name more targets than a phase keeps: the first hundred count, and the packet must hold them.
    RegisterRawPacket(PG_Magic_LtoC_SpellTargets::kPGId, [](int, ByteView bytes) {
        const std::optional<PG_Magic_LtoC_SpellTargets> head = ReadPacket<PG_Magic_LtoC_SpellTargets>(bytes);
        if (!head)
            return;
        const std::int64_t count = head->count < 0 ? head->count : std::min(head->count, kMaxSpellTargets);
        const auto ids = ReadPacketTail<std::int32_t>(bytes, sizeof(*head), count, kMaxSpellTargets);
        if (!ids)
            return;
        if (NetCli_MagicChild* child = Child())
            child->R_SpellTargets(head->serial, *ids);
    });
    On<PG_Magic_LtoC_ReleaseSpellUse>([](C& c, const auto& p) { c.R_ReleaseSpellUse(p.value); });
    On<PG_Magic_LtoC_InstantSpell>([](C& c, const auto& p) { c.R_InstantSpell(p); });
    On<PG_Magic_LtoC_CountSpellHit>([](C& c, const auto& p) { c.R_CountSpellHit(p.value); });
    On<PG_Magic_LtoC_MagicShieldInfo>(
        [](C& c, const auto& p) { c.R_MagicShieldInfo(p.attackerGItemID, p.targetGItemID, p.absorbed); });
    On<PG_Magic_LtoC_SetCooldown>(
        [](C& c, const auto& p) { c.R_SetCooldown(p.magicId, p.cooldown, p.globalCooldown); });
    On<PG_Magic_LtoC_PetCreated>(
        [](C& c, const auto& p) { c.R_PetCreated(p.petGItemID, p.petValue, p.petObjectId, p.slot); });
    On<PG_Magic_LtoC_PetDeleted>([](C& c, const auto& p) { c.R_PetDeleted(p.petGItemID, p.slot); });
    On<PG_Magic_LtoC_PetSkillEnabled>([](C& c, const auto& p) { c.R_PetSkillEnabled(p.slot, p.magicId, p.on != 0); });
    On<PG_Magic_LtoC_ResurrectRequest>([](C& c, const auto& p) { c.R_ResurrectRequest(p.GItemID); });
    On<PG_Magic_LtoC_ResetCooldown>([](C& c, const auto& p) { c.R_ResetCooldown(p.value); });
    On<PG_Magic_LtoC_IgnoredNotice>([](C& c, const auto&) { c.R_IgnoredNotice(); });
    OnList<PG_Magic_LtoC_PartyMemberBuffs, PartyBuffRecord>(
        static_cast<std::int64_t>(std::size(RoleBaseBlock{}.Buff)),
        [](C& c, const auto& p, const auto& buffs) { c.R_PartyMemberBuffs(p.memberDBID, buffs); });
    On<PG_Magic_LtoC_PlaySpecialAction>([](C& c, const auto& p) { c.R_PlaySpecialAction(p.GItemID); });
}

bool NetCli_Magic::_Release()
{
    return NetCli_MagicChild::Release();
}

// ---- Senders -----------------------------------------------------------------------------------------------------

bool NetCli_Magic::SL_BeginSpell(std::int32_t casterGItemID, std::int32_t targetGItemID, std::int32_t magicId,
                                 std::int32_t skillIndex)
{
    auto packet = NewPacket<PG_Magic_CtoL_BeginSpell>();
    packet.casterGItemID = casterGItemID;
    packet.magicId = magicId;
    packet.targetGItemID = targetGItemID;
    packet.skillIndex = skillIndex;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Magic::SL_BeginSpellAtPos(std::int32_t casterGItemID, float x, float y, float z, std::int32_t magicId,
                                      std::int32_t skillIndex)
{
    auto packet = NewPacket<PG_Magic_CtoL_BeginSpellAtPos>();
    packet.casterGItemID = casterGItemID;
    packet.magicId = magicId;
    packet.skillIndex = skillIndex;
    packet.x = x;
    packet.y = y;
    packet.z = z;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Magic::SL_CancelSpell()
{
    return SendPacket(NewPacket<PG_Magic_CtoL_CancelSpell>(), PacketTarget::Local);
}

bool NetCli_Magic::SL_ImplementAction(std::int32_t firstValue, std::int32_t magicId, std::int32_t targetGItemID,
                                      float x, float y, float z)
{
    auto packet = NewPacket<PG_Magic_CtoL_ImplementAction>();
    packet.targetGItemID = targetGItemID;
    packet.x = x;
    packet.y = y;
    packet.z = z;
    packet.firstValue = firstValue;
    packet.magicId = magicId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Magic::SL_CancelBuff(std::int32_t magicId)
{
    auto packet = NewPacket<PG_Magic_CtoL_CancelBuff>();
    packet.value = magicId;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Magic::SL_SetTP(std::int32_t magicId, std::int32_t skillIndex)
{
    auto packet = NewPacket<PG_Magic_CtoL_SetTP>();
    packet.magicId = magicId;
    packet.skillIndex = skillIndex;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Magic::SL_PetCommand(std::int32_t petGItemID, std::int32_t command, std::int32_t targetGItemID,
                                 std::int32_t magicId)
{
    auto packet = NewPacket<PG_Magic_CtoL_PetCommand>();
    packet.command = command;
    packet.targetGItemID = targetGItemID;
    packet.magicId = magicId;
    packet.petGItemID = petGItemID;
    return SendPacket(packet, PacketTarget::Local);
}

bool NetCli_Magic::SL_SetPetSkillAuto(std::int32_t petGItemID, std::int32_t magicId, bool on)
{
    auto packet = NewPacket<PG_Magic_CtoL_SetPetSkillAuto>();
    packet.petGItemID = petGItemID;
    packet.magicId = magicId;
    packet.on = on ? 1 : 0;
    return SendPacket(packet, PacketTarget::Local);
}

// ---- Casts -------------------------------------------------------------------------------------------------------

void NetCli_Magic::R_BeginSpell(const PG_Magic_LtoC_BeginSpell& packet)
{
    CRoleSprite* caster = FindSprite(packet.casterGItemID);
    const GameObjDbStructEx* spell = Spell(packet.magicId);
    CombatFxManager* fx = Fx();
    if (spell == nullptr || fx == nullptr)
        return;
    const bool atGround = spell->MagicCollect.TargetType == kGroundTarget;
    const std::int32_t targetId = atGround ? 0 : packet.targetGItemID;
    const CSkVector3 point = atGround ? CSkVector3(packet.x, packet.y, packet.z) : CSkVector3(0.0f, 0.0f, 0.0f);
    if (caster != nullptr && caster->IsHidden())
        return;

    // A cast that the server starts again keeps its entry.
    CombatFxEntry* entry = fx->FindEntry(packet.serial);
    if (entry == nullptr)
        entry = fx->CreateEntry(packet.serial);
    if (entry == nullptr)
        return;
    Use(*entry);
    entry->point = point;
    entry->spellId = packet.magicId;
    entry->casterId = packet.casterGItemID;
    entry->targetId = targetId;
    entry->castTime = packet.castTimeMs;
    if (caster == nullptr)
        return;

    CGameMain* game = Game();
    CRoleSprite* player = PlayerSprite();
    CRoleSprite* target = targetId != 0 ? FindSprite(targetId) : nullptr;
    // A buff on the player that makes it drop its target keeps the caster from becoming it.
    if (game != nullptr && target != nullptr && target == player && game->GetPlayerTarget() == nullptr &&
        !player->IsCounterOn(CRoleSprite::kMarkF))
        game->SetPlayerTarget(caster);

    if (caster->GetObjectClass() == kObjectClass_Npc || caster->GetObjectClass() == kObjectClass_Gatherable) {
        if (target == caster) {
            caster->SetFacingLocked(true);
        } else if (target != nullptr) {
            caster->SetTargetFacing(0.0f, 0.0f, 0.0f);
            caster->SetFacing(target->GetPosition() - caster->GetPosition(), false, false);
            caster->SetFacingLocked((spell->MagicCollect.Mode & kModeKeepFacing) != 0);
        } else {
            caster->SetFacingLocked(true);
            caster->SetTargetFacing(0.0f, 0.0f, 0.0f);
            caster->SetFacing(point - caster->GetPosition(), false, false);
        }
    }

    const bool timed = packet.castTimeMs > 0 && (spell->MagicCollect.Flag & kFlagNoCastingBar) == 0;
    caster->BeginCastEffects(packet.magicId, caster == player || packet.castTimeMs > 0);
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance(); bar != nullptr && caster == player && timed)
        bar->StartCasting(CCastingBarFrame::kSpellSource, GetDisplayName(spell).c_str(),
                          static_cast<float>(packet.castTimeMs) / 1000.0f);
    // The player's own timed cast is what cancelling the current action stops at the server.
    if (game != nullptr && caster == player && timed)
        game->BeginCastCountdown(game->GetClock() + packet.castTimeMs / 1000.0);
    if (timed)
        caster->SetCastingTime(static_cast<float>(packet.castTimeMs) / 1000.0f, 0.0f);

    const GameObjDbStructEx* image = ImageOf(spell);
    if (image != nullptr) {
        switch (CRoleSprite::GetMotionIdByName(image->Image.ShootMotion.View())) {
        case 39:
        case 40:
        case 42:
        case 43:
        case 81:
        case 82:
        case 85:
        case 86:
        case 89:
        case 90: fx->PlayShootEffect(packet.serial); break;
        default: break;
        }
    }
}

void NetCli_Magic::R_EndSpell(std::int32_t serial)
{
    CombatFxEntry* entry = Entry(serial);
    if (entry == nullptr)
        return;
    CRoleSprite* player = PlayerSprite();
    if (CRoleSprite* caster = FindSprite(entry->casterId)) {
        caster->EndCasting();
        caster->SetCastingTime(0.0f, 0.0f);
        if (caster->GetObjectClass() == kObjectClass_Npc || caster->GetObjectClass() == kObjectClass_Gatherable)
            caster->SetFacingLocked(false);
        if (caster == player) {
            if (CGameMain* game = Game()) {
                game->SetCursorAction(0, true);
                game->ResetCastState();
                game->ResetCastFlag();
                game->ResetCastEndTime();
            }
            if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance(); bar != nullptr && entry->castTime > 0)
                bar->StopCasting(CCastingBarFrame::kSpellSource);
        }
        if (CActionFrame* actions = CActionFrame::GetInstance();
            actions != nullptr && player != nullptr && caster == player->GetPet())
            actions->StartPetActionCooldown(entry->spellId);
        if (player != nullptr && caster == player->GetVehicle())
            NetCli_MoveChild::StartImplementCooldown(entry->casterId, entry->spellId);
    }
    entry->EndCast();
}

void NetCli_Magic::R_BeginSpellAccepted() {}

void NetCli_Magic::R_BeginSpellFailed()
{
    if (CGameMain* game = Game())
        game->SetCursorAction(0, true);
    if (CRoleSprite* player = PlayerSprite())
        player->EndCasting();
}

void NetCli_Magic::R_SpellInterrupted(std::int32_t casterGItemID, std::int32_t serial)
{
    CRoleSprite* caster = FindSprite(casterGItemID);
    if (CCastingBarFrame* bar = CCastingBarFrame::GetInstance();
        bar != nullptr && caster != nullptr && caster == PlayerSprite())
        bar->FailCasting(CCastingBarFrame::kSpellSource);
    R_EndSpell(serial);
}

void NetCli_Magic::R_SpellTargets(std::int32_t serial, const std::vector<std::int32_t>& targets)
{
    CombatFxEntry* entry = Entry(serial);
    if (entry == nullptr)
        return;
    Use(*entry);
    const GameObjDbStructEx* spell = Spell(entry->spellId);
    const GameObjDbStructEx* image = ImageOf(spell);
    if (spell == nullptr || image == nullptr)
        return;

    std::vector<std::int32_t> ids = targets;
    const std::int32_t showType = image->Image.MagicShowType;
    if ((showType == 0 || showType == 3) && ids.size() > 1)
        ids = {entry->targetId};
    std::int32_t phase = 0;
    if (spell->MagicCollect.TargetType == kGroundTarget) {
        phase = entry->AddHitGroup(0, nullptr, entry->point);
    } else {
        if (ids.empty())
            ids = {entry->targetId};
        phase = entry->AddHitGroup(static_cast<std::int32_t>(ids.size()), ids.data(), entry->point);
    }

    CRoleSprite* caster = FindSprite(entry->casterId);
    CGameMain* game = Game();
    if (caster != nullptr && caster == PlayerSprite() && (spell->MagicCollect.Mode & kModeAutoAttack) != 0 &&
        game != nullptr)
        game->StartAttack(FindSprite(entry->targetId));
    if ((spell->MagicCollect.Mode & kModeFloatName) != 0) {
        if (CScrollCombatTextFrame* frame = CScrollCombatTextFrame::GetInstance()) {
            CombatTextEntry text;
            text.kind = kFloatingNameText;
            text.text = GetDisplayName(spell);
            text.sourceId = entry->casterId;
            text.targetId = entry->targetId;
            frame->AddCombatText(text);
        }
    }
    if (caster == nullptr)
        return;
    ReleasePhase(*entry, *caster, phase);
}

void NetCli_Magic::R_InstantSpell(const PG_Magic_LtoC_InstantSpell& packet)
{
    CombatFxManager* fx = Fx();
    CombatFxEntry* entry = fx != nullptr ? fx->CreateEntry(packet.serial) : nullptr;
    if (entry == nullptr)
        return;
    entry->spellId = packet.magicId;
    entry->casterId = packet.casterGItemID;
    entry->targetId = packet.targetGItemID;
    entry->castTime = 0;
    if (Spell(packet.magicId) == nullptr)
        return;
    const std::int32_t phase = entry->AddHitGroup(1, &packet.targetGItemID, CSkVector3(packet.x, packet.y, packet.z));
    if (FindSprite(packet.casterGItemID) == nullptr)
        return;
    StartPhaseNow(*entry, phase);
}

void NetCli_Magic::R_CountSpellHit(std::int32_t serial)
{
    if (CombatFxEntry* entry = Entry(serial))
        ++entry->currentGroup;
}

void NetCli_Magic::R_ReleaseSpellUse(std::int32_t serial)
{
    if (CombatFxEntry* entry = Entry(serial)) {
        ++entry->currentGroup;
        --entry->activeCount;
    }
}

// ---- Results -----------------------------------------------------------------------------------------------------

void NetCli_Magic::R_MagicAttack(std::int32_t magicBaseId, std::int32_t resourceKind, std::int32_t serial,
                                 const std::vector<MagicAttackRecord>& records)
{
    CombatFxEntry* entry = Entry(serial);
    if (entry == nullptr)
        return;
    const GameObjDbStructEx* spell = Spell(entry->spellId);
    const GameObjDbStructEx* base = MagicBase(magicBaseId);
    if (spell == nullptr || base == nullptr) {
        DebugLine(0, "[R_MagicAttack magic's id error!!] MagicBaseID%d", magicBaseId);
        return;
    }
    const CRoleSprite* player = PlayerSprite();
    const bool quiet = (base->Magic.SettingFlag & kSettingQuiet) != 0;
    const bool lines = !quiet && (spell->MagicCollect.Flag & kFlagNoCombatLines) == 0;
    const std::string skill = GetDisplayName(spell);
    for (const MagicAttackRecord& record : records) {
        if (record.kind == static_cast<std::int32_t>(MagicResultKind::Skipped))
            continue;
        CRoleSprite* target = FindSprite(record.targetGItemID);
        if (target == nullptr || target->IsHidden())
            continue;
        const std::int32_t value = MagicValueToInt(record.value);
        // Both from the server: the difference is taken wide and then bounded as the values are.
        const std::int32_t absorbed = MagicValueToInt(
            static_cast<float>(std::clamp(double{record.valueBeforeAbsorb} - double{record.value}, -1e10, 1e10)));
        entry->RecordAttackResult(record.targetGItemID, record.kind, magicBaseId, resourceKind, value);
        if (record.kind == static_cast<std::int32_t>(MagicResultKind::Critical) && resourceKind == 0 &&
            record.value < 0.0f) {
            CNetGlobal::GetPlayerRole().Attr().TimeStamps[static_cast<std::size_t>(kCriticalReaction - kReactionBase)] =
                RoleDataEx::GetClock();
        }
        if (record.kind != static_cast<std::int32_t>(MagicResultKind::Miss))
            StandUp(*target);
        const CRoleSprite* caster = FindSprite(entry->casterId);
        if (caster == nullptr)
            continue;

        const bool self = target == caster;
        const bool concernsUs = IsPlayerOrPet(caster) || IsPlayerOrPet(target);
        const bool concernsParty = NetCli_PartyChild::IsPartyMemberName(caster->GetName().c_str()) ||
                                   NetCli_PartyChild::IsPartyMemberName(target->GetName().c_str());
        const bool meter = player != nullptr && !quiet && resourceKind == 0 && (concernsUs || concernsParty);
        const auto line = [&](const char* key, const char* colour, std::int32_t first, std::int32_t second) {
            if (lines && concernsUs)
                CombatLine(key, colour, *caster, *target, skill, resourceKind, first, second);
        };
        const auto damage = [&](const char* type, std::int32_t amount) {
            if (meter)
                MeterEntry(false, *caster, *target, skill, type, amount);
        };
        const auto healOrHit = [&](bool critical) {
            if (value > 0) {
                line(critical ? (self ? "SYS_COMBAT_MAGIC_HEAL_CRITIAL_SELF" : "SYS_COMBAT_MAGIC_HEAL_CRITIAL")
                              : (self ? "SYS_COMBAT_MAGIC_HEAL_SELF" : "SYS_COMBAT_MAGIC_HEAL"),
                     kGreen, value, 0);
                if (meter)
                    MeterEntry(true, *caster, *target, skill, critical ? "CRITIAL" : "NORMAL", value);
            } else {
                line(critical ? (self ? "SYS_COMBAT_MAGIC_CRITIAL_SELF" : "SYS_COMBAT_MAGIC_CRITIAL")
                              : (self ? "SYS_COMBAT_MAGIC_NORMAL_SELF" : "SYS_COMBAT_MAGIC_NORMAL"),
                     self ? kRed : kYellow, Negate(value), 0);
                damage(critical ? "CRITIAL" : "NORMAL", Negate(value));
            }
        };

        switch (static_cast<MagicResultKind>(record.kind)) {
        case MagicResultKind::Miss:
            line("SYS_COMBAT_MAGIC_MISS", kYellow, 0, 0);
            damage("MISS", Negate(value));
            break;
        case MagicResultKind::Normal:
            if (base->Magic.AtkCalType == kHarmfulAssist) {
                line("SYS_COMBAT_MAGIC_ASSIST_HARM", kRed, 0, 0);
                if (value > 0) {
                    if (meter)
                        MeterEntry(true, *caster, *target, skill, "NORMAL", value);
                } else {
                    damage("NORMAL", Negate(value));
                }
            } else {
                healOrHit(false);
            }
            break;
        case MagicResultKind::Critical: healOrHit(true); break;
        case MagicResultKind::NoEffect:
            // The flag asks for the line only; the meter counts the result as a miss either way.
            if ((base->Magic.SettingFlag & kSettingReportNoEffect) != 0)
                line("SYS_COMBAT_MAGIC_NOEFFECT", kYellow, 0, 0);
            damage("MISS", Negate(value));
            break;
        case MagicResultKind::Absorb:
            if (absorbed < 0) {
                line(self ? "SYS_COMBAT_MAGIC_ABSORB_SELF" : "SYS_COMBAT_MAGIC_ABSORB", kYellow, 0, Negate(absorbed));
                damage("ABSORB", Negate(absorbed));
            }
            if (value < 0) {
                line(self ? "SYS_COMBAT_MAGIC_NORMAL_SELF" : "SYS_COMBAT_MAGIC_NORMAL", self ? kRed : kYellow,
                     Negate(value), 0);
                damage("NORMAL", Negate(value));
            }
            break;
        case MagicResultKind::Parry: line("SYS_COMBAT_MAGIC_PARRY", kYellow, Negate(value), 0); break;
        case MagicResultKind::ShieldBlock: line("SYS_COMBAT_MAGIC_SHIELD_BLOCK", kYellow, 0, 0); break;
        case MagicResultKind::ResistOrDodge:
            if (base->Magic.EffectType == 0) {
                line("SYS_COMBAT_MAGIC_RESIST", kYellow, 0, 0);
                damage("RESIST", Negate(value));
            } else if (base->Magic.EffectType == 1) {
                line("SYS_COMBAT_MAGIC_DODGE", kYellow, 0, 0);
                damage("DODGE", Negate(value));
            }
            break;
        default: break;
        }
    }
}

void NetCli_Magic::R_MagicAssist(std::int32_t magicBaseId, std::int32_t serial,
                                 const std::vector<MagicAssistRecord>& records)
{
    CombatFxEntry* entry = Entry(serial);
    if (entry == nullptr)
        return;
    const GameObjDbStructEx* spell = Spell(entry->spellId);
    const GameObjDbStructEx* base = MagicBase(magicBaseId);
    if (spell == nullptr || base == nullptr) {
        DebugLine(0, "[R_MagicAssist magic's id error!!] MagicBaseID%d Serial%d", magicBaseId, serial);
        return;
    }
    const bool lines = base->Magic.MagicFunc != kMagicFuncNoLine && (base->Magic.SettingFlag & kSettingQuiet) == 0 &&
                       (spell->MagicCollect.Flag & kFlagNoCombatLines) == 0;
    const std::string skill = GetDisplayName(spell);
    const std::int32_t casterId = entry->casterId;
    for (const MagicAssistRecord& record : records) {
        if (record.kind == static_cast<std::int32_t>(MagicResultKind::Skipped))
            continue;
        CRoleSprite* target = FindSprite(record.targetGItemID);
        if (target == nullptr || target->IsHidden())
            continue;
        entry->RecordAssistResult(record.targetGItemID, record.kind, magicBaseId, record.buffPower, record.buffTime);
        const bool applied = record.kind == static_cast<std::int32_t>(MagicResultKind::Normal) ||
                             record.kind == static_cast<std::int32_t>(MagicResultKind::Critical);
        if (applied && record.buffTime != 0) {
            R_AddBuff(record.targetGItemID, casterId, magicBaseId, record.buffPower, record.buffTime);
            // The buff may have changed the sprites: look the target up again.
            target = FindSprite(record.targetGItemID);
            if (target == nullptr)
                continue;
            if ((base->Magic.Effect & kEffectMountReacts) != 0 && target->GetVehicle() != nullptr)
                target->GetVehicle()->PlayAction(kMountReaction, CRoleSprite::kChannelAuto, false, nullptr);
        }
        const CRoleSprite* caster = FindSprite(casterId);
        if (!lines || caster == nullptr || caster->GetClass() == 0 || !(IsPlayerOrPet(caster) || IsPlayerOrPet(target)))
            continue;
        const bool self = target == caster;
        const bool helps = (base->Magic.SettingFlag & kSettingBeneficial) != 0;
        switch (static_cast<MagicResultKind>(record.kind)) {
        case MagicResultKind::Miss:
            CombatLine("SYS_COMBAT_MAGIC_MISS", kYellow, *caster, *target, skill, 0, 0, 0);
            break;
        case MagicResultKind::Normal:
        case MagicResultKind::Critical:
            if (helps)
                CombatLine(self ? "SYS_COMBAT_MAGIC_ASSIST_HELP_SELF" : "SYS_COMBAT_MAGIC_ASSIST_HELP", kGreen, *caster,
                           *target, skill, 0, 0, 0);
            else
                CombatLine(self ? "SYS_COMBAT_MAGIC_ASSIST_HARM_SELF" : "SYS_COMBAT_MAGIC_ASSIST_HARM", kYellow,
                           *caster, *target, skill, 0, 0, 0);
            break;
        case MagicResultKind::NoEffect:
            if ((base->Magic.SettingFlag & kSettingReportNoEffect) != 0)
                CombatLine("SYS_COMBAT_MAGIC_NOEFFECT", kYellow, *caster, *target, skill, 0, 0, 0);
            break;
        default: break;
        }
    }
}

void NetCli_Magic::R_MagicShieldInfo(std::int32_t attackerGItemID, std::int32_t targetGItemID, std::int32_t absorbed)
{
    DebugLine(0, "[R_MagicShieldInfo] AttackGUID=%d UnAttackGUID=%d AbsobDamage=%d", attackerGItemID, targetGItemID,
              absorbed);
}

void NetCli_Magic::R_ResurrectRequest(std::int32_t GItemID)
{
    DebugLine(0, "你被施展復活術");
    if (CGameMain* game = Game())
        game->ResurrectRequest(GItemID, 0);
}

void NetCli_Magic::R_PlaySpecialAction(std::int32_t GItemID)
{
    if (CRoleSprite* sprite = FindSprite(GItemID))
        sprite->PlayAction(kSpecialAction, CRoleSprite::kChannelAuto, false, nullptr);
}

void NetCli_Magic::R_IgnoredNotice() {}

// ---- Buffs -------------------------------------------------------------------------------------------------------

void NetCli_Magic::R_AddBuff(std::int32_t targetGItemID, std::int32_t ownerGItemID, std::int32_t magicId,
                             std::int32_t power, std::int32_t seconds)
{
    if (seconds > kOneYear)
        seconds = -1;
    const CRoleSprite* owner = FindSprite(ownerGItemID);
    if (IsPlayer(targetGItemID)) {
        const bool fromOtherPlayer =
            owner != nullptr && owner->GetObjectClass() == kObjectClass_Player && ownerGItemID != targetGItemID;
        CNetGlobal::GetPlayerRole().AddBuff(ownerGItemID, magicId, power, fromOtherPlayer, seconds);
    }
    CRoleSprite* target = FindSprite(targetGItemID);
    if (target == nullptr)
        return;
    const std::string ownerName = owner != nullptr ? owner->GetName() : std::string();
    target->AddBuff(ownerGItemID, magicId, static_cast<float>(seconds), power, ownerName.c_str(), ownerGItemID,
                    BuffFactor(*target, targetGItemID, ownerGItemID, owner));
}

void NetCli_Magic::R_UpdateBuff(std::int32_t targetGItemID, std::int32_t ownerGItemID, std::int32_t magicId,
                                std::int32_t power, std::int32_t seconds)
{
    // A permanent buff stays permanent when it is refreshed, as when it is put on.
    if (seconds > kOneYear)
        seconds = -1;
    if (IsPlayer(targetGItemID)) {
        RoleBaseBlock& base = CNetGlobal::GetPlayerRole().Base();
        for (int i = 0; i < BuffCount(base); ++i) {
            if (base.Buff[i].MagicID == magicId) {
                base.Buff[i].Time = seconds;
                base.Buff[i].PowerLv = power;
                break;
            }
        }
    }
    CRoleSprite* target = FindSprite(targetGItemID);
    if (target == nullptr)
        return;
    const CRoleSprite* owner = FindSprite(ownerGItemID);
    const std::string ownerName = owner != nullptr ? owner->GetName() : std::string();
    target->AddBuff(ownerGItemID, magicId, static_cast<float>(seconds), power, ownerName.c_str(), ownerGItemID, 1.0f);
}

void NetCli_Magic::R_SetBuffTime(std::int32_t magicId, std::int32_t seconds, std::int32_t ownerGItemID)
{
    const GameObjDbStructEx* magic = MagicBase(magicId);
    if (magic == nullptr)
        return;
    const bool perOwner = (magic->Magic.SettingFlag & kSettingPerOwner) != 0;
    // Only the time changes: a buff that the sprite already has keeps its power and multiplier, and one that it
    // lacks is not made here.
    if (CRoleSprite* player = PlayerSprite()) {
        for (std::size_t i = 0; i < player->GetBuffCount(); ++i) {
            const RoleBuff* buff = player->GetBuff(i);
            if (buff == nullptr || buff->buffId != magicId || (perOwner && buff->key != ownerGItemID))
                continue;
            const std::string name = buff->name;
            player->AddBuff(buff->casterId, magicId, static_cast<float>(seconds), buff->power, name.c_str(), buff->key,
                            buff->multiplier);
            break;
        }
    }
    RoleBaseBlock& base = CNetGlobal::GetPlayerRole().Base();
    for (int i = 0; i < BuffCount(base); ++i)
        if (MatchesBuff(base.Buff[i], magicId, perOwner, ownerGItemID))
            base.Buff[i].Time = seconds;
}

void NetCli_Magic::R_RemoveBuff(std::int32_t targetGItemID, std::int32_t magicId, std::int32_t ownerGItemID)
{
    if (IsPlayer(targetGItemID)) {
        PlayerRoleObject& role = CNetGlobal::GetPlayerRole();
        if (magicId == -1)
            role.Base().BuffCount = 0;
        else
            role.RemoveBuffBySpell(magicId, ownerGItemID);
        role.SetChanged(RoleUpdateEvent::kBuff);
    }
    CRoleSprite* target = FindSprite(targetGItemID);
    if (target == nullptr)
        return;
    if (magicId == -1)
        target->RemoveAllBuffs();
    else
        target->EndBuff(magicId, ownerGItemID, false);
}

void NetCli_Magic::R_PartyMemberBuffs(std::int32_t memberDBID, const std::vector<PartyBuffRecord>& buffs)
{
    RaidMemberEntry* member = NetCli_PartyChild::GetRaidMemberByDBID(memberDBID);
    CRoleSprite* sprite = member != nullptr ? member->sprite.get() : nullptr;
    if (sprite == nullptr)
        return;
    sprite->ClearBuffs();
    for (const PartyBuffRecord& buff : buffs)
        sprite->AddSimpleBuff(0, buff.magicId, static_cast<float>(buff.seconds));
}

// ---- Cooldowns and skills ----------------------------------------------------------------------------------------

void NetCli_Magic::R_SetCooldown(std::int32_t magicId, std::int32_t cooldown, std::int32_t globalCooldown)
{
    // Only a spell's record holds a cooldown class and type.
    const GameObjDbStructEx* spell = Spell(magicId);
    if (spell == nullptr)
        return;
    if (!CNetGlobal::GetPlayerRole().SetCooldown(spell->MagicCollect.ColdownClass, spell->MagicCollect.ColdownType,
                                                 CooldownTenths(cooldown), CooldownTenths(globalCooldown)))
        return;
    RaiseCooldownEvents(true);
}

void NetCli_Magic::R_ResetCooldown(std::int32_t kind)
{
    // Cooldown slots: 0 the global one, 1..500 class 1, 501..515 class 2, 516..595 class 3.
    constexpr int kClass1 = 1;
    constexpr int kClass2 = 501;
    constexpr int kClass3 = 516;
    constexpr int kEnd = 596;
    RoleBaseBlock& base = CNetGlobal::GetPlayerRole().Base();
    const auto clear = [&](int from, int to) { std::fill(base.Cooldown + from, base.Cooldown + to, 0); };
    // The class-1 types that the game data exempts keep their cooldown in kinds 1 and 2.
    const auto clearUnexempt = [&](int from, int to) {
        const ObjectDataClass& data = GameData();
        for (int slot = from; slot < to; ++slot)
            if (!data.IsNotColdDown(slot - kClass1))
                base.Cooldown[slot] = 0;
    };
    switch (kind) {
    case 0:
        clear(0, kEnd);
        std::fill(std::begin(base.RunningCooldown), std::end(base.RunningCooldown), std::int16_t{0});
        base.RunningCooldownCount = 0;
        break;
    case 1:
        clearUnexempt(kClass1, kClass2);
        clear(kClass2, kEnd);
        break;
    case 2: clearUnexempt(kClass1 + 5, kClass2); break;
    case 3: clear(kClass1, kClass2); break;
    case 4: clear(kClass2, kClass3); break;
    case 5: clear(kClass3, kEnd); break;
    default: break;
    }
    RaiseCooldownEvents(false);
}

void NetCli_Magic::R_SkillListChanged()
{
    UpdateSkillBookPages(5);
    CNetGlobal::GetPlayerRole().SetChanged(RoleUpdateEvent::kRecalculate);
}

// ---- Pets --------------------------------------------------------------------------------------------------------

void NetCli_Magic::R_PetCreated(std::int32_t petGItemID, std::int32_t petValue, std::int32_t petObjectId,
                                std::int32_t slot)
{
    DebugLine(0, "寵物產生");
    // The role data has two pet slots; another index names none of them.
    if (slot < 0 || static_cast<std::size_t>(slot) >= kPetSlots)
        return;
    PlayerRoleObject& role = CNetGlobal::GetPlayerRole();
    CastingSlot& pet = role.Attr().CastingSlots[slot];
    pet.State = 2;
    pet.ObjID = petObjectId;
    pet.TargetID = -1;
    pet.SkillCount = 0;
    // The slot's record holds the summoning object; the pet's own id goes to the game main object below.
    role.BuildCastSlotSkills();
    if (CGameMain* game = Game())
        game->OnPetSummoned(slot, petGItemID, petValue, petObjectId);
}

void NetCli_Magic::R_PetDeleted(std::int32_t petGItemID, std::int32_t slot)
{
    DebugLine(0, "寵物刪除");
    if (slot < 0 || static_cast<std::size_t>(slot) >= kPetSlots)
        return;
    CastingSlot& pet = CNetGlobal::GetPlayerRole().Attr().CastingSlots[slot];
    pet.State = 2;
    pet.ObjID = -1;
    pet.TargetID = -1;
    pet.SkillCount = 0;
    if (CGameMain* game = Game())
        game->OnPetDismissed(slot, petGItemID);
}

void NetCli_Magic::R_PetSkillEnabled(std::int32_t slot, std::int32_t magicId, bool on)
{
    DebugLine(0, "設定寵物致能的法術");
    if (slot < 0 || static_cast<std::size_t>(slot) >= kPetSlots)
        return;
    CastingSlot& pet = CNetGlobal::GetPlayerRole().Attr().CastingSlots[slot];
    const int count = std::clamp<int>(pet.SkillCount, 0, static_cast<int>(CastingSlot::kSkillCapacity));
    for (int i = 0; i < count; ++i)
        if (pet.Skills[i].MagicID == magicId)
            pet.Skills[i].reserved = on ? 1 : 0;
    if (CActionFrame* actions = CActionFrame::GetInstance())
        actions->SetPetActionAutoCast(magicId, on);
}
