#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/windows/map/MapCoordinates.h"
#include "ui/widgets/Layout.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CUiFrame;
class CUiTexture;
struct WorldMapInfoStruct;

/// Anchors the widget's `point` to the frame's `relativePoint` at that offset. A widget that is anchored so already
/// only moves, so that the maps can place their icons every frame without making anchors anew.
void AnchorOnMap(CUiLayout& widget, CUiFrame& frame, UiPoint point, UiPoint relativePoint, float x, float y);

/// One icon that the maps draw.
struct MapIconRecord {
    bool valid = false;
    std::string name;      ///< Tooltip and click name; may be empty.
    std::string worldName; ///< The world file of the map the icon lies on.
    float x = 0.0f;
    float z = 0.0f;
    std::int32_t kind = 0; ///< 0..71
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float size = 16.0f;
    std::int32_t id = -1; ///< The caller's id of the icon, an NPC or object id; -1 for none.
    bool showAtRim = false;
};

/// The icons of every map: the party's members, the tracked NPCs, the quest NPCs, icons that scripts and packets add
/// and keyed lists of other owners; and two views of them, the world map and the area map, each a frame of the world
/// interface with a player arrow and a pool of icon widgets. The minimap reads the same lists. Main thread only.
class CWorldMapFrame : public CInterfaceBase {
public:
    static constexpr std::size_t kPartyIconCount = 36;
    static constexpr std::size_t kTrackIconCount = 11;
    static constexpr std::int32_t kTombKey = 2130706432;
    static constexpr std::int32_t kGuildWarKey = 20100226;
    static constexpr std::int32_t kMarkKey = 20091229;
    static constexpr const char* kIconStrip = "Interface\\Minimap\\MinimapIcon";
    static constexpr std::uint32_t kPartyRefreshMs = 200;
    static constexpr std::uint32_t kSearchDelayMs = 1000;

    enum ViewKind : int { kWorldView = 0, kAreaView = 1, kViewCount = 2 };

    /// What a quest-NPC search found at one NPC.
    struct QuestNpcMark {
        std::int32_t kind = 0;
        std::int32_t priority = 0;
        std::int32_t category = 0;
    };
    using QuestNpcMarks = std::map<std::int32_t, QuestNpcMark>;

    /// A widget pair of a view's pool, and a copy of the record it shows: the lists may change or go before the view
    /// is rebuilt, and a hover or click then reads what was drawn.
    struct PoolEntry {
        UiWeak<CUiFrame> frame;
        UiWeak<CUiTexture> texture;
        MapIconRecord shown;
    };

    struct MapView {
        UiWeak<CUiFrame> frame;
        UiWeak<CUiTexture> arrow;
        float lastWidth = 0.0f;
        float lastHeight = 0.0f;
        std::int32_t mapId = 0;
        std::vector<PoolEntry> pool;
        /// Icon frame to its entry of the pool.
        std::unordered_map<const CUiFrame*, std::size_t> placed;
        std::size_t used = 0;
        bool dirty = true;
        bool showQuestNpcs = true;
        bool showParty = true;
        bool showTrackedNpcs = true;
    };

    explicit CWorldMapFrame(InterfaceManager* manager);
    ~CWorldMapFrame() override;

    /// Null while there is none.
    static CWorldMapFrame* GetInstance();

    virtual void AddIconAt(std::int32_t id, float x, float z, std::string_view name, std::int32_t kind);
    virtual void RemoveIcon(std::int32_t id);
    /// Keeps the entry with the lower priority; an equal one keeps the entry already there.
    virtual void MergeQuestNpcMark(QuestNpcMarks& marks, std::int32_t npcId, std::int32_t priority, std::int32_t kind,
                                   std::int32_t category);

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLeaveWorld() override;
    void OnGameServerConnected() override;

    // The icon lists

    /// Nothing for a map whose row (map id modulo 1000) does not exist. With an id other than -1 the key's first
    /// icon of that id is updated in place; otherwise a new icon is appended.
    void SetMapIcon(std::int32_t key, std::int32_t mapId, float x, float z, std::string_view name, std::int32_t kind,
                    float red, float green, float blue, bool showAtRim, std::int32_t id);
    /// Id -1 drops the key's whole list, any other id the list's first icon of that id. The views show it at their
    /// next rebuild.
    void RemoveMapIcon(std::int32_t key, std::int32_t id);
    /// Lists under these keys are dropped whenever the game server is connected.
    void AddVolatileKey(std::int32_t key);
    /// Index 0..10; others are ignored.
    void SetTrackNpcIcon(std::int32_t index, std::string_view worldName, float x, float z, std::string_view name,
                         std::int32_t kind, float red, float green, float blue);
    void ClearTrackNpcIcon(std::int32_t index);
    void AddQuestNpcIcon(std::string_view worldName, float x, float z, std::string_view name, std::int32_t id,
                         std::int32_t kind, float red, float green, float blue);
    void ClearQuestNpcIcons();
    void ClearCustomIcons();
    /// Also lets a double click on an icon with an id send the player there.
    void AddCustomIcon(std::string_view worldName, float x, float z, float red, float green, float blue,
                       std::int32_t kind, float size, std::string_view name, std::int32_t id);

    const std::array<MapIconRecord, kPartyIconCount>& GetPartyIcons() const { return m_party; }
    const std::array<MapIconRecord, kTrackIconCount>& GetTrackIcons() const { return m_tracked; }
    const std::vector<MapIconRecord>& GetQuestNpcIcons() const { return m_questNpcs; }
    const std::vector<MapIconRecord>& GetCustomIcons() const { return m_custom; }
    /// In ascending key order.
    const std::map<std::int32_t, std::vector<MapIconRecord>>& GetKeyedIcons() const { return m_keyed; }
    /// Null when the key has no list.
    const std::vector<MapIconRecord>* FindKeyedIcons(std::int32_t key) const;

    // The views

    /// Binds a view to its frame and arrow texture; it draws once both exist.
    void InitializeView(int view, std::string_view frameName, std::string_view arrowName);
    void SetViewMapId(int view, std::int32_t mapId);
    /// The frame's update hook: places the arrow and the icons.
    void UpdateView(int view);
    const MapView& GetView(int view) const { return m_views[static_cast<std::size_t>(view)]; }
    void SetShowQuestNpcs(int view, bool on);
    void SetShowParty(int view, bool on);
    void SetShowTrackedNpcs(int view, bool on);

    // Icon widgets' handlers
    void OnIconEnter(const CUiFrame& icon);
    void OnIconLeave();
    void OnIconClick(const CUiFrame& icon);
    void OnIconDoubleClick(const CUiFrame& icon);

    // Party, quest search, pings and movement

    /// Fills the party list from the group's unit tokens now.
    void RefreshPartyIcons();
    /// Asks for a quest-NPC search; it runs once, a second after the first request that is still waiting.
    void RequestQuestNpcSearch(bool ignoreLevel, const std::array<bool, 4>& categories);
    bool IsQuestNpcSearchPending() const { return m_searchPending; }
    /// Runs the quest-NPC search now: the quest NPCs of the player's available and logged quests become icons.
    void SearchQuestNpcs();

    /// To the group while the player is in one, else shown at once as the player's own.
    void SetPingPosition(const MapPoint& point);
    /// False, raising nothing, when the map has no row.
    bool ShowPing(std::string_view pingerName, std::int32_t mapId, float horizontal, float vertical);
    const WorldPoint& GetPing() const { return m_ping; }
    std::int32_t GetPingMapId() const { return m_pingMapId; }

    /// Walks to a map point, settled on the walkable ground; false, with a chat line when no ground is found.
    bool AutoMove(const MapPoint& point);

private:
    MapView& View(int view) { return m_views[static_cast<std::size_t>(view)]; }
    void MarkViewsDirty();
    void PlaceList(MapView& view, const WorldMapInfoStruct& row, const MapIconRecord* records, std::size_t count);
    void PlaceIcon(MapView& view, const WorldMapInfoStruct& row, const MapIconRecord& record);
    bool AddPoolEntry(MapView& view, CUiFrame& frame);
    /// The view and pool entry that show the icon frame: the world view's first.
    const PoolEntry* FindPlaced(const CUiFrame& icon, int* view) const;

    std::array<MapIconRecord, kPartyIconCount> m_party;
    std::array<MapIconRecord, kTrackIconCount> m_tracked;
    std::vector<MapIconRecord> m_questNpcs;
    std::vector<MapIconRecord> m_custom;
    std::map<std::int32_t, std::vector<MapIconRecord>> m_keyed;
    std::set<std::int32_t> m_volatileKeys;
    bool m_gotoEnabled = false;
    std::array<MapView, kViewCount> m_views;

    bool m_searchIgnoreLevel = false;
    bool m_searchPending = false;
    std::uint32_t m_searchRequestTick = 0;
    std::array<bool, 4> m_searchCategories{true, true, true, true};

    WorldPoint m_ping;
    std::int32_t m_pingMapId = 0;
};
