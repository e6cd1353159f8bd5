#pragma once

#include "engine/core/HashMap.h"
#include "engine/device/Texture.h"

#include <functional>
#include <vector>

/// The shape of a texture. Only textures of one shape can stand in for each other.
struct SkTexturePoolKey {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0; ///< 0 for a flat texture.
    std::uint32_t levels = 0;
    SkSurfaceFormat format = SkSurfaceFormat::Unknown;
    SkResourcePool pool = SkResourcePool::Default;

    bool operator==(const SkTexturePoolKey&) const = default;
};

/// A pool's textures of one shape.
struct SkTexturePoolEntry {
    std::vector<SkRef<ISkBaseTexture>> inUse;
    std::vector<SkRef<ISkBaseTexture>> free; ///< Oldest first.
};

/// Hands out device textures, and takes back at the start of each scene those that their users have released.
/// Main thread only.
class CSkEngine_TexturePool {
public:
    /// Makes a texture of that shape, or answers null.
    using Creator = std::function<SkRef<ISkBaseTexture>(const SkTexturePoolKey&)>;

    CSkEngine_TexturePool() = default;
    ~CSkEngine_TexturePool() { Shutdown(); }

    CSkEngine_TexturePool(const CSkEngine_TexturePool&) = delete;
    CSkEngine_TexturePool& operator=(const CSkEngine_TexturePool&) = delete;

    /// The pool follows the engine's events until the engine shuts down.
    void Initialize(ISkEngine& engine, bool holdsRenderTargets, Creator creator);

    /// The texture of that shape that has been free longest, or else a new one.
    SkRef<ISkBaseTexture> Acquire(const SkTexturePoolKey& key);

    /// Takes back the released textures, and destroys those that have long been free.
    void Recycle();
    /// Invalidates every texture. Only render targets that are in use stay in the pool, for HandleDeviceReset.
    void HandleDeviceRelease();
    void HandleDeviceReset();
    void Shutdown();

    /// Adds the bytes of all textures, in use or free.
    void AccumulateFootprint(std::int64_t& bytes) const;

private:
    static constexpr std::size_t kBuckets = 256;

    void ReleaseAll();

    std::vector<SkSubscription> m_engineEvents;
    CSkHashMap<SkTexturePoolKey, SkTexturePoolEntry> m_entries{kBuckets};
    Creator m_creator;
    bool m_holdsRenderTargets = false;
};
