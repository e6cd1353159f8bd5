#include "game/windows/items/AccountBagFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/items/Item.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "gamedata/role/RoleDataEx.h"

using namespace item_window;

namespace {

CAccountBagFrame* g_instance = nullptr;

/// The entry at a 1-based script index that can be shown or taken: a positive entry id and an item with a record.
NetCli_Item::AccountBagEntry* UsableEntry(lua_State* lua)
{
    NetCli_Item::AccountBagEntry* entry = NetCli_ItemChild::GetAccountBagItem(ZeroBasedArgument(lua, 1));
    if (!entry || entry->entryId <= 0 || !NonEmpty(&entry->item))
        return nullptr;
    return entry;
}

} // namespace

CAccountBagFrame::CAccountBagFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CAccountBagFrame::~CAccountBagFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CAccountBagFrame* CAccountBagFrame::GetInstance()
{
    return g_instance;
}

bool CAccountBagFrame::IsOpen()
{
    return NetCli_ItemChild::GetAccountBagObjectId() > 0;
}

void CAccountBagFrame::Close()
{
    if (!IsOpen())
        return;
    NetCli_Item::SL_CloseAccountBag();
    NetCli_ItemChild::ClearAccountBagList();
}

void CAccountBagFrame::TakeItem(int index)
{
    NetCli_Item::AccountBagEntry* entry = NetCli_ItemChild::GetAccountBagItem(index);
    if (!entry || entry->entryId <= 0 || !NonEmpty(&entry->item) || entry->item.PendingMark != 0)
        return;
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    const std::int32_t position = role.FindBodyBagSlot(nullptr, false, 1);
    ItemFieldStruct* place = role.GetBodyItem(position);
    if (!place) {
        Warn("SYS_ACCOUNTBAG_ENOUGH_CAPACITY");
        return;
    }
    // The entry is held as well as the place it goes to, so that a second click cannot take it again.
    place->PendingMark = CItemClipboard::kLockHeld;
    entry->item.PendingMark = CItemClipboard::kLockHeld;
    if (!NetCli_Item::SL_AccountBagGetItem(position, entry->entryId)) {
        place->PendingMark = 0;
        entry->item.PendingMark = 0;
        return;
    }
    SendWorldEvent("ACCOUNTBAG_UPDATE");
}

void CAccountBagFrame::Update(float /*seconds*/)
{
    if (IsOpen() && g_pGameMain &&
        g_pGameMain->GetDistanceToSprite(NetCli_ItemChild::GetAccountBagObjectId()) > kMaxDistance)
        SendWorldEvent("ACCOUNTBAG_CLOSE");
}

void CAccountBagFrame::OnLeaveWorld()
{
    Close();
}

void CAccountBagFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    static constexpr luaL_Reg kFunctions[] = {
        {"GetAccountBagItemInfo", LuaGetAccountBagItemInfo},
        {"GetAccountBagNumItems", LuaGetAccountBagNumItems},
        {"OpenAccountBag", LuaOpenAccountBag},
        {"CloseAccountBag", LuaCloseAccountBag},
        {"ClickAccountBagItem", LuaClickAccountBagItem},
    };
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

int CAccountBagFrame::LuaGetAccountBagItemInfo(lua_State* lua)
{
    const NetCli_Item::AccountBagEntry* entry = UsableEntry(lua);
    if (!entry || !RecordOf(&entry->item))
        return 0;
    PushIconNameCountLocked(lua, entry->item);
    return 4;
}

int CAccountBagFrame::LuaGetAccountBagNumItems(lua_State* lua)
{
    lua_pushnumber(lua, NetCli_ItemChild::GetAccountBagItemCount());
    return 1;
}

int CAccountBagFrame::LuaOpenAccountBag(lua_State* /*lua*/)
{
    if (g_instance && IsOpen())
        g_instance->SendWorldEvent("ACCOUNTBAG_UPDATE");
    return 0;
}

int CAccountBagFrame::LuaCloseAccountBag(lua_State* /*lua*/)
{
    if (g_instance)
        g_instance->Close();
    return 0;
}

int CAccountBagFrame::LuaClickAccountBagItem(lua_State* lua)
{
    if (g_instance)
        g_instance->TakeItem(ZeroBasedArgument(lua, 1));
    return 0;
}
