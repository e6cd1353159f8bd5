#include "engine/effects/DecalShadow.h"

#include "EffectFixtures.h"
#include "engine/collision/CollisionContainer.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/MorphTarget.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TexelChain.h"
#include "engine/shaders/Shader.h"
#include "support/Hex.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

namespace {

constexpr gfx::Color kGround = 0xFFC0C0C0;

class ShadowTest : public testing::Test {
protected:
    ShadowTest()
    {
        m_ground->AddChild(*SolidModel(sample::Shape::Floor(40, 40), kGround));
        // A ceiling over the caster, which takes no shadow.
        m_ground->AddChild(*SolidModel(sample::Shape::Floor(8, 8).InsideOut(), kGround, {0, 6, 0}));
        m_scene.Root().AddChild(*m_ground);
        m_caster->SetTranslation({0, 2, 0});
        m_caster->SetOption(SkEntityOption::CastsShadow, 1);
        m_scene.Root().AddChild(*m_caster);
        m_scene.Root().AddChild(*m_shadow);
        m_scene.LookAt({0, 14, -0.01f}, {});
    }

    std::uint32_t Triangles() const { return m_shadow->GetShadowMesh().GetNumPrimitives(); }

    Picture Frame()
    {
        m_scene.Update(0);
        return m_scene.Render();
    }

    TestScene m_scene{128, 128};
    SkRef<CSkEntity> m_ground = SkNew<CSkEntity_Container_Impl>();
    SkRef<CSkModel> m_caster = TestScene::Model(sample::Shape::Box({2, 4, 2}), *TestScene::Material(0xFF2040C0));
    SkRef<CSkEntity_DecalShadow> m_shadow = SkNew<CSkEntity_DecalShadow>();
};

TEST_F(ShadowTest, DarkensTheGroundUnderItsCasterWithABlob)
{
    Frame();
    EXPECT_EQ(Triangles(), 0u) << "without casters and ground it gathers nothing";
    EXPECT_EQ(m_shadow->GetNumMeshes(), 0u);

    m_shadow->SetCollisionContainer(m_ground.Get());
    EXPECT_EQ(m_shadow->AddCaster(*m_caster, true), 0);
    m_shadow->SetMode(CSkEntity_DecalShadow::kBlob);
    m_shadow->SetBlobSize(6);
    const Picture picture = Frame();
    picture.Save();
    EXPECT_EQ(Triangles(), 2u) << "the floor, and not the ceiling above the caster";
    EXPECT_EQ(m_shadow->GetNumMeshes(), 1u);
    // Under the light, which falls down and to +x and +z, beside the caster.
    const Pixel under = m_scene.PixelAt(picture, {-1.5f, 0, 0});
    EXPECT_LT(under.Red(), 0xB0);
    EXPECT_THAT(m_scene.PixelAt(picture, {8, 0, 8}), IsNearRgb(kGround, 4));
    EXPECT_THAT(m_shadow->GetProjection().TransformPoint({1, 0, 2}),
                IsNear(CSkVector3(0.5f - 1 / 6.0f, 0.5f + 2 / 6.0f, -2)));

    m_shadow->SetMode(CSkEntity_DecalShadow::kOff);
    EXPECT_EQ(m_shadow->GetNumMeshes(), 0u);
    EXPECT_EQ(Triangles(), 2u);
}

TEST_F(ShadowTest, GathersAgainOnlyWhenItsCastersLeaveTheRegion)
{
    m_shadow->SetCollisionContainer(m_ground.Get());
    m_shadow->AddCaster(*m_caster, false);
    Frame();
    const std::uint32_t revision = m_shadow->GetShadowMesh().GetRevision();
    m_caster->SetTranslation({5, 2, 0});
    Frame();
    EXPECT_EQ(m_shadow->GetShadowMesh().GetRevision(), revision);
    m_caster->SetTranslation({30, 2, 0});
    Frame();
    EXPECT_NE(m_shadow->GetShadowMesh().GetRevision(), revision);

    // Casters: the same twice keeps its index, and losing the primary one makes the first primary.
    const auto other = SkNew<CSkEntity>();
    EXPECT_EQ(m_shadow->AddCaster(*other, true), 1);
    EXPECT_EQ(m_shadow->AddCaster(*m_caster, true), 0);
    EXPECT_EQ(m_shadow->GetPrimaryCaster(), 1);
    m_shadow->RemoveCaster(*other);
    EXPECT_EQ(m_shadow->GetPrimaryCaster(), 0);
    // Removing a caster before the primary one keeps the primary caster, now one place lower.
    const auto third = SkNew<CSkEntity>();
    m_shadow->AddCaster(*other, false);
    EXPECT_EQ(m_shadow->AddCaster(*third, true), 2);
    m_shadow->RemoveCaster(*m_caster);
    EXPECT_EQ(m_shadow->GetPrimaryCaster(), 1);
    m_shadow->RemoveCaster(*other);
    EXPECT_EQ(m_shadow->GetPrimaryCaster(), 0);
    m_shadow->ClearCasters();
    EXPECT_EQ(m_shadow->GetNumMeshes(), 0u);

    // Ground that goes takes itself out of the shadow.
    m_shadow->AddCaster(*m_caster, true);
    m_scene.Root().RemoveChild(*m_ground);
    m_ground.Reset();
    Frame();
    EXPECT_EQ(m_shadow->GetNumMeshes(), 0u);
}

TEST_F(ShadowTest, GathersAgainWhenTheGroundChangesUnderIt)
{
    const auto moving = SkNew<CSkContainer_Collision>();
    moving->InsertEntity(m_ground.Get(), {{}, 30}, false);
    m_shadow->SetCollisionContainer(moving.Get());
    m_shadow->AddCaster(*m_caster, true);
    Frame();
    EXPECT_EQ(Triangles(), 2u);
    const std::uint32_t revision = m_shadow->GetShadowMesh().GetRevision();
    Frame();
    EXPECT_EQ(m_shadow->GetShadowMesh().GetRevision(), revision);

    // Something new near the caster has the ground gathered again; something far away does not.
    const auto far = SolidModel(sample::Shape::Floor(2, 2), kGround, {300, 0, 300});
    moving->InsertEntity(far.Get(), {{300, 0, 300}, 2}, false);
    Frame();
    EXPECT_EQ(m_shadow->GetShadowMesh().GetRevision(), revision);
    const auto step = SolidModel(sample::Shape::Floor(2, 2), kGround, {-2, 0.5f, -2});
    moving->InsertEntity(step.Get(), {{-2, 0.5f, -2}, 2}, false);
    Frame();
    EXPECT_NE(m_shadow->GetShadowMesh().GetRevision(), revision);
    EXPECT_EQ(Triangles(), 4u);
}

TEST_F(ShadowTest, ProjectsTheSilhouetteFromTheLight)
{
    m_shadow->SetCollisionContainer(m_ground.Get());
    m_shadow->AddCaster(*m_caster, true);
    Frame();
    EXPECT_FALSE(m_shadow->IsDrawable()) << "without room in an atlas";

    // The pages that the game makes at start-up, in 16 bits.
    ASSERT_TRUE(ISkEngine_ResourceManager::GetInstance()->CreateTextureAtlas(512, 256, SkSurfaceFormat::X1R5G5B5));
    const Picture picture = Frame();
    picture.Save();
    ASSERT_TRUE(m_shadow->IsDrawable());
    // The light falls to -x and -z, so the shadow lies on that side of the caster.
    const Picture::Box shade = picture.Bounds(IsNearRgb(0xFF909090, 32));
    EXPECT_GT(picture.Count(IsNearRgb(0xFF909090, 32)), 40u);
    const TestScene::Point caster = m_scene.Project({0, 0, 0});
    EXPECT_LT((shade.left + shade.right) / 2, caster.x);
    EXPECT_THAT(m_scene.PixelAt(picture, {6, 0, 6}), IsNearRgb(kGround, 4));
}

TEST_F(ShadowTest, SharesItsDotAndStreamsNothingOfItsOwn)
{
    const auto other = SkNew<CSkEntity_DecalShadow>();
    m_shadow->SetMode(CSkEntity_DecalShadow::kBlob);
    other->SetMode(CSkEntity_DecalShadow::kBlob);
    m_shadow->AddCaster(*m_caster, true);
    other->AddCaster(*m_caster, true);
    m_shadow->SetCollisionContainer(m_ground.Get());
    other->SetCollisionContainer(m_ground.Get());
    m_scene.Root().AddChild(*other);
    Frame();
    ISkBaseTexture* dot = m_shadow->GetMaterial().GetTexture(SkTextureChannel::kDiffuse);
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(other->GetMaterial().GetTexture(SkTextureChannel::kDiffuse), dot);
    auto& texture = *SkCast<ISkTexture>(dot);
    const SkScopedTexels texels(texture, 0u);
    EXPECT_EQ(texels.bits[32 * texels.rowPitch + 4 * 32 + 3], 255);
    EXPECT_EQ(texels.bits[3], 0);

    const std::vector<std::uint8_t> bytes = BytesOf(*m_shadow);
    EXPECT_THAT(Hex("0E8774DE 31474AEC 0C4E95A0 5E220BE3 01000000"), testing::ElementsAreArray(bytes.data(), 20));
    EXPECT_EQ(SkClone(*m_shadow)->GetNumMeshes(), 0u);
    ForEachDamagedCopy(bytes, [](ByteView damaged) {
        if (const auto shadow = ObjectFrom<CSkEntity>(damaged))
            shadow->Update(0.1f);
    });
}

} // namespace
