#include "PlayThrough.h"

#include "game/packets/world/OtherPackets.h"
#include "sample/interface/SampleUi.h"

#include <cstdlib>
#include <string>

namespace {

using namespace e2e;

// Where the sample's world interface puts the server's question, in the window: at the top in the middle, its
// answers side by side at its foot.
constexpr int kDialogLeft = 512 - 145;
constexpr int kDialogTop = 126;
constexpr int kDialogRight = 512 + 145;
/// The right edge of the windows that open at the left, such as the character window, and the left edge of those
/// that open at the right, such as the skill book.
constexpr int kLeftWindowsRight = 16 + 350;
constexpr int kRightWindowsLeft = 1024 - 20 - 342;
constexpr int kDialogBottom = kDialogTop + 120;
constexpr int kAnswersY = kDialogBottom - 14 - 14;
constexpr int kYesX = 512 - 66;
constexpr int kNoX = 512 + 66;
constexpr std::uint32_t kButtonTextColor = 0xFFF2D1;
/// The deep violet of the sample's speech bubbles.
constexpr std::uint32_t kBubbleColor = 0x291A4D;

int Dialog(const ScreenDump& screen)
{
    return CountIn(screen, kDialogLeft, kDialogTop, kDialogRight, kDialogBottom, kPanelColor, 12);
}

int ButtonWord(const ScreenDump& screen, int x)
{
    return CountIn(screen, x - 50, kAnswersY - 10, x + 50, kAnswersY + 10, kButtonTextColor, 40);
}

/// Where the speech bubbles are on the screen, none when there are too few of their pixels to be one.
std::optional<Box> Bubbles(const ScreenDump& screen)
{
    std::optional<Box> box;
    int count = 0;
    for (int y = 0; y < sample::install::kWindowHeight; y += 2)
        for (int x = 0; x < sample::install::kWindowWidth; x += 2)
            if (Near(screen.At(static_cast<std::uint32_t>(kLeft + x), static_cast<std::uint32_t>(kTop + y)),
                     kBubbleColor, 12)) {
                Enclose(box, x, y);
                ++count;
            }
    return count >= 200 ? box : std::nullopt;
}

class DialogsPlay : public PlayThrough {};

TEST_F(DialogsPlay, TheServersQuestionIsAnsweredWithAClick)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    // Before the Elder, who says what the player chose.
    ASSERT_TRUE(StandBefore(ZoneScript::kElderGItemId, 22.0f)) << Log();

    // "!dialog" has the Elder ask, with Yes and No. What the player says shows over his head for a while.
    ASSERT_NO_FATAL_FAILURE(SayUntilHeard("!dialog"));
    const auto asked = WaitForScreen("dialog", [](const ScreenDump& screen) { return Dialog(screen) > 20000; });
    ASSERT_TRUE(asked.has_value() && Dialog(*asked) > 20000) << "the question" << Log();
    EXPECT_GT(TextAround(*asked, 512, kDialogTop + 38, 120, 14), 30) << "its text";
    EXPECT_GT(ButtonWord(*asked, kYesX), 10) << "Yes";
    EXPECT_GT(ButtonWord(*asked, kNoX), 10) << "No";
    // It keeps out of the columns where the windows at the sides open, and hides none of their rows.
    EXPECT_LT(CountIn(*asked, kLeftWindowsRight - 14, kDialogTop + 10, kLeftWindowsRight, kDialogBottom - 10,
                      kPanelColor, 12),
              50)
        << "the dialog over the left windows";
    EXPECT_LT(CountIn(*asked, kRightWindowsLeft, kDialogTop + 10, kRightWindowsLeft + 10, kDialogBottom - 10,
                      kPanelColor, 12),
              50)
        << "the dialog over the right windows";
    // Nor does it hide what the player said, in a bubble over the player's head.
    const std::optional<Box> own = Bubbles(*asked);
    ASSERT_TRUE(own) << "the player's bubble";
    EXPECT_GT(own->bottom - own->top, 30) << "the whole bubble, below the question";
    KeepPicture("dialog");

    // The player's own bubble ends before the answer, so that the next one is the Elder's.
    const auto quiet =
        WaitForScreen("no-bubble", [](const ScreenDump& screen) { return !Bubbles(screen).has_value(); });
    ASSERT_TRUE(quiet.has_value() && !Bubbles(*quiet)) << "the player's bubble ends" << Log();

    // No is the second answer: the server hears choice 1, and the dialog goes.
    constexpr int kSelect = PG_Other_CtoL_DialogSelect::kPGId;
    ASSERT_TRUE(ClickUntilServer(kNoX, kAnswersY, 1,
                                 [](const sample::ScriptedServer& server, const ZoneScript&) {
                                     return std::ranges::any_of(
                                         server.GamePackets(),
                                         [](const sample::GamePacket& packet) { return packet.Id() == kSelect; });
                                 }))
        << "the answer reached the zone" << Log();
    const std::vector<ByteBuffer> answers = Sent(kSelect);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (ByteBuffer{0x59, 0x03, 0, 0, 1, 0, 0, 0}));
    const auto closed =
        WaitForScreen("dialog-answered", [](const ScreenDump& screen) { return Dialog(screen) < 2000; });
    ASSERT_TRUE(closed.Shown());
    EXPECT_LT(Dialog(*closed), 2000) << "the dialog closed";

    // The Elder says it in a bubble over her head, straight ahead: above the middle of the view, not at its foot where
    // the player stands. It ends after a few seconds.
    // A frame drawn while the bubble is being placed or filled does not count: the wait goes on until one shows it all.
    const auto overTheElder = [](const ScreenDump& screen) {
        const std::optional<Box> box = Bubbles(screen);
        return box && std::abs(box->CentreX() - 512) <= 120 && box->bottom < 420 && box->right - box->left > 100 &&
               TextAround(screen, box->CentreX(), (box->top + box->bottom) / 2, 60, 10) > 10;
    };
    const auto said = WaitForScreen("elder-bubble", overTheElder);
    ASSERT_TRUE(said.Shown());
    const std::optional<Box> bubble = Bubbles(*said);
    ASSERT_TRUE(bubble) << "the Elder's bubble" << Log();
    KeepPicture("elder-bubble");
    EXPECT_NEAR(bubble->CentreX(), 512, 120) << "over the Elder";
    EXPECT_LT(bubble->bottom, 420) << "over her head";
    EXPECT_GT(bubble->right - bubble->left, 100) << "a bubble, not a speck";
    EXPECT_GT(TextAround(*said, bubble->CentreX(), (bubble->top + bubble->bottom) / 2, 60, 10), 10) << "its words";
    const auto ended =
        WaitForScreen("elder-bubble-ended", [](const ScreenDump& screen) { return !Bubbles(screen).has_value(); });
    ASSERT_TRUE(ended.Shown());
    EXPECT_FALSE(Bubbles(*ended)) << "the bubble ends";

    // "!ok" tells something with one button; it answers 0, once.
    ASSERT_NO_FATAL_FAILURE(SayUntilHeard("!ok"));
    const auto told = WaitForScreen("message", [](const ScreenDump& screen) { return Dialog(screen) > 20000; });
    ASSERT_TRUE(told.has_value() && Dialog(*told) > 20000) << "the message" << Log();
    EXPECT_GT(ButtonWord(*told, 512), 10) << "its one button";
    EXPECT_EQ(ButtonWord(*told, kYesX - 20), 0) << "no second answer";
    ASSERT_TRUE(ClickUntilServer(512, kAnswersY, 1,
                                 [](const sample::ScriptedServer& server, const ZoneScript&) {
                                     return std::ranges::count_if(server.GamePackets(),
                                                                  [](const sample::GamePacket& packet) {
                                                                      return packet.Id() == kSelect;
                                                                  }) >= 2;
                                 }))
        << "the message's answer" << Log();
    platform::SleepMs(1000);
    const std::vector<ByteBuffer> all = Sent(kSelect);
    ASSERT_EQ(all.size(), 2u) << "one click, one answer";
    EXPECT_EQ(all[1], (ByteBuffer{0x59, 0x03, 0, 0, 0, 0, 0, 0}));

    // "!pet" asks about what the pet found, in the same dialog with the pet's two answers; Leave it answers 1 by the
    // pet's way, and the dialog goes.
    const auto noDialog = WaitForScreen("pet-before", [](const ScreenDump& screen) { return Dialog(screen) < 2000; });
    ASSERT_TRUE(noDialog.Shown()) << "the message closed";
    ASSERT_NO_FATAL_FAILURE(SayUntilHeard("!pet"));
    const auto pet = WaitForScreen(
        "pet-dialog", [](const ScreenDump& screen) { return Dialog(screen) > 20000 && ButtonWord(screen, kNoX) > 10; });
    ASSERT_TRUE(pet.Shown()) << "the pet's question" << Log();
    EXPECT_GT(TextAround(*pet, 512, kDialogTop + 38, 120, 14), 30) << "its text";
    EXPECT_GT(ButtonWord(*pet, kYesX), 10) << "Keep it";
    KeepPicture("pet-dialog");
    ASSERT_TRUE(ClickUntilServer(kNoX, kAnswersY, 1,
                                 [](const sample::ScriptedServer& server, const ZoneScript&) {
                                     return std::ranges::count_if(server.GamePackets(),
                                                                  [](const sample::GamePacket& packet) {
                                                                      return packet.Id() == kSelect;
                                                                  }) >= 3;
                                 }))
        << "the pet's answer" << Log();
    EXPECT_EQ(Sent(kSelect).back(), (ByteBuffer{0x59, 0x03, 0, 0, 1, 0, 0, 0})) << "Leave it, the second";
    EXPECT_TRUE(ComesToShow("pet-answered", [](const ScreenDump& screen) { return Dialog(screen) < 2000; }))
        << "the dialog closed";
}

} // namespace
