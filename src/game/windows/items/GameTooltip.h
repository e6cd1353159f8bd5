#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/widgets/Layout.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CUiTooltip;
struct GameObjDbStructEx;
struct ItemFieldStruct;

/// Where the thing that a tooltip describes is found. The numbers are those the widget methods pass.
enum class TooltipSource : std::int32_t {
    None = 0,
    Bag = 1,
    Bank = 2,
    Equipment = 3,
    Skill = 4,
    Action = 5,
    Store = 6,
    Inbox = 7,
    SendMail = 8,
    TradePlayer = 9,
    TradeTarget = 10,
    AuctionSell = 11,
    AuctionBrowse = 12,
    AuctionBid = 13,
    AuctionOwnSale = 14,
    UnitBuff = 15,
    UnitDebuff = 16,
    Object = 17,
    Unused18 = 18, ///< Draws nothing.
    Merchant = 19,
    ItemMall = 20,
    ShoppingCart = 21, ///< Draws nothing.
    Loot = 22,
    RecipeStore = 23,
    SuitSkill = 24,
    Partner = 25,
    SuitSkillList = 26, ///< As SuitSkill.
    Unused27 = 27,      ///< Draws nothing.
    GameBar = 28,
};

/// One line of a page of the skill book, which the skill tooltips read whole: the skill book fills it, the skill
/// methods of the tooltip copy it. A new entry is all zeros, not learned, with an empty name.
struct SkillBookEntry {
    std::int32_t skillId = 0;
    std::int32_t tpProgress = 0;    ///< Put into the next level so far.
    std::int32_t tpToNextLevel = 0; ///< What the next level costs.
    std::int32_t level = 0;         ///< The whole part of the skill's level; 0 while not learned.
    std::int32_t reserved = 0;
    bool learned = false;
    std::int32_t firstRankLearnLevel = 0; ///< Of the first entry of the page that has the same name.
    std::int32_t learnLevel = 0;
    std::string name;
    std::array<std::int32_t, 2> prerequisiteSkills{}; ///< Still to be met; 0 for none.
    std::array<std::int32_t, 2> prerequisiteLevels{};
};

/// What the widget methods set around one build, and the builders read. Main thread only.
struct TooltipBuildState {
    std::int32_t SkillLevelOverride = -1; ///< -1 is the player's own level.
    float BuffPowerScale = 1.0f;
    float BuffRemainTime = 0.0f; ///< Seconds; -1 when the buff's record shows no time.
    bool SkillPlateMode = false;
    bool TitleOwnershipCheck = false;
    std::uint32_t HiddenLineMask = 0; ///< Skill lines to leave out or show raw.
    SkillBookEntry SkillPlateEntry;
};

/// The one state of the tooltip module.
TooltipBuildState& GetTooltipBuildState();

/// Fills tooltip widgets with the description of whatever the mouse is over: items in the bag, the bank or worn,
/// store offers, loot, hyperlinks and the rest, with the worn items beside them for comparison. It keeps no widget
/// past its life: every widget it remembers is weak, and the world interface's are forgotten when it goes. Main
/// thread only.
class CGameTooltip : public CInterfaceBase {
public:
    static constexpr std::size_t kMaxLastText = 79;
    static constexpr const char* kMainTooltipName = "GameTooltip";

    explicit CGameTooltip(InterfaceManager* manager);
    ~CGameTooltip() override;

    /// Null while there is none.
    static CGameTooltip* GetInstance();

    void Update(float seconds) override;
    /// The global GameTooltip_SetSysTips, and the game's methods on the tooltip widget's table.
    void RegisterFunctions() override;
    void LoadLocalSettings() override;
    void OnLeaveWorld() override;

    /// Clears the tooltip, looks the source up and draws it; shows the tooltip when something was drawn, else hides
    /// it. `index` counts from 0; -1 is none. A null tooltip only records the source.
    virtual void SetTooltip(TooltipSource kind, CUiTooltip* tooltip, std::int32_t index, std::string_view text = {});

    /// Draws the item, and unless `noCompare` the worn items that it would replace into the comparison tooltips,
    /// each shown exactly when it was filled. Answers what BuildObjectTooltip answered for the item.
    bool ShowItemWithCompare(CUiTooltip* tooltip, bool noCompare, ItemFieldStruct* item,
                             const GameObjDbStructEx* record, bool colouring);

    /// Item, skill and quest links; any other kind leaves the tooltip empty.
    void ShowHyperlink(CUiTooltip* tooltip, std::string_view link);

    /// The main tooltip was hidden: the last source is forgotten.
    void OnTooltipHidden();

    /// Set by the builder while the main tooltip shows a buff, so that it is drawn again every frame.
    void SetRefresh(bool refresh) { m_refresh = refresh; }
    bool GetRefresh() const { return m_refresh; }

    /// Null when there is none, or it has gone.
    CUiTooltip* GetMainTooltip() const;
    /// Index 0 or 1; null for any other, or when none is registered.
    CUiTooltip* GetCompareTooltip(int index) const;
    /// Index 0 or 1 remembers the widget; any other is ignored.
    void SetCompareTooltip(int index, CUiTooltip* tooltip);

    TooltipSource GetLastKind() const { return m_lastKind; }
    std::int32_t GetLastIndex() const { return m_lastIndex; }
    const std::string& GetLastText() const { return m_lastText; }

private:
    static int LuaSetSysTips(lua_State* lua);

    /// Answers whether something was drawn.
    bool DrawSource(TooltipSource kind, CUiTooltip& tooltip, std::int32_t index, std::string_view text);
    bool DrawAction(CUiTooltip& tooltip, std::int32_t slot);
    bool DrawBuff(TooltipSource kind, CUiTooltip& tooltip, std::int32_t index, std::string_view unit);
    bool DrawSkill(CUiTooltip& tooltip, std::int32_t skillId);
    void HideCompareTooltips();

    UiWeak<CUiTooltip> m_mainTooltip;
    std::array<UiWeak<CUiTooltip>, 2> m_compareTooltips;
    TooltipSource m_lastKind = TooltipSource::None;
    std::int32_t m_lastIndex = -1;
    std::string m_lastText;
    bool m_refresh = false;
};
