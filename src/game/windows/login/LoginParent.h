#pragma once

#include "game/interface/InterfaceBase.h"

#include <string>

/// The switcher between the screens of the login interface ("login", "charselect" and the others that its scripts
/// know), with a few questions that any login screen asks. One instance, reached through `g_pLoginParent`. Main
/// thread only.
class CLoginParent : public CInterfaceBase {
public:
    explicit CLoginParent(InterfaceManager* manager);
    ~CLoginParent() override;

    void RegisterFunctions() override;

    virtual void SetScreenName(const char* name);
    virtual std::string GetScreenName() const;
    /// Tells the login interface to show a screen.
    virtual void ShowScreen(const char* name);

    /// What the scripts' screen change does: on a return to "login" an automatic login where the region has one.
    void SetCurrentScreen(const char* name);

private:
    static int LuaQuitGame(lua_State* lua);
    static int LuaSetCurrentScreen(lua_State* lua);
    static int LuaGetVersion(lua_State* lua);

    std::string m_screenName;
    bool m_screenSet = false;
};

/// The one screen switcher; null while there is none.
extern CLoginParent* g_pLoginParent;
