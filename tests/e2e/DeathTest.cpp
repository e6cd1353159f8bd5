#include "PlayThrough.h"

#include "game/packets/combat/AttackPackets.h"
#include "game/packets/social/PartyPackets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace e2e;

// The death dialog stands in the upper middle, 340 wide from 150 down: its title in red, its button at its foot; the
// offer of a resurrection lies below it, its Accept at the left.
constexpr int kDeathLeft = 512 - 170;
constexpr int kDeathTop = 150;
constexpr int kDeathRight = 512 + 170;
constexpr int kDeathBottom = kDeathTop + 132;
constexpr int kVillageX = 512;
constexpr int kVillageY = kDeathBottom - 14 - 14;
constexpr int kOfferTop = kDeathBottom + 12;
constexpr int kOfferBottom = kOfferTop + 110;
constexpr int kAcceptX = 512 - 66;
constexpr int kAcceptY = kOfferBottom - 14 - 14;
constexpr std::uint32_t kDeathTitleColor = 0xFF4D40;

int DeathTitlePixels(const ScreenDump& screen)
{
    return CountIn(screen, kDeathLeft, kDeathTop, kDeathRight, kDeathTop + 40, kDeathTitleColor, 40);
}

int OfferPanelPixels(const ScreenDump& screen)
{
    return CountIn(screen, kDeathLeft, kOfferTop, kDeathRight, kOfferBottom, kPanelColor, 12);
}

/// Greymaw, the old wolf along the shore, fought by a player who does not heal, with Alda in the party.
class DeathPlay : public PlayThrough {
protected:
    void IntoTheWorldWithAlda()
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        options.social = true;
        EnterWorld(std::move(options));
    }

    bool Dead()
    {
        const std::lock_guard lock(serverLock);
        return zone->State().death.dead;
    }

    /// Walks towards Greymaw, attacks it with a right click, and walks on into reach, where the blows fall both ways
    /// until it has killed the player.
    void FightGreymawToTheDeath()
    {
        // Ahead and a little to the side, so that the player's own figure does not hide it; it is clicked under its
        // bar.
        ASSERT_TRUE(StandBefore(ZoneScript::kGreymawGItemId, 50.0f, -25.0f)) << "before Greymaw" << Log();
        display.MoveMouse(kLeft + 512, kTop + 150);
        const auto seen =
            WaitForScreen("greymaw", [](const ScreenDump& screen) { return LongestUnitHealthBar(screen).has_value(); });
        ASSERT_TRUE(seen.has_value() && LongestUnitHealthBar(*seen)) << "Greymaw's health bar";
        const Box bar = *LongestUnitHealthBar(*seen);
        const std::size_t before = CountOf(PG_Attack_CtoL_StartAttack::kPGId);
        for (const int below : {40, 25, 55, 70}) {
            const int x = bar.CentreX();
            const int y = bar.bottom + below;
            display.MoveMouse(kLeft + x, kTop + y);
            platform::SleepMs(500);
            display.Click(kLeft + x, kTop + y, 3);
            const std::uint32_t clicked = platform::TickMs();
            while (CountOf(PG_Attack_CtoL_StartAttack::kPGId) == before && platform::TickMs() - clicked < 3000)
                platform::SleepMs(50);
            if (CountOf(PG_Attack_CtoL_StartAttack::kPGId) > before)
                break;
        }
        if (CountOf(PG_Attack_CtoL_StartAttack::kPGId) == before) {
            KeepPicture("greymaw-missed");
            RightClickAheadUntil(PG_Attack_CtoL_StartAttack::kPGId, before);
        }
        ASSERT_GT(CountOf(PG_Attack_CtoL_StartAttack::kPGId), before) << "the attack on Greymaw" << Log();
        ASSERT_TRUE(WalkUpTo(ZoneScript::kGreymawGItemId)) << "up to Greymaw, to strike it" << Log();
        ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            return zoneScript.State().death.dead;
        })) << "Greymaw kills the player"
            << Log();
    }

    std::vector<std::int32_t> ResurrectKinds()
    {
        std::vector<std::int32_t> kinds;
        for (const ByteBuffer& bytes : Sent(PG_Attack_CtoL_Resurrect::kPGId))
            kinds.push_back(bytes.size() == sizeof(PG_Attack_CtoL_Resurrect) ? WordOf(bytes, 4) : -1);
        return kinds;
    }
};

TEST_F(DeathPlay, GreymawKillsACarelessPlayerWhoRisesByAldasHandAndThenAtTheVillage)
{
    IntoTheWorldWithAlda();
    for (int attempt = 0; attempt < 3 && CountOf(PG_Party_CtoL_Invite::kPGId) == 0; ++attempt) {
        Say("/invite Alda");
        WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            return zoneScript.State().social.partyId != 0;
        });
    }
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().social.partyId != 0;
    })) << "Alda in the party"
        << Log();

    // The player falls: the dialog says so and counts down the time until the village takes it back.
    FightGreymawToTheDeath();
    if (HasFatalFailure())
        return;
    const auto dead = WaitForScreen("dead", [](const ScreenDump& screen) { return DeathTitlePixels(screen) > 40; });
    ASSERT_TRUE(dead.Shown()) << Log();
    EXPECT_GT(DeathTitlePixels(*dead), 40) << "\"You have died.\"";
    EXPECT_GT(CountIn(*dead, kDeathLeft, kDeathTop, kDeathRight, kDeathBottom, kPanelColor, 12), 20000)
        << "the dialog's panel";
    EXPECT_TRUE(ResurrectKinds().empty()) << "nothing asked yet";

    // Alda offers to raise the player where it fell; Accept asks for that, and the player stands with half its health.
    const auto offered =
        WaitForScreen("offered", [](const ScreenDump& screen) { return OfferPanelPixels(screen) > 20000; });
    ASSERT_TRUE(offered.Shown()) << Log();
    KeepPicture("death-offer");
    ASSERT_TRUE(ClickUntilServer(kAcceptX, kAcceptY, 1,
                                 [](const sample::ScriptedServer& received, const ZoneScript&) {
                                     return std::ranges::count_if(
                                                received.GamePackets(), [](const sample::GamePacket& packet) {
                                                    return packet.Id() == PG_Attack_CtoL_Resurrect::kPGId;
                                                }) > 0;
                                 }))
        << "Accept" << Log();
    EXPECT_EQ(ResurrectKinds(), (std::vector<std::int32_t>{static_cast<std::int32_t>(ResurrectKind::InPlace)}))
        << "to rise where the player fell";
    ASSERT_TRUE(WaitForServer(
        [](const sample::ScriptedServer&, const ZoneScript& zoneScript) { return !zoneScript.State().death.dead; }));
    const sample::ZoneUnit risen = PlayerAsReported();
    EXPECT_EQ(risen.hp, risen.maxHp / 2);
    const auto standing = WaitForScreen("risen", [](const ScreenDump& screen) {
        return DeathTitlePixels(screen) < 5 && OfferPanelPixels(screen) < 2000;
    });
    ASSERT_TRUE(standing.Shown());
    EXPECT_LT(DeathTitlePixels(*standing), 5) << "the death dialog has gone";
    EXPECT_LT(OfferPanelPixels(*standing), 2000) << "and so has the offer";

    // Fought again, Greymaw, whole once more, kills the player again; this time it goes back to the village.
    FightGreymawToTheDeath();
    const auto again =
        WaitForScreen("dead-again", [](const ScreenDump& screen) { return DeathTitlePixels(screen) > 40; });
    ASSERT_TRUE(again.Shown());
    KeepPicture("death");
    ASSERT_TRUE(ClickUntilServer(
        kVillageX, kVillageY, 1,
        [](const sample::ScriptedServer&, const ZoneScript& zoneScript) { return !zoneScript.State().death.dead; }))
        << "Return to the village" << Log();
    EXPECT_EQ(ResurrectKinds(), (std::vector<std::int32_t>{static_cast<std::int32_t>(ResurrectKind::InPlace),
                                                           static_cast<std::int32_t>(ResurrectKind::AtRespawnPoint)}));
    // The client is put at the place of arrival, far from Greymaw, and reports itself there.
    EXPECT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto& units = zoneScript.Units();
        const auto greymaw = std::ranges::find(units, ZoneScript::kGreymawGItemId, &sample::ZoneUnit::gItemId);
        const sample::ZoneUnit& player = zoneScript.Player();
        return greymaw != units.end() && std::hypot(player.x - greymaw->x, player.z - greymaw->z) > 100.0f;
    })) << "back at the village";
    const auto home = WaitForScreen("home", [](const ScreenDump& screen) { return DeathTitlePixels(screen) < 5; });
    ASSERT_TRUE(home.Shown());
    EXPECT_LT(DeathTitlePixels(*home), 5) << "the death dialog has gone";
}

} // namespace
