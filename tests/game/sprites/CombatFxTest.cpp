#include "SpriteFixture.h"

#include "game/packets/NetGlobal.h"
#include "game/sprites/CombatFxManager.h"
#include "game/sprites/CombatTextEntry.h"
#include "game/sprites/EffectSprite.h"
#include "game/sprites/RoleSprite.h"
#include "gamedata/role/RoleDataEx.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/gamedata/GameDataFolder.h"

#include <gmock/gmock.h>

#include <climits>

namespace {

constexpr std::int32_t kCasterId = 11;
constexpr std::int32_t kTargetId = 12;
constexpr std::int32_t kSerial = 7;
constexpr float kFrame = 0.05f;

/// A fireball whose visual is the glow effect, thrown by one role sprite at another 90 units away.
class CombatFxTest : public SpriteTest {
protected:
    CombatFxTest()
    {
        texts.clear();
        fx.SetCombatTextSink([](const CombatTextEntry& entry) { texts.push_back(entry); });
    }

    /// A sword's model can be given for a thrown spell to take.
    void Install(const std::string& flyModel, bool thrown = false, std::int32_t showType = 0,
                 const std::string& swordModel = {})
    {
        sample::GameDataSet data = sample::MakeSampleGameData();
        if (!swordModel.empty())
            data.Object(sample::ImageIdOf(sample::id::kShortSword)).Image.ActWorld.Assign(swordModel);
        GameObjDbStructEx& image = data.Object(sample::ImageIdOf(sample::id::kFireball));
        image.ImageID = 0;
        image.Image.FlyACT.Assign(flyModel);
        image.Image.FlyPoint.Assign("p_right_hand");
        image.Image.TargetPoint.Assign("p_hit_point01");
        image.Image.MagicShowType = showType;
        image.Image.ShootMotionScale = 100;
        image.Image.IsThrowType.value = thrown ? 1 : 0;
        for (std::int32_t& rate : image.Image.ActRate)
            rate = 100;
        data.Object(sample::id::kFireball).ImageID = sample::ImageIdOf(sample::id::kFireball);
        data.Object(sample::id::kFireballEffect).Magic.SettingFlag = 0;
        m_scene.Engine().Resources().SetRootPath(folder.Path());
        ASSERT_TRUE(folder.Install(data));
        // The database stays open; the models come from the engine's folder again.
        m_scene.Engine().Resources().SetRootPath(m_scene.Engine().Folder().Path());
        ASSERT_TRUE(m_scene.Engine().Resources().LoadPackage("fdb\\sprites.fdb", true));
        if (!caster) {
            caster = Unit(kCasterId, {});
            target = Unit(kTargetId, {0.0f, 0.0f, -90.0f});
        }
    }

    CRoleSprite* Unit(std::int32_t id, const CSkVector3& place)
    {
        auto* unit = new CRoleSprite(true);
        unit->SetId(id);
        EXPECT_TRUE(unit->LoadModel(m_dummy.c_str(), false, 1.0f));
        unit->SetPosition(place);
        return unit;
    }

    CombatFxEntry& Cast()
    {
        CombatFxEntry* entry = fx.CreateEntry(kSerial);
        entry->spellId = sample::id::kFireball;
        entry->casterId = kCasterId;
        entry->targetId = kTargetId;
        entry->activeCount = 1;
        const std::int32_t targets[] = {kTargetId};
        entry->AddHitGroup(1, targets, {});
        return *entry;
    }

    static std::vector<CombatTextEntry> texts;
    GameDataFolder folder;
    CombatFxManager fx;
    CRoleSprite* caster = nullptr;
    CRoleSprite* target = nullptr;
};

std::vector<CombatTextEntry> CombatFxTest::texts;

TEST_F(CombatFxTest, ADamageNumberWaitsForTheProjectile)
{
    Install(m_effect);
    CombatFxEntry& entry = Cast();
    entry.MarkGroupArrived(-1);
    ASSERT_TRUE(fx.PlaySpellEffects(kSerial, 0));
    entry.RecordAttackResult(kTargetId, 1, sample::id::kFireballEffect, 0, -50);
    EXPECT_TRUE(texts.empty());

    float flown = 0.0f;
    while (texts.empty() && flown < 3.0f) {
        Pass(kFrame);
        fx.Update(kFrame);
        flown += kFrame;
    }
    // 90 units at 150 a second, after a first frame that places it.
    EXPECT_NEAR(flown, 0.6f + kFrame, 2 * kFrame);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].kind, 17);
    EXPECT_EQ(texts[0].value, -50);
    EXPECT_EQ(texts[0].secondValue, INT_MAX);
    EXPECT_EQ(texts[0].sourceId, kCasterId);
    EXPECT_EQ(texts[0].targetId, kTargetId);
}

TEST_F(CombatFxTest, ResultsOfALostProjectileShowWhenTheCastIsOver)
{
    Install(m_effect);
    CombatFxEntry& entry = Cast();
    entry.MarkGroupArrived(-1);
    ASSERT_TRUE(fx.PlaySpellEffects(kSerial, 0));
    entry.RecordAttackResult(kTargetId, 2, sample::id::kFireballEffect, 3, 30);
    caster->SetDead(true);
    fx.Update(kFrame);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].kind, 18);
    EXPECT_EQ(texts[0].value, INT_MAX);
    EXPECT_EQ(texts[0].thirdValue, 30);
    EXPECT_NE(fx.FindEntry(kSerial), nullptr);

    caster->SetDead(false);
    entry.EndCast();
    for (float time = 0.0f; time < 1.9f; time += 0.1f)
        fx.Update(0.1f);
    EXPECT_NE(fx.FindEntry(kSerial), nullptr);
    fx.Update(0.2f);
    EXPECT_EQ(fx.FindEntry(kSerial), nullptr);
}

TEST_F(CombatFxTest, AThrownModelsPatternFromTheDataIsFilledSafely)
{
    Install("%n%s%d%x%s%p%s", true);
    Cast();
    EXPECT_FALSE(fx.PlaySpellEffects(kSerial, 0));
    fx.ReleaseEntry(kSerial);

    std::string pattern = m_effect;
    pattern.insert(pattern.size() - 4, "%s");
    Install(pattern, true);
    Cast();
    EXPECT_TRUE(fx.PlaySpellEffects(kSerial, 0));
    fx.ReleaseEntry(kSerial);

    // The pattern takes the model of what the player has in the ammunition slot.
    Install("%s", true);
    Cast();
    EXPECT_FALSE(fx.PlaySpellEffects(kSerial, 0));
    fx.ReleaseEntry(kSerial);
    Install("%s", true, 0, m_effect);
    ItemFieldStruct* slot = CNetGlobal::GetPlayerRole().GetEqItem(9);
    ASSERT_NE(slot, nullptr);
    const ItemFieldStruct before = *slot;
    slot->ObjID = sample::id::kShortSword;
    slot->Count = 1;
    Cast();
    EXPECT_TRUE(fx.PlaySpellEffects(kSerial, 0));
    *slot = before;
}

TEST_F(CombatFxTest, AChainBeamLeapsFromTargetToTargetOneAfterAnother)
{
    Install(m_effect, false, 2);
    std::vector<std::int32_t> ids = {kTargetId};
    std::vector<CRoleSprite*> units = {target};
    for (std::int32_t id = kTargetId + 1; id < kTargetId + 4; ++id) {
        ids.push_back(id);
        units.push_back(Unit(id, {10.0f * static_cast<float>(id - kTargetId), 0.0f, -90.0f}));
    }
    CombatFxEntry* entry = fx.CreateEntry(kSerial);
    entry->spellId = sample::id::kFireball;
    entry->casterId = kCasterId;
    entry->targetId = kTargetId;
    entry->activeCount = 1;
    entry->AddHitGroup(static_cast<std::int32_t>(ids.size()), ids.data(), {});
    ASSERT_TRUE(fx.PlaySpellEffects(kSerial, 0));
    entry->RecordAttackResult(ids[2], 1, sample::id::kFireballEffect, 0, -5);

    const std::vector<CombatFxTarget>& targets = entry->groups[0].targets;
    ASSERT_EQ(targets.size(), 4u);
    IBaseSprite* link = caster;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        auto* beam = static_cast<CEffectSprite*>(targets[i].effect.Get());
        ASSERT_NE(beam, nullptr) << i;
        EXPECT_NEAR(beam->GetSuspendTime(), 0.07f * static_cast<float>(i), 1e-6f) << i;
        EXPECT_EQ(beam->GetOwner(), link) << i;
        EXPECT_EQ(beam->GetTarget(), units[i]) << i;
        link = units[i];
    }
    // The third target's result shows when its beam starts.
    float time = 0.0f;
    while (texts.empty() && time < 1.0f) {
        Pass(0.01f);
        time += 0.01f;
    }
    EXPECT_NEAR(time, 0.15f, 0.025f);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].targetId, ids[2]);
}

TEST_F(CombatFxTest, AMeleeBindingFiresOnceAndIsFreedLater)
{
    Install(m_effect);
    CombatFxBinding* binding = fx.CreateBinding();
    ASSERT_NE(binding, nullptr);
    ASSERT_NE(binding->sink, nullptr);
    binding->kind = CombatFxBinding::kMelee;
    binding->attackerId = kCasterId;
    binding->targetId = kTargetId;
    binding->resultType = CombatFxManager::kDodge;
    fx.OnMotionHitEvent(binding);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].kind, 10);
    EXPECT_FLOAT_EQ(binding->age, 25.0f);

    for (int second = 0; second < 35; ++second)
        fx.Update(1.0f);
    EXPECT_EQ(fx.GetBindingCount(), 1u);
    fx.Update(1.0f);
    fx.Update(1.0f);
    EXPECT_EQ(fx.GetBindingCount(), 0u);
    // A stale binding is not heard.
    fx.OnMotionHitEvent(binding);
    EXPECT_EQ(texts.size(), 1u);
}

} // namespace
