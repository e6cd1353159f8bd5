#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

/// What an action slot holds. The numbers are stored in files and client data.
enum class ActionType : std::int32_t {
    Empty = 0,
    BagItem = 1,
    EquippedItem = 2,
    Skill = 3, ///< a skill or a general action
    Macro = 4,
    Emote = 5,
    Teleport = 6,
    SuitSkill = 7,
    SkillPlate = 8,
    Partner = 9,
    OutfitPage = 10,
};

/// One action slot; the same 20 bytes in memory, in the local file and in the client data.
struct ActionSlot {
    std::int32_t type = 0; ///< ActionType
    std::int32_t id = 0;   ///< object id, macro id, emote id, teleport entry, partner list kind or outfit page
    /// Items: the instance's word at bytes 12-15; partners: the index in their list.
    std::int32_t value3 = 0;
    /// Items: the instance's word at bytes 8-11.
    std::int32_t value4 = 0;
    std::int32_t value5 = 0; ///< not read
};
static_assert(sizeof(ActionSlot) == 20);

/// The layout of one of the four bars.
struct ActionBarLayout {
    std::uint8_t visible = 0;
    std::uint8_t reserved[3] = {};
    std::int32_t count = 0;
    std::int32_t row = 0;
};
static_assert(sizeof(ActionBarLayout) == 12);

/// The bar settings; the same 52 bytes in memory, in the local file and in the client data.
struct ActionBarSettings {
    std::uint8_t locked = 0;
    std::uint8_t hideEmpty = 0;
    std::uint8_t reserved[2] = {};
    ActionBarLayout bars[4];

    /// Not locked, empty buttons shown, bars 1 and 2 visible with 12 in a row, bars 3 and 4 hidden in a column.
    static ActionBarSettings Defaults();
};
static_assert(sizeof(ActionBarSettings) == 52);

/// One button of the pet bar.
struct PetAction {
    /// The kinds below 8; larger values are a pet skill's object id.
    enum Kind : std::int32_t {
        kEmpty = 0,
        kStop = 1,
        kFollow = 2,
        kAttack = 3,
        kStopAttack = 4,
        kProtect = 5,
        kPoint = 7,
    };
    float cooldown = 0.0f; ///< seconds left
    std::int32_t kind = kEmpty;
    bool autoCast = false;
};

/// An action that a buff on the player grants.
struct ExtraAction {
    std::int32_t buffId = 0;
    std::int32_t casterValue = 0; ///< copied from the player's buff entry; kept, never sent
    std::int32_t actionId = 0;
    bool operator==(const ExtraAction&) const = default;
};

/// An action of the vehicle or implement that the player uses, as the server sent it.
struct ImplementAction {
    std::int32_t implementId = 0;
    std::int32_t actionId = 0;
    std::int32_t value = 0;
    bool operator==(const ImplementAction&) const = default;
};

/// The player's action bars: 80 slots for each of the 16 classes, holding items, skills, macros, emotes and the
/// other usable things, the layout of four bars, and the pet, extra and implement bars that the game fills by itself.
/// The slots live in the character's folder and in the server's client data. Main thread only.
class CActionFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kSetCount = 16;
    static constexpr std::int32_t kSlotCount = 80;
    static constexpr std::int32_t kPetActionCount = 10;
    /// The implement bar's dismount button, as the scripts number it.
    static constexpr std::int32_t kDismountButton = 10;
    static constexpr std::int32_t kNormalAttackId = 540000;
    static constexpr std::uint32_t kActionDataType = 2;
    static constexpr std::uint32_t kSettingDataType = 8;
    static constexpr std::int32_t kFileVersion = 2;
    static constexpr float kSaveDelaySeconds = 30.0f;
    static constexpr float kSettingSendSeconds = 5.0f;

    using ActionTable = std::array<ActionSlot, static_cast<std::size_t>(kSetCount* kSlotCount)>;

    /// What waits for a target or a ground point. It remembers the action itself, as the lists are rebuilt.
    struct PendingAction {
        enum Kind : std::int32_t { kNone = 0, kExtra = 1, kImplement = 2 };
        std::int32_t kind = kNone;
        ExtraAction extra;
        ImplementAction implement;
    };

    explicit CActionFrame(InterfaceManager* manager);
    ~CActionFrame() override;

    /// Null while there is none.
    static CActionFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void SaveLocalSettings() override;
    void LoadLocalSettings() override;
    /// Writes both files, empties the table and the extra bar, and sends a change that still waits for its save.
    void OnLeaveWorld() override;
    void SaveClientData() override;
    void LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data) override;
    /// What SaveClientData sends: version, size and the table.
    std::vector<std::uint8_t> PackClientData() const;

    // ---- the class slots -------------------------------------------------------------------------------------
    /// The slot 0..79 of the set in use; null outside.
    ActionSlot* GetActionSlot(std::int32_t slot);
    /// The set in use: the player sprite's class, else the role data's main class, kept within 0..15.
    std::int32_t GetCurrentSet() const;
    /// Fills every class set with that class's defaults; other slots keep their content.
    void BuildDefaultActions();
    /// Re-points skill slots of the main class's set to the current rank of their skill.
    void ReplaceSkillIds();
    /// Announces every skill slot of the main class's set that holds the id.
    void RefreshSkillSlot(std::int32_t skillId);
    void UseActionSlot(std::int32_t slot);
    /// The slot's content goes onto the cursor and the slot is emptied.
    void PickupActionSlot(std::int32_t slot);
    /// What the cursor holds goes onto the slot; an occupied slot's content goes onto the cursor first.
    void PlaceOnActionSlot(std::int32_t slot);
    /// Raises "ACTIONBAR_UPDATE_COOLDOWN".
    void RaiseCooldownUpdate();

    const ActionTable& GetActionTable() const { return m_actions; }
    const ActionBarSettings& GetBarSettings() const { return m_settings; }
    /// The bar settings as they were last sent to the server.
    const ActionBarSettings& GetSentBarSettings() const { return m_sentSettings; }

    // ---- the pet bar -----------------------------------------------------------------------------------------
    /// Rebuilds the pet bar for the summoning skill: four commands, then up to six pet skills.
    void SetPetActions(std::int32_t summonSkillId);
    /// "PET_ACTIONBAR_UPDATE" when a record changed.
    void SetPetActionAutoCast(std::int32_t skillId, bool on);
    /// The first record of the skill starts the skill's cooldown; then "PET_ACTIONBAR_UPDATE_COOLDOWN".
    void StartPetActionCooldown(std::int32_t skillId);
    /// Index 0..9; null outside.
    const PetAction* GetPetAction(std::int32_t index) const;
    /// index 1..10; `toggle` switches a skill's automatic cast instead of using it.
    void UsePetAction(std::int32_t index, bool toggle);

    // ---- the extra bar ---------------------------------------------------------------------------------------
    /// Rebuilds the extra bar from the player's buffs; an empty bar also ends a waiting extra action.
    void RebuildExtraActions();
    /// Index from 0; null outside the list.
    const ExtraAction* GetExtraAction(std::int32_t index) const;
    std::size_t GetExtraActionCount() const { return m_extraActions.size(); }
    /// index from 1.
    void UseExtraAction(std::int32_t index);

    // ---- the implement bar -----------------------------------------------------------------------------------
    /// Appends the triple unless it is there; "IMPLEMENT_ACTIONBAR_UPDATE".
    void AddImplementAction(std::int32_t implementId, std::int32_t actionId, std::int32_t value);
    /// Erases the triple; "IMPLEMENT_ACTIONBAR_UPDATE".
    void RemoveImplementAction(std::int32_t implementId, std::int32_t actionId, std::int32_t value);
    void ClearImplementActions();
    /// Index from 0; null outside the list.
    const ImplementAction* GetImplementAction(std::int32_t index) const;
    std::size_t GetImplementActionCount() const { return m_implementActions.size(); }
    /// index from 1; kDismountButton leaves the vehicle.
    void UseImplementAction(std::int32_t index);

    // ---- the action that waits for a target ------------------------------------------------------------------
    /// The extra action of a waiting extra action; null when none waits or it is no longer on the bar.
    const ExtraAction* GetPendingExtraAction() const;
    /// Sends the waiting action at the sprite or point and forgets it; false when nothing was sent.
    bool ApplyPendingAction(std::int32_t targetGItemID, float x, float y, float z);
    void ClearPendingAction() { m_pending = {}; }
    const PendingAction& GetPendingAction() const { return m_pending; }

private:
    static int LuaHasAction(lua_State* lua);
    static int LuaGetActionInfo(lua_State* lua);
    static int LuaGetActionCooldown(lua_State* lua);
    static int LuaGetActionUsable(lua_State* lua);
    static int LuaGetActionWearable(lua_State* lua);
    static int LuaPickupAction(lua_State* lua);
    static int LuaUseAction(lua_State* lua);
    static int LuaSetActionBarSetting(lua_State* lua);
    static int LuaGetActionBarSetting(lua_State* lua);
    static int LuaSetActionBarLocked(lua_State* lua);
    static int LuaGetActionBarLocked(lua_State* lua);
    static int LuaSetActionBarHideEmpty(lua_State* lua);
    static int LuaGetActionBarHideEmpty(lua_State* lua);
    static int LuaResetActionSetting(lua_State* lua);
    static int LuaGetPetActionInfo(lua_State* lua);
    static int LuaGetPetActionCooldown(lua_State* lua);
    static int LuaUsePetAction(lua_State* lua);
    static int LuaGetExtraActionInfo(lua_State* lua);
    static int LuaGetExtraActionCooldown(lua_State* lua);
    static int LuaUseExtraAction(lua_State* lua);
    static int LuaGetImplementActionInfo(lua_State* lua);
    static int LuaGetImplementActionCooldown(lua_State* lua);
    static int LuaUseImplementAction(lua_State* lua);

    ActionSlot* SlotOfSet(std::int32_t set, std::int32_t slot);
    void SlotChanged(std::int32_t slot);
    void ActionsChanged();
    void LoadActionFile();
    void LoadSettingFile();
    /// Sends the bar settings as client data and notes them as sent.
    void SendBarSettings();
    void SendExtraAction(const ExtraAction& action, std::int32_t targetGItemID, float x, float y, float z);
    void WaitForTarget(const ExtraAction& action, std::int32_t castMode);
    void SendImplementAtTarget(const ImplementAction& action, std::int32_t targetGItemID, std::int32_t targetKind);

    ActionTable m_actions{};
    ActionBarSettings m_settings = ActionBarSettings::Defaults();
    ActionBarSettings m_sentSettings = ActionBarSettings::Defaults();
    std::uint32_t m_settingsSentAt = 0;
    bool m_settingsEverSent = false;
    std::array<PetAction, kPetActionCount> m_petActions{};
    std::vector<ExtraAction> m_extraActions;
    std::vector<ImplementAction> m_implementActions;
    PendingAction m_pending;
};
