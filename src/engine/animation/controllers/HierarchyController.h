#pragma once

#include "engine/controllers/Controller.h"

#include <string>

class CSkAnimation;
class CSkAnimation_GR2;
class CSkAnimationInterpolator;

/// Starts one animation on a skeleton: at the first update that finds it bound, enabled and with its animation. From
/// then on the skeleton plays it, and only ApplySpeed still reaches it.
class CSkController_Hierarchy : public ISkEntity_Controller {
public:
    SK_STREAMED_CLASS(CSkController_Hierarchy, ISkEntity_Controller);
    /// A clone shares the animation. It has not started, and has the default channel key and speed scale.
    SK_CLONEABLE();

    CSkController_Hierarchy();

    bool SerializeFrom(ISkStream& stream) override;
    bool SerializeTo(ISkStream& stream) const override;
    bool Update(float seconds) override;

    /// Loads a named animation, whose duration it then is.
    float GetDuration() const override;

    /// The interpolator when it has one, and else the skeleton.
    ISkObject* GetTarget() const override;
    /// Exactly a CSkFrameHierarchy, a CSkAnimationInterpolator or a CSkHierarchy_GR2. When a skeleton is disposed the
    /// controller forgets its animation too.
    bool SetTarget(ISkObject* target) override;

    /// Names a file of either kind of animation, in place of what it held.
    void SetAnimationName(std::string_view name);
    const std::string& GetAnimationName() const { return m_animationName; }
    // These embed the animation in the controller's chunk, and take its duration.
    void SetAnimation(CSkAnimation& animation);
    void SetAnimation(CSkAnimation_GR2& animation);
    /// Loads the named animation unless one is held. False when there is none; the next call asks again.
    bool ResolveAnimation();

    /// In seconds, for key-frame animations only.
    void SetFades(float fadeIn, float fadeOut);

    // For GR2 animations only, which play at the speed times the speed scale.
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    void SetSpeedScale(float scale) { m_speedScale = scale; }
    std::int32_t GetChannelKey() const { return m_channelKey; }
    void SetChannelKey(std::int32_t key) { m_channelKey = key; }
    /// Gives the skeleton's channel the present speed.
    void ApplySpeed();

    bool HasStarted() const { return m_started; }

protected:
    ~CSkController_Hierarchy() override;

private:
    void BindSkeleton(CSkEntity& skeleton);
    void ForgetAnimation();
    bool ReadEmbeddedAnimation(ISkStream& stream);
    bool Start();

    CSkEntity* m_skeleton = nullptr;
    SkSubscription m_onSkeletonDisposed;
    SkWeakRef<CSkAnimationInterpolator> m_interpolator;
    bool m_started = false;
    SkRef<CSkAnimation> m_keyFrameAnimation;
    SkRef<CSkAnimation_GR2> m_gr2Animation;
    bool m_embedded = false;
    std::string m_animationName;
    float m_fadeIn = 0.0f;
    float m_fadeOut = 0.0f;
    float m_speed = 1.0f;
    std::int32_t m_channelKey;
    float m_speedScale = 1.0f;
};
