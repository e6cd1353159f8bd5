#include "QuestFixture.h"

#include "game/packets/quests/Festival.h"
#include "game/packets/quests/Instance.h"
#include "game/packets/quests/Teleport.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/social/PartyFrame.h"
#include "support/LogCapture.h"
#include "support/interface/ScriptProbe.h"

#include <gmock/gmock.h>

#include <array>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

sample::GameDataSet TravelData()
{
    sample::GameDataSet data = QuestData();
    data.SetString("SYS_WELCOME_INSTANCE", "Welcome to %s (%s left)");
    data.SetString("SYS_DAY", "day");
    data.SetString("SYS_HOUR", "hour");
    data.SetString("SYS_MINUTE", "min");
    data.SetString("SYS_INSTANCE_SAVE", "<INSTANCENAME> is saved.");
    data.SetString("SYS_INSTANCE_REST", "<INSTANCENAME> is reset.");
    return data;
}

/// The teleport book's, the instances' and the festivals' modules.
class TravelTest : public QuestFixture {
protected:
    TravelTest() : QuestFixture({}, TravelData())
    {
        static const bool made =
            NetCli_TeleportChild::Init() && NetCli_InstanceChild::Init() && CNetCli_FestivalChild::Init();
        (void)made;
        game.ClearActiveWorldEvents();
        Heard();
    }
    ~TravelTest() override { game.ClearActiveWorldEvents(); }
};

using Bytes = std::vector<std::uint8_t>;

TEST_F(TravelTest, TeleportRequestsGoOutAsWorkedOutByHand)
{
    Link();
    TeleportPoint point{};
    point.flags = 7u << 8 | 1;
    std::memcpy(point.name, "Home", 4);
    point.zoneId = 7;
    point.x = 1.0f;  // 0x3F800000
    point.y = -2.0f; // 0xC0000000
    point.z = 0.5f;  // 0x3F000000
    EXPECT_TRUE(NetCli_Teleport::SL_AddTeleport(3, 0, point));
    EXPECT_TRUE(NetCli_Teleport::SL_ModifyTeleport(49, point));
    EXPECT_TRUE(NetCli_Teleport::SL_Teleport(2, 4, 1));
    EXPECT_TRUE(NetCli_Teleport::SL_DeleteTeleport(5));
    EXPECT_TRUE(NetCli_Teleport::SL_SwapTeleport(1, 2));

    // The place: flags 0x701, "Home" in 64 bytes, zone 7, then x, y and z.
    Bytes place{0x01, 0x07, 0, 0, 'H', 'o', 'm', 'e'};
    place.resize(4 + 64);
    for (const std::uint32_t word : {7u, 0x3F800000u, 0xC0000000u, 0x3F000000u})
        for (int i = 0; i < 4; ++i)
            place.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
    ASSERT_EQ(place.size(), 84u);
    Bytes add{0xFC, 0x08, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0}; // 2300 = 0x8FC
    add.insert(add.end(), place.begin(), place.end());
    Bytes modify{0x02, 0x09, 0, 0, 49, 0, 0, 0}; // 2306 = 0x902
    modify.insert(modify.end(), place.begin(), place.end());
    EXPECT_EQ(Sent(2300), std::vector<Bytes>{add});
    EXPECT_EQ(Sent(2306), std::vector<Bytes>{modify});
    EXPECT_EQ(Sent(2308), (std::vector<Bytes>{{0x04, 0x09, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0}}));
    EXPECT_EQ(Sent(2302), (std::vector<Bytes>{{0xFE, 0x08, 0, 0, 5, 0, 0, 0}}));
    EXPECT_EQ(Sent(2304), (std::vector<Bytes>{{0x00, 0x09, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}}));
}

TEST_F(TravelTest, ANameThatFillsItsFieldIsSentEnded)
{
    Link();
    TeleportPoint point{};
    std::memset(point.name, 'x', sizeof(point.name));
    EXPECT_TRUE(NetCli_Teleport::SL_AddTeleport(0, 0, point));
    const std::vector<Bytes> sent = Sent(2300);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][12 + 4 + 62], 'x');
    EXPECT_EQ(sent[0][12 + 4 + 63], 0);
}

TEST_F(TravelTest, InstanceSavesStoreOnlyTheirHundredSlots)
{
    const std::int64_t now = game.GetServerTime();
    const PlayerStore before = Role().Store();
    for (const std::int32_t index : {-1, 100, 150}) {
        std::vector<std::uint8_t> bytes = Words({3002, static_cast<std::int32_t>(now + 600), index, 77});
        bytes.push_back(0);
        Deliver(bytes);
    }
    EXPECT_EQ(std::memcmp(&before, &Role().Store(), sizeof(PlayerStore)), 0);
    EXPECT_EQ(Heard(), "");

    std::vector<std::uint8_t> bytes = Words({3002, static_cast<std::int32_t>(now + 600), 99, 77});
    bytes.push_back(0);
    Deliver(bytes);
    EXPECT_EQ(Role().Store().InstanceSaveValue[99], 77);
    EXPECT_EQ(Role().Store().InstanceSaveExpiry[99], now + 600);
    EXPECT_THAT(Heard(), HasSubstr(" is saved."));
}

TEST_F(TravelTest, TheWelcomeLineTellsTheTimeLeft)
{
    EXPECT_EQ(Net_Instance::FormatRemainingTime(90061), "1 day 1 hour 1 min");
    EXPECT_EQ(Net_Instance::FormatRemainingTime(3600), "1 hour 0 min");
    EXPECT_EQ(Net_Instance::FormatRemainingTime(59), "");

    const std::int64_t now = game.GetServerTime();
    for (const std::int64_t left : {59, 0, -5}) {
        // An instance that the sample names nowhere, so that the line has an empty name.
        std::vector<std::uint8_t> bytes = Words({3002, static_cast<std::int32_t>(now + left), 5, 77});
        bytes.push_back(1);
        Deliver(bytes);
    }
    const std::string heard = Heard();
    EXPECT_THAT(heard, HasSubstr("Welcome to  ( left)"));
    EXPECT_EQ(heard.find("Welcome"), heard.rfind("Welcome"));
    EXPECT_EQ(Role().Store().InstanceSaveValue[5], 0);
}

TEST_F(TravelTest, AResetBeyondTheInstancesStillTellsTheWindows)
{
    Deliver(Words({3005, 150}));
    EXPECT_THAT(Heard(), Not(HasSubstr("is reset")));
    Deliver(Words({3005, 3}));
    EXPECT_THAT(Heard(), HasSubstr("is reset"));
}

TEST_F(TravelTest, InstanceRequestsGoOutAsWorkedOutByHand)
{
    Link();
    EXPECT_TRUE(Net_Instance::SL_InstanceConfirm(true));
    EXPECT_TRUE(Net_Instance::SL_InstanceInfoRequest(1, 2, 3));
    EXPECT_TRUE(Net_Instance::SL_InstanceExtendRequest(4, 5));
    EXPECT_TRUE(Net_Instance::SL_WorldEventInfoRequest("Harvest"));
    EXPECT_EQ(Sent(3004), (std::vector<Bytes>{{0xBC, 0x0B, 0, 0, 1, 0, 0, 0}}));
    EXPECT_EQ(Sent(3007), (std::vector<Bytes>{{0xBF, 0x0B, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}}));
    EXPECT_EQ(Sent(3011), (std::vector<Bytes>{{0xC3, 0x0B, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0}}));
    Bytes name{0xC8, 0x0B, 0, 0, 'H', 'a', 'r', 'v', 'e', 's', 't'};
    name.resize(36);
    EXPECT_EQ(Sent(3016), std::vector<Bytes>{name});
}

TEST_F(TravelTest, FestivalsSwitchWorldEvents)
{
    auto festival = [](std::string_view name, std::int32_t action) {
        std::vector<std::uint8_t> bytes = Words({2802});
        std::string field(name);
        field.resize(32);
        Append(bytes, field);
        const std::vector<std::uint8_t> tail = Words({0, action});
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        Deliver(bytes);
    };
    festival("Harvest", 1);
    festival("Harvest", 1);
    festival("Winter", 3);
    EXPECT_EQ(game.GetActiveWorldEvents(), std::vector<std::string>{"Harvest"});
    festival("Winter", 2);
    EXPECT_EQ(game.GetActiveWorldEvents().size(), 1u);
    festival("HARVEST", 2);
    EXPECT_TRUE(game.GetActiveWorldEvents().empty());
    // Making the module again registers nothing twice, and the handler stays.
    {
        LogCapture log;
        EXPECT_TRUE(CNetCli_FestivalChild::Init());
        EXPECT_FALSE(log.Contains("Register Error"));
    }
    // A name that fills its field is read no further than it.
    festival(std::string(32, 'y'), 1);
    EXPECT_EQ(game.GetActiveWorldEvents(), std::vector<std::string>{std::string(32, 'y')});
}

constexpr std::int32_t kCryptKey = 1407; // the map id of instance 7

sample::GameDataSet InstanceListData()
{
    sample::GameDataSet data = TravelData();
    data.SetConstant("InstanceKey07", kCryptKey);
    data.SetString("SYS_INSTANCE_EXTEND_FAILED", "The save could not be extended.");
    return data;
}

/// The instance module beside the party window, whose instance list the server's answers fill.
class InstanceListTest : public QuestFixture {
protected:
    InstanceListTest() : QuestFixture({&MakeInterfaceWindow<CPartyFrame>}, InstanceListData())
    {
        static const bool made = NetCli_InstanceChild::Init();
        (void)made;
        party = CPartyFrame::GetInstance();
        EXPECT_EQ(CallLua(manager->GetLuaState(), "Listener:RegisterEvent('INSTANCE_RESET')"), "");
        Link();
        Heard();
    }

    CPartyFrame* party = nullptr;
};

TEST_F(InstanceListTest, AnExtensionFailsWithItsLineOrEndsTheSaveLaterAndTellsTheList)
{
    ASSERT_NE(party, nullptr);
    Role().Store().InstanceSaveExpiry[7] = 5000;
    // 3010: key, instance index, result, the new end.
    Deliver(Words({3010, kCryptKey, 7, 0, 9000}));
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|The save could not be extended.;");
    EXPECT_EQ(Role().Store().InstanceSaveExpiry[7], 5000);
    EXPECT_EQ(party->GetInstanceEntry(kCryptKey), nullptr);

    // A key that is not the instance's, or an index outside, changes nothing.
    for (const auto& [key, index] :
         {std::pair{kCryptKey, 6}, std::pair{kCryptKey + 1, 7}, std::pair{0, 100}, std::pair{kCryptKey, -1}})
        Deliver(Words({3010, key, index, 1, 9000}));
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(Role().Store().InstanceSaveExpiry[7], 5000);

    Deliver(Words({3010, kCryptKey, 7, 1, 9000}));
    EXPECT_EQ(Heard(), "INSTANCE_RESET|nil;");
    EXPECT_EQ(Role().Store().InstanceSaveExpiry[7], 9000);
    const CPartyFrame::InstanceEntry* entry = party->GetInstanceEntry(kCryptKey);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->expiry, 9000);
    EXPECT_EQ(entry->extended, 1);
}

TEST_F(InstanceListTest, TheExtendSwitchOfARecordAsksTheServerToExtendThatInstance)
{
    ASSERT_NE(party, nullptr);
    lua_State* lua = manager->GetLuaState();
    RegisterGameCommands(lua);
    // Record 8 is instance 7: 3011 carries its key and its index.
    EXPECT_EQ(CallLua(lua, "SwitchExtendInstanceRecord(8)"), "");
    const Bytes extend{0xC3, 0x0B, 0, 0, 0x7F, 0x05, 0, 0, 7, 0, 0, 0};
    EXPECT_EQ(Sent(3011), std::vector<Bytes>{extend});

    // Records outside 1 to 100, and one whose instance has no key, ask nothing; the index is required.
    for (const char* call : {"SwitchExtendInstanceRecord(0)", "SwitchExtendInstanceRecord(101)",
                             "SwitchExtendInstanceRecord(7)", "SwitchExtendInstanceRecord(-2 ^ 40)"})
        EXPECT_EQ(CallLua(lua, call), "") << call;
    EXPECT_THAT(CallLua(lua, "SwitchExtendInstanceRecord()"), testing::StartsWith("error: "));
    EXPECT_EQ(Sent(3011).size(), 1u);

    // The server's answer ends the save later.
    Deliver(Words({3010, kCryptKey, 7, 1, 12000}));
    EXPECT_EQ(Role().Store().InstanceSaveExpiry[7], 12000);
}

TEST_F(InstanceListTest, AnEntryWhoseSavedValueDiffersFromTheRoleDataAsksAgainOnce)
{
    ASSERT_NE(party, nullptr);
    Role().Store().InstanceSaveValue[7] = 5;
    // 3013: key, B, C, D; the entry's saved value is D, its end C, its extension B.
    Deliver(Words({3013, kCryptKey, 1, 7200, 5}));
    const CPartyFrame::InstanceEntry* entry = party->GetInstanceEntry(kCryptKey);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ((std::array{entry->savedValue, entry->expiry, entry->extended}), (std::array{5, 7200, 1}));
    EXPECT_TRUE(Sent(3007).empty()) << "the same saved value asks nothing";

    // 3007: key, the role data's saved value, the index.
    const Bytes ask{0xBF, 0x0B, 0, 0, 0x7F, 0x05, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0};
    Deliver(Words({3013, kCryptKey, 0, 7200, 6}));
    EXPECT_EQ(Sent(3007), std::vector<Bytes>{ask});
    EXPECT_EQ(party->GetInstanceEntry(kCryptKey)->savedValue, 6);
    Deliver(Words({3013, kCryptKey, 0, 7200, 6}));
    EXPECT_EQ(Sent(3007).size(), 1u) << "the same difference is asked about once";

    // The role data moves on: a new difference is asked about again.
    Role().Store().InstanceSaveValue[7] = 8;
    Deliver(Words({3013, kCryptKey, 0, 7200, 6}));
    EXPECT_EQ(Sent(3007).size(), 2u);

    // A key that names no instance makes no entry and asks nothing.
    Deliver(Words({3013, kCryptKey + 1, 0, 0, 99}));
    Deliver(Words({3013, 0, 0, 0, 99}));
    EXPECT_EQ(party->GetInstanceEntry(kCryptKey + 1), nullptr);
    EXPECT_EQ(Sent(3007).size(), 2u);

    // The entries belong to the character that leaves.
    party->OnLeaveWorld();
    EXPECT_EQ(party->GetInstanceEntry(kCryptKey), nullptr);
}

} // namespace

namespace {

TEST(TravelRecordsTest, AnswersReadAsWorkedOutByHand)
{
    // 2309: A 1, B 2, C 3, result 1 in 17 bytes; the book takes (C, A, B, result).
    const Bytes teleport{0x05, 0x09, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1};
    const auto result = ReadPacket<PG_Teleport_LtoC_TeleportResult>(ByteView(teleport.data(), teleport.size()));
    ASSERT_TRUE(result);
    EXPECT_EQ((std::array{result->valueC, result->valueA, result->valueB}), (std::array{3, 1, 2}));
    EXPECT_EQ(result->result, 1);
    // 3013: key 9, B 2, C 3, D 4; the party window takes (key, D, C, B).
    const Bytes info{0xC5, 0x0B, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
    const auto entry = ReadPacket<PG_Instance_LtoC_Info>(ByteView(info.data(), info.size()));
    ASSERT_TRUE(entry);
    EXPECT_EQ((std::array{entry->a, entry->d, entry->c, entry->b}), (std::array{9, 4, 3, 2}));
    // 2301 one byte short of its 93 is dropped.
    Bytes added(92, 0);
    added[0] = 0xFD;
    added[1] = 0x08;
    EXPECT_FALSE(ReadPacket<PG_Teleport_LtoC_AddResult>(ByteView(added.data(), added.size())));
    added.push_back(1);
    EXPECT_TRUE(ReadPacket<PG_Teleport_LtoC_AddResult>(ByteView(added.data(), added.size())));
}

} // namespace
