#include "game/windows/items/GiveItemFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/world/Other.h"
#include "game/shell/GameMain.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <algorithm>
#include <optional>
#include <string>

namespace {

CGiveItemFrame* g_instance = nullptr;

/// A 1-based script argument as an index from 0; -1 when it is missing.
std::int32_t SlotArgument(lua_State* lua)
{
    return UiLuaZeroBased(lua, 1);
}

int LuaGetGiveItem(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const std::int32_t position = g_instance->GetSlot(SlotArgument(lua));
    ItemFieldStruct* item = CNetGlobal::GetPlayerRole().GetBodyItem(position);
    if (!item || ItemFieldIsEmpty(*item))
        return 0;
    const GameObjDbStructEx* record = GameData().GetObj(item->ObjID);
    if (!record)
        return 0;
    lua_pushnumber(lua, position + 1);
    const std::optional<std::string> icon = GetObjectIconFile(record, false);
    lua_pushstring(lua, icon ? icon->c_str() : "");
    lua_pushnumber(lua, std::max(item->Count, 1));
    return 3;
}

int LuaClickGiveItemButton(lua_State* lua)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (!g_instance || !cursor)
        return 0;
    const std::int32_t slot = SlotArgument(lua);
    switch (cursor->GetKind()) {
    case CursorKind::Bag: {
        CursorItemInfo held;
        cursor->GetItemInfo(held);
        cursor->Clear();
        g_instance->DropOnSlot(slot, held.position);
        return 0;
    }
    case CursorKind::Empty: {
        const std::int32_t position = g_instance->GetSlot(slot);
        if (position < 0)
            return 0;
        g_instance->SetSlot(slot, -1);
        if (CBagFrame* bag = CBagFrame::GetInstance())
            bag->PickupItem(position);
        return 0;
    }
    default: return 0;
    }
}

int LuaGiveItemSure(lua_State*)
{
    if (g_instance)
        g_instance->Confirm();
    return 0;
}

int LuaGiveItemCancel(lua_State*)
{
    if (g_instance)
        g_instance->Cancel();
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"GetGiveItem", LuaGetGiveItem},
    {"ClickGiveItemButton", LuaClickGiveItemButton},
    {"GiveItemSure", LuaGiveItemSure},
    {"GiveItemCancel", LuaGiveItemCancel},
};

} // namespace

CGiveItemFrame::CGiveItemFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CGiveItemFrame::~CGiveItemFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CGiveItemFrame* CGiveItemFrame::GetInstance()
{
    return g_instance;
}

void CGiveItemFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

std::int32_t CGiveItemFrame::GetSlot(std::int32_t slot) const
{
    return IsValidSlot(slot) ? m_slots[static_cast<std::size_t>(slot)] : -1;
}

void CGiveItemFrame::Open(std::uint8_t scriptValue, std::int32_t slotCount, std::int32_t npcId)
{
    // Items placed for an earlier request that was never answered belong to none of this one's slots: the answer
    // would give them away unseen.
    ReleaseSlots(true);
    m_scriptValue = scriptValue;
    m_slotCount = std::clamp(slotCount, 0, kMaxSlots);
    m_npc = npcId;
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, m_slotCount);
        lua_setglobal(lua, "count");
    }
    SendWorldEvent("GIVEITEMFRAME_OPEN");
}

void CGiveItemFrame::SetSlot(std::int32_t slot, std::int32_t bagPosition)
{
    if (!IsValidSlot(slot) || m_slots[static_cast<std::size_t>(slot)] == bagPosition)
        return;
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->UnlockItem(m_slots[static_cast<std::size_t>(slot)]);
    m_slots[static_cast<std::size_t>(slot)] = bagPosition;
    SendWorldEvent("GIVEITEMFRAME_UPDATE");
}

void CGiveItemFrame::DropOnSlot(std::int32_t slot, std::int32_t bagPosition)
{
    // Out of the slots, the dropped item goes back to the bag as it was.
    if (!IsValidSlot(slot))
        return;
    CBagFrame* bag = CBagFrame::GetInstance();
    const std::int32_t previous = m_slots[static_cast<std::size_t>(slot)];
    if (previous >= 0) {
        SetSlot(slot, -1);
        if (bag)
            bag->PickupItem(previous);
    }
    // The bag window forgets the dropped item as its picked one here, so that its cursor watch leaves the lock.
    if (bag)
        bag->LockItem(bagPosition);
    SetSlot(slot, bagPosition);
}

void CGiveItemFrame::ReleaseSlots(bool empty)
{
    CBagFrame* bag = CBagFrame::GetInstance();
    for (std::int32_t& position : m_slots) {
        if (position >= 0 && bag)
            bag->UnlockItem(position);
        if (empty)
            position = -1;
    }
}

void CGiveItemFrame::Confirm()
{
    if (!IsOpen())
        return;
    ReleaseSlots(false);
    NetCli_Other::SL_GiveItemRunPlot(m_scriptValue, m_slots);
    m_slots.fill(-1);
    m_slotCount = 0;
    m_npc = 0;
}

void CGiveItemFrame::Cancel()
{
    m_slotCount = 0;
    if (!IsOpen())
        return;
    m_npc = 0;
    ReleaseSlots(true);
    NetCli_Other::SL_GiveItemRunPlot(m_scriptValue, m_slots);
}

void CGiveItemFrame::Update(float /*seconds*/)
{
    if (IsOpen() && g_pGameMain && g_pGameMain->GetDistanceToSprite(m_npc) > kMaxDistance)
        SendWorldEvent("AUCTION_CLOSE");
}
