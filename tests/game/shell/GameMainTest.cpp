#include "GameMainFixture.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/login/Login.h"
#include "platform/services/TicketPlatform.h"
#include "support/gamedata/GameDataFolder.h"
#include "ui/web/UiWebbrowser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

TEST(GameMainTest, NewObjectKnowsNoPlayerYet)
{
    TestGameMain game;
    EXPECT_EQ(g_pGameMain, nullptr) << "the entry point sets the program-wide pointer, not the constructor";
    EXPECT_EQ(game.GetPlayerGItemID(), -1);
    EXPECT_EQ(game.GetPlayerWorldGUID(), -1);
    EXPECT_EQ(game.GetPlayerDBID(), -1);
    EXPECT_EQ(game.GetZoneID(), -1);
    EXPECT_EQ(game.GetMapId(), -1);
    EXPECT_EQ(game.GetRequestedParallelID(), -1);
    EXPECT_TRUE(game.GetPlayerName().empty());
    EXPECT_EQ(game.GetCountry(), "TW");
    EXPECT_EQ(game.GetLanguage(), "TW");
    EXPECT_EQ(game.GetPresetCode(), "000000000000");
    EXPECT_TRUE(game.IsItemMallEnabled());
    EXPECT_EQ(game.GetLoginFlags(), 3);
    EXPECT_FALSE(game.IsInWorld());
}

TEST(GameMainTest, VersionTextsKeepAtMost255Bytes)
{
    TestGameMain game;
    game.SetClientVersion(std::string(300, 'v'));
    game.SetServerVersion("1.2.3.4");
    EXPECT_EQ(game.GetClientVersion(), std::string(255, 'v'));
    EXPECT_EQ(game.GetServerVersion(), "1.2.3.4");
}

TEST(GameMainTest, SpawnsAreOnlyCollectedDuringAWorldLoad)
{
    TestGameMain game;
    EXPECT_FALSE(game.AddLoadingSpawn(17));
}

TEST(GameMainTest, DistanceToAMissingSpriteIsFar)
{
    TestGameMain game;
    EXPECT_EQ(game.GetDistanceToSprite(1234), 100000.0f);
}

TEST(GameMainTest, DayPhasesFollowTheFourHourCycle)
{
    // minute of the day (local time) -> phase
    const std::pair<int, int> cases[] = {{29, 0},  {30, 1},  {119, 1}, {120, 2}, {149, 2},
                                         {150, 3}, {239, 3}, {240, 0}, {269, 0}, {270, 1}};
    for (const auto& [minute, phase] : cases)
        EXPECT_EQ(DayPhaseOf(minute % 240), phase) << minute;
}

TEST(GameMainTest, NetworkQualityMovesByTheSmoothedPing)
{
    struct Case {
        int level;
        int ping;
        int next;
    };
    const Case cases[] = {
        {0, 12000, 3}, {0, 6000, 2}, {0, 1600, 1}, {0, 1500, 0}, {1, 6000, 3}, {1, 2000, 2}, {1, 499, 0},
        {1, 800, 1},   {2, 5001, 3}, {2, 499, 1},  {2, 3000, 2}, {3, 499, 2},  {3, 5000, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextNetworkQuality(c.level, c.ping), c.next) << c.level << " " << c.ping;
}

TEST(GameMainTest, CharacterModelBudget)
{
    EXPECT_EQ(DeferredModelBudget(true, 49), 1);
    EXPECT_EQ(DeferredModelBudget(false, 60), 190);
    EXPECT_EQ(DeferredModelBudget(true, 50), 0);
    EXPECT_EQ(DeferredModelBudget(false, 249), 1);
    EXPECT_EQ(DeferredModelBudget(false, 250), 0);
}

TEST(GameMainTest, StatusReportPacketLayout)
{
    ClientStatusReport report;
    report.macAddress = "00a1b2c3d4e5";
    report.cpu = {40.0f, 20.0f, 5.0f};
    report.ping = 120.0f;
    report.position = {1.0f, 2.0f, 3.0f};
    const ByteBuffer packet = report.ToPacket();
    ASSERT_EQ(packet.size(), 72u);
    const auto word = [&](std::size_t at) {
        std::uint32_t value;
        std::memcpy(&value, packet.data() + at, 4);
        return value;
    };
    const auto number = [&](std::size_t at) {
        float value;
        std::memcpy(&value, packet.data() + at, 4);
        return value;
    };
    EXPECT_EQ(word(0), 949u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(packet.data() + 4)), "00a1b2c3d4e5");
    EXPECT_EQ(packet[19], 0);
    EXPECT_EQ(number(20), 40.0f); // the CPU maximum
    EXPECT_EQ(number(32), 20.0f); // its average
    EXPECT_EQ(number(44), 5.0f);  // its minimum
    EXPECT_EQ(number(56), 120.0f);
    EXPECT_EQ(number(60), 1.0f);
    EXPECT_EQ(number(68), 3.0f);

    // A longer device text keeps its first 15 characters and the field's zero.
    report.macAddress = "0123456789abcdefghij";
    const ByteBuffer cut = report.ToPacket();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cut.data() + 4), 16), std::string("0123456789abcde\0", 16));
    EXPECT_EQ(cut.size(), 72u);
}

TEST(GameMainTest, StatusReportSummarisesTheSamples)
{
    TestGameMain game;
    const ClientStatusReport report = game.MakeStatusReport();
    EXPECT_EQ(report.cpu.maximum, 0.0f);
    EXPECT_EQ(report.fps.average, 0.0f);
}

TEST(GameMainTest, DraggedWindowKeepsItsHeightAndFollowsWithItsWidth)
{
    const auto drag = [](int width, int height) { return HoldWindowAspect({10, 20, 10 + width, 20 + height}); };
    EXPECT_EQ(drag(1000, 900), (platform::Rect{10, 20, 1135, 920})); // 900 / 0.8
    EXPECT_EQ(drag(1000, 500), (platform::Rect{10, 20, 898, 520}));  // 500 / 0.5625, cut to 888
    EXPECT_EQ(drag(1000, 700), (platform::Rect{10, 20, 1010, 720}));
    EXPECT_EQ(drag(0, 0), (platform::Rect{10, 20, 10, 20}));
}

TEST(GameMainTest, SpecialWordLines)
{
    const std::string longLine(5000, 'x');
    struct Case {
        std::string text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"\xEF\xBB\xBF"
         "first\nsecond",
         {"first", "second"}},
        {"word \t\r\n", {"word"}},
        {"BadWord\nbadword\n", {"badword", "badword"}},
        {"Gr\xC3\x96\xC3\x9F", {"gr\xC3\x96\xC3\x9F"}}, // UTF-8 stays whole: only A to Z are lowered
        {"a\rb", {"a", "b"}},
        {longLine, {std::string(4095, 'x')}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words;
        for (std::string& word : SplitSpecialWords(c.text))
            if (!word.empty())
                words.push_back(std::move(word));
        EXPECT_EQ(words, c.words) << c.text.substr(0, 40);
    }
}

TEST(GameMainTest, SpecialWordsAreKeptOnce)
{
    TestGameMain game;
    for (const std::string& word : SplitSpecialWords("BadWord\r\nbadword\r\n\r\nother\r\n"))
        game.AddSpecialWord(word);
    EXPECT_EQ(game.GetSpecialWordCount(), 2u);
}

TEST(GameMainTest, NoDatabaseMeansNoGame)
{
    TestGameMain game;
    game.InitNetwork();
    EXPECT_TRUE(game.IsQuitRequested());
    game.ReleaseNetwork();
    game.ReleaseNetwork();
    EXPECT_FALSE(CNetGlobal::IsStarted());

    // Deleting the game object releases the network that it started, through its own hook.
    auto owned = std::make_unique<TestGameMain>();
    owned->InitNetwork();
    ASSERT_TRUE(CNetGlobal::IsStarted());
    owned.reset();
    EXPECT_FALSE(CNetGlobal::IsStarted());
}

TEST(GameMainTest, AutomaticLoginWaitsForTheNetworkAndLogsInWithTheAccountOfTheIni)
{
    const GameDataFolder data(sample::MakeSampleGameData());
    const TempFolder inis;
    const auto ini = [&](int autoLogin, std::string_view account) {
        return inis.Write("SkalDev.ini", "[Path]\nResource=" + data.Path() +
                                             "\n[Server]\nQuorvaneInsideTestServer=1\nIP=127.0.0.1\nPort=1\n"
                                             "[Login]\nAutoLogin=" +
                                             std::to_string(autoLogin) + "\nID=" + std::string(account) +
                                             "\nPW=secret\n");
    };
    for (const bool on : {false, true}) {
        const std::string account = on ? "automatic" : "by hand";
        TestGameMain game;
        game.LoadClientIni(ini(on ? 1 : 0, account));
        EXPECT_STRNE(CNetCli_Login::GetAccountName(), account.c_str()) << "not before the network runs";
        game.InitNetwork();
        ASSERT_FALSE(game.IsQuitRequested());
        EXPECT_EQ(CNetCli_Login::GetAccountName() == account, on) << account;
        game.ReleaseNetwork();
    }
}

TEST(GameMainTest, LendsTheWebFrameItsBootConfigurationAndCursor)
{
    {
        TestGameMain game;
        game.GetBootConfig()->webBrowserWidth = 1000;
        game.GetBootConfig()->webBrowserHeight = 500;
        const CUiWebbrowser::GameHooks hooks = CUiWebbrowser::SetGameHooks({});
        ASSERT_TRUE(hooks.initialSize && hooks.setCursor);
        EXPECT_EQ(hooks.initialSize(), std::pair(1000, 500));
        hooks.setCursor(35);
        EXPECT_EQ(game.GetCursorKind(), 35u);
        CUiWebbrowser::SetGameHooks(hooks);
    }
    const CUiWebbrowser::GameHooks left = CUiWebbrowser::SetGameHooks({});
    EXPECT_FALSE(left.initialSize || left.setCursor) << "a game that has gone is not called";
}

namespace {

/// A ticket platform that runs while the test says so, and counts the questions.
class FakeTicketPlatform : public platform::TicketPlatform {
public:
    bool Init() override { return true; }
    void Shutdown() override {}
    bool IsRunning() const override
    {
        ++asked;
        return running;
    }
    void RunCallbacks() override {}

    bool running = false;
    mutable int asked = 0;
};

} // namespace

TEST(GameMainTest, TicketLoginNeedsItsModeAndItsRunningPlatform)
{
    FakeTicketPlatform store;
    FakeTicketPlatform publisher;
    platform::SetTicketPlatform(platform::TicketPlatformKind::Store, &store);
    platform::SetTicketPlatform(platform::TicketPlatformKind::Publisher, &publisher);
    TestGameMain game;
    store.running = publisher.running = true;
    EXPECT_FALSE(game.IsSteamLogin());
    EXPECT_FALSE(game.IsPlatformLogin());
    EXPECT_EQ(store.asked + publisher.asked, 0) << "in login mode 0 no platform is asked";

    game.SetLoginMode(1);
    EXPECT_TRUE(game.IsSteamLogin());
    EXPECT_FALSE(game.IsPlatformLogin());
    store.running = false;
    EXPECT_FALSE(game.IsSteamLogin());

    game.SetLoginMode(2);
    store.asked = 0;
    EXPECT_TRUE(game.IsPlatformLogin());
    EXPECT_FALSE(game.IsSteamLogin());
    EXPECT_EQ(store.asked, 0);
    platform::SetTicketPlatform(platform::TicketPlatformKind::Store, nullptr);
    platform::SetTicketPlatform(platform::TicketPlatformKind::Publisher, nullptr);
}
