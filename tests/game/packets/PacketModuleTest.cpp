#include "game/packets/PacketModule.h"

#include "StartManagers.h"
#include "net/session/CliNetTavik.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

namespace {

struct PG_Test_LtoC_Note {
    GAME_PACKET_ID(4190);
    std::int32_t reserved; ///< 8-byte fields lie on multiples of 8
    double stamp;
    std::int32_t value;
    char name[32];
    bool Check() const { return TextEnds(name); }
};
static_assert(sizeof(PG_Test_LtoC_Note) == 56);
static_assert(offsetof(PG_Test_LtoC_Note, stamp) == 8);
static_assert(offsetof(PG_Test_LtoC_Note, name) == 20);

struct PG_Test_LtoC_List {
    GAME_PACKET_ID(4191);
    std::int32_t count;
};

struct ListEntry {
    std::int32_t id;
    std::int16_t amount;
    std::int16_t reserved;
};

/// A packet worked out by hand: id 4190 (0x105E), four reserved bytes, a stamp of 2.0, the value 7, the name "Ann".
std::vector<std::uint8_t> NoteBytes()
{
    std::vector<std::uint8_t> bytes{0x5E, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x40, 0x07, 0x00, 0x00, 0x00, 'A',  'n',  'n'};
    bytes.resize(56, 0);
    return bytes;
}

/// What the test ids are handed to while a test runs.
std::function<void(int, const PG_Test_LtoC_Note&)> g_onNote;
std::function<void(int, const PG_Test_LtoC_List&)> g_onList;

bool RegisterTestIds()
{
    const bool note = RegisterPacket<PG_Test_LtoC_Note>([](int serverId, const PG_Test_LtoC_Note& packet) {
        if (g_onNote)
            g_onNote(serverId, packet);
    });
    PacketRegistration heldBack;
    heldBack.untilUiReady = true;
    const bool list = RegisterPacket<PG_Test_LtoC_List>(
        [](int serverId, const PG_Test_LtoC_List& packet) {
            if (g_onList)
                g_onList(serverId, packet);
        },
        heldBack);
    return note && list;
}

/// Each test registers the test ids, and leaves the registry as it was.
class PacketModuleTest : public testing::Test {
protected:
    PacketModuleTest() { CNetGlobal::SetUIReady(false); }

    ~PacketModuleTest() override
    {
        g_onNote = nullptr;
        g_onList = nullptr;
        CNetGlobal::SetUIReady(false);
        CNetGlobal::ClearDeferred();
    }

    static bool Deliver(const std::vector<std::uint8_t>& bytes, int serverId = 5)
    {
        return CNetGlobal::GetMainManager().OnServerPacket(serverId, bytes);
    }

    PacketRegistryScope registry;
    LogCapture log;
    const bool registered = RegisterTestIds();
};

TEST_F(PacketModuleTest, HandsAWholeRecordToItsHandlerOnBothManagers)
{
    std::vector<std::pair<int, PG_Test_LtoC_Note>> received;
    ASSERT_TRUE(registered);
    g_onNote = [&](int serverId, const PG_Test_LtoC_Note& note) { received.emplace_back(serverId, note); };

    EXPECT_TRUE(Deliver(NoteBytes()));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].first, 5);
    EXPECT_EQ(received[0].second.value, 7);
    EXPECT_EQ(received[0].second.stamp, 2.0);
    EXPECT_STREQ(received[0].second.name, "Ann");

    const auto bytes = NoteBytes();
    EXPECT_TRUE(CNetGlobal::GetBattleManager().OnServerPacket(2, bytes));
    EXPECT_EQ(received.size(), 2u);
}

TEST_F(PacketModuleTest, DropsShortPacketsAndTextsWithoutTheirEnd)
{
    int handled = 0;
    g_onNote = [&](int, const PG_Test_LtoC_Note&) { ++handled; };

    auto shortPacket = NoteBytes();
    shortPacket.resize(55);
    Deliver(shortPacket);
    EXPECT_TRUE(log.Contains("A packet of id 4190 and 55 bytes is dropped: shorter than its record."));

    auto unended = NoteBytes();
    std::fill(unended.begin() + 20, unended.end(), 'x');
    Deliver(unended);
    EXPECT_TRUE(log.Contains("with a field out of its bounds"));

    auto longer = NoteBytes();
    longer.resize(64, 0xEE); // a longer packet is read for its record
    Deliver(longer);
    EXPECT_EQ(handled, 1);
}

TEST_F(PacketModuleTest, ReadsATailOnlyWhenItsCountFits)
{
    std::vector<std::uint8_t> bytes{0x5F, 0x10, 0, 0, 2,  0, 0, 0, 9,    0,    0, 0,
                                    3,    0,    0, 0, 10, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    const auto entries = ReadPacketTail<ListEntry>(bytes, sizeof(PG_Test_LtoC_List), 2, 100);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].id, 9);
    EXPECT_EQ((*entries)[0].amount, 3);
    EXPECT_EQ((*entries)[1].amount, -1);

    for (const std::int64_t count : {std::int64_t{3}, std::int64_t{-1}, std::int64_t{1} << 40})
        EXPECT_FALSE(ReadPacketTail<ListEntry>(bytes, sizeof(PG_Test_LtoC_List), count, INT64_MAX)) << count;
    EXPECT_FALSE(ReadPacketTail<ListEntry>(bytes, sizeof(PG_Test_LtoC_List), 2, 1)) << "above the record's limit";
    EXPECT_FALSE(ReadPacketTail<ListEntry>(bytes, 100, 0, 100)) << "a tail that starts past the end";
}

TEST_F(PacketModuleTest, HoldsBackPacketsUntilTheInterfaceIsReady)
{
    std::vector<std::int32_t> order;
    g_onList = [&](int, const PG_Test_LtoC_List& list) { order.push_back(list.count); };
    const auto list = [](std::uint8_t count) { return std::vector<std::uint8_t>{0x5F, 0x10, 0, 0, count, 0, 0, 0}; };

    Deliver(list(1));
    Deliver(list(2));
    EXPECT_TRUE(order.empty());
    CNetGlobal::SetUIReady(true);
    Deliver(list(3));
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2, 3}));
}

TEST_F(PacketModuleTest, NewRecordsAreZeroButTheirIdAndNameFieldsStopShort)
{
    const auto note = NewPacket<PG_Test_LtoC_Note>();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&note);
    EXPECT_EQ(note.PGId, 4190);
    EXPECT_TRUE(std::all_of(bytes + 4, bytes + sizeof(note), [](std::uint8_t byte) { return byte == 0; }));

    char field[32];
    CopyNameField32(field, std::string(70, 'a').c_str());
    EXPECT_EQ(std::string(field), std::string(31, 'a'));
    CopyNameField32(field, nullptr);
    EXPECT_STREQ(field, "null");
    EXPECT_EQ(field[5], 0);

    // Nothing is connected, so nothing is sent.
    EXPECT_FALSE(SendPacket(note, PacketTarget::Local));
    EXPECT_FALSE(SendPacket(note, PacketTarget::Master));
}

TEST(PacketModuleTableTest, ListsEveryModuleInItsStartUpOrder)
{
    const auto& modules = PacketModules();
    ASSERT_EQ(modules.size(), 36u);
    EXPECT_STREQ(modules.front().name, "Net_GSrvConnect");
    EXPECT_STREQ(modules[19].name, "CNetCli_Gather");
    EXPECT_STREQ(modules.back().name, "CNetCli_PublicEncounter");
}

} // namespace
