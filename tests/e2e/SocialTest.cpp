#include "PlayThrough.h"

#include "game/packets/character/RoleValuePackets.h"
#include "game/packets/social/BillboardPackets.h"
#include "game/packets/social/ChannelPackets.h"
#include "game/packets/social/FriendListPackets.h"
#include "game/packets/social/GuildPackets.h"
#include "game/packets/social/PartyPackets.h"
#include "game/packets/social/TalkPackets.h"
#include "game/packets/world/MovePackets.h"
#include "game/packets/world/OtherPackets.h"
#include "game/windows/social/PartyBoardPost.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace e2e;

// Where the sample's world interface lays out the party and the friends: the first member's frame below the player's,
// its health bar 180 pixels wide; the friends list at the right below the map, its first row 38 below its top; the chat
// log.
constexpr int kPartyLeft = 16;
constexpr int kPartyTop = 92;
constexpr int kFriendsLeft = 1024 - 16 - 260;
constexpr int kFriendsTop = 206;
constexpr int kFriendsRowTop = kFriendsTop + 38;
constexpr int kGuildLeft = 16;
constexpr int kGuildTop = 288;
constexpr int kGuildRowTop = kGuildTop + 38;
constexpr std::uint32_t kOnlineColor = 0x66FF66;
constexpr std::uint32_t kOfflineColor = 0x9A9A9A;
// The invitation's dialog stands above the middle: its Accept button at the left.
constexpr int kAcceptX = 512 - 160 + 20 + 65;
constexpr int kAcceptY = 384 - 160 - 54 + 58 + 15;
constexpr int kDeclineX = 512 + 160 - 20 - 65;
// Alda's health as the zone keeps it: 180 of 240.
constexpr int kAldaHealthWidth = kPartyBarWidth * 180 / 240;

/// The orange letters of the chat's lines of emotes.
int EmoteTextPixels(const ScreenDump& screen)
{
    return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, 0xFF8040, 40);
}

int SystemTextPixels(const ScreenDump& screen)
{
    return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kSystemTextColor, 60);
}

/// The chat's newest line, at its foot.
int LastLinePixels(const ScreenDump& screen, std::uint32_t rgb)
{
    return CountIn(screen, kChatTextLeft, kChatTextBottom - 18, kChatTextRight, kChatTextBottom, rgb, 60);
}

/// The pink of a whisper's line in the chat.
constexpr std::uint32_t kWhisperColor = 0xFF80FF;

int FriendRowPixels(const ScreenDump& screen, std::uint32_t rgb)
{
    return CountIn(screen, kFriendsLeft + 12, kFriendsRowTop, kFriendsLeft + 248, kFriendsRowTop + 24, rgb, 30);
}

/// The rankings stand where the friends list does, their rows alike.
constexpr std::uint32_t kOwnRankColor = 0xFFD700;

int RankingRowPixels(const ScreenDump& screen, int row, std::uint32_t rgb)
{
    const int top = kFriendsRowTop + row * 28;
    return CountIn(screen, kFriendsLeft + 12, top, kFriendsLeft + 248, top + 24, rgb, 30);
}

/// The score board stands there too, its rows alike, each result in blue.
constexpr std::uint32_t kScoreValueColor = 0x80C8FF;
/// And the guild named after each player, in green: no edge of a white, gold or blue text comes near it.
constexpr std::uint32_t kScoreGuildColor = 0x8FD18F;

/// Where Brann's health bar stands over him, ahead of the player and to the right of the middle.
constexpr int kBrannBarLeft = 590;
constexpr int kBrannBarTop = 466;
constexpr int kBrannBarRight = 690;
constexpr int kBrannBarBottom = 490;
constexpr std::uint32_t kStrangerBarColor = 0xB4E1EE;

/// The row of the guild's roster, counted from 0, in a colour.
int GuildRowPixels(const ScreenDump& screen, int row, std::uint32_t rgb)
{
    const int top = kGuildRowTop + row * 28;
    return CountIn(screen, kGuildLeft + 12, top, kGuildLeft + 248, top + 24, rgb, 30);
}

/// Alda, the scripted player by the place of arrival, played with real keys and chat commands.
class SocialPlay : public PlayThrough {
protected:
    void IntoTheWorld(bool awayWhisper = false)
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        options.social = true;
        options.awayWhisper = awayWhisper;
        EnterWorld(std::move(options));
    }

    /// How much health red the box over Brann holds: his bar shows a foe's colour.
    static int BrannRed(const ScreenDump& screen)
    {
        int red = 0;
        for (int y = kBrannBarTop; y < kBrannBarBottom; ++y)
            for (int x = kBrannBarLeft; x < kBrannBarRight; ++x)
                red +=
                    IsHealthRed(screen.At(static_cast<std::uint32_t>(kLeft + x), static_cast<std::uint32_t>(kTop + y)))
                        ? 1
                        : 0;
        return red;
    }

    static int BrannPale(const ScreenDump& screen)
    {
        return CountIn(screen, kBrannBarLeft, kBrannBarTop, kBrannBarRight, kBrannBarBottom, kStrangerBarColor, 20);
    }

    /// The requests of an id that the client sent, with the server each went to.
    std::vector<sample::GamePacket> SentPackets(int packetId)
    {
        const std::lock_guard lock(serverLock);
        std::vector<sample::GamePacket> found;
        for (const sample::GamePacket& packet : server->GamePackets())
            if (packet.Id() == packetId)
                found.push_back(packet);
        return found;
    }

    /// Clicks a place of the interface until the client sent a request of the id.
    [[nodiscard]] bool ClickUntilSent(int x, int y, int packetId)
    {
        const std::size_t before = CountOf(packetId);
        return ClickUntilServer(x, y, 1, [&](const sample::ScriptedServer&, const ZoneScript&) {
            return static_cast<std::size_t>(CountLocked(packetId)) > before;
        });
    }

    /// Clicks the places one after another until the client sent a request of the id: a click that a busy machine
    /// loses loses the whole sequence, which starts again.
    [[nodiscard]] bool ClicksUntilSent(std::initializer_list<std::pair<int, int>> places, int packetId)
    {
        const std::size_t before = CountOf(packetId);
        for (int attempt = 0; attempt < 3; ++attempt) {
            for (const auto& [x, y] : places) {
                ClickAt(x, y);
                platform::SleepMs(300);
            }
            if (WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
                    return static_cast<std::size_t>(CountLocked(packetId)) > before;
                })) {
                display.MoveMouse(kLeft + 512, kTop + 600);
                return true;
            }
        }
        return false;
    }

    /// Whether the screen comes to show it within the step's time.
    [[nodiscard]] bool Shows(const char* name, const std::function<bool(const ScreenDump&)>& shows)
    {
        const auto screen = WaitForScreen(name, shows);
        return screen.has_value() && shows(*screen);
    }
};

/// Where the guild's line over the player's name stands, above the player's head as the camera first looks: below
/// the speech bubble of what the player says.
constexpr int kTagLeft = 460;
constexpr int kTagTop = 296;
constexpr int kTagRight = 564;
constexpr int kTagBottom = 320;

int TagChanged(const ScreenDump& before, const ScreenDump& after)
{
    int differing = 0;
    for (int y = kTagTop; y < kTagBottom; ++y)
        for (int x = kTagLeft; x < kTagRight; ++x)
            differing += before.At(kLeft + x, kTop + y) != after.At(kLeft + x, kTop + y) ? 1 : 0;
    return differing;
}

TEST_F(SocialPlay, AGuildlessPlayerWhoTakesBrannsInvitationSeesTheOakshieldAtOnce)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.social = true;
    options.guildless = true;
    EnterWorld(std::move(options));

    // "!guild": Brann of the Oakshield invites her, and Accept takes her in.
    display.MoveMouse(kLeft + 512, kTop + 600);
    const auto before = Screen("guildless");
    ASSERT_TRUE(before);
    SayUntilHeard("!guild");
    ASSERT_TRUE(PressUntilHeard(kAcceptX, kAcceptY, 1439, 0)) << "the guild invitation's dialog" << Log();
    EXPECT_EQ(SentPackets(1439).front().bytes, ByteBuffer({0x9F, 0x05, 0, 0, 203, 0, 0, 0, 20, 0, 0, 0, 1, 0, 0, 0}))
        << "Brann's key, his guild and yes";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().joinedOakshield.contains(zoneScript.State().currentKey);
    })) << "in the Oakshield";

    // At once, without another word: the client asks for the guild's record and its members, and the guild's name
    // stands over her head.
    ASSERT_TRUE(WaitForServer([this](const sample::ScriptedServer&, const ZoneScript&) {
        return CountLocked(1426) >= 1 && CountLocked(1428) >= 1;
    })) << "the Oakshield's record and roster asked for";
    for (const int request : {1426, 1428})
        EXPECT_EQ(WordOf(SentPackets(request).back().bytes, 4), 20) << request;
    display.MoveMouse(kLeft + 512, kTop + 600);
    const auto tagged =
        WaitForScreen("tagged", [&before](const ScreenDump& screen) { return TagChanged(*before, screen) > 60; });
    ASSERT_TRUE(tagged.has_value() && TagChanged(*before, *tagged) > 60) << "the guild's line over her" << Log();
    KeepPicture("oakshield-tag");

    // The guild window (G) names the Oakshield and lists Brann and her.
    ASSERT_TRUE(display.Key("g"));
    const auto listed = [](const ScreenDump& screen) {
        return CountIn(screen, kGuildLeft + 40, kGuildTop, kGuildLeft + 220, kGuildTop + 30, 0x40FF40, 40) > 30 &&
               GuildRowPixels(screen, 1, kOnlineColor) > 30;
    };
    const auto roster = WaitForScreen("oakshield", listed);
    ASSERT_TRUE(roster.has_value() && listed(*roster)) << "the Oakshield's window" << Log();
    KeepPicture("oakshield-roster");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

/// The box of the pale blue bar over a stranger nearest the middle of the view, in rows of at least 12 pixels.
std::optional<Box> StrangerBar(const ScreenDump& screen)
{
    std::optional<Box> bar;
    for (int y = 150; y < 560; ++y) {
        int run = 0;
        for (int x = 300; x <= 724; ++x) {
            if (x < 724 && Near(screen.At(kLeft + x, kTop + y), kStrangerBarColor, 12)) {
                ++run;
                continue;
            }
            if (run >= 12 && (!bar || y <= bar->bottom + 2))
                for (int fill = x - run; fill < x; ++fill)
                    Enclose(bar, fill, y);
            run = 0;
        }
    }
    return bar;
}

TEST_F(SocialPlay, BrannStandsInTheMeadowInHisGuildAndInvitesAPlayerWhoWalksUpToHim)
{
    IntoTheWorld();

    // Brann stands in the meadow from the arrival. Walking up to him, the player hears him and his guild's
    // invitation asks; Decline answers no.
    // He asks within 50 units, and the walk stops anywhere within 9 units of its goal on either axis: the play aims
    // at 42, where the player's own plate leaves his bar clear, and steps on towards him while a stop on the far
    // side of that leaves him out of reach.
    ASSERT_TRUE(StandBefore(ZoneScript::kBrannGItemId, 42.0f)) << "before Brann";
    const sample::ZoneUnit brann = UnitOf(ZoneScript::kBrannGItemId);
    const auto apart = [&] {
        const sample::ZoneUnit player = PlayerAsReported();
        return std::hypot(player.x - brann.x, player.z - brann.z);
    };
    for (int step = 0; step < 4 && apart() > 47.0f; ++step)
        Tap("w", 80);
    ASSERT_LE(apart(), 50.0f) << "the walk stopped beyond his reach";
    ASSERT_TRUE(PressUntilHeard(kDeclineX, kAcceptY, 1439, 0)) << "the guild invitation's dialog" << Log();
    EXPECT_EQ(SentPackets(1439).front().bytes, ByteBuffer({0x9F, 0x05, 0, 0, 203, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0}))
        << "Brann's key, his guild and no";

    // Over his bar, his name and under it his guild: two lines, with no "!guild" said.
    display.MoveMouse(kLeft + 512, kTop + 700);
    const auto plated = [](const ScreenDump& screen) {
        const auto bar = StrangerBar(screen);
        return bar && NamePlate(screen, *bar, kStrangerBarColor).size() == 2;
    };
    const auto seen = WaitForScreen("brann-in-his-guild", plated);
    KeepPicture("brann-in-his-guild");
    ASSERT_TRUE(seen.has_value() && plated(*seen)) << "Brann's name and guild over his bar";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_TRUE(zone->SaidLines().empty()) << "nothing said to call him";
        EXPECT_EQ(zone->State().guildInviteAnswer, std::optional<bool>(false));
    }
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

/// The main action bar's slots, counted from 1.
constexpr int SlotX(int slot)
{
    return 1024 - 20 - 532 + 8 + (slot - 1) * 44 + 18;
}
constexpr int kSlotY = 768 - 14 - 52 + 8 + 18;

TEST_F(SocialPlay, AMacroOfAnEmoteOnTheBarWaves)
{
    IntoTheWorld();

    // "/macro": the first macro becomes "/e wave" and goes onto slot 7 of the bar.
    WriteFirstMacro("Wave", "/e wave");
    if (HasFatalFailure())
        return;
    const auto saved = WaitForScreen("saved", [](const ScreenDump& screen) {
        return CountIn(screen, kMacroFirstX - 16, kMacroFirstY - 16, kMacroFirstX + 16, kMacroFirstY + 16, kPanelColor,
                       12) < 600;
    });
    ASSERT_TRUE(saved.Shown()) << "the macro's icon";
    const ScreenDump bare = *saved;
    // Slowly, as a slow machine sees the press and each step in frames of its own.
    display.MoveMouse(kLeft + kMacroFirstX, kTop + kMacroFirstY);
    platform::SleepMs(400);
    display.ButtonDown(1);
    platform::SleepMs(600);
    display.MoveMouse(kLeft + kMacroFirstX + 12, kTop + kMacroFirstY + 12);
    platform::SleepMs(500);
    for (int step = 1; step <= 8; ++step) {
        display.MoveMouse(kLeft + kMacroFirstX + (SlotX(7) - kMacroFirstX) * step / 8,
                          kTop + kMacroFirstY + (kSlotY - kMacroFirstY) * step / 8);
        platform::SleepMs(150);
    }
    platform::SleepMs(600);
    display.ButtonUp(1);
    const auto onBar = WaitForScreen("macro-on-bar", [&bare](const ScreenDump& screen) {
        int differing = 0;
        for (int y = kSlotY - 16; y < kSlotY + 16; ++y)
            for (int x = SlotX(7) - 16; x < SlotX(7) + 16; ++x)
                differing += bare.At(kLeft + x, kTop + y) != screen.At(kLeft + x, kTop + y) ? 1 : 0;
        return differing > 200;
    });
    ASSERT_TRUE(onBar.Shown()) << "the macro in slot 7";

    // 7 presses until the zone has more relayed lines than `before`.
    const auto keyUntilRelayed = [&](std::size_t before) {
        const auto heard = [&] { return SentPackets(PG_Other_CtoL_ZoneRelay::kPGId).size() > before; };
        platform::SleepMs(300);
        for (int attempt = 0; attempt < 3 && !heard(); ++attempt) {
            if (!display.Key("7"))
                return false;
            for (int waited = 0; waited < 50 && !heard(); ++waited)
                platform::SleepMs(100);
        }
        return heard();
    };

    // 7 runs it at once, with the macro window open and the mouse on the bar where it was dropped.
    ASSERT_TRUE(keyUntilRelayed(0)) << "the macro run by its key at once" << Log();

    // Escape puts the macro window away; a click on the macro in the bar runs it: the wave goes to the zone, and the
    // chat tells of it.
    const int emotesBefore = EmoteTextPixels(*onBar);
    display.Key("Escape");
    const auto closed = WaitForScreen("macros-closed", [](const ScreenDump& screen) {
        return CountIn(screen, kMacroLeft, kMacroTop, kMacroLeft + 356, kMacroTop + 300, kPanelColor, 12) < 20000;
    });
    ASSERT_TRUE(closed.Shown()) << "the macro window put away";
    ASSERT_TRUE(ClickUntilServer(SlotX(7), kSlotY, 1,
                                 [](const sample::ScriptedServer& server, const ZoneScript&) {
                                     return std::ranges::count_if(
                                                server.GamePackets(), [](const sample::GamePacket& packet) {
                                                    return packet.Id() == PG_Other_CtoL_ZoneRelay::kPGId;
                                                }) > 1;
                                 }))
        << "the macro run from the bar" << Log();
    const auto relays = SentPackets(PG_Other_CtoL_ZoneRelay::kPGId);
    EXPECT_EQ(WordOf(relays.back().bytes, 4), kRelayScopeEmote);
    EXPECT_EQ(WordOf(relays.back().bytes, 12 + offsetof(RelayEmoteRecord, emoteId)), 1) << "the wave";
    const auto waved =
        WaitForScreen("wave", [&](const ScreenDump& screen) { return EmoteTextPixels(screen) > emotesBefore + 40; });
    ASSERT_TRUE(waved.Shown());
    EXPECT_GT(EmoteTextPixels(*waved), emotesBefore + 40) << "the line of the wave";
    KeepPicture("macro-wave");

    // 7, with the mouse on the sky, runs the same macro again: another wave reaches the zone, another line the chat.
    const int linesBefore = EmoteTextPixels(*waved);
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(keyUntilRelayed(relays.size())) << "the macro run by its key" << Log();
    const auto keyed = SentPackets(PG_Other_CtoL_ZoneRelay::kPGId);
    EXPECT_EQ(WordOf(keyed.back().bytes, 4), kRelayScopeEmote);
    EXPECT_EQ(WordOf(keyed.back().bytes, 12 + offsetof(RelayEmoteRecord, emoteId)), 1) << "the wave";
    const auto keyWaved =
        WaitForScreen("key-wave", [&](const ScreenDump& screen) { return EmoteTextPixels(screen) > linesBefore + 40; });
    ASSERT_TRUE(keyWaved.Shown()) << "the line of the wave run by its key";
    KeepPicture("macro-key-wave");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(SocialPlay, AldaJoinsThePartyIsOnTheFriendsListAndThePartyEnds)
{
    IntoTheWorld(true);

    // What Alda whispered while the player was away shows in the chat once the world is in view, in the whispers'
    // colour.
    const auto awayWhisper = [](const ScreenDump& screen) {
        return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, 0xFF80FF, 40) > 200;
    };
    const auto whispered = WaitForScreen("offline-whisper", awayWhisper);
    KeepPicture("offline-whisper");
    EXPECT_TRUE(whispered.has_value() && awayWhisper(*whispered))
        << "Alda's whisper from while the player was away" << Log();

    // "/invite Alda" goes to the chat server: her name in a 64-byte field, and no honor party.
    ASSERT_TRUE(SayUntilSent("/invite Alda", PG_Party_CtoL_Invite::kPGId)) << Log();
    const auto invites = SentPackets(PG_Party_CtoL_Invite::kPGId);
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].serverId, ZoneScript::kChatServerId) << "through the chat server";
    ASSERT_EQ(invites[0].bytes.size(), 72u);
    EXPECT_EQ(WordOf(invites[0].bytes, 0), 800);
    EXPECT_EQ(NameAt(invites[0].bytes, 4), "Alda");
    EXPECT_TRUE(std::all_of(invites[0].bytes.begin() + 4 + 5, invites[0].bytes.begin() + 68, [](std::uint8_t byte) {
        return byte == 0;
    })) << "the rest of the name's field is empty";
    EXPECT_EQ(WordOf(invites[0].bytes, 68), -1);

    // She is taken in at once: her frame shows below the player's, with her health, three quarters full.
    const auto joined = WaitForScreen(
        "party", [](const ScreenDump& screen) { return std::abs(PartyHealthWidth(screen) - kAldaHealthWidth) <= 6; });
    ASSERT_TRUE(joined.Shown());
    EXPECT_NEAR(PartyHealthWidth(*joined), kAldaHealthWidth, 6) << "Alda's health in her party frame" << Log();
    EXPECT_GT(CountIn(*joined, kPartyLeft, kPartyTop, kPartyLeft + 200, kPartyTop + 42, kPanelColor, 12), 3000)
        << "the party frame's panel";
    EXPECT_GT(CountIn(*joined, kPartyLeft, kPartyTop, kPartyLeft + 120, kPartyTop + 22, kMageNameColor, 40), 15)
        << "her name, in a mage's blue";

    // "/who Alda" asks her through the chat server; her answer is a line of the chat log.
    const int systemBefore = SystemTextPixels(*joined);
    ASSERT_TRUE(SayUntilSent("/who Alda", PG_Channel_CtoL_CliToCliMessage::kPGId));
    // The last message to her: the first told her that the player's client took her party board post over.
    const auto asks = SentPackets(PG_Channel_CtoL_CliToCliMessage::kPGId);
    ASSERT_GE(asks.size(), 1u);
    const sample::GamePacket& ask = asks.back();
    EXPECT_EQ(ask.serverId, ZoneScript::kChatServerId);
    ASSERT_EQ(ask.bytes.size(), 584u);
    EXPECT_EQ(NameAt(ask.bytes, 4), "Alda") << "to her";
    std::uint16_t size = 0;
    std::memcpy(&size, ask.bytes.data() + 68, 2);
    EXPECT_EQ(size, 68u);
    EXPECT_EQ(WordOf(ask.bytes, 70), kCliToCliAskPlayerInfo);
    EXPECT_EQ(NameAt(ask.bytes, 74), "Aria") << "from the player";
    const auto answered =
        WaitForScreen("who", [&](const ScreenDump& screen) { return SystemTextPixels(screen) > systemBefore + 40; });
    ASSERT_TRUE(answered.Shown());
    EXPECT_GT(SystemTextPixels(*answered), systemBefore + 40) << "the line of who she is";

    // "/e wave" goes to the zone for the players near; it comes back, and the chat tells of the wave.
    const int emotesBefore = EmoteTextPixels(*answered);
    ASSERT_TRUE(SayUntilSent("/e wave", PG_Other_CtoL_ZoneRelay::kPGId)) << Log();
    const auto relays = SentPackets(PG_Other_CtoL_ZoneRelay::kPGId);
    ASSERT_EQ(relays.back().bytes.size(), sizeof(PG_Other_CtoL_ZoneRelay));
    EXPECT_EQ(WordOf(relays.back().bytes, 4), kRelayScopeEmote);
    EXPECT_EQ(WordOf(relays.back().bytes, 12 + offsetof(RelayEmoteRecord, emoteId)), 1) << "the wave";
    const auto waved =
        WaitForScreen("wave", [&](const ScreenDump& screen) { return EmoteTextPixels(screen) > emotesBefore + 40; });
    ASSERT_TRUE(waved.Shown());
    EXPECT_GT(EmoteTextPixels(*waved), emotesBefore + 40) << "the line of the wave";

    // The friends list (O) holds her; her note that she is on line comes two seconds after the arrival and is read ten
    // seconds later, and then her line turns green.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("o"));
    const auto listed = WaitForScreen("friends", [](const ScreenDump& screen) {
        return CountIn(screen, kFriendsLeft, kFriendsTop, kFriendsLeft + 260, kFriendsTop + 300, kPanelColor, 12) >
               30000;
    });
    ASSERT_TRUE(listed.Shown());
    EXPECT_GT(CountIn(*listed, kFriendsLeft, kFriendsTop, kFriendsLeft + 260, kFriendsTop + 300, kPanelColor, 12),
              30000)
        << "the friends list's panel" << Log();
    const auto online = WaitForScreen(
        "friends-online", [](const ScreenDump& screen) { return FriendRowPixels(screen, kOnlineColor) > 30; });
    ASSERT_TRUE(online.Shown());
    EXPECT_GT(FriendRowPixels(*online, kOnlineColor), 30) << "her line, on line";
    EXPECT_LT(FriendRowPixels(*online, kOfflineColor), 10) << "and no longer grey";
    // The client hands her updated entry back to the zone: the friend list, and her key.
    const auto updates = SentPackets(PG_FriendList_CtoL_UpdateFriendEntry::kPGId);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].serverId, ZoneScript::kZoneServerId);
    ASSERT_EQ(updates[0].bytes.size(), 116u);
    EXPECT_EQ(WordOf(updates[0].bytes, 4), 0);
    EXPECT_EQ(WordOf(updates[0].bytes, 8), ZoneScript::kAldaDbid);
    EXPECT_EQ(NameAt(updates[0].bytes, 12), "Alda");

    // The role data names the player's guild: the client asks the zone for it and for its members.
    for (const int request : {1426, 1428}) {
        const auto asked = SentPackets(request);
        ASSERT_EQ(asked.size(), 1u) << request;
        EXPECT_EQ(asked[0].serverId, ZoneScript::kZoneServerId);
        ASSERT_EQ(asked[0].bytes.size(), 8u);
        EXPECT_EQ(WordOf(asked[0].bytes, 4), 10) << "the guild's id";
    }
    // The guild (G) shows its name and both members on line, the player as its Warden first, then Alda.
    ASSERT_TRUE(display.Key("g"));
    const auto roster = WaitForScreen("guild", [](const ScreenDump& screen) {
        return GuildRowPixels(screen, 0, kOnlineColor) > 30 && GuildRowPixels(screen, 1, kOnlineColor) > 30;
    });
    ASSERT_TRUE(roster.Shown());
    EXPECT_GT(CountIn(*roster, kGuildLeft, kGuildTop, kGuildLeft + 260, kGuildTop + 240, kPanelColor, 12), 25000)
        << "the guild's panel";
    EXPECT_GT(CountIn(*roster, kGuildLeft + 40, kGuildTop, kGuildLeft + 220, kGuildTop + 30, 0x40FF40, 40), 30)
        << "its name in the title";
    EXPECT_GT(GuildRowPixels(*roster, 0, kOnlineColor), 30) << "the player, on line";
    EXPECT_GT(GuildRowPixels(*roster, 1, kOnlineColor), 30) << "Alda, on line";
    EXPECT_LT(GuildRowPixels(*roster, 2, kOnlineColor), 5) << "no third member";
    KeepPicture("party-friends-and-guild");
    ASSERT_TRUE(display.Key("g"));
    ASSERT_TRUE(display.Key("o"));

    // "!guild": Brann of the Oakshield comes by and invites the player into his guild; the dialog asks, and Decline
    // answers no.
    SayUntilHeard("!guild");
    ASSERT_TRUE(PressUntilHeard(kDeclineX, kAcceptY, 1439, 0)) << "the guild invitation's dialog";
    const auto guildAnswers = SentPackets(1439);
    ASSERT_EQ(guildAnswers.size(), 1u);
    EXPECT_EQ(guildAnswers[0].serverId, ZoneScript::kZoneServerId);
    EXPECT_EQ(guildAnswers[0].bytes, ByteBuffer({0x9F, 0x05, 0, 0, 203, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0}))
        << "Brann's key, his guild and no";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().guildInviteAnswer, std::optional<bool>(false));
    }

    // "/leave": the player's own name and the party's id go to the chat server, and her frame goes.
    ASSERT_TRUE(SayUntilSent("/leave", PG_Party_CtoL_KickMember::kPGId));
    const auto leaves = SentPackets(PG_Party_CtoL_KickMember::kPGId);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].serverId, ZoneScript::kChatServerId);
    ASSERT_EQ(leaves[0].bytes.size(), 72u);
    EXPECT_EQ(NameAt(leaves[0].bytes, 4), "Aria");
    EXPECT_EQ(WordOf(leaves[0].bytes, 68), 1) << "the party's id";
    const auto left = WaitForScreen("left", [](const ScreenDump& screen) {
        return PartyHealthWidth(screen) == 0 &&
               CountIn(screen, kPartyLeft, kPartyTop, kPartyLeft + 200, kPartyTop + 42, kPanelColor, 12) < 500;
    });
    ASSERT_TRUE(left.Shown());
    EXPECT_EQ(PartyHealthWidth(*left), 0) << "her frame is gone";

    // "!invite" has her invite the player: the dialog asks, and Accept joins her party through the chat server.
    SayUntilHeard("!invite");
    ASSERT_TRUE(PressUntilHeard(kAcceptX, kAcceptY, PG_Party_CtoL_JoinParty::kPGId, 0)) << "the invitation's dialog";
    const auto joins = SentPackets(PG_Party_CtoL_JoinParty::kPGId);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].serverId, ZoneScript::kChatServerId);
    ASSERT_EQ(joins[0].bytes.size(), 68u);
    EXPECT_EQ(NameAt(joins[0].bytes, 4), "Alda");
    const auto again = WaitForScreen("party-again", [](const ScreenDump& screen) {
        return std::abs(PartyHealthWidth(screen) - kAldaHealthWidth) <= 6;
    });
    ASSERT_TRUE(again.Shown());
    EXPECT_NEAR(PartyHealthWidth(*again), kAldaHealthWidth, 6) << "her frame again, in her party";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().social.partyId, 1);
        EXPECT_FALSE(zone->State().social.playerLeads);
    }

    // Out of her party again, "!ask" has her ask to join the player's: the dialog asks, and Accept answers her
    // through the chat server, which takes her into a party that the player leads.
    ASSERT_TRUE(SayUntilSent("/leave", PG_Party_CtoL_KickMember::kPGId));
    ASSERT_TRUE(ComesToShow("left-again", [](const ScreenDump& screen) { return PartyHealthWidth(screen) == 0; }));
    const std::size_t relayed = CountOf(PG_Channel_CtoL_CliToCliMessage::kPGId);
    SayUntilHeard("!ask");
    ASSERT_TRUE(PressUntilHeard(kAcceptX, kAcceptY, PG_Channel_CtoL_CliToCliMessage::kPGId, relayed))
        << "the join request's dialog";
    const auto answers = SentPackets(PG_Channel_CtoL_CliToCliMessage::kPGId);
    ASSERT_EQ(answers.size(), relayed + 1);
    const ByteBuffer& answer = answers.back().bytes;
    EXPECT_EQ(answers.back().serverId, ZoneScript::kChatServerId);
    ASSERT_EQ(answer.size(), 584u);
    EXPECT_EQ(NameAt(answer, 4), "Alda");
    std::memcpy(&size, answer.data() + 68, 2);
    EXPECT_EQ(size, 72u);
    EXPECT_EQ(WordOf(answer, 70), kCliToCliAskJoinPartyResult);
    EXPECT_EQ(NameAt(answer, 74), "Aria") << "who answers";
    EXPECT_EQ(answer[74 + 64], 1) << "accepted";
    const auto taken = WaitForScreen("asked-joined", [](const ScreenDump& screen) {
        return std::abs(PartyHealthWidth(screen) - kAldaHealthWidth) <= 6;
    });
    ASSERT_TRUE(taken.Shown());
    EXPECT_NEAR(PartyHealthWidth(*taken), kAldaHealthWidth, 6) << "her frame, in the player's party";
    KeepPicture("asked-joined");
    {
        const std::lock_guard lock(serverLock);
        EXPECT_TRUE(zone->State().social.playerLeads);
    }

    // "!model" has her ask for the player's model: the client answers her with the player's role id and the figure's
    // block, the worn armour among it. "!student" has her ask to become the player's student, which the client
    // accepts, as nothing in its lists stands against it.
    const std::size_t beforeModel = CountOf(PG_Channel_CtoL_CliToCliMessage::kPGId);
    SayUntilHeard("!model");
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return static_cast<std::size_t>(CountLocked(PG_Channel_CtoL_CliToCliMessage::kPGId)) > beforeModel;
    })) << "the model's answer";
    const ByteBuffer model = SentPackets(PG_Channel_CtoL_CliToCliMessage::kPGId).back().bytes;
    ASSERT_EQ(model.size(), 584u);
    EXPECT_EQ(NameAt(model, 4), "Alda") << "to her";
    std::memcpy(&size, model.data() + 68, 2);
    EXPECT_EQ(size, 456u);
    EXPECT_EQ(WordOf(model, 70), kCliToCliPlayerModel);
    {
        const std::lock_guard lock(serverLock);
        const sample::ZoneState& state = zone->State();
        EXPECT_EQ(WordOf(model, 74), state.currentKey) << "the player's role id";
        EXPECT_EQ(WordOf(model, 78), state.player.objectId) << "the figure's object";
        for (std::size_t part = 0; part < 8; ++part) {
            const ItemFieldStruct& worn = state.items.worn[part];
            const std::int32_t shown = worn.ObjID == 0 || worn.Count == 0 ? 0
                                       : worn.ImageObjID != 0             ? worn.ImageObjID
                                                                          : worn.ObjID;
            EXPECT_EQ(WordOf(model, 78 + 44 + 4 * part), shown) << "the armour part " << part;
        }
        EXPECT_EQ(WordOf(model, 78 + 44 + 12), sample::id::kLeatherVest) << "the vest the player wears";
        EXPECT_EQ(WordOf(model, 78 + 252) & 0x08, 0x08) << "the torso is worn";
    }
    const std::size_t beforeStudent = CountOf(PG_Channel_CtoL_CliToCliMessage::kPGId);
    SayUntilHeard("!student");
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return static_cast<std::size_t>(CountLocked(PG_Channel_CtoL_CliToCliMessage::kPGId)) > beforeStudent;
    })) << "the relation's answer";
    const ByteBuffer relation = SentPackets(PG_Channel_CtoL_CliToCliMessage::kPGId).back().bytes;
    ASSERT_EQ(relation.size(), 584u);
    EXPECT_EQ(NameAt(relation, 4), "Alda");
    std::memcpy(&size, relation.data() + 68, 2);
    EXPECT_EQ(size, 140u);
    EXPECT_EQ(WordOf(relation, 70), kCliToCliRelationAnswer);
    EXPECT_EQ(NameAt(relation, 74), "Alda") << "who asked";
    EXPECT_EQ(NameAt(relation, 138), "Aria") << "who answers";
    EXPECT_EQ(WordOf(relation, 202), 4) << "to be a student";
    EXPECT_EQ(relation[206], 1) << "accepted";
    // Alda thanks the player in a whisper for each answer.
    const auto thanked = WaitForScreen("alda-thanks", [](const ScreenDump& screen) {
        return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kWhisperColor, 40) > 600;
    });
    ASSERT_TRUE(thanked.Shown());
    EXPECT_GT(CountIn(*thanked, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kWhisperColor, 40), 600)
        << "two whispered lines";
    KeepPicture("alda-thanks");

    // "!war": Brann's guild declares war on the player's: the chat says so, and his health bar turns red, a foe's.
    const auto peace = WaitForScreen("peace", [this](const ScreenDump& screen) { return BrannRed(screen) == 0; });
    ASSERT_TRUE(peace.Shown());
    ASSERT_EQ(BrannRed(*peace), 0) << "Brann is no foe before the war";
    EXPECT_GT(BrannPale(*peace), 200) << "his bar, in a stranger's pale blue";
    // The chat is full by now: the declaration shows as its newest line, in the system's yellow.
    EXPECT_LT(LastLinePixels(*peace, kSystemTextColor), 40);
    SayUntilHeard("!war");
    const auto war = WaitForScreen("war", [&](const ScreenDump& screen) {
        return BrannRed(screen) > 200 && LastLinePixels(screen, kSystemTextColor) > 40;
    });
    ASSERT_TRUE(war.Shown());
    EXPECT_GT(BrannRed(*war), 200) << "his bar, red";
    EXPECT_LT(BrannPale(*war), 20) << "and no longer pale";
    EXPECT_GT(LastLinePixels(*war, kSystemTextColor), 40) << "the declaration's line";
    KeepPicture("war");

    // "/ranking" opens the rankings, which ask the board for its first page of the first kind; the three roles come
    // back, the player's own first and in gold.
    ASSERT_TRUE(SayUntilSent("/ranking", PG_Billboard_CtoL_RankList::kPGId));
    const auto ranks = SentPackets(PG_Billboard_CtoL_RankList::kPGId);
    ASSERT_EQ(ranks.size(), 1u);
    EXPECT_EQ(ranks[0].serverId, ZoneScript::kZoneServerId);
    EXPECT_EQ(ranks[0].bytes, ByteBuffer({0x0B, 0x07, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0})) << "the first kind, from rank 1";
    const auto ranked = WaitForScreen("ranking", [](const ScreenDump& screen) {
        return RankingRowPixels(screen, 0, kOwnRankColor) > 30 && RankingRowPixels(screen, 2, kTextColor) > 30;
    });
    ASSERT_TRUE(ranked.Shown());
    EXPECT_GT(RankingRowPixels(*ranked, 0, kOwnRankColor), 30) << "the player's row first, in gold";
    EXPECT_GT(RankingRowPixels(*ranked, 1, kTextColor), 30) << "Alda's";
    EXPECT_GT(RankingRowPixels(*ranked, 2, kTextColor), 30) << "and Brann's";
    EXPECT_LT(RankingRowPixels(*ranked, 1, kOwnRankColor), 5) << "only the player's row in gold";
    KeepPicture("ranking");

    // "/scores" opens the score board in the rankings' place: it asks the zone for the first hundred rows of the
    // first board and for the player's own line. The three rows come back, the player's second and in gold.
    ASSERT_TRUE(SayUntilSent("/scores", PG_Billboard_CtoL_SortScoreMyInfo::kPGId));
    const auto lists = SentPackets(PG_Billboard_CtoL_SortScoreList::kPGId);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].serverId, ZoneScript::kZoneServerId);
    EXPECT_EQ(lists[0].bytes, ByteBuffer({0x11, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0}))
        << "the first board, from its first row, a hundred rows";
    const auto mine = SentPackets(PG_Billboard_CtoL_SortScoreMyInfo::kPGId);
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].serverId, ZoneScript::kZoneServerId);
    EXPECT_EQ(mine[0].bytes, ByteBuffer({0x14, 0x07, 0, 0, 0, 0, 0, 0})) << "the player's line of the first board";
    const auto scored = WaitForScreen("scores", [](const ScreenDump& screen) {
        return RankingRowPixels(screen, 1, kOwnRankColor) > 30 && RankingRowPixels(screen, 2, kScoreValueColor) > 10;
    });
    ASSERT_TRUE(scored.Shown());
    EXPECT_LT(RankingRowPixels(*scored, 0, kOwnRankColor), 5) << "the rankings made room: Alda's row is not gold";
    EXPECT_GT(RankingRowPixels(*scored, 0, kTextColor), 30) << "Alda's, first";
    EXPECT_GT(RankingRowPixels(*scored, 1, kOwnRankColor), 30) << "the player's, second and in gold";
    EXPECT_GT(RankingRowPixels(*scored, 2, kTextColor), 30) << "and Brann's";
    for (int row = 0; row < 3; ++row) {
        EXPECT_GT(RankingRowPixels(*scored, row, kScoreValueColor), 10) << "the result of row " << row;
        EXPECT_GT(RankingRowPixels(*scored, row, kScoreGuildColor), 30) << "the guild's name in row " << row;
    }
    KeepPicture("scores");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

// The party's menu stands beside the party frames.
constexpr int kMenuLeft = 228;
constexpr int kMenuTop = 92;
constexpr int kMenuButtonX = kMenuLeft + 75;
constexpr int kMenuPromoteY = kMenuTop + 32 + 2 * 30 + 13;
constexpr int kMenuLeaveY = kMenuTop + 32 + 3 * 30 + 13;
constexpr int kMenuRemoveY = kMenuTop + 32 + 30 + 13;
/// The orange in which a place names its member's roles.
constexpr std::uint32_t kRoleColor = 0xFF9933;
/// The yellow of the first mark.
constexpr std::uint32_t kStarColor = 0xFFE633;

/// The party's menu from a frame, the raid window with its groups, roles, moves, level and marks, and the party's
/// end from the menu again.
TEST_F(SocialPlay, ThePartysMenuAndTheRaidWindowRunTheParty)
{
    IntoTheWorld();
    ASSERT_TRUE(SayUntilSent("/invite Alda", PG_Party_CtoL_Invite::kPGId)) << Log();
    const auto partyShown = [](const ScreenDump& screen) {
        return std::abs(PartyHealthWidth(screen) - kAldaHealthWidth) <= 6;
    };
    ASSERT_TRUE(ComesToShow("party", partyShown));

    // A right click on Alda's frame opens the menu; "Make leader" hands her the lead.
    const auto menuShown = [](const ScreenDump& screen) {
        return CountIn(screen, kMenuLeft, kMenuTop, kMenuLeft + 150, kMenuTop + 226, kPanelColor, 12) > 4000;
    };
    display.MoveMouse(kLeft + kPartyLeft + 100, kTop + kPartyTop + 20);
    ASSERT_TRUE(display.Click(kLeft + kPartyLeft + 100, kTop + kPartyTop + 20, 3));
    const auto menu = WaitForScreen("menu", menuShown);
    ASSERT_TRUE(menu.has_value() && menuShown(*menu)) << "the menu beside the party frames" << Log();
    KeepPicture("party-menu");
    ASSERT_TRUE(ClickUntilSent(kMenuButtonX, kMenuPromoteY, PG_Party_CtoL_SetPartyInfo::kPGId));
    auto sent = SentPackets(PG_Party_CtoL_SetPartyInfo::kPGId);
    ASSERT_EQ(sent.back().bytes.size(), 120u);
    EXPECT_EQ(sent.back().serverId, ZoneScript::kChatServerId);
    EXPECT_EQ(WordOf(sent.back().bytes, 4), 1) << "the party";
    EXPECT_EQ(NameAt(sent.back().bytes, 12), "Alda") << "the new leader";
    const auto led = WaitForScreen("led", [&](const ScreenDump& screen) {
        return !menuShown(screen) && LastLinePixels(screen, kSystemTextColor) > 40;
    });
    ASSERT_TRUE(led.Shown());
    EXPECT_FALSE(menuShown(*led)) << "the menu closes";
    EXPECT_GT(LastLinePixels(*led, kSystemTextColor), 40) << "the line that she leads";

    // Her menu again: "Report spam" reports her, and a line in the chat says so.
    display.MoveMouse(kLeft + kPartyLeft + 100, kTop + kPartyTop + 20);
    ASSERT_TRUE(display.Click(kLeft + kPartyLeft + 100, kTop + kPartyTop + 20, 3));
    ASSERT_TRUE(ComesToShow("menu-again", menuShown));
    const int ledLine = LastLinePixels(*led, kSystemTextColor);
    ASSERT_TRUE(ClickUntilSent(kMenuButtonX, kMenuTop + 152 + 13, PG_Other_CtoL_ReportSpam::kPGId));
    const auto report = SentPackets(PG_Other_CtoL_ReportSpam::kPGId).back();
    ASSERT_EQ(report.bytes.size(), sizeof(PG_Other_CtoL_ReportSpam));
    EXPECT_EQ(NameAt(report.bytes, offsetof(PG_Other_CtoL_ReportSpam, name)), "Alda");
    const auto reported = WaitForScreen("reported", [&](const ScreenDump& screen) {
        return !menuShown(screen) && std::abs(LastLinePixels(screen, kSystemTextColor) - ledLine) > 10;
    });
    ASSERT_TRUE(reported.Shown());
    EXPECT_GT(LastLinePixels(*reported, kSystemTextColor), 40) << "the line that she was reported";
    KeepPicture("spam-reported");

    // Her menu once more: Inspect asks for her gear, and the inspect window shows her name; Escape closes it.
    display.MoveMouse(kLeft + kPartyLeft + 100, kTop + kPartyTop + 20);
    ASSERT_TRUE(display.Click(kLeft + kPartyLeft + 100, kTop + kPartyTop + 20, 3));
    ASSERT_TRUE(ComesToShow("menu-inspect", menuShown));
    ASSERT_TRUE(ClickUntilSent(kMenuButtonX, kMenuTop + 182 + 13, 868));
    EXPECT_EQ(WordOf(SentPackets(868).back().bytes, 4), ZoneScript::kAldaGItemId) << "Alda's gear is asked for";
    constexpr int kInspectLeft = 268;
    constexpr int kInspectTop = 124;
    const auto inspected = [](const ScreenDump& screen) {
        return CountIn(screen, kInspectLeft + 80, kInspectTop + 8, kInspectLeft + 220, kInspectTop + 34, 0xFFD94D, 40) >
               30;
    };
    const auto inspectWindow = WaitForScreen("inspect-alda", inspected);
    KeepPicture("inspect-alda");
    ASSERT_TRUE(inspectWindow.has_value() && inspected(*inspectWindow)) << "the inspect window names her" << Log();
    display.MoveMouse(kLeft + 512, kTop + 600);
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(ComesToShow("inspect-closed", [&](const ScreenDump& screen) { return !inspected(screen); }));

    // The player's own frame offers to leave: the party ends.
    display.MoveMouse(kLeft + 120, kTop + 40);
    ASSERT_TRUE(display.Click(kLeft + 120, kTop + 40, 3));
    ASSERT_TRUE(ComesToShow("own-menu", menuShown));
    ASSERT_TRUE(ClickUntilSent(kMenuButtonX, kMenuLeaveY, PG_Party_CtoL_KickMember::kPGId));
    sent = SentPackets(PG_Party_CtoL_KickMember::kPGId);
    EXPECT_EQ(NameAt(sent.back().bytes, 4), "Aria") << "leaves with the player's own name";
    ASSERT_TRUE(ComesToShow("left", [](const ScreenDump& screen) { return PartyHealthWidth(screen) == 0; }));

    // A new party with her, led by the player; U opens the raid window with both in the first group.
    ASSERT_TRUE(SayUntilSent("/invite Alda", PG_Party_CtoL_Invite::kPGId)) << Log();
    ASSERT_TRUE(ComesToShow("party-again", partyShown));
    display.MoveMouse(kLeft + 512, kTop + 600);
    ASSERT_TRUE(display.Key("u"));
    const auto window = WaitForScreen("raid", [](const ScreenDump& screen) {
        return CountIn(screen, kRaidLeft, kRaidTop, kRaidLeft + 470, kRaidTop + 404, kPanelColor, 12) > 60000 &&
               PlacePixels(screen, 2, kMageNameColor) > 15;
    });
    ASSERT_TRUE(window.Shown());
    EXPECT_GT(PlacePixels(*window, 2, kMageNameColor), 15) << "Alda in the second place, in a mage's blue" << Log();
    EXPECT_LT(PlacePixels(*window, 7, kEmptyPlaceColor, 20), 5) << "a party shows no second group";

    // "To raid" makes the party a raid: six groups show, their places empty.
    ASSERT_TRUE(ClickUntilSent(kRaidLeft + 12 + 36, kRaidButtonsY, PG_Party_CtoL_SetPartyInfo::kPGId));
    sent = SentPackets(PG_Party_CtoL_SetPartyInfo::kPGId);
    EXPECT_EQ(WordOf(sent.back().bytes, 8), 1) << "a raid";
    EXPECT_EQ(NameAt(sent.back().bytes, 12), "Aria") << "still led by the player";
    const auto raid = WaitForScreen("to-raid", [](const ScreenDump& screen) {
        return PlacePixels(screen, 7, kEmptyPlaceColor, 20) > 15 && PlacePixels(screen, 36, kEmptyPlaceColor, 20) > 15;
    });
    ASSERT_TRUE(raid.Shown());
    EXPECT_GT(PlacePixels(*raid, 36, kEmptyPlaceColor, 20), 15) << "the last group's last place";

    // Alda chosen, "Main tank" gives her the role: her place names it.
    ASSERT_TRUE(
        ClicksUntilSent({{RaidPlace(2).left + 60, RaidPlace(2).top + 9}, {kRaidLeft + 12 + 2 * 75 + 36, kRaidButtonsY}},
                        PG_Party_CtoL_SetRaidMemberFlags::kPGId));
    sent = SentPackets(PG_Party_CtoL_SetRaidMemberFlags::kPGId);
    EXPECT_EQ(sent.back().bytes, ByteBuffer({0x3B, 0x03, 0, 0, 0xCA, 0, 0, 0, 2, 0, 0, 0})) << "Alda, main tank";
    // Her place is lit as the chosen one, which pales the orange of her role a little.
    const auto tank =
        WaitForScreen("tank", [](const ScreenDump& screen) { return PlacePixels(screen, 2, kRoleColor, 70) > 15; });
    ASSERT_TRUE(tank.Shown());
    EXPECT_GT(PlacePixels(*tank, 2, kRoleColor, 70), 15) << "her role, in orange";

    // "Move" and a click on the second group's first place take her there.
    ASSERT_TRUE(ClicksUntilSent({{RaidPlace(2).left + 60, RaidPlace(2).top + 9},
                                 {kRaidLeft + 12 + 5 * 75 + 36, kRaidButtonsY},
                                 {RaidPlace(7).left + 60, RaidPlace(7).top + 9}},
                                PG_Party_CtoL_MoveRaidMember::kPGId));
    sent = SentPackets(PG_Party_CtoL_MoveRaidMember::kPGId);
    ASSERT_EQ(sent.back().bytes.size(), 20u);
    EXPECT_EQ(WordOf(sent.back().bytes, 4), ZoneScript::kAldaDbid);
    EXPECT_EQ(WordOf(sent.back().bytes, 8), -1) << "to an empty place";
    EXPECT_EQ(WordOf(sent.back().bytes, 12), 6);
    EXPECT_EQ(WordOf(sent.back().bytes, 16), 1);
    const auto moved = WaitForScreen("moved", [](const ScreenDump& screen) {
        return PlacePixels(screen, 7, kMageNameColor) > 15 && PlacePixels(screen, 2, kMageNameColor) < 5 &&
               PartyHealthWidth(screen) == 0;
    });
    ASSERT_TRUE(moved.Shown());
    EXPECT_GT(PlacePixels(*moved, 7, kMageNameColor), 15) << "Alda in the second group";
    EXPECT_EQ(PartyHealthWidth(*moved), 0) << "and out of the player's group's frames";

    // The level's button makes the party's instances normal.
    ASSERT_TRUE(ClickUntilSent(kRaidLeft + 124 + 30, kRaidMarksY, PG_Party_CtoL_SetPartyInfo::kPGId));
    sent = SentPackets(PG_Party_CtoL_SetPartyInfo::kPGId);
    std::int16_t level = 0;
    std::memcpy(&level, sent.back().bytes.data() + 4 + offsetof(PartyBaseInfo, InstanceLevel), sizeof level);
    EXPECT_EQ(level, 1) << "normal";
    ASSERT_TRUE(
        ComesToShow("level", [](const ScreenDump& screen) { return LastLinePixels(screen, kSystemTextColor) > 40; }));

    // Moved back to the first group, she shows in the party frames again.
    ASSERT_TRUE(ClicksUntilSent({{RaidPlace(7).left + 60, RaidPlace(7).top + 9},
                                 {kRaidLeft + 12 + 5 * 75 + 36, kRaidButtonsY},
                                 {RaidPlace(2).left + 60, RaidPlace(2).top + 9}},
                                PG_Party_CtoL_MoveRaidMember::kPGId));
    sent = SentPackets(PG_Party_CtoL_MoveRaidMember::kPGId);
    EXPECT_EQ(WordOf(sent.back().bytes, 12), 1);
    EXPECT_EQ(WordOf(sent.back().bytes, 16), 6);
    ASSERT_TRUE(ComesToShow("back", partyShown));
    KeepPicture("raid");

    // Escape closes the window.
    const auto raidOpen = [](const ScreenDump& screen) {
        return CountIn(screen, kRaidLeft, kRaidTop, kRaidLeft + 470, kRaidTop + 404, kPanelColor, 12) > 60000;
    };
    display.MoveMouse(kLeft + 512, kTop + 600);
    ASSERT_TRUE(display.Key("Escape"));
    const auto closed = WaitForScreen("closed", [&](const ScreenDump& screen) { return !raidOpen(screen); });
    ASSERT_TRUE(closed.has_value() && !raidOpen(*closed)) << "Escape closes the raid window";

    // The wolf as the target, the window's first mark goes on it through the party: the mark's yellow shows by its
    // health bar.
    TargetTheWolf();
    ASSERT_TRUE(display.Key("u"));
    ASSERT_TRUE(ComesToShow("raid-again", raidOpen));
    ASSERT_TRUE(ClickUntilSent(kRaidLeft + 196 + 12, kRaidMarksY, PG_Channel_CtoL_CliToCliGroupMessage::kPGId));
    sent = SentPackets(PG_Channel_CtoL_CliToCliGroupMessage::kPGId);
    ASSERT_EQ(sent.back().bytes.size(), 528u);
    EXPECT_EQ(WordOf(sent.back().bytes, 4), 1) << "the party's id";
    EXPECT_EQ(WordOf(sent.back().bytes, 8), kCliToCliPartyGroup);
    EXPECT_EQ(WordOf(sent.back().bytes, 14), kCliToCliRaidTarget);
    EXPECT_EQ(WordOf(sent.back().bytes, 18), ZoneScript::kFighterGItemId) << "the wolf";
    EXPECT_EQ(WordOf(sent.back().bytes, 22), 0) << "the first mark";
    // Its Close button closes it too (Escape would let the target go first).
    ClickAt(kRaidLeft + 430, kRaidTop + 386);
    const auto starred = [&](const ScreenDump& screen) {
        // The mark's whole square, not the bar's own small sign that the wolf is the player's target.
        return CountIn(screen, wolfBar.left - 40, wolfBar.top - 20, wolfBar.right + 40, wolfBar.bottom + 20, kStarColor,
                       30) > 400;
    };
    const auto marked =
        WaitForScreen("marked", [&](const ScreenDump& screen) { return starred(screen) && !raidOpen(screen); });
    ASSERT_TRUE(marked.Shown());
    EXPECT_TRUE(starred(*marked)) << "the mark by the wolf's bar";
    EXPECT_FALSE(raidOpen(*marked)) << "Close closes the window";
    KeepPicture("raid-mark");

    // The menu on her frame removes her.
    display.MoveMouse(kLeft + kPartyLeft + 100, kTop + kPartyTop + 20);
    ASSERT_TRUE(display.Click(kLeft + kPartyLeft + 100, kTop + kPartyTop + 20, 3));
    ASSERT_TRUE(ComesToShow("remove-menu", menuShown));
    ASSERT_TRUE(ClickUntilSent(kMenuButtonX, kMenuRemoveY, PG_Party_CtoL_KickMember::kPGId));
    sent = SentPackets(PG_Party_CtoL_KickMember::kPGId);
    EXPECT_EQ(NameAt(sent.back().bytes, 4), "Alda") << "removes her";
    ASSERT_TRUE(ComesToShow("removed", [](const ScreenDump& screen) { return PartyHealthWidth(screen) == 0; }));

    // "/kick NAME" removes a member by name; a name that is no member's is refused.
    ASSERT_TRUE(SayUntilSent("/invite Alda", PG_Party_CtoL_Invite::kPGId)) << Log();
    ASSERT_TRUE(ComesToShow("party-once-more", partyShown));
    const auto before = Screen("before-kick");
    ASSERT_TRUE(before);
    ASSERT_TRUE(SayUntilSent("/kick Brann", PG_Party_CtoL_KickMember::kPGId));
    EXPECT_EQ(NameAt(SentPackets(PG_Party_CtoL_KickMember::kPGId).back().bytes, 4), "Brann");
    const auto refused = WaitForScreen("not-a-member", [&](const ScreenDump& screen) {
        return SystemTextPixels(screen) != SystemTextPixels(*before) && PartyHealthWidth(screen) > 0;
    });
    ASSERT_TRUE(refused.Shown());
    EXPECT_GT(PartyHealthWidth(*refused), 0) << "Alda stays";
    ASSERT_TRUE(SayUntilSent("/kick Alda", PG_Party_CtoL_KickMember::kPGId));
    EXPECT_EQ(NameAt(SentPackets(PG_Party_CtoL_KickMember::kPGId).back().bytes, 4), "Alda");
    ASSERT_TRUE(ComesToShow("kicked", [](const ScreenDump& screen) { return PartyHealthWidth(screen) == 0; }));
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

// The chat rooms' window stands in the middle of the view: its rooms down the left, the chosen room's members or
// invite list down the right, its last lines below the rooms, then the boxes and the buttons.
constexpr int kRoomsLeft = 290;
constexpr int kRoomsTop = 124;
constexpr int kRoomsButtonsY = kRoomsTop + 328 + 12;
constexpr int kRoomsSideX = kRoomsLeft + 230;
/// The gold of a room's owner and the pink of a room's lines.
constexpr std::uint32_t kOwnerColor = 0xFFD94D;
constexpr std::uint32_t kRoomLineColor = 0xFFBFBF;

/// The game menu's Options button; the Options window's Reset chat and Close buttons.
constexpr int kMenuOptionsY = 384 + 38 - 404 / 2 + 122 + 15;
constexpr int kResetChatX = 512 + 160 - 12 - 45;
constexpr int kResetChatY = 384 - 200 + 46 + 12;
constexpr int kOptionsCloseX = 512 + 160 - 40 - 55;
constexpr int kOptionsCloseY = 384 + 200 - 14 - 14;
/// The Options window's row that tells what its last button did, under the tip's lines, and that line's green.
constexpr Box kOptionsSaidRow{512 - 160 + 40, 384 - 200 + 308, 512 + 160 - 40, 384 - 200 + 322};
constexpr std::uint32_t kOptionsSaidColor = 0x80FF80;
constexpr std::uint32_t kButtonColor = 0x3A5680;

/// The lit pixels of the number in front of a room's name in its row.
int RoomNumberPixels(const ScreenDump& screen, int row)
{
    const int top = kRoomsTop + 32 + (row - 1) * 18;
    return CountIn(screen, kRoomsLeft + 10, top, kRoomsLeft + 24, top + 18, kTextColor, 60);
}

int RoomRowPixels(const ScreenDump& screen, int row, std::uint32_t rgb, int tolerance = 40)
{
    const int top = kRoomsTop + 32 + (row - 1) * 18;
    return CountIn(screen, kRoomsLeft + 10, top, kRoomsLeft + 210, top + 18, rgb, tolerance);
}

int SideRowPixels(const ScreenDump& screen, int row, std::uint32_t rgb, int tolerance = 40)
{
    const int top = kRoomsTop + 50 + (row - 1) * 18;
    return CountIn(screen, kRoomsSideX, top, kRoomsSideX + 200, top + 18, rgb, tolerance);
}

int RoomLinePixels(const ScreenDump& screen)
{
    return CountIn(screen, kRoomsLeft + 10, kRoomsTop + 229, kRoomsLeft + 256, kRoomsTop + 296, kRoomLineColor, 30);
}

/// A room made, joined and left from the chat rooms' window, its members and invite list, its lines and their size,
/// its lock, and Alda's invitation into hers.
TEST_F(SocialPlay, ChatRoomsAreMadeJoinedTalkedInAndLeft)
{
    IntoTheWorld();
    const auto roomsOpen = [](const ScreenDump& screen) {
        return CountIn(screen, kRoomsLeft, kRoomsTop, kRoomsLeft + 460, kRoomsTop + 408, kPanelColor, 12) > 60000;
    };
    // Y opens the window.
    display.MoveMouse(kLeft + 512, kTop + 600);
    ASSERT_TRUE(display.Key("y"));
    const auto opened = WaitForScreen("rooms", roomsOpen);
    ASSERT_TRUE(opened.has_value() && roomsOpen(*opened)) << Log();

    // A name and a password, then Create: the player owns the new room, which is chosen.
    TypeInto(kRoomsLeft + 64 + 75, kRoomsTop + 298 + 12, "Anglers");
    TypeInto(kRoomsLeft + 296 + 75, kRoomsTop + 298 + 12, "rod");
    ASSERT_TRUE(ClickUntilSent(kRoomsLeft + 10 + 31, kRoomsButtonsY, PG_Channel_CtoL_CreateChannel::kPGId));
    auto sent = SentPackets(PG_Channel_CtoL_CreateChannel::kPGId);
    ASSERT_EQ(sent.back().bytes.size(), 132u);
    EXPECT_EQ(NameAt(sent.back().bytes, 4), "Anglers");
    EXPECT_EQ(NameAt(sent.back().bytes, 68), "rod");
    const auto made = WaitForScreen("made", [](const ScreenDump& screen) {
        return RoomRowPixels(screen, 1, kTextColor, 60) > 20 && SideRowPixels(screen, 1, kOwnerColor) > 20;
    });
    ASSERT_TRUE(made.Shown());
    EXPECT_GT(RoomRowPixels(*made, 1, kTextColor, 60), 20) << "the room's row" << Log();
    EXPECT_GT(SideRowPixels(*made, 1, kOwnerColor), 20) << "the player, its owner, in gold";
    EXPECT_GE(CountOf(PG_Channel_CtoL_ChannelPlayerList::kPGId), 1u) << "who is in it is asked for";

    // The name of a room that is there already is refused: the chat says why.
    const int systemBefore = LastLinePixels(*made, kSystemTextColor);
    ClickAt(kRoomsLeft + 64 + 75, kRoomsTop + 298 + 12);
    for (int letter = 0; letter < 10; ++letter)
        ASSERT_TRUE(display.Key("BackSpace"));
    ASSERT_TRUE(display.Type("Lakeside"));
    ASSERT_TRUE(ClickUntilSent(kRoomsLeft + 10 + 31, kRoomsButtonsY, PG_Channel_CtoL_CreateChannel::kPGId));
    ASSERT_TRUE(ComesToShow("refused", [&](const ScreenDump& screen) {
        return LastLinePixels(screen, kSystemTextColor) > 40 &&
               LastLinePixels(screen, kSystemTextColor) != systemBefore;
    }));
    EXPECT_EQ(NameAt(SentPackets(PG_Channel_CtoL_CreateChannel::kPGId).back().bytes, 4), "Lakeside");

    // The invite list holds Alda, a friend who is not in the room; a click ticks her and Invite invites her. She
    // comes in, and the members list her.
    const auto listed =
        ClickUntilShown(kRoomsLeft + 296 + 31, kRoomsTop + 196 + 12, "candidates",
                        [](const ScreenDump& screen) { return SideRowPixels(screen, 1, 0x999999, 20) > 20; });
    ASSERT_TRUE(listed);
    EXPECT_GT(SideRowPixels(*listed, 1, 0x999999, 20), 20) << "Alda, not ticked";
    ASSERT_TRUE(ClickUntilShown(kRoomsSideX + 60, kRoomsTop + 50 + 9, "ticked",
                                [](const ScreenDump& screen) { return SideRowPixels(screen, 1, 0x80FF80, 30) > 20; }));
    ASSERT_TRUE(ClickUntilSent(kRoomsLeft + 362 + 31, kRoomsTop + 196 + 12, PG_Channel_CtoL_CliToCliMessage::kPGId));
    sent = SentPackets(PG_Channel_CtoL_CliToCliMessage::kPGId);
    EXPECT_EQ(NameAt(sent.back().bytes, 4), "Alda");
    EXPECT_EQ(WordOf(sent.back().bytes, 70), kCliToCliChannelInvite);
    EXPECT_EQ(NameAt(sent.back().bytes, 74), "Aria") << "from the player";
    EXPECT_EQ(NameAt(sent.back().bytes, 138), "Anglers");
    EXPECT_EQ(NameAt(sent.back().bytes, 202), "rod");
    const auto joined =
        ClickUntilShown(kRoomsLeft + 230 + 31, kRoomsTop + 196 + 12, "alda-in",
                        [](const ScreenDump& screen) { return SideRowPixels(screen, 2, 0xE6E6E6) > 20; });
    ASSERT_TRUE(joined);
    EXPECT_GT(SideRowPixels(*joined, 2, 0xE6E6E6), 20) << "Alda among the members";

    // A line said in the room shows among its lines; A+ makes them larger.
    TypeInto(kRoomsLeft + 14 + 186, kRoomsTop + 358 + 12, "Fish are biting");
    ASSERT_TRUE(ClickUntilSent(kRoomsLeft + 390 + 31, kRoomsTop + 358 + 12, PG_Talk_ChannelTalk::kPGId));
    sent = SentPackets(PG_Talk_ChannelTalk::kPGId);
    EXPECT_EQ(WordOf(sent.back().bytes, 4), kTalkChannel);
    EXPECT_EQ(WordOf(sent.back().bytes, 8), 100) << "the room's channel";
    const auto said = WaitForScreen("said", [](const ScreenDump& screen) { return RoomLinePixels(screen) > 60; });
    ASSERT_TRUE(said.Shown());
    const int small = RoomLinePixels(*said);
    ClickAt(kRoomsLeft + 306 + 20, kRoomsTop + 272 + 10);
    ClickAt(kRoomsLeft + 306 + 20, kRoomsTop + 272 + 10);
    const auto larger =
        WaitForScreen("larger", [&](const ScreenDump& screen) { return RoomLinePixels(screen) > small * 5 / 4; });
    ASSERT_TRUE(larger.Shown());
    EXPECT_GT(RoomLinePixels(*larger), small * 5 / 4) << "the lines in a larger size";

    // Lock lets nobody more in: the owner is told the room is private now.
    const int beforeLock = LastLinePixels(*larger, kSystemTextColor);
    ASSERT_TRUE(ClickUntilSent(kRoomsLeft + 202 + 31, kRoomsButtonsY, PG_Channel_CtoL_SetChannelJoinDisabled::kPGId));
    sent = SentPackets(PG_Channel_CtoL_SetChannelJoinDisabled::kPGId);
    EXPECT_EQ(sent.back().bytes, ByteBuffer({0x7D, 0, 0, 0, 2, 0, 0, 0, 100, 0, 0, 0, 1, 0, 0, 0}));
    ASSERT_TRUE(ComesToShow(
        "locked", [&](const ScreenDump& screen) { return LastLinePixels(screen, kSystemTextColor) != beforeLock; }));

    // "Make owner" hands the room over to the member chosen in the list. The player's own name is refused in the
    // window, and nothing is sent; Alda's goes to the chat server (128), and the room's owner is hers, in gold.
    constexpr int kMakeOwnerX = kRoomsLeft + 356 + 43;
    constexpr int kMakeOwnerY = kRoomsTop + 272 + 10;
    ClickAt(kRoomsSideX + 60, kRoomsTop + 50 + 9);
    ClickAt(kMakeOwnerX, kMakeOwnerY);
    const auto refusedOwner = Screen("own-name-refused");
    KeepPicture("room-owner-refused");
    EXPECT_EQ(CountOf(PG_Channel_CtoL_SetChannelManager::kPGId), 0u) << "the player's own name is not sent";
    EXPECT_TRUE(refusedOwner && SideRowPixels(*refusedOwner, 1, kOwnerColor) > 20) << "the player still owns it";
    ClickAt(kRoomsSideX + 60, kRoomsTop + 50 + 18 + 9);
    ASSERT_TRUE(ClickUntilSent(kMakeOwnerX, kMakeOwnerY, PG_Channel_CtoL_SetChannelManager::kPGId));
    sent = SentPackets(PG_Channel_CtoL_SetChannelManager::kPGId);
    ASSERT_EQ(sent.back().bytes.size(), 76u);
    EXPECT_EQ(ByteBuffer(sent.back().bytes.begin(), sent.back().bytes.begin() + 17),
              ByteBuffer({0x80, 0, 0, 0, 2, 0, 0, 0, 100, 0, 0, 0, 'A', 'l', 'd', 'a', 0}))
        << "128, a player's room, its channel and Alda";
    const auto handedOver = WaitForScreen("room-owner", [](const ScreenDump& screen) {
        return SideRowPixels(screen, 2, kOwnerColor) > 20 && SideRowPixels(screen, 1, kOwnerColor) < 5;
    });
    KeepPicture("room-owner");
    ASSERT_TRUE(handedOver.Shown()) << "Alda owns the room now" << Log();

    // "!room": Alda invites the player into Lakeside; Join takes the invitation, and its members show, Alda its owner.
    SayUntilHeard("!room");
    const auto invited = WaitForScreen("room-invite", [](const ScreenDump& screen) {
        return CountIn(screen, 512 - 170, 384 - 250 - 50, 512 + 170, 384 - 250 + 50, kPanelColor, 12) > 15000;
    });
    ASSERT_TRUE(invited.Shown());
    KeepPicture("room-invite");
    ASSERT_TRUE(ClickUntilSent(512 - 170 + 24 + 65, 384 - 250 - 50 + 52 + 15, PG_Channel_CtoL_JoinChannel::kPGId));
    sent = SentPackets(PG_Channel_CtoL_JoinChannel::kPGId);
    ASSERT_EQ(sent.back().bytes.size(), 140u);
    EXPECT_EQ(NameAt(sent.back().bytes, 4), "Lakeside");
    EXPECT_EQ(NameAt(sent.back().bytes, 68), "fish");
    const auto lakeside = WaitForScreen("lakeside", [](const ScreenDump& screen) {
        return RoomRowPixels(screen, 2, kTextColor, 60) > 20 && SideRowPixels(screen, 1, kOwnerColor) > 20 &&
               SideRowPixels(screen, 3, 0xE6E6E6) > 10;
    });
    ASSERT_TRUE(lakeside.Shown());
    EXPECT_GT(SideRowPixels(*lakeside, 1, kOwnerColor), 20) << "Alda, its owner";
    EXPECT_GT(SideRowPixels(*lakeside, 3, 0xE6E6E6), 10) << "Tam and the player after her";
    KeepPicture("chat-rooms");

    // Leave leaves the chosen room: Anglers, chosen with a click, goes, and Lakeside keeps its channel's number, 2.
    ClickAt(kRoomsLeft + 100, kRoomsTop + 32 + 9);
    ASSERT_TRUE(ClickUntilSent(kRoomsLeft + 138 + 31, kRoomsButtonsY, PG_Channel_CtoL_LeaveChannel::kPGId));
    sent = SentPackets(PG_Channel_CtoL_LeaveChannel::kPGId);
    EXPECT_EQ(sent.back().bytes, ByteBuffer({0x72, 0, 0, 0, 100, 0, 0, 0, 2, 0, 0, 0}));
    const auto gap = WaitForScreen("left-anglers", [](const ScreenDump& screen) {
        return RoomRowPixels(screen, 1, kTextColor, 60) < 5 && RoomRowPixels(screen, 2, kTextColor, 60) > 20;
    });
    ASSERT_TRUE(gap.Shown());
    const int numberTwo = RoomNumberPixels(*gap, 2);

    // Reset chat in the Options window numbers the channels afresh: the chat says Lakeside is 1 now, and so does
    // its row when the rooms window opens again. Escape closes the rooms window first, then opens the game menu.
    const int systemBeforeReset = LastLinePixels(*gap, kSystemTextColor);
    const std::uint32_t begun = platform::TickMs();
    WaitedScreen menu;
    do {
        ASSERT_TRUE(display.Key("Escape"));
        menu = WaitForScreen(
            "game-menu",
            [](const ScreenDump& screen) { return ColorAround(screen, 512, kMenuOptionsY, kButtonColor) > 200; }, 5000);
    } while ((!menu.has_value() || ColorAround(*menu, 512, kMenuOptionsY, kButtonColor) <= 200) &&
             platform::TickMs() - begun < kStepMs);
    ASSERT_TRUE(ClickUntilShown(512, kMenuOptionsY, "options", [](const ScreenDump& screen) {
        return ColorAround(screen, kResetChatX, kResetChatY, kButtonColor) > 200;
    }));
    ClickAt(kResetChatX, kResetChatY);
    const auto reset = WaitForScreen("chat-reset", [&](const ScreenDump& screen) {
        return LastLinePixels(screen, kSystemTextColor) > 40 &&
               LastLinePixels(screen, kSystemTextColor) != systemBeforeReset;
    });
    ASSERT_TRUE(reset.Shown()) << "the chat names the rooms' numbers" << Log();
    KeepPicture("chat-reset");
    const auto resetLine = [&reset](std::uint32_t rgb, int tolerance) {
        return CountIn(*reset, kOptionsSaidRow.left, kOptionsSaidRow.top, kOptionsSaidRow.right, kOptionsSaidRow.bottom,
                       rgb, tolerance);
    };
    EXPECT_GT(resetLine(kOptionsSaidColor, 50), 20) << "\"The chat windows are reset.\"";
    EXPECT_EQ(resetLine(0xFFFFFF, 60), 0) << "the tip's white lines stay above the row";
    ClickAt(kOptionsCloseX, kOptionsCloseY);
    display.MoveMouse(kLeft + 512, kTop + 600);
    ASSERT_TRUE(display.Key("y"));
    const auto renumbered = WaitForScreen("renumbered", [&](const ScreenDump& screen) {
        return roomsOpen(screen) && RoomRowPixels(screen, 2, kTextColor, 60) > 20 &&
               RoomNumberPixels(screen, 2) != numberTwo;
    });
    ASSERT_TRUE(renumbered.Shown());
    EXPECT_NE(RoomNumberPixels(*renumbered, 2), numberTwo) << "Lakeside's row shows 1 where it showed 2";
    KeepPicture("rooms-renumbered");

    // Lakeside, chosen, is left too: its row goes.
    ClickAt(kRoomsLeft + 100, kRoomsTop + 32 + 18 + 9);
    ASSERT_TRUE(ClickUntilSent(kRoomsLeft + 138 + 31, kRoomsButtonsY, PG_Channel_CtoL_LeaveChannel::kPGId));
    sent = SentPackets(PG_Channel_CtoL_LeaveChannel::kPGId);
    EXPECT_EQ(sent.back().bytes, ByteBuffer({0x72, 0, 0, 0, 50, 0, 0, 0, 2, 0, 0, 0}));
    ASSERT_TRUE(ComesToShow("left-room", [](const ScreenDump& screen) {
        return RoomRowPixels(screen, 2, kTextColor, 60) < 5 && RoomRowPixels(screen, 1, kTextColor, 60) < 5;
    }));

    // Close closes the window.
    ClickAt(kRoomsLeft + 330 + 31, kRoomsButtonsY);
    const auto closed = WaitForScreen("rooms-closed", [&](const ScreenDump& screen) { return !roomsOpen(screen); });
    ASSERT_TRUE(closed.has_value() && !roomsOpen(*closed));

    // "/logout now" leaves at once, with no camp: the chat says so, the zone hears the bare request and lets the
    // player go, and the character screen is back with the figure in its red tunic.
    for (int attempt = 0; attempt < 3 && Sent(15).empty(); ++attempt) {
        Say("/logout now");
        (void)WaitForServer([](const sample::ScriptedServer& server, const ZoneScript&) {
            return std::ranges::any_of(server.GamePackets(), [](const auto& packet) { return packet.Id() == 15; });
        });
    }
    const auto logouts = Sent(15);
    ASSERT_EQ(logouts.size(), 1u) << Log();
    EXPECT_EQ(logouts[0], ByteBuffer({15, 0, 0, 0}));
    EXPECT_EQ(CountOf(466), 0u) << "no camp asked for";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return !zoneScript.IsInWorld();
    })) << "the zone lets the player go";
    // The world's frames go, the player's gold name among them, and the figure stands on the character screen.
    const auto away = [](const ScreenDump& screen) {
        return CountIn(screen, 16, 16, 252, 40, 0xFFD94D, 40) < 5 &&
               CountIn(screen, 0, 0, sample::install::kWindowWidth, sample::install::kWindowHeight, kFigureTunicColor,
                       40) > 100;
    };
    const auto left = WaitForScreen("logged-out", away);
    KeepPicture("logged-out");
    ASSERT_TRUE(left.has_value() && away(*left)) << Log();

    // The character screen stays while the player makes up their mind, longer than a lost realm is waited for, and
    // Enter World goes straight back in: the logout was asked for, and no connection was lost.
    platform::SleepMs(12000);
    const auto waited = Screen("still-choosing");
    ASSERT_TRUE(waited && away(*waited)) << "still on the character screen" << Log();
    ASSERT_TRUE(PressUntilHeard(kEnterWorldX, kEnterWorldY, 215, CountOf(215))) << Log();
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.IsInWorld() && zoneScript.State().arrivedMs.has_value();
    })) << "back in the world"
        << Log();
    const auto inWorld = [](const ScreenDump& screen) { return CountIn(screen, 16, 16, 252, 40, 0xFFD94D, 40) > 15; };
    ASSERT_TRUE(ComesToShow("back-in-the-world", inWorld)) << Log();
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

// A camp: "/logout" counts down and leaves for the character screen, where one press of Enter World, at once and with
// no click on the character's row first, takes the character back in. Twice, as one return in several went wrong for
// a player.
TEST_F(SocialPlay, AfterACampOnePressOfEnterWorldAtOnceGoesBackIn)
{
    ASSERT_NO_FATAL_FAILURE(IntoTheWorld());
    const auto inWorld = [](const ScreenDump& screen) { return CountIn(screen, 16, 16, 252, 40, 0xFFD94D, 40) > 15; };
    constexpr std::uint32_t kEnterButtonColor = sample::interface::ui_colors::kButton & 0xFFFFFF;
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(ComesToShow("in-the-world", inWorld)) << round << Log();
        platform::SleepMs(1000);
        ASSERT_TRUE(SayUntilSent("/logout", 466)) << round << Log();
        ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            return !zoneScript.IsInWorld();
        })) << "the camp's end, round "
            << round << Log();
        // At once: as soon as the character screen's Enter World shows, before the figure may be dressed.
        const auto enterShown = [](const ScreenDump& screen) {
            return CountIn(screen, 16, 16, 252, 40, 0xFFD94D, 40) < 5 &&
                   CountIn(screen, kEnterWorldX - 60, kEnterWorldY - 10, kEnterWorldX + 60, kEnterWorldY + 10,
                           kEnterButtonColor, 24) > 300;
        };
        const auto left = WaitForScreen("camped", enterShown);
        ASSERT_TRUE(left.has_value() && enterShown(*left)) << round << Log();
        const std::size_t entries = CountOf(215);
        Press(kEnterWorldX, kEnterWorldY);
        const std::uint32_t pressed = platform::TickMs();
        while (CountOf(215) == entries && platform::TickMs() - pressed < 10000)
            platform::SleepMs(50);
        ASSERT_GT(CountOf(215), entries) << "one press of Enter World, round " << round << Log();
        ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            return zoneScript.IsInWorld() && zoneScript.State().arrivedMs.has_value();
        })) << "back in the world, round "
            << round << Log();
    }
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

// The word filter stands in the middle of the view: its three lists, then the box and the buttons.
constexpr int kFilterLeft = 380;
constexpr int kFilterTop = 126;
constexpr int kFilterButtonsY = kFilterTop + 302 + 12;

constexpr int FilterButtonX(int index)
{
    return kFilterLeft + 12 + index * 46 + 22;
}

int FilterRowPixels(const ScreenDump& screen, int top)
{
    return CountIn(screen, kFilterLeft + 12, kFilterTop + top, kFilterLeft + 288, kFilterTop + top + 18, kTextColor,
                   60);
}

/// The word filter covers a word in what is said, keeps a word uncovered, and blocks a player, whose whisper the
/// chat then leaves out, until the block is taken off; then a talk window with her, and her row pinned to the top of
/// the friends list.
TEST_F(SocialPlay, TheWordFilterCoversWordsAndBlocksAPlayerAndATalkWindowWhispers)
{
    IntoTheWorld();
    const auto chatLine = [](const ScreenDump& screen) { return LastLinePixels(screen, 0xFFFFFF); };
    SayUntilHeard("wolf wolf wolf");
    const auto plain = WaitForScreen("plain", [&](const ScreenDump& screen) { return chatLine(screen) > 60; });
    ASSERT_TRUE(plain.Shown());
    const int uncovered = chatLine(*plain);

    // N opens the filter; "wolf" typed and Cover puts it on the first list.
    display.MoveMouse(kLeft + 512, kTop + 600);
    ASSERT_TRUE(display.Key("n"));
    const auto open = [](const ScreenDump& screen) {
        return CountIn(screen, kFilterLeft, kFilterTop, kFilterLeft + 300, kFilterTop + 356, kPanelColor, 12) > 50000;
    };
    ASSERT_TRUE(ComesToShow("filter", open)) << Log();
    TypeInto(kFilterLeft + 150, kFilterTop + 272 + 12, "wolf");
    const auto covered = ClickUntilShown(FilterButtonX(0), kFilterButtonsY, "covered",
                                         [](const ScreenDump& screen) { return FilterRowPixels(screen, 46) > 8; });
    ASSERT_TRUE(covered);
    EXPECT_GT(FilterRowPixels(*covered, 46), 8) << "the covered word's row";
    // "wolfsbane" with Allow goes on the second list.
    TypeInto(kFilterLeft + 150, kFilterTop + 272 + 12, "wolfsbane");
    ASSERT_TRUE(ClickUntilShown(FilterButtonX(1), kFilterButtonsY, "allowed",
                                [](const ScreenDump& screen) { return FilterRowPixels(screen, 138) > 8; }));
    ASSERT_TRUE(display.Key("Escape"));
    ASSERT_TRUE(ComesToShow("filter-closed", [&](const ScreenDump& screen) { return !open(screen); }));

    // The same words said again come back covered.
    Say("wolf wolf wolf");
    const auto starred = WaitForScreen("starred", [&](const ScreenDump& screen) {
        return chatLine(screen) > 40 && std::abs(chatLine(screen) - uncovered) > 10;
    });
    ASSERT_TRUE(starred.Shown());
    EXPECT_GT(std::abs(chatLine(*starred) - uncovered), 10) << "the line shows no longer the words";

    // Alda blocked, her whisper shows nowhere; Remove takes the block off and Check says so.
    ASSERT_TRUE(display.Key("n"));
    ASSERT_TRUE(ComesToShow("filter-again", open));
    TypeInto(kFilterLeft + 150, kFilterTop + 272 + 12, "Alda");
    ASSERT_TRUE(ClickUntilShown(FilterButtonX(2), kFilterButtonsY, "blocked",
                                [](const ScreenDump& screen) { return FilterRowPixels(screen, 212) > 8; }));
    const std::size_t whispers = CountOf(PG_Channel_CtoL_CliToCliMessage::kPGId);
    SayUntilHeard("!model");
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return static_cast<std::size_t>(CountLocked(PG_Channel_CtoL_CliToCliMessage::kPGId)) > whispers;
    })) << "the client answers her question, which she thanks it for";
    platform::SleepMs(3000);
    const auto quiet = Screen("quiet");
    ASSERT_TRUE(quiet);
    EXPECT_LT(CountIn(*quiet, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kWhisperColor, 40), 10)
        << "no whisper of hers";
    ClickAt(kFilterLeft + 100, kFilterTop + 212 + 9);
    ASSERT_TRUE(ClickUntilShown(FilterButtonX(4), kFilterButtonsY, "unblocked",
                                [](const ScreenDump& screen) { return FilterRowPixels(screen, 212) < 3; }));
    TypeInto(kFilterLeft + 150, kFilterTop + 272 + 12, "Alda");
    ClickAt(FilterButtonX(3), kFilterButtonsY);
    KeepPicture("word-filter");
    ASSERT_TRUE(ClickUntilShown(FilterButtonX(5), kFilterButtonsY, "filter-shut",
                                [&](const ScreenDump& screen) { return !open(screen); }));

    // "/talk Alda" opens a talk window with her: a whisper typed at its foot goes to her, and the window shows it in
    // blue and her answer in pink.
    constexpr int kTalkLeft = 380;
    constexpr int kTalkTop = 290;
    const auto talkOpen = [](const ScreenDump& screen) {
        return CountIn(screen, kTalkLeft, kTalkTop, kTalkLeft + 360, kTalkTop + 232, kPanelColor, 12) > 40000;
    };
    const auto talkLines = [](const ScreenDump& screen, std::uint32_t rgb) {
        return CountIn(screen, kTalkLeft + 12, kTalkTop + 30, kTalkLeft + 350, kTalkTop + 180, rgb, 40);
    };
    Say("/talk Alda");
    ASSERT_TRUE(ComesToShow("talk", talkOpen));
    TypeInto(kTalkLeft + 12 + 106, kTalkTop + 198 + 12, "Any wolves about?");
    const std::size_t whispered = CountOf(PG_Talk_Whisper::kPGId);
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return static_cast<std::size_t>(CountLocked(PG_Talk_Whisper::kPGId)) > whispered;
    }));
    const auto whisper = SentPackets(PG_Talk_Whisper::kPGId).back();
    EXPECT_EQ(NameAt(whisper.bytes, offsetof(PG_Talk_Whisper, targetName)), "Alda");
    EXPECT_EQ(NameAt(whisper.bytes, offsetof(PG_Talk_Whisper, text)), "Any wolves about?");
    const auto talked = WaitForScreen("talked", [&](const ScreenDump& screen) {
        return talkLines(screen, 0x8CBFFF) > 30 && talkLines(screen, kWhisperColor) > 30;
    });
    ASSERT_TRUE(talked.Shown());
    EXPECT_GT(talkLines(*talked, 0x8CBFFF), 30) << "the player's whisper, in blue";
    EXPECT_GT(talkLines(*talked, kWhisperColor), 30) << "her answer, in pink";
    KeepPicture("talk-window");
    ASSERT_TRUE(ClickUntilShown(kTalkLeft + 290 + 30, kTalkTop + 198 + 12, "talk-closed",
                                [&](const ScreenDump& screen) { return !talkOpen(screen); }));

    // A right click on Alda's row of the friends list pins her to its top: the zone keeps her entry so.
    display.MoveMouse(kLeft + 512, kTop + 600);
    ASSERT_TRUE(display.Key("o"));
    const auto friends = WaitForScreen(
        "friends-list", [](const ScreenDump& screen) { return FriendRowPixels(screen, kOnlineColor) > 30; });
    ASSERT_TRUE(friends.Shown());
    // Between her name and "on line", where the row says that she is pinned.
    const auto pinText = [](const ScreenDump& screen) {
        return CountIn(screen, kFriendsLeft + 110, kFriendsRowTop, kFriendsLeft + 196, kFriendsRowTop + 24,
                       kOnlineColor, 30);
    };
    EXPECT_LT(pinText(*friends), 3) << "not pinned yet";
    const std::size_t pins = CountOf(PG_FriendList_CtoL_SetFriendEntry::kPGId);
    ASSERT_TRUE(ClickUntilServer(
        kFriendsLeft + 120, kFriendsRowTop + 12, 3, [&](const sample::ScriptedServer&, const ZoneScript&) {
            return static_cast<std::size_t>(CountLocked(PG_FriendList_CtoL_SetFriendEntry::kPGId)) > pins;
        }));
    const auto pin = SentPackets(PG_FriendList_CtoL_SetFriendEntry::kPGId).back();
    ASSERT_EQ(pin.bytes.size(), sizeof(PG_FriendList_CtoL_SetFriendEntry));
    EXPECT_EQ(WordOf(pin.bytes, 4), 0) << "the friends list";
    EXPECT_EQ(WordOf(pin.bytes, 12), ZoneScript::kAldaDbid);
    EXPECT_EQ(WordOf(pin.bytes, 12 + offsetof(FriendEntry, Top)), 1) << "pinned";
    const auto pinned = WaitForScreen("pinned", [&](const ScreenDump& screen) { return pinText(screen) > 8; });
    ASSERT_TRUE(pinned.Shown());
    EXPECT_GT(pinText(*pinned), 8) << "her row says that she is pinned";

    // A left click chooses her row, its name in gold; Remove asks, and Remove in the question takes her off the list:
    // the zone hears which role went and her row is gone.
    constexpr std::uint32_t kChosenColor = 0xFFD200;
    const auto chosenName = [](const ScreenDump& screen) {
        return CountIn(screen, kFriendsLeft + 12, kFriendsRowTop, kFriendsLeft + 110, kFriendsRowTop + 24, kChosenColor,
                       30);
    };
    ASSERT_TRUE(ClickUntilShown(kFriendsLeft + 40, kFriendsRowTop + 12, "friend-chosen",
                                [&](const ScreenDump& screen) { return chosenName(screen) > 8; }));
    constexpr int kConfirmLeft = 512 - 180;
    constexpr int kConfirmTop = 384 - 60 - 55;
    const auto asked = [](const ScreenDump& screen) {
        return CountIn(screen, kConfirmLeft, kConfirmTop, kConfirmLeft + 360, kConfirmTop + 110, kPanelColor, 12) >
               20000;
    };
    ASSERT_TRUE(ClickUntilShown(kFriendsLeft + 260 - 10 - 33, kFriendsTop + 300 - 10 - 13, "remove-asked", asked));
    KeepPicture("friend-remove-asked");
    const std::size_t deletions = CountOf(PG_FriendList_CtoL_DeleteFriendEntry::kPGId);
    ASSERT_TRUE(ClickUntilServer(
        512 - 66, kConfirmTop + 110 - 14 - 14, 1, [&](const sample::ScriptedServer&, const ZoneScript&) {
            return static_cast<std::size_t>(CountLocked(PG_FriendList_CtoL_DeleteFriendEntry::kPGId)) > deletions;
        }));
    const auto deletion = SentPackets(PG_FriendList_CtoL_DeleteFriendEntry::kPGId).back();
    ASSERT_EQ(deletion.bytes.size(), sizeof(PG_FriendList_CtoL_DeleteFriendEntry));
    EXPECT_EQ(WordOf(deletion.bytes, 4), 0) << "the friends list";
    EXPECT_EQ(WordOf(deletion.bytes, 8), ZoneScript::kAldaDbid);
    const auto removed = WaitForScreen("friend-removed", [&](const ScreenDump& screen) {
        return !asked(screen) && FriendRowPixels(screen, kOnlineColor) < 3 && chosenName(screen) < 3;
    });
    ASSERT_TRUE(removed.Shown());
    EXPECT_LT(FriendRowPixels(*removed, kOnlineColor), 3) << "her row is gone";
    KeepPicture("friend-removed");

    // The box below the list takes the player's introduction, and "About me" sends it to the zone.
    TypeInto(kFriendsLeft + 12 + 85, kFriendsTop + 210 + 12, "I fish at the lake.");
    const int statusBefore = CountIn(*removed, kFriendsLeft + 12, kFriendsTop + 300 - 70, kFriendsLeft + 248,
                                     kFriendsTop + 300 - 50, 0xFFFFFF, 60);
    ASSERT_TRUE(
        ClickUntilSent(kFriendsLeft + 186 + 31, kFriendsTop + 210 + 12, PG_FriendList_CtoL_SetIntroduction::kPGId));
    const auto introduction = SentPackets(PG_FriendList_CtoL_SetIntroduction::kPGId).back();
    ASSERT_EQ(introduction.bytes.size(), sizeof(PG_FriendList_CtoL_SetIntroduction));
    EXPECT_EQ(NameAt(introduction.bytes, 4), "I fish at the lake.");
    const auto kept = WaitForScreen("introduction-kept", [&](const ScreenDump& screen) {
        return std::abs(CountIn(screen, kFriendsLeft + 12, kFriendsTop + 300 - 70, kFriendsLeft + 248,
                                kFriendsTop + 300 - 50, 0xFFFFFF, 60) -
                        statusBefore) > 10;
    });
    ASSERT_TRUE(kept.Shown()) << "the status line says that the introduction is kept";
    KeepPicture("introduction-kept");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

/// A friend's card stands left of the friends list; its lines of what the friend's client said, its figure, its
/// three buttons.
constexpr int kCardLeft = kFriendsLeft - 8 - 240;
constexpr int kCardTop = kFriendsTop;
constexpr int kCardButtonsY = kCardTop + 234 + 12;

/// The friends list's card for Alda asks her client for her record and her figure and shows both; Teach and Court ask
/// her for relations, which she grants and turns down; Group moves her into the other group, and the list's Group
/// shows one group, then the other, as the zone keeps it. The banker's ranking board goes through its kinds, hides the
/// player's name and closes as the player walks away. The score board's note box sets the note of the player's row.
/// The party board lists posts, takes the player's own up and down, names a raid's members and joins one; a leader in
/// another channel is offered to be followed there. The shop's banner shows first.
TEST_F(SocialPlay, AFriendsCardAndGroupsTheRankingBoardsAndThePartyBoardReachOtherPlayers)
{
    IntoTheWorld();

    // "!banner": the shop's announcement shows across the top of the view, saying where it comes from in green. It
    // stops short of the "New notices" button beside the minimap, whose frame stays in sight from end to end.
    SayUntilHeard("!banner");
    const auto banner = WaitForScreen("banner", [](const ScreenDump& screen) {
        return CountIn(screen, 292, 146, 732, 168, kOnlineColor, 40) > 20 &&
               CountIn(screen, 292, 146, 732, 168, kTextColor, 40) > 60;
    });
    ASSERT_TRUE(banner.has_value() && CountIn(*banner, 292, 146, 732, 168, kOnlineColor, 40) > 20)
        << "the banner" << Log();
    EXPECT_GT(CountIn(*banner, 292, 146, 732, 168, kPanelColor, 12), 6000) << "on its panel";
    constexpr std::uint32_t kButtonColor = sample::interface::ui_colors::kButton & 0xFFFFFF;
    EXPECT_GT(CountIn(*banner, 744, 152, 764, 172, kButtonColor, 60), 250) << "the notices' button's left end";
    EXPECT_GT(CountIn(*banner, 830, 152, 850, 172, kButtonColor, 60), 250) << "its right end";
    KeepPicture("banner");

    display.MoveMouse(kLeft + 512, kTop + 600);
    ASSERT_TRUE(display.Key("o"));
    constexpr std::uint32_t kChosenColor = 0xFFD200;
    const auto chosenName = [](const ScreenDump& screen) {
        return CountIn(screen, kFriendsLeft + 12, kFriendsRowTop, kFriendsLeft + 110, kFriendsRowTop + 24, kChosenColor,
                       30);
    };
    ASSERT_TRUE(ClickUntilShown(kFriendsLeft + 40, kFriendsRowTop + 12, "friend-chosen",
                                [&](const ScreenDump& screen) { return chosenName(screen) > 8; }));

    // Card asks her client twice through the chat server: for her record, then for her figure, each in the player's
    // name.
    const auto cardText = [](const ScreenDump& screen, std::uint32_t rgb) {
        return CountIn(screen, kCardLeft + 12, kCardTop + 30, kCardLeft + 228, kCardTop + 106, rgb, 40);
    };
    const std::size_t relayed = CountOf(PG_Channel_CtoL_CliToCliMessage::kPGId);
    ASSERT_TRUE(ClickUntilServer(kFriendsLeft + 10 + 33, kFriendsTop + 300 - 10 - 13, 1,
                                 [&](const sample::ScriptedServer&, const ZoneScript&) {
                                     return static_cast<std::size_t>(
                                                CountLocked(PG_Channel_CtoL_CliToCliMessage::kPGId)) >= relayed + 2;
                                 }))
        << Log();
    const auto asks = SentPackets(PG_Channel_CtoL_CliToCliMessage::kPGId);
    ASSERT_GE(asks.size(), relayed + 2);
    std::uint16_t size = 0;
    for (const auto& [offset, kind] : {std::pair{0u, kCliToCliAskSocialInfo}, std::pair{1u, kCliToCliAskPlayerModel}}) {
        const ByteBuffer& ask = asks[relayed + offset].bytes;
        EXPECT_EQ(asks[relayed + offset].serverId, ZoneScript::kChatServerId);
        ASSERT_EQ(ask.size(), 584u);
        EXPECT_EQ(NameAt(ask, 4), "Alda") << "to her";
        std::memcpy(&size, ask.data() + 68, 2);
        EXPECT_EQ(size, 68u);
        EXPECT_EQ(WordOf(ask, 70), kind);
        EXPECT_EQ(NameAt(ask, 74), "Aria") << "from the player";
    }
    // Her answers: her class and level in white, no guild and her introduction in grey and white, and her figure.
    const auto card = WaitForScreen("friend-card", [&](const ScreenDump& screen) {
        return cardText(screen, kTextColor) > 120 && cardText(screen, kOfflineColor) > 20;
    });
    ASSERT_TRUE(card.has_value() && cardText(*card, kTextColor) > 120) << Log();
    EXPECT_GT(CountIn(*card, kCardLeft, kCardTop, kCardLeft + 240, kCardTop + 300, kPanelColor, 12), 25000)
        << "the card's panel";
    EXPECT_GT(cardText(*card, kTextColor), 120) << "her class, level and introduction";
    EXPECT_GT(cardText(*card, kOfflineColor), 20) << "that she is of no guild";
    const int figure = CountIn(*card, kCardLeft + 12, kCardTop + 108, kCardLeft + 228, kCardTop + 226, kPanelColor, 12);
    EXPECT_LT(figure, 216 * 118 - 400) << "her figure stands where the panel was bare";
    KeepPicture("friend-card");

    // Teach asks to become her teacher: the relay carries the player, her and the relation, and she agrees.
    const auto systemText = [](const ScreenDump& screen) {
        return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kSystemTextColor, 60);
    };
    const auto askRelation = [&](int x, std::int32_t relation, const char* picture) {
        const int before = systemText(*WaitForScreen(picture, [](const ScreenDump&) { return true; }));
        const std::size_t sent = CountOf(PG_Channel_CtoL_CliToCliMessage::kPGId);
        EXPECT_TRUE(ClickUntilSent(x, kCardButtonsY, PG_Channel_CtoL_CliToCliMessage::kPGId)) << picture;
        const auto requests = SentPackets(PG_Channel_CtoL_CliToCliMessage::kPGId);
        EXPECT_EQ(requests.size(), sent + 1) << picture;
        const ByteBuffer& request = requests.back().bytes;
        EXPECT_EQ(NameAt(request, 4), "Alda");
        std::memcpy(&size, request.data() + 68, 2);
        EXPECT_EQ(size, 136u);
        EXPECT_EQ(WordOf(request, 70), kCliToCliRelationRequest);
        EXPECT_EQ(NameAt(request, 74), "Aria") << "who asks";
        EXPECT_EQ(NameAt(request, 138), "Alda") << "whom";
        EXPECT_EQ(WordOf(request, 202), relation);
        EXPECT_TRUE(Shows(picture,
                          [&](const ScreenDump& screen) {
                              return LastLinePixels(screen, kSystemTextColor) > 40 && systemText(screen) > before + 40;
                          }))
            << "the answer's line, " << picture;
        KeepPicture(picture);
    };
    askRelation(kCardLeft + 12 + 34, 5, "relation-agreed");
    {
        const std::lock_guard lock(serverLock);
        EXPECT_TRUE(zone->State().social.aldaTaught) << "she holds the player as her teacher";
    }
    // Court asks to become her lover, which she turns down; so does a second Teach.
    askRelation(kCardLeft + 86 + 34, 8, "relation-refused");
    askRelation(kCardLeft + 12 + 34, 5, "relation-asked-again");

    // The card's Group moves her into the other group, which the zone keeps with her entry.
    const std::size_t entries = CountOf(PG_FriendList_CtoL_SetFriendEntry::kPGId);
    ASSERT_TRUE(ClickUntilSent(kCardLeft + 160 + 34, kCardButtonsY, PG_FriendList_CtoL_SetFriendEntry::kPGId));
    const auto moved = SentPackets(PG_FriendList_CtoL_SetFriendEntry::kPGId);
    ASSERT_EQ(moved.size(), entries + 1);
    ASSERT_EQ(moved.back().bytes.size(), sizeof(PG_FriendList_CtoL_SetFriendEntry));
    EXPECT_EQ(WordOf(moved.back().bytes, 12), ZoneScript::kAldaDbid);
    EXPECT_EQ(WordOf(moved.back().bytes, 12 + offsetof(FriendEntry, Group)), 1) << "the second group";

    // The list's Group shows the first group alone, where she no longer is, and then the second, where she is; the
    // zone is told each time, the group counted from 1.
    const auto showGroup = [&](std::uint8_t shown, bool listed, const char* picture) {
        ASSERT_TRUE(ClickUntilSent(kFriendsLeft + 260 - 8 - 30, kFriendsTop + 6 + 11,
                                   PG_FriendList_CtoL_SetSocialGroupInfo::kPGId))
            << picture;
        EXPECT_EQ(SentPackets(PG_FriendList_CtoL_SetSocialGroupInfo::kPGId).back().bytes,
                  ByteBuffer({0xC2, 0x03, 0, 0, shown, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
            << picture;
        const auto rowText = [](const ScreenDump& screen) {
            return FriendRowPixels(screen, kOfflineColor) + FriendRowPixels(screen, kOnlineColor) +
                   FriendRowPixels(screen, kChosenColor);
        };
        ASSERT_TRUE(Shows(picture, [&](const ScreenDump& screen) {
            return listed ? rowText(screen) > 30 : rowText(screen) < 3;
        })) << picture;
        KeepPicture(picture);
    };
    showGroup(1, false, "group-first");
    showGroup(2, true, "group-second");
    {
        const std::lock_guard lock(serverLock);
        const auto& blocks = zone->State().friends.blocks;
        const auto block = blocks.find(zone->State().currentKey);
        ASSERT_NE(block, blocks.end());
        EXPECT_EQ(block->second->GetGroupInfo().ShownGroup, 2) << "the zone keeps the shown group";
    }

    // Escape closes the window in front: the friends list, clicked last, until a click on the card's heading brings
    // the card in front of it; then the friends list.
    ASSERT_TRUE(display.Click(kLeft + kCardLeft + 120, kTop + kCardTop + 14));
    platform::SleepMs(300);
    ASSERT_TRUE(display.Key("Escape"));
    const auto closed = WaitForScreen("card-closed", [](const ScreenDump& screen) {
        return CountIn(screen, kCardLeft, kCardTop, kCardLeft + 240, kCardTop + 300, kPanelColor, 12) < 2000;
    });
    ASSERT_TRUE(closed.has_value() &&
                CountIn(*closed, kCardLeft, kCardTop, kCardLeft + 240, kCardTop + 300, kPanelColor, 12) < 2000)
        << "the card is gone";
    ASSERT_TRUE(display.Key("Escape"));

    // The ranking board hangs by the banker: her second option opens the rankings, which ask for the first page of
    // the first kind.
    const std::size_t rankLists = CountOf(PG_Billboard_CtoL_RankList::kPGId);
    ASSERT_TRUE(ChooseInTalk(ZoneScript::kBankerGItemId, 2)) << Log();
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return static_cast<std::size_t>(CountLocked(PG_Billboard_CtoL_RankList::kPGId)) > rankLists;
    })) << "the board opened and asked";
    EXPECT_EQ(SentPackets(PG_Billboard_CtoL_RankList::kPGId).back().bytes,
              ByteBuffer({0x0B, 0x07, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    const auto board = WaitForScreen("board", [](const ScreenDump& screen) {
        return RankingRowPixels(screen, 0, kOwnRankColor) > 30 && RankingRowPixels(screen, 2, kTextColor) > 30;
    });
    ASSERT_TRUE(board.has_value() && RankingRowPixels(*board, 0, kOwnRankColor) > 30) << "the player first, in gold";
    KeepPicture("board");

    // The kind button asks for the honour ranking from its first rank: Brann leads it and the player is last.
    constexpr int kRankingButtonsY = kFriendsTop + 124 + 12;
    ASSERT_TRUE(ClickUntilSent(kFriendsLeft + 12 + 55, kRankingButtonsY, PG_Billboard_CtoL_RankList::kPGId));
    EXPECT_EQ(SentPackets(PG_Billboard_CtoL_RankList::kPGId).back().bytes,
              ByteBuffer({0x0B, 0x07, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}))
        << "the second kind, from rank 1";
    const auto honour = WaitForScreen("board-honour", [](const ScreenDump& screen) {
        return RankingRowPixels(screen, 2, kOwnRankColor) > 30 && RankingRowPixels(screen, 0, kOwnRankColor) < 5;
    });
    ASSERT_TRUE(honour.has_value() && RankingRowPixels(*honour, 2, kOwnRankColor) > 30)
        << "the player's row last, in gold";

    // The box hides the player's name from others: the zone is told, and the player's row says so.
    const auto hiddenText = [](const ScreenDump& screen) {
        return CountIn(screen, kFriendsLeft + 60, kFriendsRowTop + 2 * 28, kFriendsLeft + 200,
                       kFriendsRowTop + 2 * 28 + 24, kOfflineColor, 30);
    };
    EXPECT_LT(hiddenText(*honour), 5);
    ASSERT_TRUE(ClickUntilSent(kFriendsLeft + 16 + 8, kFriendsTop + 160 + 8, PG_Billboard_CtoL_Anonymous::kPGId));
    const auto anonymous = SentPackets(PG_Billboard_CtoL_Anonymous::kPGId);
    ASSERT_EQ(anonymous.size(), 1u);
    EXPECT_EQ(anonymous[0].bytes, ByteBuffer({0x0F, 0x07, 0, 0, 1, 0, 0, 0})) << "anonymous";
    const auto hidden =
        WaitForScreen("board-hidden", [&](const ScreenDump& screen) { return hiddenText(screen) > 20; });
    ASSERT_TRUE(hidden.has_value() && hiddenText(*hidden) > 20) << "the player's row says that the name is hidden";
    KeepPicture("board-hidden");

    // Walking away from the banker closes the board, and the zone hears so.
    const std::size_t closes = CountOf(PG_Billboard_CtoL_Close::kPGId);
    {
        const sample::ZoneUnit banker = UnitOf(ZoneScript::kBankerGItemId);
        ASSERT_TRUE(StandAt(banker.x + 100.0f, banker.z));
    }
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
        return static_cast<std::size_t>(CountLocked(PG_Billboard_CtoL_Close::kPGId)) > closes;
    })) << "the board closed";
    ASSERT_TRUE(
        Shows("board-closed", [](const ScreenDump& screen) { return RankingRowPixels(screen, 2, kOwnRankColor) < 5; }));

    // The score board's box takes a note for the player's row, and Note sends it to the zone with the board.
    ASSERT_TRUE(SayUntilSent("/scores", PG_Billboard_CtoL_SortScoreMyInfo::kPGId));
    ASSERT_TRUE(
        Shows("scores", [](const ScreenDump& screen) { return RankingRowPixels(screen, 1, kOwnRankColor) > 30; }));
    TypeInto(kFriendsLeft + 12 + 85, kFriendsTop + 126 + 12, "Best by the lake");
    const auto statusText = [](const ScreenDump& screen) {
        return CountIn(screen, kFriendsLeft + 12, kFriendsTop + 232 - 70, kFriendsLeft + 248, kFriendsTop + 232 - 48,
                       0xFFFFFF, 60);
    };
    const int statusBefore = statusText(*WaitForScreen("note-typed", [](const ScreenDump&) { return true; }));
    ASSERT_TRUE(
        ClickUntilSent(kFriendsLeft + 186 + 31, kFriendsTop + 126 + 12, PG_Billboard_CtoL_SortScoreSetNote::kPGId));
    const auto note = SentPackets(PG_Billboard_CtoL_SortScoreSetNote::kPGId).back();
    EXPECT_EQ(note.serverId, ZoneScript::kZoneServerId);
    ASSERT_EQ(note.bytes.size(), sizeof(PG_Billboard_CtoL_SortScoreSetNote));
    EXPECT_EQ(WordOf(note.bytes, 4), 0) << "the first board";
    EXPECT_EQ(NameAt(note.bytes, 8), "Best by the lake");
    const auto noted =
        WaitForScreen("note-kept", [&](const ScreenDump& screen) { return statusText(screen) > statusBefore + 40; });
    ASSERT_TRUE(noted.has_value() && statusText(*noted) > statusBefore + 40) << "the status line quotes the note";
    KeepPicture("note-kept");
    ASSERT_TRUE(
        ClickUntilShown(kFriendsLeft + 130, kFriendsTop + 232 - 10 - 13, "scores-closed",
                        [](const ScreenDump& screen) { return RankingRowPixels(screen, 1, kOwnRankColor) < 5; }));

    // T opens the party board on its parties: Brann's post. Join asks him through the chat server, and he turns the
    // player down.
    constexpr int kBoardLeft = 512 - 210;
    constexpr int kBoardTop = 190;
    const auto boardRow = [](const ScreenDump& screen, int row, std::uint32_t rgb) {
        const int top = kBoardTop + 64 + row * 40;
        return CountIn(screen, kBoardLeft + 12, top, kBoardLeft + 408, top + 36, rgb, 30);
    };
    const auto boardLine = [](const ScreenDump& screen, std::uint32_t rgb) {
        return CountIn(screen, kBoardLeft + 12, kBoardTop + 222, kBoardLeft + 408, kBoardTop + 244, rgb, 40);
    };
    display.MoveMouse(kLeft + 512, kTop + 600);
    ASSERT_TRUE(display.Key("t"));
    const auto parties = WaitForScreen("party-board", [&](const ScreenDump& screen) {
        return CountIn(screen, kBoardLeft, kBoardTop, kBoardLeft + 420, kBoardTop + 340, kPanelColor, 12) > 40000 &&
               boardRow(screen, 0, kTextColor) > 30 && boardRow(screen, 1, kTextColor) < 5;
    });
    ASSERT_TRUE(parties.has_value() && boardRow(*parties, 0, kTextColor) > 30) << "Brann's post alone" << Log();
    // Nothing is chosen and the player has no post: Join, Members and Take mine down take no clicks, and show their
    // frames dimmed, not the window's ground. The board ends above the chat log, whose edge stays in sight.
    constexpr std::uint32_t kDisabledColor = sample::interface::ui_colors::kButtonDisabled & 0xFFFFFF;
    for (const auto& [left, width] : {std::pair(12, 80), std::pair(98, 90), std::pair(288, 120)})
        EXPECT_GT(CountIn(*parties, kBoardLeft + left, kBoardTop + 246, kBoardLeft + left + width, kBoardTop + 270,
                          kDisabledColor, 24),
                  width * 24 / 2)
            << "the dimmed frame of the button at " << left;
    EXPECT_GT(CountIn(*parties, kBoardLeft + 8, 768 - 52 - 180, 16 + 440 - 8, 768 - 52 - 178,
                      sample::interface::ui_colors::kEdge & 0xFFFFFF, 24),
              (16 + 440 - 8) - (kBoardLeft + 8))
        << "the chat log's edge below the board";
    KeepPicture("party-board");

    // The Class button goes through the game's classes, its name changing each time: the warriors keep Brann's post,
    // there is no mage's, and all the classes show his again.
    constexpr Box kClassButton{kBoardLeft + 278, kBoardTop + 34, kBoardLeft + 408, kBoardTop + 58};
    const auto classChanged = [&kClassButton](const ScreenDump& before, const ScreenDump& after) {
        int changed = 0;
        for (int y = kClassButton.top; y < kClassButton.bottom; ++y)
            for (int x = kClassButton.left; x < kClassButton.right; ++x)
                changed += before.At(kLeft + x, kTop + y) != after.At(kLeft + x, kTop + y) ? 1 : 0;
        return changed > 20;
    };
    WaitedScreen shownClass = parties;
    for (const auto& [name, brannShown] :
         {std::pair("board-warriors", true), std::pair("board-mages", false), std::pair("board-all-classes", true)}) {
        const ScreenDump before = *shownClass;
        const auto next = [&, brannShown = brannShown](const ScreenDump& screen) {
            return classChanged(before, screen) && (boardRow(screen, 0, kTextColor) > 30) == brannShown;
        };
        // A click lost in a busy frame is given again; one taken shows within a few seconds.
        for (int attempt = 0; attempt < 3 && !(shownClass.has_value() && next(*shownClass)); ++attempt) {
            ClickAt(kClassButton.CentreX(), (kClassButton.top + kClassButton.bottom) / 2);
            display.MoveMouse(kLeft + 512, kTop + 600);
            shownClass = WaitForScreen(name, next, 8000);
        }
        KeepPicture(name);
        ASSERT_TRUE(shownClass.has_value() && next(*shownClass)) << name << Log();
    }
    constexpr int kBoardButtonsY = kBoardTop + 246 + 12;
    ASSERT_TRUE(ClickUntilShown(kBoardLeft + 112, kBoardTop + 64 + 18, "post-chosen",
                                [&](const ScreenDump& screen) { return boardRow(screen, 0, kChosenColor) > 20; }));
    const int linesBefore = systemText(*WaitForScreen("before-join", [](const ScreenDump&) { return true; }));
    ASSERT_TRUE(ClickUntilSent(kBoardLeft + 12 + 40, kBoardButtonsY, PG_Channel_CtoL_CliToCliMessage::kPGId));
    const ByteBuffer join = SentPackets(PG_Channel_CtoL_CliToCliMessage::kPGId).back().bytes;
    EXPECT_EQ(NameAt(join, 4), "Brann");
    std::memcpy(&size, join.data() + 68, 2);
    EXPECT_EQ(size, 84u);
    EXPECT_EQ(WordOf(join, 70), kCliToCliAskJoinParty);
    EXPECT_EQ(NameAt(join, 74), "Aria") << "who asks";
    ASSERT_TRUE(Shows("join-refused", [&](const ScreenDump& screen) {
        return systemText(screen) > linesBefore + 40 && LastLinePixels(screen, kSystemTextColor) > 40;
    })) << "his refusal's line";
    KeepPicture("join-refused");

    // The player's own post goes up with the text of the box and comes back from the board in green; Take mine down
    // removes it again.
    TypeInto(kBoardLeft + 12 + 105, kBoardTop + 278 + 12, "Healer looks for wolves");
    ASSERT_TRUE(ClickUntilSent(kBoardLeft + 328 + 40, kBoardTop + 278 + 12, PG_Talk_CtoL_PartyBoardPost::kPGId));
    const auto posts = SentPackets(PG_Talk_CtoL_PartyBoardPost::kPGId);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].serverId, ZoneScript::kChatServerId);
    ASSERT_EQ(posts[0].bytes.size(), 1032u);
    EXPECT_EQ(WordOf(posts[0].bytes, 4), 660) << "a party post's length";
    EXPECT_EQ(WordOf(posts[0].bytes, 8), 1) << "its kind";
    EXPECT_EQ(NameAt(posts[0].bytes, 12), "Aria");
    EXPECT_EQ(NameAt(posts[0].bytes, 8 + offsetof(PartyBoardPostText, text)), "Healer looks for wolves");
    const auto ownRow = [&](const ScreenDump& screen) {
        return boardRow(screen, 0, kOnlineColor) + boardRow(screen, 1, kOnlineColor);
    };
    ASSERT_TRUE(Shows("own-post", [&](const ScreenDump& screen) { return ownRow(screen) > 8; }))
        << "the player's post, in green";
    KeepPicture("own-post");
    ASSERT_TRUE(ClickUntilSent(kBoardLeft + 288 + 60, kBoardButtonsY, PG_Talk_CtoL_PartyBoardDelete::kPGId));
    EXPECT_EQ(SentPackets(PG_Talk_CtoL_PartyBoardDelete::kPGId).back().bytes,
              ByteBuffer({0xA1, 0x02, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(Shows("own-post-down", [&](const ScreenDump& screen) {
        return ownRow(screen) < 3 && boardLine(screen, 0xFFFFFF) < 10 && boardLine(screen, kOfflineColor) > 20;
    })) << "the post is gone, and the line says so";

    // Raids shows Alda's raid; Members asks who is in it, and the line names the three.
    ASSERT_TRUE(ClickUntilShown(kBoardLeft + 108 + 45, kBoardTop + 34 + 12, "raids", [&](const ScreenDump& screen) {
        return boardRow(screen, 0, kTextColor) > 30 && boardLine(screen, kTextColor) > 10;
    }));
    ASSERT_TRUE(ClickUntilShown(kBoardLeft + 112, kBoardTop + 64 + 18, "raid-chosen",
                                [&](const ScreenDump& screen) { return boardRow(screen, 0, kChosenColor) > 20; }));
    const int lineBefore = boardLine(*WaitForScreen("raid-chosen", [](const ScreenDump&) { return true; }), 0xFFFFFF);
    ASSERT_TRUE(ClickUntilSent(kBoardLeft + 98 + 45, kBoardButtonsY, PG_Party_CtoL_PartyBoardRaidInfoRequest::kPGId));
    EXPECT_EQ(SentPackets(PG_Party_CtoL_PartyBoardRaidInfoRequest::kPGId).back().bytes,
              ByteBuffer({0x4A, 0x03, 0, 0, 202, 0, 0, 0}))
        << "Alda's post";
    const auto members = WaitForScreen(
        "raid-members", [&](const ScreenDump& screen) { return boardLine(screen, 0xFFFFFF) > lineBefore + 60; });
    ASSERT_TRUE(members.has_value() && boardLine(*members, 0xFFFFFF) > lineBefore + 60) << "the raid's three members";
    KeepPicture("raid-members");

    // Join asks Alda, who takes the player in: the client joins her party, and her frame shows.
    ASSERT_TRUE(ClickUntilSent(kBoardLeft + 12 + 40, kBoardButtonsY, PG_Party_CtoL_JoinParty::kPGId));
    EXPECT_EQ(NameAt(SentPackets(PG_Party_CtoL_JoinParty::kPGId).back().bytes, 4), "Alda");
    ASSERT_TRUE(Shows("board-joined", [](const ScreenDump& screen) {
        return std::abs(PartyHealthWidth(screen) - kAldaHealthWidth) <= 6;
    })) << "her frame, in her party";
    KeepPicture("board-joined");
    // Escape leaves the post's box, where the text was typed, and then closes the board, whose top shows no more. The
    // question that joining raised stays.
    const auto boardClosed = [](const ScreenDump& screen) {
        return CountIn(screen, kBoardLeft, kBoardTop, kBoardLeft + 420, kBoardTop + 60, kPanelColor, 12) < 1000;
    };
    bool closedByEscape = false;
    for (int press = 0; press < 2 && !closedByEscape; ++press) {
        ASSERT_TRUE(display.Key("Escape"));
        platform::SleepMs(500);
        closedByEscape = ComesToShow("board-closed", boardClosed, 3000);
    }
    EXPECT_TRUE(closedByEscape) << "Escape closes the board";

    // Alda's raid stands in the second channel: the client asks whether to follow her, its leader, there, and Go asks
    // the zone for that channel, which is full.
    constexpr int kConfirmLeft = 512 - 180;
    constexpr int kConfirmTop = 384 - 60 - 55;
    const auto asked = [](const ScreenDump& screen) {
        return CountIn(screen, kConfirmLeft, kConfirmTop, kConfirmLeft + 360, kConfirmTop + 110, kPanelColor, 12) >
               20000;
    };
    ASSERT_TRUE(Shows("follow-asked", asked)) << "the question to follow her";
    KeepPicture("follow-asked");
    const std::size_t moves = CountOf(PG_RoleValue_CtoL_ParallelZoneRequest::kPGId);
    ASSERT_TRUE(ClickUntilServer(512 - 66, kConfirmTop + 110 - 14 - 14, 1,
                                 [&](const sample::ScriptedServer&, const ZoneScript&) {
                                     return static_cast<std::size_t>(
                                                CountLocked(PG_RoleValue_CtoL_ParallelZoneRequest::kPGId)) > moves;
                                 }))
        << "Go";
    EXPECT_EQ(SentPackets(PG_RoleValue_CtoL_ParallelZoneRequest::kPGId).back().bytes,
              ByteBuffer({0xDA, 0x01, 0, 0, 1, 0, 0, 0}))
        << "the second channel";
    ASSERT_TRUE(Shows("channel-full", [&](const ScreenDump& screen) {
        return WarningPixels(screen) > 30 && !asked(screen);
    })) << "the zone's refusal, in the warning lines";
    KeepPicture("channel-full");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

// The channel button in the minimap's foot at the left, and the list of the zone's channels that it opens at the
// minimap's left below the encounter's window, a button for each; the dialog of a move that waits stands above the
// middle.
constexpr int kChannelButtonX = 1024 - 14 - 150 + 20;
constexpr int kChannelButtonY = 24 + 150 - 9;
constexpr int kChannelListLeft = 1024 - 14 - 150 - 8 - 170;
constexpr int kChannelListTop = 24 + 68;
constexpr int kChannelRowX = kChannelListLeft + 85;
constexpr int ChannelRowY(int channel)
{
    return kChannelListTop + 32 + (channel - 1) * 26 + 11;
}
constexpr int kMoveLeft = 512 - 160;
constexpr int kMoveTop = 384 - 120 - 52;
constexpr std::uint32_t kButtonTextColor = 0xFFF2D1;
constexpr std::uint32_t kDisabledTextColor = 0x999999;

int ChannelButtonText(const ScreenDump& screen)
{
    return CountIn(screen, kChannelButtonX - 20, kChannelButtonY - 9, kChannelButtonX + 20, kChannelButtonY + 9,
                   kButtonTextColor, 40);
}

/// The list's lower part, below the encounter's window that may show at its top.
/// How many pixels of the button's digit, right of its "Ch", are text in one screen and not in the other.
int ChannelDigitChange(const ScreenDump& a, const ScreenDump& b)
{
    int changed = 0;
    for (int y = kChannelButtonY - 8; y < kChannelButtonY + 8; ++y)
        for (int x = kChannelButtonX + 2; x < kChannelButtonX + 16; ++x) {
            const auto px = static_cast<std::uint32_t>(kLeft + x);
            const auto py = static_cast<std::uint32_t>(kTop + y);
            changed += Near(a.At(px, py), kButtonTextColor, 40) != Near(b.At(px, py), kButtonTextColor, 40) ? 1 : 0;
        }
    return changed;
}

bool ChannelListOpen(const ScreenDump& screen)
{
    return CountIn(screen, kChannelListLeft, kChannelListTop + 66, kChannelListLeft + 170, kChannelListTop + 118,
                   kPanelColor, 12) > 3500;
}

bool MoveDialogOpen(const ScreenDump& screen)
{
    return CountIn(screen, kMoveLeft, kMoveTop, kMoveLeft + 320, kMoveTop + 104, kPanelColor, 12) > 20000;
}

/// The minimap's channel button lists the meadow's three channels: the second is full, and the zone says so; the
/// third has room, and a move there waits in a dialog that counts down, which Stay calls off. Asked again and left
/// alone, the move is made as the count runs out: the player arrives afresh and the button names the third channel.
TEST_F(SocialPlay, TheChannelListMovesThePlayerIntoAChannelWithRoomOnceItsCountRunsOutUnlessItStays)
{
    IntoTheWorld();
    const auto before =
        WaitForScreen("channel-one", [](const ScreenDump& screen) { return ChannelButtonText(screen) > 20; });
    ASSERT_TRUE(before.has_value() && ChannelButtonText(*before) > 20) << "the button names the first channel";

    // The list: the channel that the player stands in greyed out, the other two to be chosen.
    const auto rowText = [](const ScreenDump& screen, int channel, std::uint32_t rgb) {
        return CountIn(screen, kChannelRowX - 75, ChannelRowY(channel) - 11, kChannelRowX + 75,
                       ChannelRowY(channel) + 11, rgb, 40);
    };
    const auto list = ClickUntilShown(kChannelButtonX, kChannelButtonY, "channel-list", ChannelListOpen);
    ASSERT_TRUE(list) << "the list of channels";
    EXPECT_GT(rowText(*list, 1, kDisabledTextColor), 30) << "the first, greyed";
    EXPECT_LT(rowText(*list, 1, kButtonTextColor), 5);
    EXPECT_GT(rowText(*list, 2, kButtonTextColor), 30) << "the second";
    EXPECT_GT(rowText(*list, 3, kButtonTextColor), 30) << "the third";
    KeepPicture("channel-list");

    // The second is full: the zone refuses it, and no count begins.
    ASSERT_TRUE(ClickUntilSent(kChannelRowX, ChannelRowY(2), PG_RoleValue_CtoL_ParallelZoneRequest::kPGId));
    EXPECT_EQ(SentPackets(PG_RoleValue_CtoL_ParallelZoneRequest::kPGId).back().bytes,
              ByteBuffer({0xDA, 0x01, 0, 0, 1, 0, 0, 0}))
        << "the second channel, from 0";
    const auto refused = WaitForScreen("channel-refused", [](const ScreenDump& screen) {
        return WarningPixels(screen) > 30 && !ChannelListOpen(screen) && !MoveDialogOpen(screen);
    });
    ASSERT_TRUE(refused.has_value() && WarningPixels(*refused) > 30 && !ChannelListOpen(*refused) &&
                !MoveDialogOpen(*refused))
        << "the refusal in the warning lines: " << WarningPixels(*refused) << " " << ChannelListOpen(*refused) << " "
        << MoveDialogOpen(*refused);
    KeepPicture("channel-refused");

    // The third has room: the count of the zone's second and five more shows, with the channel named.
    const auto moveTo = [&](const char* picture) {
        ASSERT_TRUE(ClickUntilShown(kChannelButtonX, kChannelButtonY, picture, ChannelListOpen)) << picture;
        ASSERT_TRUE(ClickUntilSent(kChannelRowX, ChannelRowY(3), PG_RoleValue_CtoL_ParallelZoneRequest::kPGId));
        EXPECT_EQ(SentPackets(PG_RoleValue_CtoL_ParallelZoneRequest::kPGId).back().bytes,
                  ByteBuffer({0xDA, 0x01, 0, 0, 2, 0, 0, 0}))
            << "the third channel, from 0";
    };
    moveTo("channel-list-again");
    // A busy machine may take longer than the count for the steps below: the zone's move waits a minute more.
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().channelMoveMs.has_value();
    }));
    {
        const std::lock_guard lock(serverLock);
        *zone->State().channelMoveMs += 60000;
    }
    const auto counting = WaitForScreen("channel-count", [](const ScreenDump& screen) {
        return MoveDialogOpen(screen) &&
               CountIn(screen, kMoveLeft + 10, kMoveTop + 14, kMoveLeft + 310, kMoveTop + 36, kTextColor, 40) > 80;
    });
    ASSERT_TRUE(counting.has_value() && MoveDialogOpen(*counting)) << "the count of the move";
    KeepPicture("channel-count");

    // While it counts, the list only shows the channels: choosing the second asks the zone nothing.
    const std::size_t asks = SentPackets(PG_RoleValue_CtoL_ParallelZoneRequest::kPGId).size();
    const auto greyed = [&](const ScreenDump& screen) {
        return rowText(screen, 2, kDisabledTextColor) > 30 && rowText(screen, 3, kDisabledTextColor) > 30;
    };
    const auto waiting = ClickUntilShown(kChannelButtonX, kChannelButtonY, "channel-list-waiting", greyed);
    KeepPicture("channel-list-waiting");
    ASSERT_TRUE(waiting) << "the list while the move waits, every channel greyed";
    EXPECT_LT(rowText(*waiting, 2, kButtonTextColor), 5);
    EXPECT_LT(rowText(*waiting, 3, kButtonTextColor), 5);
    ClickAt(kChannelRowX, ChannelRowY(2));

    // Stay calls it off: the zone hears it and keeps no move, and the dialog closes.
    ASSERT_TRUE(ClickUntilSent(512, kMoveTop + 54 + 15, PG_RoleValue_CtoL_ParallelZoneCancel::kPGId));
    EXPECT_EQ(SentPackets(PG_RoleValue_CtoL_ParallelZoneCancel::kPGId).back().bytes, ByteBuffer({0xDB, 0x01, 0, 0}));
    EXPECT_EQ(SentPackets(PG_RoleValue_CtoL_ParallelZoneRequest::kPGId).size(), asks) << "no second ask";
    ASSERT_TRUE(Shows("channel-stayed", [](const ScreenDump& screen) { return !MoveDialogOpen(screen); }));
    {
        const std::lock_guard lock(serverLock);
        EXPECT_FALSE(zone->State().channelMoveMs.has_value()) << "no move waits";
        EXPECT_EQ(zone->State().channel, 0);
    }

    // Asked again and left alone: once the count has run out the player arrives afresh in the third channel, which
    // the button names, and the chat says so in the system's yellow.
    const std::size_t arrivals = CountOf(PG_Move_CtoL_LoadingDone::kPGId);
    moveTo("channel-list-third");
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().channel == 2 &&
               static_cast<std::size_t>(CountLocked(PG_Move_CtoL_LoadingDone::kPGId)) > arrivals;
    })) << "the zone moved the player, and the client arrived again";
    const int systemBefore = SystemTextPixels(*before);
    const auto moved = WaitForScreen("channel-three", [&](const ScreenDump& screen) {
        return !MoveDialogOpen(screen) && ChannelDigitChange(*before, screen) > 6 &&
               SystemTextPixels(screen) > systemBefore + 60;
    });
    ASSERT_TRUE(moved.Shown()) << Log();
    EXPECT_FALSE(MoveDialogOpen(*moved)) << "the count is over";
    EXPECT_GT(ChannelDigitChange(*before, *moved), 6) << "the button names another channel";
    EXPECT_GT(ChannelButtonText(*moved), 20) << "in the button's letters";
    EXPECT_GT(SystemTextPixels(*moved), systemBefore + 60) << "the chat's line that names it";
    KeepPicture("channel-three");
    std::fprintf(stderr, "[play] the channel's digit changed in %d pixels\n", ChannelDigitChange(*before, *moved));
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace

// The guild window's right part, beside the roster: its three tabs, and the panel that each shows.
constexpr int GuildTabX(int tab)
{
    return kGuildLeft + 272 + (tab - 1) * 92 + 44;
}
constexpr int kGuildTabY = kGuildTop + 8 + 11;
constexpr int kPanelLeft = kGuildLeft + 272;
constexpr int kPanelTop = kGuildTop + 34;
constexpr std::uint32_t kPostColor = 0xE6E6E6;
constexpr std::uint32_t kPinnedColor = 0x80C8FF;
constexpr std::uint32_t kChosenColor = 0xFFD700;
constexpr std::uint32_t kWarColor = 0xFF6060;
constexpr std::uint32_t kGuildTitleColor = 0x40FF40;
/// The scribe's options that found a guild and give to one, after his own two and the lake's blessing and the classes.
constexpr int kScribeFoundRow = 5;
constexpr int kScribeGiftRow = 6;

/// A line of a panel, counted from 0, from its top within the panel and 18 high.
int PanelLinePixels(const ScreenDump& screen, int top, std::uint32_t rgb, int tolerance = 30)
{
    return CountIn(screen, kPanelLeft, kPanelTop + top, kPanelLeft + 280, kPanelTop + top + 18, rgb, tolerance);
}

/// How far right a line of the board's panel, `top` below its top, reaches in gold; 0 for no gold at all.
int PanelLineEnd(const ScreenDump& screen, int top)
{
    for (int x = kPanelLeft + 280; x > kPanelLeft; x -= 2)
        if (CountIn(screen, x - 2, kPanelTop + top, x, kPanelTop + top + 18, 0xFFD94D, 60) > 0)
            return x;
    return 0;
}

int PostRowPixels(const ScreenDump& screen, int row, std::uint32_t rgb)
{
    return PanelLinePixels(screen, 16 + row * 18, rgb);
}

int GuildTitlePixels(const ScreenDump& screen)
{
    return CountIn(screen, kGuildLeft, kGuildTop + 4, kGuildLeft + 260, kGuildTop + 30, kGuildTitleColor, 40);
}

/// The roster lists nobody, and its foot says that the player is in no guild.
bool NoGuildShown(const ScreenDump& screen)
{
    for (const std::uint32_t rgb : {kOnlineColor, kOfflineColor, kChosenColor})
        if (GuildRowPixels(screen, 0, rgb) > 5)
            return false;
    return CountIn(screen, kGuildLeft + 12, kGuildTop + 210, kGuildLeft + 250, kGuildTop + 228, 0xFFFFFF, 40) > 30;
}

/// The text of a panel's line, drawn in any light colour: how many of its pixels differ between two screens.
int PanelLineChanged(const ScreenDump& before, const ScreenDump& after, int top)
{
    int differing = 0;
    for (int y = kPanelTop + top; y < kPanelTop + top + 18; ++y)
        for (int x = kPanelLeft; x < kPanelLeft + 280; ++x)
            differing += before.At(kLeft + x, kTop + y) != after.At(kLeft + x, kTop + y) ? 1 : 0;
    return differing;
}

/// The guild's leader runs the guild from its window (G): the board's posts are read, posted and pinned; the guild
/// is renamed (a name taken is refused), upgraded and given a new banner colour; war is declared on the Oakshield
/// (an unknown guild and a second declaration are refused); at the scribe gold goes into the coffers; and the roster
/// invites, refuses a leader's leaving, removes Alda and disbands the guild.
TEST_F(SocialPlay, TheGuildsLeaderRunsItsBoardAffairsWarsAndRoster)
{
    IntoTheWorld();

    // At the scribe, "I would give to my guild": the gift's window takes 200 gold for the coffers, and Close closes
    // it with the scribe.
    ASSERT_TRUE(ChooseInTalk(ZoneScript::kScribeGItemId, kScribeGiftRow)) << "the scribe's gift option" << Log();
    const auto giftOpen = [](const ScreenDump& screen) {
        return CountIn(screen, 290, 124, 610, 244, kPanelColor, 12) > 25000;
    };
    const auto gift = WaitForScreen("gift", giftOpen);
    ASSERT_TRUE(gift.has_value() && giftOpen(*gift)) << Log();
    TypeInto(404, 188, "200");
    ASSERT_TRUE(ClickUntilSent(554, 188, PG_Guild_CtoL_ContributionOK::kPGId));
    EXPECT_EQ(SentPackets(PG_Guild_CtoL_ContributionOK::kPGId).back().bytes,
              ByteBuffer({0xC3, 0x05, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0}))
        << "200 gold";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().guild.money == 5200;
    }));
    KeepPicture("guild-gift");
    ASSERT_TRUE(ClickUntilSent(554, 221, PG_Guild_CtoL_CloseContribution::kPGId));
    const auto giftClosed = WaitForScreen("gift-closed", [&](const ScreenDump& screen) { return !giftOpen(screen); });
    ASSERT_TRUE(giftClosed.has_value() && !giftOpen(*giftClosed));

    // G opens the guild on its board: the guild's two posts, newest first, under who leads it.
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("g"));
    const auto boardShown = [](const ScreenDump& screen) {
        return PostRowPixels(screen, 0, kPostColor) > 30 && PostRowPixels(screen, 1, kPostColor) > 30;
    };
    const auto board = WaitForScreen("board", boardShown);
    ASSERT_TRUE(board.has_value() && boardShown(*board));
    EXPECT_GT(PostRowPixels(*board, 1, kPostColor), 30) << "the second post" << Log();
    EXPECT_GT(PanelLinePixels(*board, 0, 0xFFD94D), 30) << "who leads the guild";
    EXPECT_EQ(WordOf(SentPackets(PG_Guild_CtoL_BoardListRequest::kPGId).back().bytes, 4), 0) << "the first page";
    KeepPicture("guild-board");

    // Alda writes the guild's words anew ("!guildnews"): the zone says only that the guild's information changed,
    // the window asks for it again, and the line under the leader's name shows the new, shorter words.
    const auto beforeNews = Screen("before-news");
    ASSERT_TRUE(beforeNews);
    const int wordsBefore = PanelLineEnd(*beforeNews, 0);
    const std::size_t asked = CountOf(PG_Guild_CtoL_GuildInfoRequest::kPGId);
    SayUntilHeard("!guildnews");
    ASSERT_TRUE(WaitForServer([this, asked](const sample::ScriptedServer&, const ZoneScript&) {
        return static_cast<std::size_t>(CountLocked(PG_Guild_CtoL_GuildInfoRequest::kPGId)) > asked;
    })) << "the guild's information asked for again"
        << Log();
    EXPECT_EQ(WordOf(SentPackets(PG_Guild_CtoL_GuildInfoRequest::kPGId).back().bytes, 4),
              sample::ZoneGuildHouse::kGuildId);
    const auto newsShown = [wordsBefore](const ScreenDump& screen) {
        return PanelLineEnd(screen, 0) > kPanelLeft && PanelLineEnd(screen, 0) < wordsBefore - 40;
    };
    const auto news = WaitForScreen("guild-news", newsShown);
    KeepPicture("guild-news");
    ASSERT_TRUE(news.has_value() && newsShown(*news))
        << "the guild's new words: the line ended at " << wordsBefore << ", now at "
        << (news.has_value() ? PanelLineEnd(*news, 0) : -1) << Log();

    // A click reads a post: its text shows below the page.
    ASSERT_TRUE(ClickUntilSent(kPanelLeft + 100, kPanelTop + 16 + 9, PG_Guild_CtoL_BoardMessageRequest::kPGId));
    EXPECT_EQ(WordOf(SentPackets(PG_Guild_CtoL_BoardMessageRequest::kPGId).back().bytes, 4), 2) << "the newest";
    ASSERT_TRUE(Shows("read", [](const ScreenDump& screen) {
        return PanelLinePixels(screen, 112, 0xFFFFFF, 40) > 30 && PanelLinePixels(screen, 96, kPinnedColor) > 30;
    }));

    // A new post goes on the board, at its top.
    TypeInto(kPanelLeft + 50, kPanelTop + 136 + 11, "Moot");
    TypeInto(kPanelLeft + 104 + 89, kPanelTop + 136 + 11, "Meet at the lake");
    ASSERT_TRUE(ClickUntilSent(kPanelLeft + 42, kPanelTop + 164 + 11, PG_Guild_CtoL_BoardPost::kPGId));
    auto sent = SentPackets(PG_Guild_CtoL_BoardPost::kPGId);
    ASSERT_EQ(sent.back().bytes.size(), 692u);
    EXPECT_EQ(NameAt(sent.back().bytes, 16), "Moot");
    EXPECT_EQ(NameAt(sent.back().bytes, 144), "Meet at the lake");
    ASSERT_TRUE(Shows("posted", [](const ScreenDump& screen) { return PostRowPixels(screen, 2, kPostColor) > 30; }))
        << "three posts";

    // The new post chosen, Pin pins it: it stands in blue.
    ASSERT_TRUE(ClickUntilSent(kPanelLeft + 100, kPanelTop + 16 + 9, PG_Guild_CtoL_BoardMessageRequest::kPGId));
    EXPECT_EQ(WordOf(SentPackets(PG_Guild_CtoL_BoardMessageRequest::kPGId).back().bytes, 4), 3);
    ASSERT_TRUE(ClickUntilSent(kPanelLeft + 88 + 42, kPanelTop + 164 + 11, PG_Guild_CtoL_BoardModifyType::kPGId));
    EXPECT_EQ(SentPackets(PG_Guild_CtoL_BoardModifyType::kPGId).back().bytes,
              ByteBuffer({0xBA, 0x05, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0}));
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(Shows("pinned", [](const ScreenDump& screen) {
        return PostRowPixels(screen, 1, kPostColor) > 30 &&
               (PostRowPixels(screen, 0, kPinnedColor) > 30 || PostRowPixels(screen, 0, kChosenColor) > 30);
    }));

    // The affairs: a name another guild bears is refused, a free one renames the guild; the next level costs 2000
    // of the coffers; the banner takes its next colour.
    ClickAt(GuildTabX(2), kGuildTabY);
    const auto affairsShown = [](const ScreenDump& screen) {
        return PanelLinePixels(screen, 2, 0xFFD94D) > 30 && PanelLinePixels(screen, 82, 0xFFFFFF, 40) > 30;
    };
    const auto affairs = WaitForScreen("affairs", affairsShown);
    ASSERT_TRUE(affairs.has_value() && affairsShown(*affairs)) << Log();
    const int systemBefore = LastLinePixels(*affairs, kSystemTextColor);
    TypeInto(kPanelLeft + 95, kPanelTop + 22 + 11, "Oakshield");
    ASSERT_TRUE(ClickUntilSent(kPanelLeft + 196 + 42, kPanelTop + 22 + 11, PG_Guild_CtoL_GuildNameChange::kPGId));
    EXPECT_EQ(NameAt(SentPackets(PG_Guild_CtoL_GuildNameChange::kPGId).back().bytes, 4), "Oakshield");
    ASSERT_TRUE(Shows("name-taken", [&](const ScreenDump& screen) {
        return LastLinePixels(screen, kSystemTextColor) > 40 &&
               LastLinePixels(screen, kSystemTextColor) != systemBefore;
    })) << "the refusal";
    const int longTitle = GuildTitlePixels(*affairs);
    TypeInto(kPanelLeft + 95, kPanelTop + 22 + 11, "Lake Wardens");
    ASSERT_TRUE(ClickUntilSent(kPanelLeft + 196 + 42, kPanelTop + 22 + 11, PG_Guild_CtoL_GuildNameChange::kPGId));
    EXPECT_EQ(NameAt(SentPackets(PG_Guild_CtoL_GuildNameChange::kPGId).back().bytes, 4), "Lake Wardens");
    ASSERT_TRUE(Shows("renamed", [&](const ScreenDump& screen) {
        return GuildTitlePixels(screen) > 30 && GuildTitlePixels(screen) < longTitle - 20;
    })) << "the shorter name in the title";

    const auto beforeUpgrade = Screen("before-upgrade");
    ASSERT_TRUE(beforeUpgrade);
    ASSERT_TRUE(ClickUntilSent(kPanelLeft + 95, kPanelTop + 50 + 11, PG_Guild_CtoL_GuildUpgrade::kPGId));
    EXPECT_EQ(WordOf(SentPackets(PG_Guild_CtoL_GuildUpgrade::kPGId).back().bytes, 4), 2) << "to level 2";
    ASSERT_TRUE(Shows("upgraded", [&](const ScreenDump& screen) {
        return PanelLineChanged(*beforeUpgrade, screen, 2) > 20;
    })) << "the level and the coffers";
    ASSERT_TRUE(ClickUntilSent(kPanelLeft + 95, kPanelTop + 100 + 11, PG_Guild_CtoL_SetGuildFlagInfo::kPGId));
    EXPECT_EQ(SentPackets(PG_Guild_CtoL_SetGuildFlagInfo::kPGId).back().bytes,
              ByteBuffer({0xEC, 0x05, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        << "the banner's next colour";
    ASSERT_TRUE(
        Shows("banner", [&](const ScreenDump& screen) { return PanelLineChanged(*beforeUpgrade, screen, 82) > 10; }));
    KeepPicture("guild-affairs");

    // The wars: an unknown guild is not declared on; the Oakshield is, once.
    ClickAt(GuildTabX(3), kGuildTabY);
    const Box target{kPanelLeft, kPanelTop + 2, kPanelLeft + 170, kPanelTop + 24};
    ASSERT_TRUE(TypeIntoEmpty(target, "Nobody")) << "the guild's name";
    ClickAt(kPanelLeft + 176 + 53, kPanelTop + 2 + 11);
    const auto warnedShown = [](const ScreenDump& screen) {
        return CountIn(screen, kWarningLeft, kWarningTop, kWarningRight, kWarningBottom, 0xFFFFFF, 60) > 40 ||
               CountIn(screen, kWarningLeft, kWarningTop, kWarningRight, kWarningBottom, 0xFF3030, 60) > 40;
    };
    const auto warned = WaitForScreen("no-such-guild", warnedShown);
    EXPECT_TRUE(warned.has_value() && warnedShown(*warned)) << "the warning";
    EXPECT_EQ(CountOf(PG_Guild_CtoL_DeclareWar::kPGId), 0u) << "nothing declared";
    const auto caret = [&target](const ScreenDump& screen) {
        return CountIn(screen, target.left, target.top, target.right, target.bottom, 0xFFFFFF, 3) >= 10;
    };
    ASSERT_TRUE(ClickUntilShown(target.CentreX(), kPanelTop + 13, "target-again", caret));
    for (int letter = 0; letter < 10; ++letter)
        ASSERT_TRUE(display.Key("BackSpace"));
    ASSERT_TRUE(Shows("target-empty", [&target](const ScreenDump& screen) {
        return CountIn(screen, target.left, target.top, target.right, target.bottom, kTextColor, 20) < 8;
    }));
    ASSERT_TRUE(display.Type("Oakshield"));
    ASSERT_TRUE(ClickUntilSent(kPanelLeft + 176 + 53, kPanelTop + 2 + 11, PG_Guild_CtoL_DeclareWar::kPGId));
    EXPECT_EQ(SentPackets(PG_Guild_CtoL_DeclareWar::kPGId).back().bytes,
              ByteBuffer({0xE3, 0x05, 0, 0, 1, 0, 0, 0, 20, 0, 0, 0}))
        << "war of the first level on the Oakshield";
    const auto atWar =
        WaitForScreen("declared", [](const ScreenDump& screen) { return PanelLinePixels(screen, 50, kWarColor) > 30; });
    ASSERT_TRUE(atWar.Shown()) << Log();
    KeepPicture("guild-wars");
    const int beforeAgain = LastLinePixels(*atWar, kSystemTextColor);
    ASSERT_TRUE(ClickUntilSent(kPanelLeft + 176 + 53, kPanelTop + 2 + 11, PG_Guild_CtoL_DeclareWar::kPGId));
    ASSERT_TRUE(Shows("declared-again", [&](const ScreenDump& screen) {
        return LastLinePixels(screen, kSystemTextColor) != beforeAgain && PanelLinePixels(screen, 68, kWarColor) < 5;
    })) << "refused, and listed once";

    // "!auction": the crystal's auction asks for a bid above the Oakshield's; the bid leads, and closing the auction
    // makes the guild the crystal's challenger.
    SayUntilHeard("!auction");
    ASSERT_TRUE(PressUntilHeard(kSpeakRowX, SpeakRowY(1), PG_Guild_CtoL_GuildFightAuctionBid::kPGId, 0))
        << "the auction's bid" << Log();
    EXPECT_EQ(SentPackets(PG_Guild_CtoL_GuildFightAuctionBid::kPGId).back().bytes,
              ByteBuffer({0xD2, 0x05, 0, 0, 1, 0, 0, 0, 0xDD, 0x05, 0, 0}))
        << "the crystal, and half as much again as 1001";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().guild.auctionLeading;
    }));
    KeepPicture("guild-auction");
    ClickAt(kSpeakRowX, SpeakRowY(1));
    const auto led = Screen("auction-led");
    ASSERT_TRUE(led);
    const int beforeEnd = LastLinePixels(*led, kSystemTextColor);
    ASSERT_TRUE(ClickUntilSent(kPanelLeft + 110, kPanelTop + 140 + 11, PG_Guild_CtoL_GuildFightAuctionClose::kPGId));
    ASSERT_TRUE(Shows("auction-over", [&](const ScreenDump& screen) {
        return LastLinePixels(screen, kSystemTextColor) != beforeEnd;
    })) << "the auction's end in the chat";

    // The roster: nobody named Bob is here; the leader may not leave a guild with members; Alda is removed; and
    // Disband, clicked twice, ends the guild.
    const int beforeBob = LastLinePixels(*atWar, kSystemTextColor);
    TypeInto(kGuildLeft + 12 + 74, kGuildTop + 154 + 11, "Bob");
    ASSERT_TRUE(ClickUntilSent(kGuildLeft + 164 + 42, kGuildTop + 154 + 11, PG_Guild_CtoL_GuildInvite::kPGId));
    EXPECT_EQ(NameAt(SentPackets(PG_Guild_CtoL_GuildInvite::kPGId).back().bytes, 4), "Bob");
    ASSERT_TRUE(Shows("no-bob",
                      [&](const ScreenDump& screen) { return LastLinePixels(screen, kSystemTextColor) != beforeBob; }));
    ASSERT_TRUE(ClickUntilSent(kGuildLeft + 100 + 42, kGuildTop + 182 + 11, PG_Guild_CtoL_GuildLeave::kPGId));
    EXPECT_EQ(NameAt(SentPackets(PG_Guild_CtoL_GuildLeave::kPGId).back().bytes, 4), "Aria");
    ASSERT_TRUE(WaitForServer(
        [](const sample::ScriptedServer&, const ZoneScript& zoneScript) { return !zoneScript.State().guild.gone; }));
    ASSERT_TRUE(ClickUntilShown(kGuildLeft + 130, kGuildTop + 66 + 12, "alda-chosen",
                                [](const ScreenDump& screen) { return GuildRowPixels(screen, 1, kChosenColor) > 30; }));
    ASSERT_TRUE(ClickUntilSent(kGuildLeft + 12 + 42, kGuildTop + 182 + 11, PG_Guild_CtoL_GuildLeave::kPGId));
    EXPECT_EQ(NameAt(SentPackets(PG_Guild_CtoL_GuildLeave::kPGId).back().bytes, 4), "Alda");
    ASSERT_TRUE(Shows("alda-gone", [](const ScreenDump& screen) {
        return GuildRowPixels(screen, 1, kOnlineColor) < 5 && GuildRowPixels(screen, 1, kChosenColor) < 5 &&
               GuildRowPixels(screen, 0, kOnlineColor) > 30;
    }));
    ClickAt(kGuildLeft + 188 + 30, kGuildTop + 182 + 11);
    ASSERT_TRUE(ClickUntilSent(kGuildLeft + 188 + 30, kGuildTop + 182 + 11, PG_Guild_CtoL_DelGuild::kPGId));
    const auto disbandedShown = [](const ScreenDump& screen) { return NoGuildShown(screen); };
    const auto disbanded = WaitForScreen("disbanded", disbandedShown);
    ASSERT_TRUE(disbanded.has_value() && disbandedShown(*disbanded)) << Log();
    KeepPicture("guild-disbanded");

    // Close closes the window.
    ClickAt(kGuildLeft + 564 - 12 - 42, kGuildTop + 240 - 8 - 11);
    ASSERT_TRUE(Shows("guild-closed", [](const ScreenDump& screen) {
        return CountIn(screen, kGuildLeft + 272, kGuildTop, kGuildLeft + 560, kGuildTop + 230, kPanelColor, 12) < 20000;
    }));
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

/// The registrar's windows stand left of the middle, below the map: their box, then the buttons at its right.
constexpr int kRegistrarBoxX = 290 + 14 + 100;
constexpr int kRegistrarBoxY = 124 + 52 + 12;
constexpr int kRegistrarButtonX = 290 + 222 + 42;
constexpr int kRegistrarCloseY = 124 + 86 + 11;

/// A player of no guild founds one at the scribe: a name that another guild bears is refused, a free one makes a
/// petition guild, whose roster Alda signs and leaves again, whose founder cannot leave it, and which Disband
/// withdraws. A gift to no guild is refused. Then Brann asks the player to sign his petition, and it is signed.
TEST_F(SocialPlay, AGuildlessPlayerFoundsAPetitionGuildThatIsSignedAndWithdrawn)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.social = true;
    options.guildless = true;
    // Alda's signature alone leaves the petition a petition, to be struck off and withdrawn.
    options.petitionSignatures = 2;
    EnterWorld(std::move(options));
    const auto registrarOpen = [](const ScreenDump& screen) {
        return CountIn(screen, 290, 124, 610, 244, kPanelColor, 12) > 25000;
    };

    // A gift without a guild is refused.
    ASSERT_TRUE(ChooseInTalk(ZoneScript::kScribeGItemId, kScribeGiftRow)) << "the scribe's gift option" << Log();
    const auto gift = WaitForScreen("gift", registrarOpen);
    ASSERT_TRUE(gift.has_value() && registrarOpen(*gift)) << Log();
    const int beforeGift = LastLinePixels(*gift, kSystemTextColor);
    TypeInto(kRegistrarBoxX, kRegistrarBoxY, "50");
    ASSERT_TRUE(ClickUntilSent(kRegistrarButtonX, kRegistrarBoxY, PG_Guild_CtoL_ContributionOK::kPGId));
    ASSERT_TRUE(Shows("no-guild-to-give", [&](const ScreenDump& screen) {
        return LastLinePixels(screen, kSystemTextColor) != beforeGift;
    }));
    ASSERT_TRUE(ClickUntilSent(kRegistrarButtonX, kRegistrarCloseY, PG_Guild_CtoL_CloseContribution::kPGId));

    // "I would found a guild": the Oakshield's name is taken, and the window closes with the answer.
    ASSERT_TRUE(ChooseInTalk(ZoneScript::kScribeGItemId, kScribeFoundRow)) << "the scribe's founding option" << Log();
    const auto found = WaitForScreen("found", registrarOpen);
    ASSERT_TRUE(found.has_value() && registrarOpen(*found)) << Log();
    KeepPicture("guild-found");
    const int beforeTaken = LastLinePixels(*found, kSystemTextColor);
    TypeInto(kRegistrarBoxX, kRegistrarBoxY, "Oakshield");
    ASSERT_TRUE(ClickUntilSent(kRegistrarButtonX, kRegistrarBoxY, PG_Guild_CtoL_CreateNewGuild::kPGId));
    EXPECT_EQ(NameAt(SentPackets(PG_Guild_CtoL_CreateNewGuild::kPGId).back().bytes, 4), "Oakshield");
    const auto takenShown = [&](const ScreenDump& screen) {
        return LastLinePixels(screen, kSystemTextColor) != beforeTaken && !registrarOpen(screen);
    };
    const auto taken = WaitForScreen("taken", takenShown);
    ASSERT_TRUE(taken.has_value() && takenShown(*taken)) << "refused, and closed";
    EXPECT_GE(CountOf(PG_Guild_CtoL_CloseCreateGuild::kPGId), 1u) << "the scribe is told";

    // A free name founds the Riverguard, a petition: the roster (G) names it, with the founder alone in it.
    ASSERT_TRUE(ChooseInTalk(ZoneScript::kScribeGItemId, kScribeFoundRow)) << Log();
    ASSERT_TRUE(Shows("found-again", registrarOpen));
    TypeInto(kRegistrarBoxX, kRegistrarBoxY, "Riverguard");
    ASSERT_TRUE(ClickUntilSent(kRegistrarButtonX, kRegistrarBoxY, PG_Guild_CtoL_CreateNewGuild::kPGId));
    EXPECT_EQ(NameAt(SentPackets(PG_Guild_CtoL_CreateNewGuild::kPGId).back().bytes, 4), "Riverguard");
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer& server, const ZoneScript&) {
        for (const sample::GamePacket& packet : server.GamePackets())
            if (packet.Id() == PG_Guild_CtoL_GuildMemberListRequest::kPGId && WordOf(packet.bytes, 4) == 30)
                return true;
        return false;
    })) << "the new guild's roster asked for";
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("g"));
    const auto petitionShown = [](const ScreenDump& screen) {
        return GuildTitlePixels(screen) > 30 && GuildRowPixels(screen, 0, kOnlineColor) > 30;
    };
    const auto petition = WaitForScreen("petition", petitionShown);
    ASSERT_TRUE(petition.has_value() && petitionShown(*petition)) << Log();

    // "Ask to sign" Alda: she signs and stands on the roster; Bob is not here.
    TypeInto(kGuildLeft + 12 + 74, kGuildTop + 154 + 11, "Alda");
    ASSERT_TRUE(ClickUntilSent(kGuildLeft + 164 + 42, kGuildTop + 154 + 11, PG_Guild_CtoL_NewGuildInvite::kPGId));
    EXPECT_EQ(NameAt(SentPackets(PG_Guild_CtoL_NewGuildInvite::kPGId).back().bytes, 4), "Alda");
    ASSERT_TRUE(Shows("signed", [](const ScreenDump& screen) { return GuildRowPixels(screen, 1, kOnlineColor) > 30; }))
        << "Alda signed";
    KeepPicture("guild-petition");
    const auto signedScreen = Screen("signed-line");
    ASSERT_TRUE(signedScreen);
    const int beforeBob = LastLinePixels(*signedScreen, kSystemTextColor);
    TypeInto(kGuildLeft + 12 + 74, kGuildTop + 154 + 11, "Bob");
    ASSERT_TRUE(ClickUntilSent(kGuildLeft + 164 + 42, kGuildTop + 154 + 11, PG_Guild_CtoL_NewGuildInvite::kPGId));
    ASSERT_TRUE(Shows("no-bob",
                      [&](const ScreenDump& screen) { return LastLinePixels(screen, kSystemTextColor) != beforeBob; }));

    // The founder may not leave; Alda, chosen, is struck off.
    ASSERT_TRUE(ClickUntilSent(kGuildLeft + 100 + 42, kGuildTop + 182 + 11, PG_Guild_CtoL_NewGuildLeave::kPGId));
    EXPECT_EQ(NameAt(SentPackets(PG_Guild_CtoL_NewGuildLeave::kPGId).back().bytes, 4), "Aria");
    ASSERT_TRUE(ClickUntilShown(kGuildLeft + 130, kGuildTop + 66 + 12, "alda-chosen",
                                [](const ScreenDump& screen) { return GuildRowPixels(screen, 1, kChosenColor) > 30; }));
    ASSERT_TRUE(ClickUntilSent(kGuildLeft + 12 + 42, kGuildTop + 182 + 11, PG_Guild_CtoL_NewGuildLeave::kPGId));
    EXPECT_EQ(NameAt(SentPackets(PG_Guild_CtoL_NewGuildLeave::kPGId).back().bytes, 4), "Alda");
    ASSERT_TRUE(Shows("struck-off", [](const ScreenDump& screen) {
        return GuildRowPixels(screen, 1, kOnlineColor) < 5 && GuildRowPixels(screen, 1, kChosenColor) < 5;
    }));

    // Disband, twice, withdraws the petition: the player is of no guild again.
    ClickAt(kGuildLeft + 188 + 30, kGuildTop + 182 + 11);
    ASSERT_TRUE(ClickUntilSent(kGuildLeft + 188 + 30, kGuildTop + 182 + 11, PG_Guild_CtoL_DelNewGuild::kPGId));
    ASSERT_TRUE(Shows("withdrawn", [](const ScreenDump& screen) { return NoGuildShown(screen); })) << Log();

    // "!petition": Brann asks the player to sign his; Sign signs it.
    SayUntilHeard("!petition");
    const auto askedShown = [](const ScreenDump& screen) {
        return CountIn(screen, 512 - 160, 384 - 160 - 54, 512 + 160, 384 - 160 + 54, kPanelColor, 12) > 15000;
    };
    const auto asked = WaitForScreen("asked-to-sign", askedShown);
    ASSERT_TRUE(asked.has_value() && askedShown(*asked));
    KeepPicture("guild-sign");
    ASSERT_TRUE(PressUntilHeard(kAcceptX, kAcceptY, PG_Guild_CtoL_NewGuildInviteResult::kPGId, 0));
    EXPECT_EQ(SentPackets(PG_Guild_CtoL_NewGuildInviteResult::kPGId).back().bytes,
              ByteBuffer({0x7E, 0x05, 0, 0, 203, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0}))
        << "Brann's key, his petition and yes";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}
