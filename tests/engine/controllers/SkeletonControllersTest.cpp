#include "ControllerFixtures.h"
#include "engine/animation/FrameHierarchy.h"
#include "engine/animation/KeyFrameFixtures.h"
#include "engine/animation/controllers/AnimCompensatorController.h"
#include "engine/animation/controllers/BoneController.h"
#include "engine/animation/controllers/HierarchyController.h"
#include "sample/models/Rig.h"
#include "support/Mutation.h"
#include "support/Streaming.h"
#include "support/engine/RunningEngine.h"

namespace {

constexpr std::int32_t kRootKey = 10;
constexpr std::int32_t kTipKey = 11;

SkRef<CSkFrameHierarchy> TwoFrames()
{
    const auto hierarchy = SkNew<CSkFrameHierarchy>();
    hierarchy->Setup({{kRootKey, -1, 0, CSkVector3::All(1), {}, {}},
                      {kTipKey, -1, SkHierarchyFrame::kEndsBranch, CSkVector3::All(1), {}, {}}});
    return hierarchy;
}

/// A root, an elbow one unit along x from it, and a hand one unit further.
SkRef<CSkHierarchy_GR2> Arm()
{
    const Gr2Transform alongX{.flags = Gr2Transform::kHasPosition, .position = {1, 0, 0}};
    sample::Rig rig;
    const int hand = rig.AddBone("hand", rig.AddBone("elbow", rig.AddBone("root", -1, {}), alongX), alongX);
    rig.links.push_back({"grip", hand});
    const auto arm = sample::MakeHierarchy(rig);
    arm->SetAlwaysUpdate(true);
    arm->GetFirstChild()->AddChild(*SkNew<CSkEntity>());
    return arm;
}

CSkVector3 HandOf(const CSkHierarchy_GR2& arm)
{
    return arm.GetBoneWorldMatrices().back().GetTranslation();
}

/// Lifts the root by 8 in 4 seconds.
SkRef<CSkAnimation_GR2> Lift()
{
    Gr2TransformTrack track;
    track.name = "root";
    track.positionCurve = sample::CurveThrough(std::array{CSkVector3(), CSkVector3(0, 8, 0)}, 4);
    return sample::MakeAnimation({"lift", 4, 0, 0, {{"arm", {}, {track}}}});
}

using SkeletonControllersTest = SceneTest;

TEST_F(SkeletonControllersTest, AnEmbeddedKeyFrameAnimationStartsOnceAndGoesWithItsSkeleton)
{
    const auto source = SkNew<CSkController_Hierarchy>();
    source->SetAnimation(*Slide(2, {8, 0, 0}, 2));
    source->SetStartTime(0.5f);
    const auto controller = ObjectFrom<CSkController_Hierarchy>(BytesOf(*source));
    ASSERT_TRUE(controller);

    auto hierarchy = TwoFrames();
    EXPECT_FALSE(controller->SetTarget(SkNew<CSkEntity>().Get()));
    EXPECT_TRUE(controller->SetTarget(hierarchy.Get()));
    EXPECT_EQ(controller->GetTarget(), &hierarchy->GetInterpolator());
    controller->SetEnabled(false);
    controller->Update(0);
    EXPECT_FALSE(controller->HasStarted());
    controller->SetEnabled(true);
    for (int step = 0; step < 2; ++step) {
        controller->Update(0.5f);
        hierarchy->Update(0.5f);
    }
    EXPECT_THAT(hierarchy->GetInterpolator().GetPose()[0].translation, IsNear(CSkVector3(2, 0, 0)));
    EXPECT_FALSE(SkClone(*controller)->HasStarted());

    hierarchy.Reset();
    EXPECT_EQ(controller->GetTarget(), nullptr);
    EXPECT_FALSE(controller->ResolveAnimation());
    EXPECT_TRUE(ObjectFrom(BytesOf(*controller)));
}

TEST_F(SkeletonControllersTest, ANamedAnimationWaitsForItsFileAndItsChannel)
{
    constexpr std::int32_t kArms = 4;
    RunningEngine engine;
    auto arm = Arm();
    const auto controller = Driving<CSkController_Hierarchy>(*arm);
    controller->SetAnimationName("lift.ra");
    controller->SetChannelKey(kArms);
    controller->SetSpeed(0.5f);
    controller->SetSpeedScale(4);
    EXPECT_EQ(controller->GetDuration(), 0);

    engine.AddObject("lift.ra", *Lift());
    EXPECT_EQ(controller->GetDuration(), 4);
    controller->Update(0);
    EXPECT_FALSE(controller->HasStarted());

    arm->SetBoneGroupBits("root", kArms, true);
    controller->Update(0);
    arm->Update(0.5f);
    EXPECT_THAT(HandOf(*arm), IsNear(CSkVector3(2, 2, 0), 0.01f));
    controller->SetSpeedScale(2);
    controller->ApplySpeed();
    arm->Update(0.5f);
    EXPECT_THAT(HandOf(*arm), IsNear(CSkVector3(2, 3, 0), 0.01f));

    arm.Reset();
    EXPECT_EQ(controller->GetTarget(), nullptr);
    controller->ApplySpeed();
}

TEST_F(SkeletonControllersTest, AnEmbeddedGR2AnimationComesBackOrFailsTheChunk)
{
    const auto source = SkNew<CSkController_Hierarchy>();
    source->SetAnimation(*Lift());
    const std::vector<std::uint8_t> bytes = BytesOf(*source);
    const auto loaded = ObjectFrom<CSkController_Hierarchy>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(BytesOf(*loaded), bytes);

    EXPECT_FALSE(ObjectFrom(ByteView(bytes).first(bytes.size() / 2)));
    ForEachDamagedCopy(bytes, [](ByteView damaged) {
        if (const auto object = ObjectFrom(damaged))
            BytesOf(*object);
    });
}

TEST_F(SkeletonControllersTest, ACompensatorTurnsAFrameByAShareOfTheDifference)
{
    const auto hierarchy = TwoFrames();
    const auto first = SkNew<CSkAnimationInterpolator>(2u);
    const auto second = SkNew<CSkAnimationInterpolator>(2u);
    second->SetTrackPose(0, CSkVector3::All(1), CSkQuaternion::FromAngleAxis(CSkVector3::UnitY(), 1), {});
    const auto compensator = Driving<CSkController_AnimCompensator>(*hierarchy);
    const auto tipAfterUpdate = [&] {
        hierarchy->GetInterpolator().SetTrackPose(1, CSkVector3::All(1), {}, {});
        hierarchy->Update(0.1f);
        return hierarchy->GetInterpolator().GetPose()[1].rotation;
    };

    EXPECT_TRUE(compensator->Bind(*first, *second, kTipKey, 0.25f));
    EXPECT_THAT(tipAfterUpdate(), IsNear(CSkQuaternion::FromAngleAxis(CSkVector3::UnitY(), 0.25f)));

    first->SetTrackPose(0, {}, {}, {});
    EXPECT_THAT(tipAfterUpdate(), IsNear(CSkQuaternion()));

    EXPECT_FALSE(compensator->Bind(*first, *second, 99, 1));
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_THAT(tipAfterUpdate(), IsNear(CSkQuaternion()));
}

TEST_F(SkeletonControllersTest, ABoneTargetReachesAFrameThroughTheBasis)
{
    const auto hierarchy = TwoFrames();
    hierarchy->GetInterpolator().AddAnimation(*Slide(100, {}, 2), 0, 0, 0, 0);
    EXPECT_FALSE(SkNew<CSkController_Bone>()->SetBoneTargetByKey(kTipKey, {}));
    const auto bones = Driving<CSkController_Bone>(*hierarchy);
    const SkKeyFrame& tip = hierarchy->GetInterpolator().GetPose()[1];

    // From y to z about x, which is from x to z in the skeleton's space.
    bones->SetBoneTargetByKey(kTipKey, {{2, 3, 4}, CSkVector3::UnitY(), CSkVector3::UnitZ(), {1, 0, 0}, 0.5f});
    EXPECT_TRUE(bones->SetBoneTargetByName("tip", {.scale = CSkVector3::All(9)}));
    hierarchy->Update(0.1f);
    EXPECT_THAT(tip.scale, IsNear(CSkVector3(3, 2, 4)));
    EXPECT_THAT(tip.translation, IsNear(CSkVector3(0, -1, 0)));
    EXPECT_THAT(tip.rotation.TransformVector(CSkVector3::UnitX()), IsNear(CSkVector3(1, 0, 1).Normalized()));

    bones->SetBlendStep(0.5f);
    bones->SetBoneTargetByKey(kTipKey, {.to = -CSkVector3::UnitX()});
    hierarchy->Update(0.1f);
    EXPECT_THAT(tip.translation, IsNear(CSkVector3(0, -0.5f, 0)));
    hierarchy->Update(0.1f);
    EXPECT_THAT(tip.GetMatrix(), IsNear(CSkMatrix4x4::Identity(), 1e-3f));
}

TEST_F(SkeletonControllersTest, ABoneTargetTurnsAGR2BoneUpToALinkedOne)
{
    const auto arm = Arm();
    const auto bones = Driving<CSkController_Bone>(*arm);
    bones->SetBasis(CSkVector3::UnitX(), CSkVector3::UnitY(), CSkVector3::UnitZ());
    bones->SetBoneTargetByName("root", {});
    bones->SetBoneTargetByName("ROOT", {.to = CSkVector3::UnitZ()});
    const auto still = sample::MakeAnimation({"still", 1, 0, 0, {Gr2TrackGroup()}});
    arm->PlayAnimation(CSkHierarchy_GR2::kBaseChannel, *still, 0, 1);
    const auto handAfterUpdates = [&] {
        arm->Update(0.1f);
        arm->Update(0.1f);
        return HandOf(*arm);
    };
    EXPECT_THAT(handAfterUpdates(), IsNear(CSkVector3(0, 0, 2)));

    EXPECT_FALSE(bones->LinkBone("root", "tail"));
    EXPECT_TRUE(bones->LinkBone("root", "elbow"));
    EXPECT_THAT(handAfterUpdates(), IsNear(CSkVector3(1, 0, 1)));
}

} // namespace
