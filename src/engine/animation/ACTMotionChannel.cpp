#include "engine/animation/ACTMotionChannel.h"

#include "engine/animation/ACTEntity.h"
#include "engine/animation/ACTMotion.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/animation/controllers/HierarchyController.h"
#include "engine/controllers/EventTriggerController.h"

#include <algorithm>

namespace {

CSkHierarchy_GR2* SkeletonAnimatedBy(const ISkEntity_Controller& controller)
{
    return SkIsKindOf<CSkController_Hierarchy>(&controller) ? SkCast<CSkHierarchy_GR2>(controller.GetTarget())
                                                            : nullptr;
}

/// Rises from 0 to 1 over `length`.
float Ramp(float position, float length)
{
    return length > 0.0f ? std::clamp(position / length, 0.0f, 1.0f) : 1.0f;
}

} // namespace

/// False, and the rest are left out, when one of them has had the channel stopped.
template <class Function>
bool CSkACTMotionChannel::ForEachController(const Function& function)
{
    const std::uint32_t timesStopped = m_timesStopped;
    for (std::size_t i = 0; i < m_controllers.size() && m_timesStopped == timesStopped; ++i)
        function(*SkRef(m_controllers[i]));
    return m_timesStopped == timesStopped;
}

CSkAnimationInterpolator* CSkACTMotionChannel::FindInterpolator(const CSkFrameHierarchy* hierarchy) const
{
    for (const Layer& layer : m_layers) {
        if (layer.hierarchy.Get() == hierarchy)
            return layer.interpolator.Get();
    }
    return nullptr;
}

CSkAnimationInterpolator& CSkACTMotionChannel::GetInterpolator(CSkFrameHierarchy& hierarchy)
{
    if (CSkAnimationInterpolator* interpolator = FindInterpolator(&hierarchy))
        return *interpolator;
    Layer& layer = m_layers.emplace_back();
    layer.hierarchy = &hierarchy;
    layer.interpolator = SkClone(hierarchy.GetInterpolator());
    layer.interpolator->SetChannelKey(m_key);
    return *layer.interpolator;
}

void CSkACTMotionChannel::Play(const CSkACTEntity& entity, const CSkACTMotion& motion, const SkMotionSettings& settings,
                               float speed)
{
    Stop(settings.blendTime);
    m_motionId = motion.GetId();
    m_elapsed = 0.0f;
    m_speed = speed;
    m_weight = settings.weight;
    m_fadeIn = settings.fadeIn;
    m_fadeOut = settings.fadeOut;

    m_endTime = 0.0f;
    const std::uint32_t timesStopped = m_timesStopped;
    for (const SkRef<CSkACTMotionNode>& node : motion.GetNodes()) {
        CSkEntity* target = node->GetAnchor() ? entity.FindEntityByPath(*node->GetAnchor()) : nullptr;
        const auto controller = target && node->GetController() ? SkClone(*node->GetController()) : nullptr;
        if (!controller || !Bind(*controller, *target))
            continue;
        controller->Update(0.0f);
        if (m_timesStopped != timesStopped)
            return;
        m_controllers.push_back(controller);
        m_endTime = std::max(m_endTime, SkACT_GetEndTime(*controller));
    }
}

bool CSkACTMotionChannel::Bind(ISkEntity_Controller& controller, CSkEntity& target)
{
    auto* animator = SkCast<CSkController_Hierarchy>(&controller);
    if (!animator) {
        controller.SetTarget(&target);
        return true;
    }
    if (auto* hierarchy = SkCast<CSkFrameHierarchy>(&target))
        return animator->SetTarget(&GetInterpolator(*hierarchy));
    animator->SetChannelKey(m_key);
    animator->SetSpeedScale(m_speed);
    return animator->SetTarget(&target);
}

void CSkACTMotionChannel::SetSpeed(float speed)
{
    m_speed = speed;
    for (const SkRef<ISkEntity_Controller>& controller : m_controllers) {
        if (auto* animator = SkCast<CSkController_Hierarchy>(controller.Get())) {
            animator->SetSpeedScale(speed);
            if (animator->HasStarted())
                animator->ApplySpeed();
        }
    }
}

void CSkACTMotionChannel::SyncFrom(const CSkACTMotionChannel& other)
{
    m_elapsed = other.m_elapsed;
    m_endTime = other.m_endTime;
    m_fadeIn = other.m_fadeIn;
    m_fadeOut = other.m_fadeOut;
    ForEachController([this](ISkEntity_Controller& controller) {
        controller.SetEnabled(false);
        controller.Update(m_elapsed);
        if (auto* skeleton = SkCast<CSkHierarchy_GR2>(controller.GetTarget()))
            skeleton->SyncChannelClock(m_key);
    });
    for (const Layer& layer : m_layers) {
        if (const CSkAnimationInterpolator* source = other.FindInterpolator(layer.hierarchy.Get()))
            layer.interpolator->CopyState(*source);
    }
}

void CSkACTMotionChannel::Stop(float blendTime)
{
    if (m_motionId == kSkNoMotion && m_controllers.empty())
        return;
    m_motionId = kSkNoMotion;
    ++m_timesStopped;
    for (const Layer& layer : m_layers)
        layer.interpolator->BeginBlend(blendTime);
    for (const SkRef<ISkEntity_Controller>& controller : std::exchange(m_controllers, {})) {
        if (CSkHierarchy_GR2* skeleton = SkeletonAnimatedBy(*controller))
            skeleton->StopChannel(m_key, blendTime);
    }
}

void CSkACTMotionChannel::Advance(float seconds, bool superseded)
{
    const float step = m_speed * seconds;
    m_elapsed += step;
    const bool stillPlaying = ForEachController([&](ISkEntity_Controller& controller) {
        controller.SetEnabled(!superseded || SkIsKindOf<CSkController_Hierarchy>(&controller));
        controller.Update(step);
    });
    for (const Layer& layer : m_layers)
        layer.interpolator->Advance(stillPlaying ? step : 0.0f);
}

float CSkACTMotionChannel::FadedWeight() const
{
    return Ramp(m_elapsed, m_fadeIn) * m_weight * Ramp(m_endTime - m_elapsed, m_fadeOut);
}

void CSkACTMotionChannel::ApplyToFrameHierarchies() const
{
    if (m_motionId == kSkNoMotion)
        return;
    for (const Layer& layer : m_layers) {
        if (layer.hierarchy)
            layer.hierarchy->GetInterpolator().BlendFrom(*layer.interpolator, m_key, FadedWeight());
    }
}

bool CSkACTMotionChannel::IsComplete(bool ignoreLooping) const
{
    bool allOver = true;
    for (const SkRef<ISkEntity_Controller>& controller : m_controllers) {
        const auto* trigger = SkCast<CSkController_EventTrigger>(controller.Get());
        if (trigger && trigger->GetEventId() == kSkMotionEndEvent && m_elapsed >= trigger->GetStartTime())
            return true;
        allOver &= controller->IsLooping() ? ignoreLooping : m_elapsed >= SkACT_GetEndTime(*controller);
    }
    return allOver;
}
