#include "game/windows/commerce/ClearAttribStoneFrame.h"

#include "game/packets/items/Item.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/social/ChatFrame.h"

#include <lua.hpp>

using namespace item_window;

namespace {

CUI_ClearAttribStoneFrame* g_instance = nullptr;

bool TakesItem(const GameObjDbStructEx* record)
{
    return IsWeapon(record) || IsArmor(record);
}

std::int32_t SlotArgument(lua_State* lua)
{
    return ZeroBasedArgument(lua, 1);
}

int LuaGetAttribItemInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    return g_instance->Chosen().PushInfo(lua);
}

int LuaSetClearAttribPos(lua_State* lua)
{
    lua_pushboolean(lua, g_instance && g_instance->SetClearPos(ZeroBasedArgument(lua, 1)));
    return 1;
}

int LuaGetAttribStoneCount(lua_State* lua)
{
    int count = 0;
    for (int slot = 0; g_instance && slot < CUI_ClearAttribStoneFrame::kAttributeSlots; ++slot)
        count += g_instance->GetAttribute(slot) ? 1 : 0;
    lua_pushnumber(lua, count);
    return 1;
}

int LuaGetAttribStoneInfo(lua_State* lua)
{
    const GameObjDbStructEx* attribute = g_instance ? g_instance->GetAttribute(SlotArgument(lua)) : nullptr;
    const CBagFrame* bag = CBagFrame::GetInstance();
    const bool canClear = attribute && bag && bag->FindItemPos(GameData().GetSysKeyValue("AttributeClearItemID")) != -1;
    return ChosenBagItem::PushSlotInfo(lua, attribute, canClear, false);
}

int LuaClearAttribStone(lua_State* lua)
{
    lua_pushboolean(lua, g_instance && g_instance->ClearAttribute(SlotArgument(lua)));
    return 1;
}

int LuaClearClose(lua_State*)
{
    if (g_instance)
        g_instance->Chosen().Forget();
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"CASF_GetAttribItemInfo", LuaGetAttribItemInfo},     {"CASF_SetSetClearAttribPos", LuaSetClearAttribPos},
    {"CASF_GetAttribStoneCount", LuaGetAttribStoneCount}, {"CASF_GetAttribStoneInfo", LuaGetAttribStoneInfo},
    {"CASF_ClearAttribStone", LuaClearAttribStone},       {"CASF_ClearClose", LuaClearClose},
};

} // namespace

CUI_ClearAttribStoneFrame::CUI_ClearAttribStoneFrame(InterfaceManager* manager)
    : CInterfaceBase(manager), m_chosen(*this, &TakesItem, "CLEARSTONE_ERROR")
{
    g_instance = this;
}

CUI_ClearAttribStoneFrame::~CUI_ClearAttribStoneFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CUI_ClearAttribStoneFrame* CUI_ClearAttribStoneFrame::GetInstance()
{
    return g_instance;
}

void CUI_ClearAttribStoneFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

const GameObjDbStructEx* CUI_ClearAttribStoneFrame::GetAttribute(std::int32_t slot) const
{
    const ItemFieldStruct* item = m_chosen.Get();
    const GameObjDbStructEx* record = item ? GameData().GetObj(item->GetInherentId(slot)) : nullptr;
    return IsAddPower(record) ? record : nullptr;
}

bool CUI_ClearAttribStoneFrame::ClearAttribute(std::int32_t slot)
{
    const GameObjDbStructEx* attribute = GetAttribute(slot);
    return attribute && NetCli_Item::SL_ClearAttribStone(0, m_chosen.GetPosition(), attribute->GUID);
}

void CUI_ClearAttribStoneFrame::OnClearResult(bool success)
{
    m_chosen.Relock();
    std::string text;
    if (success) {
        text = GameData().GetString("CASF_STR_CLEAROK");
        SendWorldEvent("CLEARSTONE_OK");
    } else {
        text = GameData().GetString("CASF_STR_CLEARERROR");
        if (lua_State* lua = GetLuaState()) {
            lua_pushstring(lua, text.c_str());
            lua_setglobal(lua, "arg1");
        }
        SendWorldEvent("CLEARSTONE_ERROR");
    }
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", text.c_str(), "");
}
