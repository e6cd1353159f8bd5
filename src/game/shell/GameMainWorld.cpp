#include "game/shell/GameMain.h"

#include "engine/core/FunctionScheduler.h"
#include "engine/core/Settings.h"
#include "engine/core/Worker.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/CameraController.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "game/packets/world/Move.h"
#include "game/sprites/RoleSprite.h"
#include "game/windows/housing/GuildHousesFrame.h"
#include "game/windows/housing/HousesFrame.h"
#include "game/windows/hud/LoadingFrame.h"
#include "game/windows/login/AccountLogin.h"
#include "game/windows/system/GMObjEdit.h"
#include "platform/os/Clock.h"

#include <chrono>

namespace {

constexpr float kArrivalWait = 1.0f;      ///< seconds that the world settles before the arrival is confirmed
constexpr float kWorldSwitchDelay = 1.0f; ///< seconds before the game update loads a new world
constexpr float kQuickLoadProgress = 0.75f;
constexpr float kTerrainStep = 0.01f;
constexpr float kLoginSceneViewDistance = 1800.0f;

/// A wait for the terrain ends after this, loaded or not, so that a world that never finishes cannot hang the client.
constexpr std::chrono::seconds kTerrainWaitLimit{30};
/// And after this many passes, for a clock that stands still.
constexpr int kTerrainWaitPasses = 3000;

struct StreamingRates {
    float chunks;
    float backdrops;
    std::uint32_t workerPauseMs;
};
constexpr StreamingRates kArrivalRates{100.0f, 100.0f, 0};
constexpr StreamingRates kLoginSceneRates{200.0f, 200.0f, 0};
constexpr StreamingRates kNormalRates{8.0f, 16.0f, 25};

void ApplyStreamingRates(const StreamingRates& rates)
{
    if (CSkEngine_Settings* settings = SkEngine_GetSettings()) {
        settings->SetSetting("system:chunk dequeue rate", SkPropertyValue(rates.chunks));
        settings->SetSetting("system:backdrop dequeue rate", SkPropertyValue(rates.backdrops));
    }
    if (CSkThread_Worker* worker = CSkThread_Worker::GetInstance())
        worker->SetSleepInterval(rates.workerPauseMs);
}

float ViewDistanceSetting()
{
    const CSkEngine_Settings* settings = SkEngine_GetSettings();
    SkPropertyValue value;
    if (settings == nullptr || !settings->GetSetting("world:view distance", value))
        return 0.0f;
    if (const auto number = value.TryGet<float>())
        return *number;
    return static_cast<float>(value.TryGet<std::int32_t>().value_or(0));
}

/// True once the first login scene of this run has been shown.
bool g_loginSceneShown = false;

} // namespace

void CGameMain::StepTerrain(CSkOptimalTerrain& terrain)
{
    if (CSkCamera* camera = GetCamera())
        terrain.UpdateStreaming(*camera);
    terrain.Update(kTerrainStep);
}

bool CGameMain::WaitForTerrain(CSkOptimalTerrain& terrain, std::uint32_t sleepMs)
{
    const auto deadline = platform::Uptime() + kTerrainWaitLimit;
    for (int pass = 0; terrain.GetLoadingProgress() < 1.0f; ++pass) {
        if (pass >= kTerrainWaitPasses || platform::Uptime() > deadline)
            return false;
        if (CSkUtility_FunctionScheduler* scheduler = CSkUtility_FunctionScheduler::GetInstance())
            scheduler->Update();
        StepTerrain(terrain);
        if (sleepMs > 0)
            platform::SleepMs(sleepMs);
    }
    return true;
}

void CGameMain::ArriveAtPosition(const CSkVector3& position)
{
    m_zone.arrivalPosition = position;
    m_zone.arrivalPending = true;
    m_zone.arrivalWait = kArrivalWait;
    SetCursor(2);
    StopClickMove();
    ClearPathMove();

    if (m_zone.worldSwitchPending) {
        m_zone.worldSwitchPending = false;
        m_zone.worldLoadDelay = kWorldSwitchDelay;
        if (CHousesFrame* house = CHousesFrame::GetInstance())
            house->Hide();
        if (CGuildHousesFrame* guildHouse = CGuildHousesFrame::GetInstance())
            guildHouse->Hide();
        if (CGM_ObjEdit* editor = CGM_ObjEdit::GetInstance())
            editor->OnWorldSwitch();
        if (CLoadingFrame* loading = CLoadingFrame::GetInstance())
            loading->BeginLoading(false);
        return;
    }
    CSkOptimalTerrain* terrain = GetTerrain();
    if (terrain == nullptr)
        return; // the arrival stays pending until a world is shown
    ResetCameraAt(position);
    StepTerrain(*terrain);

    const CRoleSprite* player = GetPlayerSprite();
    const float distance = player != nullptr ? (player->GetPosition() - position).Magnitude() : 0.0f;
    if (terrain->GetLoadingProgress() < kQuickLoadProgress || distance > 2.0f * ViewDistanceSetting()) {
        // The loading screen stays until the game update completes the arrival.
        if (CLoadingFrame* loading = CLoadingFrame::GetInstance())
            loading->BeginLoading(false);
        m_world.justLoaded = true;
        return;
    }
    ApplyStreamingRates(kArrivalRates);
    WaitForTerrain(*terrain, 10);
    m_zone.arrivalPending = false;
    m_zone.arrivalWait = 0.0f;
    Net_Move::SL_LoadingDone();
    ApplyStreamingRates(kNormalRates);
}

void CGameMain::LoadLoginScene()
{
    if (g_pAccountLogin != nullptr)
        g_pAccountLogin->ChooseLoginScene();
    LoadWorld(GetLoginSceneFile().c_str());
    EnableCameraController(false);
    SetMinimumViewDistance(kLoginSceneViewDistance);
    const bool firstTime = !g_loginSceneShown;
    g_loginSceneShown = true;
    CSkVector3 scenePosition;
    if (g_pAccountLogin != nullptr) {
        const LoginCameraLayout& layout =
            firstTime ? g_pAccountLogin->GetFirstSceneLayout() : g_pAccountLogin->GetLastSceneLayout();
        g_pAccountLogin->SetCamera(layout);
        scenePosition = {layout.x, layout.y, layout.z};
    }
    if (CSkController_Camera* controller = GetCameraController())
        controller->SyncDistance();
    if (CSkOptimalTerrain* terrain = GetTerrain()) {
        StepTerrain(*terrain);
        ApplyStreamingRates(kLoginSceneRates);
        WaitForTerrain(*terrain, 0);
        ApplyStreamingRates(kNormalRates);
    }
    UpdateEnvironment(scenePosition, false);
}
