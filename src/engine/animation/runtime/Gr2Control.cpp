#include "engine/animation/runtime/Gr2Control.h"

#include "engine/gr2/Gr2AnimationData.h"
#include "engine/gr2/Gr2Log.h"

#include <algorithm>

void Gr2SampleTrack(const Gr2TransformTrack& track, float time, float duration, Gr2Transform& result)
{
    const Gr2SampleContext context{time, duration};
    const auto sample = [&](const Gr2Curve& curve, std::span<float> part, std::uint32_t flag) {
        if (!curve.IsIdentity() && curve.Sample(context, part, {}, flag == Gr2Transform::kHasOrientation))
            result.flags |= flag;
    };
    result = {};
    sample(track.positionCurve, result.position, Gr2Transform::kHasPosition);
    sample(track.orientationCurve, result.orientation, Gr2Transform::kHasOrientation);
    sample(track.scaleShearCurve, result.scaleShear, Gr2Transform::kHasScaleShear);
}

Gr2Control::Gr2Control(const Gr2Model& model) : m_model(&model), m_tracks(model.BoneCount()) {}

void Gr2Control::Begin(const Gr2Animation& animation)
{
    m_clock = 0;
    m_duration = animation.duration > 0 ? animation.duration : 0;
    std::ranges::fill(m_tracks, nullptr);
    if (animation.trackGroups.empty()) {
        Gr2Log("TrackGroupIndex %d is out of range [0, %d)", 0, 0);
        return;
    }

    // Tracks mostly come in the order of their bones.
    int previous = kGr2NoBone;
    for (const Gr2TransformTrack& track : animation.trackGroups.front().transformTracks) {
        if (const int bone = m_model->Skeleton().FindBone(track.name, previous + 1); bone != kGr2NoBone) {
            m_tracks[bone] = &track;
            previous = bone;
        }
    }
}

void Gr2Control::Sample(Gr2BoneList bones, Gr2LocalPose& result) const
{
    const float time = m_clock > 0 ? std::min(m_clock, m_duration) : 0;
    for (const int bone : bones) {
        if (const Gr2TransformTrack* track = m_tracks[bone])
            Gr2SampleTrack(*track, time, m_duration, result[bone]);
        else
            result[bone] = m_model->RestPose()[bone];
    }
}
