#include "engine/core/ByteWriter.h"
#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/items/EQPackets.h"
#include "game/packets/login/GSrvConnectPackets.h"
#include "game/packets/quests/ScriptPackets.h"
#include "game/packets/skills/MagicPackets.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ScriptedServer.h"
#include "sample/server/ZoneFeature.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneScript.h"
#include "sample/server/ZoneWire.h"

#include <algorithm>
#include <cmath>

namespace sample {
namespace {

using namespace wire;

/// The first id of the class records that the client reads its class constants from.
constexpr std::int32_t kClassBaseId = 590000;
/// Role values: the training points of the main class, and the level of the skill at a place of its list, which the
/// client stores for the class that it plays.
constexpr std::int32_t kTpValue = 31;
constexpr std::int32_t kSkillLevelValue = 9200;
/// The place of a class's own skill in its list, and of the skill that both classes learn.
constexpr std::int32_t kClassSkillPlace = 200;
constexpr std::int32_t kMendPlace = 0;

constexpr std::int32_t kFireballDamage = 25;
constexpr std::int32_t kSlashDamage = 15;
constexpr std::int32_t kQuakeDamage = 20;
/// The warden's suit skills, as the game data says: the mark's damage and the mend's heal.
constexpr std::int32_t kWardensMarkDamage = 12;
constexpr std::int32_t kWardensMendHeal = 15;
constexpr float kWardensMarkReach = 220.0f;
/// How far from the player the Quake may be aimed, and how far from its place it strikes.
constexpr float kQuakeReach = 300.0f;
constexpr float kQuakeRadius = 40.0f;
/// Mend's heal grows with its level as the game data says: a fifth of its power more each level, 30 at the first.
constexpr std::int32_t kMendPower = 25;
constexpr std::int32_t kMendGrowth = 20;
constexpr std::int32_t kMendingSeconds = 30;
/// The kind of value that a buff's ticks change: health.
constexpr std::int32_t kHealthTick = 0;
constexpr std::int32_t kBleedSeconds = 10;
constexpr std::int32_t kBiteDamage = 12;
constexpr std::int32_t kCooldownSeconds = 3;
constexpr std::int32_t kPounceDamage = 8;
constexpr std::int32_t kLakeBoltDamage = 20;
constexpr std::int32_t kBlessingSeconds = 60;
/// The classes that a character of the sample has learned, and the role values of the main and the second class.
constexpr std::int32_t kLearnedClasses[] = {kWarriorClass, kMageClass};
constexpr std::int32_t kJobValue = 3;
constexpr std::int32_t kSubJobValue = 24;
/// Where a character's record keeps its class, and how near the scribe the player must stand to change it.
constexpr std::size_t kRecordClassAt = 88;
constexpr float kScribeReach = 65.0f;
constexpr std::int32_t kGlobalCooldownSeconds = 1;
constexpr std::int32_t kBaseTp = 500;
constexpr std::int32_t kTotalTp = 2000;
/// Training points that a skill's level costs: what the experience table gives for that level.
constexpr std::int32_t kTpPerLevel = 20;

constexpr std::uint32_t Ms(std::int32_t seconds)
{
    return static_cast<std::uint32_t>(seconds) * 1000u;
}

bool Due(std::uint32_t nowMs, std::uint32_t atMs)
{
    return static_cast<std::int32_t>(nowMs - atMs) >= 0;
}

/// One target's result of a spell: its damage or heal.
ByteBuffer MagicAttack(std::int32_t magicBaseId, std::int32_t serial, std::int32_t target, float value)
{
    auto head = NewRecord<PG_Magic_LtoC_MagicAttack>();
    head.magicBaseId = magicBaseId;
    head.serial = serial;
    head.count = 1;
    const MagicAttackRecord record{target, static_cast<std::int32_t>(MagicResultKind::Normal), value, value};
    ByteBuffer packet = RecordBytes(head);
    const ByteBuffer tail = RecordBytes(record);
    packet.insert(packet.end(), tail.begin(), tail.end());
    return packet;
}

ByteBuffer RoleNumber(std::int32_t valueId, double value)
{
    auto record = NewRecord<PG_RoleValue_LtoC_SetRoleValue>();
    record.valueId = valueId;
    record.value = value;
    return RecordBytes(record);
}

/// The player's spells: Fireball cast at a foe over two seconds, Slash struck at once, Mend healing the player with a
/// buff; cancels of a cast and of a buff, the wolf's bleeding bite, and training points spent on a skill.
class SkillsFeature final : public ZoneFeature {
public:
    explicit SkillsFeature(ZoneScript& zone) : ZoneFeature(zone)
    {
        m_zone.On(PG_Magic_CtoL_BeginSpell::kPGId, [this](const GamePacket& request) { return OnBeginSpell(request); });
        m_zone.On(PG_Magic_CtoL_CancelSpell::kPGId, [this](const GamePacket&) { return OnCancelSpell(); });
        m_zone.On(PG_Magic_CtoL_CancelBuff::kPGId, [this](const GamePacket& request) { return OnCancelBuff(request); });
        m_zone.On(PG_Magic_CtoL_SetTP::kPGId, [this](const GamePacket& request) { return OnSetTp(request); });
        m_zone.On(PG_EQ_CtoL_CastAtPosition::kPGId,
                  [this](const GamePacket& request) { return OnCastAtPosition(request); });
        m_zone.On(PG_Magic_CtoL_PetCommand::kPGId, [this](const GamePacket& request) { return OnPetCommand(request); });
        m_zone.On(PG_Magic_CtoL_SetPetSkillAuto::kPGId,
                  [this](const GamePacket& request) { return OnPetAutoCast(request); });
        m_zone.On(PG_Magic_CtoL_ImplementAction::kPGId,
                  [this](const GamePacket& request) { return OnGrantedAction(request); });
        m_zone.OfferAtNpc(ZoneScript::kScribeGItemId, "Read me the lake's blessing", [this] { return Bless(); });
        m_zone.OfferAtNpc(ZoneScript::kScribeGItemId, "Change the class in my records", [] {
            auto open = NewRecord<PG_RoleValue_LtoC_ExchangeClassOpen>();
            open.value = ZoneScript::kScribeGItemId;
            return std::vector<ByteBuffer>{RecordBytes(open)};
        });
        m_zone.On(PG_RoleValue_CtoL_ExchangeClassRequest::kPGId,
                  [this](const GamePacket& request) { return OnExchangeClass(request); });
        m_zone.On(PG_RoleValue_CtoL_CloseExchangeClass::kPGId,
                  [](const GamePacket&) { return std::vector<ByteBuffer>{}; });
    }

    void FillRole(RoleBaseBlock& base, PlayerStore& store) override
    {
        ZoneState& state = m_zone.State();
        ZoneSkills& skills = state.skills;
        if (!skills.given) {
            skills.given = true;
            skills.tp = kBaseTp;
            skills.totalTp = kTotalTp;
            // The class's own skill a quarter of the way to its second level; Mend at its first.
            for (const int job : {kWarriorClass, kMageClass})
                skills.levels[job] = {{kClassSkillPlace, 1.25f}, {kMendPlace, 1.0f}};
        }
        ZoneUnit& player = state.player;
        player.level = std::max(player.level, ZoneScript::kStartingLevel);
        base.SubJob = skills.subJob;
        // Both of the sample's classes are learned, to the same level: the one the character was made with is its
        // main class until the scribe changes it.
        for (const int learned : kLearnedClasses) {
            const auto job = static_cast<std::size_t>(learned);
            ClassHeader& header = store.Classes[job].Header;
            header.Level = std::max(header.Level, player.level);
            header.Value8 = skills.tp;
            header.Value4 = skills.totalTp;
            for (const auto& [place, level] : skills.levels[learned])
                store.Classes[job].SkillLevel[place] = level;
        }
        store.Value45 = static_cast<std::int32_t>(std::size(kLearnedClasses));
        base.NpcClass.Header.Level = store.Classes[static_cast<std::size_t>(std::clamp(base.Job, 0, 15))].Header.Level;
    }

    /// The class constants, before the client's stored data: with them the action bar fills its class defaults,
    /// which the bars that the client stored then replace.
    void OnEntering() override
    {
        auto constants = NewRecord<PG_GSrvConnect_LtoC_ClassConstants>();
        constants.classBaseId = kClassBaseId;
        constants.buffTimeFactor = 1.0f;
        m_zone.SendZone(RecordBytes(constants));
    }

    void OnLeft() override
    {
        ZoneSkills& skills = m_zone.State().skills;
        skills.cast.reset();
        skills.buffs.clear();
    }

    void Step(std::uint32_t nowMs) override
    {
        ZoneSkills& skills = m_zone.State().skills;
        if (skills.cast && Due(nowMs, skills.cast->endsMs)) {
            const ZoneCast cast = *skills.cast;
            skills.cast.reset();
            FinishCast(cast);
        }
        for (auto buff = skills.buffs.begin(); buff != skills.buffs.end();) {
            Tick(*buff, nowMs);
            if (!Due(nowMs, buff->endsMs)) {
                ++buff;
                continue;
            }
            m_zone.SendZone(RemoveBuff(*buff));
            buff = skills.buffs.erase(buff);
        }
    }

private:
    /// A buff that heals over time heals the player by its record's amount at each of its intervals while it lasts,
    /// as the client counts the same ticks on its side, and tells the player's client and the other player the
    /// health that it gives.
    void Tick(ZoneBuff& buff, std::uint32_t nowMs)
    {
        ZoneState& state = m_zone.State();
        const GameObjDbStructEx* record = ObjectRecord(buff.magicId);
        if (!buff.nextTickMs || !record || buff.unit != state.player.gItemId)
            return;
        const MagicBody& magic = record->Magic;
        while (buff.nextTickMs && Due(nowMs, *buff.nextTickMs) && !Due(*buff.nextTickMs, buff.endsMs + 1)) {
            ZoneUnit& player = state.player;
            if (magic.DotType == kHealthTick && magic.DotBase > 0 && player.hp > 0)
                player.hp = std::min(player.maxHp, player.hp + magic.DotBase);
            *buff.nextTickMs += Ms(magic.DotTime);
            // The client only reports a tick; the health in its frames is what the zone sends.
            m_zone.SendZone(zone_packets::Vitals(player));
            m_zone.ShowVitalsToPeer();
        }
    }

    /// The first tick of a buff whose record has an interval, one interval after it was put on.
    static std::optional<std::uint32_t> FirstTick(std::int32_t magicId, std::uint32_t nowMs)
    {
        const GameObjDbStructEx* record = ObjectRecord(magicId);
        if (!record || record->Magic.DotTime <= 0)
            return std::nullopt;
        return nowMs + Ms(record->Magic.DotTime);
    }

    ByteBuffer RemoveBuff(const ZoneBuff& buff) const
    {
        auto record = NewRecord<PG_Magic_LtoC_RemoveBuff>();
        record.targetGItemID = buff.unit;
        record.magicId = buff.magicId;
        record.ownerGItemID = buff.unit == m_zone.State().player.gItemId ? buff.unit : ZoneScript::kFighterGItemId;
        return RecordBytes(record);
    }

    static ByteBuffer Accepted(bool accepted)
    {
        auto record = NewRecord<PG_Magic_LtoC_BeginSpellResult>();
        record.result = accepted ? 1 : 0;
        return RecordBytes(record);
    }

    static ByteBuffer Cooldown(std::int32_t magicId)
    {
        auto record = NewRecord<PG_Magic_LtoC_SetCooldown>();
        record.magicId = magicId;
        record.cooldown = kCooldownSeconds;
        record.globalCooldown = kGlobalCooldownSeconds;
        return RecordBytes(record);
    }

    ByteBuffer Instant(std::int32_t magicId, std::int32_t target, std::int32_t serial) const
    {
        const ZoneUnit& player = m_zone.State().player;
        return InstantAt(magicId, target, serial, player.x, player.y, player.z);
    }

    ByteBuffer InstantAt(std::int32_t magicId, std::int32_t target, std::int32_t serial, float x, float y,
                         float z) const
    {
        auto record = NewRecord<PG_Magic_LtoC_InstantSpell>();
        record.casterGItemID = m_zone.State().player.gItemId;
        record.targetGItemID = target;
        record.magicId = magicId;
        record.serial = serial;
        record.x = x;
        record.y = y;
        record.z = z;
        return RecordBytes(record);
    }

    /// A foe that a spell may strike: a unit in view that fights back and still stands.
    ZoneUnit* Foe(std::int32_t target)
    {
        ZoneUnit* unit = m_zone.FindUnit(target);
        return unit && unit->fights && !unit->dead ? unit : nullptr;
    }

    std::vector<ByteBuffer> OnBeginSpell(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        ZoneSkills& skills = state.skills;
        const auto spell = RecordOf<PG_Magic_CtoL_BeginSpell>(request.bytes);
        const auto ready = skills.readyMs.find(spell.magicId);
        const bool cooling = ready != skills.readyMs.end() && !Due(state.nowMs, ready->second);
        if (spell.casterGItemID != state.player.gItemId || skills.cast || cooling)
            return {Accepted(false)};
        const std::int32_t serial = skills.nextSerial++;
        switch (spell.magicId) {
        case id::kFireball: {
            const ZoneUnit* foe = Foe(spell.targetGItemID);
            if (!foe)
                return {Accepted(false)};
            const std::int32_t castMs = 2000;
            skills.cast = ZoneCast{spell.magicId, foe->gItemId, serial, state.nowMs + castMs};
            auto begin = NewRecord<PG_Magic_LtoC_BeginSpell>();
            begin.casterGItemID = state.player.gItemId;
            begin.targetGItemID = foe->gItemId;
            begin.magicId = spell.magicId;
            begin.x = foe->x;
            begin.y = foe->y;
            begin.z = foe->z;
            begin.serial = serial;
            begin.castTimeMs = castMs;
            skills.readyMs[spell.magicId] = state.nowMs + Ms(kCooldownSeconds);
            return {Accepted(true), RecordBytes(begin), Cooldown(spell.magicId)};
        }
        case id::kSlash: {
            ZoneUnit* foe = Foe(spell.targetGItemID);
            if (!foe)
                return {Accepted(false)};
            skills.readyMs[spell.magicId] = state.nowMs + Ms(kCooldownSeconds);
            std::vector<ByteBuffer> replies{Accepted(true), Instant(spell.magicId, foe->gItemId, serial),
                                            Cooldown(spell.magicId)};
            Strike(*foe, id::kSlashEffect, serial, kSlashDamage, replies);
            return replies;
        }
        case id::kMend: {
            // Mend heals the one who casts it, whatever is targeted.
            ZoneUnit& player = state.player;
            skills.readyMs[spell.magicId] = state.nowMs + Ms(kCooldownSeconds);
            const auto level = skills.levels[CurrentJob()].find(kMendPlace);
            const std::int32_t whole =
                level != skills.levels[CurrentJob()].end() ? std::max(1, static_cast<std::int32_t>(level->second)) : 1;
            const std::int32_t heal = kMendPower * (kMendGrowth * whole + 100) / 100;
            player.hp = std::min(player.maxHp, player.hp + heal);
            auto assist = NewRecord<PG_Magic_LtoC_MagicAssist>();
            assist.magicBaseId = id::kMendingBuff;
            assist.serial = serial;
            assist.count = 1;
            const MagicAssistRecord buff{player.gItemId, kMendingSeconds, 0,
                                         static_cast<std::int32_t>(MagicResultKind::Normal)};
            ByteBuffer assistPacket = RecordBytes(assist);
            const ByteBuffer tail = RecordBytes(buff);
            assistPacket.insert(assistPacket.end(), tail.begin(), tail.end());
            std::erase_if(skills.buffs, [&](const ZoneBuff& kept) {
                return kept.unit == player.gItemId && kept.magicId == id::kMendingBuff;
            });
            skills.buffs.push_back({player.gItemId, id::kMendingBuff, state.nowMs + Ms(kMendingSeconds),
                                    FirstTick(id::kMendingBuff, state.nowMs)});
            return {Accepted(true),
                    Instant(spell.magicId, player.gItemId, serial),
                    MagicAttack(id::kMendEffect, serial, player.gItemId, static_cast<float>(heal)),
                    std::move(assistPacket),
                    Cooldown(spell.magicId),
                    zone_packets::Vitals(player)};
        }
        default: return {Accepted(false)};
        }
    }

    /// A suit skill cast from the skill plate or a bar that holds it: only one that the player learned and keeps in
    /// a place of the plate. The mark strikes a foe at once, within its reach; the mend heals the one who casts it.
    std::vector<ByteBuffer> OnPlateSpell(std::int32_t magicId, std::int32_t target, std::int32_t serial)
    {
        ZoneState& state = m_zone.State();
        const auto& plate = state.suits.plate;
        if (std::find(plate.begin(), plate.begin() + ZoneSuits::kUnlockedSlots, magicId) ==
            plate.begin() + ZoneSuits::kUnlockedSlots)
            return {Accepted(false)};
        if (magicId == id::kWardensMark) {
            ZoneUnit* foe = Foe(target);
            if (!foe || !(std::hypot(foe->x - state.player.x, foe->z - state.player.z) <= kWardensMarkReach))
                return {Accepted(false)};
            state.skills.readyMs[magicId] = state.nowMs + Ms(kCooldownSeconds);
            std::vector<ByteBuffer> replies{Accepted(true), Instant(magicId, foe->gItemId, serial), Cooldown(magicId)};
            Strike(*foe, id::kWardensMarkEffect, serial, kWardensMarkDamage, replies);
            return replies;
        }
        ZoneUnit& player = state.player;
        state.skills.readyMs[magicId] = state.nowMs + Ms(kCooldownSeconds);
        player.hp = std::min(player.maxHp, player.hp + kWardensMendHeal);
        return {Accepted(true), Instant(magicId, player.gItemId, serial),
                MagicAttack(id::kWardensMendEffect, serial, player.gItemId, static_cast<float>(kWardensMendHeal)),
                Cooldown(magicId), zone_packets::Vitals(player)};
    }

    /// The equipment's skill aimed at a place: the Quake strikes every foe near it. Too far from the player, or
    /// while it cools down, it is refused.
    std::vector<ByteBuffer> OnCastAtPosition(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        ZoneSkills& skills = state.skills;
        if (request.bytes.size() != sizeof(PG_EQ_CtoL_CastAtPosition))
            return {};
        const auto cast = RecordOf<PG_EQ_CtoL_CastAtPosition>(request.bytes);
        const auto ready = skills.readyMs.find(cast.value1);
        const bool cooling = ready != skills.readyMs.end() && !Due(state.nowMs, ready->second);
        const ZoneUnit& player = state.player;
        // The same request casts the suit skills of the plate at a unit, the second value naming it.
        if (cast.value1 == id::kWardensMark || cast.value1 == id::kWardensMend) {
            if (skills.cast || cooling)
                return {Accepted(false)};
            return OnPlateSpell(cast.value1, cast.value2, skills.nextSerial++);
        }
        const float reach = std::hypot(cast.x - player.x, cast.z - player.z);
        if (cast.value1 != id::kQuake || skills.cast || cooling || !(reach <= kQuakeReach))
            return {Accepted(false)};
        const std::int32_t serial = skills.nextSerial++;
        skills.readyMs[cast.value1] = state.nowMs + Ms(kCooldownSeconds);
        std::vector<ByteBuffer> replies{Accepted(true), InstantAt(cast.value1, 0, serial, cast.x, cast.y, cast.z),
                                        Cooldown(cast.value1)};
        for (ZoneUnit& unit : state.units)
            if (unit.fights && !unit.dead && std::hypot(unit.x - cast.x, unit.z - cast.z) <= kQuakeRadius)
                Strike(unit, id::kQuakeEffect, serial, kQuakeDamage, replies);
        return replies;
    }

    /// The pet's commands from its bar. Stay, follow, attack and protect change nothing that the sample plays out;
    /// a skill is cast by the cub at once, at the player's target, and waits out its cooldown on the pet's bar.
    std::vector<ByteBuffer> OnPetCommand(const GamePacket& request)
    {
        constexpr std::int32_t kCastSkill = 8;
        ZoneState& state = m_zone.State();
        const auto command = RecordOf<PG_Magic_CtoL_PetCommand>(request.bytes);
        const ZoneUnit* cub = m_zone.FindUnit(ZoneScript::kCubGItemId);
        if (command.command != kCastSkill || command.petGItemID != ZoneScript::kCubGItemId || !cub ||
            command.magicId != id::kPounce)
            return {};
        const auto ready = state.skills.readyMs.find(command.magicId);
        if (ready != state.skills.readyMs.end() && !Due(state.nowMs, ready->second))
            return {ChatLine("Your pet is not ready to pounce again.")};
        ZoneUnit* foe = Foe(command.targetGItemID);
        if (!foe)
            return {ChatLine("Your pet finds no foe to pounce on.")};
        return PetPounce(*cub, *foe);
    }

    std::vector<ByteBuffer> PetPounce(const ZoneUnit& cub, ZoneUnit& foe)
    {
        ZoneState& state = m_zone.State();
        const GameObjDbStructEx* record = ObjectRecord(id::kPounce);
        const std::int32_t cooldown = record ? record->MagicCollect.ColdownTime : kCooldownSeconds;
        state.skills.readyMs[id::kPounce] = state.nowMs + Ms(cooldown);
        const std::int32_t serial = state.skills.nextSerial++;
        auto begin = NewRecord<PG_Magic_LtoC_BeginSpell>();
        begin.casterGItemID = cub.gItemId;
        begin.targetGItemID = foe.gItemId;
        begin.magicId = id::kPounce;
        begin.x = foe.x;
        begin.y = foe.y;
        begin.z = foe.z;
        begin.serial = serial;
        auto end = NewRecord<PG_Magic_LtoC_EndSpell>();
        end.value = serial;
        std::vector<ByteBuffer> replies{RecordBytes(begin), RecordBytes(end)};
        replies.push_back(MagicAttack(id::kPounceEffect, serial, foe.gItemId, -static_cast<float>(kPounceDamage)));
        // A cub's pounce wears a foe down but leaves the last blow to the player.
        foe.hp = std::max(std::max(1, foe.yieldHp), foe.hp - kPounceDamage);
        replies.push_back(zone_packets::Vitals(foe));
        return replies;
    }

    /// A right click on a pet's skill lets the pet cast it by itself, or stops that; the server says which holds.
    std::vector<ByteBuffer> OnPetAutoCast(const GamePacket& request)
    {
        const auto asked = RecordOf<PG_Magic_CtoL_SetPetSkillAuto>(request.bytes);
        if (asked.petGItemID != ZoneScript::kCubGItemId || asked.magicId != id::kPounce)
            return {};
        auto& autoCast = m_zone.State().skills.petAutoCast;
        if (asked.on != 0)
            autoCast.insert(asked.magicId);
        else
            autoCast.erase(asked.magicId);
        auto answer = NewRecord<PG_Magic_LtoC_PetSkillEnabled>();
        answer.slot = 0;
        answer.magicId = asked.magicId;
        answer.on = asked.on != 0 ? 1 : 0;
        return {RecordBytes(answer)};
    }

    /// The lake's blessing, which the scribe reads from his book: a minute of the lake bolt on the extra bar.
    std::vector<ByteBuffer> Bless()
    {
        ZoneState& state = m_zone.State();
        ZoneUnit& player = state.player;
        std::erase_if(state.skills.buffs, [&](const ZoneBuff& kept) {
            return kept.unit == player.gItemId && kept.magicId == id::kLakeBlessing;
        });
        state.skills.buffs.push_back({player.gItemId, id::kLakeBlessing, state.nowMs + Ms(kBlessingSeconds), {}});
        auto blessing = NewRecord<PG_Magic_LtoC_AddBuff>();
        blessing.targetGItemID = player.gItemId;
        blessing.ownerGItemID = player.gItemId;
        blessing.magicId = id::kLakeBlessing;
        blessing.seconds = kBlessingSeconds;
        blessing.power = 1;
        return {RecordBytes(blessing), ChatLine("The scribe reads the old blessing: the lake answers your call.")};
    }

    /// An action that a buff grants, by the buff and the action: only the lake bolt of a blessing that still lasts,
    /// at a foe, and not while it cools down.
    std::vector<ByteBuffer> OnGrantedAction(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        const auto action = RecordOf<PG_Magic_CtoL_ImplementAction>(request.bytes);
        const bool blessed = std::ranges::any_of(state.skills.buffs, [&](const ZoneBuff& buff) {
            return buff.unit == state.player.gItemId && buff.magicId == id::kLakeBlessing;
        });
        if (action.firstValue != id::kLakeBlessing || action.magicId != id::kLakeBolt || !blessed)
            return {ChatLine("You cannot do that now.")};
        const auto ready = state.skills.readyMs.find(action.magicId);
        if (ready != state.skills.readyMs.end() && !Due(state.nowMs, ready->second))
            return {ChatLine("The lake is not ready to answer again.")};
        ZoneUnit* foe = Foe(action.targetGItemID);
        if (!foe)
            return {ChatLine("The lake bolt needs a foe.")};
        const GameObjDbStructEx* record = ObjectRecord(id::kLakeBolt);
        const std::int32_t cooldown = record ? record->MagicCollect.ColdownTime : kCooldownSeconds;
        state.skills.readyMs[action.magicId] = state.nowMs + Ms(cooldown);
        const std::int32_t serial = state.skills.nextSerial++;
        auto wait = NewRecord<PG_Magic_LtoC_SetCooldown>();
        wait.magicId = action.magicId;
        wait.cooldown = cooldown;
        wait.globalCooldown = kGlobalCooldownSeconds;
        std::vector<ByteBuffer> replies{Instant(action.magicId, foe->gItemId, serial), RecordBytes(wait)};
        Strike(*foe, id::kLakeBoltEffect, serial, kLakeBoltDamage, replies);
        return replies;
    }

    /// The classes that the scribe writes down as the player's main and second ones: both must be learned and differ,
    /// and they must change something; the second may be none.
    std::vector<ByteBuffer> OnExchangeClass(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        const auto asked = RecordOf<PG_RoleValue_CtoL_ExchangeClassRequest>(request.bytes);
        const auto learned = [](std::int32_t job) {
            return std::ranges::find(kLearnedClasses, job) != std::end(kLearnedClasses);
        };
        const std::int32_t sub = asked.subClass < 0 ? -1 : asked.subClass;
        const auto result = [](std::int32_t value) {
            auto answer = NewRecord<PG_RoleValue_LtoC_ExchangeClassResult>();
            answer.value = value;
            return RecordBytes(answer);
        };
        const ZoneUnit* scribe = m_zone.FindUnit(ZoneScript::kScribeGItemId);
        const bool near = scribe && std::hypot(scribe->x - state.player.x, scribe->z - state.player.z) <= kScribeReach;
        if (!near || !learned(asked.mainClass) || (sub >= 0 && (!learned(sub) || sub == asked.mainClass)) ||
            (asked.mainClass == state.player.job && sub == state.skills.subJob))
            return {result(1)};
        state.player.job = asked.mainClass;
        state.skills.subJob = sub;
        if (ZoneScript::Character* character = m_zone.FindCharacter(state.currentKey))
            WriteAt(character->record, kRecordClassAt, asked.mainClass);
        return {RoleNumber(kJobValue, asked.mainClass), RoleNumber(kSubJobValue, sub), result(0)};
    }

    /// A spell's damage on a foe, the foe's health, its death, and the wolf's bite back when it is near.
    void Strike(ZoneUnit& foe, std::int32_t magicBaseId, std::int32_t serial, std::int32_t damage,
                std::vector<ByteBuffer>& replies)
    {
        replies.push_back(MagicAttack(magicBaseId, serial, foe.gItemId, static_cast<float>(-damage)));
        foe.hp = std::max(foe.yieldHp, foe.hp - damage);
        replies.push_back(zone_packets::Vitals(foe));
        m_zone.ShowStrikeToPeer(foe, damage, false);
        if (foe.hp == 0) {
            constexpr std::int32_t kAttackMode = 432;
            m_zone.FelledByCast(foe, replies);
            replies.push_back(ByteWriter()
                                  .Write(std::int32_t{kAttackMode})
                                  .Write(foe.gItemId)
                                  .Write(std::uint8_t{0})
                                  .Zeros(3)
                                  .Take());
            return;
        }
        // The wolf bites back only when the player stands within the reach of blows; struck from further off it
        // bears the hurt and bites nothing.
        if (foe.gItemId == ZoneScript::kFighterGItemId && WithinMeleeReach(m_zone.State(), foe))
            Bite(foe, replies);
    }

    /// The wolf answers a spell with a bite that bleeds, while its last bleed lasts no longer.
    void Bite(const ZoneUnit& wolf, std::vector<ByteBuffer>& replies)
    {
        ZoneState& state = m_zone.State();
        ZoneUnit& player = state.player;
        const bool bleeding = std::ranges::any_of(state.skills.buffs, [&](const ZoneBuff& buff) {
            return buff.unit == player.gItemId && buff.magicId == id::kBleedBuff;
        });
        player.hp = std::max(0, player.hp - kBiteDamage);
        replies.push_back(zone_packets::AttackResult(wolf.gItemId, player.gItemId, kBiteDamage));
        replies.push_back(zone_packets::Vitals(player));
        if (player.hp == 0) {
            // After the bite's own answers, so that the client sees the blow before the death.
            m_zone.Defer([this, id = wolf.gItemId] {
                if (const ZoneUnit* killer = m_zone.FindUnit(id))
                    m_zone.PlayerDied(*killer);
            });
            return;
        }
        if (bleeding)
            return;
        auto bleed = NewRecord<PG_Magic_LtoC_AddBuff>();
        bleed.targetGItemID = player.gItemId;
        bleed.ownerGItemID = wolf.gItemId;
        bleed.magicId = id::kBleedBuff;
        bleed.seconds = kBleedSeconds;
        bleed.power = 1;
        replies.push_back(RecordBytes(bleed));
        state.skills.buffs.push_back(
            {player.gItemId, id::kBleedBuff, state.nowMs + Ms(kBleedSeconds), FirstTick(id::kBleedBuff, state.nowMs)});
    }

    void FinishCast(const ZoneCast& cast)
    {
        auto end = NewRecord<PG_Magic_LtoC_EndSpell>();
        end.value = cast.serial;
        m_zone.SendZone(RecordBytes(end));
        ZoneUnit* foe = Foe(cast.target);
        auto targets = NewRecord<PG_Magic_LtoC_SpellTargets>();
        targets.serial = cast.serial;
        targets.count = foe ? 1 : 0;
        ByteBuffer targetPacket = RecordBytes(targets);
        if (foe)
            targetPacket.insert(targetPacket.end(), {0, 0, 0, 0});
        if (foe)
            WriteAt(targetPacket, sizeof targets, foe->gItemId);
        m_zone.SendZone(targetPacket);
        if (!foe)
            return;
        std::vector<ByteBuffer> replies;
        Strike(*foe, id::kFireballEffect, cast.serial, kFireballDamage, replies);
        for (const ByteBuffer& reply : replies)
            m_zone.SendZone(reply);
    }

    std::vector<ByteBuffer> OnCancelSpell()
    {
        ZoneSkills& skills = m_zone.State().skills;
        if (!skills.cast)
            return {};
        auto record = NewRecord<PG_Magic_LtoC_SpellInterrupted>();
        record.casterGItemID = m_zone.State().player.gItemId;
        record.serial = skills.cast->serial;
        skills.cast.reset();
        return {RecordBytes(record)};
    }

    std::vector<ByteBuffer> OnCancelBuff(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        const auto magicId = RecordOf<PG_Magic_CtoL_CancelBuff>(request.bytes).value;
        const auto found = std::ranges::find_if(state.skills.buffs, [&](const ZoneBuff& buff) {
            return buff.unit == state.player.gItemId && buff.magicId == magicId;
        });
        // Only a buff that does good may be given up.
        if (found == state.skills.buffs.end() || magicId != id::kMendingBuff)
            return {};
        const ZoneBuff buff = *found;
        state.skills.buffs.erase(found);
        return {RemoveBuff(buff)};
    }

    std::vector<ByteBuffer> OnSetTp(const GamePacket& request)
    {
        ZoneState& state = m_zone.State();
        ZoneSkills& skills = state.skills;
        const auto point = RecordOf<PG_Magic_CtoL_SetTP>(request.bytes);
        const CharacterJob job = CurrentJob();
        const std::int32_t expected = point.skillIndex == kMendPlace         ? id::kMend
                                      : point.skillIndex != kClassSkillPlace ? 0
                                      : job == kMageClass                    ? id::kFireball
                                                                             : id::kSlash;
        auto& levels = skills.levels[job];
        const auto level = levels.find(point.skillIndex);
        if (expected == 0 || point.magicId != expected || level == levels.end())
            return {};
        // A skill grows no higher than the player's level; the points go towards its next level, and what they do
        // not reach stays as its share of the way.
        const float current = level->second;
        const auto whole = static_cast<std::int32_t>(current);
        if (whole + 1 > state.player.level || skills.tp == 0)
            return {};
        const std::int32_t cost = kTpPerLevel * (whole + 1);
        const auto owed = static_cast<std::uint32_t>(
            std::ceil(static_cast<float>(cost) * (1.0f - (current - static_cast<float>(whole)))));
        const std::uint32_t spent = std::min(skills.tp, owed);
        skills.tp -= spent;
        level->second = spent == owed ? static_cast<float>(whole + 1)
                                      : current + static_cast<float>(spent) / static_cast<float>(cost);
        return {RoleNumber(kSkillLevelValue + point.skillIndex, level->second), RoleNumber(kTpValue, skills.tp),
                RecordBytes(NewRecord<PG_Magic_LtoC_SkillListChanged>())};
    }

    using CharacterJob = std::int32_t;

    CharacterJob CurrentJob() const { return m_zone.State().player.job; }
};

} // namespace

std::unique_ptr<ZoneFeature> MakeSkillsFeature(ZoneScript& zone)
{
    return std::make_unique<SkillsFeature>(zone);
}

} // namespace sample
