#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "platform/window/Geometry.h"
#include "platform/window/Message.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CRoleSprite;
class CSkCamera;
class CSkController_Camera;
class CSkController_Highlighter;
class CSkEntity;
class CSkEntity_Environment;
class CSkEntity_Widget_Grid;
class CSkEntity_Widget_Label;
class CSkFontType;
class CSkFusion_AudioLibrary;
class CSkFusion_Minimap;
class CSkInput;
class CSkInputDevice;
class CSkOptimalTerrain;
class CSkPaperdollCache;
class CSkPathFinder_AStar;
class CSkTimer;
class ISkPathHierarchy_Base;
class ISkSwapChain;
class ISkTexture;
class InterfaceManager;
class VivoxClient;
struct lua_State;

namespace platform {
class Window;
}

class CSkalDev;

/// The one device base, set by its constructor and cleared by its destructor. Null while there is none.
extern CSkalDev* g_pSkalDev;

/// The object-id map of the sprite registry: the server's object id to the sprite on screen.
using SkalDevSpriteMap = std::map<std::int32_t, CRoleSprite*>;

/// The main window with the engine around it: camera, input, interface, the world that is shown, the registry of
/// sprites, the cursor, markers and the frame. The base of the game main object; there is one, reached through
/// `g_pSkalDev`. Main thread only.
///
/// The virtual operations stand in the order that the game main object relies on. Its own destructor must call
/// `ReleaseDevice` first, so that its `ReleaseNetwork` still runs as its own: from this class's destructor only the
/// base's empty one could be reached.
class CSkalDev {
public:
    CSkalDev();
    CSkalDev(const CSkalDev&) = delete;
    CSkalDev& operator=(const CSkalDev&) = delete;

    // --- Virtual operations, in slot order ---

    /// Releases the device (once), then the members.
    virtual ~CSkalDev();
    /// False for an unknown world id or sprite; otherwise drops one reference and counts a pending deletion.
    virtual bool ReleaseSpriteByWorldGUID(std::int32_t worldId);
    /// Writes finished paperdolls of waiting sprites to the cache, then updates the sprite layer.
    virtual void SweepSprites();
    virtual void RenderSprites();
    /// Drops one reference; nothing for null.
    virtual void ReleaseSprite(CRoleSprite* sprite);
    /// Adds one reference and answers the same sprite; nothing for null.
    virtual CRoleSprite* AddRefSprite(CRoleSprite* sprite);
    /// The base forgets a registered sprite when the layer destroys it (code 2).
    virtual std::intptr_t OnSpriteEvent(CRoleSprite* sprite, std::int32_t code, std::intptr_t first,
                                        std::intptr_t second);
    /// The nearest pickable sprite under the client point, skipping those listed. Null when none.
    virtual CRoleSprite* PickSprite(std::int32_t x, std::int32_t y, const std::vector<CRoleSprite*>* exclusions);
    /// Outlines the sprite's display entity; null clears the outline.
    virtual void SetHighlightTarget(CRoleSprite* sprite);
    virtual void RebuildSpriteTitles();
    virtual void OnSpriteCreated(CRoleSprite* sprite);
    virtual void OnSpriteRemoved(CRoleSprite* sprite);
    virtual void OnSpriteIdChanged(CRoleSprite* sprite, std::int32_t objectId);
    virtual SkalDevSpriteMap& GetSpriteMap();
    /// The last step of a successful Initialize.
    virtual void OnInitialized();
    virtual void ReleaseNetwork();
    virtual void InitNetwork();
    /// The per-frame base update; a derived update calls it at its end.
    virtual void Update();
    virtual std::intptr_t WndProc(const platform::Message& message);
    /// The interface font, below the resource root.
    virtual std::string GetFontName();
    virtual void SetDebaseTexture(std::int32_t value);
    virtual std::int32_t GetDebaseTexture() const;
    virtual void SetDisableMemoryWarning(std::int32_t value);
    virtual std::int32_t GetDisableMemoryWarning() const;
    virtual void SetLoginSceneFile(std::string_view file);
    virtual const std::string& GetLoginSceneFile() const;
    /// Loads the target circle and the dotted line afresh. False when either is missing.
    virtual bool CreateTargetModels();
    virtual void ReleaseTargetModels();
    /// Hangs the dotted line from the named link frame of the entity, its end on the circle.
    virtual void AttachTargetLine(CSkEntity* entity, std::string_view pointName);
    virtual CSkEntity* GetTargetCircle() const;
    virtual CSkEntity* GetTargetLine() const;
    virtual void ShowTargetLine(bool on);

    // --- Start and teardown ---

    /// Opens the window and starts the engine, the interface, the network and the voice client. False, with what
    /// was made left for ReleaseDevice, when a step fails; false at once when the window exists.
    bool Initialize(std::int32_t clientWidth, std::int32_t clientHeight);
    /// Undoes Initialize in its fixed order; copes with anything that was never made, and runs once.
    void ReleaseDevice();
    bool IsInitialized() const { return m_engine.started; }

    // --- Window and frame ---

    /// Runs frames while no message waits. Answers the exit code of the quit message.
    int RunMessageLoop();
    bool RunFrame();
    /// False while a resize runs, when nothing changed, or when the swap chain refuses the size.
    bool ResizeDevice(std::int32_t width, std::int32_t height, bool windowed, bool applyStyle);
    void PollInput();
    void UpdateTerrain();
    /// The loop closes the window once the queue is empty.
    void RequestQuit() { m_window.quitRequested = true; }
    platform::Window* GetWindow() const { return m_window.window.get(); }
    bool IsWindowed() const { return m_window.windowed; }
    /// The size that the current window mode asks for: the windowed size, or the full-screen one.
    platform::Size GetModeSize() const { return m_window.windowed ? m_window.windowedSize : m_window.fullScreenSize; }
    bool IsActive() const { return m_window.active; }
    std::uint32_t GetClientWidth() const { return m_window.clientWidth; }
    std::uint32_t GetClientHeight() const { return m_window.clientHeight; }
    float GetInterfaceWidth() const { return m_interface.width; }
    float GetInterfaceHeight() const { return m_interface.height; }
    double GetClock() const { return m_frame.clock; }
    float GetElapsed() const { return m_frame.elapsed; }
    float GetFramesPerSecond() const { return m_frame.framesPerSecond; }
    void SetWindowTitle(std::string_view title);
    const std::string& GetWindowTitle() const { return m_window.title; }

    // --- Sprite registry ---

    /// The sprite of the world id, made on first sight; `created` tells whether it was.
    CRoleSprite* AcquireSprite(std::int32_t objectId, std::int32_t databaseId, std::int32_t worldId, bool* created);
    CRoleSprite* FindSpriteByGItemID(std::int32_t objectId) const;
    CRoleSprite* FindSpriteByDBID(std::int32_t databaseId) const;
    CRoleSprite* FindSpriteByWorldGUID(std::int32_t worldId) const;
    /// The object editor's pick over every held sprite with an entity: the nearest precise hit, else coarse.
    bool PickSpriteEntity(std::int32_t x, std::int32_t y, CRoleSprite*& sprite, float& distance) const;
    void SetPaperdollCacheWrites(bool on);
    CRoleSprite* GetPlayerSprite() const { return m_sprites.player; }
    void SetPlayerSprite(CRoleSprite* sprite) { m_sprites.player = sprite; }

    // --- Engine settings file ---

    /// Every key of "client.config.ini". Always true.
    bool WriteClientConfig();
    /// True when the file has a "display" section.
    bool ReadClientConfig();
    /// The graphics card's preset from "devices.ini". Always true.
    bool ApplyDevicePreset();
    /// Where "client.config.ini" lies.
    std::string GetClientConfigPath() const;

    // --- World ---

    /// True when a terrain is shown afterwards.
    bool LoadWorld(const char* worldFile);
    void ReleasePreviousWorld();
    void UpdateEnvironment(const CSkVector3& position, bool force);
    void CreateEnvironment();
    /// The terrain's answer to the joined list of event sets; false without a terrain.
    bool ApplyActiveWorldEvents();
    void AddActiveWorldEvent(const char* name);
    void RemoveActiveWorldEvent(const char* name);
    void ClearActiveWorldEvents();
    /// The text that the terrain's event-set switch gets.
    std::string JoinActiveWorldEvents() const;
    bool ReloadMinimapOverlay();
    void SetMinimapOverlayTexture(std::string_view texture) { m_world.minimapOverlayTexture = texture; }
    void SetBaseWorldEventSet(std::string_view name) { m_world.baseEventSet = name; }
    const std::vector<std::string>& GetActiveWorldEvents() const { return m_world.activeEvents; }
    CSkOptimalTerrain* GetTerrain() const;
    const std::string& GetWorldFile() const { return m_world.file; }
    const std::string& GetPreviousWorldFile() const { return m_world.previousFile; }
    double GetWorldSwitchTime() const { return m_world.switchTime; }
    CSkFusion_Minimap* GetMinimap() const;
    CSkEntity_Environment* GetEnvironment() const;
    std::int32_t GetZoneAtPlayer() const { return m_world.zoneAtPlayer; }
    /// The layer of minimap pictures that shows where the zone was last looked up; 0 outside every layer's area.
    std::int32_t GetMinimapLayer() const { return m_world.minimapLayer; }
    void SetTimeOfDayPhase(std::int32_t phase) { m_world.timeOfDayPhase = phase; }
    std::int32_t GetTimeOfDayPhase() const { return m_world.timeOfDayPhase; }
    /// 0 or an ARGB colour that replaces the first two colours of the zone settings.
    void SetZoneColorOverride(std::uint32_t color) { m_world.zoneColorOverride = color; }
    void SetPlayerPosition(const CSkVector3& position) { m_world.playerPosition = position; }
    const CSkVector3& GetPlayerPosition() const { return m_world.playerPosition; }

    // --- Resource paths ---

    /// Keeps the folder without one trailing separator and hands it to the interface and the resource manager.
    void SetResourceRoot(std::string_view folder);
    void ApplyResourceRoot();
    const std::string& GetResourceRoot() const { return m_interface.resourceRoot; }
    /// The root and the name joined by one '\', or the name alone without a root.
    std::string GetResourcePath(std::string_view name) const;

    // --- Camera ---

    void SetCameraPosition(const CSkVector3& point);
    void SetCameraTarget(const CSkVector3& point);
    void SetCameraUpVector(const CSkVector3& up);
    /// At once below a microsecond, else glides there in that time.
    void MoveCameraTo(const CSkVector3& point, float seconds);
    /// Seconds left of a glide that MoveCameraTo began.
    float GetCameraMoveTime() const { return m_camera.moveTimeLeft; }
    void MoveCameraBy(const CSkVector3& offset);
    /// A positive step moves towards the target; with the zoom limits the distance stays within 1 to 150.
    void ZoomCamera(float step);
    CSkCamera* GetCamera() const;
    CSkController_Camera* GetCameraController() const;
    void EnableCameraController(bool on) { m_camera.controllerEnabled = on; }
    float GetCameraDistance() const { return m_camera.distance; }
    void SetCameraDistance(float distance) { m_camera.distance = distance; }
    bool IsCameraClose() const { return m_camera.close; }
    void SetMinimumViewDistance(float distance) { m_camera.minViewDistance = distance; }
    float GetFarPlane() const { return m_camera.farPlane; }
    float GetFarRangeStart() const { return m_camera.farRangeStart; }
    float GetFarRangeEnd() const { return m_camera.farRangeEnd; }

    // --- Cursor ---

    void SetCursorImage(std::string_view file);
    void SetCursorOverlay(std::string_view file);
    void ClearCursorOverlay();
    /// Moves the mouse and the pointer to the client point.
    void SetCursorPosition(std::int32_t x, std::int32_t y);
    void SetCursorLock(bool on) { m_input.cursorLock = on; }
    void ShowCursor(bool show) { m_input.showCursor = show; }
    std::int32_t GetMouseX() const { return m_input.mouseX; }
    std::int32_t GetMouseY() const { return m_input.mouseY; }
    ISkTexture* GetCursorTexture() const;

    // --- Markers ---

    void ShowAreaMarker(float radius, float scale);
    void HideAreaMarker();
    /// Where the area marker stands under the cursor; false, and the point unchanged, while it is not shown.
    bool GetAreaMarkerPosition(CSkVector3& point) const;
    void ShowTargetMarker(const CSkVector3& point);
    void HideTargetMarker();
    /// Where the ground marker stands; false while it is not shown.
    bool GetTargetMarkerPosition(CSkVector3& point) const;
    /// Puts the entity on what lies under the client point; false when nothing does.
    bool PlaceEntityAtCursor(CSkEntity& entity, std::int32_t x, std::int32_t y, CSkVector3* point);
    /// The object editor's placement: the point under the cursor with the value 1.
    using PlacementTarget = std::function<void(const CSkVector3& point, std::int32_t value)>;
    void PlaceAtCursor(const PlacementTarget& target, std::int32_t x, std::int32_t y);

    // --- Path queries ---

    enum class PathResult : std::int32_t { Found = 0, TooFar = -1, NotFound = -2 };
    PathResult FindPath(const CSkVector3& from, const CSkVector3& to);
    const std::vector<CSkVector3>& GetPathPoints() const { return m_world.pathResult; }
    /// Moves the point to the centre of the nearest path node below or above it.
    bool FindNearestPathNode(CSkVector3& point);

    // --- Editor aids and debug switches ---

    std::int32_t AddWaypointMarker(const CSkVector3& position, float degrees, std::int32_t number);
    void ClearWaypointMarkers();
    bool PickWaypointMarker(std::int32_t x, std::int32_t y, std::int32_t& index, CSkEntity*& marker,
                            float& distance) const;
    CSkEntity* GetWaypointMarker(std::int32_t index) const;
    std::size_t GetWaypointMarkerCount() const { return m_editor.waypoints.size(); }
    void UpdateWaypointMarkers();
    void RenderWaypointMarkers();
    static void SetLabelText(CSkEntity_Widget_Label& label, CSkFontType& font, std::u16string_view text, float size,
                             std::uint32_t color);
    void BeginEditMode();
    void EndEditMode();
    bool IsEditMode() const { return m_editor.editMode; }
    void SetEditorCapture(bool on) { m_editor.capture = on; }
    bool GetEditorCapture() const { return m_editor.capture; }
    void CreateGrid(const CSkVector3& anchor, bool followsPlayer, float size, float spacing);
    void ReleaseGrid();
    void SetFog(float nearDistance, float farDistance);
    void SetTerrainDetailLevel(std::int32_t level);
    /// The chat commands that act on the device. False when the command is not one of them.
    bool RunDeviceCommand(std::string_view command, std::string_view arguments);
    void SetStatisticsOverlay(bool on) { m_switches.statistics = on; }
    void SetGreyScreen(bool on) { m_interface.greyScreen = on; }

    // --- Parts of the engine ---

    InterfaceManager* GetInterfaceManager() const { return m_interface.manager.get(); }
    CSkFontType* GetLargeFont() const { return m_interface.largeFont; }
    CSkFontType* GetSmallFont() const { return m_interface.smallFont; }
    CSkPaperdollCache* GetPaperdollCache() const;
    CSkFusion_AudioLibrary* GetAudioLibrary() const { return m_engine.audioLibrary; }
    ISkSwapChain* GetMainSwapChain() const;

protected:
    /// The probes of the frame, in the order in which they are registered.
    enum class Probe : std::uint8_t {
        UpdateTerrain,
        UpdateSprite,
        UpdateInterface,
        UpdateEnvironment,
        UpdateInvokeCount,
        EventRaiseCount,
        ListenerInvokeCount,
        SubmitTerrain,
        SubmitSprite,
        SubmitInterface,
        SubmitEnvironment,
        C0,
        C1,
        C2,
        C3,
        Count
    };

    struct Grid {
        SkRef<CSkEntity_Widget_Grid> widget;
        CSkVector3 anchor;
        bool followsPlayer = false;
        float size = 100.0f;
        float spacing = 5.0f;
    };

    struct WindowState {
        std::unique_ptr<platform::Window> window;
        bool windowed = false;
        platform::Size windowedSize{1024, 768};
        platform::Size fullScreenSize{1024, 768};
        bool quitRequested = false;
        bool active = false;
        bool framed = true; ///< the style last given: a framed window, or a bare one over the whole screen
        platform::Rect clientRect;
        platform::Rect windowRect;
        platform::Rect sizingRect; ///< last proposed while the user drags the frame
        std::uint32_t clientWidth = 0;
        std::uint32_t clientHeight = 0;
        std::string title;
    };

    struct FrameState {
        double clock = 0.0;            ///< seconds
        std::uint32_t lastFrameMs = 0; ///< system time of the last frame
        float elapsed = 0.0f;          ///< seconds since the previous frame, at most 2
        float framesPerSecond = 0.0f;
        std::int32_t resetFailures = 0;
        std::int32_t presentFailures = 0;
        std::unique_ptr<CSkTimer> timer;
        bool resizing = false;
        double countedFrames = 0.0;
        double lastMeasurement = 0.0;
        float framesOfLastMeasurement = 0.0f;
        bool firstFrameShown = false; ///< the log says when the first frame went to the screen
    };

    struct InputState {
        std::int32_t mouseX = 0;
        std::int32_t mouseY = 0;
        bool showCursor = true;
        bool cursorLock = false;
        std::unique_ptr<CSkInput> system;
        std::unique_ptr<CSkInputDevice> keyboard;
        std::unique_ptr<CSkInputDevice> mouse;
    };

    struct EngineState {
        bool started = false;
        bool released = false;
        lua_State* lua = nullptr;
        CSkFusion_AudioLibrary* audioLibrary = nullptr;
        SkRef<ISkSwapChain> swapChain;
        std::array<std::int32_t, static_cast<std::size_t>(Probe::Count)> probes{};
        VivoxClient* voice = nullptr;
    };

    struct WorldState {
        SkRef<CSkEntity_Environment> environment;
        float environmentTimer = 0.0f;
        std::int32_t zoneAtPlayer = 0;
        std::int32_t minimapLayer = 0; ///< the terrain's area value where the zone was last looked up
        std::int32_t timeOfDayPhase = 0;
        std::uint32_t zoneColorOverride = 0;
        SkRef<CSkOptimalTerrain> terrain;
        SkRef<CSkOptimalTerrain> previousTerrain;
        std::string file;
        std::string previousFile;
        double switchTime = 0.0;
        std::array<double, 2> reportTimes{}; ///< the game main object's periodic status report
        SkRef<CSkFusion_Minimap> minimap;
        std::string minimapOverlayTexture;
        SkRef<CSkPathFinder_AStar> pathFinder;
        SkRef<ISkPathHierarchy_Base> pathHierarchy; ///< the terrain's
        std::vector<CSkVector3> pathResult;
        std::string baseEventSet = "none";
        std::vector<std::string> activeEvents;
        std::string loginSceneFile;
        bool justLoaded = false;
        CSkVector3 playerPosition;
    };

    struct CameraState {
        SkRef<CSkCamera> camera;
        SkRef<CSkController_Camera> controller;
        bool controllerEnabled = false;
        CSkVector3 moveVelocity;
        float moveTimeLeft = 0.0f;
        float distance = 70.0f;
        bool close = false; ///< below 10 from the target: the game hides the player's body
        float nearPlane = 1.0f;
        float farPlane = 1800.0f;
        float fieldOfView = 0.95993f; ///< 55 degrees
        float farRangeStart = 960.0f;
        float farRangeEnd = 4800.0f;
        float minViewDistance = 0.0f;
        float fogNear = 500.0f;
        float fogFar = 1000.0f;
    };

    struct CursorLayer {
        std::string image; ///< empty while the layer has none
        SkRef<ISkTexture> texture;
        std::int32_t revision = 0;
    };

    struct CursorState {
        std::array<CursorLayer, 2> layers; ///< the image, then the overlay blended over it
        SkRef<ISkTexture> texture;         ///< 32 x 32, shown as the pointer
    };

    struct InterfaceState {
        std::string resourceRoot; ///< without a trailing separator
        CSkFontType* largeFont = nullptr;
        CSkFontType* smallFont = nullptr;
        std::unique_ptr<InterfaceManager> manager;
        float width = 1024.0f; ///< the virtual screen: 768 high, as wide as the client's aspect
        float height = 768.0f;
        bool greyScreen = false;
    };

    struct Switches {
        bool zoomLimits = true;
        bool renderSprites = true;
        bool updateSprites = true;
        bool statistics = false;
        bool spare = false;
        bool updateEnvironment = true;
        bool renderEnvironment = true;
    };

    struct SpriteRegistry {
        SkalDevSpriteMap byObjectId;
        std::map<std::int32_t, std::int32_t> byDatabaseId; ///< to the object id; only ids above 0
        std::map<std::int32_t, std::int32_t> byWorldId;    ///< to the object id
        CRoleSprite* player = nullptr;
        std::int32_t pendingDeletions = 0;
        std::int32_t countAtLastCheck = 0;
        SkRef<CSkPaperdollCache> paperdollCache;
        bool cacheWrites = false;
        std::vector<CRoleSprite*> awaitingCacheWrite;
        std::int32_t terrainAlignmentFrames = 0;
        SkRef<CSkController_Highlighter> highlighter;
    };

    struct Markers {
        SkRef<CSkEntity> area;
        SkRef<CSkEntity> forbidden;
        SkRef<CSkEntity> target;
        float areaRadius = 0.0f;
        SkRef<CSkEntity> targetCircle;
        SkRef<CSkEntity> targetLine;
        CSkEntity* lineAnchor = nullptr;
        std::string lineAnchorPoint;
        bool showTargetLine = true;
    };

    struct Editor {
        bool editMode = false;
        bool capture = false;
        std::int32_t value = 0;
        std::vector<SkRef<CSkEntity>> waypoints;
    };

    struct Options {
        std::int32_t debaseTexture = 0;
        std::int32_t disableMemoryWarning = 0;
    };

    Grid m_grid;
    WindowState m_window;
    FrameState m_frame;
    InputState m_input;
    EngineState m_engine;
    WorldState m_world;
    CameraState m_camera;
    CursorState m_cursor;
    InterfaceState m_interface;
    Switches m_switches;
    SpriteRegistry m_sprites;
    Markers m_markers;
    Editor m_editor;
    Options m_options;

    /// The frame's step that follows the setting "world:view distance" into the far plane and the terrain.
    void ApplyViewDistance();

private:
    bool CreateMainWindow(std::int32_t clientWidth, std::int32_t clientHeight);
    void SetStreamingRates(bool loading);
    void ApplyProjection();
    void ComposeCursorLayer(std::size_t layer);
    void RenderStatistics();
};
