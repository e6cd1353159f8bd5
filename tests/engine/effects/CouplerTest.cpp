#include "engine/effects/HierarchyCoupler.h"

#include "engine/animation/Frame.h"
#include "engine/animation/HierarchyGR2.h"
#include "engine/animation/SkeletonFixtures.h"
#include "engine/core/ReferenceCounted.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/MorphTarget.h"
#include "sample/models/Shape.h"
#include "support/MathMatchers.h"
#include "support/engine/RunningEngine.h"

namespace {

enum Bone { kBody, kArm, kHand };

sample::Rig ArmRig()
{
    sample::Rig rig;
    rig.AddBone("body", kGr2NoBone, Gr2MakeTransform({0, 1, 0}));
    rig.AddBone("arm", kBody, Gr2MakeTransform({2, 0, 0}));
    rig.AddBone("hand", kArm, Gr2MakeTransform({3, 0, 0}));
    return rig;
}

class CouplerTest : public testing::Test {
protected:
    CouplerTest()
    {
        m_skeleton->SetAlwaysUpdate(true);
        m_skeleton->AddChild(*m_point);
        m_point->SetTranslation({0, 0.5f, 0});
    }

    void RaiseArm()
    {
        const auto raise = sample::MakeAnimation(AnimationOf(1, {Track("arm", 1, {{2, 0, 0}}, {TurnAboutZ(90)})}));
        m_skeleton->PlayAnimation(CSkHierarchy_GR2::kBaseChannel, *raise, 0, 1);
        m_skeleton->Update(0);
    }

    RunningEngine m_engine;
    SkRef<CSkHierarchy_GR2> m_skeleton = sample::MakeHierarchy(ArmRig());
    SkRef<CSkEntity> m_point = SkNew<CSkLinkFrame>("p_hand");
};

TEST_F(CouplerTest, KeepsAnEntityOnItsBone)
{
    const auto coupler = SkNew<CSkHierarchyCoupler>();
    EXPECT_TRUE(coupler->Couple(*m_point, *m_skeleton, kHand));
    RaiseArm();
    const CSkMatrix4x4& hand = m_skeleton->GetBoneWorldMatrices()[kHand];
    EXPECT_THAT(m_point->GetTranslation(SkSpace::Local), IsNear(hand.TransformPoint({0, 0.5f, 0}), 1e-4f));

    // A bone that the skeleton lacks leaves the entity where it is.
    const auto far = SkNew<CSkEntity>();
    m_skeleton->AddChild(*far);
    far->SetTranslation({7, 7, 7});
    SkNew<CSkHierarchyCoupler>()->Couple(*far, *m_skeleton, 40);
    RaiseArm();
    EXPECT_THAT(far->GetTranslation(SkSpace::Local), IsNear(CSkVector3(7, 7, 7)));
}

TEST_F(CouplerTest, LetsGoWhenEitherSideGoes)
{
    const std::int64_t before = ISkReferenceCounted::GetLiveObjectCount();
    {
        const auto coupler = SkNew<CSkHierarchyCoupler>();
        coupler->Couple(*m_point, *m_skeleton, kHand);
    }
    EXPECT_EQ(ISkReferenceCounted::GetLiveObjectCount(), before + 1) << "it keeps itself";
    m_point->DetachFromParent();
    m_point.Reset();
    EXPECT_EQ(ISkReferenceCounted::GetLiveObjectCount(), before - 1);
    RaiseArm();

    // Coupled to a plain entity, it moves nothing but still lets go.
    const auto plain = SkNew<CSkEntity_Container_Impl>();
    const auto follower = SkNew<CSkEntity>();
    follower->SetTranslation({1, 2, 3});
    SkNew<CSkHierarchyCoupler>()->Couple(*follower, *plain, 0);
    EXPECT_THAT(follower->GetTranslation(SkSpace::Local), IsNear(CSkVector3(1, 2, 3)));
}

TEST(DominantBone, WeighsTheSkinNearThePoint)
{
    sample::Shape near = sample::Shape::Box({0.2f, 0.2f, 0.2f}).BoundTo(3);
    sample::Shape far = sample::Shape::Box({0.2f, 0.2f, 0.2f}).Moved({5, 0, 0}).BoundTo(7);
    const SkRef<CSkMesh> mesh = (near + far).ToMesh();
    ISkMesh* const meshes[] = {mesh.Get(), nullptr};
    EXPECT_EQ(SkSkin_FindDominantBone(meshes, {0, 0, 0}, 2), 3);
    EXPECT_EQ(SkSkin_FindDominantBone(meshes, {4.5f, 0, 0}, 2), 7);
    EXPECT_EQ(SkSkin_FindDominantBone(meshes, {20, 0, 0}, 2), -1);

    // Bones past the table count for nothing.
    const SkRef<CSkMesh> beyond = sample::Shape::Box({1, 1, 1}).BoundTo(300).ToMesh();
    ISkMesh* const outside[] = {beyond.Get()};
    EXPECT_EQ(SkSkin_FindDominantBone(outside, {0, 0, 0}, 2), -1);
}

} // namespace
