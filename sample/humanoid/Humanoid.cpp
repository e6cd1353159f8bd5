#include "sample/humanoid/Humanoid.h"

#include "engine/animation/controllers/HierarchyController.h"
#include "engine/controllers/EventTriggerController.h"
#include "sample/humanoid/Motions.h"
#include "sample/humanoid/Skeleton.h"
#include "sample/models/Materials.h"
#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"

namespace sample::humanoid {

namespace {

/// Round the figure in all its poses, where the meshes' own bounds fit only the bind pose.
constexpr CSkSphere kReach{{0, 9, 2}, 15};

std::string AnimationPath(const Motion& motion)
{
    return "motion\\humanoid\\" + std::string(motion.name) + ".ra";
}

/// The game asks for one of a kind's several swings at random: the figure answers each name with its one swing.
std::vector<std::string_view> OtherNamesOf(std::string_view motion)
{
    if (motion == "1h_attack01")
        return {"1h_attack02", "1h_attack03", "1h_attack04", "1h_attack05"};
    // One stroke swims every way.
    if (motion == "swim_forward")
        return {"swim_back", "swim_left", "swim_right"};
    if (motion == "unarmed_attack01")
        return {"unarmed_attack02", "unarmed_attack03", "unarmed_attack04", "unarmed_attack05",
                "unarmed_slow_attack01"};
    return {};
}

SkRef<CSkACTMotion> MakeMotion(std::int32_t id, const Motion& motion, std::string_view name)
{
    const float loopTime = motion.loops ? 0.0f : -1.0f;
    const auto result = SkNew<CSkACTMotion>(id, name, 1.0f);

    const auto animation = SkNew<CSkController_Hierarchy>();
    animation->SetAnimationName(AnimationPath(motion));
    animation->SetDuration(motion.Duration());
    animation->SetLoopTime(loopTime);
    result->AddNode(kSkeletonName, *animation);

    for (const Motion::Event& event : motion.events) {
        const auto trigger = SkNew<CSkController_EventTrigger>();
        trigger->SetEventId(event.id);
        trigger->SetStartTime(event.time);
        trigger->SetDuration(motion.loops ? motion.Duration() : 0.0f);
        trigger->SetLoopTime(loopTime);
        result->AddNode(kSkeletonName, *trigger);
    }
    return result;
}

SkRef<CSkModel> NewSkinnedModel(std::string_view name)
{
    const auto model = SkNew<CSkModel>();
    model->SetObjectName(name);
    model->SetOption(SkEntityOption::Skinned, 1);
    return model;
}

void AddPart(CSkModel& model, Part part, const std::string& textureName, const Look& look = {})
{
    const auto mesh = ShapeOf(part, look).ToMesh();
    mesh->SetBounds(kReach);
    const auto material = MakeMaterial(textureName);
    material->SetSkinned(true);
    model.AddMesh(*mesh, *material);
}

} // namespace

SkRef<CSkHierarchy_GR2> MakeSkeleton()
{
    const auto skeleton = MakeHierarchy(MakeRig());
    skeleton->SetObjectName(kSkeletonName);
    return skeleton;
}

SkRef<CSkModel> MakePart(Part part, const std::string& textureName, const Look& look)
{
    const auto model = NewSkinnedModel(NameOf(part));
    AddPart(*model, part, textureName, look);
    return model;
}

SkRef<CSkModel> MakeSword()
{
    constexpr std::uint32_t kSteel = 0xFFDCE4EC;
    const Look look;
    const Shape blade = Shape::TaperedCylinder(0.5f, 0.42f, 5.2f, 4) + Shape::Cone(0.42f, 0.9f, 4).Moved({0, 5.2f, 0});
    const Shape fittings = Shape::Sphere(1, 8).Scaled({0.28f, 0.2f, 1.1f}).Moved({0, 0.85f, 0}) +
                           Shape::Sphere(0.3f, 8).Moved({0, -0.95f, 0});
    const Shape sword = blade.Scaled({0.25f, 1, 1}).Moved({0, 0.9f, 0}).Colored(kSteel) + fittings.Colored(look.trim) +
                        Shape::Cylinder(0.18f, 1.7f, 8).Moved({0, -0.85f, 0}).Colored(look.leather);

    const auto model = SkNew<CSkModel>();
    model->AddMesh(*sword.ToMesh(), *MakeMaterial({}));
    return model;
}

SkRef<CSkACTTemplate> MakeTemplate(std::string_view skeletonPath)
{
    const auto node = SkNew<CSkACTTemplateNode>();
    node->SetResourcePath(skeletonPath);
    const auto result = SkNew<CSkACTTemplate>();
    result->AddNode(*node);

    std::int32_t id = kSkDefaultMotion;
    for (const Motion& motion : Motions()) {
        result->AddMotion(*MakeMotion(++id, motion, motion.name));
        for (const std::string_view name : OtherNamesOf(motion.name))
            result->AddMotion(*MakeMotion(++id, motion, name));
    }
    return result;
}

SkRef<CSkACTTemplate> MakeTemplate(std::string_view skeletonPath, std::string_view bodyPath)
{
    const SkRef<CSkACTTemplate> result = MakeTemplate(skeletonPath);
    const auto body = SkNew<CSkACTTemplateNode>();
    body->SetResourcePath(bodyPath);
    body->SetAnchor(kSkeletonName);
    result->AddNode(*body);
    return result;
}

void AddAnimations(PackageWriter& package)
{
    for (const Motion& motion : Motions())
        package.AddObject(AnimationPath(motion), *MakeAnimation(Animate(motion.name, motion.keys, motion.loops)));
}

std::string AddCharacter(PackageWriter& package, const std::string& name, const Look& look)
{
    const std::string stem = "model\\character\\" + name + "\\" + name;
    const auto body = NewSkinnedModel("body");
    for (const Part part : kParts) {
        const std::string texture = stem + "_" + std::string(NameOf(part));
        package.AddImage(texture + ".dds", MakeMipChain(TextureOf(part, look)));
        AddPart(*body, part, texture, look);
    }
    const auto skeleton = MakeSkeleton();
    skeleton->AddChild(*body);
    package.AddObject(stem + "_body.ros", *skeleton);
    package.AddObject(stem + ".ros", *MakeTemplate(stem + "_body.ros"));
    return stem + ".ros";
}

} // namespace sample::humanoid
