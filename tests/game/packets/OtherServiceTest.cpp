#include "game/packets/world/Other.h"

#include "StartManagers.h"
#include "game/shell/GameMain.h"
#include "gamedata/database/ServerTables.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/Hex.h"
#include "support/gamedata/GameDataFolder.h"
#include "support/session/ZoneLink.h"
#include "util/BlockPacking.h"

#include <gmock/gmock.h>

#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using testing::ElementsAre;

namespace {

/// The miscellaneous module's server values and service traffic.
class OtherServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_registry.emplace();
        NetCli_OtherChild::Init();
    }
    static void TearDownTestSuite()
    {
        NetCli_Other::_Release();
        s_registry.reset();
    }
    static inline std::optional<PacketRegistryScope> s_registry;

    static void Deliver(const ByteBuffer& bytes) { CNetGlobal::GetMainManager().OnServerPacket(3, bytes); }
    static NetCli_OtherChild& Child() { return *NetCli_OtherChild::GetInstance(); }

    /// 873 with the records packed as the server packs them.
    static ByteBuffer NpcList(std::int32_t count, const ByteBuffer& records)
    {
        const ByteBuffer packed = PackBuffer(records);
        ByteBuffer bytes(12);
        const std::int32_t head[] = {873, count, static_cast<std::int32_t>(packed.size())};
        std::memcpy(bytes.data(), head, sizeof(head));
        bytes.insert(bytes.end(), packed.begin(), packed.end());
        return bytes;
    }

    static ByteBuffer NpcRecord(std::int32_t objectId, std::int32_t level)
    {
        ByteBuffer record(NetCli_Other::kNpcPositionRecordSize);
        std::memcpy(record.data() + 48, &objectId, sizeof(objectId));
        std::memcpy(record.data() + 52, &level, sizeof(level));
        return record;
    }

    GameDataFolder folder{sample::MakeSampleGameData()};
};

} // namespace

TEST_F(OtherServiceTest, TheRequestsCarryTheirFieldsAsTheirRecordsSay)
{
    ZoneLink link;
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    ASSERT_TRUE(NetCli_Other::SL_DisableLogin(forty.c_str()));
    ASSERT_TRUE(NetCli_Other::SL_SetInstanceLevel(950, 2.0));
    ASSERT_TRUE(NetCli_Other::SL_KeyStringRequest(3, "SAMPLE_BANNER"));
    ASSERT_TRUE(NetCli_Other::SL_PositionCheck(6001, 1.0f, 0.0f, -2.0f));
    // 909 = 0x38D: 33 characters in the 36-byte field, no zero after them but the field's last three bytes.
    ByteBuffer disable = Hex("8D030000");
    disable.insert(disable.end(), forty.begin(), forty.begin() + 33);
    disable.insert(disable.end(), {0, 0, 0});
    EXPECT_THAT(link.Received(909), ElementsAre(disable));
    // 989 = 0x3DD, key 950 = 0x3B6, the double 2.0.
    EXPECT_THAT(link.Received(989), ElementsAre(Hex("DD030000 B6030000 00000000 00000040")));
    ByteBuffer key = Hex("87100000 03000000 'SAMPLE_BANNER'");
    key.resize(72);
    EXPECT_THAT(link.Received(4231), ElementsAre(key));
    EXPECT_THAT(link.Received(986), ElementsAre(Hex("DA030000 71170000 0000803F 00000000 000000C0 00000000")));
}

TEST_F(OtherServiceTest, TheSmallRequestsCarryTheirTextsAtTheirFieldsOffsets)
{
    ZoneLink link;
    ASSERT_TRUE(NetCli_Other::SL_NpcPositionRequest());
    ASSERT_TRUE(NetCli_Other::SL_ManageKey());
    ASSERT_TRUE(NetCli_Other::SL_ManagePassword("key1"));
    ASSERT_TRUE(NetCli_Other::SL_GmReport("a", "bc", "d"));
    ASSERT_TRUE(NetCli_Other::SL_InstanceReset(12));
    ASSERT_TRUE(NetCli_Other::SL_ReportSpam("Mira", "buy gold"));
    ASSERT_TRUE(NetCli_Other::SL_ClientDataRequest(13));
    // The id, then each text at its offset in a zero-filled packet of the given size.
    const auto packet = [](const char* id, std::size_t size, std::vector<std::pair<std::size_t, std::string>> texts) {
        ByteBuffer bytes = Hex(id);
        bytes.resize(size);
        for (const auto& [at, text] : texts)
            std::memcpy(bytes.data() + at, text.data(), text.size());
        return bytes;
    };
    // 872 = 0x368, 880 = 0x370, 881 = 0x371, 894 = 0x37E, 916 = 0x394, 925 = 0x39D, 933 = 0x3A5.
    EXPECT_THAT(link.Received(872), ElementsAre(Hex("68030000")));
    EXPECT_THAT(link.Received(880), ElementsAre(Hex("70030000")));
    EXPECT_THAT(link.Received(881), ElementsAre(packet("71030000", 68, {{4, "key1"}})));
    EXPECT_THAT(link.Received(894), ElementsAre(packet("7E030000", 772, {{4, "a"}, {132, "bc"}, {644, "d"}})));
    EXPECT_THAT(link.Received(916), ElementsAre(Hex("94030000 0C000000")));
    EXPECT_THAT(link.Received(925), ElementsAre(packet("9D030000", 324, {{4, "Mira"}, {68, "buy gold"}})));
    EXPECT_THAT(link.Received(933), ElementsAre(Hex("A5030000 0D000000")));
}

TEST_F(OtherServiceTest, EachServerValueAnswerCallsOnlyItsOwnCallbackOnce)
{
    ZoneLink link;
    std::vector<std::string> heard;
    NetCli_Other::SL_GetServerKeyValue(
        1, [&](std::int32_t k, std::int32_t v) { heard.push_back("a" + std::to_string(k + v)); });
    NetCli_Other::SL_GetServerKeyValue(
        5, [&](std::int32_t k, std::int32_t v) { heard.push_back("b" + std::to_string(k + v)); });
    const std::vector<ByteBuffer> sent = link.Received(4200);
    ASSERT_EQ(sent.size(), 2u);
    const std::int32_t second = [&] {
        std::int32_t serial = 0;
        std::memcpy(&serial, sent[1].data() + 8, sizeof(serial));
        return serial;
    }();
    std::int32_t first = 0;
    std::memcpy(&first, sent[0].data() + 8, sizeof(first));
    EXPECT_EQ(second, first + 1);

    ByteBuffer answer = Hex("6A100000 05000000 07000000");
    answer.resize(16);
    std::memcpy(answer.data() + 12, &second, sizeof(second));
    Deliver(answer);
    Deliver(answer);
    EXPECT_THAT(heard, ElementsAre("b12")) << "the second callback, once";
    EXPECT_EQ(ServerKeyValues()[5], 7);
}

TEST_F(OtherServiceTest, KeyStringsAreFoundBetweenBraceQuoteAndQuoteBrace)
{
    const struct {
        const char* text;
        const char* key; ///< null when there is none
    } cases[] = {
        {"x {\"KEY_1\"} y", "KEY_1"}, {"{\"\"}", nullptr},     {"{\"open", nullptr},
        {"\"KEY\"}", nullptr},        {"{\"A\"}{\"B\"}", "A"}, {"{ \"A\"}", nullptr},
    };
    for (const auto& c : cases) {
        std::string key = "kept";
        EXPECT_EQ(NetCli_Other::ExtractKeyString(c.text, key), c.key != nullptr) << c.text;
        EXPECT_EQ(key, c.key ? c.key : "kept") << c.text;
    }
}

TEST_F(OtherServiceTest, NpcPositionsTakeOneColourPerNpcAndABadListKeepsTheOldOne)
{
    ByteBuffer records;
    for (const std::int32_t id :
         std::initializer_list<std::int32_t>{sample::id::kWolf, sample::id::kWolf, sample::id::kWolf,
                                             sample::id::kVillager, sample::id::kElder, 999999}) {
        const ByteBuffer record = NpcRecord(id, 5);
        records.insert(records.end(), record.begin(), record.end());
    }
    Deliver(NpcList(6, records));
    const std::vector<NetCli_Other::NpcPosition>& positions = NetCli_Other::NpcPositions();
    ASSERT_EQ(positions.size(), 6u);
    std::vector<std::int32_t> colours;
    for (const NetCli_Other::NpcPosition& position : positions)
        colours.push_back(position.colorIndex);
    EXPECT_THAT(colours, ElementsAre(1, 1, 1, 2, 124, 124)) << "records of other kinds and unknown ones take 124";
    EXPECT_TRUE(positions[0].shown);

    // A count beyond the cap, one that the data do not fill, a negative one and damaged data: all dropped before
    // the list is touched.
    Deliver(NpcList(1'000'000'000, records));
    Deliver(NpcList(7, records));
    Deliver(NpcList(-1, records));
    ByteBuffer damaged = NpcList(6, records);
    damaged[14] ^= 0xFF;
    damaged.resize(20);
    Deliver(damaged);
    ByteBuffer oversized = NpcList(6, records);
    const std::int32_t tooLong = 100000;
    std::memcpy(oversized.data() + 8, &tooLong, sizeof(tooLong));
    Deliver(oversized);
    EXPECT_EQ(NetCli_Other::NpcPositions().size(), 6u);

    NetCli_Other::ShowNpcPositionsOf(sample::id::kVillager);
    EXPECT_FALSE(NetCli_Other::NpcPositions()[0].shown);
    EXPECT_TRUE(NetCli_Other::NpcPositions()[3].shown);
    NetCli_Other::ColorNpcPositionsByLevel();
    EXPECT_EQ(NetCli_Other::NpcPositions()[0].colorIndex, 5);
    NetCli_Other::ClearNpcPositionMarks();
    EXPECT_FALSE(NetCli_Other::NpcPositions()[3].shown);
    Deliver(NpcList(0, {}));
    EXPECT_TRUE(NetCli_Other::NpcPositions().empty()) << "an empty list is a list";
}

TEST_F(OtherServiceTest, TheColourTableHoldsEachOfItsColoursOnce)
{
    const auto& table = NetCli_Other::NpcColorTable();
    std::set<std::tuple<int, int, int>> seen;
    for (const NetCli_Other::NpcColor& c : table)
        seen.emplace(static_cast<int>(c.red * 5.0f + 0.5f), static_cast<int>(c.green * 5.0f + 0.5f),
                     static_cast<int>(c.blue * 5.0f + 0.5f));
    EXPECT_EQ(seen.size(), 125u);
}

TEST_F(OtherServiceTest, TheServersTextsComeOnlyFromTheMainConnectionAndABadTableKeepsThem)
{
    const auto table = [](std::int32_t count, const char* key, const char* text) {
        ByteBuffer row(288);
        std::memcpy(row.data(), key, std::strlen(key));
        std::memcpy(row.data() + 32, text, std::strlen(text));
        const ByteBuffer packed = PackBuffer(row);
        ByteBuffer bytes(12);
        const std::int32_t head[] = {898, count, static_cast<std::int32_t>(packed.size())};
        std::memcpy(bytes.data(), head, sizeof(head));
        bytes.insert(bytes.end(), packed.begin(), packed.end());
        return bytes;
    };
    CNetGlobal::GetBattleManager().OnServerPacket(3, table(1, "SAMPLE_OVERRIDE", "from the battleground"));
    EXPECT_EQ(FindTextOverride("SAMPLE_OVERRIDE"), nullptr) << "registered on the main manager only";
    Deliver(table(1, "SAMPLE_OVERRIDE", "Claimed!"));
    ASSERT_NE(FindTextOverride("SAMPLE_OVERRIDE"), nullptr);
    EXPECT_STREQ(FindTextOverride("SAMPLE_OVERRIDE"), "Claimed!");

    Deliver(table(0, "SAMPLE_OVERRIDE", "none"));
    ByteBuffer damaged = table(1, "SAMPLE_OVERRIDE", "damaged");
    damaged.resize(damaged.size() - 3);
    const auto cutSize = static_cast<std::int32_t>(damaged.size() - 12);
    std::memcpy(damaged.data() + 8, &cutSize, sizeof(cutSize));
    Deliver(damaged);
    EXPECT_STREQ(FindTextOverride("SAMPLE_OVERRIDE"), "Claimed!") << "a table of none or one that does not unpack";
}
