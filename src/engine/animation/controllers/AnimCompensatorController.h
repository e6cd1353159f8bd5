#pragma once

#include "engine/controllers/Controller.h"

class CSkAnimationInterpolator;
class CSkFrameHierarchy;

/// Where two interpolators pose one frame hierarchy, turns a frame by a share of what its parents differ by between
/// the two: an upper body keeps facing the way that its own motion has it while the legs run. It acts whenever the
/// hierarchy updates, and never expires.
class CSkController_AnimCompensator : public ISkEntity_Controller {
public:
    SK_CLASS(CSkController_AnimCompensator, ISkEntity_Controller);
    SK_CLASS_GUID("9091F5B2-4BEC-AD0C-A7C8-52BA676305DF");

    CSkController_AnimCompensator();

    bool IsStreamed() const override { return false; }

    ISkObject* GetTarget() const override;
    /// Ignores anything but a frame hierarchy, and answers true all the same.
    bool SetTarget(ISkObject* target) override;

    /// The difference is taken from `first` to `second`. False without a target, or when that has no such frame.
    bool Bind(CSkAnimationInterpolator& first, CSkAnimationInterpolator& second, std::int32_t frameKey, float factor);

protected:
    ~CSkController_AnimCompensator() override;

private:
    void OnTargetDispose();
    void OnTargetUpdate();

    std::int32_t m_frameIndex = -1;
    float m_factor = 0.0f;
    CSkFrameHierarchy* m_target = nullptr;
    SkSubscription m_onTargetDispose;
    SkSubscription m_onTargetUpdate;
    SkRef<CSkAnimationInterpolator> m_first;
    SkRef<CSkAnimationInterpolator> m_second;
};
