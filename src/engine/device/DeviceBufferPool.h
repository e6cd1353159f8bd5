#pragma once

#include "engine/device/DeviceBuffer.h"

#include <functional>
#include <span>
#include <vector>

/// Hands out device buffers in a few sizes, and takes back at the start of each scene those that their users have
/// released. Main thread only.
class CSkEngine_DeviceBufferPool {
public:
    /// Makes a buffer of so many bytes, or answers null.
    using Creator = std::function<SkRef<ISkDeviceBuffer>(std::uint32_t size)>;

    CSkEngine_DeviceBufferPool() = default;
    ~CSkEngine_DeviceBufferPool() { Shutdown(); }

    CSkEngine_DeviceBufferPool(const CSkEngine_DeviceBufferPool&) = delete;
    CSkEngine_DeviceBufferPool& operator=(const CSkEngine_DeviceBufferPool&) = delete;

    /// The sizes ascend. The pool follows the engine's events until the engine shuts down.
    void Initialize(std::span<const std::uint32_t> sizeClasses, ISkEngine& engine, Creator creator);

    /// A buffer of the smallest class that has room, the one freed last if any is free. A request beyond the largest
    /// class gets a buffer of its own size, which is not kept afterwards.
    SkRef<ISkDeviceBuffer> Acquire(std::uint32_t size);

    /// Takes back the released buffers, and destroys those that have long been free.
    void Recycle();
    /// Invalidates every buffer, in use or not, and forgets it.
    void ReleaseAll();
    void Shutdown();

    /// The bytes of all buffers, in use or free.
    std::int64_t GetFootprint() const;

private:
    struct SizeClass {
        std::uint32_t size;
        std::vector<SkRef<ISkDeviceBuffer>> free;
    };

    std::vector<SkSubscription> m_engineEvents;
    std::vector<SkRef<ISkDeviceBuffer>> m_inUse;
    std::vector<SizeClass> m_classes;
    Creator m_creator;
};
