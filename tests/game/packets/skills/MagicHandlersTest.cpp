#include "game/packets/skills/Magic.h"

#include "MagicModuleOnce.h"
#include "engine/math/Vector3.h"
#include "game/shell/GameMain.h"
#include "game/sprites/CombatFxManager.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "gamedata/role/RoleDataEx.h"
#include "net/session/CliNetTavik.h"
#include "sample/gamedata/SampleGameData.h"
#include "support/engine/RunningEngine.h"
#include "support/gamedata/GameDataFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr std::int32_t kPlayerId = 0x10001;
constexpr std::int32_t kWolfId = 0x20002;
constexpr std::int32_t kFireball = 491000;
constexpr std::int32_t kFireballHit = 501000;
constexpr std::int32_t kMending = 501001;
constexpr std::int32_t kWard = 501002; ///< kept once per owner
constexpr std::int32_t kCooldownSpell = 491001;
constexpr std::int32_t kNotASpell = 200900;
constexpr std::int32_t kSerial = 77;
constexpr std::int32_t kFireballImage = 160500;

sample::GameDataSet GameData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.Add(ObjectKind::MagicCollect, kFireball, "Fireball").ImageID = kFireballImage;
    data.Add(ObjectKind::Image, kFireballImage).Image.MagicShowType = 1; // one effect per target
    data.Add(ObjectKind::Magic, kFireballHit, "Fireball hit");
    data.Add(ObjectKind::Magic, kMending, "Mending").Magic.SettingFlag = 1;
    data.Add(ObjectKind::Magic, kWard, "Ward").Magic.SettingFlag = 1 << 13;
    MagicCollectBody& timed = data.Add(ObjectKind::MagicCollect, kCooldownSpell, "Frost").MagicCollect;
    timed.ColdownClass = 2;
    timed.ColdownType = 3;
    // Not a spell, though its bytes read as a spell's cooldown class 2, type 4.
    MagicCollectBody& notSpell = data.Add(ObjectKind::Item, kNotASpell, "Stone").MagicCollect;
    notSpell.ColdownClass = 2;
    notSpell.ColdownType = 4;
    // Class-1 cooldown type 160 keeps its cooldown through the resets of kinds 1 and 2 (the number is 5 behind it).
    data.SetConstant("NotColdDown_1", 155);
    return data;
}

class MagicGameMain : public CGameMain {
public:
    void Register(CRoleSprite& sprite)
    {
        sprite.SetRegisteredByDevice(true);
        m_sprites.byObjectId[sprite.GetId()] = &sprite;
    }
    void ForgetSprites()
    {
        m_sprites.byObjectId.clear();
        CSkalDev::SetPlayerSprite(nullptr);
    }
};

/// The sample's data, a game main object with the player and a wolf, the presentation manager and the module, whose
/// packets arrive through the main connection manager as the server's would.
class MagicHandlersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartMagicModuleOnce(); }

    MagicHandlersTest() : folder(GameData())
    {
        CNetGlobal::GetPlayerRole().Reset();
        g_pGameMain = &game;
        game.SetPlayerGItemID(kPlayerId);
        player = Unit(kPlayerId, kObjectClass_Player);
        static_cast<CSkalDev&>(game).SetPlayerSprite(player);
        wolf = Unit(kWolfId, kObjectClass_Npc);
    }
    ~MagicHandlersTest() override
    {
        game.ForgetSprites();
        SpriteSystem_DeleteAll();
        g_pGameMain = nullptr;
        CNetGlobal::GetPlayerRole().Reset();
    }

    CRoleSprite* Unit(std::int32_t id, std::int32_t objectClass)
    {
        auto* sprite = new CRoleSprite(true);
        sprite->SetId(id);
        sprite->SetObjectClass(objectClass);
        game.Register(*sprite);
        return sprite;
    }

    static void Deliver(const std::vector<std::uint8_t>& bytes)
    {
        CNetGlobal::GetMainManager().OnServerPacket(1, ByteBuffer(bytes.begin(), bytes.end()));
    }

    /// A list packet: its fixed part, then the elements.
    template <GamePacket Record, class Element>
    static std::vector<std::uint8_t> ListPacket(const Record& head, const std::vector<Element>& elements)
    {
        std::vector<std::uint8_t> bytes(sizeof(Record) + elements.size() * sizeof(Element));
        std::memcpy(bytes.data(), &head, sizeof(Record));
        if (!elements.empty())
            std::memcpy(bytes.data() + sizeof(Record), elements.data(), elements.size() * sizeof(Element));
        return bytes;
    }

    /// A cast of Fireball by the player at the wolf, with one phase that results can be recorded in.
    CombatFxEntry& Cast()
    {
        CombatFxEntry* entry = fx.CreateEntry(kSerial);
        entry->spellId = kFireball;
        entry->casterId = kPlayerId;
        entry->targetId = kWolfId;
        entry->AddHitGroup(1, &kWolfId, CSkVector3(0.0f, 0.0f, 0.0f));
        return *entry;
    }

    static std::size_t Hits(const CombatFxEntry& entry)
    {
        std::size_t hits = 0;
        for (const CombatFxGroup& group : entry.groups)
            hits += group.hits.size();
        return hits;
    }

    RunningEngine engine;
    GameDataFolder folder;
    MagicGameMain game;
    CombatFxManager fx;
    CRoleSprite* player = nullptr;
    CRoleSprite* wolf = nullptr;
};

} // namespace

TEST(MagicValuesTest, FloatsFromTheServerBecomeIntsWithinTheRangeWhoseNegationFits)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const std::vector<std::pair<float, std::int32_t>> cases = {
        {-25.0f, -25}, {250.75f, 250}, {-0.5f, 0},       {std::numeric_limits<float>::quiet_NaN(), 0},
        {kInf, 0},     {-kInf, 0},     {1e30f, INT_MAX}, {-1e30f, -INT_MAX},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(MagicValueToInt(value), expected) << value;

    EXPECT_EQ(CooldownTenths(30), 300);
    EXPECT_EQ(CooldownTenths(214748365), INT_MAX) << "ten times this is beyond the int";
    EXPECT_EQ(CooldownTenths(-214748365), INT_MIN);
}

TEST_F(MagicHandlersTest, AttackResultsAreTakenOnlyWhenThePacketHoldsAsManyAsItsCountSays)
{
    CombatFxEntry& entry = Cast();
    auto head = NewPacket<PG_Magic_LtoC_MagicAttack>();
    head.magicBaseId = kFireballHit;
    head.serial = kSerial;
    const std::vector<MagicAttackRecord> one = {{kWolfId, 1, -25.0f, -25.0f}};

    for (const std::int32_t count : {1 << 30, 2, -1}) {
        head.count = count;
        Deliver(ListPacket(head, one));
        EXPECT_EQ(Hits(entry), 0u) << count;
    }
    head.count = 1;
    Deliver(ListPacket(head, one));
    EXPECT_EQ(Hits(entry), 1u);
    EXPECT_EQ(entry.groups[0].hits[0].value, -25);

    // A value that is no number becomes 0, a huge one the int's end, and the absorbed part neither overflows.
    const std::vector<MagicAttackRecord> odd = {
        {kWolfId, 4, std::numeric_limits<float>::quiet_NaN(), -1e30f},
        {kWolfId, 1, -1e30f, 1e30f},
    };
    head.count = 2;
    Deliver(ListPacket(head, odd));
    ASSERT_EQ(Hits(entry), 3u);
    EXPECT_EQ(entry.groups[0].hits[1].value, 0);
    EXPECT_EQ(entry.groups[0].hits[2].value, -INT_MAX);
}

TEST_F(MagicHandlersTest, AssistResultsCheckTheirCountAndPutTheirBuffsOnTheTarget)
{
    CombatFxEntry& entry = Cast();
    entry.targetId = kPlayerId;
    auto head = NewPacket<PG_Magic_LtoC_MagicAssist>();
    head.magicBaseId = kMending;
    head.serial = kSerial;
    const std::vector<MagicAssistRecord> mend = {{kPlayerId, 30, 2, 1}};
    head.count = 3;
    Deliver(ListPacket(head, mend));
    EXPECT_EQ(player->GetBuffCount(), 0u) << "three records claimed, one held";
    head.count = 1;
    Deliver(ListPacket(head, mend));
    ASSERT_EQ(player->GetBuffCount(), 1u);
    EXPECT_EQ(player->GetBuff(0)->buffId, kMending);
    EXPECT_EQ(CNetGlobal::GetPlayerRole().Base().BuffCount, 1);
    EXPECT_EQ(CNetGlobal::GetPlayerRole().Base().Buff[0].Time, 30);
}

TEST_F(MagicHandlersTest, SpellTargetsTakeTheFirstHundredIdsThatThePacketHolds)
{
    CombatFxEntry* entry = fx.CreateEntry(kSerial);
    entry->spellId = kFireball;
    entry->casterId = 0; // no caster sprite: the phase is only added
    entry->targetId = kWolfId;
    std::vector<std::int32_t> ids(150, kWolfId);
    auto head = NewPacket<PG_Magic_LtoC_SpellTargets>();
    head.serial = kSerial;
    head.count = 150;
    Deliver(ListPacket(head, std::vector<std::int32_t>(ids.begin(), ids.begin() + 50)));
    EXPECT_TRUE(entry->groups.empty()) << "150 claimed, 50 held";
    head.count = -3;
    Deliver(ListPacket(head, ids));
    EXPECT_TRUE(entry->groups.empty());
    head.count = 150;
    Deliver(ListPacket(head, std::vector<std::int32_t>(ids.begin(), ids.begin() + 100)));
    ASSERT_EQ(entry->groups.size(), 1u) << "150 claimed, the first 100 held and taken";
    EXPECT_EQ(entry->groups[0].targets.size(), 100u);
    head.count = 0;
    Deliver(ListPacket(head, std::vector<std::int32_t>{}));
    ASSERT_EQ(entry->groups.size(), 2u);
    ASSERT_EQ(entry->groups[1].targets.size(), 1u) << "no id is the cast's own target";
    EXPECT_EQ(entry->groups[1].targets[0].objectId, kWolfId);
}

TEST_F(MagicHandlersTest, ABuffTimeChangesOnlyTheTimeOfABuffThatTheSpriteHas)
{
    player->AddBuff(kWolfId, kMending, 10.0f, 7, "Wolf", kWolfId, 0.5f);
    RoleBaseBlock& base = CNetGlobal::GetPlayerRole().Base();
    base.BuffCount = 1;
    base.Buff[0] = BuffEntry{kWolfId, kMending, 10, 7, 0, 0, {}, 0};

    auto time = NewPacket<PG_Magic_LtoC_SetBuffTime>();
    time.magicId = kMending;
    time.seconds = 40;
    time.ownerGItemID = kWolfId;
    Deliver(std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&time),
                                      reinterpret_cast<const std::uint8_t*>(&time) + sizeof(time)));
    ASSERT_EQ(player->GetBuffCount(), 1u);
    EXPECT_FLOAT_EQ(player->GetBuff(0)->durationLeft, 40.0f);
    EXPECT_EQ(player->GetBuff(0)->power, 7) << "the power stays";
    EXPECT_FLOAT_EQ(player->GetBuff(0)->multiplier, 0.5f) << "and so does the multiplier";
    EXPECT_EQ(base.Buff[0].Time, 40);
    EXPECT_EQ(base.Buff[0].PowerLv, 7);

    // A buff that the sprite lacks is not made by a change of its time.
    NetCli_MagicChild::GetInstance()->R_SetBuffTime(kWard, 40, kWolfId);
    EXPECT_EQ(player->GetBuffCount(), 1u);
    // One kept per owner changes only for that owner.
    player->AddBuff(kWolfId, kWard, 10.0f, 3, "Wolf", kWolfId, 1.0f);
    base.BuffCount = 2;
    base.Buff[1] = BuffEntry{kWolfId, kWard, 10, 3, 0, 0, {}, 0};
    NetCli_MagicChild::GetInstance()->R_SetBuffTime(kWard, 50, kPlayerId);
    EXPECT_FLOAT_EQ(player->GetBuff(1)->durationLeft, 10.0f);
    EXPECT_EQ(base.Buff[1].Time, 10);
    NetCli_MagicChild::GetInstance()->R_SetBuffTime(kWard, 50, kWolfId);
    EXPECT_FLOAT_EQ(player->GetBuff(1)->durationLeft, 50.0f);
    EXPECT_EQ(base.Buff[1].Time, 50);
}

TEST_F(MagicHandlersTest, BuffsBeyondAYearArePermanentAndARemovalOfAllEmptiesBothLists)
{
    NetCli_MagicChild& magic = *NetCli_MagicChild::GetInstance();
    magic.R_AddBuff(kPlayerId, kPlayerId, kMending, 1, 40000000);
    RoleBaseBlock& base = CNetGlobal::GetPlayerRole().Base();
    ASSERT_EQ(base.BuffCount, 1);
    EXPECT_EQ(base.Buff[0].Time, -1);
    ASSERT_EQ(player->GetBuffCount(), 1u);
    magic.R_AddBuff(kWolfId, kPlayerId, kWard, 1, 10);
    EXPECT_EQ(wolf->GetBuffCount(), 1u);
    EXPECT_EQ(base.BuffCount, 1) << "a buff on another unit is not the player's";

    magic.R_RemoveBuff(kPlayerId, -1, 0);
    EXPECT_EQ(base.BuffCount, 0);
    EXPECT_TRUE(CNetGlobal::GetPlayerRole().Attr().Changes.Has(RoleUpdateEvent::kBuff));
}

TEST_F(MagicHandlersTest, CooldownsAreStoredInTenthsWithoutOverflow)
{
    NetCli_MagicChild& magic = *NetCli_MagicChild::GetInstance();
    RoleBaseBlock& base = CNetGlobal::GetPlayerRole().Base();
    magic.R_SetCooldown(kCooldownSpell, 30, 0);
    EXPECT_EQ(base.Cooldown[504], 300) << "class 2 type 3";
    EXPECT_EQ(base.Cooldown[0], 0);
    magic.R_SetCooldown(kCooldownSpell, 300000000, 214748365);
    EXPECT_EQ(base.Cooldown[504], INT_MAX);
    EXPECT_EQ(base.Cooldown[0], INT_MAX);
    // Only a spell names a cooldown.
    magic.R_SetCooldown(kNotASpell, 30, 0);
    EXPECT_EQ(base.Cooldown[505], 0);

    base.Cooldown[3] = 5;
    base.Cooldown[7] = 5;
    magic.R_ResetCooldown(2);
    EXPECT_EQ(base.Cooldown[3], 5) << "kind 2 keeps types 0 to 4";
    EXPECT_EQ(base.Cooldown[7], 0);
    EXPECT_EQ(base.Cooldown[504], INT_MAX) << "and the other classes";
    magic.R_ResetCooldown(4);
    EXPECT_EQ(base.Cooldown[504], 0);

    // The exempt type keeps its cooldown in kinds 1 and 2; kind 3 clears every class-1 slot.
    constexpr std::size_t kExemptSlot = 1 + 160;
    for (const int kind : {1, 2}) {
        base.Cooldown[kExemptSlot] = 9;
        base.Cooldown[kExemptSlot + 1] = 9;
        base.Cooldown[520] = 9;
        magic.R_ResetCooldown(kind);
        EXPECT_EQ(base.Cooldown[kExemptSlot], 9) << "kind " << kind;
        EXPECT_EQ(base.Cooldown[kExemptSlot + 1], 0) << "kind " << kind;
        EXPECT_EQ(base.Cooldown[520], kind == 1 ? 0 : 9) << "kind 1 clears class 3 as well";
    }
    magic.R_ResetCooldown(3);
    EXPECT_EQ(base.Cooldown[kExemptSlot], 0);
    magic.R_ResetCooldown(0);
    EXPECT_EQ(base.Cooldown[0], 0);
    EXPECT_EQ(base.Cooldown[3], 0);
}

TEST_F(MagicHandlersTest, PetSlotsOtherThanTheTwoThatExistChangeNothing)
{
    NetCli_MagicChild& magic = *NetCli_MagicChild::GetInstance();
    CastingSlot(&slots)[2] = CNetGlobal::GetPlayerRole().Attr().CastingSlots;
    slots[0].ObjID = 123;
    slots[1].ObjID = 456;
    std::vector<std::uint8_t> before(sizeof(slots));
    std::memcpy(before.data(), slots, sizeof(slots));
    const auto unchanged = [&] { return std::memcmp(before.data(), slots, sizeof(slots)) == 0; };

    for (const std::int32_t slot : {7, 2, -1, INT_MIN}) {
        magic.R_PetCreated(8001, 0, kFireball, slot);
        magic.R_PetSkillEnabled(slot, kFireball, true);
        magic.R_PetDeleted(8001, slot);
        EXPECT_TRUE(unchanged()) << slot;
    }
    magic.R_PetCreated(8001, 0, kFireball, 1);
    EXPECT_EQ(slots[1].State, 2);
    EXPECT_EQ(slots[1].ObjID, kFireball);
    EXPECT_EQ(slots[0].ObjID, 123);
    magic.R_PetDeleted(8001, 1);
    EXPECT_EQ(slots[1].ObjID, -1);
}

TEST_F(MagicHandlersTest, ACastAtThePlayerWithoutATargetMakesTheCasterItsTargetAndKeepsOneEntryPerSerial)
{
    NetCli_MagicChild& magic = *NetCli_MagicChild::GetInstance();
    auto begin = NewPacket<PG_Magic_LtoC_BeginSpell>();
    begin.casterGItemID = kWolfId;
    begin.targetGItemID = kPlayerId;
    begin.magicId = kFireball;
    begin.serial = kSerial;
    begin.castTimeMs = 1500;
    magic.R_BeginSpell(begin);
    EXPECT_EQ(game.GetPlayerTarget(), wolf);
    EXPECT_FLOAT_EQ(wolf->GetCastingTime(), 1.5f);
    CombatFxEntry* entry = fx.FindEntry(kSerial);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->activeCount, 1);

    // The server starting the same cast again uses the same entry once more.
    magic.R_BeginSpell(begin);
    EXPECT_EQ(fx.FindEntry(kSerial), entry);
    EXPECT_EQ(entry->activeCount, 2);

    magic.R_SpellInterrupted(kWolfId, kSerial);
    EXPECT_FLOAT_EQ(wolf->GetCastingTime(), 0.0f);
    // An unknown spell makes no entry.
    begin.magicId = kFireballHit;
    begin.serial = kSerial + 1;
    magic.R_BeginSpell(begin);
    EXPECT_EQ(fx.FindEntry(kSerial + 1), nullptr);
}

TEST_F(MagicHandlersTest, ThePlayersTimedCastCanBeCancelledUntilItEnds)
{
    NetCli_MagicChild& magic = *NetCli_MagicChild::GetInstance();
    auto begin = NewPacket<PG_Magic_LtoC_BeginSpell>();
    begin.casterGItemID = kPlayerId;
    begin.targetGItemID = kWolfId;
    begin.magicId = kFireball;
    begin.serial = kSerial;
    begin.castTimeMs = 2000;
    EXPECT_FALSE(game.CancelCursorAction()) << "nothing to cancel yet";
    magic.R_BeginSpell(begin);
    EXPECT_TRUE(game.CancelCursorAction());
    EXPECT_FALSE(game.CancelCursorAction()) << "cancelled once";

    // A cast that ends leaves nothing to cancel; one of another caster never had anything.
    magic.R_BeginSpell(begin);
    magic.R_EndSpell(kSerial);
    EXPECT_FALSE(game.CancelCursorAction());
    begin.casterGItemID = kWolfId;
    begin.serial = kSerial + 1;
    magic.R_BeginSpell(begin);
    EXPECT_FALSE(game.CancelCursorAction());
}
