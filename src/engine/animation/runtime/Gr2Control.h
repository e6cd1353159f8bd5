#pragma once

#include "engine/animation/runtime/Gr2Pose.h"

struct Gr2Animation;
struct Gr2TransformTrack;

/// The tidy value of a track at a time of its animation.
void Gr2SampleTrack(const Gr2TransformTrack& track, float time, float duration, Gr2Transform& result);

/// Plays animations on a model, one after another. The model must outlive it, and an animation its playing.
class Gr2Control {
public:
    explicit Gr2Control(const Gr2Model& model);

    /// Sets the clock to 0, and gives each bone the track of its name in the animation's first group. Without a group
    /// that is logged, and no bone has a track.
    void Begin(const Gr2Animation& animation);

    float Duration() const { return m_duration; }
    float Clock() const { return m_clock; }
    void SetClock(float seconds) { m_clock = seconds; }

    /// The pose at the clock's time, held at the first and the last beyond them. A bone without a track is at rest.
    void Sample(Gr2BoneList bones, Gr2LocalPose& result) const;

private:
    const Gr2Model* m_model;
    std::vector<const Gr2TransformTrack*> m_tracks;
    float m_duration = 0;
    float m_clock = 0;
};
