#include "game/packets/login/GSrvConnect.h"

#include "StartManagers.h"
#include "gamedata/role/RoleDataEx.h"
#include "net/session/CliNetTavik.h"
#include "util/BlockPacking.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

/// A packed role snapshot as packet 1262 carries it: the three blocks back to back, packed, behind the size.
ByteBuffer PackedSnapshot(ByteView blocks)
{
    const ByteBuffer packed = PackBuffer(blocks);
    auto header = NewPacket<PG_GSrvConnect_LtoC_PackedRoleData>();
    header.packedSize = static_cast<std::int32_t>(packed.size());
    const ByteView head = PacketBytes(header);
    ByteBuffer packet(head.begin(), head.end());
    packet.insert(packet.end(), packed.begin(), packed.end());
    return packet;
}

ByteBuffer Snapshot(const char* roleName, std::uint8_t firstBagSlot)
{
    ByteBuffer blocks(kPackedRoleSnapshotSize, 0);
    std::memcpy(blocks.data() + offsetof(RoleBaseBlock, RoleName), roleName, std::strlen(roleName));
    std::uint8_t* order = blocks.data() + kRoleBaseBlockSize + offsetof(PlayerStore, ClientData);
    for (std::size_t i = 0; i < 180; ++i)
        order[i] = static_cast<std::uint8_t>(60 + i);
    order[0] = firstBagSlot;
    return blocks;
}

class RoleSnapshotTest : public testing::Test {
protected:
    PacketRegistryScope registry; ///< first made and last gone, around the modules of each test

    RoleSnapshotTest() { Net_GSrvConnectChild::Init(); }
    ~RoleSnapshotTest() override
    {
        Net_GSrvConnect::_Release();
        CNetGlobal::GetPlayerRole().Reset();
    }

    static void Deliver(const ByteBuffer& packet) { CNetGlobal::GetMainManager().OnServerPacket(1, packet); }
    static RoleDataEx& Role() { return CNetGlobal::GetPlayerRole(); }
};

TEST_F(RoleSnapshotTest, APackedSnapshotIsInstalledWhole)
{
    Deliver(PackedSnapshot(Snapshot("Zed", 60)));
    EXPECT_STREQ(Role().GetRoleName(), "Zed");
    EXPECT_EQ(Role().Store().ClientData[179], 239);
}

TEST_F(RoleSnapshotTest, ASnapshotThatDoesNotUnpackWholeChangesNothing)
{
    Deliver(PackedSnapshot(Snapshot("Kept", 60)));
    ASSERT_STREQ(Role().GetRoleName(), "Kept");

    ByteBuffer damaged = PackedSnapshot(Snapshot("Blank", 60));
    damaged.resize(damaged.size() / 2);
    const std::int32_t claimed = static_cast<std::int32_t>(damaged.size() - 8);
    std::memcpy(damaged.data() + 4, &claimed, 4);
    Deliver(damaged);
    Deliver(PackedSnapshot(ByteBuffer(1000, 0))); // whole, but far too short
    ByteBuffer beyond = PackedSnapshot(Snapshot("Blank", 60));
    const std::int32_t tooMuch = 1 << 30;
    std::memcpy(beyond.data() + 4, &tooMuch, 4);
    Deliver(beyond);
    EXPECT_STREQ(Role().GetRoleName(), "Kept");
}

TEST_F(RoleSnapshotTest, ABagOrderWithASlotBelowSixtyOrARepeatIsPutBackInOrder)
{
    for (const std::uint8_t first : {std::uint8_t{59}, std::uint8_t{61}}) {
        Deliver(PackedSnapshot(Snapshot("Zed", first)));
        const std::uint8_t* order = Role().Store().ClientData;
        for (std::size_t i = 0; i < 180; ++i)
            ASSERT_EQ(order[i], 60 + i) << "first slot " << int(first) << ", position " << i;
    }
}

} // namespace
