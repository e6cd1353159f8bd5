#pragma once

#include "engine/device/EngineResource.h"

#include <vector>

/// Invalidates its members when an engine loses its device, and restores them after the reset. It holds no
/// references: a member leaves when it is destroyed.
class CSkEngine_EngineResourceArray {
public:
    static constexpr std::int32_t kNoIndex = -1;

    CSkEngine_EngineResourceArray() = default;
    ~CSkEngine_EngineResourceArray() { Shutdown(); }

    CSkEngine_EngineResourceArray(const CSkEngine_EngineResourceArray&) = delete;
    CSkEngine_EngineResourceArray& operator=(const CSkEngine_EngineResourceArray&) = delete;

    /// Follows the engine until it shuts down.
    void BindEngine(ISkEngine& engine);

    /// The new member's index, or kNoIndex when it is a member already.
    std::int32_t AddResource(ISkEngineResource& resource);
    /// The index that it had, or kNoIndex. Later members move down.
    std::int32_t RemoveResource(const ISkEngineResource& resource);

    std::int32_t IndexOf(const ISkEngineResource* resource) const;
    /// Null when there are no members.
    ISkEngineResource* GetFirst() const { return m_members.empty() ? nullptr : m_members.front().resource; }

private:
    struct Member {
        ISkEngineResource* resource;
        SkSubscription disposal;
    };

    void InvalidateAll();
    void RestoreAll();
    void Shutdown();

    std::vector<SkSubscription> m_engineEvents;
    std::vector<Member> m_members;
};
