#pragma once

#include "gamedata/schema/FieldTypes.h"

/// A spell effect: damage, a buff, a summoning.
struct MagicBody {
    std::int32_t MagicFunc;
    std::int32_t MagicType;
    std::int32_t EffectType;
    float EffectTime;
    float DLV_EffectTime;
    float EffectTime_SkillLVArg;
    std::int32_t HateCost;
    std::int32_t MaxBuffLv;
    float MaxBuffLv_SkillLVArg;
    std::int32_t MagicGroupSet;
    std::int32_t SettingFlag;
    std::int32_t SpecialAction;
    std::int32_t AssistType;
    std::int32_t EffectLV;
    std::int32_t EffectAddonType;
    std::int32_t Effect;
    std::int32_t Effect1;
    std::int32_t MagicClear;
    AbilityBlock Ability;
    float Ability_SkillLVArg;
    std::int32_t OnTimeMagic_Magic;
    std::int32_t OnTimeMagic_Time;
    std::int32_t ChangeID;
    std::int32_t RideID;
    std::int32_t OnAttackMagicID;
    std::int32_t OnBuffTimeOutMagicID;
    std::int32_t OnAttackReboundMagicID;
    std::int32_t OnMagicAttackReboundMagicID;
    std::int32_t OnDeadMagicID;
    std::int32_t TempHateCost;
    std::int32_t ClearMagicGroupSet;
    std::int32_t DotTime;
    std::int32_t DotType;
    std::int32_t DotBase;
    float DotSkillLVArg;
    std::int32_t Atk_AtkType;
    float Atk_DmgPower;
    float DmgPower_SkillLVArg;
    float Atk_FixValue;
    std::int32_t Atk_FixType;
    float FixDmg_SkillLVArg;
    float Atk_Rand;
    std::int32_t Atk_CritialRate;
    float Atk_HateRate;
    std::int32_t TeleportZoneID;
    std::int32_t TeleportX;
    std::int32_t TeleportY;
    std::int32_t TeleportZ;
    std::int32_t TeleportDir;
    std::int32_t RaiseExpPrecnt;
    std::int32_t SCObjID;
    std::int32_t SCLevel;
    std::int32_t SCRangeLevel;
    std::int32_t SCLiveTime;
    float SCSkillLvArg;
    std::int32_t SCType;
    std::int32_t SCGroupID;
    float SCOwnerPowerRate;
    std::int32_t SCSkillType[3];
    CharArray<32> SCInitLua;
    std::int32_t SIObjID;
    std::int32_t StealSuccessRate;
    std::int32_t MIType;
    std::int32_t MIObjID;
    CharArray<64> MIPlotName;
    std::int32_t MILiveTime;
    std::int32_t MIUseMagic;
    std::int32_t MIOnDeadMagic;
    std::int32_t MIGroupID;
    std::int32_t MIMode;
    std::int32_t MITargetType;
    CharArray<64> MRPlotName;
    std::int32_t MagicShield_Type;
    std::int32_t MagicShield_Effect;
    std::int32_t MagicShield_Point;
    float MagicShield_SkillLVArg;
    std::int32_t AtkCalType;
    std::int32_t MagicGroupID;
    std::int32_t BuffCount;
    std::int32_t PhyAttackType;
    ByteBool IsStandard_Attack;
    float RefPowerLv_Attack;
    float RefPowerRate_Attack;
    float ModelSize;
    std::int32_t Revive_SkillLVArg;
    std::int32_t AddBuffTime;
    std::int32_t OnKillMagicID;
    CharArray<64> CheckUseLua;
    std::int32_t SpecialMagicEventType;
    std::int32_t OnSpecialMagicID;
    std::int32_t BuffTimeDesc_Type;
    std::int32_t BuffTimeDesc_Time;
    std::int32_t BuffSkill[6];
    CharArray<64> EndUseLua;
    std::int32_t HitBackDist;
    std::int32_t CarryCount;
    std::uint8_t reserved1[4];
    std::int32_t BuffMaxLv;
    std::int32_t OnBuffTimeOutMagicIDEx;
    std::int32_t MotionChangeType[4];
    std::int32_t MotionChangeID[4];
    std::int32_t SettingFlagEx;
};
static_assert(sizeof(MagicBody) == 816);

struct SkillSpell {
    std::int32_t MagicCheckFuncType;
    std::int32_t MagicBaseID; ///< A spell effect.
    std::int32_t MagicCheckArg1;
    std::int32_t MagicCheckArg2;
    std::int32_t reserved;
};

/// A skill that can be cast, made of spell effects.
struct MagicCollectBody {
    static constexpr std::int32_t kSeveralJobs = -1;

    std::int32_t MagicLV;
    std::int32_t EffectType;
    std::int32_t TargetType;
    std::int32_t AttackDistance;
    std::int32_t EffectRange;
    std::int32_t RangeType;
    std::int32_t RangeSelectType;
    std::int32_t EffectCount;
    std::int32_t DecreaseArg;
    std::int32_t HitRateFunc;
    float HitRateArg1;
    float HitRateArg2;
    std::int32_t CostType;
    std::int32_t CostValue;
    std::int32_t CostType1;
    std::int32_t CostValue1;
    std::int32_t NeedType1;
    std::int32_t NeedValue1;
    std::int32_t NeedType2;
    std::int32_t NeedValue2;
    std::int32_t ColdownClass;
    std::int32_t ColdownType;
    std::int32_t ColdownTime;
    std::int32_t ColdownTimeAllMagic;
    std::int32_t Flag;
    float SpellTime;
    float MagicAttackDelay;
    std::int32_t SpellCount;
    float NextSpellTime;
    CharArray<128> LuaScript;
    SkillSpell Spells[12];
    std::int32_t MagicSpellGroupType;
    CharArray<128> CheckUseScript;
    std::int32_t MaxSkillLv;
    float ExpTableRate;
    ByteBool IsMagicAttackDelay_TargetDist;
    std::int32_t OwnerJob;   ///< Filled in by the database: the job that learns the skill, or kSeveralJobs.
    ByteBool IsSpecialSkill; ///< Filled in by the database: the skill is a special one of that job alone.
    std::int32_t ComboType;
    std::int32_t NextMagicID;
    std::int32_t Mode;
    std::int32_t PetSkillType;
    float MoveDelayTime;
    std::int32_t CliCollisionType;
    std::int32_t CliCollisionValue;
    std::int32_t LimitLv;
    CharArray<64> SelectTargetScript;
    CharArray<64> ShootTargetScript;
    std::int32_t AddSoulPoint;
    std::int32_t SuitPassiveSkill;
};
static_assert(sizeof(MagicCollectBody) == 804);

struct LearnMagicEntry {
    std::int32_t MagicID;
    std::int32_t Level;
    std::int32_t KeyItemID; ///< 0 when none is needed.
    std::int32_t RequiredMagicID[2];
    std::uint8_t RequiredMagicLevel[2];
    std::uint8_t Position; ///< In the role's list of skills.
    std::uint8_t reserved;
};

/// The skills that one job learns.
struct LearnMagicBody {
    std::int32_t SPMagicCount;
    LearnMagicEntry SPMagicInfo[200];
    std::int32_t NormalMagicCount;
    LearnMagicEntry NormalMagicInfo[300];

    std::span<const LearnMagicEntry> SpecialSkills() const { return EntriesInUse(SPMagicInfo, SPMagicCount); }
    std::span<const LearnMagicEntry> NormalSkills() const { return EntriesInUse(NormalMagicInfo, NormalMagicCount); }
};
static_assert(sizeof(LearnMagicBody) == 12008);

/// An ability that equipment can carry.
struct AddPowerBody {
    std::int32_t Type;
    std::int32_t Inc_Magic;
    std::int32_t Inc_Magic_ActionRate;
    std::int32_t Inc_MagicType;
    EqTargetLimit AddOnPos;
    AbilityBlock Ability;
    ByteBool IsStandardAbility;
    std::int32_t StandardAbility_Lv;
    std::int32_t StandardAbility_ArgType[5];
    float StandardAbility_Arg[5];
    std::int32_t StarValue;
    ByteBool IsBirthAbility;
    std::int32_t InherentValue; ///< Its group: an item takes one ability of each.
    std::int32_t Rarity;
};
static_assert(sizeof(AddPowerBody) == 196);

/// What one refine level adds to equipment.
struct EqRefineAbilityBody {
    std::uint8_t reserved1[8];
    AbilityBlock Ability;
    std::int32_t ExEqPowerRate; ///< Percent of the item's own damage or defence that is added.
};
static_assert(sizeof(EqRefineAbilityBody) == 104);

struct SuitBonus {
    std::int32_t BaseType[3];
    std::int32_t BaseTypeValue[3];
};

/// A set of equipment.
struct SuitBody {
    std::int32_t TotalCount;
    SuitBonus Bonuses[9];         ///< For 2 to 10 worn pieces.
    AbilityBlock PieceAbility[9]; ///< For 2 to 10 worn pieces. No schema names these.
    std::int32_t SuitList[10];
    std::int32_t SuitISkillD[4];
    std::int32_t SuitSkillMoney;
};
static_assert(sizeof(SuitBody) == 1108);

/// A title that a character can earn.
struct TitleBody {
    /// The Type of those that are earned by kills.
    static constexpr std::int32_t kKillCountType = 3;

    std::int32_t Type;
    std::int32_t Famous;
    std::int32_t MainJob;
    std::int32_t MainJobLV;
    std::int32_t SubJob;
    std::int32_t SubJobLV;
    std::int32_t KillCount_Type;
    std::int32_t KillCount_KillGroup;
    std::int32_t KillCount_Count;
    AbilityBlock Ability;
    std::int32_t SkillID;
    std::int32_t SkillLv;
    std::int32_t Classify1;
    std::int32_t Classify2;
    CharArray<64> LuaEvent;
    AbilityBlock ExAbility;
    LocalText TitleSysNote;
    CharArray<64> TitleSysLuaEvent;
};
static_assert(sizeof(TitleBody) == 368);

/// A companion.
struct PhantomBody {
    std::int32_t RankUpMaterial;
    std::int32_t LevelUpType;
    AbilityBlock Ability;
    ByteBool Release;
};
static_assert(sizeof(PhantomBody) == 104);
