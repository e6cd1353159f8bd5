#include "engine/device/TextureD3D.h"

#include "engine/device/Ownership.h"

#include <algorithm>
#include <bit>

template <class Interface>
SkBaseTextureD3D<Interface>::SkBaseTextureD3D(std::shared_ptr<gfx::Texture> texture)
    : m_texture(std::move(texture)), m_description(m_texture->Desc())
{}

template <class Interface>
bool SkBaseTextureD3D<Interface>::Select(std::uint32_t stage)
{
    CSkEngineD3D* engine = SkOwnerD3D(*this);
    return engine && engine->SetTexture(stage, m_texture.get()) == SkDeviceResult::Ok;
}

template <class Interface>
std::uint32_t SkBaseTextureD3D<Interface>::SetLOD(std::uint32_t level)
{
    if (m_texture)
        m_texture->SetLod(level);
    return GetLOD();
}

template <class Interface>
bool SkBaseTextureD3D<Interface>::Unlock(std::uint32_t level)
{
    if (!m_texture || !m_texture->Unlock(level))
        return false;
    this->CountChange();
    return true;
}

template <class Interface>
void SkBaseTextureD3D<Interface>::Invalidate()
{
    if (m_description.pool == SkResourcePool::Default)
        m_texture.reset();
}

template <class Interface>
bool SkBaseTextureD3D<Interface>::Recreate(const gfx::TextureDesc& description)
{
    gfx::Device* device = SkOwnerDevice(*this);
    if (!device || m_texture)
        return false;
    m_texture = device->CreateTexture(description);
    if (m_texture)
        m_description = m_texture->Desc();
    return m_texture != nullptr;
}

template <class Interface>
std::int64_t SkBaseTextureD3D<Interface>::GetMemoryFootprint(SkVisitedSet* visited) const
{
    if (Interface::GetMemoryFootprint(visited) == ISkObject::kAlreadyCounted)
        return ISkObject::kAlreadyCounted;
    const std::int64_t bitsPerPixel = SkSurfaceFormat_GetBitsPerPixel(m_description.format);
    std::int64_t bytes = 0;
    for (std::uint32_t level = 0; level < m_description.levels; ++level) {
        const std::uint32_t slices = m_description.depth != 0 ? m_description.depth >> level : 1;
        bytes += bitsPerPixel * (m_description.width >> level) * (m_description.height >> level) * slices / 8;
    }
    return bytes;
}

template class SkBaseTextureD3D<ISkTexture>;
template class SkBaseTextureD3D<ISkVolumeTexture>;

CSkTextureD3D::CSkTextureD3D(std::shared_ptr<gfx::Texture> texture, bool followsBackBuffer)
    : SkBaseTextureD3D(std::move(texture)), m_followsBackBuffer(followsBackBuffer), m_wantedLevels(Description().levels)
{
    WrapLevels();
}

void CSkTextureD3D::WrapLevels()
{
    for (std::uint32_t level = 0; level < Description().levels; ++level)
        m_levels.push_back(SkNew<CSkSurfaceD3D>(GetDeviceTexture()->LevelSurface(level)));
}

bool CSkTextureD3D::SelectLevelAsRenderTarget(std::uint32_t index, std::uint32_t level)
{
    CSkEngineD3D* engine = SkOwnerD3D(*this);
    const CSkSurfaceD3D* surface = GetLevelSurface(level);
    return engine && surface && engine->SetRenderTarget(index, surface->GetDeviceSurface()) == SkDeviceResult::Ok;
}

std::uint32_t CSkTextureD3D::GetLevelWidth(std::uint32_t level) const
{
    return level < Description().levels ? gfx::LevelExtent(Description().width, level) : 0;
}

std::uint32_t CSkTextureD3D::GetLevelHeight(std::uint32_t level) const
{
    return level < Description().levels ? gfx::LevelExtent(Description().height, level) : 0;
}

CSkSurfaceD3D* CSkTextureD3D::GetLevelSurface(std::uint32_t level) const
{
    return level < m_levels.size() ? m_levels[level].Get() : nullptr;
}

void CSkTextureD3D::Invalidate()
{
    SkBaseTextureD3D::Invalidate();
    if (!IsInvalidated())
        return;
    // Whoever still holds a level would keep the whole texture on the device.
    for (const auto& level : m_levels)
        level->Invalidate();
    m_levels.clear();
}

bool CSkTextureD3D::Restore()
{
    gfx::TextureDesc description = Description();
    if (const gfx::Device* device = SkOwnerDevice(*this); device && m_followsBackBuffer) {
        const gfx::SwapChainDesc screen = device->PrimarySwapChain()->Desc();
        description.width = screen.width;
        description.height = screen.height;
        const auto wholeChain = static_cast<std::uint32_t>(std::bit_width(std::max(screen.width, screen.height)));
        description.levels = std::min(m_wantedLevels, wholeChain);
    }
    if (!Recreate(description))
        return false;
    WrapLevels();
    return true;
}
