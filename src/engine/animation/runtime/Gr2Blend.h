#pragma once

#include "engine/animation/runtime/Gr2Pose.h"

/// How much each bone takes part in a blend.
using Gr2TrackMask = std::vector<float>;

/// One input of a weighted blend.
struct Gr2BlendLayer {
    const Gr2LocalPose* pose = nullptr;
    const Gr2TrackMask* mask = nullptr;
    float weight = 0;
};

/// Moves `pose` towards `other`, which it reaches at weight 1.
void Gr2CrossFade(Gr2LocalPose& pose, const Gr2LocalPose& other, float weight, Gr2BoneList bones);

/// Gives each bone the weighted mean of the layers. Where their weights add up to less than `fillThreshold`, which must
/// be above 0, the rest pose makes up the difference.
void Gr2WeightedBlend(const Gr2Model& model, std::span<const Gr2BlendLayer> layers, float fillThreshold,
                      Gr2BoneList bones, Gr2LocalPose& result);
