#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

/// The loot of a corpse or container that the player opened, taken item by item into the bag; the party's loot rolls
/// (at most six shown); and the master looter's assignments, with the unique-item question put to the member first.
/// The item lists live in the treasure and party modules; the window keeps what is shown and what is asked. Main
/// thread only.
class CLootFrame : public CInterfaceBase {
public:
    static constexpr std::size_t kMaxShownRolls = 6;
    /// Farther than this from the corpse, the loot closes.
    static constexpr float kMaxBootyDistance = 40.0f;
    /// Seconds that a member has to answer the unique-item question.
    static constexpr float kUniqueCheckSeconds = 10.0f;
    /// Seconds after which an open request that had no answer is given up.
    static constexpr float kOpenPendingSeconds = 5.0f;
    /// The player's loot motions.
    static constexpr std::int32_t kLootMotion = 148;
    static constexpr std::int32_t kLootLoopMotion = 149;
    static constexpr std::int32_t kLootEndMotion = 150;

    /// A unique item's assignment that waits for the member's answer.
    struct AssignmentCheck {
        std::string memberName;
        std::int32_t memberValue = 0;
        float timeLeft = kUniqueCheckSeconds;
        std::int32_t entryId = 0;
        std::int32_t objectId = 0;
    };

    explicit CLootFrame(InterfaceManager* manager);
    ~CLootFrame() override;

    /// Null while there is none.
    static CLootFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    /// Forgets the booty and the open request.
    void OnLoadWorldUi() override;

    /// Shows a roll when fewer than six are shown ("LOOT_ITEM_SHOW"); false when it cannot yet.
    virtual bool ShowLootItem(std::int32_t rollId);
    /// Closes a shown roll ("CANCEL_LOOT_ROLL").
    virtual void CancelLootRoll(std::int32_t rollId);
    /// The assignment list changed ("UPDATE_LOOT_ASSIGN").
    virtual void SendLootAssignUpdate();

    /// The player clicked a corpse or container: closes the open one and asks for this one's items. Ignored while a
    /// request is pending or when it is the open one.
    void RequestOpenBooty(std::int32_t objectId);
    /// The server's answer to the open request.
    void OnBootyOpened(bool ok, std::int32_t objectId);
    /// Tells the server that the open booty is closed and forgets it; raises "BOOTY_HIDE" unless silent.
    void CloseBooty(bool silent);
    /// The booty's items changed ("BOOTY_UPDATE"), while one is open.
    void RaiseBootyUpdate();
    /// A member's answer to the unique-item question. Taken only from the member that it was asked of.
    void OnUniqueCheckAnswer(std::int32_t entryId, std::int32_t objectId, bool hasItem);

    /// Takes the booty item at `index` (from 0) into the bag, after the unique, limit and room checks.
    void TakeBootyItem(int index);
    /// The master looter gives an entry to the member of that name.
    void AssignOnLoot(std::int32_t entryId, std::string_view memberName);
    /// Waits for a member's answer about a unique item, unless a check of the same entry and item waits already.
    void AddAssignmentCheck(const AssignmentCheck& check);

    std::int32_t GetBooty() const { return m_booty; }
    bool IsOpenPending() const { return m_openPending; }
    const std::set<std::int32_t>& GetShownRolls() const { return m_shownRolls; }
    const std::vector<AssignmentCheck>& GetAssignmentChecks() const { return m_checks; }

private:
    void StopLootMotion();
    bool ShouldCloseBooty() const;

    std::set<std::int32_t> m_shownRolls;
    bool m_openPending = false;
    float m_openPendingTime = 0.0f;
    std::int32_t m_booty = 0;
    std::vector<AssignmentCheck> m_checks;
};
