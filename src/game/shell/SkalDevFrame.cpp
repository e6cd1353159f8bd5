#include "game/shell/SkalDev.h"

#include "engine/actors/PaperdollCache.h"
#include "engine/controllers/HighlighterController.h"
#include "engine/core/FunctionScheduler.h"
#include "engine/core/Profiler.h"
#include "engine/core/Settings.h"
#include "engine/core/Worker.h"
#include "engine/device/EngineD3D.h"
#include "engine/device/Input.h"
#include "engine/device/SwapChain.h"
#include "engine/device/Texture.h"
#include "engine/effects/Widgets.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/CameraController.h"
#include "engine/renderer/RenderContext.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/text/Fonts.h"
#include "engine/renderer/ui/RendererNodeUI.h"
#include "engine/resources/InstanceManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Entity.h"
#include "engine/sound/Audio.h"
#include "engine/sound/Symphony.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/zones/Environment.h"
#include "game/interface/InterfaceManager.h"
#include "game/sprites/GlobalEventManager.h"
#include "game/sprites/SpriteSystem.h"
#include "platform/gfx/Device.h"
#include "platform/os/Clock.h"
#include "platform/os/Termination.h"
#include "platform/text/Unicode.h"
#include "platform/window/Display.h"
#include "platform/window/Window.h"
#include "ui/widgets/Input.h"
#include "util/Format.h"
#include "util/TextLog.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMaxElapsedSeconds = 2.0f;
constexpr float kMaxViewDistance = 3000.0f;
constexpr std::int32_t kMaxPresentFailures = 10;
constexpr std::int32_t kMaxResetFailures = 5;
constexpr std::uint32_t kInactiveSleepMs = 33;
/// The program closed because its display went away, not because it was asked to.
constexpr int kDisplayLostExitCode = 1;
constexpr std::uint32_t kRefillSleepMs = 5;
/// A refill that has not finished by then is given up: the terrain streams in as it is drawn.
constexpr std::uint32_t kRefillLimitMs = 10000;
constexpr float kInterfaceHeight = 768.0f;

/// The stages of the frame whose times the statistics overlay shows.
enum Stage : std::size_t {
    kTerrainUpdate,
    kSkyUpdate,
    kSpriteUpdate,
    kUiUpdate,
    kUpdate,
    kBeginScene,
    kTerrainRender,
    kSkyRender,
    kSpriteRender,
    kSceneEnd,
    kBlurRender,
    kUiRender,
    kOther2DRender,
    kEndScene,
    kPresent,
    kRender,
    kStageCount
};

constexpr std::array<const char*, kStageCount> kStageNames{"Terrain Update",
                                                           "Sky Update",
                                                           "Sprite Update",
                                                           "UI Update",
                                                           "Update",
                                                           "BeginScene",
                                                           "Terrain Render",
                                                           "Sky Render",
                                                           "Sprite Render",
                                                           "3D Scene End",
                                                           "Blur Render",
                                                           "UI Render",
                                                           "Other 2D Render(Text, Cursor..)",
                                                           "End Scene",
                                                           "Present",
                                                           "Render"};

struct StageTimes {
    std::array<double, kStageCount> accumulated{};
    std::array<double, kStageCount> average{};
};

StageTimes& Stages()
{
    static StageTimes stages;
    return stages;
}

double NowSeconds()
{
    return static_cast<double>(platform::TickMs()) / 1000.0;
}

/// Adds the wall time of a scope to a stage.
class StageTimer {
public:
    explicit StageTimer(Stage stage) : m_stage(stage), m_start(NowSeconds()) {}
    ~StageTimer() { Stages().accumulated[m_stage] += NowSeconds() - m_start; }
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    Stage m_stage;
    double m_start;
};

/// Times a profiler probe while the profiler runs.
class ProbeTimer {
public:
    explicit ProbeTimer(std::int32_t probe) : m_probe(probe)
    {
        if (CSkProfiler::GetLevel() >= 0 && CSkProfiler::GetInstance())
            CSkProfiler::GetInstance()->BeginSample(m_probe);
    }
    ~ProbeTimer()
    {
        if (CSkProfiler::GetLevel() >= 0 && CSkProfiler::GetInstance())
            CSkProfiler::GetInstance()->EndSample(m_probe);
    }
    ProbeTimer(const ProbeTimer&) = delete;
    ProbeTimer& operator=(const ProbeTimer&) = delete;

private:
    std::int32_t m_probe;
};

CSkEngineD3D* Engine()
{
    return SkCast<CSkEngineD3D>(ISkEngine::GetInstance());
}

bool IsDeviceLost()
{
    const CSkEngineD3D* engine = Engine();
    return engine && engine->GetDevice() && engine->GetDevice()->IsLost();
}

float FloatSetting(const CSkEngine_Settings& settings, std::string_view name, float fallback)
{
    SkPropertyValue value;
    if (!settings.GetSetting(name, value))
        return fallback;
    if (const auto real = value.TryGet<float>())
        return *real;
    if (const auto integer = value.TryGet<std::int32_t>())
        return static_cast<float>(*integer);
    return fallback;
}

} // namespace

int CSkalDev::RunMessageLoop()
{
    for (;;) {
        if (const auto message = platform::TakeMessage()) {
            if (message->id == platform::MessageId::Quit)
                return static_cast<int>(message->first);
            platform::Dispatch(*message);
        } else if ((m_window.quitRequested || platform::TerminationRequested() || platform::DisplayLost()) &&
                   m_window.window) {
            // The request stays set, so that the close goes through even where the world's interface would answer a
            // close of the window with its own exit dialog.
            // A lost display ends the program with its own code, ahead of the one that the close may post.
            if (platform::DisplayLost()) {
                LogFilePrintf("The display was lost: the program closes.");
                platform::PostQuit(kDisplayLostExitCode);
            }
            m_window.window->Send(platform::MessageId::Close);
            if (platform::TerminationRequested())
                platform::PostQuit(0);
        } else {
            RunFrame();
        }
    }
}

void CSkalDev::SetStreamingRates(bool loading)
{
    if (CSkEngine_Settings* settings = SkEngine_GetSettings()) {
        settings->SetSetting("system:chunk dequeue rate", loading ? 200.0f : 8.0f);
        settings->SetSetting("system:backdrop dequeue rate", loading ? 200.0f : 16.0f);
    }
    if (CSkThread_Worker* worker = CSkThread_Worker::GetInstance())
        worker->SetSleepInterval(loading ? 0 : 25);
}

void CSkalDev::ApplyProjection()
{
    if (!m_camera.camera || m_window.clientHeight == 0)
        return;
    const float aspect = static_cast<float>(m_window.clientWidth) / static_cast<float>(m_window.clientHeight);
    m_camera.camera->SetPerspectiveFov(m_camera.nearPlane, m_camera.farPlane, m_camera.fieldOfView, aspect);
    m_camera.camera->SetExtendedRange(m_camera.farRangeStart, m_camera.farRangeEnd);
}

void CSkalDev::ApplyViewDistance()
{
    const CSkEngine_Settings* settings = SkEngine_GetSettings();
    SkPropertyValue stored;
    if (!settings || !settings->GetSetting("world:view distance", stored))
        return;
    float distance = std::min(FloatSetting(*settings, "world:view distance", 0.0f), kMaxViewDistance);
    if (distance <= m_camera.minViewDistance)
        distance = m_camera.minViewDistance;
    if (std::fabs(distance - m_camera.farPlane) <= 1.0f)
        return;

    m_camera.farPlane = distance;
    m_camera.farRangeStart = std::max(distance - 960.0f, 100.0f);
    m_camera.farRangeEnd = 4800.0f - std::max(2000.0f - distance, 0.0f);
    ApplyProjection();
    if (m_world.environment)
        m_world.environment->Invalidate();

    if (!m_world.terrain || !m_camera.camera)
        return;
    SetStreamingRates(true);
    m_world.terrain->SetViewDistance(distance);
    m_world.terrain->UpdateStreaming(*m_camera.camera);
    // The terrain streams in on the worker; a world that never finishes must not hold the program for ever.
    const std::uint32_t start = platform::TickMs();
    while (m_world.terrain->GetLoadingProgress() < 1.0f && platform::TickMs() - start < kRefillLimitMs) {
        if (CSkUtility_FunctionScheduler* scheduler = CSkUtility_FunctionScheduler::GetInstance())
            scheduler->Update();
        m_world.terrain->UpdateStreaming(*m_camera.camera);
        m_world.terrain->Update(0.0f);
        platform::SleepMs(kRefillSleepMs);
    }
    m_sprites.terrainAlignmentFrames = 3;
    SetStreamingRates(false);
}

bool CSkalDev::RunFrame()
{
    const std::uint32_t now = platform::TickMs();
    {
        StageTimer updateStage(kUpdate);
        const float elapsed = std::min(static_cast<float>(now - m_frame.lastFrameMs) / 1000.0f, kMaxElapsedSeconds);
        const double second = static_cast<double>(now) / 1000.0;

        if (const CSkEngine_Settings* settings = SkEngine_GetSettings(); settings && m_interface.manager) {
            SkPropertyValue enable;
            const bool scaled = settings->GetSetting("uiscale:enable", enable) &&
                                FloatSetting(*settings, "uiscale:enable", 0.0f) == 1.0f;
            const float scale = scaled ? FloatSetting(*settings, "ui:scale", 1.0f) : 1.0f;
            if (std::fabs(scale - m_interface.manager->GetUiScale()) > 0.01f)
                m_interface.manager->SetUiScale(scale);
        }
        ApplyViewDistance();

        m_frame.clock = second;
        m_frame.lastFrameMs = now;
        m_frame.elapsed = elapsed;

        if (CSkGlobalEventManager* events = GetGlobalEventManager())
            events->SetCamera(m_camera.controller.Get());
        Update();
        if (m_camera.controller && m_camera.controllerEnabled)
            m_camera.controller->Update(m_frame.elapsed);
        if (m_camera.camera)
            m_camera.camera->Update(m_frame.elapsed);

        CSkEngineD3D* engine = Engine();
        if (engine && m_frame.presentFailures > kMaxPresentFailures) {
            m_frame.presentFailures = 0;
            engine->ReleaseDeviceObjects();
        }
        if (engine && m_window.active && IsDeviceLost()) {
            if (!engine->ReleaseDeviceObjects() || !engine->ResetDevice())
                ++m_frame.resetFailures;
            else
                LogFilePrintf("The device has been reset at %u x %u.", m_window.clientWidth, m_window.clientHeight);
            if (m_frame.resetFailures > kMaxResetFailures) {
                m_frame.resetFailures = 0;
                // One pixel more, so that the resize cannot be skipped as no change.
                ++m_window.clientWidth;
                ++m_window.clientHeight;
                ResizeDevice(m_window.fullScreenSize.width, m_window.fullScreenSize.height, true, true);
            }
        }
    }

    double beginSceneStart = NowSeconds();
    if (CSkUtility_FunctionScheduler* scheduler = CSkUtility_FunctionScheduler::GetInstance())
        scheduler->Update();

    CSkEngineD3D* engine = Engine();
    CSkRenderer* renderer = CSkRenderer::GetInstance();
    CSkRendererNode_RenderContext* context = CSkRendererNode_RenderContext::GetDefault();
    CSkRendererNode_UI* interfaceRenderer = CSkRendererNode_UI::GetInstance();
    if (engine && renderer && context && !IsDeviceLost() && engine->BeginScene()) {
        renderer->BeginFrame();
        if (m_camera.camera) {
            context->PushCamera(*m_camera.camera);
            if (interfaceRenderer)
                interfaceRenderer->PushCamera(*m_camera.camera);
        }
        if (interfaceRenderer)
            interfaceRenderer->PushVirtualSize(m_interface.width, m_interface.height);
        Stages().accumulated[kBeginScene] += NowSeconds() - beginSceneStart;

        {
            StageTimer stage(kTerrainRender);
            ProbeTimer probe(m_engine.probes[static_cast<std::size_t>(Probe::SubmitEnvironment)]);
            if (m_switches.renderEnvironment && m_world.environment)
                context->SubmitEntity(*m_world.environment);
        }
        {
            StageTimer stage(kSkyRender);
            ProbeTimer probe(m_engine.probes[static_cast<std::size_t>(Probe::SubmitTerrain)]);
            if (m_world.terrain)
                context->SubmitEntity(*m_world.terrain);
        }
        {
            StageTimer stage(kSpriteRender);
            if (m_grid.widget)
                context->SubmitEntity(*m_grid.widget);
            {
                ProbeTimer probe(m_engine.probes[static_cast<std::size_t>(Probe::SubmitSprite)]);
                if (m_switches.renderSprites)
                    RenderSprites();
            }
            if (m_markers.showTargetLine) {
                if (m_markers.targetLine)
                    context->SubmitEntity(*m_markers.targetLine);
                if (m_markers.targetCircle)
                    context->SubmitEntity(*m_markers.targetCircle);
            }
            if (m_markers.area) {
                CSkVector3 ground;
                const bool placed = PlaceEntityAtCursor(*m_markers.area, m_input.mouseX, m_input.mouseY, &ground);
                if (m_markers.forbidden)
                    PlaceEntityAtCursor(*m_markers.forbidden, m_input.mouseX, m_input.mouseY, nullptr);
                const bool outOfRange = placed && (ground - m_world.playerPosition).Magnitude() > m_markers.areaRadius;
                if (m_markers.forbidden && outOfRange)
                    context->SubmitEntity(*m_markers.forbidden);
                else
                    context->SubmitEntity(*m_markers.area);
            }
            if (m_markers.target)
                context->SubmitEntity(*m_markers.target);
            RenderWaypointMarkers();
        }
        {
            StageTimer stage(kUiRender);
            if (m_interface.greyScreen && interfaceRenderer) {
                interfaceRenderer->SetEffectType(sk2DFXTYPE_DARKEN);
                interfaceRenderer->SetColor(Sk2DColorKind::GreyPercent, 80);
            }
            ProbeTimer probe(m_engine.probes[static_cast<std::size_t>(Probe::SubmitInterface)]);
            if (m_interface.manager)
                m_interface.manager->Render();
        }
        {
            StageTimer stage(kOther2DRender);
            if (m_switches.statistics)
                RenderStatistics();
            engine->SetCursorImage(0, 0, m_cursor.texture.Get());
            engine->ShowCursor(m_input.showCursor);
        }
        {
            StageTimer stage(kEndScene);
            renderer->EndFrame();
            engine->EndScene();
        }
        {
            StageTimer stage(kPresent);
            if (!m_engine.swapChain || !m_engine.swapChain->Present())
                ++m_frame.presentFailures;
            else if (!m_frame.firstFrameShown) {
                m_frame.firstFrameShown = true;
                LogFilePrintf("The first frame has been shown.");
            }
        }
    }

    m_frame.countedFrames += 1.0;
    if (m_frame.clock >= m_frame.lastMeasurement + 1.0) {
        const double seconds = m_frame.clock - m_frame.lastMeasurement;
        m_frame.framesPerSecond = static_cast<float>(m_frame.countedFrames / seconds);
        m_frame.framesOfLastMeasurement = static_cast<float>(m_frame.countedFrames);
        StageTimes& stages = Stages();
        double render = 0.0;
        for (std::size_t stage = 0; stage < kStageCount; ++stage) {
            stages.average[stage] = stages.accumulated[stage] / m_frame.countedFrames;
            if (stage >= kBeginScene && stage <= kEndScene)
                render += stages.average[stage];
            stages.accumulated[stage] = 0.0;
        }
        stages.average[kRender] = render;
        m_frame.lastMeasurement = m_frame.clock;
        m_frame.countedFrames = 1.0;
    }

    if (!m_window.active)
        platform::SleepMs(kInactiveSleepMs);
    return true;
}

void CSkalDev::RenderStatistics()
{
    CSkFontType* font = m_interface.largeFont;
    if (!font)
        return;
    constexpr std::uint32_t kHeadColor = 0xFFFFFF00;
    constexpr std::uint32_t kStageColor = 0xBFDEDEDE;
    const auto draw = [&](float y, std::uint32_t color, const std::string& text) {
        SkFont_DrawText(font, 800.0f, y, color, platform::Utf8ToUtf16(text));
    };
    SkFont_SelectTextEffect();
    draw(10.0f, kHeadColor, FormatText("fps : %.2f %.4f", m_frame.framesPerSecond, 0.0));
    draw(28.0f, kHeadColor, FormatText("sprite : %d", static_cast<std::int32_t>(m_sprites.byObjectId.size())));
    draw(46.0f, kHeadColor, FormatText("Texture:%d/%d", static_cast<std::int32_t>(SkFont_GetFaceCount()), 512));
    const StageTimes& stages = Stages();
    const double share = m_frame.framesPerSecond > 0.0f
                             ? static_cast<double>(m_frame.framesOfLastMeasurement / m_frame.framesPerSecond)
                             : 0.0;
    for (std::size_t stage = 0; stage < kStageCount; ++stage) {
        const double average = std::fabs(stages.average[stage]);
        draw(82.0f + 16.0f * static_cast<float>(stage), kStageColor,
             FormatText("%.4f(%.2f%%) %s", average, share > 0.0 ? average / share : 0.0, kStageNames[stage]));
    }
}

void CSkalDev::Update()
{
    {
        StageTimer sky(kSkyUpdate);
        const platform::Size client = m_window.window ? m_window.window->ClientSize() : platform::Size{};
        if (m_window.window && client.width > 0 && client.height > 0 &&
            (static_cast<std::uint32_t>(client.width) != m_window.clientWidth ||
             static_cast<std::uint32_t>(client.height) != m_window.clientHeight))
            ResizeDevice(client.width, client.height, m_window.windowed, false);

        if (m_sprites.countAtLastCheck >= 1 &&
            static_cast<float>(m_sprites.pendingDeletions) / static_cast<float>(m_sprites.countAtLastCheck) > 0.3f) {
            if (ISkEngine_InstanceManager* instances = ISkEngine_InstanceManager::GetInstance())
                instances->FlushAll();
            if (ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance())
                resources->CollectGarbage();
        }
        m_sprites.countAtLastCheck = static_cast<std::int32_t>(m_sprites.byObjectId.size());
        m_sprites.pendingDeletions = 0;

        if (m_camera.moveTimeLeft > 0.0f && m_camera.camera) {
            const float step = std::min(m_frame.elapsed, m_camera.moveTimeLeft);
            m_camera.camera->SetPosition(m_camera.camera->GetPosition() + m_camera.moveVelocity * step);
            m_camera.moveTimeLeft -= m_frame.elapsed;
        }
        if (m_camera.camera) {
            if (CSkSymphony* symphony = SkFusion_GetSymphony()) {
                const CSkCamera& camera = *m_camera.camera;
                symphony->SetListenerPosition(camera.GetPosition());
                symphony->SetListenerOrientation(
                    (camera.GetTarget() - camera.GetPosition()).NormalizedOr(CSkVector3::UnitZ()), camera.GetUp());
            }
        }
    }
    {
        ProbeTimer probe(m_engine.probes[static_cast<std::size_t>(Probe::UpdateInterface)]);
        PollInput();
    }
    {
        StageTimer stage(kTerrainUpdate);
        ProbeTimer probe(m_engine.probes[static_cast<std::size_t>(Probe::UpdateTerrain)]);
        UpdateTerrain();
    }
    {
        StageTimer stage(kSpriteUpdate);
        ProbeTimer probe(m_engine.probes[static_cast<std::size_t>(Probe::UpdateSprite)]);
        if (m_switches.updateSprites)
            SweepSprites();
    }
    StageTimer stage(kUiUpdate);
    {
        ProbeTimer probe(m_engine.probes[static_cast<std::size_t>(Probe::UpdateEnvironment)]);
        if (m_switches.updateEnvironment)
            UpdateEnvironment(m_world.playerPosition, false);
    }
    UpdateWaypointMarkers();
    if (m_sprites.paperdollCache)
        m_sprites.paperdollCache->Update(m_frame.elapsed);
    if (m_sprites.highlighter)
        m_sprites.highlighter->Update(m_frame.elapsed);
    if (m_grid.widget) {
        CSkVector3 place =
            m_grid.followsPlayer ? m_world.playerPosition + CSkVector3{0.0f, 16.0f, 0.0f} : m_grid.anchor;
        place.y += 5.0f;
        m_grid.widget->SetTranslation(place);
        m_grid.widget->Update(m_frame.elapsed);
    }
    if (m_markers.target)
        m_markers.target->Update(m_frame.elapsed);
}

void CSkalDev::UpdateTerrain()
{
    if (m_world.terrain && m_camera.camera) {
        m_world.terrain->UpdateStreaming(*m_camera.camera);
        m_world.terrain->Update(m_frame.elapsed);
        if (m_world.justLoaded && m_world.terrain->GetLoadingProgress() >= 1.0f) {
            m_world.justLoaded = false;
            SetStreamingRates(false);
        }
    }
    for (CSkEntity* marker :
         {m_markers.targetLine.Get(), m_markers.targetCircle.Get(), m_markers.area.Get(), m_markers.forbidden.Get()})
        if (marker)
            marker->Update(m_frame.elapsed);
}

void CSkalDev::PollInput()
{
    if (!m_interface.manager)
        return;
    UiInputSnapshot snapshot;
    const bool keyboardRead = m_input.keyboard && m_input.keyboard->Poll();
    const bool mouseRead = m_input.mouse && m_input.mouse->Poll();
    if (keyboardRead)
        for (std::size_t key = 0; key < snapshot.keys.size(); ++key)
            snapshot.keys[key] =
                m_input.keyboard->IsKeyDown(platform::ScanCodeOf(static_cast<platform::VirtualKey>(key)));
    if (mouseRead)
        for (std::size_t button = 0; button < snapshot.buttons.size() && button < CSkInputDevice::kButtons; ++button)
            snapshot.buttons[button] = m_input.mouse->IsButtonDown(static_cast<std::uint32_t>(button));

    if (m_window.windowed && m_window.window) {
        const platform::Point cursor = m_window.window->CursorPosition();
        const std::int32_t width = static_cast<std::int32_t>(m_window.clientWidth);
        const std::int32_t height = static_cast<std::int32_t>(m_window.clientHeight);
        if (cursor.x < 0)
            m_input.mouseX = 0;
        else if (cursor.x >= width)
            m_input.mouseX = width;
        if (cursor.y < 0)
            m_input.mouseY = 0;
        else if (cursor.y >= height)
            m_input.mouseY = height;
    }

    const float toInterfaceX = m_window.clientWidth ? m_interface.width / static_cast<float>(m_window.clientWidth) : 0;
    const float toInterfaceY =
        m_window.clientHeight ? m_interface.height / static_cast<float>(m_window.clientHeight) : 0;
    snapshot.position = {static_cast<std::int32_t>(static_cast<float>(m_input.mouseX) * toInterfaceX),
                         static_cast<std::int32_t>(static_cast<float>(m_input.mouseY) * toInterfaceY)};
    if (mouseRead) {
        snapshot.movement = {static_cast<float>(m_input.mouse->GetAxisX()) * toInterfaceX,
                             static_cast<float>(m_input.mouse->GetAxisY()) * toInterfaceY};
        snapshot.wheel = static_cast<float>(m_input.mouse->GetAxisZ());
    }
    m_interface.manager->Update(m_frame.elapsed, snapshot);
}

bool CSkalDev::ResizeDevice(std::int32_t width, std::int32_t height, bool windowed, bool applyStyle)
{
    if (m_frame.resizing)
        return false;
    if (static_cast<std::uint32_t>(width) == m_window.clientWidth &&
        static_cast<std::uint32_t>(height) == m_window.clientHeight && windowed == m_window.windowed)
        return false;
    if (width <= 0 || height <= 0)
        return false;

    m_frame.resizing = true;
    m_window.windowed = windowed;
    platform::Window* window = m_window.window.get();
    if (applyStyle && window) {
        m_window.framed = windowed;
        window->SetFramed(windowed);
        if (windowed) {
            if (window->IsFullScreen())
                window->LeaveFullScreen();
            window->SetClientSize({width, height});
        } else {
            // The frameless window stands at the screen's corner at the size asked for, and takes the whole screen
            // in the nearest mode that the screen has.
            window->MoveTo({0, 0});
            window->SetClientSize({width, height});
            window->EnterFullScreen({width, height, 0});
        }
        window->Show(true);
    }

    // The window system may have given another size than the one asked for, a full screen in the nearest mode
    // the screen has above all: the device, the interface and the mouse follow the size the window really has.
    const platform::Size client = window ? window->ClientSize() : platform::Size{width, height};
    if (windowed)
        m_window.windowedSize = client;
    else
        m_window.fullScreenSize = client;
    m_window.clientWidth = static_cast<std::uint32_t>(client.width);
    m_window.clientHeight = static_cast<std::uint32_t>(client.height);
    m_window.clientRect = {0, 0, client.width, client.height};
    if (window)
        m_window.windowRect = window->Bounds();

    m_interface.height = kInterfaceHeight;
    m_interface.width = kInterfaceHeight * static_cast<float>(client.width) / static_cast<float>(client.height);

    bool result = false;
    if (CSkEngineD3D* engine = Engine(); engine && m_engine.swapChain)
        result =
            engine->ResizeSwapChain(m_engine.swapChain.Get(), m_window.clientWidth, m_window.clientHeight, !windowed);
    ApplyProjection();
    if (m_interface.manager)
        m_interface.manager->OnScreenResize(m_interface.width, m_interface.height);
    m_frame.resizing = false;
    if (result)
        LogFilePrintf("The device is now %u x %u.", m_window.clientWidth, m_window.clientHeight);
    return result;
}
