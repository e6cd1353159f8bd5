#include "game/windows/system/GMObjEdit.h"

#include "engine/collision/CollisionContainer.h"
#include "engine/core/LuaChunk.h"
#include "engine/effects/Gizmos.h"
#include "engine/math/Ray.h"
#include "engine/renderer/Camera.h"
#include "engine/scene/Entity.h"
#include "game/interface/InterfaceManager.h"
#include "game/packets/NetGlobal.h"
#include "game/packets/PacketModule.h"
#include "game/packets/login/GSrvConnect.h"
#include "game/shell/GameMain.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/windows/skills/MacroFrame.h"
#include "game/windows/social/ChatEdit.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/system/SettingsLua.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/text/Ascii.h"
#include "platform/text/Numbers.h"
#include "platform/text/Unicode.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/EditBox.h"
#include "ui/widgets/ScrollFrame.h"
#include "ui/widgets/Ui.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace {

CGM_ObjEdit* g_objEdit = nullptr;

constexpr const char* kNoRecordText = "無";
constexpr const char* kMacroErrorText = "Create Macro Error!!";
constexpr float kFrameScale = 0.75f;
constexpr float kObjectPaletteWidth = 1132.0f;
constexpr float kObjectPaletteHeight = 208.0f;
constexpr float kMarkerPaletteWidth = 792.0f;
constexpr float kMarkerPaletteHeight = 330.0f;
/// A typed axis shorter than this has no direction.
constexpr float kShortestAxis = 1e-6f;
constexpr std::size_t kTextLimit = 63;
constexpr std::size_t kMacroLimit = 511;
constexpr std::int32_t kWaypointMoveType = 3;
constexpr float kRadiansToDegrees = 180.0f / std::numbers::pi_v<float>;

const char* const kRoleNames[] = {"GM_ObjEdit_Role_ID",       "GM_ObjEdit_Role_OrgName",  "GM_ObjEdit_Role_GItemID",
                                  "GM_ObjEdit_Role_Name",     "GM_ObjEdit_Role_ObjClass", "GM_ObjEdit_Role_PID",
                                  "GM_ObjEdit_Role_AutoPlot", "GM_ObjEdit_Role_QuestID"};
enum Role { kRoleId, kRoleOrgName, kRoleGItemId, kRoleName, kRoleObjClass, kRolePid, kRoleAutoPlot, kRoleQuestId };

/// At most `limit` bytes of the text, never cutting a character in two.
std::string CutUtf8(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

template <std::size_t N>
void CopyRecordText(char (&field)[N], std::string_view text)
{
    const std::string cut = CutUtf8(text, std::min(N - 1, kTextLimit));
    std::fill(std::begin(field), std::end(field), '\0');
    std::copy(cut.begin(), cut.end(), field);
}

std::string Format(const char* format, auto... arguments)
{
    char buffer[CGM_ObjEdit::kLineLimit * 4 + 1];
    const int length = std::snprintf(buffer, sizeof buffer, format, arguments...);
    return length < 0 ? std::string() : CutUtf8(buffer, CGM_ObjEdit::kLineLimit);
}

std::string BoxText(const CUiEditBox* box)
{
    return box ? platform::Utf16ToUtf8(box->GetTextW()) : std::string();
}

void SetBoxText(CUiEditBox* box, std::string_view text)
{
    if (box)
        box->SetText(text);
}

std::int32_t BoxInt(const CUiEditBox* box)
{
    return platform::ParseInt(BoxText(box));
}

/// A float of the box, or nothing when it holds no finite number.
std::optional<float> BoxFloat(const CUiEditBox* box)
{
    const std::string text = BoxText(box);
    std::size_t used = 0;
    const float value = platform::ParseFloat(text, &used);
    if (used == 0 || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void Show(CUiLayout* widget, bool shown)
{
    if (widget)
        widget->SetVisible(shown);
}

bool Shown(const CUiLayout* widget)
{
    return widget != nullptr && widget->IsVisible();
}

void Enable(CUiLayout* widget, bool enabled)
{
    if (auto* frame = dynamic_cast<CUiFrame*>(widget))
        frame->SetEnable(enabled);
}

CUiLayout* Find(std::string_view name)
{
    const InterfaceManager* manager = InterfaceManager::GetInstance();
    CUi* ui = manager ? manager->GetActiveUi() : nullptr;
    return ui ? ui->FindObject(name) : nullptr;
}

CUiEditBox* FindEdit(std::string_view name)
{
    return dynamic_cast<CUiEditBox*>(Find(name));
}

CUiCheckButton* FindCheck(std::string_view name)
{
    return dynamic_cast<CUiCheckButton*>(Find(name));
}

bool NameIs(const CUiLayout* widget, std::string_view name)
{
    return widget != nullptr && platform::EqualsIgnoreCase(widget->GetName(), name);
}

std::string FloatText(const char* format, float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
    return buffer;
}

// --- Lua ---

template <void (CGM_ObjEdit::*Operation)()>
int LuaCall(lua_State*)
{
    if (g_objEdit)
        (g_objEdit->*Operation)();
    return 0;
}

template <void (CGM_ObjEdit::*Operation)(std::string_view)>
int LuaCallWithName(lua_State* lua)
{
    size_t length = 0;
    const char* name = lua_isstring(lua, 1) ? lua_tolstring(lua, 1, &length) : nullptr;
    if (g_objEdit && name)
        (g_objEdit->*Operation)(std::string_view(name, length));
    return 0;
}

/// Lua rows are 1 to 10; the window counts from 0.
template <void (CGM_ObjEdit::*Operation)(std::int32_t)>
int LuaCallWithRow(lua_State* lua)
{
    const std::int32_t row = SettingsLuaInt(lua, 1);
    if (g_objEdit && row >= 1 && row <= CGM_ObjEdit::kMarkerRows)
        (g_objEdit->*Operation)(row - 1);
    return 0;
}

int LuaTranslate(lua_State* lua)
{
    if (g_objEdit)
        g_objEdit->Translate(SettingsLuaInt(lua, 1));
    return 0;
}

int LuaNothing(lua_State*)
{
    return 0;
}

int LuaDragStop(lua_State*)
{
    if (g_objEdit)
        g_objEdit->OnDragStop();
    return 0;
}

int LuaReload(lua_State*)
{
    Net_GSrvConnect::SL_FlagListRequest();
    return 0;
}

int LuaGroupDeleteConfirm(lua_State*)
{
    if (g_objEdit) {
        g_objEdit->DeleteGroup(g_objEdit->GetGroupToDelete());
        g_objEdit->RefreshGroupRows();
    }
    return 0;
}

int LuaFlagDeleteConfirm(lua_State*)
{
    if (g_objEdit) {
        g_objEdit->DeleteFlag(g_objEdit->GetSelectedGroup(), g_objEdit->GetFlagToDelete());
        g_objEdit->RefreshFlagRows(false);
    }
    return 0;
}

int LuaSendGroupFlags(lua_State*)
{
    if (g_objEdit)
        g_objEdit->SendGroupFlags(g_objEdit->GetSelectedGroup());
    return 0;
}

} // namespace

CGM_ObjEdit::CGM_ObjEdit(InterfaceManager* manager) : CInterfaceBase(manager), m_gizmo(SkNew<CSkGizmo_Mover>())
{
    g_objEdit = this;
}

CGM_ObjEdit::~CGM_ObjEdit()
{
    if (m_selected && g_pGameMain)
        g_pGameMain->ReleaseSprite(m_selected);
    m_selected = nullptr;
    DetachGizmo();
    if (g_objEdit == this)
        g_objEdit = nullptr;
}

CGM_ObjEdit* CGM_ObjEdit::GetInstance()
{
    return g_objEdit;
}

void CGM_ObjEdit::RegisterFunctions()
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    static constexpr luaL_Reg kFunctions[] = {
        {"GM_ObjEdit_OnLoad", LuaCall<&CGM_ObjEdit::OnLoad>},
        {"GM_ObjEdit_OnShow", LuaCall<&CGM_ObjEdit::OnShow>},
        {"GM_ObjEdit_OnUpdate", LuaCall<&CGM_ObjEdit::OnUpdate>},
        {"GM_ObjEdit_OnClose", LuaCall<&CGM_ObjEdit::OnClose>},
        {"GM_ObjEdit_OnClick", LuaCall<&CGM_ObjEdit::OnClick>},
        {"GM_ObjEdit_OnDragStart", LuaCall<&CGM_ObjEdit::OnDragStart>},
        {"GM_ObjEdit_OnReceiveDrag", LuaNothing},
        {"GM_ObjEdit_OnDragStop", LuaDragStop},
        {"GM_ObjEdit_OnToggleModeClick", LuaCall<&CGM_ObjEdit::ToggleMode>},
        {"GM_ObjEdit_OnValueChanged", LuaCall<&CGM_ObjEdit::ReadWaypointRows>},
        {"GM_ObjEdit_OnResetClick", LuaCall<&CGM_ObjEdit::Reset>},
        {"GM_ObjEdit_OnCreateMacroClick", LuaCall<&CGM_ObjEdit::CreateMacro>},
        {"GM_ObjEdit_OnRotateLeftClick", LuaCall<&CGM_ObjEdit::RotateLeft>},
        {"GM_ObjEdit_OnRotateRightClick", LuaCall<&CGM_ObjEdit::RotateRight>},
        {"GM_ObjEdit_Translate", LuaTranslate},
        {"GM_ObjEdit_OnAppendWaypointClick", LuaCall<&CGM_ObjEdit::AppendWaypoint>},
        {"GM_ObjEdit_OnDeleteWaypointClick", LuaCallWithName<&CGM_ObjEdit::AskDeleteWaypoint>},
        {"GM_ObjEdit_OnDeleteWaypointConfirm", LuaCall<&CGM_ObjEdit::DeleteWaypoint>},
        {"GM_ObjEdit_OnCreateClick", LuaCall<&CGM_ObjEdit::CreateObject>},
        {"GM_ObjEdit_OnDeleteClick", LuaCall<&CGM_ObjEdit::AskDeleteObject>},
        {"GM_ObjEdit_OnDeleteConfirm", LuaCall<&CGM_ObjEdit::DeleteObject>},
        {"GM_ObjEdit_OnApplyClick", LuaCall<&CGM_ObjEdit::Apply>},
        {"GM_ObjEdit_MGE_OnReloadClick", LuaReload},
        {"GM_ObjEdit_MGE_OnAppendClick", LuaCall<&CGM_ObjEdit::AddGroup>},
        {"GM_ObjEdit_MGE_OnDeleteClick", LuaCallWithName<&CGM_ObjEdit::AskDeleteGroup>},
        {"GM_ObjEdit_MGE_OnDeleteConfirm", LuaGroupDeleteConfirm},
        {"GM_ObjEdit_MGE_OnNextClick", LuaCall<&CGM_ObjEdit::NextGroupPage>},
        {"GM_ObjEdit_MGE_OnPreviousClick", LuaCall<&CGM_ObjEdit::PreviousGroupPage>},
        {"GM_ObjEdit_MGE_OnSelectionChanged", LuaCallWithRow<&CGM_ObjEdit::SelectGroup>},
        {"GM_ObjEdit_ME_OnAppendClick", LuaCall<&CGM_ObjEdit::AddFlag>},
        {"GM_ObjEdit_ME_OnDeleteClick", LuaCallWithName<&CGM_ObjEdit::AskDeleteFlag>},
        {"GM_ObjEdit_ME_OnDeleteConfirm", LuaFlagDeleteConfirm},
        {"GM_ObjEdit_ME_OnGotoClick", LuaCall<&CGM_ObjEdit::GotoFlag>},
        {"GM_ObjEdit_ME_OnApplyClick", LuaSendGroupFlags},
        {"GM_ObjEdit_ME_OnNextClick", LuaCall<&CGM_ObjEdit::NextFlagPage>},
        {"GM_ObjEdit_ME_OnPreviousClick", LuaCall<&CGM_ObjEdit::PreviousFlagPage>},
        {"GM_ObjEdit_ME_OnSelectionChanged", LuaCallWithRow<&CGM_ObjEdit::SelectFlag>},
    };
    for (const luaL_Reg& function : kFunctions)
        lua_register(lua, function.name, function.func);
}

void CGM_ObjEdit::OnWorldSwitch()
{
    // The picked NPC's reference must not outlive the sprites, nor the device stay in its edit state.
    Reset();
    if (m_editing && g_pGameMain)
        g_pGameMain->EndEditMode();
    m_editing = false;
    m_groups.clear();
    m_waypoints.clear();
    Show(m_frame, false);
}

void CGM_ObjEdit::OnLeaveWorld()
{
    OnWorldSwitch();
    ForgetWidgets();
}

void CGM_ObjEdit::ForgetWidgets()
{
    m_frame = m_palette = m_orientationGroup = m_propertiesGroup = m_waypointEditor = nullptr;
    m_markerGroupEditor = m_markerEditor = m_waypointScroll = m_applyButton = nullptr;
    m_createButton = m_deleteButton = nullptr;
    m_role.fill(nullptr);
    m_modes.fill(nullptr);
    m_axis.fill(nullptr);
    m_viewFrameRadio = m_objectFrameRadio = m_snapToNormal = m_snapToTerrain = nullptr;
    m_waypointRows.fill({});
    m_groupRows.fill({});
    m_flagRows.fill({});
}

bool CGM_ObjEdit::IsShown() const
{
    return Shown(m_frame);
}

void CGM_ObjEdit::OnLoad()
{
    m_frame = Find("GM_ObjEdit_Frame");
    m_palette = Find("GM_ObjEdit_Palette");
    m_orientationGroup = Find("GM_ObjEdit_OrientationGroupBox");
    m_propertiesGroup = Find("GM_ObjEdit_PropertiesGroupBox");
    m_waypointEditor = Find("GM_ObjEdit_WaypointEditor");
    m_markerGroupEditor = Find("GM_ObjEdit_MarkerGroupEditor");
    m_markerEditor = Find("GM_ObjEdit_MarkerEditor");
    for (std::size_t i = 0; i < m_role.size(); ++i)
        m_role[i] = FindEdit(kRoleNames[i]);
    for (std::int32_t i = 0; i < kModeButtons; ++i)
        m_modes[static_cast<std::size_t>(i)] = FindCheck(Format("GM_ObjEdit_Role_Mode_%02d", i + 1));
    m_viewFrameRadio = FindCheck("GM_ObjEdit_ViewFrameRadioButton");
    m_objectFrameRadio = FindCheck("GM_ObjEdit_ObjectFrameRadioButton");
    m_snapToNormal = FindCheck("GM_ObjEdit_Orient_SnapToNormal");
    m_snapToTerrain = FindCheck("GM_ObjEdit_Orient_SnapToTerrain");
    for (CUiCheckButton* check : {m_snapToNormal, m_snapToTerrain}) {
        if (check)
            check->SetChecked(true);
    }
    m_axis = {FindEdit("GM_ObjEdit_OrientingAxisX"), FindEdit("GM_ObjEdit_OrientingAxisY"),
              FindEdit("GM_ObjEdit_OrientingAxisZ")};
    m_waypointScroll = Find("GM_ObjEdit_WaypointEditor_ScrollFrame");
    for (std::int32_t n = 1; n <= kWaypointRows; ++n) {
        const std::string base = "GM_ObjEdit_WaypointEditor_ScrollFrame_Child_Waypoint_" + std::to_string(n);
        WaypointRow& row = m_waypointRows[static_cast<std::size_t>(n - 1)];
        row = {Find(base),
               FindEdit(base + "_Range"),
               Find(base + "_MoveType"),
               FindEdit(base + "_WaitBase"),
               FindEdit(base + "_WaitRand"),
               Find(base + "_DirMode"),
               FindEdit(base + "_ActionType"),
               FindEdit(base + "_Script"),
               Find(base + "_Delete"),
               Find(base + "_Append")};
    }
    for (std::int32_t n = 1; n <= kMarkerRows; ++n) {
        const std::string group = "GM_ObjEdit_MarkerGroupEditor_Child_MarkerGroup_" + std::to_string(n);
        m_groupRows[static_cast<std::size_t>(n - 1)] = {Find(group),
                                                        Find(group + "_Highlight"),
                                                        FindEdit(group + "_GroupID"),
                                                        FindEdit(group + "_GroupName"),
                                                        Find(group + "_Delete"),
                                                        Find(group + "_Append")};
        const std::string flag = "GM_ObjEdit_MarkerEditor_Child_Marker_" + std::to_string(n);
        m_flagRows[static_cast<std::size_t>(n - 1)] = {
            Find(flag),
            Find(flag + "_Highlight"),
            FindEdit(flag + "_FlagID"),
            {FindEdit(flag + "_X"), FindEdit(flag + "_Y"), FindEdit(flag + "_Z"), FindEdit(flag + "_Dir")},
            Find(flag + "_Delete"),
            Find(flag + "_Append")};
    }
    m_createButton = dynamic_cast<CUiFrame*>(Find("GM_ObjEdit_Create"));
    m_deleteButton = dynamic_cast<CUiFrame*>(Find("GM_ObjEdit_Delete"));
    m_applyButton = Find("GM_ObjEdit_Apply");
}

void CGM_ObjEdit::OnShow()
{
    if (m_frame)
        m_frame->SetScale(kFrameScale);
    Reset();
    if (g_pGameMain && !m_editing) {
        g_pGameMain->BeginEditMode();
        m_editing = true;
    }
}

void CGM_ObjEdit::OnClose()
{
    Reset();
    if (g_pGameMain && m_editing)
        g_pGameMain->EndEditMode();
    m_editing = false;
}

std::optional<CSkRay3> CGM_ObjEdit::MouseRay() const
{
    if (!g_pGameMain)
        return std::nullopt;
    const CSkCamera* camera = g_pGameMain->GetCamera();
    if (camera == nullptr)
        return std::nullopt;
    const CSkVector3 clip = CSkCamera::ScreenToClip(g_pGameMain->GetMouseX(), g_pGameMain->GetMouseY(),
                                                    static_cast<int>(g_pGameMain->GetClientWidth()),
                                                    static_cast<int>(g_pGameMain->GetClientHeight()));
    const CSkVector3 direction = camera->ViewToWorld(camera->ClipToViewDirection(clip)) - camera->GetPosition();
    return CSkRay3{camera->GetPosition(), direction.NormalizedOr(direction)};
}

void CGM_ObjEdit::DetachGizmo()
{
    if (m_gizmo && m_gizmo->GetParent())
        m_gizmo->GetParent()->RemoveChild(*m_gizmo);
}

void CGM_ObjEdit::AttachGizmo(CSkEntity* target)
{
    if (!m_gizmo)
        return;
    if (target == nullptr) {
        DetachGizmo();
        return;
    }
    if (m_gizmo->GetParent() != target) {
        DetachGizmo();
        target->AddChild(*m_gizmo);
    }
}

float CGM_ObjEdit::FacingDegrees(const CSkVector3& facing)
{
    float angle = std::acos(std::clamp(facing.x, -1.0f, 1.0f));
    if (facing.z > 0.0f)
        angle = 2.0f * std::numbers::pi_v<float> - angle;
    return angle * kRadiansToDegrees;
}

float CGM_ObjEdit::MarkerDegrees(const CSkEntity& marker)
{
    return FacingDegrees(marker.GetRotation(SkSpace::World).TransformVector(CSkVector3::UnitX()));
}

// --- Selection and picking ---

void CGM_ObjEdit::Reset()
{
    if (m_selected && g_pGameMain)
        g_pGameMain->ReleaseSprite(m_selected);
    m_selected = nullptr;
    m_selectedId = 0;
    m_createCommand.reset();
    m_deleteCommand.reset();
    m_record.reset();
    m_markerIndex = -1;
    m_marker = nullptr;
    m_dragging = false;
    ClearMarkerSelection();
    m_objectSelected = true;
    DetachGizmo();
    for (CUiEditBox* box : m_role)
        SetBoxText(box, "");
    for (CUiEditBox* box : m_axis)
        SetBoxText(box, "");
    m_shownAxis.reset();
    m_axisSeen = {};
    m_axisHeld.reset();
    ShowModes(0);
    for (WaypointRow& row : m_waypointRows)
        Show(row.row, false);
    if (g_pGameMain)
        g_pGameMain->ClearWaypointMarkers();
}

void CGM_ObjEdit::ClearMarkerSelection()
{
    m_selectedGroup = -1;
    m_selectedFlag = -1;
    m_flagMarker = nullptr;
}

void CGM_ObjEdit::OnClick()
{
    if (m_justDropped || !g_pGameMain)
        return;
    if (m_mode == kMarkerMode) {
        PickFlag();
        return;
    }
    const std::optional<CSkRay3> ray = MouseRay();
    if ((m_selected && m_objectSelected) || m_marker) {
        // A click on the gizmo is the gizmo's.
        if (ray && m_gizmo && m_gizmo->GetParent() && m_gizmo->HitTest(*ray))
            return;
    }
    const std::int32_t x = g_pGameMain->GetMouseX();
    const std::int32_t y = g_pGameMain->GetMouseY();
    CRoleSprite* sprite = nullptr;
    float spriteDistance = 0.0f;
    const bool spriteHit = g_pGameMain->PickSpriteEntity(x, y, sprite, spriteDistance) && sprite != nullptr;
    std::int32_t markerIndex = -1;
    CSkEntity* marker = nullptr;
    float markerDistance = 0.0f;
    const bool markerHit = g_pGameMain->PickWaypointMarker(x, y, markerIndex, marker, markerDistance);

    if (spriteHit)
        SelectNpc(sprite);
    if (markerHit) {
        m_markerIndex = markerIndex;
        m_marker = marker;
        m_objectSelected = spriteHit && spriteDistance <= markerDistance;
    } else {
        m_objectSelected = true;
    }
}

bool CGM_ObjEdit::SelectNpc(CRoleSprite* sprite)
{
    if (sprite == nullptr || !g_pGameMain || sprite == g_pGameMain->GetPlayerSprite() || sprite == m_selected)
        return false;
    Reset();
    m_selected = g_pGameMain->AddRefSprite(sprite);
    m_selectedId = sprite->GetId();
    // The server answers with the object's record.
    if (CChatEdit* chat = CChatEdit::GetInstance())
        chat->SendChannelText(CChatEdit::TalkKind::GmCommand, Format("? modify %d", m_selectedId).c_str(), "", "");
    Net_GSrvConnect::SL_ObjPathRequest(m_selectedId);
    ShowAxis(sprite->GetUpVector(), std::nullopt);
    return true;
}

void CGM_ObjEdit::PickFlag()
{
    if (const std::optional<CSkRay3> ray = MouseRay();
        ray && m_flagMarker && m_gizmo && m_gizmo->GetParent() && m_gizmo->HitTest(*ray))
        return;
    std::int32_t index = -1;
    CSkEntity* marker = nullptr;
    float distance = 0.0f;
    if (!g_pGameMain->PickWaypointMarker(g_pGameMain->GetMouseX(), g_pGameMain->GetMouseY(), index, marker, distance))
        return;
    m_selectedFlag = index;
    m_flagMarker = marker;
    m_flagPage = index / kMarkerRows * kMarkerRows;
    RefreshFlagRows(true);
}

void CGM_ObjEdit::OnDragStart()
{
    const std::optional<CSkRay3> ray = MouseRay();
    if (!ray || !m_gizmo)
        return;
    CSkEntity* target = nullptr;
    if (m_mode == kMarkerMode)
        target = m_flagMarker;
    else if (m_objectSelected && m_selected)
        target = m_selected->GetEntity();
    else if (!m_objectSelected)
        target = m_marker;
    if (target == nullptr)
        return;
    AttachGizmo(target);
    if (m_gizmo->BeginDrag(*ray))
        m_dragging = true;
}

void CGM_ObjEdit::OnDragStop()
{
    if (m_dragging) {
        m_dragging = false;
        m_justDropped = true;
    }
}

// --- The per-frame update ---

void CGM_ObjEdit::OnUpdate()
{
    m_justDropped = false;
    if (m_selected && !IsValidSprite(m_selected)) {
        // The NPC went; what was held of it goes too.
        m_selected = nullptr;
        Reset();
    }
    if (!g_pGameMain)
        return;
    const std::int32_t x = g_pGameMain->GetMouseX();
    const std::int32_t y = g_pGameMain->GetMouseY();
    CRoleSprite* sprite = nullptr;
    float distance = 0.0f;
    std::int32_t index = -1;
    CSkEntity* marker = nullptr;
    const std::optional<CSkRay3> ray = MouseRay();
    const bool spriteHit = m_mode == kObjectMode && g_pGameMain->PickSpriteEntity(x, y, sprite, distance);
    const bool markerHit = g_pGameMain->PickWaypointMarker(x, y, index, marker, distance);
    const bool gizmoHit = ray && m_gizmo && m_gizmo->GetParent() && m_gizmo->Hover(*ray);
    // The toolkit has no mouse-test frame to clear: the editor's own frame takes the clicks, and the hover is kept.
    m_hovering = spriteHit || markerHit || gizmoHit;
    if (m_gizmo) {
        m_gizmo->SetCollisionObject(GetSpriteCollisionContainer());
        m_gizmo->SetGroundSnapping(m_snapToTerrain != nullptr && m_snapToTerrain->IsChecked());
    }
    if (m_mode == kObjectMode)
        UpdateObjectMode();
    else
        UpdateMarkerMode();
    if (m_dragging && ray && m_gizmo)
        m_gizmo->Drag(*ray);
}

void CGM_ObjEdit::UpdateObjectMode()
{
    AttachGizmo(m_objectSelected ? (m_selected ? m_selected->GetEntity() : nullptr) : m_marker);
    UpdateOrientation();
    if (m_dragging) {
        if (m_objectSelected && m_selected) {
            if (CSkEntity* entity = m_selected->GetEntity()) {
                m_selected->SetPosition(entity->GetTranslation(SkSpace::World));
                if (m_snapToNormal && m_snapToNormal->IsChecked() && g_pGameMain) {
                    CSkVector3 point;
                    if (g_pGameMain->PlaceEntityAtCursor(*entity, g_pGameMain->GetMouseX(), g_pGameMain->GetMouseY(),
                                                         &point))
                        m_selected->SetPosition(point);
                }
            }
        } else if (m_marker && m_markerIndex >= 0 && static_cast<std::size_t>(m_markerIndex) < m_waypoints.size()) {
            ObjPathPoint& point = m_waypoints[static_cast<std::size_t>(m_markerIndex)];
            const CSkVector3& at = m_marker->GetTranslation(SkSpace::World);
            point.x = at.x;
            point.y = at.y;
            point.z = at.z;
            point.direction = MarkerDegrees(*m_marker);
        }
    }
    UpdateRoleCommands();
    m_deleteCommand = m_selected ? std::optional(Format("? delobj %d", m_selectedId)) : std::nullopt;
    Enable(m_createButton, m_createCommand.has_value());
    Enable(m_deleteButton, m_deleteCommand.has_value());
}

void CGM_ObjEdit::UpdateOrientation()
{
    if (!m_selected)
        return;
    // The box being typed in is never written over: BackSpace and a number typed a digit at a time go on from what
    // the GM sees there. It shows the NPC's axis again once the keyboard leaves it.
    std::optional<std::size_t> focused;
    bool typedNow = false;
    for (std::size_t i = 0; i < m_axis.size(); ++i) {
        if (m_axis[i] && m_axis[i]->HasFocus())
            focused = i;
        typedNow = typedNow || BoxText(m_axis[i]) != m_axisSeen[i];
    }
    // Only what was typed since the boxes were last read turns the NPC: read again each frame, the rounded texts
    // the boxes were given would turn it on by themselves.
    if (typedNow) {
        std::optional<float> typed[3];
        bool allTyped = true;
        for (std::size_t i = 0; i < m_axis.size(); ++i) {
            typed[i] = BoxFloat(m_axis[i]);
            allTyped = allTyped && typed[i].has_value() && *typed[i] != 0.0f;
        }
        if (allTyped) {
            // Only a finite axis of some length has a direction; anything else would be normalised into NaN.
            const CSkVector3 axis(*typed[0], *typed[1], *typed[2]);
            const float length = axis.Magnitude();
            if (std::isfinite(length) && length > kShortestAxis)
                m_selected->SetUpVector(axis * (1.0f / length), true);
        }
    }
    // The boxes follow the NPC's axis when it changes, by the typed values or otherwise. Values that do not yet make
    // an axis stay as typed: the GM types the three one after another, and the first would be written over while
    // the others are still to come.
    const CSkVector3& axis = m_selected->GetUpVector();
    if (m_shownAxis != axis)
        ShowAxis(axis, focused);
    else if (m_axisHeld && m_axisHeld != focused)
        ShowAxis(axis, std::nullopt);
    for (std::size_t i = 0; i < m_axis.size(); ++i)
        m_axisSeen[i] = BoxText(m_axis[i]);
}

void CGM_ObjEdit::ShowAxis(const CSkVector3& axis, std::optional<std::size_t> skipped)
{
    const float values[3] = {axis.x, axis.y, axis.z};
    for (std::size_t i = 0; i < m_axis.size(); ++i) {
        if (i == skipped)
            continue;
        SetBoxText(m_axis[i], FloatText("%.3f", values[i]));
        m_axisSeen[i] = BoxText(m_axis[i]);
    }
    m_shownAxis = axis;
    m_axisHeld = skipped;
}

void CGM_ObjEdit::UpdateRoleCommands()
{
    const std::int32_t id = BoxInt(m_role[kRoleId]);
    const GameObjDbStructEx* record = CNetGlobal::GetObj(id);
    if (record == nullptr) {
        SetBoxText(m_role[kRoleOrgName], kNoRecordText);
        m_createCommand.reset();
        m_lastObjectId = id;
        return;
    }
    SetBoxText(m_role[kRoleOrgName], GetDisplayName(record));
    if (id != m_lastObjectId && m_selected == nullptr) {
        std::uint32_t defaults = 0;
        GetDefaultCreateMode(record, defaults);
        ShowModes(defaults);
    }
    m_lastObjectId = id;
    const auto orDash = [](std::string text) { return text.empty() ? std::string("-") : text; };
    const std::string name = BoxText(m_role[kRoleName]);
    const std::string plotName = orDash(BoxText(m_role[kRoleAutoPlot]));
    const std::string plotType = orDash(BoxText(m_role[kRoleObjClass]));
    m_createCommand =
        Format("? CreateObj %d,\"%s\",0,0,0,0,1,\"%s\",\"%s\",%d,0x%x,%d", id, name.c_str(), plotName.c_str(),
               plotType.c_str(), BoxInt(m_role[kRoleQuestId]), CheckedModes(), BoxInt(m_role[kRolePid]));
}

void CGM_ObjEdit::UpdateMarkerMode()
{
    AttachGizmo(m_flagMarker);
    if (m_dragging && m_flagMarker && ValidGroup()) {
        std::vector<MapMarkerFlag>& flags = m_groups[static_cast<std::size_t>(m_selectedGroup)].flags;
        if (m_selectedFlag >= 0 && static_cast<std::size_t>(m_selectedFlag) < flags.size()) {
            MapMarkerFlag& flag = flags[static_cast<std::size_t>(m_selectedFlag)];
            const CSkVector3& at = m_flagMarker->GetTranslation(SkSpace::World);
            flag.x = at.x;
            flag.y = at.y;
            flag.z = at.z;
            flag.direction = MarkerDegrees(*m_flagMarker);
        }
    }
    for (GroupRow& row : m_groupRows) {
        if (!Shown(row.row) || !Shown(row.id))
            continue;
        if (const GameObjDbStructEx* record = CNetGlobal::GetObj(BoxInt(row.id)))
            SetBoxText(row.name, GetDisplayName(record));
    }
}

void CGM_ObjEdit::ShowModes(std::uint32_t mode)
{
    for (std::int32_t i = 0; i < kModeButtons; ++i) {
        if (CUiCheckButton* button = m_modes[static_cast<std::size_t>(i)])
            button->SetChecked(((mode >> i) & 1u) != 0);
    }
}

std::uint32_t CGM_ObjEdit::CheckedModes() const
{
    std::uint32_t mode = 0;
    for (std::int32_t i = 0; i < kModeButtons; ++i) {
        if (const CUiCheckButton* button = m_modes[static_cast<std::size_t>(i)]; button && button->IsChecked())
            mode |= 1u << i;
    }
    return mode;
}

// --- Mode, moves and turns ---

void CGM_ObjEdit::ToggleMode()
{
    m_mode = m_mode == kObjectMode ? kMarkerMode : kObjectMode;
    Reset();
    const bool objects = m_mode == kObjectMode;
    if (m_palette)
        m_palette->SetSize(objects ? kObjectPaletteWidth : kMarkerPaletteWidth,
                           objects ? kObjectPaletteHeight : kMarkerPaletteHeight);
    for (CUiLayout* widget : {m_propertiesGroup, m_waypointEditor, static_cast<CUiLayout*>(m_createButton),
                              static_cast<CUiLayout*>(m_deleteButton), m_applyButton})
        Show(widget, objects);
    Show(m_markerGroupEditor, !objects);
    Show(m_markerEditor, !objects);
    if (!objects)
        RefreshGroupRows();
}

void CGM_ObjEdit::Translate(std::int32_t direction)
{
    if (!m_selected || m_viewFrameRadio == nullptr || !m_viewFrameRadio->IsChecked() || !g_pGameMain)
        return;
    static const CSkVector3 kSteps[] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};
    if (direction < 0 || direction > 3)
        return;
    const CSkCamera* camera = g_pGameMain->GetCamera();
    if (camera == nullptr)
        return;
    CSkVector3 step = camera->ViewToWorld(kSteps[direction]) - camera->GetPosition();
    step.y = 0.0f;
    m_selected->SetPosition(m_selected->GetPosition() + step);
}

void CGM_ObjEdit::RotateLeft()
{
    if (m_objectSelected && m_selected) {
        m_selected->SetFacing(m_selected->GetRotatedFacing(kNpcTurn), true, true);
    } else if (m_marker) {
        m_marker->Rotate(CSkQuaternion::FromAngleAxis(CSkVector3::UnitY(), kMarkerTurn), SkTransformMode::OwnAxes);
        if (m_markerIndex >= 0 && static_cast<std::size_t>(m_markerIndex) < m_waypoints.size())
            m_waypoints[static_cast<std::size_t>(m_markerIndex)].direction = MarkerDegrees(*m_marker);
    }
}

void CGM_ObjEdit::RotateRight()
{
    if (m_objectSelected && m_selected) {
        m_selected->SetFacing(m_selected->GetRotatedFacing(-kNpcTurn), true, true);
    } else if (m_marker) {
        m_marker->Rotate(CSkQuaternion::FromAngleAxis(CSkVector3::UnitY(), -kMarkerTurn), SkTransformMode::OwnAxes);
        if (m_markerIndex >= 0 && static_cast<std::size_t>(m_markerIndex) < m_waypoints.size())
            m_waypoints[static_cast<std::size_t>(m_markerIndex)].direction = MarkerDegrees(*m_marker);
    }
}

// --- What the server sends ---

void CGM_ObjEdit::SetObjectRecord(const GmObjectRecord& record)
{
    m_record = record;
    SetBoxText(m_role[kRoleId], std::to_string(record.objectId));
    SetBoxText(m_role[kRoleOrgName], "");
    SetBoxText(m_role[kRoleGItemId], std::to_string(record.GItemID));
    SetBoxText(m_role[kRoleName], FieldText(record.name));
    SetBoxText(m_role[kRoleObjClass], FieldText(record.plotType));
    SetBoxText(m_role[kRolePid], std::to_string(record.PID));
    SetBoxText(m_role[kRoleAutoPlot], FieldText(record.plotName));
    SetBoxText(m_role[kRoleQuestId], std::to_string(record.questId));
    ShowModes(record.mode);
}

void CGM_ObjEdit::SetWaypoints(const std::vector<ObjPathPoint>& points)
{
    m_waypoints = points;
    RefreshWaypointRows();
}

// --- Waypoints ---

std::int32_t CGM_ObjEdit::CallDropDown(const char* function, const CUiLayout* widget, const char* showFunction,
                                       const double* number) const
{
    if (widget == nullptr)
        return 0;
    std::int32_t result = 0;
    SettingsCallScript(GetLuaState(), function, widget->GetName().c_str(), showFunction, number, &result);
    return result;
}

void CGM_ObjEdit::RefreshWaypointRows()
{
    m_refreshing = true;
    DetachGizmo();
    if (g_pGameMain)
        g_pGameMain->ClearWaypointMarkers();
    m_markerIndex = -1;
    m_marker = nullptr;
    m_objectSelected = true;
    const std::size_t count = m_waypoints.size();
    for (std::size_t n = 0; n < m_waypointRows.size(); ++n) {
        WaypointRow& row = m_waypointRows[n];
        if (n > count) {
            Show(row.row, false);
            continue;
        }
        Show(row.row, true);
        static const double kFirst = 1.0;
        if (n == count) {
            for (CUiEditBox* box : {row.range, row.waitBase, row.waitRand, row.actionType, row.script})
                SetBoxText(box, "");
            CallDropDown("UIDropDownMenu_Initialize", row.moveType, "GM_ObjEdit_Template_WaypointButton_MoveType_Show",
                         nullptr);
            CallDropDown("UIDropDownMenu_SetSelectedID", row.moveType, nullptr, &kFirst);
            CallDropDown("UIDropDownMenu_Initialize", row.dirMode, "GM_ObjEdit_Template_WaypointButton_DirMode_Show",
                         nullptr);
            CallDropDown("UIDropDownMenu_SetSelectedID", row.dirMode, nullptr, &kFirst);
            Show(row.remove, false);
            Show(row.append, true);
            continue;
        }
        const ObjPathPoint& point = m_waypoints[n];
        SetBoxText(row.range, FloatText("%f", point.value));
        SetBoxText(row.waitBase, std::to_string(point.values[1]));
        SetBoxText(row.waitRand, std::to_string(point.values[2]));
        SetBoxText(row.actionType, std::to_string(point.mark));
        SetBoxText(row.script, FieldText(point.text));
        const double moveType = static_cast<double>(point.values[0]) + 1.0;
        const double dirMode = static_cast<double>(point.extra) + 1.0;
        CallDropDown("UIDropDownMenu_Initialize", row.moveType, "GM_ObjEdit_Template_WaypointButton_MoveType_Show",
                     nullptr);
        CallDropDown("UIDropDownMenu_SetSelectedID", row.moveType, nullptr, &moveType);
        CallDropDown("UIDropDownMenu_Initialize", row.dirMode, "GM_ObjEdit_Template_WaypointButton_DirMode_Show",
                     nullptr);
        CallDropDown("UIDropDownMenu_SetSelectedID", row.dirMode, nullptr, &dirMode);
        Show(row.remove, true);
        Show(row.append, false);
        if (g_pGameMain && std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z))
            g_pGameMain->AddWaypointMarker(CSkVector3(point.x, point.y, point.z),
                                           std::isfinite(point.direction) ? point.direction : 0.0f, -1);
    }
    if (auto* scroll = dynamic_cast<CUiScrollFrame*>(m_waypointScroll))
        scroll->UpdateScrollChildRect();
    m_refreshing = false;
}

void CGM_ObjEdit::ReadWaypointRows()
{
    if (m_refreshing)
        return;
    const std::size_t count = std::min(m_waypoints.size(), m_waypointRows.size());
    for (std::size_t n = 0; n < count; ++n) {
        const WaypointRow& row = m_waypointRows[n];
        if (!Shown(row.row))
            continue;
        ObjPathPoint& point = m_waypoints[n];
        point.value = BoxFloat(row.range).value_or(0.0f);
        point.values[1] = BoxInt(row.waitBase);
        point.values[2] = BoxInt(row.waitRand);
        point.mark = BoxInt(row.actionType);
        CopyRecordText(point.text, BoxText(row.script));
        point.values[0] = CallDropDown("UIDropDownMenu_GetSelectedID", row.moveType, nullptr, nullptr) - 1;
        point.extra = CallDropDown("UIDropDownMenu_GetSelectedID", row.dirMode, nullptr, nullptr) - 1;
    }
}

void CGM_ObjEdit::AppendWaypoint()
{
    const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
    if (player == nullptr)
        return;
    ObjPathPoint point = ObjPathPoint::Default();
    const CSkVector3& at = player->GetPosition();
    point.x = at.x;
    point.y = at.y;
    point.z = at.z;
    point.direction = FacingDegrees(player->GetFacing());
    point.values[0] = kWaypointMoveType;
    m_waypoints.push_back(point);
    RefreshWaypointRows();
}

void CGM_ObjEdit::AskDeleteWaypoint(std::string_view buttonName)
{
    for (std::size_t n = 0; n < m_waypointRows.size(); ++n) {
        if (NameIs(m_waypointRows[n].remove, buttonName)) {
            m_rememberedRow = static_cast<std::int32_t>(n);
            ShowPopup("GM_OBJEDIT_DELETE_WAYPOINT");
            return;
        }
    }
}

void CGM_ObjEdit::DeleteWaypoint()
{
    // A path that came in between the ask and the answer may no longer have the row.
    if (m_rememberedRow < 0 || static_cast<std::size_t>(m_rememberedRow) >= m_waypoints.size())
        return;
    m_waypoints.erase(m_waypoints.begin() + m_rememberedRow);
    m_rememberedRow = -1;
    RefreshWaypointRows();
}

void CGM_ObjEdit::ShowPopup(const char* which) const
{
    lua_State* lua = GetLuaState();
    if (lua == nullptr)
        return;
    const int top = lua_gettop(lua);
    lua_getglobal(lua, "StaticPopup_Show");
    if (lua_isfunction(lua, -1)) {
        lua_pushstring(lua, which);
        lua_pushnil(lua);
        lua_pushnil(lua);
        lua_pushnil(lua);
        SkLua_ProtectedCall(lua, 4, 0);
    }
    lua_settop(lua, top);
}

// --- Create, delete, apply ---

void CGM_ObjEdit::CreateObject()
{
    if (m_mode != kObjectMode || !m_createCommand || m_createCommand->empty())
        return;
    if (CChatEdit* chat = CChatEdit::GetInstance())
        chat->SendChannelText(CChatEdit::TalkKind::GmCommand, m_createCommand->c_str(), "", "");
}

void CGM_ObjEdit::AskDeleteObject()
{
    if (m_mode == kObjectMode && m_deleteCommand)
        ShowPopup("GM_OBJEDIT_DELETE_NPC");
}

void CGM_ObjEdit::DeleteObject()
{
    if (!m_deleteCommand)
        return;
    if (CChatEdit* chat = CChatEdit::GetInstance())
        chat->SendChannelText(CChatEdit::TalkKind::GmCommand, m_deleteCommand->c_str(), "", "");
    Reset();
}

void CGM_ObjEdit::Apply()
{
    if (!m_selected || !m_record)
        return;
    ReadWaypointRows();
    Net_GSrvConnect::SL_SaveObjPath(m_record->GItemID, m_waypoints);
    GmObjectRecord& record = *m_record;
    const CSkVector3& at = m_selected->GetPosition();
    record.x = at.x;
    record.y = at.y;
    record.z = at.z;
    record.direction = FacingDegrees(m_selected->GetFacing());
    const CSkVector3& axis = m_selected->GetUpVector();
    record.axis[0] = axis.x;
    record.axis[1] = axis.y;
    record.axis[2] = axis.z;
    record.objectId = BoxInt(m_role[kRoleId]);
    record.questId = BoxInt(m_role[kRoleQuestId]);
    record.PID = BoxInt(m_role[kRolePid]);
    CopyRecordText(record.name, BoxText(m_role[kRoleName]));
    CopyRecordText(record.plotName, BoxText(m_role[kRoleAutoPlot]));
    CopyRecordText(record.plotType, BoxText(m_role[kRoleObjClass]));
    record.mode = CheckedModes();
    Net_GSrvConnect::SL_SaveGmObject(record);
    Reset();
}

void CGM_ObjEdit::CreateMacro()
{
    if (!m_createCommand)
        return;
    const std::string name = CutUtf8(BoxText(m_role[kRoleName]), kMacroLimit);
    const std::string text = CutUtf8("/GM " + *m_createCommand, kMacroLimit);
    CMacroFrame* macros = CMacroFrame::GetInstance();
    if (macros == nullptr || !macros->CreateMacro(name.c_str(), 0, text.c_str())) {
        if (CChatFrame* chat = CChatFrame::GetInstance())
            chat->SendChatEvent("CHAT_MSG_SYSTEM", "", kMacroErrorText, -1);
    }
}

// --- Marker mode ---

bool CGM_ObjEdit::ValidGroup() const
{
    return m_selectedGroup >= 0 && static_cast<std::size_t>(m_selectedGroup) < m_groups.size();
}

void CGM_ObjEdit::SetFlagGroups(const std::vector<std::vector<MapMarkerFlag>>& lists)
{
    m_groups.clear();
    for (const std::vector<MapMarkerFlag>& list : lists) {
        const auto first = std::find_if(list.begin(), list.end(),
                                        [](const MapMarkerFlag& flag) { return flag.group > kLastNonGroupId; });
        if (first == list.end())
            continue;
        const GameObjDbStructEx* record = CNetGlobal::GetObj(first->group);
        if (record == nullptr)
            continue;
        FlagGroup group;
        group.id = first->group;
        group.name = GetDisplayName(record);
        for (const MapMarkerFlag& flag : list) {
            if (flag.group > kLastNonGroupId)
                group.flags.push_back(flag);
        }
        m_groups.push_back(std::move(group));
    }
    m_groupPage = 0;
    RefreshGroupRows();
}

void CGM_ObjEdit::RefreshGroupRows()
{
    ClearMarkerSelection();
    const auto count = static_cast<std::int32_t>(m_groups.size());
    for (std::int32_t r = 0; r < kMarkerRows; ++r) {
        GroupRow& row = m_groupRows[static_cast<std::size_t>(r)];
        const std::int32_t i = m_groupPage + r;
        Show(row.highlight, false);
        if (i > count) {
            Show(row.row, false);
            continue;
        }
        Show(row.row, true);
        const bool append = i == count;
        Enable(row.id, append);
        Enable(row.name, false);
        SetBoxText(row.id, append ? std::string() : std::to_string(m_groups[static_cast<std::size_t>(i)].id));
        SetBoxText(row.name, append ? std::string() : m_groups[static_cast<std::size_t>(i)].name);
        Show(row.remove, !append);
        Show(row.append, append);
    }
    RefreshFlagRows(false);
}

void CGM_ObjEdit::RefreshFlagRows(bool keepMarkers)
{
    if (!keepMarkers) {
        if (g_pGameMain)
            g_pGameMain->ClearWaypointMarkers();
        m_selectedFlag = -1;
        m_flagMarker = nullptr;
    }
    if (!ValidGroup()) {
        for (FlagRow& row : m_flagRows)
            Show(row.row, false);
        return;
    }
    const std::vector<MapMarkerFlag>& flags = m_groups[static_cast<std::size_t>(m_selectedGroup)].flags;
    const auto count = static_cast<std::int32_t>(flags.size());
    for (std::int32_t r = 0; r < kMarkerRows; ++r) {
        FlagRow& row = m_flagRows[static_cast<std::size_t>(r)];
        const std::int32_t a = m_flagPage + r;
        if (a > count) {
            Show(row.row, false);
            continue;
        }
        Show(row.row, true);
        if (a == count) {
            SetBoxText(row.id, "");
            for (CUiEditBox* box : row.place)
                SetBoxText(box, "");
            Show(row.highlight, false);
            Show(row.remove, false);
            Show(row.append, true);
            continue;
        }
        const MapMarkerFlag& flag = flags[static_cast<std::size_t>(a)];
        SetBoxText(row.id, std::to_string(flag.index));
        const float place[4] = {flag.x, flag.y, flag.z, flag.direction};
        for (std::size_t k = 0; k < row.place.size(); ++k)
            SetBoxText(row.place[k], FloatText("%.0f", place[k]));
        Show(row.highlight, a == m_selectedFlag);
        Show(row.remove, true);
        Show(row.append, false);
    }
    if (!keepMarkers && g_pGameMain) {
        for (const MapMarkerFlag& flag : flags) {
            if (std::isfinite(flag.x) && std::isfinite(flag.y) && std::isfinite(flag.z))
                g_pGameMain->AddWaypointMarker(CSkVector3(flag.x, flag.y, flag.z),
                                               std::isfinite(flag.direction) ? flag.direction : 0.0f, flag.index);
            else
                // Every flag keeps a marker, so that a marker's place in the list stays its flag's.
                g_pGameMain->AddWaypointMarker(CSkVector3(0.0f, 0.0f, 0.0f), 0.0f, flag.index);
        }
    }
}

void CGM_ObjEdit::AddGroup()
{
    const auto row = std::find_if(m_groupRows.begin(), m_groupRows.end(),
                                  [](const GroupRow& r) { return Shown(r.row) && Shown(r.append); });
    if (row == m_groupRows.end())
        return;
    const std::int32_t id = BoxInt(row->id);
    if (id <= kLastNonGroupId || CNetGlobal::GetObj(id) == nullptr)
        return;
    if (std::any_of(m_groups.begin(), m_groups.end(), [id](const FlagGroup& group) { return group.id == id; }))
        return;
    m_groups.push_back({id, BoxText(row->name), {}});
    RefreshGroupRows();
}

void CGM_ObjEdit::AskDeleteGroup(std::string_view buttonName)
{
    for (std::size_t r = 0; r < m_groupRows.size(); ++r) {
        if (NameIs(m_groupRows[r].remove, buttonName)) {
            m_groupToDelete = static_cast<std::int32_t>(r) + m_groupPage;
            ShowPopup("GM_OBJEDIT_MGE_DELETE");
            return;
        }
    }
}

void CGM_ObjEdit::DeleteGroup(std::int32_t index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_groups.size())
        return;
    Net_GSrvConnect::SL_DelFlagGroup(m_groups[static_cast<std::size_t>(index)].id);
    m_groups.erase(m_groups.begin() + index);
    m_groupToDelete = -1;
}

void CGM_ObjEdit::SelectGroup(std::int32_t row)
{
    const std::int32_t index = row + m_groupPage;
    if (row < 0 || row >= kMarkerRows || index < 0 || static_cast<std::size_t>(index) >= m_groups.size())
        return;
    m_selectedGroup = index;
    m_flagPage = 0;
    for (std::int32_t r = 0; r < kMarkerRows; ++r)
        Show(m_groupRows[static_cast<std::size_t>(r)].highlight, r == row);
    RefreshFlagRows(false);
}

void CGM_ObjEdit::AddFlag()
{
    if (!ValidGroup())
        return;
    FlagGroup& group = m_groups[static_cast<std::size_t>(m_selectedGroup)];
    auto row = std::find_if(m_flagRows.begin(), m_flagRows.end(),
                            [](const FlagRow& r) { return Shown(r.row) && Shown(r.append); });
    const FlagRow& chosen = row != m_flagRows.end() ? *row : m_flagRows[0];
    std::int32_t index = 0;
    if (!BoxText(chosen.id).empty()) {
        index = BoxInt(chosen.id);
    } else {
        for (const MapMarkerFlag& flag : group.flags)
            index =
                std::max(index, flag.index == std::numeric_limits<std::int32_t>::max() ? flag.index : flag.index + 1);
    }
    if (index < 0)
        return;
    if (std::any_of(group.flags.begin(), group.flags.end(),
                    [index](const MapMarkerFlag& flag) { return flag.index == index; }))
        return;
    float place[4] = {};
    bool typed = true;
    for (std::size_t k = 0; k < chosen.place.size(); ++k) {
        const std::optional<float> value = BoxFloat(chosen.place[k]);
        typed = typed && value.has_value();
        place[k] = value.value_or(0.0f);
    }
    if (!typed) {
        const CRoleSprite* player = g_pGameMain ? g_pGameMain->GetPlayerSprite() : nullptr;
        if (player == nullptr)
            return;
        const CSkVector3& at = player->GetPosition();
        place[0] = at.x;
        place[1] = at.y;
        place[2] = at.z;
        place[3] = FacingDegrees(player->GetFacing());
    }
    group.flags.push_back({group.id, index, place[0], place[1], place[2], place[3], 0});
    const MapMarkerFlag& added = group.flags.back();
    Net_GSrvConnect::SL_EditFlag(added.group, added.index, added.x, added.y, added.z, added.direction, added.extra);
    m_selectedFlag = -1;
    RefreshFlagRows(false);
}

void CGM_ObjEdit::AskDeleteFlag(std::string_view buttonName)
{
    for (std::size_t r = 0; r < m_flagRows.size(); ++r) {
        if (NameIs(m_flagRows[r].remove, buttonName)) {
            m_flagToDelete = static_cast<std::int32_t>(r) + m_flagPage;
            ShowPopup("GM_OBJEDIT_ME_DELETE");
            return;
        }
    }
}

void CGM_ObjEdit::DeleteFlag(std::int32_t group, std::int32_t flag)
{
    if (group < 0 || static_cast<std::size_t>(group) >= m_groups.size())
        return;
    std::vector<MapMarkerFlag>& flags = m_groups[static_cast<std::size_t>(group)].flags;
    if (flag < 0 || static_cast<std::size_t>(flag) >= flags.size())
        return;
    Net_GSrvConnect::SL_DelFlag(flags[static_cast<std::size_t>(flag)].group,
                                flags[static_cast<std::size_t>(flag)].index);
    flags.erase(flags.begin() + flag);
    m_flagToDelete = -1;
    m_selectedFlag = -1;
}

void CGM_ObjEdit::SelectFlag(std::int32_t row)
{
    if (row < 0 || row >= kMarkerRows || !ValidGroup())
        return;
    const std::int32_t index = row + m_flagPage;
    if (static_cast<std::size_t>(index) >= m_groups[static_cast<std::size_t>(m_selectedGroup)].flags.size())
        return;
    m_selectedFlag = index;
    for (std::int32_t r = 0; r < kMarkerRows; ++r)
        Show(m_flagRows[static_cast<std::size_t>(r)].highlight, r == row);
    m_flagMarker = g_pGameMain ? g_pGameMain->GetWaypointMarker(m_selectedFlag) : nullptr;
}

void CGM_ObjEdit::GotoFlag()
{
    if (!ValidGroup() || !g_pGameMain)
        return;
    const std::vector<MapMarkerFlag>& flags = m_groups[static_cast<std::size_t>(m_selectedGroup)].flags;
    if (m_selectedFlag < 0 || static_cast<std::size_t>(m_selectedFlag) >= flags.size())
        return;
    const MapMarkerFlag& flag = flags[static_cast<std::size_t>(m_selectedFlag)];
    if (CRoleSprite* player = g_pGameMain->GetPlayerSprite();
        player && std::isfinite(flag.x) && std::isfinite(flag.y) && std::isfinite(flag.z))
        player->SetPosition(CSkVector3(flag.x, flag.y, flag.z));
}

void CGM_ObjEdit::SendGroupFlags(std::int32_t group)
{
    if (group < 0 || static_cast<std::size_t>(group) >= m_groups.size())
        return;
    for (const MapMarkerFlag& flag : m_groups[static_cast<std::size_t>(group)].flags)
        Net_GSrvConnect::SL_EditFlag(flag.group, flag.index, flag.x, flag.y, flag.z, flag.direction, flag.extra);
}

void CGM_ObjEdit::NextGroupPage()
{
    if (static_cast<std::int64_t>(m_groups.size()) < static_cast<std::int64_t>(m_groupPage) + kMarkerRows)
        return;
    m_groupPage += kMarkerRows;
    m_selectedGroup = -1;
    RefreshGroupRows();
}

void CGM_ObjEdit::PreviousGroupPage()
{
    if (m_groupPage - kMarkerRows < 0)
        return;
    m_groupPage -= kMarkerRows;
    m_selectedGroup = -1;
    RefreshGroupRows();
}

void CGM_ObjEdit::NextFlagPage()
{
    if (!ValidGroup() || static_cast<std::int64_t>(m_groups[static_cast<std::size_t>(m_selectedGroup)].flags.size()) <
                             static_cast<std::int64_t>(m_flagPage) + kMarkerRows)
        return;
    m_flagPage += kMarkerRows;
    m_selectedFlag = -1;
    RefreshFlagRows(false);
}

void CGM_ObjEdit::PreviousFlagPage()
{
    if (m_flagPage - kMarkerRows < 0)
        return;
    m_flagPage -= kMarkerRows;
    m_selectedFlag = -1;
    RefreshFlagRows(false);
}
