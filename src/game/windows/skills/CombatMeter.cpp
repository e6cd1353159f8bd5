#include "game/windows/skills/CombatMeter.h"

#include <lua.hpp>

namespace {

CCombatMeter* g_meter = nullptr;
CClientCountDownBarFrame* g_countDown = nullptr;

void SetText(lua_State* lua, const char* name, std::string_view text)
{
    lua_pushlstring(lua, text.data(), text.size());
    lua_setglobal(lua, name);
}

void SetNumber(lua_State* lua, const char* name, double value)
{
    lua_pushnumber(lua, value);
    lua_setglobal(lua, name);
}

} // namespace

CCombatMeter::CCombatMeter(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_meter = this;
}

CCombatMeter::~CCombatMeter()
{
    if (g_meter == this)
        g_meter = nullptr;
}

CCombatMeter* CCombatMeter::GetInstance()
{
    return g_meter;
}

void CCombatMeter::AddDamage(std::string_view source, std::string_view target, std::string_view skill,
                             std::string_view type, std::int32_t amount)
{
    Report("COMBATMETER_DAMAGE", "_damage", source, target, skill, type, amount);
}

void CCombatMeter::AddHeal(std::string_view source, std::string_view target, std::string_view skill,
                           std::string_view type, std::int32_t amount)
{
    Report("COMBATMETER_HEAL", "_heal", source, target, skill, type, amount);
}

void CCombatMeter::Report(const char* event, const char* amountName, std::string_view source, std::string_view target,
                          std::string_view skill, std::string_view type, std::int32_t amount)
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    SetText(lua, "_source", source);
    SetText(lua, "_target", target);
    SetText(lua, "_skill", skill);
    SetText(lua, "_type", type);
    SetNumber(lua, amountName, amount);
    SendWorldEvent(event);
}

CClientCountDownBarFrame::CClientCountDownBarFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_countDown = this;
}

CClientCountDownBarFrame::~CClientCountDownBarFrame()
{
    if (g_countDown == this)
        g_countDown = nullptr;
}

CClientCountDownBarFrame* CClientCountDownBarFrame::GetInstance()
{
    return g_countDown;
}

void CClientCountDownBarFrame::Start(std::string_view text, double first, double second, std::int32_t mode)
{
    if (lua_State* lua = GetLuaState()) {
        SetText(lua, "arg1", text);
        SetNumber(lua, "arg2", first);
        SetNumber(lua, "arg3", mode);
        SetNumber(lua, "arg4", second);
    }
    SendWorldEvent("CLIENT_COUNT_DOWN_START");
}

void CClientCountDownBarFrame::Stop()
{
    SendWorldEvent("CLIENT_COUNT_DOWN_STOP");
}
