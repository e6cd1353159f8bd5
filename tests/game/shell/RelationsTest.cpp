#include "GameMainFixture.h"

#include "game/packets/NetGlobal.h"
#include "game/sprites/RoleSprite.h"
#include "game/sprites/RoleSpriteMagic.h"
#include "support/gamedata/GameDataFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr std::int32_t kCampTable = 600001;
constexpr std::int32_t kPeacefulNpc = 110201;
constexpr std::int32_t kHuntingNpc = 110202;

/// A buff that raises one effect counter.
constexpr std::int32_t BuffOf(CRoleSprite::Counter counter)
{
    return 501000 + static_cast<std::int32_t>(counter);
}

constexpr CRoleSprite::Counter kBuffCounters[] = {CRoleSprite::kStealth,   CRoleSprite::kWalkOverride,
                                                  CRoleSprite::kMarkB,     CRoleSprite::kLabelMarkA,
                                                  CRoleSprite::kProtected, CRoleSprite::kMarkE};

/// A role sprite whose object template is set without loading its model.
class TemplateSprite : public CRoleSprite {
public:
    TemplateSprite() : CRoleSprite(true) {}
    void SetTemplate(std::int32_t objectId) { m_objectId = objectId; }
};

/// A game main object whose device map the test fills itself.
class RelationsGameMain : public TestGameMain {
public:
    void Register(CRoleSprite& sprite) { m_sprites.byObjectId[sprite.GetId()] = &sprite; }
    void UnregisterAll() { m_sprites.byObjectId.clear(); }
};

class RelationsTest : public testing::Test {
protected:
    static sample::GameDataSet Data()
    {
        sample::GameDataSet data = sample::MakeSampleGameData();
        for (const CRoleSprite::Counter counter : kBuffCounters) {
            MagicBody& magic = data.Add(ObjectKind::Magic, BuffOf(counter), "Effect").Magic;
            const BuffCounterFlag& flag = CounterFlagOf(counter);
            (flag.word == 0 ? magic.Effect : magic.Effect1) = static_cast<std::int32_t>(flag.mask);
            magic.SettingFlag = static_cast<std::int32_t>(kMagicPerCaster);
        }
        CampBody& camps = data.Add(ObjectKind::Camp, kCampTable, "Camps").Camp;
        camps.CampRelation[1][2] = 1;  // enemy
        camps.CampRelation[1][3] = 3;  // enemy and attackable
        camps.CampRelation[1][14] = 3; // every camp from 14 up
        camps.CampRelation[1][0] = 2;  // enemy, also for camps below 0
        camps.CampRelation[1][4] = 7;  // no meaning: neutral
        data.Add(ObjectKind::NPC, kPeacefulNpc, "Sheep").NPC.SearchRange = 0;
        data.Add(ObjectKind::NPC, kHuntingNpc, "Wolf").NPC.SearchRange = 50;
        data.SetConstant("Listening", 600);
        return data;
    }

    RelationsTest()
    {
        player.SetId(0x10001);
        player.SetObjectClass(kObjectClass_Player);
        game.Register(player);
        game.SetPlayerSprite(&player);
    }
    ~RelationsTest() override
    {
        player.SetTarget(nullptr);
        game.UnregisterAll();
        game.SetPlayerSprite(nullptr);
    }

    TemplateSprite& Add(std::int32_t id, std::int32_t objectClass, const CSkVector3& position = {})
    {
        auto& sprite = *sprites.emplace_back(std::make_unique<TemplateSprite>());
        sprite.SetId(id);
        sprite.SetObjectClass(objectClass);
        sprite.SetPosition(position);
        game.Register(sprite);
        return sprite;
    }

    /// Raises the counter once more; each call is a buff of its own caster.
    void Raise(CRoleSprite& sprite, CRoleSprite::Counter counter)
    {
        ++caster;
        sprite.AddBuff(caster, BuffOf(counter), 60.0f, 0, "Effect", caster, 1.0f);
        ASSERT_GT(sprite.GetCounter(counter), 0);
    }

    GameDataFolder folder{Data()};
    RelationsGameMain game;
    CRoleSprite player{true};
    std::vector<std::unique_ptr<TemplateSprite>> sprites;
    std::int32_t caster = 0;
};

TEST_F(RelationsTest, PkModeMakesStrangersThenGuildMatesThenPartyMembersHostile)
{
    player.SetGuildId(7);
    CRoleSprite& stranger = Add(0x10002, kObjectClass_Player);
    CRoleSprite& guildMate = Add(0x10003, kObjectClass_Player);
    guildMate.SetGuildId(7);
    CRoleSprite& partyMember = Add(0x10004, kObjectClass_Player);
    partyMember.SetPartyMember(true);
    CRoleSprite& elsewhere = Add(0x20005, kObjectClass_Player); // another server
    elsewhere.SetPkHostile(true);

    const struct {
        std::int32_t mode;
        bool stranger, guildMate, partyMember;
    } cases[] = {{3, true, false, false}, {2, true, true, false}, {1, true, true, true}, {0, false, false, false}};
    for (const auto& c : cases) {
        game.SetPKMode(c.mode);
        EXPECT_EQ(stranger.IsPkHostile(), c.stranger) << "mode " << c.mode;
        EXPECT_EQ(guildMate.IsPkHostile(), c.guildMate) << "mode " << c.mode;
        EXPECT_EQ(partyMember.IsPkHostile(), c.partyMember) << "mode " << c.mode;
        EXPECT_FALSE(player.IsPkHostile());
        EXPECT_TRUE(elsewhere.IsPkHostile()) << "a sprite of another server keeps its bit";
    }
    game.SetPKMode(2);
    game.SetPKMode(-1);
    EXPECT_TRUE(guildMate.IsPkHostile()) << "-1 keeps the mode and only looks again";
}

TEST_F(RelationsTest, PvPTargetsByModeAndFlagCount)
{
    CRoleSprite& other = Add(0x10002, kObjectClass_Player);
    EXPECT_FALSE(game.IsPvPTarget(nullptr));
    EXPECT_FALSE(game.IsPvPTarget(&other));
    Raise(other, CRoleSprite::kLabelMarkA);
    EXPECT_FALSE(game.IsPvPTarget(&other)) << "one flag is not enough";
    Raise(other, CRoleSprite::kLabelMarkA);
    EXPECT_TRUE(game.IsPvPTarget(&other));
    CRoleSprite& third = Add(0x10003, kObjectClass_Player);
    game.SetPKMode(1);
    EXPECT_TRUE(game.IsPvPTarget(&third)) << "any PK mode makes everyone a PvP target";
}

TEST_F(RelationsTest, PvPHostilityByFlagsAndCamps)
{
    CRoleSprite& flagged = Add(0x10002, kObjectClass_Player);
    Raise(flagged, CRoleSprite::kLabelMarkA);
    CRoleSprite& immune = Add(0x10003, kObjectClass_Player);
    Raise(immune, CRoleSprite::kLabelMarkA);
    Raise(immune, CRoleSprite::kProtected);
    CRoleSprite& campFlagged = Add(0x10004, kObjectClass_Player);
    Raise(campFlagged, CRoleSprite::kMarkE);
    CRoleSprite& partyMember = Add(0x10005, kObjectClass_Player);
    Raise(partyMember, CRoleSprite::kLabelMarkA);
    partyMember.SetPartyMember(true);

    game.RefreshPvPFlags();
    EXPECT_FALSE(flagged.IsPvPHostile()) << "without camps both must be flagged";
    Raise(player, CRoleSprite::kLabelMarkA);
    game.RefreshPvPFlags();
    EXPECT_TRUE(flagged.IsPvPHostile());
    EXPECT_TRUE(flagged.IsEnemy()) << "PvP hostility is a PK mark";
    EXPECT_FALSE(immune.IsPvPHostile());
    EXPECT_FALSE(partyMember.IsPvPHostile());
    EXPECT_FALSE(player.IsPvPHostile());
    EXPECT_FALSE(campFlagged.IsPvPHostile()) << "a camp flag needs a camp on the other side";

    player.SetCampId(2);
    game.RefreshPvPFlags();
    EXPECT_TRUE(campFlagged.IsPvPHostile()) << "a camp flag against a player of a camp";
    EXPECT_TRUE(flagged.IsPvPHostile());

    game.SetZonePKFlag(true);
    game.RefreshPvPFlags();
    EXPECT_FALSE(campFlagged.IsPvPHostile()) << "in a PK zone only the flags count";
    EXPECT_TRUE(flagged.IsPvPHostile());
}

TEST_F(RelationsTest, CampRelationsGiveEnemiesAndAttackables)
{
    player.SetCampId(1);
    CRoleSprite& enemy = Add(0x10002, kObjectClass_Player);
    CRoleSprite& foe = Add(0x10003, kObjectClass_Player);
    CRoleSprite& far = Add(0x10004, kObjectClass_Player);
    CRoleSprite& below = Add(0x10005, kObjectClass_Player);
    CRoleSprite& odd = Add(0x10006, kObjectClass_Player);
    TemplateSprite& sheep = Add(0x10007, kObjectClass_Npc);
    sheep.SetTemplate(kPeacefulNpc);
    TemplateSprite& wolf = Add(0x10008, kObjectClass_Npc);
    wolf.SetTemplate(kHuntingNpc);
    CRoleSprite& item = Add(0x10009, kObjectClass_SpellObject);

    game.SetCampID(&enemy, 2, false);
    EXPECT_EQ(enemy.GetCampId(), 2);
    EXPECT_FALSE(enemy.IsHostile()) << "no relation table yet";

    game.SetCampRelationTable(kCampTable);
    const struct {
        CRoleSprite* sprite;
        std::int32_t camp;
        bool enemy, attackable;
    } cases[] = {{&enemy, 2, true, false}, {&foe, 3, true, true},    {&far, 20, true, true}, {&below, -4, true, false},
                 {&odd, 4, false, false},  {&sheep, 3, true, false}, {&wolf, 3, true, true}};
    for (const auto& c : cases) {
        game.SetCampID(c.sprite, c.camp, false);
        EXPECT_EQ(c.sprite->IsHostile(), c.enemy) << "camp " << c.camp;
        EXPECT_EQ(c.sprite->IsAttackable(), c.attackable) << "camp " << c.camp;
    }

    game.SetCampID(&item, 3, false);
    EXPECT_EQ(item.GetCampId(), 0) << "only players and creatures have camps";

    player.SetCampId(0);
    game.SetCampID(&player, 2, false);
    EXPECT_FALSE(foe.IsHostile()) << "the player's own change looks at everyone again";
    EXPECT_FALSE(wolf.IsAttackable());
}

TEST_F(RelationsTest, GuildNamesFollowTheOptionAndTheGuild)
{
    CRoleSprite& member = Add(0x10002, kObjectClass_Player);
    member.SetGuildText("old guild");
    member.SetTitleText("the Wanderer");
    CRoleSprite& creature = Add(0x10003, kObjectClass_Npc);
    game.SetSpriteGuild(&creature, 5);
    EXPECT_EQ(creature.GetGuildId(), 0) << "only players belong to guilds";
    game.SetSpriteGuild(&member, 0);
    EXPECT_EQ(member.GetGuildText(), "old guild") << "an unchanged guild changes nothing";
    game.SetSpriteGuild(&member, 5);
    EXPECT_EQ(member.GetGuildId(), 5);
    EXPECT_EQ(member.GetTitleText(), "the Wanderer") << "the guild's line leaves the title over the name";
    game.SetSpriteGuild(&member, 0);
    EXPECT_EQ(member.GetGuildText(), "") << "leaving the guild clears its line";
    EXPECT_EQ(member.GetTitleText(), "the Wanderer");

    member.SetGuildText("kept");
    member.SetGuildId(5);
    game.SetGuildVisible(false);
    game.RefreshGuildNames(6);
    EXPECT_EQ(member.GetGuildText(), "kept");
    game.RefreshGuildNames(5);
    EXPECT_EQ(member.GetGuildText(), "") << "guild names are not shown";
}

TEST_F(RelationsTest, StealthedCharactersShowWithinTheDetectionRange)
{
    player.SetLevel(20, 0);
    CRoleSprite& concealed = Add(0x10002, kObjectClass_Player, {1.0f, 0.0f, 0.0f});
    Raise(concealed, CRoleSprite::kStealth);
    CRoleSprite& plain = Add(0x10003, kObjectClass_Player, {500.0f, 0.0f, 0.0f});
    plain.SetHidden(true);
    CRoleSprite& lower = Add(0x10004, kObjectClass_Player);
    lower.SetLevel(10, 0);
    Raise(lower, CRoleSprite::kWalkOverride);
    CRoleSprite& higher = Add(0x10005, kObjectClass_Player);
    higher.SetLevel(25, 0);
    Raise(higher, CRoleSprite::kWalkOverride);

    const struct {
        CRoleSprite* sprite;
        float distance;
        bool hidden;
    } cases[] = {{&lower, 79.9f, false}, {&lower, 80.0f, true}, {&higher, 14.9f, false}, {&higher, 15.0f, true}};
    for (const auto& c : cases) {
        c.sprite->SetPosition({c.distance, 0.0f, 0.0f});
        game.UpdateStealthVisibility();
        EXPECT_EQ(c.sprite->IsHidden(), c.hidden) << "level " << c.sprite->GetLevel() << " at " << c.distance;
        EXPECT_TRUE(c.sprite->IsStealthed());
    }
    EXPECT_TRUE(concealed.IsHidden()) << "concealment hides at any distance";
    EXPECT_FALSE(concealed.IsStealthed());
    EXPECT_FALSE(plain.IsHidden()) << "without stealth a sprite is seen";

    // Detection adds "Listening", at most 500: the same level is seen within 530.
    Raise(player, CRoleSprite::kMarkB);
    higher.SetLevel(20, 0);
    for (const auto& [distance, hidden] : {std::pair{529.0f, false}, std::pair{530.0f, true}}) {
        higher.SetPosition({distance, 0.0f, 0.0f});
        game.UpdateStealthVisibility();
        EXPECT_EQ(higher.IsHidden(), hidden) << distance;
    }
}

TEST_F(RelationsTest, SameCampIsSeenOnlyInABattleground)
{
    player.SetCampId(3);
    CRoleSprite& ally = Add(0x10002, kObjectClass_Player, {5000.0f, 0.0f, 0.0f});
    ally.SetCampId(3);
    Raise(ally, CRoleSprite::kWalkOverride);
    game.UpdateStealthVisibility();
    EXPECT_TRUE(ally.IsHidden()) << "outside a battleground the camp does not matter";
    game.SetInBattleground(true);
    game.UpdateStealthVisibility();
    EXPECT_FALSE(ally.IsHidden()) << "in a battleground the own camp is always seen";
    ally.SetCampId(4);
    game.UpdateStealthVisibility();
    EXPECT_TRUE(ally.IsHidden()) << "another camp is not";

    Raise(player, CRoleSprite::kWalkOverride);
    game.UpdateStealthVisibility();
    EXPECT_FALSE(player.IsHidden()) << "the player always sees itself";
    EXPECT_TRUE(player.IsStealthed());
}

TEST_F(RelationsTest, ATargetThatVanishesIsDropped)
{
    CRoleSprite& sneak = Add(0x10002, kObjectClass_Player, {100.0f, 0.0f, 0.0f});
    sneak.SetSelectable(true);
    game.SetPlayerTarget(&sneak);
    ASSERT_EQ(player.GetTarget(), &sneak);
    Raise(sneak, CRoleSprite::kWalkOverride);
    game.UpdateStealthVisibility();
    EXPECT_EQ(player.GetTarget(), nullptr);
}

TEST_F(RelationsTest, GroundObjectsArePickedUpOncePerApproach)
{
    CRoleSprite& loot = Add(0x10002, kObjectClass_Other, {11.9f, 0.0f, 0.0f});
    loot.SetPickupMark(true);
    CRoleSprite& unmarked = Add(0x10003, kObjectClass_Other, {1.0f, 0.0f, 0.0f});

    const struct {
        float distance;
        bool inRange;
    } steps[] = {{11.9f, true}, {15.0f, true}, {18.0f, true}, {18.1f, false}, {12.0f, false}, {11.0f, true}};
    for (const auto& step : steps) {
        loot.SetPosition({step.distance, 0.0f, 0.0f});
        game.UpdateProximityPickup();
        EXPECT_EQ(loot.IsInPickupRange(), step.inRange) << step.distance;
    }
    EXPECT_FALSE(unmarked.IsInPickupRange());
}

TEST_F(RelationsTest, FollowersFindTheirOwnerWhenItArrives)
{
    CRoleSprite& pet = Add(0x10002, kObjectClass_Npc);
    pet.SetOwnerId(0x10009);
    pet.SetPrimaryPet(true);
    CRoleSprite& guard = Add(0x10003, kObjectClass_Npc);
    guard.SetOwnerId(0x10009);
    guard.SetPrimaryPet(false);
    CRoleSprite& loyal = Add(0x10004, kObjectClass_Npc);
    loyal.SetOwnerId(0x10009);
    loyal.SetMaster(&player, false);

    game.RelinkFollowers(nullptr);
    CRoleSprite& owner = Add(0x10009, kObjectClass_Player);
    game.RelinkFollowers(&owner);
    EXPECT_EQ(pet.GetMaster(), &owner);
    EXPECT_EQ(owner.GetPrimaryFollower(), &pet);
    EXPECT_EQ(guard.GetMaster(), &owner);
    EXPECT_EQ(loyal.GetMaster(), &player) << "a follower with a master is left alone";
    EXPECT_EQ(owner.GetFollowers().size(), 2u);
    for (CRoleSprite* sprite : {&pet, &guard, &loyal})
        sprite->SetMaster(nullptr, false);
}

TEST_F(RelationsTest, HoldLinksStayQueuedAndFollowTheirParent)
{
    CRoleSprite& cart = Add(0x10002, kObjectClass_Npc);
    game.QueueSpriteLink(0x10002, 0x10003, 4, "", "p_top");
    game.ProcessSpriteLinks();
    EXPECT_EQ(cart.GetAttachParent(), nullptr) << "waits for the second sprite";
    CRoleSprite& horse = Add(0x10003, kObjectClass_Npc);
    game.ProcessSpriteLinks();
    EXPECT_EQ(cart.GetAttachParent(), &horse);
    EXPECT_EQ(game.GetSpriteLinkCount(), 1u) << "a hold link stays queued";
    game.RemoveSpriteLinks(0x10002);
    EXPECT_EQ(game.GetSpriteLinkCount(), 0u);
    cart.SetAttachParent(nullptr, 0, false);
}

} // namespace
