#pragma once

#include "gamedata/schema/FieldTypes.h"
#include "gamedata/schema/ObjectKinds.h"

struct NpcDrop {
    std::int32_t DropID;
    std::int32_t DropRate;
};

struct NpcSpell {
    std::int32_t SpellRightTime;
    std::int32_t SpellTarget;
    std::int32_t SpellRate;
    std::int32_t SpellMagic;
    std::int32_t SpellMagicLv;
    LocalText SpellString;
};

struct NpcStealItem {
    std::int32_t StealItemOrgID;
    std::int32_t StealItemRate;
};

/// The body of NPCs and quest NPCs.
struct NpcBody {
    std::int32_t Race;
    std::int32_t Vocation;
    std::int32_t Vocation_Sub;
    std::int32_t Sex;
    std::int32_t ExpRate;
    std::int32_t TPRate;
    std::int32_t Level;
    std::int32_t LevelRange;
    std::int32_t STR;
    std::int32_t STA;
    std::int32_t INT;
    std::int32_t MND;
    std::int32_t AGI;
    std::int32_t MoveSpeed;
    std::int32_t SearchRange;
    std::int32_t DropMoney_Base;
    std::int32_t DropMoney_Rand;
    NpcDrop Drops[15];
    DropAbilityEntry DropAbilities[6];
    std::int32_t MainHandEq[5];
    std::int32_t SecHandEq[5];
    std::int32_t iQuestMode;
    LocalText szQuestNpcText;
    LocalText szQuestDoingText;
    std::int32_t iQuestID[20];
    std::int32_t Brave;
    std::int32_t LinkType;
    std::int32_t EscapeType;
    NpcSpell Spells[8];
    std::int32_t TitleType;
    std::uint8_t reserved1[80];
    std::int32_t iQuestNPCRefID; ///< The NPC that a quest NPC takes most of its body from.
    std::int32_t DB_ResistID;
    std::uint8_t reserved2[28];
    CharArray<64> szLuaScript;
    NpcStealItem StealItems[3];
    std::int32_t StealMoney_Base;
    std::int32_t StealMoney_Rand;
    std::int32_t AvoidMagicType[5];
    std::int32_t Effect;
    std::int32_t Effect1;
    std::int32_t RaceGroupType;
    std::int32_t iQuestObjType;
    std::int32_t KeepDistance;
    std::int32_t OrgWeaponType;
    std::int32_t OrgArmorType;
    std::int32_t FollowRange;
    std::int32_t RaiseChangeNPCID1;
    std::int32_t RaiseChangeNPCID2;
    std::int32_t RaiseChangeRate1;
    std::int32_t RaiseChangeRate2;
    ByteBool IsAbilityStandard;
    std::int32_t AbilityValue1;
    std::int32_t AbilityValue2;
    AbilityBlock Ability;
    LocalText TitleName;
    float PhyResistRate[3];
    std::int32_t QuestObjCraftMode;
    std::int32_t ZoneID;
    std::int32_t X;
    std::int32_t Y;
    std::int32_t Z;
    std::int32_t ZoneID_Bk;
    std::int32_t BowEQ;
    std::int32_t CampID;
    std::int32_t KillGroupID;
    CharArray<64> szLuaInitScript;
    std::int32_t AddPowerLV;
    CharArray<64> LuaEvent_OnAttackMagic;
    CharArray<64> LuaEvent_OnAssistMagic;
    CharArray<64> LuaEvent_OnDead;
    CharArray<64> LuaEvent_OnKill;
    std::int32_t OtherFlag;
    std::int32_t DEqTypeValue[10];
    std::int32_t SpecialDropItemType;
    std::int32_t MinAbilityLv;
    std::int32_t OrnamentEQ;
    CharArray<64> szLuaDisplayScript;
    std::int32_t NpcMode;
    std::uint8_t reserved3[4];
    std::int32_t CarryCount;
    std::int32_t CarryType;
    std::int32_t SearchGroupID;
    CharArray<64> CarryLuaScript;
    std::int32_t CarryShootRange;
    std::int32_t CarryShootAngle;
    AbilityBlock ExAbility;
    CharArray<64> LuaEvent_BeginAttack;
    CharArray<64> LuaEvent_EndAttack;
    CharArray<64> CheckCarryLuaScript;
    CharArray<128> CheckCarryLuaPoint;
};
static_assert(sizeof(NpcBody) == 1960);

/// What a new character of one job starts with.
struct CreateRoleBody {
    std::int32_t Job;
    std::int32_t BornPosZoneID;
    std::int32_t BornPosX;
    std::int32_t BornPosY;
    std::int32_t BornPosZ;
    std::int32_t BornPosDir;
    std::int32_t EQ_ID[18];
    std::int32_t Item_ID[10];
    std::int32_t Item_Count[10];
    std::int32_t RaceLimit; ///< A bit for each race.
    std::int32_t EQPreview_ID[18];
};
static_assert(sizeof(CreateRoleBody) == 252);

/// A hair style or a face.
struct BodyPartBody {
    static constexpr std::int32_t kHair = 0;
    static constexpr std::int32_t kFace = 1;
    static constexpr std::int32_t kOfferedAtCreation = 1 << 0;
    static constexpr std::int32_t kOfferedInShop = 1 << 1;

    std::int32_t ObjType;      ///< kHair or kFace.
    std::int32_t LimitSetting; ///< kOfferedAtCreation and kOfferedInShop.
    std::int32_t LimitRace;    ///< A bit for each race.
    std::int32_t LimitSex;     ///< A bit for each sex.
    std::int32_t Priority;
};
static_assert(sizeof(BodyPartBody) == 20);

struct GatherEffect {
    CharArray<128> GatherParticalPoint;
    CharArray<128> GatherParticalName;
    ByteBool GatherParticalSound;
};

struct PaperdollLook {
    CharArray<64> Name;
    std::int32_t MainColor;
    std::int32_t OffColor;
};

/// How an object looks and sounds. Every record's ImageID names one.
struct ImageBody {
    enum PaperdollPart {
        kHair,
        kFace,
        kHead,
        kGloves,
        kShoes,
        kClothes,
        kPants,
        kBack,
        kBelt,
        kShoulder,
        kPaperdollPartCount
    };

    std::int32_t ImageType;
    CharArray<128> ActField; ///< The icon.
    CharArray<128> ActWorld; ///< The model.
    std::int32_t ModelSize;
    std::int32_t BoundRadiusX;
    std::int32_t BoundRadiusY;
    ArmorPosition ArmorPos;
    std::int32_t ArmorMainColor;
    std::int32_t ArmorOffColor;
    CharArray<128> GatherMotion;
    GatherEffect GatherEffects[3];
    std::uint8_t reserved1[128];
    [[gnu::packed]] std::int32_t RideMotion;
    std::uint8_t reserved2[28];
    CharArray<129> ShootMotion;
    std::int32_t ShootMotionScale;
    CharArray<128> ShootACT;
    CharArray<32> ShootPoint;
    CharArray<32> FlyPoint;
    CharArray<128> FlyACT;
    CharArray<128> ExplodeACT;
    CharArray<32> TargetPoint;
    CharArray<128> ExtendACT;
    CharArray<32> ExtenPoint;
    CharArray<128> BuffACT;
    CharArray<32> BuffPoint;
    std::int32_t ObjectType;
    CharArray<128> Sound;
    std::int32_t ActRate[6];
    PaperdollLook Paperdoll[kPaperdollPartCount];
    std::int32_t SkinColor;
    std::int32_t HairColor;
    std::int32_t BoneScaleChest;
    std::int32_t BoneScaleButtock;
    std::int32_t BoneScaleHand;
    std::int32_t BoneScaleLeg;
    std::int32_t BoneScaleBra;
    std::int32_t Alpha;
    std::int32_t TipType;
    ByteBool IsShowShadow;
    ByteBool IsThrowType;
    std::int32_t ThrowTypePreviewID;
    CharArray<16> FlagType;
    CharArray<16> FlagInsignia;
    CharArray<16> FlagBanner;
    std::int32_t FlagInsigniaColor1;
    std::int32_t FlagInsigniaColor2;
    std::int32_t FlagBannerColor1;
    std::int32_t FlagBannerColor2;
    std::int32_t LimitSex;
    ByteBool IsPolyLineEffect;
    std::int32_t MagicShowType;
    std::uint8_t reserved3[4];
    std::int32_t SmallIconType;
    CharArray<128> BuffACTEx;
    CharArray<64> PhantomImg;
};
static_assert(sizeof(ImageBody) == 3472);
