#pragma once

// The humanoid stands on the origin, is 18 units tall and faces -z. Its left is +x.

#include "sample/models/Rig.h"

namespace sample::humanoid {

/// The bones that move. After them comes one for each attach point.
enum Bone : std::uint16_t {
    kRoot, ///< Stays on the ground.
    kHips,
    kPelvis,
    kSpine,
    kSpine1,
    kSpine2,
    kNeck,
    kHead,
    kLeftUpperArm,
    kLeftForearm,
    kLeftHand,
    kLeftThigh,
    kLeftCalf,
    kLeftFoot,
    kRightUpperArm,
    kRightForearm,
    kRightHand,
    kRightThigh,
    kRightCalf,
    kRightFoot,
    kBoneCount,
};

/// The right bone for a left one; any other bone itself.
constexpr Bone Opposite(Bone bone)
{
    return bone >= kLeftUpperArm && bone <= kLeftFoot ? Bone(bone + kRightUpperArm - kLeftUpperArm) : bone;
}

/// A bone in the bind pose, in the model's space.
struct Joint {
    /// Carries x along the bone, as the game's body shaping expects. In the data's convention.
    CSkQuaternion Orientation() const;

    const char* name;
    int parent;
    CSkVector3 position;
    CSkVector3 direction;
};

const Joint& JointOf(Bone bone);

/// With a link frame for each of the game's attach points. What hangs from a weapon point has its grip at the origin
/// and its blade along y.
Rig MakeRig();

} // namespace sample::humanoid
