#include "PlayThrough.h"

#include "sample/gamedata/SampleGameData.h"

#include <algorithm>
#include <cmath>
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
// The object editor's palette, which the editor's scale of 0.75 places and sizes: at 20, 300 of its frame, 720 wide,
// its Apply button at 20, 284 of the palette, 110 by 28.
constexpr int kEditorLeft = 20 * 3 / 4;
constexpr int kEditorTop = 300 * 3 / 4;
constexpr int kEditorApplyX = (20 + 20 + 55) * 3 / 4;
constexpr int kEditorApplyY = (300 + 284 + 14) * 3 / 4;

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

TEST_F(GmToolsTest, TheObjectEditorPicksTheWolfAndSendsItsRecordBack)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    display.MoveMouse(kLeft + 512, kTop + 200);
    const auto seen = WaitForScreen("wolf", [](const ScreenDump& screen) { return UnitHealthBar(screen).has_value(); });
    ASSERT_TRUE(seen && UnitHealthBar(*seen)) << "the health bar over the wolf";
    const Box bar = *UnitHealthBar(*seen);

    // "/objedit" shows the editor over the view; a click on the wolf asks the zone for its record.
    Say("/objedit");
    const auto shown = WaitForScreen("object editor", [](const ScreenDump& screen) {
        return CountIn(screen, kEditorLeft + 100, kEditorTop + 2, kEditorLeft + 440, kEditorTop + 24, kTitleColor, 40) >
               20;
    });
    KeepPicture("object editor");
    ASSERT_TRUE(shown && CountIn(*shown, kEditorLeft + 100, kEditorTop + 2, kEditorLeft + 440, kEditorTop + 24,
                                 kTitleColor, 40) > 20)
        << Log();
    const std::string modify = "? modify " + std::to_string(ZoneScript::kFighterGItemId);
    const auto asked = [&] {
        return WaitForServer([&](const sample::ScriptedServer& received, const ZoneScript&) {
            return std::ranges::any_of(received.GamePackets(), [&](const auto& packet) {
                return packet.Id() == 154 && packet.bytes.size() > 12 &&
                       std::string(reinterpret_cast<const char*>(packet.bytes.data()) + 12) == modify;
            });
        });
    };
    bool picked = false;
    for (const int y : {bar.bottom + 40, bar.bottom + 20, bar.bottom + 60}) {
        ClickAt(bar.CentreX(), y);
        if ((picked = asked()))
            break;
    }
    ASSERT_TRUE(picked) << "the click on the wolf sends \"" << modify << "\" on the GM channel";
    ASSERT_TRUE(Received(1250)) << "and asks for its path";
    platform::SleepMs(1000);
    KeepPicture("object editor with the wolf");

    // Apply sends the empty path and the record, with the wolf's unit and where it stands.
    ClickAt(kEditorApplyX, kEditorApplyY);
    ASSERT_TRUE(Received(18)) << "the record goes back";
    ASSERT_TRUE(Received(1252)) << "with its path";
    const std::lock_guard lock(serverLock);
    for (const auto& packet : server->GamePackets()) {
        if (packet.Id() == 18) {
            EXPECT_EQ(WordOf(packet.bytes, 4), ZoneScript::kFighterGItemId);
            EXPECT_EQ(WordOf(packet.bytes, 8), sample::id::kWolf);
        }
    }
}

} // namespace
