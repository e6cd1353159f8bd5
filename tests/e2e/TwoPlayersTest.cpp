#include "MailWindow.h"
#include "PlayThrough.h"
#include "ScreenText.h"

#include "game/packets/battleground/BGGuildWarPackets.h"
#include "game/packets/combat/PKPackets.h"
#include "game/packets/commerce/MailPackets.h"
#include "game/packets/commerce/TradePackets.h"
#include "game/packets/housing/GuildHousesPackets.h"
#include "game/packets/skills/MagicPackets.h"
#include "game/packets/social/ChannelPackets.h"
#include "game/packets/social/FriendListPackets.h"
#include "game/packets/social/GuildPackets.h"
#include "game/packets/social/PartyPackets.h"
#include "game/packets/social/TalkPackets.h"
#include "game/packets/world/MovePackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleCharacter.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/server/ZoneItemWire.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace e2e;
using sample::wire::RecordOf;
namespace id = sample::id;

/// The colour of whispers in the chat log, both ways.
constexpr std::uint32_t kWhisperColor = 0xFF80FF;
// The invitation's dialog stands above the middle: its Accept button at the left.
constexpr int kAcceptX = 512 - 160 + 20 + 65;
constexpr int kAcceptY = 384 - 160 - 54 + 58 + 15;
// The friends list (O) at the right below the map, its rows 28 apart from 38 below its top: Alda's first, then whoever
// was added.
constexpr int kFriendsLeft = 1024 - 16 - 260;
constexpr int kFriendsRowTop = 206 + 38;
constexpr std::uint32_t kOnlineColor = 0x66FF66;
constexpr std::uint32_t kOfflineColor = 0x9A9A9A;
// The guild's roster (G) at the left, its rows laid out as the friends list's.
constexpr int kGuildLeft = 16;
constexpr int kGuildRowTop = 288 + 38;

/// The fill of the health bar over another player in the world, out of the party and in it, and the colours of said
/// and party lines.
constexpr std::uint32_t kPlayerBarColor = 0xB4E1EE;
constexpr std::uint32_t kPartyBarColor = 0x46B4FF;
constexpr std::uint32_t kSayColor = 0xFFFFFF;
constexpr std::uint32_t kPartyColor = 0xABABFF;
constexpr std::uint32_t kYellColor = 0xFF4040;
constexpr std::uint32_t kZoneColor = 0xFFBF80;
constexpr std::uint32_t kGuildColor = 0x40FF40;
/// The deep violet of the speech bubbles.
constexpr std::uint32_t kBubbleColor = 0x291A4D;
// The character window at the top left, its titles tab and the row of its second title, "the Wanderer".
constexpr int kCharacterLeft = 16;
constexpr int kCharacterTop = 88;
constexpr int kCharacterTabY = kCharacterTop + 82 + 11;
constexpr int kTitlesTabX = kCharacterLeft + 56 + 40 + 22;
constexpr int kTitleRowX = kCharacterLeft + 10 + 6 + 159;
constexpr int kWandererRowY = kCharacterTop + 110 + 24 + 28 + 13;
constexpr std::uint32_t kTitleTextColor = 0xF8EBCB;
// The trade window at the top left, its places, its gold box and its Ready and Trade button.
constexpr int kTradeLeft = 16;
constexpr int kTradeTop = 88;
constexpr int TradePlaceX(bool partner, int place)
{
    return kTradeLeft + (partner ? 206 : 14) + (place - 1) % 4 * 42 + 18;
}
constexpr int kTradePlaceY = kTradeTop + 60 + 18;
constexpr int kTradeGoldX = kTradeLeft + 56 + 50;
constexpr int kTradeGoldY = kTradeTop + 152 + 12;
constexpr int kTradeAcceptX = kTradeLeft + 14 + 55;
constexpr int kTradeAcceptY = kTradeTop + 280 - 12 - 13;
/// The sign of a duel being fought, at the top in the middle: its orange word at the left, its Give up button at the
/// right.
constexpr int kDuelSignX = 512;
constexpr int kDuelSignY = 160 + 15;
constexpr std::uint32_t kDuelSignColor = 0xFF8C40;
constexpr int kGiveUpX = 512 + 110 - 4 - 50;
/// The party's roll frames above the action bar, 58 apart upwards from the first, with their Need, Greed and Pass
/// buttons, and the colours of the wolf's fang and charm.
constexpr int kRollLeft = 470;
constexpr int RollTop(int frame)
{
    return 616 - (frame - 1) * 58;
}
enum class RollButton { Need = 54, Greed = 122, Pass = 190 };
constexpr std::uint32_t kFangColor = 0xE8D890;
constexpr std::uint32_t kCharmColor = 0x60A0F0;
/// The guild house's panel on the left, with its way out at its foot.
constexpr int kGuildPanelX = 16 + 130;
constexpr int kGuildLeaveY = 88 + 240 - 14 - 15;
/// The guild house war's window beside the guild window, opened from its Wars tab, with Register, Cancel, Enter and
/// Leave at its foot; in the war's hall the score frame at the top in the middle, and no ground on the minimap.
constexpr int kWarsTabX = kGuildLeft + 272 + 2 * 92 + 44;
constexpr int kWarsTabY = 288 + 8 + 11;
constexpr int kHouseWarX = kGuildLeft + 272 + 90;
constexpr int kHouseWarY = 288 + 34 + 170 + 11;
constexpr Box kWarWindow{592, 240, 592 + 420, 240 + 290};
constexpr int WarButtonX(int button)
{
    return kWarWindow.left + 16 + 46 + button * 98;
}
constexpr int kWarButtonY = kWarWindow.bottom - 14 - 14;
constexpr int kRegisterButton = 0, kEnterButton = 2, kLeaveButton = 3;
constexpr Box kScoreFrame{224, 176, 224 + 300, 176 + 76};
constexpr Box kMinimap{1024 - 14 - 150, 24, 1024 - 14, 24 + 150};
constexpr std::uint32_t kMeadowGround = 0x4E6E2C;
/// The guild house's panel at the top left.
constexpr Box kGuildHousePanel{16, 88, 16 + 260, 88 + 240};
/// The right half of the guild window, with its board.
constexpr Box kGuildBoard{kGuildLeft + 272, 288, kGuildLeft + 560, 288 + 230};
/// Where the guild house's panel stands below the party's first frame, which is the meadow's there.
constexpr Box kBelowTheParty{16, 88 + 52, 16 + 260, 88 + 240};
/// The bag's Close button, at its bottom right.
constexpr int kBagCloseX = kBagLeft + 266 - 14 - 40;
constexpr int kBagCloseY = kBagTop + 330 - 10 - 12;
/// Where the viewer's own figure stands on its screen, below its name plate in the middle.
constexpr int kOwnFigureLeft = 444;
constexpr int kOwnFigureRight = 586;
constexpr int kOwnFigureTop = 330;

int PanelIn(const ScreenDump& screen, const Box& box)
{
    return CountIn(screen, box.left, box.top, box.right, box.bottom, kPanelColor, 12);
}

/// The meadow's green on the minimap, which neither the war's hall nor a house shows.
int MinimapGround(const ScreenDump& screen)
{
    return CountIn(screen, kMinimap.left, kMinimap.top, kMinimap.right, kMinimap.bottom, kMeadowGround, 30);
}

/// The roll frame, counted from 1, whose item shows in the colour; 0 when none does. A frame counts only where its
/// panel stands: once it is closed, the world behind its item's place can show the colour too (the player's own
/// figure, in the fang's pale yellow).
int RollFrameOf(const ScreenDump& screen, std::uint32_t rgb)
{
    constexpr int kRollWidth = 260, kRollHeight = 54;
    for (int frame = 1; frame <= 3; ++frame)
        if (CountIn(screen, kRollLeft, RollTop(frame), kRollLeft + kRollWidth, RollTop(frame) + kRollHeight,
                    kPanelColor, 12) > 5000 &&
            ColorAround(screen, kRollLeft + 9 + 18, RollTop(frame) + 9 + 18, rgb) > 40)
            return frame;
    return 0;
}

int ChatPixels(const ScreenDump& screen, std::uint32_t rgb)
{
    return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, rgb, 30);
}

/// Whether the chat has a new line of the system's since `before`: its text moved, and its lowest line is yellow.
bool ToldSince(const ScreenDump& before, const ScreenDump& after)
{
    int changed = 0;
    for (int y = kChatTextTop; y < kChatTextBottom; ++y)
        for (int x = kChatTextLeft; x < kChatTextRight; ++x)
            if (!Near(before.At(kLeft + x, kTop + y), after.At(kLeft + x, kTop + y), 30))
                ++changed;
    return changed > 100 && CountIn(after, kChatTextLeft, kChatTextBottom - 18, kChatTextRight, kChatTextBottom,
                                    kSystemTextColor, 40) > 20;
}

/// How many times a server has sent its client the system's chat line with the text.
long LinesSent(const sample::ScriptedServer& server, std::string_view text)
{
    constexpr std::size_t kTextAt = sizeof(PG_Talk_LtoC_SystemMessage);
    return std::ranges::count_if(server.SentGamePackets(), [&](const sample::GamePacket& packet) {
        return packet.Id() == PG_Talk_LtoC_SystemMessage::kPGId && packet.bytes.size() > kTextAt &&
               std::string_view(reinterpret_cast<const char*>(packet.bytes.data()) + kTextAt,
                                packet.bytes.size() - kTextAt - 1) == text;
    });
}

/// A bar of `now` that stands where none of `before` stood: the one of the player who came or moved.
std::optional<Box> NewBar(const std::vector<Box>& before, const std::vector<Box>& now)
{
    for (const Box& bar : now)
        if (std::ranges::none_of(before, [&](const Box& old) {
                return std::abs(old.CentreX() - bar.CentreX()) < 6 && std::abs(old.top - bar.top) < 6;
            }))
            return bar;
    return std::nullopt;
}

int WhisperPixels(const ScreenDump& screen)
{
    return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kWhisperColor, 50);
}

int GuildRowPixels(const ScreenDump& screen, int row, std::uint32_t rgb)
{
    const int top = kGuildRowTop + row * 28;
    return CountIn(screen, kGuildLeft + 12, top, kGuildLeft + 248, top + 24, rgb, 30);
}

/// The friends list's row, counted from 0, in a colour.
int FriendRowPixels(const ScreenDump& screen, int row, std::uint32_t rgb)
{
    const int top = kFriendsRowTop + row * 28;
    return CountIn(screen, kFriendsLeft + 12, top, kFriendsLeft + 248, top + 24, rgb, 30);
}

/// Two real programs against one sample server that serves two accounts: Aria's on the test's display, driven as
/// every play-through is, and Wren's on a second display of its own, with its own installation, driven by its own
/// keys and clicks.
class TwoPlayers : public PlayThrough {
protected:
    TwoPlayers()
    {
        // The second display points DISPLAY at itself; the first program opens on the first.
        setenv("DISPLAY", display.Name().c_str(), 1);
        sample::ZoneOptions options;
        options.characters = {"Wren"};
        options.characterClass = 4;
        options.social = true;
        options.playerGItemId = ZoneScript::kPlayerGItemId + 100;
        options.playerWorldGuid = ZoneScript::kPlayerWorldGuid + 100;
        options.firstCharacterKey = 501;
        options.arrivalAside = 40.0f;
        // Wren logs out at the end: a short camp. He starts in no guild, and Aria's may take him in.
        options.campSeconds = 1;
        options.guildless = true;
        // Wren's zone is served here rather than by the play's own, and skips the newcomer's guide as that one does.
        options.guideSeen = true;
        secondServer.emplace();
        secondZone.emplace(*secondServer, std::move(options));
        alsoServe = [this] {
            secondServer->Poll();
            secondZone->Step(platform::TickMs());
        };
    }

    ~TwoPlayers() override
    {
        if (secondProcess && platform::IsProcessRunning(*secondProcess))
            platform::EndProcess(*secondProcess);
        stop = true;
        if (serverThread.joinable())
            serverThread.join();
    }

    /// Wren's program, in its own installation and on its own display, up to its login screen.
    void LaunchSecond()
    {
        ASSERT_TRUE(secondDisplay.Ok());
        ASSERT_NO_THROW(sample::install::WriteInstallation(secondFolder.Path(), 0));
        {
            const std::lock_guard lock(serverLock);
            sample::install::WriteRegionArchive(secondFolder.Path(), secondServer->Port(Service::ServerList));
        }
        const std::string previous = platform::CurrentFolder();
        ASSERT_TRUE(platform::SetCurrentFolder(secondFolder.Path()));
        setenv("DISPLAY", secondDisplay.Name().c_str(), 1);
        setenv("XDG_DATA_HOME", secondFolder.Path(std::string(sample::install::kUserFolder)).c_str(), 1);
        secondProcess = platform::StartProcess(CORTHWYNE_EXECUTABLE, {"NoCheckVersion"});
        setenv("DISPLAY", display.Name().c_str(), 1);
        setenv("XDG_DATA_HOME", folder.Path(std::string(sample::install::kUserFolder)).c_str(), 1);
        platform::SetCurrentFolder(previous);
        ASSERT_TRUE(secondProcess);
        const auto shown = WaitForSecondScreen("second-shown", [](const ScreenDump& screen) {
            return Near(screen.At(kLeft + 300, kTop + 384), sample::install::kLoginBackdrop & 0xFFFFFF, 8);
        });
        ASSERT_TRUE(shown) << "Wren's login panel";
        secondDisplay.MoveMouse(kLeft + 20, kTop + 20);
        platform::SleepMs(300);
    }

    /// Wren logs in and enters the world, as Aria did.
    void SecondIntoTheWorld()
    {
        ASSERT_TRUE(secondDisplay.Type("wren"));
        ASSERT_TRUE(secondDisplay.Key("Tab"));
        ASSERT_TRUE(secondDisplay.Type("pw"));
        ASSERT_TRUE(secondDisplay.Key("Return"));
        ASSERT_TRUE(SecondPressUntilHeard(kRealmPlayX, kRealmPlayY, 223, 0)) << SecondLog();
        ASSERT_TRUE(SecondPressUntilHeard(kEnterWorldX, kEnterWorldY, 215, 0)) << SecondLog();
        ASSERT_TRUE(WaitUntil([&] { return SecondCount(45) > 0; })) << "Wren arrives";
        ASSERT_TRUE(WaitForSecondScreen("second-arrived", [](const ScreenDump& screen) {
            return CountIn(screen, 16, 16, 252, 40, 0xFFD94D, 40) > 15;
        }));
        secondDisplay.MoveMouse(kLeft + 512, kTop + 200);
        platform::SleepMs(500);
    }

    /// Aria enters the world on the test's display and Wren on his, each zone told of the other, until each stands
    /// in the other's view; with `post`, each finds a mailbox of his own and Tam by the place of arrival.
    void BothInTheWorld(bool looks = false, bool ariaGuildless = false, bool post = false)
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        options.social = true;
        options.character = looks;
        options.guildless = ariaGuildless;
        options.post = post;
        secondZone->State().options.post = post;
        EnterWorld(std::move(options));
        {
            const std::lock_guard lock(serverLock);
            ZoneScript::Pair(*zone, *secondZone);
        }
        ASSERT_NO_FATAL_FAILURE(LaunchSecond());
        ASSERT_NO_FATAL_FAILURE(SecondIntoTheWorld());
        ASSERT_TRUE(WaitUntil([&] {
            const std::lock_guard lock(serverLock);
            return zone->FindUnit(secondZone->Player().gItemId) && secondZone->FindUnit(zone->Player().gItemId);
        })) << "each player in the other's view";
    }

    std::string SecondLog() const { return secondFolder.ReadText("LogList.txt"); }

    /// The health bars over other players in the world's view, one box each: the bar's fill in rows of at least 12
    /// pixels, outside the frames at the top, the party frame, the chat log and the action bar.
    static std::vector<Box> PlayerBars(const ScreenDump& screen)
    {
        std::vector<Box> bars;
        for (int y = 100; y < sample::install::kWindowHeight; ++y) {
            int run = 0;
            for (int x = 0; x <= sample::install::kWindowWidth; ++x) {
                const auto fill = [&](std::uint32_t rgb) { return Near(screen.At(kLeft + x, kTop + y), rgb, 12); };
                if (x < sample::install::kWindowWidth && !(x < 260 && y < 260) && !OutsideTheWorld(x, y) &&
                    (fill(kPlayerBarColor) || fill(kPartyBarColor))) {
                    ++run;
                    continue;
                }
                if (run >= 12) {
                    const Box row{x - run, y, x - 1, y};
                    const auto joined = std::ranges::find_if(bars, [&](const Box& bar) {
                        return row.left <= bar.right + 4 && row.right >= bar.left - 4 && row.top <= bar.bottom + 2;
                    });
                    if (joined != bars.end()) {
                        joined->left = std::min(joined->left, row.left);
                        joined->right = std::max(joined->right, row.right);
                        joined->bottom = y;
                    } else {
                        bars.push_back(row);
                    }
                }
                run = 0;
            }
        }
        return bars;
    }

    /// The players' plates over their bars on a screen: how many have one line, a name alone, and how many two, a
    /// name and a guild.
    static std::pair<int, int> PlatesByLines(const ScreenDump& screen)
    {
        std::pair<int, int> plates;
        for (const Box& bar : PlayerBars(screen)) {
            const std::size_t lines = NamePlate(screen, bar, kPlayerBarColor).size();
            plates.first += lines == 1 ? 1 : 0;
            plates.second += lines == 2 ? 1 : 0;
        }
        return plates;
    }

    std::size_t SecondCount(int packetId)
    {
        const std::lock_guard lock(serverLock);
        return static_cast<std::size_t>(
            std::ranges::count_if(secondServer->GamePackets(),
                                  [packetId](const sample::GamePacket& packet) { return packet.Id() == packetId; }));
    }

    /// The requests of an id that a client sent, with the server each went to.
    std::vector<sample::GamePacket> SentTo(const sample::ScriptedServer& to, int packetId)
    {
        const std::lock_guard lock(serverLock);
        std::vector<sample::GamePacket> found;
        for (const sample::GamePacket& packet : to.GamePackets())
            if (packet.Id() == packetId)
                found.push_back(packet);
        return found;
    }

    bool WaitUntil(const std::function<bool()>& done)
    {
        const std::uint32_t begun = platform::TickMs();
        while (platform::TickMs() - begun < kStepMs) {
            if (done())
                return true;
            platform::SleepMs(50);
        }
        return done();
    }

    std::optional<ScreenDump> SecondScreen(const char* name)
    {
        return secondDisplay.Dump(secondFolder.Path(std::string(name) + ".xwd"));
    }

    std::optional<ScreenDump> WaitForSecondScreen(const char* name, const std::function<bool(const ScreenDump&)>& shows)
    {
        const std::uint32_t begun = platform::TickMs();
        std::optional<ScreenDump> screen;
        while ((screen = SecondScreen(name)) && !shows(*screen) && platform::TickMs() - begun < kStepMs &&
               platform::IsProcessRunning(*secondProcess))
            platform::SleepMs(200);
        return screen && shows(*screen) ? screen : std::nullopt;
    }

    /// A click on Wren's screen. The pointer stays on the button until the program has drawn a frame or two: one that
    /// samples it only after it left would take the click elsewhere.
    void SecondPress(int x, int y)
    {
        secondDisplay.MoveMouse(kLeft + x, kTop + y);
        platform::SleepMs(250);
        secondDisplay.Click(kLeft + x, kTop + y);
        platform::SleepMs(300);
    }

    bool SecondPressUntilHeard(int x, int y, int packetId, std::size_t before)
    {
        const std::uint32_t begun = platform::TickMs();
        while (platform::TickMs() - begun < kStepMs && platform::IsProcessRunning(*secondProcess)) {
            SecondPress(x, y);
            const std::uint32_t pressed = platform::TickMs();
            while (platform::TickMs() - pressed < 5000)
                if (SecondCount(packetId) > before)
                    return true;
                else
                    platform::SleepMs(50);
        }
        if (SecondCount(packetId) > before)
            return true;
        std::fprintf(stderr, "[play] a press at %d, %d on Wren's screen did not send packet %d\n", x, y, packetId);
        KeepBothPictures("failed-" + std::to_string(packetId));
        return false;
    }

    /// A click on Wren's screen, again until it shows what the click does; false when the step's time ran out first.
    bool SecondClickUntilShown(int x, int y, const char* name, const std::function<bool(const ScreenDump&)>& shows)
    {
        const std::uint32_t begun = platform::TickMs();
        while (platform::TickMs() - begun < kStepMs && platform::IsProcessRunning(*secondProcess)) {
            SecondPress(x, y);
            secondDisplay.MoveMouse(kLeft + 512, kTop + 200);
            for (const std::uint32_t clicked = platform::TickMs(); platform::TickMs() - clicked < 5000;
                 platform::SleepMs(200))
                if (const auto screen = SecondScreen(name); screen && shows(*screen))
                    return true;
        }
        KeepBothPictures(std::string("failed-") + name);
        return false;
    }

    /// A chat line of Wren's, said again until his client sent a request of the id.
    bool SecondSayUntilSent(const std::string& line, int packetId)
    {
        const std::size_t before = SecondCount(packetId);
        for (int attempt = 0; attempt < 3; ++attempt) {
            secondDisplay.MoveMouse(kLeft + 512, kTop + 200);
            secondDisplay.Key("Return");
            platform::SleepMs(300);
            secondDisplay.Type(line);
            secondDisplay.Key("Return");
            if (WaitUntil([&] { return SecondCount(packetId) > before; }))
                return true;
        }
        return false;
    }

    void KeepBothPictures(const std::string& name)
    {
        if (const char* pictures = std::getenv("CORTHWYNE_PICTURES")) {
            display.Dump(std::string(pictures) + "/" + name + "-aria.xwd");
            secondDisplay.Dump(std::string(pictures) + "/" + name + "-wren.xwd");
        }
    }

    /// A key pressed on Wren's display, with his mouse over the world, until his zone hears one more packet of the
    /// id.
    bool SecondKeyUntilHeard(const char* key, int packetId)
    {
        const std::size_t before = SecondCount(packetId);
        for (int attempt = 0; attempt < 6; ++attempt) {
            secondDisplay.MoveMouse(kLeft + 512, kTop + 200);
            secondDisplay.Key(key);
            const std::uint32_t pressed = platform::TickMs();
            while (platform::TickMs() - pressed < 5000)
                if (SecondCount(packetId) > before)
                    return true;
                else
                    platform::SleepMs(50);
        }
        return false;
    }

    /// The same on Aria's display.
    bool KeyUntilHeard(const char* key, int packetId)
    {
        const std::size_t before = CountOf(packetId);
        for (int attempt = 0; attempt < 6; ++attempt) {
            display.MoveMouse(kLeft + 512, kTop + 200);
            display.Key(key);
            if (WaitUntil([&] { return CountOf(packetId) > before; }))
                return true;
        }
        return false;
    }

    /// Tab on a display until the target frame shows the wolf, then 1, the action bar's attack, until its zone hears
    /// the attack; it names the wolf.
    void TabAndAttack(bool second)
    {
        const VirtualDisplay& keys = second ? secondDisplay : display;
        const auto targeted = [](const ScreenDump& screen) { return TargetHealth(screen) > 0; };
        for (int attempt = 0; attempt < 4; ++attempt) {
            keys.MoveMouse(kLeft + 512, kTop + 200);
            keys.Key("Tab");
            platform::SleepMs(800);
            const auto screen = second ? SecondScreen("wolf-targeted") : Screen("wolf-targeted");
            if (screen && targeted(*screen))
                break;
        }
        const auto screen = second ? SecondScreen("wolf-targeted") : Screen("wolf-targeted");
        ASSERT_TRUE(screen && targeted(*screen)) << (second ? "Wren" : "Aria") << ": Tab targets the wolf";
        ASSERT_TRUE(second ? SecondKeyUntilHeard("1", 420) : KeyUntilHeard("1", 420))
            << (second ? "Wren" : "Aria") << ": 1 attacks";
        const auto attacks = SentTo(second ? *secondServer : *server, 420);
        EXPECT_EQ(WordOf(attacks.back().bytes, 4), ZoneScript::kFighterGItemId);
    }

    /// A click on a button of the roll frame that shows the item, on either display, until its zone hears the choice.
    /// The frames close up as others go, so the frame is looked for again before each click.
    bool Roll(bool second, std::uint32_t itemColor, RollButton button)
    {
        const VirtualDisplay& mouse = second ? secondDisplay : display;
        const auto heard = [&] {
            return second ? SecondCount(PG_Party_CtoL_LootChoice::kPGId) : CountOf(PG_Party_CtoL_LootChoice::kPGId);
        };
        const std::size_t before = heard();
        for (int attempt = 0; attempt < 8; ++attempt) {
            const auto screen = second ? SecondScreen("rolls") : Screen("rolls");
            const int frame = screen ? RollFrameOf(*screen, itemColor) : 0;
            if (frame != 0) {
                const int x = kLeft + kRollLeft + static_cast<int>(button) + 31;
                const int y = kTop + RollTop(frame) + 27 + 10;
                mouse.MoveMouse(x, y);
                platform::SleepMs(250);
                mouse.Click(x, y);
                platform::SleepMs(300);
            }
            const std::uint32_t clicked = platform::TickMs();
            while (platform::TickMs() - clicked < 3000)
                if (heard() > before)
                    return true;
                else
                    platform::SleepMs(50);
        }
        KeepBothPictures("failed-roll");
        return false;
    }

    /// Aria wears "the Wanderer": C opens her character window, its titles tab lists her titles, a click on the second
    /// wears it, and C closes the window again.
    void WearTheWanderer()
    {
        const auto panel = [](const ScreenDump& screen) {
            return CountIn(screen, kCharacterLeft, kCharacterTop, kCharacterLeft + 350, kCharacterTop + 446,
                           kPanelColor, 12) > 20000;
        };
        display.MoveMouse(kLeft + 512, kTop + 200);
        ASSERT_TRUE(display.Key("c"));
        ASSERT_TRUE(WaitForScreen("character", panel).Shown()) << "C opens the character window";
        ASSERT_TRUE(ClickUntilShown(kTitlesTabX, kCharacterTabY, "titles", [](const ScreenDump& screen) {
            return CountIn(screen, kTitleRowX - 150, kWandererRowY - 9, kTitleRowX + 150, kWandererRowY + 9,
                           kTitleTextColor, 30) > 20;
        })) << "the titles tab";
        ASSERT_TRUE(ClickUntilServer(kTitleRowX, kWandererRowY, 1,
                                     [](const sample::ScriptedServer&, const ZoneScript& z) {
                                         return z.State().looks.title == id::kWandererTitle;
                                     }))
            << "the zone wears the Wanderer";
        display.MoveMouse(kLeft + 512, kTop + 200);
        ASSERT_TRUE(display.Key("c"));
        ASSERT_TRUE(
            WaitForScreen("character-closed", [&](const ScreenDump& screen) { return !panel(screen); }).Shown());
    }
    /// The box of a figure's warm colours, its hair, skin and tunic, below a bar over it and down to 80 pixels
    /// below; none when too few of them show.
    static std::optional<Box> FigureBelow(const ScreenDump& screen, const Box& bar)
    {
        std::optional<Box> box;
        int count = 0;
        for (int y = bar.bottom + 2; y < std::min(kChatTop, bar.bottom + 80); ++y)
            for (int x = std::max(0, bar.left - 40); x < std::min(1024, bar.right + 40); ++x) {
                const std::uint32_t rgb = screen.At(kLeft + x, kTop + y);
                if (Warm(rgb)) {
                    Enclose(box, x, y);
                    ++count;
                }
            }
        return count >= 60 ? box : std::nullopt;
    }

    /// The other player's figure in the open under its bar: its warm colours right under the bar, from the head down
    /// to the body, where the world shows and outside the viewer's own figure, which the camera keeps in the middle
    /// of the screen. A head that alone shows over the chat log, or a figure behind the viewer's own, is not enough.
    /// Holds a key down on a display for a while with the pointer in the view's middle, then lets the move settle.
    static void Hold(const VirtualDisplay& keys, const char* key, std::uint32_t ms)
    {
        keys.MoveMouse(kLeft + 512, kTop + 200);
        keys.KeyDown(key);
        platform::SleepMs(ms);
        keys.KeyUp(key);
        platform::SleepMs(1500);
    }

    static std::optional<Box> FigureInTheOpen(const ScreenDump& screen, const Box& bar)
    {
        std::optional<Box> box;
        int count = 0;
        for (int y = bar.bottom + 2; y < std::min(768, bar.bottom + 80); ++y)
            for (int x = std::max(0, bar.left - 10); x < std::min(1024, bar.right + 10); ++x) {
                const bool own = x >= kOwnFigureLeft && x < kOwnFigureRight && y >= kOwnFigureTop;
                if (own || OutsideTheWorld(x, y) || !Warm(screen.At(kLeft + x, kTop + y)))
                    continue;
                Enclose(box, x, y);
                ++count;
            }
        return count >= 150 && box->bottom - box->top >= 40 ? box : std::nullopt;
    }

    static bool Warm(std::uint32_t rgb)
    {
        const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
        return r > g + 25 && r > b + 15;
    }

    /// Where a speech bubble stands, none when too few of its pixels show.
    static std::optional<Box> Bubble(const ScreenDump& screen)
    {
        std::optional<Box> box;
        int count = 0;
        for (int y = 0; y < sample::install::kWindowHeight; y += 2)
            for (int x = 0; x < sample::install::kWindowWidth; x += 2)
                if (!OutsideTheWorld(x, y) && Near(screen.At(kLeft + x, kTop + y), kBubbleColor, 12)) {
                    Enclose(box, x, y);
                    ++count;
                }
        return count >= 200 ? box : std::nullopt;
    }

    /// Aria, then Wren, into one party: Aria invites, and Wren accepts; each screen shows the other's bar in its party
    /// frame.
    void FormTheParty()
    {
        ASSERT_TRUE(SayUntilSent("/invite Wren", PG_Party_CtoL_Invite::kPGId)) << Log();
        ASSERT_TRUE(SecondPressUntilHeard(kAcceptX, kAcceptY, PG_Party_CtoL_JoinParty::kPGId, 0)) << SecondLog();
        const auto full = [](const ScreenDump& screen) {
            return std::abs(PartyHealthWidth(screen) - kPartyBarWidth) <= 6;
        };
        ASSERT_TRUE(WaitForScreen("aria-party", full).Shown());
        ASSERT_TRUE(WaitForSecondScreen("wren-party", full)) << SecondLog();
    }

    /// Aria invites Wren into the Meadow Wardens from her guild window, and he accepts on his screen: his answer names
    /// her key and her guild, and his zone counts him a member.
    void WrenJoinsAriasGuild()
    {
        constexpr int kInvite = PG_Guild_CtoL_GuildInvite::kPGId;
        constexpr int kAnswer = PG_Guild_CtoL_GuildInviteResult::kPGId;
        const std::size_t invites = CountOf(kInvite);
        const std::size_t answers = SecondCount(kAnswer);
        display.MoveMouse(kLeft + 700, kTop + 150);
        ASSERT_TRUE(display.Key("g"));
        ASSERT_TRUE(WaitForScreen("aria-guild",
                                  [](const ScreenDump& screen) { return GuildRowPixels(screen, 0, kOnlineColor) > 30; })
                        .Shown())
            << "Aria's guild window" << Log();
        TypeInto(kGuildLeft + 12 + 74, kGuildRowTop - 38 + 154 + 11, "Wren");
        ASSERT_TRUE(PressUntilHeard(kGuildLeft + 164 + 42, kGuildRowTop - 38 + 154 + 11, kInvite, invites)) << Log();
        EXPECT_EQ(NameAt(SentTo(*server, kInvite).back().bytes, 4), "Wren");
        ASSERT_TRUE(WaitForSecondScreen("wren-invited",
                                        [](const ScreenDump& screen) {
                                            return CountIn(screen, 512 - 160, 384 - 160 - 54, 512 + 160, 384 - 160 + 54,
                                                           kPanelColor, 12) > 15000;
                                        }))
            << "the invitation on Wren's screen" << SecondLog();
        ASSERT_TRUE(SecondPressUntilHeard(kAcceptX, kAcceptY, kAnswer, answers)) << SecondLog();
        EXPECT_EQ(SentTo(*secondServer, kAnswer).back().bytes,
                  ByteBuffer({0x9F, 0x05, 0, 0, 101, 0, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0}))
            << "Aria's key, the Meadow Wardens and yes";
        ASSERT_TRUE(WaitUntil([&] {
            const std::lock_guard lock(serverLock);
            return sample::IsGuildMember(secondZone->State());
        })) << "Wren of the Meadow Wardens";
        display.MoveMouse(kLeft + 700, kTop + 150);
        ASSERT_TRUE(display.Key("g"));
        ASSERT_TRUE(WaitForScreen("aria-guild-closed",
                                  [](const ScreenDump& screen) { return GuildRowPixels(screen, 0, kOnlineColor) < 5; })
                        .Shown())
            << Log();
    }

    /// Wren says "!guildhouse": his client asks for his guild's house, and he stands in it. His screen shows its panel,
    /// no ground on the minimap, and Aria's party frame above the action bar, clear of the panel, in a window of the
    /// width given.
    void WrenIntoTheGuildHouse(const char* name)
    {
        constexpr int kVisit = PG_GuildHouses_CtoL_VisitHouseRequest::kPGId;
        ASSERT_TRUE(SecondSayUntilSent("!guildhouse", kVisit)) << SecondLog();
        EXPECT_EQ(RecordOf<PG_GuildHouses_CtoL_VisitHouseRequest>(SentTo(*secondServer, kVisit).back().bytes).value, 10)
            << "the Meadow Wardens' house";
        ASSERT_TRUE(WaitUntil([&] {
            const std::lock_guard lock(serverLock);
            return secondZone->State().guildHouse.inside && secondZone->State().arrivedMs.has_value();
        })) << "Wren in the guild house";
        ASSERT_NO_FATAL_FAILURE(WrenSeesTheHouseWithTheParty(1024, name));
    }

    void WrenSeesTheHouseWithTheParty(int width, const char* name)
    {
        const auto inside = [width](const ScreenDump& screen) {
            return PanelIn(screen, kGuildHousePanel) > 25000 && MinimapGround(screen) < 500 &&
                   PartyFrameAside(screen, width);
        };
        const auto shown = WaitForSecondScreen(name, inside);
        KeepBothPictures(name);
        ASSERT_TRUE(shown) << "the guild house's panel and Aria's frame clear of it at " << width << SecondLog();
    }

    void WrenBackInTheMeadow()
    {
        ASSERT_TRUE(WaitUntil([&] {
            const std::lock_guard lock(serverLock);
            const sample::ZoneState& his = secondZone->State();
            return !his.guildHouse.inside && his.arrivedMs.has_value() && !sample::IsGuildMember(his);
        })) << "Wren back in the meadow, of no guild";
    }

    /// Wren's zone has shown him out of the guild house to where he stood in the meadow, and sent him the line that
    /// says why, for the `times`th time. His screen shows the meadow: its map on the minimap, the house's panel gone,
    /// a new system line in his chat, and Aria's frame with her health below his own again.
    void WrenShownOut(const ScreenDump& before, long times, const char* name)
    {
        ASSERT_NO_FATAL_FAILURE(WrenBackInTheMeadow());
        ASSERT_TRUE(WaitUntil([&] {
            const std::lock_guard lock(serverLock);
            return LinesSent(*secondServer, kShownOutLine) >= times;
        })) << "the shown-out line sent to Wren";
        {
            const std::lock_guard lock(serverLock);
            EXPECT_EQ(LinesSent(*secondServer, kShownOutLine), times);
        }
        const auto out = [&before](const ScreenDump& screen) {
            return MinimapGround(screen) > 2000 && PanelIn(screen, kBelowTheParty) < 2000 &&
                   std::abs(PartyHealthWidth(screen) - kPartyBarWidth) <= 6 && ToldSince(before, screen);
        };
        const auto shown = WaitForSecondScreen(name, out);
        KeepBothPictures(name);
        ASSERT_TRUE(shown) << "the meadow on Wren's screen" << SecondLog();
    }

    /// Whether the speak frame shows its first option, the mailbox's.
    static bool MailboxOptionShown(const ScreenDump& screen)
    {
        constexpr std::uint32_t kOptionTextColor = 0xF8EBCB;
        return CountIn(screen, kSpeakRowX - 130, SpeakRowY(1) - 10, kSpeakRowX + 130, SpeakRowY(1) + 10,
                       kOptionTextColor, 30) > 20;
    }

    /// Aria walks up beside the mailbox, right clicks it and chooses its speak frame's option once the frame shows it,
    /// until her window asks for her mails.
    bool AriaOpensHerMailbox()
    {
        constexpr int kSpeakToScriptNpc = 565;
        constexpr int kChoiceOption = 567;
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!RightClickBeside(ZoneScript::kMailboxGItemId, kMailboxColor, kSpeakToScriptNpc,
                                  CountOf(kSpeakToScriptNpc), "aria-mailbox"))
                continue;
            const auto frame = WaitForScreen("aria-mailbox-talk", MailboxOptionShown);
            if (frame.has_value() && MailboxOptionShown(*frame) &&
                PressUntilHeard(kSpeakRowX, SpeakRowY(1), kChoiceOption, CountOf(kChoiceOption)) &&
                Received(PG_Mail_CtoL_OpenMailbox::kPGId))
                return true;
        }
        return false;
    }

    /// Wren, who came into the world on the mailbox's far side, walks back until it stands ahead of him and to his
    /// side, right clicks it where his screen shows it and chooses its speak frame's option, until his window asks
    /// for his mails.
    bool WrenOpensHisMailbox()
    {
        constexpr int kSpeakToScriptNpc = 565;
        constexpr int kChoiceOption = 567;
        constexpr float kBefore = 26.0f;
        secondDisplay.MoveMouse(kLeft + 512, kTop + 200);
        secondDisplay.KeyDown("s");
        const bool back = WaitUntil([&] {
            const std::lock_guard lock(serverLock);
            const sample::ZoneUnit* box = secondZone->FindUnit(ZoneScript::kMailboxGItemId);
            return box && secondZone->Player().x >= box->x + kBefore;
        });
        secondDisplay.KeyUp("s");
        platform::SleepMs(1500);
        if (!back)
            return false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            const std::size_t talks = SecondCount(kSpeakToScriptNpc);
            if (!SecondRightClickOnColourUntil(kMailboxColor, kSpeakToScriptNpc, talks))
                continue;
            const auto frame = WaitForSecondScreen("wren-mailbox-talk", MailboxOptionShown);
            if (frame && SecondPressUntilHeard(kSpeakRowX, SpeakRowY(1), kChoiceOption, SecondCount(kChoiceOption)) &&
                WaitUntil([&] { return SecondCount(PG_Mail_CtoL_OpenMailbox::kPGId) > 0; })) {
                // Off the option's place, where the inbox's rows come, whose light the pointer would turn on.
                secondDisplay.MoveMouse(kLeft + 700, kTop + 150);
                return true;
            }
        }
        return false;
    }

    /// Right clicks the middle of what Wren's view shows in a colour, the pointer resting longer before each try,
    /// until his zone has had more than `before` packets of the id.
    bool SecondRightClickOnColourUntil(std::uint32_t rgb, int packetId, std::size_t before)
    {
        constexpr int kTolerance = 12;
        for (std::uint32_t restMs = 250; restMs <= 2000; restMs *= 2) {
            secondDisplay.MoveMouse(kLeft + 700, kTop + 150);
            const auto screen = WaitForSecondScreen(
                "wren-colour", [rgb](const ScreenDump& shown) { return MiddleOf(shown, rgb, kTolerance).has_value(); });
            const auto middle = screen ? MiddleOf(*screen, rgb, kTolerance) : std::nullopt;
            if (!middle)
                break;
            secondDisplay.MoveMouse(kLeft + middle->first, kTop + middle->second);
            platform::SleepMs(restMs);
            secondDisplay.Click(kLeft + middle->first, kTop + middle->second, 3);
            const std::uint32_t clicked = platform::TickMs();
            while (platform::TickMs() - clicked < 1500) {
                if (SecondCount(packetId) > before) {
                    secondDisplay.MoveMouse(kLeft + 700, kTop + 150);
                    return true;
                }
                platform::SleepMs(50);
            }
        }
        secondDisplay.MoveMouse(kLeft + 700, kTop + 150);
        KeepBothPictures("failed-wren-colour");
        return SecondCount(packetId) > before;
    }

    /// Whether a line of the mailbox's window on a screen reads as the first of the texts, in the interface's font.
    ::testing::AssertionResult Reads(const ScreenDump& screen, const Box& box, std::uint32_t rgb,
                                     const std::vector<std::string>& texts) const
    {
        constexpr int kWorldFontHeight = 13;
        const ScreenText text(folder.Path(std::string(sample::install::kFontFile)), kWorldFontHeight, kLeft, kTop);
        if (!text.Ok())
            return ::testing::AssertionFailure() << "no font";
        const TextReading reading = text.Read(screen, box.left, box.top, box.right, box.bottom, rgb, texts);
        if (reading.ReadsFirst())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << reading.Describe(texts);
    }

    std::int32_t MoneyOf(const ZoneScript& of)
    {
        const std::lock_guard lock(serverLock);
        return of.State().items.money;
    }

    static constexpr std::string_view kShownOutLine =
        "You are no longer of the Meadow Wardens, and are shown out of their house.";

    VirtualDisplay secondDisplay{900 + int(platform::CurrentProcessId() % 600)};
    TempFolder secondFolder;
    std::optional<sample::ScriptedServer> secondServer;
    std::optional<ZoneScript> secondZone;
    std::optional<platform::ProcessId> secondProcess;
};

TEST_F(TwoPlayers, PartyAndWhisperBetweenTwoClients)
{
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld());

    // Aria puts Wren on her friends list: her client asks the zone who "Wren" is and sets the entry after Alda's; the
    // zone says that he is on line, which her list reads ten seconds later, while the two play on.
    ASSERT_TRUE(SayUntilSent("/friend Wren", PG_FriendList_CtoL_SetFriendEntry::kPGId)) << Log();
    const auto added = SentTo(*server, PG_FriendList_CtoL_SetFriendEntry::kPGId);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].serverId, ZoneScript::kZoneServerId);
    ASSERT_EQ(added[0].bytes.size(), sizeof(PG_FriendList_CtoL_SetFriendEntry));
    EXPECT_EQ(WordOf(added[0].bytes, 4), 0) << "the friends list";
    EXPECT_EQ(WordOf(added[0].bytes, 8), 1) << "the place after Alda's";
    EXPECT_EQ(WordOf(added[0].bytes, 12), 501) << "Wren's key";
    EXPECT_EQ(NameAt(added[0].bytes, 16), "Wren");

    // Aria invites Wren: her request goes to her chat server, and Wren's dialog asks; Accept goes to his.
    ASSERT_TRUE(SayUntilSent("/invite Wren", PG_Party_CtoL_Invite::kPGId)) << Log();
    const auto invites = SentTo(*server, PG_Party_CtoL_Invite::kPGId);
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites[0].serverId, ZoneScript::kChatServerId);
    EXPECT_EQ(NameAt(invites[0].bytes, 4), "Wren");
    ASSERT_TRUE(SecondPressUntilHeard(kAcceptX, kAcceptY, PG_Party_CtoL_JoinParty::kPGId, 0))
        << "Wren's invitation dialog" << SecondLog();
    const auto joins = SentTo(*secondServer, PG_Party_CtoL_JoinParty::kPGId);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].serverId, ZoneScript::kChatServerId);
    ASSERT_EQ(joins[0].bytes.size(), 68u);
    EXPECT_EQ(NameAt(joins[0].bytes, 4), "Aria") << "into Aria's party";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().social.partner, "Wren");
        EXPECT_TRUE(zone->State().social.playerLeads);
        EXPECT_EQ(secondZone->State().social.partner, "Aria");
    }

    // Each screen shows the other's bar as its first party member, whole.
    const auto full = [](const ScreenDump& screen) { return std::abs(PartyHealthWidth(screen) - kPartyBarWidth) <= 6; };
    const auto ariaParty = WaitForScreen("aria-party", full);
    ASSERT_TRUE(ariaParty.Shown());
    EXPECT_NEAR(PartyHealthWidth(*ariaParty), kPartyBarWidth, 6) << "Wren's bar on Aria's screen";
    const auto wrenParty = WaitForSecondScreen("wren-party", full);
    ASSERT_TRUE(wrenParty) << "Aria's bar on Wren's screen" << SecondLog();

    // Aria whispers to Wren: the whisper goes to her zone, and shows in both chat logs, hers as what she said.
    const int ariaBefore = WhisperPixels(*ariaParty);
    const int wrenBefore = WhisperPixels(*wrenParty);
    ASSERT_TRUE(SayUntilSent("/w Wren Meet me by the lake", PG_Talk_Whisper::kPGId));
    const auto whispers = SentTo(*server, PG_Talk_Whisper::kPGId);
    ASSERT_EQ(whispers.size(), 1u);
    EXPECT_EQ(whispers[0].serverId, ZoneScript::kZoneServerId);
    ASSERT_EQ(whispers[0].bytes.size(), sizeof(PG_Talk_Whisper));
    EXPECT_EQ(NameAt(whispers[0].bytes, offsetof(PG_Talk_Whisper, targetName)), "Wren");
    EXPECT_EQ(NameAt(whispers[0].bytes, offsetof(PG_Talk_Whisper, text)), "Meet me by the lake");
    const auto wrenHeard = WaitForSecondScreen(
        "wren-whispered", [&](const ScreenDump& screen) { return WhisperPixels(screen) > wrenBefore + 60; });
    ASSERT_TRUE(wrenHeard) << "the whisper in Wren's chat";
    const auto ariaSaid = WaitForScreen(
        "aria-whispered", [&](const ScreenDump& screen) { return WhisperPixels(screen) > ariaBefore + 60; });
    ASSERT_TRUE(ariaSaid.Shown());
    EXPECT_GT(WhisperPixels(*ariaSaid), ariaBefore + 60) << "what Aria whispered, in her chat";

    // And Wren answers her.
    const int ariaHeardBefore = WhisperPixels(*ariaSaid);
    ASSERT_TRUE(SecondSayUntilSent("/w Aria On my way", PG_Talk_Whisper::kPGId));
    const auto answers = SentTo(*secondServer, PG_Talk_Whisper::kPGId);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(NameAt(answers[0].bytes, offsetof(PG_Talk_Whisper, targetName)), "Aria");
    const auto ariaHeard = WaitForScreen(
        "aria-answered", [&](const ScreenDump& screen) { return WhisperPixels(screen) > ariaHeardBefore + 60; });
    ASSERT_TRUE(ariaHeard.Shown());
    EXPECT_GT(WhisperPixels(*ariaHeard), ariaHeardBefore + 60) << "Wren's answer in Aria's chat";
    KeepBothPictures("two-players");

    // Aria leaves: the party of two ends on both screens.
    ASSERT_TRUE(SayUntilSent("/leave", PG_Party_CtoL_KickMember::kPGId));
    const auto leaves = SentTo(*server, PG_Party_CtoL_KickMember::kPGId);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].serverId, ZoneScript::kChatServerId);
    EXPECT_EQ(NameAt(leaves[0].bytes, 4), "Aria");
    const auto gone = [](const ScreenDump& screen) { return PartyHealthWidth(screen) == 0; };
    const auto ariaLeft = WaitForScreen("aria-left", gone);
    ASSERT_TRUE(ariaLeft.Shown());
    EXPECT_EQ(PartyHealthWidth(*ariaLeft), 0) << "Wren's bar goes from Aria's screen";
    ASSERT_TRUE(WaitForSecondScreen("wren-left", gone)) << "and Aria's from Wren's";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().social.partyId, 0);
        EXPECT_EQ(secondZone->State().social.partyId, 0);
    }

    // Wren asks to join Aria's party: his request goes to her through his chat server, her screen asks, and her
    // answer goes back to him the same way; his client then joins her party, which she leads.
    const std::size_t ariaRelays = CountOf(PG_Channel_CtoL_CliToCliMessage::kPGId);
    ASSERT_TRUE(SecondSayUntilSent("/join Aria", PG_Channel_CtoL_CliToCliMessage::kPGId)) << SecondLog();
    const auto asks = SentTo(*secondServer, PG_Channel_CtoL_CliToCliMessage::kPGId);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].serverId, ZoneScript::kChatServerId);
    constexpr std::size_t kMessage = offsetof(PG_Channel_CtoL_CliToCliMessage, message);
    const auto messageSize = [](const ByteBuffer& bytes) {
        std::uint16_t size = 0;
        std::memcpy(&size, bytes.data() + offsetof(PG_Channel_CtoL_CliToCliMessage, messageSize), sizeof size);
        return size;
    };
    EXPECT_EQ(NameAt(asks[0].bytes, 4), "Aria") << "to Aria";
    EXPECT_EQ(messageSize(asks[0].bytes), sizeof(CliToCli_AskJoinParty));
    EXPECT_EQ(WordOf(asks[0].bytes, kMessage), kCliToCliAskJoinParty);
    EXPECT_EQ(NameAt(asks[0].bytes, kMessage + offsetof(CliToCli_AskJoinParty, askerName)), "Wren") << "from Wren";
    ASSERT_TRUE(PressUntilHeard(kAcceptX, kAcceptY, PG_Channel_CtoL_CliToCliMessage::kPGId, ariaRelays))
        << "Aria's dialog of Wren's request" << Log();
    const auto answered = SentTo(*server, PG_Channel_CtoL_CliToCliMessage::kPGId);
    ASSERT_EQ(answered.size(), ariaRelays + 1);
    const ByteBuffer& answer = answered.back().bytes;
    EXPECT_EQ(answered.back().serverId, ZoneScript::kChatServerId);
    EXPECT_EQ(NameAt(answer, 4), "Wren") << "back to Wren";
    EXPECT_EQ(messageSize(answer), sizeof(CliToCli_AskJoinPartyResult));
    EXPECT_EQ(WordOf(answer, kMessage), kCliToCliAskJoinPartyResult);
    EXPECT_EQ(NameAt(answer, kMessage + offsetof(CliToCli_AskJoinPartyResult, answererName)), "Aria");
    EXPECT_EQ(answer[kMessage + offsetof(CliToCli_AskJoinPartyResult, accepted)], 1) << "taken in";
    ASSERT_TRUE(WaitUntil([&] { return SecondCount(PG_Party_CtoL_JoinParty::kPGId) > 1; })) << SecondLog();
    const auto joined = SentTo(*secondServer, PG_Party_CtoL_JoinParty::kPGId);
    EXPECT_EQ(joined.back().serverId, ZoneScript::kChatServerId);
    EXPECT_EQ(NameAt(joined.back().bytes, 4), "Aria") << "into Aria's party";
    ASSERT_TRUE(WaitForScreen("aria-joined", full).Shown()) << "Wren's bar on Aria's screen again";
    ASSERT_TRUE(WaitForSecondScreen("wren-joined", full)) << "Aria's bar on Wren's screen again" << SecondLog();
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().social.partner, "Wren");
        EXPECT_TRUE(zone->State().social.playerLeads) << "Aria leads the party that Wren joined";
        EXPECT_EQ(secondZone->State().social.partner, "Aria");
    }

    // Aria's friends list (O): Alda and Wren, both on line by now. Her client handed Wren's entry back to the zone
    // when it read his note.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("o"));
    const auto friendsOnline = WaitForScreen("aria-friends", [](const ScreenDump& screen) {
        return FriendRowPixels(screen, 0, kOnlineColor) > 30 && FriendRowPixels(screen, 1, kOnlineColor) > 30;
    });
    ASSERT_TRUE(friendsOnline.Shown()) << Log();
    EXPECT_GT(FriendRowPixels(*friendsOnline, 1, kOnlineColor), 30) << "Wren, on line";
    EXPECT_LT(FriendRowPixels(*friendsOnline, 1, kOfflineColor), 10);
    const auto updates = SentTo(*server, PG_FriendList_CtoL_UpdateFriendEntry::kPGId);
    EXPECT_EQ(std::ranges::count_if(updates,
                                    [](const sample::GamePacket& update) {
                                        return WordOf(update.bytes, 8) == 501 && NameAt(update.bytes, 12) == "Wren";
                                    }),
              1)
        << "Wren's entry, once";

    // Aria, who leads the Meadow Wardens, invites Wren into them: his screen asks, and he accepts. Her roster (G)
    // then lists him after Alda, on line.
    ASSERT_TRUE(SayUntilSent("/guildinvite Wren", 1437)) << Log();
    const auto guildInvites = SentTo(*server, 1437);
    ASSERT_EQ(guildInvites.size(), 1u);
    EXPECT_EQ(guildInvites[0].serverId, ZoneScript::kZoneServerId);
    EXPECT_EQ(NameAt(guildInvites[0].bytes, 4), "Wren");
    ASSERT_TRUE(SecondPressUntilHeard(kAcceptX, kAcceptY, 1439, 0)) << "Wren's guild invitation dialog" << SecondLog();
    const auto guildAnswers = SentTo(*secondServer, 1439);
    ASSERT_EQ(guildAnswers.size(), 1u);
    EXPECT_EQ(guildAnswers[0].serverId, ZoneScript::kZoneServerId);
    EXPECT_EQ(guildAnswers[0].bytes, ByteBuffer({0x9F, 0x05, 0, 0, 101, 0, 0, 0, 10, 0, 0, 0, 1, 0, 0, 0}))
        << "Aria's key, her guild and yes";
    ASSERT_TRUE(display.Key("g"));
    const auto roster = WaitForScreen(
        "aria-guild", [](const ScreenDump& screen) { return GuildRowPixels(screen, 2, kOnlineColor) > 30; });
    ASSERT_TRUE(roster.Shown()) << Log();
    EXPECT_GT(GuildRowPixels(*roster, 0, kOnlineColor), 30) << "Aria";
    EXPECT_GT(GuildRowPixels(*roster, 1, kOnlineColor), 30) << "Alda";
    EXPECT_GT(GuildRowPixels(*roster, 2, kOnlineColor), 30) << "Wren, on line";
    // Wren's own roster (G) is the guild he joined, at once: his client took the guild from the join and asked for
    // its members, Aria leading, Wren and Alda, all on line.
    const auto wrenAsked = SentTo(*secondServer, 1428);
    ASSERT_FALSE(wrenAsked.empty()) << SecondLog();
    EXPECT_EQ(wrenAsked.back().bytes, ByteBuffer({0x94, 0x05, 0, 0, 10, 0, 0, 0})) << "the Meadow Wardens' roster";
    secondDisplay.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(secondDisplay.Key("g"));
    const auto wrenRoster = WaitForSecondScreen(
        "wren-guild", [](const ScreenDump& screen) { return GuildRowPixels(screen, 2, kOnlineColor) > 30; });
    ASSERT_TRUE(wrenRoster) << SecondLog();
    EXPECT_GT(GuildRowPixels(*wrenRoster, 0, kOnlineColor), 30) << "Aria";
    EXPECT_GT(GuildRowPixels(*wrenRoster, 1, kOnlineColor), 30) << "Wren";
    KeepBothPictures("two-players-joined");

    // Wren logs out: the party ends on Aria's screen, and her list shows him off line once the news is read; Alda
    // stays on line.
    ASSERT_TRUE(SecondSayUntilSent("/logout", 466));
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return !secondZone->IsInWorld();
    })) << "Wren leaves the world";
    const auto alone = WaitForScreen("aria-alone", gone);
    ASSERT_TRUE(alone.Shown());
    EXPECT_EQ(PartyHealthWidth(*alone), 0) << "Wren's bar goes with his logout";
    const auto offline = WaitForScreen(
        "aria-friend-offline", [](const ScreenDump& screen) { return FriendRowPixels(screen, 1, kOfflineColor) > 30; });
    ASSERT_TRUE(offline.Shown());
    EXPECT_GT(FriendRowPixels(*offline, 1, kOfflineColor), 30) << "Wren, off line";
    EXPECT_LT(FriendRowPixels(*offline, 1, kOnlineColor), 10);
    EXPECT_GT(FriendRowPixels(*offline, 0, kOnlineColor), 30) << "Alda, still on line";
    KeepBothPictures("two-players-friend-offline");
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().social.partyId, 0);
    }

    // Asked into a party now, Wren is off line: the invitation goes nowhere, and Aria's chat says why.
    const auto beforeInvite = Screen("aria-before-invite");
    ASSERT_TRUE(beforeInvite);
    ASSERT_TRUE(SayUntilSent("/invite Wren", PG_Party_CtoL_Invite::kPGId)) << Log();
    const auto notOnLine = WaitForScreen("aria-wren-not-on-line",
                                         [&](const ScreenDump& screen) { return ToldSince(*beforeInvite, screen); });
    KeepPicture("aria-wren-not-on-line");
    ASSERT_TRUE(notOnLine.has_value() && ToldSince(*beforeInvite, *notOnLine))
        << "\"Wren is not on line.\" in Aria's chat";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().social.partyId, 0) << "no party made";
    }
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
    EXPECT_EQ(SecondLog().find("LUA ERROR"), std::string::npos) << SecondLog();
}

TEST_F(TwoPlayers, EachSeesTheOtherMoveHearsTheOtherTradesAndDuels)
{
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld());
    const std::int32_t wren = secondZone->Player().gItemId;

    // The two form a party, as the other play does.
    ASSERT_NO_FATAL_FAILURE(FormTheParty());

    // What Wren says shows in Aria's chat, and her party line in his.
    const auto ariaQuiet = Screen("aria-quiet");
    ASSERT_TRUE(ariaQuiet);
    const int ariaSaid = ChatPixels(*ariaQuiet, kSayColor);
    ASSERT_TRUE(SecondSayUntilSent("Hello there", PG_Talk_RangeTalk::kPGId));
    ASSERT_TRUE(WaitForScreen("aria-heard",
                              [&](const ScreenDump& screen) { return ChatPixels(screen, kSayColor) > ariaSaid + 60; })
                    .Shown())
        << "Wren's line in Aria's chat";
    const auto wrenQuiet = SecondScreen("wren-quiet");
    ASSERT_TRUE(wrenQuiet);
    const int wrenParty = ChatPixels(*wrenQuiet, kPartyColor);
    ASSERT_TRUE(SayUntilSent("/p Stay close", PG_Talk_ChannelTalk::kPGId)) << Log();
    ASSERT_TRUE(WaitForSecondScreen(
        "wren-heard", [&](const ScreenDump& screen) { return ChatPixels(screen, kPartyColor) > wrenParty + 60; }))
        << "Aria's party line in Wren's chat" << SecondLog();
    KeepBothPictures("two-players-talk");

    // Aria asks Wren to trade by his name, and he agrees: both trade windows open. She offers her sword, he forty
    // gold; both get ready and trade, and the sword and the gold change hands.
    ASSERT_TRUE(SayUntilSent("/trade Wren", PG_Trade_CtoL_TradeRequest::kPGId)) << Log();
    EXPECT_EQ(WordOf(SentTo(*server, PG_Trade_CtoL_TradeRequest::kPGId)[0].bytes, 4), wren);
    ASSERT_TRUE(SecondPressUntilHeard(kAcceptX, kAcceptY, PG_Trade_CtoL_TradeRequestReply::kPGId, 0)) << SecondLog();
    const auto tradeOpen = [](const ScreenDump& screen) {
        return CountIn(screen, kTradeLeft, kTradeTop, kTradeLeft + 392, kTradeTop + 280, kPanelColor, 12) > 50000;
    };
    ASSERT_TRUE(WaitForScreen("aria-trade", tradeOpen).Shown()) << Log();
    ASSERT_TRUE(WaitForSecondScreen("wren-trade", tradeOpen)) << SecondLog();
    ASSERT_TRUE(MoveFromBag(2, TradePlaceX(false, 1), kTradePlaceY, kSwordColor)) << "the sword offered" << Log();
    ASSERT_TRUE(WaitForSecondScreen("wren-sees-sword", [](const ScreenDump& screen) {
        return ColorAround(screen, TradePlaceX(true, 1), kTradePlaceY, kSwordColor) > 20;
    })) << "Aria's sword in Wren's window";
    secondDisplay.MoveMouse(kLeft + kTradeGoldX, kTop + kTradeGoldY);
    platform::SleepMs(250);
    secondDisplay.Click(kLeft + kTradeGoldX, kTop + kTradeGoldY);
    platform::SleepMs(250);
    ASSERT_TRUE(secondDisplay.Type("40"));
    ASSERT_TRUE(secondDisplay.Key("Return"));
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return secondZone->State().playerTrade.money == 40;
    })) << "Wren's gold offered"
        << SecondLog();
    ASSERT_TRUE(PressUntilHeard(kTradeAcceptX, kTradeAcceptY, PG_Trade_CtoL_TradeReady::kPGId, 0)) << "Aria ready";
    ASSERT_TRUE(SecondPressUntilHeard(kTradeAcceptX, kTradeAcceptY, PG_Trade_CtoL_TradeReady::kPGId, 0))
        << "Wren ready";
    ASSERT_TRUE(PressUntilHeard(kTradeAcceptX, kTradeAcceptY, PG_Trade_CtoL_TradeAccept::kPGId, 0)) << "Aria trades";
    ASSERT_TRUE(SecondPressUntilHeard(kTradeAcceptX, kTradeAcceptY, PG_Trade_CtoL_TradeAccept::kPGId, 0))
        << "Wren trades";
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return zone->State().playerTrade.done == 1 && secondZone->State().playerTrade.done == 1;
    })) << "the trade made";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().items.money, 250 + 40);
        EXPECT_EQ(secondZone->State().items.money, 250 - 40);
        EXPECT_EQ(zone->State().items.body[62].ObjID, 0) << "the sword left Aria's bag";
        EXPECT_TRUE(std::ranges::any_of(secondZone->State().items.body, [](const ItemFieldStruct& item) {
            return item.ObjID == id::kShortSword;
        })) << "and came into Wren's";
    }
    ASSERT_TRUE(WaitForScreen("aria-traded", [&](const ScreenDump& screen) { return !tradeOpen(screen); }).Shown());
    ASSERT_TRUE(WaitForSecondScreen("wren-traded", [&](const ScreenDump& screen) { return !tradeOpen(screen); }));
    KeepBothPictures("two-players-traded");

    // Aria challenges Wren by his name; he accepts, and once the count is over both screens show the duel fought.
    // She gives it up, and the sign goes from both: neither is the other's foe any more.
    ASSERT_TRUE(SayUntilSent("/duel Wren", PG_PK_CtoL_Invite::kPGId)) << Log();
    EXPECT_EQ(WordOf(SentTo(*server, PG_PK_CtoL_Invite::kPGId)[0].bytes, 4), wren);
    ASSERT_TRUE(SecondPressUntilHeard(kAcceptX, kAcceptY, PG_PK_CtoL_Accept::kPGId, 0)) << SecondLog();
    const auto sign = [](const ScreenDump& screen) {
        return CountIn(screen, kDuelSignX - 110, kDuelSignY - 12, kDuelSignX, kDuelSignY + 12, kDuelSignColor, 40) > 20;
    };
    ASSERT_TRUE(WaitForScreen("aria-duel", sign).Shown()) << Log();
    ASSERT_TRUE(WaitForSecondScreen("wren-duel", sign)) << SecondLog();
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return zone->State().duel.phase == sample::ZoneDuel::Phase::Fighting &&
               secondZone->State().duel.phase == sample::ZoneDuel::Phase::Fighting;
    })) << "the duel fought on both sides";
    EXPECT_EQ(zone->State().duel.opponent, wren);
    KeepBothPictures("two-players-duel");
    ASSERT_TRUE(PressUntilHeard(kGiveUpX, kDuelSignY, PG_PK_CtoL_Cancel::kPGId, 0)) << "Aria gives up" << Log();
    ASSERT_TRUE(WaitForScreen("aria-duel-over", [&](const ScreenDump& screen) { return !sign(screen); }).Shown());
    ASSERT_TRUE(WaitForSecondScreen("wren-duel-over", [&](const ScreenDump& screen) { return !sign(screen); }));

    // The trade opened both bags, which cover the view to the right: they close.
    const auto bagShown = [](const ScreenDump& screen) {
        return CountIn(screen, kBagLeft, kBagTop, kBagLeft + 266, kBagTop + 330, kPanelColor, 12) > 30000;
    };
    ASSERT_TRUE(ClickUntilShown(kBagCloseX, kBagCloseY, "bag-closed",
                                [&](const ScreenDump& screen) { return !bagShown(screen); }));
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto wrenBag = SecondScreen("wren-bag");
        if (!wrenBag || !bagShown(*wrenBag))
            break;
        secondDisplay.MoveMouse(kLeft + kBagCloseX, kTop + kBagCloseY);
        platform::SleepMs(250);
        secondDisplay.Click(kLeft + kBagCloseX, kTop + kBagCloseY);
        platform::SleepMs(1000);
    }
    ASSERT_TRUE(WaitForSecondScreen("wren-bag-closed", [&](const ScreenDump& screen) { return !bagShown(screen); }));

    // Wren walks towards the lake and comes into Aria's view, then steps sideways towards her: his bar moves on her
    // screen with him. Then Aria walks on past him into the water, in his view, and steps aside towards his line,
    // swimming.
    const auto hold = &TwoPlayers::Hold;
    const auto seenMove = [&](const char* name, const std::function<std::optional<ScreenDump>(const char*)>& look,
                              const VirtualDisplay& keys, std::uint32_t forwardMs, const char* side,
                              std::uint32_t sideMs) {
        const auto before = look((std::string(name) + "-before").c_str());
        ASSERT_TRUE(before);
        const std::vector<Box> still = PlayerBars(*before);
        hold(keys, "w", forwardMs);
        const auto came = look((std::string(name) + "-came").c_str());
        ASSERT_TRUE(came);
        const auto arrived = NewBar(still, PlayerBars(*came));
        KeepBothPictures(std::string("two-players-") + name + "-came");
        ASSERT_TRUE(arrived) << name << ": the bar in the other's view";
        EXPECT_TRUE(FigureInTheOpen(*came, *arrived)) << name << ": the figure under the bar, in the other's view";
        hold(keys, side, sideMs);
        const auto went = look((std::string(name) + "-went").c_str());
        ASSERT_TRUE(went);
        const auto moved = NewBar(still, PlayerBars(*went));
        KeepBothPictures(std::string("two-players-") + name + "-went");
        ASSERT_TRUE(moved) << name << ": the bar, stepped aside";
        EXPECT_GT(std::abs(moved->CentreX() - arrived->CentreX()), 10) << name << ": the bar moved with its player";
        EXPECT_TRUE(FigureInTheOpen(*went, *moved)) << name << ": the figure under the bar, stepped aside";
    };
    // Each step aside is short: it takes the one who steps towards the other's own figure in the other's view, and a
    // longer one, on a slow machine, carried him behind it, where his figure can't be told from the other's.
    seenMove(
        "wren", [&](const char* name) { return Screen(name); }, secondDisplay, 1200, "a", 350);
    // Aria steps first to the side where Wren arrived, so that she walks on to the right of his line, clear of his
    // own figure and of the chat log at the left of his screen, and then a little towards his line.
    hold(display, "d", 800);
    const auto wrenAlone = SecondScreen("wren-alone");
    ASSERT_TRUE(wrenAlone);
    const std::vector<Box> withoutAria = PlayerBars(*wrenAlone);
    seenMove(
        "aria", [&](const char* name) { return SecondScreen(name); }, display, 2200, "a", 150);

    // She runs a step aside, then walks one back: the zone has her go further in the run than in the walk, in the
    // same time, and each time her figure comes to rest on his screen where she stopped, and stays there. The walk
    // is long enough to move her bar by more than the few pixels its rest is allowed to waver.
    const auto ariaZ = [&] {
        const std::lock_guard lock(serverLock);
        return zone->Player().z;
    };
    const auto restsOnWrensScreen = [&](const char* name) -> std::optional<Box> {
        std::optional<Box> last;
        const auto still = WaitForSecondScreen(name, [&](const ScreenDump& screen) {
            const auto bar = NewBar(withoutAria, PlayerBars(screen));
            const bool same = bar && last && std::abs(bar->CentreX() - last->CentreX()) <= 1 &&
                              std::abs(bar->top - last->top) <= 1 && FigureInTheOpen(screen, *bar);
            last = bar;
            return same;
        });
        KeepBothPictures(std::string("two-players-") + name);
        if (!still)
            return std::nullopt;
        platform::SleepMs(1500);
        const auto later = SecondScreen(name);
        const auto bar = later ? NewBar(withoutAria, PlayerBars(*later)) : std::nullopt;
        EXPECT_TRUE(bar && std::abs(bar->CentreX() - last->CentreX()) <= 2 && std::abs(bar->top - last->top) <= 2)
            << name << ": her bar stays where it came to rest";
        return last;
    };
    const auto beforeRun = restsOnWrensScreen("aria-before-run");
    ASSERT_TRUE(beforeRun) << "Aria at rest in Wren's view";
    const float runFrom = ariaZ();
    hold(display, "d", 700);
    const float ran = std::abs(ariaZ() - runFrom);
    const auto afterRun = restsOnWrensScreen("aria-ran");
    ASSERT_TRUE(afterRun) << "Aria at rest after her run";
    ASSERT_TRUE(display.Key("KP_Multiply")) << "the walk and run key";
    const float walkFrom = ariaZ();
    hold(display, "a", 700);
    const float walked = std::abs(ariaZ() - walkFrom);
    ASSERT_TRUE(display.Key("KP_Multiply"));
    const auto afterWalk = restsOnWrensScreen("aria-walked");
    ASSERT_TRUE(afterWalk) << "Aria at rest after her walk";
    EXPECT_GT(walked, 2.0f) << "she walked";
    EXPECT_GT(ran, walked * 1.5f) << "she ran further than she walked in the same time";
    EXPECT_GT(afterRun->CentreX() - beforeRun->CentreX(), 10) << "her run moved her figure to his right";
    EXPECT_GT(afterRun->CentreX() - afterWalk->CentreX(), 3) << "and her walk back a little";

    // Wren walks back up the meadow until he stands beyond a trade's and a duel's reach of Aria, still in her party.
    // Asked to trade and then to duel, he is too far and is asked neither. Aria is told why each time: by her own
    // client's red line in the upper middle of the screen where it knows him too far, as for a trade, or else by the
    // zone's refusal in her chat, as for a duel, whose reach her client leaves to the zone.
    secondDisplay.MoveMouse(kLeft + 512, kTop + 200);
    secondDisplay.KeyDown("s");
    const bool apart = WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        const sample::ZoneUnit& aria = zone->Player();
        const sample::ZoneUnit& him = secondZone->Player();
        return std::hypot(aria.x - him.x, aria.z - him.z) > 170.0f;
    });
    secondDisplay.KeyUp("s");
    ASSERT_TRUE(apart) << "Wren far from Aria";
    const auto warned = [](const ScreenDump& screen) { return CountIn(screen, 202, 150, 822, 210, 0xFF4033, 40); };
    const auto refused = [&](const std::string& line, int packetId, const char* name) {
        platform::SleepMs(1500);
        const auto before = Screen(name);
        ASSERT_TRUE(before);
        const std::size_t sent = CountOf(packetId);
        Say(line);
        const auto toldWhy = [&](const ScreenDump& screen) {
            return warned(screen) > warned(*before) + 30 || ToldSince(*before, screen);
        };
        const auto told = WaitForScreen(name, toldWhy);
        KeepPicture(name);
        ASSERT_TRUE(told.has_value() && toldWhy(*told)) << line << ": Aria is told why";
        if (CountOf(packetId) > sent) {
            EXPECT_EQ(WordOf(SentTo(*server, packetId).back().bytes, 4), wren) << line << " asks for Wren";
        }
    };
    ASSERT_NO_FATAL_FAILURE(refused("/trade Wren", PG_Trade_CtoL_TradeRequest::kPGId, "aria-trade-too-far"));
    ASSERT_NO_FATAL_FAILURE(refused("/duel Wren", PG_PK_CtoL_Invite::kPGId, "aria-duel-too-far"));
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(secondZone->State().playerTrade.phase, sample::ZonePlayerTrade::Phase::None) << "Wren not asked";
        EXPECT_EQ(secondZone->State().duel.challengedBy, 0) << "Wren not challenged";
    }
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
    EXPECT_EQ(SecondLog().find("LUA ERROR"), std::string::npos) << SecondLog();
}

TEST_F(TwoPlayers, ADuelIsFoughtToItsEndByTheBlowsOfBoth)
{
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld());
    const std::int32_t aria = zone->Player().gItemId;
    const std::int32_t wren = secondZone->Player().gItemId;

    // In one party, as friends who spar are: a duel makes each the other's foe all the same. Aria challenges Wren,
    // who accepts; once the count is over, each may strike the other.
    ASSERT_NO_FATAL_FAILURE(FormTheParty());
    ASSERT_TRUE(SayUntilSent("/duel Wren", PG_PK_CtoL_Invite::kPGId)) << Log();
    ASSERT_TRUE(SecondPressUntilHeard(kAcceptX, kAcceptY, PG_PK_CtoL_Accept::kPGId, 0)) << SecondLog();
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return zone->State().duel.phase == sample::ZoneDuel::Phase::Fighting &&
               secondZone->State().duel.phase == sample::ZoneDuel::Phase::Fighting;
    })) << "the duel fought on both sides";
    KeepBothPictures("duel-begun");

    // Each targets the other with Tab, turning a little where the other stands outside the view, and strikes: Wren,
    // a mage, with Fireball (2) from afar, and Aria with her attack (1). Both go out as on a foe: Fireball is not
    // refused as aimed at no target for it, nor does the attack only walk Aria up to Wren.
    const auto strike = [&](bool second, std::int32_t opponent, const char* key, int packetId) {
        const VirtualDisplay& keys = second ? secondDisplay : display;
        const sample::ScriptedServer& to = second ? *secondServer : *server;
        const auto targeted = [&] {
            const auto changes = SentTo(to, PG_Other_CtoL_TargetChanged::kPGId);
            return !changes.empty() && WordOf(changes.back().bytes, 4) == opponent;
        };
        for (int attempt = 0; attempt < 16 && !targeted(); ++attempt) {
            keys.MoveMouse(kLeft + 512, kTop + 200);
            keys.Key("Tab");
            platform::SleepMs(700);
            if (!targeted()) {
                keys.KeyDown("e");
                platform::SleepMs(250);
                keys.KeyUp("e");
                platform::SleepMs(400);
            }
        }
        if (!targeted()) {
            KeepBothPictures("duel-not-targeted");
            const std::lock_guard lock(serverLock);
            for (const ZoneScript* each : {&*zone, &*secondZone})
                std::fprintf(stderr, "[play] %s at %.0f %.0f %.0f facing %.0f\n", each->State().player.name.c_str(),
                             each->State().player.x, each->State().player.y, each->State().player.z,
                             each->State().player.direction);
        }
        ASSERT_TRUE(targeted()) << (second ? "Wren" : "Aria") << " targets the other with Tab";
        ASSERT_TRUE(second ? SecondKeyUntilHeard(key, packetId) : KeyUntilHeard(key, packetId))
            << (second ? "Wren" : "Aria") << " strikes with " << key << (second ? SecondLog() : Log());
    };
    ASSERT_NO_FATAL_FAILURE(strike(true, aria, "2", PG_Magic_CtoL_BeginSpell::kPGId));
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return zone->State().player.hp < zone->State().player.maxHp;
    })) << "Wren's Fireball hurts Aria"
        << SecondLog();
    ASSERT_NO_FATAL_FAILURE(strike(false, wren, "1", 420));
    EXPECT_EQ(WordOf(SentTo(*server, 420).back().bytes, 4), wren);

    // The blows of both land: each loses health to the other, until one of them is beaten and both zones end the
    // duel with its result, without anyone giving up.
    bool bothStruck = false;
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        const sample::ZoneUnit& ariaSelf = zone->State().player;
        const sample::ZoneUnit& wrenSelf = secondZone->State().player;
        bothStruck = bothStruck || (ariaSelf.hp < ariaSelf.maxHp && wrenSelf.hp < wrenSelf.maxHp);
        return bothStruck && zone->State().duel.phase == sample::ZoneDuel::Phase::None &&
               secondZone->State().duel.phase == sample::ZoneDuel::Phase::None;
    })) << "both struck, and the duel over"
        << Log();
    EXPECT_TRUE(SentTo(*server, PG_PK_CtoL_Cancel::kPGId).empty()) << "Aria gave nothing up";
    EXPECT_TRUE(SentTo(*secondServer, PG_PK_CtoL_Cancel::kPGId).empty()) << "nor Wren";
    const auto sign = [](const ScreenDump& screen) {
        return CountIn(screen, kDuelSignX - 110, kDuelSignY - 12, kDuelSignX, kDuelSignY + 12, kDuelSignColor, 40) > 20;
    };
    ASSERT_TRUE(WaitForScreen("aria-duel-won", [&](const ScreenDump& screen) { return !sign(screen); }).Shown());
    ASSERT_TRUE(WaitForSecondScreen("wren-duel-won", [&](const ScreenDump& screen) { return !sign(screen); }));
    KeepBothPictures("two-players-duel-fought");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(TwoPlayers, FightTheWolfInAPartyAndRollForItsLoot)
{
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld());
    ASSERT_NO_FATAL_FAILURE(FormTheParty());

    // Both target the wolf with Tab and attack it with 1, side by side: each zone hears its own player's attack, and
    // the wolf falls in both worlds, to whichever blow came last.
    ASSERT_NO_FATAL_FAILURE(TabAndAttack(true));
    ASSERT_NO_FATAL_FAILURE(TabAndAttack(false));
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        const sample::ZoneUnit* mine = zone->FindUnit(ZoneScript::kFighterGItemId);
        const sample::ZoneUnit* theirs = secondZone->FindUnit(ZoneScript::kFighterGItemId);
        return mine && theirs && mine->dead && theirs->dead;
    })) << "the wolf falls for both";

    // The chat server hands its fang and its charm to both members to roll for: both screens show both roll frames.
    const auto both = [](const ScreenDump& screen) {
        return RollFrameOf(screen, kFangColor) != 0 && RollFrameOf(screen, kCharmColor) != 0;
    };
    ASSERT_TRUE(WaitForScreen("aria-rolls", both).Shown()) << Log();
    ASSERT_TRUE(WaitForSecondScreen("wren-rolls", both)) << SecondLog();
    KeepBothPictures("two-players-rolls");

    // Aria needs the fang, and Wren the charm; nothing is given while the other member has not rolled. Each lets
    // the other item's roll run out, which passes on it, and then each item goes to the one who needed it.
    ASSERT_TRUE(Roll(false, kFangColor, RollButton::Need)) << "Aria's need";
    ASSERT_TRUE(Roll(true, kCharmColor, RollButton::Need)) << "Wren's need" << SecondLog();
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().partyLoot.shares.size(), 2u) << "both wait for the other's roll";
    }
    ASSERT_TRUE(WaitForScreen("aria-fang-rolled",
                              [](const ScreenDump& screen) {
                                  return RollFrameOf(screen, kFangColor) == 0 && RollFrameOf(screen, kCharmColor) != 0;
                              })
                    .Shown())
        << "Aria's fang frame goes with her roll";
    const auto holds = [](const ZoneScript& zoneScript, std::int32_t objectId) {
        return std::ranges::any_of(zoneScript.State().items.body,
                                   [&](const ItemFieldStruct& item) { return item.ObjID == objectId; });
    };
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return holds(*zone, id::kWolfFang) && holds(*secondZone, id::kMoonCharm);
    })) << "the fang in Aria's bag and the charm in Wren's";
    const auto choices = [&](const sample::ScriptedServer& to) {
        std::vector<std::int32_t> made;
        for (const sample::GamePacket& packet : SentTo(to, PG_Party_CtoL_LootChoice::kPGId))
            made.push_back(RecordOf<PG_Party_CtoL_LootChoice>(packet.bytes).choice);
        return made;
    };
    EXPECT_EQ(choices(*server), (std::vector<std::int32_t>{0, 1})) << "Aria: need, then pass as her time ran out";
    EXPECT_EQ(choices(*secondServer), (std::vector<std::int32_t>{0, 1})) << "Wren: the same";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_FALSE(holds(*zone, id::kMoonCharm));
        EXPECT_FALSE(holds(*secondZone, id::kWolfFang));
        EXPECT_TRUE(zone->State().partyLoot.shares.empty());
        EXPECT_TRUE(secondZone->State().partyLoot.shares.empty());
    }
    const auto done = [](const ScreenDump& screen) {
        return RollFrameOf(screen, kFangColor) == 0 && RollFrameOf(screen, kCharmColor) == 0;
    };
    const auto ariaDone = WaitForScreen("aria-rolls-done", done);
    KeepPicture("two-players-rolls-done");
    ASSERT_TRUE(ariaDone.Shown()) << "Aria's roll frames close" << Log();
    ASSERT_TRUE(WaitForSecondScreen("wren-rolls-done", done));
    KeepBothPictures("two-players-loot-shared");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
    EXPECT_EQ(SecondLog().find("LUA ERROR"), std::string::npos) << SecondLog();
}

TEST_F(TwoPlayers, EachSeesTheOtherJumpUnderItsNamePlateAndHearsEveryChannel)
{
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld(true));

    // Wren joins the Meadow Wardens, whom Aria leads, and Aria wears "the Wanderer" from her character window's
    // titles.
    ASSERT_TRUE(SayUntilSent("/guildinvite Wren", 1437)) << Log();
    ASSERT_TRUE(SecondPressUntilHeard(kAcceptX, kAcceptY, 1439, 0)) << "Wren's guild invitation dialog" << SecondLog();
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return sample::IsGuildMember(secondZone->State());
    })) << "Wren in the guild";
    ASSERT_NO_FATAL_FAILURE(WearTheWanderer());

    // Wren steps ahead and aside, and Aria walks on towards the lake into the middle of his view. Her bar there names
    // her, and below her name her guild and her title.
    const auto hold = &TwoPlayers::Hold;
    hold(secondDisplay, "w", 1200);
    hold(secondDisplay, "a", 600);
    const auto alone = SecondScreen("wren-alone");
    ASSERT_TRUE(alone);
    const std::vector<Box> still = PlayerBars(*alone);
    // She steps first to the side where he arrived, so that she stands to the right of his line, clear of his own
    // figure and of the chat log.
    hold(display, "d", 800);
    hold(display, "w", 2200);
    const auto plated = [&](const ScreenDump& screen) {
        const auto bar = NewBar(still, PlayerBars(screen));
        return bar && NamePlate(screen, *bar, kPlayerBarColor).size() == 2 && FigureInTheOpen(screen, *bar);
    };
    const auto seen = WaitForSecondScreen("wren-sees-aria", plated);
    KeepBothPictures("two-players-name-plate");
    ASSERT_TRUE(seen) << "Aria's figure on Wren's screen, with her bar and two lines over it";
    const Box ariaBar = *NewBar(still, PlayerBars(*seen));
    const std::vector<Box> plate = NamePlate(*seen, ariaBar, kPlayerBarColor);
    EXPECT_GT(plate[1].right - plate[1].left, plate[0].right - plate[0].left + 80)
        << "\"[Meadow Wardens]-the Wanderer\" under \"Aria\"";

    // What she says shows in his chat and in a bubble over her; her yell, zone and guild lines in his chat, each in
    // its colour.
    const auto heard = [&](const char* line, std::uint32_t rgb, const char* name) {
        const auto before = SecondScreen(name);
        ASSERT_TRUE(before);
        const int shown = ChatPixels(*before, rgb);
        ASSERT_TRUE(SayUntilSent(line, line[0] == '/' ? PG_Talk_ChannelTalk::kPGId : PG_Talk_RangeTalk::kPGId))
            << Log();
        ASSERT_TRUE(
            WaitForSecondScreen(name, [&](const ScreenDump& screen) { return ChatPixels(screen, rgb) > shown + 60; }))
            << line << " in Wren's chat" << SecondLog();
    };
    ASSERT_NO_FATAL_FAILURE(heard("Hello Wren", kSayColor, "wren-hears-say"));
    const auto bubbled = WaitForSecondScreen("wren-sees-bubble", [&](const ScreenDump& screen) {
        const auto bubble = Bubble(screen);
        return bubble && std::abs(bubble->CentreX() - ariaBar.CentreX()) < 160 && bubble->bottom < ariaBar.top;
    });
    KeepBothPictures("two-players-bubble");
    ASSERT_TRUE(bubbled) << "Aria's words in a bubble over her, on Wren's screen";
    // The bubble stands above her plate and leaves her name and title lines to be read.
    const std::optional<Box> bubble = Bubble(*bubbled);
    ASSERT_TRUE(bubble);
    EXPECT_LT(bubble->bottom, plate.back().top) << "the bubble above the name plate";
    ASSERT_NO_FATAL_FAILURE(heard("/y Wolves!", kYellColor, "wren-hears-yell"));
    ASSERT_NO_FATAL_FAILURE(heard("/z Anyone near the lake?", kZoneColor, "wren-hears-zone"));
    ASSERT_NO_FATAL_FAILURE(heard("/g Wardens, to me", kGuildColor, "wren-hears-guild"));
    KeepBothPictures("two-players-channels");
    {
        const auto yells = SentTo(*server, PG_Talk_ChannelTalk::kPGId);
        ASSERT_EQ(yells.size(), 3u);
        EXPECT_EQ(yells[0].serverId, ZoneScript::kZoneServerId) << "a yell by the zone";
        EXPECT_EQ(yells[2].serverId, ZoneScript::kZoneServerId) << "a guild line by the zone";
        for (const auto& [index, kind] : {std::pair{0, kTalkYell}, {1, kTalkZone}, {2, kTalkGuild}})
            EXPECT_EQ(RecordOf<PG_Talk_ChannelTalk>(yells[static_cast<std::size_t>(index)].bytes).talkKind, kind);
    }

    // She jumps: on his screen her bar goes up with her and comes down again.
    const int resting = ariaBar.top;
    ASSERT_TRUE(KeyUntilHeard("space", PG_Move_CtoL_JumpReport::kPGId));
    int highest = resting;
    const std::uint32_t jumped = platform::TickMs();
    while (platform::TickMs() - jumped < 2000)
        if (const auto screen = SecondScreen("wren-sees-jump"))
            if (const auto bar = NewBar(still, PlayerBars(*screen)))
                highest = std::min(highest, bar->top);
    EXPECT_LT(highest, resting - 20) << "her bar rose from " << resting;
    // His client leaves her where it shows her when her stop comes less than 8 units from there, and her jump's
    // start puts her at her own place: she comes down there, which may lie a few pixels from where she seemed to
    // stand. She has landed once her bar rests near its old height on two screens in a row.
    int lastTop = -1;
    const auto landed = WaitForSecondScreen("wren-sees-landing", [&](const ScreenDump& screen) {
        const auto bar = NewBar(still, PlayerBars(screen));
        const int previous = lastTop;
        lastTop = bar ? bar->top : -1;
        return bar && std::abs(bar->top - resting) < 20 && std::abs(bar->top - previous) <= 1 &&
               FigureInTheOpen(screen, *bar);
    });
    KeepBothPictures("two-players-landing");
    ASSERT_TRUE(landed) << "she lands where she jumped: her bar's top at " << lastTop << ", at " << resting
                        << " before the jump";

    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
    EXPECT_EQ(SecondLog().find("LUA ERROR"), std::string::npos) << SecondLog();
}

/// Aria, in Alda's chat room by the lake, invites Wren into it from the menu on his party frame: her client sends the
/// room's name and password to his through the chat server, his screen asks, and Join takes him in. Then she asks him
/// from his friend's card to become his teacher, and his client answers her.
TEST_F(TwoPlayers, AChatRoomInvitationFromThePartyMenuAndARelationFromTheFriendsCard)
{
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld());
    ASSERT_NO_FATAL_FAILURE(FormTheParty());

    // "!room": Alda invites Aria into Lakeside, and Join takes her in.
    constexpr int kRoomDialogTop = 384 - 250 - 50;
    constexpr int kRoomJoinX = 512 - 170 + 24 + 65;
    constexpr int kRoomJoinY = kRoomDialogTop + 52 + 15;
    const auto roomAsked = [](const ScreenDump& screen) {
        return CountIn(screen, 512 - 170, kRoomDialogTop, 512 + 170, kRoomDialogTop + 100, kPanelColor, 12) > 15000;
    };
    ASSERT_TRUE(SayUntilSent("!room", PG_Talk_RangeTalk::kPGId)) << Log();
    ASSERT_TRUE(WaitForScreen("aria-room-asked", roomAsked).Shown()) << Log();
    ASSERT_TRUE(PressUntilHeard(kRoomJoinX, kRoomJoinY, PG_Channel_CtoL_JoinChannel::kPGId, 0)) << Log();
    const auto inRoom = [this](const ZoneScript& zoneScript, const char* name) {
        const std::lock_guard lock(serverLock);
        return std::ranges::any_of(zoneScript.State().chatRooms, [name](const sample::ZoneChatRoom& room) {
            return room.name == "Lakeside" && std::ranges::count(room.members, name) == 1;
        });
    };
    ASSERT_TRUE(WaitUntil([&] { return inRoom(*zone, "Aria"); })) << "Aria in Lakeside";

    // A right click on Wren's party frame opens the menu; "Into my room" invites him into Lakeside.
    constexpr int kMenuLeft = 228;
    constexpr int kMenuTop = 92;
    const auto menuShown = [](const ScreenDump& screen) {
        return CountIn(screen, kMenuLeft, kMenuTop, kMenuLeft + 150, kMenuTop + 346, kPanelColor, 12) > 6000;
    };
    display.MoveMouse(kLeft + 16 + 100, kTop + 92 + 20);
    ASSERT_TRUE(display.Click(kLeft + 16 + 100, kTop + 92 + 20, 3));
    ASSERT_TRUE(WaitForScreen("aria-menu", menuShown).Shown()) << "the menu beside the party frames" << Log();
    KeepPicture("two-players-room-menu");
    const std::size_t relays = CountOf(PG_Channel_CtoL_CliToCliMessage::kPGId);
    ASSERT_TRUE(PressUntilHeard(kMenuLeft + 75, kMenuTop + 272 + 13, PG_Channel_CtoL_CliToCliMessage::kPGId, relays))
        << "the menu's Into my room" << Log();
    {
        const ByteBuffer invite = SentTo(*server, PG_Channel_CtoL_CliToCliMessage::kPGId).back().bytes;
        ASSERT_EQ(invite.size(), sizeof(PG_Channel_CtoL_CliToCliMessage));
        EXPECT_EQ(NameAt(invite, 4), "Wren") << "to him";
        std::uint16_t size = 0;
        std::memcpy(&size, invite.data() + 68, 2);
        EXPECT_EQ(size, 196u);
        EXPECT_EQ(WordOf(invite, 70), kCliToCliChannelInvite);
        EXPECT_EQ(NameAt(invite, 74), "Aria") << "from her";
        EXPECT_EQ(NameAt(invite, 138), "Lakeside");
        EXPECT_EQ(NameAt(invite, 202), "fish") << "the room's password";
    }

    // Wren's screen asks, and Join takes him into the room with the password that came.
    const auto wrenAsked = WaitForSecondScreen("wren-room-asked", roomAsked);
    ASSERT_TRUE(wrenAsked) << SecondLog();
    KeepBothPictures("two-players-room-invitation");
    ASSERT_TRUE(SecondPressUntilHeard(kRoomJoinX, kRoomJoinY, PG_Channel_CtoL_JoinChannel::kPGId, 0)) << SecondLog();
    const auto joins = SentTo(*secondServer, PG_Channel_CtoL_JoinChannel::kPGId);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(NameAt(joins[0].bytes, 4), "Lakeside");
    EXPECT_EQ(NameAt(joins[0].bytes, 68), "fish");
    ASSERT_TRUE(WaitUntil([&] { return inRoom(*secondZone, "Wren") && inRoom(*zone, "Wren"); })) << "Wren in Lakeside";
    ASSERT_TRUE(WaitForSecondScreen("wren-room-taken", [&](const ScreenDump& screen) { return !roomAsked(screen); }));

    // Aria puts Wren on her friends list and opens it (O); his card asks to become his teacher: her request goes to
    // his client through her chat server, his client answers by its own rules through his, and her chat says what he
    // answered.
    ASSERT_TRUE(SayUntilSent("/friend Wren", PG_FriendList_CtoL_SetFriendEntry::kPGId)) << Log();
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.Key("o"));
    ASSERT_TRUE(WaitForScreen("aria-friends",
                              [](const ScreenDump& screen) {
                                  return FriendRowPixels(screen, 1, kOnlineColor) +
                                             FriendRowPixels(screen, 1, kOfflineColor) >
                                         30;
                              })
                    .Shown())
        << "Wren on her list" << Log();
    constexpr int kFriendsTop = 206;
    constexpr int kCardLeft = kFriendsLeft - 8 - 240;
    ASSERT_TRUE(display.Click(kLeft + kFriendsLeft + 40, kTop + kFriendsRowTop + 28 + 12));
    platform::SleepMs(400);
    const std::size_t asked = CountOf(PG_Channel_CtoL_CliToCliMessage::kPGId);
    ASSERT_TRUE(PressUntilHeard(kFriendsLeft + 10 + 33, kFriendsTop + 300 - 10 - 13,
                                PG_Channel_CtoL_CliToCliMessage::kPGId, asked))
        << "the list's Card for Wren" << Log();
    const auto cardShown = [](const ScreenDump& screen) {
        return CountIn(screen, kCardLeft, kFriendsTop, kCardLeft + 240, kFriendsTop + 300, kPanelColor, 12) > 25000;
    };
    const auto card = WaitForScreen("aria-card", cardShown);
    ASSERT_TRUE(card.Shown()) << Log();
    ASSERT_TRUE(WaitUntil([&] { return CountOf(PG_Channel_CtoL_CliToCliMessage::kPGId) >= asked + 2; }))
        << "the card asks for his record and his figure";
    const std::size_t requested = CountOf(PG_Channel_CtoL_CliToCliMessage::kPGId);
    const std::size_t wrenRelays = SecondCount(PG_Channel_CtoL_CliToCliMessage::kPGId);
    ASSERT_TRUE(
        PressUntilHeard(kCardLeft + 12 + 34, kFriendsTop + 234 + 12, PG_Channel_CtoL_CliToCliMessage::kPGId, requested))
        << "the card's Teach" << Log();
    {
        const ByteBuffer request = SentTo(*server, PG_Channel_CtoL_CliToCliMessage::kPGId).back().bytes;
        EXPECT_EQ(NameAt(request, 4), "Wren");
        EXPECT_EQ(WordOf(request, 70), kCliToCliRelationRequest);
        EXPECT_EQ(NameAt(request, 74), "Aria") << "who asks";
        EXPECT_EQ(NameAt(request, 138), "Wren") << "whom";
        EXPECT_EQ(WordOf(request, 202), 5) << "to be his teacher";
    }
    ASSERT_TRUE(WaitUntil([&] {
        return SecondCount(PG_Channel_CtoL_CliToCliMessage::kPGId) > wrenRelays &&
               WordOf(SentTo(*secondServer, PG_Channel_CtoL_CliToCliMessage::kPGId).back().bytes, 70) ==
                   kCliToCliRelationAnswer;
    })) << "Wren's client answers"
        << SecondLog();
    {
        const ByteBuffer answer = SentTo(*secondServer, PG_Channel_CtoL_CliToCliMessage::kPGId).back().bytes;
        EXPECT_EQ(NameAt(answer, 4), "Aria") << "back to her";
        EXPECT_EQ(NameAt(answer, 74), "Aria") << "who asked";
        EXPECT_EQ(NameAt(answer, 138), "Wren") << "who answers";
        EXPECT_EQ(WordOf(answer, 202), 5);
    }
    ASSERT_TRUE(
        WaitForScreen("aria-relation-answered", [&](const ScreenDump& screen) { return ToldSince(*card, screen); })
            .Shown())
        << "the answer's line in her chat" << Log();
    KeepBothPictures("two-players-relation");
    Press(kCardLeft + 120, kFriendsTop + 300 - 10 - 13);
    ASSERT_TRUE(WaitForScreen("aria-card-closed", [&](const ScreenDump& screen) { return !cardShown(screen); }).Shown())
        << "the card's Close";

    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
    EXPECT_EQ(SecondLog().find("LUA ERROR"), std::string::npos) << SecondLog();
}

constexpr int kToRaidX = kRaidLeft + 12 + 36;
/// A warrior's name.
constexpr std::uint32_t kWarriorNameColor = 0xE68C4D;

/// Six groups show: the last group's last place stands empty.
bool ShowsARaid(const ScreenDump& screen)
{
    return RaidWindowOpen(screen) && PlacePixels(screen, 7, kEmptyPlaceColor, 20) > 15 &&
           PlacePixels(screen, 36, kEmptyPlaceColor, 20) > 15;
}

TEST_F(TwoPlayers, AriasPartyWithWrenBecomesARaidOnBothScreens)
{
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld());
    ASSERT_NO_FATAL_FAILURE(FormTheParty());

    // Aria's raid window (U): a party, its leader in the first place and Wren in the second, in a mage's blue.
    display.MoveMouse(kLeft + 512, kTop + 600);
    ASSERT_TRUE(display.Key("u"));
    const auto party = WaitForScreen("aria-raid-window", [](const ScreenDump& screen) {
        return RaidWindowOpen(screen) && PlacePixels(screen, 2, kMageNameColor, 40, 60) > 8;
    });
    ASSERT_TRUE(party.Shown()) << Log();
    EXPECT_GT(PlacePixels(*party, 1, kWarriorNameColor, 30, 60), 15) << "Aria first, in a warrior's orange";
    EXPECT_LT(PlacePixels(*party, 7, kEmptyPlaceColor, 20), 5) << "a party shows no second group";

    // "To raid": her request goes to her chat server, and the party is a raid for both zones.
    ASSERT_TRUE(PressUntilHeard(kToRaidX, kRaidButtonsY, PG_Party_CtoL_SetPartyInfo::kPGId, 0)) << Log();
    const auto asked = SentTo(*server, PG_Party_CtoL_SetPartyInfo::kPGId);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].serverId, ZoneScript::kChatServerId);
    ASSERT_EQ(asked[0].bytes.size(), sizeof(PG_Party_CtoL_SetPartyInfo));
    EXPECT_EQ(WordOf(asked[0].bytes, 8), 1) << "a raid";
    EXPECT_EQ(NameAt(asked[0].bytes, 12), "Aria") << "still led by her";
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return zone->State().social.partyType == 1 && secondZone->State().social.partyType == 1;
    })) << "a raid on both sides";
    EXPECT_TRUE(SentTo(*secondServer, PG_Party_CtoL_SetPartyInfo::kPGId).empty()) << "Wren asked nothing";
    const auto ariaRaid = WaitForScreen("aria-raid", ShowsARaid);
    ASSERT_TRUE(ariaRaid.Shown()) << "six groups on Aria's screen";
    EXPECT_GT(PlacePixels(*ariaRaid, 2, kMageNameColor, 40, 60), 8) << "Wren still in the second place";

    // Wren's raid window (U) shows the raid too: six groups, Aria leading it in the first place, himself second.
    secondDisplay.MoveMouse(kLeft + 512, kTop + 600);
    ASSERT_TRUE(secondDisplay.Key("u"));
    const auto wrenRaid = WaitForSecondScreen("wren-raid", [](const ScreenDump& screen) {
        return ShowsARaid(screen) && PlacePixels(screen, 1, kWarriorNameColor, 30, 60) > 15;
    });
    ASSERT_TRUE(wrenRaid) << "the raid on Wren's screen" << SecondLog();
    EXPECT_GT(PlacePixels(*wrenRaid, 1, kWarriorNameColor, 30, 60), 15) << "Aria first";
    EXPECT_GT(PlacePixels(*wrenRaid, 2, kMageNameColor, 40, 60), 8) << "Wren second";
    KeepBothPictures("two-players-raid");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
    EXPECT_EQ(SecondLog().find("LUA ERROR"), std::string::npos) << SecondLog();
}

/// Aria, of no guild, founds a petition guild and asks Wren to sign it from her roster: his screen asks, he signs,
/// and her roster counts him while his chat says that he signed. His is the one signature that the petition needs:
/// the Riverguard becomes a guild, which both wear over their heads and talk in.
TEST_F(TwoPlayers, WrenSignsAriasPetition)
{
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld(false, true));
    ASSERT_TRUE(SayUntilSent("/newguildcreate Riverguard", PG_Guild_CtoL_CreateNewGuild::kPGId)) << Log();
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return zone->State().guild.petitionId != 0;
    })) << "the Riverguard, a petition";

    // Wren walks ahead, into Aria's view: his plate, his name alone, shows on her screen and over his head on his.
    // He walks on past the wolf, whose bar would stand over his plate where both are seen in one line, and stops
    // well inside the distance at which a player's bar is shown.
    secondDisplay.MoveMouse(kLeft + 512, kTop + 200);
    secondDisplay.KeyDown("w");
    const bool ahead = WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        const sample::ZoneUnit& aria = zone->Player();
        const sample::ZoneUnit& him = secondZone->Player();
        return std::hypot(aria.x - him.x, aria.z - him.z) > 120.0f;
    });
    secondDisplay.KeyUp("w");
    ASSERT_TRUE(ahead) << "Wren ahead of Aria";
    platform::SleepMs(1500);
    const auto ariaBefore = Screen("aria-before-guild");
    const auto wrenBefore = SecondScreen("wren-before-guild");
    ASSERT_TRUE(ariaBefore && wrenBefore);
    KeepBothPictures("two-players-before-guild");

    // Wren would found a guild of the same name: it is taken, his chat says.
    ASSERT_TRUE(SecondSayUntilSent("/newguildcreate Riverguard", PG_Guild_CtoL_CreateNewGuild::kPGId)) << SecondLog();
    EXPECT_EQ(NameAt(SentTo(*secondServer, PG_Guild_CtoL_CreateNewGuild::kPGId).back().bytes, 4), "Riverguard");
    ASSERT_TRUE(WaitForSecondScreen("wren-name-taken",
                                    [&](const ScreenDump& screen) { return ToldSince(*wrenBefore, screen); }))
        << "the name taken, in Wren's chat" << SecondLog();
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(secondZone->State().guild.petitionId, 0);
    }

    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("g"));
    const auto ariaAlone = WaitForScreen(
        "aria-petition", [](const ScreenDump& screen) { return GuildRowPixels(screen, 0, kOnlineColor) > 30; });
    ASSERT_TRUE(ariaAlone.Shown()) << "Aria alone on her petition" << Log();

    // Her roster's box asks Wren to sign: the request goes to her zone, and Wren's screen asks him.
    TypeInto(kGuildLeft + 12 + 74, kGuildRowTop - 38 + 154 + 11, "Wren");
    ASSERT_TRUE(
        PressUntilHeard(kGuildLeft + 164 + 42, kGuildRowTop - 38 + 154 + 11, PG_Guild_CtoL_NewGuildInvite::kPGId, 0))
        << Log();
    const auto asked = SentTo(*server, PG_Guild_CtoL_NewGuildInvite::kPGId);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].serverId, ZoneScript::kZoneServerId);
    EXPECT_EQ(NameAt(asked[0].bytes, 4), "Wren");
    const auto askedShown = [](const ScreenDump& screen) {
        return CountIn(screen, 512 - 160, 384 - 160 - 54, 512 + 160, 384 - 160 + 54, kPanelColor, 12) > 15000;
    };
    const auto wrenAsked = WaitForSecondScreen("wren-asked-to-sign", askedShown);
    ASSERT_TRUE(wrenAsked) << "the request on Wren's screen" << SecondLog();

    // He signs: his answer names Aria's key and her petition, and her roster counts him after her.
    ASSERT_TRUE(SecondPressUntilHeard(kAcceptX, kAcceptY, PG_Guild_CtoL_NewGuildInviteResult::kPGId, 0)) << SecondLog();
    const auto signedIt = SentTo(*secondServer, PG_Guild_CtoL_NewGuildInviteResult::kPGId);
    ASSERT_EQ(signedIt.size(), 1u);
    EXPECT_EQ(signedIt[0].serverId, ZoneScript::kZoneServerId);
    EXPECT_EQ(signedIt[0].bytes, ByteBuffer({0x7E, 0x05, 0, 0, 101, 0, 0, 0, 30, 0, 0, 0, 1, 0, 0, 0}))
        << "Aria's key, her petition and yes";
    const auto counted = WaitForScreen(
        "aria-petition-signed", [](const ScreenDump& screen) { return GuildRowPixels(screen, 1, kOnlineColor) > 30; });
    ASSERT_TRUE(counted.Shown()) << "Wren on Aria's petition" << Log();
    const auto wrenTold = WaitForSecondScreen(
        "wren-signed", [&](const ScreenDump& screen) { return !askedShown(screen) && ToldSince(*wrenAsked, screen); });
    ASSERT_TRUE(wrenTold) << "Wren's chat says that he signed" << SecondLog();
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().guild.signers, std::vector<std::string>{"Wren"});
        EXPECT_EQ(secondZone->State().guild.petitionAskedBy, 0) << "answered once";
    }

    // The petition is a guild now: Wren's program took it for his on his signature and asked for its record and
    // roster, and each sees the other wear it, a second line over the head that was not there before.
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return zone->State().guild.founded && secondZone->State().guild.inFoundedGuild;
    })) << "the Riverguard founded";
    ASSERT_TRUE(WaitUntil([&] { return !SentTo(*secondServer, PG_Guild_CtoL_GuildMemberListRequest::kPGId).empty(); }));
    const auto wrenAsks = SentTo(*secondServer, PG_Guild_CtoL_GuildInfoRequest::kPGId);
    ASSERT_FALSE(wrenAsks.empty());
    EXPECT_EQ(wrenAsks.back().bytes, ByteBuffer({0x92, 0x05, 0, 0, 30, 0, 0, 0})) << "the Riverguard's record";
    EXPECT_EQ(SentTo(*secondServer, PG_Guild_CtoL_GuildMemberListRequest::kPGId).back().bytes,
              ByteBuffer({0x94, 0x05, 0, 0, 30, 0, 0, 0}))
        << "and its roster";
    KeepBothPictures("two-players-guild-founded");
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("g"));
    // On Aria's screen a plate of one line, Wren's, takes a second.
    const auto [ones, twos] = PlatesByLines(*ariaBefore);
    EXPECT_GE(ones, 1) << "Wren's name alone over his bar";
    const auto wrenWears = WaitForScreen("aria-sees-wren-guild", [&](const ScreenDump& screen) {
        return GuildRowPixels(screen, 0, kOnlineColor) < 5 && PlatesByLines(screen) == std::pair{ones - 1, twos + 1};
    });
    KeepPicture("two-players-wren-wears-guild");
    ASSERT_TRUE(wrenWears.Shown()) << "the Riverguard over Wren's head on Aria's screen: " << ones << " and " << twos
                                   << " plates of one and two lines before" << Log();
    // On Wren's screen G opens the guild window, where both stand on line.
    secondDisplay.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(secondDisplay.Key("g"));
    ASSERT_TRUE(WaitForSecondScreen("wren-guild",
                                    [](const ScreenDump& screen) {
                                        return GuildRowPixels(screen, 0, kOnlineColor) > 30 &&
                                               GuildRowPixels(screen, 1, kOnlineColor) > 30;
                                    }))
        << "Aria and Wren on line in Wren's guild window" << SecondLog();
    KeepBothPictures("two-players-guild");
    ASSERT_TRUE(secondDisplay.Key("g"));

    // Wren's guild line reaches Aria's chat in the guild's colour.
    const int guildShown = ChatPixels(*wrenWears, kGuildColor);
    ASSERT_TRUE(SecondSayUntilSent("/g Riverguard, to me", PG_Talk_ChannelTalk::kPGId)) << SecondLog();
    EXPECT_EQ(RecordOf<PG_Talk_ChannelTalk>(SentTo(*secondServer, PG_Talk_ChannelTalk::kPGId).back().bytes).talkKind,
              kTalkGuild);
    ASSERT_TRUE(
        WaitForScreen("aria-hears-guild",
                      [&](const ScreenDump& screen) { return ChatPixels(screen, kGuildColor) > guildShown + 60; })
            .Shown())
        << "Wren's guild line in Aria's chat" << Log();
    KeepBothPictures("two-players-petition");

    // Wren leaves the Riverguard from his guild window: his window is of no guild, and Aria's roster is hers alone.
    secondDisplay.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(secondDisplay.Key("g"));
    ASSERT_TRUE(WaitForSecondScreen("wren-guild-again", [](const ScreenDump& screen) {
        return GuildRowPixels(screen, 1, kOnlineColor) > 30;
    })) << SecondLog();
    ASSERT_TRUE(
        SecondPressUntilHeard(kGuildLeft + 100 + 42, kGuildRowTop - 38 + 182 + 11, PG_Guild_CtoL_GuildLeave::kPGId, 0))
        << SecondLog();
    EXPECT_EQ(NameAt(SentTo(*secondServer, PG_Guild_CtoL_GuildLeave::kPGId).back().bytes, 4), "Wren");
    ASSERT_TRUE(WaitForSecondScreen("wren-left-guild",
                                    [](const ScreenDump& screen) {
                                        return GuildRowPixels(screen, 0, kOnlineColor) < 5 &&
                                               GuildRowPixels(screen, 1, kOnlineColor) < 5;
                                    }))
        << "Wren's window of no guild" << SecondLog();
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("g"));
    ASSERT_TRUE(WaitForScreen("aria-alone-in-guild",
                              [](const ScreenDump& screen) {
                                  return GuildRowPixels(screen, 0, kOnlineColor) > 30 &&
                                         GuildRowPixels(screen, 1, kOnlineColor) < 5;
                              })
                    .Shown())
        << "Aria alone in the Riverguard" << Log();
    KeepBothPictures("two-players-guild-left");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
    EXPECT_EQ(SecondLog().find("LUA ERROR"), std::string::npos) << SecondLog();
}

TEST_F(TwoPlayers, EachSeesTheOtherSwimInTheLake)
{
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld());

    // Aria walks on into the lake until her client says that she swims, and swims a little further out; Wren
    // follows her to the water's edge.
    display.MoveMouse(kLeft + 512, kTop + 200);
    display.KeyDown("w");
    const bool wet =
        WaitForServer([this](const sample::ScriptedServer&, const ZoneScript&) { return LastWaterStateLocked() == 1; });
    platform::SleepMs(800);
    display.KeyUp("w");
    ASSERT_TRUE(wet) << "Aria in the water (481 with 1)";
    ASSERT_TRUE(WaitForQuiet()) << "Aria stops";
    const sample::ZoneUnit swimming = PlayerAsReported();
    secondDisplay.MoveMouse(kLeft + 512, kTop + 200);
    secondDisplay.KeyDown("w");
    const bool followed = WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return secondZone->Player().x < swimming.x + 150.0f;
    });
    secondDisplay.KeyUp("w");
    ASSERT_TRUE(followed) << "Wren by the water";
    platform::SleepMs(1000);

    // On his screen her bar stands over the lake where she swims, with her figure below it.
    const auto bar = [](const ScreenDump& screen) -> std::optional<Box> {
        const std::vector<Box> bars = PlayerBars(screen);
        if (bars.size() != 1 || !FigureBelow(screen, bars[0]))
            return std::nullopt;
        return bars[0];
    };
    const auto swims =
        WaitForSecondScreen("wren-sees-aria-swim", [&](const ScreenDump& screen) { return bar(screen).has_value(); });
    KeepBothPictures("two-players-swim");
    ASSERT_TRUE(swims) << "Aria in the lake, on Wren's screen";
    const Box before = *bar(*swims);

    // She swims aside, towards his side of the lake: the zone hears her swim, and on his screen her bar and her
    // figure go with her.
    const std::size_t reports = CountOf(24);
    display.MoveMouse(kLeft + 512, kTop + 200);
    display.KeyDown("d");
    platform::SleepMs(1200);
    display.KeyUp("d");
    ASSERT_TRUE(WaitForQuiet());
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(LastWaterStateLocked(), 1) << "still in the water";
        EXPECT_GT(CountLocked(24), static_cast<std::ptrdiff_t>(reports)) << "her strokes reported";
        EXPECT_GT(std::abs(zone->Player().z - swimming.z), 20.0f) << "the zone heard her swim aside";
        EXPECT_LT(std::abs(zone->Player().y - swimming.y), 5.0f) << "at the surface, as before";
    }
    const auto aside = WaitForSecondScreen("wren-sees-aria-aside", [&](const ScreenDump& screen) {
        const auto over = bar(screen);
        return over && std::abs(over->CentreX() - before.CentreX()) > 20;
    });
    KeepBothPictures("two-players-swim-aside");
    ASSERT_TRUE(aside) << "her bar moved with her; Aria at " << PlayerAsReported().x << ", " << PlayerAsReported().z
                       << ", Wren at " << secondZone->Player().x << ", " << secondZone->Player().z;
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
    EXPECT_EQ(SecondLog().find("LUA ERROR"), std::string::npos) << SecondLog();
}

TEST_F(TwoPlayers, EachSeesTheOtherGoIndoorsLogOutAndComeBack)
{
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld());
    const std::int32_t aria = ZoneScript::kPlayerGItemId;

    // Aria walks on towards the lake, into Wren's view: her bar shows on his screen.
    const auto hold = &TwoPlayers::Hold;
    // Wren steps ahead and aside first, as in the play of their moves, so that she walks into the middle of his view.
    hold(secondDisplay, "w", 1200);
    hold(secondDisplay, "a", 600);
    const auto before = SecondScreen("wren-alone");
    ASSERT_TRUE(before);
    const std::vector<Box> still = PlayerBars(*before);
    // Her figure shows under her bar.
    const auto seen = [&](const char* name) -> std::optional<Box> {
        std::optional<ScreenDump> screen = WaitForSecondScreen(name, [&](const ScreenDump& now) {
            const auto bar = NewBar(still, PlayerBars(now));
            return bar && FigureInTheOpen(now, *bar);
        });
        if (!screen)
            KeepBothPictures(std::string("failed-") + name);
        return screen ? NewBar(still, PlayerBars(*screen)) : std::nullopt;
    };
    const auto unseen = [&](const char* name) {
        return WaitForSecondScreen(name, [&](const ScreenDump& now) { return !NewBar(still, PlayerBars(now)); })
            .has_value();
    };
    // She steps first to the side where he arrived, so that she walks on to the right of his line, clear of his own
    // figure and of the chat log.
    hold(display, "d", 800);
    hold(display, "w", 2200);
    const auto came = seen("wren-sees-aria");
    ASSERT_TRUE(came) << "Aria's bar on Wren's screen";
    KeepBothPictures("two-players-seen");

    // "!guildhouse": she goes into her guild's house, and out of his view at once; the zone no longer shows her.
    ASSERT_TRUE(SayUntilSent("!guildhouse", PG_GuildHouses_CtoL_VisitHouseRequest::kPGId)) << Log();
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return zone->State().guildHouse.inside && zone->State().arrivedMs.has_value();
    })) << "Aria in the guild house";
    ASSERT_TRUE(unseen("wren-aria-indoors")) << "her bar leaves Wren's screen";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(secondZone->FindUnit(aria), nullptr);
        EXPECT_EQ(zone->FindUnit(secondZone->Player().gItemId), nullptr) << "nor does she see him inside";
    }
    KeepBothPictures("two-players-indoors");

    // Out again, she stands where she went in, in his view once more.
    ASSERT_TRUE(PressUntilHeard(kGuildPanelX, kGuildLeaveY, PG_GuildHouses_CtoL_CloseVisitHouse::kPGId, 0))
        << "the guild house's way out";
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return !zone->State().guildHouse.inside && zone->State().arrivedMs.has_value();
    })) << "Aria back in the meadow";
    ASSERT_TRUE(seen("wren-aria-outside")) << "her bar on Wren's screen again";

    // From her guild window's wars she registers the Meadow Wardens for the guild house war, "!housewar" begins it,
    // and she enters: into the Oakshield's hall, a place of its own without the meadow's map, where the score frame
    // shows. She is gone from his view and he from hers.
    constexpr int kRegister = PG_BG_GuildWar_CtoL_Register::kPGId;
    constexpr int kEnter = PG_BG_GuildWar_CtoL_EnterWar::kPGId;
    constexpr int kLeave = PG_BG_GuildWar_CtoL_LeaveWar::kPGId;
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("g"));
    ASSERT_TRUE(WaitForScreen("aria-guild",
                              [](const ScreenDump& screen) { return GuildRowPixels(screen, 0, kOnlineColor) > 30; })
                    .Shown())
        << "Aria's guild window" << Log();
    ClickAt(kWarsTabX, kWarsTabY);
    ASSERT_TRUE(ClickUntilShown(kHouseWarX, kHouseWarY, "aria-war-window",
                                [](const ScreenDump& screen) { return PanelIn(screen, kWarWindow) > 60000; }))
        << "the war's window" << Log();
    ASSERT_TRUE(PressUntilHeard(WarButtonX(kRegisterButton), kWarButtonY, kRegister, 0)) << "Register" << Log();
    EXPECT_EQ(SentTo(*server, kRegister).back().bytes, Words({kRegister, 0, 1, 1, 1, -1}));
    ASSERT_NO_FATAL_FAILURE(SayUntilHeard("!housewar"));
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return zone->State().houseWar.phase == sample::ZoneHouseWar::Phase::Fighting;
    })) << "the war begins";
    ASSERT_TRUE(PressUntilHeard(WarButtonX(kEnterButton), kWarButtonY, kEnter, 0)) << "Enter" << Log();
    EXPECT_EQ(SentTo(*server, kEnter).back().bytes, Words({kEnter, 1}));
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return zone->State().houseWar.inside && zone->State().arrivedMs.has_value();
    })) << "Aria in the war's hall";
    ASSERT_TRUE(unseen("wren-aria-in-the-hall")) << "her bar leaves Wren's screen";
    const auto inTheHall = [](const ScreenDump& screen) {
        return PanelIn(screen, kScoreFrame) > 15000 && MinimapGround(screen) < 500;
    };
    ASSERT_TRUE(WaitForScreen("aria-in-the-hall", inTheHall).Shown()) << "the hall on Aria's screen" << Log();
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(secondZone->FindUnit(aria), nullptr);
        EXPECT_EQ(zone->FindUnit(secondZone->Player().gItemId), nullptr) << "nor does she see him in the hall";
    }
    KeepBothPictures("two-players-war-hall");

    // She leaves the war from its window: back in the meadow where she stood, each in the other's view again.
    ASSERT_TRUE(PressUntilHeard(WarButtonX(kLeaveButton), kWarButtonY, kLeave, 0)) << "Leave" << Log();
    EXPECT_EQ(SentTo(*server, kLeave).back().bytes, Words({kLeave}));
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return !zone->State().houseWar.inside && zone->State().arrivedMs.has_value();
    })) << "Aria back in the meadow";
    ASSERT_TRUE(WaitForScreen("aria-out-of-the-hall",
                              [](const ScreenDump& screen) {
                                  return PanelIn(screen, kScoreFrame) < 2000 && MinimapGround(screen) > 2000;
                              })
                    .Shown())
        << "the meadow on Aria's screen" << Log();
    ASSERT_TRUE(seen("wren-aria-after-the-war")) << "her bar on Wren's screen after the war";
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return zone->FindUnit(secondZone->Player().gItemId) != nullptr;
    })) << "Wren in Aria's view again";
    KeepBothPictures("two-players-after-the-war");
    ClickAt(kWarWindow.right - 20, kWarWindow.top + 16);
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("g"));
    ASSERT_TRUE(WaitForScreen("aria-windows-closed",
                              [](const ScreenDump& screen) {
                                  return PanelIn(screen, kWarWindow) < 2000 &&
                                         GuildRowPixels(screen, 0, kOnlineColor) < 5;
                              })
                    .Shown())
        << Log();

    // She logs out: her bar goes from his screen. She logs in again and walks on as before, into his view again.
    ASSERT_TRUE(SayUntilSent("/logout", 466)) << Log();
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return !zone->State().inWorld;
    })) << "Aria leaves the world";
    ASSERT_TRUE(unseen("wren-aria-gone")) << "her bar leaves with her";
    ASSERT_TRUE(PressUntilHeard(kEnterWorldX, kEnterWorldY, 215, 1)) << Log();
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return zone->IsInWorld() && zone->State().arrivedMs.has_value() && secondZone->FindUnit(aria);
    })) << "Aria back in the world, in Wren's";
    ASSERT_TRUE(WaitForScreen("aria-back", [](const ScreenDump& screen) {
                    return CountIn(screen, 16, 16, 252, 40, 0xFFD94D, 40) > 15;
                }).Shown());
    platform::SleepMs(1000);
    hold(display, "d", 800);
    hold(display, "w", 2200);
    const auto again = seen("wren-sees-aria-again");
    ASSERT_TRUE(again) << "her bar on Wren's screen after her login";
    KeepBothPictures("two-players-back");
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
    EXPECT_EQ(SecondLog().find("LUA ERROR"), std::string::npos) << SecondLog();
}

/// Wren, in Aria's party, joins her guild and goes into its house: his screen shows the house's panel, and her party
/// frame clear of it above his action bar, on a window of 5 to 4 as well. He leaves the guild from his guild window
/// while inside and is shown out into the meadow, which his screen shows; taken in again and back in the house, he is
/// shown out once more when Aria removes Alda and disbands the guild.
TEST_F(TwoPlayers, WrenIsShownOutOfTheGuildHouseWhenHeLeavesTheGuildAndWhenAriaDisbandsIt)
{
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld());
    ASSERT_NO_FATAL_FAILURE(FormTheParty());
    ASSERT_NO_FATAL_FAILURE(WrenJoinsAriasGuild());
    ASSERT_NO_FATAL_FAILURE(WrenIntoTheGuildHouse("wren-in-the-guild-house"));
    const std::string window = secondDisplay.WindowOf(*secondProcess, secondFolder.Path("windows.txt"));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(secondDisplay.ResizeWindow(window, 960, 768));
    ASSERT_TRUE(WaitUntil([&] { return SecondLog().find("The device is now 960 x 768.") != std::string::npos; }))
        << SecondLog();
    ASSERT_NO_FATAL_FAILURE(WrenSeesTheHouseWithTheParty(960, "wren-in-the-guild-house-narrow"));
    ASSERT_TRUE(secondDisplay.ResizeWindow(window, 1024, 768));
    ASSERT_NO_FATAL_FAILURE(WrenSeesTheHouseWithTheParty(1024, "wren-in-the-guild-house-wide"));
    const sample::ZoneUnit outside = [this] {
        const std::lock_guard lock(serverLock);
        return secondZone->State().guildHouse.outside;
    }();
    {
        // His place in the house lies well away from where he stood outside, so that where he is shown out to tells.
        const std::lock_guard lock(serverLock);
        const sample::ZoneUnit& inside = secondZone->Player();
        EXPECT_GE(std::hypot(inside.x - outside.x, inside.z - outside.z), 10.0f) << "his place in the house";
    }

    // He leaves the guild from his guild window, and is shown out of the house.
    constexpr int kLeave = PG_Guild_CtoL_GuildLeave::kPGId;
    secondDisplay.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(secondDisplay.Key("g"));
    const auto hisGuild = WaitForSecondScreen("wren-guild", [](const ScreenDump& screen) {
        return GuildRowPixels(screen, 0, kOnlineColor) > 30 && GuildRowPixels(screen, 2, kOnlineColor) > 30;
    });
    ASSERT_TRUE(hisGuild) << "Aria, Alda and Wren in Wren's guild window" << SecondLog();
    ASSERT_TRUE(SecondPressUntilHeard(kGuildLeft + 100 + 42, kGuildRowTop - 38 + 182 + 11, kLeave, 0)) << SecondLog();
    EXPECT_EQ(NameAt(SentTo(*secondServer, kLeave).back().bytes, 4), "Wren");
    // Once he stands in the meadow again, his window says that he is in no guild, and its Close closes it.
    ASSERT_NO_FATAL_FAILURE(WrenBackInTheMeadow());
    ASSERT_TRUE(WaitForSecondScreen("wren-left-guild",
                                    [](const ScreenDump& screen) {
                                        return GuildRowPixels(screen, 0, kOnlineColor) < 5 &&
                                               PanelIn(screen, kGuildBoard) > 20000 && MinimapGround(screen) > 2000;
                                    }))
        << "Wren's window of no guild" << SecondLog();
    ASSERT_TRUE(SecondClickUntilShown(
        kGuildLeft + 564 - 12 - 42, 288 + 240 - 8 - 11, "wren-guild-closed",
        [](const ScreenDump& screen) { return PanelIn(screen, kGuildBoard) < 2000 && MinimapGround(screen) > 2000; }))
        << "Close closes his guild window" << SecondLog();
    ASSERT_NO_FATAL_FAILURE(WrenShownOut(*hisGuild, 1, "wren-shown-out"));
    {
        const std::lock_guard lock(serverLock);
        // His client's own reports since may have set him a hair's breadth further.
        EXPECT_NEAR(secondZone->Player().x, outside.x, 1.0f) << "where he stood before he went in";
        EXPECT_NEAR(secondZone->Player().z, outside.z, 1.0f);
    }

    // Taken in again and back in the house, he is shown out when Aria removes Alda and disbands the guild, which
    // takes two clicks of Disband.
    ASSERT_NO_FATAL_FAILURE(WrenJoinsAriasGuild());
    ASSERT_NO_FATAL_FAILURE(WrenIntoTheGuildHouse("wren-in-the-guild-house-again"));
    const auto beforeDisband = SecondScreen("wren-before-disband");
    ASSERT_TRUE(beforeDisband);
    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("g"));
    ASSERT_TRUE(WaitForScreen("aria-guild-of-three",
                              [](const ScreenDump& screen) { return GuildRowPixels(screen, 2, kOnlineColor) > 30; })
                    .Shown())
        << "Wren in Aria's guild window" << Log();
    constexpr std::uint32_t kChosenColor = 0xFFD700;
    ASSERT_TRUE(ClickUntilShown(kGuildLeft + 130, kGuildRowTop + 28 + 12, "aria-alda-chosen",
                                [](const ScreenDump& screen) { return GuildRowPixels(screen, 1, kChosenColor) > 30; }))
        << "Alda chosen" << Log();
    ASSERT_TRUE(PressUntilHeard(kGuildLeft + 12 + 42, kGuildRowTop - 38 + 182 + 11, kLeave, 0)) << "Remove" << Log();
    EXPECT_EQ(NameAt(SentTo(*server, kLeave).back().bytes, 4), "Alda");
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return zone->State().guild.aldaRemoved;
    })) << "Alda removed";
    constexpr int kDisband = PG_Guild_CtoL_DelGuild::kPGId;
    ClickAt(kGuildLeft + 188 + 30, kGuildRowTop - 38 + 182 + 11);
    ASSERT_TRUE(PressUntilHeard(kGuildLeft + 188 + 30, kGuildRowTop - 38 + 182 + 11, kDisband, 0))
        << "Disband" << Log();
    EXPECT_EQ(SentTo(*server, kDisband).back().bytes, ByteBuffer({0xA8, 0x05, 0, 0}));
    ASSERT_NO_FATAL_FAILURE(WrenShownOut(*beforeDisband, 2, "wren-shown-out-again"));
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
    EXPECT_EQ(SecondLog().find("LUA ERROR"), std::string::npos) << SecondLog();
}

/// Aria mails Wren, who is of her guild, the copper ring for forty gold asked on delivery, from the mailbox by the
/// place of arrival; Wren opens his own, takes the ring and pays, and the gold comes back to Aria by mail.
TEST_F(TwoPlayers, AMailAsksWrenForGoldOnDeliveryWhichHePaysAndAriaTakes)
{
    constexpr std::int32_t kAsked = 40;
    constexpr int kRingPlace = 4;
    constexpr std::int32_t kRingSlot = 60 + kRingPlace;
    // Wren comes into the world on the far side of the mailbox from where Aria walks up to it, so that neither stands
    // in the other's way or view of it.
    secondZone->State().options.arrivalAside = -38.0f;
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld(false, false, true));
    ASSERT_NO_FATAL_FAILURE(WrenJoinsAriasGuild());
    const std::int32_t ariasGold = MoneyOf(*zone);
    const std::int32_t wrensGold = MoneyOf(*secondZone);
    const auto gold = [](std::int32_t amount) { return "Gold: " + std::to_string(amount); };

    // Aria writes to Wren on the Send tab: the ring from her bag, the forty gold asked for on delivery.
    ASSERT_TRUE(AriaOpensHerMailbox()) << "Aria's mailbox opened" << Log();
    ASSERT_TRUE(ClickUntilShown(kSendTabX, kTabY, "aria-send-tab", [](const ScreenDump& screen) {
        return ColorAround(screen, kSendX, kSendY, kButtonColor) > 300;
    })) << "the Send tab";
    ASSERT_TRUE(TypeIntoEmpty(kToField, "Wren")) << "the name typed";
    ASSERT_TRUE(TypeIntoEmpty(kSubjectField, "Wool")) << "the subject typed";
    const std::string text = "The ring for the wool, as we said.";
    ASSERT_TRUE(TypeIntoEmpty(kTextField, text)) << "the text typed";
    ASSERT_TRUE(MoveFromBag(kRingPlace, kSendItemX, kSendItemY, kRingColor)) << "the ring attached";
    ASSERT_TRUE(TypeIntoEmpty(kGoldField, std::to_string(kAsked))) << "the gold typed";
    ASSERT_TRUE(ClickUntilShown(kCashOnDeliveryX, kCashOnDeliveryY, "aria-cod", [](const ScreenDump& screen) {
        return CountIn(screen, kCashOnDeliveryX - 8, kCashOnDeliveryY - 8, kCashOnDeliveryX + 8, kCashOnDeliveryY + 8,
                       kCheckedColor, 30) > 60;
    })) << "asked for on delivery";
    KeepBothPictures("mail-to-wren");
    ASSERT_TRUE(PressUntilHeard(kSendX, kSendY, PG_Mail_CtoL_SendMail::kPGId, 0)) << "the mail sent" << Log();
    const ByteBuffer send = SentTo(*server, PG_Mail_CtoL_SendMail::kPGId)[0].bytes;
    ASSERT_EQ(send.size(), PG_Mail_CtoL_SendMail::kFixedSize + text.size() + 1);
    EXPECT_EQ(FieldAt(send, kSentSender, 32), "Aria");
    EXPECT_EQ(FieldAt(send, kSentReceiver, 32), "Wren");
    EXPECT_EQ(FieldAt(send, kSentSubject, 32), "Wool");
    EXPECT_EQ(WordOf(send, kSentItem), id::kCopperRing);
    EXPECT_EQ(WordOf(send, kSentGold), kAsked);
    EXPECT_EQ(send[kSentGoldWithMail], 0) << "asked for on delivery";
    EXPECT_EQ(WordOf(send, kSentPlaces), kRingSlot);
    EXPECT_EQ(FieldAt(send, PG_Mail_CtoL_SendMail::kFixedSize, text.size() + 1), text);
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        const auto& his = secondZone->State().mailbox.mails;
        return !his.empty() && std::string(his.back().record.sender) == "Aria";
    })) << "the mail in Wren's mailbox, not refused as for nobody of that name"
        << Log();
    {
        const std::lock_guard lock(serverLock);
        const auto told = server->SentGamePackets() | std::views::reverse;
        const auto result = std::ranges::find(told, PG_Mail_LtoC_SendMailResult::kPGId, &sample::GamePacket::Id);
        ASSERT_NE(result, told.end()) << "Aria told how her mail went";
        EXPECT_EQ(WordOf(result->bytes, 4), 0) << "sent";
        EXPECT_EQ(NameAt(result->bytes, 8), "Wren");
    }
    EXPECT_EQ(BodyItem(kRingSlot).ObjID, 0) << "the ring left Aria's bag";
    EXPECT_EQ(MoneyOf(*zone), ariasGold) << "and no gold";

    // Wren opens his mailbox: Aria's mail is the third, asking its gold.
    ASSERT_TRUE(WrenOpensHisMailbox()) << "Wren's mailbox opened" << SecondLog();
    const auto listed = WaitForSecondScreen("wren-inbox", [](const ScreenDump& screen) {
        return MailPanel(screen) > 60000 && CountIn(screen, RowGold(3).left, RowGold(3).top, RowGold(3).right,
                                                    RowGold(3).bottom, kGoldTextColor, 60) > 20;
    });
    KeepBothPictures("wren-inbox");
    ASSERT_TRUE(listed) << "Aria's mail in Wren's inbox" << SecondLog();
    EXPECT_TRUE(Reads(*listed, RowSender(3), kTextColor, {"Aria  (new)", "Elder Maren  (new)", "Wren"}));
    EXPECT_TRUE(Reads(*listed, RowSubject(3), kSubjectColor, {"Wool", "Thank you"}));
    // The amount and the word after it are read apart, as a line with two spaces reads less well as a whole.
    EXPECT_TRUE(Reads(*listed, RowGold(3), kGoldTextColor, {std::to_string(kAsked) + " gold", "100 gold", "1 item"}));
    EXPECT_TRUE(Reads(*listed, RowGold(3), kGoldTextColor, {"due", "item"}));
    EXPECT_TRUE(Reads(*listed, kMailGold, kGoldTextColor, {gold(wrensGold), gold(wrensGold - kAsked)}));

    // He reads it, and Take pays the forty gold for the ring, which goes into his bag.
    ASSERT_TRUE(SecondClickUntilShown(kRowX, RowY(3), "wren-mail-read",
                                      [](const ScreenDump& screen) {
                                          return RowLit(screen, 3) &&
                                                 ColorAround(screen, InboxItemX(1), kInboxItemY, kRingColor) > 20;
                                      }))
        << "Aria's mail read, its ring shown" << SecondLog();
    const std::int32_t mailId = [&] {
        const std::lock_guard lock(serverLock);
        return secondZone->State().mailbox.mails.back().id;
    }();
    EXPECT_EQ(WordOf(SentTo(*secondServer, PG_Mail_CtoL_ReadMail::kPGId).back().bytes, 4), mailId);
    const auto ringSlots = [&] {
        const std::lock_guard lock(serverLock);
        std::vector<std::size_t> slots;
        const auto& body = secondZone->State().items.body;
        for (std::size_t slot = 0; slot < body.size(); ++slot)
            if (body[slot].ObjID == id::kCopperRing)
                slots.push_back(slot);
        return slots;
    };
    const std::vector<std::size_t> hisOwnRings = ringSlots();
    ASSERT_TRUE(SecondPressUntilHeard(kTakeX, kButtonsY, PG_Mail_CtoL_TakeMailItems::kPGId, 0)) << SecondLog();
    const ByteBuffer take = SentTo(*secondServer, PG_Mail_CtoL_TakeMailItems::kPGId)[0].bytes;
    EXPECT_EQ(WordOf(take, 4), mailId);
    EXPECT_EQ(WordOf(take, 8), -kAsked) << "the gold asked for, paid";
    ASSERT_TRUE(WaitUntil([&] { return MoneyOf(*secondZone) == wrensGold - kAsked; })) << "Wren paid" << SecondLog();
    // The ring lies in his bag's first free place, as free to use as his own: not dimmed as an item that a window
    // holds.
    const std::vector<std::size_t> rings = ringSlots();
    ASSERT_EQ(rings.size(), hisOwnRings.size() + 1) << "the ring in Wren's bag";
    const auto newRing =
        std::ranges::find_if(rings, [&](std::size_t slot) { return std::ranges::count(hisOwnRings, slot) == 0; });
    ASSERT_NE(newRing, rings.end());
    const int place = static_cast<int>(*newRing) - 60;
    ASSERT_GE(place, 0) << "on the bag's first page";
    const auto paid = WaitForSecondScreen("wren-paid", [&](const ScreenDump& screen) {
        return ColorAround(screen, InboxItemX(1), kInboxItemY, kRingColor) < 5 &&
               ColorAround(screen, PlaceX(place), PlaceY(place), kRingColor) > 20 &&
               Reads(screen, kMailGold, kGoldTextColor, {gold(wrensGold - kAsked), gold(wrensGold)});
    });
    KeepBothPictures("wren-paid");
    ASSERT_TRUE(paid) << "the ring out of the mail and in his bag, and his gold down by forty" << SecondLog();

    // The gold comes to Aria by mail while her mailbox stands open: its third row, with the gold; Take puts it into
    // her purse.
    ASSERT_TRUE(ClickUntilShown(kInboxTabX, kTabY, "aria-payment",
                                [](const ScreenDump& screen) {
                                    return CountIn(screen, RowGold(3).left, RowGold(3).top, RowGold(3).right,
                                                   RowGold(3).bottom, kGoldTextColor, 60) > 20;
                                }))
        << "the payment in Aria's inbox" << Log();
    const auto payment = Screen("aria-payment");
    ASSERT_TRUE(payment);
    EXPECT_TRUE(Reads(*payment, RowSender(3), kTextColor, {"Wren  (new)", "Aria  (new)", "Tam  (new)"}));
    EXPECT_TRUE(Reads(*payment, RowSubject(3), kSubjectColor, {"Paid: Wool", "Thank you"}));
    EXPECT_TRUE(Reads(*payment, RowGold(3), kGoldTextColor,
                      {std::to_string(kAsked) + " gold", std::to_string(kAsked) + " gold due"}));
    ASSERT_TRUE(ClickUntilShown(kRowX, RowY(3), "aria-payment-chosen", [](const ScreenDump& screen) {
        return RowLit(screen, 3);
    })) << "the payment chosen";
    ASSERT_TRUE(PressUntilHeard(kTakeX, kButtonsY, PG_Mail_CtoL_TakeMailItems::kPGId, 0)) << "taken" << Log();
    EXPECT_EQ(WordOf(Sent(PG_Mail_CtoL_TakeMailItems::kPGId).back(), 8), kAsked) << "the gold that came with it";
    ASSERT_TRUE(WaitUntil([&] { return MoneyOf(*zone) == ariasGold + kAsked; })) << "in Aria's purse" << Log();
    const auto purse = WaitForScreen("aria-paid", [&](const ScreenDump& screen) {
        return Reads(screen, kMailGold, kGoldTextColor, {gold(ariasGold + kAsked), gold(ariasGold)});
    });
    KeepBothPictures("aria-paid");
    ASSERT_TRUE(purse.has_value() &&
                Reads(*purse, kMailGold, kGoldTextColor, {gold(ariasGold + kAsked), gold(ariasGold)}))
        << "her gold up by forty";
}

/// Aria writes to the Rangers of her guild from her mail window's Groups tab, Alda and Wren, while Wren is in the
/// world; Wren logs out, and her mail to him on the Send tab is taken as one to somebody and waits for him. When he
/// comes back he is told of new mail, and his mailbox holds both after those that every character starts with.
TEST_F(TwoPlayers, AGroupMailAndAMailWhileWrenIsOutOfTheWorldWaitInHisMailboxForHisReturn)
{
    const auto sentToWren = [&](int packetId) {
        const std::lock_guard lock(serverLock);
        return std::ranges::count(secondServer->SentGamePackets(), packetId, &sample::GamePacket::Id);
    };
    const auto lastMailResult = [&]() -> std::optional<sample::GamePacket> {
        const std::lock_guard lock(serverLock);
        const auto told = server->SentGamePackets() | std::views::reverse;
        const auto result = std::ranges::find(told, PG_Mail_LtoC_SendMailResult::kPGId, &sample::GamePacket::Id);
        return result != told.end() ? std::optional(*result) : std::nullopt;
    };
    secondZone->State().options.arrivalAside = -38.0f;
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld(false, false, true));
    ASSERT_NO_FATAL_FAILURE(WrenJoinsAriasGuild());

    // The Groups tab: her friends' group, then the guild's Rangers, whom she chooses, two members.
    ASSERT_TRUE(AriaOpensHerMailbox()) << "Aria's mailbox opened" << Log();
    constexpr int kRangers = 2;
    const int rangersY = kGroupRowY + (kRangers - 1) * kGroupRowStep;
    const auto groups = ClickUntilShown(kGroupTabX, kTabY, "aria-groups", [&](const ScreenDump& screen) {
        return TextAround(screen, kGroupRowX, rangersY, 120, 8) > 30;
    });
    KeepBothPictures("aria-groups");
    ASSERT_TRUE(groups) << "the groups listed" << Log();
    EXPECT_TRUE(Reads(*groups, GroupMembers(kRangers), kSubjectColor, {"2 members", "1 member"}));
    ASSERT_TRUE(ClickUntilShown(kGroupRowX, rangersY, "aria-rangers", [](const ScreenDump& screen) {
        return CountIn(screen, kGroupCost.left, kGroupCost.top, kGroupCost.right, kGroupCost.bottom, kGoldTextColor,
                       60) > 150;
    })) << "the Rangers chosen, with their cost";
    ASSERT_TRUE(TypeIntoEmpty(kGroupSubjectField, "Fair day")) << "the subject typed";
    const std::string invitation = "Come to the fair by the lake.";
    ASSERT_TRUE(TypeIntoEmpty(kGroupTextField, invitation)) << "the text typed";
    const long toldBefore = sentToWren(PG_Mail_LtoC_NewMail::kPGId);
    ASSERT_TRUE(PressUntilHeard(kGroupSendX, kGroupSendY, PG_Mail_CtoL_SendGroupMail::kPGId, 0))
        << "the group mail sent" << Log();
    const ByteBuffer group = SentTo(*server, PG_Mail_CtoL_SendGroupMail::kPGId)[0].bytes;
    EXPECT_EQ(WordOf(group, 4), 2) << "two receivers";
    EXPECT_EQ(FieldAt(group, 8, 32), "Alda");
    EXPECT_EQ(FieldAt(group, 8 + 32, 32), "Wren");
    EXPECT_EQ(FieldAt(group, 648, 32), "Fair day");
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        const auto& his = secondZone->State().mailbox.mails;
        return !his.empty() && std::string(his.back().record.subject) == "Fair day";
    })) << "the group mail in Wren's mailbox";
    EXPECT_EQ(sentToWren(PG_Mail_LtoC_NewMail::kPGId), toldBefore + 1) << "and Wren told of it at once";

    // Wren logs out to his character screen.
    ASSERT_TRUE(SecondSayUntilSent("/logout", 466)) << SecondLog();
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return !secondZone->IsInWorld();
    })) << "Wren leaves the world";

    // Aria writes to him on the Send tab: the mail is sent, not refused as for nobody of that name, and waits in his
    // mailbox while he is away.
    ASSERT_TRUE(ClickUntilShown(kSendTabX, kTabY, "aria-send-tab", [](const ScreenDump& screen) {
        return ColorAround(screen, kSendX, kSendY, kButtonColor) > 300;
    })) << "the Send tab";
    ASSERT_TRUE(TypeIntoEmpty(kToField, "Wren")) << "the name typed";
    ASSERT_TRUE(TypeIntoEmpty(kSubjectField, "Away")) << "the subject typed";
    const std::string text = "Write to me when you are back.";
    ASSERT_TRUE(TypeIntoEmpty(kTextField, text)) << "the text typed";
    KeepBothPictures("mail-to-wren-away");
    ASSERT_TRUE(PressUntilHeard(kSendX, kSendY, PG_Mail_CtoL_SendMail::kPGId, 0)) << "the mail sent" << Log();
    EXPECT_EQ(FieldAt(SentTo(*server, PG_Mail_CtoL_SendMail::kPGId)[0].bytes, kSentReceiver, 32), "Wren");
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<sample::GamePacket> result = lastMailResult();
        return result && NameAt(result->bytes, 8) == "Wren";
    })) << "Aria told how her mail to Wren went";
    EXPECT_EQ(WordOf(lastMailResult()->bytes, 4), 0) << "sent";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_FALSE(secondZone->IsInWorld());
        const auto& his = secondZone->State().mailbox.mails;
        ASSERT_FALSE(his.empty());
        EXPECT_EQ(std::string(his.back().record.sender), "Aria");
        EXPECT_EQ(std::string(his.back().record.subject), "Away");
        EXPECT_EQ(his.back().text, text);
    }
    const long toldAway = sentToWren(PG_Mail_LtoC_NewMail::kPGId);
    EXPECT_EQ(toldAway, toldBefore + 1) << "nobody to tell while he is away";

    // Wren comes back, and is told of new mail as he arrives.
    ASSERT_TRUE(SecondPressUntilHeard(kEnterWorldX, kEnterWorldY, 215, SecondCount(215))) << SecondLog();
    ASSERT_TRUE(WaitUntil([&] {
        const std::lock_guard lock(serverLock);
        return secondZone->IsInWorld() && secondZone->State().arrivedMs.has_value() &&
               secondZone->FindUnit(ZoneScript::kMailboxGItemId);
    })) << "Wren back in the world";
    ASSERT_TRUE(WaitForSecondScreen(
        "wren-back", [](const ScreenDump& screen) { return CountIn(screen, 16, 16, 252, 40, 0xFFD94D, 40) > 15; }));
    EXPECT_TRUE(WaitUntil([&] { return sentToWren(PG_Mail_LtoC_NewMail::kPGId) == toldAway + 1; }))
        << "the news of the mail that came while he was away";
    platform::SleepMs(1000);

    // His mailbox: the two mails of the start, then the group mail and the one that waited for him.
    ASSERT_TRUE(WrenOpensHisMailbox()) << "Wren's mailbox opened" << SecondLog();
    const auto listed = WaitForSecondScreen("wren-inbox-back", [](const ScreenDump& screen) {
        return MailPanel(screen) > 60000 && TextAround(screen, kRowX - 120, RowY(4), 60, 14) > 20;
    });
    KeepBothPictures("wren-inbox-back");
    ASSERT_TRUE(listed) << "four mails in Wren's inbox" << SecondLog();
    EXPECT_TRUE(Reads(*listed, RowSender(3), kTextColor, {"Aria  (new)", "Elder Maren  (new)", "Tam"}));
    EXPECT_TRUE(Reads(*listed, RowSubject(3), kSubjectColor, {"Fair day", "Away", "Wool prices"}));
    EXPECT_TRUE(Reads(*listed, RowSender(4), kTextColor, {"Aria  (new)", "Elder Maren  (new)", "Tam"}));
    EXPECT_TRUE(Reads(*listed, RowSubject(4), kSubjectColor, {"Away", "Fair day", "Wool prices"}));
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
    EXPECT_EQ(SecondLog().find("LUA ERROR"), std::string::npos) << SecondLog();
}

} // namespace

/// Aria turns where she stands, runs, jumps on the run, runs back and steps aside in Wren's view. He sees her turn, and
/// each time she has come to rest his screen draws her where she stands. Where that is, his zone tells his client at
/// the end of each step, and her bar must not move then by more than a metre and a half, measured by the pixels that a
/// step of 20 units aside moves it.
TEST_F(TwoPlayers, EachSeesTheOtherTurnInPlaceAndDrawsItWhereItStandsAfterARunAJumpAndAStepAside)
{
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld());
    const auto hold = &TwoPlayers::Hold;
    hold(secondDisplay, "w", 1200);
    hold(secondDisplay, "a", 600);
    const auto alone = SecondScreen("wren-alone");
    ASSERT_TRUE(alone);
    const std::vector<Box> still = PlayerBars(*alone);
    hold(display, "d", 800);
    hold(display, "w", 2200);
    const std::int32_t aria = zone->Player().gItemId;

    // Her bar on his screen once it has stood still for two screens in a row.
    const auto restingBar = [&](const char* name) -> std::optional<Box> {
        std::optional<Box> last;
        const auto rest = WaitForSecondScreen(name, [&](const ScreenDump& screen) {
            const auto bar = NewBar(still, PlayerBars(screen));
            const bool same =
                bar && last && std::abs(bar->CentreX() - last->CentreX()) <= 1 && std::abs(bar->top - last->top) <= 1;
            last = bar;
            return same;
        });
        return rest ? last : std::nullopt;
    };
    // His zone puts her sprite on his screen where her own client last said she stands, or that many units aside.
    const auto placeHer = [&](float aside) {
        const std::lock_guard lock(serverLock);
        const sample::ZoneUnit& her = zone->Player();
        auto packet = sample::wire::NewRecord<PG_Move_LtoC_SetPos>();
        packet.GItemID = aria;
        packet.position = {her.x, her.y, her.z + aside, her.direction};
        secondZone->SendZone(sample::wire::RecordBytes(packet));
    };
    float pixelsPerUnit = 0.0f;
    const auto drawnWhereSheStands = [&](const std::string& step) {
        platform::SleepMs(1500);
        const auto drawn = restingBar((step + "-drawn").c_str());
        KeepBothPictures("two-players-" + step);
        ASSERT_TRUE(drawn) << step << ": her bar at rest on his screen";
        placeHer(0.0f);
        const auto there = restingBar((step + "-there").c_str());
        placeHer(20.0f);
        const auto aside = restingBar((step + "-aside").c_str());
        placeHer(0.0f);
        ASSERT_TRUE(there && aside) << step << ": her bar where she stands, and 20 units aside";
        // His client holds a bar whose place lies beyond the edge of his view at the edge, its centre half a bar's
        // width in: such a bar tells nothing of where she is drawn or stands. (One 20 units aside may be held there:
        // it only makes a unit seem shorter and the check stricter.)
        constexpr int kHeldAtEdge = 64 + 6;
        for (const Box& bar : {*drawn, *there})
            ASSERT_TRUE(bar.CentreX() > kHeldAtEdge && bar.CentreX() < sample::install::kWindowWidth - kHeldAtEdge)
                << step << ": her bar's centre at " << bar.CentreX() << ", inside his view";
        ASSERT_TRUE(restingBar((step + "-back").c_str()));
        pixelsPerUnit = static_cast<float>(std::abs(aside->CentreX() - there->CentreX())) / 20.0f;
        ASSERT_GT(pixelsPerUnit, 0.5f) << step << ": a step aside moves her bar";
        const float across = static_cast<float>(drawn->CentreX() - there->CentreX()) / pixelsPerUnit;
        const float up = static_cast<float>(drawn->top - there->top) / pixelsPerUnit;
        EXPECT_LT(std::hypot(across, up), 15.0f)
            << step << ": drawn " << across << " units across and " << up << " up from where she stands";
    };
    ASSERT_NO_FATAL_FAILURE(drawnWhereSheStands("at-rest"));

    // She turns where she stands, from her back to his view to her side: her figure under her bar grows narrow on his
    // screen, as she steps round and her shoulders turn.
    const auto widthOfHer = [&](const char* name) {
        const auto screen = SecondScreen(name);
        const auto bar = screen ? NewBar(still, PlayerBars(*screen)) : std::nullopt;
        const auto figure = bar ? FigureInTheOpen(*screen, *bar) : std::nullopt;
        return figure ? figure->right - figure->left : 0;
    };
    const int backWidth = widthOfHer("wren-sees-her-back");
    ASSERT_GT(backWidth, 0) << "her figure from behind";
    hold(display, "q", 1200);
    const int sideWidth = widthOfHer("wren-sees-her-side");
    KeepBothPictures("two-players-turned");
    EXPECT_LT(sideWidth * 10, backWidth * 8)
        << "her figure turned: " << sideWidth << " pixels wide, " << backWidth << " from behind";

    // A jump on the run, away from him: she leaps ahead, and he sees her bar go along the way she runs, never off
    // to her side, and come to rest where she lands. The run is short: a longer one carries her to the edge of his
    // view, and beyond it.
    const auto before = restingBar("before-jump");
    ASSERT_TRUE(before);
    display.MoveMouse(kLeft + 512, kTop + 200);
    display.KeyDown("w");
    platform::SleepMs(200);
    display.Key("space");
    int leftmost = before->CentreX();
    int rightmost = leftmost;
    for (const std::uint32_t jumped = platform::TickMs(); platform::TickMs() - jumped < 1000;)
        if (const auto screen = SecondScreen("wren-sees-leap"))
            if (const auto bar = NewBar(still, PlayerBars(*screen))) {
                leftmost = std::min(leftmost, bar->CentreX());
                rightmost = std::max(rightmost, bar->CentreX());
            }
    display.KeyUp("w");
    ASSERT_NO_FATAL_FAILURE(drawnWhereSheStands("run-and-jump"));
    const auto landed = restingBar("after-jump");
    ASSERT_TRUE(landed);
    const int low = std::min(before->CentreX(), landed->CentreX());
    const int high = std::max(before->CentreX(), landed->CentreX());
    const float aside = static_cast<float>(std::max(low - leftmost, rightmost - high)) / pixelsPerUnit;
    EXPECT_LT(aside, 10.0f) << "her bar went off her way during the leap";
    hold(display, "s", 1000);
    ASSERT_NO_FATAL_FAILURE(drawnWhereSheStands("run-back"));

    hold(display, "a", 500);
    ASSERT_NO_FATAL_FAILURE(drawnWhereSheStands("step-aside"));
}

TEST_F(TwoPlayers, ALeftClickOnTheOtherPlayerOrHisBarTargetsHimAndOneOnTheSkyLetsHimGo)
{
    ASSERT_NO_FATAL_FAILURE(BothInTheWorld());
    const std::int32_t wren = secondZone->Player().gItemId;

    // Wren walks into Aria's view and steps aside, clear of her own figure.
    const auto before = Screen("aria-alone");
    ASSERT_TRUE(before);
    const std::vector<Box> still = PlayerBars(*before);
    secondDisplay.MoveMouse(kLeft + 512, kTop + 200);
    secondDisplay.KeyDown("w");
    platform::SleepMs(1200);
    secondDisplay.KeyUp("w");
    secondDisplay.KeyDown("a");
    platform::SleepMs(600);
    secondDisplay.KeyUp("a");

    // His bar and figure once the bar has stood still on her screen for two looks in a row: until then her client
    // still draws him on his way.
    std::optional<Box> bar;
    std::optional<Box> figure;
    const auto seen = WaitForScreen("aria-sees-wren", [&](const ScreenDump& screen) {
        const auto now = NewBar(still, PlayerBars(screen));
        const bool rests =
            now && bar && std::abs(now->CentreX() - bar->CentreX()) <= 1 && std::abs(now->top - bar->top) <= 1;
        bar = now;
        figure = now ? FigureInTheOpen(screen, *now) : std::nullopt;
        return rests && figure.has_value();
    });
    KeepBothPictures("left-click-wren-seen");
    ASSERT_TRUE(seen.Shown() && bar && figure) << "Wren's figure at rest in Aria's view";

    // A left press as a hand makes it, the pointer resting first so that the world knows what is under it, and
    // drifting a pixel or two before the release; the last target that her client told its zone.
    const auto leftClick = [&](int x, int y) {
        display.MoveMouse(kLeft + x, kTop + y);
        platform::SleepMs(400);
        display.ButtonDown(1);
        platform::SleepMs(120);
        display.MoveMouse(kLeft + x + 2, kTop + y + 1);
        platform::SleepMs(80);
        display.ButtonUp(1);
    };
    const auto lastTarget = [&]() -> std::optional<std::int32_t> {
        const auto changes = SentTo(*server, PG_Other_CtoL_TargetChanged::kPGId);
        if (changes.empty())
            return std::nullopt;
        return WordOf(changes.back().bytes, 4);
    };
    const auto clickUntilTarget = [&](int x, int y, std::int32_t target) {
        for (int attempt = 0; attempt < 3 && lastTarget() != target; ++attempt) {
            leftClick(x, y);
            for (const std::uint32_t clicked = platform::TickMs();
                 platform::TickMs() - clicked < 3000 && lastTarget() != target;)
                platform::SleepMs(50);
        }
        display.MoveMouse(kLeft + 512, kTop + 200);
        return lastTarget() == target;
    };
    const auto frameShown = [](const ScreenDump& screen) { return TargetHealth(screen) > 0; };

    // On his body: her client tells its zone, and her target frame shows his health.
    const int bodyX = (figure->left + figure->right) / 2;
    const int bodyY = (figure->top + figure->bottom) / 2;
    ASSERT_TRUE(clickUntilTarget(bodyX, bodyY, wren))
        << "a left click on Wren's body at " << bodyX << ", " << bodyY << " targets him" << Log();
    const auto targeted = WaitForScreen("aria-targets-wren", frameShown);
    KeepBothPictures("left-click-wren-targeted");
    ASSERT_TRUE(targeted.Shown()) << "Wren's health in Aria's target frame";

    // On the sky, where no one stands: the click lets him go, and the frame hides.
    ASSERT_TRUE(clickUntilTarget(512, 150, 0)) << "a left click on the sky lets Wren go" << Log();
    const auto letGo =
        WaitForScreen("aria-lets-wren-go", [&](const ScreenDump& screen) { return !frameShown(screen); });
    ASSERT_TRUE(letGo.Shown()) << "the target frame hides";

    // On the bar over his head, which lies over the world: it targets him as well.
    ASSERT_TRUE(clickUntilTarget(bar->CentreX(), (bar->top + bar->bottom) / 2, wren))
        << "a left click on Wren's bar targets him" << Log();
    const auto again = WaitForScreen("aria-targets-wren-again", frameShown);
    ASSERT_TRUE(again.Shown()) << "Wren's health in Aria's target frame again";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}
