#include "WorldFixture.h"

#include "../StartManagers.h"
#include "game/packets/combat/PK.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/windows/hud/GameControl.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "support/session/LoopbackTest.h"
#include "support/session/ZoneLink.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

namespace {

sample::GameDataSet DuelData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    const std::pair<const char*, const char*> texts[] = {
        {"SYS_DUEL_SEND_REQUEST", "You challenge %s."},
        {"SYS_DUEL_REQUEST", "%s challenges you."},
        {"SYS_DUEL_DISAGREE", "%s declines."},
        {"SYS_DUEL_AGREE", "%s agrees."},
        {"SYS_DUEL_START", "Fight!"},
        {"SYS_DUEL_RESULT_WIN", "%s beats %s."},
        {"SYS_DUEL_RESULT_DRAW", "%s and %s draw."},
        {"SYS_DUEL_CANCEL", "gives up."},
        {"SYS_YOU", "You"},
        {"SYS_DUEL_ERROR_1", "busy"},
        {"SYS_DUEL_ERROR_NOTEXIST", "gone"},
        {"SYS_DUEL_ERR_INBATTLEGROUND", "battleground"},
        {"SYS_DUEL_ERROR_DISTANCE", "%s is too far."},
        {"SYS_DUEL_ERROR_LEVEL", "%s is too low."},
        {"SYS_DUEL_WARNING_1", "Go back!"},
    };
    for (const auto& [key, text] : texts)
        data.SetString(key, text);
    return data;
}

/// The duel as the player lives it: the game control with the chat, the packets of the duel module delivered as the
/// connection manager delivers them, and what the module sends read back from a scripted server.
class DuelTest : public WorldFixture {
protected:
    DuelTest()
        : WorldFixture(
              {&MakeInterfaceWindow<CGameControl>, &MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CChatEdit>},
              "DUEL_REQUESTED DUEL_READY CHAT_MSG_SYSTEM WARNING_MESSAGE", DuelData())
    {
        StartManagersOnce();
        static const bool made = NetCli_PKChild::Init();
        (void)made;
        // Entering the world loads the world interface again, with a new script state.
        game.OnRoleSelected(1, "Hero");
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        control = CGameControl::GetInstance();
        game.SetPlayerGItemID(player.GetId());
        player.SetLevel(20, 0);
        other.SetLevel(20, 0);
        other.SetPosition({50.0f, 0.0f, 0.0f});
        opponent = other.GetId();
        link = std::make_unique<ZoneLink>();
        Heard();
    }
    ~DuelTest() override
    {
        if (control->GetDuelInfo().state != 0)
            control->HandleDuel(CGameControl::kDuelEnded, 0);
        link.reset();
        Net_GSrvConnect::SetInBattleGround(false);
    }

    template <class Record>
    static void Deliver(const Record& record)
    {
        CNetGlobal::GetMainManager().OnServerPacket(3, PacketBytes(record));
    }
    static void DeliverRequest(std::int32_t from)
    {
        auto packet = NewPacket<PG_PK_LtoC_Request>();
        packet.GItemID = from;
        Deliver(packet);
    }
    static void DeliverAnswer(std::int32_t from, bool accepted)
    {
        auto packet = NewPacket<PG_PK_LtoC_Answer>();
        packet.opponentGItemID = from;
        packet.accepted = accepted ? 1 : 0;
        Deliver(packet);
    }
    static void DeliverReady(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t range)
    {
        auto packet = NewPacket<PG_PK_LtoC_Ready>();
        packet.x = x;
        packet.y = y;
        packet.z = z;
        packet.range = range;
        Deliver(packet);
    }
    static void DeliverResult(std::int32_t winner, std::int32_t loser, bool draw)
    {
        auto packet = NewPacket<PG_PK_LtoC_Result>();
        packet.winnerGItemID = winner;
        packet.loserGItemID = loser;
        packet.draw = draw ? 1 : 0;
        Deliver(packet);
    }

    /// The answers to challenges that reached the server, as (challenger, accepted).
    std::vector<std::pair<std::int32_t, int>> Answers()
    {
        std::vector<std::pair<std::int32_t, int>> answers;
        for (const ByteBuffer& bytes : link->Received(PG_PK_CtoL_Accept::kPGId))
            if (auto packet = ReadPacket<PG_PK_CtoL_Accept>(bytes))
                answers.emplace_back(packet->inviterGItemID, packet->accepted);
        return answers;
    }
    std::vector<std::int32_t> Invites()
    {
        std::vector<std::int32_t> targets;
        for (const ByteBuffer& bytes : link->Received(PG_PK_CtoL_Invite::kPGId))
            if (auto packet = ReadPacket<PG_PK_CtoL_Invite>(bytes))
                targets.push_back(packet->GItemID);
        return targets;
    }
    std::size_t Cancels() { return link->Received(PG_PK_CtoL_Cancel::kPGId).size(); }

    std::int32_t State() const { return control->GetDuelInfo().state; }

    /// Takes a challenge from the other player to the fight.
    void FightOther()
    {
        DeliverRequest(opponent);
        Call("AcceptDuel()");
        DeliverReady(0, 0, 0, 150);
        Deliver(NewPacket<PG_PK_LtoC_Start>());
        ASSERT_EQ(State(), CGameControl::kDuelFighting);
        Heard();
    }

    CGameControl* control = nullptr;
    std::int32_t opponent = 0;
    std::unique_ptr<ZoneLink> link;
};

TEST_F(DuelTest, TheRequestsCarryTheirFieldsAtTheirOffsets)
{
    // 1900 = 0x76C, 1902 = 0x76E, 1907 = 0x773; the partner 5002 = 0x138A.
    ASSERT_TRUE(NetCli_PK::SL_PKInvite(5002));
    ASSERT_TRUE(NetCli_PK::SL_PKAccept(5002, true));
    ASSERT_TRUE(NetCli_PK::SL_PKAccept(5002, false));
    ASSERT_TRUE(NetCli_PK::SL_PKCancel());
    EXPECT_EQ(link->Received(1900), std::vector<ByteBuffer>{Layout(8, {{0, "6C070000 8A130000"}})});
    EXPECT_EQ(link->Received(1902), (std::vector<ByteBuffer>{Layout(12, {{0, "6E070000 8A130000 01000000"}}),
                                                             Layout(12, {{0, "6E070000 8A130000 00000000"}})}));
    EXPECT_EQ(link->Received(1907), std::vector<ByteBuffer>{Layout(4, {{0, "73070000"}})});
}

TEST_F(DuelTest, TheChatCommandsSendTheRequestsAsTheyStand)
{
    CChatEdit* edit = CChatEdit::GetInstance();
    ASSERT_NE(edit, nullptr);
    edit->ParseCommand("/PKInvite 5002");
    edit->ParseCommand("/PKInvite");
    edit->ParseCommand("/pkaccept 5002");
    edit->ParseCommand("/PKAccept 5002 0");
    edit->ParseCommand("/PKCancel");
    EXPECT_EQ(Invites(), std::vector<std::int32_t>{5002});
    EXPECT_EQ(Answers(), (std::vector<std::pair<std::int32_t, int>>{{5002, 1}, {5002, 0}}));
    EXPECT_EQ(Cancels(), 1u);
    EXPECT_EQ(State(), CGameControl::kDuelNone) << "the commands leave the game control's duel alone";
}

TEST_F(DuelTest, AChallengeIsSentOnlyWithinReachLevelAndOutsideABattleground)
{
    struct Case {
        float distance;
        std::int32_t level;
        bool battleground;
        const char* heard;
    };
    const Case cases[] = {
        {200.0f, 10, false, "CHAT_MSG_SYSTEM|You challenge Other.;"},
        {200.5f, 20, false, "WARNING_MESSAGE|Other is too far.;"},
        {50.0f, 9, false, "WARNING_MESSAGE|Other is too low.;"},
        {50.0f, 60, false, "CHAT_MSG_SYSTEM|You challenge Other.;"},
        {50.0f, 20, true, "WARNING_MESSAGE|battleground;"},
    };
    Target(&other);
    std::vector<std::int32_t> sent;
    for (const Case& c : cases) {
        other.SetPosition({c.distance, 0.0f, 0.0f});
        other.SetLevel(c.level, 0);
        Net_GSrvConnect::SetInBattleGround(c.battleground);
        Call(R"(StartDuelUnit("target"))");
        const bool challenged = std::string_view(c.heard).starts_with("CHAT");
        EXPECT_EQ(Heard(), c.heard) << c.distance << " " << c.level;
        EXPECT_EQ(State(), challenged ? CGameControl::kDuelInvite : CGameControl::kDuelNone);
        if (challenged) {
            sent.push_back(opponent);
            EXPECT_EQ(control->GetDuelInfo().opponentId, opponent);
            Call(R"(StartDuelUnit("target"))");
            EXPECT_EQ(Heard(), "WARNING_MESSAGE|busy;") << "one challenge at a time";
            control->HandleDuel(CGameControl::kDuelNone, 0);
        }
    }
    Target(nullptr);
    Net_GSrvConnect::SetInBattleGround(false);
    Call(R"(StartDuelUnit("target"))");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|gone;");
    EXPECT_EQ(Invites(), sent);
}

TEST_F(DuelTest, AnUnansweredChallengeRunsOutAndOnlyTheOpponentsRefusalEndsIt)
{
    Target(&other);
    Call(R"(StartDuelUnit("target"))");
    Heard();
    Call("CancelDuel()");
    EXPECT_EQ(State(), CGameControl::kDuelInvite) << "the own challenge waits for its answer";
    control->Update(29.0f);
    control->Update(1.0f);
    EXPECT_EQ(State(), CGameControl::kDuelInvite) << "30 seconds are still within the time";
    control->Update(0.1f);
    EXPECT_EQ(State(), CGameControl::kDuelNone);

    Call(R"(StartDuelUnit("target"))");
    Heard();
    DeliverAnswer(monster.GetId(), false);
    DeliverAnswer(opponent, true);
    EXPECT_EQ(State(), CGameControl::kDuelInvite) << "another's answer and an acceptance change nothing";
    DeliverAnswer(opponent, false);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Other declines.;");
    EXPECT_EQ(State(), CGameControl::kDuelNone);

    // Out of sight, the refusal still ends the challenge, without its line.
    Call(R"(StartDuelUnit("target"))");
    Heard();
    game.Unregister(other);
    DeliverAnswer(opponent, false);
    game.Register(other);
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(State(), CGameControl::kDuelNone);
}

TEST_F(DuelTest, AnAcceptedChallengeIsFoughtInItsAreaAndEndsWithTheWinnerFirst)
{
    DeliverRequest(opponent);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Other challenges you.;DUEL_REQUESTED|Other;");
    EXPECT_EQ(Call("PlayerDuelState()"), "nil");
    Call("AcceptDuel()");
    EXPECT_EQ(State(), CGameControl::kDuelAccept);
    EXPECT_EQ(Call("PlayerDuelState()"), "fighting");
    Call("CancelDuel()");
    EXPECT_EQ(State(), CGameControl::kDuelAccept) << "an accepted duel waits for its area";

    DeliverReady(10, 20, -30, 150);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Other agrees.;DUEL_READY|nil;");
    const DuelInfo ready = control->GetDuelInfo();
    EXPECT_EQ(ready.state, CGameControl::kDuelReady);
    EXPECT_EQ(ready.opponentId, opponent);
    EXPECT_EQ(ready.opponentName, "Other");
    EXPECT_EQ((std::vector<float>{ready.x, ready.y, ready.z, ready.range}), (std::vector<float>{10, 20, -30, 150}));

    Deliver(NewPacket<PG_PK_LtoC_Start>());
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Fight!;");
    EXPECT_EQ(State(), CGameControl::kDuelFighting);

    // A second challenge meanwhile is declined at once, and the fight goes on.
    DeliverRequest(monster.GetId());
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(State(), CGameControl::kDuelFighting);
    EXPECT_EQ(Answers(), (std::vector<std::pair<std::int32_t, int>>{{opponent, 1}, {monster.GetId(), 0}}));

    DeliverResult(player.GetId(), opponent, false);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Hero beats Other.;");
    EXPECT_EQ(State(), CGameControl::kDuelNone);
    EXPECT_EQ(control->GetDuelInfo().opponentId, 0);
    EXPECT_EQ(Call("PlayerDuelState()"), "nil");

    FightOther();
    DeliverResult(opponent, player.GetId(), false);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Other beats Hero.;") << "the opponent first when the opponent won";

    FightOther();
    DeliverResult(opponent, player.GetId(), true);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Other and Hero draw.;");
    EXPECT_EQ(State(), CGameControl::kDuelNone);
}

TEST_F(DuelTest, ACancellationEndsARunningDuelOnceAndADeclinedChallengeIsAnswered)
{
    // Either side's giving up leaves the other no duel opponent any more, as an ended duel does.
    FightOther();
    ASSERT_NE(other.GetRelationBitsB() & CRoleSprite::kRelDuelOpponent, 0);
    Deliver(NewPacket<PG_PK_LtoC_Cancel>());
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Other gives up.;") << "and not that the player gave up too";
    EXPECT_EQ(State(), CGameControl::kDuelNone);
    EXPECT_EQ(other.GetRelationBitsB() & CRoleSprite::kRelDuelOpponent, 0) << "the other gave up";
    Deliver(NewPacket<PG_PK_LtoC_Cancel>());
    EXPECT_EQ(Heard(), "") << "a second cancellation shows nothing";

    FightOther();
    Call("CancelDuel()");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|You gives up.;");
    EXPECT_EQ(State(), CGameControl::kDuelNone);
    EXPECT_EQ(other.GetRelationBitsB() & CRoleSprite::kRelDuelOpponent, 0) << "the player gave up";
    EXPECT_EQ(Cancels(), 1u) << "the player's own: the other side's needs no answer";

    DeliverRequest(opponent);
    Heard();
    Call("CancelDuel()");
    EXPECT_EQ(State(), CGameControl::kDuelNone);
    EXPECT_EQ(Answers().back(), (std::pair<std::int32_t, int>{opponent, 0}));

    // A cancellation of a challenge not yet agreed to goes the player's own way of giving it up: one waiting for the
    // player's answer is declined, the player's own waits for its answer.
    DeliverRequest(opponent);
    Heard();
    const std::size_t answers = Answers().size();
    Deliver(NewPacket<PG_PK_LtoC_Cancel>());
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Other gives up.;");
    EXPECT_EQ(State(), CGameControl::kDuelNone);
    ASSERT_EQ(Answers().size(), answers + 1);
    EXPECT_EQ(Answers().back(), (std::pair<std::int32_t, int>{opponent, 0}));
    Target(&other);
    Call(R"(StartDuelUnit("target"))");
    Heard();
    Deliver(NewPacket<PG_PK_LtoC_Cancel>());
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Other gives up.;");
    EXPECT_EQ(State(), CGameControl::kDuelInvite);
    EXPECT_EQ(Cancels(), 1u) << "nothing more was given up";
}

TEST_F(DuelTest, AFighterOutsideTheAreaIsWarnedAtMostOnceASecond)
{
    FightOther();
    player.SetPosition({100.0f, 0.0f, 100.0f}); // about 141 from the centre, inside a range of 150
    for (int frame = 0; frame < 10; ++frame)
        control->Update(0.5f);
    EXPECT_EQ(Heard(), "");

    player.SetPosition({150.0f, 1.0f, 0.0f});
    for (int frame = 0; frame < 12; ++frame)
        control->Update(0.25f);
    // The clock ran past a second already inside; then every fifth quarter-second frame is more than a second on.
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|Go back!;WARNING_MESSAGE|Go back!;WARNING_MESSAGE|Go back!;");
}

} // namespace
