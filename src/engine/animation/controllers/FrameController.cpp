#include "engine/animation/controllers/FrameController.h"

#include "engine/animation/AnimationInterpolator.h"
#include "engine/core/ChunkWriter.h"
#include "engine/core/ObjectFactory.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>

SK_OBJECT_MODULE(CSkObjectModule_Controller_Frame, CSkController_Frame);

namespace {

constexpr std::int32_t kVersion = 1;
constexpr std::size_t kPoseTrackCount = 1;

} // namespace

CSkController_Frame::CSkController_Frame() = default;

CSkController_Frame::~CSkController_Frame() = default;

void CSkController_Frame::CopyTo(CSkController_Frame& copy)
{
    copy.m_animationLoopTime = m_animationLoopTime;
    copy.m_fadeTime = m_fadeTime;
}

bool CSkController_Frame::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    const std::int32_t version = in.AnyHeader();
    if (in.BaseChunk(*this) && version == kVersion) {
        m_animationLoopTime = in.Read<float>();
        m_fadeTime = in.Read<float>();
        ReadTracks(in);
    }
    return in.Ok();
}

bool CSkController_Frame::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    WriteTracks(out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_animationLoopTime).Write(m_fadeTime));
    return out.Ok();
}

bool CSkController_Frame::SetTarget(ISkObject* target)
{
    if (!BindTarget(m_target, target))
        return false;
    m_current = SkNew<CSkAnimationInterpolator>(kPoseTrackCount);
    m_incoming = SkNew<CSkAnimationInterpolator>(kPoseTrackCount);
    m_playingKey.Reset();
    return true;
}

bool CSkController_Frame::Update(float seconds)
{
    if (const std::optional<float> time = GetTrackTime(); time && m_target) {
        if (const std::string& name = m_animationNames.GetValueAt(*time); m_playingKey.Advance(name))
            Play(name);
        AdvancePose(seconds);
        const SkKeyFrame& pose = m_current->GetPose().front();
        m_target->SetLocalTransform(SkMath_MaxComponent(pose.scale), pose.rotation, pose.translation);
    }
    return Super::Update(seconds);
}

void CSkController_Frame::Play(std::string_view name)
{
    ISkEngine_ResourceManager* resources = ISkEngine_ResourceManager::GetInstance();
    const SkRef<CSkAnimation> animation = resources ? resources->LoadAnimation(name) : nullptr;
    if (!animation)
        return;

    // In the middle of a fade, the animation that was fading out makes room.
    if (m_current->HasAnimations() && m_incoming->HasAnimations())
        std::swap(m_current, m_incoming);
    CSkAnimationInterpolator& player = m_current->HasAnimations() ? *m_incoming : *m_current;
    player.BeginBlend(0.0f);
    player.AddAnimation(*animation, 0.0f, 0.0f, 0.0f, m_animationLoopTime);
    m_fadeRemaining = m_fadeTime;
}

void CSkController_Frame::AdvancePose(float seconds)
{
    m_fadeRemaining -= seconds;
    m_current->Advance(seconds);
    if (!m_incoming->HasAnimations())
        return;

    m_incoming->Advance(seconds);
    if (m_fadeRemaining > 0.0f && m_fadeTime > 0.0f) {
        const float weight = std::min(1.0f, 1.0f - m_fadeRemaining / m_fadeTime);
        m_current->BlendFrom(*m_incoming, CSkAnimationInterpolator::kAllGroups, weight);
    } else {
        std::swap(m_current, m_incoming);
        m_incoming->BeginBlend(0.0f);
        m_fadeRemaining = 0.0f;
    }
}
