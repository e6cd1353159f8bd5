#include "engine/actors/Mime.h"
#include "engine/actors/Actor.h"
#include "engine/actors/MimeTemplate.h"
#include "engine/animation/ACTEntity.h"
#include "engine/animation/EntityAppearance.h"
#include "engine/animation/EntityMotion.h"
#include "engine/animation/FrameHierarchy.h"
#include "engine/collision/CollisionContainer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Entity.h"
#include "sample/creature/Creature.h"
#include "sample/humanoid/Humanoid.h"
#include "sample/package/PackageWriter.h"
#include "support/engine/RunningEngine.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <tuple>
#include <utility>

namespace {

TEST(MimeTemplate, NamesMotionsAndShapesBodies)
{
    const auto first = SkNew<CSkFusion_Mime_Template>();
    const auto second = SkNew<CSkFusion_Mime_Template>();
    EXPECT_EQ(first->GetMotionName(0), "");
    EXPECT_EQ(first->GetMotionName(71), ""); // a priority, but no motion
    EXPECT_EQ(first->GetMotionName(500), "");
    std::set<std::string> idles;
    for (int i = 0; i < 30; ++i) {
        const std::string name = first->GetMotionName(kSkMimeAction_IdleBreak);
        EXPECT_EQ(name, second->GetMotionName(kSkMimeAction_IdleBreak)); // the same sequence from the same seed
        idles.insert(name);
    }
    EXPECT_EQ(idles, (std::set<std::string>{"idle02", "idle03", "idle04"}));

    const SkMimeActionSlot& landing = *first->FindSlot(kSkMimeAction_JumpEndRun);
    EXPECT_EQ(landing.priority, 20);
    EXPECT_EQ(landing.endMode, SkMimeEndMode::PlayThrough);
    EXPECT_TRUE(landing.interrupter);
    EXPECT_EQ(landing.blendTime, 0.0f);
    EXPECT_EQ(landing.followUp, kSkMimeAction_RunForward);
    EXPECT_EQ(first->FindSlot(11)->nameWeights, std::vector<float>{10.0f});
    EXPECT_TRUE(first->FindSlot(75)->isAction);
    EXPECT_EQ(first->FindSlot(138)->motionNames, std::vector<std::string>{"crafting_end"});
    EXPECT_TRUE(first->FindSlot(139)->motionNames.empty());

    first->SetDefaultBoneWeights();
    ASSERT_EQ(first->GetHeadTurnBones().size(), 7u);
    EXPECT_EQ(first->GetHeadTurnBones()[5].bone, "Bip01 Neck");
    EXPECT_EQ(first->GetHeadTurnBones()[5].weight, 0.3f);
    EXPECT_EQ(first->GetBodyOrientationBones().size(), 2u);
    EXPECT_EQ(first->GetBoneScalers()[1]->bone, "Bip01 Spine2");
    first->BuildDefaults();
    first->BuildDefaults();
    ASSERT_EQ(first->GetBoneScalers().size(), 17u);
    EXPECT_EQ(first->GetBoneScalers()[1]->bone, "Bip01 Spine1");
    EXPECT_EQ(first->GetBoneScalers()[2]->keptBones[0], "Bip01 Spine1");
}

/// A mime over a body without motions: every one-off action ends at the next update.
class MimeTest : public testing::Test {
protected:
    MimeTest()
    {
        mime->SetMimeTemplate(SkNew<CSkFusion_Mime_Template>().Get());
        mime->SetTarget(body.Get());
        mime->SetActionListener([this](std::int32_t channel, std::int32_t action, std::uint32_t value) {
            started.push_back({channel, action, value});
        });
    }

    struct Start {
        std::int32_t channel, action;
        std::uint32_t value;
        bool operator==(const Start&) const = default;
    };

    SkRef<CSkEntity> body = SkNew<CSkEntity>();
    SkRef<CSkFusion_Mime> mime = SkNew<CSkFusion_Mime>();
    std::vector<Start> started;
};

TEST_F(MimeTest, QueuesReplaceAndForcedRequestsRank)
{
    using Mime = CSkFusion_Mime;
    EXPECT_TRUE(mime->PlayAction(1, 0, 201, Mime::kQueue));
    EXPECT_TRUE(mime->PlayAction(2, 0, 201, Mime::kQueue));
    ASSERT_EQ(mime->GetQueue(0).size(), 1u);
    EXPECT_EQ(mime->GetQueue(0)[0].userValue, 2u);
    EXPECT_FALSE(mime->PlayAction(0, 0, 201, 7));

    // A forced crafting action (priority 30) holds: "hurt" (10) only waits, "spawn" (40) replaces it.
    EXPECT_TRUE(mime->PlayAction(3, 0, 136, Mime::kInterrupt));
    EXPECT_EQ(mime->GetCurrentAction(0), 136);
    EXPECT_TRUE(mime->GetQueue(0).empty());
    EXPECT_TRUE(mime->PlayAction(4, 0, 1, Mime::kInterrupt));
    EXPECT_EQ(mime->GetCurrentAction(0), 136);
    EXPECT_EQ(mime->GetQueue(0).size(), 1u);
    EXPECT_TRUE(mime->PlayAction(5, 0, 4, Mime::kInterrupt));
    EXPECT_EQ(mime->GetCurrentAction(0), 4);
    EXPECT_TRUE(mime->GetQueue(0).empty());
    EXPECT_EQ(started.back(), (Start{0, 4, 5}));
    EXPECT_FALSE(mime->PlayAction(6, 0, 1, Mime::kInterrupt) && mime->GetCurrentAction(0) == 1);

    // Out of the interface: refused, not read past a table.
    EXPECT_FALSE(mime->PlayAction(0, 2, 1, Mime::kQueue));
    EXPECT_FALSE(mime->PlayAction(0, 0, 501, Mime::kQueue));
}

TEST_F(MimeTest, LoopsGiveWayAndPlayThroughsAreCutShort)
{
    using Mime = CSkFusion_Mime;
    // A loop on channel 0 drops the loops of no higher priority queued behind it, and starts the attack.
    mime->PlayAction(0, 0, 30, Mime::kInterrupt); // "bow_channel", a loop
    mime->PlayAction(0, 0, 33, Mime::kAppend);
    mime->PlayAction(0, 0, 39, Mime::kAppend);
    mime->PlayAction(0, 0, 21, Mime::kAppend);
    mime->ApplyBoneRotations(0.0f);
    EXPECT_EQ(mime->GetCurrentAction(0), 21);
}

TEST(Mime, APlayThroughIsCutShortByAnInterrupter)
{
    using Mime = CSkFusion_Mime;
    RunningEngine engine;
    sample::PackageWriter package;
    sample::humanoid::AddAnimations(package);
    const std::string path = sample::humanoid::AddCharacter(package, "hero");
    engine.AddPackage("fdb\\model.fdb", package);
    const SkRef<CSkEntity> hero = engine.Resources().InstantiateEntity(path);
    ASSERT_NE(hero, nullptr);
    // The figure has no jumps: others stand in for them, and they last.
    ASSERT_TRUE(SkEntity_AddMotionAliases(*hero, "jump_up death\njump_end_run hurt\njump_loop walk_forward"));
    const auto mime = SkNew<CSkFusion_Mime>();
    mime->SetMimeTemplate(SkNew<CSkFusion_Mime_Template>().Get());
    ASSERT_TRUE(mime->SetTarget(hero.Get()));
    ASSERT_NE(mime->GetACTEntity(), nullptr);

    mime->PlayAction(0, 1, kSkMimeAction_JumpUp, Mime::kInterrupt);
    mime->PlayAction(0, 1, kSkMimeAction_JumpLoop, Mime::kQueue);
    mime->ApplyBoneRotations(0.0f);
    EXPECT_EQ(mime->GetCurrentAction(1), kSkMimeAction_JumpUp); // a loop does not cut it short
    mime->PlayAction(0, 1, kSkMimeAction_JumpEndRun, Mime::kQueue);
    mime->PlayAction(0, 1, kSkMimeAction_RunForward, Mime::kQueue);
    mime->ApplyBoneRotations(0.0f);
    EXPECT_EQ(mime->GetCurrentAction(1), kSkMimeAction_JumpEndRun);
    EXPECT_EQ(mime->GetChannel(1).blendTime, 0.0f);

    // Once the landing has played, the run follows it without a blend; anything else blends in.
    for (int i = 0; i < 100 && mime->GetCurrentAction(1) == kSkMimeAction_JumpEndRun; ++i) {
        hero->Update(0.1f);
        mime->ApplyBoneRotations(0.1f);
    }
    EXPECT_EQ(mime->GetCurrentAction(1), kSkMimeAction_RunForward);
    EXPECT_EQ(mime->GetChannel(1).blendTime, 0.0f);
    mime->PlayAction(0, 1, kSkMimeAction_WalkForward, Mime::kQueue);
    mime->ApplyBoneRotations(0.0f);
    EXPECT_EQ(mime->GetCurrentAction(1), kSkMimeAction_WalkForward);
    EXPECT_FLOAT_EQ(mime->GetChannel(1).blendTime, CSkFusion_Mime::kMaxBlendTime);
}

TEST_F(MimeTest, ReturnsToTheSavedActionAndReportsEveryChange)
{
    using Mime = CSkFusion_Mime;
    std::vector<std::int32_t> changes;
    const auto subscription =
        mime->GetActionEvent().Subscribe([&](const SkMimeActionEventArgs& args) { changes.push_back(args.action); });
    EXPECT_TRUE(mime->AdvanceChannel(0));
    EXPECT_EQ(changes, std::vector<std::int32_t>{0});

    mime->PlayAction(22, 0, 14, Mime::kQueue, nullptr, true); // a stance, kept to return to
    mime->ApplyBoneRotations(0.0f);
    EXPECT_EQ(mime->GetCurrentAction(0), 14);
    mime->PlayAction(31, 0, 21, Mime::kAppend);
    mime->QueueReturnToSavedAction();
    mime->QueueReturnToSavedAction();
    EXPECT_EQ(mime->GetQueue(0).size(), 2u); // one return only
    mime->ApplyBoneRotations(0.0f);          // the stance loops, and gives way to the attack
    EXPECT_EQ(mime->GetCurrentAction(0), 21);
    mime->ApplyBoneRotations(0.0f);
    EXPECT_EQ(mime->GetCurrentAction(0), 14);
    EXPECT_EQ(started.back(), (Start{0, 14, 22}));
}

TEST_F(MimeTest, ShapesTheBodyOnceBound)
{
    EXPECT_EQ(mime->GetNumBoneScalers(), 18u);
    EXPECT_EQ(mime->GetBoneScalerName(0), "Body Scale");
    EXPECT_EQ(mime->GetBoneScalerName(1), "Head Scale");
    EXPECT_EQ(mime->GetBoneScalerName(18), "");
    EXPECT_TRUE(mime->SetParameter("body scale", 1.2f, 0.9f, 1.0f));
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(mime->GetBoneScale(0, x, y, z));
    EXPECT_EQ(x, 1.2f);
    EXPECT_EQ(z, 1.2f);
    // No skeleton is bound, so no slider takes a value.
    mime->SetParameter("Head Scale", 2, 2, 2);
    EXPECT_FALSE(mime->GetBoneScale(1, x, y, z));
    EXPECT_FALSE(SkFusion_SetBodyPartScale(mime.Get(), "BODY", 0.8f));
    mime->GetBoneScale(0, x, y, z);
    EXPECT_EQ(y, 0.8f);
    EXPECT_FALSE(SkFusion_SetBodyPartScale(mime.Get(), "tail", 2.0f));
    mime->GetBoneScale(0, x, y, z);
    EXPECT_EQ(y, 0.8f);
    EXPECT_FALSE(SkFusion_SetBodyPartScale(nullptr, "Arms", 2.0f));
}

TEST(Mime, TunesTheMotionsOfAFrameHierarchyOnly)
{
    const auto bind = [](bool withFrames) {
        const auto body = SkNew<CSkEntity_Container_Impl>();
        const auto act = SkNew<CSkACTEntity>();
        body->AddChild(*act);
        if (withFrames)
            act->AddChild(*SkNew<CSkFrameHierarchy>());
        const auto mime = SkNew<CSkFusion_Mime>();
        mime->SetMimeTemplate(SkNew<CSkFusion_Mime_Template>().Get());
        EXPECT_TRUE(mime->SetTarget(body.Get()));
        EXPECT_EQ(mime->GetACTEntity(), act.Get());
        return std::pair(act->GetFloatSetting(2002), act->GetFloatSetting(2003));
    };
    EXPECT_EQ(bind(true), std::pair(std::optional(0.4f), std::optional(0.3f)));
    EXPECT_EQ(bind(false), std::pair(std::optional<float>(), std::optional<float>()));
}

TEST(Mime, ShapingOutlivesTheTemplateThatItWasSetWith)
{
    const auto body = SkNew<CSkEntity_Container_Impl>();
    const auto act = SkNew<CSkACTEntity>();
    body->AddChild(*act);
    act->AddChild(*SkNew<CSkFrameHierarchy>());
    const auto mime = SkNew<CSkFusion_Mime>();
    mime->SetMimeTemplate(SkNew<CSkFusion_Mime_Template>().Get());
    mime->SetTarget(body.Get());
    mime->SetParameter("Head Scale", 1.5f, 1.25f, 1.0f);

    // The first template goes when the second takes its place; the head keeps its size.
    mime->SetMimeTemplate(SkNew<CSkFusion_Mime_Template>().Get());
    float x = 0, y = 0, z = 0;
    ASSERT_TRUE(mime->GetBoneScale(1, x, y, z));
    EXPECT_EQ(std::tuple(x, y, z), std::tuple(1.5f, 1.25f, 1.0f));
    mime->SetParameter("head scale", 2, 2, 2);
    ASSERT_TRUE(mime->GetBoneScale(1, x, y, z));
    EXPECT_EQ(x, 2.0f);
}

} // namespace

namespace {

TEST(Mime, ABoarWalksOnAllFours)
{
    RunningEngine engine;
    sample::PackageWriter package;
    const std::string path = sample::creature::AddBoar(package, "boar");
    engine.AddPackage("fdb\\model.fdb", package);
    const SkRef<CSkEntity> boar = engine.Resources().InstantiateEntity(path);
    ASSERT_NE(boar, nullptr);
    for (const std::string_view motion : sample::creature::MotionNames())
        EXPECT_TRUE(SkEntity_HasMotion(*boar, motion)) << motion;

    const auto mime = SkNew<CSkFusion_Mime>();
    mime->SetMimeTemplate(SkNew<CSkFusion_Mime_Template>().Get());
    ASSERT_TRUE(mime->SetTarget(boar.Get()));
    const auto actor = SkNew<CSkFusion_Actor>();
    actor->SetMime(mime.Get());
    const auto nothing = SkNew<CSkContainer_Collision>();
    actor->SetCollisionContainer(nothing.Get());
    actor->EnableCollision(false);
    actor->SetGravity(0.0f);
    actor->SetFacing({0, 0, 1}, true);
    actor->SetMoveVelocity({0, 0, 10});
    for (int frame = 0; frame < 30; ++frame) {
        actor->Update(1.0f / 30.0f);
        boar->Update(1.0f / 30.0f);
        mime->ApplyBoneRotations(1.0f / 30.0f);
    }
    EXPECT_EQ(mime->GetCurrentAction(kSkMimeChannel_Body), kSkMimeAction_WalkForward);
    EXPECT_FALSE(SkEntity_IsMotionComplete(*boar, 2)); // the walk loops
    EXPECT_NEAR(boar->GetTranslation(SkSpace::Local).z, 10.0f, 0.5f);

    actor->SetActionState(12, false);
    mime->ApplyBoneRotations(0.0f);
    EXPECT_EQ(mime->GetCurrentAction(kSkMimeChannel_Body), 130); // "death"
    for (int frame = 0; frame < 60 && actor->GetActionState() != 13; ++frame) {
        boar->Update(0.05f);
        mime->ApplyBoneRotations(0.05f);
    }
    EXPECT_EQ(actor->GetActionState(), 13u);
}

} // namespace
