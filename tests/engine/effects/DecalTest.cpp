#include "engine/effects/Decal.h"

#include "EffectFixtures.h"
#include "engine/controllers/ControllerFixtures.h"
#include "engine/controllers/MaterialTextureController.h"
#include "engine/controllers/WaterFXController.h"
#include "engine/core/Settings.h"
#include "engine/effects/DecalController.h"
#include "engine/resources/DynamicMesh.h"
#include "engine/resources/MorphTarget.h"
#include "engine/scene/EntityEnumeration.h"
#include "engine/shaders/Shader.h"
#include "support/Hex.h"
#include "support/MathMatchers.h"
#include "support/Mutation.h"
#include "support/Streaming.h"

#include <numbers>

namespace {

constexpr gfx::Color kGround = 0xFF808080;
constexpr gfx::Color kRed = 0xFFFF2020;

class DecalTest : public testing::Test {
protected:
    DecalTest()
    {
        CSkEntity& root = m_scene.Root();
        root.SetOption(SkEntityOption::DecalReceiver, 1);
        root.AddChild(*SolidModel(sample::Shape::Floor(40, 40), kGround));
        // A wall beside the decal, and a ledge above it: both inside its box, and neither takes it.
        root.AddChild(*SolidModel(sample::Shape::Quad(8, 8).Turned(CSkVector3::UnitY(), 1.5708f), kGround, {-3, 0, 0}));
        root.AddChild(*SolidModel(sample::Shape::Floor(4, 4), kGround, {4, 15, 4}));
        root.AddChild(*m_decal);
        m_decal->GetMaterial().SetTexture(SkTextureChannel::kDiffuse, FramedTexture(kRed).Get());
        m_controller->SetDuration(2);
        SetKeys<float>(*m_controller, "Scale", {{0, 3}});
        m_scene.LookAt({0, 12, -0.01f}, {});
    }

    Picture Frame()
    {
        m_controller->Update(0);
        m_scene.Update(0);
        return m_scene.Render();
    }

    std::uint32_t Triangles() const { return m_decal->GetDecalMesh().GetNumPrimitives(); }

    TestScene m_scene{128, 128};
    SkRef<CSkEntity_Decal> m_decal = SkNew<CSkEntity_Decal>();
    SkRef<CSkController_Decal> m_controller = Driving<CSkController_Decal>(*m_decal);
};

TEST_F(DecalTest, LiesOnTheGroundUnderItAndNowhereElse)
{
    const Picture picture = Frame();
    picture.Save();
    EXPECT_EQ(Triangles(), 2u);
    EXPECT_THAT(m_scene.PixelAt(picture, {0, 0, 0}), IsNearRgb(kRed, 8));
    EXPECT_THAT(m_scene.PixelAt(picture, {2, 0, -2}), IsNearRgb(kRed, 8));
    EXPECT_THAT(m_scene.PixelAt(picture, {0, 0, 4}), IsNearRgb(kGround, 8));
    EXPECT_THAT(m_scene.PixelAt(picture, {5, 0, 0}), IsNearRgb(kGround, 8));
    // 6 units wide less the clear border, at about 5.3 pixels a unit.
    const Picture::Box box = picture.Bounds(IsNearRgb(kRed, 40));
    EXPECT_NEAR(box.right - box.left, 28, 3);
    EXPECT_NEAR(box.bottom - box.top, 28, 3);

    // Hidden again by its controller, the decal keeps its triangles but must not paint them with one texel.
    m_controller->SetStartTime(5);
    EXPECT_EQ(Frame().Count(IsNearRgb(kRed, 40)), 0u);
    EXPECT_EQ(Triangles(), 2u);
    EXPECT_EQ(m_decal->GetNumMeshes(), 0u);
}

TEST_F(DecalTest, GathersAgainOnlyOnceItLeavesItsMargin)
{
    Frame();
    const std::uint32_t revision = m_decal->GetDecalMesh().GetRevision();
    m_decal->SetTranslation({10, 0, 0});
    Frame();
    EXPECT_EQ(m_decal->GetDecalMesh().GetRevision(), revision);
    // The texture still follows at once: the centre of the texture is under the decal.
    EXPECT_THAT(m_decal->GetTextureMatrix().TransformPoint({10, 0, 0}), IsNear(CSkVector3(0.5f, 0.5f, 0)));

    // Out of view it is not drawn, so the receivers are handed over here.
    CSkEntity* const receivers[] = {&m_scene.Root()};
    m_decal->SetTranslation({25, 0, 0});
    m_decal->RebuildMesh(receivers);
    EXPECT_EQ(Triangles(), 2u);
    EXPECT_NE(m_decal->GetDecalMesh().GetRevision(), revision);

    // Where nothing is left to gather, the old triangles go too.
    m_decal->SetTranslation({200, 0, 0});
    m_decal->RebuildMesh({});
    EXPECT_EQ(Triangles(), 0u);
    EXPECT_EQ(m_decal->GetDecalMesh().GetNumVertices(), 0u);
}

TEST_F(DecalTest, AScaledFloorIsLevelForItToo)
{
    // Scaled down, the floor's collision normals come back as short as its scale: a tenth is no wall.
    const SkRef<CSkModel> floor = SolidModel(sample::Shape::Floor(400, 400), kGround);
    floor->SetOption(SkEntityOption::DecalReceiver, 1);
    floor->SetLocalTransform(0.1f, {}, {});
    CSkEntity* const receivers[] = {floor.Get()};
    m_decal->RebuildMesh(receivers);
    EXPECT_EQ(Triangles(), 2u);
}

TEST_F(DecalTest, ProjectsTheTextureSquareFromAbove)
{
    const CSkEntity_Decal::ProjectionFrame frame = {-1, 0, 0, 0, 0, 1, 0, 1, 0};
    const CSkMatrix4x4 matrix =
        SkDecal_BuildProjectionMatrix(frame, {10, 0, 5}, CSkMatrix4x4::Identity(), 4, 0.5f, 0.5f);
    EXPECT_THAT(matrix.TransformPoint({12, 0, 5}), IsNear(CSkVector3(0, 0.5f, 0)));
    EXPECT_THAT(matrix.TransformPoint({10, 3, 7}), IsNear(CSkVector3(0.5f, 1, 3)));

    // Before its start the controller hides the decal, and later it turns it by its track.
    m_controller->SetStartTime(1);
    SetKeys<float>(*m_controller, "Rotation", {{0, 0}, {1, std::numbers::pi_v<float>}});
    UpdateAt(*m_controller, 0.5f);
    EXPECT_EQ(m_decal->GetSize(), 0);
    EXPECT_EQ(Frame().Count(IsNearRgb(kRed, 40)), 0u);
    UpdateAt(*m_controller, 1.5f);
    EXPECT_EQ(m_decal->GetSize(), 3);
    EXPECT_THAT(m_decal->GetOrientation().TransformVector(CSkVector3::UnitX()), IsNear(CSkVector3(0, 0, 1), 1e-3f));
    EXPECT_FALSE(m_controller->SetTarget(SkNew<CSkEntity>().Get()));
}

TEST_F(DecalTest, StreamsTheControllerAndTheDecal)
{
    m_controller->SetLoopTime(0);
    m_controller->SetDecalMode(CSkEntity_Decal::kModeFacesCamera);
    SetKeys<std::string>(*m_controller, "Diffuse Texture", {{0, "texture\\fx\\ring"}});
    const std::vector<std::uint8_t> bytes = BytesOf(*m_controller);
    const auto head = Hex("F666FC36 C74B6D67 7292D99A F4B202EF 01000000" + kTimingChunk + "02000000");
    ASSERT_GT(bytes.size(), head.size());
    EXPECT_THAT(head, testing::ElementsAreArray(bytes.data(), head.size()));

    const auto loaded = ObjectFrom<CSkController_Decal>(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetDecalMode(), CSkEntity_Decal::kModeFacesCamera);
    EXPECT_EQ(BytesOf(*loaded), bytes);
    EXPECT_EQ(SkClone(*m_controller)->GetDecalMode(), CSkEntity_Decal::kModeFacesCamera);

    const std::vector<std::uint8_t> decal = BytesOf(*m_decal);
    EXPECT_THAT(Hex("A68C3E7D A34ABE94 52E3D58C 596EE819 01000000"), testing::ElementsAreArray(decal.data(), 20));
    EXPECT_TRUE(ObjectFrom<CSkEntity_Decal>(decal));
    for (const auto& fixture : {bytes, decal}) {
        ForEachDamagedCopy(fixture, [](ByteView damaged) {
            const auto object = ObjectFrom<CSkEntity>(damaged);
            if (const auto controller = SkCast<CSkController_Decal>(object)) {
                const auto decal = SkNew<CSkEntity_Decal>();
                controller->SetTarget(decal.Get());
                controller->Update(0.5f);
            }
        });
    }
}

class WaterTest : public testing::Test {
protected:
    WaterTest()
    {
        m_surface->AddChild(*TestScene::Model(sample::Shape::Floor(4, 4), *TestScene::Material(0xFF2040A0)));
        m_water->SetTarget(m_surface.Get());
    }

    const char* ShaderAfterUpdate()
    {
        m_water->Update(0);
        std::vector<ISkMaterial*> materials;
        SkEntity_EnumerateMaterials(*m_surface, materials);
        EXPECT_EQ(materials.size(), 1u);
        return materials.empty() ? "" : materials[0]->GetShader()->GetShaderName();
    }

    TestScene m_scene;
    SkRef<CSkEntity> m_surface = SkNew<CSkEntity_Container_Impl>();
    SkRef<CSkController_WaterFX> m_water = SkNew<CSkController_WaterFX>();
};

TEST_F(WaterTest, ChoosesItsShaderFromTheSettings)
{
    struct Case {
        bool minimal;
        std::int32_t reflection;
        std::int32_t refraction;
        const char* shader;
    };
    for (const Case& test : {Case{false, 1, 0, "skSHADER_WATER_MINIMAL"}, Case{false, 1, 1, "skSHADER_WATER_FULL"},
                             Case{true, 1, 1, "skSHADER_WATER_MINIMAL"}}) {
        SkEngine_GetSettings()->SetSetting("gfx:water reflection", test.reflection);
        SkEngine_GetSettings()->SetSetting("gfx:water refraction", test.refraction);
        m_water = SkNew<CSkController_WaterFX>();
        m_water->SetMinimalShader(test.minimal);
        m_water->SetTarget(m_surface.Get());
        EXPECT_STREQ(ShaderAfterUpdate(), test.shader);
    }
}

TEST_F(WaterTest, RunsAFlipBookOfWaves)
{
    m_water->GetLayer(3).name = "wave";
    m_water->GetLayer(3).count = 3;
    ShaderAfterUpdate();
    CSkController_MaterialTexture& book = *m_water->GetFlipBook();
    const CSkAnimTrack_String& names = *book.GetTrackByName("texture name").As<std::string>();
    ASSERT_EQ(names.GetNumKeys(), 3);
    for (int key = 0; key < 3; ++key) {
        EXPECT_EQ(*names.GetKeyValue(key), "wave_" + std::to_string(key));
        EXPECT_FLOAT_EQ(*names.GetKeyTime(key), static_cast<float>(key) * 0.0333f);
    }
    EXPECT_FLOAT_EQ(book.GetDuration(), 2 * 0.0333f);
    EXPECT_TRUE(book.IsLooping());
    EXPECT_EQ(book.GetTextureChannel(), SkTextureChannel::kWaterBump);
    EXPECT_EQ(book.GetTarget(), m_water->GetWaterMaterial());

    // The surface takes the water with it when it goes.
    m_surface.Reset();
    EXPECT_EQ(m_water->GetWaterMaterial(), nullptr);
    EXPECT_TRUE(m_water->GetLayer(3).name.empty());
    EXPECT_TRUE(m_water->Update(0.1f));
}

TEST_F(WaterTest, KeepsWhatItDoesNotUseThroughAStream)
{
    m_water->GetLayer(1).count = 7;
    const std::vector<std::uint8_t> bytes = BytesOf(*m_water);
    // After the timing: the flag, seven values, four counts, four empty names and the 64 bytes of layer values.
    const auto tail = Hex("01000000 0000803F 0000803F 0000003F 0000003F 00000000 FFFFFFFF 0000803F"
                          "01000000 07000000 01000000 01000000 0100000000 0100000000 0100000000 0100000000"
                          "8FC2F53C 0000003F 00000000 00000000  8FC2753D 0000803E 00000000 00000000"
                          "8FC2F53D 9A99193E 00000000 00000000  8FC2753E CDCCCC3D 00000000 00000000");
    ASSERT_GT(bytes.size(), tail.size());
    EXPECT_THAT(tail, testing::ElementsAreArray(ByteView(bytes).last(tail.size())));
    m_water->SetMinimalShader(false);
    const auto loaded = ObjectFrom<CSkController_WaterFX>(BytesOf(*m_water));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetLayer(1).count, 7);
    EXPECT_EQ(BytesOf(*loaded), BytesOf(*m_water));
    EXPECT_EQ(SkClone(*m_water)->GetLayer(1).count, 7);

    ForEachDamagedCopy(bytes, [this](ByteView damaged) {
        if (const auto water = ObjectFrom<CSkController_WaterFX>(damaged)) {
            water->SetTarget(m_surface.Get());
            water->Update(0.1f);
        }
    });
}

} // namespace
