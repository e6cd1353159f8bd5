#pragma once

#include "engine/device/Texture.h"
#include "engine/device/TextureView.h"
#include "engine/device/Viewport.h"
#include "engine/math/Matrix4x4.h"

class CSkTextureViewD3D final : public ISkTextureView {
public:
    SK_CLASS(CSkTextureViewD3D, ISkTextureView);
    SK_CLASS_GUID(0x43d4a401, 0xafbe4d32, 0x9018ef00, 0xb4be38a2);

    bool SetTexture(ISkTexture* texture) override;
    void SetSurfaceFormat(SkSurfaceFormat format) override { m_format = format; }
    void SetOrigin(std::uint32_t x, std::uint32_t y) override;
    void SetSize(std::uint32_t width, std::uint32_t height) override;

    std::uint32_t GetWidth() const override { return m_width; }
    std::uint32_t GetHeight() const override { return m_height; }
    SkSurfaceFormat GetSurfaceFormat() const override { return m_format; }
    ISkTexture* GetTexture() const override { return m_texture.Get(); }
    ISkViewport* GetViewport() override;
    const CSkMatrix4x4& GetTextureTransform() override;

    void Invalidate() override { SetTexture(nullptr); }
    bool IsInvalidated() const override { return !m_texture; }
    /// Only SetTexture gives a view its texture back.
    bool Restore() override { return !IsInvalidated(); }

private:
    SkRef<ISkTexture> m_texture;
    std::uint32_t m_x = 0;
    std::uint32_t m_y = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    SkSurfaceFormat m_format = SkSurfaceFormat::A8R8G8B8;
    SkRef<ISkViewport> m_viewport;
    bool m_transformDirty = true;
    CSkMatrix4x4 m_transform = CSkMatrix4x4::Identity();
};
