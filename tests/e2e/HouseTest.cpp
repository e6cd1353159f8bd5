#include "PlayThrough.h"

#include "game/packets/housing/GuildHousesPackets.h"
#include "game/packets/housing/HousesPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace {

using namespace e2e;

// Where the sample's world interface lays out the house windows: the visit dialog at the top in the middle, 300 wide,
// with the house's box over the password's and Enter and Cancel at its foot; inside, the house's panel at the right
// below the minimap, its furniture in rows 30 apart from 54 below its top and the way out at its foot; the open
// storage to the left of it, its rows 22 apart from 40 below its top, and the servants for hire below it.
constexpr int kVisitLeft = 512 - 150;
constexpr int kVisitTop = 160;
constexpr Box kTargetBox{kVisitLeft + 114, kVisitTop + 40, kVisitLeft + 284, kVisitTop + 64};
constexpr Box kPasswordBox{kVisitLeft + 114, kVisitTop + 74, kVisitLeft + 284, kVisitTop + 98};
constexpr int kStatusY = kVisitTop + 117;
constexpr int kEnterX = 512 - 66;
constexpr int kEnterY = kVisitTop + 176 - 12 - 14;
constexpr int kPanelLeft = 1024 - 14 - 260;
constexpr int kPanelTop = 236;
constexpr int kPanelX = kPanelLeft + 130;
constexpr int kPanelHeight = 350;
constexpr Box kNewNameBox{kPanelLeft + 16, kPanelTop + 182, kPanelLeft + 156, kPanelTop + 206};
constexpr int kRenameX = kPanelLeft + 260 - 16 - 40;
constexpr int kRenameY = kPanelTop + 181 + 13;
constexpr int kHireY = kPanelTop + 246 + 13;
constexpr int kLeaveY = kPanelTop + kPanelHeight - 14 - 15;
constexpr int kHireLeft = 1024 - 284 - 240;
constexpr int kHireTop = 470;
constexpr int kFirstHireY = kHireTop + 38 + 13;
constexpr int kStorageLeft = 1024 - 284 - 240;
constexpr int kStorageTop = 236;
// The storage's places, five to a row 38 apart from 26 and 34 within it, and below them the friends' rights, three
// boxes 16 wide: put in, take out and look inside.
constexpr int ChestX(int place)
{
    return kStorageLeft + 26 + place % 5 * 38 + 18;
}
constexpr int ChestY(int place)
{
    return kStorageTop + 34 + place / 5 * 38 + 18;
}
constexpr int kRightsTop = kStorageTop + 194;
constexpr int kRightLefts[] = {kStorageLeft + 16, kStorageLeft + 90, kStorageLeft + 164};
constexpr int kPutX = kRightLefts[0] + 8;
constexpr int kPutY = kRightsTop + 8;
constexpr std::uint32_t kCheckedColor = sample::interface::ui_colors::kEdge & 0xFFFFFF;
// The guild house's panel in the house's place, its bank's button 90 below its top and the way out at its foot; the
// bank to the left of it, its rows 22 apart from 56 below its top, Next at its foot on the right, and above Previous
// and Next the log's button and the page purchase's.
constexpr int kGuildPanelHeight = 200;
constexpr int kGuildBankY = kPanelTop + 90 + 14;
constexpr int kGuildLeaveY = kPanelTop + kGuildPanelHeight - 14 - 15;
constexpr int kBankLeft = 1024 - 284 - 240;
constexpr int kBankTop = 236;
constexpr int kBankHeight = 252;
constexpr int kNextX = kBankLeft + 240 - 12 - 50;
constexpr int kNextY = kBankTop + kBankHeight - 12 - 13;
constexpr int kLogX = kBankLeft + 12 + 50;
constexpr int kLogY = kBankTop + kBankHeight - 44 - 13;
constexpr int kBuyX = kNextX;
constexpr int kBuyY = kLogY;
constexpr std::uint32_t kTitleColor = 0xFFD94D;
constexpr std::uint32_t kRefusalColor = 0xFF594C;

int VisitDialog(const ScreenDump& screen)
{
    return CountIn(screen, kVisitLeft, kVisitTop, kVisitLeft + 300, kVisitTop + 176, kPanelColor, 12);
}

int HousePanel(const ScreenDump& screen)
{
    return CountIn(screen, kPanelLeft, kPanelTop, kPanelLeft + 260, kPanelTop + kPanelHeight, kPanelColor, 12);
}

int HirePanel(const ScreenDump& screen)
{
    return CountIn(screen, kHireLeft, kHireTop, kHireLeft + 240, kHireTop + 160, kPanelColor, 12);
}

/// The pixels of the servant's figure below the hire list's rows: all that is not the panel there.
int HireFigure(const ScreenDump& screen)
{
    constexpr int kLeft = kHireLeft + 70;
    constexpr int kTop = kHireTop + 126;
    return 100 * 84 - CountIn(screen, kLeft, kTop, kLeft + 100, kTop + 84, kPanelColor, 12);
}

/// The gold of the house's name at the top of its panel.
int HouseName(const ScreenDump& screen)
{
    return CountIn(screen, kPanelLeft, kPanelTop, kPanelLeft + 260, kPanelTop + 30, kTitleColor, 40);
}

int StoragePanel(const ScreenDump& screen)
{
    return CountIn(screen, kStorageLeft, kStorageTop, kStorageLeft + 240, kStorageTop + 224, kPanelColor, 12);
}

/// How much of a right's box shows it checked, counted from 0.
int RightChecked(const ScreenDump& screen, int right)
{
    const int left = kRightLefts[right];
    return CountIn(screen, left, kRightsTop, left + 16, kRightsTop + 16, kCheckedColor, 12);
}

int GuildHousePanel(const ScreenDump& screen)
{
    return CountIn(screen, kPanelLeft, kPanelTop, kPanelLeft + 260, kPanelTop + kGuildPanelHeight, kPanelColor, 12);
}

int GuildBankPanel(const ScreenDump& screen)
{
    return CountIn(screen, kBankLeft, kBankTop, kBankLeft + 240, kBankTop + kBankHeight, kPanelColor, 12);
}

/// The text of a row of the bank's shown page, counted from 0.
int BankRowText(const ScreenDump& screen, int row)
{
    const int top = kBankTop + 56 + row * 22;
    return CountIn(screen, kBankLeft + 12, top, kBankLeft + 228, top + 18, kTextColor, 30);
}

/// The world that shows right of the player's figure, whose tunic and scarf are red and yellow too, between it and the
/// house's panel, and down to the action bar.
constexpr Box kRightOfPlayer{610, 100, kPanelLeft - 10, kActionBarTop - 4};

/// How many pixels of the world right of the player pass the test of a colour.
int WorldPixels(const ScreenDump& screen, bool (*passes)(int r, int g, int b))
{
    int count = 0;
    for (int y = kRightOfPlayer.top; y < kRightOfPlayer.bottom; ++y)
        for (int x = kRightOfPlayer.left; x < kRightOfPlayer.right; ++x) {
            const std::uint32_t rgb = screen.At(kLeft + x, kTop + y);
            count += passes(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                            static_cast<int>(rgb & 0xFF))
                         ? 1
                         : 0;
        }
    return count;
}

/// The Oak Chest's red boards, lit or in shade: nothing else there is so red.
bool IsChestRed(int r, int g, int b)
{
    return r > 90 && r > 3 * g && r > 3 * b;
}

int ChestPixels(const ScreenDump& screen)
{
    return WorldPixels(screen, &IsChestRed);
}

/// The middle of the chest's red boards in the world, in the window's pixels; nothing while none show.
std::optional<std::pair<int, int>> ChestCentre(const ScreenDump& screen)
{
    long sumX = 0;
    long sumY = 0;
    long count = 0;
    for (int y = kRightOfPlayer.top; y < kRightOfPlayer.bottom; ++y)
        for (int x = kRightOfPlayer.left; x < kRightOfPlayer.right; ++x) {
            const std::uint32_t rgb = screen.At(kLeft + x, kTop + y);
            if (IsChestRed(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                           static_cast<int>(rgb & 0xFF))) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    if (count < 150)
        return std::nullopt;
    return std::pair{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
}

/// The yellow petals of the sunflower in its pot.
int SunflowerPixels(const ScreenDump& screen)
{
    return WorldPixels(screen, [](int r, int g, int b) { return r > 150 && g > 110 && b < 60 && r - b > 120; });
}

/// A request of the guild house's protocol: its id and one number.
ByteBuffer ValueRequest(std::int32_t packetId, std::int32_t value)
{
    ByteBuffer bytes(8, 0);
    std::memcpy(bytes.data(), &packetId, 4);
    std::memcpy(bytes.data() + 4, &value, 4);
    return bytes;
}

/// A request of one kind of a bank page's log.
ByteBuffer LogRequest(std::int32_t kind, std::int32_t page)
{
    ByteBuffer bytes = ValueRequest(PG_GuildHouses_CtoL_GuildBankLogRequest::kPGId, kind);
    bytes.resize(12);
    std::memcpy(bytes.data() + 8, &page, 4);
    return bytes;
}

/// A visit request as the client writes it: the house and the password, cut at 31 characters with its zero.
ByteBuffer VisitRequest(std::int32_t house, std::string_view password)
{
    ByteBuffer bytes(sizeof(PG_Houses_CtoL_VisitHouseRequest), 0);
    const std::int32_t id = PG_Houses_CtoL_VisitHouseRequest::kPGId;
    std::memcpy(bytes.data(), &id, 4);
    std::memcpy(bytes.data() + 4, &house, 4);
    std::memcpy(bytes.data() + 8, password.data(), password.size());
    return bytes;
}

class HousePlay : public PlayThrough {
protected:
    /// Types into an empty box once its caret shows, until the box shows text: a lone "1" is a thin line of text, so
    /// a few pixels near the text's colour are enough.
    bool TypeIntoBox(const Box& field, const std::string& text)
    {
        const auto caret = [&field](const ScreenDump& screen) {
            return CountIn(screen, field.left, field.top, field.right, field.bottom, 0xFFFFFF, 3) >= 10;
        };
        if (!ClickUntilShown(field.CentreX(), (field.top + field.bottom) / 2, "field", caret) || !display.Type(text))
            return false;
        const auto typed = [&field](const ScreenDump& screen) {
            return CountIn(screen, field.left + 4, field.top, field.right, field.bottom, kTextColor, 40) >= 4;
        };
        const auto screen = WaitForScreen("typed", typed);
        return screen && typed(*screen);
    }
};

TEST_F(HousePlay, EntersWithThePasswordOpensTheChestRenamesHiresAServantAndLeaves)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    // The player leads a guild, whose house she visits at the end.
    options.social = true;
    EnterWorld(std::move(options));

    // "!house" opens the visit dialog.
    SayUntilHeard("!house");
    const auto asked = WaitForScreen("visit", [](const ScreenDump& screen) { return VisitDialog(screen) > 25000; });
    ASSERT_TRUE(asked && VisitDialog(*asked) > 25000) << "the visit dialog" << Log();

    // A wrong password is refused, and the dialog says so.
    constexpr int kVisit = PG_Houses_CtoL_VisitHouseRequest::kPGId;
    KeepPicture("house-visit");
    ASSERT_TRUE(TypeIntoBox(kTargetBox, "1")) << "the house's number";
    ASSERT_TRUE(TypeIntoBox(kPasswordBox, "12")) << "a wrong password";
    ASSERT_TRUE(PressUntilHeard(kEnterX, kEnterY, kVisit, 0)) << "the first request";
    const auto refused = WaitForScreen("refused", [](const ScreenDump& screen) {
        return CountIn(screen, kVisitLeft, kStatusY - 9, kVisitLeft + 300, kStatusY + 9, kRefusalColor, 40) > 20;
    });
    ASSERT_TRUE(refused) << Log();
    EXPECT_GT(CountIn(*refused, kVisitLeft, kStatusY - 9, kVisitLeft + 300, kStatusY + 9, kRefusalColor, 40), 20)
        << "the wrong password's line";
    EXPECT_GT(VisitDialog(*refused), 25000) << "the dialog stays for another try";
    KeepPicture("house-refused");

    // The right one takes the player in: the house's panel names it and lists its furniture.
    ASSERT_TRUE(TypeIntoBox(kPasswordBox, "1234")) << "the password, typed again into the emptied box";
    ASSERT_TRUE(PressUntilHeard(kEnterX, kEnterY, kVisit, 1)) << "the second request";
    const std::vector<ByteBuffer> visits = Sent(kVisit);
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0], VisitRequest(1, "12"));
    EXPECT_EQ(visits[1], VisitRequest(1, "1234"));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().arrivedMs.has_value() && zoneScript.State().house.inside;
    })) << "in the house";
    const auto inside = WaitForScreen(
        "inside", [](const ScreenDump& screen) { return HousePanel(screen) > 40000 && VisitDialog(screen) < 2000; });
    ASSERT_TRUE(inside) << Log();
    EXPECT_GT(HouseName(*inside), 40) << "the house's name";
    KeepPicture("house");

    // The furniture stands where the house's records place it, ahead of where the player arrives and to the right:
    // the red chest, and the sunflower in its pot before it. Until both show, the view turns a little to either side,
    // further each time.
    const auto furnished = [](const ScreenDump& screen) {
        return ChestPixels(screen) > 150 && SunflowerPixels(screen) > 40;
    };
    std::optional<ScreenDump> furniture = WaitForScreen("furniture", furnished, 8000);
    for (int turn = 0; turn < 8 && !(furniture && furnished(*furniture)); ++turn) {
        Tap(turn % 2 == 0 ? "a" : "d", 120u * static_cast<unsigned>(turn + 1));
        furniture = WaitForScreen("furniture", furnished, 3000);
    }
    ASSERT_TRUE(furniture && furnished(*furniture))
        << "the chest and the sunflower in the house: " << (furniture ? ChestPixels(*furniture) : -1) << " red, "
        << (furniture ? SunflowerPixels(*furniture) : -1) << " yellow" << Log();
    KeepPicture("house-furniture");

    // F8 puts the panel away and brings it back while the player is in the house. Away, it leaves the place where
    // the bag opens free for the chest's steps below.
    const auto ScreenShows = [this](const char* name, const std::function<bool(const ScreenDump&)>& shows) {
        const auto screen = WaitForScreen(name, shows);
        return screen && shows(*screen);
    };
    const auto toggleHousePanel = [this](bool shown) {
        const auto toggled = [shown](const ScreenDump& screen) {
            return shown ? HousePanel(screen) > 40000 : HousePanel(screen) < 2000;
        };
        std::optional<ScreenDump> screen;
        for (int attempt = 0; attempt < 3 && !(screen && toggled(*screen)); ++attempt) {
            display.Key("F8");
            screen = WaitForScreen("toggled", toggled);
        }
        return screen && toggled(*screen);
    };
    ASSERT_TRUE(toggleHousePanel(false)) << "F8 hides the panel";

    // A click on the chest where it stands in the world asks for what it holds; its window lists the two stacks.
    constexpr int kAsk = PG_Houses_CtoL_ItemInfoRequest::kPGId;
    const auto chestShown =
        WaitForScreen("chest in the world", [](const ScreenDump& screen) { return ChestCentre(screen).has_value(); });
    const auto chestAt = chestShown ? ChestCentre(*chestShown) : std::nullopt;
    ASSERT_TRUE(chestAt) << "the chest in the world" << Log();
    ASSERT_TRUE(PressUntilHeard(chestAt->first, chestAt->second, kAsk, 0)) << "the chest in the world" << Log();
    const std::vector<ByteBuffer> asks = Sent(kAsk);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0], (ByteBuffer{0x58, 0x08, 0, 0, 0x29, 0x23, 0, 0})) << "the chest, 9001";
    const auto open = WaitForScreen("chest", [](const ScreenDump& screen) {
        return StoragePanel(screen) > 15000 && ColorAround(screen, ChestX(0), ChestY(0), kPeltColor) > 40 &&
               ColorAround(screen, ChestX(1), ChestY(1), kPotionColor) > 40;
    });
    ASSERT_TRUE(open) << Log();
    EXPECT_GT(ColorAround(*open, ChestX(0), ChestY(0), kPeltColor), 40) << "the pelts' icon in the first place";
    EXPECT_GT(ColorAround(*open, ChestX(1), ChestY(1), kPotionColor), 40) << "the potions' in the second";
    KeepPicture("house-chest");

    // The pointer on the pelts shows what they are, to the left of the chest.
    const auto tooltipShown = [](const ScreenDump& screen) {
        return CountIn(screen, kStorageLeft - 260, kStorageTop, kStorageLeft, kStorageTop + 224, kPanelColor, 12) >
               3000;
    };
    Hover(ChestX(0), ChestY(0));
    const auto tooltip = WaitForScreen("the pelts' tooltip", tooltipShown);
    ASSERT_TRUE(tooltip && tooltipShown(*tooltip)) << "the pelts' tooltip" << Log();
    KeepPicture("house-chest-tooltip");

    // A right click takes the pelts out into the bag's first empty place, the ninth; a right click on the potions in
    // the bag's first place puts them into the chest's first empty place, where the pelts were.
    constexpr int kSwap = PG_Houses_CtoL_SwapBodyHouseItem::kPGId;
    const auto swap = [](std::int32_t bodyPos, std::int32_t place, std::uint8_t flag) {
        ByteBuffer bytes(20, 0);
        const std::int32_t words[] = {kSwap, bodyPos, sample::ZoneHouse::kChestDbid, place};
        std::memcpy(bytes.data(), words, sizeof words);
        bytes[16] = flag;
        return bytes;
    };
    constexpr int kFreeBagPlace = 8;
    constexpr std::size_t kPeltsPlace = sample::ZoneItems::kBagFirst + kFreeBagPlace;
    ASSERT_TRUE(ClickUntilServer(ChestX(0), ChestY(0), 3,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.body[kPeltsPlace].ObjID == sample::id::kWolfPelt;
                                 }))
        << "a right click on the pelts" << Log();
    const bool peltsOut = ScreenShows("the pelts out", [](const ScreenDump& screen) {
        return ColorAround(screen, ChestX(0), ChestY(0), kPeltColor) < 5;
    });
    ASSERT_TRUE(peltsOut) << "the pelts' place emptied" << Log();
    display.Key("b");
    const auto inBag = [](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(kFreeBagPlace), PlaceY(kFreeBagPlace), kPeltColor) > 40;
    };
    const auto bagShown = WaitForScreen("the bag", inBag);
    ASSERT_TRUE(bagShown && inBag(*bagShown)) << "the pelts in the bag" << Log();
    ASSERT_TRUE(ClickUntilServer(PlaceX(0), PlaceY(0), 3,
                                 [](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
                                     return zoneScript.State().items.body[sample::ZoneItems::kBagFirst].ObjID == 0;
                                 }))
        << "a right click on the bag's potions" << Log();
    const bool potionsIn = ScreenShows("the potions in", [](const ScreenDump& screen) {
        return ColorAround(screen, ChestX(0), ChestY(0), kPotionColor) > 40 &&
               ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) < 5;
    });
    ASSERT_TRUE(potionsIn) << "the bag's potions in the chest's first place" << Log();

    // Dragged: the chest's second potions onto the bag's emptied first place, and the pelts back from the bag onto
    // the chest's fifth place.
    ClickAt(ChestX(1), ChestY(1));
    ASSERT_TRUE(PressUntilHeard(PlaceX(0), PlaceY(0), kSwap, 2)) << "the potions dropped in the bag" << Log();
    const bool potionsOut = ScreenShows("the potions out", [](const ScreenDump& screen) {
        return ColorAround(screen, ChestX(1), ChestY(1), kPotionColor) < 5 &&
               ColorAround(screen, PlaceX(0), PlaceY(0), kPotionColor) > 40;
    });
    ASSERT_TRUE(potionsOut) << "the chest's second potions in the bag" << Log();
    ClickAt(PlaceX(kFreeBagPlace), PlaceY(kFreeBagPlace));
    ASSERT_TRUE(PressUntilHeard(ChestX(4), ChestY(4), kSwap, 3)) << "the pelts dropped in the chest" << Log();
    const bool peltsBack = ScreenShows("the pelts back", [](const ScreenDump& screen) {
        return ColorAround(screen, ChestX(4), ChestY(4), kPeltColor) > 40 &&
               ColorAround(screen, PlaceX(kFreeBagPlace), PlaceY(kFreeBagPlace), kPeltColor) < 5;
    });
    ASSERT_TRUE(peltsBack) << "the pelts in the chest's fifth place" << Log();
    EXPECT_EQ(Sent(kSwap), (std::vector<ByteBuffer>{swap(68, 0, 0), swap(60, 0, 0), swap(60, 1, 0), swap(68, 4, 0)}));
    KeepPicture("house-chest-moved");
    display.Key("b");
    const auto bagAway = [](const ScreenDump& screen) {
        return CountIn(screen, kBagLeft, kBagTop, kBagLeft + 266, kBagTop + 330, kPanelColor, 12) < 3000;
    };
    const auto putAway = WaitForScreen("the bag put away", bagAway);
    ASSERT_TRUE(putAway && bagAway(*putAway)) << "the bag put away";
    ASSERT_TRUE(toggleHousePanel(true)) << "F8 shows the panel again";
    const auto panelBack = Screen("the panel again");
    ASSERT_TRUE(panelBack);

    // Its first box lets the house's friends put things in: the chest's layout goes with that right, and the zone
    // keeps it.
    constexpr int kLayout = PG_Houses_CtoL_HouseItemLayoutRequest::kPGId;
    ASSERT_TRUE(PressUntilHeard(kPutX, kPutY, kLayout, 0)) << "the friends' Put";
    const ByteBuffer layout = Sent(kLayout).front();
    ASSERT_EQ(layout.size(), 40u);
    EXPECT_EQ(ByteBuffer(layout.begin(), layout.begin() + 12),
              (ByteBuffer{0x4B, 0x08, 0, 0, 0x29, 0x23, 0, 0, 0x03, 0, 0, 0}))
        << "the chest, placed, and its friends may put in";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto& rights = zoneScript.State().house.friendRights;
        const auto chest = rights.find(sample::ZoneHouse::kChestDbid);
        return chest != rights.end() && chest->second == HouseItemLayout::kFriendPut;
    })) << "kept";

    // A new name: the zone takes it and sends the house back with it, and the panel's title changes with it.
    const int oldName = HouseName(*panelBack);
    ASSERT_TRUE(TypeIntoBox(kNewNameBox, "Cosy Nook")) << "the new name";
    constexpr int kRename = PG_Houses_CtoL_SetHouseName::kPGId;
    ASSERT_TRUE(PressUntilHeard(kRenameX, kRenameY, kRename, 0)) << "Rename";
    ByteBuffer rename(sizeof(PG_Houses_CtoL_SetHouseName), 0);
    std::memcpy(rename.data(), &kRename, 4);
    std::memcpy(rename.data() + 4, "Cosy Nook", 9);
    EXPECT_EQ(Sent(kRename), std::vector<ByteBuffer>{rename});
    const auto renamed = WaitForScreen("renamed", [oldName](const ScreenDump& screen) {
        return HouseName(screen) > 40 && HouseName(screen) * 10 < oldName * 8;
    });
    ASSERT_TRUE(renamed) << Log();
    EXPECT_LT(HouseName(*renamed) * 10, oldName * 8) << "a shorter name in the title";
    // The chest came back with its rights before the new name did, and its boxes show them.
    EXPECT_GT(RightChecked(*renamed, 0), 150) << "the friends may put in";
    EXPECT_EQ(RightChecked(*renamed, 1), 0) << "but not take out";
    EXPECT_EQ(RightChecked(*renamed, 2), 0) << "nor look inside";

    // A servant: the list of those for hire, and a click hires the first into the first free place.
    ASSERT_TRUE(PressUntilHeard(kPanelX, kHireY, PG_Houses_CtoL_ServantHireListRequest::kPGId, 0)) << "Hire";
    const auto hiring = WaitForScreen("hiring", [](const ScreenDump& screen) { return HirePanel(screen) > 12000; });
    ASSERT_TRUE(hiring && HirePanel(*hiring) > 12000) << "the servants for hire" << Log();
    // The first servant for hire stands below the rows.
    const auto standing =
        WaitForScreen("hire figure", [](const ScreenDump& screen) { return HireFigure(screen) > 500; });
    ASSERT_TRUE(standing);
    EXPECT_GT(HireFigure(*standing), 500) << "the first servant's figure";
    KeepPicture("house-hire");
    constexpr int kHire = PG_Houses_CtoL_ServantHireRequest::kPGId;
    ASSERT_TRUE(PressUntilHeard(kHireLeft + 120, kFirstHireY, kHire, 0)) << "the first servant";
    EXPECT_EQ(Sent(kHire), std::vector<ByteBuffer>{ByteBuffer({0x76, 0x08, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0})})
        << "Mira into the first place";
    const auto hired = WaitForScreen("hired", [](const ScreenDump& screen) { return HirePanel(screen) < 2000; });
    ASSERT_TRUE(hired);
    EXPECT_LT(HirePanel(*hired), 2000) << "the list closes once she is hired";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().house.servants[0], 1);
        EXPECT_EQ(zone->State().house.name, "Cosy Nook");
    }
    KeepPicture("house-renamed");

    // The way out: back in the meadow, without the house's windows.
    constexpr int kClose = PG_Houses_CtoL_CloseVisitHouse::kPGId;
    ASSERT_TRUE(PressUntilHeard(kPanelX, kLeaveY, kClose, 0)) << "the way out";
    EXPECT_EQ(Sent(kClose).front(), (ByteBuffer{0x3D, 0x08, 0, 0}));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().arrivedMs.has_value() && !zoneScript.State().house.inside;
    })) << "back in the meadow";
    const auto back = WaitForScreen(
        "meadow", [](const ScreenDump& screen) { return HousePanel(screen) < 2000 && StoragePanel(screen) < 2000; });
    ASSERT_TRUE(back);
    EXPECT_LT(HousePanel(*back), 2000) << "the house's panel is gone";

    // Once the meadow's loading is over and its action bar shows, "!guildhouse": the zone offers the visit of her
    // own guild's house, which the client asks for at once.
    const auto loaded = WaitForScreen("the meadow's action bar", [](const ScreenDump& screen) {
        return CountIn(screen, 480, 708, 995, 748, kPanelColor, 12) > 5000;
    });
    ASSERT_TRUE(loaded) << Log();
    SayUntilHeard("!guildhouse");
    constexpr int kGuildVisit = PG_GuildHouses_CtoL_VisitHouseRequest::kPGId;
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().arrivedMs.has_value() && zoneScript.State().guildHouse.inside;
    })) << "in the guild house"
        << Log();
    EXPECT_EQ(Sent(kGuildVisit), std::vector<ByteBuffer>{ValueRequest(kGuildVisit, 10)}) << "the Meadow Wardens' house";
    EXPECT_EQ(Sent(PG_GuildHouses_CtoL_BuildingInfoRequest::kPGId).size(), 1u) << "its buildings, once loaded";
    const auto guildHouse = WaitForScreen("guild house", [](const ScreenDump& screen) {
        return GuildHousePanel(screen) > 25000 && GuildBankPanel(screen) < 2000;
    });
    ASSERT_TRUE(guildHouse && GuildHousePanel(*guildHouse) > 25000) << "the guild house's panel" << Log();
    EXPECT_GT(HouseName(*guildHouse), 40) << "its title";

    // The guild's chest stands in its house, ahead and to the right, as the cottage's did.
    const auto chested = [](const ScreenDump& screen) { return ChestPixels(screen) > 150; };
    std::optional<ScreenDump> guildChest = WaitForScreen("guild chest", chested, 8000);
    for (int turn = 0; turn < 8 && !(guildChest && chested(*guildChest)); ++turn) {
        Tap(turn % 2 == 0 ? "a" : "d", 120u * static_cast<unsigned>(turn + 1));
        guildChest = WaitForScreen("guild chest", chested, 3000);
    }
    ASSERT_TRUE(guildChest && chested(*guildChest))
        << "the guild's chest: " << (guildChest ? ChestPixels(*guildChest) : -1) << " red" << Log();
    KeepPicture("guildhouse");

    // The bank opens on its first page, with the three stacks the guild keeps there.
    constexpr int kPage = PG_GuildHouses_CtoL_GuildBankPageRequest::kPGId;
    ASSERT_TRUE(PressUntilHeard(kPanelX, kGuildBankY, kPage, 0)) << "Guild Bank";
    const auto first = WaitForScreen("first page", [](const ScreenDump& screen) {
        return GuildBankPanel(screen) > 25000 && BankRowText(screen, 2) > 30;
    });
    ASSERT_TRUE(first) << Log();
    EXPECT_GT(BankRowText(*first, 0), 30) << "the pelts";
    EXPECT_GT(BankRowText(*first, 1), 30) << "the potions";
    EXPECT_GT(BankRowText(*first, 2), 30) << "the herbs";
    EXPECT_LT(BankRowText(*first, 3), 5) << "nothing else on the first page";
    KeepPicture("guildhouse-bank");

    // Log asks for the page's log, one kind at a time, and its four entries take the rows, the oldest first: the
    // move, the longest line, whose kind is answered last.
    constexpr int kLog = PG_GuildHouses_CtoL_GuildBankLogRequest::kPGId;
    ASSERT_TRUE(PressUntilHeard(kLogX, kLogY, kLog, 0)) << "Log";
    const auto logged = WaitForScreen("the bank's log", [](const ScreenDump& screen) {
        return BankRowText(screen, 3) > 30 && BankRowText(screen, 4) < 5;
    });
    ASSERT_TRUE(logged) << Log();
    EXPECT_EQ(Sent(kLog), (std::vector<ByteBuffer>{LogRequest(0, 0), LogRequest(1, 0), LogRequest(2, 0)}))
        << "what was put in, taken out and moved";
    for (int row = 0; row < 4; ++row)
        EXPECT_GT(BankRowText(*logged, row), 30) << "entry " << row;
    EXPECT_GT(BankRowText(*logged, 0), BankRowText(*logged, 1) + 20) << "the move, four hours ago, first";
    EXPECT_GT(BankRowText(*logged, 0), BankRowText(*logged, 3) + 20) << "and the item taken out an hour ago last";
    KeepPicture("guildhouse-bank-log");

    // Next asks for the second page, which holds the sword alone.
    ASSERT_TRUE(PressUntilHeard(kNextX, kNextY, kPage, 1)) << "Next";
    EXPECT_EQ(Sent(kPage), (std::vector<ByteBuffer>{ValueRequest(kPage, 0), ValueRequest(kPage, 1)}))
        << "the first page, then the second";
    const auto second = WaitForScreen("second page", [](const ScreenDump& screen) {
        return BankRowText(screen, 0) > 30 && BankRowText(screen, 1) < 5;
    });
    ASSERT_TRUE(second) << Log();
    EXPECT_GT(GuildBankPanel(*second), 25000) << "the bank stays open";
    EXPECT_NE(BankRowText(*second, 0), BankRowText(*first, 0)) << "the sword in the pelts' place";
    EXPECT_LT(BankRowText(*second, 1), 5) << "one stack on the second page";
    KeepPicture("guildhouse-bank-page2");

    // Buy a Page buys the third page, which the bank then asks for and shows, empty.
    constexpr int kBuy = PG_GuildHouses_CtoL_BuyGuildBankPage::kPGId;
    ASSERT_TRUE(PressUntilHeard(kBuyX, kBuyY, kBuy, 0)) << "Buy a Page";
    EXPECT_EQ(Sent(kBuy), std::vector<ByteBuffer>{ValueRequest(kBuy, 2)}) << "the page after the last";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().guildHouse.pages == 3;
    })) << "bought";
    const auto bought = WaitForScreen("the bought page", [](const ScreenDump& screen) {
        return GuildBankPanel(screen) > 25000 && BankRowText(screen, 0) < 5;
    });
    ASSERT_TRUE(bought) << Log();
    EXPECT_EQ(Sent(kPage).back(), ValueRequest(kPage, 2)) << "the new page is asked for";
    KeepPicture("guildhouse-bank-page3");

    // The way out of the guild house: the meadow again, without its windows.
    constexpr int kGuildClose = PG_GuildHouses_CtoL_CloseVisitHouse::kPGId;
    ASSERT_TRUE(PressUntilHeard(kPanelX, kGuildLeaveY, kGuildClose, 0)) << "the guild house's way out";
    EXPECT_EQ(Sent(kGuildClose).front(), (ByteBuffer{0xCC, 0x09, 0, 0}));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().arrivedMs.has_value() && !zoneScript.State().guildHouse.inside;
    })) << "back in the meadow";
    const auto outside = WaitForScreen("meadow again", [](const ScreenDump& screen) {
        return GuildHousePanel(screen) < 2000 && GuildBankPanel(screen) < 2000;
    });
    ASSERT_TRUE(outside);
    EXPECT_LT(GuildBankPanel(*outside), 2000) << "the bank is gone";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace
