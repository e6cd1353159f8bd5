#include "TradeFixture.h"

#include "engine/actors/Actor.h"
#include "engine/actors/Mime.h"
#include "game/packets/character/CultivatePet.h"
#include "game/packets/world/Other.h"
#include "game/windows/character/PetFrame.h"
#include "game/windows/items/BagFrame.h"
#include "game/windows/items/ItemClipboard.h"
#include "game/windows/skills/CastingBarFrame.h"
#include "game/windows/social/ChatFrame.h"
#include "gamedata/database/ObjectDataClass.h"
#include "gamedata/database/TableRows.h"
#include "gamedata/role/RoleDataEx.h"
#include "support/Hex.h"
#include "support/Mutation.h"

#include <gmock/gmock.h>

#include <cstddef>
#include <cstring>
#include <functional>

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr std::int32_t kEgg = 201500;
constexpr std::int32_t kCreature = 101500;
constexpr std::int32_t kFood = 201501;
constexpr std::int32_t kTool = 201502;
constexpr std::int32_t kProduct = 201503;
constexpr std::int32_t kAxe = 201504;
constexpr std::int32_t kOreDrops = 201505;
constexpr std::int32_t kGem = 201506;
constexpr std::int32_t kHoe = 201507;
constexpr std::int32_t kSkillA = 495000;
constexpr std::int32_t kSkillB = 495001;
/// Only for pets of skill group 7, with every requirement.
constexpr std::int32_t kSkillC = 495002;
constexpr std::int32_t kSkillKey = 540123;

PetSkillRow SkillRow(std::int32_t skill, std::int32_t level, std::int32_t cost)
{
    PetSkillRow row{};
    row.SkillGroup = PetSkillRow::kAny;
    row.Property = PetSkillRow::kAny;
    row.PetLevel = 1;
    row.SkillID = skill;
    row.SkillLevel = level;
    row.PointCost = cost;
    return row;
}

sample::GameDataSet PetData()
{
    sample::GameDataSet data = sample::MakeSampleGameData();
    GameObjDbStructEx& egg = data.AddItem(ItemCategory::Item, kEgg, "Wolf Egg");
    egg.Item.ItemType = ItemKind::PetEgg;
    egg.Item.Pet_Str = 2;
    egg.Item.Pet_Sta = 3;
    egg.Item.Pet_Agi = 4;
    egg.Item.Pet_Int = 5;
    egg.Item.Pet_Mnd = 6;
    GameObjDbStructEx& cub = data.Add(ObjectKind::NPC, kCreature, "Cub");
    cub.NPC.Spells[0].SpellMagic = kSkillA;
    cub.NPC.Spells[2].SpellMagic = kSkillB;
    data.AddItem(ItemCategory::Item, kFood, "Pet Biscuit").Item.ItemType = ItemKind::PetFood;
    data.AddItem(ItemCategory::Item, kTool, "Pick");
    data.AddItem(ItemCategory::Item, kProduct, "Ore").Item.DropListPacket = kOreDrops;
    data.AddItem(ItemCategory::Item, kGem, "Gem");
    // What the ore may give: two gems or three ores.
    GameObjDbStructEx& drops = data.Add(ObjectKind::Treasure, kOreDrops, "Ore drops");
    drops.Treasure.Items[0] = {kGem, 2, 1};
    drops.Treasure.Items[1] = {kProduct, 3, 1};
    drops.Treasure.ItemCount = 2;
    data.AddItem(ItemCategory::Item, kAxe, "Axe");
    GameObjDbStructEx& bite = data.Add(ObjectKind::Magic, kSkillA, "Bite");
    bite.ImageID = sample::ImageIdOf(kSkillA);
    data.Add(ObjectKind::Image, bite.ImageID).Image.ActField.Assign("icons\\Bite");
    data.Add(ObjectKind::Magic, kSkillB, "Howl");
    PetCraftRow craft{};
    craft.Kind = 0;
    craft.Value = 7;
    craft.RequiredSkill = 1;
    craft.ToolID = kTool;
    craft.ProductID = kProduct;
    // The test's own craft and skill rows, without the sample's.
    data.ClearRows(TableId::PetCraft);
    data.ClearRows(TableId::PetSkill);
    data.SetRow(TableId::PetCraft, 0, craft);
    // A second row, of the second life skill, that only the axe allows.
    craft.Kind = 1;
    craft.Value = 9;
    craft.RequiredSkill = 3;
    craft.ToolID = kAxe;
    data.SetRow(TableId::PetCraft, 1, craft);
    // The hoe's rows: one of herbs with a product that has no record and no required value, one of a fourth kind.
    data.AddItem(ItemCategory::Item, kHoe, "Hoe");
    craft.ToolID = kHoe;
    craft.Kind = 2;
    craft.RequiredSkill = 0;
    craft.ProductID = 209999;
    data.SetRow(TableId::PetCraft, 2, craft);
    craft.Kind = 3;
    craft.ProductID = kGem;
    data.SetRow(TableId::PetCraft, 3, craft);
    data.SetRow(TableId::PetSkill, 0, SkillRow(kSkillA, 0, 1));
    data.SetRow(TableId::PetSkill, 1, SkillRow(kSkillA, 1, 2));
    data.SetRow(TableId::PetSkill, 2, SkillRow(kSkillB, 0, 5));
    PetSkillRow demanding = SkillRow(kSkillC, 0, 1);
    demanding.SkillGroup = 7;
    demanding.PetLevel = 5;
    demanding.KeyItemID = kSkillKey;
    demanding.STR = 11;
    demanding.STA = 12;
    demanding.INT = 13;
    demanding.MND = 14;
    demanding.AGI = 15;
    data.SetRow(TableId::PetSkill, 3, demanding);
    data.SetConstant("Pet_TriMergeTicket", kGem);
    data.SetString("SYS_PET_LEARN_SKILL_SUCCESS", "Learned %s");
    data.SetString("SYS_PET_LEARN_SKILL_FAILED", "Not learned");
    data.SetString("SYS_PET_NAME_SUCCESS", "Now called %s");
    data.SetString("SYS_PET_PUSH_FAILED", "The egg stays out");
    data.SetString("SYS_PET_SUMMON_FAILED", "No summon");
    // Warnings that the tests tell apart by their keys.
    for (const char* key : {"PET_MIX_RESULT_SUCESS",
                            "PET_LEVEL_UP",
                            "PET_MIX_RESULT_FAILD_01",
                            "PET_MIX_RESULT_FAILD_02",
                            "PET_MIX_RESULT_FAILD",
                            "PET_MIX_FAILD1",
                            "PET_MIX_FAILD2",
                            "PET_MIX_FAILD5",
                            "PET_MIX_FAILD6",
                            "PET_MIX_FAILD7",
                            "PET_MIX_FAILD8",
                            "PET_MIX_FAILD9",
                            "PET_MIX_FAILD10",
                            "PET_MIX_FAILD12",
                            "SYS_PET_LEARN_ERROR_SUMMON",
                            "PET_IN_CREATING_STATE",
                            "SYS_PET_RETURN_FAILED",
                            "SYS_LIFESKILL_CRAFT_FAILED",
                            "SYS_PET_HARVEST_PRODUCT_FAILED",
                            "SYS_NOT_PET_FOOD",
                            "PET_IN_SUMMON_MODE",
                            "SYS_PET_NOT_CRAFT_TOOLS",
                            "SYS_PET_PUSH_SUCCESS",
                            "SYS_PET_SUMMON_SUCCEED",
                            "SYS_PET_RELEASE_SUCCEED",
                            "SYS_PET_FEED_SUCCEED",
                            "SYS_PET_LEARN_ERROR_UNKNOW",
                            "SYS_PET_LEARN_ERROR_ALREADY_MAX",
                            "SYS_PET_LEARN_ERROR_AGI",
                            "SYS_PET_LEARN_ERROR_MND",
                            "SYS_PET_LEARN_ERROR_INT",
                            "SYS_PET_LEARN_ERROR_STA",
                            "SYS_PET_LEARN_ERROR_STR",
                            "SYS_PET_LEARN_ERROR_POINT",
                            "SYS_PET_LEARN_ERROR_KEYITEM",
                            "SYS_PET_LEARN_ERROR_LEVEL"})
        data.SetString(key, key);
    return data;
}

/// A warning as the player reads it.
std::string Warning(const char* key)
{
    return std::string("WARNING_MESSAGE|") + GameData().GetString(key) + ";";
}

class PetFrameTest : public TradeFixture {
protected:
    PetFrameTest()
        : TradeFixture(
              {&MakeInterfaceWindow<CItemClipboard>, &MakeInterfaceWindow<CBagFrame>, &MakeInterfaceWindow<CChatFrame>,
               &MakeInterfaceWindow<CCastingBarFrame>, &MakeInterfaceWindow<CPetFrame>},
              "PET_SUMMON_LEVEL_ERROR PET_SUMMON_SUCCEED PET_NAME_UPDATE PET_EQUIPMENT_UPDATE "
              "PET_MIX_SUCESS PET_MIX_FAILED PET_FRAME_UPDATE PET_CRAFT_START PET_SWAPITEM_SUCESS "
              "PET_CRAFTING_START PET_CRAFTING_END PET_CRAFTING_FAILED PET_CRAFT_END REST_MERGE_TIME PET_PUSH_SUCCESS "
              "PET_EGG_PUSH_OK "
              "PET_RELEASE_SUCCESS PET_RELEASE_SUCCEED PET_RETURN_SUCCEED PET_NAME_FAILED PET_FEED_INFO_UPDATE "
              "WARNING_MESSAGE SYSTEM_MESSAGE "
              "CHAT_MSG_SYSTEM",
              PetData())
    {
        // The module's packets stay registered for as long as the managers live.
        static const bool made = NetCli_CultivatePetChild::Init();
        (void)made;
        NetCli_CultivatePet::ClearInFlight();
        frame = CPetFrame::GetInstance();
        player.SetLevel(10, 0);
        // The player's body stands in the summon's cast, as its animation shows it once the summon has begun.
        player.CreateActor();
        player.GetActor()->OnMimeActionStarted(kSkMimeChannel_Upper, 0, kSummonCastGesture);
        for (std::int32_t pet = 0; pet < 2; ++pet)
            Pet(pet) = MakePet(3 + pet);
        frame->OnGameServerConnected();
        Heard();
    }

    static CultivatePet MakePet(std::int32_t level)
    {
        CultivatePet pet = CultivatePet::Empty();
        pet.EggObjectID = kEgg;
        pet.PetObjectID = kCreature;
        pet.Level = level;
        pet.Property = -1;
        pet.SkillPoint = 3;
        pet.Loyal = 60;
        pet.Hunger = 70;
        pet.Talent = 1.5f;
        pet.STR = 10.0f;
        return pet;
    }
    static CultivatePet& Pet(int slot) { return CNetGlobal::GetPlayerRole().Store().Pets[slot]; }

    /// The gesture that the body shows between the summon's first action and its last.
    static constexpr std::uint32_t kSummonCastGesture = 90;

    CPetFrame* frame = nullptr;
};

// The records the server reads, worked out by hand from their layouts.
TEST_F(PetFrameTest, NamingSummoningAndCraftingSendTheirRecordsByteForByte)
{
    Link();
    Call("SetPetItemName(2, 'Rex')");
    ASSERT_THAT(Received(2604), SizeIs(1));
    ByteBuffer naming = Hex("2C 0A 00 00 01 00 00 00 52 65 78 00");
    naming.resize(40);
    EXPECT_EQ(Received(2604)[0], naming) << "the pet, then the name in 32 bytes with its zero";

    Call("SummonPet(1)");
    EXPECT_FLOAT_EQ(CPetFrame::GetSummonCountdown(), 5.0f);
    frame->Update(4.0f);
    EXPECT_THAT(Received(2606), IsEmpty());
    frame->Update(1.5f);
    ASSERT_THAT(Received(2606), SizeIs(1));
    EXPECT_EQ(Received(2606)[0], Hex("2E 0A 00 00 00 00 00 00 00 00 00 00 02 00 00 00"));
    EXPECT_EQ(CPetFrame::GetSummoningSlot(), -1);

    Pet(0).Items[CPetFrame::kTool].ObjID = kTool;
    Pet(0).State = 0;
    EXPECT_EQ(Call("GetPetNumCraftItems(1)"), "1");
    Call("PetCraftingStart(1, 1)");
    ASSERT_THAT(Received(2610), SizeIs(1));
    EXPECT_EQ(Received(2610)[0], Hex("32 0A 00 00 00 00 00 00 00 00 00 00 07 00 00 00 00 00 00 00"))
        << "pet 0, the row's kind 0 and value 7, row 0";
}

// What the scripts read of a pet: the record's values by their keys, the egg's growth, the experience table's entry
// at the level, the craft rows of the tool and what their product may give.
TEST_F(PetFrameTest, TheScriptsReadThePetsValuesByTheirKeys)
{
    EXPECT_EQ(Call("GetPetItemName(1)"), "Cub") << "an unnamed pet is called by its creature";
    std::memcpy(Pet(0).Name, "Rex", 4);
    EXPECT_EQ(Call("GetPetItemName(1)"), "Rex");
    // Level 3 reads entry 3 counted from 0 of the sample's pet experience, 100 x 4 x 4.
    Pet(0).Exp = 250;
    EXPECT_EQ(Call("GetPetItemExperience(1)"), "250 1600");
    Pet(0).SkillPoint2 = 8;
    EXPECT_EQ(Call("GetPetItemSkillPoint(1)"), "3 8");
    EXPECT_EQ(Call("GetPetItemGrowth(1, 'STR'), GetPetItemGrowth(1, 'STA'), GetPetItemGrowth(1, 'AGI'), "
                   "GetPetItemGrowth(1, 'INT'), GetPetItemGrowth(1, 'MND')"),
              "2 3 4 5 6");
    EXPECT_EQ(Call("GetPetItemGrowth(1, 'LOYAL')"), "");
    Pet(0).STA = 11.0f;
    Pet(0).AGI = 12.0f;
    Pet(0).INT = 13.0f;
    Pet(0).MND = 14.0f;
    Pet(0).Undergo = 9;
    EXPECT_EQ(Call("GetPetItemAbility(1, 'STR'), GetPetItemAbility(1, 'STA'), GetPetItemAbility(1, 'AGI'), "
                   "GetPetItemAbility(1, 'INT'), GetPetItemAbility(1, 'MND'), GetPetItemAbility(1, 'LOYAL'), "
                   "GetPetItemAbility(1, 'HUNGER'), GetPetItemAbility(1, 'TALENT'), GetPetItemAbility(1, 'UNDERGO')"),
              "10 11 12 13 14 60 70 1.5 9");
    EXPECT_EQ(Call("GetPetItemAbility(1, 'EXP')"), "");
    Pet(0).LifeSkill[0] = 2.0f;
    Pet(0).LifeSkill[2] = 4.0f;
    EXPECT_EQ(Call("GetPetLifeSkillInfo(1, 'MINING'), GetPetLifeSkillInfo(1, 'WOOD'), GetPetLifeSkillInfo(1, 'HERB')"),
              "2 1 4");
    EXPECT_EQ(Call("GetPetLifeSkillInfo(1, 'FISH')"), "");
    EXPECT_EQ(Call("HasPetItem(1), HasPetItem(3), HasPetItem(7)"), "true false");
    EXPECT_EQ(Call("GetPetItemLevel(3)"), "") << "an empty place reads nothing";

    EXPECT_EQ(Call("IsPetSummoned(1), HasPetCraftHarvest(1)"), "false false");
    Pet(0).State = CultivatePet::kSummoned;
    Pet(0).Items[4].ObjID = kProduct;
    EXPECT_EQ(Call("IsPetSummoned(1), HasPetCraftHarvest(1)"), "true true");

    Pet(0).Items[CPetFrame::kTool].ObjID = kTool;
    EXPECT_EQ(Call("GetPetNumCraftItems(1)"), "1");
    EXPECT_EQ(Call("GetPetCraftList(1)"), "Ore");
    EXPECT_EQ(Call("GetPetCraftItemInfo(1, 1)"), "Ore MINING 1");
    EXPECT_EQ(Call("GetPetNumPossibleProductItems(1, 1), GetPetNumPossibleProductItems(1)"), "2 0");
    EXPECT_EQ(Call("GetPetPossibleProductItemDetail(1, 1)"), "Gem  2") << "the first entry by default";
    EXPECT_EQ(Call("GetPetPossibleProductItemDetail(1, 1, 2)"), "Ore  3");
    EXPECT_EQ(Call("GetPetPossibleProductItemDetail(1, 1, 3)"), "");
    ASSERT_NE(frame->GetPossibleProduct(0, 0, 1), nullptr);
    EXPECT_EQ(frame->GetPossibleProduct(0, 0, 1)->GUID, kProduct);
    EXPECT_EQ(frame->GetPossibleProduct(0, 1, 0), nullptr);
}

// A product without a record is "Noname"; a row's life skill is named only for the three kinds, and a required value
// is at least 1. The pending values start again with the world interface.
TEST_F(PetFrameTest, CraftRowsNameTheirProductAndSkillAndTheWorldInterfaceForgetsWhatWasPending)
{
    Pet(0).Items[CPetFrame::kTool].ObjID = kHoe;
    EXPECT_EQ(Call("GetPetNumCraftItems(1)"), "2");
    EXPECT_EQ(Call("GetPetCraftList(1)"), "Noname Gem");
    EXPECT_EQ(Call("GetPetCraftItemInfo(1, 1)"), "Noname HERB 1");
    EXPECT_EQ(Call("GetPetCraftItemInfo(1, 2)"), "Gem  1");
    EXPECT_EQ(Call("GetPetCraftItemInfo(1, 3)"), "");
    // The shown value is at least 1, but the check compares the row's own: herbs at half a point are enough for it.
    Link();
    Pet(0).LifeSkill[2] = 0.5f;
    Call("PetCraftingStart(1, 1)");
    EXPECT_THAT(Received(2610), SizeIs(1)) << "the row needs no herbalism at all";

    frame->SetTakeoutSlot(2);
    frame->SetNamingSlot(1);
    frame->SetPendingSkillPoints(4);
    frame->SetFeedPosition(61);
    manager->LeaveWorld();
    LoadWorldInterface(*manager);
    lua = manager->GetLuaState();
    EXPECT_EQ(frame->GetTakeoutSlot(), -1);
    EXPECT_EQ(frame->GetNamingSlot(), -1);
    EXPECT_EQ(frame->GetPendingSkillPoints(), 0);
    EXPECT_EQ(frame->GetFeedPosition(), -1);
    EXPECT_EQ(frame->GetSwapPet(), -1);
}

// The order of the refusals: a crafting pet is neither summoned, fed nor released, and the crafting check comes
// before the summon check; a pet whose summon is being cast does not start crafting.
TEST_F(PetFrameTest, CraftingAndSummoningRefuseTheOtherInTheirOrder)
{
    Link();
    Pet(0).State = CultivatePet::kCrafting;
    Call("SummonPet(1)");
    EXPECT_EQ(Heard(), Warning("PET_IN_CREATING_STATE"));
    EXPECT_FALSE(frame->IsSummoning());
    frame->StartPetCrafting(1, 5.0f);
    Heard();
    Pet(1).State = CultivatePet::kSummoned;
    Call("FeedPet(2)");
    Call("ReleasePet(2)");
    EXPECT_EQ(Heard(), Warning("PET_IN_CREATING_STATE") + Warning("PET_IN_CREATING_STATE"));
    frame->ResetCrafting();
    Call("ReleasePet(2)");
    EXPECT_EQ(Heard(), Warning("PET_IN_SUMMON_MODE"));
    EXPECT_THAT(Received(2606), IsEmpty());

    Pet(0).State = 0;
    Pet(1).State = 0;
    Pet(0).Items[CPetFrame::kTool].ObjID = kTool;
    frame->BuildCraftList(0);
    Call("SummonPet(1)");
    ASSERT_TRUE(frame->IsSummoning());
    Call("PetCraftingStart(1, 1)");
    EXPECT_EQ(Heard(), Warning("PET_IN_SUMMON_MODE")) << "its summon is being cast";
    Call("PetCraftingStart(2, 1)");
    EXPECT_THAT(Received(2610), IsEmpty()) << "the second pet has no tool";
    frame->CancelSummon();
}

// An egg used in the bag waits for its pet place; putting it in sends the place and the egg's bag position and lets
// the bag's wait go. The take-out names the first free bag place.
TEST_F(PetFrameTest, AnEggWaitsInTheBagUntilItIsPutInAndATakeOutNamesTheFirstFreePlace)
{
    Link();
    CBagFrame* bag = CBagFrame::GetInstance();
    BagItem(65) = MakeItem(kEgg, 1, 800);
    ASSERT_TRUE(bag->UseItem(65, false));
    EXPECT_EQ(bag->GetUseItemPosition(), 65);
    Call("SetPetItem(7)");
    EXPECT_THAT(Received(2600), IsEmpty()) << "no such place";
    Call("SetPetItem(3)");
    EXPECT_THAT(Received(2600), testing::ElementsAre(Hex("280A0000 02000000 41000000")));
    EXPECT_EQ(bag->GetUseItemPosition(), -1);
    EXPECT_EQ(BagItem(65).PendingMark, 0);
    Call("SetPetItem(4)");
    EXPECT_THAT(Received(2600), SizeIs(1)) << "no egg waits any more";

    Call("TakeoutPetItem(1)");
    EXPECT_THAT(Received(2602), testing::ElementsAre(Hex("2A0A0000 00000000 3C000000")));
    EXPECT_EQ(BagItem(60).PendingMark, -1);
}

// The other requests of the window, each worked out by hand from its layout: the pet first, then its fields.
TEST_F(PetFrameTest, EventsHarvestStopLearningSwapAndMergeSendTheirFieldsInOrder)
{
    Link();
    Call("TravelPet(1)");
    Call("ReturnPet(2)");
    Call("ReleasePet(2)");
    EXPECT_THAT(Received(2606), testing::ElementsAre(Hex("2E0A0000 00000000 00000000 04000000"),
                                                     Hex("2E0A0000 01000000 00000000 07000000"),
                                                     Hex("2E0A0000 01000000 00000000 05000000")))
        << "travel 4, return 7 and release 5, each with the value 0";

    Call("PetCraftHarvest(2)");
    EXPECT_THAT(Received(2616), IsEmpty()) << "no product waits";
    EXPECT_THAT(Heard(), HasSubstr(Warning("SYS_PET_EMPTY_PRODUCT")));
    Pet(1).Items[3].ObjID = kProduct;
    Call("PetCraftHarvest(2)");
    EXPECT_THAT(Received(2616), testing::ElementsAre(Hex("380A0000 01000000")));

    Call("PetCraftingStop(2)");
    EXPECT_THAT(Received(2610), IsEmpty()) << "a pet that does not craft is not stopped";
    frame->StartPetCrafting(1, 30.0f);
    EXPECT_THAT(Heard(), HasSubstr("PET_CRAFTING_START|0"));
    Call("PetCraftingStop(2)");
    EXPECT_THAT(Received(2610), testing::ElementsAre(Hex("320A0000 01000000 FFFFFFFF 00000000 00000000")));
    // The stop's answer ends the crafting that the stop marked for harvest.
    auto ended = NewPacket<PG_CultivatePet_LtoC_PetCraftResult>();
    ended.Mode = -1;
    ended.PetIndex = 1;
    ended.Result = 1;
    DeliverRecord(ended);
    EXPECT_FALSE(frame->IsCrafting(1));
    EXPECT_THAT(Heard(), HasSubstr(";PET_CRAFTING_FAILED|"));

    // Bite (495000 = 0x78D98) is learned at level 0 for a point, then raised to level 1 for two.
    Call("PetItemLearnSkill(1, 1)");
    EXPECT_EQ(frame->GetPendingSkillPoints(), 1);
    Pet(0).Skills[0] = {kSkillA, 0};
    Pet(0).SkillCount = 1;
    frame->OnPetData(0);
    Call("PetItemLearnSkill(1, 1)");
    EXPECT_THAT(Received(2608), testing::ElementsAre(Hex("300A0000 00000000 988D0700 00000000"),
                                                     Hex("300A0000 00000000 988D0700 01000000")));
    EXPECT_EQ(frame->GetPendingSkillPoints(), 2) << "an upgrade costs the next level's points";

    // A tool dropped from bag position 61 on the pet's tool place goes from the bag to the pet (direction 1).
    BagItem(61) = MakeItem(kTool, 1, 300);
    CItemClipboard::GetInstance()->PickupBagItem(kTool, 61);
    Call("ClickPetCraftItem(2)");
    EXPECT_THAT(Received(2612), testing::ElementsAre(Hex("340A0000 01000000 3D000000 00000000 01000000")));
    EXPECT_EQ(Pet(1).Items[CPetFrame::kTool].PendingMark, -1);
    EXPECT_EQ(CItemClipboard::GetInstance()->GetKind(), CursorKind::Empty);
    CItemClipboard::GetInstance()->PickupBagItem(kTool, 61);
    Call("ClickPetCraftItem(2)");
    EXPECT_THAT(Received(2612), SizeIs(1)) << "one swap at a time";
    auto swapped = NewPacket<PG_CultivatePet_LtoC_SwapPetItemResult>();
    swapped.Result = 1;
    DeliverRecord(swapped);
    EXPECT_EQ(Pet(1).Items[CPetFrame::kTool].PendingMark, 0);
    EXPECT_THAT(Heard(), HasSubstr("PET_SWAPITEM_SUCESS"));

    Pet(2) = MakePet(2);
    Call("SetPetMix(2, 3, 1)");
    EXPECT_THAT(Received(2619), testing::ElementsAre(Hex("3B0A0000 03000000 01000000 02000000 00000000")))
        << "mode 3 with a third pet";
}

// A row's kind picks both the life skill that it needs and the value sent; the row number follows.
TEST_F(PetFrameTest, ACraftRowNeedsItsOwnLifeSkillAndSendsItsKindValueAndNumber)
{
    Link();
    Pet(0).Items[CPetFrame::kTool].ObjID = kAxe;
    Pet(0).LifeSkill[0] = 5.0f;
    Pet(0).LifeSkill[1] = 2.5f;
    EXPECT_EQ(Call("GetPetNumCraftItems(1)"), "1");
    EXPECT_EQ(Call("GetPetCraftItemInfo(1, 1)"), "Ore WOOD 3");
    Call("PetCraftingStart(1, 1)");
    EXPECT_THAT(Heard(), HasSubstr(Warning("SYS_PET_CRAFT_NOT_ENOUGH_SKILL"))) << "woodcutting 2.5 is below 3";
    EXPECT_THAT(Received(2610), IsEmpty());
    Pet(0).LifeSkill[1] = 3.0f;
    Call("PetCraftingStart(1, 1)");
    EXPECT_THAT(Received(2610), testing::ElementsAre(Hex("320A0000 00000000 01000000 09000000 01000000")))
        << "pet 0, kind 1, value 9, row 1";

    frame->StartPetCrafting(1, 10.0f);
    Pet(0).Items[CPetFrame::kTool].ObjID = kTool;
    frame->BuildCraftList(0);
    Call("PetCraftingStart(1, 1)");
    EXPECT_THAT(Heard(), HasSubstr(Warning("PET_ONLY_ONE_CAN_CREATE")));
    EXPECT_THAT(Received(2610), SizeIs(1));
}

// The pet event dialog's choice is the pet window's function, and reaches the server only while that dialog is open.
TEST_F(PetFrameTest, APetEventChoiceGoesOutWhileThePetDialogIsOpen)
{
    static const bool made = NetCli_OtherChild::Init();
    (void)made;
    Link();
    Call("SendPetEventSelection(1)");
    EXPECT_THAT(Received(857), IsEmpty()) << "no dialog is open";
    ByteBuffer open = Hex("55030000 04000000 'Pet' 00");
    CNetGlobal::SetUIReady(true);
    Deliver(open);
    Deliver(Hex("58030000"));
    ASSERT_EQ(NetCli_Other::GetDialogKind(), NetCli_Other::kPetEventDialog);
    Call("SendPetEventSelection(2)");
    EXPECT_THAT(Received(857), testing::ElementsAre(Hex("59030000 02000000")));
    Deliver(Hex("57030000"));
    CNetGlobal::SetUIReady(false);
}

TEST_F(PetFrameTest, APushOrANamingWaitsForItsAnswerAndALostOneIsForgottenWithTheConnection)
{
    Link();
    EXPECT_TRUE(NetCli_CultivatePet::SL_PushPetRequest(2, 60));
    EXPECT_FALSE(NetCli_CultivatePet::SL_PushPetRequest(2, 61));
    EXPECT_THAT(Received(2600), SizeIs(1));

    auto failed = NewPacket<PG_CultivatePet_LtoC_PushPetResult>();
    failed.Result = 2;
    DeliverRecord(failed);
    EXPECT_FALSE(NetCli_CultivatePet::IsPushInFlight());
    EXPECT_THAT(Heard(), HasSubstr("The egg stays out"));

    EXPECT_TRUE(NetCli_CultivatePet::SL_SetPetNameRequest(0, "Ann"));
    EXPECT_TRUE(NetCli_CultivatePet::IsNamingInFlight());
    frame->OnGameServerConnected();
    EXPECT_FALSE(NetCli_CultivatePet::IsNamingInFlight()) << "the answer of a connection that went never comes";
    EXPECT_TRUE(NetCli_CultivatePet::SL_PushPetRequest(3, 62));
    frame->OnLeaveWorld();
    EXPECT_FALSE(NetCli_CultivatePet::IsPushInFlight());
}

TEST_F(PetFrameTest, WithoutAConnectionNothingIsMarkedAsSent)
{
    EXPECT_FALSE(NetCli_CultivatePet::SL_PushPetRequest(2, 60));
    EXPECT_FALSE(NetCli_CultivatePet::IsPushInFlight());
    Call("SetPetItemName(1, 'Rex')");
    EXPECT_FALSE(NetCli_CultivatePet::IsNamingInFlight());
    EXPECT_EQ(frame->GetNamingSlot(), -1);
    Call("TakeoutPetItem(1)");
    EXPECT_EQ(frame->GetTakeoutSlot(), -1);
    for (int slot = 0; slot < 240; ++slot)
        EXPECT_EQ(BagItem(slot).PendingMark, 0) << slot;
}

TEST_F(PetFrameTest, ATakeOutLocksItsBagPlaceUntilTheAnswerWhateverItSays)
{
    Link();
    Call("TakeoutPetItem(2)");
    ASSERT_THAT(Received(2602), SizeIs(1));
    std::int32_t place = -1;
    std::memcpy(&place, Received(2602)[0].data() + 8, 4);
    ASSERT_GE(place, 0);
    EXPECT_EQ(BagItem(place).PendingMark, -1);
    Call("TakeoutPetItem(2)");
    EXPECT_THAT(Received(2602), SizeIs(1)) << "one take-out at a time";

    auto refused = NewPacket<PG_CultivatePet_LtoC_TakeOutPetResult>();
    DeliverRecord(refused);
    EXPECT_EQ(BagItem(place).PendingMark, 0) << "a refused take-out frees its place";
    EXPECT_TRUE(Pet(1).HasPet());

    Call("TakeoutPetItem(2)");
    auto done = NewPacket<PG_CultivatePet_LtoC_TakeOutPetResult>();
    done.Result = 1;
    DeliverRecord(done);
    EXPECT_FALSE(Pet(1).HasPet());
    EXPECT_FLOAT_EQ(Pet(1).LifeSkill[3], 1.0f) << "an emptied place keeps its life skills at 1";
    EXPECT_EQ(frame->GetTakeoutSlot(), -1);
}

TEST_F(PetFrameTest, APetEventStoresItsKindOnlyOnSuccess)
{
    auto event = NewPacket<PG_CultivatePet_LtoC_PetEventResult>();
    event.PetIndex = 0;
    event.Kind = 2;
    CNetGlobal::GetPlayerRole().Attr().Changes.Flags = 0;
    DeliverRecord(event);
    EXPECT_EQ(Pet(0).State, 0);
    EXPECT_TRUE(CNetGlobal::GetPlayerRole().Attr().Changes.Has(RoleUpdateEvent::kAbility));
    EXPECT_THAT(Heard(), HasSubstr("No summon"));

    event.Result = 1;
    event.Kind = 9;
    event.Value = 4;
    DeliverRecord(event);
    EXPECT_EQ(Pet(0).State, 9);
    EXPECT_EQ(Pet(0).StateValue, 4);
    EXPECT_THAT(Heard(), IsEmpty()) << "an unknown kind says nothing";

    event.Kind = 2;
    event.PetIndex = 6;
    DeliverRecord(event);
    EXPECT_EQ(Pet(0).State, 9) << "no place outside the six is written";
}

TEST_F(PetFrameTest, ANameOfTheServerIsReadToItsFieldsEnd)
{
    Link();
    Call("SetPetItemName(1, 'Rex')");
    auto answer = NewPacket<PG_CultivatePet_LtoC_PetNameResult>();
    std::memset(answer.Name, 'x', sizeof answer.Name);
    answer.Result = 1;
    DeliverRecord(answer);
    EXPECT_EQ(std::string(FieldText(Pet(0).Name)), std::string(31, 'x')) << "31 characters and the zero";
    EXPECT_THAT(Heard(), HasSubstr("Now called " + std::string(32, 'x')));
    EXPECT_EQ(frame->GetNamingSlot(), -1);
}

// Indexes and counts of the server are checked before they reach the six records.
TEST_F(PetFrameTest, IndexesAndCountsFromTheServerStayInsideTheSixRecords)
{
    const CultivatePet before = Pet(1);
    for (const std::int32_t pet : {-1, 6, 9, INT32_MIN, INT32_MAX}) {
        auto craft = NewPacket<PG_CultivatePet_LtoC_PetCraftResult>();
        craft.Mode = 0;
        craft.PetIndex = pet;
        craft.Result = 1;
        DeliverRecord(craft);
        auto item = NewPacket<PG_CultivatePet_LtoC_PetItemChanged>();
        item.PetIndex = pet;
        item.PetItemSlot = 9;
        item.Item.ObjID = kProduct;
        DeliverRecord(item);
        auto learned = NewPacket<PG_CultivatePet_LtoC_LearnSkillResult>();
        learned.PetIndex = pet;
        learned.SkillID = kSkillA;
        learned.Result = 1;
        DeliverRecord(learned);
    }
    EXPECT_EQ(std::memcmp(&before, &Pet(1), sizeof before), 0);

    Pet(0).SkillCount = 1000;
    EXPECT_TRUE(frame->OnPetData(0));
    auto learned = NewPacket<PG_CultivatePet_LtoC_LearnSkillResult>();
    learned.SkillID = kSkillB;
    learned.Result = 1;
    DeliverRecord(learned);
    EXPECT_EQ(Pet(0).SkillCount, 1000) << "a full list takes no eleventh skill";
    EXPECT_EQ(std::memcmp(&before, &Pet(1), sizeof before), 0);
}

TEST_F(PetFrameTest, AMergeThatNamesOnePetTwiceWipesNothing)
{
    Link();
    Call("SetPetMix(1, 1, 0)");
    Call("SetPetMix(1, 2, 2)");
    EXPECT_THAT(Received(2619), IsEmpty());
    Call("SetPetMix(1, 2, 7)");
    EXPECT_THAT(Received(2619), IsEmpty());
    Call("SetPetMix(1, 2, 0)");
    ASSERT_THAT(Received(2619), SizeIs(1));
    EXPECT_EQ(Received(2619)[0], Hex("3B 0A 00 00 02 00 00 00 00 00 00 00 01 00 00 00 FF FF FF FF"));

    auto merged = NewPacket<PG_CultivatePet_LtoC_PetMixResult>();
    merged.Mode = 2;
    merged.PetIndex[0] = 0;
    merged.PetIndex[1] = 0;
    merged.PetIndex[2] = -1;
    merged.Pet = MakePet(9);
    DeliverRecord(merged);
    EXPECT_EQ(Pet(0).Level, 9) << "the main pet takes the merged record";
    EXPECT_TRUE(Pet(0).HasPet()) << "and is not then cleared as the second";
    EXPECT_TRUE(Pet(1).HasPet());

    merged.PetIndex[1] = 1;
    merged.Mode = 3;
    merged.PetIndex[2] = 40;
    DeliverRecord(merged);
    EXPECT_FALSE(Pet(1).HasPet());
    EXPECT_THAT(Heard(), HasSubstr("PET_MIX_SUCESS"));
}

// Each result of a merge names its reasons, in order, and ends in its event; an unknown result says nothing.
TEST_F(PetFrameTest, AMergeAnswerWarnsByItsResultAndALevelGainedIsTold)
{
    const struct {
        std::int32_t result;
        std::int32_t mode;
        const char* heard;
    } cases[] = {
        {1, 2, "WARNING_MESSAGE|PET_MIX_RESULT_FAILD_01;WARNING_MESSAGE|SYS_PET_LEARN_ERROR_SUMMON;PET_MIX_FAILED|"},
        {1, 3, "WARNING_MESSAGE|PET_MIX_RESULT_FAILD_01;PET_MIX_FAILED|"},
        {2, 2, "WARNING_MESSAGE|PET_MIX_RESULT_FAILD_02;PET_MIX_FAILED|"},
        {3, 2, "WARNING_MESSAGE|PET_MIX_RESULT_FAILD;WARNING_MESSAGE|PET_MIX_FAILD10;PET_MIX_FAILED|"},
        {4, 2, "WARNING_MESSAGE|PET_MIX_RESULT_FAILD;WARNING_MESSAGE|PET_MIX_FAILD8;PET_MIX_FAILED|"},
        {5, 2, "WARNING_MESSAGE|PET_MIX_RESULT_FAILD;WARNING_MESSAGE|PET_MIX_FAILD12;PET_MIX_FAILED|"},
        {6, 2, ""},
    };
    // Pet 2 is summoned; the third slot of mode 3 names no place, so its summon check is skipped.
    Pet(1).State = CultivatePet::kSummoned;
    for (const auto& one : cases) {
        auto answer = NewPacket<PG_CultivatePet_LtoC_PetMixResult>();
        answer.Result = one.result;
        answer.Mode = one.mode;
        answer.PetIndex[0] = 0;
        answer.PetIndex[1] = 1;
        answer.PetIndex[2] = one.mode == 3 ? 6 : -1;
        DeliverRecord(answer);
        EXPECT_THAT(Heard(), testing::StartsWith(one.heard)) << one.result << " mode " << one.mode;
        EXPECT_TRUE(Pet(1).HasPet()) << "a failed merge clears nothing";
    }

    Link();
    Call("SetPetMix(1, 2, 0)");
    auto merged = NewPacket<PG_CultivatePet_LtoC_PetMixResult>();
    merged.Mode = 2;
    merged.PetIndex[1] = 1;
    merged.PetIndex[2] = 2;
    merged.Pet = MakePet(3);
    Pet(2) = MakePet(2);
    DeliverRecord(merged);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|PET_MIX_RESULT_SUCESS;PET_MIX_SUCESS|0;") << "level 3 before and after";
    EXPECT_FALSE(Pet(1).HasPet());
    EXPECT_TRUE(Pet(2).HasPet()) << "mode 2 leaves the third place alone";
    Pet(1) = MakePet(4);
    Call("SetPetMix(1, 2, 0)");
    merged.Pet = MakePet(4);
    DeliverRecord(merged);
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|PET_MIX_RESULT_SUCESS;WARNING_MESSAGE|PET_LEVEL_UP;PET_MIX_SUCESS|0;");
}

TEST_F(PetFrameTest, MergeChecksAndPreviewsOfThreePetsFollowTheirRules)
{
    Pet(2) = MakePet(3);
    // Kind 2 compares the properties and then the levels of pets a and b.
    const struct {
        std::int32_t propertyA;
        std::int32_t propertyB;
        std::int32_t levelB;
        const char* result;
        const char* heard;
    } pairs[] = {
        {1, 1, 3, "7", ""},
        {1, -1, 3, "7", ""},
        {1, 1, 4, "", "WARNING_MESSAGE|PET_MIX_FAILD2;"},
        {-1, 2, 3, "", "WARNING_MESSAGE|PET_MIX_FAILD9;"},
        {1, 2, 3, "", "WARNING_MESSAGE|PET_MIX_FAILD1;"},
    };
    for (const auto& pair : pairs) {
        Pet(0).Property = pair.propertyA;
        Pet(1).Property = pair.propertyB;
        Pet(1).Level = pair.levelB;
        EXPECT_EQ(Call("CheckPetMixResult(2, 1, 2, 7)"), pair.result) << pair.propertyA << " " << pair.propertyB;
        EXPECT_EQ(Heard(), pair.heard);
    }
    EXPECT_EQ(Call("CheckPetMixResult(0, 1, 2)"), "");
    EXPECT_EQ(Call("CheckPetMixResult(1, 1, 2)"), "");
    EXPECT_EQ(Call("CheckPetMixResult(3, 1, 2)"), "");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|PET_MIX_FAILD6;WARNING_MESSAGE|PET_MIX_FAILD5;WARNING_MESSAGE|PET_MIX_FAILD7;");

    // Main STR 10, the others 20 and 4: only the stronger one adds (20 - 10) x 0.45.
    Pet(1).STR = 20.0f;
    Pet(2).STR = 4.0f;
    EXPECT_EQ(Call("GetPetMixModeTwoValue(1, 2, 3, 'STR')"), "4.5 14.5");
    // Talent 1.5 against 2.5 and 3.5: (1 + 2) x 0.25.
    Pet(1).Talent = 2.5f;
    Pet(2).Talent = 3.5f;
    EXPECT_EQ(Call("GetPetMixModeTwoValue(1, 2, 3, 'TALENT')"), "0.75 2.25");
    Pet(0).Undergo = 1;
    Pet(1).Undergo = 2;
    Pet(2).Undergo = 4;
    EXPECT_EQ(Call("GetPetMixModeOneValue(1, 2, 'UNDERGO')"), "2 3");
    EXPECT_EQ(Call("GetPetMixModeTwoValue(1, 2, 3, 'UNDERGO')"), "6 7");
    // Levels 3, 4 and 9: 1000 / 2 + 1000 / 7 = 500 + 142 over 50 experience; the level 3 is below 692.
    Pet(0).Exp = 50;
    Pet(1).Level = 4;
    Pet(2).Level = 9;
    EXPECT_EQ(Call("GetPetMixModeTwoValue(1, 2, 3, 'EXP')"), "642 692 0");
    Pet(0).Level = 2000;
    Pet(1).Level = 1;
    EXPECT_EQ(Call("GetPetMixModeOneValue(1, 2, 'EXP')"), "0 50 1") << "a gain below 1 is marked";
    EXPECT_EQ(Call("GetPetMixModeTwoValue(1, 2, 3, 'LOYAL')"), "");
    EXPECT_EQ(Call("GetPetMixModeTwoValue(1, 2, 7, 'STR')"), "");

    // Crafting pets are named directly by their places 0..5; others are ignored.
    frame->StartPetCrafting(2, 5.0f);
    Heard();
    EXPECT_EQ(Call("IsPetStateTrue(0, 1, 9)"), "9");
    EXPECT_EQ(Call("IsPetStateTrue(0, 2, -1)"), "");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|PET_IN_CREATING_STATE;");
    Pet(1).State = CultivatePet::kSummoned;
    EXPECT_EQ(Call("IsPetMixEventErr(2)"), "");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|SYS_PET_LEARN_ERROR_SUMMON;");
    EXPECT_EQ(Call("IsPetMixEventErr(1)"), "1");
}

TEST_F(PetFrameTest, MergeCountsResetOnlyOnceTheirTimeHasComeAndStarsAndHungerGrade)
{
    Pet(0).MergeCount = 2;
    Pet(1).MergeCount = 1;
    CNetGlobal::GetPlayerRole().Store().PetMergeResetTime = static_cast<std::int32_t>(game.GetServerTime()) + 3600;
    EXPECT_EQ(Call("GetPetMixDayMergeCount(1)"), "3 2");
    Call("ResetPetMergeTime()");
    EXPECT_EQ(Pet(0).MergeCount, 2) << "the reset time is an hour away";
    EXPECT_EQ(Heard(), "");
    CNetGlobal::GetPlayerRole().Store().PetMergeResetTime = static_cast<std::int32_t>(game.GetServerTime());
    Call("ResetPetMergeTime()");
    EXPECT_EQ(Pet(0).MergeCount, 0);
    EXPECT_EQ(Pet(1).MergeCount, 0);
    EXPECT_THAT(Heard(), HasSubstr("REST_MERGE_TIME"));

    CNetGlobal::GetPlayerRole().Store().PetStars[0] = -1;
    CNetGlobal::GetPlayerRole().Store().PetStars[3] = 0;
    EXPECT_EQ(Call("IsPetStarUse(1), IsPetStarUse(2), IsPetStarUse(3), IsPetStarUse(6)"), "true true false true");
    EXPECT_EQ(Call("IsPetStarUse(7)"), "");

    // The hunger's grades at their edges: 79 is the second, 60 still the second, 59 the third, 20 the fourth.
    for (const auto& [hunger, grade] : {std::pair{79, "2"}, {60, "2"}, {59, "3"}, {40, "3"}, {39, "4"}, {20, "4"}}) {
        Pet(0).Hunger = hunger;
        EXPECT_EQ(Call("(GetNowAbilityAssist(1, 1))"), grade) << hunger;
    }
    Pet(0).Hunger = 60;
    const double assist = CPetFrame::AssistValue(Pet(0), "STR");
    EXPECT_NEAR(std::stod(Call("select(2, GetNowAbilityAssist(1, 1))")), assist * 0.8, 1e-5);
    EXPECT_EQ(Call("select(2, GetNowAbilityAssist(1, 6))"), "0");
    // The second to fifth values lend AGI, STA, INT and MND, in that order; the egg grows each differently.
    const char* keys[] = {"AGI", "STA", "INT", "MND"};
    for (int n = 2; n <= 5; ++n)
        EXPECT_NEAR(std::stod(Call("select(2, GetNowAbilityAssist(1, " + std::to_string(n) + "))")),
                    CPetFrame::AssistValue(Pet(0), keys[n - 2]) * 0.8, 1e-5)
            << n;
    EXPECT_NE(CPetFrame::AssistValue(Pet(0), "AGI"), CPetFrame::AssistValue(Pet(0), "STA"));
}

TEST_F(PetFrameTest, SummoningChecksTheLevelGapAndAMoveOrAnotherActionCancelsIt)
{
    Link();
    Pet(0).Level = 16;
    Call("SummonPet(1)");
    EXPECT_THAT(Heard(), HasSubstr("PET_SUMMON_LEVEL_ERROR"));
    EXPECT_FLOAT_EQ(CPetFrame::GetSummonCountdown(), 0.0f);
    Pet(0).Level = 15;
    Call("SummonPet(1)");
    EXPECT_TRUE(frame->IsSummoning()) << "five levels above the player is allowed";

    // A step on the way: the body walks, and the cast ends without a word to the server.
    player.SetGravity(true);
    player.MoveTo({50.0f, 0.0f, 0.0f}, true);
    player.Update(0.1f);
    ASSERT_NE(player.GetActorVelocity().Magnitude(), 0.0f) << "the player walks";
    frame->Update(0.1f);
    EXPECT_FALSE(frame->IsSummoning());
    frame->Update(6.0f);
    EXPECT_THAT(Received(2606), IsEmpty()) << "a cancelled summon sends nothing";
}

// Whatever the body does besides the summon's own actions ends the cast, even no action at all; so does the game's
// cancel key, once nothing before it has anything to cancel.
TEST_F(PetFrameTest, AnotherActionOrTheCancelKeyEndsTheSummon)
{
    Link();
    for (const std::uint32_t gesture : {0u, 88u, 92u}) {
        Call("SummonPet(1)");
        player.GetActor()->OnMimeActionStarted(kSkMimeChannel_Upper, 0, gesture);
        frame->Update(0.1f);
        EXPECT_FALSE(frame->IsSummoning()) << gesture;
    }
    for (const std::uint32_t gesture : {89u, 91u}) {
        Call("SummonPet(1)");
        player.GetActor()->OnMimeActionStarted(kSkMimeChannel_Upper, 0, gesture);
        frame->Update(0.1f);
        EXPECT_TRUE(frame->IsSummoning()) << gesture;
        frame->CancelSummon();
    }

    player.GetActor()->OnMimeActionStarted(kSkMimeChannel_Upper, 0, kSummonCastGesture);
    EXPECT_FALSE(g_pGameMain->CancelCursorAction()) << "nothing to cancel";
    Call("SummonPet(1)");
    ASSERT_TRUE(frame->IsSummoning());
    EXPECT_TRUE(g_pGameMain->CancelCursorAction());
    EXPECT_FALSE(frame->IsSummoning());
    EXPECT_EQ(CPetFrame::GetSummoningSlot(), -1);
    frame->Update(6.0f);
    EXPECT_THAT(Received(2606), IsEmpty());
}

TEST_F(PetFrameTest, SkillsAreListedByTheirLevelsAndLearningChecksTheirCost)
{
    EXPECT_EQ(Call("GetPetItemNumSkill(1)"), "2");
    Pet(0).Skills[0] = {kSkillA, 1};
    Pet(0).SkillCount = 1;
    frame->OnPetData(0);
    const std::vector<PetSkillEntry>& list = *frame->GetSkillList(0);
    ASSERT_THAT(list, SizeIs(2));
    EXPECT_TRUE(list[0].learned);
    EXPECT_TRUE(list[0].atMaximum);
    EXPECT_EQ(frame->CheckLearnSkill(0, 0), -9);
    EXPECT_EQ(frame->CheckLearnSkill(0, 1), -3) << "Howl costs 5 points, the pet has 3";
    EXPECT_EQ(frame->CheckLearnSkill(0, 2), -10);
    EXPECT_EQ(frame->CheckLearnSkill(6, 0), -10);
    Pet(0).SkillCount = 0;
    frame->OnPetData(0);
    EXPECT_EQ(frame->CheckLearnSkill(0, 0), 0);
}

// Each requirement in the order the checks take them, each with its code and its warning.
TEST_F(PetFrameTest, LearningChecksKeyItemLevelPointsAndEachAttributeInTurn)
{
    Link();
    Pet(0).SkillGroup = 7;
    frame->OnPetData(0);
    ASSERT_THAT(*frame->GetSkillList(0), SizeIs(3)) << "the group's own skill comes last, by its id";
    const auto check = [this] { return frame->CheckLearnSkill(0, 2); };
    const struct {
        std::function<void()> meet;
        std::int32_t code;
        const char* warning;
    } steps[] = {
        {[] {}, -2, "SYS_PET_LEARN_ERROR_KEYITEM"},
        {[] { CNetGlobal::GetPlayerRole().Base().KeyItems.SetFlag(kSkillKey - 540000, true); }, -1,
         "SYS_PET_LEARN_ERROR_LEVEL"},
        {[] {
             Pet(0).Level = 5;
             Pet(0).SkillPoint = 0;
         },
         -3, "SYS_PET_LEARN_ERROR_POINT"},
        {[] { Pet(0).SkillPoint = 1; }, -4, "SYS_PET_LEARN_ERROR_STR"},
        {[] { Pet(0).STR = 11; }, -5, "SYS_PET_LEARN_ERROR_STA"},
        {[] { Pet(0).STA = 12; }, -6, "SYS_PET_LEARN_ERROR_INT"},
        {[] { Pet(0).INT = 13; }, -7, "SYS_PET_LEARN_ERROR_MND"},
        {[] { Pet(0).MND = 14; }, -8, "SYS_PET_LEARN_ERROR_AGI"},
    };
    for (const auto& step : steps) {
        step.meet();
        EXPECT_EQ(check(), step.code) << step.warning;
        Call("PetItemLearnSkill(1, 3)");
        EXPECT_EQ(Heard(), Warning(step.warning));
    }
    Pet(0).AGI = 15;
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(Call("IsPetItemSkillLearn(1, 3)"), "true");
    Call("PetItemLearnSkill(1, 3)");
    EXPECT_THAT(Received(2608), SizeIs(1));
    Call("PetItemLearnSkill(1, 4)");
    EXPECT_EQ(Heard(), Warning("SYS_PET_LEARN_ERROR_UNKNOW"));
}

// The skill list's rows for the scripts, the answer of a learning, and the creature's talent skills.
TEST_F(PetFrameTest, SkillInfoFollowsTheNextLevelAndAnAnswerRebuildsTheList)
{
    EXPECT_EQ(Call("GetPetItemSkillInfo(1, 1)"), "Bite icons\\Bite false false 1 1 1 true");
    EXPECT_EQ(Call("GetPetItemSkillInfo(1, 2)"), "") << "a skill without a picture is not shown";

    auto learned = NewPacket<PG_CultivatePet_LtoC_LearnSkillResult>();
    learned.SkillID = kSkillA;
    learned.Result = 1;
    DeliverRecord(learned);
    EXPECT_EQ(Pet(0).SkillCount, 1);
    EXPECT_THAT(Heard(), testing::EndsWith("|Learned Bite;PET_FRAME_UPDATE|nil;"));
    EXPECT_EQ(Call("GetPetItemSkillInfo(1, 1)"), "Bite icons\\Bite true false 1 2 1 true")
        << "a learned skill shows its next level's cost";
    learned.Value = 1;
    DeliverRecord(learned);
    EXPECT_EQ(Pet(0).SkillCount, 1) << "a known skill changes its level";
    EXPECT_EQ(Pet(0).Skills[0].Level, 1);
    EXPECT_EQ(Call("GetPetItemSkillInfo(1, 1)"), "Bite icons\\Bite true true 2");

    Heard();
    Pet(0).State = CultivatePet::kSummoned;
    learned.Result = 0;
    DeliverRecord(learned);
    EXPECT_THAT(Heard(), testing::EndsWith("|Not learned;" + Warning("SYS_PET_LEARN_ERROR_SUMMON")));

    EXPECT_EQ(Call("GetPetTalentSkillNum(1)"), "2");
    EXPECT_EQ(Call("GetPetTalentSkillInfo(1, 1)"), "icons\\Bite");
    for (const char* absent :
         {"GetPetTalentSkillInfo(1, 2)", "GetPetTalentSkillInfo(1, 3)", "GetPetTalentSkillInfo(1, 9)"})
        EXPECT_EQ(Call(absent), "") << "an empty talent, one without a picture and one past the eight";

    // The three-pet ticket counts in the bag and in the first fifty places, not between them.
    Heard();
    BagItem(55) = MakeItem(kGem, 1, 600);
    EXPECT_EQ(Call("GetPetMixModeSwitchGood()"), "");
    EXPECT_EQ(Heard(), Warning("PET_MIX_FAILD8"));
    BagItem(49) = MakeItem(kGem, 1, 602);
    EXPECT_EQ(Call("GetPetMixModeSwitchGood()"), "true");
    BagItem(49) = {};
    BagItem(239) = MakeItem(kGem, 1, 604);
    EXPECT_EQ(Call("GetPetMixModeSwitchGood()"), "true");
}

TEST_F(PetFrameTest, AssistValuesMergePreviewsAndPropertyFollowTheirFormulas)
{
    // float(2 x 3 x (1.5 + 60) / 160 + 1.5 x 10 / 30) x 80 / 100
    const float assist = static_cast<float>(6 * 61.5 / 160.0 + 0.5) * 0.8f;
    EXPECT_FLOAT_EQ(CPetFrame::AssistValue(Pet(0), "STR"), assist);
    Pet(0).Hunger = 80;
    const std::string full = Call("GetNowAbilityAssist(1, 1)");
    ASSERT_THAT(full, testing::StartsWith("1 "));
    EXPECT_NEAR(std::stod(full.substr(2)), assist, 1e-5);
    Pet(0).Hunger = 19;
    EXPECT_THAT(Call("GetNowAbilityAssist(1, 1)"), testing::StartsWith("5 "));
    Pet(1).STR = 20.0f;
    EXPECT_EQ(Call("GetPetMixModeOneValue(1, 2, 'STR')"), "4.5 14.5");
    Pet(1).Level = 3;
    EXPECT_EQ(Call("GetPetMixModeOneValue(1, 2, 'EXP')"), "1000 1000 0");
    EXPECT_EQ(Call("GetPetItemProperty(1)"), "1");
    EXPECT_EQ(Call("GetPetItemProperty(7)"), "");
}

TEST_F(PetFrameTest, FeedingListsTenFoodsAndFeedsTheChosenOne)
{
    Link();
    for (int slot = 60; slot < 72; ++slot)
        BagItem(slot) = MakeItem(kFood, 2, 100 + slot);
    EXPECT_EQ(Call("GetPetFeedItem(-1)"), "10");
    EXPECT_EQ(Call("GetPetFeedItem(11)"), "");
    Call("SetPetFeedItem(1)");
    EXPECT_EQ(frame->GetFeedPosition(), 60);
    EXPECT_EQ(BagItem(60).PendingMark, -1);
    Call("FeedPet(1)");
    ASSERT_THAT(Received(2606), SizeIs(1));
    EXPECT_EQ(Received(2606)[0], Hex("2E 0A 00 00 00 00 00 00 3C 00 00 00 03 00 00 00"));
    Pet(0).State = CultivatePet::kSummoned;
    Call("FeedPet(1)");
    EXPECT_THAT(Received(2606), SizeIs(1)) << "a summoned pet is not fed";
    Call("ClearPetFeedItem()");
    EXPECT_EQ(BagItem(60).PendingMark, 0);
}

TEST_F(PetFrameTest, AChangedPetItemIsCopiedBeforeTheWindowTellsOfIt)
{
    auto changed = NewPacket<PG_CultivatePet_LtoC_PetItemChanged>();
    changed.PetIndex = 1;
    changed.PetItemSlot = CPetFrame::kTool;
    changed.Item = MakeItem(kTool, 1, 7);
    DeliverRecord(changed);
    EXPECT_EQ(Pet(1).Items[CPetFrame::kTool].ObjID, kTool);
    EXPECT_THAT(frame->GetCraftList(1), testing::Pointee(testing::ElementsAre(0)));
    EXPECT_THAT(Heard(), HasSubstr("PET_EQUIPMENT_UPDATE|1"));
    EXPECT_EQ(Call("GetPetEquipmentItem(2, 'tools')"), "Pick  1");
}

// The module's answers: what each writes, says and raises, with the pet counted from 1 in "arg1".
TEST_F(PetFrameTest, EachAnswerWritesItsPlaceAndRaisesItsEventsWithThePet)
{
    auto pushed = NewPacket<PG_CultivatePet_LtoC_PushPetResult>();
    pushed.PetIndex = 4;
    pushed.Pet = MakePet(7);
    pushed.Result = 1;
    DeliverRecord(pushed);
    EXPECT_EQ(Pet(4).Level, 7);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|SYS_PET_PUSH_SUCCESS;PET_PUSH_SUCCESS|nil;PET_EGG_PUSH_OK|5;");
    EXPECT_EQ(Call("GetPetItemNumSkill(5)"), "2") << "the new pet's skills are listed";

    CNetGlobal::GetPlayerRole().Attr().Changes.Flags = 0;
    auto event = NewPacket<PG_CultivatePet_LtoC_PetEventResult>();
    event.Result = 1;
    event.PetIndex = 1;
    event.Kind = 2;
    DeliverRecord(event);
    EXPECT_EQ(Pet(1).State, CultivatePet::kSummoned);
    EXPECT_TRUE(CNetGlobal::GetPlayerRole().Attr().Changes.Has(RoleUpdateEvent::kAbility));
    EXPECT_THAT(Heard(), testing::EndsWith("|SYS_PET_SUMMON_SUCCEED;PET_SUMMON_SUCCEED|2;"));

    CNetGlobal::GetPlayerRole().Attr().Changes.Flags = 0;
    event.Result = 0;
    event.Kind = 7;
    DeliverRecord(event);
    EXPECT_TRUE(CNetGlobal::GetPlayerRole().Attr().Changes.Has(RoleUpdateEvent::kAbility));
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|SYS_PET_RETURN_FAILED;") << "a failed return raises no event";
    EXPECT_EQ(Pet(1).State, CultivatePet::kSummoned);

    event.Result = 1;
    event.Kind = 5;
    DeliverRecord(event);
    EXPECT_FALSE(Pet(1).HasPet());
    EXPECT_FLOAT_EQ(Pet(1).LifeSkill[0], 1.0f);
    EXPECT_THAT(Heard(), testing::EndsWith("PET_RELEASE_SUCCESS|2;CHAT_MSG_SYSTEM|SYS_PET_RELEASE_SUCCEED;"
                                           "PET_RELEASE_SUCCEED|nil;"));

    auto named = NewPacket<PG_CultivatePet_LtoC_PetNameResult>();
    frame->SetNamingSlot(0);
    DeliverRecord(named);
    EXPECT_THAT(Heard(), HasSubstr("PET_NAME_FAILED"));
    EXPECT_EQ(frame->GetNamingSlot(), -1);
    EXPECT_EQ(FieldText(Pet(0).Name), "") << "a refused name is not written";

    auto craft = NewPacket<PG_CultivatePet_LtoC_PetCraftResult>();
    craft.Mode = 1;
    craft.PetIndex = 0;
    DeliverRecord(craft);
    EXPECT_EQ(Heard(), Warning("SYS_LIFESKILL_CRAFT_FAILED"));
    EXPECT_EQ(Pet(0).State, 0);
    craft.Result = 1;
    DeliverRecord(craft);
    EXPECT_EQ(Pet(0).State, CultivatePet::kCrafting);
    EXPECT_THAT(Heard(), HasSubstr("PET_CRAFT_START"));
    EXPECT_EQ(Call("IsPetCraftProduct(1)"), "");
    EXPECT_EQ(Heard(), "WARNING_MESSAGE|" + std::string(GameData().GetString("SYS_PET_ALREADY_CREATING")) + ";");
    EXPECT_EQ(Call("IsPetCraftProduct(5)"), "5");

    auto harvest = NewPacket<PG_CultivatePet_LtoC_HarvestResult>();
    harvest.Result = 1;
    DeliverRecord(harvest);
    EXPECT_EQ(Heard(), "");
    harvest.Result = 0;
    DeliverRecord(harvest);
    EXPECT_EQ(Heard(), Warning("SYS_PET_HARVEST_PRODUCT_FAILED"));
}

// The role data's pet values: the crafting time of a crafting pet starts and ends its crafting, which counts down
// and stops at 0; other values refresh the window with the pet counted from 1.
TEST_F(PetFrameTest, TheCraftingTimeComesWithTheRoleValuesAndCountsDownToZero)
{
    frame->OnPetValue(0, 5, 30.0);
    EXPECT_FALSE(frame->IsCrafting(0)) << "a pet that is not crafting takes no time";
    EXPECT_EQ(Heard(), "PET_FRAME_UPDATE|1;");
    Pet(1).State = CultivatePet::kCrafting;
    frame->OnPetValue(1, 5, 30.0);
    EXPECT_EQ(Heard(), "PET_CRAFTING_START|0;");
    EXPECT_EQ(Call("arg2, arg3"), "30 1");
    EXPECT_EQ(Call("IsPetCraftingStart(2), IsPetCraftingStart(1)"), "true false");
    frame->OnPetValue(1, 5, 50.0);
    EXPECT_FLOAT_EQ(frame->GetCraftingTimeLeft(1), 30.0f) << "a crafting pet is not started again";
    frame->Update(10.0f);
    EXPECT_FLOAT_EQ(frame->GetCraftingTimeLeft(1), 20.0f);
    frame->Update(25.0f);
    EXPECT_FLOAT_EQ(frame->GetCraftingTimeLeft(1), 0.0f);
    EXPECT_TRUE(frame->IsCrafting(1)) << "the server ends it";
    Heard();
    frame->OnPetValue(1, 5, 0.0);
    EXPECT_EQ(Heard(), "PET_CRAFTING_END|0;");
    EXPECT_FALSE(frame->IsCrafting(1));

    frame->StartPetCrafting(2, 9.0f);
    frame->StartPetCrafting(6, 9.0f);
    frame->ResetCrafting();
    EXPECT_FALSE(frame->IsCrafting(2));
    EXPECT_FLOAT_EQ(frame->GetCraftingTimeLeft(2), 0.0f);
    Heard();
    frame->CraftingFailed(2);
    EXPECT_EQ(Heard(), "") << "a pet that neither crafts nor waits for its harvest has nothing to fail";
}

// The food moves between the cursor and the window: a bag item is chosen, a wrong one refused, and an empty cursor
// takes the chosen one back. A food eaten to its last piece is let go after the feeding.
TEST_F(PetFrameTest, AFoodComesFromTheCursorAndGoesBackToIt)
{
    CBagFrame* bag = CBagFrame::GetInstance();
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    BagItem(62) = MakeItem(kFood, 2, 400);
    BagItem(63) = MakeItem(kTool, 1, 402);
    ASSERT_TRUE(bag->PickupItem(62));
    Call("ClickPetFeedItem()");
    EXPECT_EQ(frame->GetFeedPosition(), 62);
    EXPECT_TRUE(cursor->IsEmpty());
    bag->Update(0.1f);
    EXPECT_EQ(BagItem(62).PendingMark, -1) << "the bag no longer counts it as its own pick";
    EXPECT_THAT(Heard(), HasSubstr("PET_FEED_INFO_UPDATE"));
    EXPECT_THAT(Call("GetPetFeedFoodItem()"), testing::StartsWith("Pet Biscuit "));

    ASSERT_TRUE(bag->PickupItem(63));
    Call("ClickPetFeedItem()");
    EXPECT_EQ(Heard(), Warning("SYS_NOT_PET_FOOD"));
    EXPECT_TRUE(cursor->IsEmpty());
    EXPECT_EQ(frame->GetFeedPosition(), 62);

    Call("ClickPetFeedItem()");
    EXPECT_EQ(frame->GetFeedPosition(), -1);
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    EXPECT_EQ(cursor->GetKind(), CursorKind::Bag);
    EXPECT_EQ(held.position, 62) << "the chosen food is back on the cursor";
    cursor->Clear();
    bag->Update(0.1f);

    Call("GetPetFeedItem(-1)");
    Call("SetPetFeedItem(1)");
    EXPECT_EQ(frame->GetFeedPosition(), 62);
    BagItem(62).Count = 0;
    Heard();
    auto fed = NewPacket<PG_CultivatePet_LtoC_PetEventResult>();
    fed.Result = 1;
    fed.Kind = 3;
    DeliverRecord(fed);
    EXPECT_EQ(frame->GetFeedPosition(), -1);
    EXPECT_EQ(Heard(), "CHAT_MSG_SYSTEM|SYS_PET_FEED_SUCCEED;PET_FEED_INFO_UPDATE|nil;PET_FEED_INFO_UPDATE|nil;")
        << "the window lets the food go, then the module tells of the feeding";
}

// A pet's tool is picked up by a click and put back by another; the window lets go of it when the cursor drops it or
// the pet is gone. Only a crafting tool goes in, and a summoned pet's tool stays.
TEST_F(PetFrameTest, APetsToolIsPickedUpAndLetGoWithTheCursor)
{
    CItemClipboard* cursor = CItemClipboard::GetInstance();
    Pet(0).Items[CPetFrame::kTool] = MakeItem(kTool, 5, 500);
    EXPECT_EQ(Call("GetPetEquipmentItem(1, 'tools')"), "Pick  5");
    Pet(0).Items[CPetFrame::kTool].ItemFlags = 0x80;
    EXPECT_EQ(Call("GetPetEquipmentItem(1, 'tools')"), "Pick  1") << "a single piece counts 1";
    EXPECT_EQ(Call("GetPetEquipmentItem(1, 'product4')"), "");

    Call("ClickPetCraftItem(1)");
    CursorItemInfo held;
    cursor->GetItemInfo(held);
    EXPECT_EQ(cursor->GetKind(), CursorKind::PetEgg);
    EXPECT_EQ(held.id, 0);
    EXPECT_EQ(held.position, CPetFrame::kTool);
    EXPECT_EQ(Pet(0).Items[CPetFrame::kTool].PendingMark, -1);
    Call("ClickPetCraftItem(1)");
    EXPECT_TRUE(cursor->IsEmpty()) << "a second click puts it back";
    EXPECT_EQ(Pet(0).Items[CPetFrame::kTool].PendingMark, 0);
    EXPECT_EQ(frame->GetPickedPet(), -1);

    Call("ClickPetCraftItem(1)");
    cursor->Clear();
    frame->Update(0.1f);
    EXPECT_EQ(Pet(0).Items[CPetFrame::kTool].PendingMark, 0) << "a cursor that dropped it frees it";
    EXPECT_EQ(frame->GetPickedPet(), -1);

    Call("ClickPetCraftItem(1)");
    Pet(0).PetObjectID = 0;
    frame->Update(0.1f);
    EXPECT_TRUE(cursor->IsEmpty()) << "the tool of a pet that went leaves the cursor";
    EXPECT_EQ(frame->GetPickedPet(), -1);

    Link();
    Heard();
    Pet(1).State = CultivatePet::kSummoned;
    Call("ClickPetCraftItem(2)");
    EXPECT_EQ(Heard(), Warning("PET_IN_SUMMON_MODE"));
    Pet(1).State = 0;
    BagItem(64) = MakeItem(kFood, 1, 502);
    cursor->PickupBagItem(kFood, 64);
    Call("ClickPetCraftItem(2)");
    EXPECT_EQ(Heard(), Warning("SYS_PET_NOT_CRAFT_TOOLS"));
    EXPECT_TRUE(cursor->IsEmpty());
    EXPECT_THAT(Received(2612), IsEmpty());
}

// Every answer of the module, whole and damaged in every way, with the window open: what a damaged one writes stays
// inside the six pet records.
TEST_F(PetFrameTest, DamagedAnswersWriteNothingOutsideTheSixRecords)
{
    Link();
    std::vector<ByteBuffer> answers;
    const auto keep = [&answers](const auto& record) {
        const ByteView bytes = PacketBytes(record);
        answers.emplace_back(bytes.begin(), bytes.end());
    };
    auto pushed = NewPacket<PG_CultivatePet_LtoC_PushPetResult>();
    pushed.Pet = MakePet(4);
    pushed.Result = 1;
    keep(pushed);
    auto takenOut = NewPacket<PG_CultivatePet_LtoC_TakeOutPetResult>();
    takenOut.Result = 1;
    keep(takenOut);
    auto named = NewPacket<PG_CultivatePet_LtoC_PetNameResult>();
    std::memcpy(named.Name, "Rex", 4);
    named.Result = 1;
    keep(named);
    auto event = NewPacket<PG_CultivatePet_LtoC_PetEventResult>();
    event.Result = 1;
    event.Kind = 5;
    keep(event);
    auto learned = NewPacket<PG_CultivatePet_LtoC_LearnSkillResult>();
    learned.SkillID = kSkillB;
    learned.Result = 1;
    keep(learned);
    auto craft = NewPacket<PG_CultivatePet_LtoC_PetCraftResult>();
    craft.Result = 1;
    keep(craft);
    auto swapped = NewPacket<PG_CultivatePet_LtoC_SwapPetItemResult>();
    swapped.Result = 1;
    keep(swapped);
    auto item = NewPacket<PG_CultivatePet_LtoC_PetItemChanged>();
    item.PetItemSlot = CPetFrame::kLastProduct;
    item.Item = MakeItem(kProduct, 1, 9);
    keep(item);
    keep(NewPacket<PG_CultivatePet_LtoC_HarvestResult>());
    keep(NewPacket<PG_CultivatePet_LtoC_UnhandledNotice>());
    auto merged = NewPacket<PG_CultivatePet_LtoC_PetMixResult>();
    merged.Mode = 3;
    merged.PetIndex[1] = 1;
    merged.PetIndex[2] = 2;
    merged.Pet = MakePet(5);
    keep(merged);
    auto collected = NewPacket<PG_CultivatePet_LtoC_AddPetCollectionResult>();
    collected.Result = 1;
    keep(collected);
    ASSERT_THAT(answers, SizeIs(12)) << "the twelve received ids";

    const PlayerStore& store = CNetGlobal::GetPlayerRole().Store();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&store);
    const std::size_t petsFrom = offsetof(PlayerStore, Pets);
    const std::size_t petsTo = petsFrom + sizeof store.Pets;
    const std::vector<std::uint8_t> before(bytes, bytes + sizeof store);
    for (const ByteBuffer& answer : answers) {
        Pet(0) = MakePet(3);
        Pet(0).SkillCount = 1000;
        const auto deliver = [this](std::span<const std::uint8_t> copy) {
            Deliver(copy);
            frame->Update(0.1f);
        };
        ForEachDamagedCopy(answer, deliver);
        // Each word behind the id in turn: the indexes just past the six places and the counts that break a loop.
        for (std::size_t word = 4; word + 4 <= answer.size(); word += 4) {
            for (const std::int32_t value : {-1, 6, 7, 9, 11, 1000, INT32_MIN, INT32_MAX}) {
                ByteBuffer copy = answer;
                std::memcpy(copy.data() + word, &value, sizeof value);
                deliver(copy);
            }
        }
        for (std::size_t at = 0; at < sizeof store; ++at) {
            if (at < petsFrom || at >= petsTo) {
                ASSERT_EQ(bytes[at], before[at]) << "byte " << at << " of the role data after " << answer.size();
            }
        }
    }
}

} // namespace
