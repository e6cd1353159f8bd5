#pragma once

#include <atomic>
#include <cstdint>

/// An object that deletes itself when its last reference goes. Make one with SkNew and hold it in an SkRef.
/// The count may be changed from any thread.
class ISkReferenceCounted {
public:
    ISkReferenceCounted(const ISkReferenceCounted&) = delete;
    ISkReferenceCounted& operator=(const ISkReferenceCounted&) = delete;

    /// Both answer the new count.
    std::int32_t AddRef() const { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::int32_t Release() const;
    std::int32_t GetRefCount() const
    {
        const std::int32_t count = m_refCount.load(std::memory_order_acquire);
        return count > 0 ? count : 0;
    }

    /// Counts up from 1 in the order of creation. Sort by this, never by address, so that runs repeat.
    std::uint32_t GetSerialNumber() const { return m_serialNumber; }

    /// How many objects exist in the program. A leak test compares it before and after.
    static std::int64_t GetLiveObjectCount();

protected:
    /// The creator holds the first reference.
    ISkReferenceCounted();
    virtual ~ISkReferenceCounted();

    /// Runs once, just before deletion, while the object is still whole. It cannot be kept alive from here.
    virtual void Dispose() {}

private:
    mutable std::atomic<std::int32_t> m_refCount{1};
    const std::uint32_t m_serialNumber;
};
