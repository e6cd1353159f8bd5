#include "sample/server/ZoneTestFixture.h"

#include "sample/gamedata/SampleGameData.h"

#include <cstring>
#include <string>

using namespace zone_test;
namespace id = sample::id;

namespace {

/// The Elder's quests, the scribe's talk and the herb patch, with the player in the world; corpses go at once, so
/// that the wolf is back for the next kill.
class ZoneQuestsTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        sample::ZoneOptions options;
        options.corpseMs = 10;
        // The chat's system lines and the player's values, which a reward brings, and the server's questions.
        Start(std::move(options), {161, 452, 470, 853, 854, 855, 856, 875});
        LogIn();
        ListCharacters();
        EnterWorld();
        received.clear();
        events.clear();
    }

    void Send(const ByteBuffer& request) { manager.SendToSrv(ZoneScript::kZoneServerId, request); }

    void Ask(const ByteBuffer& request, int answer)
    {
        const std::size_t before = received[answer].size();
        Send(request);
        AwaitPackets(answer, before + 1);
    }

    /// Waits until the wolf that fights back stands, steps up to it and attacks it until it falls.
    void KillTheWolf()
    {
        const std::size_t deaths = received[422].size();
        TakeTurnsUntil([&] { Step(50); }, [&] { return !zone->FindUnit(ZoneScript::kFighterGItemId)->dead; });
        StandBy(ZoneScript::kFighterGItemId);
        Send(Request(420, 8, {{4, ZoneScript::kFighterGItemId}}));
        TakeTurnsUntil([&] { Step(100); }, [&] { return received[422].size() > deaths; });
        // What the kill counts for comes after the death.
        for (int turn = 0; turn < 5; ++turn)
            Step();
    }

    const sample::ZoneQuests& Quests() { return zone->State().quests; }

    /// The text of the last system line in the chat, which follows the line's 20-byte head.
    std::string ChatText() { return std::string(reinterpret_cast<const char*>(received[161].back().data()) + 20); }
};

TEST_F(ZoneQuestsTest, ThinThePackIsTakenCountedAndHandedInForTheChosenReward)
{
    // Too far from the Elder, the quest is refused; beside her, it goes into the log's first entry.
    Ask(Request(550, 12, {{4, ZoneScript::kElderGItemId}, {8, id::kThinThePack}}), 556);
    EXPECT_EQ(WordAt(received[556].back(), 12), 1);
    AwaitPackets(161);
    EXPECT_EQ(ChatText(), "Elder Maren is too far away.");
    StandBy(ZoneScript::kElderGItemId);
    Ask(Request(550, 12, {{4, ZoneScript::kElderGItemId}, {8, id::kThinThePack}}), 556);
    // 556 {quest, slot 0, result 0}
    EXPECT_EQ(received[556].back(), ByteBuffer({0x2C, 0x02, 0, 0, 0xA2, 0x68, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Quests().log[0].questId, id::kThinThePack);

    // Handing in before three wolves have fallen is refused.
    Ask(Request(551, 16, {{4, ZoneScript::kElderGItemId}, {8, id::kThinThePack}, {12, 1}}), 557);
    EXPECT_EQ(WordAt(received[557].back(), 12), 1);
    AwaitPackets(161, 2);
    EXPECT_EQ(ChatText(), "Thin the Pack is not done yet.");

    for (int kill = 1; kill <= 3; ++kill) {
        KillTheWolf();
        // 563 {slot 0, quest, the wolf's object id}
        EXPECT_EQ(WordAt(received[563].back(), 4), 0);
        EXPECT_EQ(WordAt(received[563].back(), 8), id::kThinThePack);
        EXPECT_EQ(WordAt(received[563].back(), 12), id::kWolf);
        EXPECT_EQ(Quests().log[0].kills[0], kill);
    }
    // A fourth kill counts no more.
    KillTheWolf();
    EXPECT_EQ(Quests().log[0].kills[0], 3);

    // A choice beyond the two rewards is refused; the second, counted from 0, brings the shield and the money.
    StandBy(ZoneScript::kElderGItemId);
    Ask(Request(551, 16, {{4, ZoneScript::kElderGItemId}, {8, id::kThinThePack}, {12, 2}}), 557);
    EXPECT_EQ(WordAt(received[557].back(), 12), 1);
    const std::int32_t money = zone->State().items.money;
    Ask(Request(551, 16, {{4, ZoneScript::kElderGItemId}, {8, id::kThinThePack}, {12, 1}}), 557);
    // 557 {quest, slot 0, result 0, the Elder}
    EXPECT_EQ(WordAt(received[557].back(), 4), id::kThinThePack);
    EXPECT_EQ(WordAt(received[557].back(), 8), 0);
    EXPECT_EQ(WordAt(received[557].back(), 12), 0);
    EXPECT_EQ(WordAt(received[557].back(), 16), ZoneScript::kElderGItemId);
    AwaitPackets(370);
    EXPECT_EQ(zone->State().items.money, money + 10);
    const auto& body = zone->State().items.body;
    EXPECT_NE(std::ranges::find(body, +id::kRoundShield, &ItemFieldStruct::ObjID), body.end());
    EXPECT_EQ(Quests().log[0].questId, 0);
    // The chat names the chosen shield, and the player gains the quest's 50 experience, as its detail showed.
    AwaitPackets(161, 3);
    AwaitPackets(470);
    EXPECT_EQ(ChatText(), "You receive Round Shield.");
    EXPECT_EQ(WordAt(received[470].back(), 4), 5) << "experience";
    double gained = 0, held = 0;
    std::memcpy(&gained, received[470].back().data() + 8, sizeof gained);
    std::memcpy(&held, received[452].back().data() + 8, sizeof held);
    EXPECT_EQ(gained, 50.0);
    EXPECT_EQ(held, 50.0);
    EXPECT_EQ(zone->Player().experience, 50);

    // Done for good: it is not taken again.
    Ask(Request(550, 12, {{4, ZoneScript::kElderGItemId}, {8, id::kThinThePack}}), 556);
    EXPECT_EQ(WordAt(received[556].back(), 12), 8);
}

TEST_F(ZoneQuestsTest, ThePeltsInTheBankCountForTheQuestAsTheClientCountsThem)
{
    // The four pelts wait in the bank; with the three wolves fallen the quest is done, as the client's mark says.
    StandBy(ZoneScript::kElderGItemId);
    Ask(Request(550, 12, {{4, ZoneScript::kElderGItemId}, {8, id::kWolfQuest}}), 556);
    ASSERT_EQ(Quests().log[0].questId, id::kWolfQuest);
    ASSERT_EQ(zone->State().items.bank[0].Count, 4);
    zone->State().quests.log[0].kills[0] = 3;
    Ask(Request(551, 16, {{4, ZoneScript::kElderGItemId}, {8, id::kWolfQuest}, {12, -1}}), 557);
    EXPECT_EQ(WordAt(received[557].back(), 12), 0);
    EXPECT_EQ(zone->State().items.bank[0].Count, 2) << "the two pelts asked for leave the bank";
}

TEST_F(ZoneQuestsTest, TheLogFillsItsLowestFreeEntryAndAbandoningFreesIt)
{
    StandBy(ZoneScript::kElderGItemId);
    for (const std::int32_t quest : {+id::kWolfQuest, +id::kThinThePack, +id::kDailyHunt})
        Ask(Request(550, 12, {{4, ZoneScript::kElderGItemId}, {8, quest}}), 556);
    EXPECT_EQ(WordAt(received[556].back(), 8), 2);
    // A slot that does not hold the quest, or lies outside the log, abandons nothing.
    for (const std::int32_t slot : {0, -1, 30}) {
        Ask(Request(552, 12, {{4, slot}, {8, id::kThinThePack}}), 558);
        EXPECT_EQ(WordAt(received[558].back(), 12), 1) << slot;
    }
    Ask(Request(552, 12, {{4, 1}, {8, id::kThinThePack}}), 558);
    EXPECT_EQ(WordAt(received[558].back(), 12), 0);
    Ask(Request(550, 12, {{4, ZoneScript::kElderGItemId}, {8, id::kHerbQuest}}), 556);
    EXPECT_EQ(WordAt(received[556].back(), 8), 1) << "the freed entry";
    // A quest that the NPC does not offer is refused.
    Ask(Request(550, 12, {{4, ZoneScript::kTraderGItemId}, {8, id::kOldTales}}), 556);
    EXPECT_EQ(WordAt(received[556].back(), 12), 1);
}

TEST_F(ZoneQuestsTest, TheHerbPatchGivesItsHerbForTheLoggedQuestOnly)
{
    StandBy(ZoneScript::kHerbPatchGItemId);
    const auto click =
        Request(560, 20, {{4, 0}, {8, id::kHerbQuest}, {12, id::kHerbPatch}, {16, ZoneScript::kHerbPatchGItemId}});
    Ask(click, 562);
    EXPECT_EQ(WordAt(received[562].back(), 4), 0) << "not in the log";
    StandBy(ZoneScript::kElderGItemId);
    Ask(Request(550, 12, {{4, ZoneScript::kElderGItemId}, {8, id::kHerbQuest}}), 556);
    StandBy(ZoneScript::kHerbPatchGItemId);
    Ask(click, 562);
    EXPECT_EQ(WordAt(received[562].back(), 4), 1);
    AwaitPackets(367);
    const auto& body = zone->State().items.body;
    EXPECT_NE(std::ranges::find(body, +id::kHerb, &ItemFieldStruct::ObjID), body.end());

    // Handed in, the herb leaves the bag.
    StandBy(ZoneScript::kElderGItemId);
    Ask(Request(551, 16, {{4, ZoneScript::kElderGItemId}, {8, id::kHerbQuest}, {12, -1}}), 557);
    EXPECT_EQ(WordAt(received[557].back(), 12), 0);
    EXPECT_EQ(std::ranges::find(body, +id::kHerb, &ItemFieldStruct::ObjID), body.end());
}

/// The options of the scribe's first page, Farewell the last.
constexpr std::int32_t kFirstPageOptions = 10;

TEST_F(ZoneQuestsTest, TheScribeTalksInPages)
{
    StandBy(ZoneScript::kScribeGItemId);
    Ask(Request(565, 8, {{4, ZoneScript::kScribeGItemId}}), 568);
    // 566 {scribe, no quest list, 10 options, the text's size}, its text, then each option: icon 0, size, text. His
    // own two come first, then the lake's blessing, the classes, the guild's founding and gift, the suits' runes, the
    // meadow's folk, the guest book, and Farewell.
    const ByteBuffer& first = received[566].back();
    EXPECT_EQ(WordAt(first, 4), ZoneScript::kScribeGItemId);
    EXPECT_EQ(WordAt(first, 8), 0);
    EXPECT_EQ(WordAt(first, 12), kFirstPageOptions);
    const auto textSize = static_cast<std::size_t>(WordAt(first, 16));
    EXPECT_EQ(first[20 + textSize - 1], 0);
    EXPECT_EQ(WordAt(first, 20 + textSize), 0);
    EXPECT_EQ(WordAt(first, 24 + textSize), 24);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data()) + 28 + textSize), "Tell me of the old days");

    // The second option is a page of its own; "Back" returns to the first.
    Ask(Request(567, 8, {{4, 1}}), 566);
    EXPECT_EQ(WordAt(received[566].back(), 12), 2);
    Ask(Request(567, 8, {{4, 0}}), 566);
    EXPECT_EQ(WordAt(received[566].back(), 12), kFirstPageOptions);
}

TEST_F(ZoneQuestsTest, TheScribeAsksWhomToTellOfAndForANameForHisGuestBook)
{
    // His options after those of the other features: the meadow's folk and the guest book, before Farewell.
    constexpr std::int32_t kFolkOption = 7;
    constexpr std::int32_t kGuestBookOption = 8;
    StandBy(ZoneScript::kScribeGItemId);
    Ask(Request(565, 8, {{4, ZoneScript::kScribeGItemId}}), 568);
    // A list in the speak frame: kind 1, three answers and the list's title, then the packet that shows it.
    Ask(Request(567, 8, {{4, kFolkOption}}), 856);
    EXPECT_EQ(WordAt(received[853].back(), 4), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(received[853].back().data()) + 8), "Whom would you hear of?");
    ASSERT_EQ(received[854].size(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(received[854][0].data()) + 4), "Elder Maren");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(received[875].back().data()) + 4), "The meadow's folk");
    // A declined list is closed with 855 and hears no late answer; asked again, a chosen person closes the list, and
    // the scribe tells of her.
    Ask(Request(857, 8, {{4, -1}}), 855);
    EXPECT_TRUE(zone->State().dialogOptions.empty());
    Ask(Request(565, 8, {{4, ZoneScript::kScribeGItemId}}), 568);
    Ask(Request(567, 8, {{4, kFolkOption}}), 856);
    Ask(Request(857, 8, {{4, 0}}), 855);
    AwaitPackets(151);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(received[151].back().data()) + 12), "");
    const std::size_t closes = received[855].size();

    // The guest book asks for a line: kind 2 with its two answers. A blank line and one that the client's filter
    // caught are refused and leave the question open; a name is written, and the question closes.
    Ask(Request(565, 8, {{4, ZoneScript::kScribeGItemId}}), 568);
    Ask(Request(567, 8, {{4, kGuestBookOption}}), 856);
    EXPECT_EQ(WordAt(received[853].back(), 4), 2);
    const std::size_t lines = received[151].size();
    Ask(Request(891, 268, {{4, 0}, {264, 1}}), 151);
    constexpr std::int32_t kAria = 'A' | 'r' << 8 | 'i' << 16 | 'a' << 24;
    Ask(Request(891, 268, {{4, 0}, {8, kAria}, {264, 0}}), 151);
    EXPECT_EQ(received[151].size(), lines + 2);
    EXPECT_EQ(received[855].size(), closes) << "still asking";
    EXPECT_TRUE(zone->State().guestBook.empty());
    Ask(Request(891, 268, {{4, 0}, {8, kAria}, {264, 1}}), 855);
    EXPECT_EQ(zone->State().guestBook, std::vector<std::string>{"Aria"});
    // Once answered, a further line is not asked for and goes unanswered.
    Send(Request(891, 268, {{4, 0}, {8, kAria}, {264, 1}}));
    Ask(Request(565, 8, {{4, ZoneScript::kScribeGItemId}}), 568);
    EXPECT_EQ(zone->State().guestBook.size(), 1u);
}

TEST_F(ZoneQuestsTest, TheGuestBookAskedOverAnOpenListOrAListOverItDropsTheOpenOneAndNotTheNew)
{
    constexpr std::int32_t kFolkOption = 7;
    constexpr std::int32_t kGuestBookOption = 8;
    constexpr std::int32_t kAria = 'A' | 'r' << 8 | 'i' << 16 | 'a' << 24;
    StandBy(ZoneScript::kScribeGItemId);
    // The guest book over the list of folk: the client declines the list it drops, which leaves the book's line
    // open, and the name is written.
    Ask(Request(565, 8, {{4, ZoneScript::kScribeGItemId}}), 568);
    Ask(Request(567, 8, {{4, kFolkOption}}), 856);
    Ask(Request(565, 8, {{4, ZoneScript::kScribeGItemId}}), 568);
    Ask(Request(567, 8, {{4, kGuestBookOption}}), 856);
    const std::size_t closes = received[855].size();
    Send(Request(857, 8, {{4, -1}}));
    Ask(Request(891, 268, {{4, 0}, {8, kAria}, {264, 1}}), 855);
    EXPECT_EQ(received[855].size(), closes + 1) << "the dropped list closed the book's line";
    EXPECT_EQ(zone->State().guestBook, std::vector<std::string>{"Aria"});

    // The list over the book's line: the line that the client drops leaves the list open for its choice.
    zone->State().guestBook.clear();
    Ask(Request(565, 8, {{4, ZoneScript::kScribeGItemId}}), 568);
    Ask(Request(567, 8, {{4, kGuestBookOption}}), 856);
    Ask(Request(565, 8, {{4, ZoneScript::kScribeGItemId}}), 568);
    Ask(Request(567, 8, {{4, kFolkOption}}), 856);
    const std::size_t before = received[855].size();
    Send(Request(857, 8, {{4, -1}}));
    Ask(Request(857, 8, {{4, 0}}), 855);
    EXPECT_EQ(received[855].size(), before + 1) << "the dropped line closed the list";
    EXPECT_FALSE(zone->State().guestBookAsked);
    AwaitPackets(151);
}

TEST_F(ZoneQuestsTest, TheScribesTalesBringHisBookWithItsQuest)
{
    StandBy(ZoneScript::kScribeGItemId);
    Ask(Request(565, 8, {{4, ZoneScript::kScribeGItemId}}), 568);

    // The tales: the frame closes, the border is cleared, two pages and the border with its quest.
    Ask(Request(567, 8, {{4, 0}}), 573);
    EXPECT_EQ(received[574].size(), 2u);
    EXPECT_EQ(received[575].size(), 1u);
    EXPECT_EQ(WordAt(received[573].back(), 4), id::kOldTales);
    EXPECT_EQ(received[573].back().size(), 40u + 5u);
    Ask(Request(576, 4), 556);
    EXPECT_EQ(WordAt(received[556].back(), 12), 0);
    AwaitPackets(367);
    const auto& body = zone->State().items.body;
    EXPECT_NE(std::ranges::find(body, +id::kTaleBook, &ItemFieldStruct::ObjID), body.end());

    // "Farewell" closes the frame; an option that the frame did not offer only closes it too.
    Ask(Request(565, 8, {{4, ZoneScript::kScribeGItemId}}), 568);
    const std::size_t closed = received[569].size();
    Ask(Request(567, 8, {{4, kFirstPageOptions - 1}}), 569);
    Ask(Request(567, 8, {{4, 7}}), 569);
    EXPECT_EQ(received[569].size(), closed + 2);
}

} // namespace
