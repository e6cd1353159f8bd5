#include "engine/animation/controllers/AnimCompensatorController.h"

#include "engine/animation/FrameHierarchy.h"

#include <limits>

CSkController_AnimCompensator::CSkController_AnimCompensator()
{
    m_duration = std::numeric_limits<float>::max();
}

CSkController_AnimCompensator::~CSkController_AnimCompensator() = default;

ISkObject* CSkController_AnimCompensator::GetTarget() const
{
    return m_target;
}

bool CSkController_AnimCompensator::SetTarget(ISkObject* target)
{
    if (auto* hierarchy = SkCast<CSkFrameHierarchy>(target)) {
        m_target = hierarchy;
        m_onTargetDispose = hierarchy->GetDisposeEvent().Subscribe([this] { OnTargetDispose(); });
        m_onTargetUpdate = hierarchy->GetUpdateEvent().Subscribe([this] { OnTargetUpdate(); });
    }
    return true;
}

bool CSkController_AnimCompensator::Bind(CSkAnimationInterpolator& first, CSkAnimationInterpolator& second,
                                         std::int32_t frameKey, float factor)
{
    m_frameIndex = m_target ? m_target->FindFrameIndex(frameKey) : -1;
    m_factor = factor;
    const bool found = m_frameIndex >= 0;
    m_first = found ? &first : nullptr;
    m_second = found ? &second : nullptr;
    return found;
}

void CSkController_AnimCompensator::OnTargetDispose()
{
    m_target = nullptr;
    m_first.Reset();
    m_second.Reset();
}

void CSkController_AnimCompensator::OnTargetUpdate()
{
    if (!m_first)
        return;

    const CSkMatrix4x4 first = SkEntity_GetFrameParentTransform(m_frameIndex, *m_target, *m_first);
    const CSkMatrix4x4 second = SkEntity_GetFrameParentTransform(m_frameIndex, *m_target, *m_second);
    const std::optional<SkDecomposition> difference = (second * first.GetInverse()).Decompose();
    // A parent that is scaled to nothing has no inverse.
    if (!difference || !difference->rotation.IsFinite())
        return;

    const CSkVector3 angles = difference->rotation * m_factor;
    m_target->GetInterpolator().RotateTrack(static_cast<std::size_t>(m_frameIndex),
                                            CSkQuaternion().SetFromEulerAngles(angles.x, angles.y, angles.z));
}
