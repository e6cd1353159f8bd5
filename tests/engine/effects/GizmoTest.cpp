#include "engine/effects/Gizmos.h"

#include "EffectFixtures.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/MorphTarget.h"
#include "support/Hex.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

namespace {

/// Straight down onto the point, from high above.
CSkRay3 Down(float x, float z)
{
    return {{x, 50, z}, {0, -1, 0}};
}

TEST(PlaneGizmo, DragsItsCornersAndSides)
{
    RunningEngine engine;
    const auto plane = SkNew<CSkGizmo_Plane>();
    plane->SetRectangle({-10, 0, -10}, {10, 0, 10});
    EXPECT_FALSE(plane->PickHandle(Down(0, 0)));
    ASSERT_TRUE(plane->PickHandle(Down(8, 8)));
    EXPECT_EQ(plane->GetPickedHandle(), 3);
    EXPECT_TRUE(plane->DragHandle(Down(12, 11)));
    EXPECT_THAT(plane->GetRectangle().max, IsNear(CSkVector3(14, 0, 13)));

    // Pulled past the other side, the sides swap.
    ASSERT_TRUE(plane->PickHandle(Down(-8, 0)));
    EXPECT_EQ(plane->GetPickedHandle(), 4);
    EXPECT_TRUE(plane->DragHandle(Down(20, 0)));
    EXPECT_THAT(plane->GetRectangle().min, IsNear(CSkVector3(14, 0, -10)));
    EXPECT_THAT(plane->GetRectangle().max, IsNear(CSkVector3(18, 0, 13)));
    EXPECT_FALSE(plane->DragHandle({{0, 50, 0}, CSkVector3(1, -0.04f, 0).Normalized()}));

    CSkCollisionQuery_Ray_Nearest query(Down(16, 0));
    plane->QueryCollision(query);
    EXPECT_TRUE(query.hit);
    EXPECT_THAT(query.point, IsNear(CSkVector3(16, 0, 0)));
    EXPECT_NEAR(query.distance, 50, 1e-4f);

    const std::vector<std::uint8_t> bytes = BytesOf(*plane);
    const auto rectangle = Hex("00006041 00000000 000020C1 00009041 00000000 00005041");
    EXPECT_THAT(rectangle, testing::ElementsAreArray(ByteView(bytes).last(rectangle.size())));
    EXPECT_THAT(Hex("48DA2016 16457156 34B5259D E1058EDD 01000000"), testing::ElementsAreArray(bytes.data(), 20));
    const auto loaded = ObjectFrom<CSkGizmo_Plane>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_THAT(loaded->GetHandle(7).min, IsNear(CSkVector3(14, 0, 8)));
    ForEachDamagedCopy(bytes, [](ByteView damaged) {
        if (const auto gizmo = ObjectFrom<CSkGizmo_Plane>(damaged))
            gizmo->PickHandle(Down(1, 1));
    });
}

class BoxGizmoTest : public testing::Test {
protected:
    BoxGizmoTest()
    {
        m_box->SetBox({{5, 0, 0}, {CSkVector3::UnitX(), CSkVector3::UnitY(), CSkVector3::UnitZ()}, {1, 2, 3}});
        m_box->SetPickRadius(1);
    }

    RunningEngine m_engine;
    SkRef<CSkGizmo_Box> m_box = SkNew<CSkGizmo_Box>();
};

TEST_F(BoxGizmoTest, AnswersRaysAndStreamsItsBox)
{
    CSkCollisionQuery_Ray_Nearest ray(Down(5.5f, 1));
    m_box->QueryCollision(ray);
    EXPECT_TRUE(ray.hit);
    EXPECT_THAT(ray.point, IsNear(CSkVector3(5.5f, 2, 1)));
    CSkCollisionQuery_Segment_HitTest missing(CSkSegment3::Between({0, 10, 0}, {0, 10, 10}));
    m_box->QueryCollision(missing);
    EXPECT_FALSE(missing.hit);

    const std::vector<std::uint8_t> bytes = BytesOf(*m_box);
    EXPECT_THAT(Hex("72E7336F 874B58EE D536EFA4 87DB3841 01000000"), testing::ElementsAreArray(bytes.data(), 20));
    const auto loaded = ObjectFrom<CSkGizmo_Box>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_THAT(loaded->GetBox().halfExtents, IsNear(CSkVector3(1, 2, 3)));
    EXPECT_THAT(loaded->GetTranslation(SkSpace::Local), IsNear(CSkVector3(5, 0, 0)));
    ForEachDamagedCopy(bytes, [](ByteView damaged) {
        if (const auto gizmo = ObjectFrom<CSkGizmo_Box>(damaged))
            gizmo->Hover(Down(1, 1));
    });
}

TEST_F(BoxGizmoTest, HighlightsTheNearestEdgeAndDragsOnlyItsSide)
{
    // From above the middle of the -z top edge (edge 2): the bottom edge below it is further along the ray.
    m_box->Hover(Down(5, -3));
    EXPECT_EQ(m_box->GetHighlightedEdge(), 2);
    const ISkMorphTarget& edges = *m_box->GetMesh(0).mesh->GetMorphTarget(0);
    EXPECT_EQ(edges.GetDiffuse()[4], 0xFFFFFFFF);
    EXPECT_EQ(edges.GetDiffuse()[0], 0xFF808080);
    EXPECT_THAT(edges.GetPositions()[5], IsNear(CSkVector3(1, 2, -3)));
    m_box->EndHover();
    EXPECT_EQ(m_box->GetHighlightedEdge(), CSkGizmo_Box::kNoEdge);
    EXPECT_EQ(edges.GetDiffuse()[4], 0xFF808080);

    // Across the ground: the -z face follows the ray a unit further out, the +z face stays.
    ASSERT_TRUE(m_box->BeginDrag(Down(5, -3)));
    EXPECT_FALSE(m_box->Drag({{5, 10, -4}, CSkVector3(1, 0.04f, 0).Normalized()})); // too flat to meet the ground
    ASSERT_TRUE(m_box->Drag(Down(5, -4)));
    EXPECT_THAT(m_box->GetBox().halfExtents, IsNear(CSkVector3(1, 2, 3.5f)));
    EXPECT_THAT(m_box->GetBox().center, IsNear(CSkVector3()));
    EXPECT_THAT(m_box->GetBox().axes[2], IsNear(CSkVector3::UnitZ()));
    EXPECT_THAT(m_box->GetTranslation(SkSpace::Local), IsNear(CSkVector3(5, 0, -0.5f)));

    // Upwards, on the upright plane through the box's centre: a top edge lifts the top, a vertical edge changes
    // nothing.
    m_box->SetMode(CSkGizmo_Box::kVerticalDrag);
    const CSkVector3 rising = CSkVector3(0, 0.6f, 0.8f);
    ASSERT_TRUE(m_box->BeginDrag({{6, 0, -20}, CSkVector3::UnitZ()}));
    EXPECT_EQ(m_box->GetPickedEdge(), 1);
    m_box->Drag({{6, 0, -20}, rising});
    EXPECT_THAT(m_box->GetBox().halfExtents, IsNear(CSkVector3(1, 2, 3.5f)));
    ASSERT_TRUE(m_box->BeginDrag({{5, 2, -20}, CSkVector3::UnitZ()}));
    EXPECT_EQ(m_box->GetPickedEdge(), 2);
    ASSERT_TRUE(m_box->Drag({{5, 2, -20}, rising}));
    EXPECT_THAT(m_box->GetBox().halfExtents, IsNear(CSkVector3(1, 9.3125f, 3.5f), 1e-3f));
    EXPECT_THAT(m_box->GetTranslation(SkSpace::Local), IsNear(CSkVector3(5, 7.3125f, -0.5f), 1e-3f));
}

class MoverTest : public testing::Test {
protected:
    MoverTest()
    {
        m_scene.Root().AddChild(*m_object);
        m_object->AddChild(*m_mover);
        m_scene.Update(0);
    }

    /// At the height of the selector, from the side.
    static CSkRay3 AtSelector() { return {{0, 12, -60}, {0, 0, 1}}; }

    TestScene m_scene{128, 128};
    SkRef<CSkEntity> m_object = SkNew<CSkEntity_Container_Impl>();
    SkRef<CSkGizmo_Mover> m_mover = SkNew<CSkGizmo_Mover>();
};

TEST_F(MoverTest, CyclesItsModesFromTheSelector)
{
    for (const std::int32_t next : {1, 2, 3, 0}) {
        EXPECT_TRUE(m_mover->HitTest(AtSelector()));
        EXPECT_FALSE(m_mover->Click(AtSelector()));
        EXPECT_EQ(m_mover->GetMode(), next);
        m_scene.Update(0);
        EXPECT_EQ(m_mover->GetModeModel(static_cast<std::size_t>(next))->GetParent(), m_mover.Get());
        EXPECT_EQ(m_mover->GetModeModel(static_cast<std::size_t>(next))->GetScale(SkSpace::Local), 10);
    }
    EXPECT_FALSE(m_mover->HitTest(Down(40, 40)));

    m_scene.LookAt({12, 14, -12}, {0, 4, 0});
    const Picture picture = m_scene.Render();
    picture.Save();
    EXPECT_LT(picture.Count(IsNearRgb(TestScene::kBackground)), 128u * 128 - 300);
}

TEST_F(MoverTest, MovesAndTurnsItsObject)
{
    ASSERT_TRUE(m_mover->Click(Down(5, 0)));
    EXPECT_TRUE(m_mover->Drag(Down(8, 3)));
    EXPECT_THAT(m_object->GetTranslation(SkSpace::Local), IsNear(CSkVector3(3, 0, 3)));

    // Up and down in the plane of the gizmo's z.
    m_mover->SetMode(CSkGizmo_Mover::kMoveY);
    m_scene.Update(0);
    const CSkVector3 slant = CSkVector3(0, -1, 1).Normalized();
    ASSERT_TRUE(m_mover->Click({{3, 24, -16}, slant}));
    EXPECT_FALSE(m_mover->Drag({{3, 26, -16}, slant}));
    EXPECT_THAT(m_object->GetTranslation(SkSpace::Local), IsNear(CSkVector3(3, 2, 3), 1e-4f));

    m_mover->SetMode(CSkGizmo_Mover::kRotateY);
    m_scene.Update(0);
    const CSkVector3 centre = m_object->GetTranslation(SkSpace::World);
    ASSERT_TRUE(m_mover->Click(Down(centre.x + 9, centre.z)));
    EXPECT_FALSE(m_mover->Drag(Down(centre.x, centre.z + 9)));
    const CSkVector3 turned = m_object->GetRotation(SkSpace::Local).TransformVector(CSkVector3::UnitX());
    EXPECT_NEAR(std::fabs(turned.z), 1, 1e-3f);
    EXPECT_THAT(m_object->GetTranslation(SkSpace::Local), IsNear(CSkVector3(3, 2, 3), 1e-4f));

    m_mover->SetMode(CSkGizmo_Mover::kScale);
    m_scene.Update(0);
    EXPECT_FALSE(m_mover->Click(Down(centre.x + 7.5f, centre.z)));
    EXPECT_FALSE(m_mover->HitTest(Down(centre.x + 7.5f, centre.z)));
    EXPECT_FALSE(m_mover->Drag(Down(0, 0)));
}

TEST_F(MoverTest, DropsItsObjectOntoTheGround)
{
    const auto ground = SolidModel(sample::Shape::Floor(100, 100), 0xFF808080, {0, -5, 0});
    m_mover->SetCollisionObject(ground.Get());
    m_mover->SetCollisionObject(nullptr);
    ASSERT_TRUE(m_mover->Click(Down(5, 0)));
    EXPECT_TRUE(m_mover->Drag(Down(20, 20)));
    EXPECT_THAT(m_object->GetTranslation(SkSpace::Local), IsNear(CSkVector3(20, -5, 20)));
    EXPECT_TRUE(m_mover->Drag({{0, 50, 0}, {0, 1, 0}}));
    EXPECT_THAT(m_object->GetTranslation(SkSpace::Local), IsNear(CSkVector3(20, -5, 20)));

    m_mover->SetGroundSnapping(false);
    ASSERT_TRUE(m_mover->Click(Down(25, 20)));
    EXPECT_TRUE(m_mover->Drag(Down(26, 20)));
    EXPECT_THAT(m_object->GetTranslation(SkSpace::Local), IsNear(CSkVector3(21, -5, 20)));
}

} // namespace
