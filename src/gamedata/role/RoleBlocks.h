#pragma once

#include "gamedata/role/ItemFieldStruct.h"
#include "gamedata/schema/FieldTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The blocks of a role's data. The server sends the base block, the player block and the head's first bytes raw, so
// each keeps its exact size and the offsets that it is read at; the relation and scratch blocks are the client's own
// but keep their sizes too. Fields whose meaning the client does not know are named by what reaches them, or are
// reserved gaps that are carried unchanged.

/// A set of bits that a packet index names. Numbers outside the set answer false and change nothing.
template <std::size_t Bits>
struct BitFlags {
    static constexpr std::size_t kBitCount = Bits;

    bool GetFlag(std::int64_t n) const { return Valid(n) && (bytes[n / 8] >> (n % 8) & 1) != 0; }
    /// False for a number outside the set.
    bool SetFlag(std::int64_t n, bool on = true)
    {
        if (!Valid(n))
            return false;
        const auto bit = static_cast<std::uint8_t>(1u << (n % 8));
        bytes[n / 8] = on ? bytes[n / 8] | bit : bytes[n / 8] & ~bit;
        return true;
    }
    bool ClearFlag(std::int64_t n) { return SetFlag(n, false); }
    static bool Valid(std::int64_t n) { return n >= 0 && n < static_cast<std::int64_t>(Bits); }

    std::uint8_t bytes[Bits / 8];
};
using BitFlags16000 = BitFlags<16000>;
using BitFlags8192 = BitFlags<8192>;
using BitFlags2048 = BitFlags<2048>;
using BitFlags256 = BitFlags<256>;
static_assert(sizeof(BitFlags16000) == 2000 && sizeof(BitFlags256) == 32);

/// The first part of a class's record: experience, level and the five attribute points.
struct ClassHeader {
    std::int32_t Exp; ///< Role value 5.
    std::int32_t Value4;
    std::uint32_t Value8; ///< Role value 31: what it gains is also added to Value4.
    std::int32_t ExpDebt; ///< Role value 46, never above 0.
    std::int32_t TpDebt;  ///< Role value 47, never above 0.
    std::int32_t Value20;
    std::int32_t Value24;
    std::int32_t Level; ///< 1..200.
    std::int32_t Value32;
    std::int32_t PlayTime; ///< Counts ten-minute steps.
    std::int32_t STR;
    std::int32_t STA;
    std::int32_t MND;
    std::int32_t INT;
    std::int32_t AGI;
};
static_assert(sizeof(ClassHeader) == 60 && offsetof(ClassHeader, Level) == 28 && offsetof(ClassHeader, MND) == 48);

/// A class of the player: the header and the levels of its skills. Levels 0..199 are those of its normal skills,
/// 200..249 those of its special ones.
struct ClassBlock {
    static constexpr std::size_t kSkillCount = 250;

    ClassHeader Header;
    float SkillLevel[kSkillCount];
};
static_assert(sizeof(ClassBlock) == 1060);

/// The class of a non-player role, which holds a single skill level.
struct NpcClassBlock {
    ClassHeader Header;
    float SkillLevel[1];
};
static_assert(sizeof(NpcClassBlock) == 64);

/// A buff that a role carries. The record is looked up by MagicID: the slot where a pointer once travelled is
/// carried unchanged and never read.
struct BuffEntry {
    static constexpr std::uint8_t kAddedFlag = 1 << 0;
    static constexpr std::uint8_t kNoTimeOutSpell = 1 << 1;

    std::int32_t OwnerID; ///< The caster's role id.
    std::int32_t MagicID;
    std::int32_t Time; ///< Seconds left.
    std::int32_t PowerLv;
    std::int32_t Point; ///< What its shield still absorbs.
    std::uint8_t Flags;
    std::uint8_t reserved1[3];
    std::uint32_t reserved2;
};
static_assert(sizeof(BuffEntry) == 28 && offsetof(BuffEntry, Flags) == 20);

/// A quest that the player is on.
struct QuestLogEntry {
    static constexpr std::size_t kKillCount = 5;

    std::int32_t QuestID; ///< 0 for a free entry.
    std::uint8_t State;
    std::uint8_t KillCount[kKillCount];
    std::uint8_t reserved[2];
};
static_assert(sizeof(QuestLogEntry) == 12);

/// What the server sends of every role: identity, place, class, vitals, worn items, buffs, key items and cooldowns.
struct RoleBaseBlock {
    static constexpr std::size_t kEqSlotCount = 22;
    static constexpr std::size_t kSkillValueCount = 30;
    static constexpr std::size_t kBuffCapacity = 50;
    static constexpr std::size_t kCooldownCount = 596;
    // Bits of RoleFlags
    static constexpr std::uint8_t kAggressive = 1 << 0;
    static constexpr std::uint8_t kAttackable = 1 << 4;

    void Clear() { std::memset(this, 0, sizeof *this); }

    std::uint8_t reserved1[6];
    std::uint8_t RoleFlags;
    std::uint8_t reserved2;
    std::uint8_t StateBytes[4]; ///< Role value 36 as a word. Byte 0: bits 3 and 4 fix the tier, bit 5 the level.
    NpcClassBlock NpcClass;
    std::uint8_t reserved3[996];
    char RoleName[32];
    std::uint32_t ZoneValue; ///< Role value 7011.
    float X, Y, Z, Dir;
    std::uint8_t reserved4[12];
    std::int32_t RoomID; ///< Role value 30.
    std::int32_t PlayTime;
    std::uint8_t reserved5[32];
    std::int32_t ObjectID; ///< The record of a non-player role.
    std::uint8_t reserved6[64];
    std::int32_t Race;
    std::int32_t Job;
    std::int32_t SubJob; ///< -1 for none.
    std::int32_t Sex;
    float HP;
    float MP;
    float SP;
    float SubSP;
    std::int32_t Value35;
    ItemFieldStruct EQ[kEqSlotCount];
    std::int32_t TitleID;
    std::uint8_t reserved7[4];
    float SkillValue[kSkillValueCount]; ///< Role values 700..729.
    BuffEntry Buff[kBuffCapacity];
    std::int32_t BuffCount;
    BitFlags16000 KeyItems;
    std::int32_t PvPGroupID; ///< -1 for none. Roles of one group are friends.
    std::int32_t GuildID;
    std::uint8_t reserved8[4];
    std::int32_t Cooldown[kCooldownCount]; ///< Tenths of a second; 0 is the global cooldown.
    std::int16_t RunningCooldown[kCooldownCount];
    std::int32_t RunningCooldownCount;
    std::uint8_t reserved9[20];
};
static_assert(sizeof(RoleBaseBlock) == 9920);
static_assert(offsetof(RoleBaseBlock, NpcClass) == 12 && offsetof(RoleBaseBlock, RoleName) == 1072 &&
              offsetof(RoleBaseBlock, X) == 1108 && offsetof(RoleBaseBlock, RoomID) == 1136 &&
              offsetof(RoleBaseBlock, ObjectID) == 1176 && offsetof(RoleBaseBlock, Race) == 1244 &&
              offsetof(RoleBaseBlock, Value35) == 1276 && offsetof(RoleBaseBlock, EQ) == 1280 &&
              offsetof(RoleBaseBlock, TitleID) == 2776 && offsetof(RoleBaseBlock, SkillValue) == 2784 &&
              offsetof(RoleBaseBlock, Buff) == 2904 && offsetof(RoleBaseBlock, BuffCount) == 4304 &&
              offsetof(RoleBaseBlock, KeyItems) == 4308 && offsetof(RoleBaseBlock, PvPGroupID) == 6308 &&
              offsetof(RoleBaseBlock, GuildID) == 6312 && offsetof(RoleBaseBlock, Cooldown) == 6320 &&
              offsetof(RoleBaseBlock, RunningCooldown) == 8704 &&
              offsetof(RoleBaseBlock, RunningCooldownCount) == 9896);

/// An id with a count that goes down once a second.
struct CountdownEntry {
    std::int32_t ID;
    std::int32_t Time;
};

/// A page of looks that the player may show instead of the real equipment: for each visible part a wardrobe piece
/// and its two colours, then which parts the page shows. Sent to the server as it stands.
struct CoolSuitRecord {
    static constexpr std::size_t kPartCount = 9;
    struct Part {
        std::int32_t ObjID;     ///< 0 for none.
        std::uint32_t Color[2]; ///< ARGB; 0 keeps the piece's own colour.
    };

    Part Parts[kPartCount]; ///< Parts 0..7 are the armour pieces, 8 the adornment.
    /// Byte 0: bit k shows part k (0..7); byte 2, bit 5: the adornment. A new store shows everything.
    std::uint8_t ShowFlags[4];
};
static_assert(sizeof(CoolSuitRecord) == 112 && offsetof(CoolSuitRecord, ShowFlags) == 108);

/// A partner of the second list: its object id and four words of the item that it was made from.
struct PartnerEntry {
    std::int32_t ObjID; ///< -1 for an empty entry.
    std::int32_t ItemWords[4];
};
static_assert(sizeof(PartnerEntry) == 20);

/// What the server sends of the player alone: classes, bag, bank, equipment sets, money, quests, titles, cards and
/// the value arrays that role values reach.
/// A place of the teleport book: flags 0 for an empty slot, low byte 1 for a city entry, bits 8..31 the zone id.
struct TeleportRecord {
    std::int32_t Flags;
    char Note[64]; ///< At most 63 bytes and a zero.
    std::int32_t ZoneID;
    float X;
    float Y;
    float Z;
};
static_assert(sizeof(TeleportRecord) == 84);

/// One of the player's six pet places, byte for byte as the server keeps and sends it. An empty place is all zeros but
/// the four life-skill values, which are 1.0.
struct CultivatePet {
    static constexpr int kSkillCount = 10;
    static constexpr int kItemCount = 9;
    static constexpr int kLifeSkillCount = 4;
    /// Values of State that the client tests.
    static constexpr std::int32_t kSummoned = 2;
    static constexpr std::int32_t kCrafting = 8;

    struct LearnedSkill {
        std::int32_t SkillID;
        std::int32_t Level;
    };

    /// Zeros and the life-skill values 1.0.
    static CultivatePet Empty()
    {
        CultivatePet pet;
        std::memset(&pet, 0, sizeof pet);
        for (float& value : pet.LifeSkill)
            value = 1.0f;
        return pet;
    }
    bool HasPet() const { return PetObjectID != 0; }
    /// The learned skills that the record holds, whatever count the server wrote.
    int GetSkillCount() const { return SkillCount < 0 ? 0 : SkillCount > kSkillCount ? kSkillCount : SkillCount; }

    char Name[32]; ///< Empty: the creature's name is shown.
    std::int32_t EggObjectID;
    std::int32_t reserved1;
    std::int32_t PetObjectID; ///< 0 in an empty place.
    std::int32_t Level;
    std::int32_t SkillGroup;
    std::int32_t StateValue; ///< The value of the last pet event; the crafting time while crafting.
    std::int32_t State;      ///< The kind of the last pet event, kCrafting while crafting.
    std::int32_t reserved2;
    std::int32_t Exp;
    std::int32_t SkillPoint;
    std::int32_t SkillPoint2;
    std::int32_t Loyal;
    std::int32_t Hunger;
    float Talent;
    std::int32_t Undergo;
    std::int32_t reserved3;
    float STR;
    float STA;
    float AGI;
    float INT;
    float MND;
    std::int32_t Property; ///< -1 for none.
    std::int32_t reserved4;
    LearnedSkill Skills[kSkillCount];
    std::int32_t SkillCount;
    float LifeSkill[kLifeSkillCount]; ///< Mining, wood, herbs and a fourth.
    std::int32_t MergeCount;          ///< Merges done today.
    ItemFieldStruct Items[kItemCount];
};
static_assert(sizeof(CultivatePet) == 840 && offsetof(CultivatePet, PetObjectID) == 40 &&
              offsetof(CultivatePet, State) == 56 && offsetof(CultivatePet, Exp) == 64 &&
              offsetof(CultivatePet, Talent) == 84 && offsetof(CultivatePet, STR) == 96 &&
              offsetof(CultivatePet, Property) == 116 && offsetof(CultivatePet, Skills) == 124 &&
              offsetof(CultivatePet, SkillCount) == 204 && offsetof(CultivatePet, LifeSkill) == 208 &&
              offsetof(CultivatePet, MergeCount) == 224 && offsetof(CultivatePet, Items) == 228);

/// A phantom the player owns, by index (id mod 1000): its level, its rank and four values only the server reads.
struct PhantomRecord {
    static constexpr int kLevel = 0;
    static constexpr int kRank = 1;
    std::int32_t values[6];
};
static_assert(sizeof(PhantomRecord) == 24);

struct PlayerStore {
    static constexpr std::size_t kClassCount = 16;
    static constexpr std::size_t kBodyCount = 240;
    static constexpr std::size_t kBankCount = 300;
    static constexpr std::size_t kEqSetCount = 5;
    static constexpr std::size_t kBagPositions = 180;
    static constexpr std::size_t kQuestLogCount = 30;
    static constexpr std::size_t kQueueCount = 20;
    static constexpr std::size_t kLedgerDays = 30;
    static constexpr std::size_t kCountdownCount = 20;
    static constexpr std::size_t kPetCount = 6;
    static constexpr std::size_t kPetSlotSize = sizeof(CultivatePet);
    static constexpr std::size_t kPhantomCount = 50;
    static constexpr std::size_t kPetValuesAt = 32;
    static constexpr std::size_t kInstanceCount = 100;
    static constexpr std::size_t kPartnerCount = 100;
    static constexpr std::size_t kIntroductionSize = 300;
    /// Body slots 50..54 are the combination box.
    static constexpr std::size_t kMagicBoxFirst = 50;
    static constexpr std::size_t kMagicBoxCount = 5;
    // Places in ClientData
    static constexpr std::size_t kPetBarFlags = 254;
    static constexpr std::size_t kWornSetNumber = 255;

    /// Clears what a new store must not carry over: the title, card and quest bits, the queue's count, the pets'
    /// states and a few words that only the server reads.
    void Reset();

    std::int32_t reserved1;
    ClassBlock Classes[kClassCount];
    std::int32_t Value45;        ///< Role value 45.
    std::int32_t Reputation[10]; ///< Of groups 1..10; role values 400..409.
    ItemFieldStruct Body[kBodyCount];
    std::int32_t BodyCount; ///< How many body slots are usable, 0..240.
    std::int32_t Money;
    std::int32_t AccountMoney;
    ItemFieldStruct Bank[kBankCount];
    std::int32_t BankCount;
    std::uint8_t reserved2[8];
    ItemFieldStruct EQSets[kEqSetCount][RoleBaseBlock::kEqSlotCount];
    char CustomTitle[32]; ///< The player's own title text, shown for title id -1; at most 31 bytes and a zero.
    BitFlags2048 Titles;  ///< Bit (title id - 530000).
    BitFlags2048 Cards;   ///< Bit (card id - 770000).
    std::uint8_t reserved4[32];
    /// The interface's block: first the body slot that each bag position shows (60..239), then flags.
    std::uint8_t ClientData[256];
    QuestLogEntry QuestLog[kQuestLogCount];
    BitFlags8192 QuestDone; ///< Bit (quest id - 420000).
    std::uint8_t reserved5[8];
    std::int32_t DailyQuestGroup[20]; ///< Quests done today by group 1..20.
    BitFlags8192 QuestDoneToday;
    std::uint8_t reserved6[172];
    /// Role values 1200..1399, counted down every ten minutes; -1 is expired. 0..3 rent bag pages 2..5, 10..16 bank
    /// pages 1..7.
    std::int32_t TimedCounter[200];
    std::int32_t Values4000[1000];
    std::uint8_t reserved7[4];
    std::int32_t TitleCount;
    std::int32_t Value7012;
    std::uint8_t reserved8[40];
    std::int32_t PlayTimeQuota;                ///< Seconds; role value 39.
    CountdownEntry Countdown[kCountdownCount]; ///< Recipes that may not be made again yet.
    std::int32_t CountdownCount;
    static constexpr std::size_t kTeleportCount = 50;
    TeleportRecord TeleportBook[kTeleportCount];
    std::uint8_t VipBenefits; ///< Bit 0 records without the save item, bit 1 travels without use items.
    std::uint8_t reserved9a[7];
    double VipEndDate; ///< Days since 1899-12-30; the benefits count until then.
    std::uint8_t reserved9b[24];
    float GoodEvil; ///< Role value 40.
    std::uint8_t reserved10[4];
    std::int32_t Value41;
    std::int32_t Value42;
    std::int32_t Value43;
    std::int32_t Points;                ///< 0..99999; role value 44.
    ItemFieldStruct Queue[kQueueCount]; ///< Items on their way to the bag.
    std::int32_t QueueCount;
    std::uint8_t reserved11[36];
    std::int32_t LedgerDay;
    std::int32_t Ledger[kLedgerDays]; ///< Account money gained on each of the last days, oldest first.
    std::int32_t LedgerCurrent;
    /// Role values 3000..3599 reach their fields from the 32nd byte on.
    CultivatePet Pets[kPetCount];
    std::int32_t Value2998;
    std::int32_t Value2999;
    float Value53; ///< 0..25000.
    std::uint8_t reserved13[8];
    std::int32_t Value54;
    float CraftSpeed; ///< Role value 83.
    std::uint8_t reserved14[16];
    std::int32_t InstanceSaveValue[kInstanceCount];  ///< The saved value of instance 0..99.
    std::int32_t InstanceSaveExpiry[kInstanceCount]; ///< Server seconds at which each save ends.
    char Introduction[kIntroductionSize]; ///< What others read when they inspect the player; zero-terminated.
    std::uint8_t reserved14b[104];
    std::int32_t Value8000;
    std::int32_t Values8200[200];
    std::int32_t IdListCount; ///< Role value 8001.
    std::int32_t IdList[10];  ///< Role values 8100..8109.
    std::int32_t Values950[20];
    std::int32_t Value60;
    float ValueGate; ///< Role values 60 and 61 read 0 while it is negative.
    std::int32_t Value61;
    std::int32_t Value62;
    CoolSuitRecord CoolSuits[10]; ///< The ten pages of looks, page 0 first.
    std::int32_t Values10000[500];
    std::int32_t PartnerCount1;            ///< Entries of the first partner list, 0..100.
    std::int32_t Partners1[kPartnerCount]; ///< Object ids; -1 for an empty entry.
    std::int32_t PartnerCount2;            ///< Entries of the second partner list, 0..100.
    PartnerEntry Partners2[kPartnerCount]; ///< The item words that these partners keep.
    std::uint8_t reserved16[8];
    std::int32_t Value7054;
    std::int32_t Value66;
    std::int32_t Value67;
    float AbilityTitlePercent;     ///< Role value 65: below it the four ability titles apply.
    std::int32_t AbilityTitles[4]; ///< Role values 68..71.
    // No record of the server names the next few places; the client and the sample server agree on them.
    std::int32_t PetStars[4];       ///< Pet star values 3..6; a negative one is not usable.
    std::int32_t PetMergeResetTime; ///< Server seconds at which the pets' merge counts start again.
    BitFlags256 PetBook;            ///< Bit n: entry n of the pet book is collected.
    std::uint8_t reserved17[92];
    std::int32_t Value75;
    std::int32_t MedalCount;
    std::int32_t HonorPartyMarker; ///< 0 or more while the player belongs to an honour party.
    std::int32_t Currency76;
    BitFlags256 Flags256; ///< Role values 11000..11255.
    std::int32_t Currency77;
    std::int32_t Currency78;
    std::int32_t Currency79;
    std::int32_t Currency80;
    std::int32_t Currency81;
    std::int32_t Currency82;
    std::int32_t Currency86;
    std::int32_t Currency87;
    std::int32_t Values1500[100];
    std::uint8_t reserved19[4];
    std::int32_t Value85;
    PhantomRecord Phantoms[kPhantomCount]; ///< By index, id mod 1000.
    std::int32_t PhantomPair[2];           ///< The two equipped phantoms' ids.
    std::uint8_t reserved20[8];
};
static_assert(sizeof(PlayerStore) == 90192);
static_assert(offsetof(PlayerStore, Classes) == 4 && offsetof(PlayerStore, Value45) == 16964 &&
              offsetof(PlayerStore, Body) == 17008 && offsetof(PlayerStore, BodyCount) == 33328 &&
              offsetof(PlayerStore, Money) == 33332 && offsetof(PlayerStore, Bank) == 33340 &&
              offsetof(PlayerStore, BankCount) == 53740 && offsetof(PlayerStore, EQSets) == 53752 &&
              offsetof(PlayerStore, Titles) == 61264 && offsetof(PlayerStore, Cards) == 61520 &&
              offsetof(PlayerStore, ClientData) == 61808 && offsetof(PlayerStore, QuestLog) == 62064 &&
              offsetof(PlayerStore, QuestDone) == 62424 && offsetof(PlayerStore, DailyQuestGroup) == 63456 &&
              offsetof(PlayerStore, QuestDoneToday) == 63536 && offsetof(PlayerStore, TimedCounter) == 64732);
static_assert(offsetof(PlayerStore, Values4000) == 65532 && offsetof(PlayerStore, TitleCount) == 69536 &&
              offsetof(PlayerStore, Value7012) == 69540 && offsetof(PlayerStore, PlayTimeQuota) == 69584 &&
              offsetof(PlayerStore, GoodEvil) == 73992 && offsetof(PlayerStore, Points) == 74012 &&
              offsetof(PlayerStore, Queue) == 74016 && offsetof(PlayerStore, LedgerDay) == 75416 &&
              offsetof(PlayerStore, LedgerCurrent) == 75540 && offsetof(PlayerStore, Pets) == 75544 &&
              offsetof(PlayerStore, Value2998) == 80584 && offsetof(PlayerStore, Value53) == 80592 &&
              offsetof(PlayerStore, Value54) == 80604 && offsetof(PlayerStore, CraftSpeed) == 80608 &&
              offsetof(PlayerStore, InstanceSaveValue) == 80628 && offsetof(PlayerStore, TeleportBook) == 69752 &&
              offsetof(PlayerStore, VipBenefits) == 73952 && offsetof(PlayerStore, VipEndDate) == 73960 &&
              offsetof(PlayerStore, InstanceSaveExpiry) == 81028 && offsetof(PlayerStore, Value8000) == 81832 &&
              offsetof(PlayerStore, IdListCount) == 82636 && offsetof(PlayerStore, Values950) == 82680 &&
              offsetof(PlayerStore, Value60) == 82760 && offsetof(PlayerStore, Value62) == 82772 &&
              offsetof(PlayerStore, CoolSuits) == 82776 && offsetof(PlayerStore, Values10000) == 83896);
static_assert(offsetof(PlayerStore, Value7054) == 88312 && offsetof(PlayerStore, AbilityTitles) == 88328 &&
              offsetof(PlayerStore, Value75) == 88488 && offsetof(PlayerStore, Currency76) == 88500 &&
              offsetof(PlayerStore, Flags256) == 88504 && offsetof(PlayerStore, Currency77) == 88536 &&
              offsetof(PlayerStore, Currency87) == 88564 && offsetof(PlayerStore, Values1500) == 88568 &&
              offsetof(PlayerStore, Value85) == 88972 && offsetof(PlayerStore, CustomTitle) == 61232 &&
              offsetof(PlayerStore, Introduction) == 81428 && offsetof(PlayerStore, PartnerCount1) == 85896 &&
              offsetof(PlayerStore, PartnerCount2) == 86300 && offsetof(PlayerStore, Partners2) == 86304 &&
              offsetof(PlayerStore, MedalCount) == 88492 && offsetof(PlayerStore, HonorPartyMarker) == 88496 &&
              offsetof(PlayerStore, PetStars) == 88344 && offsetof(PlayerStore, PetBook) == 88364 &&
              offsetof(PlayerStore, Phantoms) == 88976 && offsetof(PlayerStore, PhantomPair) == 90176);

/// The client's own record of the player's relations: role values 1000..1019 and the names that the player lists.
struct RelationBlock {
    static constexpr std::size_t kValueCount = 20;
    static constexpr std::size_t kValueStride = 108;
    static constexpr std::size_t kNameCount = 50;

    float GetValue(std::size_t index) const
    {
        float value;
        std::memcpy(&value, bytes + kValuesAt + kValueStride * index, sizeof value);
        return value;
    }
    void SetValue(std::size_t index, float value)
    {
        std::memcpy(bytes + kValuesAt + kValueStride * index, &value, sizeof value);
    }
    /// Up to 31 characters and a zero, unless the bytes came otherwise.
    const char* Name(std::size_t index) const { return reinterpret_cast<const char*>(bytes + kNamesAt + 32 * index); }
    char* Name(std::size_t index) { return reinterpret_cast<char*>(bytes + kNamesAt + 32 * index); }

    static constexpr std::size_t kValuesAt = 348;
    static constexpr std::size_t kNamesAt = 2408;
    alignas(4) std::uint8_t bytes[22128];
};
static_assert(sizeof(RelationBlock) == 22128);

/// An entry of the scratch block's table of eleven that the shop's packets fill: an item that the player sold and
/// may buy back, and its price. The table's count is the block's SpecialValue.
struct SpecialListEntry {
    ItemFieldStruct Item;
    std::int32_t Price;
};
static_assert(sizeof(SpecialListEntry) == 72);

/// The client's working record of the player: the skill lists that the attribute pass builds, the account-money
/// figure, and role values 1100..1119 and 8500..8509.
struct ScratchBlock {
    static constexpr std::size_t kSkillListCount = 300;
    static constexpr std::size_t kPassiveCapacity = 30;
    // Bits of Flags
    static constexpr std::uint8_t kEnteredCombat = 1 << 0;
    static constexpr std::uint8_t kClassChanged = 1 << 5;

    std::uint8_t Flags;
    std::uint8_t reserved1[3];
    std::int32_t TargetOfRule; ///< The role that a special PK rule lets the player attack.
    std::int32_t Value7033;
    std::int32_t Value7060;
    std::int32_t Value7059;
    std::int32_t AccountMoneyFigure; ///< Role value 63.
    std::int32_t SpecialValue;       ///< How many entries SpecialList holds.
    std::int32_t reserved2;
    /// 0..199 the main class's normal skills, 200..249 its special ones, 250..299 the secondary class's special ones.
    std::int32_t SkillList[kSkillListCount];
    std::uint8_t reserved3[80];
    std::int32_t Values1100[20];
    std::int32_t Word1392; ///< -1 in a new block.
    std::uint8_t reserved4[57];
    char Text1453[64]; ///< Empty in a new block.
    std::uint8_t reserved5[3];
    SpecialListEntry SpecialList[11];
    std::int32_t PassiveCount;
    std::int32_t PassiveSkill[kPassiveCapacity]; ///< The passive skills that the attribute pass applies.
    float PassiveLevel[kPassiveCapacity];
    std::uint8_t reserved6[7208];
    float Values8500[10];
    std::uint8_t reserved7[36];
};
static_assert(sizeof(ScratchBlock) == 9840 && offsetof(ScratchBlock, SkillList) == 32 &&
              offsetof(ScratchBlock, Word1392) == 1392 && offsetof(ScratchBlock, Text1453) == 1453 &&
              offsetof(ScratchBlock, SpecialList) == 1520 && offsetof(ScratchBlock, Values1100) == 1312 &&
              offsetof(ScratchBlock, Values8500) == 9764);

/// The head of a role: its kind and ids. The server sends the first 236 bytes.
struct RoleHead {
    static constexpr std::size_t kWireSize = 236;

    std::int32_t Kind; ///< 0 the player, 1 a non-player role, 14 a quest non-player role; -1 after a reset.
    std::int32_t reserved1;
    std::int32_t DBID; ///< Role value 7007.
    std::int32_t Word12;
    std::uint8_t reserved2[60];
    std::uint8_t Byte76;
    std::uint8_t reserved3[31];
    std::uint8_t Bytes108[128];
    // The client's own part from here.
    std::uint8_t reserved4[24];
    std::int32_t Deadline; ///< On the role clock, in milliseconds; -1 for none.
    std::int32_t Value7004;
    CharArray<64> DeadlineText;
    std::uint8_t reserved5[24];
};
static_assert(sizeof(RoleHead) == 356 && offsetof(RoleHead, Deadline) == 260 && offsetof(RoleHead, Value7004) == 264);
