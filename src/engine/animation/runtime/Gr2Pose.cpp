#include "engine/animation/runtime/Gr2Pose.h"

Gr2LocalPose Gr2NewRestPose(const Gr2Model& model)
{
    return {model.RestPose().begin(), model.RestPose().end()};
}

void Gr2CopyPose(const Gr2LocalPose& source, Gr2BoneList bones, Gr2LocalPose& result)
{
    for (const int bone : bones)
        result[bone] = source[bone];
}

Gr2Transform Gr2ModelSpaceTransform(const Gr2Model& model, std::span<const Gr2Transform> pose, int bone)
{
    Gr2Transform product;
    for (; bone != kGr2NoBone; bone = model.ParentOf(bone))
        product = pose[bone] * product;
    return product;
}

Gr2WorldPose::Gr2WorldPose(std::size_t boneCount) : world(boneCount, CSkMatrix4x4::Identity()), skinning(world) {}

void Gr2WorldPose::Build(const Gr2Model& model, const Gr2LocalPose& pose, Gr2BoneList bones)
{
    for (const int bone : bones) {
        CSkMatrix4x4 matrix = Gr2CompositeMatrix(pose[bone]);
        if (const int parent = model.ParentOf(bone); parent != kGr2NoBone)
            matrix *= world[parent];
        world[bone] = matrix;
        skinning[bone] = model.Skeleton().bones[bone].inverseWorld * matrix;
    }
}
