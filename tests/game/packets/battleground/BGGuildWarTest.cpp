#include "WorldFixture.h"

#include "../StartManagers.h"
#include "game/packets/battleground/BGGuildWar.h"
#include "game/windows/battleground/GuildWarScore.h"
#include "support/Hex.h"
#include "support/session/ZoneLink.h"
#include "util/BlockPacking.h"

#include <gmock/gmock.h>

#include <cstring>
#include <memory>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

template <class Record>
ByteBuffer RecordBytes(const Record& record)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    return ByteBuffer(bytes, bytes + sizeof record);
}

void Append(ByteBuffer& packet, const ByteBuffer& bytes)
{
    packet.insert(packet.end(), bytes.begin(), bytes.end());
}

/// 2936 around a list of `count` participants of which `stored` are written, packed as the server packs it.
ByteBuffer PlayerList(std::int32_t count, int stored)
{
    ByteBuffer list(sizeof(std::int32_t));
    std::memcpy(list.data(), &count, sizeof count);
    for (int i = 0; i < stored; ++i) {
        GuildWarPlayer player{};
        player.MemberID = 500 + i;
        Append(list, RecordBytes(player));
    }
    const ByteBuffer packed = PackBuffer(list);
    auto head = NewPacket<PG_BG_GuildWar_LtoC_WarPlayerList>();
    head.packedSize = static_cast<std::int32_t>(packed.size());
    ByteBuffer packet = RecordBytes(head);
    Append(packet, packed);
    return packet;
}

ByteBuffer LadderHistory(std::initializer_list<std::int32_t> keys)
{
    ByteBuffer packet = Hex("7D0B0000");
    for (const std::int32_t key : keys) {
        GuildWarLadderHistoryEntry entry{};
        entry.guildKey = key;
        Append(packet, RecordBytes(entry));
    }
    return packet;
}

TEST(BGGuildWarReaders, TheParticipantListYieldsWhatItHoldsAndAtMostFiveHundred)
{
    const auto three = NetCli_BG_GuildWar::ReadPlayerList(PlayerList(3, 3));
    ASSERT_TRUE(three);
    ASSERT_THAT(*three, SizeIs(3));
    EXPECT_EQ((*three)[2].MemberID, 502);

    EXPECT_THAT(*NetCli_BG_GuildWar::ReadPlayerList(PlayerList(600, 2)), SizeIs(2)) << "a count above what unpacked";
    EXPECT_THAT(*NetCli_BG_GuildWar::ReadPlayerList(PlayerList(-5, 2)), IsEmpty());
    EXPECT_THAT(*NetCli_BG_GuildWar::ReadPlayerList(PlayerList(501, 501)), SizeIs(0))
        << "more than the list's 500 does not unpack into it";
    EXPECT_THAT(*NetCli_BG_GuildWar::ReadPlayerList(PlayerList(500, 500)), SizeIs(500));

    // The packed size must lie inside the packet.
    ByteBuffer cut = PlayerList(3, 3);
    cut.pop_back();
    EXPECT_FALSE(NetCli_BG_GuildWar::ReadPlayerList(cut));
    ByteBuffer negative = PlayerList(3, 3);
    const std::int32_t minus = -1;
    std::memcpy(negative.data() + 4, &minus, 4);
    EXPECT_FALSE(NetCli_BG_GuildWar::ReadPlayerList(negative));
    ByteBuffer damaged = PlayerList(3, 3);
    for (std::size_t at = 8; at < damaged.size(); ++at)
        damaged[at] = 0xFF;
    EXPECT_THAT(*NetCli_BG_GuildWar::ReadPlayerList(damaged), IsEmpty())
        << "a block that fails to unpack calls nothing";
}

TEST(BGGuildWarReaders, TheLadderHistoryEndsAtAnEmptyKeyAtFiftyOrWithThePacket)
{
    EXPECT_THAT(NetCli_BG_GuildWar::ReadLadderHistory(LadderHistory({4, 5, 0, 6})), SizeIs(2));
    EXPECT_THAT(NetCli_BG_GuildWar::ReadLadderHistory(LadderHistory({4, -1})), SizeIs(1));
    std::vector<std::int32_t> many(60, 9);
    ByteBuffer long_ = Hex("7D0B0000");
    for (const std::int32_t key : many) {
        GuildWarLadderHistoryEntry entry{};
        entry.guildKey = key;
        Append(long_, RecordBytes(entry));
    }
    EXPECT_THAT(NetCli_BG_GuildWar::ReadLadderHistory(long_), SizeIs(50));
    ByteBuffer cut = LadderHistory({4, 5});
    cut.resize(cut.size() - 1);
    EXPECT_THAT(NetCli_BG_GuildWar::ReadLadderHistory(cut), SizeIs(1)) << "no entry is read past the packet";
}

TEST(BGGuildWarReaders, TheWarInfoCountIsCheckedAgainstThePacketAndAThousand)
{
    auto info = NewPacket<PG_BG_GuildWar_LtoC_WarInfo>();
    const auto withCount = [&info](std::int32_t count, int stored) {
        info.count = count;
        ByteBuffer packet = RecordBytes(info);
        packet.resize(packet.size() + stored * sizeof(GuildWarRegistration));
        return NetCli_BG_GuildWar::ReadWarInfo(packet);
    };
    EXPECT_THAT(*withCount(2, 2), SizeIs(2));
    EXPECT_THAT(*withCount(0, 0), IsEmpty());
    for (const std::int32_t count : {3, -1, 1001, INT32_MAX, INT32_MIN})
        EXPECT_FALSE(withCount(count, 2)) << count;
    EXPECT_THAT(*withCount(1000, 1000), SizeIs(1000));
}

class BGGuildWarTest : public WorldFixture {
protected:
    BGGuildWarTest() : WorldFixture({&MakeInterfaceWindow<CGuildWarScore>}, "GUILDWARSCORE")
    {
        StartManagersOnce();
        NetCli_BG_GuildWarChild::Init();
        link = std::make_unique<ZoneLink>();
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        Heard();
    }
    ~BGGuildWarTest() override
    {
        link.reset();
        NetCli_BG_GuildWar::_Release();
    }

    std::unique_ptr<ZoneLink> link;
};

TEST_F(BGGuildWarTest, TheRequestsSendTheirRecords)
{
    NetCli_BG_GuildWar::SL_WarInfoRequest();
    // The zone group is the first argument and the second field.
    NetCli_BG_GuildWar::SL_RegisterRequest(7, NetCli_BG_GuildWar::kRegister, 3, 1, 0x0A000014);
    NetCli_BG_GuildWar::SL_LeaveWar();
    NetCli_BG_GuildWar::SL_LadderRequest(NetCli_BG_GuildWar::kLadderHistory, 0x0A000014);
    EXPECT_THAT(link->Received(2904), ElementsAre(Hex("580B0000")));
    EXPECT_THAT(link->Received(2908), ElementsAre(Hex("5C0B0000 00000000 07000000 03000000 01000000 1400000A")));
    EXPECT_THAT(link->Received(2923), ElementsAre(Hex("6B0B0000")));
    EXPECT_THAT(link->Received(2938), ElementsAre(Hex("7A0B0000 01000000 1400000A")));
}

TEST_F(BGGuildWarTest, TheWarIsEnteredOnlyFromAZoneNumberUpToAHundred)
{
    for (const auto& [zone, sent] : {std::pair{100, 1u}, {101, 1u}, {2100, 2u}, {1250, 2u}}) {
        game.SetZoneID(zone);
        NetCli_BG_GuildWar::EnterWarRequest(4);
        EXPECT_THAT(link->Received(2919), SizeIs(sent)) << zone;
    }
    EXPECT_THAT(link->Received(2919)[0], Hex("670B0000 04000000"));
}

TEST_F(BGGuildWarTest, AScoreReachesTheScoreWindow)
{
    auto score = NewPacket<PG_BG_GuildWar_LtoC_WarScore>();
    score.value = 12;
    score.score = {0x0A000001, 30, 3, 0x0A000002, 20, 2, 99};
    CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kZone, RecordBytes(score));
    EXPECT_EQ(Heard(), "GUILDWARSCORE|nil;");
    const CGuildWarScore& window = *CGuildWarScore::GetInstance();
    EXPECT_EQ(window.GetSideScore(0), 30);
    EXPECT_EQ(window.GetSideScore(1), 20);
    EXPECT_EQ(window.GetSecondValue(1), 2);
    EXPECT_EQ(window.GetGuildKey(1), 0x0A000002);
    EXPECT_FLOAT_EQ(window.GetValue(), 12.0f);
}

} // namespace
