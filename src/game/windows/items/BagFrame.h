#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ItemFieldStruct;

/// The player's bag: answers the scripts about bag positions, moves items dropped on its slots, splits stacks, keeps
/// each page's display order, counts the currency item and keeps the lock words of bag items in step with what the
/// cursor and the windows hold. It also uses bag items (at once, on a target item or at a ground point, or into the
/// open store, bank or suit window), and keeps the item queue's wait, the junk list, the magic box and the merge
/// window's item. The items themselves are the role data's body items. Main thread only.
class CBagFrame : public CInterfaceBase {
public:
    // Bag positions: the goods area, the magic box, then six pages of 30 (pages 3 to 6 rented).
    static constexpr std::int32_t kGoodsEnd = 50;
    static constexpr std::int32_t kMagicBoxFirst = 50;
    static constexpr std::int32_t kMagicBoxEnd = 60;
    static constexpr std::int32_t kFirstPagePosition = 60;
    static constexpr std::int32_t kPageSize = 30;
    static constexpr std::int32_t kPageCount = 6;
    static constexpr std::int32_t kFirstRentedPage = 2;
    static constexpr std::int32_t kPositionCount = 240;
    /// The lock word of an item waiting for a server answer or a target.
    static constexpr std::int32_t kUseLock = 4096;
    /// The lock word of the gamble item while the server holds a result for it.
    static constexpr std::int32_t kGambleLock = 4100;
    static constexpr std::size_t kMaxJunkEntries = 20;
    static constexpr float kQueueWaitSeconds = 10.0f;

    /// Where the target of an item-on-item use lies.
    enum class TargetKind : std::int32_t { Bag = 0, Equipment = 1, Bank = 2 };

    explicit CBagFrame(InterfaceManager* manager);
    ~CBagFrame() override;

    /// Null while there is none.
    static CBagFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLoadWorldUi() override;
    void OnLeaveWorld() override;
    void OnGameServerConnected() override { ClearPendingAll(); }

    /// Raises "BAG_UPDATE_COOLDOWN".
    virtual void UpdateCooldown();
    /// A one-byte flag that nothing reads yet.
    virtual std::uint8_t GetFlag() const { return m_flag; }
    virtual void SetFlag(std::uint8_t value) { m_flag = value; }
    /// Stores the item password and uses the pending unlock item with it.
    virtual bool UnlockPendingItem(const char* text);
    /// Releases the pending unlock item and its target, and wipes the password.
    virtual void CancelPendingUnlock();
    /// The password of the pending unlock; empty when none.
    virtual const std::string& GetPendingText() const { return m_unlockText; }
    /// Wipes the password once the request that carries it was sent, or its cast was given up.
    void ClearPendingText();

    // The bag

    /// Puts the bag item on the cursor; false for an empty place or an item without record.
    bool PickupItem(std::int32_t position);
    /// What a click on a bag slot does with what the cursor holds.
    void ClickSlot(std::int32_t position);
    /// Another window shows the item in a slot of its own: a free lock word becomes -1.
    void LockItem(std::int32_t position);
    /// A lock word of -1 becomes free again.
    void UnlockItem(std::int32_t position);
    /// The first position holding the object, skipping rented pages that are not usable; -1 when none.
    std::int32_t FindItemPos(std::int32_t objectId) const;
    /// The first item of that display name; -1 for none, or for a null or empty name.
    std::int32_t FindItemByName(const char* name) const;
    /// The first item with serial words (a at offset 12, b at offset 8); -1 when none.
    std::int32_t FindItemBySerial(std::int32_t a, std::int32_t b) const;
    /// Tells the scripts that a position changed ("BAG_ITEM_UPDATE" with position + 1). -1 refreshes every position
    /// and ends with arg1 0; other positions outside the bag raise nothing.
    void SendBagItemUpdate(std::int32_t position);
    /// Counts the currency item and raises "PLAYER_MONEY" when the count changed.
    void UpdateCurrencyCount();
    std::int32_t GetCurrencyCount() const { return m_currencyCount; }
    /// Sorts page 0..5 into descending item order; a rented page only while it is usable.
    void SortPage(std::int32_t page);
    /// Raises "GIVE_NEW_ITEM".
    void RaiseGiveNewItem();
    /// After the game-server connection: frees every bag lock but those of the pending positions and the junk list.
    void ClearPendingAll();

    // Using items

    /// What using the item means here: sold, stored, placed, equipped, used at once or made to wait for a target.
    /// `fromClick` is true for the player's right click, which may sell, store or place it.
    bool UseItem(std::int32_t position, bool fromClick);
    /// Uses the waiting item, or the pending unlock item, on a target.
    bool UseOnTargetItem(TargetKind kind, std::int32_t target);
    /// A click on a slot while an item waits for a target: the use, or the end of the wait when the use fails for
    /// any reason but a refused cast, which leaves the item waiting for another target.
    void ClickTargetItem(TargetKind kind, std::int32_t target);
    /// Releases the item waiting for a target item.
    void CancelUseOnItem();
    /// Releases the item waiting for a ground point and takes the marker away.
    void CancelUseOnGround();
    /// The bag item that waits for a target item; -1 when none.
    std::int32_t GetUseItemPosition() const { return m_targetItemPosition; }
    /// The bag item that waits for a ground point; -1 when none.
    std::int32_t GetGroundTargetPosition() const { return m_groundTargetPosition; }
    /// The ground use was made: forgets the position, leaving the lock to the server's answer.
    void EndGroundTarget() { m_groundTargetPosition = -1; }

    // The item queue, the junk list, the magic box and the merge window

    /// Raises "ITEMQUEUE_INSERT".
    void RaiseItemQueueInsert();
    /// The queue changed: any outstanding request is over. Raises "ITEMQUEUE_UPDATE" with arg1 = value.
    void OnItemQueueUpdate(std::int32_t value);
    /// Moves the queue's first item into the bag; the word the scripts get: "empty", "wait", "dataER" or "full".
    const char* ItemQueueAssignToBag();
    bool IsQueueWaiting() const { return m_queueWait; }
    std::int32_t GetQueuePosition() const { return m_queuePosition; }

    /// Adds bag position `position` (0-based) to the junk list.
    void InsertGarbageItem(std::int32_t position, bool fromCursor);
    void RemoveGarbageItem(std::int32_t position);
    /// Sends the destruction of every listed item and empties the list.
    void DeleteGarbageItems();
    /// Frees every listed item and empties the list.
    void CloseGarbageItems();
    const std::vector<std::int32_t>& GetJunkList() const { return m_junk; }

    void MagicBoxRequest();
    bool MagicBoxCanDrawStone() const;

    /// The server shows a bag item in the merge window.
    void OpenItemMerge(std::int32_t position, std::int32_t value);
    void CloseItemMerge();
    /// Tells the merge's result in the chat and as a warning, tells the server and closes the merge.
    void OnItemMergeResult(bool success);
    std::int32_t GetMergePosition() const { return m_mergePosition; }

    // The attribute gamble: a placed weapon or armor, up to three locked ability positions, the roll and its wheel

    enum class GambleStep : std::int32_t { NoItem, Ready, Roll, Rolling, Stop, Stopping, Result, Exchange };
    static constexpr float kGambleReach = 65.0f;
    static constexpr std::size_t kGamblePrizeCount = 24;

    /// The server opened the gamble at an NPC: raises "GAMBLE_OPEN".
    void OpenGamble(std::int32_t npc);
    /// The server closed it: with an NPC open it is forgotten and "GAMBLE_CLOSE" is raised.
    void CloseGamble();
    /// The answer to a roll: the wheel's abilities are built and it starts to turn.
    void OnGambleStateResult(std::int32_t tableId, std::int32_t statePosition, std::int32_t stateId,
                             std::int32_t result);
    /// The answer to taking or giving up a result.
    void OnGambleExchanged(bool exchanged);
    /// Whether the bag item may be gambled (a weapon or armor with four abilities); computes its level and costs.
    bool CheckGambleItem(std::int32_t position);
    /// Fills the wheel from the gamble table's treasure; an index outside the table leaves it empty.
    void BuildGamblePrizeList(std::int32_t tableId);
    /// The player leaves the gamble: the NPC is forgotten and the server told.
    void LeaveGamble();
    /// Places the held bag item, or takes the placed one back onto the cursor.
    void GamblePickupItem();
    /// Takes the placed item away and resets the locks, the costs and the wheel.
    void ClearGambleItem();
    /// Position 1..7; a fourth lock is refused.
    void SetGambleLock(std::int32_t position, bool on);
    void GambleRoll();
    void GambleStop();
    void GambleStopped();
    void GambleExchange();
    void GambleGiveUp();

    GambleStep GetGambleStep() const { return m_gambleStep; }
    std::int32_t GetGamblePosition() const { return m_gamblePosition; }
    std::int32_t GetGambleLevel() const { return m_gambleLevel; }
    std::int32_t GetGambleCost() const { return m_gambleCost; }
    std::int32_t GetGambleDiscountedCost() const { return m_gambleDiscountedCost; }
    const std::vector<std::int32_t>& GetGamblePrizes() const { return m_gamblePrizes; }
    std::int32_t GetGambleResultIndex() const { return m_gambleResultIndex; }
    std::int32_t GetGambleResultPosition() const { return m_gambleResultPosition; }
    std::int32_t GetGambleLocks() const { return m_gambleLocks; }
    std::int32_t GetGambleNpc() const { return m_gambleNpc; }
    /// Locked ability positions 1..6; position 7's bit does not count.
    int GambleLockedCount() const;

    // Read by tests and by the windows that share the bag's state

    std::int32_t GetPickedPosition() const { return m_pickedPosition; }
    std::int32_t GetSplitPosition() const { return m_splitPosition; }
    std::int32_t GetSplitCount() const { return m_splitCount; }
    /// The pending unlock: source, target kind, target; -1 each when none.
    std::int32_t GetUnlockSource() const { return m_unlockSource; }
    std::int32_t GetUnlockTarget() const { return m_unlockTarget; }

private:
    static int LuaGetBagItemInfo(lua_State* lua);
    static int LuaGetBagPageLetTime(lua_State* lua);
    static int LuaGetBagItemCooldown(lua_State* lua);
    static int LuaGetBagCount(lua_State* lua);
    static int LuaPickupBagItem(lua_State* lua);
    static int LuaCloseBag(lua_State* lua);
    static int LuaSplitBagItem(lua_State* lua);
    static int LuaRefreshBag(lua_State* lua);
    static int LuaGetBagItemCount(lua_State* lua);
    static int LuaGetBagItemLink(lua_State* lua);
    static int LuaGetGoodsItemInfo(lua_State* lua);
    static int LuaUseBagItem(lua_State* lua);
    static int LuaUseItemByName(lua_State* lua);
    static int LuaUnlockPendingItem(lua_State* lua);
    static int LuaCancelUnlockItem(lua_State* lua);
    static int LuaGetItemQueueInfo(lua_State* lua);
    static int LuaItemQueueAssignToBag(lua_State* lua);
    static int LuaCloseGarbageItems(lua_State* lua);
    static int LuaGetGarbageMaxItems(lua_State* lua);
    static int LuaGetGarbageItemInfo(lua_State* lua);
    static int LuaInsertGarbageItem(lua_State* lua);
    static int LuaRemoveGarbageItem(lua_State* lua);
    static int LuaDeleteGarbageItems(lua_State* lua);
    static int LuaIsMagicBoxEnable(lua_State* lua);
    static int LuaGetMagicBoxEnergy(lua_State* lua);
    static int LuaGetMagicBoxPreviewResult(lua_State* lua);
    static int LuaMagicBoxRequest(lua_State* lua);
    static int LuaMagicBoxCanDrawStone(lua_State* lua);
    static int LuaMagicBoxDrawStone(lua_State* lua);
    static int LuaIMF_GetCursorItem(lua_State* lua);
    static int LuaIMF_GetMargeItem(lua_State* lua);
    static int LuaIMF_RemoveMargeItem(lua_State* lua);
    static int LuaIMF_MargeItemClose(lua_State* lua);
    static int LuaIMF_MargeItemApply(lua_State* lua);

    void RegisterGambleFunctions(lua_State* lua);
    /// Keeps the placed item held and closes the gamble when the player walks away from its NPC.
    void UpdateGamble();
    void ResetGamble();

    void SplitItem(std::int32_t position, std::int32_t count);
    void DropOnSlot(std::int32_t position);
    bool WaitForTargetItem(std::int32_t position, ItemFieldStruct& item);
    /// The use of the bag item at `source` on the target; the pending unlock goes only with its own unlock item.
    bool UseSourceOnTarget(std::int32_t source, TargetKind kind, std::int32_t target);
    bool EquipByRecord(std::int32_t position, bool suit);
    bool UseInOpenWindow(std::int32_t position, ItemFieldStruct& item, bool& handled);
    void ForgetUnlock();
    void ReleaseMergeItem();

    std::int32_t m_pickedPosition = -1;
    std::int32_t m_targetItemPosition = -1;
    /// The last use on a target failed because the game refused to start its cast.
    bool m_castRefused = false;
    std::int32_t m_groundTargetPosition = -1;
    std::uint8_t m_flag = 0;
    bool m_queueWait = false;
    float m_queueTimer = 0.0f;
    std::int32_t m_queuePosition = -1;
    std::int32_t m_mergePosition = -1;
    std::int32_t m_unlockSource = -1;
    std::int32_t m_unlockTargetKind = -1;
    std::int32_t m_unlockTarget = -1;
    std::string m_unlockText;
    std::vector<std::int32_t> m_junk;
    bool m_orderDirty = false;
    std::array<std::int32_t, kPositionCount> m_lockCache{};
    std::int32_t m_currencyCount = 0;
    std::int32_t m_splitPosition = -1;
    std::int32_t m_splitCount = 0;

    GambleStep m_gambleStep = GambleStep::NoItem;
    std::int32_t m_gamblePosition = -1;
    std::int32_t m_gambleLevel = 0;
    std::int32_t m_gambleCost = 0;
    std::int32_t m_gambleDiscountedCost = 0;
    std::vector<std::int32_t> m_gamblePrizes;
    std::int32_t m_gambleResultIndex = 0;
    std::int32_t m_gambleResultPosition = 0;
    std::int32_t m_gambleLocks = 0;
    bool m_gambleIgnoreAnswer = false;
    std::int32_t m_gambleNpc = -1;
    std::int32_t m_gambleTableId = 0;
    std::int32_t m_gambleStatePosition = 0;
    std::int32_t m_gambleStateId = 0;
    std::int32_t m_gambleResult = 0;
};
