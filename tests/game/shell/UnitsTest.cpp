#include "GameMainFixture.h"

#include "game/sprites/RoleSprite.h"
#include "game/sprites/SpriteSystem.h"
#include "support/engine/RunningEngine.h"
#include "support/interface/ScriptProbe.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

/// A game main object whose device maps the test fills itself.
class UnitsGameMain : public TestGameMain {
public:
    void Register(CRoleSprite& sprite)
    {
        sprite.SetRegisteredByDevice(true);
        m_sprites.byObjectId[sprite.GetId()] = &sprite;
    }
    void Unregister(CRoleSprite& sprite) { m_sprites.byObjectId.erase(sprite.GetId()); }
};

/// Sprites of a player, two others and a world interface whose listener writes down the unit events it hears.
class UnitsTest : public ::testing::Test {
protected:
    UnitsTest()
    {
        for (auto [sprite, id] : {std::pair{&player, 0x10001}, {&other, 0x10002}, {&third, 0x10003}}) {
            sprite->SetId(id);
            sprite->SetObjectClass(1);
            game.Register(*sprite);
        }
        player.SetName("Hero");
        other.SetName("Other");
        game.SetPlayerSprite(&player);
        game.InstallInterface(
            std::make_unique<InterfaceManager>(engine.Resources().GetRootPath(), nullptr, InterfaceWindowTable{}));
        engine.AddFile("Interface/WorldXml/worldxml.toc", "Listener.xml\n");
        engine.AddFile(
            "Interface/WorldXml/Listener.xml",
            ListenerLayout(
                "UPDATE_MOUSEOVER_UNIT FOCUS_CHANGED UNIT_HEALTH UNIT_PORTRAIT_UPDATE UNIT_BUFF_CHANGED UNIT_LEVEL "
                "CREATE_PLAYER_SPRITE SYSTEM_MESSAGE",
                R"(heard = (heard or "") .. event .. "=" .. tostring(arg1) .. "," ..
      tostring(arg2) .. ";")"));
        LoadWorldInterface(*game.GetInterfaceManager());
    }
    ~UnitsTest() override
    {
        for (CRoleSprite* sprite : {&player, &other, &third}) {
            sprite->SetTarget(nullptr);
            game.Unregister(*sprite); // the device would delete what its maps hold
        }
        game.SetPlayerSprite(nullptr);
    }

    std::string Heard() { return TakeGlobalText(game.GetInterfaceManager()->GetLuaState()); }

    InTempFolder here;
    RunningEngine engine;
    UnitsGameMain game; ///< before the sprites, which leave the sprite system before it shuts down
    CRoleSprite player{true};
    CRoleSprite other{true};
    CRoleSprite third{true};
};

bool TitleShown(const CRoleSprite& sprite)
{
    return (sprite.GetDisplayBits() & CRoleSprite::kDisplayNameTitleVisible) != 0;
}

} // namespace

TEST_F(UnitsTest, MouseOverIsRaisedOnChangeOnly)
{
    game.SetMouseOverUnit(&other);
    game.SetMouseOverUnit(&other);
    game.SetMouseOverUnit(nullptr);
    EXPECT_EQ(Heard(), "UPDATE_MOUSEOVER_UNIT=Other,65538;UPDATE_MOUSEOVER_UNIT=nil,0;");
}

TEST_F(UnitsTest, TargetMustBeSelectableAndIsDroppedByNull)
{
    other.SetSelectable(false);
    game.SetPlayerTarget(&other);
    EXPECT_EQ(game.GetPlayerTarget(), nullptr);
    other.SetSelectable(true);
    game.SetPlayerTarget(&other);
    EXPECT_EQ(game.GetPlayerTarget(), &other);
    game.SetPlayerTarget(nullptr);
    EXPECT_EQ(game.GetPlayerTarget(), nullptr);

    game.SetPlayerSprite(nullptr);
    game.SetPlayerTarget(&other); // without a player nothing can be targeted
    EXPECT_EQ(game.GetPlayerTarget(), nullptr);
}

TEST_F(UnitsTest, FocusSlotsRaiseTheirTokenNumberedFromOne)
{
    game.SetFocus(12, &other);
    EXPECT_EQ(game.GetFocus(12), nullptr);
    game.SetFocus(0, &other);
    game.SetFocus(0, &other);
    EXPECT_EQ(game.GetFocus(0), &other);
    EXPECT_EQ(Heard(), "FOCUS_CHANGED=focus1,1;");
    game.SetFocus(4, &other);
    game.RemoveFocus(&other);
    EXPECT_EQ(game.GetFocus(0), nullptr);
    EXPECT_EQ(game.GetFocus(4), nullptr);
    EXPECT_EQ(Heard(), "FOCUS_CHANGED=focus5,5;FOCUS_CHANGED=focus1,1;FOCUS_CHANGED=focus5,5;");
}

TEST_F(UnitsTest, UnitTokensResolveChainsFromTheirStart)
{
    game.SetPlayerTarget(&other);
    other.SetTarget(&third);
    game.SetFocus(9, &third);
    game.SetMouseOverUnit(&other);
    const struct {
        const char* token;
        CRoleSprite* unit;
    } cases[] = {
        {"player", &player},  {"target", &other},         {"playertarget", &other}, {"targettarget", &third},
        {"focus10", &third},  {"focus10target", nullptr}, {"mouseover", &other},    {"mouseovertarget", &third},
        {"focus13", nullptr}, {"focus0", nullptr},        {"party6", nullptr},      {"party0", nullptr},
        {"raid0", nullptr},   {"raid37", nullptr},        {"nothing", nullptr},     {"pet", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game.GetUnitSprite(c.token), c.unit) << c.token;
    EXPECT_EQ(game.GetUnitSprite(nullptr), nullptr);

    game.SetPlayerSprite(nullptr);
    EXPECT_EQ(game.GetUnitSprite("player"), nullptr);
    EXPECT_EQ(game.GetUnitSprite("playertarget"), nullptr);
    EXPECT_EQ(game.GetUnitSprite("target"), nullptr);
}

TEST_F(UnitsTest, SpriteEventsReachEveryTokenOfTheSprite)
{
    game.SetPlayerTarget(&other);
    game.SetFocus(2, &other);
    Heard();
    game.OnSpriteEvent(&other, CRoleSprite::kEventHealth, 250, 0);
    EXPECT_EQ(Heard(), "UNIT_HEALTH=target,250;UNIT_HEALTH=focus3,250;");
    // A sprite that goes away is reported as a change of its buffs under the tokens that still name it; one that the
    // device's maps held has been let go of by then.
    game.Unregister(other);
    game.OnSpriteEvent(&other, 2, 0, 0);
    EXPECT_EQ(Heard(), "UNIT_BUFF_CHANGED=target,250;UNIT_BUFF_CHANGED=focus3,250;") << "arg2 keeps its last value";
    game.Register(player);
    game.OnSpriteEvent(&player, 2, 0, 0);
    EXPECT_EQ(game.GetPlayerSprite(), nullptr);
    EXPECT_EQ(Heard(), "");
    game.Register(player);
    game.SetPlayerSprite(&player);
    game.OnSpriteEvent(&third, CRoleSprite::kEventHealth, 1, 0);
    EXPECT_EQ(Heard(), "");
}

TEST_F(UnitsTest, UnitEventsByCode)
{
    game.SendUnitEvent("party2", CRoleSprite::kEventLevel, &other, 30, 4);
    game.SendUnitEvent("raid2", CRoleSprite::kEventPortrait, &other, 0, 0);
    game.SendUnitEvent("party2", CRoleSprite::kEventPortrait, &other, 0, 0);
    game.SendUnitEvent("party2", 3, &other, 0, 0);
    EXPECT_EQ(Heard(), "UNIT_LEVEL=party2,30;UNIT_PORTRAIT_UPDATE=party2,30;");
}

TEST_F(UnitsTest, EffectsOfOtherPlayersCanBeHidden)
{
    CRoleSprite monster{true};
    monster.SetObjectClass(2);
    const struct {
        CRoleSprite* caster;
        CRoleSprite* target;
        bool shown;
    } cases[] = {{nullptr, nullptr, false},
                 {&other, &third, false},
                 {&player, &other, true},
                 {&monster, &other, true},
                 {&other, &player, true}};
    EXPECT_TRUE(game.ShouldShowEffect(nullptr, nullptr));
    game.SetHideOtherPlayerEffect(true);
    for (const auto& c : cases)
        EXPECT_EQ(game.ShouldShowEffect(c.caster, c.target), c.shown);
    EXPECT_TRUE(game.ShouldShowEffectById(player.GetId(), 0));
    EXPECT_FALSE(game.ShouldShowEffectById(other.GetId(), 12345));

    // The role sprites ask through the filter that the game installs; without a game every effect shows.
    g_pGameMain = &game;
    EXPECT_TRUE(SpriteFilterByGameMain(player.GetId(), 0));
    EXPECT_FALSE(SpriteFilterByGameMain(other.GetId(), 12345));
    g_pGameMain = nullptr;
    EXPECT_TRUE(SpriteFilterByGameMain(other.GetId(), 12345));
}

TEST_F(UnitsTest, RemovedPlayerSpriteLeavesNothingBehind)
{
    game.SetPlayerTarget(&other);
    game.SetMouseOverUnit(&other);
    game.SetFocus(1, &player);
    game.OnSpriteRemoved(&player);
    EXPECT_EQ(game.GetPlayerSprite(), nullptr);
    EXPECT_EQ(game.GetMouseOverSprite(), nullptr);
    EXPECT_EQ(game.GetFocus(1), nullptr);
    EXPECT_EQ(game.GetFollowTarget(), nullptr);
    EXPECT_EQ(game.GetPlayerTarget(), nullptr);
}

TEST_F(UnitsTest, DistanceToThePlayer)
{
    player.SetPosition({0.0f, 0.0f, 0.0f});
    other.SetPosition({3.0f, 0.0f, 4.0f});
    EXPECT_FLOAT_EQ(game.GetDistanceToPlayer(&other), 5.0f);
    EXPECT_FLOAT_EQ(game.GetDistanceToSprite(other.GetId()), 5.0f);
    EXPECT_FLOAT_EQ(game.GetDistanceToPlayer(nullptr), 100000.0f);
    game.SetPlayerSprite(nullptr);
    EXPECT_FLOAT_EQ(game.GetDistanceToPlayer(&other), 100000.0f);
}

TEST_F(UnitsTest, PlayerSpriteArrivesOnceAndIsPlaced)
{
    game.SetPlayerSprite(nullptr);
    Heard();
    game.SetPlayerSprite(&player, {10.0f, 2.0f, 5.0f}, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(game.GetPlayerSprite(), &player);
    EXPECT_FLOAT_EQ(player.GetPosition().x, 10.0f);
    EXPECT_EQ(Heard(), "UNIT_PORTRAIT_UPDATE=player,nil;CREATE_PLAYER_SPRITE=player,nil;");
    game.SetPlayerSprite(&player, {10.02f, 2.0f, 5.0f}, {1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(player.GetPosition().x, 10.0f) << "the same sprite is not moved again";
    EXPECT_EQ(Heard(), "");
}

TEST_F(UnitsTest, PartyMemberSpritesAreKeptByObjectId)
{
    auto member = std::make_unique<CRoleSprite>(false);
    member->SetDatabaseId(77);
    member->SetRealmId(3);
    member->SetName("Friend");
    CRoleSprite* kept = member.get();
    EXPECT_TRUE(game.AddPartyMemberSprite(500, std::move(member)));
    EXPECT_FALSE(game.AddPartyMemberSprite(500, std::make_unique<CRoleSprite>(false)));
    EXPECT_EQ(game.FindPartyMemberSprite(500), kept);
    EXPECT_EQ(game.FindPartyMemberSpriteByDBID(77), kept);
    EXPECT_EQ(game.FindPartyMemberSpriteByRealm(3, "Friend"), kept);
    EXPECT_EQ(game.FindPartyMemberSpriteByRealm(3, "friend"), nullptr);
    EXPECT_EQ(game.FindPartyMemberSpriteByRealm(3, nullptr), nullptr);
    EXPECT_TRUE(game.RemovePartyMemberSprite(500));
    EXPECT_FALSE(game.RemovePartyMemberSprite(500));
    EXPECT_EQ(game.FindPartyMemberSprite(500), nullptr);
}

TEST_F(UnitsTest, TitleOptionsKeepTheTargetsTitle)
{
    game.SetPlayerTarget(&other);
    game.SetPlayerTitleVisible(true);
    game.SetPlayerTitleVisible(false);
    EXPECT_TRUE(TitleShown(other)) << "the target keeps its title";
    EXPECT_FALSE(TitleShown(third));
    game.SetPlayerTitleVisible(true);
    EXPECT_TRUE(TitleShown(third));
}

TEST_F(UnitsTest, PkModeChangesAreAnnouncedOnce)
{
    // Without a string table the texts are empty; the colours tell the messages apart.
    const struct {
        std::int32_t mode;
        const char* heard;
    } steps[] = {{0, ""},  {1, "SYSTEM_MESSAGE=|cffff0000|r,nil;"},
                 {-1, ""}, {0, "SYSTEM_MESSAGE=|cff00ff00|r,nil;"},
                 {0, ""},  {9, ""}};
    for (const auto& step : steps) {
        game.SetPKMode(step.mode);
        EXPECT_EQ(Heard(), step.heard) << "mode " << step.mode;
    }
}
