#include "TradeFixture.h"

#include "game/packets/items/Item.h"
#include "game/packets/world/Other.h"
#include "game/windows/character/CardBook.h"
#include "game/windows/character/PetBook.h"
#include "game/windows/character/PhantomFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/DisplayTexts.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"
#include "support/Hex.h"
#include "support/session/LoopbackTest.h"
#include "ui/widgets/Model.h"

#include <gmock/gmock.h>

#include <cstring>

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kPhantom = 250000;
constexpr std::int32_t kOtherPhantom = 250001;
constexpr std::int32_t kHiddenPhantom = 250002;
/// A phantom record whose index, 50, has no entry.
constexpr std::int32_t kPhantomPastTheFifty = 250050;
constexpr std::int32_t kComboSkill = 510700;
constexpr std::int32_t kStrike = 510601;
constexpr std::int32_t kStrikeImage = 300601;
constexpr std::int32_t kFireball = 495100;
constexpr std::int32_t kWolf = 101600;
constexpr std::int32_t kVillager = 101601;
constexpr std::int32_t kAbility = 510600;
constexpr std::int32_t kPetShown = 101602;
constexpr std::int32_t kWolfImage = 300600;

sample::GameDataSet CollectionData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    for (const std::int32_t id : {kPhantom, kOtherPhantom, kHiddenPhantom, kPhantomPastTheFifty}) {
        GameObjDbStructEx& phantom = data.Add(ObjectKind::Phantom, id, "Shade");
        phantom.Phantom.Release = ByteBool{id != kHiddenPhantom};
        phantom.Phantom.LevelUpType = 0;
        phantom.Phantom.RankUpMaterial = 7;
        phantom.Phantom.Ability.EqType[0] = 2;
        phantom.Phantom.Ability.EqTypeValue[0] = 10;
        phantom.Phantom.Ability.EqType[1] = 230;
    }
    data.AddRow(TableId::AbilityParameter, AbilityParameterRow{2, 0.5f});
    data.AddRow(TableId::PhantomRank, PhantomRankRow{1, 20, 300});
    data.AddRow(TableId::PhantomRank, PhantomRankRow{2, 40, 900});
    data.AddRow(TableId::PhantomLevel, PhantomLevelRow{1, 1, {0, 5, 0, 2}});
    data.AddRow(TableId::PhantomPair, PlainRow<12>{kOtherPhantom, kPhantom, kComboSkill});
    // The phantom factors 2 and 0.5 of a level 5 role, in the table's fifth row.
    LevelRow level{};
    level.ExpRate = 1;
    level.column16 = 2.0f;
    level.column20 = 0.5f;
    data.SetRow(TableId::Level, 4, level);
    data.SetString("SYS_PHANTOM_SUMMON_OK", "Summoned");
    data.SetString("SYS_PHANTOM_RANK_UP_FAIL", "No rank");
    data.SetString("SYS_PHANTOM_RANK_UP_OK", "Ranked");
    data.SetString("SYS_PHANTOM_LEVEL_UP_FAIL", "No level");
    data.SetString("SYS_PHANTOM_EQUIP_OK", "Equipped");
    data.RemoveString("SYS_PHANTOM_EQUIP_FAIL");
    data.SetString("SYS_GOODEVIL_HERO", "You are a hero.");
    data.SetString("SYS_GOODEVIL_DEMON", "You are a demon.");
    data.SetString("SYS_DEAD_DROP_ITEM", "You lost %s.");
    data.SetString("SYS_COMBAT_FEEBLE_TIME", "You feel feeble.");

    GameObjDbStructEx& wolf = data.Add(ObjectKind::NPC, kWolf, "Grey Wolf");
    wolf.NPC.Race = 0;
    wolf.NPC.Level = 4;
    wolf.ImageID = kWolfImage;
    data.Add(ObjectKind::Image, kWolfImage);
    data.SetText(kWolf, "note", "Hunts in packs");
    data.Add(ObjectKind::NPC, kVillager, "Villager").NPC.Race = 3;
    data.Add(ObjectKind::MagicCollect, kStrike, "Strike").ImageID = kStrikeImage;
    data.Add(ObjectKind::Image, kStrikeImage).Image.ActField.Assign("icons\\Strike");
    data.Add(ObjectKind::Magic, kFireball, "Fireball");
    GameObjDbStructEx& ability = data.Add(ObjectKind::AddPower, kAbility, "Wolf power");
    ability.AddPower.Ability.EqType[0] = 2;
    ability.AddPower.Ability.EqTypeValue[0] = 5;
    struct Card {
        std::int32_t id;
        std::int32_t monster;
        std::int32_t rare;
        std::int32_t order;
    };
    for (const Card& card : {Card{770013, kWolf, 3, 1}, Card{770010, kWolf, 3, 1}, Card{770011, kWolf, 5, 0},
                             Card{770012, kVillager, 2, 0}, Card{770014, 999999, 2, 0}, Card{772050, kWolf, 1, 0}}) {
        GameObjDbStructEx& record = data.AddItem(ItemCategory::Card, card.id, "Card");
        record.Item.CardOrgObjID = card.monster;
        record.Rare = card.rare;
        record.Item.CardPriorityID = card.order;
        record.Item.CardAddpower = kAbility;
    }
    // A record in the card range that is no card.
    data.AddItem(ItemCategory::Item, 770015, "Lantern").Item.CardOrgObjID = kWolf;
    data.Add(ObjectKind::NPC, kPetShown, "Fox");
    data.SetRow(TableId::PetBook, 0, PlainRow<8>{0, kPetShown});
    data.SetRow(TableId::PetBook, 1, PlainRow<8>{1, kWolf});
    return data;
}

/// The key item's bit in the key-item set, which starts at 540000.
constexpr int PhantomKeyItemBit()
{
    return CPhantomFrame::kKeyItem - 540000;
}

class CollectionWindowsTest : public TradeFixture {
protected:
    CollectionWindowsTest()
        : TradeFixture(
              {&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CChatFrame>,
               &MakeInterfaceWindow<CPhantomFrame>, &MakeInterfaceWindow<CUI_CardBook>,
               &MakeInterfaceWindow<CUI_PetBook>},
              "UPDATE_PHANTOM_FRAME UPDATE_PHANTOM_BAG_FRAME CARDBOOKFRAME_UPDATE WARNING_MESSAGE SYSTEM_MESSAGE "
              "CHAT_MSG_SYSTEM CHAT_MSG_COMBAT CHAT_MSG_SYSTEM_GET",
              CollectionData())
    {
        static const bool made = NetCli_OtherChild::Init();
        (void)made;
        phantoms = CPhantomFrame::GetInstance();
        cards = CUI_CardBook::GetInstance();
    }

    static PlayerStore& Store() { return CNetGlobal::GetPlayerRole().Store(); }

    /// The world interface again, now with the tab and the two views.
    void ReloadWithWidgets()
    {
        AddInterfaceFile("worldxml.toc", "Listener.xml\nBooks.xml\n");
        AddInterfaceFile("Books.xml", R"(<Ui><Frame name="PhantomTab"/>
<Model name="CardBookFrameCardImage"/><Model name="PetBookFramePetImage"/></Ui>)");
        manager->LeaveWorld();
        LoadWorldInterface(*manager);
        lua = manager->GetLuaState();
        Heard();
    }

    CPhantomFrame* phantoms = nullptr;
    CUI_CardBook* cards = nullptr;
};

TEST_F(CollectionWindowsTest, PhantomIndexesOutsideTheFiftyReadNothing)
{
    Store().Phantoms[0].values[PhantomRecord::kLevel] = 3;
    Store().Phantoms[0].values[PhantomRecord::kRank] = 2;
    EXPECT_EQ(Call("GetPhantomLevel(250000), GetPhantomRank(250000)"), "3 2");
    for (const char* id : {"250050", "-1", "-1050", "-250000", "1e300"})
        EXPECT_EQ(Call(std::string("GetPhantomRank(") + id + "), GetPhantomLevel(" + id + ")"), "0 0") << id;
    EXPECT_EQ(Call("GetPhantomMaxLevel(250000), GetPhantomRankUpCost(250000)"), "40 2000");
    Store().Phantoms[0].values[PhantomRecord::kRank] = 3;
    EXPECT_EQ(Call("GetPhantomMaxLevel(250000), GetPhantomRankUpCost(250000)"), "60 0") << "no rank after the third";
    Store().Phantoms[0].values[PhantomRecord::kRank] = 2;
    EXPECT_EQ(Call("GetPhantomRankUpMaterial(250000), GetPhantomRankUpMaterial(200000)"), "7 0");
    EXPECT_EQ(Call("GetPhantomRankUpMaterial(250050), GetPhantomImage(250050), GetPhantomAbility(250050, 1)"), "0  0 ")
        << "a phantom record past the fifty is read as none";

    for (const std::int32_t id : {-1, -1050, 250050, INT32_MIN}) {
        auto record = NewPacket<PG_Other_LtoC_PhantomRecord>();
        record.phantomId = id;
        record.record.values[0] = 99;
        DeliverRecord(record);
    }
    for (const PhantomRecord& kept : Store().Phantoms)
        EXPECT_NE(kept.values[0], 99);
    EXPECT_EQ(Store().PhantomPair[0], 0) << "the record after the fifty is untouched";
}

TEST_F(CollectionWindowsTest, AbilitiesListsAndMaterialsFollowThePhantomTables)
{
    // Level 0 and rank 0 count as 1: 1 x 10 x F1 x (F2 x 1 + 1) x 0.5 with the unlevelled role's factors 1 and 0.
    EXPECT_EQ(Call("GetPhantomAbility(250000, 1)"), "5 " + FormatWearEqTypeText(2, 5.0f));
    EXPECT_EQ(Call("GetPhantomAbility(250000, 2)"), "0 ") << "attribute types stop at 229";
    EXPECT_EQ(Call("GetPhantomAbility(250000, 11)"), "0 ");
    EXPECT_EQ(Call("(function() local t = GetAllPhantom() return #t, t[1], t[2] end)()"), "2 250000 250001");
    Store().Phantoms[0].values[PhantomRecord::kLevel] = 0;
    EXPECT_EQ(Call("(function() local t = GetPhantomLevelUpMaterial(250000) return #t, t[1], t[2] end)()"), "2 5 2");
    EXPECT_EQ(Call("#GetPhantomLevelUpMaterial(-1)"), "0");
}

TEST_F(CollectionWindowsTest, EquippingKeepsTheOtherSlotAndAnAnswerSpeaksByItsKey)
{
    Link();
    Store().PhantomPair[0] = kPhantom;
    Store().PhantomPair[1] = kOtherPhantom;
    Call("PhantomEquip(3, 250002)");
    ASSERT_THAT(Received(4221), SizeIs(1));
    EXPECT_EQ(Received(4221)[0], Hex("7D 10 00 00 90 D0 03 00 91 D0 03 00")) << "slot 3 changes neither";
    Call("PhantomEquip(2, 250002)");
    EXPECT_EQ(Received(4221)[1], Hex("7D 10 00 00 90 D0 03 00 92 D0 03 00"));

    phantoms->OnEquip(false);
    EXPECT_THAT(Heard(), HasSubstr("SYS_PHANTOM_EQUIP_FAIL")) << "a missing text shows its key";
    phantoms->OnEquip(true);
    EXPECT_THAT(Heard(), HasSubstr("UPDATE_PHANTOM_FRAME|nil;UPDATE_PHANTOM_BAG_FRAME"));
}

TEST_F(CollectionWindowsTest, AnAbilityGrowsWithLevelRankAndTheRolesFactorsAndThePairNamesItsCombo)
{
    // 2 x 10 x F1 2 x (F2 0.5 x 3 + 1) x 0.5 = 50.
    CNetGlobal::GetPlayerRole().Attr().Values.Level = 5;
    Store().Phantoms[1].values[PhantomRecord::kLevel] = 2;
    Store().Phantoms[1].values[PhantomRecord::kRank] = 3;
    EXPECT_EQ(Call("GetPhantomAbility(250001, 1)"), "50 " + FormatWearEqTypeText(2, 50.0f));
    Store().Phantoms[1].values[PhantomRecord::kRank] = 1;
    EXPECT_EQ(Call("(GetPhantomAbility(250001, 1))"), "30");

    Store().PhantomPair[0] = kPhantom;
    Store().PhantomPair[1] = kOtherPhantom;
    EXPECT_EQ(Call("GetPhantomComboSkill()"), "510700") << "the table's pair is kept smaller id first";
    Store().PhantomPair[1] = kHiddenPhantom;
    EXPECT_EQ(Call("GetPhantomComboSkill()"), "0");
}

// Rank up is mode 0 and summon mode 1 of one request; the answers speak by their kind, a success in the chat.
TEST_F(CollectionWindowsTest, RankLevelAndSummonRequestsAndTheirAnswers)
{
    Link();
    Call("PhantomRankUp(250000)");
    Call("PhantomSummon(250001)");
    EXPECT_THAT(Received(4217),
                testing::ElementsAre(Hex("79100000 90D00300 00000000"), Hex("79100000 91D00300 01000000")));
    Call("PhantomLevelUp(250001)");
    EXPECT_THAT(Received(4219), testing::ElementsAre(Hex("7B100000 91D00300")));

    Heard();
    const std::string updates = "UPDATE_PHANTOM_FRAME|nil;UPDATE_PHANTOM_BAG_FRAME|nil;";
    Deliver(Hex("7A100000 01 01"));
    EXPECT_THAT(Heard(), testing::EndsWith("|Summoned;" + updates)) << "a success goes to the chat";
    Deliver(Hex("7A100000 00 00"));
    EXPECT_THAT(Heard(), testing::StartsWith("WARNING_MESSAGE|No rank;UPDATE_PHANTOM_FRAME"));
    Deliver(Hex("7A100000 02 01"));
    EXPECT_THAT(Heard(), testing::EndsWith("|Ranked;" + updates)) << "every kind but 1 is a rank up";
    Deliver(Hex("7C100000 00"));
    EXPECT_THAT(Heard(), testing::StartsWith("WARNING_MESSAGE|No level;UPDATE_PHANTOM_FRAME"))
        << "the message first, then both updates";
}

// The general look-ups that the phantom scripts use, and a skill collection put on the cursor.
TEST_F(CollectionWindowsTest, ObjectLookUpsAndASkillCollectionOnTheCursor)
{
    EXPECT_EQ(Call("GetObjName(101600)"), "Grey Wolf");
    EXPECT_EQ(Call("GetObjName(999)"), "");
    EXPECT_EQ(Call("GetObjImage(510601), GetObjImage(101601)"), "icons\\Strike ");
    EXPECT_EQ(Call("GetObjShortNote(999)"), "");
    EXPECT_EQ(Call("IsMagicBase(495100), IsMagicBase(510601)"), "true false");
    EXPECT_EQ(Call("GetItemQuality(101600)"), "0") << "no item";

    BagItem(60) = MakeItem(770010, 2, 700);
    BagItem(61) = MakeItem(770010, 3, 702);
    BagItem(61).PendingMark = -1;
    EXPECT_EQ(Call("GetBodyItemCount(770010)"), "2") << "a locked item is not counted";

    CItemClipboard* cursor = CItemClipboard::GetInstance();
    Call("PasteMagicCollectToClipboard(101600)");
    EXPECT_TRUE(cursor->IsEmpty()) << "no skill collection";
    Call("PasteMagicCollectToClipboard(510601)");
    EXPECT_EQ(cursor->GetKind(), CursorKind::Skill);
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    EXPECT_EQ(held.id, kStrike);
    EXPECT_EQ(cursor->GetIconFile(), "icons\\Strike");
    cursor->PickupSkill(kFireball);
    Call("PasteMagicCollectToClipboard(510601)");
    cursor->GetItemInfo(held);
    EXPECT_EQ(held.id, kFireball) << "a held cursor keeps what it holds";
    cursor->Clear();
}

TEST_F(CollectionWindowsTest, TheTabFollowsTheOpenFlagAndGoesWithTheWorldInterface)
{
    ReloadWithWidgets();
    Call("SetPhantomTab(PhantomTab)");
    CUiLayout* tab = phantoms->GetTab();
    ASSERT_NE(tab, nullptr);
    phantoms->Update(0.1f);
    EXPECT_FALSE(tab->IsVisible()) << "without the key item the system is closed";
    CNetGlobal::GetPlayerRole().Base().KeyItems.SetFlag(PhantomKeyItemBit(), true);
    phantoms->Update(0.1f);
    EXPECT_TRUE(tab->IsVisible()) << "the key item opens it";
    CNetGlobal::GetPlayerRole().Base().KeyItems.SetFlag(PhantomKeyItemBit(), false);
    phantoms->Update(0.1f);
    EXPECT_FALSE(tab->IsVisible());
    DeliverRecord(NewPacket<PG_Other_LtoC_PhantomRefresh>());
    phantoms->Update(0.1f);
    EXPECT_TRUE(tab->IsVisible());

    manager->LeaveWorld();
    EXPECT_EQ(phantoms->GetTab(), nullptr);
    phantoms->Update(0.1f);
    LoadWorldInterface(*manager);
    phantoms->Update(0.1f);
    EXPECT_TRUE(phantoms->IsSystemOpen());
}

TEST_F(CollectionWindowsTest, CardsAreListedByFamilyAndOrderedByRarityOrderingAndId)
{
    Call("LuaFunc_InitCardInfo()");
    EXPECT_THAT(*cards->GetFamily(0), testing::ElementsAre(770011, 770010, 770013, 772050));
    EXPECT_THAT(*cards->GetFamily(3), testing::ElementsAre(770012));
    EXPECT_EQ(Call("LuaFunc_GetCardMaxCount(16)"), "");
    EXPECT_EQ(Call("LuaFunc_GetCardMaxCount(0), LuaFunc_GetCardCount(0)"), "4 0");

    CNetGlobal::GetPlayerRole().AddCard(770010);
    CNetGlobal::GetPlayerRole().AddCard(772050);
    EXPECT_EQ(Call("LuaFunc_GetCardCount(0)"), "1") << "a card past the 2048 bits is never collected";
    const std::string ability = FormatWearEqTypeText(2, 5.0f) + " ";
    ASSERT_NE(ability, " ");
    EXPECT_EQ(Call("LuaFunc_GetCardInfo(0, 1)"), "770010 1 Grey Wolf Hunts in packs 0 1 5 " + ability);
    EXPECT_EQ(Call("LuaFunc_GetCardInfo(0, 0)"), "770011 0 ? ? ? ? ? ? ? ? Hunts in packs 0 2 5 " + ability);
    EXPECT_EQ(Call("LuaFunc_GetCardInfo(0, 4)"), "");
}

TEST_F(CollectionWindowsTest, ACardGainedOrLostUpdatesTheBookAndATakeOutNamesTheCard)
{
    // The item module, whose answers set the card bits, for this test alone.
    struct ItemModule {
        ItemModule() { NetCli_ItemChild::Init(); }
        ~ItemModule() { NetCli_Item::_Release(); }
    } const module;
    Call("LuaFunc_InitCardInfo()");
    Heard();
    // 388 = 0x184: card 770010 = 0xBBFDA, 1 when it was added.
    Deliver(Hex("84010000 DABF0B00 01"));
    EXPECT_EQ(Call("LuaFunc_GetCardCount(0)"), "1");
    EXPECT_THAT(Heard(), HasSubstr("CARDBOOKFRAME_UPDATE"));
    Deliver(Hex("84010000 DABF0B00 00"));
    EXPECT_EQ(Call("LuaFunc_GetCardCount(0)"), "0");
    EXPECT_THAT(Heard(), HasSubstr("CARDBOOKFRAME_UPDATE"));

    Link();
    Call("LuaFunc_TakeOutCard(770010)");
    // 389 = 0x185.
    EXPECT_EQ(Received(389), std::vector<ByteBuffer>{Hex("85010000 DABF0B00")});
    EXPECT_EQ(Call("LuaFunc_GetString('SYS_INSPECT_FAILED')"), GameData().GetString("SYS_INSPECT_FAILED"));
}

TEST_F(CollectionWindowsTest, GoodAndEvilSpeaksOnlyToThePlayerAndDeathSpeaksInTheChat)
{
    game.SetPlayerGItemID(player.GetId());
    Heard();
    // 889 = 0x379: the player (0x10001), 10.0, level 4.
    Deliver(Hex("79030000 01000100 00002041 04000000"));
    EXPECT_EQ(Heard(), "SYSTEM_MESSAGE|You are a hero.;");
    EXPECT_EQ(player.GetGoodEvil(), 4);
    Deliver(Hex("79030000 01000100 00002041 04000000"));
    EXPECT_EQ(Heard(), "") << "the same level again says nothing";
    // The other player (0x10003) at -4 changes that sprite alone, and says nothing.
    Deliver(Hex("79030000 03000100 00000000 FCFFFFFF"));
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(other.GetGoodEvil(), -4);
    EXPECT_EQ(player.GetGoodEvil(), 4);
    Deliver(Hex("79030000 01000100 00000000 09000000"));
    EXPECT_EQ(Heard(), "SYSTEM_MESSAGE|;") << "a level without a text shows the empty one";

    // 901 = 0x385: only 0 begins the feeble time.
    Deliver(Hex("85030000 01000000"));
    EXPECT_EQ(Heard(), "");
    Deliver(Hex("85030000 00000000"));
    EXPECT_EQ(Heard(), "CHAT_MSG_COMBAT|You feel feeble.;");

    // 900 = 0x384: the short sword, count 1 at 20; the line carries the item's link.
    ByteBuffer dropped = Layout(72, {{0, "84030000"}, {20, "01000000"}});
    const std::int32_t sword = sample::id::kShortSword;
    std::memcpy(dropped.data() + 4, &sword, sizeof sword);
    Deliver(dropped);
    const std::string line = Heard();
    EXPECT_THAT(line, testing::StartsWith("CHAT_MSG_SYSTEM_GET|You lost "));
    EXPECT_THAT(line, HasSubstr(GetDisplayName(GameData().GetObj(sword))));
}

TEST_F(CollectionWindowsTest, TheViewsAreForgottenWithTheWorldInterface)
{
    Call("LuaFunc_ShowCardImage(770010)");
    EXPECT_EQ(cards->GetView(), nullptr) << "before the lists are built there is no view";
    ReloadWithWidgets();
    Call("LuaFunc_InitCardInfo()");
    Call("LuaFunc_InitPetBookInfo()");
    ASSERT_NE(cards->GetView(), nullptr);
    ASSERT_NE(CUI_PetBook::GetInstance()->GetView(), nullptr);
    Call("LuaFunc_ShowCardImage(770010)");
    EXPECT_EQ(cards->GetView()->GetTint(), 0x10101010u) << "an uncollected card is a silhouette";
    CNetGlobal::GetPlayerRole().AddCard(770010);
    Call("LuaFunc_ShowCardImage(770010)");
    EXPECT_EQ(cards->GetView()->GetTint(), 0xFFFFFFFFu);

    manager->LeaveWorld();
    EXPECT_EQ(cards->GetView(), nullptr);
    EXPECT_EQ(CUI_PetBook::GetInstance()->GetView(), nullptr);
    cards->ShowCardImage(770010);
    CUI_PetBook::GetInstance()->ShowPetBookImage(0);
    LoadWorldInterface(*manager);
}

TEST_F(CollectionWindowsTest, ThePetBookCountsOnlyTheBitsItHas)
{
    Store().PetBook.SetFlag(1);
    EXPECT_EQ(Call("LuaFunc_GetPetBookMaxCount(), LuaFunc_GetPetBookCount(0), LuaFunc_GetPetBookCount(16)"), "3 1");
    EXPECT_EQ(Call("LuaFunc_GetPetBookInfo(0, 0)"), "0 false ? ? ? ? ? ? ? ? 0");
    EXPECT_EQ(Call("LuaFunc_GetPetBookInfo(0, 1)"), "1 true Grey Wolf 4");
    EXPECT_EQ(Call("LuaFunc_GetPetBookInfo(0, 2)"), "2 false ? ? ? ? ? ? ? ? 1");
    EXPECT_EQ(Call("LuaFunc_GetPetBookInfo(0, 3)"), "");
}

} // namespace
