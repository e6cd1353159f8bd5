#include "gamedata/schema/ObjectSchemas.h"

#include "gamedata/schema/SchemaRows.h"

namespace {

constexpr SchemaRow kMagicFields[] = {
    FIELD(Magic.MagicFunc),
    FIELD(Magic.MagicType),
    FIELD(Magic.EffectType),
    FIELD(Magic.EffectTime),
    FIELD(Magic.DLV_EffectTime),
    FIELD(Magic.EffectTime_SkillLVArg),
    FIELD(Magic.HateCost),
    FIELD(Magic.MaxBuffLv),
    FIELD(Magic.MaxBuffLv_SkillLVArg),
    FIELD(Magic.MagicGroupSet),
    FIELD(Magic.SettingFlag),
    FIELD(Magic.SpecialAction),
    FIELD(Magic.AssistType),
    FIELD(Magic.EffectLV),
    FIELD(Magic.EffectAddonType),
    FIELD(Magic.Effect),
    FIELD(Magic.Effect1),
    FIELD(Magic.MagicClear),
    ARRAY(Magic.Ability.EqType),
    ARRAY(Magic.Ability.EqTypeValue),
    FIELD(Magic.Ability.EqTypeOnAttackMagicRate),
    FIELD(Magic.Ability.EqTypeOnAttackMagicRank),
    FIELD(Magic.Ability.EqTypeOnAttackMagicID),
    FIELD(Magic.Ability_SkillLVArg),
    FIELD(Magic.OnTimeMagic_Magic),
    FIELD(Magic.OnTimeMagic_Time),
    FIELD(Magic.ChangeID),
    FIELD(Magic.RideID),
    FIELD(Magic.OnAttackMagicID),
    FIELD(Magic.OnBuffTimeOutMagicID),
    FIELD(Magic.OnAttackReboundMagicID),
    FIELD(Magic.OnMagicAttackReboundMagicID),
    FIELD(Magic.OnDeadMagicID),
    FIELD(Magic.TempHateCost),
    FIELD(Magic.ClearMagicGroupSet),
    FIELD(Magic.DotTime),
    FIELD(Magic.DotType),
    FIELD(Magic.DotBase),
    FIELD(Magic.DotSkillLVArg),
    FIELD(Magic.Atk_AtkType),
    FIELD(Magic.Atk_DmgPower),
    FIELD(Magic.DmgPower_SkillLVArg),
    FIELD(Magic.Atk_FixValue),
    FIELD(Magic.Atk_FixType),
    FIELD(Magic.FixDmg_SkillLVArg),
    FIELD(Magic.Atk_Rand),
    FIELD(Magic.Atk_CritialRate),
    FIELD(Magic.Atk_HateRate),
    FIELD(Magic.TeleportZoneID),
    FIELD(Magic.TeleportX),
    FIELD(Magic.TeleportY),
    FIELD(Magic.TeleportZ),
    FIELD(Magic.TeleportDir),
    FIELD(Magic.RaiseExpPrecnt),
    FIELD(Magic.SCObjID),
    FIELD(Magic.SCLevel),
    FIELD(Magic.SCRangeLevel),
    FIELD(Magic.SCLiveTime),
    FIELD(Magic.SCSkillLvArg),
    FIELD(Magic.SCType),
    FIELD(Magic.SCGroupID),
    FIELD(Magic.SCOwnerPowerRate),
    ARRAY(Magic.SCSkillType).NumberedFromZero(),
    FIELD(Magic.SCInitLua),
    FIELD(Magic.SIObjID),
    FIELD(Magic.StealSuccessRate),
    FIELD(Magic.MIType),
    FIELD(Magic.MIObjID),
    FIELD(Magic.MIPlotName),
    FIELD(Magic.MILiveTime),
    FIELD(Magic.MIUseMagic),
    FIELD(Magic.MIOnDeadMagic),
    FIELD(Magic.MIGroupID),
    FIELD(Magic.MIMode),
    FIELD(Magic.MITargetType),
    FIELD(Magic.MRPlotName),
    FIELD(Magic.MagicShield_Type),
    FIELD(Magic.MagicShield_Effect),
    FIELD(Magic.MagicShield_Point),
    FIELD(Magic.MagicShield_SkillLVArg),
    FIELD(Magic.AtkCalType),
    FIELD(Magic.MagicGroupID),
    FIELD(Magic.BuffCount),
    FIELD(Magic.PhyAttackType),
    FIELD(Magic.IsStandard_Attack),
    FIELD(Magic.RefPowerLv_Attack),
    FIELD(Magic.RefPowerRate_Attack),
    FIELD(Magic.ModelSize),
    FIELD(Magic.Revive_SkillLVArg),
    FIELD(Magic.AddBuffTime),
    FIELD(Magic.OnKillMagicID),
    FIELD(Magic.CheckUseLua),
    FIELD(Magic.SpecialMagicEventType),
    FIELD(Magic.OnSpecialMagicID),
    FIELD(Magic.BuffTimeDesc_Type),
    FIELD(Magic.BuffTimeDesc_Time),
    ARRAY(Magic.BuffSkill),
    FIELD(Magic.EndUseLua),
    FIELD(Magic.HitBackDist),
    FIELD(Magic.CarryCount),
    FIELD(Magic.BuffMaxLv),
    FIELD(Magic.OnBuffTimeOutMagicIDEx),
    ARRAY(Magic.MotionChangeType),
    ARRAY(Magic.MotionChangeID),
    FIELD(Magic.SettingFlagEx),
};

constexpr SchemaRow kMagicCollectFields[] = {
    FIELD(MagicCollect.MagicLV),
    FIELD(MagicCollect.EffectType),
    FIELD(MagicCollect.TargetType),
    FIELD(MagicCollect.AttackDistance),
    FIELD(MagicCollect.EffectRange),
    FIELD(MagicCollect.RangeType),
    FIELD(MagicCollect.RangeSelectType),
    FIELD(MagicCollect.EffectCount),
    FIELD(MagicCollect.DecreaseArg),
    FIELD(MagicCollect.HitRateFunc),
    FIELD(MagicCollect.HitRateArg1),
    FIELD(MagicCollect.HitRateArg2),
    FIELD(MagicCollect.CostType),
    FIELD(MagicCollect.CostValue),
    FIELD(MagicCollect.CostType1),
    FIELD(MagicCollect.CostValue1),
    FIELD(MagicCollect.NeedType1),
    FIELD(MagicCollect.NeedValue1),
    FIELD(MagicCollect.NeedType2),
    FIELD(MagicCollect.NeedValue2),
    FIELD(MagicCollect.ColdownClass),
    FIELD(MagicCollect.ColdownType),
    FIELD(MagicCollect.ColdownTime),
    FIELD(MagicCollect.ColdownTimeAllMagic),
    FIELD(MagicCollect.Flag),
    FIELD(MagicCollect.SpellTime),
    FIELD(MagicCollect.MagicAttackDelay),
    FIELD(MagicCollect.SpellCount),
    FIELD(MagicCollect.NextSpellTime),
    FIELD(MagicCollect.LuaScript),
    RUN(MagicCollect.Spells, MagicCheckFuncType),
    RUN(MagicCollect.Spells, MagicBaseID),
    RUN(MagicCollect.Spells, MagicCheckArg1),
    RUN(MagicCollect.Spells, MagicCheckArg2),
    FIELD(MagicCollect.MagicSpellGroupType),
    FIELD(MagicCollect.CheckUseScript),
    FIELD(MagicCollect.MaxSkillLv),
    FIELD(MagicCollect.ExpTableRate),
    FIELD(MagicCollect.IsMagicAttackDelay_TargetDist),
    FIELD(MagicCollect.ComboType),
    FIELD(MagicCollect.NextMagicID),
    FIELD(MagicCollect.Mode),
    FIELD(MagicCollect.PetSkillType),
    FIELD(MagicCollect.MoveDelayTime),
    FIELD(MagicCollect.CliCollisionType),
    FIELD(MagicCollect.CliCollisionValue),
    FIELD(MagicCollect.LimitLv),
    FIELD(MagicCollect.SelectTargetScript),
    FIELD(MagicCollect.ShootTargetScript),
    FIELD(MagicCollect.AddSoulPoint),
    FIELD(MagicCollect.SuitPassiveSkill),
};

constexpr SchemaRow kLearnMagicFields[] = {
    FIELD(LearnMagic.SPMagicCount),
    FIELD(LearnMagic.SPMagicInfo),
    FIELD(LearnMagic.NormalMagicCount),
    FIELD(LearnMagic.NormalMagicInfo),
};

constexpr SchemaRow kAddPowerFields[] = {
    FIELD(AddPower.Type),
    FIELD(AddPower.Inc_Magic),
    FIELD(AddPower.Inc_Magic_ActionRate),
    FIELD(AddPower.Inc_MagicType),
    FIELD(AddPower.AddOnPos.ArmorPos).Named("AddOnPos_ArmorPos"),
    FIELD(AddPower.AddOnPos.ArmorType).Named("AddOnPos_ArmorType"),
    FIELD(AddPower.AddOnPos.WeaponType).Named("AddOnPos_WeaponType"),
    FIELD(AddPower.AddOnPos.WeaponPos).Named("AddOnPos_WeaponPos"),
    FIELD(AddPower.AddOnPos.Other).Named("AddOnPos_Other"),
    ARRAY(AddPower.Ability.EqType),
    ARRAY(AddPower.Ability.EqTypeValue),
    FIELD(AddPower.Ability.EqTypeOnAttackMagicRate),
    FIELD(AddPower.Ability.EqTypeOnAttackMagicRank),
    FIELD(AddPower.Ability.EqTypeOnAttackMagicID),
    FIELD(AddPower.IsStandardAbility),
    FIELD(AddPower.StandardAbility_Lv),
    ARRAY(AddPower.StandardAbility_ArgType),
    ARRAY(AddPower.StandardAbility_Arg),
    FIELD(AddPower.StarValue),
    FIELD(AddPower.IsBirthAbility),
    FIELD(AddPower.InherentValue),
    FIELD(AddPower.Rarity),
};

constexpr SchemaRow kEqRefineAbilityFields[] = {
    ARRAY(EqRefineAbility.Ability.EqType),
    ARRAY(EqRefineAbility.Ability.EqTypeValue),
    FIELD(EqRefineAbility.ExEqPowerRate),
};

constexpr SchemaRow kSuitFields[] = {
    FIELD(Suit.TotalCount),
    RUN(Suit.Bonuses, BaseType[0]).Named("BaseType%d_1"),
    RUN(Suit.Bonuses, BaseType[1]).Named("BaseType%d_2"),
    RUN(Suit.Bonuses, BaseType[2]).Named("BaseType%d_3"),
    RUN(Suit.Bonuses, BaseTypeValue[0]).Named("BaseTypeValue%d_1"),
    RUN(Suit.Bonuses, BaseTypeValue[1]).Named("BaseTypeValue%d_2"),
    RUN(Suit.Bonuses, BaseTypeValue[2]).Named("BaseTypeValue%d_3"),
    ARRAY(Suit.SuitList),
    ARRAY(Suit.SuitISkillD),
    FIELD(Suit.SuitSkillMoney),
};

constexpr SchemaRow kTitleFields[] = {
    FIELD(Mode),
    FIELD(Rare),
    FIELD(Title.Type),
    FIELD(Title.Famous),
    FIELD(Title.MainJob),
    FIELD(Title.MainJobLV),
    FIELD(Title.SubJob),
    FIELD(Title.SubJobLV),
    FIELD(Title.KillCount_Type),
    FIELD(Title.KillCount_KillGroup),
    FIELD(Title.KillCount_Count),
    ARRAY(Title.Ability.EqType).Count(5),
    ARRAY(Title.Ability.EqTypeValue).Count(5),
    FIELD(Title.Ability.EqTypeOnAttackMagicRate),
    FIELD(Title.Ability.EqTypeOnAttackMagicRank),
    FIELD(Title.Ability.EqTypeOnAttackMagicID),
    FIELD(Title.SkillID),
    FIELD(Title.SkillLv),
    FIELD(Title.Classify1),
    FIELD(Title.Classify2),
    FIELD(Title.LuaEvent),
    ARRAY(Title.ExAbility.EqType).Named("ExEqType%d").Count(5),
    ARRAY(Title.ExAbility.EqTypeValue).Named("ExEqTypeValue%d").Count(5),
    FIELD(Title.TitleSysNote),
    FIELD(Title.TitleSysLuaEvent),
};

constexpr SchemaRow kPhantomFields[] = {
    FIELD(Phantom.RankUpMaterial),
    FIELD(Phantom.LevelUpType),
    ARRAY(Phantom.Ability.EqType).Named("PhantomEqType%d").Count(5),
    ARRAY(Phantom.Ability.EqTypeValue).Named("PhantomEqValue%d").Count(5),
    FIELD(Phantom.Release),
};

} // namespace

const ObjDbSchema& GetMagicObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kMagicFields);
    return schema;
}

const ObjDbSchema& GetMagicCollectObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kMagicCollectFields);
    return schema;
}

const ObjDbSchema& GetLearnMagicSchema()
{
    static const ObjDbSchema schema = BuildSchema(kLearnMagicFields);
    return schema;
}

const ObjDbSchema& GetAddPowerObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kAddPowerFields);
    return schema;
}

const ObjDbSchema& GetEqRefineAbilityObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kEqRefineAbilityFields);
    return schema;
}

const ObjDbSchema& GetSuitObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kSuitFields);
    return schema;
}

const ObjDbSchema& GetTitleObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kTitleFields);
    return schema;
}

const ObjDbSchema& GetPhantomObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kPhantomFields);
    return schema;
}
