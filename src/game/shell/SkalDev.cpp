#include "game/shell/SkalDev.h"

#include "engine/actors/PaperdollCache.h"
#include "engine/controllers/HighlighterController.h"
#include "engine/core/Profiler.h"
#include "engine/core/Timer.h"
#include "engine/device/Engine.h"
#include "engine/device/Input.h"
#include "engine/device/SwapChain.h"
#include "engine/device/Texture.h"
#include "engine/effects/Widgets.h"
#include "engine/pathfinding/PathFinder.h"
#include "engine/pathfinding/PathHierarchy.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/CameraController.h"
#include "engine/renderer/text/Fonts.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Entity.h"
#include "engine/scene/Model.h"
#include "engine/sound/Audio.h"
#include "engine/sound/AudioLibrary.h"
#include "engine/startup/Startup.h"
#include "engine/world/maps/Minimap.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/zones/Environment.h"
#include "game/interface/ErrorList.h"
#include "game/interface/InterfaceManager.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "game/voice/VivoxClient.h"
#include "platform/fonts/Font.h"
#include "platform/os/DebugOutput.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "util/TextLog.h"

#include <lua.hpp>

CSkalDev* g_pSkalDev = nullptr;

namespace {

constexpr CSkVector3 kCameraStart{0.0f, 20.0f, -30.0f};
constexpr CSkVector3 kCameraAim{0.0f, 10.0f, 0.0f};
constexpr std::uint32_t kCursorSize = 32;
constexpr int kShadowAtlasPages = 4;
constexpr std::uint32_t kShadowAtlasPageSize = 512;
constexpr std::uint32_t kShadowAtlasBlockSize = 256;
constexpr std::int32_t kPathSearchLimit = 1024;
constexpr std::int32_t kLargeFontHeight = 18;
constexpr std::int32_t kSmallFontHeight = 12;

/// The profiler's names of the frame's probes, in the order of CSkalDev::Probe.
constexpr std::array<const char*, 15> kProbeNames{"Update Terrain",
                                                  "Update Sprite",
                                                  "Update Interface",
                                                  "Update Environment",
                                                  "Update Invoke Cnt",
                                                  "Event Raise Cnt",
                                                  "Listener Invoke Cnt",
                                                  "Submit Terrain",
                                                  "Submit Sprite",
                                                  "Submit Interface",
                                                  "Submit Environment",
                                                  "C0",
                                                  "C1",
                                                  "C2",
                                                  "C3"};

/// Hands every event of a role sprite to the device base.
void ForwardSpriteEvent(IBaseSprite* sprite, std::int32_t code, std::intptr_t first, std::intptr_t second)
{
    if (g_pSkalDev && sprite && sprite->GetSpriteType() == kSpriteType_Role)
        g_pSkalDev->OnSpriteEvent(static_cast<CRoleSprite*>(sprite), code, first, second);
}

/// Ends a failed start-up with a message that says what is missing.
bool Refuse(std::string_view what)
{
    LogFilePrintf("%s", what);
    platform::ShowMessageBox(what, "Corthwyne", platform::MessageBoxIcon::Error);
    return false;
}

} // namespace

CSkalDev::CSkalDev()
{
    m_sprites.paperdollCache = SkNew<CSkPaperdollCache>();
    m_sprites.paperdollCache->SetCacheFolder("cache");
    g_pSkalDev = this;
}

CSkalDev::~CSkalDev()
{
    ReleaseDevice();
    if (g_pSkalDev == this)
        g_pSkalDev = nullptr;
}

bool CSkalDev::Initialize(std::int32_t clientWidth, std::int32_t clientHeight)
{
    if (m_window.window)
        return false;
    if (!CreateMainWindow(clientWidth, clientHeight))
        return false;
    CErrorList::Create();

    SkEngine_StartupSubsystems();
    m_engine.swapChain = SkEngine_StartupCore(m_window.window.get(), m_window.window.get());
    if (!m_engine.swapChain)
        return Refuse("The graphics device could not be started.");
    SkEngine_StartupRenderer(*m_engine.swapChain);
    // Without a sound card the sound system stays silent, which is no reason to stop.
    SkFusion_StartupAudio();

    m_engine.lua = SkFusion_NewAudioState();
    m_engine.audioLibrary = SkFusion_GetAudioLibrary();

    if (CSkProfiler* profiler = CSkProfiler::GetInstance())
        for (std::size_t probe = 0; probe < kProbeNames.size(); ++probe)
            m_engine.probes[probe] = profiler->RegisterProbe(kProbeNames[probe], "default");
    m_engine.started = true;

    m_camera.camera = SkNew<CSkCamera>();
    m_camera.camera->SetSmoothVerticalMotion(true);
    m_camera.camera->SetPosition(kCameraStart);
    m_camera.camera->SetTarget(kCameraAim);
    m_camera.camera->SetUp(CSkVector3::UnitY());
    // Projected sprite shadows draw into these pages; a shadow that finds no room simply casts none.
    for (int page = 0; page < kShadowAtlasPages; ++page)
        if (!ISkEngine_ResourceManager::GetInstance()->CreateTextureAtlas(kShadowAtlasPageSize, kShadowAtlasBlockSize,
                                                                          SkSurfaceFormat::X1R5G5B5))
            LogFilePrintf("Texture atlas page %d could not be made.\n", page);
    m_camera.controller = SkNew<CSkController_Camera>();
    m_camera.controller->SetTarget(m_camera.camera.Get());

    m_cursor.texture = ISkEngine::GetInstance()->CreateTexture(kCursorSize, kCursorSize, 1, SkSurfaceFormat::A8R8G8B8,
                                                               SkResourcePool::Managed);
    if (m_cursor.texture) {
        m_cursor.texture->Lock(0);
        m_cursor.texture->Unlock(0);
    }

    m_interface.manager = std::make_unique<InterfaceManager>(m_interface.resourceRoot, m_window.window.get());
    ApplyResourceRoot();

    InitNetwork();

    const bool hasDisplaySection = ReadClientConfig();

    SkFont_Initialize([] {
        if (g_pSkalDev)
            g_pSkalDev->RebuildSpriteTitles();
    });
    const std::string fontFile = GetResourcePath(GetFontName());
    const std::string family = platform::FontFamilyName(fontFile);
    if (family.empty() || !platform::AddPrivateFontFile(fontFile))
        return Refuse("The font \"" + fontFile + "\" is missing or is no font.");
    m_interface.largeFont = CSkFontType::Create(family, kLargeFontHeight, SkFontWeight::Heavy, SkFontOutline::Thin);
    m_interface.smallFont = CSkFontType::Create(family, kSmallFontHeight, SkFontWeight::Heavy, SkFontOutline::Thin);

    SpriteSystem_Init();
    SpriteSystem_SetTitleFont(m_interface.largeFont);
    CreateEnvironment();
    if (CSkGlobalEventManager* events = GetGlobalEventManager())
        events->SetAudioLibrary(m_engine.audioLibrary);

    m_world.pathFinder = SkNew<CSkPathFinder_AStar>();
    m_world.pathFinder->SetMaxIterations(kPathSearchLimit);

    m_frame.timer = std::make_unique<CSkTimer>();
    m_frame.timer->Elapsed();

    m_sprites.highlighter = SkNew<CSkController_Highlighter>();
    m_sprites.highlighter->SetBaseColor(CSkColor4{0.1f, 0.1f, 0.1f, 1.0f});
    m_sprites.highlighter->SetPulseColor(CSkColor4{0.2f, 0.2f, 0.2f, 1.0f});

    m_input.system = std::make_unique<CSkInput>();
    m_input.system->Create(m_window.window.get());
    m_input.keyboard = std::make_unique<CSkInputDevice>();
    m_input.keyboard->Create(m_input.system.get(), SkInputDeviceKind::Keyboard);
    m_input.mouse = std::make_unique<CSkInputDevice>();
    m_input.mouse->Create(m_input.system.get(), SkInputDeviceKind::Mouse);

    if (!hasDisplaySection)
        ApplyDevicePreset();
    const platform::Size size = m_window.windowed ? m_window.windowedSize : m_window.fullScreenSize;
    ResizeDevice(size.width, size.height, m_window.windowed, true);

    SpriteEventCallback = &ForwardSpriteEvent;

    m_engine.voice = &VivoxClient::GetInstance();
    m_engine.voice->Initialize();
    LogFilePrintf("The device has started at %u x %u.", m_window.clientWidth, m_window.clientHeight);
    OnInitialized();
    return true;
}

void CSkalDev::ReleaseDevice()
{
    if (m_engine.released)
        return;
    m_engine.released = true;

    for (CursorLayer& layer : m_cursor.layers)
        layer = {};
    m_interface.manager.reset();

    m_input.keyboard.reset();
    m_input.mouse.reset();
    m_input.system.reset();
    m_frame.timer.reset();

    if (m_engine.started) {
        SkFont_Shutdown();
        m_interface.largeFont = nullptr;
        m_interface.smallFont = nullptr;
    }

    m_sprites.highlighter.Reset();
    m_engine.swapChain.Reset();
    m_camera.controller.Reset();
    m_cursor.texture.Reset();
    m_markers.area.Reset();
    ReleaseTargetModels();
    m_markers.forbidden.Reset();
    m_markers.target.Reset();
    m_grid.widget.Reset();
    m_editor.waypoints.clear();

    m_sprites.byObjectId.clear();
    m_sprites.byDatabaseId.clear();
    m_sprites.byWorldId.clear();
    m_sprites.awaitingCacheWrite.clear();
    m_sprites.player = nullptr;
    SpriteEventCallback = nullptr;
    SpriteSystem_Shutdown();

    m_world.file.clear();
    m_world.terrain.Reset();
    m_world.previousFile.clear();
    m_world.previousTerrain.Reset();
    m_world.pathHierarchy.Reset();
    m_world.pathFinder.Reset();
    m_world.environment.Reset();
    m_world.minimap.Reset();
    m_camera.camera.Reset();
    m_sprites.paperdollCache.Reset();

    if (m_engine.voice) {
        VivoxClient::DeleteInstance();
        m_engine.voice = nullptr;
    }

    if (m_engine.started) {
        m_engine.started = false;
        SkEngine_Shutdown();
    }
    SkFusion_ShutdownAudio();

    if (m_engine.lua) {
        lua_close(m_engine.lua);
        m_engine.lua = nullptr;
    }
    m_engine.audioLibrary = nullptr;

    ReleaseNetwork();
    CErrorList::Destroy();
    m_window.window.reset();
}

bool CSkalDev::CreateMainWindow(std::int32_t clientWidth, std::int32_t clientHeight)
{
    platform::WindowSettings settings;
    settings.title = m_window.title;
    settings.clientSize = {clientWidth, clientHeight};
    m_window.window = platform::Window::Create(settings);
    if (!m_window.window)
        return Refuse("The main window could not be opened.");
    m_window.window->SetProcedure([](const platform::Message& message) -> std::intptr_t {
        return g_pSkalDev ? g_pSkalDev->WndProc(message) : 0;
    });
    m_window.framed = true;
    m_window.window->Show(true);
    m_window.clientRect = {0, 0, m_window.window->ClientSize().width, m_window.window->ClientSize().height};
    m_window.windowRect = m_window.window->Bounds();
    return true;
}

void CSkalDev::SetWindowTitle(std::string_view title)
{
    m_window.title = title;
    if (m_window.window)
        m_window.window->SetTitle(m_window.title);
}

std::intptr_t CSkalDev::WndProc(const platform::Message& message)
{
    using platform::MessageId;
    switch (message.id) {
    case MessageId::Activate: m_window.active = (message.first & 0xFFFF) != 0; return 0;
    case MessageId::Close:
        // The window stays for the engine, which still draws into it; the loop ends with the quit message.
        platform::PostQuit(0);
        return 0;
    case MessageId::ActivateApplication:
        m_window.active = message.first != 0;
        if (m_window.window)
            m_window.window->Focus();
        break;
    case MessageId::SetCursor:
        if (ISkEngine* engine = ISkEngine::GetInstance()) {
            engine->SetCursorImage(0, 0, m_cursor.texture.Get());
            engine->ShowCursor(m_input.showCursor);
        }
        return 1;
    case MessageId::SystemKeyDown:
    case MessageId::SystemKeyUp:
    case MessageId::SystemChar: {
        const bool altHeld = platform::KeyDetails::Unpack(message.second).altHeld;
        if (static_cast<platform::VirtualKey>(message.first) != platform::VirtualKey::F10 && !altHeld) {
            if (m_window.window)
                m_window.window->Focus();
            return 0;
        }
        break;
    }
    case MessageId::MouseMove:
        if (m_input.cursorLock) {
            SetCursorPosition(m_input.mouseX, m_input.mouseY);
        } else {
            const platform::Point point = platform::UnpackPoint(message.second);
            m_input.mouseX = point.x;
            m_input.mouseY = point.y;
        }
        return 0;
    default: break;
    }
    if (!(m_editor.editMode && m_editor.capture) && m_interface.manager &&
        m_interface.manager->HandleWindowMessage(message.id, message.first, message.second))
        return 0;
    return 0;
}

void CSkalDev::OnInitialized() {}
void CSkalDev::ReleaseNetwork() {}
void CSkalDev::InitNetwork() {}

std::string CSkalDev::GetFontName()
{
    return "fonts\\GAMEFONT.TTF";
}

void CSkalDev::SetDebaseTexture(std::int32_t value)
{
    m_options.debaseTexture = static_cast<std::uint8_t>(value);
}

std::int32_t CSkalDev::GetDebaseTexture() const
{
    return m_options.debaseTexture;
}

void CSkalDev::SetDisableMemoryWarning(std::int32_t value)
{
    m_options.disableMemoryWarning = static_cast<std::uint8_t>(value);
}

std::int32_t CSkalDev::GetDisableMemoryWarning() const
{
    return m_options.disableMemoryWarning;
}

void CSkalDev::SetLoginSceneFile(std::string_view file)
{
    m_world.loginSceneFile = file;
}

const std::string& CSkalDev::GetLoginSceneFile() const
{
    return m_world.loginSceneFile;
}

CSkOptimalTerrain* CSkalDev::GetTerrain() const
{
    return m_world.terrain.Get();
}

CSkFusion_Minimap* CSkalDev::GetMinimap() const
{
    return m_world.minimap.Get();
}

CSkEntity_Environment* CSkalDev::GetEnvironment() const
{
    return m_world.environment.Get();
}

CSkCamera* CSkalDev::GetCamera() const
{
    return m_camera.camera.Get();
}

CSkController_Camera* CSkalDev::GetCameraController() const
{
    return m_camera.controller.Get();
}

ISkTexture* CSkalDev::GetCursorTexture() const
{
    return m_cursor.texture.Get();
}

CSkPaperdollCache* CSkalDev::GetPaperdollCache() const
{
    return m_sprites.paperdollCache.Get();
}

ISkSwapChain* CSkalDev::GetMainSwapChain() const
{
    return m_engine.swapChain.Get();
}
