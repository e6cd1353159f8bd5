#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/widgets/Layout.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CUiFrame;
class CUiLayout;
struct GameObjDbStructEx;

/// Whether an NPC may show on the maps: its record allows it, its map has a row of a kind the player sees, and, for a
/// quest NPC, its display condition and (with `checkQuests`) its quests' start conditions allow it.
bool IsNpcShownOnMap(const GameObjDbStructEx* record, bool checkQuests);

/// NPC search and tracking: searches NPCs by name, id or open quests, and keeps up to ten tracking targets, each shown
/// by a coloured pointer on the player and an icon on the world map until the player reaches it. The tenth slot also
/// follows another player's reported position. Main thread only.
class CNpcTrackFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kSlotCount = 10;
    /// The slot that a followed player's position takes.
    static constexpr std::int32_t kPlayerSlot = 9;
    /// Within this many units of a target, the scripts are told.
    static constexpr float kReachDistance = 50.0f;
    /// The world map's icon kind of a tracking target.
    static constexpr std::int32_t kTrackIconKind = 52;
    static constexpr const char* kPointerModel = "model\\item\\ui_object\\target_direction\\act_target_direction.ros";

    struct SearchResult {
        const GameObjDbStructEx* record = nullptr;
        std::int32_t mapId = 0;
        float horizontal = 0.0f;
        float vertical = 0.0f;
    };
    struct Target {
        std::int32_t npcId = -1;
        float red = 1.0f;
        float green = 1.0f;
        float blue = 1.0f;
    };

    explicit CNpcTrackFrame(InterfaceManager* manager);
    ~CNpcTrackFrame() override;

    /// Null while there is none.
    static CNpcTrackFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnGameServerConnected() override;

    /// Shows a pointer and a map icon for slot 0..9 at that point when it lies in the player's world, else hides them.
    void SetTrackTarget(std::int32_t slot, std::string_view name, std::int32_t mapId, float x, float y, float z,
                        float red, float green, float blue);
    /// Another player's position, in the tenth slot, red.
    void TrackPlayer(std::string_view name, std::int32_t mapId, float x, float y, float z);

    std::int32_t SearchNpc(std::string_view pattern);
    std::int32_t SearchNpcByDBID(std::int32_t npcId);
    std::int32_t SearchQuestNpc(bool ignoreLevel, bool onlyCurrentMap);
    const std::vector<SearchResult>& GetResults() const { return m_results; }
    /// Slot 0..9; false outside.
    bool SetTarget(std::int32_t slot, std::int32_t npcId, float red, float green, float blue);
    void ClearTarget(std::int32_t slot);
    const Target& GetTarget(std::int32_t slot) const { return m_targets[static_cast<std::size_t>(slot)]; }
    static std::int32_t GetLimit();
    /// Held to 1..10.
    static void SetLimit(std::int32_t limit);
    void MarkTargetsChanged() { m_targetsChanged = true; }
    void SetShownMap(std::int32_t mapId) { m_shownMap = mapId; }
    std::int32_t GetShownMap() const { return m_shownMap; }
    void SetTrackPlayerName(std::string name) { m_trackPlayerName = std::move(name); }
    bool BindMapWidgets(std::string_view frameName, std::string_view textureName);
    /// The bound frame's update hook.
    void UpdatePlayerArrow();

private:
    bool AddResult(const GameObjDbStructEx* record, bool checkQuests);
    void RebuildTargets();

    UiWeak<CUiFrame> m_frame;
    UiWeak<CUiLayout> m_arrow;
    std::int32_t m_shownMap = -1;
    std::vector<SearchResult> m_results;
    std::array<Target, kSlotCount> m_targets{};
    bool m_targetsChanged = false;
    std::string m_trackPlayerName;
};
