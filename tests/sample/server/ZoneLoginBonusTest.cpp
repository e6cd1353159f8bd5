#include "sample/server/ZoneTestFixture.h"

#include "game/packets/login/LoginPackets.h"
#include "sample/gamedata/SampleGameData.h"

#include <cstring>
#include <string>
#include <vector>

using namespace zone_test;

namespace {

constexpr int kPage = PG_Login_LtoC_LoginBonusList::kPGId;
constexpr int kResult = PG_Login_LtoC_LoginBonusResult::kPGId;
constexpr int kRange = PG_Login_LtoC_LoginBonusValue::kPGId;
constexpr int kMoney = 370;
constexpr int kSetItem = 367;

class ZoneLoginBonusTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        sample::ZoneOptions options;
        options.loginBonus = true;
        Start(std::move(options), {kPage, kResult, kRange});
        LogIn();
        ListCharacters();
        EnterWorld();
    }

    std::pair<std::int32_t, std::int32_t> Claim(std::int32_t id)
    {
        const std::size_t before = received[kResult].size();
        Ask(Request(PG_Login_CtoL_LoginBonusRequest::kPGId, 8, {{4, id}}), {{kResult, before + 1}});
        const ByteBuffer& answer = received[kResult].back();
        EXPECT_EQ(answer.size(), 12u);
        return {WordAt(answer, 4), WordAt(answer, 8)};
    }
};

TEST_F(ZoneLoginBonusTest, TodaysPageHasTheGoldReadyAndThePotionsAMinuteAway)
{
    Ask(Request(PG_Login_CtoL_LoginBonusPageRequest::kPGId, 8, {{4, 0}}), {{kRange, 1}, {kPage, 1}});
    const ByteBuffer& range = received[kRange][0];
    ASSERT_EQ(range.size(), 12u);
    EXPECT_EQ(WordAt(range, 4), 1) << "the last page";
    EXPECT_EQ(WordAt(range, 8), 0) << "the first page";

    const ByteBuffer& page = received[kPage][0];
    ASSERT_EQ(page.size(), 184u);
    EXPECT_EQ(WordAt(page, 16), 0) << "page 0";
    EXPECT_EQ(WordAt(page, 20), 28) << "the text's bytes with its zero";
    EXPECT_EQ(WordAt(page, 24), 2) << "two entries";
    std::u16string text(13, u'\0');
    std::memcpy(text.data(), page.data() + 28, 26);
    EXPECT_EQ(text, u"Daily rewards");
    // The first entry at 56: id 1, one reward, no timer, 100 of money, claimable; its reward five gold.
    EXPECT_EQ(WordAt(page, 56), 1);
    EXPECT_EQ(WordAt(page, 72), 1);
    EXPECT_EQ(WordAt(page, 76), 0);
    EXPECT_EQ(WordAt(page, 80), 100);
    EXPECT_EQ(WordAt(page, 84), 0);
    EXPECT_EQ(WordAt(page, 88), 1) << "an item";
    EXPECT_EQ(WordAt(page, 92), sample::id::kGold);
    EXPECT_EQ(WordAt(page, 96), 5);
    // The second at 108: id 2, one reward and one timer, waiting; the timer of seconds, a minute of a minute left.
    EXPECT_EQ(WordAt(page, 108), 2);
    EXPECT_EQ(WordAt(page, 124), 1);
    EXPECT_EQ(WordAt(page, 128), 1);
    EXPECT_EQ(WordAt(page, 136), 1);
    EXPECT_EQ(WordAt(page, 144), sample::id::kHealingPotion);
    EXPECT_EQ(WordAt(page, 160), 1);
    EXPECT_EQ(WordAt(page, 168), 60);
    EXPECT_EQ(WordAt(page, 180), 60);

    // Tomorrow's page has the same rewards, none of them to claim yet.
    Ask(Request(PG_Login_CtoL_LoginBonusPageRequest::kPGId, 8, {{4, 1}}), {{kPage, 2}});
    const ByteBuffer& tomorrow = received[kPage][1];
    EXPECT_EQ(WordAt(tomorrow, 16), 1);
    EXPECT_EQ(WordAt(tomorrow, 84), 1);
}

TEST_F(ZoneLoginBonusTest, AClaimIsTakenOnceAndOnlyForAReadyReward)
{
    EXPECT_EQ(Claim(2), std::pair(2, 6)) << "the potions wait for their minute";
    EXPECT_EQ(Claim(1), std::pair(1, 0));
    EXPECT_EQ(Claim(1), std::pair(1, 2)) << "claimed before";
    EXPECT_EQ(Claim(3), std::pair(3, 1)) << "no such reward";
    EXPECT_EQ(zone->State().loginBonus.claimed, (std::set<std::int32_t>{1}));

    // The page then shows the gold claimed.
    Ask(Request(PG_Login_CtoL_LoginBonusPageRequest::kPGId, 8, {{4, 0}}), {{kPage, 1}});
    EXPECT_EQ(WordAt(received[kPage][0], 84), 2);
}

TEST_F(ZoneLoginBonusTest, TheGoldGoesToTheMoneyAndThePotionsIntoTheBagAMinuteAfterThePageWasGiven)
{
    const std::int32_t money = zone->State().items.money;
    EXPECT_EQ(Claim(1), std::pair(1, 0));
    AwaitPackets(kMoney);
    ASSERT_FALSE(received[kMoney].empty()) << "the money line follows the claim";
    EXPECT_EQ(WordAt(received[kMoney].back(), 4), money + 5);

    // The page goes out a while after the arrival, as it does while the client loads; its minute runs from then.
    for (int second = 0; second < 20; ++second)
        Step(1000);
    Ask(Request(PG_Login_CtoL_LoginBonusPageRequest::kPGId, 8, {{4, 0}}), {{kPage, 1}});
    EXPECT_EQ(WordAt(received[kPage][0], 180), 60) << "the whole minute is left";
    for (int second = 0; second < 50; ++second)
        Step(1000);
    EXPECT_EQ(Claim(2), std::pair(2, 6)) << "the page said a minute";
    for (int second = 0; second < 11; ++second)
        Step(1000);
    const std::size_t itemsBefore = received[kSetItem].size();
    EXPECT_EQ(Claim(2), std::pair(2, 0));
    AwaitPackets(kSetItem, itemsBefore + 1);
    const ByteBuffer& potions = received[kSetItem].back();
    EXPECT_EQ(WordAt(potions, 4), sample::id::kHealingPotion) << "the bag slot's item";
    std::int32_t count = 0;
    for (const ItemFieldStruct& item : zone->State().items.body)
        if (item.ObjID == sample::id::kHealingPotion)
            count += item.Count;
    EXPECT_GE(count, 2);
}

} // namespace
