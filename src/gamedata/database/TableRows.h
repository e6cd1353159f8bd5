#pragma once

#include "gamedata/schema/FieldTypes.h"

#include <array>

// The rows of the table files, without the id that leads each of them.

/// The most that a row can be, with its id.
inline constexpr std::size_t kTableRowSize = 3536;

/// A row whose columns the client keeps but does not interpret.
template <std::size_t Bytes>
using PlainRow = std::array<std::int32_t, Bytes / 4>;

/// The id of the first row of each table. All table files share one space of ids.
enum class TableId : std::int32_t {
    Race = 300000,
    Class = 301000,
    Sex = 302000,
    RoleKind = 303000,
    SkillBase = 305000,
    JobSkill = 306000,
    JobEquipmentSkill = 307000,
    WeaponGrowth = 308000,
    ArmorGrowth = 309000,
    BaseMagic = 310000,
    Level = 313000,
    CreateRole = 315000,
    Combo = 317000,
    Motion = 318000,
    Teach = 320000,
    ColoringShop = 321000,
    WorldMap = 322000,
    GuildLevel = 323000,
    AccountShop = 324000,
    SysKeyFunction = 326000,
    Lottery = 327000,
    SysKeyValue = 328000,
    InherentRate = 329000,
    HouseShop = 330000,
    PowerRate = 332000,
    RentFunction = 333000,
    GuildFlag = 334000,
    MapPoint = 335000,
    RelationMagic = 336000,
    RuneFusion = 337000,
    GuildBuilding = 338000,
    GuildBaseBuilding = 339000,
    GuildHousePageCost = 340000,
    PetSkill = 342000,
    PetCraft = 343000,
    PlantProduct = 347000,
    Gamble = 348000,
    ServantEvent = 349000,
    ServantHire = 350000,
    ServantStartValue = 351000,
    Combination = 352000,
    ProductVariant = 353000,
    GuildNpcReplace = 354000,
    GuildNpcReplaceCost = 355000,
    PetBook = 357000,
    AbilityParameter = 358000,
    PhantomRank = 359000,
    PhantomLevel = 360000,
    PhantomPair = 361000,
    RefineRate = 362000,
};

/// The parameters of a race, a class, a sex or a kind of role. The attribute rules say what each one means.
using RoleParameterRow = std::array<float, 100>;

/// By weapon type.
struct WeaponGrowthRow {
    float Damage[30];
    float MagicDamage[30];
    float reserved[30];
};

/// By armor position, then by armor type.
struct ArmorGrowthRow {
    float Defence[14][11];
    float MagicDefence[14][11];
    float reserved[14][11];
};
static_assert(sizeof(ArmorGrowthRow) == 1848);

/// One level in the experience table. A column that nothing reads is named by its number.
struct LevelRow {
    std::int32_t column0;
    std::int32_t BaseExp;
    std::int32_t SkillExp;
    std::int32_t column3;
    std::int32_t column4;
    std::int32_t QuestExp;
    std::int32_t QuestMoney;
    float ExpRate;
    std::int32_t column8;
    std::int32_t reserved[6];
    std::int32_t PetExp;
    float column16;
    std::int32_t column17;
    std::int32_t column18;
    std::int32_t column19;
    float column20;
};
static_assert(sizeof(LevelRow) == 84);

/// What character creation offers.
struct CreateRoleInfo {
    struct ClassEntry {
        ByteBool IsOffered;
        std::int32_t Value;
        std::int32_t Kind; ///< 0 or 1.
        std::int32_t reserved;
    };

    struct ColorEntry {
        static constexpr std::int32_t kSkin = 0;
        static constexpr std::int32_t kHair = 1;

        std::int32_t reserved[2];
        std::int32_t Kind;
        std::uint8_t Color[3];
        std::int32_t Race;
    };

    std::int32_t ClassCount;
    ClassEntry Classes[100];
    std::int32_t ColorCount;
    ColorEntry Colors[96];
    std::int32_t reserved;
};
static_assert(sizeof(CreateRoleInfo) == 3532 && offsetof(CreateRoleInfo, Colors[0].Kind) == 1616);

/// An emote.
struct MotionRow {
    std::int32_t ID;
    std::int32_t MotionID;
    CharArray<64> Icon;
};

/// A teaching tip. Only the interface's scripts give it a meaning.
struct TeachRow {
    std::int32_t Numbers[3];
    CharArray<32> ShortText;
    CharArray<128> LongText;
};
static_assert(sizeof(TeachRow) == 172);

/// A colour of the beauty shop. Only the interface's scripts give the numbers a meaning.
struct ColoringShopRow {
    std::int32_t column0;
    std::int32_t column1;
    std::uint32_t Color;
    std::int32_t column3;
    std::int32_t column4;
};

enum class WorldMapType : std::int32_t {
    World = 1,
    Zone,
    City,
    Instance,
    WorldInstance,
    BusinessInstance,
    Battleground,
    Other,
};

struct WorldMapInfoStruct {
    CharArray<64> WorldName; ///< The world file.
    CharArray<64> ZoneName;
    std::int32_t MapID;
    std::int32_t WorldID;
    WorldMapType Type;
    std::int32_t Left;
    std::int32_t Top; ///< The larger z.
    std::int32_t Right;
    std::int32_t Bottom;
};
static_assert(sizeof(WorldMapInfoStruct) == 156);

struct GuildLevelRow {
    std::int32_t reserved1[14];
    std::int32_t DailyQuestLimit;
    std::int32_t reserved2[2];
};
static_assert(sizeof(GuildLevelRow) == 68);

/// The lottery for one count of chosen numbers.
struct LotteryInfoRow {
    std::int32_t NumberCount;
    std::int32_t CombinationCount;
    std::int32_t Prizes[6][3]; ///< By the count of matches, then by tier.
};
static_assert(sizeof(LotteryInfoRow) == 80);

struct SysKeyValueRow {
    CharArray<64> Name;
    std::int32_t Value;
};

struct GuildFlagRow {
    static constexpr std::int32_t kInsignia = 1;
    static constexpr std::int32_t kBanner = 2;

    std::int32_t reserved;
    std::int32_t Kind;
    CharArray<kTableRowSize - 12> Text;
};

/// A skill that a pet can learn, at one level.
struct PetSkillRow {
    static constexpr std::int32_t kAny = -1;

    std::int32_t SkillGroup; ///< Or kAny.
    std::int32_t Property;   ///< Or kAny.
    std::int32_t PetLevel;
    float STR;
    float STA;
    float INT;
    float MND;
    float AGI;
    std::int32_t KeyItemID; ///< 0 when none is needed.
    std::int32_t reserved;
    std::int32_t SkillID;
    std::int32_t SkillLevel;
    std::int32_t PointCost;
};
static_assert(sizeof(PetSkillRow) == 52);

/// Something that a pet can be sent to gather.
struct PetCraftRow {
    std::int32_t Kind; ///< 0 mining, 1 wood, 2 herbs.
    std::int32_t Value;
    std::int32_t RequiredSkill;
    std::int32_t ToolID;
    std::int32_t ProductID;
    std::int32_t reserved[3];
};

struct GambleRow {
    std::int32_t TreasureID;
    std::int32_t reserved[4];
};

/// A recipe of the combination box.
struct CombinationRow {
    static constexpr std::size_t kMaterialCount = 5;

    std::int32_t ProductID;
    std::int32_t ProductCount;
    std::int32_t MaterialID[kMaterialCount];
    std::int32_t MaterialCount[kMaterialCount];
};

/// The better qualities in which a crafted item can turn out.
struct ProductVariantRow {
    std::int32_t ItemID;
    std::int32_t VariantID[3];
};

struct AbilityParameterRow {
    std::int32_t AbilityType;
    float Factor;
};

struct PhantomRankRow {
    std::int32_t Rank;
    std::int32_t MaxLevel;
    std::int32_t RankUpCost;
};

struct PhantomLevelRow {
    std::int32_t Level;
    std::int32_t Group;
    std::int32_t MaterialCount[4];
};

/// What two things give together, in either order: two rune groups a rune group, two phantoms a skill.
struct PairRow {
    std::int32_t First;
    std::int32_t Second;
    std::int32_t Result;
};
