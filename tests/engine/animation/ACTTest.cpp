#include "KeyFrameFixtures.h"
#include "engine/animation/ACTActionEvents.h"
#include "engine/animation/ACTEntity.h"
#include "engine/animation/ACTTemplate.h"
#include "engine/animation/EntityAppearance.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/EntitySearch.h"
#include "engine/animation/Frame.h"
#include "engine/animation/FrameHierarchy.h"
#include "engine/animation/controllers/AnimCompensatorController.h"
#include "engine/animation/controllers/HierarchyController.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/controllers/EventTriggerController.h"
#include "engine/controllers/OrientationController.h"
#include "engine/device/ShaderManager.h"
#include "engine/resources/Material.h"
#include "engine/resources/Mesh.h"
#include "engine/scene/Model.h"
#include "sample/humanoid/Humanoid.h"
#include "sample/humanoid/Skeleton.h"
#include "sample/models/Rig.h"
#include "support/AllocationCount.h"
#include "support/Hex.h"
#include "support/Mutation.h"
#include "support/engine/RunningEngine.h"

#include <cfloat>

namespace {

using testing::ElementsAre;

constexpr std::int32_t kLegs = 2;
constexpr std::int32_t kArms = 4;
constexpr std::int32_t kImpact = 1;

class ACTTest : public SceneTest {
protected:
    CSkACTTemplateNode& AddPart(const char* anchor = nullptr)
    {
        const auto node = SkNew<CSkACTTemplateNode>();
        if (anchor)
            node->SetAnchor(anchor);
        m_template->AddNode(*node);
        return *node;
    }

    template <class T = CSkFrame>
    T& AddNamedPart(const char* name, const char* anchor = nullptr)
    {
        const auto entity = SkNew<T>();
        entity->SetObjectName(name);
        AddPart(anchor).SetEmbeddedEntity(*entity);
        return *entity;
    }

    void Modify(const char* anchor, SkACTModification change)
    {
        const auto modifier = SkNew<CSkACTTemplateModifier>(anchor, change);
        modifier->SetProperty("mark", static_cast<std::int32_t>(change.type));
        m_template->AddModifier(*modifier);
    }

    SkRef<CSkACTTemplate> m_template = SkNew<CSkACTTemplate>();
};

TEST_F(ACTTest, WritesTheStoredLayout)
{
    const std::string object = "B3825990 8A4948FF 0A4D3393 394AB23C 02000000 01000000 00 00000000 ";
    const std::string anchorable = "314FE4EE 174A792D 59BF958A 9BF7B16C 01000000" + object;
    const std::string header = "31F443E7 4847EC29 CC26A6B3 B3DE91F2 FFFFFFFF ";
    const std::string node = "E96AE50E 4E4FB155 EFA122AF 7BFBD1C8 FFFFFFFF 03000000" + anchorable +
                             "00000000 00000000 00000000  01000000 01000000 00"
                             "0000803F 00000040 0000803F 00000000 00000000 00000000 0000803F"
                             "00004040 00000000 00000000";
    const std::string modifier = "8B5AE4AB 294417E5 91DCB98A 93B22679 02000000" + anchorable +
                                 "02000000 'a' 00 00000000 00000000  01000000 03000000 04000000 02000000 't' 00";
    const std::string motion = "D8E4AA1A 7942A306 5547ECA0 8797D7F7 FFFFFFFF 02000000 "
                               "05000000 04000000 'run' 00 00000040 00000000";
    const std::string tail = "05000000 'wolf' 00 02000000 03000000 00000000";
    const ByteBuffer file =
        Hex(header + "07000000" + object + "01000000 01000000 01000000" + node + modifier + motion + tail);

    CSkACTTemplateNode& frame = AddPart();
    frame.SetFrame();
    frame.SetTransform({1, 2, 1}, {}, {3, 0, 0});
    m_template->AddModifier(
        *SkNew<CSkACTTemplateModifier>("a", SkACTModification{SkACTModifierType::Texture, 3, 4, "t"}));
    m_template->AddMotion(*SkNew<CSkACTMotion>(5, "run", 2.0f));
    m_template->SetSoundSetName("wolf");
    m_template->SetInheritance(skINHERIT_NO_ROTATION);
    m_template->SetCullingExemption(3);
    EXPECT_EQ(StreamBytesOf(*m_template), file);

    const auto read = ObjectIn<CSkACTTemplate>(file);
    ASSERT_TRUE(read);
    const auto entity = read->Instantiate();
    EXPECT_EQ(StreamBytesOf(*entity), file);
    EXPECT_EQ(entity->GetOption(SkEntityOption::Inheritance), skINHERIT_NO_ROTATION);
    EXPECT_EQ(entity->GetOption(SkEntityOption::CullingExemption), 3);
    EXPECT_THAT(entity->GetFirstChild()->GetWorldTransformMatrix().TransformPoint({1, 0, 0}),
                IsNear(CSkVector3(5, 0, 0)));

    const auto older = ObjectIn<CSkACTTemplate>(Hex(header + "06000000"));
    ASSERT_TRUE(older);
    EXPECT_TRUE(older->GetNodes().empty());
    EXPECT_FALSE(
        ObjectIn<CSkACTTemplate>(Hex(header + "07000000" + object + "01000000 00000000 00000000" + motion + tail)));
}

TEST_F(ACTTest, HangsPartsFromTheirAnchorsInAnyOrder)
{
    AddNamedPart("gem", "body/hand/sword");
    AddNamedPart("sword", "BODY/Hand").SetOption(SkEntityOption::CastsShadow, 2);
    auto& body = AddNamedPart("body");
    body.SetOption(SkEntityOption::Reflection, 1);
    body.SetOption(SkEntityOption::CastsShadow, 3);
    AddTo(body, "hand");
    AddPart().SetResourcePath("");
    EXPECT_EQ(Outline(*m_template->Instantiate()), "body(hand(sword(gem)))");

    AddNamedPart("lost", "nowhere");
    AddNamedPart("knot", "knot");
    const auto entity = m_template->Instantiate();
    EXPECT_EQ(Outline(*entity), "knotlostbody(hand(sword(gem)))");
    EXPECT_FALSE(m_template->GetNodes().back()->GetAnchor());
    EXPECT_STREQ(entity->FindEntityByPath("body/hand/sword/GEM")->GetObjectName(), "gem");

    entity->SetTranslation({1, 2, 3});
    const auto clone = SkClone(*entity);
    EXPECT_EQ(Outline(*clone), Outline(*entity));
    EXPECT_EQ(clone->GetTranslation(SkSpace::Local), CSkVector3(1, 2, 3));

    entity->FindEntityByPath("body/hand")->DetachFromParent();
    EXPECT_EQ(entity->FindEntityByPath("body/hand"), nullptr);
}

TEST_F(ACTTest, TakesTheLowerOptionsOnceAPartIsAnchored)
{
    AddNamedPart("aura").SetOption(SkEntityOption::CastsShadow, 1);
    AddNamedPart("body").SetOption(SkEntityOption::CastsShadow, 2);
    EXPECT_EQ(m_template->Instantiate()->GetOption(SkEntityOption::CastsShadow), 2);
    AddNamedPart("hat", "body").SetOption(SkEntityOption::CastsShadow, 3);
    EXPECT_EQ(m_template->Instantiate()->GetOption(SkEntityOption::CastsShadow), 2);
}

TEST_F(ACTTest, LoadsItsPartsAndModifiesThem)
{
    RunningEngine engine;
    engine.AddTexture("fur.dds", gfx::Image(4, 4, 0xFFFF0000));
    const auto model = SkNew<CSkModel>();
    model->SetObjectName("wolf");
    model->AddMesh(*SkNew<CSkMesh>(), *SkNew<CSkMaterial>());
    engine.Resources().AddEntity("wolf.ros", model.Get());
    engine.AddObject("collar.ros", *SkNew<CSkLinkFrame>("collar"));

    using enum SkACTModifierType;
    AddPart().SetResourcePath("wolf.ros");
    AddPart("wolf").SetResourcePath("collar.ros");
    AddPart().SetResourcePath("missing.ros");
    AddPart().SetResourcePath("act.ros"); // itself
    Modify("wolf", {.type = Texture, .textureChannel = 1, .name = "fur"});
    Modify("wolf", {.type = Shader, .name = "skSHADER_FX_DECAL"});
    Modify("wolf", {.type = Priority, .value = 77});
    Modify("wolf", {.type = Priority, .materialIndex = 1, .value = 88});
    Modify("wolf", {.type = Billboard, .value = skBILLBOARD_ABOUT_UP});
    Modify("wolf", {.type = MaterialProperties});
    Modify("wolf/collar", {.type = EntityProperties});
    Modify("wolf/collar", {.type = Orientation});
    engine.AddObject("act.ros", *std::exchange(m_template, nullptr));

    SkRef<CSkEntity> entity;
    ASSERT_TRUE(
        engine.PumpUntil([&] { return !engine.Resources().InstantiateEntityAsync("act.ros", entity) || entity; }));
    ASSERT_TRUE(SkIsKindOf<CSkACTEntity>(entity.Get()));
    EXPECT_STREQ(entity->GetResourceName(), "act.ros");
    EXPECT_EQ(SkCast<CSkACTEntity>(entity)->GetNumEntities(), 1u);

    ISkMaterial& material = *SkEntity_FindModel(*entity)->GetMesh(0).material;
    EXPECT_EQ(material.GetTexture(1), engine.Resources().LoadTexture("fur").Get());
    EXPECT_EQ(material.GetShader(), CSkEngine_ShaderManager::GetShader("skSHADER_FX_DECAL"));
    EXPECT_EQ(material.GetPriority(), 77);
    EXPECT_EQ(material.FindProperty<std::int32_t>("mark"), 9);
    CSkEntity& collar = *SkEntity_FindLinkFrame(*entity, "collar");
    EXPECT_EQ(collar.FindProperty<std::int32_t>("mark"), 8);
    EXPECT_EQ(collar.GetOption(SkEntityOption::Billboard), skBILLBOARD_ABOUT_UP);
    EXPECT_TRUE(SkIsKindOf<CSkController_Orientation>(collar.GetFirstChild()));

    SkEntity_AddHighlighter(*entity, 0xFFFFFFFF);
    EXPECT_NE(collar.GetPreviousSibling(), nullptr);
    SkEntity_RemoveHighlighters(*entity);
    EXPECT_EQ(collar.GetPreviousSibling(), nullptr);
}

TEST_F(ACTTest, DrivesTheChannelsOfAGR2Skeleton)
{
    sample::Rig rig;
    rig.links.push_back({"hand", rig.AddBone("arm", -1, {})});
    const auto skeleton = sample::MakeHierarchy(rig);
    skeleton->SetBoneGroupBits("arm", kLegs | kArms, true);
    AddPart().SetEmbeddedEntity(*skeleton);

    const Gr2Curve slide = sample::CurveThrough(std::array{CSkVector3(), CSkVector3(8, 0, 0)}, 8);
    const auto animator = SkNew<CSkController_Hierarchy>();
    animator->SetAnimation(*sample::MakeAnimation({"slide", 8, 0, 0, {{"", {}, {{"arm", 0, {}, slide, {}}}}}}));
    const auto motion = SkNew<CSkACTMotion>(1, "slide");
    motion->AddNode("", *animator);
    m_template->AddMotion(*motion);

    const auto entity = m_template->Instantiate();
    EXPECT_FALSE(SkEntity_SetGR2AlwaysUpdate(*entity, true));
    EXPECT_TRUE(SkEntity_SupportsGroupBits(*entity, kArms));
    EXPECT_FALSE(SkEntity_SupportsGroupBits(*entity, 8));
    const auto handAfterASecond = [&](std::int32_t channel, float speed) {
        SkEntity_PlayMotionEx(*entity, channel, "slide", {.speed = -speed});
        entity->Update(1);
        return SkEntity_FindLinkFrame(*entity, "hand", true)->GetTranslation(SkSpace::World).x;
    };
    EXPECT_NEAR(handAfterASecond(kArms, 2), 2, 1e-3f);
    EXPECT_NEAR(handAfterASecond(kArms, 1), 3, 1e-3f);
    EXPECT_NEAR(handAfterASecond(kLegs, 1), 4, 1e-3f) << "the second channel joins in";
}

TEST_F(ACTTest, BindingSkinnedMeshesMakesASkeletonPickable)
{
    RunningEngine engine;
    const auto skeleton = sample::humanoid::MakeSkeleton();
    EXPECT_FALSE(SkEntity_BindSkinnedMeshes(*skeleton));
    const auto part = sample::humanoid::MakePart(sample::humanoid::Part::Head, "skin");
    skeleton->AddChild(*part);
    EXPECT_TRUE(SkEntity_BindSkinnedMeshes(*skeleton));
    EXPECT_GT(SkEntity_GetMeshFootprint(*skeleton), 0);
    EXPECT_EQ(SkEntity_GetMaxMorphTargetCount(*skeleton), 1u);

    const CSkSphere head = skeleton->GetBoneWorldSphere(sample::humanoid::kHead);
    CSkCollisionQuery_Ray_Pick pick(CSkRay3{head.center - CSkVector3(0, 0, 50), CSkVector3::UnitZ()});
    skeleton->QueryCollision(pick);
    EXPECT_NEAR(pick.distance, 50, head.radius);
}

/// A body of two frames, legs and arms, and motions that slide both along x.
class ACTMotionTest : public ACTTest {
protected:
    ACTMotionTest()
    {
        AddNamedPart<CSkFrameHierarchy>("body").Setup(
            {{.key = 20, .groupBits = kLegs}, {.key = 21, .groupBits = kArms}});
        AddTrigger(AddMotion(kSkDefaultMotion, "stand", 1, 0), 9, 0.25f);
        AddMotion(1, "run", 1, 4, 0);
        AddTrigger(AddMotion(2, "attack", 2, 8), kImpact, 0.5f);
        AddTrigger(AddMotion(3, "cast", 1, 4, 0), kSkMotionEndEvent, 1.5f);

        m_entity = m_template->Instantiate();
        m_body = SkEntity_FindFrameHierarchy(*m_entity);
        m_onTrigger = m_entity->GetTriggerEvent().Subscribe(
            [this](const SkTriggerEventArgs& args) { m_events.push_back(args.eventId); });
    }

    CSkACTMotion& AddMotion(std::int32_t id, const char* name, float duration, float distance, float loopTime = -1)
    {
        const auto animator = SkNew<CSkController_Hierarchy>();
        animator->SetAnimation(*Slide(duration, {distance, 0, 0}, 2));
        animator->SetLoopTime(loopTime);
        const auto motion = SkNew<CSkACTMotion>(id, name, 2.0f);
        motion->AddNode("body", *animator);
        motion->AddNode("tail", *animator);
        m_template->AddMotion(*motion);
        return *motion;
    }

    static void AddTrigger(CSkACTMotion& motion, std::int32_t eventId, float time)
    {
        const auto trigger = SkNew<CSkController_EventTrigger>();
        trigger->SetEventId(eventId);
        trigger->SetStartTime(time);
        motion.AddNode("body", *trigger);
    }

    void Play(const char* name, std::int32_t channel = kSkWholeBodyChannel, const SkMotionSettings& settings = {})
    {
        SkEntity_PlayMotionEx(*m_entity, channel, name, settings);
    }

    /// The x of the legs and of the arms.
    std::array<float, 2> After(float seconds)
    {
        m_entity->Update(seconds);
        const auto pose = m_body->GetInterpolator().GetPose();
        return {pose[0].translation.x, pose[1].translation.x};
    }

    SkRef<CSkACTEntity> m_entity;
    CSkFrameHierarchy* m_body;
    std::vector<std::int32_t> m_events;
    SkSubscription m_onTrigger;
};

TEST_F(ACTMotionTest, ChannelsLieOverOneAnotherByTheirKeys)
{
    Play("attack", kArms);
    EXPECT_THAT(After(1), ElementsAre(0, 4));
    Play("cast", kSkWholeBodyChannel, {.weight = 0.5f});
    Play("run", kLegs);
    EXPECT_THAT(After(0.5f), ElementsAre(2, 4)) << "half way from (2, 6) to (2, 2)";
    EXPECT_EQ(m_entity->GetChannelControllers(kArms).size(), 2u);

    m_entity->ResetStates();
    EXPECT_THAT(After(0.25f), ElementsAre(2, 4));
    EXPECT_TRUE(m_entity->GetChannelControllers(kArms).empty());
}

TEST_F(ACTMotionTest, PlayingAgainChangesOnlyTheSpeed)
{
    float x = 0;
    for (const auto& [speed, step] : {std::pair{0.0f, 1.0f}, {1, 2}, {-0.5f, 0.5f}}) {
        Play("attack", kArms, {.speed = speed});
        EXPECT_EQ(After(0.25f)[1], x += step) << speed;
    }
    Play("attack", kArms, {.restart = true});
    EXPECT_EQ(After(0.25f)[1], 1);
}

TEST_F(ACTMotionTest, BlendsAndFades)
{
    Play("attack");
    After(2);
    Play("run", kSkWholeBodyChannel, {.blendTime = 1});
    EXPECT_EQ(After(0.25f)[0], 8 * 0.75f + 1 * 0.25f);

    m_entity->ResetStates();
    Play("attack", kArms, {.fadeIn = 1, .fadeOut = 1});
    m_body->GetInterpolator().SetTrackPose(1, CSkVector3::All(1), {}, {});
    EXPECT_EQ(After(0.5f)[1], 2 * 0.5f);
    m_body->GetInterpolator().SetTrackPose(1, CSkVector3::All(1), {}, {});
    EXPECT_EQ(After(1.25f)[1], 7 * 0.25f);
}

TEST_F(ACTMotionTest, ASecondChannelJoinsInAndEventsComeOnce)
{
    Play("attack", kLegs);
    After(0.25f);
    Play("attack", kArms);
    EXPECT_THAT(After(0.75f), ElementsAre(4, 4));
    After(1);
    EXPECT_THAT(m_events, ElementsAre(kImpact));
    EXPECT_EQ(CountAllocations([&] { After(0.1f); }).value_or(0), 0u);
}

TEST_F(ACTMotionTest, TellsWhenMotionsAreOver)
{
    Play("attack", kArms);
    Play("run", kLegs);
    Play("cast", 8);
    const auto complete = [&](bool ignoreLooping) {
        return std::array{SkEntity_IsMotionComplete(*m_entity, kArms, ignoreLooping),
                          SkEntity_IsMotionComplete(*m_entity, kLegs, ignoreLooping),
                          SkEntity_IsMotionComplete(*m_entity, 8, ignoreLooping),
                          SkEntity_IsMotionComplete(*m_entity, kSkWholeBodyChannel, ignoreLooping)};
    };
    After(1);
    EXPECT_THAT(complete(true), ElementsAre(false, true, false, false));
    After(0.5f);
    EXPECT_THAT(complete(false), ElementsAre(false, false, true, false));
    After(0.5f);
    EXPECT_THAT(complete(false), ElementsAre(true, false, true, false));
    EXPECT_THAT(complete(true), ElementsAre(true, true, true, true));

    EXPECT_EQ(SkEntity_GetMotionDuration(*m_entity, "attack"), 2);
    EXPECT_EQ(SkEntity_GetMotionDuration(*m_entity, "run"), FLT_MAX);
    EXPECT_EQ(SkEntity_GetMotionDuration(*m_entity, "Run"), 0);
    EXPECT_TRUE(SkEntity_SupportsGroupBits(*m_entity, kArms));
    EXPECT_FALSE(SkEntity_SupportsGroupBits(*m_entity, 8));
}

TEST_F(ACTMotionTest, TheDefaultMotionRestartsOnlyWhenForced)
{
    for (const bool force : {false, false, true}) {
        SkEntity_ResetMotions(*m_entity, force);
        After(0.5f);
    }
    EXPECT_THAT(m_events, ElementsAre(9, 9));
}

TEST_F(ACTMotionTest, LocksAndAliasesThroughATree)
{
    const auto outerTemplate = SkNew<CSkACTTemplate>();
    const auto node = SkNew<CSkACTTemplateNode>();
    node->SetNestedTemplate(*m_template);
    outerTemplate->AddNode(*node);
    const auto outer = outerTemplate->Instantiate();
    auto& inner = *SkCast<CSkACTEntity>(outer->GetFirstChild());

    EXPECT_FALSE(SkEntity_HasMotion(*outer, "run", true));
    EXPECT_TRUE(SkEntity_AddMotionAliases(*outer, "stab\tthrust attack run\r\nrun cast\nfly swim"));
    EXPECT_TRUE(SkEntity_HasMotion(*outer, "stab"));
    EXPECT_EQ(m_template->GetMotions().size(), 5u);
    EXPECT_EQ(m_template->FindMotion("stab")->GetName(), "attack");

    inner.SetOption(SkEntityOption::MotionLock, 1);
    SkEntity_PlayMotion(*outer, "stab", 0, false, nullptr, true);
    SkEntity_PlayMotion(inner, "stab");
    EXPECT_TRUE(inner.IsMotionComplete());
    SkEntity_PlayMotion(inner, "stab", 0, false, nullptr, true);
    EXPECT_FALSE(inner.IsMotionComplete());
}

TEST_F(ACTMotionTest, CompensatorsWaitForBothChannels)
{
    const auto compensators = [&] { return m_entity->GetNumEntities() - 1; };
    m_entity->AddCompensatorRequest(21, 0.5f);
    m_entity->AddCompensatorRequest(99, 0.5f);
    Play("attack", kArms);
    After(0.1f);
    EXPECT_EQ(compensators(), 0u);
    Play("run", kLegs);
    After(0.1f);
    After(0.1f);
    EXPECT_EQ(compensators(), 1u);
    EXPECT_EQ(SkCast<CSkController_AnimCompensator>(m_entity->GetFirstChild())->GetTarget(), m_body);
}

TEST_F(ACTMotionTest, ActionEventsCallTheirHandlers)
{
    const auto events = SkNew<CSkACT_ActionEvents>();
    std::vector<std::uintptr_t> calls;
    const auto note = [&](CSkController_EventTrigger&, std::uintptr_t value) { calls.push_back(value); };
    events->AddHandler(kImpact, note, 1);
    events->AddHandler(21, note, 2);
    events->AddHandler(kImpact, note, 3);
    const auto attack = [&] {
        Play("attack", kArms, {.restart = true, .actionEvents = events.Get()});
        After(1);
        return std::exchange(calls, {});
    };

    EXPECT_FALSE(events->BindByMotionName(m_entity.Get(), "dance"));
    EXPECT_TRUE(events->BindByMotionName(m_entity.Get(), "attack"));
    EXPECT_EQ(events->FindTrigger(kImpact)->GetStartTime(), 0.5f);
    EXPECT_THAT(attack(), ElementsAre(1, 3));
    m_body->SetProperty(CSkACT_ActionEvents::kSequenceNumber, 5);
    EXPECT_THAT(attack(), ElementsAre());
    events->SetProperty(CSkACT_ActionEvents::kSequenceNumber, 5);
    EXPECT_THAT(attack(), ElementsAre(1, 3));
    events->Invalidate();
    EXPECT_THAT(attack(), ElementsAre());
}

TEST_F(ACTMotionTest, AHandlerMayPlayOnAndLetGoOfEverything)
{
    auto events = SkNew<CSkACT_ActionEvents>();
    events->AddHandler(kImpact, [&](CSkController_EventTrigger&, std::uintptr_t) {
        Play("run", kArms);
        Play("cast", 1);
        events->ClearHandlers();
        events.Reset();
        m_entity.Reset();
    });
    events->AddHandler(kImpact, [](CSkController_EventTrigger&, std::uintptr_t) { ADD_FAILURE(); });
    Play("attack", kArms, {.actionEvents = events.Get()});

    const SkRef<CSkFrameHierarchy> body = m_body;
    m_entity.Get()->Update(0.75f);
    EXPECT_FALSE(m_entity);
    EXPECT_EQ(body->GetInterpolator().GetPose()[1].translation.x, 0) << "the run starts with the next update";
}

TEST_F(ACTMotionTest, SurvivesDamagedStreams)
{
    const auto nested = SkClone(*m_template);
    AddPart("body").SetNestedTemplate(*nested);
    Modify("body", {.type = SkACTModifierType::Billboard, .value = 1});
    const ByteBuffer file = StreamBytesOf(*m_template);
    ASSERT_TRUE(ObjectIn<CSkACTTemplate>(file));

    ForEachDamagedCopy(file, [](ByteView bytes) {
        if (const auto damaged = ObjectIn<CSkACTTemplate>(bytes)) {
            const auto entity = damaged->Instantiate();
            SkEntity_ResetMotions(*entity);
            SkEntity_PlayMotion(*entity, "attack");
            entity->Update(0.75f);
        }
    });
}

} // namespace
