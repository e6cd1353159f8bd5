#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/widgets/Layout.h"

#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <vector>

class CRoleSprite;
class CUiFrame;
class CUiStatusBar;
class CUiFontString;

/// Health bars with name, level and percentage over chosen objects in the world: the player and whatever the server's
/// scripts ask for. The bars are the world interface's frames "OBloodBar1" to "OBloodBar40"; every frame the nearest
/// objects get them, and they are kept on the screen and apart from each other. While an object has a bar its own
/// name label is hidden. One instance. Main thread only.
class ObjectBloodBar : public CInterfaceBase {
public:
    static constexpr std::int32_t kBarCount = 40;

    // Bits of the filter
    static constexpr std::int32_t kFilterPlayers = 1;
    static constexpr std::int32_t kFilterFriendlyNpcs = 2;
    static constexpr std::int32_t kFilterHostileNpcs = 4;
    static constexpr std::int32_t kFilterSelf = 8;
    static constexpr std::int32_t kFilterTitles = 16;

    static constexpr std::int32_t kDefaultFilter = kFilterPlayers | kFilterHostileNpcs;
    static constexpr std::int32_t kDefaultMaxDistance = 180;

    /// An object that may get a bar this frame.
    struct Candidate {
        std::int32_t objectId = 0;
        std::int32_t objectClass = 0;
        std::int32_t relation = 0; ///< bit 0 attackable, bit 1 enemy
        std::int32_t bar = -1;     ///< 0 to 39, or -1
        float depth = 0.0f;
        std::int32_t distance = 0;
    };

    /// Where a bar goes this frame.
    struct LayoutEntry {
        std::int32_t index = 0;
        std::int32_t rank = 0;
        bool used = false;
        float placedX = 0.0f;
        float placedY = 0.0f;
        std::int32_t screenX = 0;
        std::int32_t screenY = 0;
        float scale = 1.0f;
        float realScale = 1.0f;
        bool isPlayer = false;
    };

    explicit ObjectBloodBar(InterfaceManager* manager);
    ~ObjectBloodBar() override;

    /// Null while there is none.
    static ObjectBloodBar* GetInstance();

    void Render() override;
    void RegisterFunctions() override;
    void LoadLocalSettings() override;
    void OnLoadWorldUi() override;
    void OnLeaveWorld() override;
    void LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data) override;

    // ---- the tracked objects -------------------------------------------------------------------------------------
    void AddObject(std::int32_t objectId);
    void RemoveObject(std::int32_t objectId);
    void ReplaceObjectId(std::int32_t oldId, std::int32_t newId);
    /// Gives back every bar and forgets every object.
    void Clear();
    bool IsTracked(std::int32_t objectId) const;
    std::size_t GetTrackedCount() const { return m_tracked.size(); }

    // ---- what is shown -------------------------------------------------------------------------------------------
    void UpdateHealth(std::int32_t objectId);
    void UpdateColors(std::int32_t objectId);
    void OnTargetChanged(std::int32_t objectId, std::int32_t previousTarget);
    bool HasBar(std::int32_t objectId) const;
    /// The top on the screen of the plate that the object's bar shows over it, its name lines included; none while
    /// the object has no bar on the screen.
    std::optional<float> GetPlateTop(std::int32_t objectId) const;
    /// Null unless the object is a candidate now.
    const Candidate* FindCandidate(std::int32_t objectId) const;
    const LayoutEntry& GetLayoutEntry(std::int32_t index) const { return m_layout.at(static_cast<std::size_t>(index)); }
    std::int32_t GetUsedBarCount() const { return m_usedCount; }

    // ---- options -------------------------------------------------------------------------------------------------
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_enabled; }
    void SetFilter(std::int32_t filter) { m_filter = filter; }
    std::int32_t GetFilter() const { return m_filter; }
    void SetMaxDistance(std::int32_t distance) { m_maxDistance = distance; }
    std::int32_t GetMaxDistance() const { return m_maxDistance; }

    /// How far the bar of a frame moves to keep clear of the bar of another, each at its placed position.
    static void SeparateFrom(float& x, float& y, float otherX, float otherY);
    /// The colour of the level text by the level above the player's.
    static std::array<float, 3> LevelColor(std::int32_t difference);
    /// The frame's scale at that depth in front of the camera.
    static float ScaleForDepth(float depth);

private:
    /// The widgets of one bar. They are the world interface's, which may destroy them.
    struct Slot {
        bool present = false;
        UiWeak<CUiFrame> frame;
        UiWeak<CUiStatusBar> bar;
        UiWeak<CUiFontString> title;
        UiWeak<CUiFontString> level;
        UiWeak<CUiFontString> value;
        UiWeak<CUiLayout> targetsYou;
        UiWeak<CUiLayout> yourTarget;
    };

    struct Tracked {
        std::int32_t objectId = 0;
        std::list<Candidate>::iterator node;
        bool linked = false;
    };

    void BindFrames();
    void RefreshCandidates();
    bool IsEligible(CRoleSprite& sprite) const;
    /// The sprite's depth in front of the camera, when it is to be seen.
    bool IsVisibleForBar(CRoleSprite& sprite, float& depth) const;
    bool FilterAllows(const Candidate& candidate, bool isPlayer, bool acquiring) const;
    /// Where the sprite's name point is on the interface; false when it lies more than `margin` off the screen.
    bool ProjectNamePoint(CRoleSprite& sprite, float margin, std::int32_t& x, std::int32_t& y) const;
    bool AcquireBar(Candidate& candidate, CRoleSprite& sprite);
    void ReleaseBar(Candidate& candidate, bool restoreLabel);
    void Unlink(Tracked& tracked, bool restoreLabel);
    void UpdateBar(const Candidate& candidate, CRoleSprite& sprite);
    void ScaleBar(const Candidate& candidate);
    void ShowMarks(const Candidate& candidate, CRoleSprite& sprite);
    void LayOut();
    void PlaceBars();
    Tracked* FindTracked(std::int32_t objectId);
    const Tracked* FindTracked(std::int32_t objectId) const;
    /// The candidate with a bar whose slot has its frame, or null.
    Candidate* FindShownCandidate(std::int32_t objectId);

    static int LuaChangeTarget(lua_State* lua);

    std::int32_t m_filter = kDefaultFilter;
    std::int32_t m_maxDistance = kDefaultMaxDistance;
    bool m_enabled = false;
    std::vector<Tracked> m_tracked;
    std::list<Candidate> m_candidates;
    std::array<Slot, kBarCount> m_slots{};
    std::array<LayoutEntry, kBarCount> m_layout{};
    std::int32_t m_usedCount = 0;
    std::vector<std::int32_t> m_freeIndexes;
    std::vector<LayoutEntry*> m_order;
    std::int32_t m_screenWidth = 0;
    std::int32_t m_screenHeight = 0;
    /// The screen frame that the bars are placed on; the world interface's, like the bars.
    UiWeak<CUiFrame> m_parent;
};
