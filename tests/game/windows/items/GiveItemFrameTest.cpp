#include "TradeFixture.h"

#include "game/packets/world/Other.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/GiveItemFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "support/Hex.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr std::int32_t kPelt = sample::id::kWolfPelt;
constexpr std::int32_t kBag = 60;

PG_Other_LtoC_GiveItemOpen OpenRequest(std::int32_t count, std::int32_t npc)
{
    auto packet = NewPacket<PG_Other_LtoC_GiveItemOpen>();
    packet.count = count;
    packet.npcId = npc;
    packet.flag = 7;
    return packet;
}

class GiveItemFrameTest : public TradeFixture {
protected:
    GiveItemFrameTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CBagFrame>,
                        &MakeInterfaceWindow<CGiveItemFrame>},
                       "GIVEITEMFRAME_OPEN GIVEITEMFRAME_UPDATE AUCTION_CLOSE", sample::MakeSampleGameData())
    {
        NetCli_OtherChild::Init();
        frame = CGiveItemFrame::GetInstance();
        cursor = CItemClipboard::GetInstance();
        other.SetPosition({10.0f, 0.0f, 0.0f});
        BagItem(kBag) = MakeItem(kPelt, 2, 0x11);
        BagItem(kBag + 1) = MakeItem(kPelt, 3, 0x12);
    }
    ~GiveItemFrameTest() override { NetCli_Other::_Release(); }

    /// What the cursor holds: its kind's word and position.
    std::string Held() { return Call("CursorItemType(), GetCursorItemInfo()"); }

    CGiveItemFrame* frame = nullptr;
    CItemClipboard* cursor = nullptr;
};

} // namespace

TEST_F(GiveItemFrameTest, AnOpenRequestForMoreThanFourItemsIsDroppedAndOneForTwoOpensTwoSlots)
{
    for (const std::int32_t count : {9, -1, 5})
        DeliverRecord(OpenRequest(count, other.GetId()));
    EXPECT_FALSE(frame->IsOpen());
    EXPECT_EQ(Heard(), "");
    DeliverRecord(OpenRequest(2, other.GetId()));
    EXPECT_EQ(Heard(), "GIVEITEMFRAME_OPEN|nil;");
    EXPECT_EQ(Call("count"), "2");

    // Slots beyond the two, and 0, take nothing and read nothing.
    cursor->PickupBagItem(kPelt, kBag);
    for (const char* slot : {"0", "3", "-2", "5"}) {
        Call(std::string("ClickGiveItemButton(") + slot + ")");
        EXPECT_EQ(Call(std::string("GetGiveItem(") + slot + ")"), "") << slot;
    }
    EXPECT_EQ(frame->GetSlot(-1), -1);
    EXPECT_EQ(frame->GetSlot(2), -1);
    EXPECT_EQ(Heard(), "");
}

TEST_F(GiveItemFrameTest, DroppedItemsAreLockedSwappedWithTheCursorAndSentOnConfirm)
{
    Link();
    DeliverRecord(OpenRequest(2, other.GetId()));
    Heard();
    CBagFrame::GetInstance()->PickupItem(kBag);
    Call("ClickGiveItemButton(1)");
    EXPECT_EQ(Heard(), "GIVEITEMFRAME_UPDATE|nil;");
    EXPECT_EQ(BagItem(kBag).PendingMark, -1);
    EXPECT_EQ(Call("GetGiveItem(1)"), "61 interface\\icons\\pelt 2");

    CBagFrame::GetInstance()->PickupItem(kBag + 1);
    Call("ClickGiveItemButton(1)");
    EXPECT_EQ(Held(), "bag " + std::to_string(kBag + 1)) << "the slot's item goes to the cursor";
    EXPECT_EQ(BagItem(kBag + 1).PendingMark, -1);
    EXPECT_EQ(Call("(GetGiveItem(1))"), "62");

    Call("GiveItemSure()");
    EXPECT_EQ(BagItem(kBag + 1).PendingMark, 0) << "the server takes it from the bag";
    EXPECT_THAT(Received(883), ElementsAre(Hex("73030000 07000000 3D000000 FFFFFFFF FFFFFFFF FFFFFFFF")));
    EXPECT_FALSE(frame->IsOpen());
}

TEST_F(GiveItemFrameTest, CancellingReleasesThePlacedItemsAndSendsFourEmptyPlaces)
{
    Link();
    DeliverRecord(OpenRequest(4, other.GetId()));
    frame->DropOnSlot(3, kBag + 1);
    EXPECT_EQ(BagItem(kBag + 1).PendingMark, -1);
    Call("GiveItemCancel()");
    EXPECT_EQ(BagItem(kBag + 1).PendingMark, 0);
    EXPECT_THAT(Received(883), ElementsAre(Hex("73030000 07000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF")));
    Call("GiveItemCancel()");
    EXPECT_THAT(Received(883), testing::SizeIs(1)) << "once";

    DeliverRecord(OpenRequest(4, other.GetId()));
    frame->DropOnSlot(3, kBag + 1);
    DeliverRecord(OpenRequest(1, other.GetId()));
    EXPECT_EQ(BagItem(kBag + 1).PendingMark, 0) << "a new request starts with empty slots";
    Call("GiveItemSure()");
    EXPECT_THAT(Received(883), ElementsAre(Hex("73030000 07000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF"),
                                           Hex("73030000 07000000 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF")))
        << "nothing placed for the earlier request is given";

    DeliverRecord(OpenRequest(1, other.GetId()));
    Heard();
    other.SetPosition({80.0f, 0.0f, 0.0f});
    frame->Update(0.016f);
    EXPECT_EQ(Heard(), "AUCTION_CLOSE|nil;");
    EXPECT_TRUE(frame->IsOpen()) << "walking away changes nothing in the window";
}
