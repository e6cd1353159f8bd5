#include "sample/effects/Effects.h"

#include "engine/animation/ACTMotion.h"
#include "engine/animation/ACTTemplate.h"
#include "engine/animation/ACTTemplateNode.h"
#include "engine/animation/Frame.h"
#include "engine/animation/MotionSettings.h"
#include "engine/controllers/EventTriggerController.h"
#include "engine/scene/EntityContainer.h"
#include "engine/scene/Model.h"
#include "platform/gfx/Image.h"
#include "sample/models/Materials.h"
#include "sample/models/Shape.h"
#include "sample/package/MipChain.h"
#include "sample/package/PackageWriter.h"

namespace sample::effects {

namespace {

constexpr std::string_view kBodyName = "body";

const std::vector<EffectMotion> kSpellMotions = {
    {"appear", 0.3f, false, {}},
    {"idle", 1.0f, true, {}},
    {"disappear", 0.3f, false, {}},
    {"explode", 0.6f, false, {{61, 0.4f}}},
};

SkRef<CSkModel> ColoredModel(PackageWriter& package, const std::string& stem, std::uint32_t color, const Shape& shape)
{
    const std::string texture = stem + "_color";
    package.AddImage(texture + ".dds", MakeMipChain(platform::gfx::Image(8, 8, color)));
    const auto model = SkNew<CSkModel>();
    model->SetObjectName(kBodyName);
    model->AddMesh(*shape.ToMesh(), *MakeMaterial(texture, SkShadingMode::Flat));
    return model;
}

SkRef<CSkController_EventTrigger> Trigger(std::int32_t id, float time, const EffectMotion& motion)
{
    const auto trigger = SkNew<CSkController_EventTrigger>();
    trigger->SetEventId(id);
    trigger->SetStartTime(time);
    trigger->SetDuration(motion.loops ? motion.duration : 0.0f);
    trigger->SetLoopTime(motion.loops ? 0.0f : -1.0f);
    return trigger;
}

} // namespace

std::span<const EffectMotion> SpellMotions()
{
    return kSpellMotions;
}

std::string AddEffect(PackageWriter& package, const std::string& name, std::uint32_t color, float radius,
                      std::span<const EffectMotion> motions)
{
    return AddEffectAt(package, "model\\fx\\" + name + "\\" + name, color, radius, motions);
}

std::string AddEffectAt(PackageWriter& package, const std::string& stem, std::uint32_t color, float radius,
                        std::span<const EffectMotion> motions)
{
    package.AddObject(stem + "_body.ros", *ColoredModel(package, stem, color, Shape::Sphere(radius, 12)));

    const auto node = SkNew<CSkACTTemplateNode>();
    node->SetResourcePath(stem + "_body.ros");
    const auto actTemplate = SkNew<CSkACTTemplate>();
    actTemplate->AddNode(*node);
    std::int32_t id = kSkDefaultMotion;
    for (const EffectMotion& motion : motions) {
        const auto act = SkNew<CSkACTMotion>(++id, motion.name, 1.0f);
        // The end trigger is what completes a motion that moves nothing.
        act->AddNode(kBodyName, *Trigger(kSkMotionEndEvent, motion.duration, motion));
        for (const EffectMotion::Event& event : motion.events)
            act->AddNode(kBodyName, *Trigger(event.id, event.time, motion));
        actTemplate->AddMotion(*act);
    }
    package.AddObject(stem + ".ros", *actTemplate);
    return stem + ".ros";
}

std::string AddPointer(PackageWriter& package, const std::string& stem, float length)
{
    const float shaft = length * 0.55f;
    const Shape arrow = Shape::Cylinder(length * 0.08f, shaft, 10) +
                        Shape::Cone(length * 0.22f, length - shaft, 12).Moved({0.0f, shaft, 0.0f});
    package.AddObject(stem + ".ros", *ColoredModel(package, stem, 0xFFFFFFFF, arrow));
    return stem + ".ros";
}

std::string AddGroundMark(PackageWriter& package, const std::string& stem, std::uint32_t color, float radius)
{
    package.AddObject(stem + ".ros", *ColoredModel(package, stem, color, Shape::Cylinder(radius, 0.4f, 32)));
    return stem + ".ros";
}

std::string AddDummy(PackageWriter& package, const std::string& name, std::uint32_t color, float height)
{
    const std::string stem = "model\\character\\" + name + "\\" + name;
    const float width = height / 3.0f;
    const auto root = SkNew<CSkEntity_Container_Impl>();
    const auto body = ColoredModel(package, stem, color, Shape::Box({width, height, width}));
    body->SetTranslation({0.0f, height / 2.0f, 0.0f});
    root->AddChild(*body);
    const struct {
        const char* name;
        CSkVector3 place;
    } points[] = {
        {"p_top", {0.0f, height, 0.0f}},
        {"p_down", {}},
        {"p_hit_point01", {0.0f, height * 2.0f / 3.0f, 0.0f}},
        {"p_hit_point02", {0.0f, height / 3.0f, 0.0f}},
        {"p_name_title", {0.0f, height * 1.1f, 0.0f}},
        {"p_left_hand", {-width, height / 2.0f, 0.0f}},
        {"p_right_hand", {width, height / 2.0f, 0.0f}},
        {"p_shoot", {0.0f, height / 2.0f, -width}},
    };
    for (const auto& point : points) {
        const auto frame = SkNew<CSkLinkFrame>(point.name);
        frame->SetTranslation(point.place);
        root->AddChild(*frame);
    }
    package.AddObject(stem + ".ros", *root);
    return stem + ".ros";
}

} // namespace sample::effects
