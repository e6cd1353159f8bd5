#include "SkeletonFixtures.h"
#include "engine/animation/EntitySearch.h"
#include "engine/animation/Frame.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/scene/Model.h"
#include "sample/models/Materials.h"
#include "sample/models/Shape.h"
#include "support/AllocationCount.h"
#include "support/LogCapture.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

namespace {

constexpr std::int32_t kBase = CSkHierarchy_GR2::kBaseChannel;
constexpr float kOnce = -1;
constexpr float kLoop = 0;

/// The body is at (0, 1, 0), the arm at (2, 1, 0) with its hand at (5, 1, 0), and the tail at (0, 1, 4).
enum Bone { kBody, kArm, kHand, kTail };

sample::Rig ArmRig()
{
    sample::Rig rig;
    rig.AddBone("body", kGr2NoBone, Gr2MakeTransform({0, 1, 0}));
    rig.AddBone("arm", kBody, Gr2MakeTransform({2, 0, 0}));
    rig.AddBone("hand", kArm, Gr2MakeTransform({3, 0, 0}));
    rig.AddBone("tail", kBody, Gr2MakeTransform({0, 0, 4}));
    rig.links = {{"on hand", kHand}, {"with hand", kHand, false}};
    return rig;
}

/// Has the body's x tell the animation's time, from `start` on.
SkRef<CSkAnimation_GR2> Slide(float duration, float start = 0)
{
    return sample::MakeAnimation(
        AnimationOf(duration, {Track("body", duration, {{start, 0, 0}, {start + duration, 0, 0}})}));
}

SkRef<CSkAnimation_GR2> Holding(std::vector<Gr2TransformTrack> tracks)
{
    return sample::MakeAnimation(AnimationOf(1, std::move(tracks)));
}

SkRef<CSkModel> SkinOf(const sample::Shape& shape)
{
    auto model = SkNew<CSkModel>();
    model->AddMesh(*shape.ToMesh(), *sample::MakeMaterial({}));
    return model;
}

class HierarchyGR2Test : public testing::Test {
protected:
    HierarchyGR2Test() { m_hierarchy->SetAlwaysUpdate(true); }

    CSkVector3 PositionOf(Bone bone) const { return m_hierarchy->GetBoneWorldMatrices()[bone].GetTranslation(); }
    CSkVector3 Skinned(Bone bone, const CSkVector3& point) const
    {
        return m_hierarchy->GetSkinningMatrices()[bone].TransformPoint(point);
    }
    float BodyAfter(float seconds)
    {
        m_hierarchy->Update(seconds);
        return PositionOf(kBody).x;
    }
    CSkLinkFrame& Link(std::string_view name)
    {
        return *SkCast<CSkLinkFrame>(SkEntity_FindLinkFrame(*m_hierarchy, name));
    }
    void RaiseArm()
    {
        m_hierarchy->PlayAnimation(kBase, *Holding({Track("arm", 1, {{2, 0, 0}}, {TurnAboutZ(90)})}), kLoop, 1);
        m_hierarchy->Update(0);
    }

    SkRef<CSkHierarchy_GR2> m_hierarchy = sample::MakeHierarchy(ArmRig());
};

TEST_F(HierarchyGR2Test, MovesTheSkinAndTheLinkFramesThatCarrySomething)
{
    int poses = 0;
    const auto onPose = m_hierarchy->GetPoseEvent().Subscribe([&] { ++poses; });
    Link("with hand").AddChild(*SkNew<CSkEntity>());
    RaiseArm();

    EXPECT_EQ(poses, 1);
    EXPECT_THAT(PositionOf(kHand), IsNear(CSkVector3(2, 4, 0)));
    EXPECT_THAT(Skinned(kHand, {6, 1, 0}), IsNear(CSkVector3(2, 5, 0)));
    EXPECT_THAT(m_hierarchy->GetRestWorldMatrices()[kHand].GetTranslation(), IsNear(CSkVector3(5, 1, 0)));
    EXPECT_THAT(Link("with hand").GetLocalTransformMatrix(), IsNear(m_hierarchy->GetSkinningMatrices()[kHand]));

    EXPECT_THAT(Link("on hand").GetTranslation(SkSpace::Local), IsNear(CSkVector3(5, 1, 0)));
    EXPECT_TRUE(m_hierarchy->RefreshLinkFrame(Link("on hand")));
    EXPECT_THAT(Link("on hand").GetLocalTransformMatrix(), IsNear(m_hierarchy->GetBoneWorldMatrices()[kHand]));
    EXPECT_FALSE(m_hierarchy->RefreshLinkFrame(*SkNew<CSkLinkFrame>()));
}

TEST_F(HierarchyGR2Test, PosesOnlyTheBonesInUseAndOnlyInView)
{
    m_hierarchy->SetAlwaysUpdate(false);
    const auto parent = SkNew<CSkEntity>();
    parent->AddChild(*m_hierarchy);
    m_hierarchy->Update(1);
    m_hierarchy->PlayAnimation(kBase, *Slide(8), kOnce, 1);
    EXPECT_NEAR(BodyAfter(1), 1, 1e-4f) << "the first pose is made out of view too";
    m_hierarchy->SetRendered(true);
    EXPECT_NEAR(BodyAfter(1), 1, 1e-4f);
    parent->SetRendered(true);
    EXPECT_NEAR(BodyAfter(1), 2, 1e-4f);
    EXPECT_EQ(PositionOf(kTail), CSkVector3(0, 1, 4));

    const auto box = sample::Shape::Box({1, 1, 1});
    m_hierarchy->AddChild(*SkinOf(box.BoundTo(kTail) + box.BoundTo(60'000)));
    m_hierarchy->Update(1);
    EXPECT_THAT(PositionOf(kTail), IsNear(CSkVector3(3, 0, 4)));
}

TEST_F(HierarchyGR2Test, ALoopHoldsItsLastPoseForTheGap)
{
    m_hierarchy->PlayAnimation(kBase, *Slide(2), 0.5f, 1);
    EXPECT_NEAR(BodyAfter(2.25f), 2, 1e-4f);
    EXPECT_NEAR(BodyAfter(0.5f), 0.25f, 1e-4f);
    m_hierarchy->SetChannelSpeed(kBase, 3);
    EXPECT_NEAR(BodyAfter(0.5f), 1.75f, 1e-4f);

    m_hierarchy->StopChannel(kBase, 0);
    m_hierarchy->PlayAnimation(kBase, *sample::MakeAnimation(AnimationOf(0, {Track("body", 0, {{7, 0, 0}})})), kLoop,
                               1);
    EXPECT_EQ(BodyAfter(1), 7);
}

TEST_F(HierarchyGR2Test, AnEndedAnimationStaysForAHundredUpdates)
{
    int poses = 0;
    const auto onPose = m_hierarchy->GetPoseEvent().Subscribe([&] { ++poses; });
    m_hierarchy->PlayAnimation(kBase, *Slide(1), kOnce, 1);
    for (int update = 0; update < 120; ++update)
        EXPECT_NEAR(BodyAfter(1), 1, 1e-4f);
    EXPECT_EQ(poses, 100);
    EXPECT_FALSE(m_hierarchy->StopChannel(kBase, 0));
}

TEST_F(HierarchyGR2Test, FadesFromARunningOrAStoppedAnimationButNotFromAnEndedOne)
{
    const auto near = Holding({Track("body", 1, {{0, 0, 0}})});
    const auto far = Holding({Track("body", 1, {{100, 0, 0}})});
    m_hierarchy->PlayAnimation(kBase, *near, kLoop, 1);
    m_hierarchy->Update(0);
    m_hierarchy->PlayAnimation(kBase, *far, kOnce, 1);
    EXPECT_NEAR(BodyAfter(0.05f), 25, 1e-3f);
    EXPECT_NEAR(BodyAfter(0.2f), 100, 1e-3f);

    m_hierarchy->Update(1);
    m_hierarchy->PlayAnimation(kBase, *near, kLoop, 1);
    EXPECT_NEAR(BodyAfter(0.05f), 0, 1e-3f);

    EXPECT_TRUE(m_hierarchy->StopChannel(kBase, 2));
    m_hierarchy->Update(0.5f);
    m_hierarchy->PlayAnimation(kBase, *far, kLoop, 1);
    EXPECT_NEAR(BodyAfter(0.5f), 50, 1e-3f);
}

TEST_F(HierarchyGR2Test, ChannelsCoverTheirGroupsAndOutliveAChangeOfThem)
{
    const auto lift = Holding({Track("body", 1, {{50, 0, 0}}), Track("arm", 1, {{2, 6, 0}})});
    EXPECT_FALSE(m_hierarchy->PlayAnimation(4, *lift, kLoop, 1));
    m_hierarchy->PlayAnimation(kBase, *Slide(8), kLoop, 1);
    m_hierarchy->Update(1);

    EXPECT_EQ(m_hierarchy->SetBoneGroupBits("wing", 1, true), 0);
    EXPECT_EQ(m_hierarchy->SetBoneGroupBits("BODY", 2, true), 4);
    EXPECT_EQ(m_hierarchy->SetBoneGroupBits("Arm", 4, true), 2);
    EXPECT_EQ(m_hierarchy->SetBoneGroupBits("body", INT32_MIN, false), 4);
    EXPECT_TRUE(m_hierarchy->HasChannel(2) && m_hierarchy->HasChannel(INT32_MIN));
    EXPECT_FALSE(m_hierarchy->HasChannel(1));

    EXPECT_TRUE(m_hierarchy->PlayAnimation(4, *lift, kLoop, 1));
    m_hierarchy->Update(1);
    EXPECT_THAT(PositionOf(kArm), IsNear(CSkVector3(2 + 2, 3, 0))) << "the base channel has half a say in the arm";
    m_hierarchy->StopChannel(kBase, 0);
    EXPECT_NEAR(BodyAfter(0), 50, 1e-4f) << "a channel that plays alone poses every bone";
}

TEST_F(HierarchyGR2Test, AChannelJoinsInWhereAnotherHasGotTo)
{
    m_hierarchy->SetBoneGroupBits("body", 1 | 2, true);
    const auto slide = Slide(8);
    m_hierarchy->PlayAnimation(2, *slide, kLoop, 1);
    EXPECT_FALSE(m_hierarchy->SyncChannelClock(2));
    m_hierarchy->Update(3);
    m_hierarchy->PlayAnimation(1, *slide, kLoop, 1);
    EXPECT_TRUE(m_hierarchy->SyncChannelClock(1));
    EXPECT_NEAR(BodyAfter(1), 4, 1e-4f);
}

TEST_F(HierarchyGR2Test, BoneScalesSwellTheSkinAndSpareTheNamedChildren)
{
    const std::string spared[] = {"hand", "wing"};
    m_hierarchy->PlayAnimation(kBase, *Holding({Track("arm", 1, {{2, 0, 0}}), Track("hand", 1, {{3, 0, 0}})}), kLoop,
                               1);
    m_hierarchy->SetBoneScale({1, 2, 1}, "arm", spared);
    m_hierarchy->SetBoneScale({1, 1.5f, 1}, "ARM");
    EXPECT_FALSE(m_hierarchy->SetBoneScale({1, 0, 1}, "arm"));
    m_hierarchy->Update(0);
    EXPECT_THAT(Skinned(kArm, {3, 2, 0}), IsNear(CSkVector3(3, 4, 0)));
    EXPECT_THAT(Skinned(kHand, {6, 2, 0}), IsNear(CSkVector3(6, 2, 0)));

    m_hierarchy->ResetBoneScales();
    m_hierarchy->Update(0);
    EXPECT_THAT(Skinned(kArm, {3, 2, 0}), IsNear(CSkVector3(3, 2, 0)));
}

TEST_F(HierarchyGR2Test, AdjustmentsActAboutTheModelsAxesAndAreUndoneAtTheirChildren)
{
    const CSkQuaternion upOntoZ = CSkQuaternion().SetRotationArc(CSkVector3::UnitZ(), CSkVector3::UnitY());
    const ISkObject* owner = m_hierarchy.Get();
    m_hierarchy->SetBoneAdjustment(owner, kArm, {9, 9, 9}, {}, {});
    m_hierarchy->SetBoneAdjustment(owner, kArm, {2, 2, 2}, upOntoZ, {7, 7, 7});
    RaiseArm();
    EXPECT_THAT(PositionOf(kHand), IsNear(CSkVector3(2, 1, 6)));
    EXPECT_THAT(Skinned(kHand, {6, 1, 0}), IsNear(CSkVector3(2, 1, 8)));

    EXPECT_TRUE(m_hierarchy->AddBoneAdjustmentChild(owner, kHand, kArm));
    m_hierarchy->Update(0);
    EXPECT_THAT(Skinned(kHand, {6, 1, 0}), IsNear(CSkVector3(2, 2, 6)));

    const LogCapture log;
    EXPECT_FALSE(m_hierarchy->AddBoneAdjustmentChild(nullptr, kHand, kArm));
    EXPECT_FALSE(m_hierarchy->AddBoneAdjustmentChild(owner, -1, kArm));
    EXPECT_FALSE(m_hierarchy->SetBoneAdjustment(owner, 4, {}, {}, {}));
    EXPECT_TRUE(log.Contains("BoneIndex 4 is out of range [0, 4)"));
}

TEST_F(HierarchyGR2Test, ACorrectionTurnsABoneBackTowardsTheUpperBodysPoseWithoutAllocating)
{
    m_hierarchy->SetBoneGroupBits("body", 2, true);
    m_hierarchy->SetBoneGroupBits("arm", CSkHierarchy_GR2::kUpperBodyChannel, true);
    m_hierarchy->AddOrientationCorrection(kArm, 0.25f);
    m_hierarchy->PlayAnimation(2, *Holding({Track("body", 1, {{}}, {TurnAboutZ(80)})}), kLoop, 1);
    const auto rest = Holding({});
    m_hierarchy->PlayAnimation(CSkHierarchy_GR2::kUpperBodyChannel, *rest, kLoop, 1);
    const auto armAngle = [&] {
        m_hierarchy->Update(0.1f);
        const CSkVector3 arm = PositionOf(kHand) - PositionOf(kArm);
        return std::atan2(arm.y, arm.x) * 180 / kPi;
    };
    EXPECT_NEAR(armAngle(), 60, 0.01f);

    const auto allocations = CountAllocations([&] {
        m_hierarchy->PlayAnimation(CSkHierarchy_GR2::kUpperBodyChannel, *rest, kLoop, 1);
        m_hierarchy->Update(0.1f);
    });
    EXPECT_EQ(allocations.value_or(0), 0u);

    m_hierarchy->SetCorrectionsEnabled(false);
    EXPECT_NEAR(armAngle(), 80, 0.01f);
}

TEST_F(HierarchyGR2Test, IsPickedByTheBoxesOfItsBones)
{
    const auto distanceTo = [&](const CSkVector3& from, bool sphereOnly = false) {
        CSkCollisionQuery_Ray_Pick pick(CSkRay3{from + CSkVector3(100, 0, 0), CSkVector3::UnitZ()});
        pick.boundingSphereOnly = sphereOnly;
        m_hierarchy->QueryCollision(pick);
        return pick.hit ? pick.distance : -1;
    };
    m_hierarchy->SetTranslation({100, 0, 0});
    m_hierarchy->SetLocalBounds({{}, 10});
    RaiseArm();
    EXPECT_EQ(distanceTo({2, 4, -20}), -1);

    const auto cube = sample::Shape::Box({2, 2, 2});
    EXPECT_FALSE(m_hierarchy->ComputeBoneBounds(*cube.ToMesh(), true));
    EXPECT_TRUE(m_hierarchy->ComputeBoneBounds(*cube.Moved({5, 1, 0}).BoundTo(kHand).ToMesh(), true));
    EXPECT_TRUE(m_hierarchy->ComputeBoneBounds(
        *(cube.Moved({0, 1, 4}).BoundTo(kTail) + cube.Moved({0, 1, 4}).BoundTo(999)).ToMesh(), false));
    EXPECT_THAT(m_hierarchy->GetBoneWorldSphere(kHand), IsNear(CSkSphere{{2, 4, 0}, std::sqrt(3.0f)}, 0.01f));
    EXPECT_THAT(m_hierarchy->GetBoneWorldSphere(kTail), IsNear(CSkSphere{{0, 1, 4}, std::sqrt(3.0f)}, 0.01f));

    m_hierarchy = SkClone(*m_hierarchy);
    RaiseArm();
    EXPECT_NEAR(distanceTo({2, 4, -20}), 19, 1e-3f);
    EXPECT_NEAR(distanceTo({0, 0.5f, -20}), 23, 1e-3f);
    EXPECT_EQ(distanceTo({5, 1, -20}), -1);
    EXPECT_GT(distanceTo({5, 1, -20}, true), 0) << "the coarse box is round every mesh, in the bind pose";
    EXPECT_GT(distanceTo({0, 1, -20}, true), 0);
    EXPECT_EQ(distanceTo({0, 9, -20}, true), -1);

    // A figure 16 tall and 4 wide: the sphere round it reaches 8 to either side, over the ground beside its feet.
    EXPECT_TRUE(m_hierarchy->ComputeBoneBounds(*cube.Scaled({2, 8, 1}).BoundTo(kTail).ToMesh(), true));
    EXPECT_NEAR(distanceTo({1.5f, 4, -20}, true), 19, 1e-3f) << "at its side";
    EXPECT_NEAR(distanceTo({0, 7.5f, -20}, true), 19, 1e-3f) << "at its head";
    EXPECT_EQ(distanceTo({6, 4, -20}, true), -1) << "beside it";
    EXPECT_EQ(distanceTo({0, 9, -20}, true), -1) << "over it";
}

TEST(HierarchyGR2Stream, KeepsEverythingOnceThroughAStreamAndAClone)
{
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy);
        sample::Rig rig = ArmRig();
        rig.legacy = legacy;
        rig.skeleton.bones[kHand].inverseWorld = CSkMatrix4x4::Translation({0, 0, 9});
        if (legacy)
            rig.restAnimation.reset();
        const auto written = sample::MakeHierarchy(rig);
        written->SetBoneGroupBits("arm", 8, true);
        written->AddChild(*SkNew<CSkFrame>());
        const auto bytes = BytesOf(*written);

        const auto read = ObjectFrom<CSkHierarchy_GR2>(bytes);
        ASSERT_TRUE(read);
        for (const auto& copy : {read, SkClone(*read)}) {
            EXPECT_EQ(BytesOf(*copy).size(), bytes.size());
            EXPECT_EQ(copy->GetNumEntities(), 3u);
            EXPECT_TRUE(copy->HasChannel(8));
            EXPECT_EQ(copy->FindBoneIndex("hand"), kHand);
            EXPECT_EQ(copy->FindBoneIndex("Hand"), CSkHierarchy_GR2::kNoBone);
            EXPECT_EQ(copy->FindBoneByKey(3), kTail);

            // Only a legacy skeleton goes by its stored inverse world matrices.
            copy->ResetBoneScales();
            copy->PlayAnimation(kBase, *Holding({}), kLoop, 1);
            copy->Update(0);
            EXPECT_NEAR(copy->GetSkinningMatrices()[kHand].GetTranslation().z, legacy ? 9 : 0, 1e-4f);
        }
    }
}

TEST(HierarchyGR2Stream, RefusesOrSurvivesDamage)
{
    const LogCapture log;
    sample::Rig rig = ArmRig();
    rig.links[0].bone = 4;
    EXPECT_THROW(sample::MakeHierarchy(rig), std::runtime_error);

    rig = ArmRig();
    rig.restAnimation = AnimationOf(1, {Track("arm", 1, {{}, {1, 0, 0}}, {{}, TurnAboutZ(30)})});
    const auto slide = Slide(1);
    const auto exercise = [&](ByteView bytes) {
        const auto hierarchy = SkNew<CSkHierarchy_GR2>();
        if (!ReadInto(*hierarchy, bytes)) {
            EXPECT_EQ(hierarchy->GetNumBones(), 0);
        }
        hierarchy->SetBoneScale({2, 2, 2}, "arm");
        hierarchy->PlayAnimation(kBase, *slide, kLoop, 1);
        hierarchy->Update(0.5f);
        SkClone(*hierarchy)->Update(0);
    };
    ForEachDamagedCopy(BytesOf(*sample::MakeHierarchy(rig)), exercise, 1000);
}

} // namespace
