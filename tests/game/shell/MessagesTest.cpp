#include "GameMainFixture.h"

#include "game/interface/ErrorList.h"
#include "game/packets/NetGlobal.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "platform/files/FileSystem.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"
#include "support/interface/ScriptProbe.h"
#include "ui/lua/Scripts.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

/// A game main object with an interface whose world layout writes down every message event it hears.
class MessagesTest : public ::testing::Test {
protected:
    MessagesTest()
    {
        game.InstallInterface(
            std::make_unique<InterfaceManager>(engine.Resources().GetRootPath(), nullptr, InterfaceWindowTable{}));
        engine.AddFile("Interface/WorldXml/worldxml.toc", "Listener.xml\n");
        engine.AddFile(
            "Interface/WorldXml/Listener.xml",
            ListenerLayout("WARNING_MESSAGE SYSTEM_MESSAGE ScrollBannerMessage ShowMessageDialog PLAYTIME_QOUTA_NOTIFY "
                           "CLOSE_WINDOW SYS_WINDOWS_RESIZE PLAYER_EXP_CHANGED PLAYER_ABILITY_CHANGED "
                           "PLAYER_INVENTORY_CHANGED PLAYER_SKILLED_CHANGED PLAYER_BAG_CHANGED",
                           R"(heard = (heard or "") .. event .. "=" .. tostring(arg1) .. ";")"));
    }

    InterfaceManager& Manager() { return *game.GetInterfaceManager(); }

    void EnterWorld() { LoadWorldInterface(Manager()); }

    std::string Global(const char* name)
    {
        lua_State* lua = Manager().GetLuaState();
        lua_getglobal(lua, name);
        const char* value = lua_tostring(lua, -1);
        std::string text = value != nullptr ? value : "<nil>";
        lua_pop(lua, 1);
        return text;
    }

    InTempFolder here; ///< where the interface saves its variables
    RunningEngine engine;
    TestGameMain game;
};

} // namespace

TEST_F(MessagesTest, WarningsBeforeTheWorldInterfaceAreDropped)
{
    game.SendWarningMessage("too early");
    game.SendSystemMessage("too early");
    EXPECT_EQ(Global("arg1"), "<nil>");
}

TEST_F(MessagesTest, EachMessageRaisesItsEventWithTheText)
{
    EnterWorld();
    game.SendWarningMessage(nullptr);
    game.SendWarningMessage("Out of range");
    game.SendScrollBanner("The gates open");
    game.ShowMessageDialog("Really?");
    game.SendPlaytimeQuotaNotify("One hour left");
    EXPECT_EQ(Global("heard"), "WARNING_MESSAGE=Out of range;ScrollBannerMessage=The gates open;"
                               "ShowMessageDialog=Really?;PLAYTIME_QOUTA_NOTIFY=One hour left;");
}

TEST_F(MessagesTest, FormatsFromTheStringTableCannotMisreadTheirValues)
{
    EnterWorld();
    game.SendSystemMessageF("%s has %d", "Ann", 5);
    const std::string longName(3000, 'n');
    game.SendSystemMessageF("%s!", longName.c_str());
    EXPECT_EQ(Global("heard"), "SYSTEM_MESSAGE=Ann has 5;SYSTEM_MESSAGE=" + longName.substr(0, 1024) + "!;")
        << "a long text cannot overrun the message; the formatter keeps 1024 bytes of a text";

    // A format that a server replaced, with conversions that do not match the values: nothing is read that was not
    // given, and a conversion without a value stays as it was written.
    lua_pushnil(Manager().GetLuaState());
    lua_setglobal(Manager().GetLuaState(), "heard");
    game.SendSystemMessageF("%d %s %s %n", "Ann", 5);
    EXPECT_EQ(Global("heard").substr(0, 18), "SYSTEM_MESSAGE=Ann");
    EXPECT_TRUE(Global("heard").ends_with(" %s %n;")) << Global("heard");
}

TEST_F(MessagesTest, ZonePKFlagSpeaksOnlyOfAChange)
{
    EnterWorld();
    game.SetZonePKFlag(true);
    game.SetZonePKFlag(true);
    game.SetZonePKFlag(false);
    EXPECT_TRUE(game.GetZonePKFlag() == false);
    EXPECT_EQ(Global("heard"), "SYSTEM_MESSAGE=|cff00ff00|r;SYSTEM_MESSAGE=|cffff0000|r;");
}

TEST_F(MessagesTest, ClosingInTheWorldAsksTheInterface)
{
    CErrorList::Create();
    Manager().SetMode(InterfaceManager::Mode::Login);
    EXPECT_EQ(game.WndProc({nullptr, platform::MessageId::Close}), 0) << "on the login screen the device closes";
    EXPECT_TRUE(here.Folder().Exists("SkalDev.ini")) << "the error list's place is saved in every case";

    EnterWorld();
    EXPECT_EQ(game.WndProc({nullptr, platform::MessageId::Close}), 1);
    EXPECT_EQ(Global("heard"), "CLOSE_WINDOW=nil;") << "the scripts answer with their own exit dialog";
    CErrorList::Destroy();
}

TEST_F(MessagesTest, PlayTimeQuotaIsAnnouncedAtItsMarks)
{
    EnterWorld();
    std::int32_t& quota = CNetGlobal::GetPlayerRole().Store().PlayTimeQuota;
    const auto notices = [this] {
        const std::string heard = Global("heard");
        std::size_t count = 0;
        for (std::size_t at = heard.find("PLAYTIME_QOUTA_NOTIFY"); at != std::string::npos;
             at = heard.find("PLAYTIME_QOUTA_NOTIFY", at + 1))
            ++count;
        return count;
    };
    game.SetElapsed(1.0f);
    quota = 241 * 60;
    game.InWorldUpdate();
    EXPECT_EQ(notices(), 0u);
    quota = 240 * 60;
    game.InWorldUpdate();
    quota = 240 * 60 - 30;
    game.InWorldUpdate();
    EXPECT_EQ(notices(), 1u) << "240 minutes, rounded up, are told once";

    quota = 0;
    game.InWorldUpdate();
    EXPECT_EQ(notices(), 2u);
    game.SetElapsed(899.0f);
    game.InWorldUpdate();
    EXPECT_EQ(notices(), 2u);
    game.SetElapsed(2.0f);
    game.InWorldUpdate();
    EXPECT_EQ(notices(), 3u) << "an exhausted quota is told again every 900 seconds";
    CNetGlobal::GetPlayerRole().Reset();
}

TEST_F(MessagesTest, ANewJobChangesExperienceAbilitiesAndSkills)
{
    EnterWorld();
    CNetGlobal::OnRoleChanged(nullptr, RoleUpdateEvent{RoleUpdateEvent::kJob});
    std::string expected = "PLAYER_EXP_CHANGED=nil;PLAYER_ABILITY_CHANGED=nil;";
    for (int slot = 0; slot < 22; ++slot)
        expected += "PLAYER_INVENTORY_CHANGED=" + std::to_string(slot) + ";";
    expected += "PLAYER_SKILLED_CHANGED=" + std::to_string(21) + ";";
    EXPECT_EQ(Global("heard"), expected);
}

namespace {

sample::GameDataSet VipTexts()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.SetString("SYS_VIP", "VIP");
    data.SetString("SYS_VIP_INVALID", "VIP ended");
    return data;
}

/// A game main object with the chat window, whose system lines a listener writes down.
class VipTest : public ::testing::Test {
protected:
    VipTest() : folder(VipTexts())
    {
        // The game data has a folder of its own; the interface's files go where the resources are read from.
        const std::string folder = engine.Resources().GetRootPath() + "Interface/WorldXml";
        platform::CreateFolders(folder);
        platform::ReplaceFile(folder + "/worldxml.toc", "Listener.xml\n");
        platform::ReplaceFile(folder + "/Listener.xml",
                              ListenerLayout("CHAT_MSG_SYSTEM", R"(heard = (heard or "") .. tostring(arg1) .. ";")"));
        game.InstallInterface(std::make_unique<InterfaceManager>(
            engine.Resources().GetRootPath(), nullptr, InterfaceWindowTable{{}, {&MakeInterfaceWindow<CChatFrame>}}));
        LoadWorldInterface(*game.GetInterfaceManager());
        game.SetElapsed(1.0f);
    }
    ~VipTest() override { CNetGlobal::GetPlayerRole().Reset(); }

    std::string Heard()
    {
        lua_State* lua = game.GetInterfaceManager()->GetLuaState();
        lua_getglobal(lua, "heard");
        const char* value = lua_tostring(lua, -1);
        std::string text = value != nullptr ? value : "";
        lua_pop(lua, 1);
        return text;
    }

    InTempFolder here;
    RunningEngine engine;
    GameDataFolder folder;
    TestGameMain game;
};

} // namespace

TEST_F(VipTest, VipIsAnnouncedOnceAfterItBeginsAndItsEndIsToldByTheServersTimeInItsZone)
{
    // Day 25570 is 1970-01-02: 86400 seconds, less the server's two hours.
    CNetGlobal::GetPlayerRole().Store().VipEndDate = 25570.0;
    game.SetServerTime(86400 - 7200 - 1, 2);
    game.InWorldUpdate();
    EXPECT_EQ(Heard(), "") << "told the update after it begins";
    game.InWorldUpdate();
    game.InWorldUpdate();
    EXPECT_EQ(Heard(), "VIP;");

    game.SetServerTime(86400 - 7200, 2);
    game.InWorldUpdate();
    EXPECT_EQ(Heard(), "VIP;VIP ended;");
    game.InWorldUpdate();
    EXPECT_EQ(Heard(), "VIP;VIP ended;") << "an end is told once";
}
