#include "engine/device/SurfaceD3D.h"

#include "engine/device/Ownership.h"

CSkSurfaceD3D::CSkSurfaceD3D(std::shared_ptr<gfx::Surface> surface)
    : m_surface(std::move(surface)), m_description(m_surface->Desc())
{}

SkLockedLevel CSkSurfaceD3D::Lock()
{
    return m_surface ? m_surface->Lock() : SkLockedLevel{};
}

bool CSkSurfaceD3D::Unlock()
{
    if (!m_surface || !m_surface->Unlock())
        return false;
    CountChange();
    return true;
}

bool CSkSurfaceD3D::SelectAsRenderTarget(std::uint32_t index)
{
    CSkEngineD3D* engine = SkOwnerD3D(*this);
    return engine && m_surface && engine->SetRenderTarget(index, m_surface.get()) == SkDeviceResult::Ok;
}

bool CSkSurfaceD3D::SelectAsDepthStencil()
{
    CSkEngineD3D* engine = SkOwnerD3D(*this);
    return engine && m_surface && engine->SetDepthStencilSurface(m_surface.get()) == SkDeviceResult::Ok;
}

bool CSkSurfaceD3D::Restore()
{
    gfx::Device* device = SkOwnerDevice(*this);
    if (!device || m_surface || m_description.usage != gfx::Usage::DepthStencil)
        return false;
    m_surface = device->CreateDepthStencil(m_description.width, m_description.height, m_description.format);
    return m_surface != nullptr;
}
