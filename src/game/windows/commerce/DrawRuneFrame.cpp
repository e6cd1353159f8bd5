#include "game/windows/commerce/DrawRuneFrame.h"

#include "game/packets/items/Item.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/social/ChatFrame.h"

#include <lua.hpp>

using namespace item_window;

namespace {

CUI_DrawRuneFrame* g_instance = nullptr;

constexpr const char* kResultKeys[] = {
    "DRAWRUNE_STR_OK",        "DRAWRUNE_STR_DATAERROR",      "DRAWRUNE_STR_MONEYERROR",
    "DRAWRUNE_STR_RUNEERROR", "DRAWRUNE_STR_ITEMQUEUEERROR", "SYS_GAMEMSGEVENT_421",
};

bool TakesItem(const GameObjDbStructEx* record)
{
    return (IsWeapon(record) || IsArmor(record)) && (record->Mode & GameObjDbStructEx::kModeNoCombining) == 0;
}

std::int32_t SlotArgument(lua_State* lua)
{
    return ZeroBasedArgument(lua, 1);
}

int LuaGetDrawItemInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    return g_instance->Chosen().PushInfo(lua);
}

int LuaSetDrawItemPos(lua_State* lua)
{
    lua_pushboolean(lua, g_instance && g_instance->SetDrawPos(ZeroBasedArgument(lua, 1)));
    return 1;
}

int LuaGetItemRuneCount(lua_State* lua)
{
    int count = 0;
    for (int slot = 0; g_instance && slot < CUI_DrawRuneFrame::kRuneSlots; ++slot)
        count += g_instance->GetRune(slot) ? 1 : 0;
    lua_pushnumber(lua, count);
    return 1;
}

int LuaGetItemRuneInfo(lua_State* lua)
{
    const GameObjDbStructEx* rune = g_instance ? g_instance->GetRune(SlotArgument(lua)) : nullptr;
    return ChosenBagItem::PushSlotInfo(lua, rune, rune ? rune->Item.DrawOutCost : 0, 0);
}

int LuaDrawItemRune(lua_State* lua)
{
    lua_pushboolean(lua, g_instance && g_instance->DrawRune(SlotArgument(lua)));
    return 1;
}

int LuaDrawClose(lua_State*)
{
    if (g_instance)
        g_instance->Chosen().Forget();
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"DrawRuneFrame_GetDrawItemInfo", LuaGetDrawItemInfo},   {"DrawRuneFrame_SetDrawItemPos", LuaSetDrawItemPos},
    {"DrawRuneFrame_GetItemRuneCount", LuaGetItemRuneCount}, {"DrawRuneFrame_GetItemRuneInfo", LuaGetItemRuneInfo},
    {"DrawRuneFrame_DrawItemRune", LuaDrawItemRune},         {"DrawRuneFrame_DrawClose", LuaDrawClose},
};

} // namespace

CUI_DrawRuneFrame::CUI_DrawRuneFrame(InterfaceManager* manager)
    : CInterfaceBase(manager), m_chosen(*this, &TakesItem, "DRAWRUNE_ERROR")
{
    g_instance = this;
}

CUI_DrawRuneFrame::~CUI_DrawRuneFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CUI_DrawRuneFrame* CUI_DrawRuneFrame::GetInstance()
{
    return g_instance;
}

void CUI_DrawRuneFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

const GameObjDbStructEx* CUI_DrawRuneFrame::GetRune(std::int32_t slot) const
{
    const ItemFieldStruct* item = m_chosen.Get();
    const GameObjDbStructEx* record = item ? GameData().GetObj(item->GetRuneId(slot)) : nullptr;
    return IsRune(record) ? record : nullptr;
}

bool CUI_DrawRuneFrame::DrawRune(std::int32_t slot)
{
    const GameObjDbStructEx* rune = GetRune(slot);
    return rune && NetCli_Item::SL_DrawRune(m_chosen.GetPosition(), rune->GUID);
}

void CUI_DrawRuneFrame::OnDrawResult(std::int32_t code)
{
    const bool known = code >= 0 && code < static_cast<std::int32_t>(std::size(kResultKeys));
    const std::string text = known ? GameData().GetString(kResultKeys[code]) : "UNKNOWN";
    m_chosen.Relock();
    if (code == 0) {
        SendWorldEvent("DRAWRUNE_OK");
    } else {
        if (lua_State* lua = GetLuaState()) {
            lua_pushstring(lua, text.c_str());
            lua_setglobal(lua, "arg1");
        }
        SendWorldEvent("DRAWRUNE_ERROR");
    }
    if (CChatFrame* chat = CChatFrame::GetInstance())
        chat->SendChatText("CHAT_MSG_SYSTEM", text.c_str(), "");
}
