#include "RoleSpriteWorld.h"

#include "engine/core/ParameterBlock.h"
#include "engine/files/DataStoreDisk.h"
#include "engine/resources/ResourceManager.h"
#include "engine/world/SampleInstallation.h"
#include "engine/world/terrain/OptimalTerrain.h"
#include "engine/world/terrain/StoreDataSource.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/LineEffectSprite.h"
#include "game/sprites/RoleSpriteMagic.h"
#include "sample/effects/Effects.h"
#include "sample/world/SampleZone.h"
#include "support/scene/TestScene.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kPony = 110801;
constexpr std::int32_t kFirebolt = 490201;
constexpr std::int32_t kBurning = 500301;
constexpr std::int32_t kActionDeath = 12; // the fall, which goes on into lying dead

bool ShowEverything(std::int32_t, std::int32_t)
{
    return true;
}

/// A skirmish on the sample meadow: a guard marches on a raider while a rider on a pony follows, the guard strikes,
/// a mage casts a bolt that sets the raider burning, and the raider falls and fades away.
class RoleSpriteSequence : public testing::Test {
protected:
    RoleSpriteSequence()
    {
        sample::PackageWriter package;
        m_glow = sample::effects::AddEffect(package, "glow", 0xFFFFB020, 1.2f, sample::effects::SpellMotions());
        m_bolt = sample::effects::AddEffect(package, "bolt", 0xFF40E0FF, 1.4f, sample::effects::SpellMotions());
        m_flame = sample::effects::AddEffect(package, "flame", 0xFFFF4010, 1.6f, sample::effects::SpellMotions());
        m_pony = sample::effects::AddDummy(package, "pony", 0xFF8A5A30, 7.0f);
        m_scene.Engine().AddPackage("fdb\\skirmish.fdb", package);
        AddRecords();

        const std::string store = InstallSampleWorld(m_scene.Engine(), m_zone, "zone");
        EXPECT_TRUE(m_data->Open(store, true));
        EXPECT_TRUE(m_source->Open(*m_data));
        m_terrain->AttachDataSource(*m_source);
        m_scene.Root().AddChild(*m_terrain);
        const CSkAABB bounds = m_zone.GetBounds();
        m_x = bounds.min.x + 0.3f * (bounds.max.x - bounds.min.x);
        m_z = bounds.min.z + 0.5f * (bounds.max.z - bounds.min.z);
        m_scene.Camera().SetPerspectiveFov(1, 2000, 0.6f, 480.0f / 360.0f);
        m_scene.LookAt(Ground(-4, 0) + CSkVector3{0, 34, -78}, Ground(-4, 0) + CSkVector3{0, 8, 0});
        m_scene.SetAmbient(0xFF606878);
        m_scene.SetSun(CSkVector3(-0.4f, -0.8f, 0.45f).Normalized(), 0xFFFFF0D8);
        EXPECT_TRUE(m_scene.Engine().PumpUntil([&] {
            m_terrain->UpdateStreaming(m_scene.Camera());
            m_scene.Update(0.03f);
            return m_terrain->GetLoadingProgress() >= 1.0f;
        }));
        SpriteSystem_SetTerrain(m_terrain.Get());
        for (int page = 0; page < 4; ++page)
            EXPECT_TRUE(
                ISkEngine_ResourceManager::GetInstance()->CreateTextureAtlas(512, 256, SkSurfaceFormat::X1R5G5B5));
        SpriteFilterHook = &ShowEverything;
    }

    ~RoleSpriteSequence() override
    {
        SpriteFilterHook = nullptr;
        SpriteSystem_SetTerrain(nullptr);
    }

    /// The pony, the spell and the burning buff join the database that the sprite world wrote.
    void AddRecords()
    {
        const std::string villager(GameData().GetObj(sample::ImageIdOf(sample::id::kVillager))->Image.ActWorld.View());
        ObjectDataClass::Release();
        sample::GameDataSet data = sample::MakeSampleGameData();
        for (const std::int32_t id : {sample::id::kVillager, sample::id::kWolf}) {
            data.Object(sample::ImageIdOf(id)).Image.Alpha = 255;
            data.Object(sample::ImageIdOf(id)).Image.ActWorld.Assign(villager);
        }
        data.Object(sample::ImageIdOf(sample::id::kShortSword)).Image.ActWorld.Assign(kSwordPath);
        data.Object(sample::id::kVillager).NPC.Effect = -1;

        GameObjDbStructEx& pony = data.Add(ObjectKind::NPC, kPony, "Pony");
        pony.ImageID = sample::ImageIdOf(kPony);
        ImageBody& ponyImage = data.Add(ObjectKind::Image, pony.ImageID).Image;
        ponyImage.ActWorld.Assign(m_pony);
        ponyImage.Alpha = 255;
        ponyImage.ModelSize = 100;

        GameObjDbStructEx& bolt = data.Add(ObjectKind::MagicCollect, kFirebolt, "Firebolt");
        bolt.ImageID = sample::ImageIdOf(kFirebolt);
        ImageBody& boltImage = data.Add(ObjectKind::Image, bolt.ImageID).Image;
        boltImage.ModelSize = 100;
        boltImage.ActRate[0] = 100;
        for (int hand = 0; hand < 2; ++hand) {
            boltImage.GatherEffects[hand].GatherParticalName.Assign(m_glow);
            boltImage.GatherEffects[hand].GatherParticalPoint.Assign(hand == 0 ? "p_left_hand" : "p_right_hand");
        }

        GameObjDbStructEx& burning = data.Add(ObjectKind::Magic, kBurning, "Burning");
        burning.Magic.SettingFlag = static_cast<std::int32_t>(kMagicListed);
        burning.Magic.SettingFlagEx = static_cast<std::int32_t>(kMagicAlwaysVisual);
        burning.ImageID = sample::ImageIdOf(kBurning);
        ImageBody& burningImage = data.Add(ObjectKind::Image, burning.ImageID).Image;
        burningImage.ModelSize = 100;
        burningImage.ActRate[4] = 100;
        burningImage.BuffACT.Assign(m_flame);
        burningImage.BuffPoint.Assign("p_top");

        sample::SaveLooseFiles(data.Build(), m_scene.Engine().Folder().Path());
        EXPECT_TRUE(
            ObjectDataClass::Init(m_scene.Engine().Folder().Path(), "ENUS", sample::GameDataSet::kLanguage, false));
    }

    CSkVector3 Ground(float dx, float dz) const
    {
        return {m_x + dx, m_zone.GroundHeight(m_x + dx, m_z + dz), m_z + dz};
    }

    /// Some game frames: the world and the sprites move on, then everything is drawn twice (the second time with the
    /// shadows of the first).
    Picture Play(int frames, float seconds = 0.03f)
    {
        for (int frame = 0; frame < frames; ++frame) {
            m_terrain->UpdateStreaming(m_scene.Camera());
            SpriteSystem_UpdateAll(seconds);
            m_scene.Update(seconds);
            m_scene.Engine().FinishLoading();
        }
        const auto draw = [&] {
            m_scene.Context().SubmitEntity(m_scene.Root());
            SpriteSystem_RenderAll();
        };
        m_scene.Render(draw);
        return m_scene.Render(draw);
    }

    int CountNear(const Picture& picture, const CSkVector3& point, int radius, auto test) const
    {
        const auto centre = m_scene.Project(point);
        int found = 0;
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx)
                found += test(picture.At(centre.x + dx, centre.y + dy)) ? 1 : 0;
        }
        return found;
    }

    TestScene m_scene{480, 360};
    SpriteWorld m_world{m_scene.Engine()};
    sample::SampleZone m_zone;
    SkRef<CSkDataStore_Disk> m_data = SkNew<CSkDataStore_Disk>();
    SkRef<CSkOptimalTerrain_DataSource_DS> m_source = SkNew<CSkOptimalTerrain_DataSource_DS>();
    SkRef<CSkOptimalTerrain> m_terrain = SkNew<CSkOptimalTerrain>();
    float m_x = 0.0f;
    float m_z = 0.0f;
    std::string m_glow;
    std::string m_bolt;
    std::string m_flame;
    std::string m_pony;
};

TEST_F(RoleSpriteSequence, ASkirmishPlaysOutFrameByFrame)
{
    CRoleSprite* guard = MakeVillager(sample::id::kVillager, "Guard", Ground(-22, -6));
    guard->SetEquipmentModel(CRoleSprite::kMainHand, sample::id::kShortSword, 0, true);
    CRoleSprite* raider = MakeVillager(sample::id::kWolf, "Raider", Ground(14, 0));
    raider->SetAttackable(true);
    raider->SetHostile(true);
    raider->SetMaxHP(100);
    raider->SetHP(100);
    raider->SetFacing({-1.0f, 0.0f, 0.0f}, true);
    CRoleSprite* mage = MakeVillager(sample::id::kVillager, "Mage", Ground(-10, 14));
    CRoleSprite* pony = MakeVillager(kPony, "", Ground(-26, 10));
    CRoleSprite* rider = MakeVillager(sample::id::kVillager, "Rider", Ground(-26, 10));
    guard->SetSpeedFactor(30.0f);
    pony->SetSpeedFactor(20.0f);
    Play(4);
    ASSERT_TRUE(rider->RideOn(pony, "p_top"));
    ASSERT_TRUE(guard->IsModelLoaded());

    // They march: the guard walks to the raider, and the pony carries its rider after him.
    guard->MoveTo(Ground(6, -2));
    pony->MoveTo(Ground(-16, 10));
    const Picture march = Play(20);
    march.Save("march");
    EXPECT_GT(guard->GetPosition().x, Ground(-22, 0).x + 10.0f) << "the guard walks";
    EXPECT_LT(guard->GetPosition().x, Ground(6, 0).x - 3.0f) << "and is on his way";
    EXPECT_GT(pony->GetPosition().x, Ground(-26, 0).x + 6.0f) << "the pony walks";
    EXPECT_EQ(rider->GetParent(), pony);
    EXPECT_NEAR(rider->GetPosition().x, pony->GetPosition().x, 0.5f) << "the rider goes with its pony";
    EXPECT_GT(rider->GetPosition().y, pony->GetPosition().y + 5.0f) << "and sits on its back";

    // The guard strikes and the blow flashes on the raider.
    Play(40);
    guard->SetTarget(raider);
    guard->SetAttacking(true);
    guard->PlayAttackMotion(false, nullptr, false);
    raider->ChangeHP(-30, true);
    auto* hit = new CEffectSprite(true);
    ASSERT_TRUE(hit->LoadModel(m_glow.c_str(), false, 1.5f));
    hit->AttachTo(raider, kPoint_HitPoint01);
    hit->PlayPhase(kPhase_Explode);
    const Picture fight = Play(6);
    fight.Save("fight");
    EXPECT_EQ(raider->GetHP(), 70);
    CSkVector3 struck;
    ASSERT_TRUE(raider->GetAttachPointPosition(kPoint_HitPoint01, struck));
    EXPECT_GT(CountNear(fight, struck, 6, [](const Pixel& p) { return p.Red() > 200 && p.Blue() < 120; }), 4)
        << "the flash of the blow";

    // The mage gathers fire in both hands and throws a bolt; where it hits, the raider burns.
    mage->SetFacing(raider->GetPosition() - mage->GetPosition(), true);
    mage->BeginCastEffects(kFirebolt, false);
    EXPECT_EQ(mage->GetCurrentSpell(), kFirebolt);
    auto* bolt = new CLineEffectSprite(true);
    ASSERT_TRUE(bolt->LoadModel(m_bolt.c_str(), false, 1.0f));
    bolt->SetSource(mage, kPoint_RightHand);
    bolt->SetTargetSprite(raider, kPoint_HitPoint01);
    bolt->SetSpeedFactor(40.0f);
    bolt->PlayPhase(kPhase_Loop);
    raider->AddBuff(0, kBurning, 20.0f, 0, "Burning", 0, 1.0f);
    ASSERT_EQ(raider->GetBuffCount(), 1u);
    ASSERT_NE(raider->GetBuff(0)->effect, nullptr) << "the burning shows";
    const Picture cast = Play(10);
    cast.Save("cast");
    CSkVector3 hand;
    ASSERT_TRUE(mage->GetAttachPointPosition(kPoint_LeftHand, hand));
    EXPECT_GT(CountNear(cast, hand, 5, [](const Pixel& p) { return p.Red() > 200 && p.Green() > 120; }), 3)
        << "the glow in the mage's hand";
    ASSERT_TRUE(IsValidSprite(bolt));
    EXPECT_GT(CountNear(cast, bolt->GetPosition(), 5, [](const Pixel& p) { return p.Blue() > 180 && p.Red() < 140; }),
              3)
        << "the bolt on its way";
    CSkVector3 head;
    ASSERT_TRUE(raider->GetAttachPointPosition(kPoint_Top, head));
    EXPECT_GT(CountNear(cast, head, 6, [](const Pixel& p) { return p.Red() > 200 && p.Green() < 140; }), 4)
        << "the flame over the raider's head";

    // The raider falls.
    mage->EndAttachedEffects();
    raider->SetHP(0);
    raider->SetDead(true);
    raider->PlayAction(kActionDeath, CRoleSprite::kChannelMain);
    // Long enough for the flash and the flame, ended in mid-burst, to finish and go.
    const Picture death = Play(130);
    death.Save("death");
    EXPECT_TRUE(raider->IsDead());
    EXPECT_EQ(raider->GetBuffCount(), 0u) << "the burning ends with the life";
    ASSERT_TRUE(raider->GetAttachPointPosition(kPoint_Top, head));
    EXPECT_LT(head.y, raider->GetPosition().y + 6.0f) << "the raider lies on the ground";

    // And fades away.
    raider->AddReference();
    raider->DropReference(false);
    ASSERT_TRUE(raider->IsFadingOut());
    const Picture fading = Play(33);
    fading.Save("fading");
    ASSERT_TRUE(IsValidSprite(raider));
    const auto alpha = raider->GetEntity()->GetParameterBlock().GetParameter(skPARAMTYPE_ALPHA);
    ASSERT_TRUE(alpha.has_value());
    EXPECT_LT(alpha->AsFloat(), 0.75f);
    Play(40);
    EXPECT_FALSE(IsValidSprite(raider));
}

} // namespace
