#include "sample/creature/Creature.h"

#include "engine/animation/ACTMotion.h"
#include "engine/animation/ACTTemplateNode.h"
#include "engine/animation/MotionSettings.h"
#include "engine/animation/controllers/HierarchyController.h"
#include "engine/animation/runtime/Gr2TransformMath.h"
#include "engine/controllers/EventTriggerController.h"
#include "engine/scene/Model.h"
#include "sample/models/Materials.h"
#include "sample/models/Rig.h"
#include "sample/models/Shape.h"
#include "sample/package/PackageWriter.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace sample::creature {

namespace {

enum Bone : std::uint16_t { kRoot, kBody, kHead, kFrontLeft, kFrontRight, kBackLeft, kBackRight, kBoneCount };

struct Joint {
    const char* name;
    int parent;
    CSkVector3 position; ///< In the model's space; every bone starts unturned.
};

constexpr std::array<Joint, kBoneCount> kJoints = {{
    {"root", -1, {0, 0, 0}},
    {"body", kRoot, {0, 6, 0}},
    {"head", kBody, {0, 7, -7}},
    {"leg_fl", kBody, {-2.5f, 4, -4.5f}},
    {"leg_fr", kBody, {2.5f, 4, -4.5f}},
    {"leg_bl", kBody, {-2.5f, 4, 4.5f}},
    {"leg_br", kBody, {2.5f, 4, 4.5f}},
}};

constexpr float kFramesPerSecond = 30.0f;
constexpr std::uint32_t kTusks = 0xFFF0E8D0;

CSkVector3 LocalPosition(Bone bone)
{
    const Joint& joint = kJoints[bone];
    return joint.parent < 0 ? joint.position : joint.position - kJoints[joint.parent].position;
}

Rig MakeRig()
{
    Rig rig;
    rig.skeleton.name = "boar";
    for (std::size_t bone = 0; bone < kBoneCount; ++bone)
        rig.AddBone(kJoints[bone].name, kJoints[bone].parent, Gr2MakeTransform(LocalPosition(Bone(bone))));
    // Where its name and its health bar stand: over its back.
    rig.links.push_back({"p_name_title", rig.AddBone("p_name_title", kRoot, Gr2MakeTransform({0, 13, 0}))});
    // Where a rider sits on its back, and a second rider behind.
    rig.links.push_back({"p_mount01", rig.AddBone("p_mount01", kBody, Gr2MakeTransform({0, 2.5f, -1.5f}))});
    rig.links.push_back({"p_mount02", rig.AddBone("p_mount02", kBody, Gr2MakeTransform({0, 2.5f, 4}))});
    return rig;
}

Shape Body(std::uint32_t coat)
{
    Shape body = Shape::Box({6, 5, 11}).Moved({0, 6, 0}).Colored(coat).BoundTo(kBody);
    body += (Shape::Box({4, 3.5f, 4}).Colored(coat) + Shape::Cone(0.4f, 2, 6).Moved({1.2f, -1, -2}).Colored(kTusks))
                .Moved({0, 7, -7})
                .BoundTo(kHead);
    for (const Bone leg : {kFrontLeft, kFrontRight, kBackLeft, kBackRight}) {
        const CSkVector3 hip = kJoints[leg].position;
        body += Shape::Cylinder(0.8f, 4, 8).Moved({hip.x, 0, hip.z}).Colored(coat).BoundTo(leg);
    }
    return body;
}

/// The legs swing by `swing` degrees in pairs, and the body bobs by `bob`, `strides` times over the duration.
Gr2Animation Gait(std::string_view name, float duration, float swing, float bob, int strides, float fall = 0)
{
    const int steps = static_cast<int>(std::lround(duration * kFramesPerSecond));
    std::array<std::vector<CSkQuaternion>, kBoneCount> turns;
    std::array<std::vector<CSkVector3>, kBoneCount> places;
    for (int step = 0; step <= steps; ++step) {
        const float share = static_cast<float>(step) / static_cast<float>(steps);
        const float phase = 6.2831853f * static_cast<float>(strides) * share;
        const float degrees = swing * std::sin(phase);
        for (const Bone leg : {kFrontLeft, kBackRight})
            turns[leg].push_back(CSkQuaternion::FromAngleAxis(CSkVector3::UnitX(), degrees * 0.0174533f));
        for (const Bone leg : {kFrontRight, kBackLeft})
            turns[leg].push_back(CSkQuaternion::FromAngleAxis(CSkVector3::UnitX(), -degrees * 0.0174533f));
        // A fall tips the body onto its side.
        turns[kBody].push_back(CSkQuaternion::FromAngleAxis(CSkVector3::UnitZ(), fall * share * 0.0174533f));
        places[kBody].push_back(LocalPosition(kBody) + CSkVector3(0, bob * std::abs(std::sin(phase)), 0));
    }

    const Rig rig = MakeRig();
    Gr2TrackGroup group;
    group.name = rig.skeleton.name;
    for (std::size_t bone = 0; bone < kBoneCount; ++bone) {
        if (turns[bone].empty())
            turns[bone].push_back({});
        if (places[bone].empty())
            places[bone].push_back(LocalPosition(Bone(bone)));
        group.transformTracks.push_back(
            {kJoints[bone].name, 0, CurveThrough(turns[bone], duration), CurveThrough(places[bone], duration), {}});
    }
    return {std::string(name), duration, 1 / kFramesPerSecond, 1, {std::move(group)}};
}

struct Motion {
    std::string_view name;
    bool loops;
    Gr2Animation animation;
    /// When its bite lands, in seconds.
    std::optional<float> hit;
};

/// The game asks for one of several swings at random: the boar answers each with its bite.
constexpr std::string_view kBiteNames[] = {"unarmed_attack01", "unarmed_attack02", "unarmed_attack03",
                                           "unarmed_attack04", "unarmed_attack05", "unarmed_slow_attack01"};
constexpr std::int32_t kHitEvent = 1;

std::vector<Motion> Motions()
{
    return {
        {"stand_idle01", true, Gait("stand_idle01", 2.0f, 0, 0.2f, 1), {}},
        {"walk_forward", true, Gait("walk_forward", 1.0f, 25, 0.3f, 1), {}},
        {"run_forward", true, Gait("run_forward", 0.6f, 40, 0.8f, 1), {}},
        {"death", false, Gait("death", 1.0f, 10, 0, 1, 90), {}},
        {"dead", true, Gait("dead", 1.0f, 0, 0, 1, 90), {}},
        // A lunge: the legs brace and the body springs up once.
        {"unarmed_attack01", false, Gait("unarmed_attack01", 0.6f, 12, 1.2f, 1), 0.3f},
    };
}

std::string AnimationPath(std::string_view motion)
{
    return "motion\\boar\\" + std::string(motion) + ".ra";
}

} // namespace

std::span<const std::string_view> MotionNames()
{
    static constexpr std::string_view kNames[] = {"stand_idle01", "walk_forward", "run_forward",
                                                  "death",        "dead",         "unarmed_attack01"};
    return kNames;
}

SkRef<CSkHierarchy_GR2> MakeBoarSkeleton(std::uint32_t coat)
{
    const auto skeleton = MakeHierarchy(MakeRig());
    skeleton->SetObjectName("skeleton");
    const auto model = SkNew<CSkModel>();
    model->SetObjectName("body");
    model->SetOption(SkEntityOption::Skinned, 1);
    const auto material = MakeMaterial({});
    material->SetSkinned(true);
    const auto mesh = Body(coat).ToMesh();
    mesh->SetBounds({{0, 6, 0}, 12});
    model->AddMesh(*mesh, *material);
    skeleton->AddChild(*model);
    return skeleton;
}

std::string AddBoar(PackageWriter& package, const std::string& name, std::uint32_t coat)
{
    const std::string stem = "model\\creature\\" + name + "\\" + name;
    package.AddObject(stem + "_body.ros", *MakeBoarSkeleton(coat));

    const auto node = SkNew<CSkACTTemplateNode>();
    node->SetResourcePath(stem + "_body.ros");
    const auto actTemplate = SkNew<CSkACTTemplate>();
    actTemplate->AddNode(*node);
    std::int32_t id = kSkDefaultMotion;
    for (const Motion& motion : Motions()) {
        package.AddObject(AnimationPath(motion.name), *MakeAnimation(motion.animation));
        std::vector<std::string_view> names{motion.name};
        if (motion.hit)
            names.assign(std::begin(kBiteNames), std::end(kBiteNames));
        for (const std::string_view name : names) {
            const auto act = SkNew<CSkACTMotion>(++id, name, 1.0f);
            const auto controller = SkNew<CSkController_Hierarchy>();
            controller->SetAnimationName(AnimationPath(motion.name));
            controller->SetDuration(motion.animation.duration);
            controller->SetLoopTime(motion.loops ? 0.0f : -1.0f);
            act->AddNode("skeleton", *controller);
            if (motion.hit) {
                const auto trigger = SkNew<CSkController_EventTrigger>();
                trigger->SetEventId(kHitEvent);
                trigger->SetStartTime(*motion.hit);
                trigger->SetDuration(0.0f);
                trigger->SetLoopTime(-1.0f);
                act->AddNode("skeleton", *trigger);
            }
            actTemplate->AddMotion(*act);
        }
    }
    package.AddObject(stem + ".ros", *actTemplate);
    return stem + ".ros";
}

} // namespace sample::creature
