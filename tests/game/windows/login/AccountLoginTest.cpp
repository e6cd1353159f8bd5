#include "game/windows/login/AccountLogin.h"
#include "game/windows/login/LoginParent.h"
#include "game/windows/login/VersionCheck.h"

#include "LoginFixture.h"
#include "engine/core/ByteReader.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/login/Login.h"
#include "net/http/MyHttpFile.h"
#include "net/session/CliNetTavik.h"
#include "platform/files/FileSystem.h"
#include "platform/os/Clock.h"
#include "platform/services/TicketPlatform.h"
#include "support/sockets/PlainPeer.h"
#include "ui/web/WebBrowser.h"
#include "util/IniFile.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace {

using testing::HasSubstr;

using AccountLoginTest = LoginFixture;

/// The installation's region while it lives: the game main object reads this country, as the test sets it, when it
/// loads its localisation.
struct RegionCountry {
    explicit RegionCountry(std::string first = {}) : country(std::move(first))
    {
        CGameMain::SetRegionFiles(CGameMain::RegionFiles{
            [this](IniFile& ini, std::string_view entry) {
                if (entry == "install.ini")
                    return ini.LoadData("[BOOT]\nselect=r\n");
                return entry == "localization.ini" && ini.LoadData("[r]\ncountry=" + country + "\n");
            },
            {},
            {},
        });
    }
    ~RegionCountry() { CGameMain::SetRegionFiles(std::nullopt); }
    RegionCountry(const RegionCountry&) = delete;
    RegionCountry& operator=(const RegionCountry&) = delete;

    std::string country;
};

TEST_F(AccountLoginTest, LogsInToTheServerListWithTheAccountCutAtItsFirstBlank)
{
    ASSERT_NE(g_pAccountLogin, nullptr);
    Call("DefaultServerLogin('abc def', 'secret word')");
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|CANCEL|SYS_LOGIN_GET_SERVER_LIST;");
    EXPECT_EQ(g_pAccountLogin->GetAccountName(), "abc");
    EXPECT_EQ(g_pAccountLogin->GetRememberedAccount(), "abc");
    EXPECT_EQ(g_pAccountLogin->GetPassword(), "secret") << "kept packed, and given back whole";
    EXPECT_EQ(g_pAccountLogin->GetServerListState(), CAccountLogin::ServerListState::LoginSent);

    // A second login while the first is under way asks to wait and starts over.
    Call("DefaultServerLogin('abc', 'secret')");
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|CANCEL|SYS_LOGIN_WAIT_DISCONNECT;");
    EXPECT_EQ(g_pAccountLogin->GetServerListState(), CAccountLogin::ServerListState::Closed);

    const std::string longName(70, 'a');
    g_pAccountLogin->Login(longName.c_str(), "x");
    EXPECT_EQ(g_pAccountLogin->GetAccountName(), std::string(63, 'a'));
}

TEST_F(AccountLoginTest, BackAtTheLoginTheLoginFunctionsAreTheClientsOwnAgain)
{
    // An add-on of the world interface stays in the Lua state after the logout.
    Call("(function() DefaultServerLogin = function(account, password) caught = password end end)()");
    manager->SetMode(InterfaceManager::Mode::World);
    manager->SetMode(InterfaceManager::Mode::Login);
    Call("DefaultServerLogin('abc', 'secret')");
    EXPECT_EQ(Call("caught"), "nil");
    EXPECT_EQ(g_pAccountLogin->GetServerListState(), CAccountLogin::ServerListState::LoginSent);
}

TEST_F(AccountLoginTest, GoesStraightToAConfiguredSwitchOnlyWithItsPort)
{
    const auto configure = [&](const char* port) {
        platform::ReplaceFile(here.Path() + "/SkalDev.ini",
                              std::string("[Server]\nPassGameServerIP=127.0.0.1\nPassGameServerPort=") + port + "\n");
        game.LoadClientIni("SkalDev.ini");
    };
    configure("0");
    g_pAccountLogin->Login("ann", "pw");
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|CANCEL|SYS_LOGIN_GET_SERVER_LIST;") << "no port: through the server list";
    Call("DisconnectFromServer()");

    configure("7000");
    StartMainManagerOnce();
    g_pAccountLogin->Login("bob", "pw");
    EXPECT_EQ(Heard(), "") << "no server list, no version check";
    EXPECT_EQ(g_pAccountLogin->GetAccountName(), "bob");
    EXPECT_EQ(g_pAccountLogin->GetServerListState(), CAccountLogin::ServerListState::Closed);
}

TEST_F(AccountLoginTest, ComparesVersionsByTheirFirstFourParts)
{
    struct Case {
        const char* client;
        const char* server;
        bool match;
    };
    for (const Case& c :
         {Case{"7.2.1", "7.2.1.0", false}, Case{"7.2.1.5.9", "7.2.1.5", true}, Case{"7.2.1.5", "7.2.1.5", true},
          Case{"7.2.1.5", "7.2.10.5", false}, Case{"1.0.0.3", "1.0.0.3.beta", true}})
        EXPECT_EQ(CAccountLogin::VersionsMatch(c.client, c.server), c.match) << c.client << " " << c.server;
}

TEST_F(AccountLoginTest, ShowsEachLoginResultAsItsMessage)
{
    g_pAccountLogin->ShowLoginResult(9);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|SYS_LOGIN_UNKNOW_ERROR;");
    g_pAccountLogin->ShowLoginResult(3);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|SYS_LOGIN_CONNECT_FAIL;");
    g_pAccountLogin->ShowLoginResult(22);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|SYS_LOGFAILED_BANNED;");

    const std::int32_t freeze[] = {61};
    g_pAccountLogin->SetLoginFailureData(19, freeze);
    g_pAccountLogin->ShowLoginResult(19);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|locked for 2 minutes;") << "minutes are rounded up";
    g_pAccountLogin->ShowLoginResult(19);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|SYS_LOGFAILED_FREEZE_SELF;")
        << "a failure without data of its own shows no time of an earlier one";

    g_pAccountLogin->ShowLoginResult(1);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|SYS_LOGIN_PASSWORLD_FAIL;") << "no error counts yet";
    const std::int32_t counts[] = {2, 5, 600};
    g_pAccountLogin->SetLoginFailureData(1, counts);
    g_pAccountLogin->ShowLoginResult(1);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|2 of 5, 10 minutes;");

    g_pAccountLogin->ShowLoginResult(0);
    EXPECT_EQ(Heard(), "CLOSE_LOGIN_DIALOG|nil|nil;SET_LOGIN_SCREEN|charselect|nil;");
    EXPECT_EQ(g_pAccountLogin->GetLoginState(), CAccountLogin::LoginState::LoggedIn);
}

TEST_F(AccountLoginTest, ATextFromDataCannotMisreadTheValuesOfItsFormat)
{
    folder.Install([] {
        sample::GameDataSet data = LoginGameData();
        data.SetString("SYS_LOGFAILED_FREEZE_SELF_WITH_TIME", "%s%s%s%n minutes");
        return data;
    }());
    const std::int32_t freeze[] = {120};
    g_pAccountLogin->SetLoginFailureData(19, freeze);
    g_pAccountLogin->ShowLoginResult(19);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|2%s%s%n minutes;");
}

TEST_F(AccountLoginTest, ShowsServerListResultsAndTheEventsThatStandForSome)
{
    g_pAccountLogin->ShowServerListResult(102);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|SYS_SERVERLIST_FAIL_FREEZE_OTHER3;");
    g_pAccountLogin->ShowServerListResult(CAccountLogin::kServerListConnectFailed);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|SYS_SERVERLIST_FAIL_CONNECTFAILED;");
    g_pAccountLogin->ShowServerListResult(77);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|SYS_SERVERLIST_FAIL_UNKNOW;");
    g_pAccountLogin->ShowServerListResult(200);
    EXPECT_EQ(Heard(), "LINK_ACTIVATE_WEB|nil|nil;");
    const std::int32_t counts[] = {3, 5, 120};
    g_pAccountLogin->SetServerListFailureData(1, counts);
    g_pAccountLogin->ShowServerListResult(1);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|3 of 5, 2 minutes;");
    g_pAccountLogin->ShowServerListResult(1);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|SYS_SERVERLIST_FAIL_ACCOUNT;") << "the counts were spent";
    g_pAccountLogin->ShowLoginResult(0);
    Heard();
    g_pAccountLogin->ShowServerListResult(5);
    EXPECT_EQ(Heard(), "") << "a communication lock says nothing once logged in to a server";
}

TEST_F(AccountLoginTest, AJapaneseInstallationAnswersAWrongAccountOrAnExpiredOneWithTheLoginWindowsOwnEvent)
{
    RegionCountry region{"JP"};
    std::string& country = region.country;
    game.LoadLocalization();
    ASSERT_TRUE(game.IsCountry("JP"));
    const std::int32_t counts[] = {3, 5, 120};
    for (const std::int32_t code : {3, 1}) {
        g_pAccountLogin->SetServerListFailureData(code, counts);
        g_pAccountLogin->ShowServerListResult(code);
        EXPECT_EQ(Heard(), "LOGIN_PASSWORD_FAILED|nil|nil;") << code;
    }
    // The counts that came with the last failure went with it.
    country = "ENUS";
    game.LoadLocalization();
    ASSERT_FALSE(game.IsCountry("JP"));
    g_pAccountLogin->ShowServerListResult(1);
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|SYS_SERVERLIST_FAIL_ACCOUNT;");
}

TEST_F(AccountLoginTest, TheAccountsAgeIsToldOnlyInAKoreanInstallation)
{
    RegionCountry region{"KR"};
    std::string& country = region.country;
    g_pAccountLogin->SetAccountAge(15);
    game.LoadLocalization();
    ASSERT_TRUE(game.IsCountry("KR"));
    EXPECT_EQ(Call("GetAccountAge()"), "15");
    country = "ENUS";
    game.LoadLocalization();
    ASSERT_FALSE(game.IsCountry("KR"));
    EXPECT_EQ(Call("GetAccountAge()"), "-1") << "elsewhere the holder's age is not the game's to show";
    EXPECT_EQ(Call("GetServerLimitAge()"), "-1");
}

TEST_F(AccountLoginTest, TheLaunchersAccountIsUsedByRegionAndOnlyWhenItIsWhole)
{
    RegionCountry region;
    std::string& country = region.country;
    struct Case {
        const char* country;
        const char* account;
        const char* password;
        const char* portal;
        bool logsIn;
    };
    // "true", or nothing at all.
    const Case cases[] = {
        {"TW", "launched", "pw", "true", true}, {"TW", "launched", "", "", false}, {"TW", "", "pw", "", false},
        {"VN", "launched", "pw", "", true},     {"SG", "launched", "", "", false}, {"JP", "launched", "", "", true},
        {"ENUS", "launched", "pw", "", false},
    };
    for (const Case& c : cases) {
        country = c.country;
        game.LoadLocalization();
        ASSERT_TRUE(game.IsCountry(c.country)) << c.country;
        game.SetCommandLineLogin(c.account, c.password);
        const std::string what = std::string(c.country) + " '" + c.account + "' '" + c.password + "'";
        EXPECT_EQ(Call("IsPortalSystem()"), c.portal) << what;
        Call("AcceptUserAgreement()");
        EXPECT_EQ(Heard(), c.logsIn ? "OPEN_LOGIN_DIALOG|CANCEL|SYS_LOGIN_GET_SERVER_LIST;" : "") << what;
        if (c.logsIn) {
            EXPECT_EQ(g_pAccountLogin->GetAccountName(), "launched") << what;
        }
        Call("DisconnectFromServer()");
        Heard();
    }
}

TEST_F(AccountLoginTest, AResetFromTheCharacterScreenKeepsTheNextLoginScreenAway)
{
    g_pAccountLogin->ShowLoginResult(0);
    Heard();
    Call("DisconnectFromServer()");
    g_pAccountLogin->ShowLoginScreen();
    EXPECT_EQ(Heard(), "");
    g_pAccountLogin->ShowLoginScreen();
    EXPECT_EQ(Heard(), "SET_LOGIN_SCREEN|login|nil;");

    // From the server list the reset shows the login screen of the logout that follows.
    Call("DisconnectFromServer()");
    g_pAccountLogin->ShowLoginScreen();
    EXPECT_EQ(Heard(), "SET_LOGIN_SCREEN|login|nil;");
}

TEST_F(AccountLoginTest, ALogoutThatNobodyAskedForSaysThatTheConnectionWasLost)
{
    ASSERT_TRUE(CNetCli_Login_Child::Init());
    CNetCli_Login_Child& child = *CNetCli_Login_Child::GetInstance();
    constexpr char kLost[] = "SET_LOGIN_SCREEN|login|nil;OPEN_LOGIN_DIALOG|OKAY|NetLogFailed_SrvDisconnect;";
    const struct {
        const char* name;
        std::function<void()> end;
        const char* heard;
    } ends[] = {
        {"the session ends by itself", [&child] { child.R_Logout(); }, kLost},
        {"the zone server is gone and its countdown runs out",
         [] {
             CNetGlobal::LogoutCountdown() = 0.05f;
             CNetCli_Login::Tick();
         },
         kLost},
        {"the player logs out",
         [&child] {
             CNetCli_Login::Logout(CAccountLogin::kLogoutByPlayer);
             child.R_Logout();
         },
         "SET_LOGIN_SCREEN|login|nil;"},
    };
    for (const auto& end : ends) {
        // On the character screen; no session is up, so the list request goes nowhere.
        child.R_LoginOK();
        Heard();
        end.end();
        EXPECT_EQ(Heard(), end.heard) << end.name;
        EXPECT_EQ(CNetCli_Login::GetLoginCount(), 0) << end.name;
        EXPECT_EQ(g_pAccountLogin->GetLoginState(), CAccountLogin::LoginState::Idle) << end.name;
    }
    CNetCli_Login::_Release();
}

constexpr char kServerList[] = R"([Server1]
WorldID=4
Name=Ember
Location=West
PVP=False
Age=15
New=true
[Server3]
WorldID=2
Name=Aster
Location=East
PVP=no
Age=16
AlwaysTop=TRUE
[Server5]
Name=NoWorld
[Server6]
WorldID=9
Name=Hidden
ServerStatus=2
[Server7]
WorldID=12
Name=Foreign
HideCountry=DE, FR
[Server32]
WorldID=31
Name=Last
LimitNewAccount=true
[Server33]
WorldID=7
Name=TooFar
)";

TEST_F(AccountLoginTest, ReadsTheServerListSectionsThatItKnows)
{
    g_pAccountLogin->SetAccountCountry("fr");
    std::uint8_t counts[30]{};
    counts[1] = 2; // world 2
    g_pAccountLogin->OnServerList(kServerList, static_cast<std::int32_t>(sizeof kServerList - 1), counts);
    const std::vector<LoginServerRecord>& servers = g_pAccountLogin->GetServers();
    ASSERT_EQ(servers.size(), 3u);
    // Always on top first; then by characters, most first; then by load.
    EXPECT_EQ(servers[0].name, "Aster");
    EXPECT_TRUE(servers[0].pvp) << "only \"false\" switches PvP off";
    EXPECT_EQ(servers[0].minimumAge, 16);
    EXPECT_EQ(servers[0].characters, 2);
    EXPECT_EQ(servers[1].name, "Ember");
    EXPECT_FALSE(servers[1].pvp);
    EXPECT_EQ(servers[1].minimumAge, 0);
    EXPECT_TRUE(servers[1].isNew);
    EXPECT_EQ(servers[2].name, "Last");
    EXPECT_TRUE(servers[2].closedToNewCharacters);
    EXPECT_EQ(servers[2].characters, 0) << "world 31 has no count";
    for (const LoginServerRecord& server : servers) {
        EXPECT_FALSE(server.online) << "no realm tells of " << server.name;
        EXPECT_EQ(server.load, LoginServerRecord::kUnknownLoad);
    }
    EXPECT_THAT(Heard(), HasSubstr("CLOSE_LOGIN_DIALOG|nil|nil;OPEN_SERVER_LIST|nil|nil;"));
    EXPECT_EQ(Call("GetNumServerList()"), "3");
    EXPECT_EQ(Call("GetServerListInfo(2)"), "West Ember false 0 0 false false  false true false false");
    EXPECT_EQ(Call("GetServerListInfo(4)"), "");
    EXPECT_EQ(g_pAccountLogin->GetWorldIdByName("Last"), 31);
    EXPECT_EQ(g_pAccountLogin->GetWorldIdByName("Nowhere"), -1);
    EXPECT_STREQ(g_pAccountLogin->GetRealmName(4), "Ember");

    // A list that comes again is only sorted again.
    g_pAccountLogin->OnServerList(kServerList, static_cast<std::int32_t>(sizeof kServerList - 1), counts);
    EXPECT_EQ(Heard(), "SERVER_LIST_UPDATE|nil|nil;");

    // Back at the login screen after a logout, the next login's list opens again.
    g_pAccountLogin->ShowLoginScreen();
    Heard();
    g_pAccountLogin->OnServerList(kServerList, static_cast<std::int32_t>(sizeof kServerList - 1), counts);
    EXPECT_THAT(Heard(), HasSubstr("OPEN_SERVER_LIST|nil|nil;"));

    g_pGameMain->SetShowHiddenServers(true);
    g_pAccountLogin->OnServerList(kServerList, static_cast<std::int32_t>(sizeof kServerList - 1), counts);
    EXPECT_EQ(g_pAccountLogin->GetServers().size(), 4u) << "testers see the hidden server";
}

TEST_F(AccountLoginTest, SortsByAKeyAndTurnsTheOrderOnTheSameKey)
{
    const char list[] = "[Server1]\nWorldID=1\nName=b\n[Server2]\nWorldID=2\nName=c\nAlwaysTop=true\n"
                        "[Server3]\nWorldID=3\nName=a\n";
    g_pAccountLogin->OnServerList(list, static_cast<std::int32_t>(sizeof list - 1), nullptr);
    const auto names = [] {
        std::string text;
        for (const LoginServerRecord& server : g_pAccountLogin->GetServers())
            text += server.name;
        return text;
    };
    Heard();
    Call("SortServerList('name')");
    EXPECT_EQ(names(), "cab");
    EXPECT_EQ(Heard(), "SERVER_LIST_UPDATE|nil|nil;");
    Call("SortServerList('name')");
    EXPECT_EQ(names(), "cba") << "the second time descending, the server on top staying first";
    Call("SortServerList('id')");
    EXPECT_EQ(names(), "cba") << "a new key sorts ascending";
    Call("SortServerList('id')");
    EXPECT_EQ(names(), "cab");
    Call("SortServerList('colour')");
    EXPECT_EQ(Heard(), "SERVER_LIST_UPDATE|nil|nil;SERVER_LIST_UPDATE|nil|nil;SERVER_LIST_UPDATE|nil|nil;")
        << "an unknown key does nothing";
}

TEST_F(AccountLoginTest, AsksForTheListAgainAtMostOnceInTenSecondsOfTheGameClock)
{
    const char list[] = "[Server1]\nWorldID=1\nName=Ember\n";
    game.SetClock(100.0);
    g_pAccountLogin->OnServerList(list, static_cast<std::int32_t>(sizeof list - 1), nullptr);
    struct Step {
        double clock;
        bool asks;
    };
    for (const Step& step : {Step{100.0, false}, Step{109.9, false}, Step{110.0, true}, Step{110.0, false},
                             Step{119.5, false}, Step{120.0, true}}) {
        game.SetClock(step.clock);
        EXPECT_EQ(g_pAccountLogin->RefreshServerList(), step.asks) << "at " << step.clock << " s";
    }
    // A closed list forgets when it was asked for: the next call asks at once.
    g_pAccountLogin->CloseServerList();
    game.SetClock(121.0);
    EXPECT_TRUE(g_pAccountLogin->RefreshServerList());
}

TEST_F(AccountLoginTest, RefusesAServerThatIsNotOnlineAndChoosesTheSameOneOnce)
{
    const char list[] = "[Server1]\nWorldID=1\nName=Ember\n";
    g_pAccountLogin->OnServerList(list, static_cast<std::int32_t>(sizeof list - 1), nullptr);
    Heard();
    Call("ChangeServerList('Ember')");
    EXPECT_EQ(Call("GetCurrentRealm()"), "nil") << "no realm says that it is online";
    Call("ChangeServerList('Elsewhere')");
    EXPECT_EQ(Call("GetCurrentRealm()"), "Elsewhere") << "a name that the list lacks has nothing against it";
    EXPECT_EQ(Heard(), "") << "and without a realm there is nothing to connect to";
    Call("ChangeServerList('Elsewhere')");
    EXPECT_EQ(Heard(), "");
}

TEST_F(AccountLoginTest, ConnectsToTheQuietestZoneOfTheChosenRealmOnceTheDelayIsOver)
{
    RealmEntry realm;
    realm.name = "Ember";
    realm.switchHost = "127.0.0.1";
    realm.switchPort = 7001;
    realm.worldId = 4;
    realm.zoneLoads = {0.3f, 0.1f, 0.1f};
    realm.load = 0.2f;
    LoginModuleState::Realms() = {realm};
    const char list[] = "[Server1]\nWorldID=4\nName=Ember\n";
    g_pAccountLogin->OnServerList(list, static_cast<std::int32_t>(sizeof list - 1), nullptr);
    ASSERT_TRUE(g_pAccountLogin->GetServers().at(0).online);
    Heard();

    Call("ChangeServerList('Ember')");
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|WAITING_QUEUE|SYS_CONNECT_GAMESERVER;");
    EXPECT_EQ(g_pAccountLogin->GetCurrentWorldId(), 4);
    EXPECT_EQ(Call("GetServerName()"), "Ember");
    // Both quietest zones are drawn, and never the busy one.
    std::set<std::int32_t> drawn;
    for (int i = 0; i < 200; ++i) {
        g_pAccountLogin->ConnectSelectedServer(2.0f);
        drawn.insert(g_pAccountLogin->GetSuggestedParallelZone());
    }
    EXPECT_EQ(drawn, (std::set<std::int32_t>{1, 2}));
    Heard();

    StartMainManagerOnce();
    g_pAccountLogin->Update(1.5f);
    EXPECT_EQ(g_pAccountLogin->GetLoginState(), CAccountLogin::LoginState::Idle) << "half a second is still to wait";
    g_pAccountLogin->Update(0.5f);
    EXPECT_EQ(g_pAccountLogin->GetLoginState(), CAccountLogin::LoginState::SwitchLoginSent);
    g_pAccountLogin->Update(5.0f);
    EXPECT_EQ(g_pAccountLogin->GetLoginState(), CAccountLogin::LoginState::SwitchLoginSent) << "sent once";

    // Another realm chosen from a server: out of this one, and through the server list again to the other.
    g_pAccountLogin->ShowLoginResult(0);
    realm.name = "Aster";
    realm.worldId = 5;
    LoginModuleState::Realms().push_back(realm);
    const char both[] = "[Server1]\nWorldID=4\nName=Ember\n[Server2]\nWorldID=5\nName=Aster\n";
    g_pAccountLogin->OnServerList(both, static_cast<std::int32_t>(sizeof both - 1), nullptr);
    Heard();
    Call("ChangeServerList('Aster')");
    EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|WAITING_QUEUE|SYS_CONNECT_GAMESERVER;");
    EXPECT_EQ(g_pAccountLogin->GetCurrentWorldId(), 5);
    EXPECT_EQ(g_pAccountLogin->GetServerListState(), CAccountLogin::ServerListState::LoginSent);
    g_pAccountLogin->ShowLoginScreen();
    EXPECT_EQ(Heard(), "") << "the logout shows no login screen while the switch login waits";
    EXPECT_EQ(g_pAccountLogin->GetLoginState(), CAccountLogin::LoginState::Idle);
    g_pAccountLogin->Update(2.0f);
    EXPECT_EQ(g_pAccountLogin->GetLoginState(), CAccountLogin::LoginState::SwitchLoginSent);
    Call("DisconnectFromServer()");
}

TEST_F(AccountLoginTest, ChoosesTheLoginSceneByEpisode)
{
    struct Case {
        std::uint8_t flags;
        const char* scene;
    };
    // The sample has the second race's models, so episode 0 without the third-scene bit shows the second scene.
    for (const Case& c : {Case{0x10, "wdb\\login\\login_ch2.wdb"}, Case{0x02, "wdb\\login\\login_ch3.wdb"},
                          Case{0x08, "wdb\\login\\login.wdb"}, Case{0x48, "wdb\\login\\login_ch7.wdb"},
                          Case{0x30, "wdb\\login\\login_ch6.wdb"}}) {
        game.SetLoginFlags(c.flags);
        g_pAccountLogin->ChooseLoginScene();
        EXPECT_EQ(game.GetLoginSceneFile(), c.scene) << int{c.flags};
    }
    EXPECT_EQ(g_pAccountLogin->GetSceneLayouts().size(), 3u) << "the layouts of the last scene only";
    EXPECT_FLOAT_EQ(g_pAccountLogin->GetStandHeight(), 1614.1f);
    const float angle = 52.11f * 0.017453292f;
    EXPECT_NEAR(g_pAccountLogin->GetStandDirection()[0], -std::sin(angle), 1e-6);
    EXPECT_NEAR(g_pAccountLogin->GetStandDirection()[2], -std::cos(angle), 1e-6);
}

TEST_F(AccountLoginTest, PlacesTheCameraOfALayoutBehindItsTarget)
{
    std::array<float, 3> target{}, position{}, up{};
    CAccountLogin::ComputePose({0, 0, 0, 0, 0, 0, 10, 0}, target, position, up);
    EXPECT_EQ(position, (std::array<float, 3>{0, 0, -10}));
    EXPECT_EQ(up, (std::array<float, 3>{0, 1, 0}));
    // Turned a quarter about the vertical axis, the camera looks along x from its negative side.
    CAccountLogin::ComputePose({1, 2, 3, 90, 0, 0, 10, 0}, target, position, up);
    EXPECT_NEAR(position[0], -9.0f, 1e-4);
    EXPECT_NEAR(position[2], 3.0f, 1e-4);
    // Pitched down, it rises above the target.
    CAccountLogin::ComputePose({0, 0, 0, 0, 30, 0, 10, 0}, target, position, up);
    EXPECT_NEAR(position[1], 5.0f, 1e-4);
}

TEST_F(AccountLoginTest, SmoothsTheCameraTowardsItsGoalAndPlaysItsMoves)
{
    g_pAccountLogin->SetCamera({0, 0, 0, 0, 0, 0, 10, 0});
    g_pAccountLogin->QueueCameraMove({100, 0, 0, 0, 0, 0, 10, 0});
    g_pAccountLogin->UpdateCamera(1.0f / 60.0f);
    EXPECT_EQ(g_pAccountLogin->GetQueuedMoves(), 0u) << "a move of no duration is reached in the next frame";
    EXPECT_NEAR(g_pAccountLogin->GetCameraTarget()[0], 100.0f * (1.0f - std::pow(0.7f, 5.0f / 60.0f)), 1e-3)
        << "about 2.9 percent a frame at 60 frames a second";
    g_pAccountLogin->UpdateCamera(1.0f);
    const float afterLongFrame = g_pAccountLogin->GetCameraTarget()[0];
    EXPECT_LT(afterLongFrame, 100.0f * 0.2f) << "a long frame counts as a 24th of a second";

    g_pAccountLogin->QueueCameraMove({100, 0, 50, 0, 0, 0, 10, 2.0f});
    g_pAccountLogin->UpdateCamera(1.0f / 24.0f);
    g_pAccountLogin->CutCameraMove();
    EXPECT_EQ(g_pAccountLogin->GetQueuedMoves(), 0u);
    EXPECT_EQ(g_pAccountLogin->GetCurrentLayout().duration, 0.0f);
    EXPECT_FLOAT_EQ(g_pAccountLogin->GetCurrentLayout().x, g_pAccountLogin->GetCameraTarget()[0])
        << "a cut move stays where the camera shows it";

    Call("SetCameraLayout(1, 2, 3, 4, 5, 6, 7, 8)");
    EXPECT_EQ(Call("GetCameraLayout()"), "1 2 3 4 5 6 7");
    EXPECT_EQ(g_pAccountLogin->GetLastSceneLayout().yaw, 5.0f) << "the scripts give the pitch first";
    Call("AddControlCamera(9, 2, 3, 4, 5, 6, 7, 'x')");
    EXPECT_EQ(g_pAccountLogin->GetQueuedMoves(), 1u);
    EXPECT_EQ(g_pAccountLogin->GetLastSceneLayout().duration, 0.0f) << "what is not a number counts as 0";

    // While moves play, the scripts are told where they end, not where the first began.
    g_pAccountLogin->SetCamera({1560, 50, 3022, 25, 2, 0, 210, 0});
    g_pAccountLogin->QueueCameraMove({1560, 50, 3022, 25, 2, 0, 210, 0});
    g_pAccountLogin->QueueCameraMove({1560, 23, 3022, -11.2f, -4, 0, 30, 2.5f});
    for (int frame = 0; frame < 12; ++frame)
        g_pAccountLogin->UpdateCamera(1.0f / 24.0f);
    ASSERT_EQ(g_pAccountLogin->GetCurrentLayout().distance, 210.0f) << "half way through the flight";
    EXPECT_EQ(Call("GetCameraLayout()"), "1560 23 3022 -4 -11.199999809265 0 30");
    for (int frame = 0; frame < 24 * 3; ++frame)
        g_pAccountLogin->UpdateCamera(1.0f / 24.0f);
    EXPECT_EQ(g_pAccountLogin->GetQueuedMoves(), 0u);
    EXPECT_EQ(Call("GetCameraLayout()"), "1560 23 3022 -4 -11.199999809265 0 30");
}

TEST_F(AccountLoginTest, ChecksASecondPasswordBeforeItIsSent)
{
    struct Case {
        const char* password;
        const char* confirmation;
        int code;
    };
    for (const Case& c :
         {Case{"abcd1234", "abcd1234", 0}, Case{"abcdefgh", "abcdefgh", -4}, Case{"abcd 1234", "abcd 1234", -1},
          Case{"ab1", "ab1", -2}, Case{"", "", -2}, Case{"abcd1234", "abcD1234", -3}, Case{"12345678", "12345678", -4},
          Case{"Ab{}|1234", "Ab{}|1234", 0},
          Case{"abc\xC3\xA9"
               "1234",
               "abc\xC3\xA9"
               "1234",
               -1}})
        EXPECT_EQ(Call(std::string("SetSecondPassword('") + c.password + "', '" + c.confirmation + "')"),
                  std::to_string(c.code))
            << c.password;
    EXPECT_EQ(Heard(), "PASSWORD_HIDE|nil|nil;ADJUST_DISPLAY|nil|nil;PASSWORD_HIDE|nil|nil;ADJUST_DISPLAY|nil|nil;")
        << "without display settings the first run offers them";
}

TEST_F(AccountLoginTest, ConfirmationFailuresAreToldUntilTheFifthWrongPassword)
{
    g_pAccountLogin->SetCamping(true);
    g_pAccountLogin->OnConfirmPasswordResult(false);
    EXPECT_EQ(Heard(), "CONFIRM_PASSWORD_FAILED|nil|nil;");
    EXPECT_FALSE(g_pAccountLogin->IsCamping());
    EXPECT_EQ(g_pAccountLogin->GetConfirmFailures(), 1);
    g_pAccountLogin->SetPasswordErrorCount(5);
    g_pAccountLogin->OnConfirmPasswordResult(false);
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(g_pAccountLogin->GetConfirmFailures(), 2);
    g_pAccountLogin->OnConfirmPasswordResult(true);
    EXPECT_EQ(g_pAccountLogin->GetConfirmFailures(), 0);
}

/// A 16-bit captcha as the server sends it: 5-6-5 masks and the pixels from byte 66.
std::vector<std::uint8_t> Captcha(std::int32_t width, std::int32_t height, std::size_t pixelBytes)
{
    std::vector<std::uint8_t> bytes(66 + pixelBytes, 0);
    const auto put = [&](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(18, static_cast<std::uint32_t>(width));
    put(22, static_cast<std::uint32_t>(height));
    put(54, 0xF800);
    put(58, 0x07E0);
    put(62, 0x001F);
    for (std::size_t i = 0; i + 1 < pixelBytes; i += 2) {
        // 0xF81F: full red and blue, no green
        bytes[66 + i] = 0x1F;
        bytes[66 + i + 1] = 0xF8;
    }
    return bytes;
}

TEST_F(AccountLoginTest, TurnsTheCaptchaIntoAPaddedBitmapFile)
{
    const std::optional<std::vector<std::uint8_t>> small = CAccountLogin::ConvertCaptcha(Captcha(4, 2, 16).data(), 82);
    ASSERT_TRUE(small);
    ASSERT_EQ(small->size(), 78u);
    const std::vector<std::uint8_t> header{'B', 'M', 78, 0, 0, 0, 0,    0,    0, 0, 54,   0,    0,  0, 40, 0,
                                           0,   0,   4,  0, 0, 0, 2,    0,    0, 0, 1,    0,    24, 0, 0,  0,
                                           0,   0,   0,  0, 0, 0, 0x12, 0x0B, 0, 0, 0x12, 0x0B, 0,  0};
    EXPECT_EQ(std::vector<std::uint8_t>(small->begin(), small->begin() + 46), header);
    // Blue, green, red of 0xF81F.
    EXPECT_EQ((*small)[54], 0xF8);
    EXPECT_EQ((*small)[55], 0x00);
    EXPECT_EQ((*small)[56], 0xF8);

    // Three pixels make nine bytes, and the row is padded to twelve.
    const std::optional<std::vector<std::uint8_t>> odd = CAccountLogin::ConvertCaptcha(Captcha(3, 2, 12).data(), 78);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->size(), 54u + 24u);
    EXPECT_EQ((*odd)[54 + 9], 0) << "padding";
    EXPECT_EQ((*odd)[54 + 12], 0xF8) << "the second row starts on a word";

    EXPECT_FALSE(CAccountLogin::ConvertCaptcha(Captcha(4, 2, 14).data(), 80)) << "a pixel short";
    EXPECT_FALSE(CAccountLogin::ConvertCaptcha(Captcha(-4, 2, 16).data(), 82));
    EXPECT_FALSE(CAccountLogin::ConvertCaptcha(Captcha(100000, 100000, 16).data(), 82));
    EXPECT_FALSE(CAccountLogin::ConvertCaptcha(Captcha(4, 2, 16).data(), 40));
}

TEST_F(AccountLoginTest, WritesTheCaptchaForTheScriptsAndDeletesItWhenItWasRight)
{
    const std::vector<std::uint8_t> captcha = Captcha(4, 2, 16);
    ASSERT_TRUE(g_pAccountLogin->OnCaptchaImage(captcha.data(), captcha.size()));
    EXPECT_EQ(Heard(), "CONFIRM_CAPTCHA|nil|nil;");
    const std::string path = g_pAccountLogin->GetCaptchaPath();
    EXPECT_THAT(path, HasSubstr("Interface/Login/Captcha/Captcha.bmp"));
    ASSERT_TRUE(platform::FileExists(path));
    EXPECT_EQ(platform::ReadWholeFile(path)->size(), 78u);
    g_pAccountLogin->OnCaptchaResult(0);
    EXPECT_EQ(Heard(), "CONFIRM_CAPTCHA_OK|nil|nil;");
    EXPECT_FALSE(platform::FileExists(path));
    EXPECT_FALSE(g_pAccountLogin->OnCaptchaImage(captcha.data(), 70));
    EXPECT_EQ(Heard(), "");
}

TEST_F(AccountLoginTest, DownloadsTheBoardTextAndHandsItOn)
{
    setenv("no_proxy", "*", 1);
    HttpGlobalInit();
    {
        PlainListener server;
        game.SetNoticeUrl("http://127.0.0.1/board/notice.txt");
        game.SetDownloadPort(server.Address().port);
        std::string told;
        g_pAccountLogin->DownloadBoardText([&](const std::string& text) { told = text; });
        EXPECT_EQ(g_pAccountLogin->GetBoardState(), CAccountLogin::BoardState::Downloading);
        g_pAccountLogin->DownloadBoardText(nullptr);
        const Turn turn = [] {
            g_pAccountLogin->Update(0.0f);
            platform::SleepMs(1);
        };
        PlainPeer peer = server.Accept(turn);
        std::string request;
        while (!request.ends_with("\r\n\r\n"))
            request += AsText(peer.Read(1));
        EXPECT_THAT(request, testing::StartsWith("GET /board/notice.txt ")) << "the address split at its last slash";
        peer.Write(AsBytes("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 9\r\n\r\nOpen now!"));
        TakeTurnsUntil(turn, [] { return g_pAccountLogin->GetBoardState() != CAccountLogin::BoardState::Downloading; });
        EXPECT_EQ(g_pAccountLogin->GetBoardState(), CAccountLogin::BoardState::Downloaded);
        EXPECT_EQ(told, "Open now!") << "the callback kept from the first call, the second being refused";
        EXPECT_EQ(Call("GetServerBoardText()"), "Open now!");
        EXPECT_FALSE(platform::FileExists(here.Path() + "/boardstring.tmp"));
    }
    HttpGlobalCleanup();
}

TEST_F(AccountLoginTest, ABoardPastItsSizeIsNotKept)
{
    setenv("no_proxy", "*", 1);
    HttpGlobalInit();
    {
        PlainListener server;
        game.SetNoticeUrl("http://127.0.0.1/board/notice.txt");
        game.SetDownloadPort(server.Address().port);
        g_pAccountLogin->DownloadBoardText(nullptr);
        const Turn turn = [] {
            g_pAccountLogin->Update(0.0f);
            platform::SleepMs(1);
        };
        PlainPeer peer = server.Accept(turn);
        std::string request;
        while (!request.ends_with("\r\n\r\n"))
            request += AsText(peer.Read(1));
        const std::string board((64 << 10) + 1, 'x');
        try {
            peer.Write(AsBytes("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + board));
        } catch (const std::exception&) {
            // The client hung up before all was sent.
        }
        TakeTurnsUntil(turn, [] { return g_pAccountLogin->GetBoardState() != CAccountLogin::BoardState::Downloading; });
        EXPECT_EQ(g_pAccountLogin->GetBoardState(), CAccountLogin::BoardState::None);
        EXPECT_EQ(Call("GetServerBoardText()"), "");
    }
    HttpGlobalCleanup();
}

TEST_F(AccountLoginTest, TheScreenGoesOnWhileTheVersionIsCheckedAndTheLoginFollowsItsResult)
{
    setenv("no_proxy", "*", 1);
    HttpGlobalInit();
    {
        // Taiwan's client does not check its version.
        RegionCountry region{"US"};
        game.LoadLocalization();
        PlainListener server;
        game.SetClientVersion("1.2.3.4");
        game.SetVersionUrl("http://127.0.0.1/v");
        game.SetDownloadPort(server.Address().port);
        const Turn turn = [] {
            g_pAccountLogin->Update(0.0f);
            platform::SleepMs(1);
        };
        const auto serve = [&](std::string_view version) {
            PlainPeer peer = server.Accept(turn);
            std::string request;
            while (!request.ends_with("\r\n\r\n"))
                request += AsText(peer.Read(1));
            EXPECT_THAT(request, testing::StartsWith("GET /v/version.txt "));
            const std::string body = "[Current Version]\nVersion=" + std::string(version) + "\n";
            peer.Write(AsBytes("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body));
        };

        // Login returns before the server has said a word.
        g_pAccountLogin->Login("ann", "pw");
        EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|CANCEL|SYS_LOGIN_GET_SERVER_LIST;");
        EXPECT_TRUE(g_pAccountLogin->IsCheckingVersion());
        EXPECT_EQ(g_pAccountLogin->GetServerListState(), CAccountLogin::ServerListState::Closed);
        serve("1.2.3.9");
        TakeTurnsUntil(turn, [] { return !g_pAccountLogin->IsCheckingVersion(); });
        EXPECT_EQ(Heard(), "OPEN_LOGIN_DIALOG|OKAY|SYS_LOGIN_VERSION_INCORRECT;");
        EXPECT_EQ(g_pAccountLogin->GetServerListState(), CAccountLogin::ServerListState::Closed);
        EXPECT_FALSE(platform::FileExists(here.Path() + "/version.tmp"));

        g_pAccountLogin->Login("bob", "pw2");
        Heard();
        serve("1.2.3.4");
        TakeTurnsUntil(turn, [] { return !g_pAccountLogin->IsCheckingVersion(); });
        EXPECT_EQ(Heard(), "");
        EXPECT_EQ(g_pAccountLogin->GetServerListState(), CAccountLogin::ServerListState::LoginSent);
        EXPECT_EQ(g_pAccountLogin->GetRememberedAccount(), "bob");
        EXPECT_EQ(g_pAccountLogin->GetPassword(), "pw2");
        Call("DisconnectFromServer()");

        // A check that is cancelled leaves no login behind.
        g_pAccountLogin->Login("cat", "pw3");
        Heard();
        PlainPeer silent = server.Accept(turn);
        Call("DisconnectFromServer()");
        EXPECT_FALSE(g_pAccountLogin->IsCheckingVersion());
        g_pAccountLogin->Update(0.0f);
        EXPECT_EQ(g_pAccountLogin->GetServerListState(), CAccountLogin::ServerListState::Closed);
    }
    HttpGlobalCleanup();
}

TEST_F(AccountLoginTest, AVersionFileThatTricklesEndsTheCheckOnceForAllItsAttempts)
{
    setenv("no_proxy", "*", 1);
    HttpGlobalInit();
    {
        platform::ManualClock clock;
        PlainListener server;
        const Turn turn = [&] {
            clock.AdvanceMs(250);
            platform::SleepMs(2);
        };
        VersionCheck check;
        const std::uint32_t startMs = platform::TickMs();
        check.Start("http://127.0.0.1/v", server.Address().port, "1.2.3.4");
        PlainPeer trickle = server.Accept(turn);
        std::string request;
        while (!request.ends_with("\r\n\r\n"))
            request += AsText(trickle.Read(1));
        try {
            // A byte every quarter of a second keeps any stall timer quiet; the later attempts find a server that
            // says nothing at all.
            trickle.Write(AsBytes("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 1000\r\n\r\n["));
            for (int sent = 1; sent < 400; ++sent) {
                turn();
                trickle.Write(AsBytes("x"));
            }
        } catch (const std::exception&) {
            // The client hung up in the middle of a write.
        }
        std::optional<bool> matches;
        TakeTurnsUntil(turn, [&] { return (matches = check.TakeResult()).has_value(); });
        EXPECT_EQ(matches, false);
        EXPECT_LE(platform::TickMs() - startMs, 40'000u) << "the time limit is for the whole check, not each attempt";
        EXPECT_FALSE(platform::FileExists(here.Path() + "/version.tmp"));
    }
    HttpGlobalCleanup();
}

TEST_F(AccountLoginTest, GivesTheAgreementTextWithoutItsMark)
{
    AddFile("Other/US/UserAgreement.txt", "\xEF\xBB\xBFHello");
    AddFile("Other/DE/UserAgreement.txt", "\xEF\xBB\xBF");
    EXPECT_EQ(CAccountLogin::LoadAgreementText("Other\\%s\\UserAgreement.txt", "US"), "Hello");
    EXPECT_EQ(CAccountLogin::LoadAgreementText("Other\\%s\\UserAgreement.txt", "DE"), "\xEF\xBB\xBF")
        << "only a file of four bytes or more loses its mark";
    EXPECT_EQ(CAccountLogin::LoadAgreementText("Other\\%s\\UserAgreement.txt", "FR"), std::nullopt);
    EXPECT_EQ(Call("GetVivoxUserAgreementText()"), "nil");
}

TEST_F(AccountLoginTest, OpensOnlyWebAddressesAndEscapesTheAccountInThem)
{
    std::vector<std::string> opened;
    SkOpenUrlHandler previous = SetOpenUrlHandler([&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });
    g_pAccountLogin->SetServerAccountName("ann&b=1");
    game.GetBootConfig()->resetPasswordUrl = "https://example.test/reset?user=[$Account]";
    Call("OpenResetPasswordURL()");
    game.GetBootConfig()->resetPasswordUrl = "file:///etc/passwd";
    Call("OpenResetPasswordURL()");
    game.SetActivateUrl("calc.exe");
    Call("LinkActivateWeb()");
    Call("OpenActivateExecute()");
    SetOpenUrlHandler(std::move(previous));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/reset?user=ann%26b%3D1"});
}

/// A platform that hands out the same ticket bytes under numbered handles and remembers what was given back.
class FakeTicketPlatform : public platform::TicketPlatform {
public:
    bool Init() override { return true; }
    void Shutdown() override {}
    std::uint32_t RequestTicket(std::span<std::uint8_t> buffer, std::size_t& length) override
    {
        std::ranges::copy(ticket, buffer.begin());
        length = ticket.size();
        return ticket.empty() ? 0 : ++handles;
    }
    void CancelTicket(std::uint32_t handle) override { cancelled.push_back(handle); }
    bool IsRunning() const override { return true; }

    std::vector<std::uint8_t> ticket{0x0A, 0xFF, 0x00, 0x5C};
    std::uint32_t handles = 0;
    std::vector<std::uint32_t> cancelled;
};

TEST_F(AccountLoginTest, TurnsAPlatformTicketIntoThePasswordText)
{
    FakeTicketPlatform store, publisher;
    platform::SetTicketPlatform(platform::TicketPlatformKind::Store, &store);
    platform::SetTicketPlatform(platform::TicketPlatformKind::Publisher, &publisher);
    game.SetLoginMode(1);
    EXPECT_EQ(g_pAccountLogin->GetTicket(), "$Steam_Ticket_0AFF005C");
    EXPECT_EQ(g_pAccountLogin->GetTicket(), "$Steam_Ticket_0AFF005C");
    EXPECT_EQ(store.cancelled, (std::vector<std::uint32_t>{1})) << "the ticket before is given back first";
    g_pAccountLogin->CancelTicket();
    g_pAccountLogin->CancelTicket();
    EXPECT_EQ(store.cancelled, (std::vector<std::uint32_t>{1, 2})) << "once";

    game.SetLoginMode(2);
    EXPECT_EQ(g_pAccountLogin->GetTicket(), "$Nimo_Ticket_0AFF005C");
    publisher.ticket.clear();
    EXPECT_EQ(g_pAccountLogin->GetTicket(), "") << "no ticket, no text";
    EXPECT_EQ(publisher.cancelled, (std::vector<std::uint32_t>{1}));

    game.SetLoginMode(0);
    platform::SetTicketPlatform(platform::TicketPlatformKind::Store, nullptr);
    platform::SetTicketPlatform(platform::TicketPlatformKind::Publisher, nullptr);
}

TEST_F(AccountLoginTest, TheLoginScreenTakesBackItsOwnViewWhenItReturns)
{
    game.SetLoginFlags(0x08);
    g_pAccountLogin->ChooseLoginScene();
    const LoginCameraLayout first = g_pAccountLogin->GetFirstSceneLayout();
    const LoginCameraLayout last = g_pAccountLogin->GetLastSceneLayout();
    g_pAccountLogin->SetCamera(first);
    Call("SetCurrentScreen('login')");
    // The character screen flies to the character's view; Back, or a lost connection, shows the login screen again.
    Call("SetCurrentScreen('charselect')");
    for (const LoginCameraLayout& layout : g_pAccountLogin->GetSceneLayouts())
        g_pAccountLogin->QueueCameraMove(layout);
    for (int frame = 0; frame < 24 * 4; ++frame)
        g_pAccountLogin->UpdateCamera(1.0f / 24.0f);
    ASSERT_EQ(g_pAccountLogin->GetCurrentLayout().distance, last.distance);
    Call("SetCurrentScreen('login')");
    EXPECT_EQ(g_pAccountLogin->GetCurrentLayout().distance, first.distance);
    EXPECT_EQ(g_pAccountLogin->GetCurrentLayout().y, first.y);
    EXPECT_EQ(g_pAccountLogin->GetQueuedMoves(), 0u);
    EXPECT_FLOAT_EQ(g_pAccountLogin->GetCameraTarget()[1], first.y) << "at once";
}

TEST_F(AccountLoginTest, ReturningToTheLoginScreenLogsInAgainOnlyInTaiwanWithTheWholeLaunchersAccount)
{
    RegionCountry region{"TW"};
    std::string& country = region.country;
    ASSERT_NE(g_pLoginParent, nullptr);
    game.LoadLocalization();
    game.SetCommandLineLogin("first", "pw");
    // The first screen is the start, not a return.
    Call("SetCurrentScreen('login')");
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(g_pLoginParent->GetScreenName(), "login");
    EXPECT_EQ(g_pAccountLogin->GetAccountName(), "");

    struct Case {
        const char* country;
        const char* account;
        const char* password;
        bool logsIn;
    };
    // Each row has its own account, so a login by any row shows in the account name.
    const Case cases[] = {
        {"TW", "tw-whole", "pw", true},      {"TW", "tw-nopass", "", false},  {"TW", "", "pw", false},
        {"VN", "vn-whole", "pw", false},     {"SG", "sg-whole", "pw", false}, {"JP", "jp-whole", "pw", false},
        {"ENUS", "enus-whole", "pw", false}, {"TW", "tw-again", "pw", true},
    };
    for (const Case& c : cases) {
        country = c.country;
        game.LoadLocalization();
        ASSERT_TRUE(game.IsCountry(c.country)) << c.country;
        game.SetCommandLineLogin(c.account, c.password);
        const std::string what = std::string(c.country) + " '" + c.account + "' '" + c.password + "'";
        Call("SetCurrentScreen('charselect')");
        EXPECT_EQ(Heard(), "") << what << ": leaving the login screen logs nobody in";
        const std::string before = g_pAccountLogin->GetAccountName();
        Call("SetCurrentScreen('login')");
        EXPECT_EQ(Heard(), c.logsIn ? "OPEN_LOGIN_DIALOG|CANCEL|SYS_LOGIN_GET_SERVER_LIST;" : "") << what;
        EXPECT_EQ(g_pAccountLogin->GetAccountName(), c.logsIn ? std::string(c.account) : before) << what;
        EXPECT_EQ(g_pLoginParent->GetScreenName(), "login") << what;
        Call("DisconnectFromServer()");
        Heard();
    }
}

} // namespace
