#include "gamedata/schema/ObjectSchemas.h"

#include "gamedata/schema/SchemaRows.h"

namespace {

constexpr SchemaRow kQuestDetailFields[] = {
    FIELD(QuestDetail.iCheck_Class_Type),
    FIELD(QuestDetail.iCheck_Class1),
    FIELD(QuestDetail.iCheck_Class2),
    FIELD(QuestDetail.iCheck_Sex),
    FIELD(QuestDetail.iCheck_LV),
    FIELD(QuestDetail.iCheck_LowerLV),
    FIELD(QuestDetail.iCheck_HigherLV),
    FIELD(QuestDetail.iCheck_Title),
    FIELD(QuestDetail.iCheck_Group),
    ARRAY(QuestDetail.iCheck_Flag),
    FIELD(QuestDetail.iCheck_RepGroup),
    FIELD(QuestDetail.iCheck_Rep),
    ARRAY(QuestDetail.iCheck_ObjID),
    ARRAY(QuestDetail.iCheck_ObjVal),
    FIELD(QuestDetail.iCheck_Loop),
    FIELD(QuestDetail.szQuest_Desc),
    FIELD(QuestDetail.szQuest_Accept_Detail),
    FIELD(QuestDetail.szQuest_UnComplete_Detail),
    FIELD(QuestDetail.szQuest_Complete_Detail),
    FIELD(QuestDetail.iQuest_Catalog),
    FIELD(QuestDetail.iQuest_Type),
    ARRAY(QuestDetail.iAccept_FlagOn),
    ARRAY(QuestDetail.iAccept_FlagOff),
    ARRAY(QuestDetail.iAccept_ItemID),
    ARRAY(QuestDetail.iAccept_ItemVal),
    ARRAY(QuestDetail.iRequest_ItemID),
    ARRAY(QuestDetail.iRequest_ItemVal),
    ARRAY(QuestDetail.iRequest_KillID),
    ARRAY(QuestDetail.iRequest_KillVal),
    FIELD(QuestDetail.iRequest_Timer),
    FIELD(QuestDetail.iRequest_Money),
    FIELD(QuestDetail.iRequest_QuestID),
    ARRAY(QuestDetail.iProcess_ClickToGetItem_ObjID),
    ARRAY(QuestDetail.iProcess_ClickToGetItem_ProcPercent),
    ARRAY(QuestDetail.iProcess_ClickToGetItem_GetItem),
    ARRAY(QuestDetail.iProcess_ClickToGetItem_GetItemVal),
    ARRAY(QuestDetail.iProcess_KilltoGetItem_ObjID),
    ARRAY(QuestDetail.iProcess_KilltoGetItem_ProcPercent),
    ARRAY(QuestDetail.iProcess_KilltoGetItem_GetItem),
    ARRAY(QuestDetail.iProcess_KilltoGetItem_GetItemVal),
    ARRAY(QuestDetail.iReward_ChoiceID),
    ARRAY(QuestDetail.iReward_ChoiceVal),
    ARRAY(QuestDetail.iReward_ItemID),
    ARRAY(QuestDetail.iReward_ItemVal),
    ARRAY(QuestDetail.iReward_Spell),
    FIELD(QuestDetail.iReward_Money),
    FIELD(QuestDetail.iReward_Exp),
    FIELD(QuestDetail.iReward_RepGroup1),
    FIELD(QuestDetail.iReward_RepGroup2),
    FIELD(QuestDetail.iReward_Rep1),
    FIELD(QuestDetail.iReward_Rep2),
    FIELD(QuestDetail.iComplete_ShowQuest),
    ARRAY(QuestDetail.iComplete_FlagOn),
    ARRAY(QuestDetail.iComplete_FlagOff),
    FIELD(QuestDetail.szScript_OnBegin),
    FIELD(QuestDetail.szScript_OnAccept),
    FIELD(QuestDetail.szScript_OnComplete),
    FIELD(QuestDetail.szScript_OnClickObjBegin),
    FIELD(QuestDetail.szScript_OnClickObjEnd),
    FIELD(QuestDetail.iQuestGroup),
    FIELD(QuestDetail.iControlType),
    ARRAY(QuestDetail.iRequest_ItemStr),
    ARRAY(QuestDetail.iRequest_KillStr),
    FIELD(QuestDetail.iQuestGroupLV),
    FIELD(QuestDetail.iReward_Honor),
    FIELD(QuestDetail.iReward_TP),
    ARRAY(QuestDetail.iDeleteQuestItem),
    ARRAY(QuestDetail.iDeleteQuestItemCount),
    ARRAY(QuestDetail.iQuestLinkNPC),
    FIELD(QuestDetail.szScript_OnDelete),
    ARRAY(QuestDetail.iCheck_ObjStatus),
    FIELD(QuestDetail.bDisableTeam),
    FIELD(QuestDetail.szScript_RequestString),
    FIELD(QuestDetail.iReward_CoinType),
    FIELD(QuestDetail.iReward_SpecialCoin),
    FIELD(QuestDetail.iRequest_CoinType),
    FIELD(QuestDetail.iRequest_SpecialCoin),
};

constexpr SchemaRow kKeyItemFields[] = {
    FIELD(SellType),
    FIELD(Cost),
    FIELD(KeyItem.Type),
    FIELD(KeyItem.QuestID),
    FIELD(KeyItem.LifeSkillType),
    FIELD(KeyItem.LifeSkillLearnLv),
    FIELD(KeyItem.LifeSkillMaxLv),
};

constexpr SchemaRow kRecipeFields[] = {
    FIELD(Mode),
    FIELD(SellType),
    FIELD(Cost),
    FIELD(Rare),
    RUN(Recipe.Sources, Source),
    RUN(Recipe.Sources, SourceCount),
    RUN(Recipe.Sources, SourceReduce),
    FIELD(Recipe.Item1_Normal),
    FIELD(Recipe.Item1_NormalCount),
    FIELD(Recipe.Item1_NormalRate),
    FIELD(Recipe.Item1_HQ),
    FIELD(Recipe.Item1_HQCount),
    FIELD(Recipe.Item1_HQRate),
    FIELD(Recipe.Item1_Slot1),
    FIELD(Recipe.Item1_Slot1Count),
    FIELD(Recipe.Item1_Slot1Rate),
    FIELD(Recipe.Item1_Slot2),
    FIELD(Recipe.Item1_Slot2Count),
    FIELD(Recipe.Item1_Slot2Rate),
    FIELD(Recipe.Item1_Slot3),
    FIELD(Recipe.Item1_Slot3Count),
    FIELD(Recipe.Item1_Slot3Rate),
    FIELD(Recipe.Item1_Slot4),
    FIELD(Recipe.Item1_Slot4Count),
    FIELD(Recipe.Item1_Slot4Rate),
    FIELD(Recipe.Item2),
    FIELD(Recipe.Item2_Count),
    FIELD(Recipe.Item2_Rate),
    FIELD(Recipe.Item3),
    FIELD(Recipe.Item3_Count),
    FIELD(Recipe.Item3_Rate),
    FIELD(Recipe.Item4),
    FIELD(Recipe.Item4_Count),
    FIELD(Recipe.Item4_Rate),
    FIELD(Recipe.RequestSkill),
    FIELD(Recipe.RequestSkillLV),
    FIELD(Recipe.RequestKeyItemID),
    FIELD(Recipe.Coldown),
    FIELD(Recipe.Type),
    FIELD(Recipe.RequestCraftObjType),
    FIELD(Recipe.ExpRate),
    FIELD(Recipe.LearnFee),
    FIELD(Recipe.CraftFee),
};

constexpr SchemaRow kShopFields[] = {
    FIELD(Shop.BuyRate),
    FIELD(Shop.SellRate),
    FIELD(Shop.WeaponRepair),
    ARRAY(Shop.SellItemID),
    ARRAY(Shop.SellItemMax),
    ARRAY(Shop.SellItemPorduce),
    COLUMN(Shop.SellCost, 0).Named("SellCost1_%d"),
    COLUMN(Shop.SellCost, 1).Named("SellCost2_%d"),
    COLUMN(Shop.CostType, 0).Named("CostType1_%d"),
    COLUMN(Shop.CostType, 1).Named("CostType2_%d"),
};

constexpr SchemaRow kTreasureFields[] = {
    FIELD(Cost),
    FIELD(Treasure.ItemCount),
    RUN(Treasure.Items, TreasureItem),
    RUN(Treasure.Items, TreasureCount),
    RUN(Treasure.Items, TreasureDropCount),
    FIELD(Treasure.NeedDLv),
    FIELD(Treasure.GambleCost),
    ARRAY(Treasure.GambleHoleRate).Named("GambleHole%dRate"),
    RUN(Treasure.GambleDropAbilities, DropAbility).Named("GambleDropAbility%d"),
    RUN(Treasure.GambleDropAbilities, DropAbilityRate).Named("GambleDropAbilityRate%d"),
    FIELD(Treasure.LuaCheckScript),
};

constexpr SchemaRow kMineFields[] = {
    FIELD(Rare),
    FIELD(GenerateRate),
    FIELD(MaxWorldCount),
    FIELD(Mine.ItemType),
    FIELD(Mine.BaseCount),
    FIELD(Mine.CreateType),
    FIELD(Mine.LVLimit),
    ARRAY(Mine.GetItem),
    ARRAY(Mine.GetItemRate),
    ARRAY(Mine.GetItemCount),
    FIELD(Mine.FlagID),
    FIELD(Mine.ReduceVal),
    ARRAY(Mine.GenerateObj),
    ARRAY(Mine.GenerateObjRate),
    FIELD(Mine.szLuaGetItemScript),
    kToolZones,
};

} // namespace

const ObjDbSchema& GetQuestDetailObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kQuestDetailFields);
    return schema;
}

const ObjDbSchema& GetKeyItemObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kKeyItemFields);
    return schema;
}

const ObjDbSchema& GetRecipeObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kRecipeFields);
    return schema;
}

const ObjDbSchema& GetShopObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kShopFields);
    return schema;
}

const ObjDbSchema& GetTreasureObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kTreasureFields);
    return schema;
}

const ObjDbSchema& GetMineObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kMineFields);
    return schema;
}
