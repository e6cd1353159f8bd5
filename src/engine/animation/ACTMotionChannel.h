#pragma once

#include "engine/animation/FrameHierarchy.h"
#include "engine/animation/MotionSettings.h"
#include "engine/controllers/Controller.h"
#include "engine/core/WeakRef.h"

class CSkACTEntity;
class CSkACTMotion;

/// Runs the controllers of one motion of an ACT entity on a clock of its own. A GR2 skeleton has a channel with the
/// same key for its animations; for a frame hierarchy this one keeps a pose, which it blends into the hierarchy's.
///
/// A controller may have another motion started on the channel that is running it.
class CSkACTMotionChannel {
public:
    /// The channel's own pose of a frame hierarchy.
    struct Layer {
        SkWeakRef<CSkFrameHierarchy> hierarchy;
        SkRef<CSkAnimationInterpolator> interpolator;
    };

    explicit CSkACTMotionChannel(std::int32_t key) : m_key(key) {}

    std::int32_t GetKey() const { return m_key; }
    /// kSkNoMotion while it is idle.
    std::int32_t GetMotionId() const { return m_motionId; }
    std::span<const SkRef<ISkEntity_Controller>> GetControllers() const { return m_controllers; }
    std::span<const Layer> GetLayers() const { return m_layers; }
    /// Null when it has never played on that hierarchy.
    CSkAnimationInterpolator* FindInterpolator(const CSkFrameHierarchy* hierarchy) const;

    /// Stops what it played, and binds clones of the motion's controllers to the entity's parts.
    void Play(const CSkACTEntity& entity, const CSkACTMotion& motion, const SkMotionSettings& settings, float speed);
    void SetSpeed(float speed);
    /// Jumps to where another channel has got with the same motion, without raising the events on the way.
    void SyncFrom(const CSkACTMotionChannel& other);
    /// The next motion takes `blendTime` to take over from the present pose.
    void Stop(float blendTime);

    /// A channel is superseded when another one runs the same motion: it then animates, but leaves the events and
    /// effects to that one.
    void Advance(float seconds, bool superseded);
    void ApplyToFrameHierarchies() const;
    bool IsComplete(bool ignoreLooping) const;

private:
    bool Bind(ISkEntity_Controller& controller, CSkEntity& target);
    CSkAnimationInterpolator& GetInterpolator(CSkFrameHierarchy& hierarchy);
    float FadedWeight() const;
    template <class Function>
    bool ForEachController(const Function& function);

    const std::int32_t m_key;
    std::int32_t m_motionId = kSkNoMotion;
    std::uint32_t m_timesStopped = 0;
    float m_elapsed = 0.0f;
    float m_endTime = 0.0f;
    float m_speed = 1.0f;
    float m_weight = 1.0f;
    float m_fadeIn = 0.0f;
    float m_fadeOut = 0.0f;
    std::vector<SkRef<ISkEntity_Controller>> m_controllers;
    std::vector<Layer> m_layers;
};

/// When the controller's first run ends, in seconds of its motion.
inline float SkACT_GetEndTime(const ISkEntity_Controller& controller)
{
    return controller.GetStartTime() + controller.GetDuration();
}
