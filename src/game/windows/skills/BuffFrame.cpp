#include "game/windows/skills/BuffFrame.h"

#include "engine/core/Numeric.h"
#include "game/packets/skills/Magic.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/database/ObjectDataClass.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <limits>

namespace {

CBuffFrame* g_buffFrame = nullptr;

CRoleSprite* PlayerSprite()
{
    return g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
}

CRoleSprite* TargetSprite()
{
    return g_pGameMain ? g_pGameMain->GetPlayerTarget() : nullptr;
}

/// A whole-number argument; nothing for another type or a value outside the int's range.
std::optional<std::int32_t> IntArgument(lua_State* lua, int index)
{
    if (lua_type(lua, index) != LUA_TNUMBER)
        return std::nullopt;
    return UiLuaInteger(lua, index);
}

std::string_view TextArgument(lua_State* lua, int index)
{
    std::size_t length = 0;
    const char* text = lua_type(lua, index) == LUA_TSTRING ? lua_tolstring(lua, index, &length) : nullptr;
    return text ? std::string_view(text, length) : std::string_view();
}

/// The buff of `n` (counted from `base`) under the filter, as the scripts ask for it; -1 for none.
int PushFoundBuff(lua_State* lua, const CRoleSprite* sprite, std::int32_t base)
{
    const std::optional<std::int32_t> n = IntArgument(lua, 1);
    const std::int32_t index = n && *n >= base ? CBuffFrame::FindBuff(sprite, *n - base, TextArgument(lua, 2)) : -1;
    lua_pushnumber(lua, index);
    return 1;
}

const RoleBuff* BuffAt(const CRoleSprite* sprite, lua_State* lua)
{
    const std::optional<std::int32_t> index = IntArgument(lua, 1);
    if (!sprite || !index || *index < 0)
        return nullptr;
    return sprite->GetBuff(static_cast<std::size_t>(*index));
}

int PushBuffTexture(lua_State* lua, const CRoleSprite* sprite)
{
    const RoleBuff* buff = BuffAt(sprite, lua);
    if (!buff)
        return 0;
    const GameObjDbStructEx* magic = GameData().GetObj(buff->buffId);
    const std::optional<std::string> icon = magic ? GetObjectIconFile(magic, false) : std::nullopt;
    if (!icon)
        return 0;
    lua_pushlstring(lua, icon->data(), icon->size());
    return 1;
}

int LuaGetPlayerBuff(lua_State* lua)
{
    return PushFoundBuff(lua, PlayerSprite(), 1);
}

int LuaGetTargetBuff(lua_State* lua)
{
    return PushFoundBuff(lua, TargetSprite(), 0);
}

int LuaGetPlayerBuffTexture(lua_State* lua)
{
    return PushBuffTexture(lua, PlayerSprite());
}

int LuaGetTargetBuffTexture(lua_State* lua)
{
    return PushBuffTexture(lua, TargetSprite());
}

int LuaGetPlayerBuffLeftTime(lua_State* lua)
{
    const RoleBuff* buff = BuffAt(PlayerSprite(), lua);
    lua_pushnumber(lua, buff ? buff->durationLeft : 0.0f);
    return 1;
}

int LuaGetPartyBuff(lua_State*)
{
    return 0;
}

int LuaCancelPlayerBuff(lua_State* lua)
{
    if (const std::optional<std::int32_t> n = IntArgument(lua, 1); n && *n >= 1)
        CBuffFrame::CancelPlayerBuff(*n - 1);
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"GetPlayerBuff", LuaGetPlayerBuff},
    {"GetTargetBuff", LuaGetTargetBuff},
    {"GetPlayerBuffTexture", LuaGetPlayerBuffTexture},
    {"GetTargetBuffTexture", LuaGetTargetBuffTexture},
    {"GetPlayerBuffLeftTime", LuaGetPlayerBuffLeftTime},
    {"GetPartyBuff", LuaGetPartyBuff},
    {"CancelPlayerBuff", LuaCancelPlayerBuff},
};

} // namespace

CBuffFrame::CBuffFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_buffFrame = this;
}

CBuffFrame::~CBuffFrame()
{
    if (g_buffFrame == this)
        g_buffFrame = nullptr;
}

CBuffFrame* CBuffFrame::GetInstance()
{
    return g_buffFrame;
}

void CBuffFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

std::int32_t CBuffFrame::FindBuff(const CRoleSprite* sprite, std::int32_t n, std::string_view filter)
{
    if (!sprite || n < 0)
        return -1;
    // Buffs whose records are marked hidden are left out, as everywhere that the interface lists buffs.
    if (filter == "ALL")
        return static_cast<std::size_t>(n) < sprite->GetBuffCount() ? n : -1;
    if (filter == "HELPFUL")
        return sprite->FindBuffIndex(n, false);
    if (filter == "HARMFUL")
        return sprite->FindDebuffIndex(n, false);
    return -1;
}

bool CBuffFrame::CancelPlayerBuff(std::int32_t n)
{
    const CRoleSprite* player = PlayerSprite();
    const std::int32_t index = FindBuff(player, n, "HELPFUL");
    const RoleBuff* buff = index >= 0 ? player->GetBuff(static_cast<std::size_t>(index)) : nullptr;
    if (!buff)
        return false;
    return NetCli_Magic::SL_CancelBuff(buff->buffId);
}
