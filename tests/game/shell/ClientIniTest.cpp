#include "GameMainFixture.h"

#include "game/interface/ErrorList.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <map>

namespace {

/// The region's files as a test lays them out, in place of the update archive.
class ClientIniTest : public ::testing::Test {
protected:
    ClientIniTest()
    {
        CGameMain::SetRegionFiles(CGameMain::RegionFiles{
            [this](IniFile& ini, std::string_view entry) {
                const auto found = archive.find(std::string(entry));
                return found != archive.end() && ini.LoadData(found->second);
            },
            [this](std::string_view section, std::string_view key, std::string_view fallback) {
                const auto found = imageSwitch.find(std::string(section) + "/" + std::string(key));
                return found != imageSwitch.end() ? found->second : std::string(fallback);
            },
            [this](std::string_view section, std::string_view key) {
                ++serverListLookups;
                const auto found = serverList.find(std::string(section) + "/" + std::string(key));
                return found != serverList.end() ? found->second : std::string();
            },
        });
    }
    ~ClientIniTest() override { CGameMain::SetRegionFiles(std::nullopt); }

    void Localize(std::string_view region, std::string_view settings)
    {
        archive["install.ini"] = "[BOOT]\nselect=" + std::string(region) + "\n";
        archive["localization.ini"] = "[" + std::string(region) + "]\n" + std::string(settings);
        game.LoadLocalization();
    }

    void LoadIni(std::string_view text)
    {
        here.Folder().Write("SkalDev.ini", text);
        game.LoadClientIni("SkalDev.ini");
    }

    InTempFolder here;
    TestGameMain game;
    std::map<std::string, std::string> archive;
    std::map<std::string, std::string> imageSwitch;
    std::map<std::string, std::string> serverList;
    int serverListLookups = 0;
};

} // namespace

TEST_F(ClientIniTest, LocalizationNamesTheRegion)
{
    Localize("enus", "datalanguage=enus\nsavefoldername=Runes\nwindowname=The Game\nIsAutoHashPassword=1\n");
    EXPECT_EQ(game.GetRegion(), "ENUS");
    EXPECT_EQ(game.GetCountry(), "ENUS") << "without a country, the region stands for it";
    EXPECT_EQ(game.GetDataLanguage(), "ENUS");
    EXPECT_EQ(game.GetSaveFolderName(), "Runes");
    EXPECT_EQ(game.GetWindowTitle(), "The Game");

    Localize("tw", "");
    EXPECT_EQ(game.GetRegion(), "TW");
    EXPECT_EQ(game.GetDataLanguage(), "QX");
}

TEST_F(ClientIniTest, CountryRules)
{
    Localize("hg", "country=hg\n");
    EXPECT_TRUE(game.IsCountry("JP"));
    EXPECT_TRUE(game.IsCountry("hg"));
    EXPECT_FALSE(game.IsCountry("TW"));
    EXPECT_FALSE(game.IsWesternRegion());

    Localize("jp", "country=JP\n");
    EXPECT_FALSE(game.IsCountry("HG"));
    EXPECT_TRUE(game.IsCountry("jp"));

    for (const char* western : {"AUS", "ENUS", "DE"}) {
        Localize(western, "");
        EXPECT_TRUE(game.IsWesternRegion()) << western;
    }
    EXPECT_FALSE(game.IsSteamLogin()) << "login mode 0 asks no platform";
}

TEST_F(ClientIniTest, FontFollowsTheDataLanguage)
{
    Localize("vn", "datalanguage=vn\ncountry=TW\n");
    EXPECT_EQ(game.GetFontName(), "fonts\\GAMEFONT_VN.TTF");
    Localize("tw", "datalanguage=tw\ncountry=VN\n");
    EXPECT_EQ(game.GetFontName(), "fonts\\GAMEFONT.TTF");
}

TEST_F(ClientIniTest, ImageLocations)
{
    Localize("sg", "datalanguage=eneu\ncountry=sg\n");
    imageSwitch["WorldMap/ENEU"] = "ENEU";
    imageSwitch["Logo/SG"] = "Asia";
    EXPECT_EQ(game.GetImageLocation("WorldMap"), "QX");
    EXPECT_EQ(game.GetImageLocation("logo"), "Asia");
    EXPECT_EQ(game.GetImageLocation("FightImage"), "");
    EXPECT_EQ(game.GetImageLocation("Tutorial"), "ENEU");
    EXPECT_EQ(game.GetImageLocation("SpecialWords"), "SG");
    EXPECT_EQ(game.GetImageLocation("NoSuchCategory"), "ENEU");
    EXPECT_EQ(game.GetImageLocation(nullptr), "ENEU");
}

TEST_F(ClientIniTest, InterfaceLanguageMustBeOfferedAndKnown)
{
    Localize("eneu", "datalanguage=eneu\nlangselect=DE:Deutsch,FR:Francais,XX:Unknown\n");
    struct Case {
        const char* language;
        const char* result;
    };
    for (const Case& c : {Case{"fr", "FR"}, Case{"it", "DE"}, Case{"XX", "DE"}}) {
        LoadIni(std::string("[Locale]\nLanguage=") + c.language + "\n");
        EXPECT_EQ(game.GetLanguage(), c.result) << c.language;
    }
    LoadIni("[Locale]\nLanguage=XX\n");
    EXPECT_EQ(game.GetLanguage(), "DE") << "offered but unknown: the language stays";
    LoadIni("[Locale]\nIgonerLocalization=1\nLanguage=ru\n");
    EXPECT_EQ(game.GetLanguage(), "RU");
}

TEST_F(ClientIniTest, ChatLogIsNeverOnInKorea)
{
    LoadIni("[ChatLog]\nChatLog=1\n");
    EXPECT_TRUE(game.IsChatLogEnabled());
    Localize("kr", "");
    LoadIni("[ChatLog]\nChatLog=1\n");
    EXPECT_FALSE(game.IsChatLogEnabled());
}

TEST_F(ClientIniTest, LoginEpisodeWithinTheBootConfiguration)
{
    game.GetBootConfig()->loginEpisode = 3;
    LoadIni("[Locale]\nLoginEpisode=5\n");
    EXPECT_EQ(game.GetLoginFlags(), 3);
    LoadIni("[Locale]\nLoginEpisode=-1\n");
    EXPECT_EQ(game.GetLoginFlags(), 3);
    LoadIni("[Locale]\nLoginEpisode=2\n");
    EXPECT_EQ(game.GetLoginFlags(), 3 | 2 << 3) << "the three login switches stay";
}

TEST_F(ClientIniTest, LoginServer)
{
    serverList["Server2/IP"] = "10.1.1.2";
    serverList["Server2/Port"] = "6001";
    LoadIni("[Zone]\nSelect=2\n");
    EXPECT_EQ(game.GetLoginServerAddress(), "10.1.1.2");
    EXPECT_EQ(game.GetLoginServerPort(), 6001);

    serverListLookups = 0;
    LoadIni("[Server]\nQuorvaneInsideTestServer=1\nIP=127.0.0.1\nPort=7001\n");
    EXPECT_EQ(game.GetLoginServerAddress(), "127.0.0.1");
    EXPECT_EQ(game.GetLoginServerPort(), 7001);
    EXPECT_EQ(serverListLookups, 0);
}

TEST_F(ClientIniTest, SwitchesOfTheIni)
{
    game.SetClientVersion("1.0.2.3");
    LoadIni("[Debug]\nSkipVersionCheck=1\n[Server]\nDebugMsg=1\nDisplayMaintainMode=1\nPassGameServerIP=a.b\n"
            "PassGameServerPort=77\n[Path]\nResource=res\n");
    EXPECT_TRUE(game.GetClientVersion().empty());
    EXPECT_TRUE(game.IsDebugMsgEnabled());
    EXPECT_TRUE(game.IsMaintenanceDisplay());
    EXPECT_EQ(game.GetPassGameServerAddress(), "a.b");
    EXPECT_EQ(game.GetPassGameServerPort(), 77);
    EXPECT_EQ(game.GetResourceRoot(), "res");
}

TEST_F(ClientIniTest, ErrorListPositionRoundTrip)
{
    CErrorList& errors = CErrorList::Create();
    errors.MoveTo(40, 60);
    errors.Resize(300, 200);
    game.SaveWindowPos("SkalDev.ini");
    EXPECT_EQ(here.Folder().ReadText("SkalDev.ini"),
              "[ErrorList]\r\nPosX=40\r\nPosY=60\r\nWidth=300\r\nHeight=200\r\n");
    errors.MoveTo(0, 0);
    errors.Resize(1, 1);
    game.LoadClientIni("SkalDev.ini");
    EXPECT_EQ(errors.GetX(), 40);
    EXPECT_EQ(errors.GetY(), 60);
    EXPECT_EQ(errors.GetWidth(), 300);
    EXPECT_EQ(errors.GetHeight(), 200);
    CErrorList::Destroy();
}
