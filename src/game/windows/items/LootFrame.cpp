#include "game/windows/items/LootFrame.h"

#include "game/packets/items/Treasure.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/Party.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <algorithm>
#include <optional>
#include <string>

namespace {

CLootFrame* g_instance = nullptr;

void Warn(std::string_view key)
{
    if (g_pGameMain)
        g_pGameMain->SendWarningMessage(GameData().GetString(key));
}

/// The sprite that carries the player: the player's own, or the outermost mount.
CRoleSprite* PlayerCarrier()
{
    CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    return player ? player->GetRootMount() : nullptr;
}

bool InParty()
{
    const std::int32_t state = NetCli_Party::GetPartyState();
    return state == NetCli_Party::kStateLeader || state == NetCli_Party::kStateMember;
}

void PushOptionalText(lua_State* lua, const std::optional<std::string>& text)
{
    if (text)
        lua_pushstring(lua, text->c_str());
    else
        lua_pushnil(lua);
}

/// A 1-based script argument as an index from 0; -1 when it is missing.
int IndexArgument(lua_State* lua, int argument)
{
    return UiLuaZeroBased(lua, argument);
}

std::int32_t IntArgument(lua_State* lua, int argument)
{
    return UiLuaIntegerOr(lua, argument, 0);
}

std::string_view TextArgument(lua_State* lua, int argument)
{
    std::size_t size = 0;
    const char* text = lua_type(lua, argument) == LUA_TSTRING ? lua_tolstring(lua, argument, &size) : nullptr;
    return text ? std::string_view(text, size) : std::string_view();
}

const char* LootMethodWord(std::int32_t method)
{
    switch (static_cast<LootMethod>(method)) {
    case LootMethod::FreeForAll: return "freeforall";
    case LootMethod::Master: return "master";
    default: return "alternate";
    }
}

/// Icon, name, count and quality of an item with a record; false without one.
bool PushItemFacts(lua_State* lua, ItemFieldStruct& item, bool iconFirst)
{
    const GameObjDbStructEx* record = GameData().GetObj(item.ObjID);
    if (!record)
        return false;
    if (iconFirst)
        PushOptionalText(lua, GetItemIconFile(&item));
    lua_pushstring(lua, GetDisplayName(record).c_str());
    if (!iconFirst)
        PushOptionalText(lua, GetObjectIconFile(record, false));
    lua_pushnumber(lua, item.Count);
    lua_pushnumber(lua, GameData().GetItemQuality(record, &item));
    return true;
}

int LuaRollOnLoot(lua_State* lua)
{
    const std::int32_t rollId = IntArgument(lua, 1);
    const std::string_view word = TextArgument(lua, 2);
    if (word == "roll")
        NetCli_Party::SL_RollItem(rollId);
    else if (word == "greed")
        NetCli_Party::SL_GreedItem(rollId);
    else
        NetCli_Party::SL_PassItem(rollId);
    return 0;
}

int LuaGetLootRollItemInfo(lua_State* lua)
{
    LootRollEntry* roll = NetCli_PartyChild::FindLootRoll(IntArgument(lua, 1));
    if (!roll || !PushItemFacts(lua, roll->item, false))
        return 0;
    lua_pushnumber(lua, roll->rollTime);
    return 5;
}

int LuaGetLootAssignItemSize(lua_State* lua)
{
    lua_pushnumber(lua, static_cast<double>(NetCli_PartyChild::GetLootAssigns().size()));
    return 1;
}

int LuaGetLootAssignItemInfo(lua_State* lua)
{
    if (!NetCli_PartyChild::IsSelfLootAssigner())
        return 0;
    const int index = IndexArgument(lua, 1);
    const auto& assigns = NetCli_PartyChild::GetLootAssigns();
    if (index < 0 || index >= static_cast<int>(assigns.size()))
        return 0;
    ItemFieldStruct item = assigns[static_cast<std::size_t>(index)].item;
    lua_pushnumber(lua, assigns[static_cast<std::size_t>(index)].lootId);
    if (!PushItemFacts(lua, item, false)) {
        lua_pop(lua, 1);
        return 0;
    }
    return 5;
}

int LuaSetLootAssignMember(lua_State* lua)
{
    if (NetCli_Party::GetPartyBaseInfo().LootMethod != static_cast<std::int32_t>(LootMethod::Master))
        return 0;
    const std::string name(TextArgument(lua, 1));
    NetCli_Party::SetLootMethodRequest(LootMethod::Master, name.c_str());
    return 0;
}

int LuaGetLootAssignMember(lua_State* lua)
{
    const char* name = NetCli_PartyChild::GetLootAssignCandidateName(IntArgument(lua, 1), IndexArgument(lua, 2));
    if (!name)
        return 0;
    lua_pushstring(lua, name);
    return 1;
}

int LuaSetLootMethod(lua_State* lua)
{
    const std::string_view word = TextArgument(lua, 1);
    if (word == "master") {
        const std::string name(TextArgument(lua, 2));
        NetCli_Party::SetLootMethodRequest(LootMethod::Master, lua_isstring(lua, 2) ? name.c_str() : nullptr);
    } else if (word == "freeforall") {
        NetCli_Party::SetLootMethodRequest(LootMethod::FreeForAll, nullptr);
    } else if (word == "alternate") {
        NetCli_Party::SetLootMethodRequest(LootMethod::Alternate, nullptr);
    }
    return 0;
}

int LuaGetLootMethod(lua_State* lua)
{
    lua_pushstring(lua, LootMethodWord(NetCli_Party::GetPartyBaseInfo().LootMethod));
    return 1;
}

int LuaSetLootThreshold(lua_State* lua)
{
    NetCli_Party::SetLootThresholdRequest(IntArgument(lua, 1));
    return 0;
}

int LuaGetLootThreshold(lua_State* lua)
{
    lua_pushnumber(lua, NetCli_Party::GetPartyBaseInfo().LootThreshold);
    return 1;
}

int LuaGetBootyNumItems(lua_State* lua)
{
    lua_pushnumber(lua, NetCli_Treasure::GetTreasureItemCount());
    return 1;
}

int LuaGetBootyItemInfo(lua_State* lua)
{
    ItemFieldStruct* item = NetCli_Treasure::GetTreasureItem(IndexArgument(lua, 1));
    const GameObjDbStructEx* record = item && !ItemFieldIsEmpty(*item) ? GameData().GetObj(item->ObjID) : nullptr;
    if (!record)
        return 0;
    // The name of this very item: money goes by its amount ("35 gold"), all else by its record's name.
    std::string name;
    GameData().GetMoneyItemText(item, name);
    PushOptionalText(lua, GetItemIconFile(item));
    lua_pushstring(lua, name.c_str());
    lua_pushnumber(lua, item->Count);
    lua_pushnumber(lua, GameData().GetItemQuality(record, item));
    return 4;
}

int LuaGetBootyItemLink(lua_State* lua)
{
    ItemFieldStruct* item = NetCli_Treasure::GetTreasureItem(IndexArgument(lua, 1));
    std::string link;
    if (!item || !BuildItemLink(item, link, false))
        return 0;
    lua_pushstring(lua, link.c_str());
    return 1;
}

int LuaClickBootyItem(lua_State* lua)
{
    if (g_instance)
        g_instance->TakeBootyItem(IndexArgument(lua, 1));
    return 0;
}

int LuaCloseBooty(lua_State*)
{
    if (g_instance)
        g_instance->CloseBooty(true);
    return 0;
}

int LuaSetAutoTakeLoot(lua_State* lua)
{
    if (g_pGameMain)
        g_pGameMain->SetAutoTakeLoot(lua_toboolean(lua, 1) != 0);
    return 0;
}

int LuaIsAutoTakeLoot(lua_State* lua)
{
    lua_pushboolean(lua, g_pGameMain && g_pGameMain->IsAutoTakeLoot());
    return 1;
}

int LuaAssignOnLoot(lua_State* lua)
{
    if (g_instance)
        g_instance->AssignOnLoot(IntArgument(lua, 1), TextArgument(lua, 2));
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"RollOnLoot", LuaRollOnLoot},
    {"GetLootRollItemInfo", LuaGetLootRollItemInfo},
    {"GetLootAssignItemSize", LuaGetLootAssignItemSize},
    {"GetLootAssignItemInfo", LuaGetLootAssignItemInfo},
    {"SetLootAssignMember", LuaSetLootAssignMember},
    {"GetLootAssignMember", LuaGetLootAssignMember},
    {"SetLootMethod", LuaSetLootMethod},
    {"GetLootMethod", LuaGetLootMethod},
    {"SetLootThreshold", LuaSetLootThreshold},
    {"GetLootThreshold", LuaGetLootThreshold},
    {"GetBootyNumItems", LuaGetBootyNumItems},
    {"GetBootyItemInfo", LuaGetBootyItemInfo},
    {"GetBootyItemLink", LuaGetBootyItemLink},
    {"ClickBootyItem", LuaClickBootyItem},
    {"CloseBooty", LuaCloseBooty},
    {"SetAutoTakeLoot", LuaSetAutoTakeLoot},
    {"IsAutoTakeLoot", LuaIsAutoTakeLoot},
    // Master loot gives items with it; the scripts' assignment menu calls it.
    {"AssignOnLoot", LuaAssignOnLoot},
};

} // namespace

CLootFrame::CLootFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CLootFrame::~CLootFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CLootFrame* CLootFrame::GetInstance()
{
    return g_instance;
}

void CLootFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CLootFrame::OnLoadWorldUi()
{
    m_booty = 0;
    m_openPending = false;
}

// Rolls and assignments

bool CLootFrame::ShowLootItem(std::int32_t rollId)
{
    if (m_shownRolls.size() >= kMaxShownRolls)
        return false;
    m_shownRolls.insert(rollId);
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, rollId);
        lua_setglobal(lua, "arg1");
    }
    SendWorldEvent("LOOT_ITEM_SHOW");
    return true;
}

void CLootFrame::CancelLootRoll(std::int32_t rollId)
{
    if (!m_shownRolls.contains(rollId))
        return;
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, rollId);
        lua_setglobal(lua, "arg1");
    }
    SendWorldEvent("CANCEL_LOOT_ROLL");
    m_shownRolls.erase(rollId);
}

void CLootFrame::SendLootAssignUpdate()
{
    SendWorldEvent("UPDATE_LOOT_ASSIGN");
}

void CLootFrame::AssignOnLoot(std::int32_t entryId, std::string_view memberName)
{
    LootAssignEntry* entry = NetCli_PartyChild::FindLootAssign(entryId);
    if (!entry || memberName.empty() || !g_pGameMain)
        return;
    const GameObjDbStructEx* record = GameData().GetObj(entry->item.ObjID);
    const bool unique = record && (record->Mode & GameObjDbStructEx::kModeUnique) != 0;
    if (memberName == g_pGameMain->GetPlayerName()) {
        if (unique && CNetGlobal::GetPlayerRole().HoldsObject(entry->item.ObjID, true, true)) {
            Warn("SYS_ITEM_UNIQUE");
            return;
        }
        NetCli_Party::AssignLootRequest(entryId, g_pGameMain->GetPlayerDBID());
        return;
    }
    const RaidMemberEntry* member = nullptr;
    for (int i = 0; (member = NetCli_PartyChild::GetRaidMemberByIndex(i)) != nullptr; ++i)
        if (member->name == memberName)
            break;
    if (!member)
        return;
    if (!unique) {
        NetCli_Party::AssignLootRequest(entryId, member->DBID);
        return;
    }
    if (member->GItemID == -1) {
        Warn("SYS_LOOT_ASSIGN_OFFLINE");
        return;
    }
    const std::int32_t objectId = entry->item.ObjID;
    if (std::ranges::any_of(m_checks,
                            [&](const AssignmentCheck& c) { return c.entryId == entryId && c.objectId == objectId; }))
        return;
    m_checks.push_back({member->name, member->DBID, kUniqueCheckSeconds, entryId, objectId});
    NetCli_Channel::SL_CliToCliCheckUniqueItem(member->name.c_str(), g_pGameMain->GetPlayerName().c_str(), entryId,
                                               objectId);
}

void CLootFrame::OnUniqueCheckAnswer(std::int32_t entryId, std::int32_t objectId, bool hasItem)
{
    // The relayed answer names nobody: it settles the check that waits for that entry and item, and no other.
    const auto check = std::ranges::find_if(
        m_checks, [&](const AssignmentCheck& c) { return c.entryId == entryId && c.objectId == objectId; });
    if (check == m_checks.end())
        return;
    const AssignmentCheck asked = *check;
    m_checks.erase(check);
    if (hasItem) {
        if (g_pGameMain)
            g_pGameMain->SendWarningMessageF(GameData().GetString("SYS_HAS_UNIQUE_ITEM"), asked.memberName);
        return;
    }
    NetCli_Party::AssignLootRequest(asked.entryId, asked.memberValue);
}

void CLootFrame::AddAssignmentCheck(const AssignmentCheck& check)
{
    const bool waiting = std::ranges::any_of(
        m_checks, [&](const AssignmentCheck& c) { return c.entryId == check.entryId && c.objectId == check.objectId; });
    if (!waiting)
        m_checks.push_back(check);
}

// The booty

void CLootFrame::RequestOpenBooty(std::int32_t objectId)
{
    if (m_openPending || (m_booty != 0 && m_booty == objectId))
        return;
    CloseBooty(false);
    if (CRoleSprite* carrier = PlayerCarrier())
        carrier->PlayAction(kLootMotion);
    if (NetCli_Treasure::SL_OpenTreasure(objectId)) {
        m_openPending = true;
        m_openPendingTime = 0.0f;
    } else {
        StopLootMotion();
    }
}

void CLootFrame::OnBootyOpened(bool ok, std::int32_t objectId)
{
    m_openPending = false;
    if (!ok) {
        StopLootMotion();
        Warn("SYS_BOOTY_OPEN_FAILED");
        return;
    }
    m_booty = objectId;
    if (objectId == 0)
        return;
    // Looting is an action: a player who rides gets off first.
    if (g_pGameMain)
        g_pGameMain->DismountForAction();
    SendWorldEvent("BOOTY_SHOW");
}

void CLootFrame::CloseBooty(bool silent)
{
    if (m_booty != 0) {
        StopLootMotion();
        NetCli_Treasure::SL_CloseTreasure(m_booty);
        m_booty = 0;
    }
    if (!silent)
        SendWorldEvent("BOOTY_HIDE");
}

void CLootFrame::RaiseBootyUpdate()
{
    if (m_booty != 0)
        SendWorldEvent("BOOTY_UPDATE");
}

void CLootFrame::StopLootMotion()
{
    CRoleSprite* carrier = PlayerCarrier();
    if (!carrier)
        return;
    const std::int32_t action = carrier->GetCurrentAction();
    if (action == kLootMotion || action == kLootLoopMotion)
        carrier->PlayAction(kLootEndMotion);
}

void CLootFrame::TakeBootyItem(int index)
{
    if (m_booty == 0)
        return;
    ItemFieldStruct* item = NetCli_Treasure::GetTreasureItem(index);
    if (!item || ItemFieldIsEmpty(*item) || item->PendingMark != 0)
        return;
    const GameObjDbStructEx* record = GameData().GetObj(item->ObjID);
    RoleDataEx& role = CNetGlobal::GetPlayerRole();
    if (record && (record->Mode & GameObjDbStructEx::kModeUnique) != 0 && role.HoldsObject(item->ObjID, true, true)) {
        const PartyBaseInfo& party = NetCli_Party::GetPartyBaseInfo();
        const bool byRule = InParty() &&
                            (party.LootMethod == static_cast<std::int32_t>(LootMethod::FreeForAll) ||
                             party.LootMethod == static_cast<std::int32_t>(LootMethod::Master)) &&
                            GameData().GetItemQuality(record, item) >= party.LootThreshold;
        if (!byRule) {
            Warn("SYS_ITEM_UNIQUE");
            return;
        }
    }
    if (IsItem(record) && record->Item.BodyMaxCount > 0) {
        const std::int64_t held = std::int64_t{role.CountBodyItem(item->ObjID)} + role.CountBankItem(item->ObjID) +
                                  role.CountEquippedItem(item->ObjID) + role.CountQueuedItem(item->ObjID);
        if (held + item->Count > record->Item.BodyMaxCount) {
            if (g_pGameMain)
                g_pGameMain->SendWarningMessageF(GameData().GetString("SYS_ITEM_HAS_NUMBER"),
                                                 record->Item.BodyMaxCount);
            return;
        }
    }
    const int bagPosition = role.FindBodyBagSlot(item, true, item->Count);
    ItemFieldStruct* place = role.GetBodyItem(bagPosition);
    if (!place) {
        Warn("SYS_BAG_ENOUGH_CAPACITY");
        return;
    }
    item->PendingMark = CItemClipboard::kLockHeld;
    place->PendingMark = CItemClipboard::kLockHeld;
    if (!NetCli_Treasure::SL_PickupItem(m_booty, item->Serial1, bagPosition)) {
        item->PendingMark = 0;
        place->PendingMark = 0;
    }
}

bool CLootFrame::ShouldCloseBooty() const
{
    const int count = NetCli_Treasure::GetTreasureItemCount();
    bool anyItem = false;
    for (int index = 0; index < count && !anyItem; ++index)
        anyItem = !ItemFieldIsEmpty(*NetCli_Treasure::GetTreasureItem(index));
    if (!anyItem)
        return true;
    CRoleSprite* booty = g_pGameMain ? g_pGameMain->FindSpriteByGItemID(m_booty) : nullptr;
    CRoleSprite* carrier = PlayerCarrier();
    if (!booty || !carrier)
        return true;
    if (carrier->GetMoveTimeLeft() > 0.1f)
        return true;
    return (booty->GetPosition() - carrier->GetPosition()).Magnitude() > kMaxBootyDistance;
}

// Every frame

void CLootFrame::Update(float seconds)
{
    NetCli_PartyChild::UpdateLootRolls(seconds);
    // An open request that the server never answered would block every later one.
    if (m_openPending) {
        m_openPendingTime += seconds;
        if (m_openPendingTime > kOpenPendingSeconds)
            m_openPending = false;
    }
    if (m_booty != 0 && ShouldCloseBooty())
        CloseBooty(false);
    for (AssignmentCheck& check : m_checks)
        check.timeLeft -= seconds;
    std::erase_if(m_checks, [](const AssignmentCheck& check) { return check.timeLeft < 0.0f; });
}
