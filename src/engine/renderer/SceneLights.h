#pragma once

#include "engine/renderer/AABBTree.h"
#include "engine/renderer/EntityLighting.h"

#include <unordered_map>

/// The renderer's copies of the scene's lights, and what they come to at each entity that has been drawn lately.
class SkSceneLights {
public:
    static constexpr std::uint32_t kTimeToLiveMs = 15000;

    SkSceneLights();

    void Collect(CSkEntity& root);

    /// The entity's record, which is kept for another kTimeToLiveMs. A new one counts as computed before `frame`.
    SkEntityLighting& Touch(const CSkGUID& entity, std::uint32_t frame);
    /// Fills in the ambient colour, the lights and the irradiance.
    void Compute(SkEntityLighting& lighting, const CSkMatrix4x4& worldToEntity, const CSkVector3& position);
    void Evict();

private:
    struct NearbyLight {
        const SkLight* light;
        float distance; ///< 0 for all but point lights.
    };

    void FindLightsAt(const CSkVector3& position);

    std::vector<SkRef<CSkEntity_Light>> m_pool;
    SkRef<CSkAABBTree> m_partition;
    std::unordered_map<CSkGUID, SkEntityLighting> m_records;
    std::uint32_t m_lastEvictionTick;

    // Scratch, kept for its capacity.
    std::vector<CSkEntity*> m_entities;
    std::vector<NearbyLight> m_nearby;
};
