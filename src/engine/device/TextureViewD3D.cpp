#include "engine/device/TextureViewD3D.h"

#include "engine/device/Engine.h"
#include "engine/device/TextureD3D.h"

#include <utility>

bool CSkTextureViewD3D::SetTexture(ISkTexture* texture)
{
    m_texture = SkCast<CSkTextureD3D>(texture);
    m_transformDirty = true;
    return m_texture != nullptr;
}

void CSkTextureViewD3D::SetOrigin(std::uint32_t x, std::uint32_t y)
{
    m_x = x;
    m_y = y;
    m_transformDirty = true;
}

void CSkTextureViewD3D::SetSize(std::uint32_t width, std::uint32_t height)
{
    m_width = width;
    m_height = height;
    m_transformDirty = true;
}

ISkViewport* CSkTextureViewD3D::GetViewport()
{
    if (!m_viewport && GetOwner())
        m_viewport = GetOwner()->CreateViewport(0, 0, m_width, m_height);
    if (m_viewport)
        m_viewport->SetRect(m_x, m_y, m_width, m_height);
    return m_viewport.Get();
}

const CSkMatrix4x4& CSkTextureViewD3D::GetTextureTransform()
{
    if (!std::exchange(m_transformDirty, false))
        return m_transform;
    m_transform.SetIdentity();
    if (m_texture) {
        const auto textureWidth = static_cast<float>(m_texture->GetLevelWidth(0));
        const auto textureHeight = static_cast<float>(m_texture->GetLevelHeight(0));
        m_transform.m[0][0] = static_cast<float>(m_width) / textureWidth;
        m_transform.m[1][1] = static_cast<float>(m_height) / textureHeight;
        m_transform.m[3][0] = static_cast<float>(m_x) / textureWidth;
        m_transform.m[3][1] = static_cast<float>(m_y) / textureHeight;
    }
    return m_transform;
}
