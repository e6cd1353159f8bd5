#include "RoleSpriteWorld.h"

#include "engine/files/DataStoreDisk.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/SampleInstallation.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "sample/world/SampleZone.h"

#include "engine/effects/WidgetLabel.h"
#include "game/sprites/SpriteSystem.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/scene/TestScene.h"

#include <gtest/gtest.h>

namespace {

TEST(RoleSpritePicture, VillagersFromTheDatabaseStandArmedUnderTheirNames)
{
    TestScene scene{480, 360};
    SpriteWorld world(scene.Engine());

    CRoleSprite* guard = MakeVillager(sample::id::kVillager, "Guard", {-12.0f, 0.0f, 0.0f});
    guard->SetEquipmentModel(CRoleSprite::kMainHand, sample::id::kShortSword, 0, true);
    guard->SetAttacking(true);
    CRoleSprite* wolf = MakeVillager(sample::id::kWolf, "Raider", {12.0f, 0.0f, 0.0f});
    wolf->SetAttackable(true);
    wolf->SetHostile(true);
    ASSERT_NE(guard->GetEntity(), nullptr);
    ASSERT_NE(guard->GetActor(), nullptr);

    scene.SetAmbient(0xFF9098A8);
    scene.SetSun({0.5f, -0.7f, 0.6f}, 0xFF908470);
    scene.Add(sample::Shape::Floor(80, 80), 0xFF587848);
    scene.Camera().SetPerspectiveFov(1, 300, 0.6f, 480.0f / 360.0f);
    scene.LookAt({0, 16, -50}, {0, 11, 0});
    for (int frame = 0; frame < 4; ++frame) {
        SpriteSystem_UpdateAll(0.03f);
        scene.Engine().FinishLoading();
    }
    const auto draw = [&] {
        scene.Context().SubmitEntity(scene.Root());
        SpriteSystem_RenderAll();
    };
    scene.Render(draw);
    const Picture picture = scene.Render(draw);
    picture.Save("villagers");

    // The sword hangs in the guard's right hand, the names float over the heads in their relation colours.
    EXPECT_NE(guard->GetWeaponModel(CRoleSprite::kMainHand), nullptr);
    EXPECT_EQ(guard->GetWeaponPoint(CRoleSprite::kMainHand), 11);
    EXPECT_EQ(guard->GetNameColor(), 0xFF00FF00u);
    EXPECT_EQ(wolf->GetNameColor(), 0xFFED1C24u);
    ASSERT_NE(guard->GetNameLabel(), nullptr);
    EXPECT_GT(guard->GetNameLabel()->GetLineCount(), 0);

    const Pixel floor = scene.PixelAt(picture, {0, 0, -5});
    const Pixel body = scene.PixelAt(picture, {-12, 10, -1.5f});
    EXPECT_GT(floor.Green(), floor.Red());
    EXPECT_NE(body, floor);
    // The upper half of the picture above each figure holds its name.
    int green = 0;
    int red = 0;
    const int guardX = scene.Project({-12, 0, 0}).x;
    const int wolfX = scene.Project({12, 0, 0}).x;
    for (int y = 0; y < picture.Height() / 2; ++y) {
        for (int dx = -40; dx <= 40; ++dx) {
            const Pixel a = picture.At(guardX + dx, y);
            const Pixel b = picture.At(wolfX + dx, y);
            green += a.Green() > 180 && a.Red() < 90 ? 1 : 0;
            red += b.Red() > 180 && b.Green() < 90 ? 1 : 0;
        }
    }
    EXPECT_GT(green, 10);
    EXPECT_GT(red, 10);
}

/// The villagers on the sample zone's meadow, with the ground streamed round them.
TEST(RoleSpritePicture, VillagersStandOnTheSampleMeadow)
{
    TestScene scene{480, 360};
    const sample::SampleZone zone;
    const std::string store = InstallSampleWorld(scene.Engine(), zone, "zone");
    SpriteWorld world(scene.Engine());
    const auto data = SkNew<CSkDataStore_Disk>();
    ASSERT_TRUE(data->Open(store, true));
    const auto source = SkNew<CSkOptimalTerrain_DataSource_DS>();
    ASSERT_TRUE(source->Open(*data));
    const auto terrain = SkNew<CSkOptimalTerrain>();
    terrain->AttachDataSource(*source);
    scene.Root().AddChild(*terrain);

    const CSkAABB bounds = zone.GetBounds();
    const float x = bounds.min.x + 0.3f * (bounds.max.x - bounds.min.x);
    const float z = bounds.min.z + 0.5f * (bounds.max.z - bounds.min.z);
    const auto ground = [&](float dx) { return CSkVector3{x + dx, zone.GroundHeight(x + dx, z), z}; };
    scene.Camera().SetPerspectiveFov(1, 2000, 0.6f, 480.0f / 360.0f);
    scene.LookAt(ground(0) + CSkVector3{0, 30, -55}, ground(0) + CSkVector3{0, 9, 0});
    scene.SetAmbient(0xFF606878);
    scene.SetSun(CSkVector3(-0.4f, -0.8f, 0.45f).Normalized(), 0xFFFFF0D8);
    ASSERT_TRUE(scene.Engine().PumpUntil([&] {
        terrain->UpdateStreaming(scene.Camera());
        scene.Update(0.03f);
        return terrain->GetLoadingProgress() >= 1.0f;
    }));
    SpriteSystem_SetTerrain(terrain.Get());
    // The atlas pages that the game makes at start-up, where the projected shadows are drawn.
    for (int page = 0; page < 4; ++page)
        ASSERT_TRUE(ISkEngine_ResourceManager::GetInstance()->CreateTextureAtlas(512, 256, SkSurfaceFormat::X1R5G5B5));

    CRoleSprite* guard = MakeVillager(sample::id::kVillager, "Guard", ground(-12));
    guard->SetEquipmentModel(CRoleSprite::kMainHand, sample::id::kShortSword, 0, true);
    guard->SetAttacking(true);
    CRoleSprite* raider = MakeVillager(sample::id::kWolf, "Raider", ground(12));
    raider->SetAttackable(true);
    raider->SetHostile(true);
    for (int frame = 0; frame < 4; ++frame) {
        SpriteSystem_UpdateAll(0.03f);
        scene.Update(0.03f);
        scene.Engine().FinishLoading();
    }
    const auto draw = [&] {
        scene.Context().SubmitEntity(scene.Root());
        SpriteSystem_RenderAll();
    };
    scene.Render(draw);
    const Picture picture = scene.Render(draw);
    picture.Save("meadow");

    // Both stand where they were put, on the ground, and cover it where their bodies are.
    EXPECT_NEAR(guard->GetPosition().y, ground(-12).y, 0.5f);
    EXPECT_NEAR(raider->GetPosition().y, ground(12).y, 0.5f);
    const Pixel body = scene.PixelAt(picture, ground(12) + CSkVector3{0, 10, -1.5f});
    const Pixel meadow = scene.PixelAt(picture, ground(0) + CSkVector3{0, 0.2f, -12});
    EXPECT_GT(meadow.Green(), meadow.Blue());
    EXPECT_GT(body.Blue(), body.Green()); // the blue tunic
    EXPECT_EQ(raider->GetNameColor(), 0xFFED1C24u);

    // The light falls to -x and -z: the raider's shadow lies on the ground towards the camera and to the left.
    const CSkVector3 feet = raider->GetPosition();
    const auto onGround = [&](float dx, float dz) {
        return CSkVector3{feet.x + dx, zone.GroundHeight(feet.x + dx, feet.z + dz), feet.z + dz};
    };
    raider->SetShadowMode(1);
    SpriteSystem_UpdateAll(0.0f);
    scene.Render(draw);
    const Picture blob = scene.Render(draw);
    raider->SetShadowMode(0);
    SpriteSystem_UpdateAll(0.0f);
    scene.Render(draw);
    const Picture none = scene.Render(draw);
    const auto brightness = [&](const Picture& frame, const CSkVector3& point) {
        const Pixel pixel = scene.PixelAt(frame, point);
        return pixel.Red() + pixel.Green() + pixel.Blue();
    };
    const CSkVector3 shaded = onGround(-4, -4);
    const CSkVector3 underFeet = onGround(0, -2);
    const CSkVector3 beside = onGround(4, -4);
    EXPECT_LT(brightness(picture, shaded) * 10, brightness(none, shaded) * 8) << "the projected shadow";
    EXPECT_LT(brightness(picture, shaded) * 10, brightness(picture, beside) * 8);
    EXPECT_LT(brightness(blob, underFeet) * 10, brightness(none, underFeet) * 8) << "the blob";
    EXPECT_EQ(brightness(blob, shaded), brightness(none, shaded)) << "the blob lies under the feet only";
    for (const Picture* frame : {&picture, &blob})
        EXPECT_NEAR(brightness(*frame, beside), brightness(none, beside), 6) << "the ground beside takes no shadow";
    SpriteSystem_SetTerrain(nullptr);
}

} // namespace
