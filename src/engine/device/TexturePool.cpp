#include "engine/device/TexturePool.h"

#include "engine/device/Engine.h"
#include "engine/device/PoolLists.h"

void CSkEngine_TexturePool::Initialize(ISkEngine& engine, bool holdsRenderTargets, Creator creator)
{
    Shutdown();
    m_holdsRenderTargets = holdsRenderTargets;
    m_creator = std::move(creator);
    m_engineEvents.push_back(engine.GetBeginSceneEvent().Subscribe([this] { Recycle(); }));
    m_engineEvents.push_back(engine.GetDeviceLostEvent().Subscribe([this] { HandleDeviceRelease(); }));
    m_engineEvents.push_back(engine.GetDeviceResetEvent().Subscribe([this] { HandleDeviceReset(); }));
    m_engineEvents.push_back(engine.GetShutdownEvent().Subscribe([this] { Shutdown(); }));
}

SkRef<ISkBaseTexture> CSkEngine_TexturePool::Acquire(const SkTexturePoolKey& key)
{
    m_entries.Add(key, {});
    SkTexturePoolEntry& entry = m_entries.Get(key);
    SkRef<ISkBaseTexture> texture;
    if (entry.free.empty()) {
        texture = m_creator(key);
    } else {
        texture = std::move(entry.free.front());
        entry.free.erase(entry.free.begin());
    }
    if (texture)
        entry.inUse.push_back(texture);
    return texture;
}

void CSkEngine_TexturePool::Recycle()
{
    m_entries.ForAllElements([](const SkTexturePoolKey&, SkTexturePoolEntry& entry) {
        SkPool_CollectReturned(entry.inUse, [&](SkRef<ISkBaseTexture> texture) {
            if (texture->IsInvalidated())
                return;
            // The next user would otherwise get a blurred texture without having asked for one.
            texture->SetLOD(0);
            entry.free.push_back(std::move(texture));
        });
        SkPool_Age(entry.free);
    });
}

void CSkEngine_TexturePool::HandleDeviceRelease()
{
    if (!m_holdsRenderTargets)
        return ReleaseAll();
    m_entries.ForAllElements([](const SkTexturePoolKey&, SkTexturePoolEntry& entry) {
        for (const auto& texture : entry.inUse)
            texture->Invalidate();
        SkPool_InvalidateAndRelease(entry.free);
    });
}

void CSkEngine_TexturePool::HandleDeviceReset()
{
    if (!m_holdsRenderTargets)
        return;
    m_entries.ForAllElements([](const SkTexturePoolKey&, SkTexturePoolEntry& entry) {
        for (const auto& texture : entry.inUse)
            texture->Restore();
    });
}

void CSkEngine_TexturePool::ReleaseAll()
{
    m_entries.ForAllElements([](const SkTexturePoolKey&, SkTexturePoolEntry& entry) {
        SkPool_InvalidateAndRelease(entry.inUse);
        SkPool_InvalidateAndRelease(entry.free);
    });
    m_entries.ClearAndFree();
}

void CSkEngine_TexturePool::Shutdown()
{
    ReleaseAll();
    m_engineEvents.clear();
}

void CSkEngine_TexturePool::AccumulateFootprint(std::int64_t& bytes) const
{
    m_entries.ForAllElements([&](const SkTexturePoolKey&, const SkTexturePoolEntry& entry) {
        const auto& some = entry.inUse.empty() ? entry.free : entry.inUse;
        if (!some.empty())
            bytes += some.front()->GetMemoryFootprint() * (std::ssize(entry.inUse) + std::ssize(entry.free));
    });
}
