#pragma once

#include "gamedata/schema/FieldTypes.h"

/// A quest: who may take it, what it asks for and what it gives.
struct QuestDetailBody {
    std::int32_t iCheck_Class_Type;
    std::int32_t iCheck_Class1;
    std::int32_t iCheck_Class2;
    std::int32_t iCheck_Sex;
    std::int32_t iCheck_LV;
    std::int32_t iCheck_LowerLV;
    std::int32_t iCheck_HigherLV;
    std::int32_t iCheck_Title;
    std::int32_t iCheck_Group;
    std::int32_t iCheck_Flag[3];
    std::int32_t iCheck_RepGroup;
    std::int32_t iCheck_Rep;
    std::int32_t iCheck_ObjID[5];
    std::int32_t iCheck_ObjVal[5];
    std::int32_t iCheck_Loop;
    std::uint8_t reserved1[8];
    LocalText szQuest_Desc;
    LocalText szQuest_Accept_Detail;
    LocalText szQuest_UnComplete_Detail;
    LocalText szQuest_Complete_Detail;
    std::int32_t iQuest_Catalog;
    std::int32_t iQuest_Type;
    std::int32_t iAccept_FlagOn[3];
    std::int32_t iAccept_FlagOff[3];
    std::int32_t iAccept_ItemID[5];
    std::int32_t iAccept_ItemVal[5];
    std::int32_t iRequest_ItemID[10];
    std::int32_t iRequest_ItemVal[10];
    std::int32_t iRequest_KillID[5];
    std::int32_t iRequest_KillVal[5];
    std::int32_t iRequest_Timer;
    std::int32_t iRequest_Money;
    std::int32_t iRequest_QuestID;
    std::int32_t iProcess_ClickToGetItem_ObjID[10];
    std::int32_t iProcess_ClickToGetItem_ProcPercent[10];
    std::int32_t iProcess_ClickToGetItem_GetItem[10];
    std::int32_t iProcess_ClickToGetItem_GetItemVal[10];
    std::int32_t iProcess_KilltoGetItem_ObjID[10];
    std::int32_t iProcess_KilltoGetItem_ProcPercent[10];
    std::int32_t iProcess_KilltoGetItem_GetItem[10];
    std::int32_t iProcess_KilltoGetItem_GetItemVal[10];
    std::int32_t iReward_ChoiceID[5];
    std::int32_t iReward_ChoiceVal[5];
    std::int32_t iReward_ItemID[5];
    std::int32_t iReward_ItemVal[5];
    std::int32_t iReward_Spell[5];
    std::int32_t iReward_Money;
    std::int32_t iReward_Exp;
    std::int32_t iReward_RepGroup1;
    std::int32_t iReward_RepGroup2;
    std::int32_t iReward_Rep1;
    std::int32_t iReward_Rep2;
    std::int32_t iComplete_ShowQuest;
    std::int32_t iComplete_FlagOn[3];
    std::int32_t iComplete_FlagOff[3];
    CharArray<64> szScript_OnBegin;
    CharArray<64> szScript_OnAccept;
    CharArray<64> szScript_OnComplete;
    CharArray<64> szScript_OnClickObjBegin;
    CharArray<64> szScript_OnClickObjEnd;
    std::int32_t iQuestGroup;
    std::int32_t iControlType;
    std::int32_t iRequest_ItemStr[10];
    std::int32_t iRequest_KillStr[5];
    std::int32_t iQuestGroupLV;
    std::int32_t iReward_Honor;
    std::int32_t iReward_TP;
    std::uint8_t reserved2[20];
    std::int32_t iDeleteQuestItem[5];
    std::int32_t iDeleteQuestItemCount[5];
    std::uint8_t reserved3[12];
    std::int32_t iQuestLinkNPC[5];
    CharArray<64> szScript_OnDelete;
    std::int32_t iCheck_ObjStatus[5];
    ByteBool bDisableTeam;
    CharArray<67> szScript_RequestString;
    std::int32_t iReward_CoinType;
    std::int32_t iReward_SpecialCoin;
    std::int32_t iRequest_CoinType;
    std::int32_t iRequest_SpecialCoin;
};
static_assert(sizeof(QuestDetailBody) == 1460);

/// Something that a character has or has not, and that takes no room in a bag.
struct KeyItemBody {
    /// The Type of those that open a life skill up to a level.
    static constexpr std::int32_t kLifeSkillType = 6;

    std::int32_t Type;
    std::int32_t QuestID;
    std::int32_t LifeSkillType;
    std::int32_t LifeSkillLearnLv;
    std::int32_t LifeSkillMaxLv;
};
static_assert(sizeof(KeyItemBody) == 20);

struct RecipeSource {
    std::int32_t Source;
    std::int32_t SourceCount;
    std::int32_t SourceReduce;
};

/// A crafting recipe.
struct RecipeBody {
    RecipeSource Sources[8];
    std::int32_t Item1_Normal; ///< The product.
    std::int32_t Item1_NormalCount;
    std::int32_t Item1_NormalRate;
    std::int32_t Item1_HQ;
    std::int32_t Item1_HQCount;
    std::int32_t Item1_HQRate;
    std::int32_t Item1_Slot1;
    std::int32_t Item1_Slot1Count;
    std::int32_t Item1_Slot1Rate;
    std::int32_t Item1_Slot2;
    std::int32_t Item1_Slot2Count;
    std::int32_t Item1_Slot2Rate;
    std::int32_t Item1_Slot3;
    std::int32_t Item1_Slot3Count;
    std::int32_t Item1_Slot3Rate;
    std::int32_t Item1_Slot4;
    std::int32_t Item1_Slot4Count;
    std::int32_t Item1_Slot4Rate;
    std::int32_t Item2;
    std::int32_t Item2_Count;
    std::int32_t Item2_Rate;
    std::int32_t Item3;
    std::int32_t Item3_Count;
    std::int32_t Item3_Rate;
    std::int32_t Item4;
    std::int32_t Item4_Count;
    std::int32_t Item4_Rate;
    std::int32_t RequestSkill;
    std::int32_t RequestSkillLV;
    std::int32_t RequestKeyItemID;
    std::int32_t Coldown;
    std::int32_t Type;
    std::int32_t RequestCraftObjType;
    float ExpRate;
    std::int32_t LearnFee;
    std::int32_t CraftFee;
};
static_assert(sizeof(RecipeBody) == 240);

/// An NPC's shop of up to thirty goods, each with two prices.
struct ShopBody {
    std::int32_t BuyRate;
    std::int32_t SellRate;
    std::int32_t WeaponRepair;
    std::int32_t SellItemID[30];
    std::int32_t SellItemMax[30];
    std::int32_t SellItemPorduce[30];
    std::int32_t SellCost[30][2];
    std::int32_t CostType[30][2];
};
static_assert(sizeof(ShopBody) == 852);

struct TreasureEntry {
    std::int32_t TreasureItem;
    std::int32_t TreasureCount;
    std::int32_t TreasureDropCount;
};

/// A drop list.
struct TreasureBody {
    std::int32_t ItemCount;
    TreasureEntry Items[100];
    std::int32_t NeedDLv;
    std::int32_t GambleCost;
    std::int32_t GambleHoleRate[4];
    DropAbilityEntry GambleDropAbilities[6];
    CharArray<64> LuaCheckScript;

    std::span<const TreasureEntry> Entries() const { return EntriesInUse(Items, ItemCount); }
};
static_assert(sizeof(TreasureBody) == 1340);

/// A gathering point.
struct MineBody {
    std::int32_t ItemType;
    float BaseCount;
    std::int32_t CreateType;
    std::int32_t LVLimit;
    std::int32_t GetItem[7];
    std::int32_t GetItemRate[7];
    std::int32_t GetItemCount[7];
    std::int32_t FlagID;
    std::int32_t ReduceVal;
    std::int32_t GenerateObj[5];
    std::int32_t GenerateObjRate[5];
    CharArray<64> szLuaGetItemScript;
};
static_assert(sizeof(MineBody) == 212);
