#include "engine/renderer/SceneLights.h"

#include "platform/os/Clock.h"

#include <algorithm>

namespace {

constexpr CSkColor4 kDefaultAmbient{0.1f, 0.1f, 0.1f, 1.0f};

/// The colour at eight bits a channel. A channel outside 0..1 stops at its end, where its byte would wrap: an
/// ambient light brighter than white would otherwise come out nearly black.
CSkColor4 Quantised(const CSkColor4& color)
{
    const auto unit = [](float channel) { return std::clamp(channel, 0.0f, 1.0f); };
    return CSkColor4::FromARGB(CSkColor4(unit(color.r), unit(color.g), unit(color.b), unit(color.a)).GetARGB());
}

} // namespace

SkSceneLights::SkSceneLights() : m_partition(SkNew<CSkAABBTree>()), m_lastEvictionTick(platform::TickMs()) {}

void SkSceneLights::Collect(CSkEntity& root)
{
    m_partition->Clear();
    std::size_t used = 0;
    m_entities.assign(1, &root);
    while (!m_entities.empty()) {
        CSkEntity* entity = m_entities.back();
        m_entities.pop_back();

        if (const auto* container = SkCast<ISkEntity_Container>(entity)) {
            for (std::size_t index = 0, count = container->GetNumEntities(); index < count; ++index)
                m_entities.push_back(container->GetEntity(index));
        } else if (const auto* light = SkCast<CSkEntity_Light>(entity)) {
            if (used == m_pool.size())
                m_pool.push_back(SkNew<CSkEntity_Light>());
            CSkEntity_Light& copy = *m_pool[used++];
            copy.GetLight() = light->GetLight();
            copy.RefreshBounds();
            // The copy is never updated, so it would go on answering the sphere of its first light.
            copy.InvalidateBounds();
            m_partition->Insert(copy);
        }
    }
}

SkEntityLighting& SkSceneLights::Touch(const CSkGUID& entity, std::uint32_t frame)
{
    const auto [record, isNew] = m_records.try_emplace(entity);
    if (isNew)
        record->second.computedFrame = frame - 1;
    record->second.timeToLiveMs = kTimeToLiveMs;
    return record->second;
}

/// Leaves them in m_nearby, the nearest first, and otherwise in the partition's order.
void SkSceneLights::FindLightsAt(const CSkVector3& position)
{
    m_entities.clear();
    m_partition->QuerySphere({position, 0.0f}, m_entities);

    m_nearby.clear();
    for (const CSkEntity* entity : m_entities) {
        const SkLight& light = static_cast<const CSkEntity_Light*>(entity)->GetLight();
        const float distance = light.type == SkLightType::Point ? (position - light.position).Magnitude() : 0.0f;
        m_nearby.insert(std::ranges::upper_bound(m_nearby, distance, {}, &NearbyLight::distance), {&light, distance});
    }
}

void SkSceneLights::Compute(SkEntityLighting& lighting, const CSkMatrix4x4& worldToEntity, const CSkVector3& position)
{
    lighting.directionalLights.clear();
    lighting.pointLights.clear();
    lighting.ambient = kDefaultAmbient;
    lighting.irradiance = {};

    FindLightsAt(position);
    for (const auto& [light, distance] : m_nearby) {
        switch (light->type) {
        case SkLightType::Ambient: lighting.ambient = Quantised(light->diffuse); break;
        case SkLightType::Directional:
            lighting.directionalLights.push_back(*light);
            lighting.Accumulate(light->diffuse, -worldToEntity.TransformVector(light->direction));
            break;
        case SkLightType::Point:
            lighting.pointLights.push_back(*light);
            if (distance > kMathEpsilon) {
                const float attenuation = 1.0f - std::min(distance / light->range, 1.0f);
                const CSkVector3 toLight = (light->position - position) / distance;
                lighting.Accumulate(light->diffuse * attenuation, worldToEntity.TransformVector(toLight));
            } else {
                lighting.AccumulateEvenly(light->diffuse);
            }
            break;
        case SkLightType::Spot: break;
        }
    }
}

void SkSceneLights::Evict()
{
    const std::uint32_t now = platform::TickMs();
    const std::uint32_t elapsed = now - std::exchange(m_lastEvictionTick, now);
    for (auto record = m_records.begin(); record != m_records.end();) {
        std::uint32_t& timeToLive = record->second.timeToLiveMs;
        timeToLive -= std::min(elapsed, timeToLive);
        record = timeToLive == 0 ? m_records.erase(record) : std::next(record);
    }
}
