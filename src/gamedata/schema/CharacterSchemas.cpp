#include "gamedata/schema/ObjectSchemas.h"

#include "gamedata/schema/SchemaRows.h"

namespace {

// Two files share the first table, in which a row says when only one of them has it.
constexpr unsigned kNpc = 1 << 0;
constexpr unsigned kQuestNpc = 1 << 1;

constexpr SchemaRow kNpcFields[] = {
    FIELD(ReviveTime),
    FIELD(NPC.Race).In(kNpc),
    FIELD(NPC.Vocation).In(kNpc),
    FIELD(NPC.Vocation_Sub).In(kNpc),
    FIELD(NPC.Sex).In(kNpc),
    FIELD(NPC.ExpRate).In(kNpc),
    FIELD(NPC.TPRate).In(kNpc),
    FIELD(NPC.Level).In(kNpc),
    FIELD(NPC.LevelRange).In(kNpc),
    FIELD(NPC.STR).In(kNpc),
    FIELD(NPC.STA).In(kNpc),
    FIELD(NPC.INT).In(kNpc),
    FIELD(NPC.MND).In(kNpc),
    FIELD(NPC.AGI).In(kNpc),
    FIELD(NPC.MoveSpeed).In(kNpc),
    FIELD(NPC.SearchRange).In(kNpc),
    FIELD(NPC.DropMoney_Base).In(kNpc),
    FIELD(NPC.DropMoney_Rand).In(kNpc),
    RUN(NPC.Drops, DropID).In(kNpc),
    RUN(NPC.Drops, DropRate).In(kNpc),
    RUN(NPC.DropAbilities, DropAbility).In(kNpc),
    RUN(NPC.DropAbilities, DropAbilityRate).In(kNpc),
    ARRAY(NPC.MainHandEq).In(kNpc),
    ARRAY(NPC.MainHandEq).Count(1).In(kQuestNpc),
    ARRAY(NPC.SecHandEq).In(kNpc),
    ARRAY(NPC.SecHandEq).Count(1).In(kQuestNpc),
    FIELD(NPC.iQuestMode).In(kQuestNpc),
    FIELD(NPC.szQuestNpcText).In(kQuestNpc),
    FIELD(NPC.szQuestDoingText).In(kQuestNpc),
    ARRAY(NPC.iQuestID).In(kQuestNpc),
    FIELD(NPC.Brave).In(kNpc),
    FIELD(NPC.LinkType).In(kNpc),
    FIELD(NPC.EscapeType).In(kNpc),
    RUN(NPC.Spells, SpellRightTime).In(kNpc),
    RUN(NPC.Spells, SpellTarget).In(kNpc),
    RUN(NPC.Spells, SpellRate).In(kNpc),
    RUN(NPC.Spells, SpellMagic).In(kNpc),
    RUN(NPC.Spells, SpellMagicLv).In(kNpc),
    RUN(NPC.Spells, SpellString).In(kNpc),
    FIELD(NPC.TitleType).In(kNpc),
    FIELD(NPC.iQuestNPCRefID).In(kQuestNpc),
    FIELD(NPC.DB_ResistID).In(kNpc),
    FIELD(NPC.szLuaScript).In(kQuestNpc),
    RUN(NPC.StealItems, StealItemOrgID).In(kNpc),
    RUN(NPC.StealItems, StealItemRate).In(kNpc),
    FIELD(NPC.StealMoney_Base).In(kNpc),
    FIELD(NPC.StealMoney_Rand).In(kNpc),
    ARRAY(NPC.AvoidMagicType).In(kNpc),
    FIELD(NPC.Effect).In(kNpc),
    FIELD(NPC.RaceGroupType).In(kNpc),
    FIELD(NPC.iQuestObjType).In(kQuestNpc),
    FIELD(NPC.KeepDistance).In(kNpc),
    FIELD(NPC.OrgWeaponType).In(kNpc),
    FIELD(NPC.OrgArmorType).In(kNpc),
    FIELD(NPC.FollowRange).In(kNpc),
    FIELD(NPC.RaiseChangeNPCID1).In(kNpc),
    FIELD(NPC.RaiseChangeNPCID2).In(kNpc),
    FIELD(NPC.RaiseChangeRate1).In(kNpc),
    FIELD(NPC.RaiseChangeRate2).In(kNpc),
    FIELD(NPC.IsAbilityStandard).In(kNpc),
    FIELD(NPC.AbilityValue1).In(kNpc),
    FIELD(NPC.AbilityValue2).In(kNpc),
    ARRAY(NPC.Ability.EqType).In(kNpc),
    ARRAY(NPC.Ability.EqTypeValue).In(kNpc),
    FIELD(NPC.Ability.EqTypeOnAttackMagicRate).In(kNpc),
    FIELD(NPC.Ability.EqTypeOnAttackMagicRank).In(kNpc),
    FIELD(NPC.Ability.EqTypeOnAttackMagicID).In(kNpc),
    FIELD(NPC.TitleName),
    ARRAY(NPC.PhyResistRate).In(kNpc),
    FIELD(NPC.QuestObjCraftMode).In(kQuestNpc),
    FIELD(NPC.ZoneID).Flagged(),
    FIELD(NPC.X).Flagged(),
    FIELD(NPC.Y).Flagged(),
    FIELD(NPC.Z).Flagged(),
    FIELD(NPC.ZoneID_Bk),
    FIELD(NPC.BowEQ).In(kNpc),
    FIELD(NPC.CampID),
    FIELD(NPC.KillGroupID).In(kNpc),
    FIELD(NPC.szLuaInitScript),
    FIELD(NPC.AddPowerLV).In(kNpc),
    FIELD(NPC.LuaEvent_OnAttackMagic).In(kNpc),
    FIELD(NPC.LuaEvent_OnAssistMagic).In(kNpc),
    FIELD(NPC.LuaEvent_OnDead).In(kNpc),
    FIELD(NPC.LuaEvent_OnKill).In(kNpc),
    FIELD(NPC.OtherFlag),
    ARRAY(NPC.DEqTypeValue).In(kNpc),
    FIELD(NPC.SpecialDropItemType).In(kNpc),
    FIELD(NPC.MinAbilityLv).In(kNpc),
    FIELD(NPC.OrnamentEQ),
    FIELD(NPC.szLuaDisplayScript),
    FIELD(NPC.NpcMode),
    FIELD(NPC.CarryCount).In(kNpc),
    FIELD(NPC.CarryType).In(kNpc),
    FIELD(NPC.SearchGroupID),
    FIELD(NPC.CarryLuaScript).In(kNpc),
    FIELD(NPC.CarryShootRange).In(kNpc),
    FIELD(NPC.CarryShootAngle).In(kNpc),
    ARRAY(NPC.ExAbility.EqType).Named("EqExType%d").In(kNpc),
    ARRAY(NPC.ExAbility.EqTypeValue).Named("EqExTypeValue%d").In(kNpc),
    FIELD(NPC.LuaEvent_BeginAttack).In(kNpc),
    FIELD(NPC.LuaEvent_EndAttack).In(kNpc),
    FIELD(NPC.CheckCarryLuaScript).In(kNpc),
    FIELD(NPC.CheckCarryLuaPoint).In(kNpc),
};

constexpr SchemaRow kCreateRoleFields[] = {
    FIELD(CreateRole.Job),       FIELD(CreateRole.BornPosZoneID), FIELD(CreateRole.BornPosX),
    FIELD(CreateRole.BornPosY),  FIELD(CreateRole.BornPosZ),      FIELD(CreateRole.BornPosDir),
    ARRAY(CreateRole.EQ_ID),     ARRAY(CreateRole.Item_ID),       ARRAY(CreateRole.Item_Count),
    FIELD(CreateRole.RaceLimit), ARRAY(CreateRole.EQPreview_ID),
};

constexpr SchemaRow kBodyFields[] = {
    FIELD(Body.ObjType), FIELD(Body.LimitSetting), FIELD(Body.LimitRace), FIELD(Body.LimitSex), FIELD(Body.Priority),
};

constexpr SchemaRow kImageFields[] = {
    FIELD(Image.ImageType),
    FIELD(Image.ActField),
    FIELD(Image.ActWorld),
    FIELD(Image.ModelSize),
    FIELD(Image.BoundRadiusX),
    FIELD(Image.BoundRadiusY),
    FIELD(Image.ArmorPos),
    FIELD(Image.ArmorMainColor),
    FIELD(Image.ArmorOffColor),
    FIELD(Image.GatherMotion),
    FIELD(Image.GatherEffects[0].GatherParticalPoint).Named("GatherParticalPoint1"),
    FIELD(Image.GatherEffects[0].GatherParticalName).Named("GatherParticalName1"),
    FIELD(Image.GatherEffects[0].GatherParticalSound).Named("GatherParticalSound1"),
    FIELD(Image.GatherEffects[1].GatherParticalPoint).Named("GatherParticalPoint2"),
    FIELD(Image.GatherEffects[1].GatherParticalName).Named("GatherParticalName2"),
    FIELD(Image.GatherEffects[1].GatherParticalSound).Named("GatherParticalSound2"),
    FIELD(Image.GatherEffects[2].GatherParticalPoint).Named("GatherParticalPoint3"),
    FIELD(Image.GatherEffects[2].GatherParticalName).Named("GatherParticalName3"),
    FIELD(Image.GatherEffects[2].GatherParticalSound).Named("GatherParticalSound3"),
    FIELD(Image.RideMotion),
    FIELD(Image.ShootMotion),
    FIELD(Image.ShootMotionScale),
    FIELD(Image.ShootACT),
    FIELD(Image.ShootPoint),
    FIELD(Image.FlyPoint),
    FIELD(Image.FlyACT),
    FIELD(Image.ExplodeACT),
    FIELD(Image.TargetPoint),
    FIELD(Image.ExtendACT),
    FIELD(Image.ExtenPoint),
    FIELD(Image.BuffACT),
    FIELD(Image.BuffPoint),
    FIELD(Image.ObjectType),
    FIELD(Image.Sound),
    ARRAY(Image.ActRate),
    FIELD(Image.Paperdoll[ImageBody::kHair].Name).Named("PaperdollHairName"),
    FIELD(Image.Paperdoll[ImageBody::kHair].MainColor).Named("PaperdollHairMainColor"),
    FIELD(Image.Paperdoll[ImageBody::kHair].OffColor).Named("PaperdollHairOffColor"),
    FIELD(Image.Paperdoll[ImageBody::kFace].Name).Named("PaperdollFaceName"),
    FIELD(Image.Paperdoll[ImageBody::kFace].MainColor).Named("PaperdollFaceMainColor"),
    FIELD(Image.Paperdoll[ImageBody::kFace].OffColor).Named("PaperdollFaceOffColor"),
    FIELD(Image.Paperdoll[ImageBody::kHead].Name).Named("PaperdollHeadName"),
    FIELD(Image.Paperdoll[ImageBody::kHead].MainColor).Named("PaperdollHeadMainColor"),
    FIELD(Image.Paperdoll[ImageBody::kHead].OffColor).Named("PaperdollHeadOffColor"),
    FIELD(Image.Paperdoll[ImageBody::kGloves].Name).Named("PaperdollGlovesName"),
    FIELD(Image.Paperdoll[ImageBody::kGloves].MainColor).Named("PaperdollGlovesMainColor"),
    FIELD(Image.Paperdoll[ImageBody::kGloves].OffColor).Named("PaperdollGlovesOffColor"),
    FIELD(Image.Paperdoll[ImageBody::kShoes].Name).Named("PaperdollShoesName"),
    FIELD(Image.Paperdoll[ImageBody::kShoes].MainColor).Named("PaperdollShoesMainColor"),
    FIELD(Image.Paperdoll[ImageBody::kShoes].OffColor).Named("PaperdollShoesOffColor"),
    FIELD(Image.Paperdoll[ImageBody::kClothes].Name).Named("PaperdollClothesName"),
    FIELD(Image.Paperdoll[ImageBody::kClothes].MainColor).Named("PaperdollClothesMainColor"),
    FIELD(Image.Paperdoll[ImageBody::kClothes].OffColor).Named("PaperdollClothesOffColor"),
    FIELD(Image.Paperdoll[ImageBody::kPants].Name).Named("PaperdollPantsName"),
    FIELD(Image.Paperdoll[ImageBody::kPants].MainColor).Named("PaperdollPantsMainColor"),
    FIELD(Image.Paperdoll[ImageBody::kPants].OffColor).Named("PaperdollPantsOffColor"),
    FIELD(Image.Paperdoll[ImageBody::kBack].Name).Named("PaperdollBackName"),
    FIELD(Image.Paperdoll[ImageBody::kBack].MainColor).Named("PaperdollBackMainColor"),
    FIELD(Image.Paperdoll[ImageBody::kBack].OffColor).Named("PaperdollBackOffColor"),
    FIELD(Image.Paperdoll[ImageBody::kBelt].Name).Named("PaperdollBeltName"),
    FIELD(Image.Paperdoll[ImageBody::kBelt].MainColor).Named("PaperdollBeltMainColor"),
    FIELD(Image.Paperdoll[ImageBody::kBelt].OffColor).Named("PaperdollBeltOffColor"),
    FIELD(Image.Paperdoll[ImageBody::kShoulder].Name).Named("PaperdollShouderName"),
    FIELD(Image.Paperdoll[ImageBody::kShoulder].MainColor).Named("PaperdollShouderMainColor"),
    FIELD(Image.Paperdoll[ImageBody::kShoulder].OffColor).Named("PaperdollShouderOffColor"),
    FIELD(Image.SkinColor),
    FIELD(Image.HairColor),
    FIELD(Image.BoneScaleChest),
    FIELD(Image.BoneScaleButtock),
    FIELD(Image.BoneScaleHand),
    FIELD(Image.BoneScaleLeg),
    FIELD(Image.BoneScaleBra),
    FIELD(Image.Alpha),
    FIELD(Image.TipType),
    FIELD(Image.IsShowShadow),
    FIELD(Image.IsThrowType),
    FIELD(Image.ThrowTypePreviewID),
    FIELD(Image.FlagType),
    FIELD(Image.FlagInsignia),
    FIELD(Image.FlagBanner),
    FIELD(Image.FlagInsigniaColor1),
    FIELD(Image.FlagInsigniaColor2),
    FIELD(Image.FlagBannerColor1),
    FIELD(Image.FlagBannerColor2),
    FIELD(Image.LimitSex),
    FIELD(Image.IsPolyLineEffect),
    FIELD(Image.MagicShowType),
    FIELD(Image.SmallIconType),
    FIELD(Image.BuffACTEx),
    FIELD(Image.PhantomImg),
};

} // namespace

const ObjDbSchema& GetNPCObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kNpcFields, HeaderRun::WithZones, kNpc);
    return schema;
}

const ObjDbSchema& GetQuestNPCObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kNpcFields, HeaderRun::WithZones, kQuestNpc);
    return schema;
}

const ObjDbSchema& GetPlayerObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema({}, HeaderRun::WithSizes);
    return schema;
}

const ObjDbSchema& GetCreateRoleObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kCreateRoleFields);
    return schema;
}

const ObjDbSchema& GetBodyObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kBodyFields);
    return schema;
}

const ObjDbSchema& GetImageObjectSchema()
{
    static const ObjDbSchema schema = BuildSchema(kImageFields);
    return schema;
}
