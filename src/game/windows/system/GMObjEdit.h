#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/interface/InterfaceBase.h"
#include "game/packets/login/GSrvConnectPackets.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CRoleSprite;
class CSkEntity;
class CSkGizmo_Mover;
class CSkRay3;
class CUiCheckButton;
class CUiEditBox;
class CUiFrame;
class CUiLayout;

/// The game master's editor of the running world. In object mode the GM picks an NPC, moves it with the gizmo or the
/// translate buttons, turns it, edits its properties and patrol path, and applies the change, creates a new NPC from
/// the properties or deletes the picked one. In marker mode the GM edits the server's named groups of map marker
/// flags. One instance, reached through `GetInstance`. Main thread only.
class CGM_ObjEdit : public CInterfaceBase {
public:
    static constexpr std::int32_t kModeButtons = 32;
    static constexpr std::int32_t kWaypointRows = 64;
    static constexpr std::int32_t kMarkerRows = 10;
    /// Marker groups are database objects above this id.
    static constexpr std::int32_t kLastNonGroupId = 779999;
    static constexpr std::size_t kLineLimit = 1024;
    static constexpr float kNpcTurn = 0.01f;
    static constexpr float kMarkerTurn = 0.1f;

    enum Mode : std::int32_t { kObjectMode = 0, kMarkerMode = 1 };

    struct FlagGroup {
        std::int32_t id = 0;
        std::string name;
        std::vector<MapMarkerFlag> flags;
    };

    explicit CGM_ObjEdit(InterfaceManager* manager);
    ~CGM_ObjEdit() override;

    /// Null while there is none.
    static CGM_ObjEdit* GetInstance();

    void RegisterFunctions() override;
    /// The world goes: the picked NPC, the markers and the device's edit state are let go, the widgets forgotten.
    void OnLeaveWorld() override;
    /// Another world is loaded: the picked NPC and the markers are let go, and the device leaves its edit state.
    void OnWorldSwitch();

    // --- Operations, in their order ---

    virtual bool IsShown() const;
    /// Finds the widgets by their names.
    virtual void OnLoad();
    /// Scales the frame, starts over and puts the device into its edit state.
    virtual void OnShow();
    virtual void OnUpdate();
    /// Starts over and takes the device out of its edit state.
    virtual void OnClose();
    /// Picks an NPC or a waypoint marker (object mode), or a flag marker (marker mode), under the mouse.
    virtual void OnClick();
    virtual void OnDragStart();
    virtual void OnReceiveDrag() {}
    virtual void OnDragStop();
    virtual void ToggleMode();
    virtual void RotateLeft();
    virtual void RotateRight();
    virtual void Reset();
    virtual void CreateMacro();
    virtual void AppendWaypoint();
    virtual void AskDeleteWaypoint(std::string_view buttonName);
    virtual void DeleteWaypoint();
    virtual void CreateObject();
    virtual void AskDeleteObject();
    virtual void DeleteObject();
    virtual void Apply();

    // --- Called by the game-server connection ---

    /// Keeps the record of the picked NPC and fills the role boxes with it.
    void SetObjectRecord(const GmObjectRecord& record);
    /// The server's path of the picked NPC.
    void SetWaypoints(const std::vector<ObjPathPoint>& points);
    /// The server's flag lists, one per group.
    void SetFlagGroups(const std::vector<std::vector<MapMarkerFlag>>& lists);

    // --- Object mode ---

    /// What a click on a sprite does: another NPC than the player and the one held is held, and the server is asked
    /// for its record and path. Whether it was taken.
    bool SelectNpc(CRoleSprite* sprite);

    /// 0 ahead, 1 back, 2 left, 3 right, seen from the camera.
    void Translate(std::int32_t direction);
    void RefreshWaypointRows();
    void ReadWaypointRows();

    // --- Marker mode ---

    void RefreshGroupRows();
    void RefreshFlagRows(bool keepMarkers);
    void AddGroup();
    void AskDeleteGroup(std::string_view buttonName);
    void DeleteGroup(std::int32_t index);
    /// `row` 0 to 9.
    void SelectGroup(std::int32_t row);
    void AddFlag();
    void AskDeleteFlag(std::string_view buttonName);
    void DeleteFlag(std::int32_t group, std::int32_t flag);
    void SelectFlag(std::int32_t row);
    void GotoFlag();
    void SendGroupFlags(std::int32_t group);
    void NextGroupPage();
    void PreviousGroupPage();
    void NextFlagPage();
    void PreviousFlagPage();

    // --- State, for the Lua functions and tests ---

    std::int32_t GetMode() const { return m_mode; }
    CRoleSprite* GetSelectedNpc() const { return m_selected; }
    std::int32_t GetSelectedId() const { return m_selectedId; }
    bool IsObjectSelected() const { return m_objectSelected; }
    bool IsDragging() const { return m_dragging; }
    const std::optional<std::string>& GetCreateCommand() const { return m_createCommand; }
    const std::optional<std::string>& GetDeleteCommand() const { return m_deleteCommand; }
    const std::optional<GmObjectRecord>& GetObjectRecord() const { return m_record; }
    const std::vector<ObjPathPoint>& GetWaypoints() const { return m_waypoints; }
    const std::vector<FlagGroup>& GetGroups() const { return m_groups; }
    std::int32_t GetGroupPage() const { return m_groupPage; }
    std::int32_t GetSelectedGroup() const { return m_selectedGroup; }
    std::int32_t GetFlagPage() const { return m_flagPage; }
    std::int32_t GetSelectedFlag() const { return m_selectedFlag; }
    std::int32_t GetGroupToDelete() const { return m_groupToDelete; }
    std::int32_t GetFlagToDelete() const { return m_flagToDelete; }
    CSkGizmo_Mover* GetGizmo() const { return m_gizmo.Get(); }
    /// Whether the last update found something of the world under the mouse.
    bool IsHovering() const { return m_hovering; }

    /// The direction in degrees that a facing vector gives: its arc cosine, the other way round when it points to
    /// positive z. A facing not quite of unit length still gives a direction.
    static float FacingDegrees(const CSkVector3& facing);

private:
    struct WaypointRow {
        CUiLayout* row = nullptr;
        CUiEditBox* range = nullptr;
        CUiLayout* moveType = nullptr;
        CUiEditBox* waitBase = nullptr;
        CUiEditBox* waitRand = nullptr;
        CUiLayout* dirMode = nullptr;
        CUiEditBox* actionType = nullptr;
        CUiEditBox* script = nullptr;
        CUiLayout* remove = nullptr;
        CUiLayout* append = nullptr;
    };
    struct GroupRow {
        CUiLayout* row = nullptr;
        CUiLayout* highlight = nullptr;
        CUiEditBox* id = nullptr;
        CUiEditBox* name = nullptr;
        CUiLayout* remove = nullptr;
        CUiLayout* append = nullptr;
    };
    struct FlagRow {
        CUiLayout* row = nullptr;
        CUiLayout* highlight = nullptr;
        CUiEditBox* id = nullptr;
        std::array<CUiEditBox*, 4> place{}; ///< x, y, z, direction
        CUiLayout* remove = nullptr;
        CUiLayout* append = nullptr;
    };

    void ForgetWidgets();
    std::optional<CSkRay3> MouseRay() const;
    void DetachGizmo();
    void AttachGizmo(CSkEntity* target);
    void UpdateObjectMode();
    void UpdateMarkerMode();
    void UpdateOrientation();
    /// Writes the axis into the boxes, all but the one skipped (which is left as typed).
    void ShowAxis(const CSkVector3& axis, std::optional<std::size_t> skipped);
    void UpdateRoleCommands();
    void ShowModes(std::uint32_t mode);
    std::uint32_t CheckedModes() const;
    void ClearMarkerSelection();
    void PickFlag();
    bool ValidGroup() const;
    /// The waypoint's direction from the marker's turn.
    static float MarkerDegrees(const CSkEntity& marker);
    /// Runs the Lua function with the widget's global and the function or number given; its whole-number result.
    std::int32_t CallDropDown(const char* function, const CUiLayout* widget, const char* showFunction,
                              const double* number) const;
    void ShowPopup(const char* which) const;

    CUiLayout* m_frame = nullptr;
    CUiLayout* m_palette = nullptr;
    CUiLayout* m_orientationGroup = nullptr;
    CUiLayout* m_propertiesGroup = nullptr;
    CUiLayout* m_waypointEditor = nullptr;
    CUiLayout* m_markerGroupEditor = nullptr;
    CUiLayout* m_markerEditor = nullptr;
    /// ID, OrgName, GItemID, Name, ObjClass, PID, AutoPlot, QuestID.
    std::array<CUiEditBox*, 8> m_role{};
    std::array<CUiCheckButton*, kModeButtons> m_modes{};
    CUiCheckButton* m_viewFrameRadio = nullptr;
    CUiCheckButton* m_objectFrameRadio = nullptr;
    CUiCheckButton* m_snapToNormal = nullptr;
    CUiCheckButton* m_snapToTerrain = nullptr;
    std::array<CUiEditBox*, 3> m_axis{};
    /// The axis that the three boxes were last given, none while they are empty.
    std::optional<CSkVector3> m_shownAxis;
    /// The boxes' texts as they were last read or written.
    std::array<std::string, 3> m_axisSeen{};
    /// The box left as typed when the axis was last shown, while it had the keyboard.
    std::optional<std::size_t> m_axisHeld;
    CUiLayout* m_waypointScroll = nullptr;
    std::array<WaypointRow, kWaypointRows> m_waypointRows{};
    std::array<GroupRow, kMarkerRows> m_groupRows{};
    std::array<FlagRow, kMarkerRows> m_flagRows{};
    CUiFrame* m_createButton = nullptr;
    CUiFrame* m_deleteButton = nullptr;
    CUiLayout* m_applyButton = nullptr;

    SkRef<CSkGizmo_Mover> m_gizmo;
    std::int32_t m_mode = kObjectMode;
    CRoleSprite* m_selected = nullptr;
    std::int32_t m_selectedId = 0;
    bool m_objectSelected = true;
    std::int32_t m_markerIndex = -1;
    CSkEntity* m_marker = nullptr;
    bool m_dragging = false;
    bool m_justDropped = false;
    bool m_hovering = false;
    bool m_editing = false;
    std::int32_t m_lastObjectId = 0;
    std::optional<std::string> m_createCommand;
    std::optional<std::string> m_deleteCommand;
    std::optional<GmObjectRecord> m_record;
    std::vector<ObjPathPoint> m_waypoints;
    std::int32_t m_rememberedRow = -1;
    bool m_refreshing = false;

    std::vector<FlagGroup> m_groups;
    std::int32_t m_groupPage = 0;
    std::int32_t m_selectedGroup = -1;
    std::int32_t m_flagPage = 0;
    std::int32_t m_selectedFlag = -1;
    CSkEntity* m_flagMarker = nullptr;
    std::int32_t m_groupToDelete = -1;
    std::int32_t m_flagToDelete = -1;
};
