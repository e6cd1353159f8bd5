#include "GameMainFixture.h"

#include "game/sprites/RoleSprite.h"

#include <gtest/gtest.h>

namespace {

/// A game main object whose device maps the test fills itself.
class ZoneGameMain : public TestGameMain {
public:
    void Register(CRoleSprite& sprite) { m_sprites.byObjectId[sprite.GetId()] = &sprite; }
    void UnregisterAll() { m_sprites.byObjectId.clear(); }
};

class ZoneTest : public ::testing::Test {
protected:
    ~ZoneTest() override { game.UnregisterAll(); }

    ZoneGameMain game;
};

} // namespace

TEST_F(ZoneTest, ZoneEffectsAreKeptOnePerKindAndUndone)
{
    game.ApplyZoneEffect(0, 3);
    EXPECT_EQ(game.GetActiveWorldEvents(), std::vector<std::string>{"Type3"});
    game.ApplyZoneEffect(0, 4);
    EXPECT_EQ(game.GetActiveWorldEvents(), std::vector<std::string>{"Type4"});
    game.ApplyZoneEffect(7, 9);
    EXPECT_EQ(game.GetZoneEffects(), (std::map<std::int32_t, std::int32_t>{{0, 4}, {7, 9}}));
    game.RemoveZoneEffect(5);
    game.RemoveZoneEffect(0);
    EXPECT_TRUE(game.GetActiveWorldEvents().empty());
    game.ApplyZoneEffect(0, 1);
    game.SetZoneID(12);
    EXPECT_TRUE(game.GetZoneEffects().empty()) << "a zone change clears them";
    EXPECT_TRUE(game.GetActiveWorldEvents().empty());
    game.ApplyZoneEffect(0, 1);
    game.SetZoneID(12);
    EXPECT_EQ(game.GetZoneEffects().size(), 1u) << "the same zone changes nothing";
}

TEST_F(ZoneTest, AWorldChangeCollectsItsSpawnsUntilThePlayerArrives)
{
    EXPECT_FALSE(game.AddPendingPlacement(5, {1.0f, 2.0f, 3.0f}));
    game.SetWorldName("world\\first");
    EXPECT_EQ(game.GetWorldFileName(), "world\\first");
    EXPECT_TRUE(game.AddPendingPlacement(5, {1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(game.AddLoadingSpawn(5));
    EXPECT_FALSE(game.AreLoadingSpawnsReady());
    CRoleSprite player{false};
    game.SetPlayerSprite(&player, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    EXPECT_FALSE(game.AddLoadingSpawn(6));
    EXPECT_TRUE(game.AreLoadingSpawnsReady()) << "a spawn without a sprite leaves the list";
    game.SetPlayerSprite(nullptr);
}

TEST_F(ZoneTest, AWorldNameThatClimbsOutLoadsNothing)
{
    game.SetWorldName("..\\..\\elsewhere");
    EXPECT_EQ(game.GetWorldFileName(), "");
    game.SetWorldName("world\\second");
    EXPECT_EQ(game.GetWorldFileName(), "world\\second");
}

TEST_F(ZoneTest, SpriteLinksWaitForBothSprites)
{
    CRoleSprite rider{false};
    CRoleSprite mount{false};
    rider.SetId(1);
    mount.SetId(2);
    game.QueueSpriteLink(1, 2, 1, "", "p_hand");
    game.QueueSpriteLink(1, 2, 9, "p_back", "p_front");
    game.QueueSpriteLink(3, 2, 9, "", "");
    game.ProcessSpriteLinks();
    EXPECT_EQ(game.GetSpriteLinkCount(), 3u) << "neither sprite exists";
    game.Register(rider);
    game.Register(mount);
    game.ProcessSpriteLinks();
    EXPECT_EQ(game.GetSpriteLinkCount(), 3u) << "the models have not loaded";
    rider.OnModelLoaded();
    mount.OnModelLoaded();
    game.ProcessSpriteLinks();
    EXPECT_EQ(game.GetSpriteLinkCount(), 2u) << "the follow link is applied and goes; the hold link stays";
    game.RemoveSpriteLinks(1);
    EXPECT_EQ(game.GetSpriteLinkCount(), 1u);
}

TEST_F(ZoneTest, CharactersAreCountedByClassAndTemplate)
{
    CRoleSprite a{false};
    CRoleSprite b{false};
    CRoleSprite c{false};
    a.SetId(1);
    b.SetId(2);
    c.SetId(3);
    a.SetObjectClass(1);
    b.SetObjectClass(1);
    c.SetObjectClass(2);
    for (CRoleSprite* sprite : {&a, &b, &c})
        game.Register(*sprite);
    EXPECT_EQ(game.CountPlayerSprites(), 2);
    EXPECT_EQ(game.CountLoadedCharacters(), 2);
}
