#include "game/windows/quests/NpcTrackFrame.h"

#include "engine/core/Color4.h"
#include "game/interface/InterfaceManager.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/map/MapCoordinates.h"
#include "game/windows/map/WorldMapFrame.h"
#include "game/windows/quests/QuestBook.h"
#include "game/windows/quests/QuestTrackFrame.h"
#include "game/windows/quests/QuestWindowSupport.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

using namespace questwin;

namespace {

CNpcTrackFrame* g_instance = nullptr;
std::int32_t g_limit = 5;

constexpr std::int32_t kShowOnMapBit = 4;
/// The two ranges of NPC ids that searches walk, in this order.
constexpr std::pair<std::int32_t, std::int32_t> kNpcRanges[] = {{100001, 109998}, {110000, 199998}};
constexpr std::pair<std::int32_t, std::int32_t> kQuestNpcRange = kNpcRanges[1];

CNpcTrackFrame* Frame()
{
    return g_instance;
}

const WorldMapInfoStruct* MapRow(std::int32_t mapId)
{
    return GameData().GetWorldMapInfo(mapId);
}

const WorldMapInfoStruct* CurrentMapRow()
{
    return g_pGameMain ? MapRow(g_pGameMain->GetMapId()) : nullptr;
}

bool SameWorld(const WorldMapInfoStruct* a, const WorldMapInfoStruct* b)
{
    return a && b && a->WorldName.View() == b->WorldName.View();
}

bool ShowsOnMaps(const GameObjDbStructEx* npc)
{
    return npc && (npc->NPC.NpcMode & kShowOnMapBit) != 0;
}

bool StartConditionHolds(const QuestDetailBody& quest)
{
    CUI_QuestBook* book = CUI_QuestBook::GetInstance();
    return quest.szScript_OnBegin.IsEmpty() || (book && book->CheckScriptCondition(quest.szScript_OnBegin));
}

void ClearMapIcon(std::int32_t slot)
{
    if (CWorldMapFrame* map = CWorldMapFrame::GetInstance())
        map->ClearTrackNpcIcon(slot);
}

std::uint32_t PointerColour(float red, float green, float blue)
{
    return CSkColor4{red, green, blue, 1.0f}.GetARGB();
}

float ColourArgument(lua_State* lua, int argument)
{
    return lua_isnumber(lua, argument) ? static_cast<float>(lua_tonumber(lua, argument)) : 0.0f;
}

int LuaInitialize(lua_State* lua)
{
    if (Frame() && lua_isstring(lua, 1) && lua_isstring(lua, 2))
        Frame()->BindMapWidgets(lua_tostring(lua, 1), lua_tostring(lua, 2));
    return 0;
}

int LuaSetMapID(lua_State* lua)
{
    if (Frame())
        Frame()->SetShownMap(static_cast<std::int32_t>(IntArgument(lua, 1)));
    return 0;
}

int LuaSearchNpc(lua_State* lua)
{
    if (!Frame())
        return 0;
    std::size_t size = 0;
    const char* pattern = lua_isstring(lua, 1) ? lua_tolstring(lua, 1, &size) : "";
    return PushNumbers(lua, {static_cast<double>(Frame()->SearchNpc({pattern, size}))});
}

int LuaSearchNpcByDBID(lua_State* lua)
{
    if (!Frame())
        return 0;
    return PushNumbers(lua,
                       {static_cast<double>(Frame()->SearchNpcByDBID(static_cast<std::int32_t>(IntArgument(lua, 1))))});
}

int LuaSearchQuestNpc(lua_State* lua)
{
    if (!Frame())
        return 0;
    const bool ignoreLevel = lua_toboolean(lua, 1) != 0;
    const bool onlyCurrentMap = lua_toboolean(lua, 2) != 0;
    return PushNumbers(lua, {static_cast<double>(Frame()->SearchQuestNpc(ignoreLevel, onlyCurrentMap))});
}

int LuaGetNpc(lua_State* lua)
{
    if (!Frame())
        return 0;
    const std::int64_t n = IntArgument(lua, 1, 0);
    const auto& results = Frame()->GetResults();
    if (n < 1 || n > static_cast<std::int64_t>(results.size()))
        return 0;
    const CNpcTrackFrame::SearchResult& result = results[static_cast<std::size_t>(n - 1)];
    lua_pushnumber(lua, result.record->GUID);
    PushText(lua, GetDisplayName(result.record));
    return 2 + PushNumbers(lua, {static_cast<double>(result.mapId), result.horizontal, result.vertical});
}

int LuaSetTarget(lua_State* lua)
{
    CNpcTrackFrame* frame = Frame();
    if (!frame)
        return 0;
    const std::int64_t slot = IntArgument(lua, 1, 0);
    const auto npcId = static_cast<std::int32_t>(IntArgument(lua, 2, 0));
    // Slots count from 1 to 10; anything else names no slot.
    if (slot < 1 || slot > CNpcTrackFrame::kSlotCount)
        return 0;
    const auto index = static_cast<std::int32_t>(slot - 1);
    if (lua_gettop(lua) <= 2)
        frame->SetTarget(index, npcId, 1.0f, 1.0f, 1.0f);
    else if (index < CNpcTrackFrame::GetLimit())
        frame->SetTarget(index, npcId, ColourArgument(lua, 3), ColourArgument(lua, 4), ColourArgument(lua, 5));
    else
        frame->ClearTarget(index);
    frame->MarkTargetsChanged();
    return 0;
}

int LuaGetMax(lua_State* lua)
{
    return PushNumbers(lua, {static_cast<double>(CNpcTrackFrame::GetLimit())});
}

int LuaSetMax(lua_State* lua)
{
    CNpcTrackFrame::SetLimit(static_cast<std::int32_t>(IntArgument(lua, 1, 0)));
    return 0;
}

int LuaSetTrackPlayerName(lua_State* lua)
{
    if (Frame() && lua_isstring(lua, 1))
        Frame()->SetTrackPlayerName(lua_tostring(lua, 1));
    return 0;
}

constexpr luaL_Reg kFunctions[] = {
    {"NpcTrack_Initialize", LuaInitialize},
    {"NpcTrack_SetMapID", LuaSetMapID},
    {"NpcTrack_SearchNpc", LuaSearchNpc},
    {"NpcTrack_SearchNpcByDBID", LuaSearchNpcByDBID},
    {"NpcTrack_SearchQuestNpc", LuaSearchQuestNpc},
    {"NpcTrack_GetNpc", LuaGetNpc},
    {"NpcTrack_SetTarget", LuaSetTarget},
    {"NpcTrack_GetMax", LuaGetMax},
    {"NpcTrack_SetMax", LuaSetMax},
    {"SetTrackPlayerName", LuaSetTrackPlayerName},
};

} // namespace

bool IsNpcShownOnMap(const GameObjDbStructEx* record, bool checkQuests)
{
    if (!ShowsOnMaps(record) || record->NPC.ZoneID <= 0)
        return false;
    const WorldMapInfoStruct* row = MapRow(record->NPC.ZoneID);
    if (!row)
        return false;
    switch (row->Type) {
    case WorldMapType::World:
    case WorldMapType::Zone:
    case WorldMapType::City:
    case WorldMapType::WorldInstance: break;
    default:
        if (!g_pGameMain || !g_pGameMain->IsDebugMsgEnabled())
            return false;
        break;
    }
    if (!IsKind(record, ObjectKind::QuestNPC))
        return true;
    CUI_QuestBook* book = CUI_QuestBook::GetInstance();
    if (!record->NPC.szLuaDisplayScript.IsEmpty() && book && book->CheckScriptCondition(record->NPC.szLuaDisplayScript))
        return false;
    if (!checkQuests)
        return true;
    for (const std::int32_t questId : record->NPC.iQuestID) {
        if (questId == 0)
            break;
        if (const GameObjDbStructEx* quest = QuestRecord(questId); quest && !StartConditionHolds(quest->QuestDetail))
            return false;
    }
    return true;
}

CNpcTrackFrame::CNpcTrackFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CNpcTrackFrame::~CNpcTrackFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CNpcTrackFrame* CNpcTrackFrame::GetInstance()
{
    return g_instance;
}

void CNpcTrackFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CNpcTrackFrame::OnGameServerConnected()
{
    m_targetsChanged = true;
}

std::int32_t CNpcTrackFrame::GetLimit()
{
    return g_limit;
}

void CNpcTrackFrame::SetLimit(std::int32_t limit)
{
    g_limit = std::clamp(limit, 1, kSlotCount);
}

// Searches

bool CNpcTrackFrame::AddResult(const GameObjDbStructEx* record, bool checkQuests)
{
    if (!IsNpcShownOnMap(record, checkQuests))
        return false;
    const WorldMapInfoStruct* row = MapRow(record->NPC.ZoneID);
    MapPoint point{record->NPC.ZoneID};
    const WorldPoint world{std::string(row->WorldName.View()), static_cast<float>(record->NPC.X),
                           static_cast<float>(record->NPC.Z)};
    if (!Func_TransformCoordinate_WorldToZone(world, point))
        return false;
    m_results.push_back({record, point.mapId, point.horizontal, point.vertical});
    return true;
}

std::int32_t CNpcTrackFrame::SearchNpc(std::string_view pattern)
{
    m_results.clear();
    const std::int32_t currentMap = g_pGameMain ? g_pGameMain->GetMapId() : -1;
    for (const auto& [first, last] : kNpcRanges) {
        for (std::int32_t npcId = first; npcId <= last; ++npcId) {
            const GameObjDbStructEx* npc = NpcRecord(npcId);
            if (!ShowsOnMaps(npc))
                continue;
            if (pattern.empty() ? npc->NPC.ZoneID == currentMap
                                : npc->NPC.ZoneID > 0 && GetDisplayName(npc).find(pattern) != std::string::npos)
                AddResult(npc, false);
        }
    }
    return static_cast<std::int32_t>(m_results.size());
}

std::int32_t CNpcTrackFrame::SearchNpcByDBID(std::int32_t npcId)
{
    m_results.clear();
    const bool inRange = (npcId > 100000 && npcId < 109999) || (npcId > 109999 && npcId < 199999);
    if (const GameObjDbStructEx* npc = inRange ? NpcRecord(npcId) : nullptr)
        AddResult(npc, false);
    return static_cast<std::int32_t>(m_results.size());
}

std::int32_t CNpcTrackFrame::SearchQuestNpc(bool ignoreLevel, bool onlyCurrentMap)
{
    m_results.clear();
    const std::int32_t currentMap = g_pGameMain ? g_pGameMain->GetMapId() : -1;
    RoleDataEx& role = Role();
    for (std::int32_t npcId = kQuestNpcRange.first; npcId <= kQuestNpcRange.second; ++npcId) {
        const GameObjDbStructEx* npc = NpcRecord(npcId);
        if (!ShowsOnMaps(npc) || npc->NPC.ZoneID <= 0 || (onlyCurrentMap && npc->NPC.ZoneID != currentMap))
            continue;
        for (const std::int32_t questId : npc->NPC.iQuestID) {
            if (questId == 0)
                break;
            const GameObjDbStructEx* quest = QuestRecord(questId);
            if (quest && !role.IsQuestDone(questId) && QuestSlot(questId) < 0 &&
                role.CheckQuestAccept(questId, quest, ignoreLevel) == 0 && StartConditionHolds(quest->QuestDetail)) {
                AddResult(npc, true);
                break;
            }
        }
    }
    return static_cast<std::int32_t>(m_results.size());
}

// Targets

bool CNpcTrackFrame::SetTarget(std::int32_t slot, std::int32_t npcId, float red, float green, float blue)
{
    if (slot < 0 || slot >= kSlotCount)
        return false;
    m_targets[static_cast<std::size_t>(slot)] = {npcId, red, green, blue};
    return true;
}

void CNpcTrackFrame::ClearTarget(std::int32_t slot)
{
    if (slot >= 0 && slot < kSlotCount)
        m_targets[static_cast<std::size_t>(slot)] = {};
}

void CNpcTrackFrame::SetTrackTarget(std::int32_t slot, std::string_view name, std::int32_t mapId, float x, float y,
                                    float z, float red, float green, float blue)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    const WorldMapInfoStruct* row = MapRow(mapId);
    if (!player || !SameWorld(row, CurrentMapRow())) {
        if (player)
            player->HideDirectionMarker(slot);
        ClearMapIcon(slot);
        return;
    }
    player->AddDirectionMarker(slot, kPointerModel, PointerColour(red, green, blue));
    player->SetDirectionMarkerTarget(slot, {x, y, z});
    player->ShowDirectionMarker(slot);
    if (CWorldMapFrame* map = CWorldMapFrame::GetInstance())
        map->SetTrackNpcIcon(slot, row->WorldName.View(), x, z, name, kTrackIconKind, red, green, blue);
}

void CNpcTrackFrame::TrackPlayer(std::string_view name, std::int32_t mapId, float x, float y, float z)
{
    // The position comes from the other player's client, which may send what no place is.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return;
    SetTrackTarget(kPlayerSlot, name, mapId, x, y, z, 1.0f, 0.0f, 0.0f);
}

void CNpcTrackFrame::RebuildTargets()
{
    CRoleSprite* player = g_pGameMain->GetPlayerSprite();
    const WorldMapInfoStruct* current = CurrentMapRow();
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
        const Target& target = m_targets[static_cast<std::size_t>(slot)];
        const GameObjDbStructEx* npc = NpcRecord(target.npcId);
        if (!npc || !SameWorld(MapRow(npc->NPC.ZoneID), current)) {
            player->HideDirectionMarker(slot);
            ClearMapIcon(slot);
            continue;
        }
        const CSkVector3 point{static_cast<float>(npc->NPC.X), static_cast<float>(npc->NPC.Y),
                               static_cast<float>(npc->NPC.Z)};
        player->AddDirectionMarker(slot, kPointerModel, PointerColour(target.red, target.green, target.blue));
        player->SetDirectionMarkerTarget(slot, point);
        player->ShowDirectionMarker(slot);
        if (CWorldMapFrame* map = CWorldMapFrame::GetInstance())
            map->SetTrackNpcIcon(slot, MapRow(npc->NPC.ZoneID)->WorldName.View(), point.x, point.z, GetDisplayName(npc),
                                 kTrackIconKind, target.red, target.green, target.blue);
    }
    m_targetsChanged = false;
}

void CNpcTrackFrame::Update(float)
{
    CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    const WorldMapInfoStruct* current = CurrentMapRow();
    if (!player || !current)
        return;
    const CSkVector3& position = player->GetPosition();
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
        const GameObjDbStructEx* npc = NpcRecord(m_targets[static_cast<std::size_t>(slot)].npcId);
        if (!npc || !SameWorld(MapRow(npc->NPC.ZoneID), current))
            continue;
        const CSkVector3 point{static_cast<float>(npc->NPC.X), static_cast<float>(npc->NPC.Y),
                               static_cast<float>(npc->NPC.Z)};
        if ((point - position).Magnitude() <= kReachDistance) {
            SetArg(GetLuaState(), 1, static_cast<double>(slot + 1));
            SendWorldEvent("NPCTRACK_CLEAR_TARGET");
            break;
        }
    }
    if (m_targetsChanged)
        RebuildTargets();
}

// The map frame

bool CNpcTrackFrame::BindMapWidgets(std::string_view frameName, std::string_view textureName)
{
    CUi* ui = GetManager() ? GetManager()->GetWorldUi() : nullptr;
    CUiLayout* frame = ui ? ui->FindObject(frameName) : nullptr;
    CUiLayout* arrow = ui ? ui->FindObject(textureName) : nullptr;
    if (!frame || !arrow || !frame->IsFrame())
        return false;
    m_frame = static_cast<CUiFrame*>(frame);
    m_arrow = arrow;
    m_frame->SetHook(UiHook::Update, [](CUiFrame&, int, const UiMouseArguments*) {
        if (CNpcTrackFrame* window = CNpcTrackFrame::GetInstance())
            window->UpdatePlayerArrow();
        return 0;
    });
    return true;
}

void CNpcTrackFrame::UpdatePlayerArrow()
{
    CUiFrame* frame = m_frame.Get();
    CUiLayout* arrow = m_arrow.Get();
    if (!frame || !arrow)
        return;
    const WorldMapInfoStruct* shown = MapRow(m_shownMap);
    const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (player && SameWorld(shown, g_pGameMain ? MapRow(g_pGameMain->GetZoneID()) : nullptr))
        PlaceMapArrow(*frame, *arrow, *shown, *player);
    else
        arrow->SetVisible(false);
}
