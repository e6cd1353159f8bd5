#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/widgets/Layout.h"

#include <string_view>

class CUiFrame;
class CUiLayout;
class CRoleSprite;
struct WorldMapInfoStruct;

/// Places an arrow texture over a map frame at the sprite's position on a world-map row, turned by its facing; hides
/// it when the sprite stands outside the row's bounds. The quest-track and NPC-track maps share it.
void PlaceMapArrow(CUiFrame& frame, CUiLayout& arrow, const WorldMapInfoStruct& row, const CRoleSprite& sprite);

/// The tracking panel's helpers: a small map on which an arrow shows the player, the drop sources of a quest's items
/// and the daily-quest counter. The tracked set itself is the quest log's. Main thread only.
class CQuestTrackFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kDailyLimit = 10;

    explicit CQuestTrackFrame(InterfaceManager* manager);
    ~CQuestTrackFrame() override;

    /// Null while there is none.
    static CQuestTrackFrame* GetInstance();

    void RegisterFunctions() override;

    /// Finds both widgets in the world interface; when both exist, the frame's update moves the arrow.
    virtual bool BindMapWidgets(std::string_view frameName, std::string_view textureName);
    /// The bound frame's update hook.
    void UpdatePlayerArrow();

private:
    UiWeak<CUiFrame> m_frame;
    UiWeak<CUiLayout> m_arrow;
};
