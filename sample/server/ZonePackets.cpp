#include "sample/server/ZoneScript.h"

#include "engine/core/ByteWriter.h"
#include "game/packets/world/MovePackets.h"
#include "gamedata/role/RoleBlocks.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ZoneGround.h"
#include "sample/server/ZoneItemWire.h"
#include "sample/server/ZoneWire.h"

#include <cmath>
#include <cstring>

namespace sample {
namespace {

using namespace wire;

enum ToClient : std::int32_t {
    kZoneInfo = 11,
    kRoleData = 12,
    kZoneReady = 14,
    kAddToPartition = 20,
    kObjectMove = 23,
    kSetTitle = 51,
    kRangeTalk = 151,
    kSystemMessage = 161,
    kClientPosMark = 44,
    kAttackResult = 421,
    kDead = 422,
    kSetVitals = 425,
};

constexpr float kPlayerSpeed = 50.0f;
/// Visible and targetable; and the mode of a unit that is also on the ground.
constexpr std::uint32_t kSeenAndTargeted = 1u << 0 | 1u << 1;
constexpr std::uint32_t kUnitMode = kSeenAndTargeted | 1u << 3;
// How a unit stands to the player, as its spawn shows it.
constexpr std::uint8_t kHostileToAttack = 0x02;
constexpr std::uint8_t kHostile = 0x04;

} // namespace

namespace zone_packets {

ByteBuffer RoleData(const RoleBaseBlock& base, const PlayerStore& store)
{
    ByteWriter out;
    out.Write(std::int32_t{kRoleData}).Write(base).Zeros(4).Write(store).Zeros(240);
    return out.Take();
}

ByteBuffer Spawn(const ZoneUnit& unit, bool isPlayer, std::int32_t dbid)
{
    ByteBuffer packet(224);
    WriteAt(packet, 0, std::int32_t{kAddToPartition});
    WriteAt(packet, 4, unit.gItemId);
    WriteAt(packet, 8, unit.worldGuid);
    WriteAt(packet, 12, unit.objectId);
    // Players go by the name in the packet; NPCs by the name of their record.
    if (isPlayer)
        WriteTextAt(packet, 16, 32, unit.name);
    // A hidden unit is neither seen nor targeted: the client draws it only for a game master who shows hidden
    // objects.
    WriteAt(packet, 48, unit.hidden ? kUnitMode & ~kSeenAndTargeted : kUnitMode);
    WriteAt(packet, 52, unit.maxHp);
    WriteAt(packet, 56, std::int32_t{100});
    WriteAt(packet, 68, unit.dead ? 0 : unit.hp);
    WriteAt(packet, 72, std::int32_t{100});
    WriteAt(packet, 84, isPlayer ? kPlayerSpeed : kZoneWalkSpeed);
    WriteAt(packet, 88, unit.level);
    WriteAt(packet, 104, std::int32_t{isPlayer ? (unit.job != 0 ? unit.job : kWarriorClass) : 0});
    // A player's figure tells its sex: the women's model is a woman's, as the client describes her.
    if (isPlayer)
        WriteAt(packet, 172, std::int32_t{unit.objectId == id::kWomanModel ? 1 : 0});
    // A player comes into view with its title, also into the view of its own client after a change of zone.
    WriteAt(packet, 120, unit.title);
    packet[160] = unit.title != 0 ? 1 : 0;
    WriteAt(packet, 192, unit.x);
    WriteAt(packet, 196, unit.y);
    WriteAt(packet, 200, unit.z);
    WriteAt(packet, 204, unit.direction);
    // A unit that fights back shows itself as a foe that may be attacked.
    if (unit.fights)
        packet[156] = kHostileToAttack | kHostile;
    WriteAt(packet, 208, isPlayer ? dbid : -1);
    WriteAt(packet, 216, unit.camp);
    return packet;
}

ByteBuffer Move(const ZoneUnit& unit, float toX, float toY, float toZ)
{
    const float direction = std::atan2(-(toZ - unit.z), toX - unit.x) * 180.0f / 3.14159265f;
    return ByteWriter()
        .Write(std::int32_t{kObjectMove})
        .Write(unit.gItemId)
        .Write(toX)
        .Write(toY)
        .Write(toZ)
        .Write(direction < 0 ? direction + 360.0f : direction)
        .Write(unit.x)
        .Write(unit.y)
        .Write(unit.z)
        .Write(std::int32_t{0})
        .Take();
}

ByteBuffer AttackResult(std::int32_t attacker, std::int32_t target, std::int32_t damage)
{
    constexpr std::int32_t kNormalHit = 3;
    return ByteWriter()
        .Write(std::int32_t{kAttackResult})
        .Write(attacker)
        .Write(target)
        .Write(damage)
        .Write(damage)
        .Write(kNormalHit)
        .Write(std::int32_t{0})
        .Take();
}

ByteBuffer Vitals(const ZoneUnit& unit)
{
    return ByteWriter()
        .Write(std::int32_t{kSetVitals})
        .Write(unit.gItemId)
        .Write(unit.hp)
        .Write(std::int32_t{100})
        .Zeros(8)
        .Take();
}

ByteBuffer Dead(const ZoneUnit& unit, std::int32_t killer, std::int32_t lieSeconds, std::int32_t flags)
{
    return ByteWriter()
        .Write(std::int32_t{kDead})
        .Write(unit.gItemId)
        .Write(killer)
        .Zeros(4)
        .Write(unit.x)
        .Write(unit.y)
        .Write(unit.z)
        .Zeros(4)
        .Write(killer)
        .Write(lieSeconds)
        .Write(flags)
        .Take();
}

ByteBuffer Say(std::int32_t speaker, std::string_view name, std::string_view text)
{
    ByteBuffer packet(604);
    WriteAt(packet, 0, std::int32_t{kRangeTalk});
    WriteAt(packet, 4, speaker);
    WriteAt(packet, 8, std::int32_t{kWarriorClass});
    WriteTextAt(packet, 12, 64, name);
    const std::string line(text.substr(0, 511));
    WriteAt(packet, 88, static_cast<std::int32_t>(line.size() + 1));
    WriteTextAt(packet, 92, 512, line);
    return packet;
}

ByteBuffer SystemText(std::string_view text)
{
    constexpr std::int32_t kToChat = 0;
    const std::string line(text.substr(0, 4095));
    ByteBuffer packet(sizeof(std::int32_t) * 5 + line.size() + 1, 0);
    WriteAt(packet, 0, std::int32_t{kSystemMessage});
    WriteAt(packet, 8, kToChat);
    WriteAt(packet, 16, static_cast<std::int32_t>(line.size() + 1));
    std::memcpy(packet.data() + 20, line.data(), line.size());
    return packet;
}

ByteBuffer HeadTitle(std::int32_t gItemId, std::int32_t titleId, std::string_view custom)
{
    constexpr std::size_t kTextAt = 13;
    const std::string_view text = custom.substr(0, 31);
    ByteBuffer packet(kTextAt + text.size() + 1, 0);
    WriteAt(packet, 0, std::int32_t{kSetTitle});
    WriteAt(packet, 4, gItemId);
    WriteAt(packet, 8, titleId);
    packet[12] = 1;
    std::memcpy(packet.data() + kTextAt, text.data(), text.size());
    return packet;
}

ByteBuffer WornLook(const ZoneState& state)
{
    using wire::NewRecord;
    using wire::RecordBytes;
    constexpr std::size_t kMainHandSlot = 15;
    constexpr std::size_t kOffHandSlot = 16;
    constexpr std::size_t kRangedSlot = 10;
    const auto& worn = state.items.worn;
    auto packet = NewRecord<PG_Move_LtoC_EQInfo>();
    packet.GItemID = state.player.gItemId;
    EquipmentLook& look = packet.look;
    // The armour parts in the order of their equipment slots, which the suit pages share.
    std::int32_t* const parts[] = {&look.helmet, &look.hand, &look.foot, &look.torso,
                                   &look.leg,    &look.back, &look.belt, &look.shoulder};
    constexpr std::uint32_t kPartBits[] = {LookParts::kHelmet, LookParts::kHand,    LookParts::kFoot,
                                           LookParts::kTorso,  LookParts::kLeg,     LookParts::kBack,
                                           LookParts::kBelt,   LookParts::kShoulder};
    const ZoneLooks& looks = state.looks;
    const CoolSuitRecord* suit =
        looks.given && looks.wornPage >= 0 && looks.wornPage < static_cast<std::int32_t>(ZoneLooks::kSuitPages)
            ? &looks.suits[static_cast<std::size_t>(looks.wornPage)]
            : nullptr;
    for (std::size_t slot = 0; slot < std::size(parts); ++slot) {
        const ItemFieldStruct& item = worn[slot];
        *parts[slot] = item.ImageObjID != 0 ? item.ImageObjID : item.ObjID;
        look.mainColors[slot] = static_cast<std::int32_t>(item.MainColor);
        look.secondColors[slot] = static_cast<std::int32_t>(item.OffColor);
        if (suit && (suit->ShowFlags[0] >> slot & 1) == 0)
            continue;
        packet.partBits |= kPartBits[slot];
        if (suit && suit->Parts[slot].ObjID > 0) {
            *parts[slot] = suit->Parts[slot].ObjID;
            look.mainColors[slot] = static_cast<std::int32_t>(suit->Parts[slot].Color[0]);
            look.secondColors[slot] = static_cast<std::int32_t>(suit->Parts[slot].Color[1]);
        }
    }
    look.mainHand = worn[kMainHandSlot].ObjID;
    look.offHand = worn[kOffHandSlot].ObjID;
    look.ranged = worn[kRangedSlot].ObjID;
    return RecordBytes(packet);
}

std::vector<ByteBuffer> EnterZone(ZoneState& state, std::int32_t zone, std::int32_t flags)
{
    state.arrivedMs.reset();
    const ZoneUnit& player = state.player;
    ByteBuffer zoneInfo(28);
    WriteAt(zoneInfo, 0, std::int32_t{kZoneInfo});
    WriteAt(zoneInfo, 4, static_cast<std::int16_t>(zone));
    WriteAt(zoneInfo, 8, std::int32_t{id::kMeadowCamps});
    WriteAt(zoneInfo, 16, flags);
    return {zoneInfo, Only(kZoneReady),
            ByteWriter().Write(std::int32_t{kClientPosMark}).Write(player.x).Write(player.y).Write(player.z).Take(),
            Spawn(player, true, state.currentKey)};
}

} // namespace zone_packets

} // namespace sample
