#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/widgets/Layout.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CUiModel;
struct GameObjDbStructEx;

/// Dresses the model as the object's image shows it; an object not yet collected is a black silhouette. False when
/// the model or a record of the chain is missing.
bool ShowCollectionModel(CUiModel* model, const GameObjDbStructEx* shown, bool collected);

/// The card book: the monster cards that the player has collected, listed by the family of the monster that each
/// shows, and a view of a card's monster. Main thread only.
class CUI_CardBook : public CInterfaceBase {
public:
    static constexpr std::int32_t kFirstCard = 770000;
    static constexpr std::int32_t kLastCard = 779999;
    static constexpr std::size_t kFamilyCount = 16;
    static constexpr const char* kViewName = "CardBookFrameCardImage";
    static constexpr const char* kUnknownName = "? ? ? ? ? ? ? ?";

    /// What "LuaFunc_GetCardInfo" reports of a card.
    struct CardInfo {
        std::int32_t id = 0;
        bool collected = false;
        std::string name;
        std::string description;
        std::int32_t family = 0;
        std::int32_t rarityBand = 0;
        std::int32_t level = 0;
        std::string abilityText;
    };

    explicit CUI_CardBook(InterfaceManager* manager);
    ~CUI_CardBook() override;

    /// Null while there is none.
    static CUI_CardBook* GetInstance();

    void RegisterFunctions() override;

    /// Rebuilds the sixteen lists and finds the view.
    void InitCardInfo();
    /// Null outside 0..15.
    const std::vector<std::int32_t>* GetFamily(std::int32_t family) const;
    std::int32_t CountCollected(std::int32_t family) const;
    /// False out of range.
    bool GetCardInfo(std::int32_t family, std::int32_t index, CardInfo& info) const;
    void ShowCardImage(std::int32_t cardId);
    CUiModel* GetView() const;
    /// The collected bit of a card changed.
    void RaiseUpdate();

    /// The card record of an id, when it is one; null for another record.
    static const GameObjDbStructEx* CardRecord(std::int32_t id);

private:
    std::array<std::vector<std::int32_t>, kFamilyCount> m_cards;
    /// Held weakly: the view goes with the world interface, and the window outlives it.
    UiWeak<CUiModel> m_view;
};
