#include "game/shell/SkalDev.h"

#include "engine/actors/PaperdollCache.h"
#include "engine/controllers/HighlighterController.h"
#include "engine/core/Timer.h"
#include "engine/device/Input.h"
#include "engine/device/SwapChain.h"
#include "engine/device/Texture.h"
#include "engine/effects/Widgets.h"
#include "engine/pathfinding/PathFinder.h"
#include "engine/pathfinding/PathHierarchy.h"
#include "engine/renderer/Camera.h"
#include "engine/renderer/CameraController.h"
#include "engine/scene/Entity.h"
#include "engine/scene/Model.h"
#include "engine/world/maps/Minimap.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/zones/Environment.h"
#include "game/interface/InterfaceManager.h"
#include "platform/window/Window.h"

CSkalDev* g_pSkalDev = nullptr;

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

void CSkalDev::ReleaseDevice()
{
    if (m_engine.released)
        return;
    m_engine.released = true;
    // PENDING(CSkalDev::ReleaseDevice): the teardown in its fixed order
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

void CSkalDev::Update()
{
    // PENDING(CSkalDev::Update): the base update of the frame
}

std::intptr_t CSkalDev::WndProc(const platform::Message&)
{
    // PENDING(CSkalDev::WndProc): the base window procedure
    return 0;
}

bool CSkalDev::CreateTargetModels()
{
    // PENDING(CSkalDev::CreateTargetModels): loads the target circle and the dotted line
    return false;
}

void CSkalDev::ReleaseTargetModels()
{
    // PENDING(CSkalDev::ReleaseTargetModels): releases both
}

void CSkalDev::AttachTargetLine(CSkEntity*, std::string_view)
{
    // PENDING(CSkalDev::AttachTargetLine): the line hangs from the entity's link frame
}

CSkEntity* CSkalDev::GetTargetCircle() const
{
    return m_markers.targetCircle.Get();
}

CSkEntity* CSkalDev::GetTargetLine() const
{
    return m_markers.targetLine.Get();
}

void CSkalDev::ShowTargetLine(bool)
{
    // PENDING(CSkalDev::ShowTargetLine): attaches or detaches the line
}
