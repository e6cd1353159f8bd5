#include "engine/device/EngineD3D.h"

#include "engine/core/Profiler.h"
#include "engine/device/EngineD3DParts.h"
#include "engine/device/Ownership.h"
#include "engine/device/SwapChainD3D.h"
#include "engine/device/TextureD3D.h"
#include "platform/os/DebugOutput.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"

#include <utility>

namespace {

constexpr std::uint32_t kMinimumShaderModel = 2;

void WarnAboutWeakDevice(const SkDeviceCaps& caps)
{
    if (caps.vertexShaderMajorVersion < kMinimumShaderModel || caps.pixelShaderMajorVersion < kMinimumShaderModel)
        platform::ShowMessageBox("Your GPU does not meet minimum specification!", "ERROR",
                                 platform::MessageBoxIcon::Error);
}

gfx::Device* CreateDevice(ISkGraphicsDriver& driver, const SkD3DModeSettings& chosen,
                          const SkPresentParameters& parameters)
{
    for (const SkVertexProcessing processing : {chosen.vertexProcessing, SkVertexProcessing::Software}) {
        if (gfx::Device* device =
                driver.CreateDevice(chosen.adapter->ordinal, chosen.device->type, processing, parameters))
            return device;
    }
    return nullptr;
}

} // namespace

bool CSkEngineD3D::Initialize(platform::Window* focusWindow)
{
    std::string reason;
    std::unique_ptr<ISkGraphicsDriver> driver = SkOpenGraphicsDriver(focusWindow, reason);
    if (!driver)
        platform::ShowMessageBox("Direct3D version does not match requirements.\n" + reason, "Error");
    return Initialize(std::move(driver));
}

bool CSkEngineD3D::Initialize(std::unique_ptr<ISkGraphicsDriver> driver)
{
    if (!driver || m_parts->driver)
        return false;
    m_parts->driver = std::move(driver);
    ResetStateCache();
    if (CSkProfiler* profiler = CSkProfiler::GetInstance()) {
        for (const char* probe : {"State Changes", "VS Const Changes", "PS Const Changes"})
            profiler->RegisterProbe(probe, "Engine");
    }
    return true;
}

bool CSkEngineD3D::Enumerate()
{
    if (!m_parts->driver) {
        platform::ShowMessageBox("Direct3D interface does not exist.", "Error");
        return false;
    }
    // The settings point into the list, so it is made only once.
    if (m_parts->adapters.empty())
        m_parts->adapters = SkEnumerateAdapters(*m_parts->driver, {});
    return true;
}

bool CSkEngineD3D::ChooseInitialSettings()
{
    if (!m_parts->driver)
        return false;
    const bool fullScreenFound = m_parts->settings.FindBestFullScreenSettings(*m_parts->driver, m_parts->adapters);
    const bool windowedFound = m_parts->settings.FindBestWindowedSettings(*m_parts->driver, m_parts->adapters);
    return windowedFound || fullScreenFound;
}

const std::vector<SkAdapterRecord>& CSkEngineD3D::GetAdapters() const
{
    return m_parts->adapters;
}

const SkD3DSettings& CSkEngineD3D::GetSettings() const
{
    return m_parts->settings;
}

SkRef<ISkSwapChain> CSkEngineD3D::CreateSwapChain(std::uint32_t width, std::uint32_t height, platform::Window* window)
{
    SkD3DSettings& settings = m_parts->settings;
    const bool primary = !GetDefaultSwapChain();
    SkPresentParameters parameters;
    std::shared_ptr<gfx::SwapChain> onDevice;
    if (primary) {
        // The device always starts in a window.
        if (!settings.inWindow.device)
            return nullptr;
        WarnAboutWeakDevice(settings.inWindow.device->caps);
        settings.windowed = true;
        settings.windowedWidth = width;
        settings.windowedHeight = height;
        parameters = settings.BuildPresentParameters(window);
        if (!m_device)
            m_device = CreateDevice(*m_parts->driver, settings.inWindow, parameters);
        if (!m_device)
            return nullptr;
        onDevice = m_device->PrimarySwapChain();
        m_parts->defaultDepthStencil = m_device->DefaultDepthStencil();
        if (!m_parts->defaultDepthStencil)
            return nullptr;
    } else {
        parameters = settings.BuildSwapChainParameters(window, width, height);
        onDevice = m_device->CreateSwapChain(parameters.ToSwapChainDesc());
    }
    if (!onDevice)
        return nullptr;

    const auto swapChain = SkNewResource<CSkSwapChainD3D>(*this, std::move(onDevice), parameters, primary);
    m_parts->swapChains.AddResource(*swapChain);
    return swapChain;
}

ISkSwapChain* CSkEngineD3D::GetDefaultSwapChain() const
{
    return SkCast<ISkSwapChain>(m_parts->swapChains.GetFirst());
}

bool CSkEngineD3D::IsFullScreen() const
{
    return !m_parts->settings.windowed;
}

bool CSkEngineD3D::ResizeSwapChain(ISkSwapChain* swapChain, std::uint32_t width, std::uint32_t height, bool fullScreen,
                                   platform::Window* window)
{
    if (m_parts->swapChains.IndexOf(swapChain) == CSkEngine_EngineResourceArray::kNoIndex)
        return false;
    ReleaseDeviceObjects();

    const bool primary = swapChain == GetDefaultSwapChain();
    SkPresentParameters& parameters = SkCast<CSkSwapChainD3D>(swapChain)->GetPresentParameters();
    parameters.width = width;
    parameters.height = height;
    parameters.windowed = !primary || !fullScreen;
    if (window)
        parameters.window = window;

    SkD3DSettings& settings = m_parts->settings;
    if (primary)
        settings.windowed = parameters.windowed;
    if (parameters.windowed) {
        parameters.refreshRate = 0;
    } else {
        settings.requestedWidth = width;
        settings.requestedHeight = height;
    }
    return ResetDevice() && !swapChain->IsInvalidated();
}

bool CSkEngineD3D::ReleaseDeviceObjects()
{
    m_parts->defaultDepthStencil.reset();
    GetDeviceLostEvent().Trigger();
    return true;
}

bool CSkEngineD3D::ResetDevice()
{
    auto* swapChain = SkCast<CSkSwapChainD3D>(GetDefaultSwapChain());
    if (!swapChain)
        return false;
    ResetStateCache();
    if (!m_parts->driver->ResetDevice(swapChain->GetPresentParameters())) {
        platform::DebugOutput("Reset failed\n");
        return false;
    }
    m_parts->defaultDepthStencil = m_device->DefaultDepthStencil();
    if (!m_parts->defaultDepthStencil)
        return false;

    if (const Parts::Cursor cursor = std::exchange(m_parts->cursor, {}); cursor.texture)
        SetCursorImage(cursor.hotSpotX, cursor.hotSpotY, cursor.texture.Get());
    GetDeviceResetEvent().Trigger();
    return true;
}

std::uint32_t CSkEngineD3D::GetAdapterVendorId() const
{
    const SkAdapterRecord* adapter = m_parts->settings.Current().adapter;
    return adapter ? adapter->identifier.vendorId : 0;
}

std::uint32_t CSkEngineD3D::GetAdapterDeviceId() const
{
    const SkAdapterRecord* adapter = m_parts->settings.Current().adapter;
    return adapter ? adapter->identifier.deviceId : 0;
}

std::uint32_t CSkEngineD3D::GetNumDisplayModes() const
{
    const SkAdapterRecord* adapter = m_parts->settings.fullScreen.adapter;
    return adapter ? static_cast<std::uint32_t>(adapter->displayModes.size()) : 0;
}

std::optional<SkDisplayMode> CSkEngineD3D::GetDisplayMode(std::uint32_t index) const
{
    if (index >= GetNumDisplayModes())
        return std::nullopt;
    return m_parts->settings.fullScreen.adapter->displayModes[index];
}

bool CSkEngineD3D::SetCursorImage(std::uint32_t hotSpotX, std::uint32_t hotSpotY, ISkTexture* texture)
{
    const auto* onDevice = SkCast<CSkTextureD3D>(texture);
    if (!m_device || !onDevice || onDevice->IsInvalidated())
        return false;
    Parts::Cursor cursor{hotSpotX, hotSpotY, texture, texture->GetChangeCounter()};
    if (cursor == m_parts->cursor)
        return true;

    const gfx::Image image = onDevice->GetLevelSurface(0)->GetDeviceSurface()->Read();
    const platform::Size size{static_cast<std::int32_t>(image.width), static_cast<std::int32_t>(image.height)};
    const platform::Point hotSpot{static_cast<std::int32_t>(hotSpotX), static_cast<std::int32_t>(hotSpotY)};
    if (!platform::SetCursorImage(image.pixels, size, hotSpot))
        return false;
    m_parts->cursor = std::move(cursor);
    return true;
}

bool CSkEngineD3D::ShowCursor(bool show)
{
    if (m_device)
        platform::ShowCursor(show);
    return m_device != nullptr;
}

bool CSkEngineD3D::SetCursorPosition(std::int32_t x, std::int32_t y)
{
    if (!m_device)
        return false;
    platform::Window& window = *m_device->PrimarySwapChain()->Desc().window;
    const platform::Rect bounds = window.Bounds();
    window.MoveCursor({x - bounds.left, y - bounds.top});
    return true;
}
