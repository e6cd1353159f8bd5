#include "engine/device/ViewportD3D.h"

#include "engine/device/Ownership.h"

void CSkViewportD3D::SetRect(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height, float minZ,
                             float maxZ)
{
    m_viewport = {x, y, width, height, minZ, maxZ};
}

bool CSkViewportD3D::Select()
{
    CSkEngineD3D* engine = SkOwnerD3D(*this);
    return engine && engine->SetViewport(m_viewport) == SkDeviceResult::Ok;
}
