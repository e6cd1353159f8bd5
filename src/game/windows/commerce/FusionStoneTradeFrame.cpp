#include "game/windows/commerce/FusionStoneTradeFrame.h"

#include "game/packets/items/Item.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "gamedata/database/DisplayTexts.h"
#include "platform/os/Clock.h"
#include "util/Format.h"

#include <lua.hpp>

#include <optional>

using namespace item_window;

namespace {

CFusionStoneTradeFrame* g_instance = nullptr;
std::optional<std::uint32_t> g_lastRequestMs;

constexpr std::int32_t kAcceptMode = 1;

const std::vector<std::int32_t>& AttributeList()
{
    return GameData().GetSysKeyValueStruct().MagicStoneExchange_Ability;
}

/// The icon of the record's image, or nil.
void PushImage(lua_State* lua, const GameObjDbStructEx* record)
{
    const GameObjDbStructEx* image = record ? GameData().GetObj(record->ImageID) : nullptr;
    if (IsImage(image))
        lua_pushstring(lua, std::string(image->Image.ActField.View()).c_str());
    else
        lua_pushnil(lua);
}

int LuaGetOpenInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    PushImage(lua, GameData().GetObj(g_instance->GetStoneId()));
    lua_pushnumber(lua, g_instance->GetCount());
    lua_pushnumber(lua, g_instance->GetValues()[0]);
    lua_pushnumber(lua, g_instance->GetValues()[1]);
    return 4;
}

int LuaGetAttrListCount(lua_State* lua)
{
    lua_pushnumber(lua, static_cast<lua_Number>(AttributeList().size()));
    return 1;
}

int LuaGetAttrID(lua_State* lua)
{
    const std::int32_t index = ZeroBasedArgument(lua, 1);
    const std::vector<std::int32_t>& list = AttributeList();
    if (index < 0 || index >= static_cast<std::int32_t>(list.size()))
        return 0;
    lua_pushnumber(lua, list[static_cast<std::size_t>(index)]);
    return 1;
}

int LuaSendResult(lua_State* lua)
{
    std::int32_t values[4] = {};
    for (int i = 0; i < 4; ++i)
        IntArgument(lua, i + 1, values[i]);
    lua_pushboolean(lua, g_instance && g_instance->SendResult(values[0], values[1], values[2], values[3]));
    return 1;
}

int LuaGetMoneyType(lua_State* lua)
{
    const SysKeyValueStruct& constants = GameData().GetSysKeyValueStruct();
    lua_pushnumber(lua, constants.MagicStoneExchange_MoneyType1);
    lua_pushnumber(lua, constants.MagicStoneExchange_MoneyType2);
    return 2;
}

int LuaGetAttrInfo(lua_State* lua)
{
    std::int32_t id = 0;
    const GameObjDbStructEx* record = IntArgument(lua, 1, id) && id != 0 ? GameData().GetObj(id) : nullptr;
    if (!record)
        return 0;
    const AbilityBlock& abilities = IsAddPower(record) ? record->AddPower.Ability : record->Item.Ability;
    PushImage(lua, record);
    lua_pushstring(lua, GetDisplayName(record).c_str());
    const std::string text = FormatWearEqTypeText(abilities.EqType[0], static_cast<float>(abilities.EqTypeValue[0]));
    lua_pushstring(lua, FormatText("|cff00ff00%s|r", text).c_str());
    return 3;
}

constexpr luaL_Reg kFunctions[] = {
    {"GetFSTOpenInfo", LuaGetOpenInfo},   {"GetFSTAttrListCount", LuaGetAttrListCount},
    {"GetFSTAttrID", LuaGetAttrID},       {"SendFSTResult", LuaSendResult},
    {"GetFSTMoneyType", LuaGetMoneyType}, {"GetFSTAttrInfo", LuaGetAttrInfo},
};

} // namespace

CFusionStoneTradeFrame::CFusionStoneTradeFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CFusionStoneTradeFrame::~CFusionStoneTradeFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CFusionStoneTradeFrame* CFusionStoneTradeFrame::GetInstance()
{
    return g_instance;
}

void CFusionStoneTradeFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CFusionStoneTradeFrame::SetOpenInfo(std::int32_t stone, std::int32_t count,
                                         const std::array<std::int32_t, 2>& values)
{
    m_stone = stone;
    m_count = count;
    m_values = values;
}

bool CFusionStoneTradeFrame::SendResult(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t mode)
{
    const std::uint32_t now = platform::TickMs();
    const bool accept = mode == kAcceptMode;
    if (accept && g_lastRequestMs && now - *g_lastRequestMs < kAcceptIntervalMs)
        return false;
    if (!NetCli_Item::SL_FusionStoneTradeResult(a, b, c, accept))
        return false;
    g_lastRequestMs = now;
    return true;
}
