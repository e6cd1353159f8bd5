#include "engine/animation/AnimationGR2.h"

#include "engine/animation/HelperGR2.h"
#include "engine/animation/runtime/Gr2Control.h"
#include "engine/core/ChunkWriter.h"

#include <algorithm>

namespace {

constexpr std::int32_t kVersion = 1;

} // namespace

bool CSkAnimation_GR2::SerializeFrom(ISkStream& stream)
{
    SkChunkReader in(stream);
    in.Header(kClassGuid);
    in.BaseChunk(*this);
    const auto storedValue = in.Read<float>();
    auto file = SkGR2_ReadEmbeddedAnimation(in);
    if (!in.Ok())
        return false;

    m_storedValue = storedValue;
    m_file = std::move(file);
    return true;
}

bool CSkAnimation_GR2::SerializeTo(ISkStream& stream) const
{
    SkChunkWriter out(stream);
    out.Header(kClassGuid, kVersion).BaseChunk(*this).Write(m_storedValue);
    SkGR2_WriteEmbeddedAnimation(out, m_file.get());
    return out.Ok();
}

const Gr2Animation* CSkAnimation_GR2::GetAnimation() const
{
    return m_file ? &m_file->animation : nullptr;
}

float CSkAnimation_GR2::GetDuration() const
{
    return m_file ? m_file->animation.duration : 0.0f;
}

bool CSkAnimationInterpolator_GR2::SetAnimation(CSkAnimation_GR2* animation)
{
    if (!animation)
        return false;
    m_animation = animation;
    m_duration = animation->GetDuration();
    return true;
}

bool CSkAnimationInterpolator_GR2::Sample(float time, CSkVector3& position, CSkQuaternion& rotation,
                                          CSkVector3& scale) const
{
    const Gr2Animation* animation = m_animation ? m_animation->GetAnimation() : nullptr;
    if (!animation || animation->trackGroups.empty() || animation->trackGroups.front().transformTracks.empty())
        return false;

    if (!(m_duration > 0))
        time = 0;
    else
        time = m_loopMode >= 0 ? std::fmod(time, m_duration) : std::clamp(time, 0.0f, m_duration);

    Gr2Transform transform;
    Gr2SampleTrack(animation->trackGroups.front().transformTracks.front(), time, m_duration, transform);
    position = Gr2PositionOf(transform);
    rotation = Gr2OrientationOf(transform).Conjugate();
    scale = {transform.scaleShear[0], transform.scaleShear[4], transform.scaleShear[8]};
    return true;
}
