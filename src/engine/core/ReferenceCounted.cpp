#include "engine/core/ReferenceCounted.h"

#include <limits>

namespace {

constinit std::atomic<std::uint32_t> g_nextSerialNumber{1};
constinit std::atomic<std::int64_t> g_liveObjects{0};

/// The count of a dying object: so far below zero that a passing SkRef to it cannot start a second deletion.
constexpr std::int32_t kDying = std::numeric_limits<std::int32_t>::min() / 2;

} // namespace

ISkReferenceCounted::ISkReferenceCounted() : m_serialNumber(g_nextSerialNumber.fetch_add(1, std::memory_order_relaxed))
{
    g_liveObjects.fetch_add(1, std::memory_order_relaxed);
}

ISkReferenceCounted::~ISkReferenceCounted()
{
    g_liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

std::int32_t ISkReferenceCounted::Release() const
{
    const std::int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count > 0)
        return count;
    if (count == 0) {
        m_refCount.store(kDying, std::memory_order_relaxed);
        const_cast<ISkReferenceCounted*>(this)->Dispose();
        delete this;
    }
    return 0;
}

std::int64_t ISkReferenceCounted::GetLiveObjectCount()
{
    return g_liveObjects.load(std::memory_order_relaxed);
}
