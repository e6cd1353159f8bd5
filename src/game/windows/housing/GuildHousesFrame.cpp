#include "game/windows/housing/GuildHousesFrame.h"

#include "engine/core/Numeric.h"
#include "engine/math/Scalar.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/battleground/BGGuildWar.h"
#include "game/packets/housing/GuildHouses.h"
#include "game/packets/social/Guild.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/housing/FurnitureLayout.h"
#include "game/windows/housing/GuildHouseWarStatus.h"
#include "game/windows/housing/HousingModels.h"
#include "game/windows/housing/HousingText.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/items/ItemWindowSupport.h"
#include "game/windows/social/GuildFrame.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"
#include "ui/lua/Arguments.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

CGuildHousesFrame* g_instance = nullptr;

bool ValidPage(std::int32_t page)
{
    return page >= 0 && page < kGuildBankPages;
}

bool ValidPlace(std::int32_t page, std::int32_t pos)
{
    return ValidPage(page) && pos >= 0 && pos < kGuildBankPlaces;
}

std::int32_t PlayerGuild()
{
    return CNetGlobal::GetPlayerRole().GetGuildID();
}

void SystemLine(const std::string& text)
{
    if (g_pGameMain)
        g_pGameMain->SendChatSystemMessage(text.c_str());
}

std::string Text(std::string_view key)
{
    return GameData().GetString(key);
}

/// A bag item given to a guild house place stays locked until the server answers for its bag place. The bag window
/// forgets it as its picked item here, or its watch on the cursor would let the lock go on the next frame.
void LockGivenBagItem(std::int32_t position)
{
    if (CBagFrame* bag = CBagFrame::GetInstance())
        bag->LockItem(position);
}

/// Keeps the log in the order of the entries' times; an entry of the same time goes after those already there.
void AddLogEntry(std::vector<GuildBankLogEntry>& log, const GuildBankLogEntry& entry)
{
    const auto after = std::upper_bound(log.begin(), log.end(), entry.Time,
                                        [](std::int32_t time, const GuildBankLogEntry& e) { return time < e.Time; });
    log.insert(after, entry);
}

std::int32_t IntArgument(lua_State* lua, int index)
{
    return lua_type(lua, index) == LUA_TNUMBER ? UiLuaIntegerOr(lua, index, 0) : 0;
}

/// A number argument counted from 1, made 0-based; -1 for anything else.
std::int32_t IndexArgument(lua_State* lua, int index)
{
    return lua_type(lua, index) == LUA_TNUMBER ? UiLuaZeroBased(lua, index) : -1;
}

// Lua

int LuaGetBuildingCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->GetBuildings().size() : 0);
    return 1;
}

/// (index from 1): building DBID, building id, point name, active.
int LuaGetBuildingInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const auto& buildings = g_instance->GetBuildings();
    const std::int32_t index = IndexArgument(lua, 1);
    if (index < 0 || index >= static_cast<std::int32_t>(buildings.size()))
        return 0;
    const GuildBuilding& building = std::next(buildings.begin(), index)->second;
    lua_pushnumber(lua, building.BuildingDBID);
    lua_pushnumber(lua, building.BuildingID);
    lua_pushstring(lua, housing_text::Plain(FieldText(building.PointName)).c_str());
    lua_pushboolean(lua, g_instance->IsBuildingActive(building.BuildingDBID));
    return 4;
}

int LuaGetPageCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->GetPageCount() : 0);
    return 1;
}

/// (page from 1, place from 1): object id, name, count; nothing for an empty place.
int LuaGetBankItemInfo(lua_State* lua)
{
    const GuildBankItem* item =
        g_instance ? g_instance->GetBankItem(IndexArgument(lua, 1), IndexArgument(lua, 2)) : nullptr;
    if (!item)
        return 0;
    const GameObjDbStructEx* record = GameData().GetObj(item->Item.ObjID);
    lua_pushnumber(lua, item->Item.ObjID);
    lua_pushstring(lua, record ? GetDisplayName(record).c_str() : "");
    lua_pushnumber(lua, item->Item.Count);
    return 3;
}

int LuaGetLogCount(lua_State* lua)
{
    const CGuildHousesFrame::BankPage* page = g_instance ? g_instance->GetPage(IndexArgument(lua, 1)) : nullptr;
    lua_pushnumber(lua, page ? page->log.size() : 0);
    return 1;
}

/// (page from 1, place from 1): the link of the item there; nothing for an empty place.
int LuaGetBankItemLink(lua_State* lua)
{
    const GuildBankItem* item =
        g_instance ? g_instance->GetBankItem(IndexArgument(lua, 1), IndexArgument(lua, 2)) : nullptr;
    if (!item)
        return 0;
    ItemFieldStruct linked = item->Item;
    std::string link;
    if (!BuildItemLink(&linked, link, false))
        return 0;
    lua_pushstring(lua, link.c_str());
    return 1;
}

/// (page from 1, index from 1): time, kind, player DBID, the item's link (empty for an unknown object), count, from,
/// to.
int LuaGetItemLog(lua_State* lua)
{
    const CGuildHousesFrame::BankPage* page = g_instance ? g_instance->GetPage(IndexArgument(lua, 1)) : nullptr;
    const std::int32_t index = IndexArgument(lua, 2);
    if (!page || index < 0 || index >= static_cast<std::int32_t>(page->log.size()))
        return 0;
    const GuildBankLogEntry& entry = page->log[static_cast<std::size_t>(index)];
    std::string link;
    BuildItemIdLink(entry.ItemObjectID, link);
    for (const std::int32_t value : {entry.Time, entry.Kind, entry.PlayerDBID})
        lua_pushnumber(lua, value);
    lua_pushstring(lua, link.c_str());
    for (const std::int32_t value : {entry.Count, entry.From + 1, entry.To + 1})
        lua_pushnumber(lua, value);
    return 7;
}

int LuaWarReportRequest(lua_State*)
{
    if (g_instance)
        g_instance->RequestWarReport();
    return 0;
}

int LuaGetWarReportCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? static_cast<lua_Number>(g_instance->GetWarReport().size()) : 0);
    return 1;
}

/// The fourteen values of report line i (1-based), as the server gave them.
int LuaGetWarReportInfo(lua_State* lua)
{
    const std::int32_t index = IndexArgument(lua, 1);
    if (!g_instance || index < 0 || static_cast<std::size_t>(index) >= g_instance->GetWarReport().size())
        return 0;
    const CGuildHousesFrame::WarReportEntry& entry = g_instance->GetWarReport()[static_cast<std::size_t>(index)];
    for (const std::int32_t value : entry.values)
        lua_pushnumber(lua, value);
    return static_cast<int>(std::size(entry.values));
}

int LuaGetFurnitureCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? static_cast<lua_Number>(g_instance->GetFurniturePieces().size()) : 0);
    return 1;
}

/// (index from 1, in the order of the positions): furniture position from 1, object id, name, placed.
int LuaGetFurnitureInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const auto pieces = g_instance->GetFurniturePieces();
    const std::int32_t index = IndexArgument(lua, 1);
    if (index < 0 || index >= static_cast<std::int32_t>(pieces.size()))
        return 0;
    const GuildHouseItem& piece = *pieces[static_cast<std::size_t>(index)];
    const GameObjDbStructEx* record = GameData().GetObj(piece.Item.ObjID);
    lua_pushnumber(lua, piece.FurniturePos + 1);
    lua_pushnumber(lua, piece.Item.ObjID);
    lua_pushstring(lua, record ? GetDisplayName(record).c_str() : "");
    lua_pushboolean(lua, (piece.Layout.Flags & HouseItemLayout::kPlaced) != 0);
    return 4;
}

/// (furniture position from 1, target position from 1).
int LuaMoveFurniture(lua_State* lua)
{
    if (g_instance)
        g_instance->MoveFurniture(IndexArgument(lua, 1), IndexArgument(lua, 2));
    return 0;
}

/// (furniture position from 1)
int LuaPickupFurniture(lua_State* lua)
{
    if (g_instance)
        g_instance->ClickFurniturePlace(IndexArgument(lua, 1));
    return 0;
}

int LuaPlaceFurniture(lua_State* lua)
{
    if (g_instance)
        g_instance->PlaceFurnitureAtPlayer(IndexArgument(lua, 1));
    return 0;
}

/// (furniture position from 1, degrees): a positive angle turns the piece to its left, seen from above.
int LuaTurnFurniture(lua_State* lua)
{
    if (const auto radians = furniture_layout::TurnArgument(lua); g_instance && radians)
        g_instance->TurnFurniture(IndexArgument(lua, 1), *radians);
    return 0;
}

int LuaTakeUpFurniture(lua_State* lua)
{
    if (g_instance)
        g_instance->TakeUpFurniture(IndexArgument(lua, 1));
    return 0;
}

int LuaGetStyleCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? static_cast<lua_Number>(g_instance->GetStyles().size()) : 0);
    return 1;
}

/// (index from 1): style id, name, and the cost that its game object names.
int LuaGetStyleInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const auto& styles = g_instance->GetStyles();
    const std::int32_t index = IndexArgument(lua, 1);
    if (index < 0 || index >= static_cast<std::int32_t>(styles.size()))
        return 0;
    const std::int32_t styleId = styles[static_cast<std::size_t>(index)];
    const GameObjDbStructEx* record = GameData().GetObj(styleId);
    lua_pushnumber(lua, styleId);
    lua_pushstring(lua, record ? GetDisplayName(record).c_str() : "");
    lua_pushnumber(lua, record ? record->Cost : 0);
    return 3;
}

/// (page from 1, rank from 1): the two rights and the limit of that rank on the page; nothing while the page's
/// configuration has not come.
int LuaGetStoreConfig(lua_State* lua)
{
    const CGuildHousesFrame::BankPage* page = g_instance ? g_instance->GetPage(IndexArgument(lua, 1)) : nullptr;
    const std::int32_t rank = IndexArgument(lua, 2);
    if (!page || !page->configLoaded || rank < 0 || rank >= kGuildRanks)
        return 0;
    const GuildBankStoreConfig::Rank& entry = page->config.Ranks[rank];
    lua_pushboolean(lua, (entry.Flags & GuildBankStoreConfig::Rank::kRight1) != 0);
    lua_pushboolean(lua, (entry.Flags & GuildBankStoreConfig::Rank::kRight2) != 0);
    lua_pushnumber(lua, (entry.Flags & GuildBankStoreConfig::Rank::kLimited) != 0 ? entry.Limit : 0);
    return 3;
}

int LuaGetCurrentStyle(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->GetCurrentStyle() + 1 : 0);
    return 1;
}

/// The guild whose house is loaded or shown: its id, its name as the guild window knows it (empty when it does not),
/// and whether it is the player's own guild, whose house the player may change; nothing before a house loads.
int LuaGetHouseGuild(lua_State* lua)
{
    const std::int32_t guild = g_instance ? g_instance->GetGuildId() : 0;
    if (guild == 0)
        return 0;
    const CGuildFrame* guilds = CGuildFrame::GetInstance();
    const GuildListInfo* known = guilds ? guilds->GetGuildInfo(guild) : nullptr;
    lua_pushnumber(lua, guild);
    lua_pushstring(lua, known ? known->name.c_str() : "");
    lua_pushboolean(lua, guild == PlayerGuild());
    return 3;
}

/// (guild id or guild name): a name goes by the guild that the guild window knows by it; nothing for an id of 0 or
/// less, nor for a name that no guild has.
int LuaVisitHouseRequest(lua_State* lua)
{
    std::int32_t guildId = IntArgument(lua, 1);
    if (lua_type(lua, 1) == LUA_TSTRING) {
        const CGuildFrame* guilds = CGuildFrame::GetInstance();
        guildId = guilds ? guilds->FindGuildByName(lua_tostring(lua, 1)) : 0;
    }
    if (guildId > 0)
        NetCli_GuildHouses::SL_VisitHouseRequest(guildId);
    return 0;
}

int LuaCloseVisitHouse(lua_State*)
{
    NetCli_GuildHouses::SL_CloseVisitHouse();
    return 0;
}

int LuaCreateBuilding(lua_State* lua)
{
    const char* point = lua_isstring(lua, 1) ? lua_tostring(lua, 1) : "";
    NetCli_GuildHouses::SL_CreateBuilding(point, IntArgument(lua, 2), IntArgument(lua, 3), 0.0f);
    return 0;
}

int LuaBuildingUpgrade(lua_State* lua)
{
    NetCli_GuildHouses::SL_BuildingUpgrade(IntArgument(lua, 1), IntArgument(lua, 2));
    return 0;
}

int LuaDeleteBuilding(lua_State* lua)
{
    NetCli_GuildHouses::SL_DeleteBuilding(IntArgument(lua, 1));
    return 0;
}

int LuaSetBuildingActive(lua_State* lua)
{
    NetCli_GuildHouses::SL_SetBuildingActive(IntArgument(lua, 1), IntArgument(lua, 2) == 1);
    return 0;
}

int LuaFurnitureSendBack(lua_State* lua)
{
    NetCli_GuildHouses::SL_FurnitureSendBack(IndexArgument(lua, 1));
    return 0;
}

int LuaApplyStyle(lua_State* lua)
{
    if (g_instance)
        g_instance->ApplyStyle(IndexArgument(lua, 1));
    return 0;
}

int LuaPageRequest(lua_State* lua)
{
    if (g_instance)
        g_instance->RequestPage(IndexArgument(lua, 1));
    return 0;
}

int LuaItemLogRequest(lua_State* lua)
{
    if (g_instance)
        g_instance->RequestPageLog(IndexArgument(lua, 1));
    return 0;
}

int LuaBuyPage(lua_State*)
{
    if (g_instance)
        NetCli_GuildHouses::SL_BuyGuildBankPage(g_instance->GetPageCount());
    return 0;
}

int LuaMoveBankItem(lua_State* lua)
{
    if (g_instance)
        g_instance->MoveBankItem(IndexArgument(lua, 1), IndexArgument(lua, 2), IndexArgument(lua, 3),
                                 IndexArgument(lua, 4));
    return 0;
}

/// (page from 1, place from 1)
int LuaPickupBankItem(lua_State* lua)
{
    if (g_instance)
        g_instance->ClickBankPlace(IndexArgument(lua, 1), IndexArgument(lua, 2));
    return 0;
}

int LuaSetStoreConfigBegin(lua_State* lua)
{
    if (g_instance)
        g_instance->BeginStoreConfig(IndexArgument(lua, 1));
    return 0;
}

/// (rank 1..10, right 1, right 2, limit).
int LuaSetStoreConfig(lua_State* lua)
{
    if (g_instance)
        g_instance->SetStoreConfig(IndexArgument(lua, 1), IntArgument(lua, 2) == 1, IntArgument(lua, 3) == 1,
                                   IntArgument(lua, 4));
    return 0;
}

int LuaSetStoreConfigEnd(lua_State*)
{
    if (g_instance)
        g_instance->EndStoreConfig();
    return 0;
}

/// The guild house war is switched on by bit 0 of the start-up switches.
bool WarEnabled()
{
    return g_pGameMain && (g_pGameMain->GetLoginFlags() & 1) != 0;
}

/// ([accept an assigned opponent, default yes [, the chosen opponent's guild key, default none]]).
int LuaWarRegister(lua_State* lua)
{
    const bool accept = lua_isnoneornil(lua, 1) || lua_toboolean(lua, 1) != 0;
    const std::int32_t target = lua_type(lua, 2) == LUA_TNUMBER ? IntArgument(lua, 2) : -1;
    if (g_instance)
        g_instance->RegisterForWar(accept ? 1 : 0, target);
    return 0;
}

int LuaWarRequestInfo(lua_State*)
{
    if (g_instance)
        g_instance->RefreshWarInfo();
    return 0;
}

/// The war status window's view: the result of the war that ended (0 none, 1 side 1 won, 2 side 2 won, 3 even), the
/// player's side (0 before its own entry came), and how many fight on side 1 and on side 2.
int LuaWarGetStatus(lua_State* lua)
{
    const CGuildHouseWarStatus* status = CGuildHouseWarStatus::GetInstance();
    lua_pushnumber(lua, status ? static_cast<std::int32_t>(status->GetResult()) : 0);
    lua_pushnumber(lua, status ? status->GetPlayerSide() : 0);
    lua_pushnumber(lua, status ? status->GetCounters()[0] : 0);
    lua_pushnumber(lua, status ? status->GetCounters()[1] : 0);
    return 4;
}

int LuaWarCancelRegister(lua_State*)
{
    if (g_instance)
        g_instance->CancelWarRegistration();
    return 0;
}

int LuaWarEnterWar(lua_State*)
{
    if (g_instance && WarEnabled())
        g_instance->EnterWar();
    return 0;
}

int LuaWarLeaveWar(lua_State*)
{
    NetCli_BG_GuildWar::SL_LeaveWar();
    // The status of a war that the player has left is no longer the player's.
    if (CGuildHouseWarStatus* status = CGuildHouseWarStatus::GetInstance())
        status->Reset();
    return 0;
}

int LuaWarOpenLadder(lua_State*)
{
    if (g_instance)
        g_instance->OpenLadder();
    return 0;
}

int LuaWarOpenLadderHistory(lua_State* lua)
{
    if (g_instance)
        g_instance->OpenLadderHistory(lua_type(lua, 1) == LUA_TNUMBER ? IntArgument(lua, 1) : -1);
    return 0;
}

void PushGuild(lua_State* lua, std::int32_t guildKey, const std::string& name)
{
    lua_pushnumber(lua, guildKey);
    lua_pushstring(lua, name.c_str());
    lua_pushstring(lua, CGuildHousesFrame::WorldNameOf(guildKey).c_str());
}

/// The war state's name ("Disable" while the war is switched off) and its time.
int LuaWarGetWarState(lua_State* lua)
{
    lua_pushstring(lua, housing_text::WarStateName(g_instance ? g_instance->GetWarInfoStatus() : 0, WarEnabled()));
    lua_pushnumber(lua, g_instance ? g_instance->GetWarTime() : 0);
    return 2;
}

int LuaWarGetRegisterCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->GetRegistrationCount() : 0);
    return 1;
}

/// (index from 1): guild key, guild name, world name, listed value, the opponent's key, name, world and listed value
/// (0, "", "" and 0 without one), the yes/no flag, the state's name and the zone group.
int LuaWarGetRegisterInfo(lua_State* lua)
{
    const std::int32_t index = IndexArgument(lua, 1);
    std::int32_t group = 0;
    const GuildWarRegistration* entry =
        g_instance && index >= 0 ? g_instance->GetRegistration(static_cast<std::size_t>(index), group) : nullptr;
    if (!entry)
        return 0;
    PushGuild(lua, entry->guildKey, housing_text::Plain(FieldText(entry->guildName)));
    lua_pushnumber(lua, entry->listedValue);
    const bool opposed = entry->enemyGuildKey >= 1;
    const GuildWarRegistration* enemy = opposed ? g_instance->FindRegistration(group, entry->enemyGuildKey) : nullptr;
    lua_pushnumber(lua, opposed ? entry->enemyGuildKey : 0);
    lua_pushstring(lua, enemy ? housing_text::Plain(FieldText(enemy->guildName)).c_str() : "");
    lua_pushstring(lua, opposed ? CGuildHousesFrame::WorldNameOf(entry->enemyGuildKey).c_str() : "");
    lua_pushnumber(lua, enemy ? enemy->listedValue : 0);
    lua_pushboolean(lua, entry->flag != 0);
    lua_pushstring(lua, housing_text::WarStateName(entry->state, WarEnabled()));
    lua_pushnumber(lua, group);
    return 11;
}

int LuaWarGetLadderCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->GetLadder().size() : 0);
    return 1;
}

/// (index from 1, in the order of the guild keys): guild key, guild name, world name, and the four values in the
/// order first, second, fourth, third.
int LuaWarGetLadderInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const auto& ladder = g_instance->GetLadder();
    const std::int32_t index = IndexArgument(lua, 1);
    if (index < 0 || index >= static_cast<std::int32_t>(ladder.size()))
        return 0;
    const GuildWarLadderEntry& entry = std::next(ladder.begin(), index)->second;
    PushGuild(lua, entry.guildKey, housing_text::Plain(FieldText(entry.guildName)));
    for (const std::size_t value : {0u, 1u, 3u, 2u})
        lua_pushnumber(lua, entry.values[value]);
    return 7;
}

int LuaWarGetLadderHistoryCount(lua_State* lua)
{
    lua_pushnumber(lua, g_instance ? g_instance->GetLadderHistory().size() : 0);
    return 1;
}

/// (index from 1): the guild's key, name and world, the enemy's key, name and world, the date, the result's name,
/// the guild's value and the enemy's.
int LuaWarGetLadderHistoryInfo(lua_State* lua)
{
    if (!g_instance)
        return 0;
    const auto& history = g_instance->GetLadderHistory();
    const std::int32_t index = IndexArgument(lua, 1);
    if (index < 0 || index >= static_cast<std::int32_t>(history.size()))
        return 0;
    const GuildWarLadderHistoryEntry& entry = history[static_cast<std::size_t>(index)];
    PushGuild(lua, entry.guildKey, g_instance->GuildNameOf(entry.guildKey));
    PushGuild(lua, entry.enemyGuildKey, housing_text::Plain(FieldText(entry.enemyGuildName)));
    lua_pushstring(lua, housing_text::WarDate(entry.date).c_str());
    lua_pushstring(lua, housing_text::WarResultName(entry.result));
    lua_pushnumber(lua, entry.value);
    lua_pushnumber(lua, entry.enemyValue);
    return 10;
}

const luaL_Reg kFunctions[] = {
    {"GuildHousesWar_GetWarState", LuaWarGetWarState},
    {"GuildHousesWar_GetRegisterCount", LuaWarGetRegisterCount},
    {"GuildHousesWar_GetRegisterInfo", LuaWarGetRegisterInfo},
    {"GuildHousesWar_GetLadderCount", LuaWarGetLadderCount},
    {"GuildHousesWar_GetLadderInfo", LuaWarGetLadderInfo},
    {"GuildHousesWar_GetLadderHistoryCount", LuaWarGetLadderHistoryCount},
    {"GuildHousesWar_GetLadderHistoryInfo", LuaWarGetLadderHistoryInfo},
    {"GuildHousesWar_Register", LuaWarRegister},
    {"GuildHousesWar_RequestInfo", LuaWarRequestInfo},
    {"GuildHousesWar_GetStatus", LuaWarGetStatus},
    {"GuildHousesWar_CancelRegister", LuaWarCancelRegister},
    {"GuildHousesWar_EnterWar", LuaWarEnterWar},
    {"GuildHousesWar_LeaveWar", LuaWarLeaveWar},
    {"GuildHousesWar_OpenLadder", LuaWarOpenLadder},
    {"GuildHousesWar_OpenLadderHistory", LuaWarOpenLadderHistory},
    {"GuildHouses_GetBuildingCount", LuaGetBuildingCount},
    {"GuildHouses_GetBuildingInfo", LuaGetBuildingInfo},
    {"GuildHouses_GetCurrentStyle", LuaGetCurrentStyle},
    {"GuildHouses_GetStyleCount", LuaGetStyleCount},
    {"GuildHouses_GetStyleInfo", LuaGetStyleInfo},
    {"GuildHouses_GetFurnitureCount", LuaGetFurnitureCount},
    {"GuildHouses_GetFurnitureInfo", LuaGetFurnitureInfo},
    {"GuildHouses_MoveFurniture", LuaMoveFurniture},
    {"GuildHouses_PickupFurniture", LuaPickupFurniture},
    {"GuildHouses_PlaceFurniture", LuaPlaceFurniture},
    {"GuildHouses_TurnFurniture", LuaTurnFurniture},
    {"GuildHouses_TakeUpFurniture", LuaTakeUpFurniture},
    {"GuildBank_GetStoreConfig", LuaGetStoreConfig},
    {"GuildHouses_WarReportRequest", LuaWarReportRequest},
    {"GuildHouses_GetWarReportCount", LuaGetWarReportCount},
    {"GuildHouses_GetWarReportInfo", LuaGetWarReportInfo},
    {"GuildBank_GetPageCount", LuaGetPageCount},
    {"GuildBank_GetItemInfo", LuaGetBankItemInfo},
    {"GuildBank_GetLogCount", LuaGetLogCount},
    {"GuildBank_GetItemLog", LuaGetItemLog},
    {"GetGuildBankItemLink", LuaGetBankItemLink},
    {"GuildHouses_GetHouseGuild", LuaGetHouseGuild},
    {"GuildHouses_VisitHouseRequest", LuaVisitHouseRequest},
    {"GuildHouses_CloseVisitHouse", LuaCloseVisitHouse},
    {"GuildHouses_CreateBuilding", LuaCreateBuilding},
    {"GuildHouses_BuildingUpgrade", LuaBuildingUpgrade},
    {"GuildHouses_DeleteBuilding", LuaDeleteBuilding},
    {"GuildHouses_SetBuildingActive", LuaSetBuildingActive},
    {"GuildHouses_FurnitureSendBack", LuaFurnitureSendBack},
    {"GuildHouses_ApplyStyle", LuaApplyStyle},
    {"GuildBank_PageRequest", LuaPageRequest},
    {"GuildBank_ItemLogRequest", LuaItemLogRequest},
    {"GuildBank_BuyPage", LuaBuyPage},
    {"GuildBank_MoveItem", LuaMoveBankItem},
    {"GuildBank_PickupItem", LuaPickupBankItem},
    {"GuildBank_SetStoreConfigBegin", LuaSetStoreConfigBegin},
    {"GuildBank_SetStoreConfig", LuaSetStoreConfig},
    {"GuildBank_SetStoreConfigEnd", LuaSetStoreConfigEnd},
};

} // namespace

CGuildHousesFrame::CGuildHousesFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CGuildHousesFrame::~CGuildHousesFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CGuildHousesFrame* CGuildHousesFrame::GetInstance()
{
    return g_instance;
}

void CGuildHousesFrame::Update(float seconds)
{
    if (m_warReportTimer > 0.0f)
        m_warReportTimer = std::max(0.0f, m_warReportTimer - seconds);
    UpdateWarTimers(seconds);
}

void CGuildHousesFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
    RegisterGuildHouseModelMethods(lua);
}

void CGuildHousesFrame::OnLeaveWorld()
{
    ResetHouse();
    m_state = State::Reset;
    m_loading = false;
    m_guildId = 0;
    m_visitNpc = -1;
    m_buildingValues.clear();
    m_intValues.clear();
    m_zoneBankItems.clear();
    m_warReport.clear();
    m_warReportTimer = 0.0f;
    m_editing = false;
    ResetWar();
}

void CGuildHousesFrame::RaiseEvent(std::string_view event) const
{
    SendWorldEvent(event);
}

void CGuildHousesFrame::RaisePageEvent(std::string_view event, std::int32_t page) const
{
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, page + 1);
        lua_setglobal(lua, "arg1");
    }
    RaiseEvent(event);
}

void CGuildHousesFrame::RaisePlaceEvent(std::string_view event, std::int32_t page, std::int32_t pos) const
{
    if (lua_State* lua = GetLuaState()) {
        lua_pushnumber(lua, page + 1);
        lua_setglobal(lua, "arg1");
        lua_pushnumber(lua, pos + 1);
        lua_setglobal(lua, "arg2");
    }
    RaiseEvent(event);
}

void CGuildHousesFrame::ResetHouse()
{
    m_figures.Clear();
    m_buildings.clear();
    m_active.clear();
    m_buildingsReceived = false;
    m_furniture.clear();
    m_furnitureChanged = false;
    m_pages = {};
    m_pageCount = 0;
    m_pendingPage = m_logPage = -1;
    m_logPending = false;
    m_currentStyle = m_selectedBuilding = -1;
    m_storeConfigEdit.reset();
    m_viewPosition.reset();
}

// The world's loading

void CGuildHousesFrame::Hide()
{
    if (m_state == State::InHouse)
        m_state = State::Reset;
    m_editing = false;
    m_figures.Clear();
    RaiseEvent("GUILDHOUSESFRAME_HIDE");
}

bool CGuildHousesFrame::CanLeave() const
{
    return !m_loading || platform::TickMs() - m_loadStartMs >= kLoadTimeoutMs;
}

float CGuildHousesFrame::Show()
{
    if (m_state != State::Loaded)
        return 0.0f;
    m_state = State::InHouse;
    RefreshFigures();
    RaiseEvent("GUILDHOUSES_BUILDINGINFO_CHANGED");
    return kShowFadeSeconds;
}

// The world's objects

void CGuildHousesFrame::OpenBuilding(std::int32_t buildingDBID)
{
    if (m_state == State::InHouse && m_buildings.contains(buildingDBID))
        m_selectedBuilding = buildingDBID;
}

void CGuildHousesFrame::OpenAtPlayer()
{
    const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (m_editing && player)
        m_viewPosition = player->GetPosition();
}

bool CGuildHousesFrame::GetEditCursor(std::int32_t& cursor) const
{
    if (!m_editing)
        return false;
    cursor = m_editCursor;
    return true;
}

void CGuildHousesFrame::SetEditMode(bool editing, std::int32_t cursor)
{
    m_editing = editing;
    m_editCursor = cursor;
    if (!editing)
        m_viewPosition.reset();
}

void CGuildHousesFrame::SetBankItem(std::int32_t key, const ItemFieldStruct& item)
{
    if (static_cast<std::int32_t>(m_state) != kIgnoringBankItems)
        m_zoneBankItems[key] = item;
}

std::int32_t CGuildHousesFrame::GetBuildingValue(std::int32_t key) const
{
    const auto value = m_buildingValues.find(key);
    return value == m_buildingValues.end() ? 0 : value->second;
}

std::int32_t CGuildHousesFrame::GetIntValue(std::int32_t key) const
{
    const auto value = m_intValues.find(key);
    return value == m_intValues.end() ? 0 : value->second;
}

const ItemFieldStruct* CGuildHousesFrame::GetZoneBankItem(std::int32_t key) const
{
    const auto item = m_zoneBankItems.find(key);
    return item == m_zoneBankItems.end() ? nullptr : &item->second;
}

void CGuildHousesFrame::SetWarReport(std::span<const WarReportEntry> entries)
{
    m_warReport.assign(entries.begin(), entries.end());
    RaiseEvent("GUILDWARREPORT_UPDATE");
    m_warReportTimer = kWarReportSeconds;
}

bool CGuildHousesFrame::RequestWarReport()
{
    if (m_warReportTimer > 0.0f)
        return false;
    return NetCli_Guild::SL_GuildWarReportRequest();
}

// What the guild house module hands over

void CGuildHousesFrame::OnBuildHouseResult(std::int32_t, std::uint8_t result)
{
    SystemLine(Text(result != 0 ? "SYS_BUILD_HOUSE_SUCCESS" : "SYS_BUILD_HOUSE_FAIL"));
}

void CGuildHousesFrame::OpenVisitHouse(std::int32_t npcId, std::uint8_t visitOwnHouse)
{
    m_visitNpc = npcId;
    if (visitOwnHouse == 0) {
        RaiseEvent("GUILD_HOUSES_OPEN_VISIT_HOUSE");
        return;
    }
    if (const std::int32_t guild = PlayerGuild(); guild > 0)
        NetCli_GuildHouses::SL_VisitHouseRequest(guild);
}

void CGuildHousesFrame::CloseVisitHouse()
{
    m_visitNpc = -1;
    RaiseEvent("GUILD_HOUSES_CLOSE_VISIT_HOUSE");
}

void CGuildHousesFrame::OnHouseInfoLoading(std::int32_t guildId)
{
    ResetHouse();
    m_state = State::Reset;
    m_guildId = guildId;
    m_loading = true;
    m_loadStartMs = platform::TickMs();
}

void CGuildHousesFrame::OnHouseInfoLoaded()
{
    LoadStyles();
    m_state = State::Loaded;
    m_loading = false;
    NetCli_GuildHouses::SL_BuildingInfoRequest(PlayerGuild());
    NetCli_GuildHouses::SL_HouseStyleRequest();
}

std::string CGuildHousesFrame::BuildingName(std::int32_t buildingId) const
{
    const GameObjDbStructEx* record = GameData().GetObj(buildingId);
    return record ? GetDisplayName(record) : std::string();
}

bool CGuildHousesFrame::ShownIsPlayersGuild() const
{
    return m_guildId != 0 && m_guildId == PlayerGuild();
}

void CGuildHousesFrame::OnCreateBuilding(std::string_view, std::int32_t buildingId, std::int32_t, std::int32_t,
                                         std::uint8_t result)
{
    if (result == 0)
        return;
    if (const std::string name = BuildingName(buildingId); !name.empty())
        SystemLine(FormatText(Text("SYS_GUILDHOUSES_CREATE_BUILDING_SUCCESS"), name));
}

void CGuildHousesFrame::OnUpgradeBuilding(std::int32_t value0, std::int32_t buildingDBID, std::int32_t buildingId,
                                          std::uint8_t result)
{
    const auto building = m_buildings.find(buildingDBID);
    if (result == 0 || building == m_buildings.end())
        return;
    building->second.Value0 = value0;
    building->second.BuildingID = buildingId;
    SystemLine(FormatText(Text("SYS_GUILDHOUSES_UPGRADE_BUILDING_SUCCESS"), BuildingName(buildingId)));
    RaiseEvent("GUILDHOUSES_BUILDINGINFO_CHANGED");
}

void CGuildHousesFrame::OnDeleteBuilding(std::int32_t buildingDBID, std::uint8_t result)
{
    const auto building = m_buildings.find(buildingDBID);
    if (result != 0 && building != m_buildings.end())
        SystemLine(
            FormatText(Text("SYS_GUILDHOUSES_DELETE_BUILDING_SUCCESS"), BuildingName(building->second.BuildingID)));
}

void CGuildHousesFrame::OnSetBuildingActiveResult(std::int32_t buildingDBID, std::uint8_t active, std::uint8_t result)
{
    if (result != 0)
        m_active[buildingDBID] = active != 0;
}

void CGuildHousesFrame::OnBuildingActive(std::int32_t buildingDBID, std::uint8_t active)
{
    m_active[buildingDBID] = active != 0;
    if (m_state == State::InHouse)
        RaiseEvent("GUILDHOUSES_BUILDINGINFO_CHANGED");
}

bool CGuildHousesFrame::IsBuildingActive(std::int32_t buildingDBID) const
{
    const auto active = m_active.find(buildingDBID);
    return active != m_active.end() && active->second;
}

void CGuildHousesFrame::OnBuildingInfo(std::int32_t guildId, std::span<const GuildBuilding> buildings)
{
    m_buildingsReceived = true;
    if (guildId != m_guildId)
        return;
    m_buildings.clear();
    for (const GuildBuilding& building : buildings)
        m_buildings[building.BuildingDBID] = building;
    if (ShownIsPlayersGuild())
        RaiseEvent("GUILDHOUSES_BUILDINGINFO_CHANGED");
}

void CGuildHousesFrame::OnFixBuilding(const GuildBuilding& building)
{
    m_buildings[building.BuildingDBID] = building;
    if (ShownIsPlayersGuild())
        RaiseEvent("GUILDHOUSES_BUILDINGINFO_CHANGED");
}

void CGuildHousesFrame::OnDelBuilding(std::int32_t buildingDBID)
{
    m_buildings.erase(buildingDBID);
    m_active.erase(buildingDBID);
    if (ShownIsPlayersGuild())
        RaiseEvent("GUILDHOUSES_BUILDINGINFO_CHANGED");
}

CGuildHousesFrame::BankPage* CGuildHousesFrame::Page(std::int32_t page)
{
    return ValidPage(page) ? &m_pages[static_cast<std::size_t>(page)] : nullptr;
}

const CGuildHousesFrame::BankPage* CGuildHousesFrame::GetPage(std::int32_t page) const
{
    return ValidPage(page) ? &m_pages[static_cast<std::size_t>(page)] : nullptr;
}

const GuildBankItem* CGuildHousesFrame::GetBankItem(std::int32_t page, std::int32_t pos) const
{
    if (!ValidPlace(page, pos))
        return nullptr;
    const GuildBankItem& item = m_pages[static_cast<std::size_t>(page)].items[static_cast<std::size_t>(pos)];
    return item.Item.ObjID != 0 ? &item : nullptr;
}

void CGuildHousesFrame::OnGuildBankPage(std::int32_t page, std::int32_t pageCount, std::int32_t,
                                        std::span<const GuildBankItem> items)
{
    m_pendingPage = -1;
    BankPage* shown = Page(page);
    if (!shown || items.size() > static_cast<std::size_t>(kGuildBankPlaces))
        return;
    m_pageCount = std::clamp(pageCount, 0, kGuildBankPages);
    shown->items = {};
    for (const GuildBankItem& item : items) {
        if (item.Pos < 0 || item.Pos >= kGuildBankPlaces)
            continue;
        GuildBankItem& place = shown->items[static_cast<std::size_t>(item.Pos)];
        place = item;
        place.Page = page;
        RegisterKnownItem(&place.Item);
    }
    shown->loaded = true;
    RaisePageEvent("GUILDBANK_PAGE_UPDATE", page);
}

void CGuildHousesFrame::ClearPendingMark(std::int32_t page, std::int32_t pos)
{
    if (ValidPlace(page, pos))
        m_pages[static_cast<std::size_t>(page)].items[static_cast<std::size_t>(pos)].Item.PendingMark = 0;
}

void CGuildHousesFrame::OnSwapGuildBankItemResult(std::int32_t bodyPos, std::int32_t page, std::int32_t pos,
                                                  std::int32_t, std::uint8_t result)
{
    if (result != 0)
        return;
    // The places are the server's echo of the request: each is checked before its mark is cleared.
    if (ItemFieldStruct* bagItem = CNetGlobal::GetPlayerRole().GetBodyItem(bodyPos))
        bagItem->PendingMark = 0;
    ClearPendingMark(page, pos);
}

void CGuildHousesFrame::OnGuildBankFixItem(const GuildBankItem& item)
{
    BankPage* page = Page(item.Page);
    if (m_state != State::InHouse || !page || !page->loaded || item.Pos < 0 || item.Pos >= kGuildBankPlaces)
        return;
    GuildBankItem& place = page->items[static_cast<std::size_t>(item.Pos)];
    place = item;
    RegisterKnownItem(&place.Item);
    RaisePlaceEvent("GUILDBANK_FIX_ITEM", item.Page, item.Pos);
}

void CGuildHousesFrame::OnMoveGuildBankItemResult(const std::int32_t (&positions)[2], const std::int32_t (&pages)[2],
                                                  std::uint8_t result)
{
    if (result != 0 || !ValidPlace(pages[0], positions[0]) || !ValidPlace(pages[1], positions[1]))
        return;
    for (int place = 0; place < 2; ++place) {
        ClearPendingMark(pages[place], positions[place]);
        RaisePlaceEvent("GUILDBANK_FIX_ITEM", pages[place], positions[place]);
    }
}

void CGuildHousesFrame::OnGuildBankBuyPage(std::int32_t page, std::uint8_t result)
{
    if (result == 0) {
        SystemLine(Text("SYS_GUILDBANK_BUYPAGE_FAIL1"));
        return;
    }
    SystemLine(Text("SYS_GUILDBANK_BUYPAGE_SUCCEED"));
    if (const BankPage* bought = GetPage(page); bought && bought->loaded) {
        RaisePageEvent("GUILDBANK_PAGE_UPDATE", page);
    } else if (m_state == State::InHouse && m_pendingPage == -1) {
        RequestPage(page);
    }
}

bool CGuildHousesFrame::RequestPage(std::int32_t page)
{
    const BankPage* shown = GetPage(page);
    if (!shown)
        return false;
    if (shown->loaded) {
        RaisePageEvent("GUILDBANK_PAGE_UPDATE", page);
        return true;
    }
    if (m_pendingPage != -1)
        return false;
    m_pendingPage = page;
    return NetCli_GuildHouses::SL_GuildBankPageRequest(page);
}

bool CGuildHousesFrame::RequestPageLog(std::int32_t page)
{
    const BankPage* shown = GetPage(page);
    if (shown && shown->logLoaded) {
        // A log that came is kept up to date by the entries added to it, so it is shown again at once.
        RaisePageEvent("GUILDBANK_PAGE_LOG_UPDATE", page);
        return true;
    }
    if (!shown || m_logPending)
        return false;
    m_logPage = page;
    m_logPending = true;
    bool sent = true;
    for (const std::int32_t kind : {GuildBankLogEntry::kPut, GuildBankLogEntry::kGet, GuildBankLogEntry::kMove})
        sent = NetCli_GuildHouses::SL_GuildBankLogRequest(page, kind) && sent;
    return sent;
}

bool CGuildHousesFrame::MoveBankItem(std::int32_t page1, std::int32_t pos1, std::int32_t page2, std::int32_t pos2)
{
    if (!GetBankItem(page1, pos1) || !ValidPlace(page2, pos2))
        return false;
    const auto mark = [this](std::int32_t page, std::int32_t pos) {
        m_pages[static_cast<std::size_t>(page)].items[static_cast<std::size_t>(pos)].Item.PendingMark = -1;
    };
    mark(page1, pos1);
    mark(page2, pos2);
    return NetCli_GuildHouses::SL_MoveGuildBankItem(pos1, pos2, page1, page2);
}

bool CGuildHousesFrame::ClickBankPlace(std::int32_t page, std::int32_t pos)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (m_state != State::InHouse || !cursor || !ValidPlace(page, pos))
        return false;
    if (cursor->GetKind() == CursorKind::Bag) {
        CursorItemInfo held;
        cursor->GetItemInfo(held);
        LockGivenBagItem(held.position);
        cursor->Clear();
        m_pages[static_cast<std::size_t>(page)].items[static_cast<std::size_t>(pos)].Item.PendingMark = -1;
        return NetCli_GuildHouses::SL_SwapGuildBankItem(held.position, page, pos,
                                                        PG_GuildHouses_CtoL_SwapGuildBankItem::kBagToBank);
    }
    const GuildBankItem* item = GetBankItem(page, pos);
    if (!item || !cursor->IsEmpty())
        return false;
    cursor->SetIconFile(item_window::IconOf(&item->Item).c_str());
    cursor->PickupGuildBankItem(item->Item.ObjID, page * kGuildBankPlaces + pos);
    return true;
}

void CGuildHousesFrame::OnFurnitureInfo(const GuildHouseItem& item)
{
    m_furniture[item.FurniturePos] = item;
    m_furnitureChanged = true;
    RefreshFigures();
}

void CGuildHousesFrame::RefreshFigures()
{
    if (m_state != State::InHouse) {
        m_figures.Clear();
        return;
    }
    std::vector<HouseFigures::Piece> pieces;
    for (const auto& [position, item] : m_furniture) {
        // A layout that is no place in the world places nothing.
        if (item.Item.ObjID == 0 || !(item.Layout.Flags & HouseItemLayout::kPlaced) ||
            !furniture_layout::IsFinite(item.Layout))
            continue;
        HouseFigures::Piece piece;
        piece.key = position;
        piece.objectId = item.Item.ObjID;
        piece.layout = item.Layout;
        pieces.push_back(std::move(piece));
    }
    m_figures.Update(pieces);
}

void CGuildHousesFrame::OnStoreConfig(const GuildBankStoreConfig& config)
{
    if (BankPage* page = Page(config.Page)) {
        page->config = config;
        page->configLoaded = true;
    }
}

void CGuildHousesFrame::BeginStoreConfig(std::int32_t page)
{
    const BankPage* shown = GetPage(page);
    if (!shown)
        return;
    m_storeConfigEdit = shown->config;
    m_storeConfigEdit->Page = page;
}

void CGuildHousesFrame::SetStoreConfig(std::int32_t rank, bool right1, bool right2, std::int32_t limit)
{
    if (!m_storeConfigEdit || rank < 0 || rank >= kGuildRanks)
        return;
    GuildBankStoreConfig::Rank& entry = m_storeConfigEdit->Ranks[rank];
    entry.Flags = 0;
    if (right1)
        entry.Flags |= GuildBankStoreConfig::Rank::kRight1;
    if (right2)
        entry.Flags |= GuildBankStoreConfig::Rank::kRight2;
    if (limit > 0)
        entry.Flags |= GuildBankStoreConfig::Rank::kLimited;
    entry.Limit = std::clamp(limit, 0, kGuildBankPlaces - 1);
}

bool CGuildHousesFrame::EndStoreConfig()
{
    if (!m_storeConfigEdit)
        return false;
    const bool sent = NetCli_GuildHouses::SL_SetStoreConfig(&*m_storeConfigEdit);
    m_storeConfigEdit.reset();
    return sent;
}

void CGuildHousesFrame::OnGuildBankPageLog(std::span<const GuildBankLogEntry> entries)
{
    m_logPending = false;
    BankPage* page = Page(m_logPage);
    if (!page)
        return;
    // The new entries are sorted among themselves and merged in, so that a long log costs one sort, not an insert
    // each; entries of the same time keep the order in which they came.
    std::vector<GuildBankLogEntry>& log = page->log;
    const auto kept = static_cast<std::ptrdiff_t>(log.size());
    log.insert(log.end(), entries.begin(), entries.end());
    const auto byTime = [](const GuildBankLogEntry& a, const GuildBankLogEntry& b) { return a.Time < b.Time; };
    std::stable_sort(log.begin() + kept, log.end(), byTime);
    std::inplace_merge(log.begin(), log.begin() + kept, log.end(), byTime);
    page->logLoaded = true;
    RaisePageEvent("GUILDBANK_PAGE_LOG_UPDATE", m_logPage);
}

void CGuildHousesFrame::OnGuildBankLogAdd(const GuildBankLogEntry& entry)
{
    BankPage* page = Page(entry.Page);
    if (m_state == State::InHouse && page && page->logLoaded)
        AddLogEntry(page->log, entry);
}

void CGuildHousesFrame::SetCurrentStyle(std::int32_t styleId)
{
    const auto style = std::find(m_styles.begin(), m_styles.end(), styleId);
    m_currentStyle = style == m_styles.end() ? -1 : static_cast<std::int32_t>(style - m_styles.begin());
}

void CGuildHousesFrame::OnApplyStyleResult(std::int32_t styleId, std::uint8_t result)
{
    if (result != 0)
        SetCurrentStyle(styleId);
    RaiseEvent("GUILDHOUSESTYLE_UPDATE");
}

bool CGuildHousesFrame::ApplyStyle(std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(m_styles.size()))
        return false;
    return NetCli_GuildHouses::SL_ApplyStyle(m_styles[static_cast<std::size_t>(index)]);
}

void CGuildHousesFrame::LoadStyles()
{
    std::vector<std::int32_t> styles;
    for (int n = 1;; ++n) {
        const std::int32_t styleId = GameData().GetSysKeyValue(FormatText("GuildHouseStyle%02d", n));
        if (styleId == 0)
            break;
        styles.push_back(styleId);
    }
    if (!styles.empty())
        m_styles = std::move(styles);
}

// The furniture

std::vector<const GuildHouseItem*> CGuildHousesFrame::GetFurniturePieces() const
{
    std::vector<const GuildHouseItem*> pieces;
    for (const auto& [position, item] : m_furniture)
        if (item.Item.ObjID != 0)
            pieces.push_back(&item);
    return pieces;
}

const GuildHouseItem* CGuildHousesFrame::GetFurniturePiece(std::int32_t furniturePos) const
{
    const auto piece = m_furniture.find(furniturePos);
    return piece == m_furniture.end() || piece->second.Item.ObjID == 0 ? nullptr : &piece->second;
}

std::int32_t CGuildHousesFrame::BuildingIndexOf(std::int32_t buildingDBID) const
{
    const auto building = m_buildings.find(buildingDBID);
    return building == m_buildings.end() ? -1 : static_cast<std::int32_t>(std::distance(m_buildings.begin(), building));
}

bool CGuildHousesFrame::MoveFurniture(std::int32_t furniturePos, std::int32_t targetPos)
{
    if (m_state != State::InHouse || !GetFurniturePiece(furniturePos) || targetPos < 0 || targetPos == furniturePos)
        return false;
    return NetCli_GuildHouses::SL_MoveFurniture(furniturePos, targetPos);
}

bool CGuildHousesFrame::ClickFurniturePlace(std::int32_t furniturePos)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    if (m_state != State::InHouse || !cursor || furniturePos < 0)
        return false;
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    switch (cursor->GetKind()) {
    case CursorKind::Bag:
        LockGivenBagItem(held.position);
        cursor->Clear();
        return NetCli_GuildHouses::SL_PlaceBagItem(held.position, furniturePos);
    case CursorKind::GuildFurniture:
        // Put down on its own position, the piece just stays there.
        cursor->Clear();
        return MoveFurniture(held.position, furniturePos);
    case CursorKind::Empty:
        if (const GuildHouseItem* piece = GetFurniturePiece(furniturePos)) {
            cursor->SetIconFile(item_window::IconOf(&piece->Item).c_str());
            cursor->PickupGuildFurniture(piece->Item.ObjID, furniturePos);
            return true;
        }
        return false;
    default: return false;
    }
}

bool CGuildHousesFrame::SendLayout(const GuildHouseItem& piece, const HouseItemLayout& layout)
{
    return NetCli_GuildHouses::SL_FurnitureLayoutRequest(BuildingIndexOf(piece.BuildingDBID), piece.FurniturePos,
                                                         &layout);
}

bool CGuildHousesFrame::PlaceFurniture(std::int32_t furniturePos, const CSkVector3& position, float angle)
{
    const GuildHouseItem* piece = GetFurniturePiece(furniturePos);
    const bool finite =
        std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) && std::isfinite(angle);
    if (m_state != State::InHouse || !piece || furniturePos >= kPlaceablePositions || !finite)
        return false;
    HouseItemLayout layout = piece->Layout;
    layout.Flags |= HouseItemLayout::kPlaced;
    layout.Position[0] = position.x;
    layout.Position[1] = position.y;
    layout.Position[2] = position.z;
    layout.Up[0] = layout.Up[2] = 0.0f;
    layout.Up[1] = 1.0f;
    layout.Angle = angle;
    return SendLayout(*piece, layout);
}

bool CGuildHousesFrame::PlaceFurnitureAtPlayer(std::int32_t furniturePos)
{
    const GuildHouseItem* piece = GetFurniturePiece(furniturePos);
    const auto layout = piece ? furniture_layout::AheadOfPlayer(piece->Layout) : std::nullopt;
    return layout &&
           PlaceFurniture(furniturePos, CSkVector3(layout->Position[0], layout->Position[1], layout->Position[2]),
                          layout->Angle);
}

bool CGuildHousesFrame::TurnFurniture(std::int32_t furniturePos, float radians)
{
    const GuildHouseItem* piece = GetFurniturePiece(furniturePos);
    const auto layout = piece ? furniture_layout::Turned(piece->Layout, radians) : std::nullopt;
    return m_state == State::InHouse && layout && SendLayout(*piece, *layout);
}

bool CGuildHousesFrame::TakeUpFurniture(std::int32_t furniturePos)
{
    const GuildHouseItem* piece = GetFurniturePiece(furniturePos);
    const auto layout = piece ? furniture_layout::TakenUp(piece->Layout) : std::nullopt;
    return m_state == State::InHouse && layout && SendLayout(*piece, *layout);
}
