#include "game/windows/map/MinimapFrame.h"

#include "engine/world/maps/Minimap.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/quests/Script.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/map/MapCoordinates.h"
#include "game/windows/map/WorldMapFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"
#include "ui/lua/Arguments.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Ui.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

CMinimapFrame* g_instance = nullptr;
/// Shared by every minimap: the tick at which icons are next placed.
std::uint32_t g_nextRefresh = 0;

constexpr std::int32_t kTargetMark = 49;
constexpr std::int32_t kFriendlyTargetMark = 50;
constexpr std::int32_t kFirstZoneObject = 750000;
/// How far inside the rim the arrows of far icons stand, in pixels.
constexpr float kRimInset = 18.0f;
/// A tracking target's kind, and the arrow that stands for it at the rim; every other far icon gets the plain one.
constexpr std::int32_t kTrackRimKind = 52;
constexpr std::int32_t kTrackArrowKind = 51;
constexpr std::int32_t kRimArrowKind = 45;

RoleDataEx& Role()
{
    return CNetGlobal::GetPlayerRole();
}

CSkFusion_Minimap* EngineMinimap()
{
    return g_pGameMain ? g_pGameMain->GetMinimap() : nullptr;
}

bool IsQuestMark(std::int32_t mark)
{
    switch (mark) {
    case 1:
    case 2:
    case 3:
    case kTargetMark:
    case kFriendlyTargetMark:
    case 53:
    case 54:
    case 55:
    case 70:
    case 71: return true;
    default: return false;
    }
}

/// The log entries whose quest names the object and is not finished, in log order.
template <class Visit>
void ForEachOpenQuestOf(std::int32_t objectId, Visit visit)
{
    RoleDataEx& role = Role();
    const auto& log = role.Store().QuestLog;
    for (int slot = 0; slot < static_cast<int>(std::size(log)); ++slot) {
        const std::int32_t questId = log[static_cast<std::size_t>(slot)].QuestID;
        if (questId == 0)
            continue;
        const GameObjDbStructEx* quest = GameData().GetObj(questId);
        if (!quest || !CNetCli_Script_Child::IsQuestTarget(quest, objectId))
            continue;
        if (role.CheckQuestItems(slot, questId, quest) == 0)
            continue;
        if (!visit(slot, *quest))
            return;
    }
}

bool ConcernsOpenQuest(std::int32_t objectId)
{
    bool found = false;
    ForEachOpenQuestOf(objectId, [&found](int, const GameObjDbStructEx&) {
        found = true;
        return false;
    });
    return found;
}

void AppendItemPart(std::string& line, const QuestDetailBody& quest, std::int32_t itemId)
{
    const GameObjDbStructEx* item = GameData().GetObj(itemId);
    if (!item)
        return;
    for (std::size_t i = 0; i < std::size(quest.iRequest_ItemID); ++i) {
        if (quest.iRequest_ItemID[i] == itemId && quest.iRequest_ItemVal[i] > 0) {
            line += FormatText(" %s ( %d / %d )", GetDisplayName(item), Role().CountBodyItem(itemId),
                               quest.iRequest_ItemVal[i]);
            return;
        }
    }
}

CUi* WorldUi(const CInterfaceBase& window)
{
    return window.GetManager() ? window.GetManager()->GetWorldUi() : nullptr;
}

template <class Widget>
Widget* FindWidget(CUi* ui, std::string_view name, UiKind kind)
{
    CUiLayout* widget = ui ? ui->FindObject(name) : nullptr;
    if (!widget)
        return nullptr;
    if (kind == UiKind::Frame ? !widget->IsFrame() : widget->GetKind() != kind)
        return nullptr;
    return static_cast<Widget*>(widget);
}

void AnchorAtCentre(CUiLayout& widget, CUiFrame& frame, float x, float y)
{
    AnchorOnMap(widget, frame, UiPoint::Center, UiPoint::Center, x, y);
}

// Lua

int LuaInitializeMiniMap(lua_State* lua)
{
    CMinimapFrame* window = CMinimapFrame::GetInstance();
    if (!window || lua_gettop(lua) != 6)
        return 0;
    for (int i = 1; i <= 5; ++i)
        if (!lua_isstring(lua, i))
            return 0;
    if (!lua_isnumber(lua, 6))
        return 0;
    const lua_Number count = lua_tonumber(lua, 6);
    if (!(count >= 1.0 && count <= 1000.0))
        return 0;
    window->Initialize(lua_tostring(lua, 1), lua_tostring(lua, 2), lua_tostring(lua, 3), lua_tostring(lua, 4),
                       lua_tostring(lua, 5), static_cast<std::int32_t>(count));
    return 0;
}

int LuaGetZoneName(lua_State* lua)
{
    const std::string name = g_pGameMain ? GetLocalZoneName(g_pGameMain->GetZoneName()) : std::string();
    lua_pushstring(lua, name.c_str());
    return 1;
}

int LuaSetMiniMapVisible(lua_State* lua)
{
    if (CMinimapFrame* window = CMinimapFrame::GetInstance())
        window->SetMinimapVisible(luaL_checknumber(lua, 1) != 0);
    return 0;
}

int LuaSetMiniMapZoomValue(lua_State* lua)
{
    if (CMinimapFrame* window = CMinimapFrame::GetInstance())
        window->SetZoom(static_cast<float>(luaL_checknumber(lua, 1)));
    return 0;
}

int LuaGetMinimapIconText(lua_State* lua)
{
    const CMinimapFrame* window = CMinimapFrame::GetInstance();
    const std::string* text = window ? window->GetIconText(UiLuaCheckInteger(lua, 1, -1)) : nullptr;
    if (!text)
        return 0;
    lua_pushstring(lua, text->c_str());
    return 1;
}

int LuaGetTickCount(lua_State* lua)
{
    lua_pushnumber(lua, platform::TickMs());
    return 1;
}

/// The game's own time: whole seconds since the client started.
int LuaGetCurrentGameTime(lua_State* lua)
{
    lua_pushnumber(lua, g_pGameMain ? std::trunc(g_pGameMain->GetClock()) : 0.0);
    return 1;
}

int LuaGetMinimapShowOption(lua_State* lua)
{
    const CMinimapFrame* window = CMinimapFrame::GetInstance();
    const lua_Number kind = luaL_checknumber(lua, 1);
    if (!window || !(kind >= 0 && kind < CMinimapFrame::kShowOptionCount) ||
        !window->GetShowOption(static_cast<int>(kind)))
        return 0;
    lua_pushnumber(lua, 1);
    return 1;
}

int LuaSetMinimapShowOption(lua_State* lua)
{
    CMinimapFrame* window = CMinimapFrame::GetInstance();
    const lua_Number kind = luaL_checknumber(lua, 1);
    const lua_Number value = luaL_checknumber(lua, 2);
    if (window && kind >= 0 && kind < CMinimapFrame::kShowOptionCount)
        window->SetShowOption(static_cast<int>(kind), value == 1);
    return 0;
}

int LuaSetMinimapPingPosition(lua_State* lua)
{
    const auto x = static_cast<float>(luaL_checknumber(lua, 1));
    const auto y = static_cast<float>(luaL_checknumber(lua, 2));
    CSkFusion_Minimap* minimap = EngineMinimap();
    const WorldMapInfoStruct* row = g_pGameMain ? GameData().GetWorldMapInfo(g_pGameMain->GetMapId()) : nullptr;
    if (!minimap || !row)
        return 0;
    const CSkVector3 world = minimap->MapToWorld({x, y, 0.0f});
    const auto left = static_cast<float>(row->Left);
    const auto top = static_cast<float>(row->Top);
    const float horizontal = (world.x - left) / (static_cast<float>(row->Right) - left);
    const float vertical = (world.z - top) / (static_cast<float>(row->Bottom) - top);
    if (CWorldMapFrame* map = CWorldMapFrame::GetInstance())
        map->SetPingPosition({row->MapID, horizontal, vertical});
    return 0;
}

int LuaGetMinimapPingPosition(lua_State* lua)
{
    const CWorldMapFrame* map = CWorldMapFrame::GetInstance();
    CSkFusion_Minimap* minimap = EngineMinimap();
    const WorldMapInfoStruct* row = g_pGameMain ? GameData().GetWorldMapInfo(g_pGameMain->GetMapId()) : nullptr;
    if (!map || !minimap || !row || map->GetPing().worldName != row->WorldName.View())
        return 0;
    const CSkVector3 pixel = minimap->WorldToMap({map->GetPing().x, 0.0f, map->GetPing().z});
    lua_pushnumber(lua, pixel.x);
    lua_pushnumber(lua, pixel.y);
    return 2;
}

constexpr luaL_Reg kFunctions[] = {
    {"InitializeMiniMap", LuaInitializeMiniMap},           {"GetZoneName", LuaGetZoneName},
    {"SetMiniMapVisible", LuaSetMiniMapVisible},           {"SetMiniMapZoomValue", LuaSetMiniMapZoomValue},
    {"GetMinimapIconText", LuaGetMinimapIconText},         {"GetTickCount", LuaGetTickCount},
    {"GetCurrentGameTime", LuaGetCurrentGameTime},         {"GetMinimapShowOption", LuaGetMinimapShowOption},
    {"SetMinimapShowOption", LuaSetMinimapShowOption},     {"SetMinimapPingPosition", LuaSetMinimapPingPosition},
    {"GetMinimapPingPosition", LuaGetMinimapPingPosition},
};

} // namespace

std::string Func_GetObjectQuestHint(const GameObjDbStructEx* object)
{
    std::string text;
    if (!object)
        return text;
    const std::int32_t objectId = object->GUID;
    ForEachOpenQuestOf(objectId, [&](int slot, const GameObjDbStructEx& record) {
        const QuestDetailBody& quest = record.QuestDetail;
        std::string line = GetDisplayName(&record);
        for (std::size_t i = 0; i < std::size(quest.iRequest_KillID); ++i) {
            if (quest.iRequest_KillID[i] != objectId)
                continue;
            if (quest.iRequest_KillVal[i] > 0)
                line +=
                    FormatText(" ( %d / %d )",
                               static_cast<int>(Role().Store().QuestLog[static_cast<std::size_t>(slot)].KillCount[i]),
                               quest.iRequest_KillVal[i]);
            break;
        }
        for (std::size_t i = 0; i < std::size(quest.iProcess_ClickToGetItem_ObjID); ++i)
            if (quest.iProcess_ClickToGetItem_ObjID[i] == objectId)
                AppendItemPart(line, quest, quest.iProcess_ClickToGetItem_GetItem[i]);
        for (std::size_t i = 0; i < std::size(quest.iProcess_KilltoGetItem_ObjID); ++i) {
            if (quest.iProcess_KilltoGetItem_ObjID[i] == objectId) {
                AppendItemPart(line, quest, quest.iProcess_KilltoGetItem_GetItem[i]);
                break;
            }
        }
        if (!text.empty())
            text += '\n';
        text += line;
        return true;
    });
    return text;
}

CMinimapFrame::CMinimapFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    m_showOptions.fill(true);
    m_showOptions[0] = false;
    g_instance = this;
}

CMinimapFrame::~CMinimapFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CMinimapFrame* CMinimapFrame::GetInstance()
{
    return g_instance;
}

void CMinimapFrame::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (!lua)
        return;
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CMinimapFrame::OnLeaveWorld()
{
    m_frame = nullptr;
    m_arrow = nullptr;
    m_circle = nullptr;
    m_initialized = false;
}

bool CMinimapFrame::Initialize(std::string_view frameName, std::string_view maskTexture, std::string_view arrowName,
                               std::string_view circleName, std::string_view iconPrefix, std::int32_t count)
{
    if (count < 1)
        return false;
    CUi* ui = WorldUi(*this);
    CUiFrame* frame = FindWidget<CUiFrame>(ui, frameName, UiKind::Frame);
    CUiTexture* arrow = FindWidget<CUiTexture>(ui, arrowName, UiKind::Texture);
    CUiTexture* circle = FindWidget<CUiTexture>(ui, circleName, UiKind::Texture);
    if (!frame || !arrow || !circle)
        return false;
    // The new pool is made whole before the old one goes, so that a set-up that fails keeps the minimap as it was.
    std::vector<IconEntry> pool(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string name = FormatText("%s%d", iconPrefix, i + 1);
        CUiFrame* icon = FindWidget<CUiFrame>(ui, name, UiKind::Frame);
        CUiTexture* texture = FindWidget<CUiTexture>(ui, name + "_Texture", UiKind::Texture);
        if (!icon || !texture)
            return false;
        pool[static_cast<std::size_t>(i)].frame = icon;
        pool[static_cast<std::size_t>(i)].texture = texture;
    }
    for (IconEntry& entry : pool)
        entry.texture->SetFile(kIconStrip);
    m_pool = std::move(pool);
    m_placed = 0;
    m_candidates.reserve(256);
    m_frame = frame;
    m_arrow = arrow;
    m_circle = circle;
    // The ground is drawn as the frame draws, over its background and under its icons; what would be drawn while the
    // interface updates is dropped when the frame's drawing begins.
    frame->SetHook(UiHook::Render, [](CUiFrame&, int, const UiMouseArguments*) {
        if (CMinimapFrame* window = CMinimapFrame::GetInstance())
            window->UpdateMinimap();
        return 0;
    });
    if (g_pGameMain) {
        g_pGameMain->SetMinimapOverlayTexture(maskTexture);
        g_pGameMain->ReloadMinimapOverlay();
    }
    m_rimRadius = static_cast<std::int32_t>(frame->GetHeight()) / 2;
    AnchorAtCentre(*arrow, *frame, 0.0f, 0.0f);
    circle->SetFile("");
    circle->SetVisible(false);
    m_initialized = true;
    return true;
}

void CMinimapFrame::ShowDuelCircle(float x, float z, float radius)
{
    CUiTexture* circle = m_circle.Get();
    if (!circle)
        return;
    m_duelX = x;
    m_duelZ = z;
    m_duelRadius = radius;
    circle->SetVisible(true);
}

void CMinimapFrame::HideDuelCircle()
{
    if (CUiTexture* circle = m_circle.Get())
        circle->SetVisible(false);
}

bool CMinimapFrame::GetShowOption(int kind) const
{
    return kind >= 0 && kind < kShowOptionCount && m_showOptions[static_cast<std::size_t>(kind)];
}

void CMinimapFrame::SetShowOption(int kind, bool on)
{
    if (kind >= 0 && kind < kShowOptionCount)
        m_showOptions[static_cast<std::size_t>(kind)] = on;
}

const std::string* CMinimapFrame::GetIconText(std::int32_t widgetId) const
{
    if (!m_initialized)
        return nullptr;
    for (const IconEntry& entry : m_pool)
        if (const CUiFrame* frame = entry.frame.Get(); frame && frame->GetID() == widgetId)
            return &entry.tooltip;
    return nullptr;
}

void CMinimapFrame::UpdateMinimap()
{
    CUiFrame* frame = m_frame.Get();
    if (!m_initialized || !frame)
        return;
    CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (CSkFusion_Minimap* minimap = EngineMinimap()) {
        const CSkVector2 position = frame->GetScreenPos();
        const CSkVector2 size = frame->GetRealSize();
        minimap->SetViewRect(position.x, position.y, position.x + size.x, position.y + size.y);
        minimap->SetCentreOffset(size.x * 0.5f, size.y * 0.5f);
        minimap->SetZoom(m_zoom);
        minimap->SetLayer(g_pGameMain->GetMinimapLayer());
        if (player)
            minimap->SetPosition(player->GetPosition());
        if (m_visible)
            minimap->Draw();
    }
    if (!player)
        return;
    const std::uint32_t now = platform::TickMs();
    if (static_cast<std::int32_t>(now - g_nextRefresh) >= 0) {
        RefreshIcons(m_visible);
        g_nextRefresh = now + kRefreshMs;
    }
}

bool CMinimapFrame::PlaceIcon(std::int32_t kind, float x, float y, float red, float green, float blue, float rotation,
                              std::string_view tooltip)
{
    CUiFrame* frame = m_frame.Get();
    if (!frame || m_placed >= m_pool.size())
        return false;
    IconEntry& entry = m_pool[m_placed];
    CUiFrame* icon = entry.frame.Get();
    CUiTexture* texture = entry.texture.Get();
    if (!icon || !texture)
        return false;
    IconTexRect rect;
    GetMapIconTexRect(kind, rect);
    const UiTexCoords coords{rect.left, rect.top, rect.right, rect.bottom};
    texture->SetTexCoords({&coords, 1});
    texture->SetColor(red, green, blue);
    texture->SetRotate(rotation);
    AnchorAtCentre(*icon, *frame, x, y);
    icon->SetVisible(true);
    // Assigned into the entry's own text, whose room stays from one refresh to the next.
    entry.tooltip.assign(tooltip);
    ++m_placed;
    return true;
}

void CMinimapFrame::PlaceStaticIcon(CSkFusion_Minimap& minimap, std::string_view world, const MapIconRecord& icon)
{
    if (!icon.valid || icon.worldName != world)
        return;
    const CSkVector3 pixel = minimap.WorldToMap({icon.x, 0.0f, icon.z});
    const float length = std::hypot(pixel.x, pixel.y);
    const auto rim = static_cast<float>(m_rimRadius);
    if (length < rim) {
        PlaceIcon(icon.kind, pixel.x, pixel.y, icon.red, icon.green, icon.blue, 0.0f, icon.name);
        return;
    }
    if (!icon.showAtRim || !(length > 0.0f))
        return;
    const float scale = (rim - kRimInset) / length;
    float turn = std::asin(std::clamp(pixel.x / length, -1.0f, 1.0f));
    if (pixel.y > 0.0f)
        turn = std::numbers::pi_v<float> - turn;
    if (icon.kind == kTrackRimKind)
        PlaceIcon(kTrackArrowKind, pixel.x * scale, pixel.y * scale, icon.red, icon.green, icon.blue, turn, icon.name);
    else
        PlaceIcon(kRimArrowKind, pixel.x * scale, pixel.y * scale, 1.0f, 1.0f, 1.0f, turn, icon.name);
}

void CMinimapFrame::HideUnplaced()
{
    for (std::size_t i = m_placed; i < m_pool.size(); ++i)
        if (CUiFrame* icon = m_pool[i].frame.Get())
            icon->SetVisible(false);
}

void CMinimapFrame::RefreshIcons(bool visible)
{
    CSkFusion_Minimap* minimap = EngineMinimap();
    CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (!minimap || !player || !m_initialized)
        return;
    const float range = minimap->MapToWorldDistance(static_cast<float>(m_rimRadius));

    CUiTexture* arrow = m_arrow.Get();
    const CSkVector3& facing = player->GetFacing();
    const float length = std::hypot(facing.x, facing.z);
    if (arrow && length > 0.0f) {
        const float turn = std::asin(std::clamp(facing.x / length, -1.0f, 1.0f));
        arrow->SetRotate(facing.z < 0.0f ? std::numbers::pi_v<float> - turn : turn);
    }

    // Entries that stay in use are not hidden in between: showing and hiding run the icons' handlers.
    m_placed = 0;
    if (!visible) {
        HideUnplaced();
        if (arrow)
            arrow->SetVisible(false);
        return;
    }
    if (arrow)
        arrow->SetVisible(true);

    const CSkVector3& centre = player->GetPosition();
    m_candidates.clear();
    SpriteSystem_GetSprites(m_sprites);
    for (IBaseSprite* base : m_sprites) {
        if (base == player || base->GetSpriteType() != kSpriteType_Role || !base->IsVisible())
            continue;
        auto* sprite = static_cast<CRoleSprite*>(base);
        const CSkVector3& at = sprite->GetPosition();
        const float distance = std::hypot(at.x - centre.x, at.z - centre.z);
        if (!(distance < range))
            continue;
        const std::int32_t mark = sprite->GetHighlightKind();
        if (mark == kTargetMark || mark == kFriendlyTargetMark) {
            if (sprite->GetHP() == 0 || !GameData().GetObj(sprite->GetId()) || !ConcernsOpenQuest(sprite->GetId()))
                continue;
        }
        std::int32_t kind = IsQuestMark(mark) ? mark : sprite->GetMinimapKind();
        if (kind == 4)
            kind = 1;
        else if (kind >= 15 && kind <= 23)
            kind = 21;
        if (kind == 0 || !GetShowOption(kind))
            continue;
        m_candidates.push_back({distance, m_candidates.size(), sprite});
    }
    // Nearest first; equal distances keep the registry's order. A plain sort on both keeps the frame free of
    // allocations, which a stable sort's buffer is not.
    std::sort(m_candidates.begin(), m_candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.order < b.order);
    });

    for (const Candidate& candidate : m_candidates) {
        if (m_placed >= m_pool.size())
            break;
        CRoleSprite& sprite = *candidate.sprite;
        const std::int32_t mark = sprite.GetHighlightKind();
        std::int32_t kind = mark != 0 ? mark : sprite.GetMinimapKind();
        if (kind == kTargetMark && !sprite.CanAttack())
            kind = kFriendlyTargetMark;
        std::string tooltip = sprite.GetName();
        if (mark == kTargetMark || mark == kFriendlyTargetMark) {
            if (const std::string hint = Func_GetObjectQuestHint(GameData().GetObj(sprite.GetId())); !hint.empty())
                tooltip += "\n" + hint;
        }
        const CSkVector3 pixel = minimap->WorldToMap(sprite.GetPosition());
        PlaceIcon(kind, pixel.x, pixel.y, 1.0f, 1.0f, 1.0f, 0.0f, tooltip);
    }

    if (const CWorldMapFrame* map = CWorldMapFrame::GetInstance()) {
        const GameObjDbStructEx* zone = GameData().GetObj(kFirstZoneObject + g_pGameMain->GetZoneID() % 1000);
        if (IsZone(zone)) {
            const std::string_view world = zone->Zone.MapFile.View();
            const auto place = [&](const MapIconRecord* icons, std::size_t count) {
                for (std::size_t i = 0; i < count && m_placed < m_pool.size(); ++i)
                    PlaceStaticIcon(*minimap, world, icons[i]);
            };
            place(map->GetPartyIcons().data(), map->GetPartyIcons().size());
            place(map->GetTrackIcons().data(), map->GetTrackIcons().size());
            for (const auto& [key, list] : map->GetKeyedIcons())
                place(list.data(), list.size());
        }
    }

    HideUnplaced();

    if (CUiTexture* circle = m_circle.Get(); circle && circle->IsVisible()) {
        CUiFrame* frame = m_frame.Get();
        const float unitsPerPixel = minimap->MapToWorldDistance(1.0f);
        const CSkVector3 pixel = minimap->WorldToMap({m_duelX, 0.0f, m_duelZ});
        if (frame && unitsPerPixel > 0.0f) {
            const float side = 2.0f * m_duelRadius / unitsPerPixel;
            AnchorAtCentre(*circle, *frame, pixel.x, pixel.y);
            circle->SetSize(side, side);
        }
    }
}
