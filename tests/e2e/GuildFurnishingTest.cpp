#include "PlayThrough.h"

#include "game/packets/housing/GuildHousesPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace {

using namespace e2e;

// The guild house's panel on the left, clear of the bag, with Furniture and Style side by side 158 below its top; the
// windows beside it in the bank's place to its right. The furniture window lists six places in rows 22 apart from 36
// below its top, and below them two rows of buttons; the style window lists its styles in rows 32 apart from 62; the
// bank's Rights button stands 76 above its foot, and the rights window has its two boxes, the limit's box and Save.
constexpr int kPanelLeft = 16;
constexpr int kPanelTop = 88;
constexpr int kPanelX = kPanelLeft + 130;
constexpr int kPanelHeight = 240;
constexpr int kFurnitureX = kPanelX - 46;
constexpr int kStyleX = kPanelX + 46;
constexpr int kFurnishY = kPanelTop + 158 + 13;
constexpr int kBankY = kPanelTop + 90 + 14;
constexpr int kSideLeft = kPanelLeft + 260 + 10;
constexpr int kSideTop = kPanelTop;
constexpr int kSideX = kSideLeft + 120;
constexpr int kRowX = kSideLeft + 16 + 105;
constexpr int RowY(int row)
{
    return kSideTop + 36 + row * 22 + 9;
}
constexpr int kSetX = kSideLeft + 12 + 35;
constexpr int kTurnLeftX = kSideX;
constexpr int kFirstButtonsY = kSideTop + 194 + 13;
constexpr int kBackX = kSideLeft + 240 - 12 - 52;
constexpr int kSecondButtonsY = kSideTop + 226 + 13;
constexpr int StyleY(int row)
{
    return kSideTop + 62 + row * 32 + 13;
}
constexpr int kBankHeight = 308;
constexpr int kRightsY = kSideTop + kBankHeight - 76 - 13;
constexpr int kRightsHeight = 232;
constexpr int kTakeLeft = kSideLeft + 16;
constexpr int kTakeTop = kSideTop + 116;
constexpr Box kLimitBox{kSideLeft + 240 - 16 - 50, kSideTop + 144, kSideLeft + 240 - 16, kSideTop + 168};
constexpr int kSaveY = kSideTop + kRightsHeight - 12 - 13;
constexpr int kCloseX = kSideLeft + 240 - 8 - 12;
constexpr int kCloseY = kSideTop + 6 + 10;
constexpr std::uint32_t kCheckedColor = sample::interface::ui_colors::kEdge & 0xFFFFFF;

/// The guild window, below the panel and the side windows, over the panel's foot.
constexpr int kGuildLeft = 16;
constexpr int kGuildTop = 288;

/// The face of the panel's Leave button, where the guild window covers the panel's foot.
int LeaveButton(const ScreenDump& screen)
{
    constexpr std::uint32_t kButtonColor = sample::interface::ui_colors::kButton & 0xFFFFFF;
    const int top = kPanelTop + kPanelHeight - 14 - 26;
    return CountIn(screen, kPanelLeft + 60, top + 4, kPanelLeft + 200, top + 22, kButtonColor, 12);
}

int GuildHousePanel(const ScreenDump& screen)
{
    return CountIn(screen, kPanelLeft, kPanelTop, kPanelLeft + 260, kPanelTop + kPanelHeight, kPanelColor, 12);
}

/// The panel's ground above the guild window.
int PanelAboveTheGuildWindow(const ScreenDump& screen)
{
    return CountIn(screen, kPanelLeft, kPanelTop, kPanelLeft + 260, kGuildTop - 4, kPanelColor, 12);
}

/// The guild window's ground below the panel.
int GuildWindowBelowThePanel(const ScreenDump& screen)
{
    return CountIn(screen, kGuildLeft, kPanelTop + kPanelHeight + 4, kGuildLeft + 564, kGuildTop + 236, kPanelColor,
                   12);
}

int SidePanel(const ScreenDump& screen, int height)
{
    return CountIn(screen, kSideLeft, kSideTop, kSideLeft + 240, kSideTop + height, kPanelColor, 12);
}

/// The light text of a row of the furniture window, counted from 0.
int RowText(const ScreenDump& screen, int row)
{
    const int top = kSideTop + 36 + row * 22;
    return CountIn(screen, kSideLeft + 12, top, kSideLeft + 228, top + 18, kTextColor, 30);
}

/// The gold text of the row of the piece taken up.
int ChosenText(const ScreenDump& screen, int row)
{
    constexpr std::uint32_t kChosenColor = 0xFFD94D;
    const int top = kSideTop + 36 + row * 22;
    return CountIn(screen, kSideLeft + 12, top, kSideLeft + 228, top + 18, kChosenColor, 40);
}

/// The warm white text on a style's button, counted from 0.
int StyleText(const ScreenDump& screen, int row)
{
    constexpr std::uint32_t kButtonTextColor = 0xFCF0D0;
    const int top = kSideTop + 62 + row * 32;
    return CountIn(screen, kSideLeft + 14, top + 4, kSideLeft + 226, top + 22, kButtonTextColor, 40);
}

int TakeChecked(const ScreenDump& screen)
{
    return CountIn(screen, kTakeLeft, kTakeTop, kTakeLeft + 16, kTakeTop + 16, kCheckedColor, 12);
}

/// The Pine Table's brown where it stands in the world, a step ahead of the player: its top and legs show on either
/// side of her figure, below the windows. Her hair and skin add a steady count of their own.
int TablePixels(const ScreenDump& screen)
{
    constexpr Box kAheadOfPlayer{400, 420, 620, 580};
    int count = 0;
    for (int y = kAheadOfPlayer.top; y < kAheadOfPlayer.bottom; ++y)
        for (int x = kAheadOfPlayer.left; x < kAheadOfPlayer.right; ++x) {
            const std::uint32_t rgb = screen.At(kLeft + x, kTop + y);
            const int r = static_cast<int>(rgb >> 16 & 0xFF);
            const int g = static_cast<int>(rgb >> 8 & 0xFF);
            const int b = static_cast<int>(rgb & 0xFF);
            count += r > 60 && r * 10 > g * 13 && r * 10 < g * 19 && g * 10 > b * 12 && g * 10 < b * 20 ? 1 : 0;
        }
    return count;
}

float FloatAt(const ByteBuffer& bytes, std::size_t offset)
{
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

class GuildFurnishingPlay : public PlayThrough {
protected:
    void EnterTheGuildHouse()
    {
        const auto loaded = WaitForScreen("the meadow's action bar", [](const ScreenDump& screen) {
            return CountIn(screen, 480, 708, 995, 748, kPanelColor, 12) > 5000;
        });
        ASSERT_TRUE(loaded.Shown()) << Log();
        SayUntilHeard("!guildhouse");
        ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            return zoneScript.State().arrivedMs.has_value() && zoneScript.State().guildHouse.inside;
        })) << "in the guild house"
            << Log();
        const auto panel =
            WaitForScreen("guild house", [](const ScreenDump& screen) { return GuildHousePanel(screen) > 30000; });
        ASSERT_TRUE(panel.Shown()) << "the guild house's panel" << Log();
    }

    /// Drags with real mouse moves until the server has the request that the drop sends; a press that a busy
    /// machine loses starts no drag.
    bool DragUntilHeard(int fromX, int fromY, int toX, int toY, int packetId, std::size_t before)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Drag(fromX, fromY, toX, toY);
            const std::uint32_t dropped = platform::TickMs();
            while (platform::TickMs() - dropped < 3000) {
                if (CountOf(packetId) > before)
                    return true;
                platform::SleepMs(50);
            }
        }
        return false;
    }

    /// The same, then until a new system line shows in the chat.
    bool DragForSystemLine(int fromX, int fromY, int toX, int toY, int packetId, std::size_t before)
    {
        const auto now = Screen("chat before");
        const int was = now ? SystemLines(*now) : -1;
        if (!DragUntilHeard(fromX, fromY, toX, toY, packetId, before))
            return false;
        const auto changed = [was](const ScreenDump& screen) { return SystemLines(screen) != was; };
        const auto screen = WaitForScreen("system line", changed);
        return screen.has_value() && changed(*screen);
    }
};

TEST_F(GuildFurnishingPlay, ChoosesTheStyleMovesSetsTurnsSendsBackAndBringsFurnitureFromTheBagAndSetsTheBanksRights)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    // The player leads the Meadow Wardens, whose house she furnishes, and carries a bunk for it.
    options.social = true;
    options.guildFurniture = true;
    EnterWorld(std::move(options));
    EnterTheGuildHouse();
    if (HasFatalFailure())
        return;

    // Style: the house is a fieldstone hall; the marble hall costs more than the coffers' 5000 gold and is refused,
    // the timber hall is bought for 1500, and its row says it is the house's now.
    const auto styles = ClickUntilShown(kStyleX, kFurnishY, "styles", [](const ScreenDump& screen) {
        return SidePanel(screen, 170) > 15000 && StyleText(screen, 2) > 30;
    });
    if (!styles)
        KeepPicture("guildhouse-no-styles");
    ASSERT_TRUE(styles) << "Style" << Log();
    KeepPicture("guildhouse-styles");
    const int timberBefore = StyleText(*styles, 1);
    constexpr int kApply = PG_GuildHouses_CtoL_ApplyStyle::kPGId;
    ASSERT_TRUE(PressForSystemLine(kSideX, StyleY(2), kApply, 0)) << "the marble hall, refused with a line";
    EXPECT_EQ(Sent(kApply), std::vector<ByteBuffer>{Words({kApply, sample::id::kMarbleStyle})});
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().guildHouse.style, sample::id::kFieldstoneStyle) << "the coffers hold too little";
        EXPECT_EQ(zone->State().guild.money, 5000);
    }
    ASSERT_TRUE(PressForSystemLine(kSideX, StyleY(1), kApply, 1)) << "the timber hall";
    EXPECT_EQ(Sent(kApply).back(), Words({kApply, sample::id::kTimberStyle}));
    const auto bought = WaitForScreen(
        "the timber hall", [&](const ScreenDump& screen) { return StyleText(screen, 1) > timberBefore + 20; });
    ASSERT_TRUE(bought.Shown()) << "its row says it is the house's now" << Log();
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().guildHouse.style, sample::id::kTimberStyle);
        EXPECT_EQ(zone->State().guild.money, 3500) << "paid from the coffers";
    }
    KeepPicture("guildhouse-style-bought");

    // Furniture: the chest stands in the first place, the table waits in the storage. The table taken up and put on
    // the chest's place is refused; put on the second place it moves there.
    const auto furniture = ClickUntilShown(kFurnitureX, kFurnishY, "furniture", [](const ScreenDump& screen) {
        return SidePanel(screen, 262) > 30000 && RowText(screen, 0) > 30 && RowText(screen, 4) > 30;
    });
    ASSERT_TRUE(furniture) << "Furniture" << Log();
    KeepPicture("guildhouse-furniture");
    const int emptyRow = RowText(*furniture, 1);
    const int tableRow = RowText(*furniture, 4);
    // A piece taken up shows in gold.
    const auto takeUp = [&](int row) {
        const auto held = ClickUntilShown(kRowX, RowY(row), "taken up",
                                          [&](const ScreenDump& screen) { return ChosenText(screen, row) > 30; });
        return held.has_value();
    };
    constexpr int kMove = PG_GuildHouses_CtoL_MoveFurniture::kPGId;
    ASSERT_TRUE(takeUp(4)) << "the table taken up" << Log();
    ASSERT_TRUE(PressForSystemLine(kRowX, RowY(0), kMove, 0)) << "onto the chest's place: taken";
    EXPECT_EQ(Sent(kMove), std::vector<ByteBuffer>{Words({kMove, 100, 0})});
    ASSERT_TRUE(takeUp(4)) << "the table taken up again" << Log();
    ASSERT_TRUE(PressUntilHeard(kRowX, RowY(1), kMove, 1)) << "onto the second place";
    EXPECT_EQ(Sent(kMove).back(), Words({kMove, 100, 1}));
    const auto moved = WaitForScreen("moved", [&](const ScreenDump& screen) {
        return RowText(screen, 1) > emptyRow + 30 && RowText(screen, 4) < tableRow - 30;
    });
    ASSERT_TRUE(moved.Shown()) << "the table in the second place, the storage empty" << Log();
    {
        const std::lock_guard lock(serverLock);
        const auto& pieces = zone->State().guildHouse.furniture;
        EXPECT_TRUE(pieces.contains(1) && !pieces.contains(100));
    }

    // Set here puts the table down ahead of the player, facing her, and it stands in the world.
    const int tableBefore = TablePixels(*moved);
    KeepPicture("guildhouse-table-before");
    constexpr int kLayout = PG_GuildHouses_CtoL_FurnitureLayoutRequest::kPGId;
    ASSERT_TRUE(takeUp(1)) << "the table chosen" << Log();
    ASSERT_TRUE(PressUntilHeard(kSetX, kFirstButtonsY, kLayout, 0)) << "Set here";
    const ByteBuffer set = Sent(kLayout).front();
    ASSERT_EQ(set.size(), 44u);
    EXPECT_EQ(ByteBuffer(set.begin(), set.begin() + 16), Words({kLayout, -1, 1, 1}))
        << "no building, the second place, placed";
    EXPECT_EQ(ByteBuffer(set.begin() + 28, set.begin() + 40), ByteBuffer({0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0}))
        << "upright";
    const sample::ZoneUnit player = PlayerAsReported();
    EXPECT_NEAR(std::hypot(FloatAt(set, 16) - player.x, FloatAt(set, 24) - player.z), 40.0, 6.0)
        << "a step ahead of the player";
    const float setAngle = FloatAt(set, 40);
    const auto standing = WaitForScreen(
        "the table stands", [&](const ScreenDump& screen) { return TablePixels(screen) > tableBefore + 1500; });
    KeepPicture("guildhouse-table-set");
    ASSERT_TRUE(standing.Shown()) << "the table in the world: " << tableBefore << " before, "
                                  << (standing.has_value() ? TablePixels(*standing) : -1) << " set" << Log();

    // Turn left turns it an eighth of a turn where it stands.
    ASSERT_TRUE(takeUp(1)) << "the table chosen" << Log();
    ASSERT_TRUE(PressUntilHeard(kTurnLeftX, kFirstButtonsY, kLayout, 1)) << "Turn left";
    const ByteBuffer turned = Sent(kLayout).back();
    EXPECT_EQ(ByteBuffer(turned.begin(), turned.begin() + 40), ByteBuffer(set.begin(), set.begin() + 40))
        << "the same place";
    EXPECT_NEAR(std::remainder(FloatAt(turned, 40) - setAngle - 3.14159265 / 4, 2 * 3.14159265), 0.0, 1e-4);
    ASSERT_TRUE(WaitForServer([&](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto& pieces = zoneScript.State().guildHouse.furniture;
        return pieces.contains(1) && std::fabs(pieces.at(1).Layout.Angle - FloatAt(turned, 40)) < 1e-5;
    })) << "turned";

    // Send back takes it off the floor into the storage's first place.
    constexpr int kSendBack = PG_GuildHouses_CtoL_FurnitureSendBack::kPGId;
    ASSERT_TRUE(takeUp(1)) << "the table chosen" << Log();
    ASSERT_TRUE(PressUntilHeard(kBackX, kSecondButtonsY, kSendBack, 0)) << "Send back";
    EXPECT_EQ(Sent(kSendBack), std::vector<ByteBuffer>{Words({kSendBack, 1})});
    const auto sentBack = WaitForScreen("sent back", [&](const ScreenDump& screen) {
        return RowText(screen, 4) > tableRow - 10 && TablePixels(screen) < tableBefore + 500;
    });
    ASSERT_TRUE(sentBack.Shown()) << "the table in the storage and out of the world" << Log();
    KeepPicture("guildhouse-table-back");

    // From the bag: the Guild Bunk in the bag's ninth place (body position 68) dragged onto the chest's place is
    // refused, and so is the healing potion, which is no furniture; dragged onto the house's third place it leaves the
    // bag and the place lists it. Dragged from its row onto the bag's tenth place it comes back out.
    constexpr int kBunkPlace = 8;
    constexpr int kBackPlace = 9;
    // The bunk's grey stone icon.
    constexpr std::uint32_t kStoneColor = 0x9098A8;
    const auto bagPlaceEmpty = [](const ScreenDump& screen, int place) {
        return ColorAround(screen, PlaceX(place), PlaceY(place), kStoneColor) < 20;
    };
    {
        const std::lock_guard lock(serverLock);
        const auto& body = zone->State().items.body;
        ASSERT_EQ(body[sample::ZoneItems::kBagFirst + kBunkPlace].ObjID, sample::id::kGuildBunk) << "the bunk";
        ASSERT_EQ(body[sample::ZoneItems::kBagFirst + kBackPlace].ObjID, 0);
        ASSERT_EQ(body[sample::ZoneItems::kBagFirst].ObjID, sample::id::kHealingPotion);
    }
    display.Key("b");
    const auto bag = WaitForScreen("the bag", [&](const ScreenDump& screen) {
        return CountIn(screen, kBagLeft, kBagTop, kBagLeft + 266, kBagTop + 330, kPanelColor, 12) > 20000 &&
               !bagPlaceEmpty(screen, kBunkPlace) && bagPlaceEmpty(screen, kBackPlace);
    });
    if (!bag.Shown())
        KeepPicture("guildhouse-no-bag");
    ASSERT_TRUE(bag.Shown()) << "the bag with the bunk" << Log();
    KeepPicture("guildhouse-bag");
    const int thirdRow = RowText(*bag, 2);
    constexpr int kPlace = PG_GuildHouses_CtoL_PlaceBagItem::kPGId;
    ASSERT_TRUE(DragForSystemLine(PlaceX(kBunkPlace), PlaceY(kBunkPlace), kRowX, RowY(0), kPlace, 0))
        << "onto the chest's place: taken" << Log();
    // 2537 = 0x9E9, body position 68 = 0x44, the first furniture position.
    EXPECT_EQ(Sent(kPlace), std::vector<ByteBuffer>{ByteBuffer({0xE9, 0x09, 0, 0, 0x44, 0, 0, 0, 0, 0, 0, 0})});
    ASSERT_TRUE(DragForSystemLine(PlaceX(0), PlaceY(0), kRowX, RowY(2), kPlace, 1)) << "the potion" << Log();
    EXPECT_EQ(Sent(kPlace).back(), ByteBuffer({0xE9, 0x09, 0, 0, 0x3C, 0, 0, 0, 0x02, 0, 0, 0}));
    ASSERT_TRUE(DragUntilHeard(PlaceX(kBunkPlace), PlaceY(kBunkPlace), kRowX, RowY(2), kPlace, 2))
        << "onto the third place" << Log();
    EXPECT_EQ(Sent(kPlace).back(), ByteBuffer({0xE9, 0x09, 0, 0, 0x44, 0, 0, 0, 0x02, 0, 0, 0}));
    const auto placed = WaitForScreen("the bunk in the house", [&](const ScreenDump& screen) {
        return RowText(screen, 2) > thirdRow + 30 && bagPlaceEmpty(screen, kBunkPlace);
    });
    if (!placed.Shown())
        KeepPicture("guildhouse-bunk-not-placed");
    ASSERT_TRUE(placed.Shown()) << "the third place lists the bunk, the bag's place is empty" << Log();
    KeepPicture("guildhouse-bunk-placed");
    {
        const std::lock_guard lock(serverLock);
        const auto& pieces = zone->State().guildHouse.furniture;
        ASSERT_TRUE(pieces.contains(2));
        EXPECT_EQ(pieces.at(2).Item.ObjID, sample::id::kGuildBunk);
        EXPECT_EQ(zone->State().items.body[sample::ZoneItems::kBagFirst + kBunkPlace].ObjID, 0);
        EXPECT_EQ(zone->State().items.body[sample::ZoneItems::kBagFirst].ObjID, sample::id::kHealingPotion);
    }
    ASSERT_TRUE(DragUntilHeard(kRowX, RowY(2), PlaceX(kBackPlace), PlaceY(kBackPlace), kPlace, 3))
        << "back into the bag" << Log();
    // Body position 69 = 0x45.
    EXPECT_EQ(Sent(kPlace).back(), ByteBuffer({0xE9, 0x09, 0, 0, 0x45, 0, 0, 0, 0x02, 0, 0, 0}));
    const auto outAgain = WaitForScreen("the bunk in the bag", [&](const ScreenDump& screen) {
        return RowText(screen, 2) < thirdRow + 10 && !bagPlaceEmpty(screen, kBackPlace);
    });
    ASSERT_TRUE(outAgain.Shown()) << "the third place is empty, the bag holds the bunk" << Log();
    KeepPicture("guildhouse-bunk-back");
    {
        const std::lock_guard lock(serverLock);
        EXPECT_FALSE(zone->State().guildHouse.furniture.contains(2));
        EXPECT_EQ(zone->State().items.body[sample::ZoneItems::kBagFirst + kBackPlace].ObjID, sample::id::kGuildBunk);
    }
    display.Key("b");

    // The bank's rights: the first page opens, Rights shows rank 1, who may put in and take out; it may take no more
    // than 5 a day from now on, and Save sends every rank's rights on the page.
    constexpr int kPage = PG_GuildHouses_CtoL_GuildBankPageRequest::kPGId;
    ASSERT_TRUE(PressUntilHeard(kPanelX, kBankY, kPage, 0)) << "Guild Bank";
    ASSERT_TRUE(ComesToShow("the bank", [](const ScreenDump& screen) { return SidePanel(screen, 284) > 40000; }))
        << Log();
    const auto rightsShown = [](const ScreenDump& screen) {
        return SidePanel(screen, kRightsHeight) > 30000 &&
               CountIn(screen, kSideLeft, kSideTop + kRightsHeight + 8, kSideLeft + 240, kSideTop + 284, kPanelColor,
                       12) < 500 &&
               TakeChecked(screen) > 10;
    };
    const auto rights = ClickUntilShown(kSideX, kRightsY, "rights", rightsShown);
    ASSERT_TRUE(rights) << "Rights, with rank 1 taking out" << Log();
    KeepPicture("guildhouse-bank-rights");
    ClickAt(kTakeLeft + 8, kTakeTop + 8);
    ASSERT_TRUE(ComesToShow("unticked", [](const ScreenDump& screen) { return TakeChecked(screen) < 5; })) << Log();
    ClickAt(kLimitBox.CentreX(), (kLimitBox.top + kLimitBox.bottom) / 2);
    ASSERT_TRUE(display.Type("5"));
    constexpr int kSetConfig = PG_GuildHouses_CtoL_SetStoreConfig::kPGId;
    ASSERT_TRUE(PressForSystemLine(kSideX, kSaveY, kSetConfig, 0)) << "Save, and the house's line";
    ByteBuffer config = Words({kSetConfig, 0, 0});
    for (int rank = 0; rank < kGuildRanks; ++rank) {
        const ByteBuffer entry =
            rank == 0 ? Words({GuildBankStoreConfig::Rank::kRight1 | GuildBankStoreConfig::Rank::kLimited, 5})
                      : Words({GuildBankStoreConfig::Rank::kRight1 | GuildBankStoreConfig::Rank::kRight2, 0});
        config.insert(config.end(), entry.begin(), entry.end());
    }
    EXPECT_EQ(Sent(kSetConfig), std::vector<ByteBuffer>{config}) << "rank 1 puts in and takes 5; the others as before";
    {
        const std::lock_guard lock(serverLock);
        const auto& configs = zone->State().guildHouse.storeConfigs;
        ASSERT_TRUE(configs.contains(0));
        EXPECT_EQ(configs.at(0).Ranks[0].Limit, 5);
    }

    // Closed and opened again, the window shows what the house keeps.
    ClickAt(kCloseX, kCloseY);
    ASSERT_TRUE(ClickUntilShown(kPanelX, kBankY, "the bank again", [](const ScreenDump& screen) {
        return SidePanel(screen, 284) > 40000;
    })) << Log();
    const auto reopened = ClickUntilShown(kSideX, kRightsY, "rights again", [](const ScreenDump& screen) {
        return SidePanel(screen, kRightsHeight) > 30000 && TakeChecked(screen) < 5 &&
               CountIn(screen, kLimitBox.left + 4, kLimitBox.top, kLimitBox.right, kLimitBox.bottom, kTextColor, 40) >
                   4;
    });
    ASSERT_TRUE(reopened) << "rank 1 takes out no more, 5 at most" << Log();

    // The guild window (G) opens below the panel, over its foot: the window opened last is in front, and a click
    // on either of them, on its title or its ground by the edge, brings that one whole in front of the other.
    const auto guildInFront = [](const ScreenDump& screen) {
        return GuildWindowBelowThePanel(screen) > 40000 && LeaveButton(screen) < 100;
    };
    const auto panelInFront = [](const ScreenDump& screen) { return LeaveButton(screen) > 400; };
    display.Key("g");
    const auto guild = WaitForScreen("guildhouse-guild-window", guildInFront);
    KeepPicture("guildhouse-guild-window");
    ASSERT_TRUE(guild.has_value() && guildInFront(*guild)) << "the guild window over the panel's foot" << Log();
    ASSERT_TRUE(ClickUntilShown(kPanelX, kPanelTop + 20, "guildhouse-panel-clicked", panelInFront))
        << "a click on the panel's title brings it in front";
    KeepPicture("guildhouse-panel-clicked");
    ASSERT_TRUE(ClickUntilShown(kGuildLeft + 6, kGuildTop + 240 - 5, "guildhouse-guild-clicked", guildInFront))
        << "a click on the guild window brings it back in front";

    // Escape closes the window in front, whichever was opened last: the panel, clicked in front once more, and then
    // the guild window. The rights window beside the panel stays.
    ASSERT_TRUE(ClickUntilShown(kPanelX, kPanelTop + 20, "guildhouse-panel-in-front", panelInFront)) << Log();
    display.Key("Escape");
    const auto panelClosed = [&](const ScreenDump& screen) {
        return PanelAboveTheGuildWindow(screen) < 2000 && guildInFront(screen);
    };
    const auto panelGone = WaitForScreen("guildhouse-panel-closed", panelClosed);
    KeepPicture("guildhouse-panel-closed");
    ASSERT_TRUE(panelGone.has_value() && panelClosed(*panelGone))
        << "Escape closes the panel, not the guild window opened after it: "
        << (panelGone.has_value() ? PanelAboveTheGuildWindow(*panelGone) : -1) << " panel pixels left" << Log();
    display.Key("Escape");
    const auto guildClosed = [](const ScreenDump& screen) {
        return GuildWindowBelowThePanel(screen) < 4000 && SidePanel(screen, kRightsHeight) > 30000;
    };
    const auto guildGone = WaitForScreen("guildhouse-guild-closed", guildClosed);
    KeepPicture("guildhouse-guild-closed");
    ASSERT_TRUE(guildGone.has_value() && guildClosed(*guildGone))
        << "then the guild window: " << (guildGone.has_value() ? GuildWindowBelowThePanel(*guildGone) : -1)
        << " of its pixels left";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
