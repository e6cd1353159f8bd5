#include "TradeFixture.h"

#include "game/packets/character/RoleValue.h"
#include "game/packets/world/Other.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"
#include "support/Hex.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kOwnedTitle = 530002;
constexpr std::int32_t kShownTitle = 530003;
constexpr std::int32_t kHiddenTitle = 530004;

sample::GameDataSet TitleData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    GameObjDbStructEx& owned = data.Add(ObjectKind::Title, kOwnedTitle, "Meadow Walker");
    owned.Title.MainJobLV = 4;
    owned.Title.Classify1 = 7;
    owned.Title.Classify2 = 8;
    GameObjDbStructEx& shown = data.Add(ObjectKind::Title, kShownTitle, "Not Yet");
    shown.Mode = 1; // listed while not owned
    shown.Title.MainJobLV = 9;
    data.Add(ObjectKind::Title, kHiddenTitle, "Secret");
    data.SetText(kOwnedTitle, "note", "Walks far\nand wide");
    data.SetString("SYS_TITLE_UNGET", "not earned");
    data.SetString("POINT_TEXT", "Points");
    data.SetString("SYS_CHECKALLTITLES_FAIL", "wait a while");
    return data;
}

class CharacterTitlesTest : public TradeFixture {
protected:
    CharacterTitlesTest()
        : TradeFixture({&MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CCharacterFrame>},
                       "PLAYER_TITLE_ID_CHANGED CHAT_MSG_SYSTEM", TitleData())
    {
        NetCli_RoleValueChild::Init();
        NetCli_OtherChild::Init();
        frame = CCharacterFrame::GetInstance();
        PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
        store.Titles.SetFlag(kOwnedTitle - 530000);
        std::strcpy(store.CustomTitle, "the Brave");
    }

    ~CharacterTitlesTest() override
    {
        NetCli_Other::_Release();
        NetCli_RoleValue::_Release();
    }

    CCharacterFrame* frame = nullptr;
};

} // namespace

TEST_F(CharacterTitlesTest, TheListHoldsOwnedTitlesAndThoseShownUnownedInIdOrder)
{
    Call("UpdateTitleInfo()");
    EXPECT_EQ(Call("GetTitleCount(), GetTitleMaxLv()"), "2 9");
    EXPECT_EQ(Call("GetTitleInfoByIndex(0)"), "Meadow Walker 530002 true nil 7 8 Walks far\nand wide Walks far 4");
    EXPECT_EQ(Call("(GetTitleInfoByIndex(1))"), "not earned");
    EXPECT_EQ(Call("GetTitleInfoByIndex(2)"), "") << "the index equal to the count is past the end";
    EXPECT_EQ(Call("GetTitleInfoByIndex(-1)"), "");
    Call("ClearTitleInfo()");
    EXPECT_EQ(Call("GetTitleCount(), GetTitleMaxLv()"), "0 0");
}

TEST_F(CharacterTitlesTest, TheCurrentTitleNamesTheCustomTextForMinusOne)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0 "}, {-1, "-1 the Brave"}, {kOwnedTitle, "530002 Meadow Walker"}, {539999, "539999 "}};
    for (const auto& [id, expected] : cases) {
        role.Base().TitleID = id;
        EXPECT_EQ(Call("GetCurrentTitle()"), expected);
    }
    EXPECT_EQ(Call("GetCusomizeTitle()"), "the Brave");
}

TEST_F(CharacterTitlesTest, ATitleIsAskedForOnceUntilTheServerNamesTheCurrentTitle)
{
    Call("SetTitleRequest(530002)");
    EXPECT_FALSE(frame->IsTitleRequestPending()) << "nothing could be sent, so nothing is awaited";
    Link();
    Call("SetTitleRequest(530002)");
    Call("SetTitleRequest(530003)");
    EXPECT_THAT(Received(458), ElementsAre(Hex("CA010000 52160800 01000000")));

    Deliver(Hex("CB010000 52160800 01000000"));
    EXPECT_EQ(Heard(), "PLAYER_TITLE_ID_CHANGED|nil;") << "raised once";
    EXPECT_EQ(CNetGlobal::GetPlayerRole().Base().TitleID, kOwnedTitle);
    Call("SetTitleRequest(-1)");
    EXPECT_THAT(Received(458), SizeIs(2));
    EXPECT_EQ(Received(458)[1], Hex("CA010000 FFFFFFFF 01000000"));

    // A request that the connection or the world took with it is not waited for.
    frame->OnGameServerConnected();
    Call("SetTitleRequest(530003)");
    frame->OnLeaveWorld();
    Call("SetTitleRequest(530003)");
    EXPECT_THAT(Received(458), SizeIs(4));
}

TEST_F(CharacterTitlesTest, CheckingAllTitlesIsAcceptedFirstEvenRightAfterStartAndThenEveryFiveMinutes)
{
    // The link's clock starts at the program's uptime, less than five minutes in a test run.
    Link();
    ASSERT_LT(platform::TickMs(), CCharacterFrame::kTitleCheckIntervalMs);
    Call("CheckAllTitles()");
    Call("CheckAllTitles()");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|wait a while;");
    link->clock.AdvanceMs(CCharacterFrame::kTitleCheckIntervalMs - 100);
    Call("CheckAllTitles()");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|wait a while;");
    link->clock.AdvanceMs(101);
    Call("CheckAllTitles()");
    EXPECT_THAT(Received(876), ElementsAre(Hex("6C030000 08000000 00000000"), Hex("6C030000 08000000 00000000")));
}

TEST_F(CharacterTitlesTest, AbilitiesAnswerTheirExactKeysAndAHandWithoutSpeedAddsNoDamage)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    AttributeValues& values = role.Attr().Values;
    values.F(492) = 30;
    values.F(491) = 20;
    values.F(502) = 12;
    values.F(501) = 0;
    values.F(470) = 55.7f;
    values.F(490) = 40;
    EXPECT_EQ(Call("GetPlayerAbility('str')"), "");
    EXPECT_EQ(Call("GetPlayerAbility('DPS')"), "15 0");
    EXPECT_EQ(Call("GetPlayerAbility('RANGE_ATTACK')"), Call("GetPlayerAbility('MELEE_ATTACK')"));
    EXPECT_EQ(Call("GetPlayerAbility('MELEE_MAIN_CRITICAL')"), Call("GetPlayerAbility('MELEE_CRITICAL')"));
    EXPECT_EQ(Call("select('#', GetPlayerAbility('MELEE_CRITICAL'))"), "3");
    EXPECT_EQ(Call("select('#', GetPlayerAbility('MAGIC_HEAL'))"), "2");
}

TEST_F(CharacterTitlesTest, ColoursAreBytesOverTwoHundredFiftySixAndCountersFollowTheirTable)
{
    EXPECT_EQ(Call("GetItemQualityColor(7)"), "0.92578125 0.078125 0.35546875");
    EXPECT_EQ(Call("GetGoodEvilTypeColor(99)"), "0.99609375 0.99609375 0.99609375");
    EXPECT_EQ(Call("GetItemQualityColor()"), "0 0 0");
    PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
    store.Currency80 = 700;
    store.Value53 = 1234.9f;
    store.Currency76 = 88;
    store.Currency77 = 5;
    EXPECT_EQ(Call("GetPlayerPointInfo(1, 1, 'POINT_TEXT')"), "700 1000 Points");
    EXPECT_EQ(Call("GetPlayerPointInfo(3, 1, 'POINT_TEXT')"), "1234 25000 Points");
    EXPECT_EQ(Call("GetPlayerPointInfo(3, 2, 'POINT_TEXT')"), "5 0 Points");
    EXPECT_EQ(Call("GetPlayerPointInfo(3, 3, 'POINT_TEXT')"), "88 20000 Points");
    EXPECT_EQ(Call("GetPlayerPointInfo(4, 1, 'POINT_TEXT')"), "0 0 Points");
    EXPECT_EQ(Call("GetPlayerArenaPoint(), GetPlayerHonorPoint()"), "0 1234");
}

TEST_F(CharacterTitlesTest, TheIntroductionIsCutBeforeACharacterThatWouldNotFit)
{
    Link();
    // 298 letters and a three-byte character: the cut at 299 bytes would split it.
    Call("SetRoleIntroduce(string.rep('a', 298) .. '\\226\\130\\172')");
    EXPECT_EQ(Call("string.len(GetRoleIntroduce())"), "298");
    Call("SetRoleIntroduce('hello')");
    EXPECT_EQ(Call("GetRoleIntroduce()"), "hello");
    EXPECT_STREQ(CNetGlobal::GetPlayerRole().Social().Introduction, "hello") << "what other players who ask read";
    // The introduction travels in a buffer of 300 bytes after the packet's id.
    ASSERT_THAT(Received(960), SizeIs(2));
    ByteBuffer expected = Hex("C0030000 68656C6C 6F");
    expected.resize(304);
    EXPECT_EQ(Received(960)[1], expected);
    EXPECT_EQ(Received(960)[0][4 + 297], 'a');
    EXPECT_EQ(Received(960)[0][4 + 298], 0) << "the cut character is not sent";
}

TEST_F(CharacterTitlesTest, PrimaryValuesSetAssignedPointsApartAndLifeSkillsGainOnlyAboveTheStoredValue)
{
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    AttributeValues& values = role.Attr().Values;
    // Strength: a base of 19.95 counts as 20 once a tenth is added, then 4 assigned points and 6 from the rest.
    values.BaseAttribute[0] = 19.95f;
    role.ActiveClass().STR = 4;
    values.F(460) = 30.0f;
    EXPECT_EQ(Call("GetPlayerAbility('STR')"), "24 6");

    const float resistances[] = {1.9f, 2, 3, 4, 5, 6.5f};
    for (int i = 0; i < 6; ++i)
        values.F(530 + i) = resistances[i];
    EXPECT_EQ(Call("GetPlayerResistance()"), "1 2 3 4 5 6");

    constexpr int kBlacksmith = 15;
    values.F(542 + kBlacksmith) = 40;
    values.StandardSkillValue[kBlacksmith] = 50;
    const std::pair<float, const char*> stored[] = {{30, "40 10 50"}, {70, "40 -10 50"}};
    for (const auto& [value, expected] : stored) {
        role.Base().SkillValue[kBlacksmith] = value;
        EXPECT_EQ(Call("GetPlayerSkilled('BLACKSMITH')"), expected) << value;
    }
    EXPECT_EQ(Call("GetPlayerCurrentSkillValue('BLACKSMITH'), GetPlayerMaxSkillValue('BLACKSMITH')"), "40 50");
    EXPECT_EQ(Call("GetPlayerSkilled('blacksmith')"), "");
    EXPECT_EQ(Call("GetPlayerCurrentSkillValue('SWIM'), GetPlayerMaxSkillValue('SWIM')"), "0 0");

    PlayerStore& store = role.Store();
    store.HonorPartyMarker = -1;
    EXPECT_EQ(Call("CheckHonorPartyState()"), "false");
    store.HonorPartyMarker = 0;
    EXPECT_EQ(Call("CheckHonorPartyState()"), "true");
}
