#include "engine/animation/controllers/HierarchyController.h"

#include "engine/animation/AnimationGR2.h"
#include "engine/animation/FrameHierarchy.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/resources/ResourceManager.h"

SK_OBJECT_MODULE(CSkObjectModule_Controller_Hierarchy, CSkController_Hierarchy);

namespace {

constexpr std::int32_t kVersion = 2;
constexpr std::int32_t kVersionWithoutSpeed = 1;

} // namespace

CSkController_Hierarchy::CSkController_Hierarchy() : m_channelKey(CSkHierarchy_GR2::kBaseChannel) {}

CSkController_Hierarchy::~CSkController_Hierarchy() = default;

void CSkController_Hierarchy::CopyTo(CSkController_Hierarchy& copy)
{
    copy.m_embedded = m_embedded;
    copy.m_animationName = m_animationName;
    copy.m_keyFrameAnimation = m_keyFrameAnimation;
    copy.m_gr2Animation = m_gr2Animation;
    copy.SetFades(m_fadeIn, m_fadeOut);
    copy.m_speed = m_speed;
}

bool CSkController_Hierarchy::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (!in.BaseChunk(*this) || (version != kVersion && version != kVersionWithoutSpeed))
        return in.Ok();

    ForgetAnimation();
    if (in.Flag())
        m_embedded = in.Require(ReadEmbeddedAnimation(stream));
    else
        m_animationName = in.String();
    m_fadeIn = in.Read<float>();
    m_fadeOut = in.Read<float>();
    if (version != kVersionWithoutSpeed)
        m_speed = in.Read<float>();
    return in.Ok();
}

/// Nothing says which kind follows, but only a GR2 animation starts with its class GUID.
bool CSkController_Hierarchy::ReadEmbeddedAnimation(ISkStream& stream)
{
    const auto start = static_cast<std::int64_t>(stream.GetPosition());
    if (const auto animation = SkNew<CSkAnimation_GR2>(); animation->SerializeFrom(stream)) {
        m_gr2Animation = animation;
        return true;
    }
    if (stream.Seek(start, SkSeekOrigin::Begin) == SkStreamResult::Ok)
        m_keyFrameAnimation = CSkAnimation::Read(stream);
    return m_keyFrameAnimation != nullptr;
}

bool CSkController_Hierarchy::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Flag(m_embedded);
    if (!m_embedded)
        out.String(m_animationName);
    else if (m_gr2Animation)
        out.Object(*m_gr2Animation);
    else if (!out.Ok() || !m_keyFrameAnimation->Write(stream))
        out.Fail();
    return out.Write(m_fadeIn).Write(m_fadeOut).Write(m_speed).Ok();
}

void CSkController_Hierarchy::ForgetAnimation()
{
    m_embedded = false;
    m_animationName.clear();
    m_keyFrameAnimation.Reset();
    m_gr2Animation.Reset();
}

void CSkController_Hierarchy::SetAnimationName(std::string_view name)
{
    std::string copy(name); // it may be the present name
    ForgetAnimation();
    m_animationName = std::move(copy);
}

void CSkController_Hierarchy::SetAnimation(CSkAnimation& animation)
{
    const SkRef<CSkAnimation> held = &animation;
    ForgetAnimation();
    m_embedded = true;
    m_keyFrameAnimation = held;
    m_duration = animation.GetDuration();
}

void CSkController_Hierarchy::SetAnimation(CSkAnimation_GR2& animation)
{
    const SkRef<CSkAnimation_GR2> held = &animation;
    ForgetAnimation();
    m_embedded = true;
    m_gr2Animation = held;
    m_duration = animation.GetDuration();
}

bool CSkController_Hierarchy::ResolveAnimation()
{
    if (m_keyFrameAnimation || m_gr2Animation)
        return true;
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    if (m_animationName.empty() || !resources)
        return false;

    m_gr2Animation = resources->LoadAnimationGR2(m_animationName);
    if (m_gr2Animation) {
        m_duration = m_gr2Animation->GetDuration();
        return true;
    }
    m_keyFrameAnimation = resources->LoadAnimation(m_animationName);
    if (m_keyFrameAnimation)
        m_duration = m_keyFrameAnimation->GetDuration();
    return m_keyFrameAnimation != nullptr;
}

float CSkController_Hierarchy::GetDuration() const
{
    // Loading only finds out what the duration has been all along.
    const_cast<CSkController_Hierarchy*>(this)->ResolveAnimation();
    return m_duration;
}

void CSkController_Hierarchy::SetFades(float fadeIn, float fadeOut)
{
    m_fadeIn = fadeIn;
    m_fadeOut = fadeOut;
}

ISkObject* CSkController_Hierarchy::GetTarget() const
{
    if (m_interpolator)
        return m_interpolator.Get();
    return m_skeleton;
}

bool CSkController_Hierarchy::SetTarget(ISkObject* target)
{
    if (!target)
        return false;

    const SkType& type = target->GetClassType();
    if (type == CSkFrameHierarchy::kType) {
        auto& hierarchy = static_cast<CSkFrameHierarchy&>(*target);
        BindSkeleton(hierarchy);
        m_interpolator = &hierarchy.GetInterpolator();
    } else if (type == CSkAnimationInterpolator::kType) {
        m_interpolator = static_cast<CSkAnimationInterpolator*>(target);
    } else if (type == CSkHierarchy_GR2::kType) {
        BindSkeleton(static_cast<CSkHierarchy_GR2&>(*target));
    } else {
        return false;
    }
    return true;
}

void CSkController_Hierarchy::BindSkeleton(CSkEntity& skeleton)
{
    m_skeleton = &skeleton;
    m_onSkeletonDisposed = skeleton.GetDisposeEvent().Subscribe([this] {
        m_skeleton = nullptr;
        m_interpolator = nullptr;
        ForgetAnimation();
    });
}

bool CSkController_Hierarchy::Update(float seconds)
{
    if (ResolveAnimation() && IsEnabled() && !m_started)
        m_started = Start();
    return Super::Update(seconds);
}

bool CSkController_Hierarchy::Start()
{
    if (m_keyFrameAnimation) {
        if (!m_interpolator)
            return false;
        m_interpolator->AddAnimation(*m_keyFrameAnimation, m_startTime, m_fadeIn, m_fadeOut, m_loopTime);
        return true;
    }
    auto* skeleton = SkCast<CSkHierarchy_GR2>(m_skeleton);
    const float loopGap = m_speed != 0.0f ? m_loopTime / m_speed : m_loopTime;
    return skeleton && skeleton->PlayAnimation(m_channelKey, *m_gr2Animation, loopGap, m_speed * m_speedScale);
}

void CSkController_Hierarchy::ApplySpeed()
{
    if (auto* skeleton = SkCast<CSkHierarchy_GR2>(m_skeleton))
        skeleton->SetChannelSpeed(m_channelKey, m_speed * m_speedScale);
}
