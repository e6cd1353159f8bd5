#include "TradeFixture.h"

#include "game/packets/items/EQ.h"
#include "game/shell/GameMain.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "support/Hex.h"

#include <gmock/gmock.h>

#include <cstring>
#include <optional>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kRing = 220091;
constexpr std::int32_t kTalisman = 220092;
/// A ring that may enter the account bag and is used where it is worn.
constexpr std::int32_t kCharmRing = 220093;
constexpr std::int32_t kBag = 60;
constexpr std::int32_t kRingSlot = 11;
constexpr std::int32_t kTalismanSlot = 18;

sample::GameDataSet EquipData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    GameObjDbStructEx& ring = data.AddItem(ItemCategory::Armor, kRing, "Ring");
    ring.Item.ArmorPos = ArmorPosition::Ring;
    GameObjDbStructEx& charm = data.AddItem(ItemCategory::Armor, kCharmRing, "Charm Ring");
    charm.Item.ArmorPos = ArmorPosition::Ring;
    charm.Mode |= GameObjDbStructEx::kModeAccountShareable;
    charm.Item.UseType = ItemUse::Bundle;
    GameObjDbStructEx& talisman = data.AddItem(ItemCategory::Armor, kTalisman, "Talisman");
    talisman.Item.ArmorPos = ArmorPosition::MagicTool;
    data.SetString("SYS_MAGICTOOL_NOT_CHANGE", "no talisman swap");
    data.SetString("SYS_EQUIPMENT_SWAP_LOCKED", "swapping");
    data.SetString("SYS_SWAP_EQUIPMENT_ERROR", "one class");
    data.SetString("WARRING_BACKPACK_FULL_CHANG_WEAP", "bag full");
    data.SetString("SYS_CANNOT_MOVE_TO_ACCOUNTBAG", "account bag");
    return data;
}

class CharacterFrameEquipTest : public TradeFixture {
protected:
    CharacterFrameEquipTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CCharacterFrame>},
                       "EQUIP_BIND_CONFIRM TALISMAN_BIND_CONFIRM SWAP_EQUIPMENT_SUCCESS WARNING_MESSAGE", EquipData())
    {
        frame = CCharacterFrame::GetInstance();
        PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
        store.Classes[0].Header.Level = 5;
        store.Classes[1].Header.Level = 3;
    }

    static ItemFieldStruct BindingRing(std::int32_t serial)
    {
        ItemFieldStruct ring = MakeItem(kRing, 1, serial);
        ring.ItemFlags = 0x03;
        return ring;
    }

    static ItemFieldStruct& Worn(int slot) { return *CNetGlobal::GetPlayerRole().GetEqItem(slot); }

    CCharacterFrame* frame = nullptr;
};

} // namespace

TEST_F(CharacterFrameEquipTest, ABindConfirmationEquipsOnlyTheItemItAskedAboutAndEndsWithTheWorld)
{
    Link();
    BagItem(kBag) = BindingRing(0x21);
    Call("EquipItem(12, 61)");
    EXPECT_EQ(Heard(), "EQUIP_BIND_CONFIRM|11;");
    EXPECT_THAT(Received(379), IsEmpty());

    BagItem(kBag) = BindingRing(0x23); // another ring came to the place
    Call("EquipPendingItem(11)");
    EXPECT_THAT(Received(379), IsEmpty()) << "not the ring the player agreed to";
    EXPECT_THAT(frame->GetPendingEquips(), IsEmpty());

    Call("EquipItem(12, 61)");
    Heard();
    Call("EquipPendingItem(11)");
    EXPECT_THAT(Received(379), SizeIs(1));

    Call("EquipItem(12, 61)");
    Call("CancelPendingItem(11)");
    Call("EquipPendingItem(11)");
    Call("EquipItem(12, 61)");
    frame->OnLeaveWorld();
    EXPECT_THAT(frame->GetPendingEquips(), IsEmpty()) << "the world's questions go with it";
    Call("EquipPendingItem(11)");
    EXPECT_THAT(Received(379), SizeIs(1));
}

TEST_F(CharacterFrameEquipTest, TalismansAlwaysAskForAnEmptySlotAndNeverMoveBetweenTheirSlots)
{
    BagItem(kBag) = MakeItem(kTalisman, 1, 0x31);
    Call("EquipItem(19, 61)");
    EXPECT_EQ(Heard(), "TALISMAN_BIND_CONFIRM|18;") << "even an item that does not bind";
    Worn(kTalismanSlot) = MakeItem(kTalisman, 1, 0x32);
    frame->EquipItem(kTalismanSlot + 1, CCharacterFrame::Source::Equipment, kTalismanSlot, -1);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|no talisman swap;");
    BagItem(kBag) = {};
    frame->EquipItem(kTalismanSlot, CCharacterFrame::Source::BodyBag, kBag, -1);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|no talisman swap;") << "nothing to put in its place";
}

TEST_F(CharacterFrameEquipTest, ScriptSlotsOutsideTheWornOnesReachNoStoredSet)
{
    Link();
    ItemFieldStruct& stored = *CNetGlobal::GetPlayerRole().GetEqItem(100 + kRingSlot);
    stored = MakeItem(kRing, 1, 0x41);
    Worn(kRingSlot) = MakeItem(kRing, 1, 0x42);
    BagItem(kBag) = MakeItem(kRing, 1, 0x43);
    for (const char* call :
         {"EquipItem(0, 61)", "EquipItem(23, 61)", "EquipItem(112, 61)", "EquipItem(12, 0)", "PickupEquipmentItem(-1)",
          "PickupEquipmentItem(22)", "PickupEquipmentItem(111)", "UseEquipmentItem(111)", "EquipPendingItem(-5)"})
        EXPECT_EQ(Call(call), "") << call;
    EXPECT_EQ(stored.PendingMark, 0);
    EXPECT_TRUE(CItemClipboard::GetInstance()->IsEmpty());
    EXPECT_EQ(Call("GetEquipItemCooldown(-1)"), "0 0");
    EXPECT_EQ(Call("GetEquipItemCooldown(111)"), "0 0");
    for (const char* call : {"GetEquipSlotInfo(0)", "GetEquipSlotInfo(23)", "GetEquipSlotInfo(1)"})
        EXPECT_EQ(Call(call), "") << call;
    EXPECT_EQ(Call("GetEquipSlotInfo(12)"), "interface\\CharacterFrame\\Equipment-RingsSlot");
    EXPECT_EQ(Call("GetEuipmentNumber()"), "1");

    Call("PickupEquipmentItem(11)");
    EXPECT_EQ(Worn(kRingSlot).PendingMark, -1);
    Call("PickupEquipmentItem(11)");
    EXPECT_TRUE(CItemClipboard::GetInstance()->IsEmpty()) << "its own slot takes it back";
    frame->Update(0.016f);
    EXPECT_EQ(Worn(kRingSlot).PendingMark, 0);
    EXPECT_THAT(Received(379), IsEmpty());
}

TEST_F(CharacterFrameEquipTest, ASetSwapIsAskedOnlyForASetThatExistsAndWaitsOnlyWhenItWasSent)
{
    for (const char* call : {"SwapEquipmentItem(9)", "SwapEquipmentItem(-1)", "SwapEquipmentItem(0)"})
        Call(call);
    EXPECT_FALSE(frame->IsSwapPending());
    Call("SwapEquipmentItem(2)");
    EXPECT_FALSE(frame->IsSwapPending()) << "not connected";

    Link();
    Call("SwapEquipmentItem(2)");
    Call("SwapEquipmentItem(3)");
    EXPECT_TRUE(frame->IsSwapPending());
    EXPECT_THAT(Received(410), ElementsAre(Hex("9A010000 01000000"))) << "set 2 stands at place 1 of 1,2,3,4,5";
    Call("UseEquipmentItem(11)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|swapping;");

    frame->OnSwapEquipmentResult(true);
    EXPECT_FALSE(frame->IsSwapPending());
    EXPECT_EQ(Call("GetEuipmentNumber()"), "3");
    EXPECT_THAT(frame->GetSetOrder(), ElementsAre(1, 0, 3, 4, 5));
    EXPECT_THAT(Heard(), testing::StartsWith("SWAP_EQUIPMENT_SUCCESS|"));
    EXPECT_THAT(Received(479), SizeIs(1)) << "the client flags with the worn number";

    CNetGlobal::GetPlayerRole().Store().Classes[1].Header.Level = 0;
    Call("SwapEquipmentItem(1)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|one class;");
}

TEST_F(CharacterFrameEquipTest, ADamagedSetOrderIsRebuiltWithoutTheWornNumber)
{
    frame->SetSetOrder({1, 1, 2, 3, 4});
    frame->NormalizeSetOrder();
    EXPECT_THAT(frame->GetSetOrder(), ElementsAre(1, 2, 3, 4, 5));
    CNetGlobal::GetPlayerRole().Store().ClientData[PlayerStore::kWornSetNumber] = 3;
    frame->NormalizeSetOrder();
    EXPECT_THAT(frame->GetSetOrder(), ElementsAre(0, 1, 2, 4, 5));
    CNetGlobal::GetPlayerRole().Store().ClientData[PlayerStore::kWornSetNumber] = 7;
    frame->SetSetOrder({9, 0, 1, 2, 3});
    frame->NormalizeSetOrder();
    EXPECT_THAT(frame->GetSetOrder(), ElementsAre(0, 1, 2, 3, 4));
}

TEST_F(CharacterFrameEquipTest, TheStoredSetOrderIsTakenOnlyAtItsOwnSizeAndIsAlwaysMadeWhole)
{
    const std::uint8_t order[] = {2, 1, 3, 4, 5};
    frame->LoadClientData(12, sizeof order, order);
    EXPECT_THAT(frame->GetSetOrder(), ElementsAre(2, 1, 3, 4, 5));
    const std::uint8_t longer[] = {5, 4, 3, 2, 1, 0};
    frame->LoadClientData(12, sizeof longer, longer);
    EXPECT_THAT(frame->GetSetOrder(), ElementsAre(2, 1, 3, 4, 5)) << "six bytes are no set order";
    frame->LoadClientData(11, sizeof order - 1, longer);
    EXPECT_THAT(frame->GetSetOrder(), ElementsAre(2, 1, 3, 4, 5)) << "another kind of record";

    frame->SetSetOrder({1, 1, 2, 3, 4});
    frame->LoadClientData(12, 3, order);
    EXPECT_THAT(frame->GetSetOrder(), ElementsAre(1, 2, 3, 4, 5)) << "a short record still mends the order";
    frame->SetSetOrder({1, 1, 2, 3, 4});
    frame->LoadClientData(12, 0, nullptr);
    EXPECT_THAT(frame->GetSetOrder(), ElementsAre(1, 2, 3, 4, 5));

    // Saved as its five bytes under kind 12.
    Link();
    frame->SetSetOrder({2, 1, 3, 4, 5});
    frame->SaveClientData();
    const std::vector<ByteBuffer> uploads = Received(936);
    ASSERT_THAT(uploads, SizeIs(1));
    EXPECT_EQ(ByteBuffer(uploads[0].begin() + 4, uploads[0].begin() + 8), Hex("0C000000"));
    std::uint32_t length = 0;
    std::memcpy(&length, uploads[0].data() + 12, sizeof length);
    const std::optional<ByteBuffer> blob = UnpackClientDataBlob(ByteView(uploads[0].data() + 16, length));
    ASSERT_TRUE(blob);
    EXPECT_EQ(*blob, Hex("02010304 05"));
}

TEST_F(CharacterFrameEquipTest, EquippingWithoutAPlaceTakesTheFirstFreeOneOrWarnsThatTheBagIsFull)
{
    for (int slot = kBag; slot < 240; ++slot)
        BagItem(slot) = MakeItem(sample::id::kHealingPotion, 1, slot);
    Call("EquipItem(17)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|bag full;");
}

TEST_F(CharacterFrameEquipTest, AWornItemGoesToTheAccountBagOnlyWhenItMayAndAUsedOneStaysLockedOnlyWhenSent)
{
    constexpr int kAccountBagPlace = 10;
    Worn(kRingSlot) = MakeItem(kRing, 1, 0x51);
    BagItem(kAccountBagPlace) = MakeItem(kRing, 1, 0x52);
    Link();
    frame->EquipItem(kRingSlot, CCharacterFrame::Source::BodyBag, kAccountBagPlace, -1);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|account bag;");
    EXPECT_THAT(Received(379), IsEmpty());
    Worn(kRingSlot) = MakeItem(kCharmRing, 1, 0x53);
    frame->EquipItem(kRingSlot, CCharacterFrame::Source::BodyBag, kAccountBagPlace, -1);
    EXPECT_THAT(Received(379), SizeIs(1)) << "a ring that may enter the account bag is swapped";

    Call("UseEquipmentItem(11)");
    EXPECT_EQ(Worn(kRingSlot).PendingMark, 4096);
    EXPECT_THAT(Received(375), SizeIs(1));
    Call("UseEquipmentItem(11)");
    EXPECT_THAT(Received(375), SizeIs(1)) << "not again while the first is on its way";
    Worn(kRingSlot).PendingMark = 0;
    link.reset();
    Call("UseEquipmentItem(11)");
    EXPECT_EQ(Worn(kRingSlot).PendingMark, 0) << "a use that could not be sent locks nothing";
}

TEST_F(CharacterFrameEquipTest, TheBagListsForASlotOnlyWhatFitsIt)
{
    BagItem(kBag + 1) = MakeItem(kRing, 1, 0x61);
    BagItem(kBag + 2) = MakeItem(kTalisman, 1, 0x62);
    EXPECT_EQ(Call("(select(5, GetEquipBySlot(2, 12)))"), "62") << "bag index 2 is body place 61, either ring slot";
    EXPECT_EQ(Call("(select(5, GetEquipBySlot(2, 13)))"), "62");
    EXPECT_EQ(Call("(select(5, GetEquipBySlot(3, 19)))"), "63");
    for (const char* call : {"GetEquipBySlot(2, 1)", "GetEquipBySlot(1, 12)", "GetEquipBySlot(3, 20)",
                             "GetEquipBySlot(3, 21)", "GetEquipBySlot(2, 0)", "GetEquipBySlot(2, 23)"})
        EXPECT_EQ(Call(call), "") << call;
    BagItem(kBag + 1).PendingMark = -1;
    EXPECT_EQ(Call("GetEquipBySlot(2, 12)"), "") << "an item on its way elsewhere";
}
