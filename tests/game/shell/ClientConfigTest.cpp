#include "game/shell/ClientConfig.h"

#include "engine/core/Settings.h"
#include "platform/files/FileSystem.h"
#include "support/TempFolder.h"
#include "util/Ini.h"

#include <gtest/gtest.h>

namespace {

class ClientConfigTest : public testing::Test {
protected:
    std::string Text() const
    {
        const auto bytes = platform::ReadWholeFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

    float Float(std::string_view name) const { return settings->GetSettingOr(name, -1.0f); }
    std::int32_t Integer(std::string_view name) const { return settings->GetSettingOr(name, std::int32_t{-1}); }

    TempFolder folder;
    std::string path = folder.Path("client.config.ini");
    SkRef<CSkEngine_Settings> settings = SkNew<CSkEngine_Settings>();
};

TEST_F(ClientConfigTest, WritesTheKeysInTheirOrderWithTheViewDistanceLessFiveHundred)
{
    settings->SetSetting("world:view distance", 2300.0f);
    settings->SetSetting("audioFX:music volume", 0.25f);
    ClientDisplayConfig display;
    display.windowed = true;
    display.windowedWidth = 800;
    WriteClientConfigFile(CIni(path), *settings, display);

    const std::string text = Text();
    // Integers as decimals, switches as 0 or 1, floats with six decimals; a missing setting is its fallback.
    EXPECT_NE(text.find("[display]\r\nwindowed width=800\r\nwindowed height=768\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("windowed mode=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("view distance=1800.000000\r\ncamera distance=70.000000\r\n"), std::string::npos);
    EXPECT_NE(text.find("music volume=0.250000\r\n"), std::string::npos);
    EXPECT_NE(text.find("rtlightmap size=256\r\n"), std::string::npos);
    EXPECT_NE(text.find("[voice chat]\r\nenable=0\r\nmic mute=0\r\nmic mode=1\r\n"), std::string::npos);
}

TEST_F(ClientConfigTest, ReadingAddsFiveHundredToTheViewDistanceAndNeverSwitchesTheLightMapOn)
{
    folder.Write("client.config.ini", "[display]\r\nwindowed mode=1\r\nwindowed width=1280\r\n"
                                      "[visual detail]\r\nview distance=1000\r\nrtlightmap enable=1\r\n"
                                      "rtlightmap size=512\r\ncamera distance=42.5\r\n");
    settings->SetSetting("RTLightMap:texture size", std::int32_t{128});
    ClientDisplayConfig display;
    EXPECT_TRUE(ReadClientConfigFile(CIni(path), *settings, display));

    EXPECT_EQ(Float("world:view distance"), 1500.0f);
    EXPECT_EQ(Integer("RTLightMap:enable"), 0);
    EXPECT_EQ(Integer("RTLightMap:texture size"), 128);
    EXPECT_TRUE(display.windowed);
    EXPECT_EQ(display.windowedWidth, 1280);
    EXPECT_EQ(display.windowedHeight, 768);
    EXPECT_EQ(display.cameraDistance, 42.5f);
    // Keys that the file lacks take their fallback when the setting does not exist.
    EXPECT_EQ(Integer("vivox:mic vol"), 30);
    EXPECT_EQ(Float("audioFX:music frequency"), 50.0f);
}

TEST_F(ClientConfigTest, WithoutAFileTheViewDistanceRisesByFiveHundredAndThereIsNoDisplaySection)
{
    settings->SetSetting("world:view distance", 2000.0f);
    ClientDisplayConfig display;
    EXPECT_FALSE(ReadClientConfigFile(CIni(path), *settings, display));
    EXPECT_EQ(Float("world:view distance"), 2500.0f);
}

TEST_F(ClientConfigTest, AnIntegerAtTheTopOfTheRangeComesBackAtTheTopOfTheRange)
{
    // The settings hand integers back as floats, and the largest come back as 2^31, one beyond the int's range.
    folder.Write("client.config.ini", "[visual detail]\r\nterrain detail class=2147483647\r\n");
    ClientDisplayConfig display;
    ReadClientConfigFile(CIni(path), *settings, display);
    EXPECT_EQ(Integer("terrain:detail class"), 2147483647);
    WriteClientConfigFile(CIni(path), *settings, display);
    EXPECT_NE(Text().find("terrain detail class=2147483647\r\n"), std::string::npos) << Text();
    ReadClientConfigFile(CIni(path), *settings, display);
    EXPECT_EQ(Integer("terrain:detail class"), 2147483647);
}

TEST_F(ClientConfigTest, WritingAndReadingBackKeepsTheSettings)
{
    settings->SetSetting("world:view distance", 1750.0f);
    settings->SetSetting("shadow:detail level", std::int32_t{1});
    settings->SetSetting("glowFX:enable", std::int32_t{0});
    ClientDisplayConfig written;
    written.fullScreenWidth = 1600;
    written.disableMemoryWarning = 1;
    WriteClientConfigFile(CIni(path), *settings, written);

    const SkRef<CSkEngine_Settings> fresh = SkNew<CSkEngine_Settings>();
    ClientDisplayConfig read;
    EXPECT_TRUE(ReadClientConfigFile(CIni(path), *fresh, read));
    EXPECT_EQ(fresh->GetSettingOr("world:view distance", 0.0f), 1750.0f);
    EXPECT_EQ(fresh->GetSettingOr("shadow:detail level", std::int32_t{-1}), 1);
    EXPECT_EQ(fresh->GetSettingOr("glowFX:enable", std::int32_t{-1}), 0);
    EXPECT_EQ(read.fullScreenWidth, 1600);
    EXPECT_EQ(read.disableMemoryWarning, 1);
}

TEST(DevicePresetTest, ListsCardsByTheirIdTextsInLowerCaseAndTheFirstLineWins)
{
    const auto presets = ReadDevicePresets("0x10DE,0x0402,Some Card,6\r\n"
                                           "\n"
                                           "0x10de,0x0402,Again,2\n"
                                           "0x1002,0x9400,Three\r"
                                           "0x1002,0x9500,Card,3,extra\n"
                                           "0x8086,0x2a42,Integrated,1");
    EXPECT_EQ(presets.size(), 2u);
    EXPECT_EQ(FindDevicePreset(presets, 0x10de, 0x402), 6);
    EXPECT_EQ(FindDevicePreset(presets, 0x8086, 0x2a42), 1);
    // Unknown cards, and lines of three or five fields, give preset 5.
    EXPECT_EQ(FindDevicePreset(presets, 0x1002, 0x9400), 5);
    EXPECT_EQ(FindDevicePreset(presets, 0x1002, 0x9500), 5);
    EXPECT_EQ(FindDevicePreset({}, 0x10de, 0x402), 5);
}

TEST(DevicePresetTest, SetsTheRowsOfItsColumnAndWhatEveryPresetShares)
{
    struct Case {
        std::int32_t preset;
        float viewDistance;
        std::int32_t terrainClass;
        std::int32_t paperdollLevel;
        std::int32_t quality; ///< -1: not set
    };
    const Case cases[] = {
        {1, 1000.0f, 0, 2, -1}, {3, 1500.0f, 2, 1, -1}, {5, 2000.0f, 3, 1, 2}, {6, 2300.0f, 3, 0, -1}};
    for (const Case& test : cases) {
        const SkRef<CSkEngine_Settings> settings = SkNew<CSkEngine_Settings>();
        ApplyDevicePresetSettings(*settings, test.preset, 2'000'000'000);
        EXPECT_EQ(settings->GetSettingOr("world:view distance", 0.0f), test.viewDistance) << test.preset;
        EXPECT_EQ(settings->GetSettingOr("terrain:detail class", std::int32_t{-1}), test.terrainClass);
        EXPECT_EQ(settings->GetSettingOr("paperdoll:max mip level", std::int32_t{-1}), test.paperdollLevel);
        EXPECT_EQ(settings->GetSettingOr("display:quality", std::int32_t{-1}), test.quality);
        EXPECT_EQ(settings->GetSettingOr("texture:max detail level", std::int32_t{-1}), 4);
    }

    const SkRef<CSkEngine_Settings> outside = SkNew<CSkEngine_Settings>();
    ApplyDevicePresetSettings(*outside, 7, 999'999'999);
    EXPECT_EQ(outside->GetSettingOr("world:view distance", -1.0f), -1.0f);
    EXPECT_EQ(outside->GetSettingOr("distortFX:enable", std::int32_t{-1}), 1);
    EXPECT_EQ(outside->GetSettingOr("texture:max detail level", std::int32_t{-1}), 3);
    EXPECT_EQ(outside->GetSettingOr("texture:min texture size", std::int32_t{-1}), 256);
    EXPECT_EQ(outside->GetSettingOr("audioFX:ambience volume", -1.0f), 0.5f);
}

} // namespace
