#pragma once

#include "engine/device/SurfaceD3D.h"
#include "engine/device/Texture.h"

#include <string>
#include <vector>

/// What flat and volume device textures share. Only those of the default pool are lost with the device.
template <class Interface>
class SkBaseTextureD3D : public Interface {
public:
    explicit SkBaseTextureD3D(std::shared_ptr<gfx::Texture> texture);

    /// Null while invalidated.
    gfx::Texture* GetDeviceTexture() const { return m_texture.get(); }

    const char* GetTextureName() const override { return m_name.c_str(); }
    void SetTextureName(std::string_view name) override { m_name = name; }

    bool Select(std::uint32_t stage) override;
    bool GenerateMipLevels() override { return m_texture && m_texture->GenerateMips(); }
    bool IsRenderTarget() const override { return m_description.usage == gfx::Usage::RenderTarget; }

    std::uint32_t GetLevelCount() const override { return m_texture ? m_description.levels : 0; }
    std::uint32_t GetLOD() const override { return m_texture ? m_texture->Lod() : 0; }
    std::uint32_t SetLOD(std::uint32_t level) override;
    SkResourcePool GetPool() const override { return m_description.pool; }
    SkSurfaceFormat GetSurfaceFormat() const override { return m_description.format; }

    SkLockedLevel Lock(std::uint32_t level) override { return m_texture ? m_texture->Lock(level) : SkLockedLevel{}; }
    bool Unlock(std::uint32_t level) override;

    void Invalidate() override;
    bool IsInvalidated() const override { return !m_texture; }
    bool Restore() override { return Recreate(m_description); }

    /// The bytes of the texels.
    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

protected:
    const gfx::TextureDesc& Description() const { return m_description; }
    /// False unless the texture was invalidated and the device makes the new one.
    bool Recreate(const gfx::TextureDesc& description);

private:
    std::shared_ptr<gfx::Texture> m_texture;
    gfx::TextureDesc m_description;
    std::string m_name;
};

extern template class SkBaseTextureD3D<ISkTexture>;
extern template class SkBaseTextureD3D<ISkVolumeTexture>;

class CSkTextureD3D final : public SkBaseTextureD3D<ISkTexture> {
public:
    SK_CLASS(CSkTextureD3D, ISkTexture);
    SK_CLASS_GUID(0x3dccb679, 0xd5a34a14, 0x9b3b2221, 0x3d5e0d77);

    /// A texture that follows the back buffer is restored at the size which that has by then.
    explicit CSkTextureD3D(std::shared_ptr<gfx::Texture> texture, bool followsBackBuffer = false);

    bool SelectLevelAsRenderTarget(std::uint32_t index, std::uint32_t level) override;
    /// 0 past the last level.
    std::uint32_t GetLevelWidth(std::uint32_t level) const override;
    std::uint32_t GetLevelHeight(std::uint32_t level) const override;
    CSkSurfaceD3D* GetLevelSurface(std::uint32_t level) const override;

    void Invalidate() override;
    bool Restore() override;

private:
    void WrapLevels();

    std::vector<SkRef<CSkSurfaceD3D>> m_levels;
    bool m_followsBackBuffer;
    std::uint32_t m_wantedLevels; ///< A smaller back buffer may have room for fewer.
};

/// Its sizes are those of the top level, whichever level is asked about.
class CSkVolumeTextureD3D final : public SkBaseTextureD3D<ISkVolumeTexture> {
public:
    SK_CLASS(CSkVolumeTextureD3D, ISkVolumeTexture);
    SK_CLASS_GUID(0xbae288b6, 0xf7fd4e93, 0x95a209de, 0xd123cbe8);

    using SkBaseTextureD3D::SkBaseTextureD3D;

    std::uint32_t GetWidth(std::uint32_t) const override { return Description().width; }
    std::uint32_t GetHeight(std::uint32_t) const override { return Description().height; }
    std::uint32_t GetDepth(std::uint32_t) const override { return Description().depth; }
};
