#pragma once

#include "engine/device/Surface.h"

#include <string_view>

/// What flat and volume textures share, whether they are on the device or in system memory.
class ISkBaseTexture : public ISkEngineResource {
public:
    SK_CLASS(ISkBaseTexture, ISkEngineResource);

    /// Never null.
    virtual const char* GetTextureName() const = 0;
    virtual void SetTextureName(std::string_view name) = 0;

    /// Binds the texture to a sampler.
    virtual bool Select(std::uint32_t stage) = 0;
    /// Fills every lower level from the top one.
    virtual bool GenerateMipLevels() = 0;

    /// The bytes that the texture was made from, which none of the engine's textures keeps.
    virtual const void* GetSourceData() const { return nullptr; }
    virtual bool IsRenderTarget() const = 0;

    virtual std::uint32_t GetLevelCount() const = 0;
    /// The most detailed level that draws use.
    virtual std::uint32_t GetLOD() const = 0;
    /// Answers the level that is in force afterwards.
    virtual std::uint32_t SetLOD(std::uint32_t level) = 0;

    virtual SkResourcePool GetPool() const = 0;
    virtual SkSurfaceFormat GetSurfaceFormat() const = 0;
};

class ISkTexture : public ISkBaseTexture {
public:
    SK_CLASS(ISkTexture, ISkBaseTexture);

    virtual bool SelectLevelAsRenderTarget(std::uint32_t index, std::uint32_t level) = 0;

    virtual std::uint32_t GetLevelWidth(std::uint32_t level) const = 0;
    virtual std::uint32_t GetLevelHeight(std::uint32_t level) const = 0;
    /// Borrowed from the texture. Null past the last level.
    virtual ISkSurface* GetLevelSurface(std::uint32_t level) const = 0;

    virtual SkLockedLevel Lock(std::uint32_t level) = 0;
    virtual bool Unlock(std::uint32_t level) = 0;
};

class ISkVolumeTexture : public ISkBaseTexture {
public:
    SK_CLASS(ISkVolumeTexture, ISkBaseTexture);

    virtual std::uint32_t GetWidth(std::uint32_t level) const = 0;
    virtual std::uint32_t GetHeight(std::uint32_t level) const = 0;
    virtual std::uint32_t GetDepth(std::uint32_t level) const = 0;

    virtual SkLockedLevel Lock(std::uint32_t level) = 0;
    virtual bool Unlock(std::uint32_t level) = 0;
};
