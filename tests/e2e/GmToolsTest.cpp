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
// The axis boxes at 40, 86 of the moves, 56 apart; the 32 mode boxes at 60, 100 of the properties, 16 to a row, 52
// apart and 22 below each other; the record's boxes at 100 and 549 of them, 24 apart from 2.
constexpr int AxisBoxX(int axis)
{
    return Scaled(16 + 8 + 40 + 56 * axis + 27);
}
constexpr int kAxisBoxY = Scaled(12 + 32 + 86 + 11);
constexpr int ModeBoxX(int bit)
{
    return Scaled(16 + 226 + 60 + 52 * (bit % 16) + 8);
}
constexpr int ModeBoxY(int bit)
{
    return Scaled(12 + 32 + 100 + 22 * (bit / 16) + 8);
}
constexpr int RoleBoxX(int column)
{
    return Scaled(16 + 226 + (column == 0 ? 100 : 549) + 165);
}
constexpr int RoleBoxY(int row)
{
    return Scaled(12 + 32 + 2 + 24 * row + 11);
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
constexpr int kCloseButtonX = Scaled(16 + 1132 - 8 - 55);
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

/// How many pixels of the box differ clearly between two screens.
int Differing(const ScreenDump& a, const ScreenDump& b, const Box& box)
{
    int differing = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (!Near(a.At(kLeft + x, kTop + y), b.At(kLeft + x, kTop + y), 40))
                ++differing;
    return differing;
}

/// The text of a GM command that the client sent on the chat's channel 7.
std::string CommandOf(const ByteBuffer& packet)
{
    return packet.size() > 12 ? std::string(reinterpret_cast<const char*>(packet.data()) + 12) : std::string();
}

/// The upload of what the client stores at the server, and the type of its macros.
constexpr int kClientDataUpload = 936;
constexpr std::int32_t kMacroData = 3;

/// The first unit that a GM command places.
constexpr std::int32_t kPlacedGItemId = sample::ZoneScript::kFighterGItemId + 950;
constexpr std::uint32_t kTitleColor = 0xFFD94D;
/// A checked box of the editor, measured.
constexpr std::uint32_t kCheckedColor = 0xC09A48;
/// Wider than one letter of the editor's text, which its scale makes some 10 pixels high.
constexpr int kOneLetter = 14;

class GmToolsTest : public PlayThrough {
protected:
    static int TitlePixels(const ScreenDump& screen)
    {
        return CountIn(screen, kMaintainLeft + 150, kMaintainTop + 4, kMaintainLeft + 450, kMaintainTop + 30,
                       kTitleColor, 40);
    }

    /// Until the maintenance window's title shows with more than that many of its pixels; the count, 0 without it.
    [[nodiscard]] int MaintainShown(int beyond = 20)
    {
        const auto shown = WaitForScreen("maintenance window",
                                         [beyond](const ScreenDump& screen) { return TitlePixels(screen) > beyond; });
        return shown.has_value() && TitlePixels(*shown) > beyond ? TitlePixels(*shown) : 0;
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

    /// Where the text of the database-name box lies, if it shows any.
    static std::optional<Box> DatabaseName(const ScreenDump& screen)
    {
        std::optional<Box> text;
        for (int y = RoleBoxY(0) - 7; y < RoleBoxY(0) + 7; ++y)
            for (int x = RoleBoxX(1) - Scaled(165); x < RoleBoxX(1) + Scaled(165); ++x)
                if (Near(screen.At(kLeft + x, kTop + y), kTextColor, 110))
                    Enclose(text, x, y);
        return text;
    }

    /// Whether Create shows the dimmed frame of a button that takes no clicks over most of it.
    static bool CreateDimmed(const ScreenDump& screen)
    {
        constexpr std::uint32_t kDimmed = sample::interface::ui_colors::kButtonDisabled & 0xFFFFFF;
        const int x = EditorButtonX(1);
        return CountIn(screen, x - 35, kEditorButtonsY - 7, x + 35, kEditorButtonsY + 7, kDimmed, 24) > 70 * 14 / 2;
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
        ASSERT_TRUE(asked.has_value() && question(*asked)) << "the editor asks first";
        ClickAt(Scaled(420 + 40 + 55), Scaled(360 + 56 + 14));
    }

    /// Clicks below the wolf's health bar until the editor sends "? modify" for it that many times, and waits for
    /// its path.
    void PickTheWolf(std::ptrdiff_t times)
    {
        display.MoveMouse(kLeft + 512, kTop + 600);
        const auto seen =
            WaitForScreen("wolf", [](const ScreenDump& screen) { return UnitHealthBar(screen).has_value(); });
        ASSERT_TRUE(seen.has_value() && UnitHealthBar(*seen)) << "the health bar over the wolf";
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
        ASSERT_TRUE(shown.has_value() && EditorTitle(*shown) > 20) << Log();
    }

    /// Whether the mode box of that bit shows checked.
    static bool ModeChecked(const ScreenDump& screen, int bit)
    {
        return CountIn(screen, ModeBoxX(bit) - 5, ModeBoxY(bit) - 5, ModeBoxX(bit) + 5, ModeBoxY(bit) + 5,
                       kCheckedColor, 40) > 50;
    }

    /// The bits whose mode boxes show checked.
    static std::uint32_t ModesShown(const ScreenDump& screen)
    {
        std::uint32_t mode = 0;
        for (int bit = 0; bit < 32; ++bit)
            if (ModeChecked(screen, bit))
                mode |= 1u << bit;
        return mode;
    }

    /// The GM commands that the client sent, in order.
    std::vector<std::string> Commands()
    {
        std::vector<std::string> commands;
        for (const ByteBuffer& packet : Sent(154))
            commands.push_back(CommandOf(packet));
        return commands;
    }

    /// Until the client has sent that GM command.
    [[nodiscard]] bool CommandSent(const std::string& command)
    {
        return WaitForServer([&command](const sample::ScriptedServer& received, const ZoneScript&) {
            return std::ranges::any_of(received.GamePackets(), [&command](const auto& packet) {
                return packet.Id() == 154 && CommandOf(packet.bytes) == command;
            });
        });
    }

    /// Empties a box and types the text into it: the click puts the caret where it falls in the text.
    void Retype(int x, int y, const std::string& text)
    {
        ClickAt(x, y);
        ASSERT_TRUE(display.Key("End"));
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
    ASSERT_NO_FATAL_FAILURE(Retype(kObjectIdX, kObjectIdY, std::to_string(sample::id::kWolf)));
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
    ASSERT_NO_FATAL_FAILURE(Retype(kPositionXX, kPositionXY, std::to_string(x)));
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
    ASSERT_TRUE(loaded.has_value() && PathRowShown(*loaded, 1)) << "the zone's waypoint shows";
    KeepPicture("object editor with the zone's path");
    ClickAt(kPathButtonX, PathRowY(0));
    ASSERT_NO_FATAL_FAILURE(AnswerYes());
    const auto removed =
        WaitForScreen("waypoint deleted", [](const ScreenDump& screen) { return !PathRowShown(screen, 1); });
    ASSERT_TRUE(removed.has_value() && !PathRowShown(*removed, 1)) << "only the row that adds one is left";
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
    ASSERT_TRUE(seen.has_value() && handle(*seen)) << "the red arrow of the move handle by the wolf";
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
    ASSERT_TRUE(moved.has_value() && UnitHealthBar(*moved)) << Log();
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

TEST_F(GmToolsTest, TheObjectEditorTurnsTheWolfRightAndSendsTheAxisModesAndValuesTyped)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheEditor());
    ASSERT_NO_FATAL_FAILURE(PickTheWolf(1));
    const sample::ZoneUnit before = UnitOf(ZoneScript::kFighterGItemId);
    std::optional<Box> wolf;
    const auto under = [&](const ScreenDump& screen) {
        const auto bar = UnitHealthBar(screen);
        if (bar)
            wolf = Box{bar->left - 30, bar->bottom + 4, bar->right + 30, bar->bottom + 120};
        return bar.has_value();
    };
    const auto first = WaitForScreen("wolf standing", under);
    ASSERT_TRUE(first.has_value() && under(*first)) << "the wolf under its health bar";
    platform::SleepMs(1000);
    const auto still = Screen("wolf standing still");
    ASSERT_TRUE(still);
    const int unmoved = Differing(*first, *still, *wolf);

    // Forty turns to the right, of 0.01 each, show the wolf from another side: its side, then its face.
    constexpr int kTurns = 40;
    ClickAt(MoveButtonX(2), MoveButtonY(0));
    for (int turn = 1; turn < kTurns; ++turn)
        Press(MoveButtonX(2), MoveButtonY(0));
    display.MoveMouse(kLeft + 512, kTop + 200);
    const auto turned = [&](const ScreenDump& screen) { return Differing(*first, screen, *wolf) > unmoved + 600; };
    const bool seen = ComesToShow("wolf turned", turned);
    KeepPicture("wolf turned");
    ASSERT_TRUE(seen) << "the wolf's picture changes: " << unmoved << " pixels differ while it stands";

    // An axis typed a box at a time: x 1 and y 3 stay as typed while z still reads 0, which makes no axis; z 1
    // makes (1, 3, 1), and the boxes show it divided by its length, the square root of 11, to three places.
    const auto axisText = [](const ScreenDump& screen, int axis) {
        return CountIn(screen, AxisBoxX(axis) - 19, kAxisBoxY - 7, AxisBoxX(axis) + 19, kAxisBoxY + 7, kTextColor, 110);
    };
    ASSERT_NO_FATAL_FAILURE(Retype(AxisBoxX(0), kAxisBoxY, "1"));
    ASSERT_NO_FATAL_FAILURE(Retype(AxisBoxX(1), kAxisBoxY, "3"));
    platform::SleepMs(1000);
    const auto typed = Screen("axis typed");
    KeepPicture("axis typed");
    ASSERT_TRUE(typed);
    // "1" takes 7 pixels, "0.000" 48, an empty box none.
    EXPECT_GT(axisText(*typed, 0), 3) << "x still reads the 1 typed, not nothing";
    EXPECT_LT(axisText(*typed, 0), 20) << "x still reads the 1 typed, not \"0.000\"";
    ASSERT_NO_FATAL_FAILURE(Retype(AxisBoxX(2), kAxisBoxY, "1"));
    const bool made = ComesToShow(
        "axis made", [&](const ScreenDump& screen) { return axisText(screen, 0) > 30 && axisText(screen, 1) > 30; });
    KeepPicture("axis made");
    ASSERT_TRUE(made) << "the boxes show the axis made of the three";

    // Modes 1, 3 and 32 checked: bits 0, 2 and 31 over the record's none.
    for (const int bit : {0, 2, 31})
        ClickAt(ModeBoxX(bit), ModeBoxY(bit));
    const bool checked =
        ComesToShow("modes checked", [](const ScreenDump& screen) { return ModesShown(screen) == 0x80000005u; });
    KeepPicture("modes checked");
    ASSERT_TRUE(checked) << "the three boxes show checked";

    // The record's texts and numbers typed: its plot type and plot, its quest and its PID.
    ASSERT_NO_FATAL_FAILURE(Retype(RoleBoxX(0), RoleBoxY(2), "beast"));
    ASSERT_NO_FATAL_FAILURE(Retype(RoleBoxX(0), RoleBoxY(3), "patrol"));
    ASSERT_NO_FATAL_FAILURE(Retype(RoleBoxX(1), RoleBoxY(3), "5"));
    ASSERT_NO_FATAL_FAILURE(Retype(RoleBoxX(1), RoleBoxY(2), "9"));

    // Apply sends the record: its facing at 24, its quest at 28, its mode word at 32, its PID at 36, its plot at 104,
    // its plot type at 168 and its axis at 232.
    ClickAt(kEditorApplyX, kEditorApplyY);
    ASSERT_TRUE(Received(18)) << "the record goes back";
    const ByteBuffer record = Sent(18).back();
    ASSERT_EQ(record.size(), 244u);
    EXPECT_EQ(WordOf(record, 4), ZoneScript::kFighterGItemId);
    float change = FloatOf(record, 24) - before.direction;
    change = std::fmod(change + 540.0f, 360.0f) - 180.0f;
    EXPECT_NEAR(change, kTurns * 0.01f * 180.0f / 3.14159265f, 0.3f) << "forty turns of 0.01 to the right";
    EXPECT_EQ(static_cast<std::uint32_t>(WordOf(record, 32)), 0x80000005u);
    EXPECT_EQ(WordOf(record, 28), 5);
    EXPECT_EQ(WordOf(record, 36), 9);
    EXPECT_EQ(NameAt(record, 40), "Grey Wolf") << "the name as it was";
    EXPECT_EQ(NameAt(record, 104), "patrol");
    EXPECT_EQ(NameAt(record, 168), "beast");
    const float root11 = std::sqrt(11.0f);
    EXPECT_NEAR(FloatOf(record, 232), 1.0f / root11, 1e-3f);
    EXPECT_NEAR(FloatOf(record, 236), 3.0f / root11, 1e-3f);
    EXPECT_NEAR(FloatOf(record, 240), 1.0f / root11, 1e-3f);
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zone) {
        const auto kept = zone.State().gm.records.find(ZoneScript::kFighterGItemId);
        return kept != zone.State().gm.records.end() && kept->second.mode == 0x80000005u;
    })) << "the zone keeps the modes";

    // Applied, the boxes empty; picked again, the zone's record checks the three boxes and fills the plot's.
    const auto plotText = [](const ScreenDump& screen) {
        // Small letters: their edges come out darker than the text colour.
        const auto box = [&screen](int row) {
            return CountIn(screen, RoleBoxX(0) - 100, RoleBoxY(row) - 7, RoleBoxX(0) + 100, RoleBoxY(row) + 7,
                           kTextColor, 110);
        };
        return box(2) + box(3);
    };
    ASSERT_TRUE(ComesToShow("record cleared", [&](const ScreenDump& screen) {
        return ModesShown(screen) == 0 && plotText(screen) < 3;
    })) << "Apply clears the editor";
    ASSERT_NO_FATAL_FAILURE(PickTheWolf(2));
    const bool again = ComesToShow("record again", [&](const ScreenDump& screen) {
        return ModesShown(screen) == 0x80000005u && plotText(screen) > 12;
    });
    KeepPicture("record again");
    ASSERT_TRUE(again) << "the zone's record shows its modes and its plot";
}

TEST_F(GmToolsTest, TheObjectEditorDeletesTheWolfAndCreatesOneFromItsBoxesAndAMacroOfIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenTheEditor());
    ASSERT_NO_FATAL_FAILURE(PickTheWolf(1));

    // Delete asks first; Yes takes the wolf out of the zone, and its health bar from the screen.
    ClickAt(EditorButtonX(2), kEditorButtonsY);
    ASSERT_NO_FATAL_FAILURE(AnswerYes());
    ASSERT_TRUE(CommandSent("? delobj " + std::to_string(ZoneScript::kFighterGItemId)));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zone) {
        return Find(zone, ZoneScript::kFighterGItemId) == nullptr;
    })) << "the zone takes the wolf away";
    display.MoveMouse(kLeft + 512, kTop + 200);
    const auto noBar = [](const ScreenDump& screen) { return !LongestUnitHealthBar(screen).has_value(); };
    const auto gone = WaitForScreen("wolf deleted", noBar);
    KeepPicture("wolf deleted");
    ASSERT_TRUE(gone.has_value() && noBar(*gone)) << "no wolf is left in sight";

    // The wolf's object id first: the Delete emptied the boxes, which the editor refuses as it refuses an unknown
    // id, so only a refusal that follows a known id is the answer to the id typed.
    const auto known = [](const ScreenDump& screen) {
        const auto name = DatabaseName(screen);
        return name && name->right - name->left > 2 * kOneLetter && !CreateDimmed(screen);
    };
    ASSERT_NO_FATAL_FAILURE(Retype(RoleBoxX(0), RoleBoxY(0), std::to_string(sample::id::kWolf)));
    ASSERT_TRUE(ComesToShow("known first", known)) << "the wolf's database name, and Create not dimmed";

    // An object id that the database lacks: the database name reads "無", a single letter where a name would be,
    // and Create shows dimmed; a click on it sends nothing.
    ASSERT_NO_FATAL_FAILURE(Retype(RoleBoxX(0), RoleBoxY(0), "99"));
    const auto refused = [](const ScreenDump& screen) {
        const auto name = DatabaseName(screen);
        return name && name->right - name->left < kOneLetter && CreateDimmed(screen);
    };
    const auto unknown = WaitForScreen("unknown object", refused);
    KeepPicture("unknown object");
    const auto shownName = unknown.has_value() ? DatabaseName(*unknown) : std::nullopt;
    ASSERT_TRUE(unknown.has_value() && refused(*unknown))
        << "the database name is "
        << (shownName ? std::to_string(shownName->right - shownName->left) + " px wide" : "empty")
        << ", Create dimmed: " << (unknown.has_value() && CreateDimmed(*unknown));
    ClickAt(EditorButtonX(1), kEditorButtonsY);
    platform::SleepMs(1000);
    EXPECT_FALSE(std::ranges::any_of(Commands(), [](const std::string& command) {
        return command.starts_with("? CreateObj");
    })) << "no command for an unknown object";

    // The wolf's object id gives its database name and its default modes: bits 0, 1, 3 and 5 of every object, 8 for
    // an NPC without mode bit 3, and 16 to 20 and 26 of an NPC without quests. Mode 32 added, and a name.
    ASSERT_NO_FATAL_FAILURE(Retype(RoleBoxX(0), RoleBoxY(0), std::to_string(sample::id::kWolf)));
    constexpr std::uint32_t kDefaults = 0x0000012Bu | 0x001F0000u | 0x04000000u;
    const bool defaults =
        ComesToShow("default modes", [](const ScreenDump& screen) { return ModesShown(screen) == kDefaults; });
    KeepPicture("default modes");
    ASSERT_TRUE(defaults) << "the wolf's default modes show";
    ASSERT_TRUE(ComesToShow("known object", known)) << "its database name, and Create no longer dimmed";
    ClickAt(ModeBoxX(31), ModeBoxY(31));
    ASSERT_NO_FATAL_FAILURE(Retype(RoleBoxX(1), RoleBoxY(1), "Greyback"));
    ASSERT_TRUE(ComesToShow("modes for the new wolf", [](const ScreenDump& screen) {
        return ModesShown(screen) == (kDefaults | 0x80000000u);
    })) << "and mode 32";

    // Create sends the command with the name in quotes, no plot, quest or PID, and the mode word; the zone places a
    // wolf of that name where the player stands.
    ClickAt(EditorButtonX(1), kEditorButtonsY);
    const std::string create = "? CreateObj 100001,\"Greyback\",0,0,0,0,1,\"-\",\"-\",0,0x841f012b,0";
    ASSERT_TRUE(CommandSent(create)) << "the commands sent: " << ::testing::PrintToString(Commands());
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zone) {
        return Find(zone, kPlacedGItemId) != nullptr;
    })) << "the zone places the wolf";
    const sample::ZoneUnit placed = UnitOf(kPlacedGItemId);
    EXPECT_EQ(placed.objectId, sample::id::kWolf);
    EXPECT_EQ(placed.name, "Greyback");
    const sample::ZoneUnit player = PlayerAsReported();
    EXPECT_LT(std::hypot(placed.x - player.x, placed.z - player.z), 2.0f) << "where the player stands";
    // It stands before the player's legs, below the patrol path.
    display.MoveMouse(kLeft + 512, kTop + 200);
    const Box feet{450, 500, 600, 690};
    const auto before = [&](const ScreenDump& screen) { return Differing(*gone, screen, feet) > 2500; };
    const bool created = ComesToShow("wolf created", before);
    KeepPicture("wolf created");
    ASSERT_TRUE(created) << "the new wolf before the player";

    // Macro keeps the command as a macro of that name, with the first icon; Close hides the editor, and the macro
    // window shows the macro in its first place, its name and its line.
    const auto macroUploads = [](const sample::ScriptedServer& received) {
        return std::ranges::count_if(received.GamePackets(), [](const auto& packet) {
            return packet.Id() == kClientDataUpload && WordOf(packet.bytes, 4) == kMacroData;
        });
    };
    const std::ptrdiff_t uploads = [&] {
        const std::lock_guard lock(serverLock);
        return macroUploads(*server);
    }();
    ClickAt(EditorButtonX(3), kEditorButtonsY);
    ClickAt(kCloseButtonX, kModeButtonY);
    ASSERT_TRUE(ComesToShow("editor closed", [](const ScreenDump& screen) {
        return CountIn(screen, 300, 200, 800, 300, kPanelColor, 12) < 1000;
    })) << "Close hides the editor and its path";
    Say("/macro");
    ASSERT_TRUE(ComesToShow("macro", [](const ScreenDump& screen) {
        return CountIn(screen, kMacroLeft, kMacroTop, kMacroLeft + 356, kMacroTop + 300, kPanelColor, 12) > 40000 &&
               CountIn(screen, kMacroFirstX - 16, kMacroFirstY - 16, kMacroFirstX + 16, kMacroFirstY + 16, kPanelColor,
                       12) < 600;
    })) << "the macro's icon in the first place";
    Press(kMacroFirstX, kMacroFirstY);
    const bool shown = ComesToShow("macro of the editor", [](const ScreenDump& screen) {
        return TextAround(screen, kMacroNameX, kMacroNameY, 120, 8) > 40 &&
               TextAround(screen, kMacroTextX, kMacroTextY, 120, 16) > 100;
    });
    KeepPicture("macro of the editor");
    ASSERT_TRUE(shown) << "its name and its line";

    // The macros reach the server some thirty seconds after the change.
    bool uploaded = false;
    for (int step = 0; step < 3 && !uploaded; ++step)
        uploaded = WaitForServer([&](const sample::ScriptedServer& received, const ZoneScript&) {
            return macroUploads(received) > uploads;
        });
    ASSERT_TRUE(uploaded) << "the macros stored at the server";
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
    ASSERT_TRUE(groups.has_value() && MarkerText(*groups, kGroupNameX, 1) > 20) << "both groups by their names";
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
    ASSERT_TRUE(four.has_value() && fourth(*four)) << "the fourth flag shows";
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
    ASSERT_TRUE(left.has_value() && oneGroup(*left))
        << "one group is left: " << MarkerText(*left, kGroupNameX, 0) << ", " << MarkerText(*left, kGroupNameX, 1);
}

TEST_F(GmToolsTest, APlayerReportsToAGameMasterFromTheGameMenu)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    const auto menu = [](const ScreenDump& screen) { return ColorAround(screen, 512, kMenuConsoleY, 0x3A5680) > 200; };
    WaitedScreen opened;
    for (int tries = 0; tries < 4 && !(opened.has_value() && menu(*opened)); ++tries) {
        ASSERT_TRUE(display.Key("Escape"));
        opened = WaitForScreen("game menu", menu, kStepMs / 4);
    }
    ASSERT_TRUE(opened.has_value() && menu(*opened)) << "the game menu" << Log();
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
    EXPECT_TRUE(thanked.has_value() && went(*thanked)) << "the window says that it went";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zone) {
        return zone.State().gm.reports.size() == 1 && zone.State().gm.reports[0].kind == "Another player";
    }));
}

} // namespace
