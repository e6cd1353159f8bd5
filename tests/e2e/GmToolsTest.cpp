#include "PlayThrough.h"

#include "sample/gamedata/SampleGameData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

namespace {

using namespace e2e;

// Where the sample's world interface lays out the maintenance window, in the window: its boxes in two columns of
// 150 from 130 and 420 to the right of its left edge, 30 apart from 40 below its top; its buttons at the bottom.
constexpr int kMaintainLeft = 212;
constexpr int kMaintainTop = 80;
constexpr int kObjectIdX = kMaintainLeft + 130 + 75;
constexpr int kObjectIdY = kMaintainTop + 40 + 12;
constexpr int kPositionXX = kMaintainLeft + 130 + 75;
constexpr int kPositionXY = kMaintainTop + 40 + 2 * 30 + 12;
constexpr int kAcceptX = kMaintainLeft + 300 + 55;
constexpr int kAcceptY = kMaintainTop + 370 + 14;
// The object editor, which its scale of 0.75 places and sizes: its palette at 16, 12 of its frame, the properties at
// 226, 32 of the palette and their buttons at 0, 148 of them, 110 apart; the moves and turns at 8, 32 of the palette,
// 68 apart from 2, 112; the patrol path 6 below the palette, its rows from 8, 48, 28 high, with their Delete or Add
// buttons at 946.
constexpr int Scaled(int units)
{
    return units * 3 / 4;
}
constexpr int kEditorLeft = Scaled(16);
constexpr int kEditorTop = Scaled(12);
constexpr int kEditorButtonsY = Scaled(12 + 32 + 148 + 13);
constexpr int EditorButtonX(int index)
{
    return Scaled(16 + 226 + 55 + 116 * index);
}
constexpr int kEditorApplyX = EditorButtonX(0);
constexpr int kEditorApplyY = kEditorButtonsY;
constexpr int MoveButtonX(int column)
{
    return Scaled(16 + 8 + 2 + 32 + 68 * column);
}
constexpr int MoveButtonY(int row)
{
    return Scaled(12 + 32 + 112 + 11 + 24 * row);
}
constexpr int kPathTop = 12 + 208 + 6 + 48;
constexpr int PathRowY(int row)
{
    return Scaled(kPathTop + 28 * row + 13);
}
constexpr int PathBoxX(int left, int width)
{
    return Scaled(16 + 8 + left + width / 2);
}
constexpr int kPathButtonX = PathBoxX(946, 100);
// The palette's mode button, 240 from its right edge, which is 1132 wide with the NPCs and 792 with the flags. The flag
// groups' rows at 226, 54 of the palette, the flags' at 494, 54, 24 apart.
constexpr int kModeButtonY = Scaled(12 + 4 + 13);
constexpr int ModeButtonX(int paletteWidth)
{
    return Scaled(16 + paletteWidth - 240 - 55);
}
constexpr int MarkerRowY(int row)
{
    return Scaled(12 + 32 + 22 + 24 * row + 11);
}
constexpr int kGroupNameX = Scaled(16 + 226 + 80 + 66);
constexpr int kGroupButtonX = Scaled(16 + 226 + 216 + 22);
constexpr int kFlagIdX = Scaled(16 + 494 + 16 + 18);
constexpr int kFlagButtonX = Scaled(16 + 494 + 256 + 17);
// The game menu, 220 from the top, and its report button; the report, 420 by 300 in the middle of the window.
constexpr int kMenuReportY = 220 + 312 + 15;
constexpr int kMenuConsoleY = 220 + 274 + 15;
constexpr int kReportLeft = 512 - 210;
constexpr int kReportTop = 384 - 150;

float FloatOf(const ByteBuffer& bytes, std::size_t offset)
{
    float value = 0.0f;
    if (offset + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

/// The zone's unit of that id, when it has one.
const sample::ZoneUnit* Find(const ZoneScript& zone, std::int32_t gItemId)
{
    for (const sample::ZoneUnit& unit : zone.Units())
        if (unit.gItemId == gItemId)
            return &unit;
    return nullptr;
}

/// The first unit that a GM command places.
constexpr std::int32_t kPlacedGItemId = sample::ZoneScript::kFighterGItemId + 950;
constexpr std::uint32_t kTitleColor = 0xFFD94D;

class GmToolsTest : public PlayThrough {
protected:
    static int TitlePixels(const ScreenDump& screen)
    {
        return CountIn(screen, kMaintainLeft + 150, kMaintainTop + 4, kMaintainLeft + 450, kMaintainTop + 30,
                       kTitleColor, 40);
    }

    /// Until the maintenance window's title shows with more than that many of its pixels; the count, 0 without it.
    int MaintainShown(int beyond = 20)
    {
        const auto shown = WaitForScreen("maintenance window",
                                         [beyond](const ScreenDump& screen) { return TitlePixels(screen) > beyond; });
        return shown && TitlePixels(*shown) > beyond ? TitlePixels(*shown) : 0;
    }

    static int EditorTitle(const ScreenDump& screen)
    {
        return CountIn(screen, kEditorLeft, kEditorTop + 2, kEditorLeft + 160, kEditorTop + 24, kTitleColor, 40);
    }

    /// The text of the box of a row of the marker editors, from 0.
    static int MarkerText(const ScreenDump& screen, int x, int row)
    {
        // A group's name fills its box, a flag's number a little of its own.
        const int half = x == kGroupNameX ? 44 : 12;
        return CountIn(screen, x - half, MarkerRowY(row) - 6, x + half, MarkerRowY(row) + 6, kTextColor, 110);
    }

    /// Whether the path's row of that index, from 0, shows its number.
    static bool PathRowShown(const ScreenDump& screen, int row)
    {
        // The number is small: its letters' edges come out darker than the text colour.
        const int x = Scaled(16 + 8 + 10);
        return CountIn(screen, x - 8, PathRowY(row) - 7, x + 8, PathRowY(row) + 7, kTextColor, 110) > 3;
    }

    /// The "Yes" of the editor's question.
    void AnswerYes()
    {
        // The question, at 420, 360 of the editor's frame; its small letters' edges are darker than the text colour.
        const auto question = [](const ScreenDump& screen) {
            const int x = Scaled(420 + 170);
            const int y = Scaled(360 + 22);
            return CountIn(screen, x - 120, y - 8, x + 120, y + 8, kTextColor, 110) > 20;
        };
        const auto asked = WaitForScreen("question", question);
        ASSERT_TRUE(asked && question(*asked)) << "the editor asks first";
        ClickAt(Scaled(420 + 40 + 55), Scaled(360 + 56 + 14));
    }

    /// Clicks below the wolf's health bar until the editor sends "? modify" for it that many times, and waits for
    /// its path.
    void PickTheWolf(std::ptrdiff_t times)
    {
        display.MoveMouse(kLeft + 512, kTop + 600);
        const auto seen =
            WaitForScreen("wolf", [](const ScreenDump& screen) { return UnitHealthBar(screen).has_value(); });
        ASSERT_TRUE(seen && UnitHealthBar(*seen)) << "the health bar over the wolf";
        const Box bar = *UnitHealthBar(*seen);
        const std::string modify = "? modify " + std::to_string(ZoneScript::kFighterGItemId);
        const auto asked = [&] {
            return WaitForServer([&](const sample::ScriptedServer& received, const ZoneScript&) {
                return std::ranges::count_if(received.GamePackets(), [&](const auto& packet) {
                           return packet.Id() == 154 && packet.bytes.size() > 12 &&
                                  std::string(reinterpret_cast<const char*>(packet.bytes.data()) + 12) == modify;
                       }) >= times;
            });
        };
        bool picked = false;
        for (const int y : {bar.bottom + 40, bar.bottom + 20, bar.bottom + 60}) {
            ClickAt(bar.CentreX(), y);
            if ((picked = asked()))
                break;
        }
        ASSERT_TRUE(picked) << "the click on the wolf sends \"" << modify << "\" on the GM channel";
        ASSERT_TRUE(WaitForServer([times](const sample::ScriptedServer& received, const ZoneScript&) {
            return std::ranges::count_if(received.GamePackets(), [](const auto& p) { return p.Id() == 1250; }) >= times;
        })) << "and asks for its path";
        platform::SleepMs(1000);
    }

    /// Into the world, where "/objedit" shows the object editor over the view.
    void OpenTheEditor()
    {
        sample::ZoneOptions options;
        options.characters = {"Aria"};
        ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
        Say("/objedit");
        const auto shown =
            WaitForScreen("object editor", [](const ScreenDump& screen) { return EditorTitle(screen) > 20; });
        KeepPicture("object editor");
        ASSERT_TRUE(shown && EditorTitle(*shown) > 20) << Log();
    }

    /// Empties a box and types the text into it.
    void Retype(int x, int y, const std::string& text)
    {
        ClickAt(x, y);
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(display.Key("BackSpace"));
        ASSERT_TRUE(display.Type(text));
        platform::SleepMs(200);
    }
};

TEST_F(GmToolsTest, TheMaintenanceWindowPlacesAWolfThatTheZoneSpawnsAndMovesItWhenItIsChanged)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));

    // "/new" opens the window where the player stands; the wolf's object id and Accept place one there.
    Say("/new");
    const int newTitle = MaintainShown();
    ASSERT_TRUE(newTitle) << Log();
    KeepPicture("maintenance window");
    Retype(kObjectIdX, kObjectIdY, std::to_string(sample::id::kWolf));
    ClickAt(kAcceptX, kAcceptY);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zone) {
        return Find(zone, kPlacedGItemId) != nullptr;
    })) << "the zone spawns the NPC of the command";
    const sample::ZoneUnit placed = UnitOf(kPlacedGItemId);
    EXPECT_EQ(placed.objectId, sample::id::kWolf);
    const sample::ZoneUnit player = PlayerAsReported();
    EXPECT_LT(std::fabs(placed.x - player.x), 2.0f) << "where the player stands";
    EXPECT_LT(std::fabs(placed.z - player.z), 2.0f);

    // "/? modify" has the zone send the wolf's record; the window opens with it under a longer title, "Change
    // object" for "New object", and a new X moves the wolf.
    Say("/? modify " + std::to_string(kPlacedGItemId));
    ASSERT_TRUE(MaintainShown(newTitle + newTitle / 5)) << "the title names a change: " << newTitle << " pixels before";
    const int x = static_cast<int>(placed.x) + 20;
    Retype(kPositionXX, kPositionXY, std::to_string(x));
    KeepPicture("maintenance window with the wolf");
    ClickAt(kAcceptX, kAcceptY);
    ASSERT_TRUE(Received(18)) << "the changed record goes back";
    ASSERT_TRUE(WaitForServer([x](const sample::ScriptedServer&, const ZoneScript& zone) {
        const sample::ZoneUnit* wolf = Find(zone, kPlacedGItemId);
        return wolf && std::fabs(wolf->x - static_cast<float>(x)) < 0.01f;
    })) << "the zone moves the wolf";
}

TEST_F(GmToolsTest, TheObjectEditorTurnsAndMovesTheWolfAndEditsItsPath)
{
    // "/objedit" shows the editor over the view; a click on the wolf asks the zone for its record and its path.
    ASSERT_NO_FATAL_FAILURE(OpenTheEditor());
    ASSERT_NO_FATAL_FAILURE(PickTheWolf(1));
    const sample::ZoneUnit before = UnitOf(ZoneScript::kFighterGItemId);

    // Five turns to the left and two steps ahead; a waypoint added where the player stands, with a range, the second
    // move type and a script.
    for (int turn = 0; turn < 5; ++turn)
        ClickAt(MoveButtonX(0), MoveButtonY(0));
    for (int step = 0; step < 2; ++step)
        ClickAt(MoveButtonX(1), MoveButtonY(0));
    const auto added = ClickUntilShown(kPathButtonX, PathRowY(0), "waypoint added",
                                       [](const ScreenDump& screen) { return PathRowShown(screen, 1); });
    ASSERT_TRUE(added) << "the row after the new waypoint adds the next";
    ASSERT_NO_FATAL_FAILURE(Retype(PathBoxX(44, 100), PathRowY(0), "12.5"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(PathBoxX(680, 260), PathRowY(0), "howl"));
    ClickAt(PathBoxX(150, 130), PathRowY(0));
    ClickAt(PathBoxX(150, 130), PathRowY(0));
    KeepPicture("object editor with a waypoint");

    // Apply sends the path, a packet to a point, and the record with the wolf's new place and facing.
    const sample::ZoneUnit player = PlayerAsReported();
    ClickAt(kEditorApplyX, kEditorApplyY);
    ASSERT_TRUE(Received(18)) << "the record goes back";
    ASSERT_TRUE(Received(1252)) << "with its path";
    const ByteBuffer point = Sent(1252).back();
    ASSERT_EQ(point.size(), 124u);
    EXPECT_EQ(WordOf(point, 4), 1) << "one waypoint";
    EXPECT_EQ(WordOf(point, 8), ZoneScript::kFighterGItemId);
    EXPECT_EQ(WordOf(point, 12), 0) << "the first";
    EXPECT_LT(std::fabs(FloatOf(point, 16) - player.x), 2.0f) << "where the player stands";
    EXPECT_LT(std::fabs(FloatOf(point, 24) - player.z), 2.0f);
    EXPECT_FLOAT_EQ(FloatOf(point, 32), 12.5f) << "its range";
    EXPECT_EQ(WordOf(point, 36), 1) << "the move type after the default 3, twice stepped on";
    EXPECT_EQ(WordOf(point, 48), -1) << "no action";
    EXPECT_EQ(NameAt(point, 52), "howl");
    EXPECT_EQ(WordOf(point, 116), 0) << "the first facing mode";
    EXPECT_EQ(point[120], 1);
    const ByteBuffer record = Sent(18).back();
    EXPECT_EQ(WordOf(record, 4), ZoneScript::kFighterGItemId);
    const float moved = std::hypot(FloatOf(record, 12) - before.x, FloatOf(record, 20) - before.z);
    EXPECT_NEAR(moved, 2.0f, 0.5f) << "two steps of one ahead";
    const float turned = std::fabs(FloatOf(record, 24) - before.direction);
    EXPECT_NEAR(std::min(turned, 360.0f - turned), 2.86f, 0.5f) << "five turns of 0.01";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zone) {
        const auto path = zone.State().gm.paths.find(ZoneScript::kFighterGItemId);
        return path != zone.State().gm.paths.end() && path->second.size() == 1 && path->second[0].value == 12.5f;
    })) << "the zone keeps the path";

    // Picked again, the wolf comes with its path; its waypoint deleted and applied, the path is empty.
    ASSERT_NO_FATAL_FAILURE(PickTheWolf(2));
    const auto loaded = WaitForScreen("path loaded", [](const ScreenDump& screen) { return PathRowShown(screen, 1); });
    ASSERT_TRUE(loaded && PathRowShown(*loaded, 1)) << "the zone's waypoint shows";
    KeepPicture("object editor with the zone's path");
    ClickAt(kPathButtonX, PathRowY(0));
    ASSERT_NO_FATAL_FAILURE(AnswerYes());
    const auto removed =
        WaitForScreen("waypoint deleted", [](const ScreenDump& screen) { return !PathRowShown(screen, 1); });
    ASSERT_TRUE(removed && !PathRowShown(*removed, 1)) << "only the row that adds one is left";
    const std::size_t paths = Sent(1252).size();
    ClickAt(kEditorApplyX, kEditorApplyY);
    ASSERT_TRUE(WaitForServer([paths](const sample::ScriptedServer& received, const ZoneScript&) {
        return std::ranges::count_if(received.GamePackets(), [](const auto& p) { return p.Id() == 1252; }) >
               static_cast<std::ptrdiff_t>(paths);
    }));
    const ByteBuffer empty = Sent(1252).back();
    EXPECT_EQ(WordOf(empty, 4), 0) << "no waypoint";
    EXPECT_EQ(WordOf(empty, 12), -1);
    EXPECT_EQ(WordOf(empty, 48), -1) << "a default point";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zone) {
        return !zone.State().gm.paths.contains(ZoneScript::kFighterGItemId);
    })) << "the zone forgets the path";
}

TEST_F(GmToolsTest, TheObjectEditorsMoveHandleDragsTheWolfAcrossTheGround)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheEditor());
    ASSERT_NO_FATAL_FAILURE(PickTheWolf(1));
    const sample::ZoneUnit before = UnitOf(ZoneScript::kFighterGItemId);

    // The picked wolf stands in the move handle: a red arrow along the ground to its right, below its health bar.
    std::optional<Box> bar;
    std::optional<Box> arrow;
    const auto handle = [&](const ScreenDump& screen) {
        bar = UnitHealthBar(screen);
        arrow.reset();
        if (!bar)
            return false;
        for (int y = bar->bottom + 40; y < std::min(bar->bottom + 200, sample::install::kWindowHeight); ++y)
            for (int x = std::max(bar->left - 100, 0); x < std::min(bar->right + 100, 1024); ++x) {
                // Half see-through over the grass: measured 136, 55, 37; the wolf's brown is at most 108 red.
                const std::uint32_t rgb = screen.At(kLeft + x, kTop + y);
                const int r = static_cast<int>(rgb >> 16 & 0xFF), g = static_cast<int>(rgb >> 8 & 0xFF),
                          b = static_cast<int>(rgb & 0xFF);
                if (r > 120 && r - g > 65 && r - b > 80)
                    Enclose(arrow, x, y);
            }
        return arrow && arrow->right - arrow->left > 15;
    };
    const auto seen = WaitForScreen("move handle", handle);
    KeepPicture("move handle");
    ASSERT_TRUE(seen && handle(*seen)) << "the red arrow of the move handle by the wolf";
    const Box barBefore = *bar;
    const int pressX = arrow->CentreX() - 4;
    const int pressY = (arrow->top + arrow->bottom) / 2;

    // Pressed on the arrow and dragged to the right, the wolf follows the pointer over the ground; Apply sends its
    // new place.
    display.MoveMouse(kLeft + pressX, kTop + pressY);
    platform::SleepMs(400);
    ASSERT_TRUE(display.ButtonDown(1));
    platform::SleepMs(600);
    // Past the distance that begins a drag, still on the arrow.
    display.MoveMouse(kLeft + pressX + 6, kTop + pressY);
    platform::SleepMs(500);
    for (int step = 1; step <= 10; ++step) {
        display.MoveMouse(kLeft + pressX + 6 + 12 * step, kTop + pressY);
        platform::SleepMs(150);
    }
    platform::SleepMs(500);
    ASSERT_TRUE(display.ButtonUp(1));
    platform::SleepMs(500);
    const auto moved = WaitForScreen("wolf dragged", [&](const ScreenDump& screen) {
        const auto now = UnitHealthBar(screen);
        return now && now->CentreX() > barBefore.CentreX() + 40;
    });
    KeepPicture("wolf dragged");
    ASSERT_TRUE(moved && UnitHealthBar(*moved)) << Log();
    EXPECT_GT(UnitHealthBar(*moved)->CentreX(), barBefore.CentreX() + 40) << "the wolf's bar follows it to the right";

    const std::size_t records = Sent(18).size();
    ClickAt(kEditorApplyX, kEditorApplyY);
    ASSERT_TRUE(WaitForServer([records](const sample::ScriptedServer& received, const ZoneScript&) {
        return std::ranges::count_if(received.GamePackets(), [](const auto& p) { return p.Id() == 18; }) >
               static_cast<std::ptrdiff_t>(records);
    })) << "the record goes back";
    const ByteBuffer record = Sent(18).back();
    ASSERT_EQ(record.size(), 244u);
    EXPECT_EQ(WordOf(record, 4), ZoneScript::kFighterGItemId);
    const float x = FloatOf(record, 12);
    const float z = FloatOf(record, 20);
    EXPECT_GT(std::hypot(x - before.x, z - before.z), 3.0f) << "the wolf's new place on the ground";
    EXPECT_NEAR(FloatOf(record, 24), before.direction, 0.5f) << "a move, no turn";
    ASSERT_TRUE(WaitForServer([x, z](const sample::ScriptedServer&, const ZoneScript& zone) {
        const sample::ZoneUnit* wolf = Find(zone, ZoneScript::kFighterGItemId);
        return wolf && std::fabs(wolf->x - x) < 0.01f && std::fabs(wolf->z - z) < 0.01f;
    })) << "the zone moves the wolf there";
}

TEST_F(GmToolsTest, TheFlagEditorAddsAndDeletesTheZonesFlags)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheEditor());

    // "Flags" loads the zone's flag groups: the wolves' trail and the gate's posts, then the row that adds one.
    ClickAt(ModeButtonX(1132), kModeButtonY);
    ASSERT_TRUE(Received(1253)) << "the editor asks for the flags";
    const auto groups = WaitForScreen("flag groups", [](const ScreenDump& screen) {
        return MarkerText(screen, kGroupNameX, 0) > 20 && MarkerText(screen, kGroupNameX, 1) > 20;
    });
    KeepPicture("flag groups");
    ASSERT_TRUE(groups && MarkerText(*groups, kGroupNameX, 1) > 20) << "both groups by their names";
    EXPECT_LT(MarkerText(*groups, kGroupNameX, 2), 4) << "the row that adds a group has no name yet";

    // The trail's three flags, numbered from 0, and a fourth added where the player stands.
    const auto flags = ClickUntilShown(kGroupNameX, MarkerRowY(0), "trail flags",
                                       [](const ScreenDump& screen) { return MarkerText(screen, kFlagIdX, 2) > 3; });
    ASSERT_TRUE(flags) << "the trail's flags";
    EXPECT_LT(MarkerText(*flags, kFlagIdX, 3), 4) << "then the row that adds one";
    const sample::ZoneUnit player = PlayerAsReported();
    ClickAt(kFlagButtonX, MarkerRowY(3));
    ASSERT_TRUE(Received(1255)) << "the new flag goes to the zone";
    const ByteBuffer added = Sent(1255).back();
    ASSERT_EQ(added.size(), 32u);
    EXPECT_EQ(WordOf(added, 4), sample::id::kWolfTrailFlags);
    EXPECT_EQ(WordOf(added, 8), 3) << "one after the last";
    EXPECT_LT(std::fabs(FloatOf(added, 12) - player.x), 2.0f) << "where the player stands";
    EXPECT_LT(std::fabs(FloatOf(added, 20) - player.z), 2.0f);
    EXPECT_EQ(WordOf(added, 28), 0);
    const auto fourth = [](const ScreenDump& screen) { return MarkerText(screen, kFlagIdX, 3) > 3; };
    const auto four = WaitForScreen("fourth flag", fourth);
    ASSERT_TRUE(four && fourth(*four)) << "the fourth flag shows";
    KeepPicture("trail flags");

    // The first flag deleted, then the gate's group.
    ClickAt(kFlagButtonX, MarkerRowY(0));
    ASSERT_NO_FATAL_FAILURE(AnswerYes());
    ASSERT_TRUE(Received(1257));
    const ByteBuffer gone = Sent(1257).back();
    EXPECT_EQ(WordOf(gone, 4), sample::id::kWolfTrailFlags);
    EXPECT_EQ(WordOf(gone, 8), 0);
    ClickAt(kGroupButtonX, MarkerRowY(1));
    ASSERT_NO_FATAL_FAILURE(AnswerYes());
    ASSERT_TRUE(Received(1259));
    EXPECT_EQ(WordOf(Sent(1259).back(), 4), sample::id::kGatePostFlags);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zone) {
        const auto& kept = zone.State().gm.flags;
        return kept && kept->size() == 3 && std::ranges::all_of(*kept, [](const MapMarkerFlag& flag) {
                   return flag.group == sample::id::kWolfTrailFlags && flag.index > 0;
               });
    })) << "the zone keeps the trail's flags 1 to 3";
    const auto oneGroup = [](const ScreenDump& screen) {
        return MarkerText(screen, kGroupNameX, 0) > 20 && MarkerText(screen, kGroupNameX, 1) < 4;
    };
    const auto left = WaitForScreen("gate gone", oneGroup);
    KeepPicture("gate gone");
    ASSERT_TRUE(left && oneGroup(*left)) << "one group is left: " << MarkerText(*left, kGroupNameX, 0) << ", "
                                         << MarkerText(*left, kGroupNameX, 1);
}

TEST_F(GmToolsTest, APlayerReportsToAGameMasterFromTheGameMenu)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    const auto menu = [](const ScreenDump& screen) { return ColorAround(screen, 512, kMenuConsoleY, 0x3A5680) > 200; };
    std::optional<ScreenDump> opened;
    for (int tries = 0; tries < 4 && !(opened && menu(*opened)); ++tries) {
        ASSERT_TRUE(display.Key("Escape"));
        opened = WaitForScreen("game menu", menu, kStepMs / 4);
    }
    ASSERT_TRUE(opened && menu(*opened)) << "the game menu" << Log();
    const auto title = [](const ScreenDump& screen) {
        return CountIn(screen, kReportLeft + 100, kReportTop + 8, kReportLeft + 320, kReportTop + 34, kTitleColor, 40);
    };
    const auto report = ClickUntilShown(512, kMenuReportY, "gm report",
                                        [&](const ScreenDump& screen) { return title(screen) > 40 && !menu(screen); });
    ASSERT_TRUE(report) << "the report window" << Log();
    const auto status = [](const ScreenDump& screen) {
        return CountIn(screen, kReportLeft + 20, kReportTop + 234, kReportLeft + 400, kReportTop + 252, kTitleColor,
                       40);
    };

    // Without a word of what happened nothing goes.
    const auto refused = ClickUntilShown(kReportLeft + 80 + 55, kReportTop + 300 - 28, "empty report",
                                         [&](const ScreenDump& screen) { return status(screen) > 40; });
    ASSERT_TRUE(refused) << "the window asks for what happened";
    EXPECT_EQ(Count(894), 0);

    // "Another player", two steps from the first kind, and what happened.
    ClickAt(kReportLeft + 140 + 130, kReportTop + 58);
    ClickAt(kReportLeft + 140 + 130, kReportTop + 58);
    ASSERT_NO_FATAL_FAILURE(TypeInto(512, kReportTop + 158, "A wolf bit me through the wall"));
    KeepPicture("gm report");
    ClickAt(kReportLeft + 80 + 55, kReportTop + 300 - 28);
    ASSERT_TRUE(Received(894)) << "the report goes to the zone";
    const ByteBuffer sent = Sent(894).back();
    ASSERT_EQ(sent.size(), 772u);
    EXPECT_EQ(NameAt(sent, 4), "Another player");
    EXPECT_EQ(NameAt(sent, 132), "A wolf bit me through the wall");
    const sample::ZoneUnit player = PlayerAsReported();
    EXPECT_NE(NameAt(sent, 644).find(std::to_string(static_cast<int>(player.x)) + ", "), std::string::npos)
        << "where the player stands: " << NameAt(sent, 644);
    const auto went = [&](const ScreenDump& screen) { return status(screen) > 80; };
    const auto thanked = WaitForScreen("report sent", went);
    KeepPicture("gm report sent");
    EXPECT_TRUE(thanked && went(*thanked)) << "the window says that it went";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zone) {
        return zone.State().gm.reports.size() == 1 && zone.State().gm.reports[0].kind == "Another player";
    }));
}

} // namespace
