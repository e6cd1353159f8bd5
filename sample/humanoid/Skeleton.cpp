#include "sample/humanoid/Skeleton.h"

#include "engine/animation/HelperGR2.h"

namespace sample::humanoid {

namespace {

constexpr CSkVector3 kUp = CSkVector3::UnitY();
constexpr CSkVector3 kLeftArm(0.24f, -1, 0);
constexpr CSkVector3 kRightArm(-0.24f, -1, 0);

constexpr std::array<Joint, kBoneCount> kJoints = {{
    {"bone_Root", kGr2NoBone, {}, CSkVector3::UnitX()},
    {"Bip01", kRoot, {0, 8.2f, 0}, kUp},
    {"Bip01 Pelvis", kHips, {0, 8.2f, 0}, kUp},
    {"Bip01 Spine", kPelvis, {0, 9.0f, 0}, kUp},
    {"Bip01 Spine1", kSpine, {0, 10.1f, 0}, kUp},
    {"Bip01 Spine2", kSpine1, {0, 11.4f, 0}, kUp},
    {"Bip01 Neck", kSpine2, {0, 13.2f, 0}, kUp},
    {"Bip01 Head", kNeck, {0, 14.1f, 0}, kUp},
    {"Bip01 L UpperArm", kSpine2, {1.95f, 12.4f, 0}, kLeftArm},
    {"Bip01 L Forearm", kLeftUpperArm, {2.5f, 10.1f, 0}, kLeftArm},
    {"Bip01 L Hand", kLeftForearm, {3.0f, 8.0f, 0}, kLeftArm},
    {"Bip01 L Thigh", kPelvis, {0.9f, 7.9f, 0}, -kUp},
    {"Bip01 L Calf", kLeftThigh, {0.9f, 4.5f, 0}, -kUp},
    {"Bip01 L Foot", kLeftCalf, {0.9f, 1.1f, 0}, -kUp},
    {"Bip01 R UpperArm", kSpine2, {-1.95f, 12.4f, 0}, kRightArm},
    {"Bip01 R Forearm", kRightUpperArm, {-2.5f, 10.1f, 0}, kRightArm},
    {"Bip01 R Hand", kRightForearm, {-3.0f, 8.0f, 0}, kRightArm},
    {"Bip01 R Thigh", kPelvis, {-0.9f, 7.9f, 0}, -kUp},
    {"Bip01 R Calf", kRightThigh, {-0.9f, 4.5f, 0}, -kUp},
    {"Bip01 R Foot", kRightCalf, {-0.9f, 1.1f, 0}, -kUp},
}};

struct AttachPoint {
    const char* name;
    Bone bone;
    CSkVector3 position;
    CSkVector3 up = kUp; ///< Where the y axis of an attachment points.
};

constexpr CSkVector3 kForward(0, 0, -1);

constexpr AttachPoint kAttachPoints[] = {
    {"p_down", kRoot, {}},
    {"p_name_title", kRoot, {0, 20, 0}},
    {"p_top", kHead, {0, 18.2f, 0}},
    {"p_mouth", kHead, {0, 14.7f, -1.6f}},
    {"p_hit_point01", kSpine2, {0, 11.8f, -1.2f}},
    {"p_hit_point02", kSpine, {0, 9.4f, -1.1f}},
    {"p_shoot", kSpine2, {0, 12, -3}},
    {"p_back_sword", kSpine2, {-1.6f, 13.4f, 1.5f}, {0.5f, -1, 0}},
    {"p_back_staff", kSpine2, {0, 11, 1.6f}, {0.5f, 1, 0}},
    {"p_back_shield", kSpine2, {0, 11.2f, 1.9f}},
    {"p_back_bow", kSpine2, {0, 11, 1.6f}, {-0.5f, 1, 0}},
    {"p_back_gun", kSpine2, {0, 11, 1.6f}, {0.5f, -1, 0}},
    {"p_hand_shield", kLeftForearm, {3.4f, 9, 0}},
    {"p_left_hand", kLeftHand, {3.15f, 7.3f, 0}},
    {"p_right_hand", kRightHand, {-3.15f, 7.3f, 0}},
    {"p_left_weapon", kLeftHand, {3.15f, 7.3f, 0}, kForward},
    {"p_right_weapon", kRightHand, {-3.15f, 7.3f, 0}, kForward},
    {"p_left_foot", kLeftFoot, {0.9f, 0, -0.4f}},
    {"p_right_foot", kRightFoot, {-0.9f, 0, -0.4f}},
    {"effect01", kHead, {0, 15.7f, 0}},
    {"effect02", kSpine2, {0, 11.8f, 0}},
    {"effect03", kPelvis, {0, 8.2f, 0}},
};

} // namespace

CSkQuaternion Joint::Orientation() const
{
    return CSkQuaternion::FromAngleAxis(CSkVector3::UnitZ(), std::atan2(direction.y, direction.x));
}

const Joint& JointOf(Bone bone)
{
    return kJoints[bone];
}

Rig MakeRig()
{
    Rig rig;
    rig.skeleton.name = "humanoid";
    const auto addBone = [&](const char* name, int parent, const Gr2Transform& placement) {
        return rig.AddBone(name, parent, Gr2Inverse(SkGR2_GetBoneRestTransform(rig.skeleton, parent)) * placement);
    };

    for (const Joint& joint : kJoints)
        addBone(joint.name, joint.parent, Gr2MakeTransform(joint.position, joint.Orientation()));
    for (const AttachPoint& point : kAttachPoints) {
        const CSkQuaternion orientation = CSkQuaternion().SetRotationArc(point.up, kUp).Conjugate();
        rig.links.push_back(
            {point.name, addBone(point.name, point.bone, Gr2MakeTransform(point.position, orientation))});
    }
    return rig;
}

} // namespace sample::humanoid
