#include "RoleSpriteWorld.h"

#include "engine/actors/Actor.h"
#include "engine/actors/Sojourner.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/core/ParameterBlock.h"
#include "engine/effects/WidgetLabel.h"
#include "support/engine/RunningEngine.h"

#include <vector>

namespace {

std::vector<std::pair<std::int32_t, std::intptr_t>> g_petEvents;

void RecordPets(IBaseSprite*, std::int32_t code, std::intptr_t first, std::intptr_t)
{
    if (code == CRoleSprite::kEventPetChanged)
        g_petEvents.emplace_back(code, first);
}

class RoleSpriteBody : public testing::Test {
protected:
    RunningEngine m_engine;
    SpriteWorld m_world{m_engine};
};

TEST_F(RoleSpriteBody, BodyScalesStayInTheirPartsRanges)
{
    CRoleSprite* sprite = MakeVillager(sample::id::kVillager, "Scaled", {});
    ASSERT_NE(sprite->GetMime(), nullptr);
    EXPECT_TRUE(sprite->SetBoneScale("Arms", 5.0f));
    EXPECT_EQ(sprite->GetBoneScales().at("Arms"), 1.0f); // outside 0.25 to 3
    sprite->SetBoneScale("Arms", 1.8f);
    EXPECT_EQ(sprite->GetBoneScales().at("Arms"), 1.5f);
    sprite->SetBoneScale("Tail", 0.3f);
    EXPECT_EQ(sprite->GetBoneScales().at("Tail"), 0.8f);

    CRoleSprite bare(true);
    EXPECT_FALSE(bare.SetBoneScale("Arms", 1.0f)); // neither entity nor mime
}

TEST_F(RoleSpriteBody, WeaponsMoveBetweenHandsAndSheaths)
{
    CRoleSprite* sprite = MakeVillager(sample::id::kVillager, "Armed", {});
    sprite->SetWeaponsDrawn(false, true);
    sprite->SetWeapon(CRoleSprite::kMainHand, sample::id::kShortSword, 0, {});
    EXPECT_EQ(sprite->GetWeaponPoint(CRoleSprite::kMainHand), kPoint_LeftWeapon); // a blade, sheathed
    sprite->SetWeapon(CRoleSprite::kHeldItem, sample::id::kShortSword, 0, "p_mouth");
    EXPECT_EQ(sprite->GetWeaponPoint(CRoleSprite::kHeldItem), kPoint_RightHand); // the sword has no such frame

    sprite->SetEquipmentModel(CRoleSprite::kRanged, kBow, 0, true);
    EXPECT_EQ(sprite->GetWeaponModel(CRoleSprite::kHeldItem), nullptr); // the bow puts the held item away
    EXPECT_EQ(sprite->GetWeaponPoint(CRoleSprite::kRanged), kPoint_LeftHand);
    sprite->SetWeapon(CRoleSprite::kAmmunition, kBow, 0, {});
    EXPECT_NE(sprite->GetWeaponModel(CRoleSprite::kAmmunition), nullptr);
    CSkVector3 shoot;
    EXPECT_FALSE(sprite->GetShootPoint(shoot)); // the sample bow has no "p_shoot"

    sprite->SetWeaponsDrawn(true, false);
    EXPECT_EQ(sprite->GetWeaponModel(CRoleSprite::kRanged), nullptr);
    EXPECT_EQ(sprite->GetWeaponModel(CRoleSprite::kAmmunition), nullptr);
    EXPECT_EQ(sprite->GetWeaponPoint(CRoleSprite::kMainHand), kPoint_RightHand);
    EXPECT_EQ(sprite->GetWeaponSoundName(false), "blade");
    EXPECT_EQ(sprite->GetArmorMaterial(), "plate"); // the sample NPC's armour type 0
}

TEST_F(RoleSpriteBody, ARiderStaysRootedUntilItGetsOff)
{
    CRoleSprite* horse = MakeVillager(sample::id::kWolf, "Horse", {10.0f, 0.0f, 0.0f});
    CRoleSprite* rider = MakeVillager(sample::id::kVillager, "Rider", {});
    horse->SetId(77);
    ASSERT_TRUE(rider->RideOn(horse, "p_top"));
    EXPECT_TRUE(rider->RideOn(horse, "p_top")); // already there
    EXPECT_EQ(rider->GetCounter(CRoleSprite::kRooted), 1);
    EXPECT_EQ(rider->GetMountId(), 77);
    EXPECT_EQ(rider->GetRootMount(), horse);
    EXPECT_FALSE(rider->HasGravity());
    EXPECT_EQ(rider->GetParent(), horse);
    EXPECT_FALSE(rider->RideOn(rider, "p_top"));

    rider->GetOffMount();
    EXPECT_EQ(rider->GetCounter(CRoleSprite::kRooted), 0);
    EXPECT_EQ(rider->GetMountId(), 0);
    EXPECT_EQ(rider->GetParent(), nullptr);
    EXPECT_TRUE(rider->HasGravity());
    EXPECT_EQ(rider->GetRootMount(), rider);
}

TEST_F(RoleSpriteBody, TheRidersFootEffectsGoOntoItsMountAndComeBackWhenItDismounts)
{
    CRoleSprite* rider = MakeVillager(sample::id::kVillager, "Rider", {});
    CRoleSprite* glow = MakeVillager(sample::id::kVillager, "Glow", {}); // any sprite with a model serves as an effect
    ASSERT_TRUE(rider->RegisterEffect(glow, kPoint_Down));
    CSkEntity* riderFoot = glow->GetEntity()->GetParent();
    ASSERT_NE(riderFoot, nullptr);

    rider->Mount(sample::id::kWolf);
    const CRoleSprite* mount = rider->GetOwnMount();
    ASSERT_NE(mount, nullptr);
    EXPECT_EQ(glow->GetEntity()->GetParent(), mount->GetAttachPointEntity(kPoint_Down));

    // The mount goes with the dismount; what the rider wears at its feet stays with the rider.
    rider->Dismount();
    EXPECT_EQ(rider->GetOwnMount(), nullptr);
    EXPECT_EQ(glow->GetEntity()->GetParent(), riderFoot);
}

TEST_F(RoleSpriteBody, BoardingAndLeavingACarrierCountsItsPassengers)
{
    CRoleSprite* cart = MakeVillager(sample::id::kWolf, "Cart", {});
    CRoleSprite* rider = MakeVillager(sample::id::kVillager, "Rider", {});
    cart->SetSeatCapacity(2);
    g_petEvents.clear();
    SpriteEventCallback = &RecordPets;

    rider->BoardCarrier(cart, kPoint_Top, 117, 1);
    EXPECT_EQ(cart->GetPassengerCount(), 1);
    EXPECT_EQ(rider->GetVehicle(), cart);
    EXPECT_EQ(rider->GetPet(), cart);
    EXPECT_EQ(rider->GetSpeedFactor(), cart->GetSpeedFactor());
    rider->MoveTo({50.0f, 0.0f, 0.0f}, true); // a passenger does not walk
    EXPECT_EQ(rider->GetMoveTimeLeft(), 0.0f);
    EXPECT_FALSE(rider->IsTargetable());

    rider->LeaveCarrier();
    rider->LeaveCarrier();
    SpriteEventCallback = nullptr;
    EXPECT_EQ(cart->GetPassengerCount(), 0);
    EXPECT_EQ(rider->GetVehicle(), nullptr);
    EXPECT_EQ(g_petEvents, (std::vector<std::pair<std::int32_t, std::intptr_t>>{
                               {13, reinterpret_cast<std::intptr_t>(cart)}, {13, 0}}));
}

TEST_F(RoleSpriteBody, HangersAndTheDeadRefuseWhatTheyCannotDo)
{
    CRoleSprite* sprite = MakeVillager(sample::id::kVillager, "Actor", {});
    ASSERT_TRUE(sprite->IsModelLoaded());
    sprite->PlayAction(7, CRoleSprite::kChannelAuto);
    EXPECT_EQ(sprite->GetActionState(CRoleSprite::kChannelMain), 7);
    sprite->PlayAction(8, CRoleSprite::kChannelAuto);

    CRoleSprite* horse = MakeVillager(sample::id::kWolf, "Horse", {10.0f, 0.0f, 0.0f});
    ASSERT_TRUE(sprite->RideOn(horse, "p_top"));
    sprite->SetAttachParent(horse, kPoint_Top, false);
    const std::int32_t before = sprite->GetActionState(CRoleSprite::kChannelMain);
    sprite->PlayAction(7, CRoleSprite::kChannelAuto);
    EXPECT_EQ(sprite->GetActionState(CRoleSprite::kChannelMain), before);

    sprite->SetDead(true);
    sprite->PlayAction(31, CRoleSprite::kChannelAuto);
    EXPECT_NE(sprite->GetActionState(CRoleSprite::kChannelOneShot), 31);
}

TEST_F(RoleSpriteBody, AWalkOverrideGivesItsMotionsBackWhenItEnds)
{
    CRoleSprite* sprite = MakeVillager(sample::id::kVillager, "Slowed", {});
    CSkFusion_Actor* actor = sprite->GetActor();
    ASSERT_NE(actor, nullptr);
    sprite->SetWalking(true);
    EXPECT_EQ(actor->GetRunMotion(), 104);
    sprite->AddBuff(1, kSlowness, 10.0f, 0, nullptr, 0, 1.0f);
    EXPECT_EQ(actor->GetWalkMotion(), 118);
    EXPECT_EQ(actor->GetRunMotion(), 118);
    EXPECT_EQ(sprite->GetFallMotion(), 119);
    sprite->RemoveBuff(kSlowness, 0);
    EXPECT_EQ(actor->GetWalkMotion(), 104);
    EXPECT_EQ(actor->GetRunMotion(), 104); // still walking
    EXPECT_EQ(sprite->GetFallMotion(), 103);
}

TEST_F(RoleSpriteBody, WaterCarriesACharacterOnlyWhileItPassesThrough)
{
    // Without this a character walks on the surface of every lake and never swims.
    CRoleSprite* sprite = MakeVillager(sample::id::kVillager, "Swimmer", {});
    ASSERT_NE(sprite->GetActor(), nullptr);
    const CSkFusion_Sojourner* sojourner = sprite->GetActor()->GetSojourner();
    ASSERT_NE(sojourner, nullptr);
    constexpr std::uint32_t kSwims = SkCollisionFlags::kPassable | SkCollisionFlags::kWater;
    EXPECT_EQ(sojourner->GetExclusionMask(), kSwims);
    sprite->SetPassThrough(true);
    EXPECT_EQ(sojourner->GetExclusionMask(), SkCollisionFlags::kPassable);
    sprite->SetPassThrough(false);
    EXPECT_EQ(sojourner->GetExclusionMask(), kSwims);
}

TEST_F(RoleSpriteBody, ACharacterIsUnderWaterOnlyWhileItsBodySwimsBelowTheSurface)
{
    CRoleSprite* sprite = MakeVillager(sample::id::kVillager, "Diver", {});
    CSkFusion_Actor* actor = sprite->GetActor();
    ASSERT_NE(actor, nullptr);
    const struct {
        std::uint32_t state;
        bool under;
    } cases[] = {{CSkFusion_Actor::kOnGround, false},
                 {CSkFusion_Actor::kSwimming, false},
                 {CSkFusion_Actor::kDiving, true},
                 {CSkFusion_Actor::kDead, false}};
    for (const auto& c : cases) {
        actor->SetActionState(c.state, true);
        EXPECT_EQ(actor->GetActionState(), c.state);
        EXPECT_EQ(sprite->IsUnderWater(), c.under) << c.state;
    }
    EXPECT_FALSE(CRoleSprite(true).IsUnderWater()) << "a sprite without a body";
}

TEST_F(RoleSpriteBody, ABowReleaseCastPutsAnArrowInTheHand)
{
    CRoleSprite* sprite = MakeVillager(sample::id::kVillager, "Archer", {});
    sprite->SetEquipmentModel(CRoleSprite::kRanged, kBow, 0, true);
    SpriteFilterHook = &SpriteFilterByGameMain;
    sprite->BeginCastEffects(kVolley, false);
    SpriteFilterHook = nullptr;
    EXPECT_EQ(sprite->GetCurrentSpell(), kVolley);
    EXPECT_EQ(sprite->GetWeaponModel(CRoleSprite::kAmmunition), nullptr);
    EXPECT_TRUE(sprite->PlayCastMotion(nullptr));
    EXPECT_NE(sprite->GetWeaponModel(CRoleSprite::kAmmunition), nullptr);
    EXPECT_EQ(sprite->GetWeaponPoint(CRoleSprite::kAmmunition), kPoint_RightHand);
    sprite->EndCasting();
    EXPECT_EQ(sprite->GetCurrentSpell(), 0);
}

TEST_F(RoleSpriteBody, ActionsAndDyesWaitForTheModel)
{
    auto* sprite = new CRoleSprite(true);
    ASSERT_TRUE(sprite->SetObject(sample::id::kVillager, true));
    ASSERT_FALSE(sprite->IsModelLoaded());
    sprite->PlayAction(7, CRoleSprite::kChannelAuto);
    sprite->PlayAction(31, CRoleSprite::kChannelOneShot);
    sprite->SetDyeColors({0xFFFF0000, 0, 0, 0});
    EXPECT_EQ(sprite->GetPendingActionCount(), 3u); // the template's own action 0 came first
    ASSERT_TRUE(m_engine.PumpUntil([&] {
        SpriteSystem_UpdateAll(0.03f);
        return sprite->IsModelLoaded();
    }));
    EXPECT_EQ(sprite->GetPendingActionCount(), 0u);
    // In the order asked: the sitting (7), which the one-shot after it ended by standing up (8).
    EXPECT_EQ(sprite->GetActionState(CRoleSprite::kChannelMain), 8);
    EXPECT_EQ(sprite->GetDyeColors()[0], 0xFFFF0000u);
}

TEST_F(RoleSpriteBody, ASpriteOutOfViewFadesAndGoes)
{
    CRoleSprite* sprite = MakeVillager(sample::id::kVillager, "Leaving", {});
    sprite->AddReference();
    sprite->DropReference(false);
    ASSERT_TRUE(sprite->IsFadingOut());
    SpriteSystem_UpdateAll(1.0f);
    ASSERT_TRUE(IsValidSprite(sprite));
    const auto alpha = sprite->GetEntity()->GetParameterBlock().GetParameter(skPARAMTYPE_ALPHA);
    ASSERT_TRUE(alpha.has_value());
    EXPECT_LT(alpha->AsFloat(), 0.75f); // half way out
    SpriteSystem_UpdateAll(0.9f);
    EXPECT_TRUE(IsValidSprite(sprite));
    SpriteSystem_UpdateAll(0.2f);
    EXPECT_FALSE(IsValidSprite(sprite));
}

TEST_F(RoleSpriteBody, AMoveWithoutTurningGoesWhereItWasSent)
{
    // Facing -z and sent toward +x without turning: the step is sideways in the sprite's own frame, and the actor
    // must carry it to +x, not to its mirror.
    for (const bool gravity : {true, false}) {
        CRoleSprite* sprite = MakeVillager(sample::id::kVillager, "Sidestep", {});
        sprite->SetGravity(gravity);
        sprite->SetSpeedFactor(20.0f);
        sprite->MoveTo({10.0f, 0.0f, 0.0f}, false);
        if (gravity) {
            EXPECT_FLOAT_EQ(sprite->GetFacing().z, -1.0f); // without gravity a move always turns
        }
        for (int i = 0; i < 10; ++i)
            SpriteSystem_UpdateAll(0.05f);
        EXPECT_GT(sprite->GetPosition().x, 5.0f) << "gravity " << gravity;
        EXPECT_NEAR(sprite->GetPosition().z, 0.0f, 1.0f) << "gravity " << gravity;
        sprite->SetDeleteTime(0.0f);
        SpriteSystem_UpdateAll(0.0f);
    }
}

TEST_F(RoleSpriteBody, ATransformationGivesTheSizeBackWhenItEnds)
{
    CRoleSprite* sprite = MakeVillager(sample::id::kVillager, "Changed", {});
    const float scale = sprite->GetScaleFactor();
    ASSERT_TRUE(sprite->LoadObjectModel(kGiant, true));
    ASSERT_NE(sprite->GetOverrideEntity(), nullptr);
    EXPECT_NE(sprite->GetOverrideActor(), nullptr);
    EXPECT_FLOAT_EQ(sprite->GetScaleFactor(), scale * 1.5f); // the record's size
    sprite->ReleaseOverrideModel();
    EXPECT_EQ(sprite->GetOverrideEntity(), nullptr);
    EXPECT_EQ(sprite->GetOverrideActor(), nullptr);
    EXPECT_FLOAT_EQ(sprite->GetScaleFactor(), scale);
}

TEST_F(RoleSpriteBody, TheLabelStacksTitleNameAndGuild)
{
    CRoleSprite* sprite = MakeVillager(sample::id::kVillager, "Maren", {});
    sprite->RebuildNameLabel();
    CSkEntity_Widget_Label* label = sprite->GetNameLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLineCount(), 1);
    sprite->SetTitleText("Elder");
    sprite->SetGuildText("Wolves");
    EXPECT_TRUE(sprite->IsLabelDirty());
    sprite->RebuildNameLabel();
    EXPECT_EQ(label->GetLineCount(), 4); // title, spacer, name, guild
    sprite->SetGuildVisible(false);
    sprite->SetTitleVisible(false);
    sprite->RebuildNameLabel();
    EXPECT_EQ(label->GetLineCount(), 1);
    EXPECT_NE(label->GetParent(), nullptr);

    // Hiding the name title takes the label off without deleting it, and showing it hangs the same one back.
    sprite->SetNameTitleVisible(false);
    EXPECT_EQ(label->GetParent(), nullptr);
    sprite->SetNameTitleVisible(true);
    EXPECT_EQ(sprite->GetNameLabel(), label);
    EXPECT_NE(label->GetParent(), nullptr);

    sprite->SetPartyMember(true);
    sprite->RebuildNameLabel();
    EXPECT_EQ(sprite->GetNameColor(), 0xFF46B4FFu);
    sprite->SetAttackable(true);
    sprite->SetHostile(true);
    sprite->SetDuelOpponent(true); // an enemy in the party shows as an enemy
    sprite->RebuildNameLabel();
    EXPECT_EQ(sprite->GetNameColor(), 0xFFED1C24u);
}

} // namespace
