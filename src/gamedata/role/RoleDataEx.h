#pragma once

#include "gamedata/role/RoleBlocks.h"
#include "gamedata/role/SocialBlock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <utility>

struct AbilityBlock;
struct CombinationRow;
struct EqTargetLimit;
struct GameObjDbStructEx;
struct LevelRow;
struct SysKeyValueStruct;
class RoleDataEx;

/// The change flags that a role collects while its values change. Once a second they become a recompute and the
/// change hook's events.
struct RoleUpdateEvent {
    static constexpr std::uint32_t kBank = 1u << 0;
    static constexpr std::uint32_t kBag = 1u << 1;
    static constexpr std::uint32_t kEquipment = 1u << 2;
    static constexpr std::uint32_t kBuff = 1u << 3;
    static constexpr std::uint32_t kAbility = 1u << 4;
    static constexpr std::uint32_t kExp = 1u << 5;
    static constexpr std::uint32_t kLevel = 1u << 6;
    static constexpr std::uint32_t kJob = 1u << 7;
    static constexpr std::uint32_t kRecalculate = 1u << 8;
    static constexpr std::uint32_t kLevelOrJob12 = 1u << 12;
    static constexpr std::uint32_t kLevelOrJob13 = 1u << 13;
    static constexpr std::uint32_t kSkillKeyItem = 1u << 14;
    static constexpr std::uint32_t kSkillValue = 1u << 15;
    static constexpr std::uint32_t kLedger = 1u << 18;
    static constexpr std::uint32_t kAll = 0xFFFFFFFFu;

    bool Has(std::uint32_t bits) const { return (Flags & bits) != 0; }

    std::uint32_t Flags = 0;
};

/// What a spell that a role casts on itself is told of its cast.
struct MagicProcInfo {
    std::int32_t OwnerID;
    std::int32_t TargetID;
    std::int32_t MagicID;
    std::int32_t MagicLv;
    std::uint8_t reserved[128];
};
static_assert(sizeof(MagicProcInfo) == 144);

/// Where the role data reaches the game database and the rest of the program. Each has a default that finds
/// nothing; the client sets the object lookup and the change hook at start-up. Shared by all roles, main thread only.
struct RoleDataHooks {
    std::function<const GameObjDbStructEx*(std::int32_t id)> getObj = [](std::int32_t) { return nullptr; };
    std::function<RoleDataEx*(std::int32_t roleId)> getRole = [](std::int32_t) -> RoleDataEx* { return nullptr; };
    std::function<void(RoleDataEx*, RoleUpdateEvent)> onChange = [](RoleDataEx*, RoleUpdateEvent) {};
    /// The rune of the next level of the same group.
    std::function<const GameObjDbStructEx*(const GameObjDbStructEx*)> nextRune = [](const GameObjDbStructEx*) {
        return static_cast<const GameObjDbStructEx*>(nullptr);
    };
    /// The rune that two runes of one level fuse into.
    std::function<const GameObjDbStructEx*(const GameObjDbStructEx*, const GameObjDbStructEx*)> runePair =
        [](const GameObjDbStructEx*, const GameObjDbStructEx*) {
            return static_cast<const GameObjDbStructEx*>(nullptr);
        };
    std::function<const SysKeyValueStruct*()> constants = [] { return static_cast<const SysKeyValueStruct*>(nullptr); };
    /// A combination recipe that the server sent, by the key of its reduced materials; false when it sent none.
    std::function<bool(std::uint32_t key, CombinationRow& recipe)> sentCombination =
        [](std::uint32_t, CombinationRow&) { return false; };
    /// The spell of a special key item, by its place among them.
    std::function<std::int32_t(std::int32_t index)> keyItemSpell = [](std::int32_t) { return 0; };
    std::function<bool(std::int32_t roleId)> deadlineReached = [](std::int32_t) { return false; };
    std::function<void(std::int32_t roleId)> roleIdEvent = [](std::int32_t) {};
    /// The level of the player's guild, 0 without one; the guild window answers it while it exists.
    std::function<std::int32_t()> guildLevel = [] { return 0; };
    std::function<bool(RoleDataEx*, MagicProcInfo*, int)> buffCast = [](RoleDataEx*, MagicProcInfo*, int) {
        return false;
    };
};

/// One entry of a role's hate list.
struct HateEntry {
    std::int32_t DBID;
    std::int32_t RoleID; ///< -1 for a free entry.
    float Damage;
    float Hate;
    float TempHate;
    std::int32_t GroupID;

    float Total() const { return Damage + Hate + TempHate; }
};
static_assert(sizeof(HateEntry) == 24);

struct HateList {
    static constexpr std::size_t kCapacity = 50;

    HateEntry Entries[kCapacity];
    std::int32_t Count;
    float TopHate;
    std::int32_t MaxAttackerLevel;
    std::int32_t FirstPlayerGroupID;
    std::int32_t FirstPlayerDBID;
    std::uint8_t Flags;
};

/// A slot in which a role has something summoned that casts for it.
struct CastingSlot {
    static constexpr std::size_t kSkillCapacity = 20;
    struct Skill {
        std::int32_t MagicID;
        float Level;
        std::int32_t reserved;
    };

    std::int32_t State;
    std::int32_t ObjID;    ///< -1 for none.
    std::int32_t TargetID; ///< -1 for none.
    std::int32_t SkillCount;
    Skill Skills[kSkillCapacity];
};

/// The best spell that attacks with a hand may cast.
struct OnAttackSpell {
    std::int32_t Rate;
    std::int32_t Rank;
    std::int32_t MagicID;
};

/// What a weapon slot holds, as the finals read it.
struct WeaponSlotState {
    std::int32_t Type;
    float Speed; ///< Tenths of a second between attacks.
    float Range;
};

/// The sums of the abilities that reach the main or the off hand alone.
struct HandAccumulators {
    float Sum16;
    float Sum18;
    float Sum25;
    float Mul23;
    float Mul56;
    float Extra[6]; ///< Abilities 184..189.
};

/// The same for the ranged and the ammunition slot. Mul is ability 23 for the ranged slot and 68 for ammunition.
struct RangedAccumulators {
    float Sum16;
    float Sum18;
    float Sum25;
    float Sum151;
    float Mul;
};

/// The attribute values that are computed from a role's sources. Ability ids 0..229 index R and Q (equipment) and S
/// and M (current: with buffs); finals are numbered 460..568.
struct AttributeValues {
    static constexpr int kAbilityCount = 230;
    static constexpr int kFirstFinal = 460;
    static constexpr int kLastFinal = 568;
    static constexpr int kTableCount = 100;
    static constexpr int kArmorTypeCount = 11;

    float& F(int id) { return Final[id - kFirstFinal]; }
    float F(int id) const { return Final[id - kFirstFinal]; }
    /// A final by its number, 0 outside 460..568.
    float GetFinal(int id) const { return id >= kFirstFinal && id <= kLastFinal ? F(id) : 0.0f; }

    std::int32_t Race;
    std::int32_t Sex;
    std::int32_t Job;
    std::int32_t SubJob;
    std::int32_t Level;
    std::int32_t SubLevel;
    std::int32_t RowSelector;                 ///< 1 for the player, 0 for other roles.
    std::array<float, kTableCount> MainTable; ///< The class, race and sex rows added up.
    std::array<float, kTableCount> SubTable;  ///< The secondary class's row instead of the class's.
    std::array<float, 30> StandardSkillValue; ///< Role values 850..879.
    std::array<float, 7> BaseAttribute;       ///< STR, STA, INT, MND, AGI, health, mana.
    WeaponSlotState MainHand;
    WeaponSlotState OffHand;
    WeaponSlotState RangedWeapon;
    WeaponSlotState Ammunition;
    float MoveBase;
    float MaxMoveSpeed;
    float TitleBonus;
    ByteBool NoPowerMaxima; ///< Zeroes the three power maxima.
    std::array<float, kAbilityCount> R;
    std::array<float, kAbilityCount> Q;
    std::array<float, kAbilityCount> S;
    std::array<float, kAbilityCount> M;
    std::array<float, kArmorTypeCount> ArmorSum;
    HandAccumulators A15;
    HandAccumulators A16;
    RangedAccumulators A10;
    RangedAccumulators A9;
    OnAttackSpell EquipmentOnAttack[2]; ///< Main hand, off hand.
    OnAttackSpell OnAttack[2];
    std::uint32_t Effect; ///< What spells forbid or grant: bits of their records' Effect, and of Effect1.
    std::uint32_t Effect1;
    std::uint32_t EquipmentEffect; ///< The same without the buffs.
    std::uint32_t EquipmentEffect1;
    std::array<float, 6> ResistanceBase;
    std::uint32_t EquipmentSkill; ///< The weapon and armor types that may be used.
    std::array<float, kLastFinal - kFirstFinal + 1> Final;
};

/// The part of a role that is computed and never sent.
struct AttributeBlock {
    // Bits of Status
    static constexpr std::uint32_t kUntouchable = 1u << 22;
    static constexpr std::uint32_t kStatus23 = 1u << 23;
    static constexpr std::uint32_t kInCombat = 1u << 24;
    static constexpr std::uint32_t kStatus25 = 1u << 25;
    static constexpr std::uint32_t kStatus28 = 1u << 28;
    static constexpr std::uint32_t kAttacking = 1u << 29;
    static constexpr std::uint32_t kStatus30 = 1u << 30;

    AttributeBlock();
    /// Clears everything and sets the ids, the stamp and the factors as a new block has them.
    void Reset();

    AttributeValues Values;
    std::int32_t RoleID;
    std::int32_t OwnerID;
    std::int32_t OwnerDBID;
    std::array<std::int32_t, 4> OtherIDs;
    std::int32_t FurtherID; ///< A role with -1 here takes part in no fight.
    std::int32_t TargetID;
    std::int32_t PrevTargetID;
    std::int32_t AttackCount; ///< 1 or 2: how often in a row the target was the same.
    std::int32_t CombatTimer;
    std::uint32_t TimeStamp;
    std::int32_t Counter15;
    std::array<float, 3> Factors;
    std::array<float, 2> NegativeFloats;
    float Float500;
    float Float100;
    std::int32_t Counter10;
    CastingSlot CastingSlots[2];
    std::int32_t ActiveCastingSlot;
    std::uint32_t Status;
    std::uint8_t StatusByte; ///< Bit 0 follows status bit 30.
    std::uint8_t LeftCombat;
    HateList Hate;
    float SpeedX;
    float SpeedZ;
    float StopX, StopY, StopZ;
    RoleUpdateEvent Changes;
    std::uint32_t PendingClearMask; ///< MagicClear bits of buffs that go at the next tick.
    bool FirstBuild;
    std::array<float, 30> OwnSkillValue; ///< The skill values of roles other than the player.
    std::array<float, 30> SkillGain;     ///< Role values 750..779.
    std::array<float, 12> SkillValueCap; ///< Of skill values 715..726.
    std::array<std::int32_t, 10> Values450;
    std::array<std::uint32_t, 11> TimeStamps; ///< Role values 7020..7030.
    std::int32_t Value34;
    std::int32_t Value55;
    std::int32_t Value73; ///< 0..6.
    std::int32_t Value74;
    std::int32_t Value84;
    std::int32_t Value7016;
    std::int32_t Camp; ///< Role value 7017.
    std::int32_t Value7018;
    std::int32_t Value7057; ///< A role that, when found and not a player that fights, makes this one safe.
    std::array<std::int32_t, 9> Values7031;
    std::int32_t RecordValue; ///< Role value 7061, from the role's record.
    std::array<std::int32_t, 3> FloatValueIds;
    std::array<float, 3> Values57; ///< Role values 57..59.
};

/// The data of one role: the player's own, or a non-player role's. The client keeps one that matters, the player's,
/// which windows, packet modules and scripts read. The same rules serve roles on the servers, which is why hate and
/// targeting reach other roles through a hook that the client leaves empty. Main thread only; the hooks and the class
/// globals are shared by all roles.
class RoleDataEx {
public:
    static constexpr std::int32_t kKindPlayer = 0;
    static constexpr std::int32_t kKindNPC = 1;
    static constexpr std::int32_t kKindQuestNPC = 14;

    RoleDataEx();
    virtual ~RoleDataEx();
    RoleDataEx(const RoleDataEx&) = delete;
    RoleDataEx& operator=(const RoleDataEx&) = delete;

    // Hooks and class globals

    static RoleDataHooks& Hooks();
    /// The record of an object through the object-lookup hook.
    static const GameObjDbStructEx* GetObj(std::int32_t id);
    /// The role clock in milliseconds, and the count of its ticks.
    static std::uint32_t GetClock();
    static std::uint32_t GetTickCount();
    /// The role clock takes the system's milliseconds; the tick count grows by one.
    static void ClockTick();
    /// The zone the player is in, as the zone-change handler sets it.
    static void SetZoneID(std::int32_t zoneId);
    static std::int32_t GetZoneID();
    /// The object id from which the skill records of the classes are counted.
    static void SetLearnMagicBase(std::int32_t base);
    /// What AddMoney and AddAccountMoney have counted, gained and spent.
    static std::int64_t GetMoneyGained();
    static std::int64_t GetMoneySpent();
    static std::int64_t GetAccountMoneyGained();
    static std::int64_t GetAccountMoneySpent();

    // The object, its snapshot and housekeeping

    void Reset();
    /// Deletes the heap block that the role owns.
    void ReleaseOwned();
    bool IsPlayer() const { return m_head.Kind == kKindPlayer; }
    bool IsNPC() const { return m_head.Kind == kKindNPC || m_head.Kind == kKindQuestNPC; }
    /// Takes a snapshot from the server: the base block, the player block and the head's first bytes. The role becomes
    /// the player, everything is recomputed and flagged, cooldowns go from seconds to tenths, and the account-money
    /// ledger is added up.
    void ApplyBlock(const RoleBaseBlock& base, const PlayerStore& store, const void* head, std::size_t headSize);
    /// -1 clears the deadline; 0 tells the deadline hook at once.
    void SetDeadline(std::int32_t milliseconds, std::string_view text);
    bool IsDeadlinePassed() const;
    /// Every tenth of a second: counts the running cooldowns down.
    void TickCooldowns();
    /// Every second: housekeeping unless `flagsOnly`, then the change flags become a recompute and a hook call.
    void TickUpdate(bool flagsOnly = false);
    void SetChanged(std::uint32_t bits) { m_attr.Changes.Flags |= bits; }

    RoleHead& Head() { return m_head; }
    const RoleHead& Head() const { return m_head; }
    RoleBaseBlock& Base() { return m_base; }
    const RoleBaseBlock& Base() const { return m_base; }
    AttributeBlock& Attr() { return m_attr; }
    const AttributeBlock& Attr() const { return m_attr; }
    PlayerStore& Store() { return *m_store; }
    const PlayerStore& Store() const { return *m_store; }
    RelationBlock& Relation() { return *m_relation; }
    ScratchBlock& Scratch() { return *m_scratch; }
    const ScratchBlock& Scratch() const { return *m_scratch; }
    SocialBlock& Social() { return *m_social; }
    const SocialBlock& Social() const { return *m_social; }
    /// Whether the name is on the blocked list of the social data; an empty name never is.
    bool IsBadFriend(std::string_view name) const;
    /// Whether the player appears without a name on the ranking boards.
    bool IsBillboardAnonymous() const { return m_billboardAnonymous; }
    void SetBillboardAnonymous(bool anonymous) { m_billboardAnonymous = anonymous; }

    /// The class block of the current class: the player's from its store, another role's from its base block.
    ClassHeader& ActiveClass();
    const ClassHeader& ActiveClass() const;
    /// The skill values that role values 700..729 reach: the base block's for the player, the role's own otherwise.
    float* SkillValues();
    const float* SkillValues() const;

    // Small accessors
    std::int32_t GetRoleID() const { return m_attr.RoleID; }
    std::int32_t GetOwnerID() const { return m_attr.OwnerID; }
    std::int32_t GetDBID() const { return m_head.DBID; }
    std::int32_t GetGuildID() const { return m_base.GuildID; }
    std::int32_t GetPvPGroupID() const { return m_base.PvPGroupID; }
    std::int32_t GetLevel() const { return m_attr.Values.Level; }
    std::int32_t GetSubLevel() const { return m_attr.Values.SubLevel; }
    /// The target, while the role attacks; else -1.
    std::int32_t GetAttackTargetID() const;
    const char* GetRoleName() const { return m_base.RoleName; }
    /// The honor party that the role leads, -1 for none.
    std::int32_t GetHonorValue() const { return m_honorValue; }
    void SetHonorValue(std::int32_t value) { m_honorValue = value; }
    /// The highest level among the player's 16 classes; 0 without a store.
    std::int32_t GetHighestClassLevel() const;

    // Role values by id. Ids outside the tables read 0 and write nothing.

    double GetValue(int id) const;
    std::int32_t GetValueInt(int id) const;
    float GetValueFloat(int id) const;
    void SetValue(int id, double value);
    /// -4..4, from role value 40 and two bits that fix it.
    int GetValueTier() const;
    /// The experience of a class; 0 for -1.
    std::int32_t GetClassExperience(int job) const;

    // Bag, bank, equipment

    ItemFieldStruct* GetBodyItem(int slot);
    ItemFieldStruct* GetBankItem(int slot);
    /// Position set x 100 + slot; set 0 is worn, 1..5 the stored sets.
    ItemFieldStruct* GetEqItem(int position);
    /// 0 when stored; 1 when the slot may not take it and nothing changed.
    int SetBodyItem(const ItemFieldStruct& item, int slot);
    int SetBankItem(const ItemFieldStruct& item, int slot);
    int SetEqItem(const ItemFieldStruct& item, int position);
    /// Wears stored set `set` + 1 (set 0..4) and stores what was worn, but for slots 18, 19 and 20.
    void SwapEquipmentSet(int set);
    /// The body slot at bag position 0..179; -1 outside.
    int GetBagOrder(int position) const;
    bool IsBodySlotOpen(int slot) const;
    bool IsBagSlotUsable(int slot) const;
    bool IsBankSlotOpen(int slot) const;
    /// A slot for the item, a stack of it with room first when stacking is allowed; -1 for none. `item` may be null
    /// without stacking.
    int FindBodyBagSlot(const ItemFieldStruct* item, bool allowStacking, int count);
    int FindBankSlot(const ItemFieldStruct* item, bool allowStacking, int count);
    bool HoldsObject(std::int32_t id, bool searchBank, bool searchEquipment);
    /// The object id of the first item of that display name, 0 for none.
    std::int32_t FindBodyItemByName(std::string_view name);
    std::int32_t FindBankItemByName(std::string_view name);

    // Counts. Locked items never count, pending ones only when asked.

    std::int32_t CountBodyItem(std::int32_t id, bool includePending = false);
    std::int32_t CountBankItem(std::int32_t id);
    std::int32_t CountEquippedItem(std::int32_t id);
    /// Over all 240 body slots, each stack at least 1.
    std::int32_t CountBodyItemMin1(std::int32_t id);
    /// A key item's bit, or what the bag and the bank hold.
    std::int32_t GetItemCount(std::int32_t id);
    bool HasItemCount(std::int32_t id, std::int32_t count);
    bool HasItemTotal(std::int32_t id, std::int32_t count);
    std::int32_t CountQueuedItem(std::int32_t id) const;

    // Key items, titles, cards and lists

    /// The bit of a key item's id, -1 for an id that has none.
    static std::int64_t KeyItemBit(std::int32_t id);
    bool HasKeyItem(std::int32_t id) const;
    bool AddKeyItem(std::int32_t id);
    bool RemoveKeyItem(std::int32_t id);
    bool AddTitle(std::int32_t id);
    bool RemoveTitle(std::int32_t id);
    bool HasCard(std::int32_t id) const;
    bool AddCard(std::int32_t id);
    bool RemoveCard(std::int32_t id);
    /// Whether the role shows its title, as the server last said.
    void SetTitleShown(bool shown) { m_titleShown = shown; }
    bool IsTitleShown() const { return m_titleShown; }
    bool CanEarnTitle(std::int32_t titleId) const;
    /// Sets the bit of every title of levels that the role now qualifies for.
    void RebuildLevelTitles();
    bool IsInIdList(std::int32_t id) const;
    bool IsNameListed(std::string_view name) const;
    SpecialListEntry* GetSpecialList(int index);
    std::int32_t GetSpecialValue() const { return m_scratch->SpecialValue; }
    /// Key items set their bit; other items join the incoming queue. False when the queue is full or the item is
    /// unique and already held.
    bool GiveItem(const ItemFieldStruct& item);

    // Money

    std::int32_t GetMoney() const { return m_store->Money; }
    std::int32_t GetAccountMoney() const { return m_store->AccountMoney; }
    /// The bonus money, role value 44.
    std::int32_t GetBonusMoney() const { return m_store->Points; }
    /// The end of the VIP benefits, in days since 1899-12-30.
    double GetVipEndDate() const { return m_store->VipEndDate; }
    /// False, changing nothing, for a result outside 0..999999999.
    bool AddMoney(std::int64_t delta, bool count = true);
    bool AddAccountMoney(std::int64_t delta, bool count = true, bool consumeLedger = false);
    void AddPoints(std::int64_t delta);
    /// Takes an amount from the account-money ledger, newest days first.
    void ConsumeLedger(std::int32_t amount);
    /// Moves the ledger on to the current day and fits it to the account money.
    void RollLedger();

    // Quests. Codes are 0 for yes and 5 for no.

    /// The entry it went to, -1 when the log is full.
    int AddQuest(std::int32_t questId);
    void DeleteQuest(std::int32_t questId);
    void CompleteQuest(std::int32_t questId);
    int FindQuestSlot(std::int32_t questId) const;
    bool IsQuestDone(std::int32_t questId) const;
    int CheckQuestCondition(std::int32_t questId, const GameObjDbStructEx* quest);
    int CheckQuestAccept(std::int32_t questId, const GameObjDbStructEx* quest, bool ignoreLevel);
    int CheckQuestAcceptRange(std::int32_t questId, const GameObjDbStructEx* quest);
    int CheckQuestItems(int logIndex, std::int32_t questId, const GameObjDbStructEx* quest);

    // Skills, cooldowns and use checks

    float GetSkillLevel(std::int32_t magicId) const;
    /// 0..249 the main class's skills, 250..299 the secondary class's special skills.
    float GetSkillSlotLevel(int index) const;
    /// Seconds. False when nothing is found or the object has no cooldown.
    bool GetCooldown(std::int32_t id, float& total, float& remaining) const;
    static bool GetCooldownFromCounters(const std::int32_t* counters, std::int32_t id, float& total, float& remaining);
    float GetCooldownTime(const GameObjDbStructEx* record) const;
    bool SetCooldown(int cooldownClass, int type, std::int32_t value, std::int32_t globalValue);
    bool CanUseItem(const GameObjDbStructEx* record, int slot, bool ignoreLevel, std::int32_t id);
    bool CanWear(const GameObjDbStructEx* record, bool ignoreLevel) const;
    bool CheckWearLimits(const GameObjDbStructEx* record, bool ignoreLevel) const;
    bool HasEquipmentSkill(const GameObjDbStructEx* record, int slot) const;
    float GetMPCostReduce() const;
    float GetFuryCostReduce() const;
    float GetVigorCostReduce() const;
    float GetConcentrationCostReduce() const;
    float GetCastTimeRate() const;
    void UpdateSkillValueCaps();

    // Attributes

    void RecalculateAll();
    /// The base attributes by level, from the class, race and sex tables, of the race, sex, classes and levels that
    /// are set.
    void CalcBaseAttributes();
    void BuildSkillLists();
    void BuildPassiveList();
    void BuildCastSlotSkills();
    void ApplyEquipmentStage();
    void ApplyBuffStage();
    void ComputeFinals();
    /// The finals of other values, such as a copy taken after the equipment stage.
    void ComputeFinals(AttributeValues& values) const;
    bool ApplyObjectAbility(const GameObjDbStructEx* record, int slot, float power, int quality);
    void ApplyAbilityBlock(const AbilityBlock& block, int armorType, int slot, float power);
    void AddCurrentAbility(const AbilityBlock& block, float factor);
    void ApplyEquipItem(ItemFieldStruct& item, int slot);
    void ApplyBuff(std::int32_t magicId, float level);
    /// STR, STA, INT, MND and AGI from the equipment alone (role values 7070..7074), 0 for others.
    float GetEquipmentAttribute(int index) const;
    /// For attribute 11..15 (STR, STA, INT, MND, AGI): the base by level, the points, and the rest. False otherwise.
    bool GetAttributeParts(int attribute, std::array<std::int32_t, 3>& parts) const;
    /// Main and off hand damage per attack interval, times 10; a hand without a speed counts 0.
    std::array<float, 2> GetWeaponDps() const;
    /// The chance 0..1 that a critical value gives against an opponent of `level`.
    float GetCriticalRate(float value, std::int32_t level) const;
    /// The chances 0..1 of parrying and of blocking with the shield against an opponent of `level`.
    float GetParryRate(std::int32_t level) const;
    float GetShieldBlockRate(std::int32_t level) const;
    /// The row of the experience table of the role's level.
    LevelRow GetLevelRow() const;

    // Buffs

    /// The seconds, or -1 when refused.
    std::int32_t AddBuff(std::int32_t casterId, std::int32_t magicId, std::int32_t powerLevel, bool flag,
                         std::int32_t seconds);
    bool RemoveBuff(int index);
    bool RemoveBuffBySpell(std::int32_t magicId, std::int32_t casterId = -1);
    void RemoveBuffsByMask(std::uint32_t mask);
    void ProcessPendingBuffRemoval();
    void TickBuffTimes();
    std::int32_t GetBuffLevel(std::int32_t magicId) const;
    bool RemoveBuffAt(int index);

    // Combination box

    /// What the five slots of the box would make. False, and `result` cleared, when nothing.
    bool PredictBoxResult(ItemFieldStruct& result);

    // Hostility, hate and targets

    static void SetPkRuleMode(int mode);
    bool CanAttack(RoleDataEx& target);
    bool CanAttackRaw(RoleDataEx& target);
    /// 1 enemies, 2 friends, 0 no rule.
    int PkRelation(RoleDataEx& other);
    static RoleDataEx& TopOwner(RoleDataEx& role);
    HateEntry* GetOrAddHateEntry(std::int32_t roleId, std::int32_t dbId);
    HateEntry* FindHateEntry(std::int32_t roleId);
    void ClearHateList();
    const HateEntry* GetTopHateEntry() const;
    /// 0 when refused, else 1.
    int AddHate(RoleDataEx& attacker, float damage, float hate);
    void AddHatePoints(RoleDataEx& attacker, float points);
    void SetAttackTarget(RoleDataEx& attacker);
    void AttackTarget(std::int32_t roleId);
    void SetInCombat(bool inCombat);
    void SetTarget(std::int32_t roleId);
    void HaltMove();
    float Distance2D(const RoleDataEx& other) const;
    bool IsOwnersTarget(const RoleDataEx& other) const;

    /// The repair check of an item, with `tool` or at an NPC (null), against `money` (-1 for no money check):
    /// 0 may be repaired, 1 data error, 2 nothing to repair, 3 not equipment, 4 above its maximum, 5 too dear.
    static int CheckItemRepair(const ItemFieldStruct* tool, const ItemFieldStruct* item, std::int32_t money);

protected:
    /// Points the role at blocks of its own instead of the shared ones.
    void UseOwnBlocks(RelationBlock& relation, PlayerStore& store, ScratchBlock& scratch);
    void UseOwnSocialBlock(SocialBlock& social) { m_social = &social; }

private:
    struct OwnedBlock;

    void CountPlayTime();
    void TickCountdowns();
    std::int32_t CountSlots(std::span<ItemFieldStruct> slots, std::int32_t id, bool includePending);
    /// `slotAt` answers null for a place that is closed.
    int FindSlot(int places, const std::function<ItemFieldStruct*(int)>& slotAt, const ItemFieldStruct* item,
                 bool allowStacking, int count);
    void ResetEquipmentStage();
    void ApplyEquipmentPass();
    void ApplySuits(std::span<const std::pair<std::int32_t, int>> suits);
    void ApplyOnAttack(OnAttackSpell& best, const AbilityBlock& block);
    void ApplyRefine(const ItemFieldStruct& item, const GameObjDbStructEx& record, int slot, float power);
    void AddRunningCooldown(int index);
    void DeleteBuffEntry(int index);

    RoleHead m_head;
    RoleBaseBlock m_base;
    AttributeBlock m_attr;
    OwnedBlock* m_owned = nullptr;
    RelationBlock* m_relation;
    PlayerStore* m_store;
    ScratchBlock* m_scratch;
    SocialBlock* m_social;
    std::int32_t m_honorValue = -1;
    bool m_billboardAnonymous = false;
    bool m_titleShown = false;
};

/// The player's role, which holds its relation, store and scratch blocks itself. The network layer keeps the one of
/// the process. Main thread only.
class PlayerRoleObject : public RoleDataEx {
public:
    PlayerRoleObject();

    /// A role of no one: its own blocks cleared, the play-time quota full and the blocks marked.
    void Reset();

private:
    RelationBlock m_ownRelation{};
    PlayerStore m_ownStore{};
    ScratchBlock m_ownScratch{};
    SocialBlock m_ownSocial{};
};
