#include "PlayThrough.h"
#include "ScreenText.h"

#include "game/packets/quests/ImportBoardPackets.h"
#include "game/packets/quests/TeleportPackets.h"
#include "game/packets/social/ChannelPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/gamedata/SampleMaps.h"
#include "sample/interface/SampleUi.h"
#include "sample/world/SampleObjects.h"
#include "sample/world/SampleZone.h"

#include <cmath>
#include <cstring>

namespace {

using namespace e2e;
namespace id = sample::id;
namespace colors = sample::interface::ui_colors;

// Where the sample's world interface lays out the maps, in the window. The world map's view is 480 x 360, its frame
// centred across at 60 from the top, and the view 12 and 40 into it; the meadow's map covers 0 to 7680 both ways,
// its top at the larger z.
constexpr int kViewLeft = (1024 - 504) / 2 + 12;
constexpr int kViewTop = 60 + 40;
constexpr int kViewWidth = 480;
constexpr int kViewHeight = 360;
constexpr float kWorldSide = 7680.0f;
/// The height of the world interface's text, as in the chat.
constexpr int kWorldFontHeight = 13;
/// The minimap at the top right and the teleport book's button below it.
constexpr int kMinimapLeft = 1024 - 14 - 150;
constexpr int kMinimapTop = 24;
/// The minimap's pictures of the lake and of the meadow's grass.
constexpr std::uint32_t kMinimapWater = 0x2F5F8F;
constexpr std::uint32_t kMinimapGrass = 0x4E6E2C;
constexpr int kBookButtonX = kMinimapLeft + 28;
constexpr int kBookButtonY = 24 + 150 + 2 + 10;
/// The teleport book: its record button at the bottom right and the Go button of its second row.
constexpr int kBookLeft = 260;
constexpr int kBookTop = 90;
constexpr int kRecordX = kBookLeft + 340 - 12 - 75;
constexpr int kRecordY = kBookTop + 330 - 8 - 14;
constexpr int kRowNoteX = kBookLeft + 12 + 8 + 40;
constexpr int RowTop(int row)
{
    return kBookTop + 40 + (row - 1) * 40;
}
constexpr int kGoX = kBookLeft + 12 + 316 - 34 - 24;
constexpr int kUpX = kBookLeft + 12 + 316 - 86 - 13;
constexpr std::uint32_t kArrowColor = colors::kMapArrow & 0xFFFFFF;
constexpr std::uint32_t kOfferColor = colors::kQuestOffer & 0xFFFFFF;
constexpr std::uint32_t kLandColor = colors::kMapLand & 0xFFFFFF;
/// The marks of a person and of a place on the maps.
constexpr std::uint32_t kPersonColor = colors::kMapPerson & 0xFFFFFF;
constexpr std::uint32_t kPlaceColor = colors::kMapPlace & 0xFFFFFF;
/// The notice board: its first row, the marks at the row's right end, and the text of the notice read.
constexpr int kBoardLeft = 312;
constexpr int kBoardTop = 80;
constexpr int kBoardRowX = kBoardLeft + 12 + 188;
constexpr int kBoardRowY = kBoardTop + 38 + 13;
constexpr int kBoardTextLeft = kBoardLeft + 14;
constexpr int kBoardTextTop = kBoardTop + 176;
/// The green of a notice's "New" mark, and the pale green of a notice's text.
constexpr std::uint32_t kNewMarkColor = 0x66FF66;
constexpr std::uint32_t kNoticeColor = 0x99FFCC;
/// The light blue of a recorded place's map position in the book.
constexpr std::uint32_t kBookPlaceColor = 0x99D9FF;
/// The NPC search: its left edge, its first row of what it found, and the pink of the pointer that it puts at the
/// player's side.
constexpr int kSearchLeft = 236;
constexpr int kSearchRowX = kSearchLeft + 12 + 138;
constexpr int kSearchRowY = 90 + 78 + 14;
constexpr std::uint32_t kPointerColor = 0xFF3399;
/// The search's map at its right, its button of the quest givers and its "-" of how many are followed at once.
constexpr int kSearchMapLeft = kSearchLeft + 300;
constexpr int kSearchMapTop = 90 + 78;
constexpr int kQuestGiversX = kSearchLeft + 300 + 64;
constexpr int kSearchButtonsY = 90 + 38 + 13;
constexpr int kFewerX = kSearchLeft + 300 + 11;

/// The world map's panel under its view: the arrows that turn through the worlds and through a world's maps, and the
/// boxes of what it shows. The minimap's fold button at its top left, its options button at its top right, and the
/// boxes of its options to the left of it.
constexpr int kPanelLeft = (1024 - 504) / 2;
constexpr int kTurnY = 60 + 406 + 11;
constexpr int kWorldPrevX = kPanelLeft + 12 + 11;
constexpr int kWorldNextX = kPanelLeft + 214 + 11;
constexpr int kMapNextX = kPanelLeft + 470 + 11;
constexpr int kQuestBoxX = kPanelLeft + 104 + 8;
constexpr int kBoxY = 60 + 440 + 8;
constexpr int kFoldX = kMinimapLeft + 9;
constexpr int kMinimapButtonY = kMinimapTop + 9;
constexpr int kMinimapOptionsX = kMinimapLeft + 150 - 9;
constexpr int kOfferedBoxX = kMinimapLeft - 8 - 190 + 14 + 8;
constexpr int kOfferedBoxY = kMinimapTop + 32 + 8;
constexpr std::uint32_t kStoneColor = colors::kMapStone & 0xFFFFFF;
constexpr std::uint32_t kHillsColor = colors::kMapHills & 0xFFFFFF;
constexpr std::uint32_t kPingColor = colors::kMapPing & 0xFFFFFF;
constexpr std::uint32_t kMemberColor = colors::kMapMember & 0xFFFFFF;

/// The pink of the tracking pointer where the player's figure stands, in the middle of the view.
int PointerPixels(const ScreenDump& screen)
{
    return CountIn(screen, 300, 240, 724, 720, kPointerColor, 40);
}

/// Where a point of the meadow lies on the world map's view.
int ViewX(float x)
{
    return kViewLeft + static_cast<int>(x / kWorldSide * kViewWidth);
}

int ViewY(float z)
{
    return kViewTop + static_cast<int>((z - kWorldSide) / -kWorldSide * kViewHeight);
}

class MapsPlay : public PlayThrough {
protected:
    /// The body slot of an item in the bag as the zone holds it, or -1.
    std::int32_t SlotOf(std::int32_t objectId)
    {
        const std::lock_guard lock(serverLock);
        const auto& body = zone->State().items.body;
        for (std::size_t slot = 0; slot < body.size(); ++slot)
            if (body[slot].ObjID == objectId)
                return static_cast<std::int32_t>(slot);
        return -1;
    }
};

TEST_F(MapsPlay, TheWorldMapShowsThePlayerAndTheElderAndTheBookTakesThePlayerBack)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    const sample::ZoneUnit arrival = PlayerAsReported();

    // The minimap shows the ground round the player: the lake to the west and the grass, and the debug log names no
    // picture that the installation lacks.
    const auto minimapShows = [](const ScreenDump& screen) {
        return CountIn(screen, kMinimapLeft, kMinimapTop, kMinimapLeft + 150, kMinimapTop + 150, kMinimapWater, 12) >
                   500 &&
               CountIn(screen, kMinimapLeft, kMinimapTop, kMinimapLeft + 150, kMinimapTop + 150, kMinimapGrass, 40) >
                   3000;
    };
    const auto ground = WaitForScreen("minimap-ground", minimapShows);
    ASSERT_TRUE(ground.has_value() && minimapShows(*ground)) << "the lake and the grass on the minimap";
    // The meadow's people round the player are marked on it, by the arrow in its middle.
    const auto marked = WaitForScreen("minimap-marks", [](const ScreenDump& screen) {
        return CountIn(screen, kMinimapLeft + 55, kMinimapTop + 55, kMinimapLeft + 95, kMinimapTop + 95, kPersonColor,
                       24) > 10;
    });
    ASSERT_TRUE(marked.Shown()) << "the people's marks on the minimap";
    const std::string log = folder.ReadText("DebugLog.txt");
    std::string missing;
    for (std::size_t at = log.find("Cannot load texture"); at != std::string::npos;
         at = log.find("Cannot load texture", at + 1))
        missing += log.substr(at, log.find('\n', at) - at) + "\n";
    EXPECT_EQ(missing, "") << "textures that the minimap and the interface lack";

    // M opens the world map on the meadow: the player's arrow where it stands, and a second later the Elder's mark,
    // as she has a quest to give.
    ASSERT_TRUE(display.Key("m"));
    const int arrowX = ViewX(arrival.x);
    const int arrowY = ViewY(arrival.z);
    const int elderX = ViewX(sample::kShoreX + 200.0f);
    const int elderY = ViewY(sample::kShoreZ + 40.0f);
    const auto map = WaitForScreen("world-map", [&](const ScreenDump& screen) {
        return CountIn(screen, arrowX - 12, arrowY - 12, arrowX + 12, arrowY + 12, kArrowColor, 40) > 20 &&
               CountIn(screen, elderX - 8, elderY - 8, elderX + 8, elderY + 8, kOfferColor, 40) > 20;
    });
    ASSERT_TRUE(map.Shown());
    KeepPicture("world-map");
    EXPECT_GT(CountIn(*map, kViewLeft, kViewTop, kViewLeft + kViewWidth, kViewTop + kViewHeight, kLandColor, 30),
              kViewWidth * kViewHeight / 2)
        << "the meadow's map";
    EXPECT_GT(CountIn(*map, arrowX - 12, arrowY - 12, arrowX + 12, arrowY + 12, kArrowColor, 40), 20)
        << "the player's arrow at its place";
    EXPECT_GT(CountIn(*map, elderX - 8, elderY - 8, elderX + 8, elderY + 8, kOfferColor, 40), 20)
        << "the Elder's mark at hers";
    // The scribe's near hers, the people's and places' round the place of arrival, and the village's by the lake.
    const int scribeX = ViewX(sample::kShoreX + 200.0f);
    const int scribeY = ViewY(sample::kShoreZ - 110.0f);
    EXPECT_GT(CountIn(*map, scribeX - 8, scribeY - 8, scribeX + 8, scribeY + 8, kPersonColor, 24), 20)
        << "the scribe's mark near the Elder";
    EXPECT_GT(CountIn(*map, arrowX - 14, arrowY - 14, arrowX + 14, arrowY + 14, kPlaceColor, 24), 10)
        << "the herb patch's mark by the player";
    const CSkVector3 village = sample::SampleObjects(sample::SampleZone()).GetVillage();
    const int villageX = ViewX(village.x);
    const int villageY = ViewY(village.z);
    EXPECT_GT(CountIn(*map, villageX - 8, villageY - 8, villageX + 8, villageY + 8, kPlaceColor, 24), 20)
        << "the village's mark";
    ASSERT_TRUE(display.Key("m"));
    ASSERT_TRUE(ComesToShow("map-closed", [&](const ScreenDump& screen) {
        return CountIn(screen, kViewLeft, kViewTop, kViewLeft + kViewWidth, kViewTop + kViewHeight, kLandColor, 30) <
               1000;
    }));

    // The book under the minimap: its first place is the Elder's door, and the rune records where the player stands
    // in the first free one, the second, after a cast of three seconds.
    const std::int32_t rune = SlotOf(id::kRecallRune);
    const std::int32_t stone = SlotOf(id::kRecallStone);
    ASSERT_GE(rune, 0);
    ASSERT_GE(stone, 0);
    Press(kBookButtonX, kBookButtonY);
    ASSERT_TRUE(ComesToShow("book", [](const ScreenDump& screen) {
        return CountIn(screen, kRowNoteX - 40, RowTop(1) + 20, kRowNoteX + 80, RowTop(1) + 32, kBookPlaceColor, 40) >
                   20 &&
               CountIn(screen, kRowNoteX - 40, RowTop(2) + 20, kRowNoteX + 80, RowTop(2) + 32, kBookPlaceColor, 40) ==
                   0;
    })) << "the Elder's door in the first row, and nothing in the second";
    ASSERT_TRUE(PressUntilHeard(kRecordX, kRecordY, PG_Teleport_CtoL_Add::kPGId, 0)) << Log();
    const std::vector<ByteBuffer> recorded = Sent(PG_Teleport_CtoL_Add::kPGId);
    ASSERT_EQ(recorded.size(), 1u);
    ASSERT_EQ(recorded[0].size(), 96u);
    EXPECT_EQ(WordOf(recorded[0], 4), rune) << "the rune's place in the bag";
    EXPECT_EQ(WordOf(recorded[0], 8), 1) << "the first free slot";
    EXPECT_EQ(WordOf(recorded[0], 12), sample::kMeadowZone << 8);
    EXPECT_EQ(WordOf(recorded[0], 80), sample::kMeadowZone);
    float recordedX = 0.0f;
    float recordedZ = 0.0f;
    std::memcpy(&recordedX, recorded[0].data() + 84, 4);
    std::memcpy(&recordedZ, recorded[0].data() + 92, 4);
    EXPECT_NEAR(recordedX, arrival.x, 5.0f);
    EXPECT_NEAR(recordedZ, arrival.z, 5.0f);
    const auto listed = WaitForScreen("recorded", [](const ScreenDump& screen) {
        return CountIn(screen, kRowNoteX - 40, RowTop(2) + 20, kRowNoteX + 80, RowTop(2) + 32, kBookPlaceColor, 40) >
               20;
    });
    ASSERT_TRUE(listed.Shown()) << "the new place in the second row";

    // A click on the new place puts its note into the field, where what is typed replaces it and Enter changes it;
    // "^" moves the place to the top.
    Press(kRowNoteX, RowTop(2) + 8);
    ASSERT_TRUE(display.Type("Shore"));
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer& seen, const ZoneScript&) {
        for (const sample::GamePacket& packet : seen.GamePackets())
            if (packet.Id() == PG_Teleport_CtoL_Modify::kPGId)
                return true;
        return false;
    })) << Log();
    const std::vector<ByteBuffer> noted = Sent(PG_Teleport_CtoL_Modify::kPGId);
    ASSERT_EQ(noted[0].size(), 92u);
    EXPECT_EQ(WordOf(noted[0], 4), 1) << "the second slot";
    EXPECT_EQ(NameAt(noted[0], 12), "Shore");
    ASSERT_TRUE(PressUntilHeard(kUpX, RowTop(2) + 18, PG_Teleport_CtoL_Swap::kPGId, 0)) << Log();
    const std::vector<ByteBuffer> swapped = Sent(PG_Teleport_CtoL_Swap::kPGId);
    ASSERT_EQ(swapped[0].size(), 12u);
    EXPECT_EQ(WordOf(swapped[0], 4), 1);
    EXPECT_EQ(WordOf(swapped[0], 8), 0);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return std::string_view(zoneScript.State().maps.book[0].Note) == "Shore";
    })) << "the noted place first in the book";
    platform::SleepMs(500);
    KeepPicture("teleport-book");

    // The player walks off, and the stone takes it back to the recorded place.
    display.MoveMouse(kLeft + 512, kTop + 200);
    ASSERT_TRUE(display.KeyDown("w"));
    platform::SleepMs(2500);
    ASSERT_TRUE(display.KeyUp("w"));
    ASSERT_TRUE(WaitForQuiet());
    const sample::ZoneUnit walked = PlayerAsReported();
    ASSERT_GT(std::hypot(walked.x - recordedX, walked.z - recordedZ), 30.0f) << "the player has moved away";
    // Dragged onto the third slot, the place changes slots with it, and goes there.
    Drag(kRowNoteX, RowTop(1) + 10, kRowNoteX, RowTop(3) + 10);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return std::string_view(zoneScript.State().maps.book[2].Note) == "Shore";
    })) << "the noted place in the third slot";
    const std::vector<ByteBuffer> dragged = Sent(PG_Teleport_CtoL_Swap::kPGId);
    ASSERT_EQ(dragged.size(), 2u);
    EXPECT_EQ(WordOf(dragged[1], 4), 2) << "the slot dropped on";
    EXPECT_EQ(WordOf(dragged[1], 8), 0) << "the slot dragged";
    ASSERT_TRUE(PressUntilHeard(kGoX, RowTop(3) + 18, PG_Teleport_CtoL_Teleport::kPGId, 0)) << Log();
    const std::vector<ByteBuffer> travelled = Sent(PG_Teleport_CtoL_Teleport::kPGId);
    ASSERT_EQ(travelled[0].size(), 16u);
    EXPECT_EQ(WordOf(travelled[0], 4), 0) << "teleport, not a gate";
    EXPECT_EQ(WordOf(travelled[0], 8), stone);
    EXPECT_EQ(WordOf(travelled[0], 12), 2) << "the third slot, where the place moved";
    // The player is put at the recorded place, and reports itself there.
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const sample::ZoneUnit& player = zoneScript.Player();
        return std::hypot(player.x - recordedX, player.z - recordedZ) < 5.0f;
    })) << "back at the recorded place";
    KeepPicture("teleported");
}

TEST_F(MapsPlay, TheMapsTurnThroughTheWorldsChooseTheirIconsPingAndWalkWhereClicked)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.social = true;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    const sample::ZoneUnit arrival = PlayerAsReported();
    const auto inMinimap = [](const ScreenDump& screen, std::uint32_t color, int tolerance) {
        return CountIn(screen, kMinimapLeft, kMinimapTop, kMinimapLeft + 150, kMinimapTop + 150, color, tolerance);
    };

    // The minimap's options: without the quests offered, the Elder's mark leaves the minimap, and comes back.
    ASSERT_TRUE(ComesToShow("minimap-elder", [&](const ScreenDump& screen) {
        return inMinimap(screen, kOfferColor, 40) > 20;
    })) << "the Elder's mark on the minimap";
    Press(kMinimapOptionsX, kMinimapButtonY);
    Press(kOfferedBoxX, kOfferedBoxY);
    const auto unmarked = WaitForScreen(
        "minimap-options", [&](const ScreenDump& screen) { return inMinimap(screen, kOfferColor, 40) == 0; });
    ASSERT_TRUE(unmarked.Shown()) << "no quest giver's mark without its option";
    KeepPicture("minimap-options");
    Press(kOfferedBoxX, kOfferedBoxY);
    ASSERT_TRUE(ComesToShow("minimap-marked",
                            [&](const ScreenDump& screen) { return inMinimap(screen, kOfferColor, 40) > 20; }));
    Press(kMinimapOptionsX, kMinimapButtonY);

    // Folded, the minimap shows no ground until it is unfolded.
    Press(kFoldX, kMinimapButtonY);
    ASSERT_TRUE(ComesToShow("minimap-folded", [&](const ScreenDump& screen) {
        return inMinimap(screen, kMinimapGrass, 40) < 200 && inMinimap(screen, kOfferColor, 40) == 0;
    })) << "the ground and its marks folded away";
    Press(kFoldX, kMinimapButtonY);
    ASSERT_TRUE(ComesToShow("minimap-unfolded",
                            [&](const ScreenDump& screen) { return inMinimap(screen, kMinimapGrass, 40) > 3000; }));

    // The world map opens on Greenvale; the next world is the Underways, whose maps are of stone, and the one before
    // it the Lowlands, whose map has the meadow in a wide band of hills. The next map of the Lowlands is Greenvale.
    const auto inView = [](const ScreenDump& screen, std::uint32_t color) {
        return CountIn(screen, kViewLeft, kViewTop, kViewLeft + kViewWidth, kViewTop + kViewHeight, color, 12);
    };
    constexpr int kHalfView = kViewWidth * kViewHeight / 2;
    ASSERT_TRUE(display.Key("m"));
    ASSERT_TRUE(
        ComesToShow("greenvale", [&](const ScreenDump& screen) { return inView(screen, kLandColor) > kHalfView; }));
    Press(kWorldNextX, kTurnY);
    const auto underways =
        WaitForScreen("underways", [&](const ScreenDump& screen) { return inView(screen, kStoneColor) > kHalfView; });
    ASSERT_TRUE(underways.Shown()) << "the Underways' map";
    EXPECT_LT(CountIn(*underways, kViewLeft, kViewTop, kViewLeft + kViewWidth, kViewTop + kViewHeight, kArrowColor, 40),
              5)
        << "no player's arrow in another world";
    KeepPicture("world-map-underways");
    Press(kMapNextX, kTurnY);
    ASSERT_TRUE(
        ComesToShow("cellar", [&](const ScreenDump& screen) { return inView(screen, kStoneColor) > kHalfView; }));
    Press(kWorldPrevX, kTurnY);
    ASSERT_TRUE(ComesToShow("lowlands", [&](const ScreenDump& screen) {
        return inView(screen, kHillsColor) > kHalfView / 2;
    })) << "the Lowlands' map";
    Press(kMapNextX, kTurnY);
    const auto greenvale = WaitForScreen("greenvale-again", [&](const ScreenDump& screen) {
        return inView(screen, kLandColor) > kHalfView && inView(screen, kHillsColor) < 1000;
    });
    ASSERT_TRUE(greenvale.Shown()) << "back on Greenvale";

    // Without the quest givers the Elder's mark goes; with them it comes back after the search.
    const int elderX = ViewX(sample::kShoreX + 200.0f);
    const int elderY = ViewY(sample::kShoreZ + 40.0f);
    const auto elderMark = [&](const ScreenDump& screen) {
        return CountIn(screen, elderX - 8, elderY - 8, elderX + 8, elderY + 8, kOfferColor, 40);
    };
    ASSERT_TRUE(ComesToShow("elder-mark", [&](const ScreenDump& screen) { return elderMark(screen) > 20; }));
    Press(kQuestBoxX, kBoxY);
    ASSERT_TRUE(ComesToShow("no-quest-givers", [&](const ScreenDump& screen) { return elderMark(screen) == 0; }));
    Press(kQuestBoxX, kBoxY);
    ASSERT_TRUE(ComesToShow("quest-givers", [&](const ScreenDump& screen) { return elderMark(screen) > 20; }));

    // Alone, Shift and a click ping the place on the map at once.
    const auto pingAt = [&](const ScreenDump& screen, int x, int y) {
        return CountIn(screen, x - 14, y - 14, x + 14, y + 14, kPingColor, 30);
    };
    const int soloX = ViewX(arrival.x - 1200.0f);
    const int soloY = ViewY(arrival.z + 900.0f);
    ASSERT_TRUE(display.KeyDown("Shift_L"));
    Press(soloX, soloY);
    ASSERT_TRUE(display.KeyUp("Shift_L"));
    ASSERT_TRUE(ComesToShow("ping-alone", [&](const ScreenDump& screen) { return pingAt(screen, soloX, soloY) > 20; }))
        << "the ping's ring where it was clicked";

    // A click on the minimap pings the place round the player there.
    const int minimapX = kMinimapLeft + 75 + 30;
    const int minimapY = kMinimapTop + 75 - 25;
    Press(minimapX, minimapY);
    const auto minimapPing = WaitForScreen("ping-minimap", [&](const ScreenDump& screen) {
        return pingAt(screen, minimapX, minimapY) > 20 && pingAt(screen, soloX, soloY) == 0;
    });
    ASSERT_TRUE(minimapPing.Shown()) << "the ring on the minimap, and the first ping gone from the map";

    // In a party the ping goes to the party through the chat server, which hands it to each member.
    Say("/invite Alda");
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().social.partyId != 0;
    })) << Log();
    const int partyX = ViewX(arrival.x + 600.0f);
    const int partyY = ViewY(arrival.z - 600.0f);
    ASSERT_TRUE(display.KeyDown("Shift_L"));
    Press(partyX, partyY);
    ASSERT_TRUE(display.KeyUp("Shift_L"));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer& seen, const ZoneScript&) {
        for (const sample::GamePacket& packet : seen.GamePackets())
            if (packet.Id() == PG_Channel_CtoL_CliToCliGroupMessage::kPGId)
                return true;
        return false;
    })) << Log();
    const std::vector<ByteBuffer> pinged = Sent(PG_Channel_CtoL_CliToCliGroupMessage::kPGId);
    ASSERT_EQ(pinged.size(), 1u);
    ASSERT_EQ(pinged[0].size(), sizeof(PG_Channel_CtoL_CliToCliGroupMessage));
    EXPECT_EQ(WordOf(pinged[0], offsetof(PG_Channel_CtoL_CliToCliGroupMessage, groupKind)), kCliToCliPartyGroup);
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(WordOf(pinged[0], offsetof(PG_Channel_CtoL_CliToCliGroupMessage, groupId)),
                  zone->State().social.partyId);
    }
    CliToCli_MapPing ping{};
    std::memcpy(&ping, pinged[0].data() + offsetof(PG_Channel_CtoL_CliToCliGroupMessage, message), sizeof ping);
    EXPECT_EQ(ping.kind, kCliToCliMapPing);
    EXPECT_STREQ(ping.senderName, "Aria");
    EXPECT_EQ(ping.worldMapId, sample::kMeadowZone);
    EXPECT_NEAR(ping.x, (arrival.x + 600.0f) / kWorldSide, 0.01f);
    EXPECT_NEAR(ping.z, (kWorldSide - (arrival.z - 600.0f)) / kWorldSide, 0.01f);
    ASSERT_TRUE(ComesToShow("ping-party", [&](const ScreenDump& screen) {
        return pingAt(screen, partyX, partyY) > 20;
    })) << "the ping back from the party";
    KeepPicture("world-map-ping");

    // A plain click walks the player towards the place.
    const float goalX = arrival.x + 250.0f;
    const float goalZ = arrival.z - 250.0f;
    Press(ViewX(goalX), ViewY(goalZ));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const sample::ZoneUnit& player = zoneScript.Player();
        return std::hypot(player.x - goalX, player.z - goalZ) <
               std::hypot(arrival.x - goalX, arrival.z - goalZ) - 120.0f;
    })) << "the player walks towards the clicked place";

    // A right click marks a place away from everything else on the map with a red mark, which stays put while the
    // player walks, and "Clear marks" takes it away.
    const int markX = ViewX(arrival.x - 900.0f);
    const int markY = ViewY(arrival.z + 900.0f);
    const auto markPixels = [&](const ScreenDump& screen) {
        int red = 0;
        for (int y = markY - 8; y <= markY + 8; ++y)
            for (int x = markX - 8; x <= markX + 8; ++x) {
                const std::uint32_t rgb =
                    screen.At(static_cast<std::uint32_t>(kLeft + x), static_cast<std::uint32_t>(kTop + y));
                const int r = static_cast<int>(rgb >> 16 & 0xFF);
                const int g = static_cast<int>(rgb >> 8 & 0xFF);
                const int b = static_cast<int>(rgb & 0xFF);
                red += r > 90 && r > g + 50 && r > b + 50;
            }
        return red;
    };
    const auto bare = WaitForScreen("world-map-unmarked", [](const ScreenDump&) { return true; });
    ASSERT_TRUE(bare.Shown());
    ASSERT_LT(markPixels(*bare), 5) << "nothing red there before the mark";
    display.MoveMouse(kLeft + markX, kTop + markY);
    platform::SleepMs(250);
    ASSERT_TRUE(display.Click(kLeft + markX, kTop + markY, 3));
    const auto marked =
        WaitForScreen("world-map-marked", [&](const ScreenDump& screen) { return markPixels(screen) > 30; });
    ASSERT_TRUE(marked.Shown()) << "the red mark at the right-clicked place";
    KeepPicture("world-map-marked");
    constexpr int kClearMarksX = kPanelLeft + 394 + 48;
    constexpr int kClearMarksY = 60 + 437 + 11;
    Press(kClearMarksX, kClearMarksY);
    ASSERT_TRUE(ComesToShow("world-map-cleared", [&](const ScreenDump& screen) { return markPixels(screen) < 5; }))
        << "the mark cleared";

    // The village's mark covers the village on the map: a click on it walks the player in between the houses. The
    // lake has no way across it, and a click on it says so.
    const sample::SampleZone ground;
    const CSkVector3 village = sample::SampleObjects(ground).GetVillage();
    Press(ViewX(village.x), ViewY(village.z));
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const sample::ZoneUnit& player = zoneScript.Player();
        return std::hypot(player.x - village.x, player.z - village.z) < 60.0f;
    })) << "the player walks into the village";
    KeepPicture("world-map-village");

    // Alda, of the player's party, stays behind on the shore, where the map marks her in the party's colour.
    const auto aldaAt = [&]() {
        const std::lock_guard lock(serverLock);
        const sample::ZoneUnit* alda = zone->FindUnit(ZoneScript::kAldaGItemId);
        return alda ? std::optional(std::pair(ViewX(alda->x), ViewY(alda->z))) : std::nullopt;
    }();
    ASSERT_TRUE(aldaAt);
    const auto [aldaX, aldaY] = *aldaAt;
    const auto member = WaitForScreen("world-map-member", [&](const ScreenDump& screen) {
        return CountIn(screen, aldaX - 8, aldaY - 8, aldaX + 8, aldaY + 8, kMemberColor, 30) > 40;
    });
    ASSERT_TRUE(member.Shown());
    KeepPicture("world-map-member");
    EXPECT_GT(CountIn(*member, aldaX - 8, aldaY - 8, aldaX + 8, aldaY + 8, kMemberColor, 30), 40)
        << "Alda's mark where she stands";
    const CSkVector3 lake = ground.GetLakeCenter();
    Press(ViewX(lake.x), ViewY(lake.z));
    const ScreenText text(folder.Path(std::string(sample::install::kFontFile)), kWorldFontHeight, kLeft, kTop);
    ASSERT_TRUE(text.Ok());
    const std::vector<std::string> answers = {"No way leads there.", "That place is too far to walk to.",
                                              "You set off along the way."};
    const auto answered = [&](const ScreenDump& screen) {
        return text
            .Read(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kSystemTextColor, answers)
            .ReadsFirst();
    };
    const auto noWay = WaitForScreen("world-map-lake", answered);
    ASSERT_TRUE(noWay.Shown());
    KeepPicture("world-map-lake");
    EXPECT_TRUE(answered(*noWay)) << text.Read(*noWay, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom,
                                               kSystemTextColor, answers)
                                         .Describe(answers);
    ASSERT_TRUE(display.Key("m"));
}

TEST_F(MapsPlay, TheNoticeBoardAsksForTheBoardOnceAndReadsANotice)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));

    // The comma key opens the board, which holds nothing yet and asks for it with version 0.
    ASSERT_TRUE(display.Key("comma"));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer& seen, const ZoneScript&) {
        for (const sample::GamePacket& packet : seen.GamePackets())
            if (packet.Id() == PG_ImportBoard_CtoL_Request::kPGId)
                return true;
        return false;
    })) << Log();
    const std::vector<ByteBuffer> asked = Sent(PG_ImportBoard_CtoL_Request::kPGId);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].size(), 8u);
    EXPECT_EQ(WordOf(asked[0], 4), 0) << "no board held: version 0";

    const auto marks = [](const ScreenDump& screen) {
        return CountIn(screen, kBoardRowX, kBoardRowY - 10, kBoardRowX + 188, kBoardRowY + 10, kNewMarkColor, 40);
    };
    const auto text = [](const ScreenDump& screen) {
        return CountIn(screen, kBoardTextLeft, kBoardTextTop, kBoardTextLeft + 372, kBoardTextTop + 120, kNoticeColor,
                       40);
    };
    const auto listed = WaitForScreen("board-listed", [&](const ScreenDump& screen) { return marks(screen) > 10; });
    ASSERT_TRUE(listed.Shown()) << "the first notice, marked new";
    EXPECT_EQ(text(*listed), 0) << "no notice is read yet";

    // A click on the first notice shows what it says.
    Press(kBoardRowX, kBoardRowY);
    const auto read = WaitForScreen("board-read", [&](const ScreenDump& screen) { return text(screen) > 200; });
    ASSERT_TRUE(read.Shown()) << "the notice's text under the list";
    KeepPicture("bulletin-board");

    // Closed and opened again, the board is served from what is held: the server is not asked a second time.
    ASSERT_TRUE(display.Key("comma"));
    ASSERT_TRUE(ComesToShow("board-closed", [&](const ScreenDump& screen) { return marks(screen) == 0; }));
    ASSERT_TRUE(display.Key("comma"));
    ASSERT_TRUE(
        ComesToShow("board-again", [&](const ScreenDump& screen) { return marks(screen) > 10 && text(screen) > 200; }));
    EXPECT_EQ(Sent(PG_ImportBoard_CtoL_Request::kPGId).size(), 1u);
}

TEST_F(MapsPlay, TheSearchFindsTheElderAndItsPointerShowsTheWayUntilThePlayerIsThere)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));

    // Backspace opens the search with its box ready for typing, and its map with the player's arrow. The Elder's
    // number and Enter list her alone; the quest givers of the map are she alone too.
    const auto rowText = [](const ScreenDump& screen, int row) {
        const int y = kSearchRowY + (row - 1) * 30;
        return CountIn(screen, kSearchRowX - 130, y - 10, kSearchRowX + 130, y + 10, kTextColor, 40);
    };
    ASSERT_TRUE(display.Key("BackSpace"));
    ASSERT_TRUE(ComesToShow("search-map", [](const ScreenDump& screen) {
        return CountIn(screen, kSearchMapLeft, kSearchMapTop, kSearchMapLeft + 128, kSearchMapTop + 96, kArrowColor,
                       40) > 10;
    })) << "the player's arrow on the search's map";
    ASSERT_TRUE(display.Type(std::to_string(+id::kElder)));
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(ComesToShow("search-number", [&](const ScreenDump& screen) {
        return rowText(screen, 1) > 20 && rowText(screen, 2) == 0;
    })) << "the Elder by her number";
    Press(kQuestGiversX, kSearchButtonsY);
    ASSERT_TRUE(ComesToShow("search-quests", [&](const ScreenDump& screen) {
        return rowText(screen, 1) > 20 && rowText(screen, 2) == 0;
    })) << "the Elder, who has a quest to give";
    KeepPicture("npc-search");
    // Her name lists her too, and "-" lets the search follow one NPC fewer at once.
    Press(kSearchLeft + 100, 90 + 51);
    ASSERT_TRUE(display.Key("End"));
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(display.Key("BackSpace"));
    ASSERT_TRUE(display.Type("Elder"));
    ASSERT_TRUE(display.Key("Return"));
    const auto listed =
        WaitForScreen("search-listed", [&](const ScreenDump& screen) { return rowText(screen, 1) > 20; });
    ASSERT_TRUE(listed.Shown()) << "the Elder found";
    Press(kFewerX, kSearchButtonsY + 140);
    EXPECT_EQ(PointerPixels(*listed), 0) << "nobody is tracked yet";

    // A click on her row puts the pointer at the player's side, and Backspace closes the search.
    Press(kSearchRowX, kSearchRowY);
    const auto pointing = WaitForScreen("pointer", [](const ScreenDump& screen) { return PointerPixels(screen) > 20; });
    ASSERT_TRUE(pointing.Shown()) << "the pointer to the Elder";
    ASSERT_TRUE(display.Key("BackSpace"));
    // The camera turns aside for a picture of the pointer across the view, and back.
    ASSERT_NO_FATAL_FAILURE(Drag(1, -16));
    platform::SleepMs(1000);
    KeepPicture("npc-pointer");
    ASSERT_NO_FATAL_FAILURE(Drag(1, 16));
    ASSERT_TRUE(WaitForQuiet());

    // Once the player stands by her, the tracking ends and the pointer is gone.
    ASSERT_TRUE(StandBefore(ZoneScript::kElderGItemId, 22.0f));
    ASSERT_TRUE(ComesToShow("arrived", [](const ScreenDump& screen) { return PointerPixels(screen) == 0; }))
        << "the pointer cleared on arrival";

    // The search knows the scribe and the herb patch too: each is found by a part of its name, alone in its row.
    const auto rowShows = [](const ScreenDump& screen, int row) {
        const int y = kSearchRowY + (row - 1) * 30;
        return CountIn(screen, kSearchRowX - 130, y - 10, kSearchRowX + 130, y + 10, kTextColor, 40) > 20;
    };
    for (const char* name : {"Scribe", "Herb"}) {
        // Backspace opens the search with its box ready, and takes away what was typed there before.
        ASSERT_TRUE(display.Key("BackSpace"));
        platform::SleepMs(500);
        for (int letter = 0; letter < 8; ++letter)
            ASSERT_TRUE(display.Key("BackSpace"));
        ASSERT_TRUE(display.Type(name));
        ASSERT_TRUE(display.Key("Return"));
        const auto found = WaitForScreen(name, [&](const ScreenDump& screen) { return rowShows(screen, 1); });
        ASSERT_TRUE(found.Shown()) << name << " found";
        EXPECT_FALSE(rowShows(*found, 2)) << "only " << name;
        KeepPicture(name);
        ASSERT_TRUE(display.Key("BackSpace"));
        ASSERT_TRUE(ComesToShow("search-closed", [&](const ScreenDump& screen) { return !rowShows(screen, 1); }));
    }
}

} // namespace
