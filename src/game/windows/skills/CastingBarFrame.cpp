#include "game/windows/skills/CastingBarFrame.h"

#include "game/shell/GameMain.h"

#include <lua.hpp>

namespace {

CCastingBarFrame* g_instance = nullptr;

float Now()
{
    return g_pGameMain != nullptr ? static_cast<float>(g_pGameMain->GetClock()) : 0.0f;
}

} // namespace

CCastingBarFrame::CCastingBarFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CCastingBarFrame::~CCastingBarFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CCastingBarFrame* CCastingBarFrame::GetInstance()
{
    return g_instance;
}

void CCastingBarFrame::StartCasting(std::int32_t source, const char* name, float seconds)
{
    m_source = source;
    m_name = name != nullptr ? name : "";
    m_startTime = Now();
    m_endTime = m_startTime + seconds;
    if (lua_State* lua = GetLuaState()) {
        lua_pushstring(lua, m_name.c_str());
        lua_setglobal(lua, "arg1");
        lua_pushnumber(lua, seconds);
        lua_setglobal(lua, "arg2");
    }
    SendWorldEvent("CASTING_START");
}

void CCastingBarFrame::StopCasting(std::int32_t source)
{
    if (!Owns(source))
        return;
    ResetCasting();
    SendWorldEvent("CASTING_STOP");
}

void CCastingBarFrame::FailCasting(std::int32_t source)
{
    if (!Owns(source))
        return;
    ResetCasting();
    SendWorldEvent("CASTING_FAILED");
}

void CCastingBarFrame::DelayCasting(std::int32_t source, float seconds)
{
    if (source != m_source)
        return;
    m_startTime += seconds;
    m_endTime += seconds;
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, seconds);
        lua_setglobal(lua, "arg1");
    }
    SendWorldEvent("CASTING_DELAYED");
}

void CCastingBarFrame::ResetCasting()
{
    m_source = 0;
    m_name.clear();
    m_startTime = 0.0f;
    m_endTime = 0.0f;
}

void CCastingBarFrame::OnGameServerConnected()
{
    StopCasting(kAnySource);
}
