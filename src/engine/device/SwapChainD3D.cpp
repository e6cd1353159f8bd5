#include "engine/device/SwapChainD3D.h"

#include "engine/device/Ownership.h"
#include "platform/os/DebugOutput.h"

CSkSwapChainD3D::CSkSwapChainD3D(std::shared_ptr<gfx::SwapChain> swapChain, const SkPresentParameters& parameters,
                                 bool primary)
    : m_parameters(parameters), m_primary(primary)
{
    Adopt(std::move(swapChain));
}

void CSkSwapChainD3D::Adopt(std::shared_ptr<gfx::SwapChain> swapChain)
{
    m_swapChain = std::move(swapChain);
    m_backBuffer = m_swapChain->BackBuffer();
    // A size of 0 has become the window's.
    m_parameters.width = m_swapChain->Desc().width;
    m_parameters.height = m_swapChain->Desc().height;
}

bool CSkSwapChainD3D::SelectAsRenderTarget(std::uint32_t index)
{
    CSkEngineD3D* engine = SkOwnerD3D(*this);
    return engine && m_backBuffer && engine->SetRenderTarget(index, m_backBuffer.get()) == SkDeviceResult::Ok;
}

bool CSkSwapChainD3D::Present()
{
    if (!m_swapChain)
        return false;
    if (m_swapChain->Present())
        return true;
    platform::DebugOutput("Still waiting!\n");
    return false;
}

bool CSkSwapChainD3D::SaveToFile(std::string_view fileName, gfx::ImageFileFormat fileFormat)
{
    return m_swapChain && m_swapChain->SaveToFile(fileName, fileFormat);
}

void CSkSwapChainD3D::Invalidate()
{
    m_backBuffer.reset();
    m_swapChain.reset();
}

bool CSkSwapChainD3D::Restore()
{
    gfx::Device* device = SkOwnerDevice(*this);
    if (!device)
        return false;
    auto swapChain = m_primary ? device->PrimarySwapChain() : device->CreateSwapChain(m_parameters.ToSwapChainDesc());
    if (!swapChain)
        return false;
    Adopt(std::move(swapChain));
    return true;
}
