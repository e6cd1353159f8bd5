#pragma once

#include "engine/math/Vector3.h"
#include "game/interface/InterfaceBase.h"
#include "game/packets/battleground/BGGuildWarPackets.h"
#include "game/packets/housing/GuildHousesPackets.h"
#include "game/packets/social/GuildPackets.h"
#include "game/windows/housing/HouseFigures.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The guild house window: the guild house that is loaded or visited, its buildings, furniture and style, the guild
/// bank's ten pages with their store configurations and logs, the values the zone keeps for the house, and the guild
/// house war report. The guild house module hands it every packet; the world's loading asks it whether a house is
/// still loading and lets it enter the house view at the end. Main thread only.
class CGuildHousesFrame : public CInterfaceBase {
public:
    enum class State : std::int32_t { Reset = 0, Loaded = 1, InHouse = 2 };

    static constexpr std::uint32_t kLoadTimeoutMs = 20000;
    static constexpr float kShowFadeSeconds = 0.5f;
    static constexpr float kWarReportSeconds = 300.0f;
    /// Furniture positions below this stand in the house; those from it on are kept in its storage.
    static constexpr std::int32_t kPlaceablePositions = 100;
    /// A state that nothing enters, under which the zone's bank items are not taken.
    static constexpr std::int32_t kIgnoringBankItems = 3;
    using WarReportEntry = GuildWarReportEntry;

    struct BankPage {
        std::array<GuildBankItem, kGuildBankPlaces> items{};
        bool loaded = false;
        GuildBankStoreConfig config{};
        bool configLoaded = false;
        std::vector<GuildBankLogEntry> log; ///< in the order of their times
        bool logLoaded = false;
    };

    explicit CGuildHousesFrame(InterfaceManager* manager);
    ~CGuildHousesFrame() override;

    static CGuildHousesFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLeaveWorld() override;

    // The world's loading
    void Hide();
    bool CanLeave() const;
    float Show();

    // The world's objects
    /// A building was clicked: building objects carry their building's DBID as their id.
    void OpenBuilding(std::int32_t buildingDBID);
    bool GetEditCursor(std::int32_t& cursor) const;
    /// In the placing mode, the view of the guild house opens at the player's position.
    void OpenAtPlayer();
    /// Where the view was opened; nothing while it is not.
    std::optional<CSkVector3> GetViewPosition() const { return m_viewPosition; }
    void SetEditMode(bool editing, std::int32_t cursor);

    // The zone's values for the house
    void SetBuildingValue(std::int32_t key, std::int32_t value) { m_buildingValues[key] = value; }
    void SetIntValue(std::int32_t key, std::int32_t value) { m_intValues[key] = value; }
    void SetBankItem(std::int32_t key, const ItemFieldStruct& item);

    // What the guild module hands over
    void SetWarReport(std::span<const WarReportEntry> entries);
    /// Asks for the guild war report unless the one kept arrived less than five minutes ago; true when asked.
    bool RequestWarReport();

    // The guild house war, from its module
    void OnWarMessage(std::int32_t ignored, std::int32_t zoneGroupKey, std::int32_t warStatus, std::int32_t time,
                      std::span<const GuildWarRegistration> entries);
    void OnWarRegisterResult(std::int32_t result, const GuildWarRegistration& entry);
    void OnWarStateChange(std::int32_t state, std::int32_t time);
    void OnWarEnterResult(std::uint8_t result);
    void OnWarEnd(std::uint8_t ignored);
    void UpdateWarScore(const GuildWarScore& score);
    void OnWarBegin();
    void OnWarFinished();
    void OnLadderHistory(std::span<const GuildWarLadderHistoryEntry> entries);
    void OnLadderInfo(const GuildWarLadderEntry& entry);
    /// At most once every 3 seconds: the registrations are emptied and asked for again.
    bool RefreshWarInfo();
    /// Registers the guild in the zone group that suits it best; false when it is registered, nothing is known yet or
    /// no group has room.
    bool RegisterForWar(std::uint8_t acceptAssignment, std::int32_t target);
    /// Only while no registration is pending.
    bool CancelWarRegistration();
    bool EnterWar();
    /// The ladder at most once in 300 seconds; a history for another guild key at once.
    bool OpenLadder();
    /// -1 is the player's own guild.
    bool OpenLadderHistory(std::int32_t guildKey);
    /// The zone group the player's guild is registered in.
    std::optional<std::int32_t> RegisteredGroup() const;
    std::int32_t GetWarStatus() const { return m_warStatus; }
    /// The war status of the last war information as it came (its names are the war state names), and its time.
    std::int32_t GetWarInfoStatus() const { return m_warInfoStatus; }
    std::int32_t GetWarTime() const { return m_warTime; }
    /// The registrations that name a guild, counted over every zone group in the order of the groups and keys.
    std::size_t GetRegistrationCount() const;
    /// Null for an index outside the registrations; `zoneGroup` receives the entry's group.
    const GuildWarRegistration* GetRegistration(std::size_t index, std::int32_t& zoneGroup) const;
    /// The guild's entry in the zone group, else in any group; null when none names it.
    const GuildWarRegistration* FindRegistration(std::int32_t zoneGroup, std::int32_t guildKey) const;
    /// The ladder by guild key.
    const std::map<std::int32_t, GuildWarLadderEntry>& GetLadder() const { return m_ladder; }
    /// A guild's name as the ladder or a registration tells it, as plain text; empty when neither knows the guild.
    std::string GuildNameOf(std::int32_t guildKey) const;
    /// The name of the world that a guild key holds (the key divided by 2^24); empty for a world the server list
    /// does not know.
    static std::string WorldNameOf(std::int32_t guildKey);
    bool IsRegistrationPending() const { return m_registrationPending; }
    const std::map<std::int32_t, std::int32_t>& GetWarCounts() const { return m_warCounts; }
    const std::vector<GuildWarLadderHistoryEntry>& GetLadderHistory() const { return m_ladderHistory; }
    bool IsLadderLoaded() const { return m_ladderLoaded; }
    /// The world number in the high byte and the guild id below it.
    static std::int32_t OwnGuildKey();

    // What the guild house module hands over
    void OnBuildHouseResult(std::int32_t ignored, std::uint8_t result);
    void OpenVisitHouse(std::int32_t npcId, std::uint8_t visitOwnHouse);
    void CloseVisitHouse();
    void OnHouseInfoLoading(std::int32_t guildId);
    void OnHouseInfoLoaded();
    void OnCreateBuilding(std::string_view pointName, std::int32_t buildingId, std::int32_t ignored1,
                          std::int32_t ignored2, std::uint8_t result);
    void OnUpgradeBuilding(std::int32_t value0, std::int32_t buildingDBID, std::int32_t buildingId,
                           std::uint8_t result);
    void OnDeleteBuilding(std::int32_t buildingDBID, std::uint8_t result);
    void OnSetBuildingActiveResult(std::int32_t buildingDBID, std::uint8_t active, std::uint8_t result);
    void OnBuildingActive(std::int32_t buildingDBID, std::uint8_t active);
    void OnBuildingInfo(std::int32_t guildId, std::span<const GuildBuilding> buildings);
    void OnFixBuilding(const GuildBuilding& building);
    void OnDelBuilding(std::int32_t buildingDBID);
    void OnGuildBankPage(std::int32_t page, std::int32_t pageCount, std::int32_t ignored,
                         std::span<const GuildBankItem> items);
    void OnSwapGuildBankItemResult(std::int32_t bodyPos, std::int32_t page, std::int32_t pos, std::int32_t ignored,
                                   std::uint8_t result);
    void OnGuildBankFixItem(const GuildBankItem& item);
    void OnMoveGuildBankItemResult(const std::int32_t (&positions)[2], const std::int32_t (&pages)[2],
                                   std::uint8_t result);
    void OnGuildBankBuyPage(std::int32_t page, std::uint8_t result);
    void OnFurnitureInfo(const GuildHouseItem& item);
    void OnStoreConfig(const GuildBankStoreConfig& config);
    void OnGuildBankPageLog(std::span<const GuildBankLogEntry> entries);
    void OnGuildBankLogAdd(const GuildBankLogEntry& entry);
    void SetCurrentStyle(std::int32_t styleId);
    void OnApplyStyleResult(std::int32_t styleId, std::uint8_t result);

    // What the scripts do
    /// Asks for a page that is not loaded, or shows it at once. False for a page outside 0..9.
    bool RequestPage(std::int32_t page);
    /// Asks for the three logs of a page whose log is not loaded, or shows a loaded one at once.
    bool RequestPageLog(std::int32_t page);
    /// Marks both places as moving and sends the move; false for a place outside the bank or an empty one.
    bool MoveBankItem(std::int32_t page1, std::int32_t pos1, std::int32_t page2, std::int32_t pos2);
    /// A click on a bank place: a bag item held on the cursor goes into it, both places marked as moving; with nothing
    /// held, the place's item goes onto the cursor, for a bag place to take. False when neither happens.
    bool ClickBankPlace(std::int32_t page, std::int32_t pos);
    /// Sends the style of the list's entry; false for an index outside the list.
    bool ApplyStyle(std::int32_t index);
    void SetStyles(std::vector<std::int32_t> styles) { m_styles = std::move(styles); }
    /// The styles that the game data offers: the object ids of the constants "GuildHouseStyle01", "GuildHouseStyle02"
    /// and on, up to the first that has no value. A game data without them leaves the list as it is.
    void LoadStyles();
    const std::vector<std::int32_t>& GetStyles() const { return m_styles; }
    /// Moves a piece to another furniture position; false when no piece is there or it would not move.
    bool MoveFurniture(std::int32_t furniturePos, std::int32_t targetPos);
    /// A click on a furniture position, or a drop on it: a bag item held on the cursor goes into it, marked as moving
    /// until the answer; a piece held from another position moves there; with nothing held, the position's piece
    /// goes onto the cursor, for a bag place or another position to take. False when none of these happens.
    bool ClickFurniturePlace(std::int32_t furniturePos);
    /// Puts a piece that may be placed down at a place in the world, turned by the angle; false for a position that
    /// holds no piece, one from 100 on, or a place that is no place in the world.
    bool PlaceFurniture(std::int32_t furniturePos, const CSkVector3& position, float angle);
    /// Puts the piece down a step ahead of the player, facing the player.
    bool PlaceFurnitureAtPlayer(std::int32_t furniturePos);
    /// Turns a placed piece where it stands by the angle, in radians.
    bool TurnFurniture(std::int32_t furniturePos, float radians);
    /// Takes a placed piece up off the floor; it stays at its furniture position.
    bool TakeUpFurniture(std::int32_t furniturePos);
    /// A copy of the page's store configuration to change rank by rank, and send at the end.
    void BeginStoreConfig(std::int32_t page);
    /// Rank 0..9; the limit is kept within 0..99.
    void SetStoreConfig(std::int32_t rank, bool right1, bool right2, std::int32_t limit);
    bool EndStoreConfig();

    // Queries
    State GetState() const { return m_state; }
    std::int32_t GetGuildId() const { return m_guildId; }
    std::int32_t GetVisitNpc() const { return m_visitNpc; }
    const std::map<std::int32_t, GuildBuilding>& GetBuildings() const { return m_buildings; }
    bool IsBuildingActive(std::int32_t buildingDBID) const;
    bool AreBuildingsReceived() const { return m_buildingsReceived; }
    const std::map<std::int32_t, GuildHouseItem>& GetFurniture() const { return m_furniture; }
    /// The pieces that the furniture positions hold, in the order of their positions; a position whose item the
    /// server emptied holds none.
    std::vector<const GuildHouseItem*> GetFurniturePieces() const;
    /// Null for a position that holds no piece.
    const GuildHouseItem* GetFurniturePiece(std::int32_t furniturePos) const;
    /// The place of a building among the buildings in the order of their DBIDs; -1 for one the window does not know,
    /// as the house's own hall.
    std::int32_t BuildingIndexOf(std::int32_t buildingDBID) const;
    /// The figure of a placed piece of furniture, by its furniture position; null when it has none. Pieces stand in
    /// the world while the player is in the guild house.
    CRoleSprite* GetFigure(std::int32_t furniturePos) const { return m_figures.Find(furniturePos); }
    std::size_t GetFigureCount() const { return m_figures.Count(); }
    std::int32_t GetPageCount() const { return m_pageCount; }
    /// Null for a page outside 0..9.
    const BankPage* GetPage(std::int32_t page) const;
    /// Null for a place outside the bank or an empty one.
    const GuildBankItem* GetBankItem(std::int32_t page, std::int32_t pos) const;
    std::int32_t GetCurrentStyle() const { return m_currentStyle; }
    std::int32_t GetSelectedBuilding() const { return m_selectedBuilding; }
    const std::vector<WarReportEntry>& GetWarReport() const { return m_warReport; }
    float GetWarReportTimer() const { return m_warReportTimer; }
    std::int32_t GetBuildingValue(std::int32_t key) const;
    std::int32_t GetIntValue(std::int32_t key) const;
    const ItemFieldStruct* GetZoneBankItem(std::int32_t key) const;

private:
    void ResetHouse();
    /// Inside the guild house every placed piece stands, outside it none does.
    void RefreshFigures();
    void RaiseEvent(std::string_view event) const;
    /// arg1 is the page counted from 1.
    void RaisePageEvent(std::string_view event, std::int32_t page) const;
    /// arg1 and arg2 are the page and the place counted from 1.
    void RaisePlaceEvent(std::string_view event, std::int32_t page, std::int32_t pos) const;
    bool ShownIsPlayersGuild() const;
    std::string BuildingName(std::int32_t buildingId) const;
    BankPage* Page(std::int32_t page);
    void ClearPendingMark(std::int32_t page, std::int32_t pos);
    bool SendLayout(const GuildHouseItem& piece, const HouseItemLayout& layout);

    State m_state = State::Reset;
    bool m_loading = false;
    std::uint32_t m_loadStartMs = 0;
    std::int32_t m_guildId = 0;
    std::int32_t m_visitNpc = -1;
    std::map<std::int32_t, GuildBuilding> m_buildings;
    std::map<std::int32_t, bool> m_active;
    bool m_buildingsReceived = false;
    std::map<std::int32_t, GuildHouseItem> m_furniture;
    bool m_furnitureChanged = false;
    HouseFigures m_figures;
    std::array<BankPage, kGuildBankPages> m_pages;
    std::int32_t m_pageCount = 0;
    std::int32_t m_pendingPage = -1;
    std::int32_t m_logPage = -1;
    bool m_logPending = false;
    std::vector<std::int32_t> m_styles;
    std::int32_t m_currentStyle = -1;
    std::int32_t m_selectedBuilding = -1;
    std::map<std::int32_t, std::int32_t> m_buildingValues;
    std::map<std::int32_t, std::int32_t> m_intValues;
    std::map<std::int32_t, ItemFieldStruct> m_zoneBankItems;
    std::vector<WarReportEntry> m_warReport;
    float m_warReportTimer = 0.0f;
    void UpdateWarTimers(float seconds);
    /// Forgets the guild's war: registrations, a registration or cancel awaiting its answer, the ladder.
    void ResetWar();
    /// Keeps a registration in its zone group's list; one of State 4 without an opponent waits, as State 3.
    static void KeepRegistration(std::map<std::int32_t, GuildWarRegistration>& group, GuildWarRegistration entry);

    static constexpr std::uint32_t kWarInfoIntervalMs = 3000;
    std::int32_t m_warStatus = 0;
    std::int32_t m_warInfoStatus = 0;
    std::int32_t m_warState = -1;
    std::int32_t m_warTime = 0;
    std::map<std::int32_t, std::int32_t> m_warCounts;
    std::map<std::int32_t, std::map<std::int32_t, GuildWarRegistration>> m_registrations;
    bool m_registrationPending = false;
    bool m_cancelPending = false;
    std::uint8_t m_registerAccept = 0;
    std::int32_t m_registerTarget = 0;
    /// The zone group of the registration awaiting its answer.
    std::int32_t m_registerGroup = 0;
    bool m_warInfoAsked = false;
    std::uint32_t m_lastWarInfoMs = 0;
    std::vector<GuildWarLadderHistoryEntry> m_ladderHistory;
    std::map<std::int32_t, GuildWarLadderEntry> m_ladder;
    bool m_ladderLoaded = false;
    /// The ladder timers start as if the last request were an hour old, so that the first goes out at once.
    static constexpr float kLadderTimerStart = 3600.0f;
    float m_ladderTimer = kLadderTimerStart;
    float m_historyTimer = kLadderTimerStart;
    std::int32_t m_lastHistoryKey = 0;
    std::optional<GuildBankStoreConfig> m_storeConfigEdit;
    std::optional<CSkVector3> m_viewPosition;
    bool m_editing = false;
    std::int32_t m_editCursor = 0;
};
