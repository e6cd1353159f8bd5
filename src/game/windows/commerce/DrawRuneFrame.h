#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/windows/commerce/ChosenBagItem.h"

#include <cstdint>

/// Draws one rune out of the rune slots of a weapon or armour piece from the bags: the chosen item, its runes, the
/// request and the server's answer. Main thread only.
class CUI_DrawRuneFrame : public CInterfaceBase {
public:
    static constexpr int kRuneSlots = 4;

    explicit CUI_DrawRuneFrame(InterfaceManager* manager);
    ~CUI_DrawRuneFrame() override;

    /// Null while there is none.
    static CUI_DrawRuneFrame* GetInstance();

    void RegisterFunctions() override;

    /// The bag item at the position when the window takes it; null otherwise.
    ItemFieldStruct* GetDrawItem(std::int32_t position) const { return m_chosen.Accept(position); }
    bool SetDrawPos(std::int32_t position) { return m_chosen.Choose(position); }
    /// The rune record in slot 0..3 of the chosen item, or null.
    const GameObjDbStructEx* GetRune(std::int32_t slot) const;
    /// False when nothing was sent.
    bool DrawRune(std::int32_t slot);
    /// 0 for a rune drawn out, 1 to 5 for the server's reasons.
    void OnDrawResult(std::int32_t code);
    ChosenBagItem& Chosen() { return m_chosen; }

private:
    ChosenBagItem m_chosen;
};
