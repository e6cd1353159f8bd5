#include "GameMainFixture.h"

#include <gtest/gtest.h>

namespace {

const std::array<std::uint8_t, 4> kDefaultFlags{0xD6, 0x7C, 0x55, 0x04};

} // namespace

TEST(GameSettingsTest, NewRecordHoldsTheDefaultsAndCountsAsSent)
{
    TestGameMain game;
    EXPECT_EQ(game.GetGameSettings().flags, kDefaultFlags);
    EXPECT_EQ(game.GetGameSettings().words, (std::array<std::int32_t, 3>{}));
    EXPECT_EQ(game.GetSentGameSettings(), game.GetGameSettings());
    EXPECT_TRUE(game.GetMouseMoveEnable());
    EXPECT_FALSE(game.GetAllSCTVisible());
    EXPECT_TRUE(game.IsAutoOpenGoodsPack());
    EXPECT_FALSE(game.IsHideOtherPlayerEffect());
}

TEST(GameSettingsTest, SettersReachTheirOwnBits)
{
    TestGameMain game;
    game.SetHideOtherPlayerEffect(true); // 3.4
    game.SetAutoTakeLoot(true);          // 2.7
    game.SetMouseMoveEnable(false);      // 0.4
    game.SetLastAccountState(true);      // 1.1
    EXPECT_EQ(game.GetGameSettings().flags, (std::array<std::uint8_t, 4>{0xC6, 0x7E, 0xD5, 0x14}));
}

TEST(GameSettingsTest, ResetRestoresTheDefaults)
{
    TestGameMain game;
    game.SetAggroPrompt(true);
    game.SetHideOtherPlayerEffect(true);
    game.SetCameraReverseEnable(true);
    game.SetMouseMoveEnable(false);
    game.SetServerSaveClientData(true);
    game.ResetGameSettings();
    EXPECT_EQ(game.GetGameSettings().flags, kDefaultFlags);
}

TEST(GameSettingsTest, FileKeysAndTheirOrder)
{
    InTempFolder here;
    TestGameMain game;
    game.SaveGameSettings();
    // A new file, written key by key in this order, with the misspelt keys that existing files hold.
    EXPECT_EQ(here.Folder().ReadText("GameSettings.ini"), "[Game]\r\n"
                                                          "MouseMove=1\r\n"
                                                          "NpcTitle=1\r\n"
                                                          "DisableTitleHide=0\r\n"
                                                          "PlayerTitle=1\r\n"
                                                          "SelfTitleVisible=1\r\n"
                                                          "SelfCastState=1\r\n"
                                                          "TitleVisible=1\r\n"
                                                          "GuildVisible=1\r\n"
                                                          "TitleIconVisible=1\r\n"
                                                          "CameraReverse=0\r\n"
                                                          "LButtonCancelButton=1\r\n"
                                                          "RButtonCancelButton=0\r\n"
                                                          "LButtonCameraRotateEnalbe=1\r\n"
                                                          "CameraFollowEnalbe=0\r\n"
                                                          "NPCTalkDisplayDiable=1\r\n"
                                                          "CameraSelectTarget=0\r\n"
                                                          "PlayLootMotion=1\r\n"
                                                          "ChatDisplayClassColor=0\r\n"
                                                          "AutoTakeLoot=0\r\n"
                                                          "AggroPrompt=0\r\n"
                                                          "AutoOpenGoodsPack=1\r\n"
                                                          "HideOtherPlayerEffect=0\r\n");
}

TEST(GameSettingsTest, LoadingReadsEachKeyWithTheCurrentValueAsDefault)
{
    InTempFolder here;
    here.Folder().Write("GameSettings.ini", "[Game]\r\nMouseMove=yes\r\nNpcTitle=0\r\n");
    TestGameMain game;
    game.SetMouseMoveEnable(false);
    game.LoadGameSettings();
    EXPECT_TRUE(game.GetMouseMoveEnable());
    EXPECT_FALSE(game.GetNPCTitleVisible());
    std::array<std::uint8_t, 4> expected = kDefaultFlags;
    expected[0] &= static_cast<std::uint8_t>(~0x02);
    EXPECT_EQ(game.GetGameSettings().flags, expected);
}

TEST(GameSettingsTest, HowATextReadsAsAnOption)
{
    const std::pair<const char*, bool> cases[] = {
        {"TRUE", true}, {"Yes", true}, {"7", true}, {"1", true}, {"abc", false}, {"0", false},
    };
    for (const bool before : {false, true}) {
        for (const auto& [text, on] : cases) {
            InTempFolder here;
            here.Folder().Write("GameSettings.ini", std::string("[Game]\nAutoTakeLoot=") + text + "\n");
            TestGameMain game;
            game.SetAutoTakeLoot(before);
            game.LoadGameSettings();
            EXPECT_EQ(game.IsAutoTakeLoot(), on) << text;
        }
        InTempFolder here;
        here.Folder().Write("GameSettings.ini", "[Game]\nAutoTakeLoot=\n");
        TestGameMain game;
        game.SetAutoTakeLoot(before);
        game.LoadGameSettings();
        EXPECT_EQ(game.IsAutoTakeLoot(), before) << "an empty entry keeps the current value";
    }
}

TEST(GameSettingsTest, UploadsWaitTenSecondsUnlessForced)
{
    TestGameMain game;
    game.SetClock(100.0);
    game.SyncGameSettingsToServer(true);
    EXPECT_EQ(game.GetSentGameSettings(), game.GetGameSettings()) << "nothing changed: nothing to send";

    game.SetAggroPrompt(true);
    game.SyncGameSettingsToServer(true);
    EXPECT_EQ(game.GetSentGameSettings(), game.GetGameSettings());

    game.SetAggroPrompt(false);
    game.SetClock(109.0);
    game.SyncGameSettingsToServer(false);
    EXPECT_NE(game.GetSentGameSettings(), game.GetGameSettings());
    game.SetClock(110.5);
    game.SyncGameSettingsToServer(false);
    EXPECT_EQ(game.GetSentGameSettings(), game.GetGameSettings());
}
