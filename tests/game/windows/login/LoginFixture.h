#pragma once

#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/login/Login.h"
#include "game/shell/GameMain.h"
#include "net/session/CliNetTavik.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/TempFolder.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"
#include "support/interface/ScriptProbe.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

/// A game main object that the login tests can put in any region.
class LoginGameMain : public CGameMain {
public:
    void InstallInterface(std::unique_ptr<InterfaceManager> manager) { m_interface.manager = std::move(manager); }
    void SetClock(double seconds) { m_frame.clock = seconds; }
};

/// Lets a test put realms and characters into the login module, as its servers would.
struct LoginModuleState : CNetCli_Login {
    using CNetCli_Login::Characters;
    static std::vector<RealmEntry>& Realms() { return s_realms; }
};

/// The connection manager that a switch login goes through, made once for the test program as the network start-up
/// makes it.
inline void StartMainManagerOnce()
{
    static const bool started = [] {
        CNetGlobal::GetMainManager().Init();
        return true;
    }();
    (void)started;
}

/// The sample's game data with the texts that the login screens show, each text its own key.
inline sample::GameDataSet LoginGameData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (const char* key :
         {"SYS_LOGIN_WAIT_DISCONNECT", "SYS_LOGIN_GET_SERVER_LIST", "SYS_LOGIN_VERSION_INCORRECT",
          "SYS_LOGIN_UNKNOW_ERROR", "SYS_LOGIN_CONNECT_FAIL", "SYS_LOGFAILED_BANNED", "SYS_LOGFAILED_FREEZE_SELF",
          "SYS_LOGIN_PASSWORLD_FAIL", "SYS_SERVERLIST_FAIL_FREEZE_OTHER3", "SYS_SERVERLIST_FAIL_CONNECTFAILED",
          "SYS_SERVERLIST_FAIL_UNKNOW", "SYS_SERVERLIST_FAIL_COMMLOCK", "SYS_CONNECT_GAMESERVER",
          "SYS_CREATEROLE_ROLE_EXIST", "SYS_LOGIN_ROLEEXIST", "SYS_LOAD_CHARACTER_DATA", "ENTER_WORLD_PROMPT",
          "SYS_SERVERLIST_FAIL_ACCOUNT", "NetLogFailed_SrvDisconnect"})
        data.SetString(key, key);
    data.SetString("SYS_LOGFAILED_FREEZE_SELF_WITH_TIME", "locked for %d minutes");
    data.SetString("SYS_LOGIN_PASSWORLD_FAIL_WITH_ERROR_COUNT", "%d of %d, %d minutes");
    data.SetString("SYS_LOGIN_WAITINGQUEUE", "place %d");
    data.SetString("SYS_GIVE_TEXT", "Gifts:");
    // The second race's two models; the third race's is missing.
    data.Add(ObjectKind::NPC, 1002, "Second race, male");
    data.Add(ObjectKind::NPC, 1003, "Second race, female");
    return data;
}

/// Runs in a folder of its own with an engine, the login texts, a game main object, and an interface manager with
/// the four login windows and a login interface whose listener writes down every login event with its arguments.
class LoginFixture : public ::testing::Test {
protected:
    LoginFixture()
    {
        g_pGameMain = &game;
        AddFile("interface/LoginXML/LoginXML.toc", "Listener.xml\n");
        AddFile(
            "interface/LoginXML/Listener.xml",
            ListenerLayout("OPEN_LOGIN_DIALOG CLOSE_LOGIN_DIALOG SET_LOGIN_SCREEN SERVER_LIST_UPDATE OPEN_SERVER_LIST "
                           "LOGIN_PASSWORD_FAILED PASSWORD_HIDE ADJUST_DISPLAY CONFIRM_PASSWORD_FAILED CONFIRM_CAPTCHA "
                           "CONFIRM_CAPTCHA_OK CHARACTER_CREATE_SUCCESS CHARACTER_CREATE_FAILED LOGIN_LOCK_CHARACTER "
                           "UPDATE_SELECTED_CHARACTER VALID_TIME_ERROR LINK_ACTIVATE_WEB",
                           R"(heard = (heard or "") .. event
      for i = 1, 2 do heard = heard .. "|" .. tostring(_G["arg" .. i]) end
      heard = heard .. ";"
      arg1 = nil arg2 = nil)"));
        auto made = std::make_unique<InterfaceManager>(folder.Path(), nullptr);
        manager = made.get();
        game.InstallInterface(std::move(made));
        manager->SetMode(InterfaceManager::Mode::Login);
        EXPECT_TRUE(manager->LoadLoginUi(800, 600));
        Heard();
    }

    ~LoginFixture() override
    {
        LoginModuleState::Realms().clear();
        game.InstallInterface(nullptr);
        g_pGameMain = nullptr;
    }

    /// A loose file of the installation, which is the game data's folder.
    void AddFile(const std::string& name, std::string_view text)
    {
        const std::string path = folder.Path() + "/" + name;
        platform::CreateFolders(path.substr(0, path.rfind('/')));
        platform::ReplaceFile(path, text);
    }

    /// What the listener heard since the last call.
    std::string Heard() { return TakeGlobalText(manager->GetLuaState()); }

    /// Runs the text and gives what it returns, each value through tostring and joined by blanks.
    std::string Call(const std::string& text) { return CallLua(manager->GetLuaState(), text); }

    InTempFolder here;
    RunningEngine engine;
    GameDataFolder folder{LoginGameData()};
    LoginGameMain game;
    InterfaceManager* manager = nullptr;
};
