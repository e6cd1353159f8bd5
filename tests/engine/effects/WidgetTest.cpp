#include "engine/effects/WidgetLabel.h"

#include "EffectFixtures.h"
#include "engine/effects/BuiltInModels.h"
#include "engine/effects/Widgets.h"
#include "engine/resources/Mesh.h"
#include "engine/resources/MorphTarget.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

namespace {

constexpr gfx::Color kInk = 0xFFFF4040;

class LabelTest : public testing::Test {
protected:
    LabelTest() { m_scene.Root().AddChild(*m_label); }

    std::span<const CSkVector3> Positions(std::size_t batch) const
    {
        return m_label->GetMesh(batch).mesh->GetMorphTarget(0)->GetPositions();
    }

    TestScene m_scene{128, 128};
    SkRef<CSkEntity_Widget_Label> m_label = SkNew<CSkEntity_Widget_Label>();
    SkRef<ISkTexture> m_font = TestScene::Texture(gfx::Image(64, 64, 0xFFFFFFFF));
    SkRef<ISkTexture> m_icon = TestScene::Texture(gfx::Image(16, 16, 0xFFFFFFFF));
};

TEST_F(LabelTest, LaysOutItsLinesFromTheTopDown)
{
    const std::array<SkRect, 2> glyphs = {SkRect{0, 0, 8, 16}, SkRect{8, 0, 16, 16}};
    EXPECT_FALSE(m_label->AppendQuads(0, glyphs, 16, kInk, nullptr));
    EXPECT_TRUE(m_label->AppendQuads(0, glyphs, 16, kInk, m_font.Get()));
    EXPECT_TRUE(m_label->AppendQuads(1, glyphs, 16, kInk, m_font.Get()));
    const std::array<SkRect, 1> icon = {SkRect{0, 0, 16, 16}};
    EXPECT_TRUE(m_label->AppendQuads(1, icon, 16, kInk, m_icon.Get(), CSkEntity_Widget_Label::kBeforeAll));
    EXPECT_EQ(m_label->GetLineCount(), 2);
    m_label->Update(0);

    // Two lines of 1/64: the first from 2/64 to 3/64, the second, with the icon at its left end, below it.
    constexpr float h = 1.0f / 64;
    ASSERT_EQ(m_label->GetNumMeshes(), 3u);
    EXPECT_THAT(Positions(0)[0], IsNear(CSkVector3(-h / 2, 3 * h, 0)));
    EXPECT_THAT(Positions(0)[7], IsNear(CSkVector3(h / 2, 2 * h, 0)));
    EXPECT_THAT(Positions(1)[0], IsNear(CSkVector3(-h, 2 * h, 0)));
    EXPECT_THAT(Positions(1)[3], IsNear(CSkVector3(0, h, 0)));
    EXPECT_THAT(Positions(2)[7], IsNear(CSkVector3(h, h, 0)));
    EXPECT_THAT(m_label->GetMesh(0).mesh->GetMorphTarget(0)->GetTexCoords()[3], IsNear(CSkVector2(0.125f, 0.25f)));

    // An outline is four black copies of every quad, drawn first.
    m_label->SetEffectMode(CSkEntity_Widget_Label::kOutline);
    m_label->Update(0);
    ASSERT_EQ(m_label->GetNumMeshes(), 6u);
    EXPECT_EQ(m_label->GetMesh(0).mesh->GetNumVertices(), 4u * 4 * 2);
    EXPECT_EQ(m_label->GetMesh(0).mesh->GetMorphTarget(0)->GetDiffuse()[5], 0xFF000000u);
    EXPECT_THAT(m_label->GetMesh(0).mesh->GetMorphTarget(0)->GetPositions()[4],
                IsNear(CSkVector3(-h / 2 - 2.0f / 1024, 3 * h, 0)));
    m_label->SetEffectMode(CSkEntity_Widget_Label::kDropShadow);
    m_label->Update(0);
    EXPECT_EQ(m_label->GetNumMeshes(), 6u);
    EXPECT_EQ(m_label->GetMesh(0).mesh->GetNumVertices(), 8u);

    m_label->ClearLines();
    m_label->Update(0);
    EXPECT_EQ(m_label->GetNumMeshes(), 0u);
    EXPECT_EQ(m_label->GetEntityBounds().radius, 0);
}

TEST_F(LabelTest, KeepsItsSizeOnScreenAndFadesWithDistance)
{
    m_scene.Camera().SetFarPlane(2000);
    const std::array<SkRect, 1> block = {SkRect{0, 0, 64, 64}};
    m_label->AppendQuads(0, block, 1024, kInk, m_font.Get());
    const auto heightAt = [&](float depth) {
        m_label->SetTranslation({0, 0, depth - 10});
        m_scene.Update(0);
        const Picture picture = m_scene.Render();
        picture.Save(std::to_string(int(depth)));
        // The label stands on its anchor, so its top may leave the picture: its width tells its size.
        const Picture::Box box = picture.Bounds(IsNearRgb(kInk, 30));
        return box.right - box.left;
    };
    const int nearby = heightAt(100);
    const int farther = heightAt(250);
    EXPECT_GT(nearby, 20);
    EXPECT_NEAR(static_cast<double>(nearby) / farther, 0.8 / 0.5, 0.15);
    EXPECT_EQ(heightAt(600), 0);
    EXPECT_EQ(m_label->GetParameterBlock().GetParameter(skPARAMTYPE_FX_PARAM0)->AsFloat(), 0);
}

TEST(Widgets, AGridFollowsAPointInWholeCells)
{
    RunningEngine engine;
    const auto grid = SkNew<CSkEntity_Widget_Grid>();
    const CSkVector3 origin(0.5f, 0, 0.25f);
    grid->Setup(CSkVector3::UnitX(), CSkVector3::UnitY(), origin, 10, 1);
    const ISkMesh& lines = *grid->GetModel()->GetMesh(0).mesh;
    EXPECT_EQ(lines.GetNumPrimitives(), 42u);
    EXPECT_EQ(lines.GetPrimitiveType(), SkPrimitiveKind::LineList);
    // It starts in the cell of the world's origin.
    EXPECT_THAT(grid->GetModel()->GetTranslation(SkSpace::Local), IsNear(CSkVector3(-0.5f, 0, -0.75f)));
    EXPECT_TRUE(grid->SnapTo(origin, origin + CSkVector3(2.5f, 0, -0.5f)));
    EXPECT_THAT(grid->GetModel()->GetTranslation(SkSpace::Local), IsNear(origin + CSkVector3(2, 0, -1)));

    const auto unset = SkNew<CSkEntity_Widget_Grid>();
    unset->Setup(CSkVector3::UnitX(), CSkVector3::UnitY(), origin, 10, 0);
    EXPECT_FALSE(unset->SnapTo(origin, {}));
}

TEST(Widgets, MarkersShareOneModel)
{
    RunningEngine engine;
    const auto first = SkNew<CSkEntity_Widget_Tetrahedron>();
    const auto second = SkNew<CSkEntity_Widget_Tetrahedron>();
    const auto model = SkCast<CSkModel>(first->GetFirstChild());
    ASSERT_TRUE(model && SkIsKindOf<CSkModel>(second->GetFirstChild()));
    EXPECT_EQ(model->GetMesh(0).mesh, static_cast<CSkModel*>(second->GetFirstChild())->GetMesh(0).mesh);
    EXPECT_EQ(model->GetMesh(0).mesh->GetNumPrimitives(), 4u);
    EXPECT_NEAR(model->GetMesh(0).mesh->GetBounds().radius, 0.6f, 0.15f);
    EXPECT_EQ(SkBuiltInModel_Get("nothing"), nullptr);
}

TEST(Widgets, ALinePointsFromItsStartToItsEnd)
{
    TestScene scene;
    const auto line = SkNew<CSkEntity_Widget_Line>();
    EXPECT_EQ(line->GetNumMeshes(), 0u);
    line->Build({1, 2, 3}, {1, 2, 13}, false, true, 0xFF00FF00);
    ASSERT_EQ(line->GetNumMeshes(), 1u);
    const ISkMesh& mesh = *line->GetMesh(0).mesh;
    EXPECT_EQ(mesh.GetNumVertices(), 7u);
    EXPECT_EQ(mesh.GetNumPrimitives(), 3u);
    const CSkMatrix4x4& world = line->GetWorldTransformMatrix();
    EXPECT_THAT(world.TransformPoint(mesh.GetMorphTarget(0)->GetPositions()[0]), IsNear(CSkVector3(1, 2, 13), 1e-4f));
    EXPECT_THAT(world.TransformPoint(mesh.GetMorphTarget(0)->GetPositions()[3]), IsNear(CSkVector3(0.9f, 2, 3), 0.11f));

    line->Build({4, 4, 4}, {4, 4, 4}, true, true, 0x80FF0000);
    EXPECT_THAT(line->GetWorldTransformMatrix().TransformPoint({0, 1, 0}), IsNear(CSkVector3(5, 4, 4), 1e-4f));
    EXPECT_NEAR(line->GetMesh(0).material->GetParameterBlock().GetParameter(skPARAMTYPE_ALPHA)->AsFloat(), 128 / 255.0f,
                1e-6f);

    scene.Root().AddChild(*line);
    line->Build({-5, 0, 0}, {5, 0, 0}, true, true, 0xFFFFFFFF);
    scene.LookAt({0, 0, -10}, {});
    const Picture picture = scene.Render();
    picture.Save();
    EXPECT_THAT(scene.PixelAt(picture, {0, 0, 0}), testing::Not(IsNearRgb(TestScene::kBackground)));
    EXPECT_THAT(scene.PixelAt(picture, {0, 1, 0}), IsNearRgb(TestScene::kBackground));
    const std::vector<std::uint8_t> bytes = BytesOf(*line);
    EXPECT_TRUE(ObjectFrom<CSkEntity_Widget_Line>(bytes));
}

} // namespace
