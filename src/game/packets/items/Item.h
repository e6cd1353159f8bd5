#pragma once

#include "game/packets/PacketModule.h"
#include "game/packets/items/ItemPackets.h"

#include <cstdint>
#include <span>
#include <vector>

/// The item module: keeps the role data's bag, bank, worn equipment, money and item queue in step with the server,
/// reports item use, refining, merging, gambling, the magic box and rune work, keeps the account-bag list, and
/// updates key items, titles, cards, the wardrobe and partners. Its senders are what every item window calls.
/// Main thread only.
class NetCli_Item : public CNetGlobal {
public:
    /// One entry of the account bag: a positive entry id, or 0 once the item was taken out.
    struct AccountBagEntry {
        std::int32_t entryId = 0;
        ItemFieldStruct item{};
    };

    static void _Init();
    static bool _Release();

    // Senders; each goes to the local server and answers whether it could be sent. Items travel as the caller
    // holds them, but for a lock word of -1, which is sent as 0.

    static bool SL_GetGroundItem(std::int32_t itemId, std::int32_t bagPosition);
    static bool SL_ItemQueueToBag(const ItemFieldStruct& item, std::int32_t bagPosition, std::int32_t count);
    /// The queue front to wherever the server finds room, the whole stack.
    static bool SL_ItemQueueToBagNoPos(const ItemFieldStruct& item);
    static bool SL_DestroyBodyItem(const ItemFieldStruct& item, std::int32_t position);
    static bool SL_DestroyBankItem(const ItemFieldStruct& item, std::int32_t position);
    static bool SL_DestroyEqItem(const ItemFieldStruct& item, std::int32_t position);
    static bool SL_MoveBankToBank(const ItemFieldStruct& source, std::int32_t sourcePosition,
                                  const ItemFieldStruct& target, std::int32_t targetPosition, std::int32_t requestId);
    static bool SL_MoveBankToBag(const ItemFieldStruct& source, std::int32_t sourcePosition,
                                 const ItemFieldStruct& target, std::int32_t targetPosition, std::int32_t requestId);
    static bool SL_MoveBagToBank(const ItemFieldStruct& source, std::int32_t sourcePosition,
                                 const ItemFieldStruct& target, std::int32_t targetPosition, std::int32_t requestId);
    static bool SL_MoveBagToBag(const ItemFieldStruct& source, std::int32_t sourcePosition,
                                const ItemFieldStruct& target, std::int32_t targetPosition);
    static bool SL_SplitBodyItem(const ItemFieldStruct& item, std::int32_t sourcePosition, std::int32_t count,
                                 std::int32_t targetPosition);
    /// Only while the bank window holds a bank open.
    static bool SL_CloseBank();

    /// A bag item, on a target object (-1 for none) or at a ground point.
    static bool SL_UseItem(const ItemFieldStruct& item, std::int32_t position, std::int32_t targetId, float x = 0.0f,
                           float y = 0.0f, float z = 0.0f);
    /// A worn item; the point is sent as zero.
    static bool SL_UseEqItem(const ItemFieldStruct& item, std::int32_t position, std::int32_t targetId);
    /// An item of the bag on one of the bag (the first), the bank (Mode1) or the equipment (Mode2). The text (at most
    /// 32 bytes are sent) may be null, which is sent as "null". Once sent, both items are kept for the answer.
    static bool SL_UseItemToItem(const ItemFieldStruct& useItem, std::int32_t usePosition,
                                 const ItemFieldStruct& targetItem, std::int32_t targetPosition, const char* text);
    static bool SL_UseItemToItemMode1(const ItemFieldStruct& useItem, std::int32_t usePosition,
                                      const ItemFieldStruct& targetItem, std::int32_t targetPosition, const char* text);
    static bool SL_UseItemToItemMode2(const ItemFieldStruct& useItem, std::int32_t usePosition,
                                      const ItemFieldStruct& targetItem, std::int32_t targetPosition, const char* text);
    static bool SL_DissolveItem(const ItemFieldStruct& item, std::int32_t bagPosition);
    /// The three fields as they go: the script's second argument less one, its first less one, the merge position.
    static bool SL_ItemMergeApply(std::int32_t value1, std::int32_t value2, std::int32_t pendingPosition);
    static bool SL_ItemMergeClose();
    static bool SL_MagicBoxRequest();
    static bool SL_MagicBoxDrawStone();
    static bool SL_GambleItemStateRequest(std::int32_t value, std::int32_t bagPosition, const ItemFieldStruct& item,
                                          std::int32_t lockMask);
    static bool SL_GambleExchange(bool giveUp);
    static bool SL_GambleClose();
    static bool SL_FusionStoneTradeResult(std::int32_t value1, std::int32_t value2, std::int32_t value3, bool accept);
    static bool SL_DrawRune(std::int32_t bagPosition, std::int32_t rune);
    static bool SL_ClearAttribStone(std::int32_t value, std::int32_t bagPosition, std::int32_t ability);
    /// Up to six bag positions in order; the rest of the plate goes as -1.
    static bool SL_RuneExchange(std::int32_t value, std::span<const std::int32_t> bagPositions);
    static bool SL_CloseRuneExchange();

    static bool SL_TakeOutCard(std::int32_t cardId);
    /// Takes an account-bag entry out into a bag position that the caller has locked; a refusal unlocks it.
    static bool SL_AccountBagGetItem(std::int32_t bagPosition, std::int32_t entryId);
    static bool SL_CloseAccountBag();
    static bool SL_CoolClothBagPut(std::int32_t bagPosition, std::int32_t wardrobePosition);
    /// With the request data that its answer needs.
    static bool SL_CoolClothBagPutRequest(std::int32_t bagPosition, std::int32_t wardrobePosition, std::int32_t itemId);
    static bool SL_CoolClothBagDelete(std::int32_t wardrobePosition, std::int32_t value);
    static bool DeleteItemRequest(std::int32_t wardrobePosition, std::int32_t value);
    /// Without request data its answer changes nothing.
    static bool SL_SetCoolSuit(std::int32_t suitIndex, const CoolSuitRecord& suit);
    static bool SL_SetCoolSuitRequest(std::int32_t suitIndex, const CoolSuitRecord& suit);
    static bool SL_ChooseCoolSuit(std::int32_t suitIndex);
    static bool SL_ChooseCoolSuitRequest(std::int32_t suitIndex);
    static bool SL_SwapCoolClothBag(std::int32_t position1, std::int32_t position2);
    static bool SL_SwapCoolClothBagRequest(std::int32_t position1, std::int32_t position2);
    static bool SL_AddPartner(std::int32_t list, std::int32_t itemId, std::int32_t bagPosition);
    static bool SL_CallPartner(std::int32_t list, std::int32_t index);
    static bool SL_RemovePartner(std::int32_t list, std::int32_t index, std::int32_t bagPosition);

    // What the child does with each packet, in the order of the module's table.

    virtual void R_ItemQueueKind0(std::int32_t itemId, std::int32_t count) = 0;
    virtual void R_ItemQueueKind1(std::int32_t itemId, std::int32_t count) = 0;
    virtual void R_ItemQueueKind3(std::int32_t itemId, std::int32_t count) = 0;
    virtual void R_ItemQueueToBag(std::int32_t itemId, std::int32_t count) = 0;
    virtual void R_ItemQueueReduce(std::int32_t itemId, std::int32_t count) = 0;
    virtual void R_ItemQueueClear() = 0;
    virtual void R_ItemQueueInsert(const ItemFieldStruct& item) = 0;
    virtual void R_DestroyBodyItem(const ItemFieldStruct& item) = 0;
    virtual void R_DestroyBankItem(const ItemFieldStruct& item) = 0;
    virtual void R_DestroyEqItem(const ItemFieldStruct& item) = 0;
    virtual void R_DestroyItemResult2() = 0;
    virtual void R_MoveItemBagDone(std::int32_t requestId) = 0;
    virtual void R_MoveItemBankToBankDone(std::int32_t requestId) = 0;
    virtual void R_MoveItemBankDone(std::int32_t requestId) = 0;
    virtual void R_MoveItemBagFailed(std::int32_t requestId) = 0;
    virtual void R_MoveItemBankToBankFailed(std::int32_t requestId) = 0;
    virtual void R_MoveItemBankFailed(std::int32_t requestId) = 0;
    virtual void R_ItemNotice0() = 0;
    virtual void R_ItemNotice1() = 0;
    virtual void R_SetBodyItem(const ItemFieldStruct& item, std::int32_t position) = 0;
    virtual void R_SetBankItem(const ItemFieldStruct& item, std::int32_t position) = 0;
    virtual void R_SetEqItem(const ItemFieldStruct& item, std::int32_t position) = 0;
    virtual void R_AllItemInfo(const ItemBodyBlock& body, const ItemBankBlock& bank,
                               std::span<const ItemFieldStruct> worn) = 0;
    virtual void R_MoneyInfo(std::int32_t money, std::int32_t bankValue, std::int32_t accountMoney,
                             std::int32_t ruby) = 0;
    virtual void R_BagCapacity(std::int32_t bodyCapacity, std::int32_t bankCapacity) = 0;
    virtual void R_OpenBank(std::int32_t value) = 0;
    virtual void R_CloseBank() = 0;
    virtual void R_UseItemOK(std::int32_t container, std::int32_t position) = 0;
    virtual void R_UseItemFailed(std::int32_t container, std::int32_t position) = 0;
    virtual void R_KeyItem(std::int32_t keyItemId, bool added) = 0;
    virtual void R_Title(std::int32_t titleId, bool added) = 0;
    virtual void R_Card(std::int32_t cardId, bool added) = 0;
    virtual void R_ItemExplode(std::int32_t GItemID, std::int32_t itemId) = 0;
    virtual void R_UseItemToItemResult(bool success) = 0;
    virtual void R_UseItemEffect(std::int32_t sourceId, std::int32_t targetId) = 0;
    virtual void R_RefineResult(const ItemFieldStruct& item, std::int32_t result) = 0;
    virtual void R_DissolutionResult(const ItemFieldStruct& item, std::int32_t result) = 0;
    virtual void R_TakeOutCardResult(std::int32_t cardId, bool success) = 0;
    virtual void R_ApartItemResult(std::int32_t result, std::int32_t value1, std::int32_t value2) = 0;
    virtual void R_DigHoleResult(bool success) = 0;
    virtual void R_OpenItemMerge(std::int32_t value1, std::int32_t value2, std::int32_t value3) = 0;
    virtual void R_CloseItemMerge() = 0;
    virtual void R_ItemMergeResult(bool success) = 0;
    virtual void R_ItemTimeout(std::int32_t kind, const ItemFieldStruct& item) = 0;
    virtual void R_AccountBagList(std::int32_t accountBagId, std::int32_t count, std::span<const std::int32_t> entryIds,
                                  std::span<const ItemFieldStruct> items) = 0;
    virtual void R_AccountBagGetItemResult(std::int32_t entryId, std::int32_t value, std::int32_t result) = 0;
    virtual void R_MagicBoxResult(const ItemFieldStruct& item, std::int32_t result) = 0;
    virtual void R_GamebleItemStateResult(std::int32_t tableId, std::int32_t statePosition, std::int32_t stateId,
                                          std::int32_t result) = 0;
    virtual void R_GambleItemExchanged(std::int32_t value) = 0;
    virtual void R_OpenGamble(std::int32_t value) = 0;
    virtual void R_CloseGamble() = 0;
    virtual void R_DestroyItemOther(const ItemFieldStruct& item) = 0;
    virtual void R_OpenFusionStoneTrade(std::int32_t value1, std::int32_t value2,
                                        std::span<const std::int32_t, 2> values) = 0;
    virtual void R_FusionStoneTradeResult(std::int32_t result, std::int32_t amount1, std::int32_t amount2) = 0;
    virtual void R_DrawRuneResult(std::int32_t result) = 0;
    virtual void R_CoolClothBagPutResult(std::int32_t result) = 0;
    virtual void R_CoolClothBagDeleteResult(std::int32_t result) = 0;
    virtual void R_CoolSuitSetResult(std::int32_t result) = 0;
    virtual void R_CoolSuitChooseResult(std::int32_t result) = 0;
    virtual void R_CoolClothBagSwapResult(std::int32_t result) = 0;
    virtual void R_AddPartnerResult(std::int32_t result) = 0;
    virtual void R_RemovePartnerResult(std::int32_t result) = 0;
    virtual void R_CallPartnerResult(std::int32_t result) = 0;
    virtual void R_OpenRuneExchange(std::int32_t value) = 0;
    virtual void R_RuneExchangeResult(std::int32_t result) = 0;
    virtual void R_ClearAttribStoneResult(std::int32_t result) = 0;
    virtual void R_MagicBoxDrawStoneResult(std::int32_t result) = 0;
    virtual void R_ItemDestroyed(const ItemFieldStruct& item) = 0;

    virtual ~NetCli_Item() = default;
};

/// The item module's receiver and the owner of the account-bag list. One instance, made by Init.
class NetCli_ItemChild final : public NetCli_Item, public PacketModuleChild<NetCli_ItemChild> {
public:
    using PacketModuleChild::GetInstance;
    using PacketModuleChild::Release;

    /// Makes the child, empties the account-bag list and registers the packets.
    static bool Init();
    /// Empties the account-bag list and closes the account bag: 0 for its object and its count. Take-outs that wait
    /// for their answers keep the bag positions they hold until those answers come.
    static void ClearAccountBagList();
    /// Forgets the uses of an item on an item and the account-bag take-outs that wait for their answers, as a new
    /// session's role data arrives.
    static void ClearPendingUses();
    /// Null when the index is not below the number of entries.
    static AccountBagEntry* GetAccountBagItem(int index);
    static int GetAccountBagEntryCount();
    /// The object through which the account bag is open; above 0 while it is.
    static std::int32_t GetAccountBagObjectId();
    /// The count of the last list, less the items taken out since.
    static std::int32_t GetAccountBagItemCount();

    void R_ItemQueueKind0(std::int32_t itemId, std::int32_t count) override;
    void R_ItemQueueKind1(std::int32_t itemId, std::int32_t count) override;
    void R_ItemQueueKind3(std::int32_t itemId, std::int32_t count) override;
    void R_ItemQueueToBag(std::int32_t itemId, std::int32_t count) override;
    void R_ItemQueueReduce(std::int32_t itemId, std::int32_t count) override;
    void R_ItemQueueClear() override;
    void R_ItemQueueInsert(const ItemFieldStruct& item) override;
    void R_DestroyBodyItem(const ItemFieldStruct& item) override;
    void R_DestroyBankItem(const ItemFieldStruct& item) override;
    void R_DestroyEqItem(const ItemFieldStruct& item) override;
    void R_DestroyItemResult2() override;
    void R_MoveItemBagDone(std::int32_t requestId) override;
    void R_MoveItemBankToBankDone(std::int32_t requestId) override;
    void R_MoveItemBankDone(std::int32_t requestId) override;
    void R_MoveItemBagFailed(std::int32_t requestId) override;
    void R_MoveItemBankToBankFailed(std::int32_t requestId) override;
    void R_MoveItemBankFailed(std::int32_t requestId) override;
    void R_ItemNotice0() override;
    void R_ItemNotice1() override;
    void R_SetBodyItem(const ItemFieldStruct& item, std::int32_t position) override;
    void R_SetBankItem(const ItemFieldStruct& item, std::int32_t position) override;
    void R_SetEqItem(const ItemFieldStruct& item, std::int32_t position) override;
    void R_AllItemInfo(const ItemBodyBlock& body, const ItemBankBlock& bank,
                       std::span<const ItemFieldStruct> worn) override;
    void R_MoneyInfo(std::int32_t money, std::int32_t bankValue, std::int32_t accountMoney, std::int32_t ruby) override;
    void R_BagCapacity(std::int32_t bodyCapacity, std::int32_t bankCapacity) override;
    void R_OpenBank(std::int32_t value) override;
    void R_CloseBank() override;
    void R_UseItemOK(std::int32_t container, std::int32_t position) override;
    void R_UseItemFailed(std::int32_t container, std::int32_t position) override;
    void R_KeyItem(std::int32_t keyItemId, bool added) override;
    void R_Title(std::int32_t titleId, bool added) override;
    void R_Card(std::int32_t cardId, bool added) override;
    void R_ItemExplode(std::int32_t GItemID, std::int32_t itemId) override;
    void R_UseItemToItemResult(bool success) override;
    void R_UseItemEffect(std::int32_t sourceId, std::int32_t targetId) override;
    void R_RefineResult(const ItemFieldStruct& item, std::int32_t result) override;
    void R_DissolutionResult(const ItemFieldStruct& item, std::int32_t result) override;
    void R_TakeOutCardResult(std::int32_t cardId, bool success) override;
    void R_ApartItemResult(std::int32_t result, std::int32_t value1, std::int32_t value2) override;
    void R_DigHoleResult(bool success) override;
    void R_OpenItemMerge(std::int32_t value1, std::int32_t value2, std::int32_t value3) override;
    void R_CloseItemMerge() override;
    void R_ItemMergeResult(bool success) override;
    void R_ItemTimeout(std::int32_t kind, const ItemFieldStruct& item) override;
    void R_AccountBagList(std::int32_t accountBagId, std::int32_t count, std::span<const std::int32_t> entryIds,
                          std::span<const ItemFieldStruct> items) override;
    void R_AccountBagGetItemResult(std::int32_t entryId, std::int32_t value, std::int32_t result) override;
    void R_MagicBoxResult(const ItemFieldStruct& item, std::int32_t result) override;
    void R_GamebleItemStateResult(std::int32_t tableId, std::int32_t statePosition, std::int32_t stateId,
                                  std::int32_t result) override;
    void R_GambleItemExchanged(std::int32_t value) override;
    void R_OpenGamble(std::int32_t value) override;
    void R_CloseGamble() override;
    void R_DestroyItemOther(const ItemFieldStruct& item) override;
    void R_OpenFusionStoneTrade(std::int32_t value1, std::int32_t value2,
                                std::span<const std::int32_t, 2> values) override;
    void R_FusionStoneTradeResult(std::int32_t result, std::int32_t amount1, std::int32_t amount2) override;
    void R_DrawRuneResult(std::int32_t result) override;
    void R_CoolClothBagPutResult(std::int32_t result) override;
    void R_CoolClothBagDeleteResult(std::int32_t result) override;
    void R_CoolSuitSetResult(std::int32_t result) override;
    void R_CoolSuitChooseResult(std::int32_t result) override;
    void R_CoolClothBagSwapResult(std::int32_t result) override;
    void R_AddPartnerResult(std::int32_t result) override;
    void R_RemovePartnerResult(std::int32_t result) override;
    void R_CallPartnerResult(std::int32_t result) override;
    void R_OpenRuneExchange(std::int32_t value) override;
    void R_RuneExchangeResult(std::int32_t result) override;
    void R_ClearAttribStoneResult(std::int32_t result) override;
    void R_MagicBoxDrawStoneResult(std::int32_t result) override;
    void R_ItemDestroyed(const ItemFieldStruct& item) override;
};

/// Zero-fills the 33 bytes and copies at most 32 bytes of the text, cut before a partly copied character, so that a
/// text of 32 bytes or more has no zero among them; "null" for no text.
void CopyTextField33(char (&field)[33], const char* text);
