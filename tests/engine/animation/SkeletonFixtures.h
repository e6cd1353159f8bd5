#pragma once

#include "sample/models/Rig.h"

/// In the data's convention: counter-clockwise, from x towards y.
inline CSkQuaternion TurnAboutZ(float degrees)
{
    return CSkQuaternion::FromAngleAxis(CSkVector3::UnitZ(), degrees * kPi / 180);
}

/// A track whose keys are spread over the duration.
inline Gr2TransformTrack Track(std::string bone, float duration, std::vector<CSkVector3> positions,
                               std::vector<CSkQuaternion> orientations = {{}})
{
    return {std::move(bone),
            0,
            sample::CurveThrough(orientations, duration),
            sample::CurveThrough(positions, duration),
            {}};
}

inline Gr2Animation AnimationOf(float duration, std::vector<Gr2TransformTrack> tracks)
{
    return {"test", duration, 0, 0, {{"group", {}, std::move(tracks)}}};
}
