#include "TradeFixture.h"

#include "game/packets/world/Other.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "support/Hex.h"
#include "util/Format.h"

#include <gmock/gmock.h>

#include <string>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kHelmet = 228801;
constexpr std::int32_t kTunic = 228802;
constexpr std::int32_t kRing = 228803;
constexpr std::int32_t kCape = 228804;
constexpr std::int32_t kImage = 228901;
constexpr int kBag = 60;

sample::GameDataSet WardrobeData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    // Every page is open here, but for those that a test closes: the sample sells its later ones.
    for (int page = 3; page <= 10; ++page)
        data.SetConstant(FormatText("Wardrobe_ItemPage%d", page), 0);
    for (int tier = 6; tier <= 10; ++tier)
        data.SetConstant(FormatText("Wardrobe_Set%d", tier), 0);
    GameObjDbStructEx& image = data.Add(ObjectKind::Image, kImage);
    image.Image.ActWorld.Assign("model\\item\\armor\\helmet01.ros");
    image.Image.ActField.Assign("interface\\icons\\helmet01.dds");
    const std::pair<std::int32_t, ArmorPosition> pieces[] = {{kHelmet, ArmorPosition::Head},
                                                             {kTunic, ArmorPosition::Clothes},
                                                             {kRing, ArmorPosition::Ring},
                                                             {kCape, ArmorPosition::Back}};
    for (const auto& [id, position] : pieces) {
        GameObjDbStructEx& piece = data.AddItem(ItemCategory::Armor, id, "Piece");
        piece.Item.ArmorPos = position;
        piece.ImageID = kImage;
    }
    data.SetString("SYS_COOLCLOTHBAG_PICKUP_FAIL2", "already stored");
    data.SetString("COOLCLOTHBAG_PENDING_CONFIRM", "<msg1>|<msg2>|<msg3>");
    data.SetString("COOLCLOTHBAG_MSG2", "improved <msg1>");
    return data;
}

/// The bytes of a suit record whose parts are all empty but the first, showing parts 0..7 and the adornment.
std::string SuitBytes(const char* firstPart, const char* showFlags)
{
    std::string bytes = firstPart;
    for (int part = 1; part < 9; ++part)
        bytes += " 00000000 00000000 00000000";
    return bytes + " " + showFlags;
}

class WardrobeTest : public TradeFixture {
protected:
    WardrobeTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CCharacterFrame>},
                       "PLAYER_COOL_SUIT_CHANGED COOLCLOTHBAG_PENDING3_CONFIRM WARNING_MESSAGE", WardrobeData())
    {
        frame = CCharacterFrame::GetInstance();
        PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
        store.Values10000[0] = kHelmet;
        store.Values10000[1] = kTunic;
        store.Values10000[2] = kRing;
        store.Value62 = 0;
        for (CoolSuitRecord& page : store.CoolSuits)
            page = {};
        store.CoolSuits[0].ShowFlags[0] = 0xFF;
        store.CoolSuits[0].ShowFlags[2] = 0x20;
    }

    CCharacterFrame* frame = nullptr;
};

} // namespace

TEST_F(WardrobeTest, TheWardrobeReadsItsPiecesByOneBasedIndexAndDeletesByZeroBased)
{
    EXPECT_EQ(Call("CoolClothBag_GetItemMax(), CoolClothBag_GetItemCount()"), "500 3");
    EXPECT_EQ(Call("select('#', CoolClothBag_GetItem(1))"), "6");
    EXPECT_EQ(Call("select(6, CoolClothBag_GetItem(2))"), "4") << "the tunic's part and one";
    EXPECT_EQ(Call("CoolClothBag_GetItem(3)"), "") << "a ring has no part in a suit";
    EXPECT_EQ(Call("CoolClothBag_GetItem(0)"), "");
    Link();
    Call("CoolClothBag_Delele(0)");
    Call("CoolClothBag_Delele(500)");
    EXPECT_THAT(Received(752), ElementsAre(Hex("F0020000 00000000 C17D0300")));
}

TEST_F(WardrobeTest, ASavedSuitIsTheEditCopyAndASecondSaveWaitsTwoSeconds)
{
    Link();
    Call("CoolClothBag_Equip(1)");
    EXPECT_EQ(Heard(), "PLAYER_COOL_SUIT_CHANGED|nil;");
    EXPECT_EQ(Call("CoolSuit_IsSetuping()"), "true");
    // Hiding the belt on the character sheet while the copy is edited reaches the saved copy too.
    Call("SetEquipItemShown(6, false)");
    Call("CoolSuit_SetSuitRequest()");
    EXPECT_EQ(Call("CoolSuit_IsSetuping()"), "false");
    // The first is the sheet's own change of the stored page.
    EXPECT_THAT(Received(754),
                ElementsAre(Hex("F2020000 00000000 " + SuitBytes("00000000 00000000 00000000", "BF002000")),
                            Hex("F2020000 00000000 " + SuitBytes("C17D0300 00000000 00000000", "BF002000"))));

    Call("CoolSuit_SetItemObjID(0, -1)");
    Call("CoolSuit_SetSuitRequest()");
    EXPECT_THAT(Received(754), SizeIs(2)) << "within two seconds of the last";
    link->clock.AdvanceMs(CCharacterFrame::kSuitThrottleMs);
    Call("CoolSuit_SetSuitRequest()");
    EXPECT_THAT(Received(754), SizeIs(3));
    EXPECT_EQ(Received(754)[2], Hex("F2020000 00000000 " + SuitBytes("00000000 00000000 00000000", "BE002000")));
}

TEST_F(WardrobeTest, OnlyOpaqueColoursDyeAPiece)
{
    Call("CoolClothBag_Equip(1)");
    Call("CoolSuit_SetItemColor(0, 1, 0.5, 1, 0, 0)");
    EXPECT_EQ(frame->GetSuitEdit().Parts[0].Color[0], 0u);
    Call("CoolSuit_SetItemColor(0, 2, 1, 1, 0, 0)");
    EXPECT_EQ(frame->GetSuitEdit().Parts[0].Color[1], 0xFFFF0000u);
    Call("CoolSuit_SetItemColor(21, 2, 1, 1, 1, 1)");
    EXPECT_EQ(frame->GetSuitEdit().Parts[8].Color[1], 0u) << "the adornment takes no colour";
    EXPECT_EQ(Call("select(10, CoolSuit_GetItemInfo(1, 0))"), "1 1 0 0");
}

TEST_F(WardrobeTest, APageIsWornAfterTheThrottleAndTheWornPageCancelsAWaitingOne)
{
    Link();
    Call("CoolSuit_SetPageID(2)");
    frame->Update(0.0f);
    EXPECT_THAT(Received(756), ElementsAre(Hex("F4020000 01000000")));

    Call("CoolSuit_SetPageID(3)");
    frame->Update(0.0f);
    // Each look at what arrived lets 20 ms pass.
    link->clock.AdvanceMs(CCharacterFrame::kSuitThrottleMs - 100);
    frame->Update(0.0f);
    EXPECT_THAT(Received(756), SizeIs(1)) << "too soon after the last";
    Call("CoolSuit_SetPageID(1)");
    link->clock.AdvanceMs(100);
    frame->Update(0.0f);
    EXPECT_THAT(Received(756), SizeIs(1)) << "the worn page cancelled it";

    for (const std::int32_t page : {-1, 10, -2147483647})
        frame->RequestSuitPage(page);
    Call("CoolSuit_SetPageID(0)");
    Call("CoolSuit_SetPageID(11)");
    frame->Update(0.0f);
    EXPECT_EQ(frame->GetRequestedSuitPage(), -1);
    EXPECT_THAT(Received(756), SizeIs(1));
}

TEST_F(WardrobeTest, StoringABagItemChecksThePieceAndAsksAboutAnImprovedOne)
{
    Link();
    CItemClipboard& cursor = *CItemClipboard::GetInstance();
    BagItem(kBag) = MakeItem(kHelmet, 1, 0x51);
    BagItem(kBag).ImageObjID = kHelmet;
    cursor.PickupBagItem(kHelmet, kBag);
    Call("CoolClothBag_Pickup(6)");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|already stored;");

    BagItem(kBag + 1) = MakeItem(kCape, 1, 0x52);
    BagItem(kBag + 1).ImageObjID = kCape;
    BagItem(kBag + 1).Rune[0] = 3;
    cursor.PickupBagItem(kCape, kBag + 1);
    Call("CoolClothBag_Pickup(1)");
    EXPECT_THAT(Heard(), IsEmpty()) << "the place is taken";
    Call("CoolClothBag_Pickup(6)");
    EXPECT_EQ(Heard(), "COOLCLOTHBAG_PENDING3_CONFIRM||improved <msg1>|;") << "each token replaced once";
    EXPECT_THAT(Received(750), IsEmpty());
    Call("CoolClothBag_PushPendingItem()");
    Call("CoolClothBag_PushPendingItem()");
    EXPECT_THAT(Received(750), ElementsAre(Hex("EE020000 3D000000 05000000"), Hex("EE020000 3D000000 05000000")));
    Call("CoolClothBag_CancelPendingItem()");
    Call("CoolClothBag_PushPendingItem()");
    EXPECT_THAT(Received(750), SizeIs(2));

    BagItem(kBag + 2) = MakeItem(kTunic + 100, 1, 0x53);
    cursor.PickupBagItem(kTunic + 100, kBag + 2);
    Call("CoolClothBag_Pickup(7)");
    EXPECT_THAT(Received(750), SizeIs(2)) << "no record, no armour";
}

TEST_F(WardrobeTest, APlainPieceIsStoredAtOnceAndAHeldPlaceSwapsWithTheOneClicked)
{
    Link();
    CItemClipboard& cursor = *CItemClipboard::GetInstance();
    BagItem(kBag) = MakeItem(kCape, 1, 0x54);
    BagItem(kBag).ImageObjID = kCape;
    cursor.PickupBagItem(kCape, kBag);
    Call("CoolClothBag_Pickup(6)");
    EXPECT_THAT(Heard(), IsEmpty()) << "nothing to confirm";
    EXPECT_THAT(Received(750), ElementsAre(Hex("EE020000 3C000000 05000000")));
    EXPECT_EQ(cursor.GetKind(), CursorKind::Empty);

    Call("CoolClothBag_Pickup(2)");
    EXPECT_EQ(cursor.GetKind(), CursorKind::CoolClothBag);
    Call("CoolClothBag_Pickup(2)");
    EXPECT_THAT(Received(762), IsEmpty()) << "a place dropped on itself";
    EXPECT_EQ(cursor.GetKind(), CursorKind::Empty);
    Call("CoolClothBag_Pickup(2)");
    Call("CoolClothBag_Pickup(9)");
    EXPECT_THAT(Received(762), ElementsAre(Hex("FA020000 01000000 08000000")));
    EXPECT_EQ(cursor.GetKind(), CursorKind::Empty);
}

TEST_F(WardrobeTest, APageTellsHiddenAndEmptyPartsApartAndIsPicturedByItsTorsoPiece)
{
    PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
    store.CoolSuits[0].ShowFlags[0] = 0xFE;
    EXPECT_EQ(Call("CoolSuit_GetItemInfo(1, 0), CoolSuit_GetItemInfo(1, 1), CoolSuit_GetItemInfo(1, 21)"), "-1 0 0");
    EXPECT_EQ(Call("CoolSuit_GetItemInfo(1, 8)"), "") << "no suit part";
    EXPECT_EQ(Call("CoolSuit_GetItemInfo(11, 1)"), "");
    store.CoolSuits[1].ShowFlags[0] = 0x08;
    store.CoolSuits[1].Parts[3].ObjID = kTunic;
    EXPECT_EQ(Call("select('#', CoolSuit_GetItemInfo(2, 3))"), "13");
    EXPECT_EQ(Call("(select(5, CoolSuit_GetItemInfo(2, 3)))"), "false") << "the tunic is not dyeable";

    EXPECT_EQ(Call("CoolSuit_GetPageTexture(1)"), "interface\\Icons\\CoolSuit\\CoolSuit_01.dds");
    EXPECT_EQ(Call("CoolSuit_GetPageTexture(10)"), "interface\\Icons\\CoolSuit\\CoolSuit_10.dds");
    EXPECT_EQ(Call("CoolSuit_GetPageTexture(2)"), "interface\\icons\\helmet01.dds");
    EXPECT_EQ(Call("CoolSuit_GetPageTexture(0)"), "");
    EXPECT_EQ(Call("CoolSuit_GetPageTexture(11)"), "");
}

namespace {

/// Page 3 opens with account flag 5, page 4 names a flag that cannot exist, suit tier 2 opens with flag 6.
sample::GameDataSet PagesData()
{
    sample::GameDataSet data = WardrobeData();
    data.SetConstant("Wardrobe_ItemPage3", 5);
    data.SetConstant("Wardrobe_ItemPage4", 2000);
    data.SetConstant("Wardrobe_Set2", 6);
    return data;
}

class WardrobePagesTest : public TradeFixture {
protected:
    WardrobePagesTest()
        : TradeFixture({&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CCharacterFrame>},
                       "COOLCLOTHBAG_KEYITEM COOLSUIT_KEYITEM", PagesData())
    {
        NetCli_OtherChild::Init();
    }
    ~WardrobePagesTest() override { NetCli_Other::_Release(); }
};

} // namespace

TEST_F(WardrobePagesTest, APageOpensByItsConstantOrByTheAccountFlagThatItNames)
{
    Link();
    EXPECT_EQ(Call("CoolClothBag_GetPageTabEnable(2), CoolClothBag_GetPageTabEnable(3), "
                   "CoolClothBag_GetPageTabEnable(4), CoolClothBag_GetPageTabEnable(5), "
                   "CoolClothBag_GetPageTabEnable(11), CoolSuit_GetTierEnable(2)"),
              "true false false true false false");
    EXPECT_EQ(Call("CoolClothBag_GetItemMax()"), "400") << "a hundred and fifty for each of six open pages";

    Deliver(Hex("6D100000 60" + std::string(254, '0')));
    EXPECT_EQ(Heard(), "COOLCLOTHBAG_KEYITEM|nil;");
    EXPECT_EQ(Call("CoolClothBag_GetPageTabEnable(3), CoolSuit_GetTierEnable(2)"), "true true");
    EXPECT_EQ(Call("CoolClothBag_GetItemMax()"), "450");
}
