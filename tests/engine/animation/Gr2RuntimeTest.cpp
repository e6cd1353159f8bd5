#include "SkeletonFixtures.h"
#include "engine/animation/HelperGR2.h"
#include "engine/animation/runtime/Gr2Blend.h"
#include "engine/animation/runtime/Gr2Control.h"
#include "engine/core/MemoryStream.h"
#include "support/Hex.h"
#include "support/LogCapture.h"
#include "support/MathMatchers.h"

namespace {

using testing::ElementsAre;

std::shared_ptr<const Gr2Model> ModelWithParents(std::initializer_list<int> parents)
{
    sample::Rig rig;
    for (const int parent : parents)
        rig.AddBone("bone", parent, Gr2MakeTransform({1, 0, 0}));
    return Gr2Model::Build(rig.skeleton, Gr2Model::BindPose::FromRest);
}

TEST(Gr2Transform, ScalesThenTurnsThenMovesAndComposesAsItsMatrixDoes)
{
    Gr2Transform outer = Gr2MakeTransform({10, 0, 0}, TurnAboutZ(90), {2, 3, 4});
    outer.scaleShear[1] = 0.5f; // x gains half of y
    EXPECT_THAT(Gr2CompositeMatrix(outer).TransformPoint({1, 2, 3}), IsNear(CSkVector3(10 - 6, 2 + 1, 12)));

    const Gr2Transform inner = Gr2MakeTransform({1, 2, 3}, CSkQuaternion::FromAngleAxis({0.6f, 0.8f, 0}, 1), {1, 5, 2});
    EXPECT_THAT(Gr2CompositeMatrix(outer * inner), IsNear(Gr2CompositeMatrix(inner) * Gr2CompositeMatrix(outer)));
    EXPECT_THAT(Gr2CompositeMatrix(Gr2Inverse(outer * inner)), IsNear(Gr2CompositeMatrix(outer * inner).GetInverse()));
    EXPECT_THAT(Gr2CompositeMatrix(Gr2Inverse(Gr2MakeTransform({1, 0, 0}, {}, {0, 1, 1}))),
                IsNear(CSkMatrix4x4::Translation({-1, 0, 0})));
}

TEST(Gr2Model, PosesParentsFirstWhereverTheyAreStoredAndRefusesWhatIsNoForest)
{
    const auto model = ModelWithParents({2, 0, kGr2NoBone});
    ASSERT_TRUE(model);
    EXPECT_THAT(model->AllBones(), ElementsAre(2, 0, 1));
    Gr2WorldPose world(3);
    world.Build(*model, Gr2NewRestPose(*model), model->AllBones());
    EXPECT_THAT(world.world[1].GetTranslation(), IsNear(CSkVector3(3, 0, 0)));
    EXPECT_THAT(world.skinning[1], IsNear(CSkMatrix4x4::Identity()));

    const LogCapture log;
    EXPECT_FALSE(ModelWithParents({0}));
    EXPECT_FALSE(ModelWithParents({kGr2NoBone, 2, 1}));
    EXPECT_FALSE(ModelWithParents({-2}));
    EXPECT_FALSE(ModelWithParents({kGr2NoBone, 2}));
    EXPECT_TRUE(log.Contains("SetBoneParent bone index (2) is out of specified bone domain (2)"));
}

TEST(Gr2Blend, TakesTheShorterArcAndFillsUpFromTheRestPose)
{
    const auto model = ModelWithParents({kGr2NoBone, 0, 0});
    const Gr2LocalPose first(3, Gr2MakeTransform({3, 0, 0}, TurnAboutZ(20), {3, 1, 1}));
    const Gr2LocalPose second(3, Gr2MakeTransform({5, 0, 0}, -TurnAboutZ(60)));
    const Gr2TrackMask firstMask = {1, 0.1f, 0};
    const Gr2TrackMask secondMask = {1, 0, 0};
    const Gr2BlendLayer layers[] = {{&first, &firstMask, 1}, {&second, &secondMask, 1}};

    Gr2LocalPose result(3);
    Gr2WeightedBlend(*model, layers, 0.2f, model->AllBones(), result);
    const Gr2Transform expected[] = {Gr2MakeTransform({4, 0, 0}, TurnAboutZ(40), {2, 1, 1}),
                                     Gr2MakeTransform({2, 0, 0}, TurnAboutZ(10), {2, 1, 1}),
                                     Gr2MakeTransform({1, 0, 0})};
    for (int bone = 0; bone < 3; ++bone)
        EXPECT_THAT(Gr2CompositeMatrix(result[bone]), IsNear(Gr2CompositeMatrix(expected[bone]))) << bone;
}

TEST(Gr2Control, RestsAndReportsAnAnimationWithoutTracks)
{
    const auto model = ModelWithParents({kGr2NoBone});
    const LogCapture log;
    Gr2Control control(*model);
    control.Begin({});
    Gr2LocalPose pose(1);
    control.Sample(model->AllBones(), pose);
    EXPECT_EQ(Gr2PositionOf(pose[0]), CSkVector3(1, 0, 0));
    EXPECT_TRUE(log.Contains("TrackGroupIndex 0 is out of range [0, 0)"));
}

TEST(SkeletonBlock, BothLayoutsAreReadAndWrittenByteForByte)
{
    const std::string start = "02000000 's' 00  01000000  02000000 'b' 00  FFFFFFFF";
    const std::string positionAndAxis = "0000803F 00000040 00004040  00000000 00000000 9A99193F";
    const std::string matrices((9 + 16) * 8, '0');
    const std::string end = "0000003F 07000000";

    for (const bool legacy : {true, false}) {
        SCOPED_TRACE(legacy);
        const auto bytes =
            Hex(legacy ? start + positionAndAxis + matrices + end
                       : "FFFFFFFF 02000000" + start + "03000000" + positionAndAxis + "CDCC4C3F" + matrices + end);
        CSkMemoryStream stream(bytes);
        bool wasLegacy = !legacy;
        const auto skeleton = SkGR2_ReadSkeleton(stream, &wasLegacy);
        ASSERT_TRUE(skeleton);
        EXPECT_EQ(wasLegacy, legacy);
        EXPECT_EQ(skeleton->lodType, 7);
        EXPECT_EQ(skeleton->bones.at(0).lodError, 0.5f);
        // No flag means the identity, whatever the numbers are.
        EXPECT_THAT(Gr2CompositeMatrix(SkGR2_GetBoneRestTransform(*skeleton, 0)).TransformPoint({1, 0, 0}),
                    IsNear(legacy ? CSkVector3(1, 0, 0) : CSkVector3(1.28f, 2.96f, 3)));

        CSkMemoryStream written;
        EXPECT_TRUE(SkGR2_WriteSkeleton(legacy, *skeleton, written));
        EXPECT_THAT(written.View(), testing::ElementsAreArray(bytes));
    }

    CSkMemoryStream later(Hex("FFFFFFFF 03000000 'rest'"));
    EXPECT_TRUE(SkGR2_ReadSkeleton(later).value().bones.empty());
    EXPECT_EQ(later.GetPosition(), 8u);
}

TEST(SkeletonBlock, RestTransformsOfAStoredSkeletonEndWhereItsParentsDo)
{
    // A block is read as it was stored: here bones 0 and 1 are each other's parents, and bone 2's is not there.
    Gr2Skeleton skeleton;
    for (const std::int32_t parent : {1, 0, 9})
        skeleton.bones.push_back({"bone", parent, Gr2MakeTransform({1, 0, 0})});
    const auto reach = [&](int bone) {
        return Gr2CompositeMatrix(SkGR2_GetBoneRestTransform(skeleton, bone)).TransformPoint({}).x;
    };
    EXPECT_EQ(reach(2), 1);
    EXPECT_EQ(reach(3), 0);
    EXPECT_EQ(reach(-1), 0);
    EXPECT_LE(reach(0), 3) << "a circle of parents is passed round once at most";
}

} // namespace
