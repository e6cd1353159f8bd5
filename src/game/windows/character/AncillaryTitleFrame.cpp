#include "game/windows/character/AncillaryTitleFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/world/Other.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Arguments.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <string>

namespace {

CAncillaryTitleFrame* g_instance = nullptr;

constexpr std::int32_t kFameAction = 9;
constexpr float kFameNeeded = 100.0f;

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

CAncillaryTitleFrame* Frame()
{
    return g_instance;
}

std::int32_t IntArgument(lua_State* lua, int argument)
{
    return UiLuaIntegerOr(lua, argument, 0);
}

bool IsTitleItem(const GameObjDbStructEx* record)
{
    return IsItem(record) && record->Item.ItemType == ItemKind::TitleItem;
}

/// A bag item of the title item's place, or null for a place outside the bag.
ItemFieldStruct* BagItem(std::int32_t position)
{
    if (position < CAncillaryTitleFrame::kFirstBagPosition || position > CAncillaryTitleFrame::kLastBagPosition)
        return nullptr;
    return Role().GetBodyItem(position);
}

void Unlock(std::int32_t position)
{
    if (position < 0)
        return;
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->UnlockItem(position);
}

void Lock(std::int32_t position)
{
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->LockItem(position);
}

// ---- Lua

int LuaOpen(lua_State*)
{
    if (Frame())
        Frame()->Open();
    return 0;
}

int LuaClose(lua_State*)
{
    if (Frame())
        Frame()->Close();
    return 0;
}

int LuaGetAncillaryTitleInfo(lua_State* lua)
{
    const PlayerStore& store = Role().Store();
    const std::int32_t level = store.Value66;
    const std::int32_t experience = store.Value67;
    const std::int32_t needed =
        level >= 1 && level <= 8 ? GameData().GetSysKeyValue(FormatText("TitleSys_LvExp_0%d", level)) : experience;
    lua_pushnumber(lua, level);
    lua_pushnumber(lua, experience);
    lua_pushnumber(lua, store.AbilityTitlePercent);
    lua_pushnumber(lua, needed);
    return 4;
}

int LuaGetATFTitle(lua_State* lua)
{
    const CAncillaryTitleFrame* frame = Frame();
    const GameObjDbStructEx* record = frame ? GameData().GetObj(frame->GetTitle(UiLuaZeroBased(lua, 1))) : nullptr;
    if (!IsTitle(record)) {
        lua_pushstring(lua, "");
        lua_pushstring(lua, "? ? ?");
        lua_pushnumber(lua, 0);
        return 3;
    }
    // A title without an image keeps its place in the results as nil.
    if (const std::optional<std::string> icon = GetObjectIconFile(record, false))
        lua_pushstring(lua, icon->c_str());
    else
        lua_pushnil(lua);
    lua_pushstring(lua, GetDisplayName(record).c_str());
    lua_pushnumber(lua, record->Rare);
    return 3;
}

int LuaSetATFTitle(lua_State* lua)
{
    const CAncillaryTitleFrame* frame = Frame();
    const std::int32_t id = IntArgument(lua, 1);
    const GameObjDbStructEx* record = GameData().GetObj(id);
    if (!frame || !IsTitle(record))
        return 0;
    for (std::int32_t slot = 0; slot < CAncillaryTitleFrame::kSlotCount; ++slot)
        if (frame->GetTitle(slot) == id) {
            Frame()->SendWorldEvent("ATF_Titlt_REPEAT");
            return 0;
        }
    const std::int32_t slot = CAncillaryTitleFrame::SlotOfTitleType(record->Title.Type);
    if (slot >= 0)
        NetCli_Other::SL_TitleRequest(slot, id);
    return 0;
}

int LuaRemoveAncillaryTitle(lua_State* lua)
{
    const std::int32_t slot = IntArgument(lua, 1);
    // A slot outside the four would be sent as it is.
    if (slot >= 1 && slot <= CAncillaryTitleFrame::kSlotCount)
        NetCli_Other::SL_TitleRequest(slot - 1, 0);
    return 0;
}

int LuaRefreshUseItems(lua_State*)
{
    if (Frame())
        Frame()->RefreshUseItems();
    return 0;
}

int LuaAddUseItem(lua_State* lua)
{
    if (Frame())
        Frame()->SelectUseItem(IntArgument(lua, 1));
    return 0;
}

int LuaClearUseItem(lua_State*)
{
    if (Frame())
        Frame()->ClearSelectedItem();
    return 0;
}

int LuaOkayUseItem(lua_State* lua)
{
    if (Frame())
        Frame()->UseSelectedItem(IntArgument(lua, 1));
    return 0;
}

int LuaGetUseInfo(lua_State* lua)
{
    CAncillaryTitleFrame* frame = Frame();
    const std::int32_t entry = IntArgument(lua, 1);
    if (!frame)
        return 0;
    frame->CollectBagItems();
    const GameObjDbStructEx* record = GameData().GetObj(frame->GetUseItemId(entry));
    if (!record)
        return 0;
    lua_pushstring(lua, GetObjectIconFile(record, true).value_or(kDefaultIconFile).c_str());
    lua_pushnumber(lua, frame->GetUseItemCount(entry));
    return 2;
}

int LuaFameButtonOnClick(lua_State*)
{
    if (Role().Store().AbilityTitlePercent < kFameNeeded)
        return 0;
    if (NetCli_Other::SL_ClientActionRequest(kFameAction, 0) && Frame())
        Frame()->SendWorldEvent("ATF_Fame_UPDATE");
    return 0;
}

int LuaIsTitleVisible(lua_State* lua)
{
    bool any = false;
    for (const std::int32_t id : Role().Store().AbilityTitles)
        any = any || IsTitle(GameData().GetObj(id));
    lua_pushboolean(lua, any);
    return 1;
}

int LuaIsFrameShow(lua_State* lua)
{
    lua_pushboolean(lua, Role().HasKeyItem(GameData().GetSysKeyValue("TitleSys_OpenKey")));
    return 1;
}

constexpr luaL_Reg kFunctions[] = {
    {"ATF_Open", LuaOpen},
    {"ATF_Close", LuaClose},
    {"GetAncillaryTitleInfo", LuaGetAncillaryTitleInfo},
    {"GetATF_Title", LuaGetATFTitle},
    {"SetATF_Title", LuaSetATFTitle},
    {"Remove_AncillaryTitle", LuaRemoveAncillaryTitle},
    {"ATFUseItem_Open", LuaRefreshUseItems},
    {"UpdateATF_UseItem", LuaRefreshUseItems},
    {"AddATF_UseItem", LuaAddUseItem},
    {"ClearATF_UseItem", LuaClearUseItem},
    {"OkayATF_UseItem", LuaOkayUseItem},
    {"GetATF_UseInfo", LuaGetUseInfo},
    {"ATF_FameButton_OnClick", LuaFameButtonOnClick},
    {"ATF_IsTitleVisible", LuaIsTitleVisible},
    {"ATF_IsFrameShow", LuaIsFrameShow},
};

} // namespace

CAncillaryTitleFrame::CAncillaryTitleFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CAncillaryTitleFrame::~CAncillaryTitleFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CAncillaryTitleFrame* CAncillaryTitleFrame::GetInstance()
{
    return g_instance;
}

void CAncillaryTitleFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CAncillaryTitleFrame::OnLeaveWorld()
{
    // The selected item's lock belongs to the bag of the world that is left.
    m_items.fill({});
    m_open = false;
}

void CAncillaryTitleFrame::Open()
{
    m_open = true;
    LoadTitles();
    SendWorldEvent("ANCILLARY_TITLE_FRAME_OPEN");
}

void CAncillaryTitleFrame::Close()
{
    m_open = false;
    SendWorldEvent("ANCILLARY_TITLE_FRAME_CLOSE");
}

void CAncillaryTitleFrame::LoadTitles()
{
    std::copy(std::begin(Role().Store().AbilityTitles), std::end(Role().Store().AbilityTitles), m_titles.begin());
}

void CAncillaryTitleFrame::OnTitlesChanged(bool changed)
{
    if (!changed)
        return;
    LoadTitles();
    RaiseUpdate();
}

std::int32_t CAncillaryTitleFrame::GetTitle(std::int32_t slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_titles[static_cast<std::size_t>(slot)] : 0;
}

std::int32_t CAncillaryTitleFrame::SlotOfTitleType(std::int32_t type)
{
    switch (type) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    case 4: return 3;
    default: return -1;
    }
}

// ---- use items

void CAncillaryTitleFrame::SetUseItemId(std::int32_t entry, std::int32_t value)
{
    if (ValidEntry(entry))
        m_items[static_cast<std::size_t>(entry)].id = value;
}

void CAncillaryTitleFrame::SetUseItemCount(std::int32_t entry, std::int32_t value)
{
    if (ValidEntry(entry))
        m_items[static_cast<std::size_t>(entry)].count = value;
}

void CAncillaryTitleFrame::SetUseItemPos(std::int32_t entry, std::int32_t value)
{
    if (ValidEntry(entry))
        m_items[static_cast<std::size_t>(entry)].position = value;
}

std::int32_t CAncillaryTitleFrame::GetUseItemPos(std::int32_t entry) const
{
    return ValidEntry(entry) ? m_items[static_cast<std::size_t>(entry)].position : -1;
}

std::int32_t CAncillaryTitleFrame::GetUseItemId(std::int32_t entry) const
{
    return ValidEntry(entry) ? m_items[static_cast<std::size_t>(entry)].id : -1;
}

std::int32_t CAncillaryTitleFrame::GetUseItemCount(std::int32_t entry) const
{
    return ValidEntry(entry) ? m_items[static_cast<std::size_t>(entry)].count : 0;
}

void CAncillaryTitleFrame::OnUseItemResult(std::int32_t code)
{
    switch (code) {
    case 0:
        RefreshUseItems();
        SendWorldEvent("EM_NewTitleSysUseItemResult_OK");
        break;
    case 1: SendWorldEvent("EM_NewTitleSysUseItemResult_ItemNotFind"); break;
    case 2: SendWorldEvent("EM_NewTitleSysUseItemResult_NoEffect"); break;
    default: break;
    }
}

void CAncillaryTitleFrame::CollectBagItems()
{
    for (std::size_t entry = 1; entry < m_items.size(); ++entry)
        m_items[entry].id = m_items[entry].position = -1;
    std::size_t next = 1;
    for (std::int32_t position = kFirstBagPosition; position <= kLastBagPosition && next < m_items.size(); ++position) {
        const ItemFieldStruct* item = Role().GetBodyItem(position);
        if (item && item->ObjID != 0 && IsTitleItem(GameData().GetObj(item->ObjID)))
            m_items[next++] = {item->Count, item->ObjID, position};
    }
}

void CAncillaryTitleFrame::RefreshUseItems()
{
    UseItem& selected = m_items[0];
    const ItemFieldStruct* item = BagItem(selected.position);
    if (!GameData().GetObj(selected.id) || !item || item->Count < 1) {
        Unlock(selected.position);
        selected = {0, -1, -1};
    } else {
        selected.count = item->Count;
    }
    CollectBagItems();
    RaiseUseItemUpdate();
}

void CAncillaryTitleFrame::ClearSelectedItem()
{
    Unlock(m_items[0].position);
    m_items[0] = {-1, -1, -1};
    RaiseUseItemUpdate();
}

void CAncillaryTitleFrame::SetSelected(const UseItem& item)
{
    Unlock(m_items[0].position);
    m_items[0] = item;
    Lock(item.position);
}

void CAncillaryTitleFrame::SelectUseItem(std::int32_t entry)
{
    if (entry == -1) {
        CItemClipboard* cursor = CItemClipboard::GetInstance();
        if (!cursor || cursor->GetKind() != CursorKind::Bag)
            return;
        CursorItemInfo held;
        cursor->GetItemInfo(held);
        const ItemFieldStruct* item = BagItem(held.position);
        if (!item || !IsTitleItem(GameData().GetObj(item->ObjID)))
            return;
        const UseItem chosen{item->Count, item->ObjID, held.position};
        // The cursor's own lock is let go first, so that the window's lock is the one that stays.
        cursor->Clear();
        SetSelected(chosen);
        RaiseUseItemUpdate();
        return;
    }
    if (!ValidEntry(entry) || !GameData().GetObj(m_items[static_cast<std::size_t>(entry)].id))
        return;
    SetSelected(m_items[static_cast<std::size_t>(entry)]);
    RaiseUseItemUpdate();
}

void CAncillaryTitleFrame::UseSelectedItem(std::int32_t entry)
{
    if (!ValidEntry(entry))
        return;
    const UseItem& item = m_items[static_cast<std::size_t>(entry)];
    if (GameData().GetObj(item.id) && item.position >= 0)
        NetCli_Other::SL_TitleItemUse(item.position);
}
