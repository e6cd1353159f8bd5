#pragma once

#include "engine/device/EngineResource.h"

#include <vector>

/// A pooled resource that nobody has taken for more passes than this is destroyed.
inline constexpr std::int32_t kSkPoolIdlePasses = 30;

/// Takes the resources that only the pool still holds out of its in-use list, and hands them to `take` in order.
template <class Resource, class Function>
void SkPool_CollectReturned(std::vector<SkRef<Resource>>& inUse, Function take)
{
    auto kept = inUse.begin();
    for (SkRef<Resource>& resource : inUse) {
        if (resource->GetRefCount() == 1) {
            resource->ResetIdleCount();
            take(std::move(resource));
        } else {
            *kept++ = std::move(resource);
        }
    }
    inUse.erase(kept, inUse.end());
}

/// Makes every free resource a pass older, and destroys those that have grown too old.
template <class Resource>
void SkPool_Age(std::vector<SkRef<Resource>>& free)
{
    for (SkRef<Resource>& resource : free) {
        if (resource->CountIdlePass() > kSkPoolIdlePasses) {
            resource->Invalidate();
            resource.Reset();
        }
    }
    std::erase(free, nullptr);
}

template <class Resource>
void SkPool_InvalidateAndRelease(std::vector<SkRef<Resource>>& resources)
{
    for (const SkRef<Resource>& resource : resources)
        resource->Invalidate();
    resources.clear();
}
