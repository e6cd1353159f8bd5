#include "engine/files/DataStoreDisk.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "engine/world/zones/Environment.h"
#include "engine/world/zones/ZoneDescriptorContainer.h"
#include "engine/world/zones/ZoneSettings.h"
#include "game/sprites/AttachPoints.h"
#include "game/sprites/BaseSprite.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/LineEffectSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "sample/effects/Effects.h"
#include "sample/package/PackageWriter.h"
#include "sample/world/SampleObjects.h"
#include "support/picture/Picture.h"
#include "support/scene/TestScene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

/// The sample zone under its daylight, with sprites standing on its ground.
class SampleWorldPictureTest : public testing::Test {
protected:
    SampleWorldPictureTest() : m_scene(800, 600)
    {
        InstallWorld();
        sample::PackageWriter package;
        m_glow = sample::effects::AddEffect(package, "glow", 0xFFFFB020, 1.5f, sample::effects::SpellMotions());
        m_bolt = sample::effects::AddEffect(package, "bolt", 0xFF40E0FF, 1.0f, sample::effects::SpellMotions());
        m_dummy = sample::effects::AddDummy(package, "dummy", 0xFF905030, 18.0f);
        m_scene.Engine().AddPackage("fdb\\sprites.fdb", package);
        SpriteSystem_Init();
        SpriteSystem_SetTerrain(m_terrain.Get());
    }

    ~SampleWorldPictureTest() override { SpriteSystem_Shutdown(); }

    void InstallWorld()
    {
        const sample::SampleObjects objects(m_zone);
        RunningEngine& engine = m_scene.Engine();
        for (sample::SampleTexture& texture : m_zone.MakeGroundTextures()) {
            std::ranges::replace(texture.name, '\\', '/');
            engine.AddTexture(texture.name + ".dds", texture.picture, SkPixelKind::Dxt5);
        }
        for (sample::SampleTexture& texture : objects.MakeTextures("zone")) {
            std::ranges::replace(texture.name, '\\', '/');
            engine.AddTexture(texture.name + ".dds", texture.picture, SkPixelKind::A8R8G8B8);
        }
        for (const sample::SampleModel& model : objects.MakeModels()) {
            std::string file = model.name;
            std::ranges::replace(file, '\\', '/');
            engine.AddObject(file, *model.entity);
        }
        const std::string path = engine.Folder().Path("zone.db");
        sample::WriteSampleWorld(path, m_zone);
        EXPECT_TRUE(m_store->Open(path, true));
        auto source = SkNew<CSkOptimalTerrain_DataSource_DS>();
        source->Open(*m_store);
        m_terrain->AttachDataSource(*source);
        m_scene.Root().AddChild(*m_terrain);
        m_zones->Attach(*m_store);
        m_scene.Camera().SetPerspectiveFov(2.0f, 3000.0f, 1.0f, 800.0f / 600.0f);
        m_scene.LeaveLightsAlone();
        m_environment->Initialize(32, 10, 1.570796f, 300, 1);
        m_environment->SetCamera(&m_scene.Camera());
        m_environment->ApplySettings(m_zones->FindZoneSettings(sample::SampleObjects::kWorldZone, skZONE_DAY));
        m_scene.Root().AddChild(*m_environment);
    }

    CSkVector3 OnGround(float x, float z) const { return {x, m_zone.GroundHeight(x, z), z}; }

    IBaseSprite* Body(const CSkVector3& where, const CSkVector3& facing)
    {
        auto* sprite = new IBaseSprite(true);
        EXPECT_TRUE(sprite->LoadModel(m_dummy.c_str(), false, 1.0f));
        sprite->SetPosition(where);
        sprite->SetFacing(facing);
        return sprite;
    }

    /// One game frame: the world streams and updates, the sprites update, and everything is drawn.
    Picture Frame(float seconds)
    {
        m_terrain->UpdateStreaming(m_scene.Camera());
        m_scene.Update(seconds);
        SpriteSystem_UpdateAll(seconds);
        return m_scene.Render([&] {
            m_scene.Context().SubmitEntity(m_scene.Root());
            SpriteSystem_RenderAll();
        });
    }

    TestScene m_scene;
    sample::SampleZone m_zone;
    SkRef<CSkDataStore_Disk> m_store = SkNew<CSkDataStore_Disk>();
    SkRef<CSkOptimalTerrain> m_terrain = SkNew<CSkOptimalTerrain>();
    SkRef<CSkWorld_ZoneDescriptorContainer> m_zones = SkNew<CSkWorld_ZoneDescriptorContainer>();
    SkRef<CSkEntity_Environment> m_environment = SkNew<CSkEntity_Environment>();
    std::string m_glow;
    std::string m_bolt;
    std::string m_dummy;
};

TEST_F(SampleWorldPictureTest, ACasterGlowsAndItsBoltFliesAtTheTarget)
{
    const CSkVector3 lake = m_zone.GetLakeCenter();
    const float x = lake.x + 900.0f;
    const float z = lake.z + 900.0f;
    const CSkVector3 casterPlace = OnGround(x, z);
    const CSkVector3 targetPlace = OnGround(x + 60.0f, z);
    IBaseSprite* caster = Body(casterPlace, {1.0f, 0.0f, 0.0f});
    IBaseSprite* target = Body(targetPlace, {-1.0f, 0.0f, 0.0f});

    auto* glow = new CEffectSprite(true);
    ASSERT_TRUE(glow->LoadModel(m_glow.c_str(), false, 1.0f));
    glow->AttachTo(caster, kPoint_RightHand);
    glow->PlayPhase(kPhase_Loop);

    auto* bolt = new CLineEffectSprite(true);
    ASSERT_TRUE(bolt->LoadModel(m_bolt.c_str(), false, 1.0f));
    bolt->SetSource(caster, kPoint_HitPoint01);
    bolt->SetTargetSprite(target, kPoint_HitPoint01);
    bolt->SetSpeedFactor(40.0f);
    bolt->PlayPhase(kPhase_Loop);

    const CSkVector3 middle = (casterPlace + targetPlace) * 0.5f;
    m_scene.LookAt(middle + CSkVector3{0.0f, 25.0f, 70.0f}, middle + CSkVector3{0.0f, 8.0f, 0.0f});
    ASSERT_TRUE(m_scene.Engine().PumpUntil([&] {
        m_terrain->UpdateStreaming(m_scene.Camera());
        m_scene.Update(0.03f);
        return m_terrain->GetLoadingProgress() >= 1.0f;
    }));
    Frame(0.0f);
    for (int frame = 0; frame < 16; ++frame)
        Frame(0.03f);
    const Picture picture = Frame(0.03f);
    picture.Save("sprites_bolt");

    // The bolt is on its way between the two, and both bodies stand where they were put.
    ASSERT_TRUE(IsValidSprite(bolt));
    EXPECT_GT(bolt->GetPosition().x, casterPlace.x + 20.0f);
    EXPECT_LT(bolt->GetPosition().x, targetPlace.x - 10.0f);
    const Pixel boltPixel = m_scene.PixelAt(picture, bolt->GetPosition());
    EXPECT_GT(boltPixel.Blue(), 180) << std::hex << boltPixel.argb;
    EXPECT_GT(boltPixel.Green(), 150) << std::hex << boltPixel.argb;

    const Pixel casterPixel = m_scene.PixelAt(picture, casterPlace + CSkVector3{0.0f, 9.0f, 0.0f});
    EXPECT_GT(casterPixel.Red(), casterPixel.Green() + 40) << std::hex << casterPixel.argb;

    CSkVector3 hand;
    caster->GetAttachPointPosition(kPoint_RightHand, hand);
    const Pixel glowPixel = m_scene.PixelAt(picture, hand);
    EXPECT_GT(glowPixel.Red(), 200) << std::hex << glowPixel.argb;
    EXPECT_LT(glowPixel.Blue(), 100) << std::hex << glowPixel.argb;
}

} // namespace
