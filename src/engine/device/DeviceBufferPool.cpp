#include "engine/device/DeviceBufferPool.h"

#include "engine/device/Engine.h"
#include "engine/device/PoolLists.h"

#include <algorithm>

void CSkEngine_DeviceBufferPool::Initialize(std::span<const std::uint32_t> sizeClasses, ISkEngine& engine,
                                            Creator creator)
{
    Shutdown();
    for (const std::uint32_t size : sizeClasses)
        m_classes.push_back({size, {}});
    m_creator = std::move(creator);
    m_engineEvents.push_back(engine.GetBeginSceneEvent().Subscribe([this] { Recycle(); }));
    m_engineEvents.push_back(engine.GetDeviceLostEvent().Subscribe([this] { ReleaseAll(); }));
    m_engineEvents.push_back(engine.GetShutdownEvent().Subscribe([this] { Shutdown(); }));
}

SkRef<ISkDeviceBuffer> CSkEngine_DeviceBufferPool::Acquire(std::uint32_t size)
{
    const auto fitting = std::ranges::lower_bound(m_classes, size, {}, &SizeClass::size);
    SkRef<ISkDeviceBuffer> buffer;
    if (fitting == m_classes.end()) {
        buffer = m_creator(size);
    } else if (fitting->free.empty()) {
        buffer = m_creator(fitting->size);
    } else {
        buffer = std::move(fitting->free.back());
        fitting->free.pop_back();
        buffer->ResetIdleCount();
    }
    if (buffer)
        m_inUse.push_back(buffer);
    return buffer;
}

void CSkEngine_DeviceBufferPool::Recycle()
{
    SkPool_CollectReturned(m_inUse, [this](SkRef<ISkDeviceBuffer> buffer) {
        const auto sizeClass = std::ranges::find(m_classes, buffer->GetSize(), &SizeClass::size);
        if (sizeClass != m_classes.end() && !buffer->IsInvalidated())
            sizeClass->free.push_back(std::move(buffer));
    });
    for (SizeClass& sizeClass : m_classes)
        SkPool_Age(sizeClass.free);
}

void CSkEngine_DeviceBufferPool::ReleaseAll()
{
    SkPool_InvalidateAndRelease(m_inUse);
    for (SizeClass& sizeClass : m_classes)
        SkPool_InvalidateAndRelease(sizeClass.free);
}

void CSkEngine_DeviceBufferPool::Shutdown()
{
    ReleaseAll();
    m_classes.clear();
    m_engineEvents.clear();
}

std::int64_t CSkEngine_DeviceBufferPool::GetFootprint() const
{
    std::int64_t bytes = 0;
    for (const auto& buffer : m_inUse)
        bytes += buffer->GetSize();
    for (const SizeClass& sizeClass : m_classes)
        bytes += std::ssize(sizeClass.free) * sizeClass.size;
    return bytes;
}
