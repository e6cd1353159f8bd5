#include "sample/humanoid/Pose.h"

#include "sample/humanoid/Skeleton.h"

#include <algorithm>
#include <bit>

namespace sample::humanoid {

namespace {

constexpr float kFramesPerSecond = 30;

using Values = std::array<float, sizeof(Pose) / sizeof(float)>;
/// How each bone has turned against its parent, about the axes of the bind pose. In the data's convention, in which a
/// product applies its right side first.
using Turns = std::array<CSkQuaternion, kBoneCount>;

enum Side { kRight = -1, kLeft = 1 };

Bone OnSide(Bone left, Side side)
{
    return side == kLeft ? left : Opposite(left);
}

CSkQuaternion About(const CSkVector3& axis, float degrees)
{
    return CSkQuaternion::FromAngleAxis(axis, degrees * kPi / 180);
}

CSkQuaternion Rotation(const Turn& turn, float share = 1)
{
    return About(CSkVector3::UnitY(), turn.right * share) * About(CSkVector3::UnitX(), -turn.bow * share) *
           About(CSkVector3::UnitZ(), turn.tilt * share);
}

CSkVector3 Offset(const Shift& shift)
{
    return {-shift.right, shift.up, -shift.ahead};
}

void PoseArm(Turns& turns, const Arm& arm, Side side)
{
    const float outwards = static_cast<float>(side);
    const CSkVector3 along = JointOf(OnSide(kLeftUpperArm, side)).direction.Normalized();
    const CSkVector3 hinge(-along.y, along.x, 0);
    turns[OnSide(kLeftUpperArm, side)] = About(CSkVector3::UnitX(), arm.swing) *
                                         About(CSkVector3::UnitZ(), arm.spread * outwards) *
                                         About(along, arm.twist * outwards);
    turns[OnSide(kLeftForearm, side)] = About(hinge, arm.elbow);
    turns[OnSide(kLeftHand, side)] = About(hinge, arm.wrist);
}

/// Thigh and calf are equally long, so the knee stands over the middle between the hip and the ankle.
void PoseLeg(Turns& turns, const Pose& pose, const Foot& foot, Side side)
{
    const float outwards = static_cast<float>(side);
    const CSkVector3 hip = JointOf(OnSide(kLeftThigh, side)).position;
    const CSkVector3 ankle = JointOf(OnSide(kLeftFoot, side)).position;
    const CSkVector3 pivot = JointOf(kHips).position;

    // To the engine the hips' quaternion is the opposite turn, which takes the target into their frame.
    const CSkVector3 target = ankle + CSkVector3(foot.out * outwards, foot.lift, -foot.ahead);
    const CSkVector3 reach = turns[kHips].TransformVector(target - Offset(pose.shift) - pivot) - (hip - pivot);
    const float bend = SkMath_Acos(reach.Magnitude() / (hip - ankle).Magnitude()) * 180 / kPi;

    const CSkQuaternion splay = About(CSkVector3::UnitY(), -foot.toesOut * outwards);
    const CSkQuaternion aim = CSkQuaternion().SetRotationArc(reach, ankle - hip).Conjugate();
    const CSkQuaternion thigh = aim * splay * About(CSkVector3::UnitX(), bend);
    const CSkQuaternion calf = About(CSkVector3::UnitX(), -2 * bend);
    turns[OnSide(kLeftThigh, side)] = thigh;
    turns[OnSide(kLeftCalf, side)] = calf;
    turns[OnSide(kLeftFoot, side)] =
        (turns[kHips] * thigh * calf).Conjugate() * splay * About(CSkVector3::UnitX(), foot.toesUp);
}

Turns TurnsOf(const Pose& pose)
{
    Turns turns;
    turns[kHips] = Rotation(pose.hips);
    turns[kSpine] = turns[kSpine1] = turns[kSpine2] = Rotation(pose.chest, 1.0f / 3);
    turns[kNeck] = turns[kHead] = Rotation(pose.head, 0.5f);
    PoseArm(turns, pose.leftArm, kLeft);
    PoseArm(turns, pose.rightArm, kRight);
    PoseLeg(turns, pose, pose.leftFoot, kLeft);
    PoseLeg(turns, pose, pose.rightFoot, kRight);
    return turns;
}

float ValueOf(const Key& key, std::size_t value)
{
    return std::bit_cast<Values>(key.pose)[value];
}

/// The harmonic mean of the slopes on both sides, and level where the value turns round or comes to rest.
float SlopeAt(std::span<const Key> keys, std::size_t key, std::size_t value, bool loops)
{
    const std::size_t spans = keys.size() - 1;
    if (!loops && (key == 0 || key == spans))
        return 0;
    const auto slope = [&](std::size_t span) {
        return (ValueOf(keys[span + 1], value) - ValueOf(keys[span], value)) / (keys[span + 1].time - keys[span].time);
    };
    const float before = slope((key + spans - 1) % spans);
    const float after = slope(key % spans);
    return before * after > 0 ? 2 * before * after / (before + after) : 0;
}

Pose PoseAt(std::span<const Key> keys, float time, bool loops)
{
    std::size_t span = 0;
    while (span + 2 < keys.size() && time > keys[span + 1].time)
        ++span;
    const float length = keys[span + 1].time - keys[span].time;
    const float t = (time - keys[span].time) / length;

    Values values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const float drift = SlopeAt(keys, span, i, loops) * (1 - t) - SlopeAt(keys, span + 1, i, loops) * t;
        values[i] = SkMath_Lerp(ValueOf(keys[span], i), ValueOf(keys[span + 1], i), t * t * (3 - 2 * t)) +
                    drift * length * t * (1 - t);
    }
    return std::bit_cast<Pose>(values);
}

} // namespace

Pose Pose::Mirrored() const
{
    const auto mirrored = [](const Turn& turn) { return Turn{turn.bow, -turn.right, -turn.tilt}; };
    return {{shift.ahead, shift.up, -shift.right},
            mirrored(hips),
            mirrored(chest),
            mirrored(head),
            rightArm,
            leftArm,
            rightFoot,
            leftFoot};
}

Gr2Animation Animate(std::string_view name, std::span<const Key> keys, bool loops)
{
    const float duration = keys.back().time;
    const int steps = static_cast<int>(std::lround(duration * kFramesPerSecond));
    const Gr2Skeleton skeleton = MakeRig().skeleton;

    std::array<std::vector<CSkQuaternion>, kBoneCount> orientations;
    std::array<std::vector<CSkVector3>, kBoneCount> positions;
    for (int step = 0; step <= steps; ++step) {
        const Pose pose = PoseAt(keys, duration * static_cast<float>(step) / static_cast<float>(steps), loops);
        const Turns turns = TurnsOf(pose);
        for (int bone = kHips; bone < kBoneCount; ++bone) {
            const Joint& joint = JointOf(Bone(bone));
            orientations[bone].push_back(JointOf(Bone(joint.parent)).Orientation().Conjugate() * turns[bone] *
                                         joint.Orientation());
        }
        positions[kHips].push_back(JointOf(kHips).position + Offset(pose.shift));
    }

    Gr2TrackGroup group;
    group.name = skeleton.name;
    for (int bone = kHips; bone < kBoneCount; ++bone) {
        if (positions[bone].empty())
            positions[bone].push_back(Gr2PositionOf(skeleton.bones[bone].localTransform));
        group.transformTracks.push_back({skeleton.bones[bone].name,
                                         0,
                                         CurveThrough(orientations[bone], duration),
                                         CurveThrough(positions[bone], duration),
                                         {}});
    }
    return {std::string(name), duration, 1 / kFramesPerSecond, 1, {std::move(group)}};
}

} // namespace sample::humanoid
