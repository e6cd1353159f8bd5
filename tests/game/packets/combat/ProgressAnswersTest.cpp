#include "WorldFixture.h"

#include "../StartManagers.h"
#include "game/packets/world/Other.h"
#include "game/packets/world/OtherPackets.h"
#include "game/windows/quests/WeekInstanceFrame.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/skills/EmoteFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/TableRows.h"
#include "support/session/LoopbackTest.h"
#include "support/session/ZoneLink.h"

#include <cstring>
#include <memory>

namespace {

sample::GameDataSet ProgressData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.SetString("DISSOLUTION_CASTING", "Dissolving");
    data.SetString("SYS_WEEKINSTANCE_TELEPORT_FAIL", "no teleport");
    data.SetString("SYS_WEEKINSTANCE_RESET_FAIL", "no reset");
    data.SetString("SYS_WEEKINSTANCE_RESET_OK", "reset");
    data.SetConstant("Wardrobe_ItemPage3", 100);
    data.SetConstant("Wardrobe_Set6", 200);
    MotionRow wave{};
    wave.ID = 1;
    wave.MotionID = 11;
    wave.Icon.Assign("emo_wave.dds");
    data.AddRow(TableId::Motion, wave);
    return data;
}

constexpr const char* kEvents = "CASTING_START CASTING_STOP CASTING_FAILED COOLCLOTHBAG_KEYITEM COOLSUIT_KEYITEM "
                                "CLOSE_WEEK_INSTANCE_FRAME UPDATE_WEEK_INSTANCE_FRAME CHAT_MSG_SYSTEM WARNING_MESSAGE";

/// The miscellaneous module's answers about progress, heard through the windows that show them.
class ProgressAnswersTest : public WorldFixture {
protected:
    explicit ProgressAnswersTest(std::vector<InterfaceWindowMaker> windows = {&MakeInterfaceWindow<CCastingBarFrame>,
                                                                              &MakeInterfaceWindow<CWeekInstanceFrame>,
                                                                              &MakeInterfaceWindow<CChatFrame>})
        : WorldFixture(std::move(windows), kEvents, ProgressData())
    {
        StartManagersOnce();
        static const bool made = NetCli_OtherChild::Init();
        (void)made;
        game.SetPlayerGItemID(player.GetId());
        Deliver(NewPacket<PG_Other_LtoC_WardrobeFlags>());
        Heard();
    }

    template <class Record>
    static void Deliver(const Record& record)
    {
        CNetGlobal::GetMainManager().OnServerPacket(3, PacketBytes(record));
    }
    static void DeliverCasting(std::int32_t kind, std::int32_t ms, std::int32_t objectId, std::uint8_t start)
    {
        auto packet = NewPacket<PG_Other_LtoC_ItemCastingStart>();
        packet.kind = kind;
        packet.durationMs = ms;
        packet.objectId = objectId;
        packet.start = start;
        Deliver(packet);
    }
    template <class Record>
    static void DeliverByte(std::uint8_t value)
    {
        auto packet = NewPacket<Record>();
        packet.success = value;
        Deliver(packet);
    }
};

/// The emote window's request, read back from a scripted zone server.
class EmoteRequestTest : public ProgressAnswersTest {
protected:
    EmoteRequestTest() : ProgressAnswersTest({&MakeInterfaceWindow<CEmoteFrame>, &MakeInterfaceWindow<CChatFrame>})
    {
        link = std::make_unique<ZoneLink>();
        CEmoteFrame::GetInstance()->BuildEmoteTable();
    }
    std::unique_ptr<ZoneLink> link;
};

class ProgressAnswersWithoutWindowTest : public ProgressAnswersTest {
protected:
    ProgressAnswersWithoutWindowTest() : ProgressAnswersTest({&MakeInterfaceWindow<CChatFrame>}) {}
};

} // namespace

TEST_F(ProgressAnswersTest, AnItemCastingShowsOnlyANamedStartAndEndsAsTheServerSays)
{
    DeliverCasting(1, 2500, 0, 1);
    EXPECT_EQ(Heard(), "CASTING_START|Dissolving;");
    EXPECT_EQ(Call("arg2"), "2.5");
    Deliver(NewPacket<PG_Other_LtoC_ItemCastingInterrupted>());
    EXPECT_EQ(Heard(), "CASTING_FAILED|Dissolving;");

    // No start, an unknown kind or a nameless object show no bar.
    DeliverCasting(1, 2500, 0, 0);
    DeliverCasting(2, 2500, 0, 1);
    DeliverCasting(0, 2500, 987654, 1);
    EXPECT_EQ(Heard(), "");

    DeliverCasting(1, 1000, 0, 1);
    Heard();
    Deliver(NewPacket<PG_Other_LtoC_ItemCastingFinished>());
    EXPECT_EQ(Heard(), "CASTING_STOP|Dissolving;");
}

TEST_F(ProgressAnswersTest, TheFirstChangedWardrobeFlagNamesItsEvent)
{
    auto flags = NewPacket<PG_Other_LtoC_WardrobeFlags>();
    flags.flags[103 / 8] |= 1u << (103 % 8);
    Deliver(flags);
    EXPECT_EQ(Heard(), "COOLCLOTHBAG_KEYITEM|nil;");
    Deliver(flags);
    EXPECT_EQ(Heard(), "") << "the same flags again change nothing";
    flags.flags[204 / 8] |= 1u << (204 % 8);
    Deliver(flags);
    EXPECT_EQ(Heard(), "COOLSUIT_KEYITEM|nil;");
    flags.flags[205 / 8] |= 1u << (205 % 8);
    flags.flags[0] |= 1u;
    Deliver(flags);
    EXPECT_EQ(Heard(), "") << "the lowest changed bit, 0, lies in neither range";
    EXPECT_TRUE(NetCli_Other::TestFlagBit(NetCli_OtherChild::GetInstance()->GetAccountFlags(), 205));
}

TEST_F(ProgressAnswersTest, OnlyAOneIsAWeekInstanceSuccess)
{
    DeliverByte<PG_Other_LtoC_WeekInstanceTeleport>(1);
    EXPECT_EQ(Heard(), "CLOSE_WEEK_INSTANCE_FRAME|nil;");
    DeliverByte<PG_Other_LtoC_WeekInstanceTeleport>(2);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|no teleport;");
    DeliverByte<PG_Other_LtoC_WeekInstanceReset>(2);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|no reset;");
    Call("(function() arg1 = nil end)()");
    DeliverByte<PG_Other_LtoC_WeekInstanceReset>(1);
    EXPECT_EQ(Heard(), "UPDATE_WEEK_INSTANCE_FRAME|nil;CHAT_MSG_SYSTEM|reset;");
}

TEST_F(ProgressAnswersWithoutWindowTest, WeekInstanceAnswersShowNothingWithoutTheirWindow)
{
    DeliverByte<PG_Other_LtoC_WeekInstanceTeleport>(0);
    DeliverByte<PG_Other_LtoC_WeekInstanceReset>(0);
    DeliverByte<PG_Other_LtoC_WeekInstanceReset>(1);
    EXPECT_EQ(Heard(), "");
}

TEST_F(EmoteRequestTest, AnEmoteIsRequestedForTheKnownIdAtThePlayersTarget)
{
    game.SetPlayerGItemID(5001);
    Target(&other);
    CEmoteFrame::GetInstance()->DoEmote(1);
    CEmoteFrame::GetInstance()->DoEmote(99);
    Target(nullptr);
    CEmoteFrame::GetInstance()->DoEmote(1);
    const std::vector<ByteBuffer> sent = link->Received(864);
    ASSERT_EQ(sent.size(), 2u) << "an unknown emote sends nothing";
    // Scope 200 and a 44-byte record: kind 200, the player, the target's name in 32 bytes, the emote.
    EXPECT_EQ(sent[0],
              Layout(140, {{0, "60030000 C8000000 2C000000 C8000000"}, {16, "89130000 4F74686572"}, {52, "01000000"}}));
    EXPECT_EQ(sent[1], Layout(140, {{0, "60030000 C8000000 2C000000 C8000000"}, {16, "89130000"}, {52, "01000000"}}))
        << "no target, no name";
}
