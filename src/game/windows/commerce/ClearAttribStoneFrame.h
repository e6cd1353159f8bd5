#pragma once

#include "game/interface/InterfaceBase.h"
#include "game/windows/commerce/ChosenBagItem.h"

#include <cstdint>

/// Removes one of the inherent attributes of a weapon or armour piece from the bags: the chosen item, what it holds,
/// the request and the server's answer. Main thread only.
class CUI_ClearAttribStoneFrame : public CInterfaceBase {
public:
    static constexpr int kAttributeSlots = 6;

    explicit CUI_ClearAttribStoneFrame(InterfaceManager* manager);
    ~CUI_ClearAttribStoneFrame() override;

    /// Null while there is none.
    static CUI_ClearAttribStoneFrame* GetInstance();

    void RegisterFunctions() override;

    /// The bag item at the position when the window takes it; null otherwise.
    ItemFieldStruct* GetClearItem(std::int32_t position) const { return m_chosen.Accept(position); }
    bool SetClearPos(std::int32_t position) { return m_chosen.Choose(position); }
    /// The attribute record in slot 0..5 of the chosen item, or null.
    const GameObjDbStructEx* GetAttribute(std::int32_t slot) const;
    /// False when nothing was sent.
    bool ClearAttribute(std::int32_t slot);
    void OnClearResult(bool success);
    ChosenBagItem& Chosen() { return m_chosen; }

private:
    ChosenBagItem m_chosen;
};
