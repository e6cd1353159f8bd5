#include "WorldFixture.h"

#include "game/packets/login/Login.h"
#include "game/windows/hud/LoginBonusFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "platform/files/FileSystem.h"
#include "support/Hex.h"
#include "support/session/ZoneLink.h"

#include <gmock/gmock.h>

#include <memory>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr const char* kEvents =
    "UPDATE_LOGIN_BONUS_FRAME WARNING_MESSAGE CHAT_MSG_SYSTEM SHOW_LOGIN_BONUS_MINIMAP_BUTTON "
    "SHOW_LOGIN_BONUS_FRAME_REQUEST_BUTTON SHOW_LOGIN_BONUS_MINIMAP_BUTTON_FLASH SHOW_LOGIN_BONUS_PRE_PAGE_BUTTON "
    "SHOW_LOGIN_BONUS_NEXT_PAGE_BUTTON";

/// Page 0 as the sample's zone sends it: dates 7, 8, 9, page 0, the text "Hi", an entry (id 1, claimable) with an
/// item reward of 5 of object 200001 and 100 money, and an entry (id 2, waiting) with a magic reward and a timer of
/// kind 1 that has 60 seconds left of 60.
const ByteBuffer kPageZero = Hex("40100000 07000000 08000000 09000000 00000000 06000000 02000000"
                                 "48006900 0000"
                                 // entry 1: id, three values, one reward, no timer, money 100, status 0
                                 "01000000 0A000000 0B000000 0C000000 01000000 00000000 64000000 00000000"
                                 "01000000 410D0300 05000000 00000000 00000000"
                                 // entry 2: id 2, one reward, one timer, no money, status 1
                                 "02000000 00000000 00000000 00000000 01000000 01000000 00000000 01000000"
                                 "02000000 39300000 03000000 1E000000 00000000"
                                 "01000000 00000000 3C000000 00000000 00000000 3C000000");

/// The sample's data, with the texts of the answers standing for themselves.
sample::GameDataSet Data()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (const char* key : {"SYS_REQUEST_LOGIN_BONUS_OK", "SYS_REQUEST_LOGIN_BONUS_REQUESTED",
                            "SYS_REQUEST_LOGIN_BONUS_CONSTRAINED", "SC_111491_DIALOG3"})
        data.SetString(key, key);
    return data;
}

/// The login bonus window in a world interface, with the login module that hands it the server's pages.
class LoginBonusFrameTest : public WorldFixture {
protected:
    LoginBonusFrameTest()
        : WorldFixture({&MakeInterfaceWindow<CChatFrame>, &MakeInterfaceWindow<CLoginBonusFrame>}, kEvents, Data())
    {
        // The login module stays for the rest of the program: its handlers are registered once.
        static const bool started = [] {
            CNetGlobal::GetMainManager().Init();
            CNetCli_Login_Child::Init();
            return true;
        }();
        (void)started;
        frame = CLoginBonusFrame::GetInstance();
    }
    ~LoginBonusFrameTest() override { link.reset(); }

    static void Deliver(ByteView packet) { CNetGlobal::GetMainManager().OnServerPacket(ZoneLink::kZone, packet); }
    std::vector<ByteBuffer> Received(int id) { return link ? link->Received(id) : std::vector<ByteBuffer>{}; }

    /// The events of one frame, without the hidden buttons.
    std::string Frame()
    {
        frame->Update(1.0f / 60.0f);
        return Heard();
    }

    /// The feature's tag is switched on by a tag list longer than it.
    void EnableFeatureTag()
    {
        platform::CreateFolders(folder.Path() + "/data");
        platform::ReplaceFile(folder.Path() + "/data/DisableTag_ENUS.Ini", "1000\n");
        ASSERT_TRUE(folder.Load());
    }

    std::unique_ptr<ZoneLink> link;
    CLoginBonusFrame* frame = nullptr;
};

TEST_F(LoginBonusFrameTest, TheFirstFrameAsksForTodayOnceAndThePageRangeShowsTheMinimapButton)
{
    link = std::make_unique<ZoneLink>();
    EXPECT_EQ(Frame(), "") << "no page range yet: the minimap button stays hidden";
    EXPECT_EQ(Frame(), "");
    EXPECT_THAT(Received(4400), ElementsAre(Hex("30110000 00000000"))) << "the empty page waits for the answer";

    // 4162: the low word is the last page, the high word the first.
    Deliver(Hex("42100000 01000000 00000000"));
    EXPECT_EQ(frame->GetLastPage(), 1);
    EXPECT_EQ(frame->GetFirstPage(), 0);
    EXPECT_EQ(Frame(), "SHOW_LOGIN_BONUS_NEXT_PAGE_BUTTON|nil;") << "the data have not switched the feature on";
    EnableFeatureTag();
    EXPECT_EQ(Frame(), "SHOW_LOGIN_BONUS_MINIMAP_BUTTON|nil;SHOW_LOGIN_BONUS_NEXT_PAGE_BUTTON|nil;");

    Call("LoginBonusNextPage()");
    EXPECT_EQ(Heard(), "UPDATE_LOGIN_BONUS_FRAME|nil;");
    Call("LoginBonusNextPage()");
    EXPECT_EQ(Heard(), "") << "page 1 is the last";
    EXPECT_EQ(Call("LoginBonusGetDate(0)"), "0 0 0");
    EXPECT_EQ(Call("LoginBonusGetDate(2)"), "0 0 0");
    EXPECT_THAT(Received(4400), ElementsAre(Hex("30110000 00000000"), Hex("30110000 01000000")))
        << "page 1 is asked for once; 'which' 2 names no page";
    Call("LoginBonusPrePage()");
    EXPECT_EQ(Frame(), "UPDATE_LOGIN_BONUS_FRAME|nil;SHOW_LOGIN_BONUS_MINIMAP_BUTTON|nil;"
                       "SHOW_LOGIN_BONUS_NEXT_PAGE_BUTTON|nil;");
}

TEST_F(LoginBonusFrameTest, AReceivedPageListsItsRewardsAndOnlyTheClaimableEntryIsClaimed)
{
    link = std::make_unique<ZoneLink>();
    Deliver(kPageZero);
    EXPECT_EQ(Heard(), "UPDATE_LOGIN_BONUS_FRAME|nil;");
    EXPECT_EQ(Call("LoginBonusGetDate(0)"), "7 8 9");
    EXPECT_EQ(Call("LoginBonusGetDescription(0)"), "Hi");
    EXPECT_EQ(
        Call("(function() local t = LoginBonusGetPage(0) return #t, t[1].Type, t[1].OrgObjID, t[1].Count, t[1].Status, "
             "t[2].OrgObjID, t[2].Count, t[3].Type, t[3].MagicID, t[3].MagicLv, t[3].EffectTime, t[3].Status, "
             "t[3].Duration, t[3].Remaining, t[3].OrgObjID end)()"),
        "3 1 200001 5 0 200000 100 2 12345 3 30 1 63 63 nil")
        << "the money is a reward of its own; the wait is shown 3 seconds longer";

    EXPECT_EQ(Frame(), "SHOW_LOGIN_BONUS_FRAME_REQUEST_BUTTON|nil;SHOW_LOGIN_BONUS_MINIMAP_BUTTON_FLASH|nil;");
    Call("LoginBonusFrameVisible(1)");
    EXPECT_EQ(Frame(), "SHOW_LOGIN_BONUS_FRAME_REQUEST_BUTTON|nil;") << "an open frame does not flash its button";

    Call("LoginBonusRequest()");
    EXPECT_THAT(Received(4401), ElementsAre(Hex("31110000 01000000"))) << "the waiting entry is not claimed";
    Deliver(Hex("41100000 01000000 00000000"));
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|SYS_REQUEST_LOGIN_BONUS_OK;UPDATE_LOGIN_BONUS_FRAME|nil;");
    EXPECT_EQ(Call("LoginBonusGetPage(0)[1].Status"), "2");
    EXPECT_EQ(Frame(), "") << "nothing is left to claim";

    // The refusals are warnings, by result 1 to 6; other results only redraw.
    for (const auto& [result, key] :
         std::vector<std::pair<const char*, const char*>>{{"02000000", "SYS_REQUEST_LOGIN_BONUS_REQUESTED"},
                                                          {"06000000", "SYS_REQUEST_LOGIN_BONUS_CONSTRAINED"},
                                                          {"04000000", "SC_111491_DIALOG3"}}) {
        Deliver(Hex(std::string("41100000 01000000 ") + result));
        EXPECT_EQ(Heard(), std::string("WARNING_MESSAGE|") + key + ";UPDATE_LOGIN_BONUS_FRAME|" + key + ";");
    }
    Deliver(Hex("41100000 01000000 07000000"));
    EXPECT_EQ(Heard(), "UPDATE_LOGIN_BONUS_FRAME|SC_111491_DIALOG3;");

    Call("LoginBonusClearPages()");
    Frame();
    EXPECT_THAT(Received(4400), ElementsAre(Hex("30110000 00000000"))) << "today is asked for again";
}

TEST_F(LoginBonusFrameTest, AWaitEndsOnTheClockWhateverTheFrameRateAndWhileNoFrameRuns)
{
    platform::ManualClock clock;
    Deliver(kPageZero);
    Call("LoginBonusRequest()");
    Deliver(Hex("41100000 01000000 00000000"));
    Heard();

    // 144 frames a second for 62.9 seconds: still waiting; a float counted down by each frame's time drifts here.
    for (int n = 0; n < 144 * 629 / 10; ++n) {
        clock.Advance(std::chrono::nanoseconds(1'000'000'000 / 144));
        frame->Update(1.0f / 144.0f);
    }
    EXPECT_EQ(Call("LoginBonusGetPage(0)[3].Status"), "1");
    EXPECT_EQ(Call("LoginBonusGetPage(0)[3].Remaining"), "0");
    clock.AdvanceMs(200);
    EXPECT_EQ(Frame(), "SHOW_LOGIN_BONUS_FRAME_REQUEST_BUTTON|nil;SHOW_LOGIN_BONUS_MINIMAP_BUTTON_FLASH|nil;");

    // A day's wait runs on through a loading screen, when no window's update runs.
    const ByteBuffer dayPage = Hex("40100000 00000000 00000000 00000000 00000000 00000000 01000000"
                                   "05000000 00000000 00000000 00000000 00000000 01000000 00000000 01000000"
                                   "02000000 00000000 00000000 00000000 00000000 01000000");
    Deliver(dayPage);
    EXPECT_EQ(Call("#LoginBonusGetPage(0)"), "0") << "an entry without rewards lists no row";
    EXPECT_EQ(Frame(), "UPDATE_LOGIN_BONUS_FRAME|nil;");
    clock.Advance(std::chrono::seconds(86399));
    EXPECT_EQ(Frame(), "");
    clock.Advance(std::chrono::seconds(1));
    EXPECT_EQ(Frame(), "SHOW_LOGIN_BONUS_FRAME_REQUEST_BUTTON|nil;SHOW_LOGIN_BONUS_MINIMAP_BUTTON_FLASH|nil;");

    // Waiting with no timer of either kind: it stays waiting until the page comes again.
    Deliver(Hex("40100000 00000000 00000000 00000000 00000000 00000000 01000000"
                "05000000 00000000 00000000 00000000 00000000 00000000 00000000 01000000"));
    Heard();
    clock.Advance(std::chrono::hours(1000));
    EXPECT_EQ(Frame(), "");
}

} // namespace
