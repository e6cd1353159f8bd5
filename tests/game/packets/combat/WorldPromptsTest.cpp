#include "WorldFixture.h"

#include "../StartManagers.h"
#include "game/packets/character/RoleValue.h"
#include "game/packets/social/Party.h"
#include "game/packets/world/MovePackets.h"
#include "game/packets/world/Other.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/social/ChatFrame.h"
#include "support/Hex.h"
#include "support/session/LoopbackTest.h"
#include "support/session/ZoneLink.h"

#include <gmock/gmock.h>

#include <climits>
#include <memory>
#include <tuple>

namespace {

sample::GameDataSet PromptData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.SetString("SYS_MOUNT_SELF_DECLINE", "You decline %s.");
    data.SetString("SYS_MOUNT_TARGET_FAR", "too far");
    data.SetString("SYS_MOUNT_ERROR", "no mount");
    data.SetString("SYS_ROLL_POINT", "%s rolls %d.");
    data.SetString("SYS_WEDGE_PLAYER_DEAD_ERROR", "dead");
    data.Object(sample::id::kCellarZone).Zone.MirrorInstanceType = 3; // the cellar is an instance
    // Zones whose instances can be reset are of the private types 2 to 4, up to zone 299.
    for (const auto& [zone, name, type] :
         {std::tuple{7, "Vault", 2}, {8, "Crypt", 4}, {9, "Hall", 5}, {300, "Far Keep", 3}})
        data.Add(ObjectKind::Zone, kZoneIdBase + zone, name).Zone.PrivateZoneType = type;
    data.SetString("SYS_RESET_INSTANCE_SUCCEEDED", "Reset.");
    data.SetString("SYS_RESET_INSTANCE_FAILED", "%s was not reset.");
    data.SetString("SYS_RESET_ALL_INSTANCE_SUCCEEDED", "All reset.");
    return data;
}

/// The game control's ride invitations, stuck report and roll lines, with what reaches the zone server.
class WorldPromptsTest : public WorldFixture {
protected:
    WorldPromptsTest()
        : WorldFixture({&MakeInterfaceWindow<CGameControl>, &MakeInterfaceWindow<CChatFrame>},
                       "RIDE_INVITE_REQUEST FORCE_DIALOG_HIDE CHAT_MSG_SYSTEM CHAT_MSG_SYSTEM_VALUE WARNING_MESSAGE",
                       PromptData())
    {
        StartManagersOnce();
        game.OnRoleSelected(1, "Hero");
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        control = CGameControl::GetInstance();
        game.SetPlayerGItemID(player.GetId());
        other.SetPosition({10.0f, 0.0f, 0.0f});
        link = std::make_unique<ZoneLink>();
        Heard();
    }

    CGameControl* control = nullptr;
    std::unique_ptr<ZoneLink> link;
};

} // namespace

TEST_F(WorldPromptsTest, ARideIsAcceptedOnlyFromThePlayerThatWasNamed)
{
    control->OnRideInvite("Other", other.GetId());
    EXPECT_EQ(Heard(), "RIDE_INVITE_REQUEST|Other;");
    // A second invitation while one waits is answered busy, and the first stays.
    control->OnRideInvite("Third", monster.GetId());
    EXPECT_EQ(control->GetRideInviterName(), "Other");
    EXPECT_EQ(Heard(), "");
    control->ClearRideInvite();

    // Invitations whose id names a creature, or a player of another name, attach to nothing.
    for (const auto& [name, id] :
         {std::pair<const char*, std::int32_t>{"Other", monster.GetId()}, {"Someone", other.GetId()}}) {
        control->OnRideInvite(name, id);
        Heard();
        Call("AcceptRideMount()");
        EXPECT_EQ(Heard(), "WARNING_MESSAGE|too far;") << name;
        EXPECT_EQ(control->GetRideInviterId(), 0) << "answered, it is forgotten";
    }
    control->OnRideInvite("Other", other.GetId());
    Heard();
    control->AnswerRideInvite(true);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|no mount;") << "the named player rides no mount";
    EXPECT_EQ(link->Received(PG_Move_CtoL_AttachObjRequest::kPGId).size(), 0u);
}

TEST_F(WorldPromptsTest, ADeclineNamesTheInviterOnlyAsAnArgument)
{
    control->OnRideInvite("%d%s", other.GetId());
    Heard();
    Call("DeclineRideMount()");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|You decline %d%s.;");
    Call("DeclineRideMount()");
    EXPECT_EQ(Heard(), "") << "nothing waits any more";
}

TEST_F(WorldPromptsTest, AStuckReportIsSentOnceUntilTheServerClosesItsDialog)
{
    player.SetPosition({1.0f, 2.0f, 3.0f});
    Call("SendWedgePointReport()");
    Call("SendWedgePointReport()");
    EXPECT_TRUE(control->IsWedgeReportPending());
    Call("CancelWedgePointReport()");
    // 67 = 0x43; 1.0f, 2.0f, 3.0f, then the cancel byte.
    EXPECT_EQ(link->Received(67),
              (std::vector<ByteBuffer>{Layout(20, {{0, "43000000 0000803F 00000040 00004040 00"}}),
                                       Layout(20, {{0, "43000000 00000000 00000000 00000000 01"}})}));
    EXPECT_TRUE(control->IsWedgeReportPending()) << "a cancellation leaves the report waiting";
    control->ForceDialogHide();
    EXPECT_FALSE(control->IsWedgeReportPending());
    EXPECT_EQ(Heard(), "FORCE_DIALOG_HIDE|nil;");
}

TEST_F(WorldPromptsTest, LeavingAnInstanceIsAskedForOnlyInAZoneThatIsOne)
{
    game.SetZoneID(sample::kMeadowZone);
    Call("QuitInstance()");
    game.SetZoneID(40000 + sample::kCellarZone); // the zone record goes by the last three digits
    Call("QuitInstance()");
    game.SetZoneID(999); // no zone record
    Call("QuitInstance()");
    // 876 = 0x36C, the client action 12 with the value 0: once, from the cellar.
    EXPECT_THAT(link->Received(876), testing::ElementsAre(Hex("6C030000 0C000000 00000000")));
}

TEST_F(WorldPromptsTest, ResettingEveryInstanceAsksForEachAndSaysOnceWhenTheLastAnswerIsIn)
{
    static const bool made = NetCli_OtherChild::Init();
    (void)made;
    const auto deliver = [](const char* hex) {
        CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kZone, Hex(hex));
    };
    ASSERT_TRUE(NetCli_Other::ResetAllInstances());
    EXPECT_FALSE(NetCli_Other::ResetAllInstances()) << "not while answers are awaited";
    // 916 = 0x394 for the vault (7) and the crypt (8); not the hall's type 5 nor zone 300.
    EXPECT_THAT(link->Received(916), testing::ElementsAre(Hex("94030000 07000000"), Hex("94030000 08000000")));
    deliver("97030000 07000000 01"); // 919 = 0x397: the vault is reset
    EXPECT_EQ(Heard(), "");
    deliver("97030000 08000000 01");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|All reset.;");
    deliver("97030000 08000000 01");
    EXPECT_EQ(Heard(), "") << "an answer to no request says nothing";

    ASSERT_TRUE(NetCli_Other::ResetAllInstances());
    deliver("97030000 07000000 00");
    deliver("97030000 08000000 01");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Vault was not reset.;") << "a failure takes the place of the last line";
    EXPECT_TRUE(NetCli_Other::ResetAllInstances()) << "all answers are in";
    deliver("97030000 07000000 01");
    deliver("97030000 08000000 01");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|All reset.;") << "the failure of the last round is forgotten";
    deliver("95030000 01"); // 917 = 0x395: a single reset
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Reset.;");
}

TEST_F(WorldPromptsTest, ARollShowsItsMagnitudeWithinOneToAHundred)
{
    const struct {
        std::int32_t value;
        const char* line;
    } cases[] = {{-37, "Other rolls 38."},
                 {100, "Other rolls 1."},
                 {0, "Other rolls 1."},
                 {INT32_MIN, "Other rolls 49."},
                 {INT32_MAX, "Other rolls 48."}};
    // Only a listed member's roll is shown: the other player joins the raid list first.
    control->ShowRollPoint(other.GetId(), 0, 5);
    EXPECT_EQ(Heard(), "") << "not a member";
    NetCli_PartyChild::Init();
    PG_Party_LtoC_AddMember member{};
    member.PGId = PG_Party_LtoC_AddMember::kPGId;
    member.info.DBID = 77;
    CopyNameField32(member.info.name, "Other");
    member.info.GItemID = other.GetId();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&member);
    CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kChat, ByteBuffer(bytes, bytes + sizeof(member)));
    ASSERT_NE(NetCli_PartyChild::GetRaidMemberByGItemID(other.GetId()), nullptr);
    Heard();
    for (const auto& c : cases) {
        control->ShowRollPoint(other.GetId(), 0, c.value);
        EXPECT_EQ(Heard(), std::string("CHAT_MSG_SYSTEM_VALUE|") + c.line + ";") << c.value;
    }
    control->ShowRollPoint(other.GetId(), 1, 5);
    control->ShowRollPoint(0x7777, 0, 5);
    EXPECT_EQ(Heard(), "");
    NetCli_Party::_Release();
}

TEST_F(WorldPromptsTest, ARefusedChannelMoveIsForgottenSoThatTheSameAskIsSentAgain)
{
    const PacketRegistryScope registry;
    NetCli_RoleValueChild values;
    game.ChangeParallelID(1);
    // The zone's answer: the asked channel back, and no room.
    values.R_ParallelZoneResult(1, false);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|That channel is full.;");
    EXPECT_EQ(game.GetRequestedParallelID(), -1);
    game.ChangeParallelID(1);
    // 474 = 0x1DA, each time with the channel asked for.
    EXPECT_THAT(link->Received(474), testing::ElementsAre(Hex("DA010000 01000000"), Hex("DA010000 01000000")));
}
