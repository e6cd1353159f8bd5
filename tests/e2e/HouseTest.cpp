#include "PlayThrough.h"

#include "game/packets/housing/GuildHousesPackets.h"
#include "game/packets/housing/HousesPackets.h"
#include "game/packets/social/PartyPackets.h"
#include "game/packets/world/OtherPackets.h"
#include "sample/gamedata/SampleGameData.h"
#include "sample/interface/SampleUi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace {

using namespace e2e;

// Where the sample's world interface lays out the house windows: the visit dialog at the top in the middle, 300 wide,
// with the house's box over the password's and Enter and Cancel at its foot; inside, the house's panel at the top
// left, clear of the bag, its furniture in rows 25 apart from 54 below its top and the way out at its foot; the open
// storage to the right of it, its rows 22 apart from 40 below its top, and the servants for hire beside the storage.
constexpr int kVisitLeft = 512 - 150;
constexpr int kVisitTop = 160;
constexpr Box kTargetBox{kVisitLeft + 114, kVisitTop + 40, kVisitLeft + 284, kVisitTop + 64};
constexpr Box kPasswordBox{kVisitLeft + 114, kVisitTop + 74, kVisitLeft + 284, kVisitTop + 98};
constexpr int kStatusY = kVisitTop + 117;
constexpr int kEnterX = 512 - 66;
constexpr int kEnterY = kVisitTop + 176 - 12 - 14;
constexpr int kPanelLeft = 16;
constexpr int kPanelTop = 88;
constexpr int kPanelX = kPanelLeft + 130;
constexpr int kPanelHeight = 390;
constexpr Box kNewNameBox{kPanelLeft + 16, kPanelTop + 182, kPanelLeft + 156, kPanelTop + 206};
constexpr int kRenameX = kPanelLeft + 260 - 16 - 40;
constexpr int kRenameY = kPanelTop + 181 + 13;
constexpr int kHireY = kPanelTop + 246 + 13;
constexpr int kLeaveY = kPanelTop + kPanelHeight - 14 - 15;
constexpr int kHireLeft = 532;
constexpr int kHireTop = 318;
constexpr int kFirstHireY = kHireTop + 38 + 13;
constexpr int kStorageLeft = 286;
constexpr int kStorageTop = 88;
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
// Below the house's panel's furniture its servants' row, 214 below its top, and Friends and Upkeep side by side 282
// below it. The pot's row is the fourth.
constexpr int kPotRowY = kPanelTop + 129 + 11;
constexpr int kHangerRowY = kPanelTop + 154 + 11;
/// The hanger's Wear button below its places.
constexpr int kWearY = kStorageTop + 150 + 12;
constexpr int kServantRowY = kPanelTop + 214 + 13;
constexpr int kFriendsX = kPanelLeft + 16 + 55;
constexpr int kUpkeepX = kPanelLeft + 260 - 16 - 55;
constexpr int kKeepingY = kPanelTop + 282 + 13;
// The windows beside the panel, in the storage's place, 240 wide: the pot with its four slots in a row 58 below its
// top, Harvest and Clear below them and Lock below those; the friends with the name's box and Add at the top, three
// rows from 68 down, each with its Remove, the greeting's box and Set 173 down and the log from 232 down; the upkeep
// with More Space 58 down, the energy's box and Buy 93 down, the two passwords' boxes 130 and 160 down and the change
// 196 down. The servant's window stands where the servants for hire do, Talk 64 and Dismiss 100 below its top.
constexpr int kSideLeft = 286;
constexpr int kSideTop = 88;
constexpr int kSideX = kSideLeft + 120;
constexpr int kPotSlotY = kSideTop + 58 + 15;
constexpr int PotSlotX(int slot)
{
    return kSideLeft + 12 + slot * 54 + 25;
}
constexpr int kHarvestX = kSideLeft + 16 + 50;
constexpr int kClearX = kSideLeft + 240 - 16 - 50;
constexpr int kHarvestY = kSideTop + 124 + 13;
constexpr int kLockY = kSideTop + 160 + 13;
constexpr Box kFriendNameBox{kSideLeft + 16, kSideTop + 36, kSideLeft + 156, kSideTop + 60};
constexpr int kAddX = kSideLeft + 240 - 16 - 30;
constexpr int kAddY = kSideTop + 35 + 13;
constexpr int kRemoveX = kSideLeft + 240 - 16 - 35;
constexpr int kRemoveY = kSideTop + 68 + 11;
constexpr Box kGreetingBox{kSideLeft + 16, kSideTop + 174, kSideLeft + 156, kSideTop + 198};
constexpr int kSetGreetingY = kSideTop + 173 + 13;
constexpr int kBuySpaceY = kSideTop + 58 + 13;
constexpr Box kEnergyBox{kSideLeft + 80, kSideTop + 94, kSideLeft + 130, kSideTop + 118};
constexpr int kBuyEnergyX = kSideLeft + 240 - 16 - 40;
constexpr int kBuyEnergyY = kSideTop + 93 + 13;
constexpr Box kNewPasswordBox{kSideLeft + 100, kSideTop + 130, kSideLeft + 224, kSideTop + 154};
constexpr Box kAgainBox{kSideLeft + 100, kSideTop + 160, kSideLeft + 224, kSideTop + 184};
constexpr int kChangePasswordY = kSideTop + 196 + 13;
// The house's type below Friends and Upkeep, 314 below the panel's top; its window in the side place, the type it has
// 36 below its top and a row for each type, 32 apart from 64 down. The panel's second line names the type.
constexpr int kTypeY = kPanelTop + 314 + 12;
constexpr int TypeRowY(int row)
{
    return kSideTop + 64 + 32 * row + 13;
}
constexpr std::uint32_t kOwnerLineColor = 0xCCD6E6;
constexpr int kServantLeft = 532;
constexpr int kServantX = kServantLeft + 120;
constexpr int kServantTop = 318;
constexpr int kTalkY = kServantTop + 64 + 13;
constexpr int kDismissY = kServantTop + 100 + 13;
/// The bag's places of the spring water, the plant food and the magic water.
constexpr int kWaterPlace = 20;
constexpr int kFoodPlace = 18;
constexpr int kMagicPlace = 19;
constexpr std::uint32_t kWhisperColor = 0xFF80FF;
// The guild house's panel on the left, clear of the bag, its bank's button 90 below its top and the way out at its
// foot; the bank to the right of it, its rows 22 apart from 56 below its top, Next at its foot on the right, and above
// Previous and Next the log's button and the page purchase's.
constexpr int kGuildPanelLeft = 16;
constexpr int kGuildPanelTop = 88;
constexpr int kGuildPanelX = kGuildPanelLeft + 130;
constexpr int kGuildPanelHeight = 240;
constexpr int kGuildBankY = kGuildPanelTop + 90 + 14;
constexpr int kGuildLeaveY = kGuildPanelTop + kGuildPanelHeight - 14 - 15;
constexpr int kBankLeft = kGuildPanelLeft + 260 + 10;
constexpr int kBankTop = kGuildPanelTop;
// Its Buildings button below the bank's; the buildings' window in the bank's place, two rows 28 apart from 40 below
// its top, each with Up, Off and X at its right, and the two kinds to build side by side 130 below its top.
constexpr int kGuildBuildY = kGuildPanelTop + 124 + 13;
constexpr int kBuildingY[] = {kBankTop + 40 + 11, kBankTop + 68 + 11};
constexpr int kUpgradeX = kBankLeft + 112 + 20;
constexpr int kSwitchX = kBankLeft + 154 + 20;
constexpr int kRemoveBuildingX = kBankLeft + 196 + 15;
constexpr int kBuildX[] = {kBankLeft + 12 + 52, kBankLeft + 240 - 12 - 52};
constexpr int kBuildY = kBankTop + 130 + 13;
constexpr int kBankHeight = 308;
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
    return CountIn(screen, kGuildPanelLeft, kGuildPanelTop, kGuildPanelLeft + 260, kGuildPanelTop + kGuildPanelHeight,
                   kPanelColor, 12);
}

/// The gold of the guild house's name at the top of its panel.
int GuildHouseName(const ScreenDump& screen)
{
    return CountIn(screen, kGuildPanelLeft, kGuildPanelTop, kGuildPanelLeft + 260, kGuildPanelTop + 30, kTitleColor,
                   40);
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

/// The world that shows right of the player's figure, whose tunic and scarf are red and yellow too, up to where the bag
/// opens, and down to the action bar.
constexpr Box kRightOfPlayer{610, 100, 740, kActionBarTop - 4};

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

/// The Pine Table's pine, its top lit or in shade and its darker legs: brown, redder than the pot's clay is not.
bool IsPine(int r, int g, int b)
{
    return r > 60 && r * 10 > g * 13 && r * 10 < g * 19 && g * 10 > b * 12 && g * 10 < b * 20;
}

/// The narrower brown of the table's top where the light falls on it, which shows how the top is turned.
bool IsLitTop(int r, int g, int b)
{
    return r > 60 && r * 10 > g * 12 && r * 10 < g * 16 && g * 10 > b * 14 && g * 10 < b * 22;
}

/// The furniture's window in the side place, 240 wide and 216 high: Set Here 62 below its top, Turn Left and Turn
/// Right side by side 92 below it, Take Up 122 and Send Back 152 below it, each 26 high.
constexpr int kFurnitureLeft = 286;
constexpr int kFurnitureTop = 88;
constexpr int kFurnitureX = kFurnitureLeft + 120;
constexpr int kSetHereY = kFurnitureTop + 62 + 13;
constexpr int kTurnY = kFurnitureTop + 92 + 13;
constexpr int kTurnLeftX = kFurnitureLeft + 16 + 51;
constexpr int kTakeUpY = kFurnitureTop + 122 + 13;
constexpr int kSendBackY = kFurnitureTop + 152 + 13;
constexpr int kFurnitureCloseX = kFurnitureLeft + 240 - 8 - 12;
constexpr int kFurnitureCloseY = kFurnitureTop + 6 + 10;
/// The table's row, the second of the house's panel.
constexpr int kTableRowY = kPanelTop + 79 + 11;

int FurniturePanel(const ScreenDump& screen)
{
    return CountIn(screen, kFurnitureLeft, kFurnitureTop, kFurnitureLeft + 240, kFurnitureTop + 216, kPanelColor, 12);
}

/// Where a piece set down ahead of the player shows, around the figure that stands before it.
constexpr Box kAheadOfPlayer{400, 420, 620, 580};

/// How many pixels there pass the test of a colour.
int AheadPixels(const ScreenDump& screen, bool (*passes)(int r, int g, int b))
{
    int count = 0;
    for (int y = kAheadOfPlayer.top; y < kAheadOfPlayer.bottom; ++y)
        for (int x = kAheadOfPlayer.left; x < kAheadOfPlayer.right; ++x) {
            const std::uint32_t rgb = screen.At(kLeft + x, kTop + y);
            count += passes(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                            static_cast<int>(rgb & 0xFF))
                         ? 1
                         : 0;
        }
    return count;
}

/// The table shows ahead of the player, around the figure, with more pine than the ground, the figure and the chat's
/// edge show there without it.
bool TableStands(const ScreenDump& screen)
{
    return AheadPixels(screen, &IsPine) > 3500;
}

bool TableGone(const ScreenDump& screen)
{
    return AheadPixels(screen, &IsPine) < 2600;
}

float FloatOf(const ByteBuffer& bytes, std::size_t offset)
{
    float value = 0.0f;
    if (offset + 4 <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, 4);
    return value;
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

/// A visit by the owner's name as the client writes it: the name, then the password, each in 32 bytes.
ByteBuffer VisitByNameRequest(std::string_view owner, std::string_view password)
{
    ByteBuffer bytes(sizeof(PG_Houses_CtoL_VisitHouseByNameRequest), 0);
    const std::int32_t id = PG_Houses_CtoL_VisitHouseByNameRequest::kPGId;
    std::memcpy(bytes.data(), &id, 4);
    std::memcpy(bytes.data() + 4, owner.data(), owner.size());
    std::memcpy(bytes.data() + 36, password.data(), password.size());
    return bytes;
}

/// The world map's view, where the map window opens, and the minimap's green ground.
constexpr int kMapViewLeft = (1024 - 504) / 2 + 12;
constexpr int kMapViewTop = 60 + 40;

int MinimapGround(const ScreenDump& screen)
{
    return CountIn(screen, 1024 - 14 - 150, 24, 1024 - 14, 24 + 150, 0x4E6E2C, 30);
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
        return screen.has_value() && typed(*screen);
    }

    /// The house's panel, the chest's window beside it and the servants for hire show whole, and Alda's party frame,
    /// with her name and level, stands above the action bar, clear of them and of the chat log, in a window of the
    /// width given. In the house her health is not known.
    void PartyClearOfTheHouse(int width, const char* name)
    {
        const auto clear = [width](const ScreenDump& screen) {
            return HousePanel(screen) > 40000 && StoragePanel(screen) > 15000 && HirePanel(screen) > 12000 &&
                   PartyFrameAside(screen, width);
        };
        const auto shown = WaitForScreen(name, clear);
        KeepPicture(name);
        ASSERT_TRUE(shown.has_value() && clear(*shown))
            << "Alda's frame clear of the house's windows at " << width << Log();
    }

    /// Into house 1 with its password, until its panel shows.
    void EnterTheHouse()
    {
        SayUntilHeard("!house");
        const auto asked = WaitForScreen("visit", [](const ScreenDump& screen) { return VisitDialog(screen) > 25000; });
        ASSERT_TRUE(asked.has_value() && VisitDialog(*asked) > 25000) << "the visit dialog" << Log();
        ASSERT_TRUE(TypeIntoBox(kTargetBox, "1")) << "the house's number";
        ASSERT_TRUE(TypeIntoBox(kPasswordBox, "1234")) << "the password";
        ASSERT_TRUE(PressUntilHeard(kEnterX, kEnterY, PG_Houses_CtoL_VisitHouseRequest::kPGId, 0)) << "Enter";
        const auto inside = WaitForScreen("inside", [](const ScreenDump& screen) {
            return HousePanel(screen) > 40000 && VisitDialog(screen) < 2000;
        });
        ASSERT_TRUE(inside.has_value() && HousePanel(*inside) > 40000) << "the house's panel" << Log();
    }

    /// The light text in a band of a window.
    static int TextIn(const ScreenDump& screen, int left, int top, int right, int bottom)
    {
        return CountIn(screen, left, top, right, bottom, kTextColor, 40);
    }

    /// Picks a bag item up onto the cursor and drops it on a button, until the server has the request that the
    /// drop sends. A click lost on a busy machine leaves nothing on the cursor, and the button does nothing then.
    bool DropFromBag(int place, int x, int y, int packetId, std::size_t before)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ClickAt(PlaceX(place), PlaceY(place));
            platform::SleepMs(300);
            Press(x, y);
            const std::uint32_t pressed = platform::TickMs();
            while (platform::TickMs() - pressed < 3000) {
                if (CountOf(packetId) > before)
                    return true;
                platform::SleepMs(50);
            }
        }
        return false;
    }

    /// The same, until a new system line shows in the chat.
    bool DropForSystemLine(int place, int x, int y, int packetId, std::size_t before)
    {
        const auto now = Screen("chat before");
        const int was = now ? SystemLines(*now) : -1;
        if (!DropFromBag(place, x, y, packetId, before))
            return false;
        const auto changed = [was](const ScreenDump& screen) { return SystemLines(screen) != was; };
        const auto screen = WaitForScreen("system line", changed);
        return screen.has_value() && changed(*screen);
    }
};

TEST_F(HousePlay, SwapsAnOutfitWithTheHangerTendsThePotTalksToAServantKeepsFriendsAndPaysTheUpkeep)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    // Alda, whom the player makes a friend of the house, is known to the zone.
    options.social = true;
    EnterWorld(std::move(options));
    EnterTheHouse();
    if (HasFatalFailure())
        return;
    constexpr std::int32_t kPot = sample::ZoneHouse::kChestDbid + 3;

    // The hanger's row opens the hanger, which keeps the linen robe in the place of the clothes.
    constexpr int kAskContents = 2136;
    constexpr int kExchange = 2138;
    constexpr std::uint32_t kRobeColor = 0x4060B0;
    constexpr std::uint32_t kVestColor = 0x906040;
    const auto hanger = ClickUntilShown(kPanelX, kHangerRowY, "hanger", [](const ScreenDump& screen) {
        return StoragePanel(screen) > 15000 && ColorAround(screen, ChestX(3), ChestY(3), kRobeColor) > 40;
    });
    ASSERT_TRUE(hanger) << "the hanger with the robe" << Log();
    EXPECT_EQ(Sent(kAskContents).back(), Words({kAskContents, sample::ZoneHouse::kHangerDbid}));
    KeepPicture("house-hanger");
    // Wear swaps its outfit with what the player wears, place by place: the robe goes on, the vest onto the hanger.
    ASSERT_TRUE(PressUntilHeard(kStorageLeft + 120, kWearY, kExchange, 0)) << "Wear this outfit" << Log();
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer& received, const ZoneScript&) {
        return std::ranges::count_if(received.GamePackets(), [](const auto& p) { return p.Id() == kExchange; }) >= 9;
    })) << "every place of the hanger's suit";
    const std::vector<ByteBuffer> exchanges = Sent(kExchange);
    EXPECT_EQ(exchanges.front(), Words({kExchange, sample::ZoneHouse::kHangerDbid, 0, 0}));
    EXPECT_EQ(exchanges[3], Words({kExchange, sample::ZoneHouse::kHangerDbid, 3, 3})) << "the clothes";
    EXPECT_EQ(exchanges.back(), Words({kExchange, sample::ZoneHouse::kHangerDbid, 13, 21}));
    const auto swapped = WaitForScreen("hanger swapped", [](const ScreenDump& screen) {
        return ColorAround(screen, ChestX(3), ChestY(3), kVestColor) > 40;
    });
    ASSERT_TRUE(swapped.has_value() && ColorAround(*swapped, ChestX(3), ChestY(3), kVestColor) > 40)
        << "the vest on the hanger" << Log();
    KeepPicture("house-hanger-swapped");
    EXPECT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.worn[3].ObjID == sample::id::kLinenRobe;
    })) << "the robe worn";

    // The icons of the spring water's flask and of the seed's stone.
    constexpr std::uint32_t kWaterColor = 0x30A0E0;
    constexpr std::uint32_t kSeedColor = 0x9098A8;
    constexpr std::uint32_t kFoodColor = 0x9A7038;
    constexpr std::uint32_t kMagicColor = 0xC050F0;

    // The pot's row opens the pot, where the sunflower grows.
    const auto potPanel = [](const ScreenDump& screen) {
        return CountIn(screen, kSideLeft, kSideTop, kSideLeft + 240, kSideTop + 206, kPanelColor, 12);
    };
    const auto growing = [](const ScreenDump& screen) {
        return TextIn(screen, kSideLeft + 16, kSideTop + 34, kSideLeft + 224, kSideTop + 52);
    };
    const auto pot = ClickUntilShown(kPanelX, kPotRowY, "pot", [&](const ScreenDump& screen) {
        return potPanel(screen) > 15000 && growing(screen) > 30;
    });
    ASSERT_TRUE(pot) << "the pot's window" << Log();
    const int sunflowerText = growing(*pot);
    KeepPicture("house-pot");

    // The spring water from the bag waters it; the bag's seeds would not, and a seed can't go into the grown pot.
    constexpr int kPlant = PG_Houses_CtoL_PlantItemRequest::kPGId;
    display.Key("b");
    ASSERT_TRUE(Shows(PlaceX(kWaterPlace), PlaceY(kWaterPlace), kWaterColor, true)) << "the water in the bag" << Log();
    ASSERT_TRUE(DropForSystemLine(kWaterPlace, PotSlotX(1), kPotSlotY, kPlant, 0)) << "watered" << Log();
    ASSERT_TRUE(DropForSystemLine(kWaterPlace, PotSlotX(0), kPotSlotY, kPlant, 1))
        << "no seed into the grown pot" << Log();

    // The plant food feeds it from the third slot, and the magic water soaks into it from the fourth.
    ASSERT_TRUE(Shows(PlaceX(kFoodPlace), PlaceY(kFoodPlace), kFoodColor, true)) << "the food in the bag" << Log();
    ASSERT_TRUE(DropForSystemLine(kFoodPlace, PotSlotX(2), kPotSlotY, kPlant, 2)) << "fed" << Log();
    ASSERT_TRUE(DropForSystemLine(kMagicPlace, PotSlotX(3), kPotSlotY, kPlant, 3)) << "magic water" << Log();
    KeepPicture("house-pot-tended");
    constexpr std::int32_t kWaterPos = sample::ZoneItems::kBagFirst + kWaterPlace;
    constexpr std::int32_t kFoodPos = sample::ZoneItems::kBagFirst + kFoodPlace;
    constexpr std::int32_t kMagicPos = sample::ZoneItems::kBagFirst + kMagicPlace;
    EXPECT_EQ(Sent(kPlant),
              (std::vector<ByteBuffer>{Words({kPlant, 1, kPot, kWaterPos}), Words({kPlant, 0, kPot, kWaterPos}),
                                       Words({kPlant, 2, kPot, kFoodPos}), Words({kPlant, 3, kPot, kMagicPos})}));
    {
        const std::lock_guard lock(serverLock);
        const auto& bag = zone->State().items.body;
        EXPECT_EQ(zone->State().house.tended, 3) << "watered, fed and soaked";
        EXPECT_EQ(bag[kWaterPos].Count, 2) << "one flask used";
        EXPECT_EQ(bag[kFoodPos].Count, 1) << "one portion of food used";
        EXPECT_EQ(bag[kMagicPos].ObjID, 0) << "the only magic water used";
    }
    const auto magicGone = [](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(kMagicPlace), PlaceY(kMagicPlace), kMagicColor) < 5;
    };
    const auto soaked = WaitForScreen("the magic water used", magicGone);
    ASSERT_TRUE(soaked.has_value() && magicGone(*soaked)) << "its bag place empties" << Log();

    // Harvest: the sunflower's seeds go into the bag's first empty place, and the pot is empty; Clear is refused on
    // an empty pot.
    constexpr int kHarvest = PG_Houses_CtoL_PlantGetProductRequest::kPGId;
    ASSERT_TRUE(PressUntilHeard(kHarvestX, kHarvestY, kHarvest, 0)) << "Harvest";
    EXPECT_EQ(Sent(kHarvest), std::vector<ByteBuffer>{Words({kHarvest, kPot})});
    const auto harvestedShown = [&](const ScreenDump& screen) {
        return growing(screen) > 10 && growing(screen) < sunflowerText &&
               ColorAround(screen, PlaceX(8), PlaceY(8), kSeedColor) > 20;
    };
    const auto harvested = WaitForScreen("harvested", harvestedShown);
    ASSERT_TRUE(harvested.has_value() && harvestedShown(*harvested))
        << "the empty pot and the seeds in the bag" << Log();
    KeepPicture("house-pot-harvested");
    constexpr int kClear = PG_Houses_CtoL_PlantClearRequest::kPGId;
    ASSERT_TRUE(PressForSystemLine(kClearX, kHarvestY, kClear, 0)) << "Clear, refused" << Log();

    // A seed from the bag goes into the empty pot, and the sunflower grows there again; Clear empties the planted
    // pot, and another seed grows there; Lock locks it.
    const auto replantedShown = [&](const ScreenDump& screen) { return growing(screen) == sunflowerText; };
    const auto clearedShown = [&](const ScreenDump& screen) {
        return growing(screen) > 10 && growing(screen) < sunflowerText;
    };
    ASSERT_TRUE(DropFromBag(8, PotSlotX(0), kPotSlotY, kPlant, 4)) << "the seed planted";
    EXPECT_EQ(Sent(kPlant).back(), Words({kPlant, 0, kPot, sample::ZoneItems::kBagFirst + 8}));
    const auto replanted = WaitForScreen("replanted", replantedShown);
    ASSERT_TRUE(replanted.has_value() && replantedShown(*replanted)) << "growing again" << Log();
    ASSERT_TRUE(PressForSystemLine(kClearX, kHarvestY, kClear, 1)) << "Clear" << Log();
    EXPECT_EQ(Sent(kClear), (std::vector<ByteBuffer>{Words({kClear, kPot}), Words({kClear, kPot})}));
    const auto cleared = WaitForScreen("cleared", clearedShown);
    ASSERT_TRUE(cleared.has_value() && clearedShown(*cleared)) << "the pot is empty" << Log();
    {
        const std::lock_guard lock(serverLock);
        EXPECT_FALSE(zone->State().house.planted) << "cleared";
    }
    ASSERT_TRUE(DropFromBag(8, PotSlotX(0), kPotSlotY, kPlant, 5)) << "another seed";
    const auto regrown = WaitForScreen("regrown", replantedShown);
    ASSERT_TRUE(regrown.has_value() && replantedShown(*regrown)) << "growing once more" << Log();
    ASSERT_TRUE(PressForSystemLine(kSideX, kLockY, PG_Houses_CtoL_PlantLockRequest::kPGId, 0)) << "Lock" << Log();
    {
        const std::lock_guard lock(serverLock);
        EXPECT_TRUE(zone->State().house.planted);
        EXPECT_TRUE(zone->State().house.potLocked);
    }
    display.Key("b");
    KeepPicture("house-pot-locked");

    // A servant is hired; the same one a second time is refused, and the list says so.
    constexpr int kHireList = PG_Houses_CtoL_ServantHireListRequest::kPGId;
    constexpr int kHire = PG_Houses_CtoL_ServantHireRequest::kPGId;
    ASSERT_TRUE(PressUntilHeard(kPanelX, kHireY, kHireList, 0)) << "Hire";
    ASSERT_TRUE(PressUntilHeard(kHireLeft + 120, kFirstHireY, kHire, 0)) << "Mira";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().house.servants[0] == 1;
    }));
    ASSERT_TRUE(PressUntilHeard(kPanelX, kHireY, kHireList, 1)) << "Hire again";
    ASSERT_TRUE(PressUntilHeard(kHireLeft + 120, kFirstHireY, kHire, 1)) << "Mira again";
    EXPECT_EQ(Sent(kHire).back(), Words({kHire, 1, 1})) << "into the second place";
    const auto refusedHireShown = [](const ScreenDump& screen) {
        return HirePanel(screen) > 12000 &&
               CountIn(screen, kHireLeft, kHireTop + 158, kHireLeft + 240, kHireTop + 178, kRefusalColor, 40) > 20;
    };
    const auto refusedHire = WaitForScreen("hire refused", refusedHireShown);
    ASSERT_TRUE(refusedHire.has_value() && refusedHireShown(*refusedHire)) << "the refusal in the list" << Log();
    KeepPicture("house-hire-refused");

    // Her row opens her window: a chat, which she answers in a whisper and which pleases her, and her dismissal.
    const auto servantPanel = [](const ScreenDump& screen) {
        return CountIn(screen, kServantLeft, kServantTop, kServantLeft + 240, kServantTop + 170, kPanelColor, 12);
    };
    const auto servant = ClickUntilShown(kPanelX, kServantRowY, "servant", [&](const ScreenDump& screen) {
        return servantPanel(screen) > 12000 && HirePanel(screen) < 30000 &&
               CountIn(screen, kServantLeft, kServantTop, kServantLeft + 240, kServantTop + 30, kTitleColor, 40) > 20;
    });
    ASSERT_TRUE(servant) << "Mira's window" << Log();
    const auto content = [](const ScreenDump& screen) {
        return TextIn(screen, kServantLeft + 16, kServantTop + 36, kServantLeft + 224, kServantTop + 54);
    };
    constexpr int kTalk = PG_Houses_CtoL_ServantEventRequest::kPGId;
    ASSERT_TRUE(PressUntilHeard(kServantX, kTalkY, kTalk, 0)) << "Talk";
    EXPECT_EQ(Sent(kTalk).back(), Words({kTalk, sample::ZoneHouse::kChestDbid + 10, 2, 1}));
    const auto whisperedShown = [&](const ScreenDump& screen) {
        return CountIn(screen, kChatTextLeft, kChatTextTop, kChatTextRight, kChatTextBottom, kWhisperColor, 60) > 40;
    };
    const auto whispered = WaitForScreen("whisper", whisperedShown);
    ASSERT_TRUE(whispered.has_value() && whisperedShown(*whispered)) << "her whisper" << Log();
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().house.contentment[0] == 55;
    })) << "she is more content";
    const auto contentShown = [&](const ScreenDump& screen) { return content(screen) > 20; };
    const auto pleased = WaitForScreen("content", contentShown);
    ASSERT_TRUE(pleased.has_value() && contentShown(*pleased)) << "her contentment";
    KeepPicture("house-servant");
    constexpr int kDismiss = PG_Houses_CtoL_DismissServant::kPGId;
    ASSERT_TRUE(PressUntilHeard(kServantX, kDismissY, kDismiss, 0)) << "Dismiss";
    EXPECT_EQ(Sent(kDismiss), std::vector<ByteBuffer>{Words({kDismiss, 0})});
    const auto dismissedShown = [&](const ScreenDump& screen) { return servantPanel(screen) < 2000; };
    const auto dismissed = WaitForScreen("dismissed", dismissedShown);
    ASSERT_TRUE(dismissed.has_value() && dismissedShown(*dismissed)) << "her window closes" << Log();

    // Friends: Alda by name, whom the zone makes a friend, and who at once leaves a pelt in the chest; a second add
    // is refused; the greeting; and her removal.
    const auto friendRow = [](const ScreenDump& screen) {
        return TextIn(screen, kSideLeft + 16, kSideTop + 70, kSideLeft + 146, kSideTop + 88);
    };
    const auto logRow = [](const ScreenDump& screen) {
        return TextIn(screen, kSideLeft + 16, kSideTop + 232, kSideLeft + 224, kSideTop + 250);
    };
    const auto friends = ClickUntilShown(kFriendsX, kKeepingY, "friends", [&](const ScreenDump& screen) {
        return CountIn(screen, kSideLeft, kSideTop, kSideLeft + 240, kSideTop + 330, kPanelColor, 12) > 25000;
    });
    ASSERT_TRUE(friends) << "the friends' window" << Log();
    EXPECT_LT(friendRow(*friends), 20) << "no friends yet, a line of small grey text";
    constexpr int kFriend = PG_Houses_CtoL_Friend::kPGId;
    ASSERT_TRUE(TypeIntoBox(kFriendNameBox, "Alda")) << "her name";
    ASSERT_TRUE(PressUntilHeard(kAddX, kAddY, kFriend, 0)) << "Add";
    const auto befriendedShown = [&](const ScreenDump& screen) {
        return friendRow(screen) > 25 && logRow(screen) > 30;
    };
    const auto befriended = WaitForScreen("befriended", befriendedShown);
    ASSERT_TRUE(befriended.has_value() && befriendedShown(*befriended))
        << "Alda listed, and her pelt in the log: " << (befriended.has_value() ? friendRow(*befriended) : -1) << ", "
        << (befriended.has_value() ? logRow(*befriended) : -1) << Log();
    KeepPicture("house-friends");
    ASSERT_TRUE(TypeIntoBox(kFriendNameBox, "Alda")) << "her name again";
    ASSERT_TRUE(PressForSystemLine(kAddX, kAddY, kFriend, 1)) << "refused" << Log();
    ByteBuffer add = Words({kFriend, 0, sample::ZoneScript::kAldaDbid});
    ByteBuffer remove = add;
    remove[4] = 1;
    EXPECT_EQ(Sent(kFriend), (std::vector<ByteBuffer>{add, add}));

    constexpr int kRegard = PG_Houses_CtoL_SetFriendRegard::kPGId;
    ASSERT_TRUE(TypeIntoBox(kGreetingBox, "Come in")) << "the greeting";
    ASSERT_TRUE(PressUntilHeard(kAddX, kSetGreetingY, kRegard, 0)) << "Set";
    const ByteBuffer regard = Sent(kRegard).front();
    ASSERT_EQ(regard.size(), 2052u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(regard.data()) + 4 + 512), "Come in");
    EXPECT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().house.greeting == "Come in";
    }));
    ASSERT_TRUE(PressUntilHeard(kRemoveX, kRemoveY, kFriend, 2)) << "Remove";
    EXPECT_EQ(Sent(kFriend).back(), remove);
    const auto unfriendedShown = [&](const ScreenDump& screen) { return friendRow(screen) < 20; };
    const auto unfriended = WaitForScreen("unfriended", unfriendedShown);
    ASSERT_TRUE(unfriended.has_value() && unfriendedShown(*unfriended)) << "her row is gone" << Log();

    // Upkeep: ten more places for 20 of the house's energy, energy bought, and a new password, which must be typed the
    // same twice.
    const auto space = [](const ScreenDump& screen) {
        return TextIn(screen, kSideLeft + 16, kSideTop + 36, kSideLeft + 224, kSideTop + 54);
    };
    const auto upkeep = ClickUntilShown(kUpkeepX, kKeepingY, "upkeep", [&](const ScreenDump& screen) {
        return space(screen) > 30 &&
               CountIn(screen, kSideLeft, kSideTop + 240, kSideLeft + 240, kSideTop + 330, kPanelColor, 12) < 2000;
    });
    ASSERT_TRUE(upkeep) << "the upkeep's window in the friends' place" << Log();
    constexpr int kBuyFunction = PG_Houses_CtoL_BuyFunctionRequest::kPGId;
    ASSERT_TRUE(PressForSystemLine(kSideX, kBuySpaceY, kBuyFunction, 0)) << "More Space" << Log();
    EXPECT_EQ(Sent(kBuyFunction), std::vector<ByteBuffer>{Words({kBuyFunction, 0})});
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().house.space == 30;
    }));
    constexpr int kEnergy = PG_Houses_CtoL_BuyEnergyRequest::kPGId;
    ASSERT_TRUE(TypeIntoBox(kEnergyBox, "10")) << "ten energy";
    ASSERT_TRUE(PressForSystemLine(kBuyEnergyX, kBuyEnergyY, kEnergy, 0)) << "Buy" << Log();
    {
        const ByteBuffer buy = Sent(kEnergy).front();
        ASSERT_EQ(buy.size(), 40u);
        EXPECT_EQ(ByteBuffer(buy.begin(), buy.begin() + 8), Words({kEnergy, 10}));
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().house.energy, 40) << "50, less 20 for the space, and 10 bought";
        EXPECT_EQ(zone->State().items.accountMoney, 1000 - 20);
    }
    KeepPicture("house-upkeep");

    constexpr int kPassword = PG_Houses_CtoL_SetHousePassword::kPGId;
    const auto chat = Screen("before the passwords");
    ASSERT_TRUE(chat);
    ASSERT_TRUE(TypeIntoBox(kNewPasswordBox, "4321")) << "the new password";
    ASSERT_TRUE(TypeIntoBox(kAgainBox, "4322")) << "mistyped";
    ClickAt(kSideX, kChangePasswordY);
    const int linesBefore = SystemLines(*chat);
    const auto differ =
        WaitForScreen("differ", [linesBefore](const ScreenDump& screen) { return SystemLines(screen) != linesBefore; });
    ASSERT_TRUE(differ.has_value() && SystemLines(*differ) != linesBefore) << "the passwords differ" << Log();
    EXPECT_EQ(Count(kPassword), 0) << "nothing sent for two different passwords";
    ASSERT_TRUE(TypeIntoBox(kNewPasswordBox, "4321")) << "the new password";
    ASSERT_TRUE(TypeIntoBox(kAgainBox, "4321")) << "again";
    ASSERT_TRUE(PressForSystemLine(kSideX, kChangePasswordY, kPassword, 0)) << "Change Password" << Log();
    ByteBuffer password(36, 0);
    std::memcpy(password.data(), &kPassword, 4);
    std::memcpy(password.data() + 4, "4321", 4);
    EXPECT_EQ(Sent(kPassword), std::vector<ByteBuffer>{password});
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().house.password, "4321");
    }

    // Escape closes the upkeep's window.
    display.Key("Escape");
    const auto closedShown = [&](const ScreenDump& screen) { return space(screen) < 5; };
    const auto closed = WaitForScreen("closed", closedShown);
    ASSERT_TRUE(closed.has_value() && closedShown(*closed)) << "Escape" << Log();
    EXPECT_GT(HousePanel(*closed), 40000) << "the house's panel stays";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

TEST_F(HousePlay, EntersWithThePasswordOpensTheChestRenamesHiresAServantAndLeaves)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    // The player leads a guild, whose house she visits at the end, and takes Alda into her party for a while.
    options.social = true;
    EnterWorld(std::move(options));

    // "!house" opens the visit dialog.
    SayUntilHeard("!house");
    const auto asked = WaitForScreen("visit", [](const ScreenDump& screen) { return VisitDialog(screen) > 25000; });
    ASSERT_TRUE(asked.has_value() && VisitDialog(*asked) > 25000) << "the visit dialog" << Log();

    // A wrong password is refused, and the dialog says so.
    constexpr int kVisit = PG_Houses_CtoL_VisitHouseRequest::kPGId;
    KeepPicture("house-visit");
    ASSERT_TRUE(TypeIntoBox(kTargetBox, "1")) << "the house's number";
    ASSERT_TRUE(TypeIntoBox(kPasswordBox, "12")) << "a wrong password";
    ASSERT_TRUE(PressUntilHeard(kEnterX, kEnterY, kVisit, 0)) << "the first request";
    const auto refused = WaitForScreen("refused", [](const ScreenDump& screen) {
        return CountIn(screen, kVisitLeft, kStatusY - 9, kVisitLeft + 300, kStatusY + 9, kRefusalColor, 40) > 20;
    });
    ASSERT_TRUE(refused.Shown()) << Log();
    EXPECT_GT(CountIn(*refused, kVisitLeft, kStatusY - 9, kVisitLeft + 300, kStatusY + 9, kRefusalColor, 40), 20)
        << "the wrong password's line";
    EXPECT_GT(VisitDialog(*refused), 25000) << "the dialog stays for another try";
    KeepPicture("house-refused");

    // An owner's name instead of the number: Alda has no house here, which the dialog says, emptying the name's box.
    constexpr int kVisitByName = PG_Houses_CtoL_VisitHouseByNameRequest::kPGId;
    const auto targetText = [](const ScreenDump& screen) {
        return CountIn(screen, kTargetBox.left + 4, kTargetBox.top, kTargetBox.right, kTargetBox.bottom, kTextColor,
                       40);
    };
    ClickAt(kTargetBox.CentreX(), (kTargetBox.top + kTargetBox.bottom) / 2);
    display.Key("ctrl+a");
    display.Key("BackSpace");
    const auto emptied =
        WaitForScreen("the number gone", [&](const ScreenDump& screen) { return targetText(screen) < 4; });
    ASSERT_TRUE(emptied.has_value() && targetText(*emptied) < 4) << "the house's box emptied" << Log();
    ASSERT_TRUE(TypeIntoBox(kTargetBox, "Alda")) << "another owner's name";
    ASSERT_TRUE(TypeIntoBox(kPasswordBox, "1234")) << "the password, typed again into the emptied box";
    ASSERT_TRUE(PressUntilHeard(kEnterX, kEnterY, kVisitByName, 0)) << "the visit by name";
    const auto notFound = WaitForScreen("no such house", [&](const ScreenDump& screen) {
        return targetText(screen) < 4 &&
               CountIn(screen, kVisitLeft, kStatusY - 9, kVisitLeft + 300, kStatusY + 9, kRefusalColor, 40) > 20;
    });
    ASSERT_TRUE(notFound.has_value() && targetText(*notFound) < 4) << "no house of Alda's" << Log();
    KeepPicture("house-no-such-owner");

    // Her own name with the password takes the player in: the house's panel names it and lists its furniture.
    ASSERT_TRUE(TypeIntoBox(kTargetBox, "Aria")) << "the owner's own name";
    ASSERT_TRUE(PressUntilHeard(kEnterX, kEnterY, kVisitByName, 1)) << "the second visit by name";
    EXPECT_EQ(Sent(kVisit), std::vector<ByteBuffer>{VisitRequest(1, "12")});
    EXPECT_EQ(Sent(kVisitByName),
              (std::vector<ByteBuffer>{VisitByNameRequest("Alda", "1234"), VisitByNameRequest("Aria", "1234")}));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().arrivedMs.has_value() && zoneScript.State().house.inside;
    })) << "in the house";
    const auto inside = WaitForScreen(
        "inside", [](const ScreenDump& screen) { return HousePanel(screen) > 40000 && VisitDialog(screen) < 2000; });
    ASSERT_TRUE(inside.Shown()) << Log();
    EXPECT_GT(HouseName(*inside), 40) << "the house's name";
    KeepPicture("house");

    // A house has no map: the minimap shows no ground, and M doesn't open the map but says why.
    EXPECT_LT(MinimapGround(*inside), 200) << "no ground on the minimap in the house";
    const int warnedBefore = WarningPixels(*inside);
    display.Key("m");
    const auto noMap = WaitForScreen(
        "no map", [warnedBefore](const ScreenDump& screen) { return WarningPixels(screen) > warnedBefore + 100; });
    KeepPicture("house-no-map");
    ASSERT_TRUE(noMap.Shown()) << "the warning that the house has no map" << Log();
    EXPECT_LT(CountIn(*noMap, kMapViewLeft, kMapViewTop, kMapViewLeft + 480, kMapViewTop + 360, kPanelColor, 12), 20000)
        << "the world map stays shut";

    // The furniture stands where the house's records place it, ahead of where the player arrives and to the right:
    // the red chest, and the sunflower in its pot before it. Until both show, the view turns a little to either side,
    // further each time.
    const auto furnished = [](const ScreenDump& screen) {
        return ChestPixels(screen) > 150 && SunflowerPixels(screen) > 40;
    };
    WaitedScreen furniture = WaitForScreen("furniture", furnished, 8000);
    for (int turn = 0; turn < 8 && !(furniture.has_value() && furnished(*furniture)); ++turn) {
        Tap(turn % 2 == 0 ? "a" : "d", 120u * static_cast<unsigned>(turn + 1));
        furniture = WaitForScreen("furniture", furnished, 3000);
    }
    ASSERT_TRUE(furniture.has_value() && furnished(*furniture))
        << "the chest and the sunflower in the house: " << (furniture.has_value() ? ChestPixels(*furniture) : -1)
        << " red, " << (furniture.has_value() ? SunflowerPixels(*furniture) : -1) << " yellow" << Log();
    KeepPicture("house-furniture");

    // F8 puts the panel away and brings it back while the player is in the house. Away, it leaves the place where
    // the bag opens free for the chest's steps below.
    const auto ScreenShows = [this](const char* name, const std::function<bool(const ScreenDump&)>& shows) {
        const auto screen = WaitForScreen(name, shows);
        return screen.has_value() && shows(*screen);
    };
    const auto toggleHousePanel = [this](bool shown) {
        const auto toggled = [shown](const ScreenDump& screen) {
            return shown ? HousePanel(screen) > 40000 : HousePanel(screen) < 2000;
        };
        WaitedScreen screen;
        for (int attempt = 0; attempt < 3 && !(screen.has_value() && toggled(*screen)); ++attempt) {
            display.Key("F8");
            screen = WaitForScreen("toggled", toggled);
        }
        return screen.has_value() && toggled(*screen);
    };
    ASSERT_TRUE(toggleHousePanel(false)) << "F8 hides the panel";

    // A click on the chest where it stands in the world asks for what it holds; its window lists the two stacks.
    constexpr int kAsk = PG_Houses_CtoL_ItemInfoRequest::kPGId;
    const auto chestShown =
        WaitForScreen("chest in the world", [](const ScreenDump& screen) { return ChestCentre(screen).has_value(); });
    const auto chestAt = chestShown.has_value() ? ChestCentre(*chestShown) : std::nullopt;
    ASSERT_TRUE(chestAt) << "the chest in the world" << Log();
    ASSERT_TRUE(PressUntilHeard(chestAt->first, chestAt->second, kAsk, 0)) << "the chest in the world" << Log();
    const std::vector<ByteBuffer> asks = Sent(kAsk);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0], (ByteBuffer{0x58, 0x08, 0, 0, 0x29, 0x23, 0, 0})) << "the chest, 9001";
    const auto open = WaitForScreen("chest", [](const ScreenDump& screen) {
        return StoragePanel(screen) > 15000 && ColorAround(screen, ChestX(0), ChestY(0), kPeltColor) > 40 &&
               ColorAround(screen, ChestX(1), ChestY(1), kPotionColor) > 40;
    });
    ASSERT_TRUE(open.Shown()) << Log();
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
    ASSERT_TRUE(tooltip.has_value() && tooltipShown(*tooltip)) << "the pelts' tooltip" << Log();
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
    ASSERT_TRUE(bagShown.has_value() && inBag(*bagShown)) << "the pelts in the bag" << Log();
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
    ASSERT_TRUE(putAway.has_value() && bagAway(*putAway)) << "the bag put away";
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
    ASSERT_TRUE(renamed.Shown()) << Log();
    EXPECT_LT(HouseName(*renamed) * 10, oldName * 8) << "a shorter name in the title";
    // The chest came back with its rights before the new name did, and its boxes show them.
    EXPECT_GT(RightChecked(*renamed, 0), 150) << "the friends may put in";
    EXPECT_EQ(RightChecked(*renamed, 1), 0) << "but not take out";
    EXPECT_EQ(RightChecked(*renamed, 2), 0) << "nor look inside";

    // A servant: the list of those for hire, and a click hires the first into the first free place.
    ASSERT_TRUE(PressUntilHeard(kPanelX, kHireY, PG_Houses_CtoL_ServantHireListRequest::kPGId, 0)) << "Hire";
    const auto hiring = WaitForScreen("hiring", [](const ScreenDump& screen) { return HirePanel(screen) > 12000; });
    ASSERT_TRUE(hiring.has_value() && HirePanel(*hiring) > 12000) << "the servants for hire" << Log();
    // The first servant for hire stands below the rows.
    const auto standing =
        WaitForScreen("hire figure", [](const ScreenDump& screen) { return HireFigure(screen) > 500; });
    ASSERT_TRUE(standing.Shown());
    EXPECT_GT(HireFigure(*standing), 500) << "the first servant's figure";
    KeepPicture("house-hire");

    // Alda joins the player's party: with the house's panel, the chest and the servants for hire open, her frame
    // stands above the action bar, at the full width and on a window of 5 to 4. She leaves the party again.
    ASSERT_TRUE(SayUntilSent("/invite Alda", PG_Party_CtoL_Invite::kPGId)) << Log();
    ASSERT_NO_FATAL_FAILURE(PartyClearOfTheHouse(1024, "house-party"));
    const std::string window = display.WindowOf(*process, folder.Path("windows.txt"));
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(display.ResizeWindow(window, 960, 768));
    ASSERT_TRUE(WaitForLog("The device is now 960 x 768.")) << Log();
    ASSERT_NO_FATAL_FAILURE(PartyClearOfTheHouse(960, "house-party-narrow"));
    ASSERT_TRUE(display.ResizeWindow(window, 1024, 768));
    ASSERT_NO_FATAL_FAILURE(PartyClearOfTheHouse(1024, "house-party-wide-again"));
    ASSERT_TRUE(SayUntilSent("/leave", PG_Party_CtoL_KickMember::kPGId)) << Log();
    ASSERT_TRUE(ComesToShow("party left", [](const ScreenDump& screen) { return !PartyFrameAside(screen, 1024); }))
        << "Alda's frame goes with the party" << Log();
    constexpr int kHire = PG_Houses_CtoL_ServantHireRequest::kPGId;
    ASSERT_TRUE(PressUntilHeard(kHireLeft + 120, kFirstHireY, kHire, 0)) << "the first servant";
    EXPECT_EQ(Sent(kHire), std::vector<ByteBuffer>{ByteBuffer({0x76, 0x08, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0})})
        << "Mira into the first place";
    const auto hired = WaitForScreen("hired", [](const ScreenDump& screen) { return HirePanel(screen) < 2000; });
    ASSERT_TRUE(hired.Shown());
    EXPECT_LT(HirePanel(*hired), 2000) << "the list closes once she is hired";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_EQ(zone->State().house.servants[0], 1);
        EXPECT_EQ(zone->State().house.name, "Cosy Nook");
    }
    KeepPicture("house-renamed");

    // The house's type: the choice of the type it has is refused with the server's line in the chat; another type
    // changes the house on the server, and the panel's second line and the window's top line then name the Timber
    // Lodge, each wider than it was with the Cottage, the house keeping its name.
    // How wide a line of text in the box is, from its first pixel of the colour to its last.
    const auto textWidth = [](const ScreenDump& screen, int left, int top, int right, int bottom, std::uint32_t color,
                              int tolerance) {
        int first = -1;
        int last = -1;
        for (int x = left; x < right; ++x)
            for (int y = top; y < bottom; ++y)
                if (Near(screen.At(kLeft + x, kTop + y), color, tolerance)) {
                    first = first < 0 ? x : first;
                    last = x;
                }
        return first < 0 ? 0 : last - first;
    };
    const auto ownerLine = [&](const ScreenDump& screen) {
        return textWidth(screen, kPanelLeft, kPanelTop + 30, kPanelLeft + 260, kPanelTop + 48, kOwnerLineColor, 60);
    };
    const auto typeLine = [&](const ScreenDump& screen) {
        return textWidth(screen, kSideLeft + 16, kSideTop + 36, kSideLeft + 224, kSideTop + 54, kTextColor, 40);
    };
    const auto typeWindow = [](const ScreenDump& screen) {
        return CountIn(screen, kSideLeft, kSideTop, kSideLeft + 240, kSideTop + 168, kPanelColor, 12) > 20000 &&
               CountIn(screen, kSideLeft, kSideTop + 176, kSideLeft + 240, kSideTop + 224, kPanelColor, 12) < 2000;
    };
    const auto typeShown = ClickUntilShown(kPanelX, kTypeY, "house type", typeWindow);
    ASSERT_TRUE(typeShown) << "the house type's window in the storage's place" << Log();
    const int cottageLine = ownerLine(*typeShown);
    ASSERT_GT(cottageLine, 60) << "Your house, a Cottage";
    const int cottageType = typeLine(*typeShown);
    ASSERT_GT(cottageType, 60) << "This house: Cottage";
    KeepPicture("house-type");
    constexpr int kAction = PG_Other_CtoL_ClientActionRequest::kPGId;
    ASSERT_TRUE(PressForSystemLine(kSideX, TypeRowY(0), kAction, 0)) << "the Cottage, which the house is" << Log();
    EXPECT_EQ(Sent(kAction), std::vector<ByteBuffer>{Words({kAction, 6, 1})});
    ASSERT_TRUE(PressUntilHeard(kSideX, TypeRowY(1), kAction, 1)) << "the Timber Lodge";
    EXPECT_EQ(Sent(kAction).back(), Words({kAction, 6, 2}));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().house.type == 2;
    }));
    const auto lodgeShown = [&](const ScreenDump& screen) {
        return ownerLine(screen) > cottageLine + 20 && typeLine(screen) > cottageType + 20 &&
               HousePanel(screen) > 40000 && typeWindow(screen);
    };
    const auto lodge = WaitForScreen("a timber lodge", lodgeShown);
    ASSERT_TRUE(lodge.has_value() && lodgeShown(*lodge)) << "Your house, a Timber Lodge" << Log();
    EXPECT_GT(typeLine(*lodge), cottageType + 20) << "This house: Timber Lodge, five letters more than Cottage";
    EXPECT_GT(HouseName(*lodge), 40) << "still Cosy Nook";
    KeepPicture("house-type-changed");

    // The way out: back in the meadow, without the house's windows.
    constexpr int kClose = PG_Houses_CtoL_CloseVisitHouse::kPGId;
    ASSERT_TRUE(PressUntilHeard(kPanelX, kLeaveY, kClose, 0)) << "the way out";
    EXPECT_EQ(Sent(kClose).front(), (ByteBuffer{0x3D, 0x08, 0, 0}));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().arrivedMs.has_value() && !zoneScript.State().house.inside;
    })) << "back in the meadow";
    const auto back = WaitForScreen(
        "meadow", [](const ScreenDump& screen) { return HousePanel(screen) < 2000 && StoragePanel(screen) < 2000; });
    ASSERT_TRUE(back.Shown());
    EXPECT_LT(HousePanel(*back), 2000) << "the house's panel is gone";
    const auto ground = WaitForScreen("the meadow on the minimap",
                                      [](const ScreenDump& screen) { return MinimapGround(screen) > 2000; });
    EXPECT_TRUE(ground.Shown()) << "the meadow's map shows on the minimap again";

    // Once the meadow's loading is over and its action bar shows, "!guildhouse": the zone offers the visit of her
    // own guild's house, which the client asks for at once.
    const auto loaded = WaitForScreen("the meadow's action bar", [](const ScreenDump& screen) {
        return CountIn(screen, 480, 708, 995, 748, kPanelColor, 12) > 5000;
    });
    ASSERT_TRUE(loaded.Shown()) << Log();
    // First "!guildvisit": the keeper's dialog asks which guild's house; the Oakshield's, number 20, is closed.
    constexpr int kGuildVisit = PG_GuildHouses_CtoL_VisitHouseRequest::kPGId;
    SayUntilHeard("!guildvisit");
    constexpr Box kGuildBox{kVisitLeft + 94, kVisitTop + 40, kVisitLeft + 284, kVisitTop + 64};
    const auto guildDialog = [](const ScreenDump& screen) {
        return CountIn(screen, kVisitLeft, kVisitTop, kVisitLeft + 300, kVisitTop + 130, kPanelColor, 12);
    };
    const auto visitShown = [&](const ScreenDump& screen) { return guildDialog(screen) > 20000; };
    const auto visiting = WaitForScreen("guild visit", visitShown);
    ASSERT_TRUE(visiting.has_value() && visitShown(*visiting)) << "the guild visit dialog" << Log();
    KeepPicture("guildhouse-visit");
    ASSERT_TRUE(TypeIntoBox(kGuildBox, "20")) << "the Oakshield's number";
    ASSERT_TRUE(PressUntilHeard(kEnterX, kVisitTop + 130 - 12 - 14, kGuildVisit, 0)) << "Visit";
    EXPECT_EQ(Sent(kGuildVisit), std::vector<ByteBuffer>{ValueRequest(kGuildVisit, 20)});
    const auto closedShown = [&](const ScreenDump& screen) { return guildDialog(screen) < 2000; };
    const auto closedVisit = WaitForScreen("closed to visitors", closedShown);
    ASSERT_TRUE(closedVisit.has_value() && closedShown(*closedVisit)) << "the dialog goes" << Log();
    {
        const std::lock_guard lock(serverLock);
        EXPECT_FALSE(zone->State().guildHouse.inside) << "the Oakshield's house is closed";
    }
    SayUntilHeard("!guildhouse");
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().arrivedMs.has_value() && zoneScript.State().guildHouse.inside;
    })) << "in the guild house"
        << Log();
    EXPECT_EQ(Sent(kGuildVisit).back(), ValueRequest(kGuildVisit, 10)) << "the Meadow Wardens' house";
    EXPECT_EQ(Sent(PG_GuildHouses_CtoL_BuildingInfoRequest::kPGId).size(), 1u) << "its buildings, once loaded";
    const auto guildHouse = WaitForScreen("guild house", [](const ScreenDump& screen) {
        return GuildHousePanel(screen) > 25000 && GuildBankPanel(screen) < 2000;
    });
    ASSERT_TRUE(guildHouse.has_value() && GuildHousePanel(*guildHouse) > 25000) << "the guild house's panel" << Log();
    EXPECT_GT(GuildHouseName(*guildHouse), 40) << "its title";

    // The guild's chest stands in its house, ahead and to the right, as the cottage's did.
    const auto chested = [](const ScreenDump& screen) { return ChestPixels(screen) > 150; };
    WaitedScreen guildChest = WaitForScreen("guild chest", chested, 8000);
    for (int turn = 0; turn < 8 && !(guildChest.has_value() && chested(*guildChest)); ++turn) {
        Tap(turn % 2 == 0 ? "a" : "d", 120u * static_cast<unsigned>(turn + 1));
        guildChest = WaitForScreen("guild chest", chested, 3000);
    }
    ASSERT_TRUE(guildChest.has_value() && chested(*guildChest))
        << "the guild's chest: " << (guildChest.has_value() ? ChestPixels(*guildChest) : -1) << " red" << Log();
    KeepPicture("guildhouse");

    // The bank opens on its first page, with the three stacks the guild keeps there.
    constexpr int kPage = PG_GuildHouses_CtoL_GuildBankPageRequest::kPGId;
    ASSERT_TRUE(PressUntilHeard(kGuildPanelX, kGuildBankY, kPage, 0)) << "Guild Bank";
    const auto first = WaitForScreen("first page", [](const ScreenDump& screen) {
        return GuildBankPanel(screen) > 25000 && BankRowText(screen, 2) > 30;
    });
    ASSERT_TRUE(first.Shown()) << Log();
    EXPECT_GT(BankRowText(*first, 0), 30) << "the pelts";
    EXPECT_GT(BankRowText(*first, 1), 30) << "the potions";
    EXPECT_GT(BankRowText(*first, 2), 30) << "the herbs";
    EXPECT_LT(BankRowText(*first, 3), 5) << "nothing else on the first page";
    KeepPicture("guildhouse-bank");

    // A click on the pelts' row takes them up, which the page's line tells; a click on the empty fourth row puts them
    // down on the page's first empty place, and they show last.
    constexpr int kMove = PG_GuildHouses_CtoL_MoveGuildBankItem::kPGId;
    const auto rowY = [](int row) { return kBankTop + 56 + row * 22 + 9; };
    constexpr int kRowX = kBankLeft + 16 + 105;
    const auto heading = [](const ScreenDump& screen) {
        constexpr std::uint32_t kHeadingColor = 0xCCD6E6;
        return CountIn(screen, kBankLeft + 12, kBankTop + 30, kBankLeft + 228, kBankTop + 48, kHeadingColor, 40);
    };
    const int plainHeading = heading(*first);
    const auto takeUp = [&](int row) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            Press(kRowX, rowY(row));
            const auto held = WaitForScreen(
                "taken up", [&](const ScreenDump& screen) { return heading(screen) > plainHeading + 40; });
            if (held.has_value() && heading(*held) > plainHeading + 40)
                return true;
        }
        return false;
    };
    const auto moveRequest = [](std::int32_t pos1, std::int32_t pos2, std::int32_t page1, std::int32_t page2) {
        return Words({kMove, pos1, pos2, page1, page2});
    };
    ASSERT_GT(plainHeading, 30) << "the page's line";
    ASSERT_TRUE(takeUp(0)) << "the pelts taken up" << Log();
    ASSERT_TRUE(PressUntilHeard(kRowX, rowY(3), kMove, 0)) << "put down";
    EXPECT_EQ(Sent(kMove), std::vector<ByteBuffer>{moveRequest(0, 3, 0, 0)}) << "from the first place to the fourth";
    const auto moved = WaitForScreen("the pelts moved", [&](const ScreenDump& screen) {
        return BankRowText(screen, 2) > 30 && std::abs(BankRowText(screen, 2) - BankRowText(*first, 0)) < 8 &&
               heading(screen) < plainHeading + 20;
    });
    ASSERT_TRUE(moved.Shown()) << Log();
    EXPECT_LT(std::abs(BankRowText(*moved, 0) - BankRowText(*first, 1)), 8) << "the potions first";
    EXPECT_LT(std::abs(BankRowText(*moved, 1) - BankRowText(*first, 2)), 8) << "then the herbs";
    EXPECT_LT(BankRowText(*moved, 3), 5) << "three stacks still";
    {
        const std::lock_guard lock(serverLock);
        const auto& bank = zone->State().guildHouse.bank;
        EXPECT_FALSE(bank.contains(0)) << "the first place is empty";
        EXPECT_TRUE(bank.contains(3) && bank.at(3).Item.Count == 12) << "the pelts in the fourth";
    }
    KeepPicture("guildhouse-bank-moved");

    // The potions are taken up and carried to the second page, where they are refused below.
    ASSERT_TRUE(takeUp(0)) << "the potions taken up" << Log();

    // Log asks for the page's log, one kind at a time, and its five entries take the rows, the oldest first: the
    // move, the longest line, whose kind is answered last; and the newest, the pelts that the player just moved.
    constexpr int kLog = PG_GuildHouses_CtoL_GuildBankLogRequest::kPGId;
    ASSERT_TRUE(PressUntilHeard(kLogX, kLogY, kLog, 0)) << "Log";
    const auto logged =
        WaitForScreen("the bank's log", [](const ScreenDump& screen) { return BankRowText(screen, 4) > 30; });
    ASSERT_TRUE(logged.Shown()) << Log();
    EXPECT_EQ(Sent(kLog), (std::vector<ByteBuffer>{LogRequest(0, 0), LogRequest(1, 0), LogRequest(2, 0)}))
        << "what was put in, taken out and moved";
    for (int row = 0; row < 5; ++row)
        EXPECT_GT(BankRowText(*logged, row), 30) << "entry " << row;
    EXPECT_LT(std::abs(BankRowText(*logged, 4) - BankRowText(*logged, 0)), 25)
        << "the player's own move, as long a line as the other move";
    {
        const std::lock_guard lock(serverLock);
        const auto& log = zone->State().guildHouse.log;
        ASSERT_EQ(log.size(), 1u) << "the pelts' move is kept";
        EXPECT_EQ(log[0].ItemObjectID, sample::id::kWolfPelt);
    }
    EXPECT_GT(BankRowText(*logged, 0), BankRowText(*logged, 1) + 20) << "the move, four hours ago, first";
    EXPECT_GT(BankRowText(*logged, 0), BankRowText(*logged, 3) + 20) << "and the item taken out an hour ago last";
    KeepPicture("guildhouse-bank-log");

    // Next asks for the second page, whose first five items fill the rows: the sword first.
    ASSERT_TRUE(PressUntilHeard(kNextX, kNextY, kPage, 1)) << "Next";
    EXPECT_EQ(Sent(kPage), (std::vector<ByteBuffer>{ValueRequest(kPage, 0), ValueRequest(kPage, 1)}))
        << "the first page, then the second";
    const auto second = WaitForScreen("second page", [](const ScreenDump& screen) {
        return BankRowText(screen, 0) > 30 && BankRowText(screen, 4) > 30;
    });
    ASSERT_TRUE(second.Shown()) << Log();
    EXPECT_GT(GuildBankPanel(*second), 25000) << "the bank stays open";
    EXPECT_NE(BankRowText(*second, 0), BankRowText(*first, 0)) << "the sword in the pelts' place";
    EXPECT_NE(BankRowText(*second, 0), BankRowText(*second, 1)) << "the staff below the sword";
    KeepPicture("guildhouse-bank-page2");

    // Put down on the sword, the potions are refused: only an empty place takes an item from another page. The server
    // tells both places again and a chat line why; the sword stays, and the potions on the first page.
    const auto beforeRefusal = Screen("before the refusal");
    const int systemBefore = beforeRefusal ? SystemLines(*beforeRefusal) : -1;
    ASSERT_TRUE(PressUntilHeard(kRowX, rowY(0), kMove, 1)) << "put down on the sword";
    EXPECT_EQ(Sent(kMove).back(), moveRequest(1, 0, 0, 1)) << "from the first page's second place";
    const auto moveRefused = WaitForScreen("the refusal", [&](const ScreenDump& screen) {
        return SystemLines(screen) != systemBefore && heading(screen) < plainHeading + 20;
    });
    ASSERT_TRUE(moveRefused.has_value() && SystemLines(*moveRefused) != systemBefore) << "the refusal's line" << Log();
    EXPECT_LT(std::abs(BankRowText(*moveRefused, 0) - BankRowText(*second, 0)), 8) << "the sword stays";
    {
        const std::lock_guard lock(serverLock);
        const auto& bank = zone->State().guildHouse.bank;
        EXPECT_TRUE(bank.contains(1) && bank.contains(100)) << "nothing moved";
    }
    KeepPicture("guildhouse-bank-refused");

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
    ASSERT_TRUE(bought.Shown()) << Log();
    EXPECT_EQ(Sent(kPage).back(), ValueRequest(kPage, 2)) << "the new page is asked for";
    KeepPicture("guildhouse-bank-page3");

    // The bag's spring water, held on the pointer, goes into the empty page's first place; a right click on its row
    // puts it on the pointer again, and a click on its emptied bag place takes it back out of the bank.
    constexpr int kBankSwap = PG_GuildHouses_CtoL_SwapGuildBankItem::kPGId;
    constexpr std::int32_t kFlaskPos = sample::ZoneItems::kBagFirst + kWaterPlace;
    constexpr std::uint32_t kFlaskColor = 0x30A0E0;
    constexpr std::int32_t kThirdPage = 2;
    const auto flaskInBag = [](const ScreenDump& screen) {
        return ColorAround(screen, PlaceX(kWaterPlace), PlaceY(kWaterPlace), kFlaskColor) > 20;
    };
    display.Key("b");
    ASSERT_TRUE(ScreenShows("the bag", flaskInBag)) << "the water in the bag" << Log();
    ASSERT_TRUE(DropFromBag(kWaterPlace, kRowX, rowY(0), kBankSwap, 0)) << "into the bank" << Log();
    EXPECT_EQ(Sent(kBankSwap).back(), Words({kBankSwap, kFlaskPos, kThirdPage, 0, 1})) << "from the bag to the bank";
    ASSERT_TRUE(ScreenShows(
        "deposited", [&](const ScreenDump& screen) { return BankRowText(screen, 0) > 30 && !flaskInBag(screen); }))
        << "the water on the bank's page, not in the bag" << Log();
    {
        const std::lock_guard lock(serverLock);
        const auto& bank = zone->State().guildHouse.bank;
        constexpr std::int32_t kKept = kThirdPage * 100;
        EXPECT_TRUE(bank.contains(kKept) && bank.at(kKept).Item.ObjID == sample::id::kSpringWater);
        EXPECT_EQ(zone->State().items.body[kFlaskPos].ObjID, 0);
    }
    KeepPicture("guildhouse-bank-deposit");
    // A right click on a bank row at x, then a click on a bag place, until the bank is asked to move the item.
    const auto takeOut = [&](int x, int row, int bagPlace) {
        const std::size_t before = CountOf(kBankSwap);
        for (int attempt = 0; attempt < 3; ++attempt) {
            display.MoveMouse(kLeft + x, kTop + rowY(row));
            platform::SleepMs(250);
            display.Click(kLeft + x, kTop + rowY(row), 3);
            platform::SleepMs(300);
            ClickAt(PlaceX(bagPlace), PlaceY(bagPlace));
            const std::uint32_t clicked = platform::TickMs();
            while (platform::TickMs() - clicked < 3000) {
                if (CountOf(kBankSwap) > before)
                    return true;
                platform::SleepMs(50);
            }
        }
        return false;
    };
    ASSERT_TRUE(takeOut(kRowX, 0, kWaterPlace)) << "out of the bank" << Log();
    EXPECT_EQ(Sent(kBankSwap).back(), Words({kBankSwap, kFlaskPos, kThirdPage, 0, 0})) << "from the bank to the bag";
    ASSERT_TRUE(ScreenShows("withdrawn",
                            [&](const ScreenDump& screen) { return BankRowText(screen, 0) < 5 && flaskInBag(screen); }))
        << "the water back in the bag" << Log();
    {
        const std::lock_guard lock(serverLock);
        EXPECT_FALSE(zone->State().guildHouse.bank.contains(kThirdPage * 100));
        EXPECT_EQ(zone->State().items.body[kFlaskPos].ObjID, sample::id::kSpringWater);
    }

    // Back on the second page, whose six items are one more than the rows: Down shows the ring below the shield, the
    // wheel turned up shows the sword again and turned down the ring. A right click on the ring and a click on the
    // bag's free place take it out of the bank. The bag covers the right of the bank's lower half: it is put away while
    // the rows scroll, and the rows are clicked near their left ends.
    constexpr int kPreviousX = kBankLeft + 12 + 50;
    constexpr int kRowLeftX = kBankLeft + 16 + 30;
    constexpr int kDownX = kBankLeft + 240 - 16 - 30;
    constexpr int kScrollY = kBankTop + 168 + 10;
    display.Key("b");
    ASSERT_TRUE(ScreenShows("the bag put away", [&](const ScreenDump& screen) { return !flaskInBag(screen); }));
    const std::size_t pagesAsked = CountOf(kPage);
    const auto sameText = [](const ScreenDump& a, int rowA, const ScreenDump& b, int rowB) {
        return std::abs(BankRowText(a, rowA) - BankRowText(b, rowB)) < 8;
    };
    const auto atTop = [&](const ScreenDump& screen) {
        return BankRowText(screen, 4) > 30 && sameText(screen, 0, *second, 0) && sameText(screen, 4, *second, 4);
    };
    ASSERT_TRUE(ClickUntilShown(kPreviousX, kNextY, "Previous", atTop)) << "the second page's first five" << Log();
    EXPECT_EQ(CountOf(kPage), pagesAsked) << "a page that came is shown again without asking";
    const auto scrolledDown = [&](const ScreenDump& screen) {
        return BankRowText(screen, 4) > 30 && sameText(screen, 0, *second, 1) && sameText(screen, 3, *second, 4) &&
               !sameText(screen, 4, *second, 4);
    };
    ASSERT_TRUE(ClickUntilShown(kDownX, kScrollY, "Down", scrolledDown)) << "the ring below the shield" << Log();
    display.MoveMouse(kLeft + kRowLeftX, kTop + rowY(2));
    platform::SleepMs(250);
    display.Click(kLeft + kRowLeftX, kTop + rowY(2), 4);
    ASSERT_TRUE(ScreenShows("the wheel up", atTop)) << "the sword at the top again" << Log();
    display.Click(kLeft + kRowLeftX, kTop + rowY(2), 5);
    const auto ringShown = WaitForScreen("the wheel down", scrolledDown);
    ASSERT_TRUE(ringShown.Shown()) << "the ring again" << Log();
    KeepPicture("guildhouse-bank-scrolled");
    constexpr int kRingBagPlace = 8;
    constexpr std::int32_t kRingPos = sample::ZoneItems::kBagFirst + kRingBagPlace;
    constexpr std::int32_t kSecondPage = 1;
    display.Key("b");
    ASSERT_TRUE(ScreenShows("the bag again", flaskInBag)) << Log();
    ASSERT_TRUE(takeOut(kRowLeftX, 4, kRingBagPlace)) << "the ring out of the bank" << Log();
    EXPECT_EQ(Sent(kBankSwap).back(), Words({kBankSwap, kRingPos, kSecondPage, 5, 0})) << "the sixth place to the bag";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().items.body[kRingPos].ObjID == sample::id::kCopperRing;
    })) << "the ring in the bag";
    {
        const std::lock_guard lock(serverLock);
        EXPECT_FALSE(zone->State().guildHouse.bank.contains(kSecondPage * 100 + 5));
    }
    ASSERT_TRUE(ScreenShows("five left", atTop)) << "the five fill the rows again" << Log();
    display.Key("b");

    // Buildings, in the bank's place: a smithy on the first free point, upgraded to a great smithy and switched off,
    // a storehouse on the second; a third finds no free point and is refused; the smithy is torn down.
    constexpr int kCreate = PG_GuildHouses_CtoL_CreateBuilding::kPGId;
    const auto buildingRow = [](const ScreenDump& screen, int row) {
        const int top = kBankTop + 42 + row * 28;
        return CountIn(screen, kBankLeft + 12, top, kBankLeft + 112, top + 18, kTextColor, 40);
    };
    // The buildings' window is shorter than the bank's, which it replaces.
    const auto buildingsShown = [](const ScreenDump& screen) {
        return GuildBankPanel(screen) > 15000 && CountIn(screen, kBankLeft, kBankTop + 205, kBankLeft + 240,
                                                         kBankTop + kBankHeight, kPanelColor, 12) < 500;
    };
    const auto buildings = ClickUntilShown(kGuildPanelX, kGuildBuildY, "buildings", buildingsShown);
    ASSERT_TRUE(buildings) << "Buildings" << Log();
    const int nothingBuilt = buildingRow(*buildings, 0);
    ASSERT_TRUE(PressUntilHeard(kBuildX[0], kBuildY, kCreate, 0)) << "build a smithy";
    ByteBuffer smithy(48, 0);
    std::memcpy(smithy.data(), &kCreate, 4);
    std::memcpy(smithy.data() + 4, "North Yard", 10);
    const std::int32_t kSmithy = sample::id::kSmithy;
    std::memcpy(smithy.data() + 36, &kSmithy, 4);
    EXPECT_EQ(Sent(kCreate), std::vector<ByteBuffer>{smithy});
    const auto builtShown = [&](const ScreenDump& screen) { return buildingRow(screen, 0) > nothingBuilt + 20; };
    const auto built = WaitForScreen("built", builtShown);
    ASSERT_TRUE(built.has_value() && builtShown(*built)) << "the smithy's row" << Log();
    const int smithyText = buildingRow(*built, 0);
    constexpr int kUpgrade = PG_GuildHouses_CtoL_BuildingUpgrade::kPGId;
    ASSERT_TRUE(PressUntilHeard(kUpgradeX, kBuildingY[0], kUpgrade, 0)) << "Up";
    EXPECT_EQ(Sent(kUpgrade).front(), Words({kUpgrade, 1, sample::id::kGreatSmithy}))
        << "building 1 to the great smithy";
    const auto upgradedShown = [&](const ScreenDump& screen) { return buildingRow(screen, 0) > smithyText + 20; };
    const auto upgraded = WaitForScreen("upgraded", upgradedShown);
    ASSERT_TRUE(upgraded.has_value() && upgradedShown(*upgraded)) << "the great smithy's longer name" << Log();
    const int greatText = buildingRow(*upgraded, 0);
    constexpr int kSwitch = PG_GuildHouses_CtoL_SetBuildingActive::kPGId;
    ASSERT_TRUE(PressUntilHeard(kSwitchX, kBuildingY[0], kSwitch, 0)) << "Off";
    EXPECT_EQ(Sent(kSwitch).front(), Words({kSwitch, 1, 0})) << "switched off";
    const auto offShown = [&](const ScreenDump& screen) { return buildingRow(screen, 0) > greatText + 10; };
    const auto off = WaitForScreen("off", offShown);
    ASSERT_TRUE(off.has_value() && offShown(*off)) << "the row says it is off" << Log();
    ASSERT_TRUE(PressUntilHeard(kBuildX[1], kBuildY, kCreate, 1)) << "build a storehouse";
    const auto secondShown = [&](const ScreenDump& screen) { return buildingRow(screen, 1) > 30; };
    const auto secondBuilt = WaitForScreen("storehouse", secondShown);
    ASSERT_TRUE(secondBuilt.has_value() && secondShown(*secondBuilt)) << "the storehouse's row" << Log();
    KeepPicture("guildhouse-buildings");
    ASSERT_TRUE(PressUntilHeard(kBuildX[1], kBuildY, kCreate, 2)) << "no free point";
    const ByteBuffer third = Sent(kCreate).back();
    EXPECT_EQ(ByteBuffer(third.begin() + 4, third.begin() + 36), ByteBuffer(smithy.begin() + 4, smithy.begin() + 36))
        << "asked on the first point, which is taken";
    constexpr int kDelete = PG_GuildHouses_CtoL_DeleteBuilding::kPGId;
    ASSERT_TRUE(PressUntilHeard(kRemoveBuildingX, kBuildingY[0], kDelete, 0)) << "X";
    EXPECT_EQ(Sent(kDelete), std::vector<ByteBuffer>{ValueRequest(kDelete, 1)});
    const auto removedShown = [&](const ScreenDump& screen) {
        return buildingRow(screen, 0) > 30 && buildingRow(screen, 1) < 5;
    };
    const auto removed = WaitForScreen("removed", removedShown);
    ASSERT_TRUE(removed.has_value() && removedShown(*removed)) << "the storehouse alone" << Log();
    {
        const std::lock_guard lock(serverLock);
        const auto& buildings = zone->State().guildHouse.buildings;
        ASSERT_EQ(buildings.size(), 1u);
        EXPECT_EQ(buildings.begin()->second.BuildingID, sample::id::kStorehouse);
    }

    // Escape puts away the buildings' window, then the panel; F8 brings the panel back, with its way out.
    const auto guildPanelGone = [](const ScreenDump& screen) {
        return GuildHousePanel(screen) < 2000 && GuildBankPanel(screen) < 2000;
    };
    WaitedScreen escaped;
    for (int press = 0; press < 4 && !(escaped.has_value() && guildPanelGone(*escaped)); ++press) {
        display.Key("Escape");
        escaped = WaitForScreen("escaped", guildPanelGone, 2000);
    }
    ASSERT_TRUE(escaped.has_value() && guildPanelGone(*escaped)) << "Escape closes the guild house's windows" << Log();
    const auto guildPanelBack = [](const ScreenDump& screen) { return GuildHousePanel(screen) > 25000; };
    WaitedScreen reopened;
    for (int attempt = 0; attempt < 3 && !(reopened.has_value() && guildPanelBack(*reopened)); ++attempt) {
        display.Key("F8");
        reopened = WaitForScreen("the panel again", guildPanelBack);
    }
    ASSERT_TRUE(reopened.has_value() && guildPanelBack(*reopened)) << "F8 shows the guild house's panel again" << Log();
    EXPECT_LT(GuildBankPanel(*reopened), 2000) << "alone";
    EXPECT_LT(HousePanel(*reopened) - GuildHousePanel(*reopened), 2000) << "not the own house's panel";
    KeepPicture("guildhouse-panel-again");

    // The way out of the guild house: the meadow again, without its windows.
    constexpr int kGuildClose = PG_GuildHouses_CtoL_CloseVisitHouse::kPGId;
    ASSERT_TRUE(PressUntilHeard(kGuildPanelX, kGuildLeaveY, kGuildClose, 0)) << "the guild house's way out";
    EXPECT_EQ(Sent(kGuildClose).front(), (ByteBuffer{0xCC, 0x09, 0, 0}));
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().arrivedMs.has_value() && !zoneScript.State().guildHouse.inside;
    })) << "back in the meadow";
    const auto outside = WaitForScreen("meadow again", [](const ScreenDump& screen) {
        return GuildHousePanel(screen) < 2000 && GuildBankPanel(screen) < 2000;
    });
    ASSERT_TRUE(outside.Shown());
    EXPECT_LT(GuildBankPanel(*outside), 2000) << "the bank is gone";
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}

} // namespace

TEST_F(HousePlay, SetsTurnsTakesUpAndSendsBackThePineTable)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    EnterWorld(std::move(options));
    EnterTheHouse();
    const auto ScreenShows = [this](const char* name, const std::function<bool(const ScreenDump&)>& shows) {
        const auto screen = WaitForScreen(name, shows);
        return screen.has_value() && shows(*screen);
    };

    // A click on the table's row opens the furniture's window for it.
    ASSERT_TRUE(ClickUntilShown(kPanelX, kTableRowY, "the table's window", [](const ScreenDump& screen) {
        return FurniturePanel(screen) > 18000;
    })) << Log();
    KeepPicture("house-furniture-window");
    // The window goes while the piece shows in the world, which it would hide.
    const auto closeWindow = [&] {
        return ClickUntilShown(kFurnitureCloseX, kFurnitureCloseY, "the window closed",
                               [](const ScreenDump& screen) { return FurniturePanel(screen) < 2000; });
    };
    const auto openWindow = [&] {
        return ClickUntilShown(kPanelX, kTableRowY, "the table's window",
                               [](const ScreenDump& screen) { return FurniturePanel(screen) > 18000; });
    };
    const auto layoutOf = [this](std::int32_t dbid) {
        const std::lock_guard lock(serverLock);
        const auto& layouts = zone->State().house.layouts;
        const auto found = layouts.find(dbid);
        return found == layouts.end() ? std::optional<HouseItemLayout>{} : found->second;
    };
    static constexpr std::int32_t kTable = sample::ZoneHouse::kChestDbid + 1;
    // Waits until the zone keeps the table's layout as the test asks.
    const auto tableKept = [this](const std::function<bool(const HouseItemLayout&)>& kept) {
        return WaitForServer([&kept](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
            const auto& layouts = zoneScript.State().house.layouts;
            const auto table = layouts.find(kTable);
            return table != layouts.end() && kept(table->second);
        });
    };
    constexpr int kLayout = PG_Houses_CtoL_HouseItemLayoutRequest::kPGId;

    // Set Here: the table's layout, placed, upright, a little ahead of the player; the zone keeps it and the table
    // stands there.
    sample::ZoneUnit player;
    {
        const std::lock_guard lock(serverLock);
        player = zone->State().player;
    }
    ASSERT_TRUE(PressUntilHeard(kFurnitureX, kSetHereY, kLayout, 0)) << "Set Here" << Log();
    const ByteBuffer set = Sent(kLayout).back();
    ASSERT_EQ(set.size(), 40u);
    EXPECT_EQ(ByteBuffer(set.begin(), set.begin() + 12), Words({kLayout, kTable, HouseItemLayout::kPlaced}))
        << "the table, placed";
    const float dx = FloatOf(set, 12) - player.x;
    const float dz = FloatOf(set, 20) - player.z;
    EXPECT_NEAR(std::hypot(dx, dz), 40.0f, 8.0f)
        << "ahead of the player, who stood at " << player.x << ", " << player.z;
    EXPECT_EQ(ByteBuffer(set.begin() + 24, set.begin() + 36), ByteBuffer(Words({0, 0x3F800000, 0}))) << "upright";
    ASSERT_TRUE(tableKept([](const HouseItemLayout& layout) { return (layout.Flags & HouseItemLayout::kPlaced) != 0; }))
        << "kept";
    ASSERT_TRUE(closeWindow()) << Log();
    const auto standing = WaitForScreen("the table set down", &TableStands);
    ASSERT_TRUE(standing.has_value() && TableStands(*standing))
        << "the table where it was set: " << (standing.has_value() ? AheadPixels(*standing, &IsPine) : -1) << " pine"
        << Log();
    const int setTop = AheadPixels(*standing, &IsLitTop);
    KeepPicture("house-furniture-set");

    // Turn Left: the same layout, turned an eighth of a turn.
    ASSERT_TRUE(openWindow()) << Log();
    ASSERT_TRUE(PressUntilHeard(kTurnLeftX, kTurnY, kLayout, 1)) << "Turn Left" << Log();
    const ByteBuffer turned = Sent(kLayout).back();
    ASSERT_EQ(turned.size(), 40u);
    EXPECT_EQ(ByteBuffer(turned.begin(), turned.begin() + 36), ByteBuffer(set.begin(), set.begin() + 36))
        << "where it stood";
    const float angle = std::fmod(FloatOf(set, 36) + 3.14159265f / 4.0f, 2.0f * 3.14159265f);
    EXPECT_NEAR(FloatOf(turned, 36), angle, 1e-4f) << "turned by 45 degrees";
    ASSERT_TRUE(tableKept([angle](const HouseItemLayout& layout) { return std::abs(layout.Angle - angle) < 1e-4f; }))
        << "kept";
    ASSERT_TRUE(closeWindow()) << Log();
    // Turned, its lit top shows another face to the view.
    const auto turnedOn = [setTop](const ScreenDump& screen) {
        return TableStands(screen) && std::abs(AheadPixels(screen, &IsLitTop) - setTop) * 5 > setTop;
    };
    const auto turnedShown = WaitForScreen("the table turned", turnedOn);
    ASSERT_TRUE(turnedShown.Shown()) << Log();
    EXPECT_TRUE(turnedOn(*turnedShown)) << "the table shows turned: " << AheadPixels(*turnedShown, &IsLitTop)
                                        << " of its lit top, " << setTop << " before";
    KeepPicture("house-furniture-turned");

    // Take Up: the layout without its placed bit; the table goes from the world, and its row says it is stored.
    ASSERT_TRUE(openWindow()) << Log();
    ASSERT_TRUE(PressUntilHeard(kFurnitureX, kTakeUpY, kLayout, 2)) << "Take Up" << Log();
    const ByteBuffer taken = Sent(kLayout).back();
    ASSERT_EQ(taken.size(), 40u);
    EXPECT_EQ(ByteBuffer(taken.begin(), taken.begin() + 12), Words({kLayout, kTable, 0})) << "no longer placed";
    EXPECT_EQ(ByteBuffer(taken.begin() + 12, taken.end()), ByteBuffer(turned.begin() + 12, turned.end()))
        << "the rest of its layout kept";
    ASSERT_TRUE(tableKept([](const HouseItemLayout& layout) { return (layout.Flags & HouseItemLayout::kPlaced) == 0; }))
        << "kept";
    ASSERT_TRUE(closeWindow()) << Log();
    ASSERT_TRUE(ScreenShows("the table taken up", &TableGone)) << "the table gone from the world" << Log();
    KeepPicture("house-furniture-taken");

    // Set Here once more, then Send Back: the table goes from its place in the house into the chest's first free
    // place, the third, after the pelts and the potions.
    ASSERT_TRUE(openWindow()) << Log();
    ASSERT_TRUE(PressUntilHeard(kFurnitureX, kSetHereY, kLayout, 3)) << "Set Here again" << Log();
    constexpr int kSwap = PG_Houses_CtoL_SwapHouseItem::kPGId;
    ASSERT_TRUE(tableKept([](const HouseItemLayout& layout) { return (layout.Flags & HouseItemLayout::kPlaced) != 0; }))
        << "set again";
    ASSERT_TRUE(closeWindow()) << Log();
    ASSERT_TRUE(ScreenShows("the table set again", &TableStands)) << Log();
    ASSERT_TRUE(openWindow()) << Log();
    // The chest's contents come first, asked for by the window, then the table goes.
    ASSERT_TRUE(PressUntilHeard(kFurnitureX, kSendBackY, kSwap, 0)) << "Send Back" << Log();
    EXPECT_EQ(Sent(kSwap), std::vector<ByteBuffer>{Words({kSwap, 1, 2, -1, sample::ZoneHouse::kChestDbid})})
        << "from the house's second place into the chest's third";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        const auto& chest = zoneScript.State().house.chest;
        const auto third = chest.find(2);
        return third != chest.end() && third->second.dbid == kTable &&
               third->second.item.ObjID == sample::id::kHouseTable;
    })) << "the table in the chest";
    EXPECT_FALSE(layoutOf(kTable)) << "no longer laid out in the house";
    // The panel lists four pieces, the bed's row the table's now and no fifth row.
    const auto fourRows = [](const ScreenDump& screen) {
        return CountIn(screen, kPanelLeft + 16, kPanelTop + 154, kPanelLeft + 244, kPanelTop + 176, kPanelColor, 12) >
               4000;
    };
    ASSERT_TRUE(ScreenShows("four rows", fourRows)) << "the table's row gone from the panel" << Log();
    KeepPicture("house-furniture-sent-back");
    ASSERT_TRUE(closeWindow()) << Log();
    ASSERT_TRUE(ScreenShows("the table gone", &TableGone)) << "gone from the world" << Log();
}

namespace {

// The guild window (G) at the left, its Affairs tab beside the Board tab and, on that tab, the way to another guild's
// house 140 below the panel's top; in the guild house's panel the guest's line below the buildings' line.
constexpr int kGuildLeft = 16;
constexpr int kGuildTop = 288;
constexpr int kAffairsTabX = kGuildLeft + 272 + 92 + 44;
constexpr int kGuildTabY = kGuildTop + 8 + 11;
constexpr int kVisitHouseX = kGuildLeft + 272 + 95;
constexpr int kVisitHouseY = kGuildTop + 34 + 140 + 11;

int GuestLine(const ScreenDump& screen)
{
    return CountIn(screen, kGuildPanelLeft + 12, kGuildPanelTop + 64, kGuildPanelLeft + 248, kGuildPanelTop + 84,
                   kTitleColor, 40);
}

int BuildingsLine(const ScreenDump& screen)
{
    return CountIn(screen, kGuildPanelLeft + 12, kGuildPanelTop + 42, kGuildPanelLeft + 248, kGuildPanelTop + 62,
                   kTextColor, 40);
}

} // namespace

/// From the guild window the leader asks for the Riverwatch's house by the guild's name, which the client turns into
/// its number: the house's panel names the guild, lists its smithy and storehouse and says that the player is a guest,
/// whose Guild Bank button asks for nothing; the way out leads back to the meadow.
TEST_F(HousePlay, VisitsTheRiverwatchsHouseFromTheGuildWindowAndChangesNothingThere)
{
    sample::ZoneOptions options;
    options.characters = {"Aria"};
    options.social = true;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(std::move(options)));
    const auto loaded = WaitForScreen("the meadow's action bar", [](const ScreenDump& screen) {
        return CountIn(screen, 480, 708, 995, 748, kPanelColor, 12) > 5000;
    });
    ASSERT_TRUE(loaded.Shown()) << Log();

    display.MoveMouse(kLeft + 700, kTop + 150);
    ASSERT_TRUE(display.Key("g"));
    ASSERT_TRUE(ComesToShow("guild", [](const ScreenDump& screen) {
        return CountIn(screen, kGuildLeft, kGuildTop, kGuildLeft + 564, kGuildTop + 240, kPanelColor, 12) > 50000;
    })) << "the guild window";
    ClickAt(kAffairsTabX, kGuildTabY);
    const auto guildDialog = [](const ScreenDump& screen) {
        return CountIn(screen, kVisitLeft, kVisitTop, kVisitLeft + 300, kVisitTop + 130, kPanelColor, 12);
    };
    const auto asked = ClickUntilShown(kVisitHouseX, kVisitHouseY, "guild visit",
                                       [&](const ScreenDump& screen) { return guildDialog(screen) > 20000; });
    ASSERT_TRUE(asked) << "Visit a guild house opens the dialog" << Log();
    KeepPicture("guildhouse-visit-other");
    // The guild window closes, and the dialog stays.
    ClickAt(kGuildLeft + 564 - 12 - 42, kGuildTop + 240 - 8 - 11);
    ASSERT_TRUE(ComesToShow("guild window closed", [&](const ScreenDump& screen) {
        return CountIn(screen, kGuildLeft, kGuildTop + 120, kGuildLeft + 200, kGuildTop + 240, kPanelColor, 12) <
                   2000 &&
               guildDialog(screen) > 20000;
    })) << Log();

    constexpr int kGuildVisit = PG_GuildHouses_CtoL_VisitHouseRequest::kPGId;
    constexpr Box kGuildBox{kVisitLeft + 94, kVisitTop + 40, kVisitLeft + 284, kVisitTop + 64};
    ASSERT_TRUE(TypeIntoBox(kGuildBox, "Riverwatch")) << "the guild's name";
    ASSERT_TRUE(PressUntilHeard(kEnterX, kVisitTop + 130 - 12 - 14, kGuildVisit, 0)) << "Visit";
    EXPECT_EQ(Sent(kGuildVisit), std::vector<ByteBuffer>{ValueRequest(kGuildVisit, 50)}) << "the Riverwatch's number";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().arrivedMs.has_value() && zoneScript.State().guildHouse.inside;
    })) << "in the Riverwatch's house"
        << Log();
    const auto guestShown = [&](const ScreenDump& screen) {
        return GuildHousePanel(screen) > 25000 && GuestLine(screen) > 60 && BuildingsLine(screen) > 150 &&
               guildDialog(screen) < 2000;
    };
    const auto guest = WaitForScreen("guest", guestShown);
    ASSERT_TRUE(guest.has_value() && guestShown(*guest)) << "the panel of the Riverwatch's house, for a guest" << Log();
    // "Riverwatch's Guild House" shows about twice the gold of the own house's "Guild House" (some 170 pixels).
    EXPECT_GT(GuildHouseName(*guest), 250) << "its title names the guild";
    KeepPicture("guildhouse-guest");

    // The guest's Guild Bank button asks for no page, and no bank opens.
    ClickAt(kGuildPanelX, kGuildBankY);
    platform::SleepMs(1500);
    EXPECT_EQ(CountOf(PG_GuildHouses_CtoL_GuildBankPageRequest::kPGId), 0u);
    const auto noBank = Screen("no bank");
    ASSERT_TRUE(noBank);
    EXPECT_LT(GuildBankPanel(*noBank), 2000) << "the bank stays shut";

    constexpr int kGuildClose = PG_GuildHouses_CtoL_CloseVisitHouse::kPGId;
    ASSERT_TRUE(PressUntilHeard(kGuildPanelX, kGuildLeaveY, kGuildClose, 0)) << "the way out";
    ASSERT_TRUE(WaitForServer([](const sample::ScriptedServer&, const ZoneScript& zoneScript) {
        return zoneScript.State().arrivedMs.has_value() && !zoneScript.State().guildHouse.inside;
    })) << "back in the meadow";
    ASSERT_TRUE(ComesToShow("meadow", [](const ScreenDump& screen) { return GuildHousePanel(screen) < 2000; }));
    EXPECT_EQ(Log().find("LUA ERROR"), std::string::npos) << Log();
}
