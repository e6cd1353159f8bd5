#include "GameMainFixture.h"

#include "game/sprites/RoleSprite.h"

#include <gtest/gtest.h>

namespace {

/// A game main object whose device maps the test fills itself.
class ZoneGameMain : public TestGameMain {
public:
    void Register(CRoleSprite& sprite) { m_sprites.byObjectId[sprite.GetId()] = &sprite; }
    void RegisterWorldId(CRoleSprite& sprite, std::int32_t worldId)
    {
        Register(sprite);
        sprite.SetWorldId(worldId);
        m_sprites.byWorldId[worldId] = sprite.GetId();
    }
    void UnregisterAll()
    {
        m_sprites.byObjectId.clear();
        m_sprites.byWorldId.clear();
    }
};

/// A character sprite that shows the placeholder or a model of its own, without a database.
class Character : public CRoleSprite {
public:
    Character(std::int32_t id, float distance, bool deferred, std::int32_t objectClass = 1)
        : CRoleSprite(false), m_template(deferred ? 1008 : 100001)
    {
        SetId(id);
        SetObjectClass(objectClass);
        SetPosition({distance, 0.0f, 0.0f});
    }
    std::int32_t GetObject() const override { return m_template; }

private:
    std::int32_t m_template;
};

std::vector<std::int32_t> IdsOf(const std::vector<CRoleSprite*>& sprites)
{
    std::vector<std::int32_t> ids;
    for (const CRoleSprite* sprite : sprites)
        ids.push_back(sprite->GetId());
    return ids;
}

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

TEST_F(ZoneTest, TheNearestDeferredCharactersComeFirstAndEqualsByObjectId)
{
    Character far{1, 30.0f, true};
    Character near{2, -10.0f, true};
    Character nearToo{4, 10.0f, true};
    Character middle{5, 20.0f, true};
    Character monster{6, 1.0f, true, 2};
    Character loaded{7, 0.0f, false};
    std::map<std::int32_t, CRoleSprite*> sprites;
    for (CRoleSprite* sprite : std::initializer_list<CRoleSprite*>{&far, &near, &nearToo, &middle, &monster, &loaded})
        sprites[sprite->GetId()] = sprite;
    const CSkVector3 player{};
    EXPECT_EQ(IdsOf(NearestDeferredCharacters(sprites, player, 2)), (std::vector<std::int32_t>{2, 4}));
    EXPECT_EQ(IdsOf(NearestDeferredCharacters(sprites, player, 250)), (std::vector<std::int32_t>{2, 4, 5, 1}));
    EXPECT_TRUE(NearestDeferredCharacters(sprites, player, 0).empty());
    EXPECT_TRUE(NearestDeferredCharacters(sprites, player, -3).empty());
}

TEST_F(ZoneTest, ABudgetRunLoadsTheNearestDeferredCharactersWhileMemoryAllows)
{
    std::uint32_t load = 40;
    CGameMain::SetMemoryProbe([&] { return platform::MemoryStatus{std::uint64_t{500} << 20, load}; });
    Character player{100, 0.0f, false};
    game.SetPlayerSprite(&player);
    std::vector<std::unique_ptr<Character>> characters;
    for (std::int32_t i = 0; i < 248; ++i)
        characters.push_back(std::make_unique<Character>(1000 + i, 500.0f, false));
    for (const auto& [id, distance] : {std::pair{1, 30.0f}, {2, 10.0f}, {3, 20.0f}})
        characters.push_back(std::make_unique<Character>(id, distance, true));
    game.Register(player);
    for (const auto& character : characters)
        game.Register(*character);
    const auto loadedIds = [&] {
        std::vector<std::int32_t> ids;
        for (const auto& character : characters)
            if (character->IsLabelDirty())
                ids.push_back(character->GetId());
        return ids;
    };

    characters[249]->SetDeferredObject(100001);
    characters[249]->SetDeferredLook(std::make_unique<CRoleSprite::DeferredLook>());
    characters[250]->SetDeferredObject(100002);

    // 249 characters loaded, the player among them: one more.
    game.SetClock(21.0);
    game.UpdateDeferredModels();
    EXPECT_EQ(loadedIds(), std::vector<std::int32_t>{2});
    EXPECT_TRUE(characters[249]->HasGravity());
    EXPECT_EQ(characters[249]->GetDeferredObject(), 0) << "the real model has been asked for";
    EXPECT_EQ(characters[249]->TakeDeferredLook(), nullptr) << "the kept look has been used";
    EXPECT_EQ(characters[250]->GetDeferredObject(), 100002) << "beyond the budget, it waits";

    characters.erase(characters.begin() + 200, characters.begin() + 248);
    game.UnregisterAll();
    game.Register(player);
    for (const auto& character : characters)
        game.Register(*character);
    game.SetClock(30.0);
    game.UpdateDeferredModels();
    EXPECT_EQ(loadedIds(), std::vector<std::int32_t>{2}) << "at most every 20 seconds";

    load = 97;
    game.SetClock(42.0);
    game.UpdateDeferredModels();
    EXPECT_EQ(loadedIds(), std::vector<std::int32_t>{2}) << "nothing while the system's memory is nearly full";

    load = 96;
    game.SetClock(63.0);
    game.UpdateDeferredModels();
    EXPECT_EQ(loadedIds(), (std::vector<std::int32_t>{1, 2, 3}));

    game.SetPlayerSprite(nullptr);
    CGameMain::SetMemoryProbe(nullptr);
}

TEST_F(ZoneTest, AZoneOrPartitionChangeLetsGoOfTheSpawnedSprites)
{
    Character spawned(1, 0.0f, false), unheld(2, 0.0f, false), other(3, 0.0f, false);
    game.RegisterWorldId(spawned, 901);
    game.RegisterWorldId(unheld, 902);
    game.RegisterWorldId(other, 903);
    spawned.MarkServerSpawn();
    unheld.MarkServerSpawn();
    for (CRoleSprite* sprite : {static_cast<CRoleSprite*>(&spawned), static_cast<CRoleSprite*>(&other)})
        for (int i = 0; i < 3; ++i)
            sprite->AddReference();

    game.SetPartitionID(4);
    EXPECT_EQ(spawned.GetReferenceCount(), 2);
    EXPECT_FALSE(unheld.IsDeletionPending()) << "a partition change leaves what nothing holds";
    EXPECT_EQ(other.GetReferenceCount(), 3) << "only spawned sprites are let go";
    game.SetPartitionID(4);
    EXPECT_EQ(spawned.GetReferenceCount(), 2) << "the same partition changes nothing";

    game.SetZoneID(12);
    EXPECT_EQ(spawned.GetReferenceCount(), 1);
    EXPECT_TRUE(unheld.IsDeletionPending()) << "a zone change lets go of every spawned sprite";
    EXPECT_EQ(other.GetReferenceCount(), 3);
}
