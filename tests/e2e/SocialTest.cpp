#include "PlayThrough.h"

#include "game/packets/social/BillboardPackets.h"
#include "game/packets/social/ChannelPackets.h"
#include "game/packets/social/FriendListPackets.h"
#include "game/packets/social/PartyPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"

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

/// A mage's name in the party frames, in the colour of the class: Alda is one.
constexpr std::uint32_t kMageNameColor = 0x73B3FF;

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
    void IntoTheWorld()
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        options.social = true;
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

    /// Says a chat command until the client sent a request of the id, as a line typed before the box opened is lost.
    bool CommandUntilSent(const std::string& line, int packetId)
    {
        const std::size_t before = CountOf(packetId);
        for (int attempt = 0; attempt < 3; ++attempt) {
            Say(line);
            if (WaitForServer([&](const sample::ScriptedServer&, const ZoneScript&) {
                    return static_cast<std::size_t>(CountLocked(packetId)) > before;
                }))
                return true;
        }
        return false;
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
    ASSERT_TRUE(tagged && TagChanged(*before, *tagged) > 60) << "the guild's line over her" << Log();
    KeepPicture("oakshield-tag");

    // The guild window (G) names the Oakshield and lists Brann and her.
    ASSERT_TRUE(display.Key("g"));
    const auto listed = [](const ScreenDump& screen) {
        return CountIn(screen, kGuildLeft + 40, kGuildTop, kGuildLeft + 220, kGuildTop + 30, 0x40FF40, 40) > 30 &&
               GuildRowPixels(screen, 1, kOnlineColor) > 30;
    };
    const auto roster = WaitForScreen("oakshield", listed);
    ASSERT_TRUE(roster && listed(*roster)) << "the Oakshield's window" << Log();
    KeepPicture("oakshield-roster");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(SocialPlay, AldaJoinsThePartyIsOnTheFriendsListAndThePartyEnds)
{
    IntoTheWorld();
    if (const std::string missing = Missing({"InviteByName", "GetPartyMember", "GetFriendInfo"}); !missing.empty())
        GTEST_SKIP() << "Not there yet: the party's and the friends' Lua functions (" << missing << ").";

    // "/invite Alda" goes to the chat server: her name in a 64-byte field, and no honor party.
    ASSERT_TRUE(CommandUntilSent("/invite Alda", PG_Party_CtoL_Invite::kPGId)) << Log();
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
    ASSERT_TRUE(joined);
    EXPECT_NEAR(PartyHealthWidth(*joined), kAldaHealthWidth, 6) << "Alda's health in her party frame" << Log();
    EXPECT_GT(CountIn(*joined, kPartyLeft, kPartyTop, kPartyLeft + 200, kPartyTop + 42, kPanelColor, 12), 3000)
        << "the party frame's panel";
    EXPECT_GT(CountIn(*joined, kPartyLeft, kPartyTop, kPartyLeft + 120, kPartyTop + 22, kMageNameColor, 40), 15)
        << "her name, in a mage's blue";

    // "/who Alda" asks her through the chat server; her answer is a line of the chat log.
    const int systemBefore = SystemTextPixels(*joined);
    ASSERT_TRUE(CommandUntilSent("/who Alda", PG_Channel_CtoL_CliToCliMessage::kPGId));
    const auto asks = SentPackets(PG_Channel_CtoL_CliToCliMessage::kPGId);
    ASSERT_GE(asks.size(), 1u);
    EXPECT_EQ(asks[0].serverId, ZoneScript::kChatServerId);
    ASSERT_EQ(asks[0].bytes.size(), 584u);
    EXPECT_EQ(NameAt(asks[0].bytes, 4), "Alda") << "to her";
    std::uint16_t size = 0;
    std::memcpy(&size, asks[0].bytes.data() + 68, 2);
    EXPECT_EQ(size, 68u);
    EXPECT_EQ(WordOf(asks[0].bytes, 70), kCliToCliAskPlayerInfo);
    EXPECT_EQ(NameAt(asks[0].bytes, 74), "Aria") << "from the player";
    const auto answered =
        WaitForScreen("who", [&](const ScreenDump& screen) { return SystemTextPixels(screen) > systemBefore + 40; });
    ASSERT_TRUE(answered);
    EXPECT_GT(SystemTextPixels(*answered), systemBefore + 40) << "the line of who she is";

    // "/e wave" goes to the zone for the players near; it comes back, and the chat tells of the wave.
    const int emotesBefore = EmoteTextPixels(*answered);
    ASSERT_TRUE(CommandUntilSent("/e wave", PG_Other_CtoL_ZoneRelay::kPGId)) << Log();
    const auto relays = SentPackets(PG_Other_CtoL_ZoneRelay::kPGId);
    ASSERT_EQ(relays.back().bytes.size(), sizeof(PG_Other_CtoL_ZoneRelay));
    EXPECT_EQ(WordOf(relays.back().bytes, 4), kRelayScopeEmote);
    EXPECT_EQ(WordOf(relays.back().bytes, 12 + offsetof(RelayEmoteRecord, emoteId)), 1) << "the wave";
    const auto waved =
        WaitForScreen("wave", [&](const ScreenDump& screen) { return EmoteTextPixels(screen) > emotesBefore + 40; });
    ASSERT_TRUE(waved);
    EXPECT_GT(EmoteTextPixels(*waved), emotesBefore + 40) << "the line of the wave";

    // The friends list (O) holds her; her note that she is on line comes two seconds after the arrival and is read ten
    // seconds later, and then her line turns green.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("o"));
    const auto listed = WaitForScreen("friends", [](const ScreenDump& screen) {
        return CountIn(screen, kFriendsLeft, kFriendsTop, kFriendsLeft + 260, kFriendsTop + 300, kPanelColor, 12) >
               30000;
    });
    ASSERT_TRUE(listed);
    EXPECT_GT(CountIn(*listed, kFriendsLeft, kFriendsTop, kFriendsLeft + 260, kFriendsTop + 300, kPanelColor, 12),
              30000)
        << "the friends list's panel" << Log();
    const auto online = WaitForScreen(
        "friends-online", [](const ScreenDump& screen) { return FriendRowPixels(screen, kOnlineColor) > 30; });
    ASSERT_TRUE(online);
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
    ASSERT_TRUE(roster);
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
    ASSERT_TRUE(CommandUntilSent("/leave", PG_Party_CtoL_KickMember::kPGId));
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
    ASSERT_TRUE(left);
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
    ASSERT_TRUE(again);
    EXPECT_NEAR(PartyHealthWidth(*again), kAldaHealthWidth, 6) << "her frame again, in her party";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().social.partyId, 1);
        EXPECT_FALSE(zone->State().social.playerLeads);
    }

    // Out of her party again, "!ask" has her ask to join the player's: the dialog asks, and Accept answers her
    // through the chat server, which takes her into a party that the player leads.
    ASSERT_TRUE(CommandUntilSent("/leave", PG_Party_CtoL_KickMember::kPGId));
    ASSERT_TRUE(WaitForScreen("left-again", [](const ScreenDump& screen) { return PartyHealthWidth(screen) == 0; }));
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
    ASSERT_TRUE(taken);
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
    ASSERT_TRUE(thanked);
    EXPECT_GT(CountIn(*thanked, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kWhisperColor, 40), 600)
        << "two whispered lines";
    KeepPicture("alda-thanks");

    // "!war": Brann's guild declares war on the player's: the chat says so, and his health bar turns red, a foe's.
    const auto peace = WaitForScreen("peace", [this](const ScreenDump& screen) { return BrannRed(screen) == 0; });
    ASSERT_TRUE(peace);
    ASSERT_EQ(BrannRed(*peace), 0) << "Brann is no foe before the war";
    EXPECT_GT(BrannPale(*peace), 200) << "his bar, in a stranger's pale blue";
    // The chat is full by now: the declaration shows as its newest line, in the system's yellow.
    EXPECT_LT(LastLinePixels(*peace, kSystemTextColor), 40);
    SayUntilHeard("!war");
    const auto war = WaitForScreen("war", [&](const ScreenDump& screen) {
        return BrannRed(screen) > 200 && LastLinePixels(screen, kSystemTextColor) > 40;
    });
    ASSERT_TRUE(war);
    EXPECT_GT(BrannRed(*war), 200) << "his bar, red";
    EXPECT_LT(BrannPale(*war), 20) << "and no longer pale";
    EXPECT_GT(LastLinePixels(*war, kSystemTextColor), 40) << "the declaration's line";
    KeepPicture("war");

    // "/ranking" opens the rankings, which ask the board for its first page of the first kind; the three roles come
    // back, the player's own first and in gold.
    ASSERT_TRUE(CommandUntilSent("/ranking", PG_Billboard_CtoL_RankList::kPGId));
    const auto ranks = SentPackets(PG_Billboard_CtoL_RankList::kPGId);
    ASSERT_EQ(ranks.size(), 1u);
    EXPECT_EQ(ranks[0].serverId, ZoneScript::kZoneServerId);
    EXPECT_EQ(ranks[0].bytes, ByteBuffer({0x0B, 0x07, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0})) << "the first kind, from rank 1";
    const auto ranked = WaitForScreen("ranking", [](const ScreenDump& screen) {
        return RankingRowPixels(screen, 0, kOwnRankColor) > 30 && RankingRowPixels(screen, 2, kTextColor) > 30;
    });
    ASSERT_TRUE(ranked);
    EXPECT_GT(RankingRowPixels(*ranked, 0, kOwnRankColor), 30) << "the player's row first, in gold";
    EXPECT_GT(RankingRowPixels(*ranked, 1, kTextColor), 30) << "Alda's";
    EXPECT_GT(RankingRowPixels(*ranked, 2, kTextColor), 30) << "and Brann's";
    EXPECT_LT(RankingRowPixels(*ranked, 1, kOwnRankColor), 5) << "only the player's row in gold";
    KeepPicture("ranking");

    // "/scores" opens the score board in the rankings' place: it asks the zone for the first hundred rows of the
    // first board and for the player's own line. The three rows come back, the player's second and in gold.
    ASSERT_TRUE(CommandUntilSent("/scores", PG_Billboard_CtoL_SortScoreMyInfo::kPGId));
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
    ASSERT_TRUE(scored);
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

} // namespace
