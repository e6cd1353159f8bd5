#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/world/OtherPackets.h"
#include "game/packets/world/OtherPlayerPackets.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CombinationRow;
struct ImplementAction;

/// What the role-name cache knows of one role.
struct RoleNameEntry {
    std::int32_t DBID = -1; ///< -1 while unknown
    std::string name;
    bool exists = false; ///< false: the server answered that there is no such role
};

/// Work that waits for a role's name or DBID. The cache fills in what it learns and then runs it once.
class IFindDBIDRoleNameWorkBase {
public:
    virtual ~IFindDBIDRoleNameWorkBase() = default;
    virtual void Work() = 0;

    std::int32_t DBID = -1; ///< -1 to look the role up by its name
    std::string name;
    bool exists = false;
};

/// The miscellaneous traffic with the zone server: the client data that the server keeps for the character, the
/// second password's check, the player's target and its hate list, the client's modes, rolls and the upload of a
/// saved role. Main thread only.
class NetCli_Other : public CNetGlobal {
public:
    static bool _Init();
    static bool _Release();

    // Senders, each to the local server; the result is the send's.
    static bool SL_ClientDataRequest(std::int32_t type);
    /// At most 31 bytes of the text; "null" for none.
    static bool SL_PasswordCheck(const char* text);
    /// Tells the players near the player whom it now targets.
    static bool SL_RelayTarget(std::int32_t GItemID, std::int32_t targetGItemID);
    static bool SL_TargetChanged(std::int32_t targetGItemID);
    /// Shows the player's emote to the players near it; at most 31 bytes of the target's name, none for null.
    static bool SL_RelayEmote(std::int32_t GItemID, const char* targetName, std::int32_t emoteId);

    // Inspection, the role names and the look of the player.
    static bool SL_InspectRequest(std::int32_t GItemID);
    /// Remembers the player as the one inspected, and asks for its equipment.
    static bool InspectPlayer(std::int32_t GItemID);
    /// To the zone server: a role by its DBID (name null), or by its name (DBID -1).
    static bool SL_RoleNameRequest(std::int32_t DBID, const char* name);
    /// The appearance change with the second password as it was typed, at most 63 bytes, wiped once sent.
    static bool SL_ApplySettings(const AppearanceChange& change, const char* password);
    /// The cached role of that DBID, or null while unknown; a miss asks the server once.
    static const RoleNameEntry* FindDBIDRoleName(std::int32_t DBID);
    /// The same by name.
    static const RoleNameEntry* FindRoleNameByName(std::string_view name);
    /// Empty unless the role is known to exist.
    static std::string GetRoleNameByDBID(std::int32_t DBID);
    /// -1 unless the role is known to exist.
    static std::int32_t GetDBIDByRoleName(std::string_view name);
    /// Runs the work at once when its role is known, else when the server's answer comes. Null does nothing.
    static void FindDBIDRoleNameWork(std::unique_ptr<IFindDBIDRoleNameWorkBase> work);
    /// A role seen in the world enters the cache unless its DBID is there already.
    static void LearnRoleName(std::int32_t DBID, std::string_view name);
    /// What the server says of a role: the cache takes it, and the work waiting for that role runs.
    static void OnRoleNameAnswer(std::int32_t DBID, std::string_view name, bool exists);
    /// How many requests and works wait for an answer.
    static std::size_t GetPendingRoleNameCount();
    static std::size_t GetPendingRoleNameWorkCount();
    /// An implement action aimed at a target or a point; the last value is the sender's flight time.
    static bool SL_ImplementUse(std::int32_t targetGItemID, float x, float y, float z, const ImplementAction& action,
                                std::int32_t aimValue, std::int32_t flightTimeMs);
    static bool SL_HateListRequest(std::int32_t targetGItemID);
    static bool SL_ClientMode(std::int32_t a, std::int32_t b);
    static bool SL_ClientFlags(std::int32_t modeBits);
    static bool SL_Roll(std::int32_t value);
    static bool SL_SetLanguage(std::int32_t languageId);
    /// Only blocks of exactly the role file's two sizes; anything else is refused and nothing is sent.
    static bool SL_UploadRoleSnapshot(ByteView base, ByteView data);
    /// The items that the give-item window hands over, by bag position; -1 for an empty place.
    static bool SL_GiveItemRunPlot(std::int32_t flag, std::span<const std::int32_t, 4> positions);
    static bool SL_ClientActionRequest(std::int32_t kind, std::int32_t value);
    static bool SL_RefreshBankRequest();
    // The bank, the auction house and the mailbox from afar: each asks only while no such request waits for its
    // answer, and false when it did not ask.
    static bool OpenRemoteBank();
    static bool OpenRemoteAuction();
    static bool OpenRemoteMail();
    /// A request for a service from afar was sent and has had no answer; cleared by the answer and by a new
    /// connection to the game server.
    static bool& RemoteServicePending();

    // Item-use casting, colouring, titles, week instances, phantoms and implements.
    static bool SL_ItemCastingRequest(bool dissolution, std::int32_t objectId, std::int32_t targetGItemID);
    static bool SL_ItemCastingCancel();
    /// An action of a key item: number = item id - 540000.
    static bool SL_ImplementAction(std::int32_t number, std::int32_t value);
    /// The password goes as it was typed, at most 63 bytes, and is wiped from the record once sent.
    static bool SL_ColoringRequest(const std::int32_t (&colors)[4], const char* password, std::int32_t value);
    static bool SL_BodyScaleRequest(const std::uint8_t (&scales)[15]);
    static bool SL_TitleRequest(std::int32_t slot, std::int32_t titleId);
    static bool SL_TitleItemUse(std::int32_t bagPosition);
    static bool SL_WeekInstanceRequest();
    static bool SL_WeekInstanceTeleport(std::int32_t zoneId);
    static bool SL_WeekInstanceReset();
    static bool SL_PhantomRequest(std::uint32_t phantomId, std::int32_t kind);
    static bool SL_PhantomLevelUp(std::int32_t phantomId);
    static bool SL_PhantomEquip(const std::int32_t (&phantoms)[2]);

    /// Bit n of a 1024-bit set; false outside 0..1023.
    static bool TestFlagBit(const std::uint8_t (&flags)[128], std::int32_t bit);
    /// The materials of a recipe divided by the greatest number that divides all five counts, with no result: what
    /// the recipes are keyed by, so that a multiple of the materials finds its recipe.
    static CombineRecipe NormalizeRecipe(const CombineRecipe& recipe);
    static std::uint32_t RecipeKey(const CombineRecipe& recipe);
    /// The group that the role data's combination test looks in.
    static std::int32_t& CombineGroup();
    using RecipeMap = std::map<std::int32_t, std::map<std::uint32_t, CombineRecipe>>;
    static RecipeMap& CombineRecipes();
    /// The recipe of the current group with that key, as the role data's combination test reads it.
    static bool FindSentRecipe(std::uint32_t key, CombinationRow& row);
    /// The most groups, and recipes in a group, that are kept.
    static constexpr std::size_t kMaxRecipeGroups = 256;
    static constexpr std::size_t kMaxRecipesPerGroup = 4096;
    static constexpr std::int32_t kPhantomCount = 50;

    // Server dialogs: the server opens one with 853, adds its options with 854 and shows it with 856; other modules
    // show theirs with ShowServerDialog and a callback of their own.
    using DialogCallback = std::function<void(std::int32_t choice, std::int32_t context)>;
    enum DialogKindValue : std::int32_t {
        kRequestDialog = 0,
        kSpeakListDialog = 1,
        kServerInputDialog = 2,
        kPetEventDialog = 4,
        kNoDialog = 1000,
    };
    /// The most options that a dialog collects; further ones are dropped.
    static constexpr std::size_t kMaxDialogOptions = 32;
    /// -1 cancels.
    static bool SL_DialogSelect(std::int32_t choice);
    /// At most 255 bytes of the text.
    static bool SL_ServerInputAnswer(std::int32_t choice, const char* text, std::int32_t clean);
    static std::int32_t GetDialogKind();
    static const std::vector<std::string>& GetDialogOptions();
    // The choices of the dialog windows' scripts.
    static void ClickRequestDialogButton(std::int32_t choice);
    static void ChoiceListDialogOption(std::int32_t choice);
    static void SendPetEventSelection(std::int32_t choice);
    static void ClickServerInputDialogButton(std::int32_t choice, const char* text);

    // Server values, key strings and the service traffic.
    using KeyValueCallback = std::function<void(std::int32_t key, std::int32_t value)>;
    /// The callback, when there is one, hears the answer of this request once.
    static bool SL_GetServerKeyValue(std::int32_t key, KeyValueCallback callback);
    /// At most 63 bytes of the key.
    static bool SL_KeyStringRequest(std::int32_t value, const char* key);
    /// The key in a text that holds one as {"key"}; false, leaving `key` as it was, when it holds none.
    static bool ExtractKeyString(std::string_view text, std::string& key);
    static bool SL_NpcPositionRequest();
    static bool SL_ManageKey();
    static bool SL_ManagePassword(const char* text);
    /// The appearance window's 116 bytes of choices with the second password.
    static bool SL_ApplySettings(std::span<const std::uint8_t, 116> settings, const char* password);
    static bool SL_GmReport(const char* first, const char* second, const char* third);
    static bool SL_DisableLogin(const char* text);
    static bool SL_InstanceReset(std::int32_t zoneId);
    /// Asks for a reset of every instance zone; false while an earlier one waits for answers, or when none went.
    static bool ResetAllInstances();
    static bool SL_ReportSpam(const char* name, const char* text);
    /// A packed blob of client data, in chunks of 1024 bytes.
    static bool SL_SaveClientData(std::int32_t type, ByteView blob);
    static bool SL_PositionCheck(std::int32_t objectId, float dx, float dy, float dz);
    static bool SL_SetInstanceLevel(std::int32_t key, double value);

    /// One NPC position of the game masters' map: as received, then whether it is shown and its colour.
    struct NpcPosition {
        char label[32]; ///< empty: the object's name
        float x;
        std::int32_t unused;
        float z;
        std::int32_t placeKey; ///< the zone is (key / 65536) mod 1000
        std::int32_t objectId;
        std::int32_t level;
        std::uint8_t shown;
        std::uint8_t reserved[3];
        std::int32_t colorIndex; ///< into NpcColorTable
    };
    static constexpr std::size_t kNpcPositionRecordSize = 56;
    /// The most positions that a list may hold.
    static constexpr std::int32_t kMaxNpcPositions = 65536;
    struct NpcColor {
        float red;
        float green;
        float blue;
    };
    static constexpr std::int32_t kNpcColorCount = 125;
    static const std::array<NpcColor, kNpcColorCount>& NpcColorTable();
    static const std::vector<NpcPosition>& NpcPositions();
    // The game masters' chat commands on the NPC positions.
    static void ClearNpcPositionMarks();
    static void ShowNpcPositionsOf(std::int32_t objectId);
    /// 0 to 3: objects of kind 0, NPCs, quest NPCs or mines.
    static void ShowNpcPositionsOfType(std::int32_t type);
    static void ColorNpcPositionsByLevel();

    // What the child does with each packet.
    virtual void R_NpcPositionList(std::int32_t count, ByteView packed) = 0;
    virtual void R_ExchangeMoneyTable(std::int32_t count, ByteView packed) = 0;
    virtual void R_StringTable(std::int32_t count, ByteView packed) = 0;
    virtual void R_ScoreBoardMenuType(std::int32_t a, std::int32_t b) = 0;
    virtual void R_ScoreBoardInfo(std::int32_t a, std::int32_t b, std::int32_t c) = 0;
    virtual void R_ScoreBoardInfoText(std::int32_t a, std::int32_t b, std::string_view text) = 0;
    virtual void R_InstanceResetResult(bool success) = 0;
    virtual void R_InstanceResetZoneResult(std::int32_t zoneId, bool success) = 0;
    virtual void R_RollResult(std::int32_t GItemID, std::int32_t flag, std::int32_t value) = 0;
    virtual void R_ChatPenalty(std::int32_t value) = 0;
    virtual void R_AddMapIcon(std::int32_t key, float x, float z, std::string_view label, std::int32_t kind) = 0;
    virtual void R_RemoveMapIcon(std::int32_t key) = 0;
    virtual void R_InstanceKey(std::int32_t value) = 0;
    virtual void R_ServerKeyValue(std::int32_t key, std::int32_t value, std::int32_t serial) = 0;
    virtual void R_KeyStringResult(std::int32_t value, std::string_view key, std::u16string_view text) = 0;
    virtual void R_CloseDialog() = 0;
    virtual void R_OpenDialog(std::int32_t kind, std::string_view text) = 0;
    /// `listTitle` null takes the title that 875 gave; `callback` empty sends the choice to the server.
    virtual void ShowServerDialog(std::int32_t kind, const char* listTitle, std::string_view text,
                                  const std::vector<std::string>& options, DialogCallback callback,
                                  std::int32_t context) = 0;
    virtual void R_SpeakText(std::string_view text) = 0;
    virtual void R_SpeakListTitle(std::string_view text) = 0;
    virtual void R_ShowUIPanel(std::int32_t number) = 0;
    virtual void R_TimeKeeper(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t kind) = 0;
    virtual void R_ClientData(std::int32_t type, ByteView data) = 0;
    virtual void R_PasswordResult(const char* password, bool accepted) = 0;
    virtual void R_TargetHateList(std::int32_t targetGItemID, const HateListData& list) = 0;
    /// A record relayed by a nearby player, passed to the relay's dispatcher.
    virtual void R_ZoneRelay(const std::uint8_t* payload, std::int32_t size) = 0;
    virtual void R_RelayEmote(const RelayEmoteRecord& record) = 0;
    virtual void R_RelayTarget(const RelayTargetRecord& record) = 0;
    virtual void R_InspectResult(const ItemFieldStruct (&equipment)[22], std::string_view name) = 0;
    virtual void R_InspectFailed() = 0;
    virtual void R_RoleNameResult(std::int32_t DBID, std::string_view name, bool exists) = 0;
    virtual void R_GoodEvil(std::int32_t GItemID, float value, std::int32_t level) = 0;
    virtual void R_SetCamp(std::int32_t GItemID, std::int32_t campId) = 0;
    virtual void R_DeadDropItem(const ItemFieldStruct& item) = 0;
    virtual void R_FeebleTime(std::int32_t value) = 0;
    virtual void R_ZoneEnvSet(std::int32_t type, std::int32_t value) = 0;
    virtual void R_ZoneEnvClear(std::int32_t type) = 0;
    virtual void R_SpriteProperty(std::int32_t GItemID, std::int32_t kind, std::string_view text,
                                  std::int32_t value) = 0;
    virtual void R_SpriteAim(std::int32_t GItemID, std::int32_t targetGItemID, float x, float y, float z) = 0;
    virtual void R_PlayMusic(std::int32_t GItemID, std::int32_t kind, std::string_view text) = 0;
    virtual void R_GiveItemOpen(std::uint8_t flag, std::int32_t count, std::int32_t npcId) = 0;
    virtual void R_ClientActionDone() = 0;
    virtual void R_BankUnlock() = 0;
    virtual void R_ItemCastingStart(std::int32_t kind, std::int32_t durationMs, std::int32_t objectId, bool start) = 0;
    virtual void R_ItemCastingInterrupted() = 0;
    virtual void R_ItemCastingFinished() = 0;
    virtual void R_ColoringResult(std::int32_t result) = 0;
    virtual void R_BodyScaleResult(bool success) = 0;
    virtual void R_AccountBook(const std::int32_t (&entries)[30], std::int32_t value) = 0;
    virtual void R_AccountMoneyTransferError() = 0;
    virtual void R_ClearClassRecord(std::int32_t classNumber) = 0;
    virtual void R_ImplementAdd(const ImplementActionRecord& action) = 0;
    virtual void R_ImplementRemove(const ImplementActionRecord& action) = 0;
    virtual void R_TitleUpdate(bool changed) = 0;
    virtual void R_TitleItemResult(std::int32_t result) = 0;
    virtual void R_WardrobeFlags(const std::uint8_t (&flags)[128]) = 0;
    virtual void R_WeekInstanceList(std::int32_t value, const std::vector<WeekInstanceDay>& entries) = 0;
    virtual void R_WeekInstanceTeleport(bool success) = 0;
    virtual void R_WeekInstanceReset(bool success) = 0;
    virtual void R_WeekInstanceOpen() = 0;
    virtual void R_PhantomSummonResult(std::int32_t kind, bool success) = 0;
    virtual void R_PhantomLevelUpResult(bool success) = 0;
    virtual void R_PhantomEquipResult(bool success) = 0;
    virtual void R_PhantomSummoned(std::int32_t first, std::int32_t second) = 0;
    virtual void R_PhantomRecord(std::int32_t phantomId, const PhantomRecord& record) = 0;
    virtual void R_PhantomRefresh() = 0;
    virtual void R_CombineGroup(std::int32_t group) = 0;
    virtual void R_CombineRecipe(std::int32_t group, const CombineRecipe& recipe) = 0;

private:
    static void RegisterProgressPackets();
    static void RegisterDialogPackets();
    static void RegisterServicePackets();
    static void RegisterPlayerPackets();
    /// Forgets the role names and deletes the work that waited for them.
    static void ReleaseRoleNames();
};

class NetCli_OtherChild final : public NetCli_Other, public PacketModuleChild<NetCli_OtherChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Init;
    using PacketModuleChild::Release;

    void R_NpcPositionList(std::int32_t count, ByteView packed) override;
    void R_ExchangeMoneyTable(std::int32_t count, ByteView packed) override;
    void R_StringTable(std::int32_t count, ByteView packed) override;
    void R_ScoreBoardMenuType(std::int32_t a, std::int32_t b) override;
    void R_ScoreBoardInfo(std::int32_t a, std::int32_t b, std::int32_t c) override;
    void R_ScoreBoardInfoText(std::int32_t a, std::int32_t b, std::string_view text) override;
    void R_InstanceResetResult(bool success) override;
    void R_InstanceResetZoneResult(std::int32_t zoneId, bool success) override;
    void R_RollResult(std::int32_t GItemID, std::int32_t flag, std::int32_t value) override;
    void R_ChatPenalty(std::int32_t value) override;
    void R_AddMapIcon(std::int32_t key, float x, float z, std::string_view label, std::int32_t kind) override;
    void R_RemoveMapIcon(std::int32_t key) override;
    void R_InstanceKey(std::int32_t value) override;
    void R_ServerKeyValue(std::int32_t key, std::int32_t value, std::int32_t serial) override;
    void R_KeyStringResult(std::int32_t value, std::string_view key, std::u16string_view text) override;
    void R_CloseDialog() override;
    void R_OpenDialog(std::int32_t kind, std::string_view text) override;
    void ShowServerDialog(std::int32_t kind, const char* listTitle, std::string_view text,
                          const std::vector<std::string>& options, DialogCallback callback,
                          std::int32_t context) override;
    void R_SpeakText(std::string_view text) override;
    void R_SpeakListTitle(std::string_view text) override;
    void R_ShowUIPanel(std::int32_t number) override;
    void R_TimeKeeper(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t kind) override;
    void R_ClientData(std::int32_t type, ByteView data) override;
    void R_PasswordResult(const char* password, bool accepted) override;
    void R_TargetHateList(std::int32_t targetGItemID, const HateListData& list) override;
    void R_ZoneRelay(const std::uint8_t* payload, std::int32_t size) override;
    void R_RelayEmote(const RelayEmoteRecord& record) override;
    void R_RelayTarget(const RelayTargetRecord& record) override;
    void R_InspectResult(const ItemFieldStruct (&equipment)[22], std::string_view name) override;
    void R_InspectFailed() override;
    void R_RoleNameResult(std::int32_t DBID, std::string_view name, bool exists) override;
    void R_GoodEvil(std::int32_t GItemID, float value, std::int32_t level) override;
    void R_SetCamp(std::int32_t GItemID, std::int32_t campId) override;
    void R_DeadDropItem(const ItemFieldStruct& item) override;
    void R_FeebleTime(std::int32_t value) override;
    void R_ZoneEnvSet(std::int32_t type, std::int32_t value) override;
    void R_ZoneEnvClear(std::int32_t type) override;
    void R_SpriteProperty(std::int32_t GItemID, std::int32_t kind, std::string_view text, std::int32_t value) override;
    void R_SpriteAim(std::int32_t GItemID, std::int32_t targetGItemID, float x, float y, float z) override;
    void R_PlayMusic(std::int32_t GItemID, std::int32_t kind, std::string_view text) override;

    /// The inspected player's item in equipment slot 0 to 21, which the caller may clear; null for another slot.
    ItemFieldStruct* GetInspectEqItem(std::int32_t slot);
    /// The text at the end of the inspection's answer; empty after a failure.
    const std::string& GetInspectName() const { return m_inspectName; }
    /// The player asked about last; 0 for none.
    std::int32_t GetInspectTarget() const { return m_inspectTarget; }
    void SetInspectTarget(std::int32_t GItemID) { m_inspectTarget = GItemID; }
    void R_GiveItemOpen(std::uint8_t flag, std::int32_t count, std::int32_t npcId) override;
    void R_ClientActionDone() override;
    void R_BankUnlock() override;
    void R_ItemCastingStart(std::int32_t kind, std::int32_t durationMs, std::int32_t objectId, bool start) override;
    void R_ItemCastingInterrupted() override;
    void R_ItemCastingFinished() override;
    void R_ColoringResult(std::int32_t result) override;
    void R_BodyScaleResult(bool success) override;
    void R_AccountBook(const std::int32_t (&entries)[30], std::int32_t value) override;
    void R_AccountMoneyTransferError() override;
    void R_ClearClassRecord(std::int32_t classNumber) override;
    void R_ImplementAdd(const ImplementActionRecord& action) override;
    void R_ImplementRemove(const ImplementActionRecord& action) override;
    void R_TitleUpdate(bool changed) override;
    void R_TitleItemResult(std::int32_t result) override;
    void R_WardrobeFlags(const std::uint8_t (&flags)[128]) override;
    void R_WeekInstanceList(std::int32_t value, const std::vector<WeekInstanceDay>& entries) override;
    void R_WeekInstanceTeleport(bool success) override;
    void R_WeekInstanceReset(bool success) override;
    void R_WeekInstanceOpen() override;
    void R_PhantomSummonResult(std::int32_t kind, bool success) override;
    void R_PhantomLevelUpResult(bool success) override;
    void R_PhantomEquipResult(bool success) override;
    void R_PhantomSummoned(std::int32_t first, std::int32_t second) override;
    void R_PhantomRecord(std::int32_t phantomId, const PhantomRecord& record) override;
    void R_PhantomRefresh() override;
    void R_CombineGroup(std::int32_t group) override;
    void R_CombineRecipe(std::int32_t group, const CombineRecipe& recipe) override;

    /// The account's 1024 flags, as the server last sent them.
    const std::uint8_t (&GetAccountFlags() const)[128] { return m_accountFlags; }
    /// The phantom records and the equipped pair, as the role data keeps them.
    static const PhantomRecord& GetPhantomRecord(std::size_t index);
    static const std::int32_t (&GetSummonedPhantoms())[2];

    /// The target whose hate list is kept; -1 for none, which the target window sets when there is no living target.
    std::int32_t GetHateListTarget() const { return m_hateListTarget; }
    void SetHateListTarget(std::int32_t targetGItemID) { m_hateListTarget = targetGItemID; }
    const HateListData& GetHateList() const { return m_hateList; }

private:
    std::int32_t m_inspectTarget = 0;
    ItemFieldStruct m_inspectEquipment[PG_Other_LtoC_InspectResult::kSlots] = {};
    std::string m_inspectName;
    std::int32_t m_hateListTarget = -1;
    HateListData m_hateList{};
    std::uint8_t m_accountFlags[128] = {};
};
