// The world map's active half: the party icons, the quest-NPC search, pings, walking to a map point and the Lua
// functions of the map scripts.

#include "game/windows/map/WorldMapFrame.h"

#include "game/packets/NetGlobal.h"
#include "game/packets/social/Channel.h"
#include "game/packets/social/Party.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/quests/NpcTrackFrame.h"
#include "game/windows/quests/QuestBook.h"
#include "game/windows/quests/QuestGiverIndex.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

using questwin::kFirstQuestId;
using questwin::kLastQuestId;

namespace {

/// Shared by every world map: the tick at which party icons are next refreshed.
std::uint32_t g_nextPartyRefresh = 0;

constexpr std::int32_t kFirstZoneObject = 750000;
constexpr std::size_t kPartyTokens = 5;

CWorldMapFrame* Window()
{
    return CWorldMapFrame::GetInstance();
}

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

const WorldMapInfoStruct* MapRow(std::int32_t mapId)
{
    return GameData().GetWorldMapInfo(mapId);
}

/// The zone record of the zone that an object id names in its upper half; null when there is none.
const GameObjDbStructEx* ZoneOfObject(std::int32_t objectId)
{
    const std::int32_t zone = static_cast<std::int32_t>((static_cast<std::uint32_t>(objectId) >> 16) % 1000);
    const GameObjDbStructEx* record = GameData().GetObj(kFirstZoneObject + zone);
    return IsZone(record) ? record : nullptr;
}

/// The world-type names of the map scripts, in the order of their type values.
std::optional<WorldMapType> TypeFromName(const char* name)
{
    static constexpr const char* kNames[] = {
        "world", "zone", "city", "instance", "worldinstance", "businessinstance", "battleground", "other"};
    if (!name)
        return std::nullopt;
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (std::strcmp(name, kNames[i]) == 0)
            return static_cast<WorldMapType>(static_cast<std::int32_t>(i) + 1);
    return std::nullopt;
}

/// The world of a script's index from 1; an index outside the list gives the first.
const WorldMapWorld& WorldAt(lua_State* lua, int argument)
{
    return GameData().GetWorld(static_cast<int>(std::clamp<std::int64_t>(questwin::IntArgument(lua, argument, 0),
                                                                         INT32_MIN + 1LL, INT32_MAX)) -
                               1);
}

const std::vector<const WorldMapInfoStruct*>* RowsOfType(const WorldMapWorld& world, WorldMapType type)
{
    const auto found = world.rowsByType.find(type);
    return found == world.rowsByType.end() ? nullptr : &found->second;
}

std::int32_t IntArg(lua_State* lua, int argument, std::int32_t fallback = 0)
{
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(questwin::IntArgument(lua, argument, fallback), INT32_MIN, INT32_MAX));
}

float FloatArg(lua_State* lua, int argument)
{
    return lua_isnumber(lua, argument) ? static_cast<float>(lua_tonumber(lua, argument)) : 0.0f;
}

std::string_view TextArg(lua_State* lua, int argument)
{
    std::size_t size = 0;
    const char* text = lua_isstring(lua, argument) ? lua_tolstring(lua, argument, &size) : nullptr;
    return text ? std::string_view(text, size) : std::string_view();
}

int PushNameAndId(lua_State* lua, const WorldMapInfoStruct* row)
{
    if (!row)
        return 0;
    const std::string name = GetLocalZoneName(row->ZoneName.View());
    lua_pushlstring(lua, name.data(), name.size());
    lua_pushnumber(lua, row->MapID);
    return 2;
}

int ViewOf(lua_State* lua)
{
    std::string name(TextArg(lua, 1));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return name == "worldmap" ? CWorldMapFrame::kWorldView : CWorldMapFrame::kAreaView;
}

// Lua

int LuaInitializeWorldMap(lua_State* lua)
{
    if (Window())
        Window()->InitializeView(CWorldMapFrame::kWorldView, TextArg(lua, 1), TextArg(lua, 2));
    return 0;
}

int LuaInitializeAreaMap(lua_State* lua)
{
    if (Window())
        Window()->InitializeView(CWorldMapFrame::kAreaView, TextArg(lua, 1), TextArg(lua, 2));
    return 0;
}

int LuaGetPlayerWorldMapPos(lua_State* lua)
{
    const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (!player)
        return 0;
    const std::int32_t mapId = lua_isnumber(lua, 1) ? IntArg(lua, 1) : g_pGameMain->GetMapId();
    const WorldMapInfoStruct* row = MapRow(mapId);
    if (!row)
        return 0;
    const auto left = static_cast<float>(row->Left);
    const auto top = static_cast<float>(row->Top);
    const CSkVector3& at = player->GetPosition();
    return questwin::PushNumbers(lua, {(at.x - left) / (static_cast<float>(row->Right) - left),
                                       (at.z - top) / (static_cast<float>(row->Bottom) - top)});
}

int LuaGetCurrentWorldMapID(lua_State* lua)
{
    return questwin::PushNumbers(lua, {static_cast<double>(g_pGameMain ? g_pGameMain->GetMapId() : 0)});
}

int LuaSetWorldMapID(lua_State* lua)
{
    if (Window())
        Window()->SetViewMapId(CWorldMapFrame::kWorldView, IntArg(lua, 1));
    return 0;
}

int LuaSetAreaMapID(lua_State* lua)
{
    if (Window())
        Window()->SetViewMapId(CWorldMapFrame::kAreaView, IntArg(lua, 1));
    return 0;
}

int LuaSetWorldMapPingPosition(lua_State* lua)
{
    if (Window())
        Window()->SetPingPosition({IntArg(lua, 1), FloatArg(lua, 2), FloatArg(lua, 3)});
    return 0;
}

int LuaGetWorldMapPingPosition(lua_State* lua)
{
    if (!Window())
        return 0;
    MapPoint point;
    point.mapId = IntArg(lua, 1);
    if (!Func_TransformCoordinate_WorldToZone(Window()->GetPing(), point))
        return 0;
    return questwin::PushNumbers(lua, {point.horizontal, point.vertical});
}

int LuaGetWorldMapPingMapID(lua_State* lua)
{
    return questwin::PushNumbers(lua, {static_cast<double>(Window() ? Window()->GetPingMapId() : 0)});
}

int LuaWorldMapGetWorldCount(lua_State* lua)
{
    return questwin::PushNumbers(lua, {static_cast<double>(GameData().GetWorldCount())});
}

int LuaWorldMapGetWorld(lua_State* lua)
{
    const WorldMapWorld& world = WorldAt(lua, 1);
    return PushNameAndId(lua, world.mainRow && world.mainRow->Type == WorldMapType::World ? world.mainRow : nullptr);
}

int LuaWorldMapGetMapCount(lua_State* lua)
{
    const WorldMapWorld& world = WorldAt(lua, 1);
    const std::optional<WorldMapType> type = TypeFromName(lua_isstring(lua, 2) ? lua_tostring(lua, 2) : nullptr);
    if (!type)
        return 0;
    const auto* rows = RowsOfType(world, *type);
    return questwin::PushNumbers(lua, {static_cast<double>(rows ? rows->size() : 0)});
}

int LuaWorldMapGetMap(lua_State* lua)
{
    const WorldMapWorld& world = WorldAt(lua, 1);
    const std::optional<WorldMapType> type = TypeFromName(lua_isstring(lua, 2) ? lua_tostring(lua, 2) : nullptr);
    const std::int64_t index = questwin::IntArgument(lua, 3, 0);
    const auto* rows = type ? RowsOfType(world, *type) : nullptr;
    if (!rows || index < 1 || index > static_cast<std::int64_t>(rows->size()))
        return 0;
    return PushNameAndId(lua, (*rows)[static_cast<std::size_t>(index - 1)]);
}

int LuaWorldMapSearchQuestNpc(lua_State* lua)
{
    if (Window())
        Window()->RequestQuestNpcSearch(lua_toboolean(lua, 1) != 0,
                                        {lua_toboolean(lua, 2) != 0, lua_toboolean(lua, 3) != 0,
                                         lua_toboolean(lua, 4) != 0, lua_toboolean(lua, 5) != 0});
    return 0;
}

int LuaWorldMapClearQuestNpc(lua_State*)
{
    if (Window())
        Window()->ClearQuestNpcIcons();
    return 0;
}

int LuaWorldMapSetShowQuestNpc(lua_State* lua)
{
    if (Window())
        Window()->SetShowQuestNpcs(ViewOf(lua), lua_toboolean(lua, 2) != 0);
    return 0;
}

int LuaWorldMapSetShowParty(lua_State* lua)
{
    if (Window())
        Window()->SetShowParty(ViewOf(lua), lua_toboolean(lua, 2) != 0);
    return 0;
}

int LuaWorldMapSetShowTrackNpc(lua_State* lua)
{
    if (Window())
        Window()->SetShowTrackedNpcs(ViewOf(lua), lua_toboolean(lua, 2) != 0);
    return 0;
}

int LuaGetZoneEnglishName(lua_State* lua)
{
    const WorldMapInfoStruct* row = MapRow(IntArg(lua, 1));
    if (!row)
        return 0;
    return questwin::PushText(lua, row->ZoneName.View());
}

int LuaGetZoneLocalName(lua_State* lua)
{
    const WorldMapInfoStruct* row = MapRow(IntArg(lua, 1));
    if (!row)
        return 0;
    return questwin::PushText(lua, GetLocalZoneName(row->ZoneName.View()));
}

int LuaWorldMapAddIcon(lua_State* lua)
{
    if (Window())
        Window()->AddCustomIcon(TextArg(lua, 1), FloatArg(lua, 2), FloatArg(lua, 3), FloatArg(lua, 4), FloatArg(lua, 5),
                                FloatArg(lua, 6), IntArg(lua, 7), 16.0f, {}, -1);
    return 0;
}

/// The world's file and the place in the world's units that ratios across a map name; nothing for a map without a row.
int LuaWorldMapGetWorldPoint(lua_State* lua)
{
    WorldPoint world;
    if (!Func_TransformCoordinate_MapToWorld({IntArg(lua, 1), FloatArg(lua, 2), FloatArg(lua, 3)}, world))
        return 0;
    lua_pushlstring(lua, world.worldName.data(), world.worldName.size());
    return 1 + questwin::PushNumbers(lua, {world.x, world.z});
}

int LuaWorldMapClearIcon(lua_State*)
{
    if (Window())
        Window()->ClearCustomIcons();
    return 0;
}

int LuaGetIconTextureRect(lua_State* lua)
{
    const std::int64_t kind = questwin::IntArgument(lua, 1, 0);
    IconTexRect rect;
    const bool found = kind >= 0 && kind < kMapIconKindCount && GetMapIconTexRect(static_cast<int>(kind), rect);
    lua_pushstring(lua, found ? CWorldMapFrame::kIconStrip : "");
    return 1 + questwin::PushNumbers(lua, {rect.left, rect.top, rect.right, rect.bottom});
}

int LuaWorldMapAutoMove(lua_State* lua)
{
    if (Window())
        Window()->AutoMove({IntArg(lua, 1), FloatArg(lua, 2), FloatArg(lua, 3)});
    return 0;
}

int LuaWorldMapAutoMoveByNpcID(lua_State* lua)
{
    const GameObjDbStructEx* npc = questwin::NpcRecord(IntArg(lua, 1, -1));
    if (npc && g_pGameMain)
        g_pGameMain->AutoMoveTo(
            {static_cast<float>(npc->NPC.X), static_cast<float>(npc->NPC.Y), static_cast<float>(npc->NPC.Z)});
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"InitializeWorldMap", LuaInitializeWorldMap},
    {"InitializeAreaMap", LuaInitializeAreaMap},
    {"GetPlayerWorldMapPos", LuaGetPlayerWorldMapPos},
    {"GetCurrentWorldMapID", LuaGetCurrentWorldMapID},
    {"SetWorldMapID", LuaSetWorldMapID},
    {"SetAreaMapID", LuaSetAreaMapID},
    {"SetWorldMapPingPosition", LuaSetWorldMapPingPosition},
    {"GetWorldMapPingPosition", LuaGetWorldMapPingPosition},
    {"GetWorldMapPingMapID", LuaGetWorldMapPingMapID},
    {"WorldMap_GetWorldCount", LuaWorldMapGetWorldCount},
    {"WorldMap_GetWorld", LuaWorldMapGetWorld},
    {"WorldMap_GetMapCount", LuaWorldMapGetMapCount},
    {"WorldMap_GetMap", LuaWorldMapGetMap},
    {"WorldMap_SearchQuestNpc", LuaWorldMapSearchQuestNpc},
    {"WorldMap_ClearQuestNpc", LuaWorldMapClearQuestNpc},
    {"WorldMap_SetShowQuestNpc", LuaWorldMapSetShowQuestNpc},
    {"WorldMap_SetShowParty", LuaWorldMapSetShowParty},
    {"WorldMap_SetShowTrackNpc", LuaWorldMapSetShowTrackNpc},
    {"GetZoneEnglishName", LuaGetZoneEnglishName},
    {"GetZoneLocalName", LuaGetZoneLocalName},
    {"WorldMap_AddIcon", LuaWorldMapAddIcon},
    {"WorldMap_ClearIcon", LuaWorldMapClearIcon},
    {"WorldMap_GetWorldPoint", LuaWorldMapGetWorldPoint},
    {"GetIconTextureRect", LuaGetIconTextureRect},
    {"WorldMap_AutoMove", LuaWorldMapAutoMove},
    {"WorldMap_AutoMoveByNpcID", LuaWorldMapAutoMoveByNpcID},
};

} // namespace

void CWorldMapFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CWorldMapFrame::Update(float)
{
    const std::uint32_t now = platform::TickMs();
    if (static_cast<std::int32_t>(now - g_nextPartyRefresh) >= 0) {
        g_nextPartyRefresh = now + kPartyRefreshMs;
        RefreshPartyIcons();
    }
    if (m_searchPending && now - m_searchRequestTick > kSearchDelayMs)
        SearchQuestNpcs();
}

// Party

void CWorldMapFrame::RefreshPartyIcons()
{
    if (!g_pGameMain)
        return;
    const bool raid = g_pGameMain->IsInBattleground() || NetCli_Party::GetPartyBaseInfo().PartyType == 1;
    const std::size_t tokens = raid ? kPartyIconCount : kPartyTokens;
    const CRoleSprite* player = g_pGameMain->GetPlayerSprite();
    for (std::size_t i = 0; i < kPartyIconCount; ++i) {
        MapIconRecord& icon = m_party[i];
        icon.valid = false;
        if (i >= tokens)
            continue;
        const std::string token = FormatText(raid ? "raid%d" : "party%d", static_cast<int>(i + 1));
        CRoleSprite* member = g_pGameMain->GetUnitSprite(token.c_str());
        if (!member || member == player)
            continue;
        const GameObjDbStructEx* zone = ZoneOfObject(member->GetId());
        const CSkVector3& at = member->GetPosition();
        if (!zone || (at.x == 0.0f && at.z == 0.0f))
            continue;
        if (member->CanAttack() && member->IsEnemy())
            continue;
        const std::int32_t memberClass = member->GetClass();
        icon.valid = true;
        icon.worldName = zone->Zone.MapFile.View();
        icon.x = at.x;
        icon.z = at.z;
        icon.name = member->GetName();
        icon.red = icon.green = icon.blue = 1.0f;
        icon.size = 16.0f;
        icon.id = -1;
        icon.showAtRim = true;
        icon.kind = memberClass >= 1 && memberClass <= 11 ? 23 + memberClass : 43;
    }
}

// The quest-NPC search

void CWorldMapFrame::MergeQuestNpcMark(QuestNpcMarks& marks, std::int32_t npcId, std::int32_t priority,
                                       std::int32_t kind, std::int32_t category)
{
    const auto [found, added] = marks.try_emplace(npcId, QuestNpcMark{kind, priority, category});
    if (!added && priority < found->second.priority)
        found->second = {kind, priority, category};
}

void CWorldMapFrame::RequestQuestNpcSearch(bool ignoreLevel, const std::array<bool, 4>& categories)
{
    m_searchIgnoreLevel = ignoreLevel;
    m_searchCategories = categories;
    if (!m_searchPending) {
        m_searchPending = true;
        m_searchRequestTick = platform::TickMs();
    }
}

void CWorldMapFrame::SearchQuestNpcs()
{
    m_searchPending = false;
    ClearQuestNpcIcons();
    RoleDataEx& role = Role();
    CUI_QuestBook* book = CUI_QuestBook::GetInstance();
    QuestNpcMarks marks;
    for (std::int32_t questId = kFirstQuestId; questId <= kLastQuestId; ++questId) {
        const GameObjDbStructEx* record = questwin::QuestRecord(questId);
        if (!record)
            continue;
        const QuestDetailBody& quest = record->QuestDetail;
        const int slot = role.FindQuestSlot(questId);
        if (slot < 0) {
            if (role.CheckQuestAccept(questId, record, m_searchIgnoreLevel) != 0)
                continue;
            if (!quest.szScript_OnBegin.IsEmpty() && !(book && book->CheckScriptCondition(quest.szScript_OnBegin)))
                continue;
            const std::int32_t giver = FindQuestGiver(questId);
            if (giver < 0 || !IsNpcShownOnMap(questwin::NpcRecord(giver), true))
                continue;
            if (quest.iQuestGroup == 3)
                MergeQuestNpcMark(marks, giver, 2, 70, 2);
            else if (quest.iControlType == 0 && quest.iQuestGroup == 0 && quest.iCheck_Loop == 0) {
                if (!role.IsQuestDone(questId))
                    MergeQuestNpcMark(marks, giver, 1, 1, 1);
            } else
                MergeQuestNpcMark(marks, giver, 3, 4, 2);
            continue;
        }
        const std::int32_t npcId = quest.iRequest_QuestID != 0 ? quest.iRequest_QuestID : FindQuestGiver(questId);
        if (!IsNpcShownOnMap(questwin::NpcRecord(npcId), true))
            continue;
        if (role.CheckQuestItems(slot, questId, record) != 0)
            MergeQuestNpcMark(marks, npcId, 4, 2, 3);
        else if (quest.iCheck_Loop == 1)
            MergeQuestNpcMark(marks, npcId, 0, quest.iQuestGroup == 3 ? 71 : 54, 0);
        else
            MergeQuestNpcMark(marks, npcId, 0, 3, 0);
    }
    for (const auto& [npcId, mark] : marks) {
        if (mark.category < 0 || mark.category > 3 || !m_searchCategories[static_cast<std::size_t>(mark.category)])
            continue;
        const GameObjDbStructEx* npc = questwin::NpcRecord(npcId);
        const WorldMapInfoStruct* row = npc ? MapRow(npc->NPC.ZoneID) : nullptr;
        if (!row)
            continue;
        AddQuestNpcIcon(row->WorldName.View(), static_cast<float>(npc->NPC.X), static_cast<float>(npc->NPC.Z),
                        GetDisplayName(npc), npcId, mark.kind, 1.0f, 1.0f, 1.0f);
    }
}

// Pings and movement

void CWorldMapFrame::SetPingPosition(const MapPoint& point)
{
    const std::int32_t state = NetCli_Party::GetPartyState();
    if (state == NetCli_Party::kStateLeader || state == NetCli_Party::kStateMember) {
        // In a party the ping goes to the party through the chat server; it comes back to every member, the player
        // too, through ShowPing.
        NetCli_Channel::SL_PartyMapPing(kCliToCliPartyGroup, NetCli_Party::GetPartyBaseInfo().PartyID,
                                        g_pGameMain ? g_pGameMain->GetPlayerName().c_str() : "", point.mapId,
                                        point.horizontal, point.vertical);
        return;
    }
    ShowPing(g_pGameMain ? std::string_view(g_pGameMain->GetPlayerName()) : std::string_view(), point.mapId,
             point.horizontal, point.vertical);
}

bool CWorldMapFrame::ShowPing(std::string_view pingerName, std::int32_t mapId, float horizontal, float vertical)
{
    // A party member's ping comes from that member's client, which may send what no place is.
    WorldPoint world;
    if (!std::isfinite(horizontal) || !std::isfinite(vertical) ||
        !Func_TransformCoordinate_MapToWorld({mapId, horizontal, vertical}, world))
        return false;
    m_ping = std::move(world);
    m_pingMapId = mapId;
    lua_State* lua = GetLuaState();
    if (lua) {
        const bool own = g_pGameMain && pingerName == g_pGameMain->GetPlayerName();
        if (own) {
            for (const char* name : {"PingerName", "PingZone", "PingZoneX", "PingZoneY"}) {
                lua_pushnil(lua);
                lua_setglobal(lua, name);
            }
        } else {
            lua_pushlstring(lua, pingerName.data(), pingerName.size());
            lua_setglobal(lua, "PingerName");
            const std::string zone = Func_GetLocalMapName(mapId);
            lua_pushlstring(lua, zone.data(), zone.size());
            lua_setglobal(lua, "PingZone");
            lua_pushnumber(lua, horizontal);
            lua_setglobal(lua, "PingZoneX");
            lua_pushnumber(lua, vertical);
            lua_setglobal(lua, "PingZoneY");
        }
    }
    SendWorldEvent("MAP_PING");
    return true;
}

bool CWorldMapFrame::AutoMove(const MapPoint& point)
{
    WorldPoint world;
    CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (!player || !Func_TransformCoordinate_MapToWorld(point, world))
        return false;
    CSkVector3 target{world.x, player->GetPosition().y, world.z};
    if (g_pGameMain->FindNearestPathNode(target))
        return g_pGameMain->AutoMoveTo(target);
    g_pGameMain->ClearPathMove();
    g_pGameMain->SendChatSystemMessage(GameData().GetString("SYS_WORLDMAP_AUTOMOVE_FAIL2"));
    return false;
}
