#include "PlayThrough.h"

#include "game/packets/world/OtherPackets.h"
#include "sample/interface/SampleUi.h"

#include <string>

namespace {

using namespace e2e;

// Where the sample's world interface puts the server's question, in the window: at the top in the middle, its
// answers side by side at its foot.
constexpr int kDialogLeft = 512 - 160;
constexpr int kDialogTop = 180;
constexpr int kDialogRight = 512 + 160;
constexpr int kDialogBottom = kDialogTop + 120;
constexpr int kAnswersY = kDialogBottom - 14 - 14;
constexpr int kYesX = 512 - 66;
constexpr int kNoX = 512 + 66;
constexpr std::uint32_t kButtonTextColor = 0xFFF2D1;

int Dialog(const ScreenDump& screen)
{
    return CountIn(screen, kDialogLeft, kDialogTop, kDialogRight, kDialogBottom, kPanelColor, 12);
}

int ButtonWord(const ScreenDump& screen, int x)
{
    return CountIn(screen, x - 50, kAnswersY - 10, x + 50, kAnswersY + 10, kButtonTextColor, 40);
}

class DialogsPlay : public PlayThrough {};

TEST_F(DialogsPlay, TheServersQuestionIsAnsweredWithAClick)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    EnterWorld(std::move(options));

    // "!dialog" has the Elder ask, with Yes and No.
    SayUntilHeard("!dialog");
    const auto asked = WaitForScreen("dialog", [](const ScreenDump& screen) { return Dialog(screen) > 20000; });
    ASSERT_TRUE(asked && Dialog(*asked) > 20000) << "the question" << Log();
    EXPECT_GT(TextAround(*asked, 512, kDialogTop + 38, 120, 14), 30) << "its text";
    EXPECT_GT(ButtonWord(*asked, kYesX), 10) << "Yes";
    EXPECT_GT(ButtonWord(*asked, kNoX), 10) << "No";
    KeepPicture("dialog");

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
    ASSERT_TRUE(closed);
    EXPECT_LT(Dialog(*closed), 2000) << "the dialog closed";

    // "!ok" tells something with one button; it answers 0, once.
    SayUntilHeard("!ok");
    const auto told = WaitForScreen("message", [](const ScreenDump& screen) { return Dialog(screen) > 20000; });
    ASSERT_TRUE(told && Dialog(*told) > 20000) << "the message" << Log();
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
}

} // namespace
