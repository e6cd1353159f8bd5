#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/combat/AttackPackets.h"
#include "game/packets/world/MovePackets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace {

/// Little-endian bytes of a 32-bit value.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

template <class Record>
Record Read(const std::vector<std::uint8_t>& bytes)
{
    const std::optional<Record> record = ReadPacket<Record>(bytes);
    EXPECT_TRUE(record);
    return record.value_or(Record{});
}

} // namespace

TEST(WorldPacketRecordsTest, ASpawnReadsItsFieldsAtTheirWireOffsets)
{
    std::vector<std::uint8_t> bytes(224, 0);
    Put32(bytes, 0, 20);
    Put32(bytes, 4, 1234);    // GItemID
    Put32(bytes, 8, 77);      // WorldGUID
    Put32(bytes, 12, 100001); // object id
    std::memcpy(&bytes[16], "Orc", 4);
    Put32(bytes, 48, 0x80000009); // mode bits
    Put32(bytes, 84, 0x41200000); // move speed 10.0
    bytes[96] = 0x05;             // touch range 5
    bytes[98] = 0xFF;             // touch plot range -1
    bytes[99] = 0xFF;
    Put32(bytes, 148, 23);         // idle action
    bytes[156] = 0x07;             // relation bits
    bytes[160] = 1;                // title shown
    Put32(bytes, 172, 1);          // female
    bytes[189] = 1;                // summon link
    Put32(bytes, 192, 0x42C80000); // x 100.0
    Put32(bytes, 204, 0x43870000); // direction 270.0
    Put32(bytes, 208, 0xFFFFFFFF); // DBID -1
    Put32(bytes, 220, 3);          // realm

    const auto spawn = Read<PG_Move_LtoC_AddToPartition>(bytes);
    EXPECT_EQ(spawn.GItemID, 1234);
    EXPECT_EQ(spawn.WorldGUID, 77);
    EXPECT_EQ(spawn.spawn.objectId, 100001);
    EXPECT_STREQ(spawn.spawn.name, "Orc");
    EXPECT_EQ(spawn.spawn.modeBits, 0x80000009u);
    EXPECT_FLOAT_EQ(spawn.spawn.moveSpeed, 10.0f);
    EXPECT_EQ(spawn.spawn.touchRange, 5);
    EXPECT_EQ(spawn.spawn.touchPlotRange, -1);
    EXPECT_EQ(spawn.spawn.idleAction, 23);
    EXPECT_EQ(spawn.spawn.relationBits, 7);
    EXPECT_EQ(spawn.spawn.titleShown, 1);
    EXPECT_EQ(spawn.spawn.sex, 1);
    EXPECT_EQ(spawn.spawn.masterLinkBits, 1);
    EXPECT_FLOAT_EQ(spawn.position.x, 100.0f);
    EXPECT_FLOAT_EQ(spawn.position.direction, 270.0f);
    EXPECT_EQ(spawn.DBID, -1);
    EXPECT_EQ(spawn.realmId, 3);
}

TEST(WorldPacketRecordsTest, AMoveReportPutsTheSupportObjectBeforeTheVelocityAndTheKindLast)
{
    auto report = NewPacket<PG_Move_CtoL_MoveReport>();
    report.GItemID = 9;
    report.x = 1.0f;
    report.direction = 90.0f;
    report.moveFlags = 55;
    report.vz = -2.0f;
    report.moveKind = 6;
    const std::uint8_t expected[44] = {
        24,   0,    0,  0, 9, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0,    0, 0, 0, 0,
        0xB4, 0x42, 55, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0xC0, 6, 0, 0, 0,
    };
    EXPECT_EQ(std::memcmp(&report, expected, sizeof(expected)), 0);
}

TEST(WorldPacketRecordsTest, CombatAndRoleValueRecordsReadTheirFields)
{
    std::vector<std::uint8_t> hit(28, 0);
    Put32(hit, 0, 421);
    Put32(hit, 4, 5);
    Put32(hit, 8, 6);
    Put32(hit, 12, 40);
    Put32(hit, 16, 90);
    Put32(hit, 20, 8);
    Put32(hit, 24, 2);
    const auto result = Read<PG_Attack_LtoC_AttackResult>(hit);
    EXPECT_EQ(result.attackerGItemID, 5);
    EXPECT_EQ(result.targetGItemID, 6);
    EXPECT_EQ(result.damage, 40);
    EXPECT_EQ(result.damageBeforeAbsorb, 90);
    EXPECT_EQ(result.hitType, 8);
    EXPECT_EQ(result.handType, kSecondHandAttack);

    std::vector<std::uint8_t> dead(44, 0);
    Put32(dead, 0, 422);
    Put32(dead, 4, 11);
    Put32(dead, 28, 0xDEADBEEF); // not read
    Put32(dead, 32, 12);
    Put32(dead, 40, 2);
    const auto death = Read<PG_Attack_LtoC_Dead>(dead);
    EXPECT_EQ(death.deadGItemID, 11);
    EXPECT_EQ(death.killerOwnerGItemID, 12);
    EXPECT_EQ(death.flags & kDeadSelfReviveAllowed, kDeadSelfReviveAllowed);

    // id 6000, 1.5 as a double: 3F F8 00 .. 00
    std::vector<std::uint8_t> value{0xC4, 0x01, 0, 0, 0x70, 0x17, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    const auto set = Read<PG_RoleValue_LtoC_SetRoleValue>(value);
    EXPECT_EQ(set.valueId, 6000);
    EXPECT_EQ(set.value, 1.5);
}

TEST(WorldPacketRecordsTest, AnImplementsCooldownsRunToIndex595WithinTheRecordsSize)
{
    std::vector<std::uint8_t> bytes(3588, 0);
    Put32(bytes, 0, 73);
    Put32(bytes, 4, 4242);               // implement GItemID
    Put32(bytes, 8, 30);                 // the shared counter
    Put32(bytes, 8 + 4 * 516, 12);       // the first counter of cooldown class 3
    Put32(bytes, 8 + 4 * 595, 7);        // the last counter that class 3 can name
    Put32(bytes, 8 + 4 * 596, 0xEEEEEE); // reserved from here on

    const auto packet = Read<PG_Move_LtoC_ImplementCooldown>(bytes);
    EXPECT_EQ(packet.GItemID, 4242);
    EXPECT_EQ(packet.cooldowns.counters[0], 30);
    EXPECT_EQ(packet.cooldowns.counters[516], 12);
    EXPECT_EQ(packet.cooldowns.counters[595], 7);
    bytes.resize(3587);
    EXPECT_FALSE(ReadPacket<PG_Move_LtoC_ImplementCooldown>(bytes)) << "a record cut short is dropped";
}

TEST(WorldPacketRecordsTest, PacketsOfASharedShapeReadTheirFieldsWhereTheirPartsPutThem)
{
    // 425: GItemID 7, HP 300, MP 120, the two powers 10 and 20.
    std::vector<std::uint8_t> vitals(24, 0);
    for (const auto& [offset, value] : {std::pair{0, 425}, {4, 7}, {8, 300}, {12, 120}, {16, 10}, {20, 20}})
        Put32(vitals, offset, static_cast<std::uint32_t>(value));
    const auto unit = Read<PG_Attack_LtoC_SetHPMPSP>(vitals);
    EXPECT_EQ(std::tuple(unit.unitId, unit.hp, unit.mp, unit.sp, unit.spSub), std::tuple(7, 300, 120, 10, 20));
    Put32(vitals, 0, 430);
    EXPECT_EQ(Read<PG_Attack_LtoC_PartyMemberMaxHPMPSP>(vitals).unitId, 7) << "a raid member's DBID";

    // 432 and 468: a GItemID and one byte after it; 456 and 476: a number and one byte.
    std::vector<std::uint8_t> bits(12, 0);
    Put32(bits, 4, 0x11223344);
    bits[8] = 1;
    Put32(bits, 0, 432);
    EXPECT_EQ(Read<PG_Attack_LtoC_AttackMode>(bits).GItemID, 0x11223344);
    EXPECT_EQ(Read<PG_Attack_LtoC_AttackMode>(bits).bits, 1);
    Put32(bits, 0, 456);
    EXPECT_EQ(Read<PG_RoleValue_LtoC_TitleFlag>(bits).value, 0x11223344);
    EXPECT_EQ(Read<PG_RoleValue_LtoC_TitleFlag>(bits).flag, 1);

    // 26 and 480: a GItemID and a float or a bit set.
    std::vector<std::uint8_t> value(12, 0);
    Put32(value, 0, 26);
    Put32(value, 4, 9);
    Put32(value, 8, 0x42480000); // 50.0
    EXPECT_FLOAT_EQ(Read<PG_Move_LtoC_MoveSpeed>(value).value, 50.0f);
    Put32(value, 0, 480);
    EXPECT_EQ(Read<PG_RoleValue_LtoC_SetSpriteMode>(value).value, 0x42480000u);

    // 470: the change of a value as a double at byte 8, -25.0: C0 39 00 .. 00.
    std::vector<std::uint8_t> gain{0xD6, 0x01, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x39, 0xC0};
    EXPECT_EQ(Read<PG_RoleValue_LtoC_ValueGain>(gain).value, -25.0);

    // Each alias keeps its own id.
    EXPECT_EQ(NewPacket<PG_RoleValue_CtoL_CampEnd>().PGId, 473);
    EXPECT_EQ(NewPacket<PG_Move_LtoC_FixPositions>().PGId, 78);
    EXPECT_EQ(sizeof(PG_Move_CtoL_LoadingDone), 4u);
}
