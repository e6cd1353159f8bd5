#pragma once

#include "gamedata/database/DataTables.h"
#include "gamedata/database/StringTable.h"
#include "gamedata/database/SysKeyValueStruct.h"
#include "gamedata/schema/GameObjDbStructEx.h"

#include <bitset>
#include <deque>
#include <memory>

class ObjDbFile;
class ObjDbSchema;
struct ItemFieldStruct;

/// The maps of one world.
struct WorldMapWorld {
    std::int32_t id = 0;
    const WorldMapInfoStruct* mainRow = nullptr; ///< The map of the whole world, if there is one.
    std::map<WorldMapType, std::vector<const WorldMapInfoStruct*>> rowsByType;
};

/// The read-only game database: object records, tables, localised texts and named constants. Reach it through
/// GameData(). Main thread only, but for GetObj.
///
/// Whatever it hands out is gone when it is replaced or released. A record that is not looked up for a while may also
/// be trimmed, and then reads as zeros until its next lookup: keep the id from one frame to the next, not the pointer.
class ObjectDataClass {
public:
    using RecordList = std::vector<const GameObjDbStructEx*>;

    /// Loads a database through the resource manager and installs it in place of the last. On failure the user has
    /// been told, and the last one stays. With `loadAll` every record is read at once. The path is not used.
    static bool Init(std::string_view resourcePath, std::string_view countryCode, std::string_view languageCode,
                     bool loadAll = false);
    /// False when there is none.
    static bool Release();
    /// Null unless one is installed.
    static ObjectDataClass* GetInstance();
    /// Why a load last failed.
    static const std::string& GetStartUpError();
    /// Differs between any two databases made in one run, so that an index built over one is rebuilt for the next.
    std::uint64_t GetSerial() const { return m_serial; }

    /// An empty database.
    ObjectDataClass();
    ~ObjectDataClass();

    // Countries and languages. A code takes any letter case; an unknown one has id 0, and an unknown id the code "TW".

    static std::int32_t GetCountryId(std::string_view code);
    static std::int32_t GetLanguageId(std::string_view code);
    static const char* GetCountryCode(std::int32_t id);
    static const char* GetLanguageCode(std::int32_t id);
    static std::int32_t GetCurrentCountryId();
    static std::int32_t GetCurrentLanguageId();

    // Records

    /// Null when there is no such object, or the country may not see it.
    const GameObjDbStructEx* GetObj(std::int32_t id) const;
    ObjDbFile& GetObjDB() { return *m_objects; }
    bool IsTagDisabled(std::int32_t tag) const { return ValueOr(EntryAt(m_disabledTags, tag)) != 0; }
    /// One more than the highest disabled tag.
    std::size_t GetTagCount() const { return m_disabledTags.size(); }

    // Texts. They last until the servers send other overrides.

    /// The servers' text, else that of the string table, else "".
    const char* GetString(std::string_view key) const;
    /// Asks the string table alone.
    bool HasString(std::string_view key) const { return m_strings.Find(key) != nullptr; }
    std::string GetStringOrKey(std::string_view key) const;
    /// Tips count from 1, and 0 or less picks one at random. Null beyond the last.
    const char* GetRandomTip(int number = 0) const;
    const std::vector<std::string>& GetAccountStoreTypes() const { return m_accountStoreTypes; }
    void BuildAccountStoreTypes();

    // Named constants. An absent one is 0.

    std::int32_t GetSysKeyValue(std::string_view name) const;
    const SysKeyValueStruct& GetSysKeyValueStruct() const { return m_constants; }
    std::int32_t GetMoneyObjID(MoneyKind kind) const;
    bool IsNotColdDown(int index) const;
    void GetGuildPKCost(int level, std::int32_t& minutes, std::int32_t& money) const;

    // Tables. What is absent or out of range gives null, 0 or nothing.

    const DataTables& GetTables() const { return m_tables; }
    const MotionRow* FindMotion(std::int32_t id) const;
    const std::vector<MotionRow>& GetMotionTable() const { return m_tables.motions; }
    const std::vector<TeachRow>& GetTeachTable() const { return m_tables.teachings; }
    const ColoringShopRow* GetColoringShopRow(int index) const { return EntryAt(m_tables.coloringShop, index); }
    int GetColoringShopCount() const { return static_cast<int>(m_tables.coloringShop.size()); }
    int GetGuildFlagInsigniaCount() const { return static_cast<int>(m_tables.guildFlagInsignias.size()); }
    int GetGuildFlagBannerCount() const { return static_cast<int>(m_tables.guildFlagBanners.size()); }
    const char* GetGuildFlagInsigniaType(int index) const;
    const char* GetGuildFlagBannerType(int index) const;
    /// Counts from 1.
    const LotteryInfoRow* GetLotteryInfo(int number) const { return EntryAt(m_tables.lottery, number - 1LL); }
    const PetCraftRow* GetPetTableRow(int index) const { return EntryAt(m_tables.petCrafts, index); }
    std::int32_t GetSysKeyFunction(std::int32_t key) const { return ValueOr(EntryFor(m_tables.sysKeyFunctions, key)); }
    /// The id of a crafted item's variant 1, 2 or 3.
    std::int32_t GetCraftTableValue(std::int32_t itemId, int variant) const;
    std::span<const std::uint32_t> GetSkinColorTable(int race) const;
    std::span<const std::uint32_t> GetHairColorTable(int race) const;

    // World maps: those of worlds and cities, and the others whose zone exists.

    const WorldMapInfoStruct* GetWorldMapInfo(std::int32_t mapId);
    const WorldMapInfoStruct* GetWorldMapRowByName(std::string_view zoneName);
    int GetWorldCount();
    /// The first world for an index out of range. When there is none, an empty one is added.
    const WorldMapWorld& GetWorld(int index);
    WorldMapWorld& GetOrAddWorld(std::int32_t worldId);

    // Indexes over the records

    /// The item that a new character wears in a slot, or 0. `colors` receives the main and the off colour of its image.
    std::int32_t GetCreateRoleEquipment(int race, int job, int slot,
                                        std::array<std::int32_t, 2>* colors = nullptr) const;
    static int GetBodyListIndex(int race, int sex);
    const RecordList& GetCreationHairList(int race, int sex) const
    {
        return m_creationStyles.hair[GetBodyListIndex(race, sex)];
    }
    const RecordList& GetCreationFaceList(int race, int sex) const
    {
        return m_creationStyles.faces[GetBodyListIndex(race, sex)];
    }
    const RecordList& GetShopHairList(int race, int sex) const
    {
        return m_shopStyles.hair[GetBodyListIndex(race, sex)];
    }
    const RecordList& GetShopFaceList(int race, int sex) const
    {
        return m_shopStyles.faces[GetBodyListIndex(race, sex)];
    }

    /// -1 outside the table, 0 for a level that the group skips.
    std::int32_t GetRuneId(std::int32_t group, std::int32_t level) const;
    const GameObjDbStructEx* GetNextLevelRune(const GameObjDbStructEx* rune) const;
    /// -1 when the two do not fuse.
    std::int32_t GetRuneFusionGroup(std::int32_t groupA, std::int32_t groupB) const;
    const GameObjDbStructEx* GetRuneFusionResult(const GameObjDbStructEx* runeA, const GameObjDbStructEx* runeB) const;

    /// The key items that raise the cap of a life skill.
    std::span<const GameObjDbStructEx* const> GetLifeSkillKeyItems(int lifeSkillType) const;
    std::span<const GameObjDbStructEx* const> GetKillGroupTitles(std::int32_t killGroup) const;
    bool IsMagicOfOtherJob(std::int32_t learnMagicId, std::int32_t magicId) const;

    /// The order in which a bag is sorted: below, equal to or above zero.
    int CompareObjects(const GameObjDbStructEx* a, const GameObjDbStructEx* b) const;
    std::string GetZoneName(std::int32_t zoneId) const;

    // Display texts and colours. Colours are ARGB, and white for what is unknown.

    static std::uint32_t GetItemQualityColor(int quality);
    static const char* GetItemQualityColorCode(int quality);
    static std::uint32_t GetGoodEvilTypeColor(int type);
    /// -1 for an unknown token.
    static int GetSkillValueTypeIndex(std::string_view token);
    /// The model of the glow on a refined weapon. Empty up to level 1.
    static std::string GetWeaponPowerUpEffect(int refineLevel);

    const char* GetClassName(int classId) const;
    /// In the largest unit of which it is more than one.
    std::string FormatDuration(float seconds) const;
    void SetThousandsSeparator(std::string_view separator) { m_thousandsSeparator = separator; }
    std::string FormatThousands(std::int64_t amount) const;
    std::string GetMoneyText(std::int64_t amount) const;

    /// The amount for an item that stands for money, else its name. False when its record is missing.
    bool GetMoneyItemText(const ItemFieldStruct* item, std::string& text) const;
    // For these two either pointer may be null. A missing record is looked up from the item.
    int GetItemQuality(const GameObjDbStructEx* record, const ItemFieldStruct* item) const;
    std::string GetItemLinkName(const ItemFieldStruct* item, const GameObjDbStructEx* record) const;
    /// Whether the item may be traded or mailed. An item of count 0 is cleared.
    bool IsItemFlagSet(ItemFieldStruct* item) const;

private:
    static constexpr std::size_t kSchemaSlotCount = 33;
    static constexpr std::size_t kCreateRoleLimit = 16;
    static constexpr std::size_t kBodyListCount = 6;
    static constexpr std::size_t kRuneGroupCount = 200;
    static constexpr std::size_t kLifeSkillCount = 27;
    static constexpr std::size_t kCooldownTypeCount = 500;

    /// By GetBodyListIndex.
    struct StyleLists {
        std::array<RecordList, kBodyListCount> hair;
        std::array<RecordList, kBodyListCount> faces;
    };

    struct WorldMapIndex {
        std::deque<WorldMapWorld> worlds;
        std::map<std::string_view, const WorldMapInfoStruct*> byName;
        std::map<std::int32_t, const WorldMapInfoStruct*> byId;
    };

    ObjectDataClass(std::string_view countryCode, std::string_view languageCode, bool loadAll);

    bool LoadObjectTables(bool loadAll);
    bool LoadDataTables();
    bool LoadStringTable();
    bool LoadDisableTagFile();
    void BuildSchemaTable();
    void LoadSysKeyConstants();
    void MarkMoneyRecords();
    void LoadCooldownExemptions();

    static void OnObjectLoaded(void* owner, void* record);
    void LinkObjectStrings(GameObjDbStructEx& record) const;
    void InheritQuestNpc(GameObjDbStructEx& record);
    bool IsShownInCountry(const GameObjDbStructEx& record) const;
    /// GetObj for a record that is to be changed or kept in an index, and so must never be trimmed.
    GameObjDbStructEx* GetPinnedObj(std::int32_t id);
    /// The records that have been read so far, visible or not, in the order of their ids.
    RecordList GetRecordsInMemory();

    void BuildKeyItemLists();
    void BuildLearnMagicLinks();
    void BuildRuneTable();
    void BuildTitleLists();
    void BuildBodyLists();
    void BuildTipList();
    void BuildCreateRoleTable();
    WorldMapIndex& GetWorldMapIndex();

    std::uint64_t m_serial = 0;
    std::string m_countryCode;
    std::string m_languageCode;
    std::int32_t m_countryId = 0;
    bool m_loaded = false;

    std::unique_ptr<ObjDbFile> m_objects;
    std::array<const ObjDbSchema*, kSchemaSlotCount> m_schemas{};
    std::vector<std::uint8_t> m_disabledTags;
    int m_inheritanceDepth = 0;

    StringTable m_strings;
    std::vector<std::string> m_accountStoreTypes;
    std::vector<int> m_tips;
    std::string m_thousandsSeparator;

    DataTables m_tables;
    std::unique_ptr<WorldMapIndex> m_worldMapIndex; ///< Built by its first use.
    SysKeyValueStruct m_constants;
    std::bitset<kCooldownTypeCount> m_cooldownExemptions;

    std::array<std::array<std::int32_t, kCreateRoleLimit>, kCreateRoleLimit> m_createRoles{}; ///< By race, then by job.
    StyleLists m_creationStyles;
    StyleLists m_shopStyles;
    std::array<std::vector<std::int32_t>, kRuneGroupCount> m_runes;
    std::array<RecordList, kLifeSkillCount> m_lifeSkillKeyItems;
    std::map<std::int32_t, RecordList> m_killGroupTitles;
};

/// The installed database, or while there is none an empty one, in which every lookup finds nothing.
ObjectDataClass& GameData();

/// Fills each of the two colours that is 0 from the record's image, if that is made for this position.
void GetImageArmorColor(const GameObjDbStructEx* record, ArmorPosition position, std::array<std::int32_t, 2>& colors);

/// What it costs to gamble for an item's abilities, in full and with the discount.
void GetGambleItemStateCost(int rarity, int abilityLevel, int level, std::int32_t& cost, std::int32_t& discountedCost);
