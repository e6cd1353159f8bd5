#include "game/shell/UpdateArchive.h"

#include "ArchiveFixture.h"

#include "platform/files/FileSystem.h"
#include "support/Mutation.h"
#include "support/TempFolder.h"
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using Entries = ArchiveEntries;

/// "update_tw.ini" with a notice address, a download port and three switches of 0, deflated and encrypted with the
/// password "Sixteen-Letters!" by another program. The sizes follow the data, so the header checks the time.
constexpr std::uint8_t kEncryptedArchive[] = {
    0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x09, 0x00, 0x08, 0x00, 0x38, 0xa2, 0x9c, 0x5d, 0xeb, 0x7f, 0x87, 0xc2,
    0x5d, 0x00, 0x00, 0x00, 0x65, 0x00, 0x00, 0x00, 0x0d, 0x00, 0x00, 0x00, 0x75, 0x70, 0x64, 0x61, 0x74, 0x65,
    0x5f, 0x74, 0x77, 0x2e, 0x69, 0x6e, 0x69, 0x58, 0xd9, 0xac, 0x03, 0x38, 0xfe, 0x2d, 0xfc, 0x3c, 0xe2, 0xd9,
    0xff, 0x65, 0x6e, 0xfc, 0xdc, 0xc6, 0xe6, 0x2d, 0x37, 0x99, 0x4e, 0xb3, 0x29, 0xf2, 0xd3, 0xb1, 0x26, 0x70,
    0x8c, 0x11, 0xdc, 0x5f, 0xa6, 0x81, 0x2f, 0x51, 0x70, 0x6e, 0x67, 0xd7, 0x01, 0xc8, 0x85, 0x12, 0x8b, 0xc1,
    0xf0, 0x41, 0x6e, 0xdc, 0xe0, 0xdd, 0x31, 0x0c, 0x02, 0x8b, 0x0a, 0x81, 0x26, 0xe3, 0x68, 0xa3, 0xd8, 0xe1,
    0xff, 0xf3, 0x87, 0x05, 0x40, 0xbd, 0x69, 0xf7, 0x31, 0x57, 0x5d, 0xe3, 0x95, 0x89, 0x82, 0x45, 0xdd, 0x6f,
    0x76, 0x24, 0x15, 0xa2, 0x3d, 0x31, 0xf7, 0x4b, 0x8d, 0x99, 0x50, 0x4b, 0x07, 0x08, 0xeb, 0x7f, 0x87, 0xc2,
    0x5d, 0x00, 0x00, 0x00, 0x65, 0x00, 0x00, 0x00, 0x50, 0x4b, 0x01, 0x02, 0x1e, 0x03, 0x14, 0x00, 0x09, 0x00,
    0x08, 0x00, 0x38, 0xa2, 0x9c, 0x5d, 0xeb, 0x7f, 0x87, 0xc2, 0x5d, 0x00, 0x00, 0x00, 0x65, 0x00, 0x00, 0x00,
    0x0d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xa4, 0x81, 0x00, 0x00, 0x00, 0x00,
    0x75, 0x70, 0x64, 0x61, 0x74, 0x65, 0x5f, 0x74, 0x77, 0x2e, 0x69, 0x6e, 0x69, 0x50, 0x4b, 0x05, 0x06, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x3b, 0x00, 0x00, 0x00, 0x98, 0x00, 0x00, 0x00, 0x00, 0x00};

class UpdateArchiveTest : public testing::Test {
protected:
    UpdateArchiveTest() { unsetenv(UpdateArchive::kPasswordVariable); }
    ~UpdateArchiveTest() override { unsetenv(UpdateArchive::kPasswordVariable); }

    BootConfig Read(const Entries& entries)
    {
        WriteArchive(path, entries);
        BootConfig config;
        ReadBootConfig(config, path);
        return config;
    }

    TempFolder folder;
    std::string path = folder.Path("update.inf");
};

TEST_F(UpdateArchiveTest, TakesTheRegionsFilesByCountryAndTheCrashTextsByLanguage)
{
    const BootConfig config = Read({
        {"install.ini", "[BOOT]\nselect=eu\n"},
        {"Localization.INI", "[eu]\ncountry=DE\nlanguage=ENEU\n"},
        {"update_DE.ini", "[CrashRpt]\nSavePath=ab\nIP=reports\n[BOOT]\nNoticeURL=https://notice\n"
                          "DownloadPort=8080\nDisableVoice=1\nWebBrowserWidth=abc\nLoginEpisode=3\n"
                          "EnableZShop=1\nZShopURL=https://shop/?s=[$SESSIONID]\nZShopLoadingURL=https://shop/wait\n"},
        {"update_ENEU.ini", "[BOOT]\nNoticeURL=wrong\n"},
        {"serverlist_DE.ini", "[BOOT]\nIP=127.0.0.1\n"},
        {"crash_ENEU.ini", "[CrashString]\ntitle=Oops\n"},
        {"version.ini", "[BOOT]\nCurrent_Version=1.2.3\n"},
    });
    EXPECT_EQ(config.noticeUrl, "https://notice");
    EXPECT_EQ(config.crashReportServer, "reports");
    EXPECT_EQ(config.crashReportSavePath, ""); // two characters are too few to be kept
    EXPECT_EQ(config.downloadPort, 8080);
    EXPECT_EQ(config.disableVoice, 1);
    EXPECT_EQ(config.loginEpisode, 3);
    EXPECT_EQ(config.webBrowserWidth, 0); // not a number
    EXPECT_EQ(config.webBrowserHeight, 660);
    EXPECT_EQ(config.enableZShop, 1);
    EXPECT_EQ(config.zShopUrl, "https://shop/?s=[$SESSIONID]");
    EXPECT_EQ(config.zShopLoadingUrl, "https://shop/wait");
    EXPECT_EQ(config.currentVersion, "1.2.3");

    ServerListIni().SetSection("BOOT");
    EXPECT_EQ(ServerListIni().GetStr("IP"), "127.0.0.1");
    CrashTextIni().SetSection("CrashString");
    EXPECT_EQ(CrashTextIni().GetStr("title"), "Oops");
}

TEST_F(UpdateArchiveTest, WithoutASelectionTheRegionIsTw)
{
    const BootConfig config = Read({
        {"update_tw.ini", "[BOOT]\nVersionURL=http://version\n[CrashRpt]\nSavePath=abc\n"},
    });
    EXPECT_EQ(config.versionUrl, "http://version");
    EXPECT_EQ(config.crashReportSavePath, "abc");
    EXPECT_EQ(config.currentVersion, "can't get veriosn");
}

TEST_F(UpdateArchiveTest, DecryptsWithThePasswordOfItsSettingAndAWrongOneLeavesEveryDefault)
{
    platform::ReplaceFile(path, kEncryptedArchive);
    setenv(UpdateArchive::kPasswordVariable, "Sixteen-Letters!", 1);
    BootConfig config;
    ReadBootConfig(config, path);
    EXPECT_EQ(config.noticeUrl, "http://notice");
    EXPECT_EQ(config.downloadPort, 8080);

    for (const char* password : {"Sixteen-Letters?", ""}) {
        setenv(UpdateArchive::kPasswordVariable, password, 1);
        BootConfig wrong;
        ReadBootConfig(wrong, path);
        EXPECT_EQ(wrong.noticeUrl, "") << password;
        EXPECT_EQ(wrong.downloadPort, 80);
        EXPECT_EQ(wrong.disableVoice, 1);
    }

    BootConfig missing;
    ReadBootConfig(missing, folder.Path("none.inf"));
    EXPECT_EQ(missing.currentVersion, "can't get veriosn");
}

TEST_F(UpdateArchiveTest, ReadsSingleEntriesForOtherParts)
{
    WriteArchive(path, {{"SkalDev.ini", "[Login]\nIP=192.0.2.1\n"}});
    IniFile ini;
    EXPECT_TRUE(ReadArchiveEntry(ini, "skaldev.ini", path));
    ini.SetSection("Login");
    EXPECT_EQ(ini.GetStr("IP"), "192.0.2.1");
    EXPECT_FALSE(ReadArchiveEntry(ini, "missing.ini", path));
}

TEST_F(UpdateArchiveTest, SurvivesDamagedArchives)
{
    setenv(UpdateArchive::kPasswordVariable, "Sixteen-Letters!", 1);
    ForEachDamagedCopy(kEncryptedArchive, [&](std::span<const std::uint8_t> damaged) {
        platform::ReplaceFile(path, damaged);
        BootConfig config;
        ReadBootConfig(config, path);
        // A damaged entry is refused whole: its check sum does not match.
        EXPECT_TRUE(config.downloadPort == 8080 || config.downloadPort == BootConfig().downloadPort)
            << config.downloadPort;
    });
}

} // namespace
