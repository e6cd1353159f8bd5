#include "TradeFixture.h"

#include "game/packets/character/CultivatePet.h"

#include "game/packets/items/Item.h"
#include "game/packets/world/Other.h"
#include "game/windows/character/AncillaryTitleFrame.h"
#include "game/windows/character/CharacterFrame.h"
#include "game/windows/character/ModelDressing.h"
#include "game/windows/character/PartnerFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "game/windows/social/Hyperlink.h"
#include "gamedata/schema/GameObjDbStructEx.h"
#include "support/Hex.h"
#include "ui/widgets/Model.h"
#include "ui/widgets/Ui.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kMount = 228811;  // partner type 1
constexpr std::int32_t kSprite = 228812; // partner type 2
constexpr std::int32_t kStone = 228813;  // no partner
constexpr std::int32_t kTitleScroll = 228814;
constexpr std::int32_t kBraveTitle = 530010;  // type 0
constexpr std::int32_t kTraderTitle = 530011; // type 3
constexpr std::int32_t kOddTitle = 530012;    // type 2
constexpr std::int32_t kLoopPackage = 228815;
constexpr std::int32_t kLoopList = 228816;
constexpr std::int32_t kLoopRecipe = 228817;
constexpr std::int32_t kHelm = 228818;    // armour this bare view cannot wear
constexpr std::int32_t kLantern = 228819; // an item shown by its own model
constexpr std::int32_t kHelmRecipe = 228820;
constexpr std::int32_t kNest[5] = {228821, 228822, 228823, 228824, 228825}; // each lists the next
constexpr std::int32_t kNestListBase = 228830;
constexpr int kBag = 60;

sample::GameDataSet CollectionData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    data.AddItem(ItemCategory::Item, kMount, "Pony").Item.ExBagType = 1;
    data.AddItem(ItemCategory::Item, kSprite, "Sprite").Item.ExBagType = 2;
    data.AddItem(ItemCategory::Item, kStone, "Stone");
    data.AddItem(ItemCategory::Item, kTitleScroll, "Title Scroll").Item.ItemType = ItemKind::TitleItem;
    data.Add(ObjectKind::Title, kBraveTitle, "Brave").Title.Type = 0;
    data.Add(ObjectKind::Title, kTraderTitle, "Trader").Title.Type = 3;
    data.Add(ObjectKind::Title, kOddTitle, "Odd").Title.Type = 2;
    // A package whose list names the package, and a recipe that makes itself.
    data.AddItem(ItemCategory::Item, kLoopPackage, "Box").Item.ItemType = ItemKind::Package;
    data.Object(kLoopPackage).Item.DropListPacket = kLoopList;
    TreasureBody& list = data.Add(ObjectKind::Treasure, kLoopList).Treasure;
    list.ItemCount = 1;
    list.Items[0].TreasureItem = kLoopPackage;
    data.Add(ObjectKind::Recipe, kLoopRecipe).Recipe.Item1_Normal = kLoopRecipe;
    // A helmet in a package in a package..., five deep, and a recipe that makes the helmet.
    data.AddItem(ItemCategory::Armor, kHelm, "Helm").ImageID = sample::ImageIdOf(kHelm);
    data.Add(ObjectKind::Image, sample::ImageIdOf(kHelm)).Image.ActWorld.Assign("model\\item\\helm.ros");
    data.AddItem(ItemCategory::Item, kLantern, "Lantern").ImageID = sample::ImageIdOf(kLantern);
    data.Add(ObjectKind::Image, sample::ImageIdOf(kLantern)).Image.ActWorld.Assign("model\\item\\lantern.ros");
    data.Add(ObjectKind::Recipe, kHelmRecipe).Recipe.Item1_Normal = kHelm;
    for (std::size_t i = 0; i < std::size(kNest); ++i) {
        const std::int32_t listId = kNestListBase + static_cast<std::int32_t>(i);
        GameObjDbStructEx& package = data.AddItem(ItemCategory::Item, kNest[i], "Crate");
        package.Item.ItemType = ItemKind::Package;
        package.Item.DropListPacket = listId;
        TreasureBody& nested = data.Add(ObjectKind::Treasure, listId).Treasure;
        nested.ItemCount = 1;
        nested.Items[0].TreasureItem = i + 1 < std::size(kNest) ? kNest[i + 1] : kHelm;
    }
    data.SetString("SYS_BAG_ENOUGH_CAPACITY", "bag full");
    data.SetString("PARTNERFRAME_STR_OK", "added");
    data.SetString("PARTNERFRAME_STR_EXIST", "already kept");
    data.SetString("PARTNERFRAME_STR_REMOVEPARTNEROK", "taken back");
    data.SetConstant("TitleSys_LvExp_03", 900);
    return data;
}

class PartnerAndTitlesTest : public TradeFixture {
protected:
    PartnerAndTitlesTest()
        : TradeFixture(
              {&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CBagFrame>, &MakeInterfaceWindow<CChatFrame>,
               &MakeInterfaceWindow<CCharacterFrame>, &MakeInterfaceWindow<CUI_PartnerFrame>,
               &MakeInterfaceWindow<CAncillaryTitleFrame>},
              "ADDPARTNER_ERRORTYPE PARTNERFRAME_ADDPARTNER PARTNERFRAME_REMOVEPARTNER PARTNERFRAME_ERROR "
              "PARTNERFRAME_ADDPETCOLLECTION "
              "CHAT_MSG_SYSTEM "
              "ATF_Titlt_REPEAT ATF_Fame_UPDATE ATF_USE_ITEMFRAME_UPDATE ATF_UPDATE EM_NewTitleSysUseItemResult_OK "
              "EM_NewTitleSysUseItemResult_ItemNotFind EM_NewTitleSysUseItemResult_NoEffect",
              CollectionData())
    {
        NetCli_ItemChild::Init();
        NetCli_OtherChild::Init();
        partners = CUI_PartnerFrame::GetInstance();
        titles = CAncillaryTitleFrame::GetInstance();
    }
    ~PartnerAndTitlesTest() override
    {
        NetCli_Other::_Release();
        NetCli_Item::_Release();
    }

    static PlayerStore& Store() { return CNetGlobal::GetPlayerRole().Store(); }

    CUI_PartnerFrame* partners = nullptr;
    CAncillaryTitleFrame* titles = nullptr;
};

} // namespace

TEST_F(PartnerAndTitlesTest, APartnerJoinsItsListOnlyWhenTheServerConfirmsTheAddThatWasSent)
{
    Link();
    BagItem(kBag) = MakeItem(kStone, 1, 0x61);
    Call("PartnerFrame_AddPartner(61)");
    EXPECT_EQ(Heard(), "ADDPARTNER_ERRORTYPE|nil;");
    Heard();
    Deliver(Hex("F7020000 00000000"));
    EXPECT_EQ(CUI_PartnerFrame::GetCount(2), 0) << "an answer to nothing appends nothing";
    EXPECT_EQ(Heard(), "PARTNERFRAME_ADDPARTNER|nil;CHAT_MSG_SYSTEM|added;") << "but is told as the server gave it";

    BagItem(kBag + 1) = MakeItem(kSprite, 1, 0x62);
    BagItem(kBag + 1).Inherent[0] = 7;
    Call("PartnerFrame_AddPartner(62)");
    EXPECT_THAT(Received(758), ElementsAre(Hex("F6020000 02000000 CC7D0300 3D000000")));
    Deliver(Hex("F7020000 00000000"));
    EXPECT_EQ(Heard(), "PARTNERFRAME_ADDPARTNER|nil;CHAT_MSG_SYSTEM|added;");
    EXPECT_EQ(Call("PartnerFrame_GetPartnerCount(2)"), "1");
    EXPECT_EQ(Call("select(2, PartnerFrame_GetPartnerInfo(2, 1))"), "228812 Sprite 7 0 0 0");
    Deliver(Hex("F7020000 00000000"));
    EXPECT_EQ(CUI_PartnerFrame::GetCount(2), 1) << "a repeated answer appends nothing";
    EXPECT_EQ(CUI_PartnerFrame::GetCount(1), 0);
}

// Numbers beyond the int's range, NaN and nil name no place: every function answers as for a place outside its list,
// and none reduces the lowest int by one.
TEST_F(PartnerAndTitlesTest, HostileNumbersNameNoPlace)
{
    Link();
    Store().PartnerCount1 = 1;
    Store().Partners1[0] = kMount;
    for (const char* number : {"-2147483648", "-2147483649", "2147483648", "-1e300", "1e300", "0/0", "nil"}) {
        const std::string n = number;
        EXPECT_EQ(Call("PartnerFrame_GetPartnerInfo(1, " + n + ")"), " -1  -1 -1 -1 -1") << n;
        EXPECT_EQ(Call("PartnerFrame_GetPartnerBuff(2, " + n + ")"), "") << n;
        EXPECT_EQ(Call("PartnerFrame_CanAddToPartner(" + n + ")"), "false") << n;
        EXPECT_EQ(Call("PartnerFrame_GetPartnerCount(" + n + ")"), "0") << n;
        Call("PartnerFrame_AddPartner(" + n + ")");
        Call("PartnerFrame_CallPartner(1, " + n + ")");
        Call("PartnerFrame_RemovePartner(1, " + n + ")");
    }
    EXPECT_EQ(Store().PartnerCount1, 1);
    EXPECT_THAT(Received(758), IsEmpty());
}

TEST_F(PartnerAndTitlesTest, ARefusedAddNamesItsReasonAndLeavesNothingToAppend)
{
    Link();
    BagItem(kBag) = MakeItem(kMount, 1, 0x66);
    const std::pair<const char*, const char*> answers[] = {{"F7020000 02000000", "already kept"},
                                                           {"F7020000 07000000", "UNKNOWN"}};
    for (const auto& [packet, text] : answers) {
        Call("PartnerFrame_AddPartner(61)");
        Deliver(Hex(packet));
        EXPECT_EQ(Heard(), std::string("PARTNERFRAME_ERROR|") + text + ";CHAT_MSG_SYSTEM|" + text + ";");
    }
    EXPECT_THAT(Received(758), SizeIs(2));
    Deliver(Hex("F7020000 00000000"));
    EXPECT_EQ(CUI_PartnerFrame::GetCount(1), 0) << "the refused add was forgotten";
}

TEST_F(PartnerAndTitlesTest, TheListsHoldAHundredWhateverCountTheRoleDataGives)
{
    Link();
    Store().PartnerCount1 = 100;
    std::fill(std::begin(Store().Partners1), std::end(Store().Partners1), kMount);
    BagItem(kBag) = MakeItem(kMount, 1, 0x63);
    Call("PartnerFrame_AddPartner(61)");
    Deliver(Hex("F7020000 00000000"));
    EXPECT_EQ(Store().PartnerCount1, 100) << "a 101st entry is not stored";

    Store().PartnerCount1 = 200;
    EXPECT_EQ(Call("PartnerFrame_GetPartnerCount(1)"), "100");
    EXPECT_EQ(Call("PartnerFrame_GetPartnerInfo(1, 150)"), " -1  -1 -1 -1 -1");
    CUI_PartnerFrame::RemovePartnerEntry(1, 150);
    CUI_PartnerFrame::RemovePartnerEntry(1, 99);
    EXPECT_EQ(Store().PartnerCount1, 99);
    EXPECT_EQ(Store().PartnerCount2, 0) << "the list after the first is untouched";
    Store().PartnerCount1 = -5;
    EXPECT_EQ(Call("PartnerFrame_GetPartnerCount(1)"), "0");
}

TEST_F(PartnerAndTitlesTest, PartnersAreCalledAndTakenBackByTheirOwnPackets)
{
    Link();
    Store().PartnerCount1 = 3;
    Store().Partners1[0] = kMount;
    Store().Partners1[1] = kSprite;
    Store().Partners1[2] = kStone;
    EXPECT_EQ(Call("PartnerFrame_GetPartnerBuff(1, 1)"), "");
    EXPECT_EQ(Call("select(4, PartnerFrame_GetPartnerInfo(1, 1))"), "-1 -1 -1 -1");
    Call("PartnerFrame_CallPartner(1, 2)");
    Call("PartnerFrame_CallPartner(1, 4)");
    EXPECT_THAT(Received(760), ElementsAre(Hex("F8020000 01000000 01000000")));

    Call("PartnerFrame_RemovePartner(1, 1)");
    EXPECT_THAT(Received(768), ElementsAre(Hex("00030000 01000000 00000000 3C000000")));
    Deliver(Hex("01030000 00000000"));
    EXPECT_EQ(Heard(), "PARTNERFRAME_REMOVEPARTNER|nil;CHAT_MSG_SYSTEM|taken back;");
    EXPECT_EQ(Store().PartnerCount1, 2);
    EXPECT_EQ(Store().Partners1[0], kSprite);
    EXPECT_EQ(Store().Partners1[1], kStone);

    for (int slot = 0; slot < 240; ++slot)
        BagItem(slot) = MakeItem(kStone, 1, 0x100 + slot);
    Call("PartnerFrame_RemovePartner(1, 1)");
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|bag full;");
    EXPECT_THAT(Received(768), SizeIs(1));
}

// The partner window asks for a pet's place in the collection, counted from 0, and the pet module's answer returns
// to it: an addition raises its event and says so, a refusal only says so.
TEST_F(PartnerAndTitlesTest, APetJoinsTheCollectionByItsPlaceAndTheAnswerSaysWhetherItDid)
{
    static const bool made = NetCli_CultivatePetChild::Init();
    (void)made;
    Link();
    Call("PartnerFrame_AddPetCollection(3)");
    EXPECT_THAT(Received(2621), ElementsAre(Hex("3D0A0000 02000000")));
    Heard();
    Deliver(Hex("3E0A0000 01"));
    EXPECT_EQ(Heard(), std::string("PARTNERFRAME_ADDPETCOLLECTION|nil;CHAT_MSG_SYSTEM|") +
                           GameData().GetString("PARTNERFRAME_STR_ADDPETCOLLECTIONOK") + ";");
    Deliver(Hex("3E0A0000 00"));
    EXPECT_EQ(Heard(),
              std::string("CHAT_MSG_SYSTEM|") + GameData().GetString("PARTNERFRAME_STR_ADDPETCOLLECTIONFAIL") + ";");
}

TEST_F(PartnerAndTitlesTest, AncillaryTitlesAreWornOncePerTypeSlotAndTakenOffOnlyFromTheFour)
{
    Link();
    Store().AbilityTitles[0] = kBraveTitle;
    titles->Open();
    Call("SetATF_Title(530010)");
    EXPECT_EQ(Heard(), "ATF_Titlt_REPEAT|nil;");
    Call("SetATF_Title(530012)");
    Call("SetATF_Title(539999)");
    Call("SetATF_Title(530011)");
    for (const char* slot : {"0", "5", "-1", "2147483648"})
        Call(std::string("Remove_AncillaryTitle(") + slot + ")");
    Call("Remove_AncillaryTitle(1)");
    EXPECT_THAT(Received(994), ElementsAre(Hex("E2030000 02000000 5B160800"), Hex("E2030000 00000000 00000000")));
    EXPECT_EQ(Call("select(2, GetATF_Title(1))"), "Brave 0");
    EXPECT_EQ(Call("GetATF_Title(2)"), " ? ? ? 0");
}

TEST_F(PartnerAndTitlesTest, FameSpendsOnlyFromAHundredAndTheLevelNamesTheExperienceNeeded)
{
    Link();
    Store().AbilityTitlePercent = 99.0f;
    Call("ATF_FameButton_OnClick()");
    Store().AbilityTitlePercent = 100.0f;
    Call("ATF_FameButton_OnClick()");
    EXPECT_EQ(Heard(), "ATF_Fame_UPDATE|nil;");
    EXPECT_THAT(Received(876), ElementsAre(Hex("6C030000 09000000 00000000")));
    Store().Value66 = 3;
    Store().Value67 = 450;
    EXPECT_EQ(Call("GetAncillaryTitleInfo()"), "3 450 100 900");
    Store().Value66 = 9;
    EXPECT_EQ(Call("GetAncillaryTitleInfo()"), "9 450 100 450");
}

TEST_F(PartnerAndTitlesTest, NineTitleItemsAreListedAndAUsedUpSelectionLetsGoOfItsPlace)
{
    Link();
    for (int i = 0; i < 12; ++i)
        BagItem(kBag + 2 * i) = MakeItem(kTitleScroll, 1, 0x200 + i);
    Call("UpdateATF_UseItem()");
    EXPECT_EQ(titles->GetUseItemPos(9), kBag + 16);
    EXPECT_EQ(Call("GetATF_UseInfo(10)"), "");
    Call("AddATF_UseItem(2)");
    EXPECT_EQ(titles->GetUseItemPos(0), kBag + 2);
    EXPECT_EQ(BagItem(kBag + 2).PendingMark, CItemClipboard::kLockHeld);
    for (const std::int32_t entry : {-1, 10, -2147483647})
        titles->UseSelectedItem(entry);
    Call("OkayATF_UseItem(0)");
    EXPECT_THAT(Received(996), ElementsAre(Hex("E4030000 00000000 3E000000")));

    BagItem(kBag + 2).Count = 0;
    Call("UpdateATF_UseItem()");
    EXPECT_EQ(titles->GetUseItemId(0), -1);
    EXPECT_EQ(titles->GetUseItemPos(0), -1);
    EXPECT_EQ(BagItem(kBag + 2).PendingMark, 0);
}

TEST_F(PartnerAndTitlesTest, TheServerNamesChangedTitlesAndTheOutcomeOfATitleItem)
{
    Link();
    titles->Open();
    EXPECT_EQ(Call("ATF_IsTitleVisible()"), "false");
    Store().AbilityTitles[2] = kTraderTitle;
    Deliver(Hex("E3030000 00"));
    EXPECT_EQ(Call("GetATF_Title(3)"), " ? ? ? 0") << "an unchanged notice reloads nothing";
    Deliver(Hex("E3030000 01"));
    EXPECT_EQ(Heard(), "ATF_UPDATE|nil;");
    EXPECT_EQ(Call("select(2, GetATF_Title(3))"), "Trader 0");
    EXPECT_EQ(Call("ATF_IsTitleVisible()"), "true");

    const std::pair<const char*, const char*> results[] = {
        {"E5030000 01000000", "EM_NewTitleSysUseItemResult_ItemNotFind|nil;"},
        {"E5030000 02000000", "EM_NewTitleSysUseItemResult_NoEffect|nil;"},
        {"E5030000 03000000", ""},
        {"E5030000 00000000", "ATF_USE_ITEMFRAME_UPDATE|nil;EM_NewTitleSysUseItemResult_OK|nil;"}};
    for (const auto& [packet, heard] : results) {
        Deliver(Hex(packet));
        EXPECT_EQ(Heard(), heard) << packet;
    }

    // A title item dropped on the panel is held there, locked in the bag, until it is let go.
    CItemClipboard& cursor = *CItemClipboard::GetInstance();
    BagItem(kBag) = MakeItem(kTitleScroll, 3, 0x300);
    cursor.PickupBagItem(kTitleScroll, kBag);
    Call("AddATF_UseItem(-1)");
    EXPECT_EQ(cursor.GetKind(), CursorKind::Empty);
    EXPECT_EQ(titles->GetUseItemPos(0), kBag);
    EXPECT_EQ(titles->GetUseItemCount(0), 3);
    EXPECT_EQ(BagItem(kBag).PendingMark, CItemClipboard::kLockHeld);
    Call("ClearATF_UseItem()");
    EXPECT_EQ(titles->GetUseItemPos(0), -1);
    EXPECT_EQ(BagItem(kBag).PendingMark, 0);
}

TEST_F(PartnerAndTitlesTest, DressingThroughListsThatNameThemselvesStopsAtTheDepthLimit)
{
    CUiLayout* widget = manager->GetWorldUi()->CreateObject(UiKind::Model, "DressModel");
    ASSERT_NE(widget, nullptr);
    auto* model = static_cast<CUiModel*>(widget);
    for (const std::int32_t id : {kLoopPackage, kLoopRecipe})
        EXPECT_EQ(DressModelWithItem(model, GameData().GetObj(id), nullptr, false), DressResult::NotApplicable) << id;
    EXPECT_EQ(Call("DressModel:SetItemLink('not a link')"), "");
    EXPECT_EQ(Call("DressModel:TakeOffAll()"), "");
    EXPECT_EQ(Call("DressModel:SetModel(539999)"), "");
    EXPECT_EQ(Call("DressModel:SetUnit('nobody', true, false)"), "") << "a token that finds no unit changes nothing";
    EXPECT_THAT(Call("DressModel:SetUnit(nil)"), testing::StartsWith("error:"));
    EXPECT_THAT(Call("Listener.SetItemLink(Listener, 'x')"), testing::StartsWith("error:")) << "a frame is no model";
}

TEST_F(PartnerAndTitlesTest, DressingFollowsRecipesAndListsFourLevelsDownAndNamesItsResult)
{
    auto* model = static_cast<CUiModel*>(manager->GetWorldUi()->CreateObject(UiKind::Model, "NestModel"));
    ASSERT_NE(model, nullptr);
    // The view has no body, so the helmet, once reached, answers that there is no paperdoll to dress.
    const std::pair<std::int32_t, DressResult> cases[] = {
        {kHelm, DressResult::NoPaperdoll},      {kHelmRecipe, DressResult::NoPaperdoll},
        {kNest[4], DressResult::NoPaperdoll},   {kNest[1], DressResult::NoPaperdoll},
        {kNest[0], DressResult::NotApplicable}, {kLantern, DressResult::ReplacedModel},
        {kStone, DressResult::NotApplicable},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(DressModelWithItem(model, GameData().GetObj(id), nullptr, false), expected) << id;

    const std::pair<std::int32_t, const char*> words[] = {
        {kHelm, "NoPaperdoll"}, {kLantern, "Success_Not_Player"}, {kStone, "Fail"}, {kNest[0], "Fail"}};
    for (const auto& [id, word] : words) {
        std::string link;
        ASSERT_TRUE(BuildItemIdLink(id, link)) << id;
        EXPECT_EQ(Call("NestModel:SetItemLink([==[" + link + "]==])"), word) << link;
    }
}

TEST_F(PartnerAndTitlesTest, AnItemThatIsNoPartnerLeavesTheCursorEmpty)
{
    BagItem(kBag) = MakeItem(kStone, 1, 0x64);
    BagItem(kBag + 1) = MakeItem(kMount, 1, 0x65);
    CItemClipboard& cursor = *CItemClipboard::GetInstance();
    cursor.PickupBagItem(kMount, kBag + 1);
    EXPECT_EQ(Call("PartnerFrame_CanAddToPartner(62)"), "true");
    EXPECT_EQ(cursor.GetKind(), CursorKind::Bag);
    EXPECT_EQ(Call("PartnerFrame_CanAddToPartner(61), PartnerFrame_CanAddToPartner(241)"), "false false");
    EXPECT_EQ(cursor.GetKind(), CursorKind::Empty);
}
