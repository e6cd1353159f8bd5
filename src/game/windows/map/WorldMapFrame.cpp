#include "game/windows/map/WorldMapFrame.h"

#include "game/interface/InterfaceManager.h"
#include "game/packets/social/Talk.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/quests/QuestTrackFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Texture.h"
#include "ui/widgets/Tooltip.h"
#include "ui/widgets/Ui.h"
#include "util/Format.h"

#include <lua.hpp>

#include <algorithm>

namespace {

CWorldMapFrame* g_instance = nullptr;

/// The interface's reference height, against which icons and the arrow grow with the view.
constexpr float kReferenceHeight = 768.0f;

const WorldMapInfoStruct* MapRow(std::int32_t mapId)
{
    return GameData().GetWorldMapInfo(mapId);
}

bool Inside(const WorldMapInfoStruct& row, float x, float z)
{
    return static_cast<float>(row.Left) < x && x < static_cast<float>(row.Right) &&
           static_cast<float>(row.Bottom) < z && z < static_cast<float>(row.Top);
}

int IconHook(CUiFrame& icon, UiHook hook)
{
    CWorldMapFrame* window = CWorldMapFrame::GetInstance();
    if (!window)
        return 0;
    switch (hook) {
    case UiHook::Enter: window->OnIconEnter(icon); break;
    case UiHook::Leave: window->OnIconLeave(); break;
    case UiHook::Click: window->OnIconClick(icon); break;
    case UiHook::DoubleClick: window->OnIconDoubleClick(icon); break;
    default: break;
    }
    return 0;
}

} // namespace

void AnchorOnMap(CUiLayout& widget, CUiFrame& frame, UiPoint point, UiPoint relativePoint, float x, float y)
{
    const UiAnchor* kept = widget.GetAnchorCount() == 1 ? widget.GetAnchor(0) : nullptr;
    if (kept && kept->relativeTo == &frame && kept->point == point && kept->relativePoint == relativePoint) {
        if (kept->offsetX != x || kept->offsetY != y)
            widget.Moving(x - kept->offsetX, y - kept->offsetY);
        return;
    }
    widget.ClearAllAnchors();
    UiAnchor anchor;
    anchor.relativeTo = &frame;
    anchor.point = point;
    anchor.relativePoint = relativePoint;
    anchor.offsetX = x;
    anchor.offsetY = y;
    widget.SetAnchor(anchor);
}

CWorldMapFrame::CWorldMapFrame(InterfaceManager* manager) : CInterfaceBase(manager)
{
    g_instance = this;
}

CWorldMapFrame::~CWorldMapFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CWorldMapFrame* CWorldMapFrame::GetInstance()
{
    return g_instance;
}

void CWorldMapFrame::MarkViewsDirty()
{
    for (MapView& view : m_views)
        view.dirty = true;
}

// The icon lists

void CWorldMapFrame::SetMapIcon(std::int32_t key, std::int32_t mapId, float x, float z, std::string_view name,
                                std::int32_t kind, float red, float green, float blue, bool showAtRim, std::int32_t id)
{
    const WorldMapInfoStruct* row = MapRow(mapId % 1000);
    if (!row)
        return;
    std::vector<MapIconRecord>& list = m_keyed[key];
    auto found = list.end();
    if (id != -1)
        found = std::find_if(list.begin(), list.end(), [id](const MapIconRecord& icon) { return icon.id == id; });
    MapIconRecord& icon = found != list.end() ? *found : list.emplace_back();
    icon.valid = true;
    icon.worldName = row->WorldName.View();
    icon.x = x;
    icon.z = z;
    icon.name = name;
    icon.kind = kind;
    icon.red = red;
    icon.green = green;
    icon.blue = blue;
    icon.showAtRim = showAtRim;
    icon.size = 16.0f;
    icon.id = id;
    MarkViewsDirty();
}

void CWorldMapFrame::RemoveMapIcon(std::int32_t key, std::int32_t id)
{
    if (id == -1) {
        m_keyed.erase(key);
        return;
    }
    std::vector<MapIconRecord>& list = m_keyed[key];
    const auto found =
        std::find_if(list.begin(), list.end(), [id](const MapIconRecord& icon) { return icon.id == id; });
    if (found != list.end())
        list.erase(found);
}

const std::vector<MapIconRecord>* CWorldMapFrame::FindKeyedIcons(std::int32_t key) const
{
    const auto found = m_keyed.find(key);
    return found == m_keyed.end() ? nullptr : &found->second;
}

void CWorldMapFrame::AddIconAt(std::int32_t id, float x, float z, std::string_view name, std::int32_t kind)
{
    AddVolatileKey(kMarkKey);
    SetMapIcon(kMarkKey, g_pGameMain ? g_pGameMain->GetZoneID() : 0, x, z, name, kind, 1.0f, 1.0f, 1.0f, false, id);
}

void CWorldMapFrame::RemoveIcon(std::int32_t id)
{
    RemoveMapIcon(kMarkKey, id);
}

void CWorldMapFrame::AddVolatileKey(std::int32_t key)
{
    m_volatileKeys.insert(key);
    MarkViewsDirty();
}

void CWorldMapFrame::SetTrackNpcIcon(std::int32_t index, std::string_view worldName, float x, float z,
                                     std::string_view name, std::int32_t kind, float red, float green, float blue)
{
    if (index < 0 || index >= static_cast<std::int32_t>(kTrackIconCount))
        return;
    MapIconRecord& icon = m_tracked[static_cast<std::size_t>(index)];
    icon = {};
    icon.valid = true;
    icon.worldName = worldName;
    icon.x = x;
    icon.z = z;
    icon.name = name;
    icon.kind = kind;
    icon.red = red;
    icon.green = green;
    icon.blue = blue;
    icon.showAtRim = true;
    MarkViewsDirty();
}

void CWorldMapFrame::ClearTrackNpcIcon(std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(kTrackIconCount))
        return;
    m_tracked[static_cast<std::size_t>(index)].valid = false;
    MarkViewsDirty();
}

void CWorldMapFrame::AddQuestNpcIcon(std::string_view worldName, float x, float z, std::string_view name,
                                     std::int32_t id, std::int32_t kind, float red, float green, float blue)
{
    MapIconRecord& icon = m_questNpcs.emplace_back();
    icon.valid = true;
    icon.worldName = worldName;
    icon.x = x;
    icon.z = z;
    icon.name = name;
    icon.id = id;
    icon.kind = kind;
    icon.red = red;
    icon.green = green;
    icon.blue = blue;
    icon.showAtRim = true;
    MarkViewsDirty();
}

void CWorldMapFrame::ClearQuestNpcIcons()
{
    m_questNpcs.clear();
    MarkViewsDirty();
}

void CWorldMapFrame::ClearCustomIcons()
{
    m_custom.clear();
    MarkViewsDirty();
}

void CWorldMapFrame::AddCustomIcon(std::string_view worldName, float x, float z, float red, float green, float blue,
                                   std::int32_t kind, float size, std::string_view name, std::int32_t id)
{
    MapIconRecord& icon = m_custom.emplace_back();
    icon.valid = true;
    icon.worldName = worldName;
    icon.x = x;
    icon.z = z;
    icon.red = red;
    icon.green = green;
    icon.blue = blue;
    icon.kind = kind;
    icon.size = size;
    icon.name = name;
    icon.id = id;
    m_gotoEnabled = true;
    MarkViewsDirty();
}

void CWorldMapFrame::OnGameServerConnected()
{
    for (const std::int32_t key : m_volatileKeys)
        m_keyed.erase(key);
    MarkViewsDirty();
}

void CWorldMapFrame::OnLeaveWorld()
{
    // The pool's widgets belong to the world interface, which goes now.
    for (MapView& view : m_views) {
        view.frame = nullptr;
        view.arrow = nullptr;
        view.used = 0;
        view.dirty = true;
        view.placed.clear();
        view.pool.clear();
    }
}

// The views

void CWorldMapFrame::InitializeView(int view, std::string_view frameName, std::string_view arrowName)
{
    if (view < 0 || view >= kViewCount)
        return;
    MapView& shown = View(view);
    shown.placed.clear();
    shown.pool.clear();
    shown.used = 0;
    shown.dirty = true;
    CUi* ui = GetManager() ? GetManager()->GetWorldUi() : nullptr;
    CUiFrame* frame = CUiFrame::From(ui ? ui->FindObject(frameName) : nullptr);
    CUiLayout* arrow = ui ? ui->FindObject(arrowName) : nullptr;
    shown.frame = frame;
    shown.arrow = arrow && arrow->GetKind() == UiKind::Texture ? static_cast<CUiTexture*>(arrow) : nullptr;
    if (!frame || !shown.arrow)
        return;
    frame->SetHook(UiHook::Update, [view](CUiFrame&, int, const UiMouseArguments*) {
        if (CWorldMapFrame* window = CWorldMapFrame::GetInstance())
            window->UpdateView(view);
        return 0;
    });
}

void CWorldMapFrame::SetViewMapId(int view, std::int32_t mapId)
{
    if (view < 0 || view >= kViewCount)
        return;
    MapView& shown = View(view);
    shown.mapId = mapId;
    shown.dirty = true;
    shown.placed.clear();
}

void CWorldMapFrame::SetShowQuestNpcs(int view, bool on)
{
    MapView& shown = View(view == kWorldView ? kWorldView : kAreaView);
    shown.showQuestNpcs = on;
    shown.dirty = true;
    shown.placed.clear();
}

void CWorldMapFrame::SetShowParty(int view, bool on)
{
    MapView& shown = View(view == kWorldView ? kWorldView : kAreaView);
    shown.showParty = on;
    shown.dirty = true;
    shown.placed.clear();
}

void CWorldMapFrame::SetShowTrackedNpcs(int view, bool on)
{
    MapView& shown = View(view == kWorldView ? kWorldView : kAreaView);
    shown.showTrackedNpcs = on;
    shown.dirty = true;
    shown.placed.clear();
}

void CWorldMapFrame::UpdateView(int view)
{
    if (view < 0 || view >= kViewCount)
        return;
    MapView& shown = View(view);
    const WorldMapInfoStruct* row = MapRow(shown.mapId);
    CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    CUiFrame* frame = shown.frame.Get();
    CUiTexture* arrow = shown.arrow.Get();
    if (!row || !player || !frame || !arrow || !frame->IsVisible(true))
        return;

    const float width = frame->GetWidth();
    const float height = frame->GetHeight();
    const WorldMapInfoStruct* current = MapRow(g_pGameMain->GetMapId());
    if (current && current->WorldName.View() == row->WorldName.View() &&
        Inside(*row, player->GetPosition().x, player->GetPosition().z)) {
        PlaceMapArrow(*frame, *arrow, *row, *player);
        const float side = (32.0f + 2.0f * 32.0f * height / kReferenceHeight) / 3.0f;
        arrow->SetSize(side, side);
    } else {
        arrow->SetVisible(false);
    }

    if (width != shown.lastWidth || height != shown.lastHeight) {
        shown.lastWidth = width;
        shown.lastHeight = height;
        shown.dirty = true;
    }

    if (shown.dirty) {
        shown.dirty = false;
        shown.placed.clear();
        shown.used = 0;
        if (shown.showTrackedNpcs)
            PlaceList(shown, *row, m_tracked.data(), m_tracked.size());
        if (shown.showQuestNpcs)
            PlaceList(shown, *row, m_questNpcs.data(), m_questNpcs.size());
        PlaceList(shown, *row, m_custom.data(), m_custom.size());
        for (const auto& [key, list] : m_keyed)
            PlaceList(shown, *row, list.data(), list.size());
        for (std::size_t i = shown.used; i < shown.pool.size(); ++i)
            if (CUiFrame* icon = shown.pool[i].frame.Get())
                icon->SetVisible(false);
    }

    if (shown.showParty) {
        // Party icons go on top of the static ones on every update, and give their entries back afterwards.
        const std::size_t staticUsed = shown.used;
        for (std::size_t i = staticUsed; i < shown.pool.size(); ++i)
            shown.placed.erase(shown.pool[i].frame.Get());
        PlaceList(shown, *row, m_party.data(), m_party.size());
        for (std::size_t i = shown.used; i < shown.pool.size(); ++i)
            if (CUiFrame* icon = shown.pool[i].frame.Get(); icon && icon->IsVisible())
                icon->SetVisible(false);
        shown.used = staticUsed;
    }
}

void CWorldMapFrame::PlaceList(MapView& view, const WorldMapInfoStruct& row, const MapIconRecord* records,
                               std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const MapIconRecord& record = records[i];
        if (record.valid && record.worldName == row.WorldName.View() && Inside(row, record.x, record.z))
            PlaceIcon(view, row, record);
    }
}

bool CWorldMapFrame::AddPoolEntry(MapView& view, CUiFrame& frame)
{
    CUi* ui = frame.GetUi();
    CUiFrame* icon = CUiFrame::From(ui ? ui->CreateObject(UiKind::Frame, "", &frame) : nullptr);
    if (!icon)
        return false;
    CUiLayout* made = ui->CreateObject(UiKind::Texture, "", icon);
    if (!made || made->GetKind() != UiKind::Texture)
        return false;
    auto* texture = static_cast<CUiTexture*>(made);
    icon->SetFrameStrata(UiStrata::Medium);
    icon->SetSize(16.0f, 16.0f);
    icon->SetMouseEnable(true);
    for (const UiHook hook : {UiHook::Enter, UiHook::Leave, UiHook::Click, UiHook::DoubleClick})
        icon->SetHook(hook, [hook](CUiFrame& widget, int, const UiMouseArguments*) { return IconHook(widget, hook); });
    icon->RegisterForClicks(UiButtonBit(UiMouseButton::Left) | UiButtonBit(UiMouseButton::Right));
    icon->SetLayers(UiLayer::Artwork, texture);
    // Anchored, so that it follows its frame wherever the frame is placed.
    AnchorOnMap(*texture, *icon, UiPoint::Center, UiPoint::Center, 0.0f, 0.0f);
    texture->SetSize(16.0f, 16.0f);
    texture->SetFile(kIconStrip);
    PoolEntry& entry = view.pool.emplace_back();
    entry.frame = icon;
    entry.texture = texture;
    return true;
}

void CWorldMapFrame::PlaceIcon(MapView& view, const WorldMapInfoStruct& row, const MapIconRecord& record)
{
    CUiFrame* frame = view.frame.Get();
    if (!frame)
        return;
    if (view.used >= view.pool.size() && !AddPoolEntry(view, *frame))
        return;
    PoolEntry& entry = view.pool[view.used];
    CUiFrame* icon = entry.frame.Get();
    CUiTexture* texture = entry.texture.Get();
    if (!icon || !texture)
        return;
    IconTexRect rect;
    GetMapIconTexRect(record.kind, rect);
    const UiTexCoords coords{rect.left, rect.top, rect.right, rect.bottom};
    texture->SetTexCoords({&coords, 1});
    texture->SetColor(record.red, record.green, record.blue);
    const float side = (16.0f + 2.0f * 16.0f * frame->GetHeight() / kReferenceHeight) / 3.0f;
    texture->SetSize(side, side);
    icon->SetSize(side, side);
    const auto left = static_cast<float>(row.Left);
    const auto top = static_cast<float>(row.Top);
    const float ratioX = (record.x - left) / (static_cast<float>(row.Right) - left);
    const float ratioZ = (record.z - top) / (static_cast<float>(row.Bottom) - top);
    AnchorOnMap(*icon, *frame, UiPoint::Center, UiPoint::TopLeft, ratioX * frame->GetWidth(),
                ratioZ * frame->GetHeight());
    icon->SetVisible(true);
    entry.shown = record;
    view.placed[icon] = view.used;
    ++view.used;
}

// Icon handlers

const CWorldMapFrame::PoolEntry* CWorldMapFrame::FindPlaced(const CUiFrame& icon, int* view) const
{
    for (int kind = kWorldView; kind < kViewCount; ++kind) {
        const MapView& shown = m_views[static_cast<std::size_t>(kind)];
        const auto found = shown.placed.find(&icon);
        if (found != shown.placed.end() && found->second < shown.pool.size()) {
            if (view)
                *view = kind;
            return &shown.pool[found->second];
        }
    }
    return nullptr;
}

void CWorldMapFrame::OnIconEnter(const CUiFrame& icon)
{
    int view = kWorldView;
    const PoolEntry* entry = FindPlaced(icon, &view);
    CUi* ui = GetManager() ? GetManager()->GetWorldUi() : nullptr;
    CUiLayout* found = ui ? ui->FindObject("GameTooltip") : nullptr;
    if (!entry || !found || found->GetKind() != UiKind::Tooltip)
        return;
    auto* tooltip = static_cast<CUiTooltip*>(found);
    tooltip->ClearLines();
    const MapView& shown = GetView(view);
    MapPoint point;
    point.mapId = shown.mapId;
    if (!Func_TransformCoordinate_WorldToZone({entry->shown.worldName, entry->shown.x, entry->shown.z}, point))
        return;
    const std::string line =
        entry->shown.name.empty()
            ? FormatText("( %.1f , %.1f )", point.horizontal * 100.0f, point.vertical * 100.0f)
            : FormatText("%s ( %.1f , %.1f )", entry->shown.name, point.horizontal * 100.0f, point.vertical * 100.0f);
    tooltip->AddLine(line, UiColor{1.0f, 1.0f, 1.0f, 1.0f}, false, 0);
    if (CUiFrame* frame = shown.frame.Get()) {
        tooltip->ClearAllAnchors();
        UiAnchor anchor;
        anchor.relativeTo = frame;
        anchor.point = UiPoint::BottomRight;
        anchor.relativePoint = UiPoint::BottomRight;
        tooltip->SetAnchor(anchor);
    }
    tooltip->SetVisible(true);
}

void CWorldMapFrame::OnIconLeave()
{
    CUi* ui = GetManager() ? GetManager()->GetWorldUi() : nullptr;
    if (CUiLayout* tooltip = ui ? ui->FindObject("GameTooltip") : nullptr)
        tooltip->SetVisible(false);
}

void CWorldMapFrame::OnIconClick(const CUiFrame& icon)
{
    const PoolEntry* entry = FindPlaced(icon, nullptr);
    lua_State* lua = GetLuaState();
    if (!entry || entry->shown.id == -1 || !lua)
        return;
    lua_pushnumber(lua, entry->shown.id);
    lua_setglobal(lua, "NpcID");
    lua_pushlstring(lua, entry->shown.name.data(), entry->shown.name.size());
    lua_setglobal(lua, "NpcName");
    SendWorldEvent("WORLDMAP_ICONCLICK");
}

void CWorldMapFrame::OnIconDoubleClick(const CUiFrame& icon)
{
    const PoolEntry* entry = FindPlaced(icon, nullptr);
    if (m_gotoEnabled && entry && entry->shown.id != -1)
        NetCli_Talk::SL_GmCommand(FormatText("gotoid %d", entry->shown.id).c_str());
}
