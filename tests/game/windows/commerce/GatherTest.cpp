#include "TradeFixture.h"

#include "game/packets/commerce/Gather.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::SizeIs;

namespace {

constexpr std::int32_t kMine = 560001;

sample::GameDataSet GatherData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    GameObjDbStructEx& mine = data.Add(ObjectKind::Mine, kMine, "Copper Vein");
    mine.Mine.ItemType = 0;
    mine.Mine.LVLimit = 3;
    mine.ImageID = data.Object(sample::id::kElder).ImageID;
    data.SetString("BTI_MSG_NOTHEALTH", "rest first");
    data.SetString("SYS_SKILLNAME_MINING", "Mining");
    data.SetString("GATHER_MSG_NOSKILL", "you lack %s");
    data.SetString("GATHER_MSG_SKILLTOOLOW", "%s too low");
    data.SetString("GATHER_MSG_OBJBUSY", "busy");
    data.SetString("SYS_GATHER_TIPS_MINE", "Mine it");
    return data;
}

class GatherTest : public TradeFixture {
protected:
    GatherTest()
        : TradeFixture({&MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CCastingBarFrame>},
                       "CHAT_MSG_SYSTEM CASTING_START CASTING_STOP CASTING_FAILED", GatherData())
    {
        CNetCli_Gather_Child::Init();
        gather = CNetCli_Gather_Child::GetInstance();
        other.SetObject(kMine, true);
        other.SetPosition({20.0f, 0.0f, 0.0f});
        RoleDataEx& role = CNetGlobal::GetPlayerRole();
        role.Store().PlayTimeQuota = 7200;
        role.SkillValues()[CNetCli_Gather_Child::kFirstGatherSkill] = 5.0f;
    }
    ~GatherTest() override { CNetCli_Gather_Child::Release(); }

    static void Action(std::int32_t sprite, std::int32_t action)
    {
        auto packet = NewPacket<PG_Gather_LtoC_GatherAction>();
        packet.GItemID = sprite;
        packet.action = action;
        DeliverRecord(packet);
    }
    static void Result(std::int32_t result)
    {
        auto packet = NewPacket<PG_Gather_LtoC_GatherResult>();
        packet.result = result;
        DeliverRecord(packet);
    }

    CNetCli_Gather_Child* gather = nullptr;
};

TEST_F(GatherTest, AGatheringRunsItsBarReportsAnInterruptOnceAndGoesOnAfterASuccess)
{
    Link();
    gather->GatherRequest(other.GetId());
    gather->GatherRequest(other.GetId());
    const std::vector<ByteBuffer> asked = Received(1600);
    ASSERT_THAT(asked, SizeIs(1)) << "a second click on the same object sends nothing";
    std::int32_t target;
    std::memcpy(&target, asked[0].data() + 4, 4);
    EXPECT_EQ(target, other.GetId());

    Heard();
    Action(player.GetId(), 131);
    EXPECT_EQ(gather->GetState(), 1);
    CCastingBarFrame* bar = CCastingBarFrame::GetInstance();
    EXPECT_FLOAT_EQ(bar->GetEndTime() - bar->GetStartTime(), 5.0f);
    EXPECT_EQ(bar->GetSource(), CCastingBarFrame::kGatherSource);

    // The test sprite plays no gather motion, as when the player walked away.
    for (int frame = 0; frame < 60; ++frame)
        gather->OnFrame(1.0f / 60.0f);
    EXPECT_THAT(Received(1603), SizeIs(1)) << "once per gathering, not every tick";

    Result(2);
    EXPECT_THAT(Received(1600), SizeIs(2)) << "a success asks for the next at once";
    EXPECT_EQ(gather->GetTarget(), other.GetId());
    Action(player.GetId(), 131);
    for (int frame = 0; frame < 10; ++frame)
        gather->OnFrame(0.05f);
    EXPECT_THAT(Received(1603), SizeIs(2)) << "the next gathering reports its own interrupt";

    Heard();
    Result(-5);
    EXPECT_THAT(Heard(), testing::HasSubstr("CHAT_MSG_SYSTEM|busy;"));
    EXPECT_THAT(Received(1600), SizeIs(2)) << "a failure does not go on";
    EXPECT_EQ(gather->GetTarget(), 0);
    EXPECT_EQ(gather->GetCooldown(), 5);
}

TEST_F(GatherTest, TheBarShortensWithTheSpeedBonusAndNeverRunsBackwards)
{
    struct Case {
        double bonus;
        float seconds;
    };
    // 5 s / (1 + bonus / 100); a bonus that leaves no time or a negative one gives the plain 5 s.
    const Case cases[] = {{0.0, 5.0f}, {100.0, 2.5f}, {300.0, 1.25f}, {-100.0, 5.0f}, {-150.0, 5.0f}};
    CCastingBarFrame* bar = CCastingBarFrame::GetInstance();
    for (const Case& c : cases) {
        CNetGlobal::GetPlayerRole().SetValue(CNetCli_Gather_Child::kSpeedBonusValue, c.bonus);
        Action(player.GetId(), 131);
        EXPECT_FLOAT_EQ(bar->GetEndTime() - bar->GetStartTime(), c.seconds) << "bonus " << c.bonus;
        Result(3);
    }
}

TEST_F(GatherTest, ANearTargetIsKeptAFarOneGivesWayAndARequestThatFailedCanBeRepeated)
{
    monster.SetObject(kMine, true);
    monster.SetPosition({30.0f, 0.0f, 0.0f});
    gather->GatherRequest(other.GetId());
    EXPECT_EQ(gather->GetTarget(), 0) << "not sent while cut off, so not taken";
    Link();
    gather->GatherRequest(other.GetId());
    EXPECT_THAT(Received(1600), SizeIs(1)) << "the same object, once connected, is asked for";

    gather->GatherRequest(monster.GetId());
    EXPECT_EQ(gather->GetTarget(), other.GetId()) << "the first is within 40 and stays";
    other.SetPosition({0.0f, 50.0f, 35.0f});
    gather->GatherRequest(monster.GetId());
    EXPECT_EQ(gather->GetTarget(), other.GetId()) << "the height does not count";
    other.SetPosition({0.0f, 0.0f, 45.0f});
    gather->GatherRequest(monster.GetId());
    EXPECT_EQ(gather->GetTarget(), monster.GetId()) << "45 away in x and z: the new one is taken";
    EXPECT_THAT(Received(1600), SizeIs(2));
}

TEST_F(GatherTest, TheSkillAndThePlayTimeAreCheckedBeforeAnythingIsSent)
{
    Link();
    CNetGlobal::GetPlayerRole().Store().PlayTimeQuota = 7199;
    gather->GatherRequest(other.GetId());
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|rest first;");
    CNetGlobal::GetPlayerRole().Store().PlayTimeQuota = 7200;

    CNetGlobal::GetPlayerRole().SkillValues()[CNetCli_Gather_Child::kFirstGatherSkill] = 2.0f;
    gather->GatherRequest(other.GetId());
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|Mining too low;");
    EXPECT_EQ(gather->GetTarget(), 0);
    CNetGlobal::GetPlayerRole().SkillValues()[CNetCli_Gather_Child::kFirstGatherSkill] = 0.0f;
    gather->GatherRequest(other.GetId());
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|you lack Mining;");
    EXPECT_THAT(Received(1600), SizeIs(0));

    CNetCli_Gather::GatherTip tip;
    CNetGlobal::GetPlayerRole().SkillValues()[CNetCli_Gather_Child::kFirstGatherSkill] = 4.75f;
    ASSERT_TRUE(CNetCli_Gather_Child::GetGatherTip(kMine, tip));
    EXPECT_EQ(tip.text, "Mine it");
    EXPECT_EQ(tip.skill, 4);
    EXPECT_EQ(tip.required, 3);
    EXPECT_FALSE(CNetCli_Gather_Child::GetGatherTip(sample::id::kHealingPotion, tip));
}

TEST_F(GatherTest, AnInterruptThatCannotGoOutIsToldOnceTheZoneIsBack)
{
    Link();
    gather->GatherRequest(other.GetId());
    Action(player.GetId(), 131);
    link.reset(); // the zone connection is cut while the bar runs
    for (int frame = 0; frame < 30; ++frame)
        gather->OnFrame(1.0f / 60.0f);
    Link();
    EXPECT_THAT(Received(1603), SizeIs(0)) << "nothing went out while cut off";
    for (int frame = 0; frame < 60; ++frame)
        gather->OnFrame(1.0f / 60.0f);
    const std::vector<ByteBuffer> told = Received(1603);
    ASSERT_THAT(told, SizeIs(1)) << "the interrupt still owed goes out once";
    std::int32_t target;
    std::memcpy(&target, told[0].data() + 4, 4);
    EXPECT_EQ(target, other.GetId());
}

} // namespace
