#include "sample/server/ZoneTestFixture.h"

#include "sample/gamedata/SampleGameData.h"

#include <string>

using namespace zone_test;
namespace id = sample::id;

namespace {

constexpr std::int32_t kPlayer = ZoneScript::kPlayerGItemId;
constexpr std::int32_t kWolf = ZoneScript::kFighterGItemId;
constexpr std::int32_t kBallista = ZoneScript::kBallistaGItemId;
constexpr int kLine = 161;
constexpr int kAttached = 61;
constexpr int kCooldowns = 73;
constexpr int kBegin = 602;
constexpr int kAttack = 605;
constexpr int kAdded = 980;
constexpr int kRemoved = 981;

class ZoneImplementsTest : public ZoneScriptTest {
protected:
    void SetUp() override
    {
        sample::ZoneOptions options;
        options.ballista = true;
        Start(std::move(options), {kLine, kAttached, kCooldowns, kBegin, 603, kAttack, kAdded, kRemoved});
        LogIn();
        ListCharacters();
        EnterWorld(kZoneUnits + 1);
    }

    static ByteBuffer Attach(std::int32_t mode, std::int32_t other = kBallista)
    {
        return Request(69, 84, {{4, kPlayer}, {8, other}, {12, mode}, {80, mode == 0 ? 3 : 0}});
    }

    static ByteBuffer Shoot(std::int32_t shot, std::int32_t target)
    {
        return Request(982, 40, {{4, target}, {20, kBallista}, {24, shot}});
    }

    std::string LastLine() { return reinterpret_cast<const char*>(received[kLine].back().data()) + 20; }
};

TEST_F(ZoneImplementsTest, TheBallistaIsMannedShootsEachShotOnceItsWaitIsOverAndIsLeft)
{
    // Out of it, a shot is refused.
    Ask(Shoot(id::kBallistaBolt, kWolf), {{kLine, 1}});
    EXPECT_EQ(LastLine(), "You are not manning the ballista.");

    // Manned: its waits, the player on it as its driver, and its two shots on the bar, in the bar's order.
    Ask(Attach(0), {{kCooldowns, 1}, {kAttached, 1}, {kAdded, 2}});
    EXPECT_EQ(WordAt(received[kCooldowns][0], 4), kBallista);
    EXPECT_EQ(WordAt(received[kAttached][0], 4), kPlayer);
    EXPECT_EQ(WordAt(received[kAttached][0], 8), kBallista);
    EXPECT_EQ(WordAt(received[kAttached][0], 12), 3);
    EXPECT_EQ(WordAt(received[kAttached][0], 80), 0) << "the first seat";
    EXPECT_EQ(WordAt(received[kAdded][0], 4), kBallista);
    EXPECT_EQ(WordAt(received[kAdded][0], 8), id::kBallistaBolt);
    EXPECT_EQ(WordAt(received[kAdded][1], 8), id::kFirePot);

    // The bolt at the wolf, cast by the ballista, hurts it; a second bolt while it waits is refused, the fire pot is
    // not, and neither shot goes at one who does not fight.
    const std::int32_t health = zone->FindUnit(kWolf)->hp;
    Ask(Shoot(id::kBallistaBolt, kWolf), {{kBegin, 1}, {kAttack, 1}});
    EXPECT_EQ(WordAt(received[kBegin][0], 4), kBallista);
    EXPECT_EQ(WordAt(received[kBegin][0], 8), kWolf);
    EXPECT_EQ(WordAt(received[kBegin][0], 12), id::kBallistaBolt);
    EXPECT_EQ(zone->FindUnit(kWolf)->hp, health - 30);
    Ask(Shoot(id::kBallistaBolt, kWolf), {{kLine, 2}});
    EXPECT_EQ(LastLine(), "The ballista is not wound yet.");
    Ask(Shoot(id::kFirePot, kWolf + 2), {{kLine, 3}});
    EXPECT_EQ(LastLine(), "The ballista needs a foe to shoot at.");
    Ask(Shoot(id::kFirePot, kWolf), {{kBegin, 2}});
    EXPECT_EQ(zone->FindUnit(kWolf)->hp, health - 75);
    Ask(Shoot(id::kSlash, kWolf), {{kLine, 4}});
    EXPECT_EQ(received[kBegin].size(), 2u) << "only the ballista's own shots";

    // Leaving takes its shots off the bar and the player off it; then it shoots no more.
    Ask(Attach(1), {{kRemoved, 2}, {kAttached, 2}});
    EXPECT_EQ(WordAt(received[kRemoved][1], 8), id::kFirePot);
    zone->State().ballista.readyMs.clear();
    Ask(Shoot(id::kBallistaBolt, kWolf), {{kLine, 5}});
    EXPECT_EQ(LastLine(), "You are not manning the ballista.");
}

TEST_F(ZoneImplementsTest, OnlyTheBallistaWithinReachIsManned)
{
    // Another unit is no implement, and a player too far off is told so.
    Send(Attach(0, kWolf));
    zone->State().player.x += 200.0f;
    Ask(Attach(0), {{kLine, 1}});
    EXPECT_EQ(LastLine(), "The ballista is too far away to man.");
    EXPECT_TRUE(received[kAttached].empty());
    EXPECT_TRUE(received[kAdded].empty());
}

} // namespace
