#pragma once

#include "engine/core/CriticalSection.h"
#include "engine/device/Texture.h"
#include "engine/resources/TexelChain.h"

#include <atomic>
#include <vector>

/// One picture in system memory: a level of a texture proxy, or one that was read from a stream.
class CSkSurface final : public ISkSurface {
public:
    SK_CLASS(CSkSurface, ISkSurface);
    SK_CLASS_GUID(0x5f1bead4, 0x303d4e1f, 0xaeeb609a, 0xfe6490ab);

    CSkSurface() = default;
    /// Stands for the top level of the chain.
    explicit CSkSurface(SkTexelChain texels) : m_texels(std::move(texels)) {}

    void Invalidate() override {}
    bool IsInvalidated() const override { return false; }
    bool Restore() override { return true; }

    SkResourcePool GetPool() const override { return SkResourcePool::SystemMemory; }
    SkSurfaceFormat GetSurfaceFormat() const override { return m_texels.GetShape().format; }
    std::uint32_t GetWidth() const override { return m_texels.GetShape().width; }
    std::uint32_t GetHeight() const override { return m_texels.GetShape().height; }

    SkLockedLevel Lock() override { return m_texels.GetTexels(0); }
    /// Does not count as a change of the texture.
    bool Unlock() override { return true; }

    bool SelectAsRenderTarget(std::uint32_t) override { return false; }
    bool SelectAsDepthStencil() override { return false; }

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

private:
    SkTexelChain m_texels;
};

/// A texture in system memory, which needs no device. When it is first drawn the instance manager binds it to a device
/// texture; it then gives up its own texels and passes every operation on, so that its holders notice nothing.
///
/// Any thread may make and fill one, one thread at a time. Once bound it belongs to the main thread.
class CSkTexture_Proxy final : public ISkTexture {
public:
    SK_STREAMED_CLASS(CSkTexture_Proxy, ISkTexture);

    /// Replaces the contents, or the binding, with levels full of zeros. 0 levels asks for the whole chain, which ends
    /// before either side reaches 0. A level of a block format with a side below 4 has no texels.
    void Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t levels, SkSurfaceFormat format);

    /// False, and nothing changes, for null.
    bool Bind(ISkTexture* deviceTexture);
    /// Null while the proxy has its own texels.
    ISkTexture* GetBoundTexture() const;

    /// An unbound proxy is invalidated while it waits for its picture. Its texels are not affected.
    void Invalidate() override;
    bool IsInvalidated() const override;
    bool Restore() override;

    /// The object's name, bound or not.
    const char* GetTextureName() const override;
    void SetTextureName(std::string_view name) override;

    bool Select(std::uint32_t stage) override;
    bool GenerateMipLevels() override { return false; }
    bool IsRenderTarget() const override { return false; }
    bool SelectLevelAsRenderTarget(std::uint32_t, std::uint32_t) override { return false; }

    std::uint32_t GetLevelCount() const override;
    std::uint32_t GetLOD() const override;
    std::uint32_t SetLOD(std::uint32_t level) override;
    SkResourcePool GetPool() const override;
    SkSurfaceFormat GetSurfaceFormat() const override;
    std::uint32_t GetLevelWidth(std::uint32_t level) const override;
    std::uint32_t GetLevelHeight(std::uint32_t level) const override;
    ISkSurface* GetLevelSurface(std::uint32_t level) const override;

    SkLockedLevel Lock(std::uint32_t level) override;
    bool Unlock(std::uint32_t level) override;

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

private:
    void SetTexels(SkTexelChain texels);

    mutable CSkThread_CriticalSection m_lock;
    std::atomic<bool> m_invalidated = false;
    SkRef<ISkTexture> m_bound;
    SkTexelChain m_texels;
    std::vector<SkRef<CSkSurface>> m_surfaces;
    std::uint32_t m_lod = 0;
};

/// What CSkTexture_Proxy is, for volume textures. One thread only.
class CSkVolumeTexture_Proxy final : public ISkVolumeTexture {
public:
    SK_STREAMED_CLASS(CSkVolumeTexture_Proxy, ISkVolumeTexture);

    CSkVolumeTexture_Proxy() = default;
    /// One A8R8G8B8 level of four slices.
    CSkVolumeTexture_Proxy(std::uint32_t width, std::uint32_t height);

    void Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t levels,
                  SkSurfaceFormat format);

    bool Bind(ISkVolumeTexture* deviceTexture);
    ISkVolumeTexture* GetBoundTexture() const { return m_bound.Get(); }

    void Invalidate() override;
    bool IsInvalidated() const override;
    bool Restore() override;

    const char* GetTextureName() const override;
    void SetTextureName(std::string_view name) override { SetObjectName(name); }

    bool Select(std::uint32_t stage) override;
    bool GenerateMipLevels() override { return false; }
    bool IsRenderTarget() const override { return false; }

    std::uint32_t GetLevelCount() const override;
    std::uint32_t GetLOD() const override;
    std::uint32_t SetLOD(std::uint32_t level) override;
    SkResourcePool GetPool() const override;
    SkSurfaceFormat GetSurfaceFormat() const override;
    std::uint32_t GetWidth(std::uint32_t level) const override;
    std::uint32_t GetHeight(std::uint32_t level) const override;
    std::uint32_t GetDepth(std::uint32_t level) const override;

    SkLockedLevel Lock(std::uint32_t level) override;
    bool Unlock(std::uint32_t level) override;

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;

private:
    void SetTexels(SkTexelChain texels);

    SkRef<ISkVolumeTexture> m_bound;
    SkTexelChain m_texels;
    std::uint32_t m_lod = 0;
};
