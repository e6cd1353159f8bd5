#pragma once

// Poses are sized when they are made. Nothing that fills one allocates, and bones outside the list keep their values.

#include "engine/animation/runtime/Gr2Skeleton.h"

/// Each bone's tidy transform relative to its parent.
using Gr2LocalPose = std::vector<Gr2Transform>;

Gr2LocalPose Gr2NewRestPose(const Gr2Model& model);
void Gr2CopyPose(const Gr2LocalPose& source, Gr2BoneList bones, Gr2LocalPose& result);

/// The product of the local transforms from the bone up to its root. The identity for kGr2NoBone.
Gr2Transform Gr2ModelSpaceTransform(const Gr2Model& model, std::span<const Gr2Transform> pose, int bone);

/// Where the bones are in the model's space. Every matrix starts as the identity.
struct Gr2WorldPose {
    explicit Gr2WorldPose(std::size_t boneCount = 0);

    void Build(const Gr2Model& model, const Gr2LocalPose& pose, Gr2BoneList bones);

    std::vector<CSkMatrix4x4> world;    ///< From the bone's own space.
    std::vector<CSkMatrix4x4> skinning; ///< From the bind pose.
};
