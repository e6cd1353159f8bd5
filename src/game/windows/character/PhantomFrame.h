#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/widgets/Layout.h"

#include <cstdint>

/// The phantom window: the phantom scripts' data from the role data and the game tables, the player's equip, level
/// and rank requests, the messages of the server's answers, and the phantom tab shown or hidden by whether the system
/// is open to the player. Main thread only.
class CPhantomFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kPhantomCount = 50;
    static constexpr std::int32_t kIdModulus = 1000;
    static constexpr std::int32_t kClosedTag = 669;
    static constexpr std::int32_t kKeyItem = 549372;

    explicit CPhantomFrame(InterfaceManager* manager);
    ~CPhantomFrame() override;

    /// Null while there is none.
    static CPhantomFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// Kind 1 is a summon, any other a rank up.
    void OnSummonOrRankUp(std::int32_t kind, bool success);
    void OnLevelUp(bool success);
    void OnEquip(bool success);
    void OnPhantomUpdated(std::int32_t phantomId);
    /// "UPDATE_PHANTOM_FRAME", then "UPDATE_PHANTOM_BAG_FRAME".
    void SendUpdateEvents();
    /// The server opened the phantom system to the player.
    void MarkRefresh() { m_systemOpen = 1; }
    bool IsSystemOpen() const { return m_systemOpen != 0; }

    /// The phantom's index 0..49 of an id; -1 for a negative id or an index of 50 or more.
    static std::int32_t IndexOf(std::int64_t phantomId);
    /// Level and rank as the role data holds them; 0 outside.
    static std::int32_t GetRank(std::int64_t phantomId);
    static std::int32_t GetLevel(std::int64_t phantomId);
    /// The value of ability 1..10 of the phantom at its level and rank; 0 when absent.
    static float GetAbilityValue(std::int64_t phantomId, std::int32_t ability, std::int32_t* type = nullptr);

    void SetTab(CUiLayout* tab) { m_tab = tab; }
    CUiLayout* GetTab() const { return m_tab.Get(); }

private:
    void ShowResult(bool success, const char* okKey, const char* failKey);

    std::int32_t m_systemOpen = 0;
    /// Held weakly: the tab goes with the world interface, and the window outlives it.
    UiWeak<CUiLayout> m_tab;
};
