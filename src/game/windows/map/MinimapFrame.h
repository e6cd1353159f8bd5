#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/widgets/Layout.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CRoleSprite;
class IBaseSprite;
class CSkFusion_Minimap;
struct MapIconRecord;
class CUiFrame;
class CUiTexture;
struct GameObjDbStructEx;

/// The quest text of an object: one line for each quest of the player's log that names the object as a target and
/// is not finished yet, with the kills and items it still counts there, joined by line breaks. Empty when none.
std::string Func_GetObjectQuestHint(const GameObjDbStructEx* object);

/// The minimap: feeds the engine's minimap picture every frame and places a pool of icons over it for the nearest
/// sprites, turns the player arrow, draws the duel circle and turns clicks into map pings. Main thread only.
class CMinimapFrame : public CInterfaceBase {
public:
    static constexpr int kShowOptionCount = 72;
    static constexpr std::uint32_t kRefreshMs = 40;
    static constexpr const char* kIconStrip = "Interface\\Minimap\\MinimapIcon";

    struct IconEntry {
        UiWeak<CUiFrame> frame;
        UiWeak<CUiTexture> texture;
        std::string tooltip;
    };

    explicit CMinimapFrame(InterfaceManager* manager);
    ~CMinimapFrame() override;

    /// Null while there is none.
    static CMinimapFrame* GetInstance();

    void RegisterFunctions() override;
    void OnLeaveWorld() override;

    /// Binds the frame, the arrow and circle textures and `count` icons named prefix1..prefixN (each with a texture
    /// named after it with "_Texture"). False, changing nothing, when any of them is missing or the count is below 1.
    bool Initialize(std::string_view frameName, std::string_view maskTexture, std::string_view arrowName,
                    std::string_view circleName, std::string_view iconPrefix, std::int32_t count);
    bool IsInitialized() const { return m_initialized; }

    void ShowDuelCircle(float x, float z, float radius);
    void HideDuelCircle();

    /// The frame's update hook: feeds the engine minimap and refreshes the icons every 40 ms.
    void UpdateMinimap();
    /// Places the icons now; with `visible` clear only hides them.
    void RefreshIcons(bool visible);

    void SetMinimapVisible(bool visible) { m_visible = visible; }
    bool IsMinimapVisible() const { return m_visible; }
    void SetZoom(float zoom) { m_zoom = zoom; }
    float GetZoom() const { return m_zoom; }
    /// False outside 0..71.
    bool GetShowOption(int kind) const;
    void SetShowOption(int kind, bool on);

    std::size_t GetPoolSize() const { return m_pool.size(); }
    std::size_t GetPlacedCount() const { return m_placed; }
    const IconEntry& GetEntry(std::size_t index) const { return m_pool[index]; }
    /// The tooltip of the placed icon whose frame has the id, or null.
    const std::string* GetIconText(std::int32_t widgetId) const;

private:
    struct Candidate {
        float distance = 0.0f;
        std::size_t order = 0;
        CRoleSprite* sprite = nullptr;
    };

    bool PlaceIcon(std::int32_t kind, float x, float y, float red, float green, float blue, float rotation,
                   std::string_view tooltip);
    /// Hides the pool's entries from the first one that this refresh did not use.
    void HideUnplaced();
    /// One of the world map's icons: where it lies inside the rim, or as an arrow at the rim when it asks for that.
    void PlaceStaticIcon(CSkFusion_Minimap& minimap, std::string_view world, const MapIconRecord& icon);

    bool m_visible = true;
    float m_zoom = 1.0f;
    std::array<bool, kShowOptionCount> m_showOptions{};
    float m_duelX = 0.0f;
    float m_duelZ = 0.0f;
    float m_duelRadius = 0.0f;
    UiWeak<CUiFrame> m_frame;
    UiWeak<CUiTexture> m_arrow;
    UiWeak<CUiTexture> m_circle;
    std::vector<IconEntry> m_pool;
    std::size_t m_placed = 0;
    bool m_initialized = false;
    std::int32_t m_rimRadius = 0;
    /// Kept between refreshes so that a steady frame allocates nothing.
    std::vector<Candidate> m_candidates;
    std::vector<IBaseSprite*> m_sprites;
};
