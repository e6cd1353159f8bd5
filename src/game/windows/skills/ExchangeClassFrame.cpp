#include "game/windows/skills/ExchangeClassFrame.h"

#include "engine/core/Numeric.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/character/RoleValue.h"
#include "game/shell/GameMain.h"
#include "gamedata/database/DisplayTexts.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/RuleTables.h"
#include "gamedata/role/RoleDataEx.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <optional>

namespace {

CExchangeClassFrame* g_exchange = nullptr;

const ClassBlock& ClassAt(std::int32_t job)
{
    return CNetGlobal::GetPlayerRole().Store().Classes[job];
}

/// A whole-number argument within the int's range; none for anything else.
std::optional<std::int32_t> IntArgument(lua_State* lua, int index)
{
    if (lua_type(lua, index) != LUA_TNUMBER)
        return std::nullopt;
    return UiLuaInteger(lua, index);
}

int LuaCloseExchangeClass(lua_State*)
{
    if (g_exchange)
        g_exchange->Close();
    return 0;
}

int LuaGetNumClasses(lua_State* lua)
{
    lua_pushnumber(lua, CExchangeClassFrame::kClassCount);
    return 1;
}

int LuaGetPlayerNumClasses(lua_State* lua)
{
    int owned = 0;
    for (std::int32_t job = 0; job < CExchangeClassFrame::kClassCount; ++job)
        if (ClassAt(job).Header.Level > 0)
            ++owned;
    lua_pushnumber(lua, owned);
    lua_pushnumber(lua, CNetGlobal::GetPlayerRole().Store().Value45);
    return 2;
}

int LuaGetPlayerClassInfo(lua_State* lua)
{
    const std::optional<std::int32_t> index = IntArgument(lua, 1);
    if (!index || *index < 1 || *index > CExchangeClassFrame::kClassCount)
        return 0;
    std::int32_t job = -1;
    if (lua_toboolean(lua, 2)) {
        for (std::int32_t seen = 0, candidate = 0; candidate < CExchangeClassFrame::kClassCount; ++candidate) {
            if (ClassAt(candidate).Header.Level > 0 && ++seen == *index) {
                job = candidate;
                break;
            }
        }
    } else if (ClassAt(*index - 1).Header.Level > 0) {
        job = *index - 1;
    }
    if (job < 0)
        return 0;
    const ClassHeader& header = ClassAt(job).Header;
    // A level beyond the experience table needs nothing.
    const std::vector<std::int32_t>& table = GetRuleTables().levels.exp;
    const std::int64_t entry = std::int64_t{header.Level} - 1;
    const std::int32_t needed =
        entry >= 0 && entry < static_cast<std::int64_t>(table.size()) ? table[static_cast<std::size_t>(entry)] : 0;
    lua_pushstring(lua, GameData().GetClassName(job));
    lua_pushstring(lua, GetClassToken(job));
    lua_pushnumber(lua, header.Level);
    lua_pushnumber(lua, header.Exp);
    lua_pushnumber(lua, needed);
    lua_pushnumber(lua, header.ExpDebt);
    return 6;
}

int LuaExchangeClass(lua_State* lua)
{
    const std::optional<std::int32_t> primary = IntArgument(lua, 1);
    const std::optional<std::int32_t> secondary =
        lua_isnoneornil(lua, 2) ? std::optional<std::int32_t>(-1) : IntArgument(lua, 2);
    if (!g_exchange || !primary || !secondary || *primary == INT32_MIN || *secondary == INT32_MIN)
        return 0;
    g_exchange->RequestExchange(*primary - 1, *secondary - 1);
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"CloseExchangeClass", LuaCloseExchangeClass},
    {"GetNumClasses", LuaGetNumClasses},
    {"GetPlayerNumClasses", LuaGetPlayerNumClasses},
    {"GetPlayerClassInfo", LuaGetPlayerClassInfo},
    {"ExchangeClass", LuaExchangeClass},
};

} // namespace

CExchangeClassFrame::CExchangeClassFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_exchange = this;
}

CExchangeClassFrame::~CExchangeClassFrame()
{
    if (g_exchange == this)
        g_exchange = nullptr;
}

CExchangeClassFrame* CExchangeClassFrame::GetInstance()
{
    return g_exchange;
}

void CExchangeClassFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CExchangeClassFrame::Update(float)
{
    if (m_npcId != 0 && g_pGameMain && g_pGameMain->GetDistanceToSprite(m_npcId) > kCloseDistance)
        Close();
}

void CExchangeClassFrame::Open(std::int32_t npcId)
{
    m_npcId = npcId;
}

void CExchangeClassFrame::Close()
{
    m_pending = false;
    if (m_npcId == 0)
        return;
    m_npcId = 0;
    NetCli_RoleValue::SL_CloseExchangeClass();
}

bool CExchangeClassFrame::RequestExchange(std::int32_t primary, std::int32_t secondary)
{
    if (m_pending)
        return false;
    m_pending = true;
    m_requestedPrimary = primary;
    m_requestedSecondary = secondary;
    return NetCli_RoleValue::SL_ExchangeClassRequest(primary, secondary);
}

void CExchangeClassFrame::ClearPending()
{
    m_pending = false;
    m_requestedPrimary = -1;
    m_requestedSecondary = -1;
}
