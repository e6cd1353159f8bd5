#include "engine/effects/PolyLine.h"

#include "engine/animation/EntityAppearance.h"
#include "engine/controllers/ControllerFixtures.h"
#include "engine/effects/PolyLineController.h"
#include "engine/resources/Mesh.h"
#include "engine/shaders/Shader.h"
#include "support/AllocationCount.h"
#include "support/Hex.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/Streaming.h"
#include "support/scene/TestScene.h"

namespace {

using testing::ElementsAre;
using testing::SizeIs;

class PolyLineTest : public testing::Test {
protected:
    PolyLineTest()
    {
        m_scene.Root().AddChild(*m_line);
        m_scene.Root().AddChild(*m_end);
        m_line->SetTranslation({-6, 0, 0});
        m_end->SetTranslation({6, 0, 0});
        m_line->SetTarget(m_end.Get());
        m_line->SetJitter(0);
    }

    const ISkMesh& Mesh() const { return *m_line->GetMesh(0).mesh; }

    /// Updates and draws it, and answers the middle of the ribbon at each point.
    std::vector<CSkVector3> Points(float seconds = 0)
    {
        m_scene.Update(seconds);
        m_scene.Render();
        const std::span<const CSkVector3> vertices = Mesh().GetMorphTarget(0)->GetPositions();
        std::vector<CSkVector3> points;
        for (std::size_t index = 0; index < Mesh().GetNumVertices(); index += 2)
            points.push_back((vertices[index] + vertices[index + 1]) / 2);
        return points;
    }

    static testing::Matcher<const CSkVector3&> At(float x, float y = 0) { return IsNear(CSkVector3(x, y, 0)); }

    TestScene m_scene{256, 256};
    SkRef<CSkEntity_PolyLine> m_line = SkNew<CSkEntity_PolyLine>();
    SkRef<CSkEntity> m_end = SkNew<CSkEntity>();
};

TEST_F(PolyLineTest, WalksToItsTargetInSegmentsWithAScrollingTexture)
{
    m_line->SetScrollSpeed(0.5f);
    EXPECT_THAT(Points(0.5f), ElementsAre(At(0), At(5), At(10), At(12)));
    EXPECT_EQ(Mesh().GetNumPrimitives(), 6u);
    EXPECT_EQ(m_line->GetEntityBounds().radius, 12);
    const std::span<const CSkVector2> texCoords = Mesh().GetMorphTarget(0)->GetTexCoords();
    EXPECT_THAT(texCoords[0], IsNear(CSkVector2(0, 0.25f)));
    EXPECT_THAT(texCoords[7], IsNear(CSkVector2(1, 1.45f)));

    m_line->SetSegmentLength(3);
    m_line->SetArchHeight(4);
    EXPECT_THAT(Points(), ElementsAre(At(0), At(3, 3), At(6, 4), At(9, 3), At(12)));
    EXPECT_EQ(CountAllocations([&] { m_line->Update(0); }).value_or(0), 0u);
}

TEST_F(PolyLineTest, DegenerateLinesStayFinite)
{
    m_line->SetArchHeight(4);
    m_line->SetSegmentLength(0);
    m_line->SetTextureLength(0);
    EXPECT_THAT(Points(), SizeIs(CSkEntity_PolyLine::kMaxPoints));
    EXPECT_THAT(Mesh().GetMorphTarget(0)->GetTexCoords().back(), IsNear(CSkVector2(1, 0)));

    m_end->SetTranslation({-6, 0, 0});
    EXPECT_THAT(Points(), ElementsAre());
    EXPECT_EQ(m_scene.Render().Count(IsNearRgb(TestScene::kBackground)), 256u * 256u);
}

TEST_F(PolyLineTest, ABoltStraysSidewaysAndFacesTheCamera)
{
    m_line->SetSegmentLength(1);
    m_line->SetJitter(0.5f);
    const std::vector<CSkVector3> first = Points();
    EXPECT_NEAR(first[1].x, 1, 1e-4f);
    EXPECT_NEAR(std::hypot(first[1].y, first[1].z), 0.5f, 1e-4f);
    EXPECT_THAT(first.back(), At(12));
    // Half of the next bend is the last one.
    const CSkVector3 bend = Points()[1] * 2 - first[1];
    EXPECT_NEAR(std::hypot(bend.y, bend.z), 0.5f, 1e-4f);

    constexpr gfx::Color kBlue = 0xFF80C0FF;
    m_line->GetMesh(0).material->SetTexture(SkTextureChannel::kDiffuse,
                                            TestScene::Texture(gfx::Image(4, 4, kBlue)).Get());
    for (const CSkVector3& eye : {CSkVector3(0, 0, -10), CSkVector3(0, 10, -1)}) {
        m_scene.LookAt(eye, {});
        const Picture picture = m_scene.Render();
        picture.Save(eye.y > 0 ? "above" : "front");
        // About 12 by 1 units, at 12.8 pixels a unit.
        EXPECT_NEAR(static_cast<double>(picture.Count(IsNearRgb(kBlue))), 2000, 300);
    }
}

TEST_F(PolyLineTest, LeavesNothingUnderAFormerTargetAndFallsBackToTheOrigin)
{
    EXPECT_NE(m_end->GetFirstChild(), nullptr);
    EXPECT_TRUE(SkEntity_SetPolyLineTargets(m_scene.Root(), nullptr));
    EXPECT_EQ(m_end->GetFirstChild(), nullptr);
    EXPECT_FALSE(SkEntity_SetPolyLineTargets(*m_end, nullptr));

    m_line->SetTarget(m_end.Get());
    EXPECT_EQ(SkClone(*m_line)->GetTarget(), m_end.Get());
    EXPECT_EQ(m_end->GetFirstChild()->GetNextSibling(), nullptr);

    m_end->DetachFromParent();
    m_end.Reset();
    EXPECT_THAT(Points(), ElementsAre(At(0), At(5), At(6)));
}

TEST_F(PolyLineTest, StreamsItsShape)
{
    m_line->SetWidth(2);
    m_line->SetOption(SkEntityOption::Inheritance, skINHERIT_FULL);
    const std::vector<std::uint8_t> bytes = BytesOf(*SkClone(*m_line));
    const auto shape = Hex("0000A040 00000040 00000000 00002041");
    EXPECT_THAT(Hex("D99C214B 09435699 F89EDD9B 271A20AD 01000000"), testing::ElementsAreArray(bytes.data(), 20));

    const auto loaded = ObjectFrom<CSkEntity_PolyLine>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_THAT(shape, testing::ElementsAreArray(ByteView(BytesOf(*loaded)).last(shape.size())));
    EXPECT_EQ(loaded->GetOption(SkEntityOption::Inheritance), skINHERIT_NO_ROTATION);

    ForEachDamagedCopy(bytes, [](ByteView damaged) {
        if (const auto line = ObjectFrom<CSkEntity>(damaged))
            line->Update(1);
    });
}

TEST_F(PolyLineTest, AControllerShapesItAndLooksUpEachEndOnce)
{
    m_end->SetObjectName("Hand");
    m_line->SetTarget(nullptr);
    const auto controller = Driving<CSkController_PolyLine>(*m_line);
    SetKeys<std::string>(*controller, "Target", {{0, "hand"}, {2, "nowhere"}, {3, "hand"}});
    SetKeys<float>(*controller, "Segment Length", {{0, 4}, {2, 12}});
    SetKeys<float>(*controller, "Segment Width", {{0, 3}});
    SetKeys<float>(*controller, "UV Ratio", {{0, 4}});

    UpdateAt(*controller, 1);
    EXPECT_THAT(Points(), ElementsAre(At(0), At(8), At(12)));
    EXPECT_NEAR(Mesh().GetMorphTarget(0)->GetPositions()[0].Magnitude(), 1.5f, 1e-4f);
    EXPECT_THAT(Mesh().GetMorphTarget(0)->GetTexCoords()[2], IsNear(CSkVector2(0, 2)));

    m_line->SetTarget(nullptr);
    for (const float age : {1.5f, 2.0f, 3.0f}) {
        UpdateAt(*controller, age);
        EXPECT_EQ(m_line->GetTarget() != nullptr, age == 3);
    }
}

} // namespace
