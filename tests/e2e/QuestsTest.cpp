#include "PlayThrough.h"

#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"
#include "sample/server/ZoneMaps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace {

using namespace e2e;
namespace id = sample::id;

constexpr int kNpcAttention = 571;
constexpr int kAcceptQuest = 550;
constexpr int kCompleteQuest = 551;
constexpr int kStartAttack = 420;

// Where the sample's world interface lays out the quest windows, in the window: the speak frame and the quest log
// at the top left, the log's rows 28 apart; the quest detail beside them, its buttons at its bottom left and its
// rewards to choose from in a row 100 apart; the quests tracked at the right.
constexpr int kSpeakLeft = 16;
constexpr int kSpeakTop = 88;
constexpr int kBookLeft = 16;
constexpr int kBookTop = 88;
constexpr int kDetailLeft = 326;
constexpr int kDetailTop = 88;
constexpr int kDetailWidth = 330;
/// The right edge of the detail's texts.
constexpr int kDetailTextRight = kDetailLeft + kDetailWidth - 16;
constexpr int kDetailHeight = 440;
constexpr int kDetailButtonX = kDetailLeft + 14 + 48;
constexpr int kDetailButtonY = kDetailTop + kDetailHeight - 10 - 12;
constexpr int kTrackLeft = 1024 - 16 - 240;
constexpr int kTrackTop = 230;
/// The warm white of the buttons' words.
constexpr std::uint32_t kButtonTextColor = 0xF8EBCB;
// The marks over the Elder's head: gold for a quest offered, cyan for one to hand in.
constexpr std::uint32_t kOfferMarkColor = 0xFFC800;
constexpr std::uint32_t kDoneMarkColor = 0x20E0FF;

int BookRowY(int row)
{
    return kBookTop + 40 + (row - 1) * 28 + 12;
}
constexpr int kBookRowX = kBookLeft + 14 + 136;
int ChoiceX(int choice)
{
    return kDetailLeft + 16 + (choice - 1) * 100 + 18;
}
constexpr int kChoiceY = kDetailTop + 358 + 18;

int PanelIn(const ScreenDump& screen, int left, int top, int width, int height)
{
    return CountIn(screen, left, top, left + width, top + height, kPanelColor, 12);
}

bool DetailShown(const ScreenDump& screen)
{
    return PanelIn(screen, kDetailLeft, kDetailTop, kDetailWidth, kDetailHeight) > 60000;
}

/// The blue of the buttons, as the quest detail's button at its bottom left shows it.
constexpr std::uint32_t kButtonColor = 0x3A5680;

bool DetailButtonShown(const ScreenDump& screen)
{
    return ColorAround(screen, kDetailButtonX, kDetailButtonY, kButtonColor) > 300;
}

/// How bright a reward to choose from is: the sum of its pixels' red, green and blue. The chosen one is lit.
long ChoiceBrightness(const ScreenDump& screen, int choice)
{
    long sum = 0;
    for (int y = kChoiceY - 16; y < kChoiceY + 16; ++y)
        for (int x = ChoiceX(choice) - 16; x < ChoiceX(choice) + 16; ++x) {
            const std::uint32_t rgb =
                screen.At(static_cast<std::uint32_t>(kLeft + x), static_cast<std::uint32_t>(kTop + y));
            sum += (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF);
        }
    return sum;
}

/// Letters in a part of the window: the near-white of the interface's text.
int LettersIn(const ScreenDump& screen, int left, int top, int right, int bottom)
{
    return CountIn(screen, left, top, right, bottom, kTextColor, 40);
}

/// The line under the quest detail's name: the quest's part of the log, its level and its NPCs, in a pale blue.
int InfoLetters(const ScreenDump& screen)
{
    return CountIn(screen, kDetailLeft + 16, kDetailTop + 26, kDetailLeft + kDetailWidth - 16, kDetailTop + 39,
                   0xBFCCE5, 60);
}

/// The words on the rows of the speak frame and the quest log, which are buttons.
int RowWordsIn(const ScreenDump& screen, int left, int top, int right, int bottom)
{
    return CountIn(screen, left, top, right, bottom, kButtonTextColor, 30);
}

/// The view's middle, where an NPC straight ahead stands with its mark over it.
int MarkPixels(const ScreenDump& screen, std::uint32_t color)
{
    return CountIn(screen, 330, 100, 700, 480, color, 40);
}

// The lakeside encounter's window at the top, between the unit frames and the minimap and above the quest windows: its
// score at the top right in a light blue, its objectives' lines below the score.
constexpr int kEncounterLeft = 512;
constexpr int kEncounterTop = 10;
constexpr int kEncounterWidth = 340;
constexpr int kEncounterHeight = 74;
constexpr std::uint32_t kScoreColor = 0x73E5FF;
constexpr std::uint32_t kHeadingColor = 0xFFD94D;

bool EncounterShown(const ScreenDump& screen)
{
    return PanelIn(screen, kEncounterLeft, kEncounterTop, kEncounterWidth, kEncounterHeight) > 18000;
}

int ScoreLetters(const ScreenDump& screen)
{
    return CountIn(screen, kEncounterLeft + 240, kEncounterTop + 4, kEncounterLeft + kEncounterWidth - 4,
                   kEncounterTop + 22, kScoreColor, 40);
}

/// The letters of the encounter's objectives and count-down, below its score.
int EncounterLetters(const ScreenDump& screen)
{
    return CountIn(screen, kEncounterLeft + 190, kEncounterTop + 22, kEncounterLeft + kEncounterWidth - 6,
                   kEncounterTop + kEncounterHeight - 2, kTextColor, 40);
}

/// The tooltip of the encounter below the window's left: its gold name and headings.
int TooltipHeadings(const ScreenDump& screen)
{
    return CountIn(screen, kEncounterLeft - 200, kEncounterTop + kEncounterHeight, kEncounterLeft + kEncounterWidth,
                   kEncounterTop + kEncounterHeight + 200, kHeadingColor, 30);
}

/// Elder Maren's quest "Thin the Pack", from her offer to its reward, played with real keys and clicks.
class QuestsPlay : public PlayThrough {
protected:
    void SetUp() override
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        // The wolf is back soon after it falls, for the next of the three kills.
        options.corpseMs = 1500;
        ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    }

    /// The wolves that the zone has counted for the quest, -1 while it is not in the log.
    static std::int32_t KillsIn(const ZoneScript& zoneScript, std::int32_t questId = id::kThinThePack)
    {
        const auto& log = zoneScript.State().quests.log;
        const auto entry = std::ranges::find(log, questId, &sample::ZoneQuests::Entry::questId);
        return entry != log.end() ? entry->kills[0] : -1;
    }

    std::int32_t Kills()
    {
        const std::lock_guard lock(serverLock);
        return KillsIn(*zone, huntedQuest);
    }

    /// The quest whose kills the wolf's deaths count.
    std::int32_t huntedQuest = id::kThinThePack;

    /// Once the quest detail shows its button, presses it until its request goes out, once; the request as it went,
    /// or an empty one when it did not go.
    ByteBuffer PressDetailButtonFor(int packetId)
    {
        const auto button = WaitForScreen("detail-button", DetailButtonShown);
        if (!button.has_value() || !DetailButtonShown(*button)) {
            ADD_FAILURE() << "the quest detail's button";
            return {};
        }
        EXPECT_TRUE(PressUntilHeard(kDetailButtonX, kDetailButtonY, packetId, 0));
        const std::vector<ByteBuffer> sent = Sent(packetId);
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? ByteBuffer{} : sent.front();
    }

    /// A right click on the wolf, below its health bar but away from the player's own figure in the middle of the
    /// view, starts the attack: the zone hears it.
    void AttackTheWolfBesideThePlayer()
    {
        constexpr Box kPlayerFigure{440, 330, 590, 700};
        display.MoveMouse(kLeft + 512, kTop + 200);
        const auto shown =
            WaitForScreen("wolf", [](const ScreenDump& screen) { return UnitHealthBar(screen).has_value(); });
        ASSERT_TRUE(shown.has_value() && UnitHealthBar(*shown)) << "the health bar over the wolf";
        Box bar = *UnitHealthBar(*shown);
        std::size_t before = CountOf(kStartAttack);
        // Tab targets the nearest enemy, the wolf, and the plain attack on 1 starts the fight. A right click on the
        // wolf follows when that did not reach it: another unit may stand between, or a loaded machine lose a key.
        ASSERT_TRUE(display.Key("Tab"));
        platform::SleepMs(300);
        for (int press = 0; press < 3; ++press) {
            ASSERT_TRUE(display.Key("1"));
            const std::uint32_t pressed = platform::TickMs();
            while (platform::TickMs() - pressed < 1500 && CountOf(kStartAttack) == before)
                platform::SleepMs(50);
            if (CountOf(kStartAttack) > before) {
                if (LastAttackTarget() == ZoneScript::kFighterGItemId)
                    return;
                before = CountOf(kStartAttack);
                break;
            }
        }
        // The client finds the unit under the pointer once a frame: on a loaded machine the pointer rests longer. The
        // wolf may have moved since the last try, so each try looks for its bar again.
        for (const std::uint32_t restMs : {300u, 1200u})
            for (const int dy : {25, 40, 55, 15, 70})
                for (const int dx : {0, 20, -20, 40}) {
                    if (const auto now = Screen("wolf"))
                        bar = UnitHealthBar(*now).value_or(bar);
                    const int x = bar.CentreX() + dx;
                    const int y = bar.bottom + dy;
                    if (x >= kPlayerFigure.left && x <= kPlayerFigure.right && y >= kPlayerFigure.top &&
                        y <= kPlayerFigure.bottom)
                        continue;
                    display.MoveMouse(kLeft + x, kTop + y);
                    platform::SleepMs(restMs);
                    display.Click(kLeft + x, kTop + y, 3);
                    const std::uint32_t clicked = platform::TickMs();
                    while (platform::TickMs() - clicked < 1500) {
                        if (CountOf(kStartAttack) > before)
                            return;
                        platform::SleepMs(50);
                    }
                }
        KeepPicture("wolf-not-attacked");
        FAIL() << "the attack on the wolf";
    }

    /// The unit that the last attack named.
    std::int32_t LastAttackTarget() const
    {
        std::int32_t target = 0;
        for (const sample::GamePacket& packet : server->GamePackets())
            if (packet.Id() == kStartAttack && packet.bytes.size() >= 8)
                std::memcpy(&target, packet.bytes.data() + 4, 4);
        return target;
    }

    /// A right click on the wolf attacks it until it falls and the kill counts.
    void KillTheWolf(std::int32_t kill)
    {
        ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            const auto& units = zoneScript.Units();
            const auto wolf = std::ranges::find(units, ZoneScript::kFighterGItemId, &sample::ZoneUnit::gItemId);
            return wolf != units.end() && !wolf->dead;
        })) << "the wolf stands again";
        // The client hears of the wolf again a moment after the zone has it back.
        platform::SleepMs(1000);
        ASSERT_NO_FATAL_FAILURE(AttackTheWolfBesideThePlayer());
        // Without the attack no kill comes: the play ends here rather than wait out the kill's time.
        if (HasFatalFailure())
            return;
        const std::uint32_t begun = platform::TickMs();
        while (Kills() < kill && platform::TickMs() - begun < 3 * kStepMs && platform::IsProcessRunning(*process))
            platform::SleepMs(100);
        ASSERT_EQ(Kills(), kill) << "the kill counts for the quest";
    }
};

TEST_F(QuestsPlay, ThinThePackFromTheOfferToTheChosenReward)
{

    // A right click on the Elder, straight ahead, opens her speak frame with her four offers; her mark is gold.
    ASSERT_TRUE(TalkTo(ZoneScript::kElderGItemId, kNpcAttention)) << "the talk with the Elder" << Log();
    const auto offers = WaitForScreen("offers", [](const ScreenDump& screen) {
        return PanelIn(screen, kSpeakLeft, kSpeakTop, 300, 400) > 40000 &&
               RowWordsIn(screen, kSpeakLeft + 20, SpeakRowY(4) - 10, kSpeakLeft + 280, SpeakRowY(4) + 10) > 20;
    });
    ASSERT_TRUE(offers.Shown());
    EXPECT_GT(PanelIn(*offers, kSpeakLeft, kSpeakTop, 300, 400), 40000) << "the speak frame";
    EXPECT_GT(RowWordsIn(*offers, kSpeakLeft + 20, SpeakRowY(4) - 10, kSpeakLeft + 280, SpeakRowY(4) + 10), 20)
        << "four offers";
    EXPECT_GT(MarkPixels(*offers, kOfferMarkColor), 8) << "the gold mark of her offers";
    KeepPicture("quest-offers");

    // "Thin the Pack", her second offer, shows its detail: Accept sends 550 {the Elder, the quest}.
    const auto detail = ClickUntilShown(kSpeakRowX, SpeakRowY(2), "offer", DetailShown);
    ASSERT_TRUE(detail) << "the quest detail";
    EXPECT_GT(PanelIn(*detail, kDetailLeft, kDetailTop, kDetailWidth, kDetailHeight), 60000) << "the quest detail";
    EXPECT_GT(LettersIn(*detail, kDetailLeft + 16, kDetailTop + 40, kDetailTextRight, kDetailTop + 130), 100)
        << "the Elder's words";
    EXPECT_GT(InfoLetters(*detail), 10) << "its level and who gives it, under its name";
    const ByteBuffer accept = PressDetailButtonFor(kAcceptQuest);
    ASSERT_EQ(accept.size(), 12u);
    EXPECT_EQ((std::array{WordOf(accept, 4), WordOf(accept, 8)}),
              (std::array{+ZoneScript::kElderGItemId, +id::kThinThePack}));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return KillsIn(zoneScript) == 0;
    })) << "the quest in the zone's log";

    // L opens the log with the quest in it; a click on it shows its progress, and the tracker at the right has it.
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("l"));
    const auto log = WaitForScreen("log", [](const ScreenDump& screen) {
        return PanelIn(screen, kBookLeft, kBookTop, 300, 360) > 40000 &&
               RowWordsIn(screen, kBookLeft + 20, BookRowY(1) - 10, kBookLeft + 280, BookRowY(1) + 10) > 20;
    });
    ASSERT_TRUE(log.has_value() &&
                RowWordsIn(*log, kBookLeft + 20, BookRowY(1) - 10, kBookLeft + 280, BookRowY(1) + 10) > 20)
        << "the log";
    EXPECT_GT(RowWordsIn(*log, kBookLeft + 20, BookRowY(1) - 10, kBookLeft + 280, BookRowY(1) + 10), 20)
        << "the quest in the log";
    EXPECT_GT(LettersIn(*log, kTrackLeft, kTrackTop, kTrackLeft + 240, kTrackTop + 40), 20) << "and tracked";
    const auto fromLog = ClickUntilShown(kBookRowX, BookRowY(1), "from-log", DetailShown);
    ASSERT_TRUE(fromLog) << "the quest detail from the log";
    EXPECT_GT(LettersIn(*fromLog, kDetailLeft + 26, kDetailTop + 190, kDetailTextRight, kDetailTop + 210), 20)
        << "its progress";
    // The lakeside encounter's window at the top stands clear of the log and the detail: its objectives show.
    EXPECT_TRUE(EncounterShown(*fromLog) && EncounterLetters(*fromLog) > 40) << "the encounter beside the detail";
    KeepPicture("quest-log");
    ASSERT_TRUE(display.Key("l"));
    Press(kDetailLeft + kDetailWidth - 14 - 40, kDetailButtonY);

    // With the character window open, the log opens beside it and the quest's detail beside the log: the detail
    // covers neither, and the three stand in a row.
    constexpr int kBesideBookLeft = 16 + 350 + 8;
    constexpr int kBesideDetailLeft = kBesideBookLeft + 300 + 8;
    const auto bookRowWords = [](const ScreenDump& screen) {
        return RowWordsIn(screen, kBesideBookLeft + 20, BookRowY(1) - 10, kBesideBookLeft + 280, BookRowY(1) + 10);
    };
    const auto characterPanel = [](const ScreenDump& screen) { return PanelIn(screen, 60, 300, 240, 120); };
    ASSERT_TRUE(display.Key("c"));
    ASSERT_TRUE(ComesToShow("character", [&](const ScreenDump& screen) { return characterPanel(screen) > 15000; }));
    ASSERT_TRUE(display.Key("l"));
    ASSERT_TRUE(ComesToShow("log-beside", [&](const ScreenDump& screen) { return bookRowWords(screen) > 20; }))
        << "the log beside the character window";
    const auto inRow =
        ClickUntilShown(kBesideBookLeft + 14 + 136, BookRowY(1), "detail-beside", [](const ScreenDump& screen) {
            return PanelIn(screen, kBesideDetailLeft, kDetailTop, kDetailWidth, kDetailHeight) > 60000;
        });
    ASSERT_TRUE(inRow) << "the detail beside the log";
    KeepPicture("quest-detail-beside");
    EXPECT_GT(bookRowWords(*inRow), 20) << "the log's quest not covered";
    EXPECT_TRUE(CharacterShown(*inRow)) << "the character window's title and values not covered";
    EXPECT_GT(LettersIn(*inRow, kBesideDetailLeft + 26, kDetailTop + 190, kBesideDetailLeft + kDetailWidth - 16,
                        kDetailTop + 210),
              20)
        << "the detail's progress";
    // Each closes by its own button.
    const bool detailClosed =
        ClickUntilShown(kBesideDetailLeft + kDetailWidth - 14 - 40, kDetailButtonY, "detail-closed",
                        [](const ScreenDump& screen) {
                            // Its upper part: the tracker's small map stands below, and the buttons beside the
                            // minimap have a dark rim.
                            return PanelIn(screen, kBesideDetailLeft, kDetailTop, kDetailWidth, 200) < 3000;
                        })
            .has_value();
    if (!detailClosed)
        KeepPicture("detail-not-closed");
    ASSERT_TRUE(detailClosed) << "the detail closed by its button";
    ASSERT_TRUE(ClickUntilShown(kBesideBookLeft + 300 - 14 - 40, kBookTop + 400 - 10 - 12, "log-closed",
                                [&](const ScreenDump& screen) { return bookRowWords(screen) == 0; }));
    ASSERT_TRUE(ClickUntilShown(16 + 350 - 6 - 11, 88 + 6 + 11, "character-closed",
                                [&](const ScreenDump& screen) { return characterPanel(screen) < 100; }));

    // Forward to the wolf, to stand where it shows beside the player's figure; three times it falls and comes back,
    // and each kill counts.
    ASSERT_TRUE(StandBefore(ZoneScript::kFighterGItemId, 60.0f, -30.0f));
    for (std::int32_t kill = 1; kill <= 3 && !HasFatalFailure(); ++kill)
        ASSERT_NO_FATAL_FAILURE(KillTheWolf(kill));
    if (HasFatalFailure())
        return;
    const auto done = WaitForScreen("done", [](const ScreenDump& screen) {
        return CountIn(screen, kTrackLeft, kTrackTop + 17, kTrackLeft + 240, kTrackTop + 34, 0x80FF80, 40) > 10;
    });
    ASSERT_TRUE(done.has_value() &&
                CountIn(*done, kTrackLeft, kTrackTop + 17, kTrackLeft + 240, kTrackTop + 34, 0x80FF80, 40) > 10)
        << "the tracker's line turns green at 3/3";
    EXPECT_GT(CountIn(*done, kTrackLeft, kTrackTop + 17, kTrackLeft + 240, kTrackTop + 34, 0x80FF80, 40), 10)
        << "the tracker's line turns green at 3/3";

    // Back at the Elder her mark is cyan: the quest is hers to take back. Her frame lists it first; its detail
    // offers the two rewards, and the second, counted from 0 as 1, goes with the Complete.
    ASSERT_TRUE(StandBefore(ZoneScript::kElderGItemId, 22.0f));
    const auto mark =
        WaitForScreen("mark", [](const ScreenDump& screen) { return MarkPixels(screen, kDoneMarkColor) > 8; });
    ASSERT_TRUE(mark.has_value() && MarkPixels(*mark, kDoneMarkColor) > 8) << "the cyan mark of a quest to hand in";
    EXPECT_GT(MarkPixels(*mark, kDoneMarkColor), 8) << "the cyan mark of a quest to hand in";
    ASSERT_TRUE(RightClickAheadUntil(kNpcAttention, CountOf(kNpcAttention)));
    const auto handIn = [](const ScreenDump& screen) {
        return RowWordsIn(screen, kSpeakLeft + 20, SpeakRowY(1) - 10, kSpeakLeft + 280, SpeakRowY(1) + 10) > 20;
    };
    const auto listed = WaitForScreen("hand-in", handIn);
    ASSERT_TRUE(listed.has_value() && handIn(*listed)) << "the quest to hand in listed";
    const auto rewards = ClickUntilShown(kSpeakRowX, SpeakRowY(1), "rewards", [](const ScreenDump& screen) {
        return PanelIn(screen, kDetailLeft, kDetailTop, kDetailWidth, kDetailHeight) > 50000 &&
               DetailButtonShown(screen);
    });
    ASSERT_TRUE(rewards) << "the rewards to choose from";
    // The second reward is chosen once it shows lit, brighter than it was.
    const long unlit = ChoiceBrightness(*rewards, 2);
    ASSERT_TRUE(ClickUntilShown(ChoiceX(2), kChoiceY, "reward-chosen", [unlit](const ScreenDump& screen) {
        return ChoiceBrightness(screen, 2) > unlit + 32L * 32L * 60L;
    })) << "the second reward chosen";
    display.MoveMouse(kLeft + 700, kTop + 150);
    platform::SleepMs(500);
    KeepPicture("quest-detail");
    const std::int32_t money = [this] {
        const std::lock_guard lock(serverLock);
        return zone->State().items.money;
    }();
    const ByteBuffer complete = PressDetailButtonFor(kCompleteQuest);
    ASSERT_EQ(complete.size(), 16u);
    EXPECT_EQ((std::array{WordOf(complete, 4), WordOf(complete, 8)}),
              (std::array{+ZoneScript::kElderGItemId, +id::kThinThePack}));
    EXPECT_EQ(WordOf(complete, 12), 1) << "the second reward, counted from 0";

    // It pays out: the shield and the money, the quest leaves the log, and the chat says so.
    EXPECT_TRUE(WaitForServer([money](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto& state = zoneScript.State();
        return state.items.money > money &&
               std::ranges::find(state.items.body, +id::kRoundShield, &ItemFieldStruct::ObjID) !=
                   state.items.body.end() &&
               std::ranges::count(state.quests.done, +id::kThinThePack) == 1;
    })) << "the reward";
    const auto finished = WaitForScreen("finished", [](const ScreenDump& screen) {
        return CountIn(screen, 24, 544, 448, 712, kSystemTextColor, 60) > 30;
    });
    ASSERT_TRUE(finished.Shown());
    EXPECT_GT(CountIn(*finished, 24, 544, 448, 712, kSystemTextColor, 60), 30) << "the chat's line of the finish";
    // The chat names the experience gained too, in the pale yellow of the player's values.
    constexpr std::uint32_t kValueTextColor = 0xFFFF99;
    const auto gained = WaitForScreen("experience", [](const ScreenDump& screen) {
        return CountIn(screen, 24, 544, 448, 712, kValueTextColor, 20) > 30;
    });
    ASSERT_TRUE(gained.Shown());
    EXPECT_GT(CountIn(*gained, 24, 544, 448, 712, kValueTextColor, 20), 30) << "the chat's line of the experience";
    KeepPicture("quest-finished");
}

/// The same world with the client's debug messages on, as a developer runs it.
class QuestDebugPlay : public QuestsPlay {
protected:
    void SetUp() override
    {
        clientIniTail = "[Server]\nDebugMsg=1\n";
        QuestsPlay::SetUp();
    }
};

// Below the log's rows: the start of the quest shown, in a pale blue, and the daily quests done today, in gold.
constexpr Box kBookSummary{kBookLeft + 16, kBookTop + 322, kBookLeft + 284, kBookTop + 358};
constexpr Box kBookDaily{kBookLeft + 16, kBookTop + 400 - 15 - 16, kBookLeft + 284, kBookTop + 400 - 13};
constexpr std::uint32_t kSummaryColor = 0xBFCCE6;
constexpr std::uint32_t kDailyColor = 0xFFD94D;
// The detail's line of the class levels, from the log; the tracker's small map; the notice board's button.
constexpr Box kDetailClasses{kDetailLeft + 16, kDetailTop + 140, kDetailTextRight, kDetailTop + 176};
constexpr Box kTrackMap{kTrackLeft + 240 - 4 - 128, kTrackTop + 216, kTrackLeft + 240 - 4, kTrackTop + 216 + 96};
constexpr int kNoticeX = 1024 - 14 - 150 - 8 - 55;
constexpr int kNoticeY = 24 + 150 - 12;
constexpr std::uint32_t kMapArrowColor = sample::interface::ui_colors::kMapArrow & 0xFFFFFF;
constexpr Box kChatLog{24, 544, 448, 712};
// The chat's line, open at the foot of the chat with its gold edge along its top, and where its text goes, right of
// the "Say:" before it.
constexpr int kChatInputTop = 768 - 52 - 30;
constexpr std::uint32_t kEdgeColor = 0xC09A48;
constexpr Box kChatInputText{kChatLeft + 60, kChatInputTop + 4, kChatRight - 4, kChatInputTop + 28};

int In(const ScreenDump& screen, const Box& box, std::uint32_t color, int tolerance = 40)
{
    return CountIn(screen, box.left, box.top, box.right, box.bottom, color, tolerance);
}

/// How many pixels of a part of the window differ between two pictures.
int ChangedIn(const ScreenDump& before, const ScreenDump& after, const Box& box)
{
    int changed = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const auto at = [&](const ScreenDump& screen) {
                return screen.At(static_cast<std::uint32_t>(kLeft + x), static_cast<std::uint32_t>(kTop + y));
            };
            changed += at(before) != at(after) ? 1 : 0;
        }
    return changed;
}

TEST_F(QuestDebugPlay, TheDailyHuntIsCountedLinkedAndLookedIntoFromTheLog)
{
    huntedQuest = id::kDailyHunt;

    // The server has announced its notice board, which has not been read: the button beside the minimap is lit,
    // and a click on it asks for the board and puts the button out.
    const auto notice = WaitForScreen(
        "notice", [](const ScreenDump& screen) { return ColorAround(screen, kNoticeX, kNoticeY, kButtonColor) > 300; });
    ASSERT_TRUE(notice.has_value() && ColorAround(*notice, kNoticeX, kNoticeY, kButtonColor) > 300)
        << "the notice button";
    KeepPicture("notice-button");
    ASSERT_TRUE(PressUntilHeard(kNoticeX, kNoticeY, 2250, 0)) << "the board asked for";
    ASSERT_TRUE(display.Key("Escape"));
    const auto read = WaitForScreen("notice-read", [](const ScreenDump& screen) {
        return ColorAround(screen, kNoticeX, kNoticeY, kButtonColor) < 50;
    });
    ASSERT_TRUE(read.has_value() && ColorAround(*read, kNoticeX, kNoticeY, kButtonColor) < 50)
        << "the button out once read";

    // The Elder's third offer, the daily hunt, is taken.
    ASSERT_TRUE(TalkTo(ZoneScript::kElderGItemId, kNpcAttention)) << "the talk with the Elder" << Log();
    ASSERT_TRUE(ClickUntilShown(kSpeakRowX, SpeakRowY(3), "daily-offer", DetailShown)) << "the daily's detail";
    const ByteBuffer accept = PressDetailButtonFor(kAcceptQuest);
    ASSERT_EQ(accept.size(), 12u);
    EXPECT_EQ(WordOf(accept, 8), +id::kDailyHunt);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return KillsIn(zoneScript, id::kDailyHunt) == 0;
    })) << "the daily in the zone's log";

    // L: the log's last line counts the dailies done today; a click on the quest shows the start of its words below
    // the rows, and its detail says what its level asks of the player's classes.
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("l"));
    const auto log = WaitForScreen("daily-log", [](const ScreenDump& screen) {
        return RowWordsIn(screen, kBookLeft + 20, BookRowY(1) - 10, kBookLeft + 280, BookRowY(1) + 10) > 20 &&
               In(screen, kBookDaily, kDailyColor) > 30;
    });
    ASSERT_TRUE(log.has_value() && In(*log, kBookDaily, kDailyColor) > 30) << "the daily count";
    const auto viewed = ClickUntilShown(kBookRowX, BookRowY(1), "daily-viewed", [](const ScreenDump& screen) {
        return DetailShown(screen) && In(screen, kBookSummary, kSummaryColor, 30) > 30;
    });
    ASSERT_TRUE(viewed) << "the quest's summary and detail";
    EXPECT_GT(In(*viewed, kBookSummary, kSummaryColor, 30), 30) << "the start of the quest's words";
    EXPECT_GT(In(*viewed, kDetailClasses, kTextColor), 60) << "the class levels in the detail";
    KeepPicture("daily-log");

    // Ctrl and a click: with the debug messages on, the chat prints what the client knows of the quest and of the
    // Elder who gives it.
    // A loaded machine may lose the held key or the click: the click is tried again until the lines show.
    const int systemBefore = In(*viewed, kChatLog, kSystemTextColor, 60);
    const auto printed = [systemBefore](const ScreenDump& screen) {
        return In(screen, kChatLog, kSystemTextColor, 60) > systemBefore + 300;
    };
    WaitedScreen debugged;
    for (int attempt = 0; attempt < 3 && !(debugged.has_value() && printed(*debugged)); ++attempt) {
        ASSERT_TRUE(display.KeyDown("Control_L"));
        platform::SleepMs(300);
        display.Click(kLeft + kBookRowX, kTop + BookRowY(1));
        platform::SleepMs(300);
        ASSERT_TRUE(display.KeyUp("Control_L"));
        debugged = WaitForScreen("quest-debug", printed, 8000);
    }
    ASSERT_TRUE(debugged.has_value() && In(*debugged, kChatLog, kSystemTextColor, 60) > systemBefore + 300)
        << "the debug lines in the chat";
    KeepPicture("quest-debug");

    // With the chat's line open, its gold edge along its top, Shift and a click put the quest's link in the line, and
    // Enter says it. A machine that draws few frames a second takes the click in its next frame, with the keys as
    // they are by then, and may open the line late: the click waits for the line, and Shift is held until the link
    // shows in it. A lost click is tried again in the line that is still open.
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(id::kDailyHunt));
    const std::string link = std::string("|Hquest:") + hex + "|h";
    const auto linkSaid = [&] {
        const std::lock_guard lock(serverLock);
        return std::ranges::any_of(zone->SaidLines(), [&](const std::string& line) {
            return line.find(link) != std::string::npos && line.find("[The Daily Hunt]") != std::string::npos;
        });
    };
    const auto lineOpen = [](const ScreenDump& screen) {
        return In(screen, {kChatLeft + 4, kChatInputTop, kChatRight - 4, kChatInputTop + 2}, kEdgeColor, 30) > 600;
    };
    for (int attempt = 0; attempt < 3 && !linkSaid(); ++attempt) {
        const auto now = Screen("chat-line");
        if (now && !lineOpen(*now)) {
            ASSERT_TRUE(display.Key("Return"));
        }
        const auto open = WaitForScreen("chat-line-open", lineOpen, 10000);
        if (!open.Shown())
            continue;
        ASSERT_TRUE(display.KeyDown("Shift_L"));
        platform::SleepMs(300);
        display.Click(kLeft + kBookRowX, kTop + BookRowY(1));
        const bool linked = ComesToShow(
            "link-in-line", [&](const ScreenDump& screen) { return ChangedIn(*open, screen, kChatInputText) > 80; },
            10000);
        ASSERT_TRUE(display.KeyUp("Shift_L"));
        if (!linked)
            continue;
        ASSERT_TRUE(display.Key("Return"));
        for (int waited = 0; waited < 100 && !linkSaid(); ++waited)
            platform::SleepMs(100);
    }
    EXPECT_TRUE(linkSaid()) << "the quest's link is said";
    const ScreenDump before = *Screen("daily-before");
    ASSERT_TRUE(display.Key("l"));
    Press(kDetailLeft + kDetailWidth - 14 - 40, kDetailButtonY);

    // The tracker's small map shows the player's arrow.
    EXPECT_GT(In(before, kTrackMap, kMapArrowColor), 20) << "the player's arrow on the tracker's map";

    // One wolf, and the Elder takes the daily back: the log counts it among today's dailies.
    ASSERT_TRUE(StandBefore(ZoneScript::kFighterGItemId, 60.0f, -30.0f));
    ASSERT_NO_FATAL_FAILURE(KillTheWolf(1));
    if (HasFatalFailure())
        return;
    // The log stays open under the Elder's speak frame while the daily goes back to her, and counts it once the
    // client has: the count comes after the log hears of the quest handed in.
    ASSERT_TRUE(StandBefore(ZoneScript::kElderGItemId, 22.0f));
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("l"));
    ASSERT_TRUE(ComesToShow("daily-log-open", [](const ScreenDump& screen) {
        return In(screen, kBookDaily, kDailyColor) > 30;
    })) << "the log open before the hand-in";
    ASSERT_TRUE(RightClickAheadUntil(kNpcAttention, CountOf(kNpcAttention)));
    // With the log open, her speak frame opens beside it, the log's width and a gap to the right.
    constexpr int kBesideLog = 300 + 8;
    ASSERT_TRUE(ClickUntilShown(kSpeakRowX + kBesideLog, SpeakRowY(1), "daily-hand-in", [](const ScreenDump& screen) {
        return DetailShown(screen) && DetailButtonShown(screen);
    })) << "the daily to hand in";
    const ByteBuffer complete = PressDetailButtonFor(kCompleteQuest);
    ASSERT_EQ(complete.size(), 16u);
    EXPECT_EQ(WordOf(complete, 8), +id::kDailyHunt);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return std::ranges::count(zoneScript.State().quests.doneToday, +id::kDailyHunt) == 1;
    })) << "the daily handed in";
    display.MoveMouse(kLeft + 700, kTop + 150);
    const auto counted = WaitForScreen("daily-counted", [&before](const ScreenDump& screen) {
        return In(screen, kBookDaily, kDailyColor) > 30 && ChangedIn(before, screen, kBookDaily) > 10;
    });
    ASSERT_TRUE(counted.has_value() && ChangedIn(before, *counted, kBookDaily) > 10) << "the daily counted";
    KeepPicture("daily-counted");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(QuestsPlay, AQuestIsAbandonedFromItsDetailOnceTheQuestionIsAnswered)
{

    // "Thin the Pack" taken from the Elder, then shown from the log, where its detail offers Abandon.
    ASSERT_TRUE(TalkTo(ZoneScript::kElderGItemId, kNpcAttention)) << "the talk with the Elder" << Log();
    ASSERT_TRUE(ClickUntilShown(kSpeakRowX, SpeakRowY(2), "offer", DetailShown)) << "the quest detail";
    ASSERT_EQ(PressDetailButtonFor(kAcceptQuest).size(), 12u);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return KillsIn(zoneScript) == 0;
    })) << "the quest in the zone's log";
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("l"));
    ASSERT_TRUE(ComesToShow("log", [](const ScreenDump& screen) {
        return RowWordsIn(screen, kBookLeft + 20, BookRowY(1) - 10, kBookLeft + 280, BookRowY(1) + 10) > 20;
    })) << "the log";
    ASSERT_TRUE(ClickUntilShown(kBookRowX, BookRowY(1), "from-log", DetailShown)) << "the detail from the log";
    // The line of the quest accepted fades first, so that only the next line can stand there.
    constexpr std::uint32_t kSystemLineColor = 0xFFE633;
    const auto lineIn = [](const ScreenDump& screen) {
        return CountIn(screen, kWarningLeft, kWarningTop, kWarningRight, kWarningBottom, kSystemLineColor, 40);
    };
    const auto faded = WaitForScreen("accepted-faded", [&](const ScreenDump& screen) { return lineIn(screen) < 5; });
    ASSERT_TRUE(faded.has_value() && lineIn(*faded) < 5) << "the line of the quest accepted fades";

    // Abandon asks first, in the question over the windows; its Yes gives the quest up, the log forgets it, and the
    // line of the abandoned quest stands below the top of the screen.
    constexpr int kConfirmTop = 384 - 60 - 55;
    constexpr int kConfirmYesX = 512 - 66;
    constexpr int kConfirmYesY = kConfirmTop + 110 - 14 - 14;
    ASSERT_TRUE(ClickUntilShown(kDetailButtonX, kDetailButtonY, "abandon-asked", [](const ScreenDump& screen) {
        return ColorAround(screen, kConfirmYesX, kConfirmYesY, kButtonColor) > 300;
    })) << "the question";
    EXPECT_TRUE(Sent(552).empty()) << "nothing abandoned before the answer";
    ASSERT_TRUE(ClickUntilServer(
        kConfirmYesX, kConfirmYesY, 1,
        [](const sample::ScriptedServer&, const ZoneScript& zoneScript) { return KillsIn(zoneScript) == -1; }))
        << "the quest abandoned";
    const auto said = WaitForScreen("abandoned", [&](const ScreenDump& screen) { return lineIn(screen) > 30; });
    ASSERT_TRUE(said.Shown());
    EXPECT_GT(lineIn(*said), 30) << "the line of the quest abandoned";
    // The quest's row, a button, is gone from the log.
    const auto gone = WaitForScreen("log-empty", [](const ScreenDump& screen) {
        return ColorAround(screen, kBookRowX, BookRowY(1), kButtonColor) < 50;
    });
    ASSERT_TRUE(gone.Shown());
    EXPECT_LT(ColorAround(*gone, kBookRowX, BookRowY(1), kButtonColor), 50) << "the log forgets the quest";
    KeepPicture("quest-abandoned");

    // The log closes: the Elder's speak frame opens at the top left, where the log stood, and not beside it.
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("l"));
    const auto bookShut = [](const ScreenDump& screen) {
        return CountIn(screen, kBookLeft, kBookTop, kBookLeft + 300, kBookTop + 300, kPanelColor, 12) < 500;
    };
    const auto shut = WaitForScreen("log-closed", bookShut);
    ASSERT_TRUE(shut.has_value() && bookShut(*shut)) << "the log closed";

    // A right click on the offer in the Elder's list takes the quest at once: its request goes without the detail,
    // which does not stay open, and the quest is in the zone's log again.
    ASSERT_TRUE(TalkTo(ZoneScript::kElderGItemId, kNpcAttention)) << "the Elder again";
    ASSERT_TRUE(ComesToShow("offers-again", [](const ScreenDump& screen) {
        return RowWordsIn(screen, kSpeakLeft + 20, SpeakRowY(2) - 10, kSpeakLeft + 280, SpeakRowY(2) + 10) > 20;
    })) << "her offers";
    const std::size_t acceptsBefore = CountOf(kAcceptQuest);
    for (int attempt = 0; attempt < 5 && CountOf(kAcceptQuest) == acceptsBefore; ++attempt) {
        display.Click(kLeft + kSpeakRowX, kTop + SpeakRowY(2), 3);
        const std::uint32_t clicked = platform::TickMs();
        while (CountOf(kAcceptQuest) == acceptsBefore && platform::TickMs() - clicked < 2000)
            platform::SleepMs(50);
    }
    ASSERT_GT(CountOf(kAcceptQuest), acceptsBefore) << "the offer taken by a right click";
    const ByteBuffer taken = Sent(kAcceptQuest).back();
    ASSERT_EQ(taken.size(), 12u);
    EXPECT_EQ((std::array{WordOf(taken, 4), WordOf(taken, 8)}),
              (std::array{+ZoneScript::kElderGItemId, +id::kThinThePack}));
    EXPECT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return KillsIn(zoneScript) == 0;
    })) << "the quest in the zone's log again";
    // The speak frame reaches below where the log, closed now, ended: nothing of it shows there.
    const auto takenAtOnce = [](const ScreenDump& screen) {
        constexpr int kBookBottom = kBookTop + 400;
        return !DetailShown(screen) && PanelIn(screen, kSpeakLeft, kBookBottom + 4, 300, 40) < 2000;
    };
    const auto closed = WaitForScreen("taken-at-once", takenAtOnce);
    ASSERT_TRUE(closed.has_value() && takenAtOnce(*closed)) << "neither the detail nor the speak frame stays open";
    KeepPicture("quest-taken-at-once");
}

TEST_F(QuestsPlay, TheScribesPagesGiveHisBookAndTheHerbPatchItsHerb)
{

    // The scribe's first page has ten options, his own two first; the second leads to a page of its own, whose
    // "Back" returns.
    constexpr int kSpeakToScriptNpc = 565;
    constexpr int kChoiceOption = 567;
    ASSERT_TRUE(TalkTo(ZoneScript::kScribeGItemId, kSpeakToScriptNpc)) << "the talk with the scribe" << Log();
    const auto rowsShown = [](int rows) {
        return [rows](const ScreenDump& screen) {
            // Below the frame's last row stands its Close button.
            constexpr int kLastRow = 10;
            return RowWordsIn(screen, kSpeakLeft + 20, SpeakRowY(rows) - 10, kSpeakLeft + 280, SpeakRowY(rows) + 10) >
                       20 &&
                   (rows == kLastRow || RowWordsIn(screen, kSpeakLeft + 20, SpeakRowY(rows + 1) - 10, kSpeakLeft + 280,
                                                   SpeakRowY(rows + 1) + 10) < 5);
        };
    };
    const auto first = WaitForScreen("scribe", rowsShown(10));
    ASSERT_TRUE(first.has_value() && rowsShown(10)(*first)) << "ten options";
    ASSERT_TRUE(PressUntilHeard(kSpeakRowX, SpeakRowY(2), kChoiceOption, CountOf(kChoiceOption)));
    const auto second = WaitForScreen("scribe-page", rowsShown(2));
    ASSERT_TRUE(second.has_value() && rowsShown(2)(*second)) << "the second page's two options";
    ASSERT_TRUE(PressUntilHeard(kSpeakRowX, SpeakRowY(1), kChoiceOption, CountOf(kChoiceOption)));
    const auto back = WaitForScreen("scribe-back", rowsShown(10));
    ASSERT_TRUE(back.has_value() && rowsShown(10)(*back)) << "back on the first page";

    // His tales: two pages on the script border, whose last offers the quest; taking it brings the book.
    ASSERT_TRUE(PressUntilHeard(kSpeakRowX, SpeakRowY(1), kChoiceOption, CountOf(kChoiceOption)));
    constexpr int kBorderLeft = 342;
    constexpr int kBorderTop = 88;
    constexpr int kBorderButtonX = kBorderLeft + 14 + 45;
    constexpr int kBorderButtonY = kBorderTop + 240 - 10 - 12;
    const auto tales = WaitForScreen("tales", [](const ScreenDump& screen) {
        return LettersIn(screen, kBorderLeft + 16, kBorderTop + 40, kBorderLeft + 324, kBorderTop + 80) > 100;
    });
    ASSERT_TRUE(tales.Shown());
    EXPECT_GT(LettersIn(*tales, kBorderLeft + 16, kBorderTop + 40, kBorderLeft + 324, kBorderTop + 80), 100)
        << "the first page of the tales";
    Press(kBorderButtonX, kBorderButtonY);
    KeepPicture("quest-border");
    constexpr int kAcceptBorderQuest = 576;
    ASSERT_TRUE(PressUntilHeard(kBorderButtonX, kBorderButtonY, kAcceptBorderQuest, 0));
    EXPECT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto& state = zoneScript.State();
        return std::ranges::find(state.quests.log, +id::kOldTales, &sample::ZoneQuests::Entry::questId) !=
                   state.quests.log.end() &&
               std::ranges::find(state.items.body, +id::kTaleBook, &ItemFieldStruct::ObjID) != state.items.body.end();
    })) << "the quest of the tales and the book";

    // The Elder lists the tales to hand in first, then her four offers: the fifth row is the herbs.
    ASSERT_TRUE(TalkTo(ZoneScript::kElderGItemId, kNpcAttention));
    const auto offers = WaitForScreen("offers", rowsShown(5));
    ASSERT_TRUE(offers.has_value() && rowsShown(5)(*offers)) << "the tales to hand in and her four offers";
    ASSERT_TRUE(ClickUntilShown(kSpeakRowX, SpeakRowY(5), "herbs", DetailShown)) << "the herbs' detail";
    ASSERT_EQ(PressDetailButtonFor(kAcceptQuest).size(), 12u) << "the herbs taken";

    // A right click on the herb patch by the water gives its herb. The player stands to its side, where the chat's
    // frame does not hide it, and the click finds it by its green.
    constexpr int kClickQuestObject = 560;
    constexpr std::uint32_t kHerbPatchColor = 0x3C9A3C;
    ASSERT_TRUE(RightClickBeside(ZoneScript::kHerbPatchGItemId, kHerbPatchColor, kClickQuestObject, 0, "herb-patch"))
        << "the herb patch used";
    const ByteBuffer click = Sent(kClickQuestObject).front();
    EXPECT_EQ((std::array{WordOf(click, 8), WordOf(click, 12), WordOf(click, 16)}),
              (std::array{+id::kHerbQuest, +id::kHerbPatch, +ZoneScript::kHerbPatchGItemId}));
    EXPECT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto& body = zoneScript.State().items.body;
        return std::ranges::find(body, +id::kHerb, &ItemFieldStruct::ObjID) != body.end();
    })) << "the herb in the bag";

    // From the log, the tales' detail names its part of the log too; Abandon asks first, and then the log's entry
    // goes: 552 {its slot, the quest}.
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("l"));
    const auto talesDetail = ClickUntilShown(kBookRowX, BookRowY(1), "tales-from-log", DetailShown);
    ASSERT_TRUE(talesDetail) << "the tales' detail from the log";
    EXPECT_GT(InfoLetters(*talesDetail), 10) << "the quest's part of the log and its level";
    KeepPicture("quest-detail-info");
    constexpr int kConfirmYesX = 512 - 66;
    constexpr int kConfirmYesY = 384 - 60 - 55 + 110 - 14 - 14;
    ASSERT_TRUE(ClickUntilShown(kDetailButtonX, kDetailButtonY, "abandon-asked", [](const ScreenDump& screen) {
        return ColorAround(screen, kConfirmYesX, kConfirmYesY, kButtonColor) > 300;
    })) << "the question before the quest is abandoned";
    constexpr int kDeleteQuest = 552;
    ASSERT_TRUE(ClickUntilServer(kConfirmYesX, kConfirmYesY, 1,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     const auto& log = zoneScript.State().quests.log;
                                     return std::ranges::find(log, +id::kOldTales,
                                                              &sample::ZoneQuests::Entry::questId) == log.end();
                                 }))
        << "the tales abandoned" << Log();
    const std::vector<ByteBuffer> abandoned = Sent(kDeleteQuest);
    ASSERT_EQ(abandoned.size(), 1u);
    ASSERT_EQ(abandoned[0].size(), 12u);
    EXPECT_EQ((std::array{WordOf(abandoned[0], 4), WordOf(abandoned[0], 8)}), (std::array{0, +id::kOldTales}));

    // The herbs, now first in the log: their detail says, a line below their two lines of description, where the
    // herb is found.
    const auto where = [](const ScreenDump& screen) {
        return DetailShown(screen) &&
               LettersIn(screen, kDetailLeft + 16, kDetailTop + 84, kDetailTextRight, kDetailTop + 124) > 60;
    };
    ASSERT_TRUE(ClickUntilShown(kBookRowX, BookRowY(1), "herbs-from-log", where)) << "where the herb is found";
    KeepPicture("quest-detail-sources");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace

namespace {

// The instances of the week: the minimap's Week button, the window's days, its rows 30 apart with their Enter
// buttons at the right, and its buttons for tickets and the reset; the way out of an instance under the minimap.
constexpr int kWeekButtonX = 1024 - 14 - 150 + 50 + 23;
constexpr int kWeekButtonY = 24 + 150 + 2 + 10;
constexpr int kWeekLeft = 236;
constexpr int kWeekTop = 130;
constexpr int kWeekWidth = 444;
constexpr int kWeekHeight = 360;
int WeekDayX(int day)
{
    return kWeekLeft + 14 + day * 60 + 28;
}
constexpr int kWeekDayY = kWeekTop + 34 + 11;
int WeekRowY(int row)
{
    return kWeekTop + 92 + (row - 1) * 30 + 13;
}
constexpr int kWeekEnterX = kWeekLeft + 12 + 420 - 4 - 30;
constexpr int kWeekTopupX = kWeekLeft + kWeekWidth - 12 - 85;
constexpr int kWeekTopupY = kWeekTop + 220 + 12;
constexpr int kWeekResetX = kWeekLeft + kWeekWidth - 12 - 45;
constexpr int kWeekResetY = kWeekTop + 256 + 12;
constexpr int kLeaveX = 16 + 75;
constexpr int kLeaveY = 86 + 12;
constexpr int kConfirmEnterX = 512 - 66;
constexpr int kConfirmEnterY = 384 - 60 - 55 + 110 - 14 - 14;
/// The green of an instance open on the shown day, the red of a level not reached and the grey of a closed one.
constexpr std::uint32_t kOpenColor = 0x66FF66;
constexpr std::uint32_t kTooLowColor = 0xFF6060;
constexpr std::uint32_t kClosedColor = 0x909090;

constexpr int kWeekRequest = 4208;
constexpr int kWeekTeleport = 4210;
constexpr int kWeekReset = 4214;
constexpr int kInstanceConfirm = 3004;
constexpr int kClientAction = 876;

int RowColor(const ScreenDump& screen, int row, std::uint32_t color)
{
    return CountIn(screen, kWeekLeft + 12, WeekRowY(row) - 10, kWeekLeft + 352, WeekRowY(row) + 10, color, 60);
}

bool WeekShown(const ScreenDump& screen)
{
    return PanelIn(screen, kWeekLeft, kWeekTop, kWeekWidth, kWeekHeight) > 80000;
}

/// The evening sky's bright pixels in the view's upper left, between the unit frame and the encounter's, where a
/// camera that looks down at the ground shows grass.
int SkyPixels(const ScreenDump& screen)
{
    int bright = 0;
    for (int y = 100; y < 300; y += 4)
        for (int x = 260; x < 480; x += 4) {
            const std::uint32_t rgb =
                screen.At(static_cast<std::uint32_t>(kLeft + x), static_cast<std::uint32_t>(kTop + y));
            bright += (rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF) > 390 ? 1 : 0;
        }
    return bright;
}
constexpr int kSkySeen = 55 * 50 / 2;

int YellowInChat(const ScreenDump& screen)
{
    return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kSystemTextColor, 40);
}

} // namespace

TEST_F(QuestsPlay, TheInstancesOfTheWeekAreEnteredLeftToppedUpAndReset)
{

    // Week under the minimap asks for the plan: today the cellar is open to all, and the den too, but its level is
    // more than a new character's.
    ASSERT_TRUE(PressUntilHeard(kWeekButtonX, kWeekButtonY, kWeekRequest, 0)) << Log();
    EXPECT_EQ(Sent(kWeekRequest).front().size(), 4u);
    const auto plan = WaitForScreen("week", [](const ScreenDump& screen) {
        return WeekShown(screen) && RowColor(screen, 1, kOpenColor) > 10 && RowColor(screen, 2, kTooLowColor) > 10;
    });
    ASSERT_TRUE(plan.Shown()) << "the week's plan";
    EXPECT_GT(RowColor(*plan, 1, kOpenColor), 10) << "the cellar open today";
    EXPECT_GT(RowColor(*plan, 2, kOpenColor), 10) << "the den open today";
    EXPECT_GT(RowColor(*plan, 2, kTooLowColor), 10) << "the den's level in red";
    EXPECT_LT(RowColor(*plan, 1, kTooLowColor), 5) << "the cellar's level reached";
    EXPECT_GT(LettersIn(*plan, kWeekLeft + 20, WeekRowY(1) - 10, kWeekLeft + 140, WeekRowY(1) + 10), 20)
        << "the cellar's name";
    KeepPicture("week-instances");

    // The den refuses the player for its level: the request names its zone, and the refusal is said.
    const std::size_t refusedBefore = CountOf(kWeekTeleport);
    ASSERT_TRUE(PressUntilHeard(kWeekEnterX, WeekRowY(2), kWeekTeleport, refusedBefore));
    const ByteBuffer den = Sent(kWeekTeleport).back();
    ASSERT_EQ(den.size(), 8u);
    EXPECT_EQ(WordOf(den, 4), sample::kDenZone);
    EXPECT_TRUE(ComesToShow("den-refused", [](const ScreenDump& screen) { return WarningPixels(screen) > 20; }))
        << "the warning that the den can't be entered";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().maps.tickets, sample::ZoneMaps::kFirstTickets) << "no ticket spent";
    }

    // Five tickets for ten runestones: a client action of kind 13 for the first offer.
    const std::size_t actionsBefore = CountOf(kClientAction);
    ASSERT_TRUE(PressUntilHeard(kWeekTopupX, kWeekTopupY, kClientAction, actionsBefore));
    const ByteBuffer topup = Sent(kClientAction).back();
    EXPECT_EQ((std::array{WordOf(topup, 4), WordOf(topup, 8)}), (std::array{13, 1}));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().maps.tickets == sample::ZoneMaps::kFirstTickets + sample::ZoneMaps::kTopupTickets;
    }));

    // The next day shows the den closed, and no day but today can be entered; then back to today.
    const int today = sample::WeekInstanceToday();
    Press(WeekDayX((today + 1) % 7), kWeekDayY);
    const auto tomorrow = WaitForScreen("week-tomorrow", [](const ScreenDump& screen) {
        return WeekShown(screen) && RowColor(screen, 1, kOpenColor) > 10 && RowColor(screen, 2, kClosedColor) > 10;
    });
    ASSERT_TRUE(tomorrow.Shown()) << "the den closed tomorrow";
    EXPECT_LT(RowColor(*tomorrow, 2, kOpenColor), 5) << "the den not open tomorrow";
    EXPECT_LT(ColorAround(*tomorrow, kWeekEnterX, WeekRowY(1), kButtonColor), 100) << "no Enter but today";
    EXPECT_LT(ColorAround(*tomorrow, kWeekResetX, kWeekResetY, kButtonColor), 100) << "no reset but today";
    KeepPicture("week-tomorrow");
    Press(WeekDayX(today), kWeekDayY);
    ASSERT_TRUE(ComesToShow("week-today", [](const ScreenDump& screen) {
        return ColorAround(screen, kWeekEnterX, WeekRowY(1), kButtonColor) > 100;
    })) << "today's page again";

    // The player turns to face along the world's z axis, where an arrival once tipped the view down to the grass.
    ASSERT_TRUE(HoldUntil("e", [](const sample::ZoneUnit& player) {
        return std::abs(std::cos(player.direction * std::numbers::pi_v<float> / 180.0f)) < 0.4f;
    })) << "the player turned";

    // Enter on the cellar spends a ticket and asks for the confirmation, whose Enter takes the player into the
    // cellar; its save is said in the chat, and the way out shows.
    const std::size_t arrivals = CountOf(45);
    ASSERT_TRUE(PressUntilHeard(kWeekEnterX, WeekRowY(1), kWeekTeleport, CountOf(kWeekTeleport)));
    EXPECT_EQ(WordOf(Sent(kWeekTeleport).back(), 4), sample::kCellarZone);
    const auto asked = WaitForScreen("instance-confirm", [](const ScreenDump& screen) {
        return !WeekShown(screen) && ColorAround(screen, kConfirmEnterX, kConfirmEnterY, kButtonColor) > 100;
    });
    ASSERT_TRUE(asked.Shown()) << "the question before the cellar";
    KeepPicture("instance-confirm");
    const int yellowBefore = YellowInChat(*asked);
    ASSERT_TRUE(PressUntilHeard(kConfirmEnterX, kConfirmEnterY, kInstanceConfirm, 0));
    const ByteBuffer confirm = Sent(kInstanceConfirm).front();
    ASSERT_EQ(confirm.size(), 8u);
    EXPECT_EQ(WordOf(confirm, 4), 1);
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return static_cast<std::size_t>(CountLocked(45)) > arrivals && zoneScript.State().maps.inside != 0;
    })) << "the player arrives in the cellar";
    const auto inside = WaitForScreen("in-cellar", [&](const ScreenDump& screen) {
        return ColorAround(screen, kLeaveX, kLeaveY, kButtonColor) > 100 && YellowInChat(screen) > yellowBefore;
    });
    ASSERT_TRUE(inside.Shown()) << "the way out, and the cellar's save in the chat";
    EXPECT_TRUE(ComesToShow("in-cellar-view", [](const ScreenDump& screen) { return SkyPixels(screen) > kSkySeen; }))
        << "the view in the cellar looks ahead over the ground, not down at it";
    EXPECT_TRUE(ComesToShow("in-cellar-no-encounter", [](const ScreenDump& screen) { return !EncounterShown(screen); }))
        << "the meadow's encounter is not shown in the cellar";
    KeepPicture("in-cellar");
    {
        const std::lock_guard lock(serverLock);
        const sample::ZoneMaps& maps = zone->State().maps;
        EXPECT_EQ(maps.tickets, sample::ZoneMaps::kFirstTickets + sample::ZoneMaps::kTopupTickets - 1);
        EXPECT_EQ(maps.credits[0], sample::ZoneMaps::kFullCredit - 1);
    }

    // The way out takes the player back to the meadow: a client action of kind 12.
    const std::size_t backArrivals = CountOf(45);
    ASSERT_TRUE(PressUntilHeard(kLeaveX, kLeaveY, kClientAction, CountOf(kClientAction)));
    EXPECT_EQ(WordOf(Sent(kClientAction).back(), 4), 12);
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return static_cast<std::size_t>(CountLocked(45)) > backArrivals && zoneScript.State().maps.inside == 0;
    })) << "back in the meadow";
    EXPECT_TRUE(ComesToShow("out", [](const ScreenDump& screen) {
        return ColorAround(screen, kLeaveX, kLeaveY, kButtonColor) < 50;
    })) << "no way out in the meadow";
    EXPECT_TRUE(ComesToShow("out-view", [](const ScreenDump& screen) { return SkyPixels(screen) > kSkySeen; }))
        << "the view back in the meadow looks ahead, not down";
    EXPECT_TRUE(ComesToShow("out-encounter", EncounterShown)) << "the meadow's encounter again";
    KeepPicture("out-of-cellar");

    // A spent credit lets the week be reset on today's page: the reset is paid, the cellar's reset said in the chat,
    // and the window reads the plan again.
    const std::size_t requests = CountOf(kWeekRequest);
    ASSERT_TRUE(PressUntilHeard(kWeekButtonX, kWeekButtonY, kWeekRequest, requests));
    const auto resettable = WaitForScreen("week-reset", [](const ScreenDump& screen) {
        return WeekShown(screen) && ColorAround(screen, kWeekResetX, kWeekResetY, kButtonColor) > 100;
    });
    ASSERT_TRUE(resettable.Shown()) << "the reset offered";
    const int yellowBeforeReset = YellowInChat(*resettable);
    const std::int32_t money = [&] {
        const std::lock_guard lock(serverLock);
        return zone->State().items.accountMoney;
    }();
    ASSERT_TRUE(PressUntilHeard(kWeekResetX, kWeekResetY, kWeekReset, 0));
    EXPECT_EQ(Sent(kWeekReset).front().size(), 4u);
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return static_cast<std::size_t>(CountLocked(kWeekRequest)) > requests + 1;
    })) << "the plan asked for again after the reset";
    {
        const std::lock_guard lock(serverLock);
        const sample::ZoneMaps& maps = zone->State().maps;
        EXPECT_EQ(maps.resets, 1);
        EXPECT_EQ(maps.credits[0], sample::ZoneMaps::kFullCredit);
        EXPECT_EQ(zone->State().items.accountMoney, money - sample::ZoneMaps::kResetCost);
    }
    const auto reset = WaitForScreen("week-was-reset", [&](const ScreenDump& screen) {
        return YellowInChat(screen) > yellowBeforeReset &&
               ColorAround(screen, kWeekResetX, kWeekResetY, kButtonColor) < 50;
    });
    ASSERT_TRUE(reset.Shown()) << "the reset said, and no reset offered now that the credits are full";
    KeepPicture("week-reset");

    ASSERT_TRUE(display.Key("Escape"));
    EXPECT_TRUE(ComesToShow("week-closed", [](const ScreenDump& screen) { return !WeekShown(screen); }));
}

TEST_F(QuestsPlay, TheScribeAsksWhomToTellOfAndForANameForHisGuestBook)
{
    constexpr int kSpeakToScriptNpc = 565;
    constexpr int kChoiceOption = 567;
    const auto rowsShown = [](int rows) {
        return [rows](const ScreenDump& screen) {
            // Below the frame's last row stands its Close button.
            constexpr int kLastRow = 10;
            return RowWordsIn(screen, kSpeakLeft + 20, SpeakRowY(rows) - 10, kSpeakLeft + 280, SpeakRowY(rows) + 10) >
                       20 &&
                   (rows == kLastRow || RowWordsIn(screen, kSpeakLeft + 20, SpeakRowY(rows + 1) - 10, kSpeakLeft + 280,
                                                   SpeakRowY(rows + 1) + 10) < 5);
        };
    };
    ASSERT_TRUE(TalkTo(ZoneScript::kScribeGItemId, kSpeakToScriptNpc)) << "the talk with the scribe" << Log();
    ASSERT_TRUE(ComesToShow("scribe", rowsShown(10))) << "his ten options";

    // "Ask about the meadow's folk" puts the scribe's own list into the speak frame. Closed with its Close button, the
    // list is declined: the server hears -1, for no one, and the list is gone.
    constexpr int kDialogSelect = 857;
    constexpr int kSpeakCloseX = kSpeakLeft + 300 - 14 - 40;
    constexpr int kSpeakCloseY = kSpeakTop + 444 - 10 - 12;
    const auto speakShown = [](const ScreenDump& screen) {
        return PanelIn(screen, kSpeakLeft, kSpeakTop, 300, 400) > 60000;
    };
    ASSERT_TRUE(PressUntilHeard(kSpeakRowX, SpeakRowY(8), kChoiceOption, CountOf(kChoiceOption)));
    ASSERT_TRUE(ComesToShow("scribe-folk", rowsShown(3))) << "the three of the meadow's folk";
    KeepPicture("scribe-folk");
    ASSERT_TRUE(PressUntilHeard(kSpeakCloseX, kSpeakCloseY, kDialogSelect, 0)) << "the list declined";
    ASSERT_EQ(Sent(kDialogSelect).size(), 1u);
    ASSERT_EQ(Sent(kDialogSelect).back().size(), 8u);
    EXPECT_EQ(WordOf(Sent(kDialogSelect).back(), 4), -1) << "no one chosen";
    EXPECT_TRUE(ComesToShow("scribe-folk-declined", [&](const ScreenDump& screen) { return !speakShown(screen); }))
        << "the list gone";

    // Asked again, the person chosen goes to the server, the list closes and he tells of her.
    ASSERT_TRUE(TalkTo(ZoneScript::kScribeGItemId, kSpeakToScriptNpc)) << "the scribe once more";
    ASSERT_TRUE(ComesToShow("scribe-folk-again", rowsShown(10)));
    ASSERT_TRUE(PressUntilHeard(kSpeakRowX, SpeakRowY(8), kChoiceOption, CountOf(kChoiceOption)));
    ASSERT_TRUE(ComesToShow("scribe-folk-listed", rowsShown(3))) << "the three of the meadow's folk again";
    ASSERT_TRUE(PressUntilHeard(kSpeakRowX, SpeakRowY(1), kDialogSelect, CountOf(kDialogSelect)));
    const std::vector<ByteBuffer> chosen = Sent(kDialogSelect);
    // The server closed the declined list, so the new one is not declined over again before its choice.
    ASSERT_EQ(chosen.size(), 2u) << "only the decline and the new choice";
    ASSERT_EQ(chosen.back().size(), 8u);
    EXPECT_EQ(WordOf(chosen.back(), 4), 0) << "Elder Maren, the first";
    EXPECT_TRUE(ComesToShow("scribe-folk-closed", [&](const ScreenDump& screen) { return !speakShown(screen); }))
        << "the list closed";

    // "Sign the guest book" asks for a name on a line: a blank line is refused and the question stays open; a name
    // is written into the book and the question closes.
    constexpr int kInputAnswer = 891;
    constexpr int kInputLeft = 512 - 150;
    constexpr int kInputTop = 126;
    const auto asking = [](const ScreenDump& screen) {
        return PanelIn(screen, kInputLeft, kInputTop, 300, 150) > 25000;
    };
    ASSERT_TRUE(TalkTo(ZoneScript::kScribeGItemId, kSpeakToScriptNpc)) << "the scribe again";
    ASSERT_TRUE(ComesToShow("scribe-again", rowsShown(10)));
    ASSERT_TRUE(PressUntilHeard(kSpeakRowX, SpeakRowY(9), kChoiceOption, CountOf(kChoiceOption)));
    ASSERT_TRUE(ComesToShow("guest-book", asking)) << "the guest book's question";
    const auto answers = [this](std::size_t count) {
        return WaitForServer([count](const sample::ScriptedServer& server, const ZoneScript&) {
            return static_cast<std::size_t>(std::ranges::count_if(
                       server.GamePackets(), [](const sample::GamePacket& p) { return p.Id() == kInputAnswer; })) >=
                   count;
        });
    };
    Press(512, kInputTop + 64 + 13);
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(answers(1)) << "the blank line sent";
    ASSERT_EQ(Sent(kInputAnswer).back().size(), 268u);
    EXPECT_EQ(Sent(kInputAnswer).back()[8], 0) << "a blank line";
    platform::SleepMs(500);
    EXPECT_TRUE(ComesToShow("guest-book-refused", asking)) << "the question still open";
    ASSERT_TRUE(display.Type("Aria"));
    platform::SleepMs(300);
    KeepPicture("guest-book");
    Press(512 - 66, kInputTop + 150 - 14 - 14);
    ASSERT_TRUE(answers(2)) << "the name sent";
    const ByteBuffer signedName = Sent(kInputAnswer).back();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(signedName.data()) + 8), "Aria");
    std::int32_t clean = 0;
    std::memcpy(&clean, signedName.data() + 264, 4);
    EXPECT_EQ(clean, 1) << "the name passes the filter";
    EXPECT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().guestBook == std::vector<std::string>{"Aria"};
    })) << "the name in the book";
    EXPECT_TRUE(ComesToShow("guest-book-signed", [&](const ScreenDump& screen) { return !asking(screen); }))
        << "the question closed";

    // Asked once more, "Not now" declines: the server hears the second answer with no line, closes the question and
    // writes nothing.
    ASSERT_TRUE(TalkTo(ZoneScript::kScribeGItemId, kSpeakToScriptNpc)) << "the scribe for the book again";
    ASSERT_TRUE(ComesToShow("scribe-book-again", rowsShown(10)));
    ASSERT_TRUE(PressUntilHeard(kSpeakRowX, SpeakRowY(9), kChoiceOption, CountOf(kChoiceOption)));
    ASSERT_TRUE(ComesToShow("guest-book-again", asking)) << "the guest book's question again";
    KeepPicture("guest-book-not-now");
    Press(512 + 66, kInputTop + 150 - 14 - 14);
    ASSERT_TRUE(answers(3)) << "not now";
    const ByteBuffer notNow = Sent(kInputAnswer).back();
    ASSERT_EQ(notNow.size(), 268u);
    EXPECT_EQ(WordOf(notNow, 4), 1) << "the second answer";
    EXPECT_EQ(notNow[8], 0) << "no line";
    EXPECT_TRUE(ComesToShow("guest-book-declined", [&](const ScreenDump& screen) { return !asking(screen); }))
        << "the question closed";
    const std::lock_guard lock(serverLock);
    EXPECT_FALSE(zone->State().guestBookAsked) << "the question over";
    EXPECT_EQ(zone->State().guestBook, std::vector<std::string>{"Aria"}) << "nothing more written";
}

TEST_F(QuestsPlay, TheLakesideEncounterCountsTheWolvesAndTellsItsStory)
{
    // The encounter of the lake runs as the player arrives on its shore.
    const auto arrived = WaitForScreen("encounter", [](const ScreenDump& screen) {
        return EncounterShown(screen) && ScoreLetters(screen) > 10 && EncounterLetters(screen) > 40;
    });
    ASSERT_TRUE(arrived.has_value() && EncounterShown(*arrived)) << "the encounter's window";
    const int scoreBefore = ScoreLetters(*arrived);
    ASSERT_GT(scoreBefore, 10) << "its score, none yet";
    KeepPicture("encounter");

    // The mouse on it tells the encounter's story, what the phase asks and what its wolves want.
    const int headingsBefore = TooltipHeadings(*arrived);
    Hover(kEncounterLeft + 120, kEncounterTop + 60);
    ASSERT_TRUE(ComesToShow("encounter-tooltip", [headingsBefore](const ScreenDump& screen) {
        return TooltipHeadings(screen) > headingsBefore + 60;
    })) << "the encounter's tooltip";
    KeepPicture("encounter-tooltip");
    display.MoveMouse(kLeft + 512, kTop + 200);

    // A wolf felled on the shore counts for the encounter, and the score grows from 0 to 10.
    ASSERT_NO_FATAL_FAILURE(AttackTheWolfBesideThePlayer());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().maps.wolvesDriven >= 1;
    })) << "the wolf driven off";
    EXPECT_TRUE(ComesToShow("encounter-score", [scoreBefore](const ScreenDump& screen) {
        return ScoreLetters(screen) > scoreBefore + 4;
    })) << "the score of the wolf";
    KeepPicture("encounter-score");
}

namespace {

/// The newcomer's guide, the first window at the top left, and the speak frame, which opens beside it.
constexpr int kGuideLeft = 16;
constexpr int kGuideTop = 88;
constexpr int kGuideWidth = 300;
constexpr int kGuideHeight = 206;
constexpr int kSpeakBesideGuideX = kGuideLeft + kGuideWidth + 8 + 14 + 136;
constexpr int kSaveTips = 469;

/// Whether the last tips that the client saved hold the tip.
bool TipSaved(const std::vector<ByteBuffer>& saved, int tip)
{
    if (saved.empty() || saved.back().size() != 36)
        return false;
    return (saved.back()[4 + static_cast<std::size_t>(tip / 8)] >> (tip % 8) & 1) != 0;
}

} // namespace

/// A new character's first entry, with the newcomer's guide.
class NoviceGuidePlay : public QuestsPlay {
protected:
    void SetUp() override
    {
        showsGuide = true;
        QuestsPlay::SetUp();
    }
};

TEST_F(NoviceGuidePlay, TheGuideTicksOffWalkingTheElderHerQuestAndTheLight)
{
    // The first entry starts the guide: its welcome tip is saved at once, and the guide shows its first step.
    ASSERT_TRUE(Received(kSaveTips)) << Log();
    EXPECT_TRUE(TipSaved(Sent(kSaveTips), 199)) << "the welcome's tip saved";
    const auto guideShown = [](const ScreenDump& screen) {
        return PanelIn(screen, kGuideLeft, kGuideTop, kGuideWidth, kGuideHeight) > 40000;
    };
    ASSERT_TRUE(ComesToShow("guide", guideShown)) << "the guide";
    KeepPicture("novice-guide");

    // A step forward and a jump take the first step.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("w"));
    platform::SleepMs(300);
    ASSERT_TRUE(display.Key("space"));
    ASSERT_TRUE(WaitForServer([this](const sample::ScriptedServer&, const ZoneScript&) {
        std::vector<ByteBuffer> saved;
        for (const sample::GamePacket& packet : server->GamePackets())
            if (packet.Id() == kSaveTips)
                saved.push_back(packet.bytes);
        return TipSaved(saved, 0);
    })) << "the walk ticked off";

    // Speaking to the Elder and taking her quest take the next two.
    ASSERT_TRUE(TalkTo(ZoneScript::kElderGItemId, kNpcAttention)) << "the talk with the Elder" << Log();
    const auto detail = ClickUntilShown(kSpeakBesideGuideX, SpeakRowY(2), "offer", DetailShown);
    ASSERT_TRUE(detail && DetailShown(*detail)) << "the quest detail";
    ASSERT_EQ(PressDetailButtonFor(kAcceptQuest).size(), 12u);
    const auto tipsSaved = [this](std::initializer_list<int> tips) {
        return WaitForServer([this, tips](const sample::ScriptedServer&, const ZoneScript&) {
            std::vector<ByteBuffer> saved;
            for (const sample::GamePacket& packet : server->GamePackets())
                if (packet.Id() == kSaveTips)
                    saved.push_back(packet.bytes);
            return std::ranges::all_of(tips, [&](int tip) { return TipSaved(saved, tip); });
        });
    };
    ASSERT_TRUE(tipsSaved({1, 2})) << "the Elder and her quest ticked off";
    // The quest's step says that the quest is under way, after the step's own words.
    EXPECT_TRUE(ComesToShow("guide-quest-under-way", [](const ScreenDump& screen) {
        return LettersIn(screen, kGuideLeft + 12 + 190, kGuideTop + 110, kGuideLeft + kGuideWidth - 12,
                         kGuideTop + 128) > 20;
    })) << "the quest under way";

    // The light beside her is a few steps away: walking into it ends the guide.
    constexpr float kLightX = 5445.0f;
    constexpr float kLightZ = 3465.0f;
    const auto done = [&] { return tipsSaved({3}); };
    EXPECT_TRUE(StandAt(kLightX, kLightZ)) << "at the light";
    ASSERT_TRUE(done()) << "the light reached";
    ASSERT_TRUE(ComesToShow("guide-done", [](const ScreenDump& screen) {
        return CountIn(screen, kGuideLeft, kGuideTop + 160, kGuideLeft + kGuideWidth, kGuideTop + kGuideHeight,
                       0x66FF80, 60) > 20;
    })) << "the guide's last line";
    KeepPicture("novice-guide-done");

    // Escape lets go of the Elder, whom the talk targeted, and then puts the guide away.
    ASSERT_TRUE(display.Key("Escape"));
    platform::SleepMs(300);
    ASSERT_TRUE(display.Key("Escape"));
    EXPECT_TRUE(ComesToShow("guide-closed", [&](const ScreenDump& screen) { return !guideShown(screen); }))
        << "the guide put away";
}
