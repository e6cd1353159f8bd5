#include "TradeFixture.h"

#include "game/packets/items/Item.h"
#include "game/windows/commerce/ClearAttribStoneFrame.h"
#include "game/windows/commerce/DrawRuneFrame.h"
#include "game/windows/commerce/FusionStoneTradeFrame.h"
#include "game/windows/commerce/RuneExchangeFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/role/RoleDataEx.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "platform/os/Clock.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::SizeIs;

namespace {

constexpr std::int32_t kSword = 211001;     // weapon with abilities and runes
constexpr std::int32_t kSealed = 211002;    // weapon whose runes cannot be drawn
constexpr std::int32_t kPotion = 211003;    // not equipment
constexpr std::int32_t kStrength = 510001;  // attribute +5 strength, -3 agility
constexpr std::int32_t kRune = 520001;      // rune, cost 300
constexpr std::int32_t kClearItem = 211004; // what clearing an attribute uses up
constexpr std::int32_t kFirstArmour = 212000;
constexpr std::int32_t kStone = 213001;

std::int16_t Slot(std::int32_t id)
{
    return static_cast<std::int16_t>(id - kAbilityIdBase);
}

sample::GameDataSet RuneData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    const std::int32_t image = data.Object(sample::id::kShortSword).ImageID;
    GameObjDbStructEx& sword = data.AddItem(ItemCategory::Weapon, kSword, "Rune Sword");
    sword.ImageID = image;
    sword.MaxHeap = 1;
    data.AddItem(ItemCategory::Weapon, kSealed, "Sealed Sword").Mode = GameObjDbStructEx::kModeNoCombining;
    data.AddItem(ItemCategory::Item, kPotion, "Tonic");
    data.AddItem(ItemCategory::Item, kClearItem, "Clearing Stone");
    GameObjDbStructEx& strength = data.Add(ObjectKind::AddPower, kStrength, "Strength");
    strength.AddPower.Ability.EqType[0] = 2;
    strength.AddPower.Ability.EqTypeValue[0] = 5;
    strength.AddPower.Ability.EqType[1] = 6;
    strength.AddPower.Ability.EqTypeValue[1] = -3;
    strength.AddPower.Ability.EqType[2] = 7; // no value: not shown
    GameObjDbStructEx& rune = data.AddItem(ItemCategory::Rune, kRune, "Rune of Ice");
    rune.Item.DrawOutCost = 300;
    rune.Item.Ability.EqType[0] = 2;
    rune.Item.Ability.EqTypeValue[0] = 1;
    // Armour of rarity 3 at levels 35, 40, 45, 60, 100 and one of rarity 2.
    const std::int32_t levels[] = {35, 40, 45, 60, 100, 100, 100, 100, 100, 100};
    for (std::size_t i = 0; i < std::size(levels); ++i) {
        GameObjDbStructEx& armour =
            data.AddItem(ItemCategory::Armor, kFirstArmour + static_cast<std::int32_t>(i), "Plate");
        armour.Rare = 3;
        armour.LimitLv = levels[i];
        armour.MaxHeap = 1;
        armour.ImageID = image;
    }
    data.Object(kFirstArmour + 9).Rare = 2;
    data.AddItem(ItemCategory::Item, kStone, "Fusion Stone").ImageID = image;
    data.SetConstant("AttributeClearItemID", kClearItem);
    data.SetConstant("MagicStoneExchange_Ability_00", kStrength);
    data.SetConstant("MagicStoneExchange_Ability_01", kStrength + 1);
    data.SetConstant("MagicStoneExchange_Ability_02", 0); // the list ends here
    data.SetConstant("MagicStoneExchange_MoneyType1", 3);
    data.SetConstant("MagicStoneExchange_MoneyType2", 4);
    for (const auto& [key, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"SYS_WEAREQTYPE_2", "Strength"},
             {"SYS_WEAREQTYPE_6", "Agility"},
             {"SYS_GAMEMSGEVENT_421", "the item is locked"},
             {"CASF_STR_CLEAROK", "cleared"},
             {"CASF_STR_CLEARERROR", "not cleared"},
             {"DRAWRUNE_STR_OK", "drawn"},
             {"DRAWRUNE_STR_MONEYERROR", "no money"},
             {"RUNE_EXCHANGE_FAILED_01", "F01"},
             {"RUNE_EXCHANGE_FAILED_02", "F02"},
             {"RUNE_EXCHANGE_FAILED_06", "F06"},
             {"RUNE_EXCHANGE_FAILED_08", "F08"},
             {"RUNE_EXCHANGE_FAILED_10", "F10"},
             {"RUNE_EXCHANGE_FAILED_12", "F12"},
             {"RUNE_EXCHANGE_SUCCES_01", "S01"},
         })
        data.SetString(key, text);
    return data;
}

class RuneWindowsTest : public TradeFixture {
protected:
    RuneWindowsTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CChatFrame>,
                        &MakeInterfaceWindow<CBagFrame>, &MakeInterfaceWindow<CUI_ClearAttribStoneFrame>,
                        &MakeInterfaceWindow<CUI_DrawRuneFrame>, &MakeInterfaceWindow<CRuneExchangeFrame>,
                        &MakeInterfaceWindow<CFusionStoneTradeFrame>},
                       "CLEARSTONE_OK CLEARSTONE_ERROR DRAWRUNE_OK DRAWRUNE_ERROR CHAT_MSG_SYSTEM WARNING_MESSAGE "
                       "RUNE_EXCHANGE_FRAME_OPEN RUNE_EXCHANGE_FRAME_CLOSE RUNE_EXCHANGE_PLATE "
                       "OPEN_FUSION_STONE_TRADE_FARME",
                       RuneData())
    {
        NetCli_ItemChild::Init();
        ItemFieldStruct sword = MakeItem(kSword, 1, 1);
        sword.Inherent[0] = Slot(kStrength);
        sword.Inherent[2] = Slot(kStrength);
        sword.Inherent[3] = Slot(kSword); // not an attribute
        sword.Rune[1] = Slot(kRune);
        BagItem(60) = sword;
        BagItem(61) = sword;
        BagItem(62) = MakeItem(kPotion, 3, 5);
        BagItem(63) = MakeItem(kSealed, 1, 7);
        BagItem(63).Rune[0] = Slot(kRune);
        for (int i = 0; i < 10; ++i)
            BagItem(70 + i) = MakeItem(kFirstArmour + i, 1, 20 + 2 * i);
    }
    ~RuneWindowsTest() override { NetCli_Item::_Release(); }

    /// Drops the bag item on place `place` of the exchange plate, as a drag from the bag does.
    void Drop(std::int32_t position, int place)
    {
        CItemClipboard::GetInstance()->PickupBagItem(BagItem(position).ObjID, position);
        Call("RuneExchangePushInPlate(" + std::to_string(place) + ")");
    }

    static void Result(std::int32_t packetId, std::int32_t value)
    {
        ByteBuffer packet(8, 0);
        std::memcpy(packet.data(), &packetId, 4);
        std::memcpy(packet.data() + 4, &value, 4);
        Deliver(packet);
    }
};

TEST_F(RuneWindowsTest, TheClearWindowChoosesOneLockedSlotAndSendsTheAttributeToClear)
{
    EXPECT_EQ(Call("CASF_SetSetClearAttribPos(0)"), "false") << "position -1 is no bag position";
    EXPECT_EQ(Call("CASF_SetSetClearAttribPos(63)"), "false") << "a potion is no equipment";
    BagItem(61).ItemFlags = ItemFieldStruct::kLocked;
    Heard();
    EXPECT_EQ(Call("CASF_SetSetClearAttribPos(62)"), "false");
    EXPECT_EQ(Heard(), "CLEARSTONE_ERROR|the item is locked;");
    BagItem(61).ItemFlags = 0;

    // Scripts count positions from 1.
    EXPECT_EQ(Call("CASF_SetSetClearAttribPos(61)"), "true");
    EXPECT_EQ(BagItem(60).PendingMark, -1);
    EXPECT_EQ(Call("CASF_SetSetClearAttribPos(62)"), "true");
    EXPECT_EQ(BagItem(60).PendingMark, 0) << "the first choice is let go";
    EXPECT_EQ(BagItem(61).PendingMark, -1);
    EXPECT_EQ(Call("CASF_GetAttribItemInfo()"), "interface\\icons\\sword Rune Sword 61");
    EXPECT_EQ(Call("CASF_GetAttribStoneCount()"), "2");
    EXPECT_EQ(Call("CASF_GetAttribStoneInfo(1)"),
              "interface\\Icons\\skill_unlearn.dds Strength |cff00ff00+5 Strength|r |cffff0000-3 Agility|r false")
        << "the loss is red and keeps its sign";
    BagItem(90) = MakeItem(kClearItem, 1, 40);
    EXPECT_THAT(Call("select(3, CASF_GetAttribStoneInfo(3))"), "true") << "the bags hold a clearing stone";
    EXPECT_EQ(Call("CASF_GetAttribStoneInfo(2)"), "  false");
    EXPECT_EQ(Call("CASF_GetAttribStoneInfo(4)"), "  false") << "the sword is no attribute";

    EXPECT_EQ(Call("CASF_ClearAttribStone(3)"), "false") << "without a zone nothing goes out";
    Link();
    EXPECT_EQ(Call("CASF_ClearAttribStone(2)"), "false");
    EXPECT_EQ(Call("CASF_ClearAttribStone(3)"), "true");
    const std::vector<ByteBuffer> sent = Received(770);
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(sent[0], (ByteBuffer{0x02, 0x03, 0, 0, 0, 0, 0, 0, 61, 0, 0, 0, 0x31, 0xC8, 0x07, 0}));

    Heard();
    Deliver(ByteBuffer{0x03, 0x03, 0, 0, 1});
    EXPECT_THAT(Heard(), HasSubstr("CLEARSTONE_OK|"));
    Deliver(ByteBuffer{0x03, 0x03, 0, 0, 0});
    EXPECT_EQ(Heard(), "CLEARSTONE_ERROR|not cleared;CHAT_MSG_SYSTEM|not cleared;");

    BagItem(61) = {}; // sold meanwhile
    EXPECT_EQ(Call("CASF_GetAttribStoneCount()"), "0");
    EXPECT_EQ(Call("CASF_ClearAttribStone(3)"), "false");
    Call("CASF_ClearClose()");
    EXPECT_EQ(CUI_ClearAttribStoneFrame::GetInstance()->Chosen().GetPosition(), -1);
}

TEST_F(RuneWindowsTest, AChosenItemThatIsLockedRaisesTheErrorOncePerChangeNotOnEveryQuery)
{
    // The scripts query the item from the error event's handlers: an error on every query raised the event again
    // from inside itself without end.
    EXPECT_EQ(Call("CASF_SetSetClearAttribPos(62)"), "true");
    EXPECT_EQ(Call("DrawRuneFrame_SetDrawItemPos(61)"), "true");
    Heard();
    BagItem(60).ItemFlags = ItemFieldStruct::kLocked;
    BagItem(61).ItemFlags = ItemFieldStruct::kLocked;
    EXPECT_EQ(Call("CASF_GetAttribStoneCount()"), "0");
    EXPECT_EQ(Call("CASF_GetAttribStoneCount()"), "0");
    Call("CASF_GetAttribItemInfo()");
    EXPECT_EQ(Call("DrawRuneFrame_GetItemRuneCount()"), "0");
    EXPECT_EQ(Call("DrawRuneFrame_GetItemRuneCount()"), "0");
    EXPECT_EQ(Heard(), "CLEARSTONE_ERROR|the item is locked;DRAWRUNE_ERROR|the item is locked;");

    BagItem(61).ItemFlags = 0;
    EXPECT_EQ(Call("CASF_GetAttribStoneCount()"), "2");
    BagItem(61).ItemFlags = ItemFieldStruct::kLocked;
    Call("CASF_GetAttribStoneCount()");
    Call("CASF_GetAttribStoneCount()");
    EXPECT_EQ(Heard(), "CLEARSTONE_ERROR|the item is locked;") << "locked again after it was free";
    EXPECT_EQ(Call("CASF_SetSetClearAttribPos(62)"), "false");
    EXPECT_EQ(Call("CASF_SetSetClearAttribPos(62)"), "false");
    EXPECT_EQ(Heard(), "CLEARSTONE_ERROR|the item is locked;CLEARSTONE_ERROR|the item is locked;")
        << "each choice of a locked item is told";
}

TEST_F(RuneWindowsTest, TheDrawWindowSendsTheRuneAndNamesEachResult)
{
    EXPECT_EQ(Call("DrawRuneFrame_SetDrawItemPos(64)"), "false") << "its runes are sealed in";
    EXPECT_EQ(Call("DrawRuneFrame_SetDrawItemPos(0)"), "false");
    EXPECT_EQ(Call("DrawRuneFrame_SetDrawItemPos(61)"), "true");
    EXPECT_EQ(Call("DrawRuneFrame_GetItemRuneCount()"), "1");
    EXPECT_EQ(Call("DrawRuneFrame_GetItemRuneInfo(2)"), "interface\\Icons\\skill_unlearn.dds Rune of Ice "
                                                        "|cff00ff00+1 Strength|r 300");
    EXPECT_EQ(Call("DrawRuneFrame_GetItemRuneInfo(1)"), "  0");
    EXPECT_EQ(Call("DrawRuneFrame_GetItemRuneInfo(5)"), "  0");

    Link();
    EXPECT_EQ(Call("DrawRuneFrame_DrawItemRune(2)"), "true");
    const std::vector<ByteBuffer> sent = Received(442);
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(sent[0], (ByteBuffer{0xBA, 0x01, 0, 0, 60, 0, 0, 0, 0x41, 0xEF, 0x07, 0}));

    Heard();
    const struct {
        std::int32_t code;
        const char* heard;
    } results[] = {{0, "DRAWRUNE_OK|nil;CHAT_MSG_SYSTEM|drawn;"},
                   {2, "DRAWRUNE_ERROR|no money;CHAT_MSG_SYSTEM|no money;"},
                   {5, "DRAWRUNE_ERROR|the item is locked;CHAT_MSG_SYSTEM|the item is locked;"},
                   {7, "DRAWRUNE_ERROR|UNKNOWN;CHAT_MSG_SYSTEM|UNKNOWN;"},
                   {-1, "DRAWRUNE_ERROR|UNKNOWN;CHAT_MSG_SYSTEM|UNKNOWN;"}};
    for (const auto& [code, heard] : results) {
        Call("arg1 = nil");
        Result(443, code);
        EXPECT_EQ(Heard(), heard) << code;
    }
    EXPECT_EQ(BagItem(60).PendingMark, -1) << "locked again after each answer";
    Call("DrawRuneFrame_DrawClose()");
    EXPECT_EQ(BagItem(60).PendingMark, 0);
}

TEST_F(RuneWindowsTest, ThePlateKeepsOneLevelBandAndCostsByLevel)
{
    CRuneExchangeFrame* plate = CRuneExchangeFrame::GetInstance();
    Result(764, other.GetId());
    EXPECT_EQ(Heard(), "RUNE_EXCHANGE_FRAME_OPEN|nil;");
    EXPECT_TRUE(plate->IsOpen());

    Drop(73, 1); // level 60 first: band 1
    EXPECT_EQ(plate->GetBand(), 1);
    Drop(70, 2);
    EXPECT_EQ(Heard(), "RUNE_EXCHANGE_PLATE|nil;WARNING_MESSAGE|F12;");
    Call("RuneExchangeDelPlateItem(1)");
    EXPECT_EQ(plate->GetBand(), -1) << "an empty plate takes any band";
    EXPECT_EQ(BagItem(73).PendingMark, 0);

    Drop(70, 1);
    Drop(73, 2);
    Drop(79, 3);
    Drop(70, 4);
    Drop(62, 5);
    EXPECT_EQ(Heard(), "RUNE_EXCHANGE_PLATE|F12;RUNE_EXCHANGE_PLATE|F12;WARNING_MESSAGE|F06;WARNING_MESSAGE|F01;"
                       "WARNING_MESSAGE|F02;WARNING_MESSAGE|F01;");
    EXPECT_EQ(Call("RuneExchangeGetPlateInfo(0)"), "0") << "one item costs nothing";
    EXPECT_EQ(Call("RuneExchangeOk(1)"), "false");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|F08;");
    Drop(71, 3);
    Drop(72, 6);
    // (3 x 3 + 5) + (4 x 4 + 5) + (4 x 4 + 5) thousand.
    EXPECT_EQ(Call("RuneExchangeGetPlateInfo(0), RuneExchangeGetPlateInfo(3), RuneExchangeGetListInfo(0), "
                   "RuneExchangeGetListInfo(4)"),
              "56000 interface\\icons\\sword 11 3");
    EXPECT_EQ(Call("RuneExchangeGetPlateInfo(2)"), "");
    EXPECT_EQ(plate->GetPlateEntry(-1), 3);
    EXPECT_EQ(plate->GetPlatePos(-1), -1);
    EXPECT_EQ(plate->GetPlatePos(6), -1);

    Link();
    EXPECT_EQ(Call("RuneExchangeOk(2)"), "true");
    const std::vector<ByteBuffer> sent = Received(765);
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(sent[0],
              (ByteBuffer{0xFD, 0x02, 0, 0, 2,    0,    0,    0,    70,   0,    0,    0,    71,   0,    0,    0,
                          72,   0,    0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    Heard();
    Result(766, 0);
    EXPECT_EQ(Heard(), "RUNE_EXCHANGE_PLATE|F08;WARNING_MESSAGE|S01;");
    EXPECT_EQ(plate->GetPlateEntry(-1), 0);
}

TEST_F(RuneWindowsTest, ClosingThePlateFreesItsItemsSoThatALaterExchangeSendsNoneOfThem)
{
    CRuneExchangeFrame* plate = CRuneExchangeFrame::GetInstance();
    other.SetPosition({30.0f, 0.0f, 0.0f});
    Result(764, other.GetId());
    for (int i = 0; i < 3; ++i)
        Drop(74 + i, i + 1);
    EXPECT_EQ(plate->GetPlateEntry(-1), 3);
    EXPECT_EQ(Call("RuneExchangeGetPlateInfo(0)"), "315000") << "level 100: 3 x (100 + 5) thousand";
    plate->Update(0.1f);
    other.SetPosition({80.0f, 0.0f, 0.0f});
    Heard();
    for (int frame = 0; frame < 5; ++frame)
        plate->Update(0.1f);
    EXPECT_EQ(Heard(), "RUNE_EXCHANGE_FRAME_CLOSE|nil;") << "said once, not every frame";

    Link();
    Call("CloseRuneExchange()");
    Call("CloseRuneExchange()");
    EXPECT_THAT(Received(767), SizeIs(1));
    EXPECT_EQ(Received(767)[0], (ByteBuffer{0xFF, 0x02, 0, 0}));
    EXPECT_EQ(BagItem(74).PendingMark, 0);
    EXPECT_EQ(plate->GetPlateEntry(-1), 0);
    EXPECT_EQ(plate->GetNpc(), -1);

    EXPECT_EQ(Call("RuneExchangeOk(0)"), "false") << "nothing stale is left to exchange";
    EXPECT_THAT(Received(765), SizeIs(0));

    Call("RuneExchangePushInPlate(1)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|F08;WARNING_MESSAGE|F10;") << "an empty cursor holds no bag item";
}

TEST_F(RuneWindowsTest, TheFusionTradeOpensWithTheServersValuesAndAcceptsOncePerThreeSeconds)
{
    EXPECT_EQ(Call("GetFSTOpenInfo()"), "nil 10 0 0");
    ByteBuffer open{0xA4, 0x01, 0, 0, 0x09, 0x40, 0x03, 0, 5, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0};
    Deliver(open);
    EXPECT_EQ(Heard(), "OPEN_FUSION_STONE_TRADE_FARME|nil;");
    EXPECT_EQ(Call("GetFSTOpenInfo()"), "interface\\icons\\sword 5 7 9");
    EXPECT_EQ(Call("GetFSTAttrListCount(), GetFSTAttrID(1), GetFSTAttrID(2), GetFSTMoneyType()"),
              "2 510001 510002 3 4");
    EXPECT_EQ(Call("GetFSTAttrID(3)"), "");
    EXPECT_EQ(Call("select(2, GetFSTAttrInfo(510001))"), "Strength |cff00ff00+5 Strength|r");
    EXPECT_EQ(Call("GetFSTAttrInfo(510002)"), "");

    platform::ManualClock clock;
    EXPECT_EQ(Call("SendFSTResult(1, 2, 3, 1)"), "false") << "no zone";
    Link();
    EXPECT_EQ(Call("SendFSTResult(510001, 0, 0, 1)"), "true");
    clock.AdvanceMs(2999);
    EXPECT_EQ(Call("SendFSTResult(510001, 0, 0, 1)"), "false");
    EXPECT_EQ(Call("SendFSTResult(510001, 0, 0, 0)"), "true") << "a refusal always goes";
    clock.AdvanceMs(2999);
    EXPECT_EQ(Call("SendFSTResult(510001, 0, 0, 1)"), "false") << "the refusal started the wait again";
    clock.AdvanceMs(1);
    EXPECT_EQ(Call("SendFSTResult(510001, 0, 0, 1)"), "true");
    const std::vector<ByteBuffer> sent = Received(440);
    ASSERT_THAT(sent, SizeIs(3));
    EXPECT_EQ(sent[0], (ByteBuffer{0xB8, 0x01, 0, 0, 0x31, 0xC8, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(sent[1][16], 0);
}

} // namespace
