#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>
#include <map>

struct ItemFieldStruct;

/// The character window: the 22 worn items, moving items into and out of them from the bag, the bank, another slot
/// or a house storage, the bind confirmation, using and repairing worn items, their show flags and the swapping of
/// whole equipment sets. The server decides every move; the window checks, asks and sends. Main thread only.
class CCharacterFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kSlotCount = 22;
    static constexpr std::int32_t kFirstTalismanSlot = 18;
    static constexpr std::int32_t kLastTalismanSlot = 20;
    static constexpr std::int32_t kMainHandSlot = 15;
    static constexpr std::int32_t kOffHandSlot = 16;
    static constexpr std::int32_t kSetCount = 6;
    static constexpr std::int32_t kStoredSetCount = 5;
    /// The per-character client data that holds the set order.
    static constexpr std::uint32_t kSetOrderDataType = 12;
    static constexpr const char* kEquipSound = "sound\\interface\\ui_player_equip.mp3";

    /// Where an equip move takes its item from.
    enum class Source : std::int32_t { BodyBag = 0, Bank = 1, Equipment = 2, HouseStorage = 3 };

    /// A move that waits for the player to accept that the item binds. The serial is the item's that was asked
    /// about, so that another item that came to its place is not equipped by the answer.
    struct PendingEquip {
        Source source = Source::BodyBag;
        std::int32_t position = 0;
        std::int32_t container = 0;
        std::int32_t serial1 = 0;
        std::int32_t serial2 = 0;
    };

    explicit CCharacterFrame(InterfaceManager* manager);
    ~CCharacterFrame() override;

    /// Null while there is none.
    static CCharacterFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLoadWorldUi() override;
    void OnLeaveWorld() override;
    void OnGameServerConnected() override;
    void LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data) override;

    /// Checks the move of an item into `slot` and sends it, or asks for the bind confirmation.
    void EquipItem(std::int32_t slot, Source source, std::int32_t position, std::int32_t container);
    /// Sends a move without the checks.
    void SendEquipRequest(std::int32_t slot, Source source, std::int32_t position, std::int32_t container);
    /// The worn slot of the item with these serial words (offset 12, then offset 8); -1 when none.
    std::int32_t FindEquippedItem(std::int32_t serial1, std::int32_t serial2);
    /// Puts the slot's item on the cursor.
    bool PickupEquipment(std::int32_t slot);
    /// Uses a usable worn item.
    bool UseEquipment(std::int32_t slot);
    void ClickEquipmentSlot(std::int32_t slot);
    /// Asks to wear the set of display number `number` (0..5).
    void SwapEquipmentSet(std::int32_t number);
    void OnSwapEquipmentResult(bool success);

    /// Sends the move that waits for this slot's confirmation, when the item is still the one asked about.
    void EquipPendingItem(std::int32_t slot);
    void CancelPendingItem(std::int32_t slot);
    const std::map<std::int32_t, PendingEquip>& GetPendingEquips() const { return m_pendingEquips; }

    /// How many sets the player may use (0..6).
    static std::int32_t GetEquipSetCount();
    /// The worn set's display number: the last byte of the client flag block.
    static std::int32_t GetWornSetNumber();
    /// Makes the set order a permutation of the five numbers other than the worn one.
    void NormalizeSetOrder();
    const std::array<std::uint8_t, kStoredSetCount>& GetSetOrder() const { return m_setOrder; }
    void SetSetOrder(const std::array<std::uint8_t, kStoredSetCount>& order) { m_setOrder = order; }
    bool IsSwapPending() const { return m_swapPending; }

    /// Whether a record fits a slot (0..21) by its kind and position.
    static bool FitsSlot(std::int32_t slot, std::int32_t objectId);
    /// The slot's picture; null outside 0..21.
    static const char* GetSlotPicture(std::int32_t slot);

private:
    static bool IsTalismanSlot(std::int32_t slot) { return slot >= kFirstTalismanSlot && slot <= kLastTalismanSlot; }
    void AskConfirmation(std::int32_t slot, Source source, std::int32_t position, std::int32_t container,
                         const ItemFieldStruct* item);
    void SendSetOrder();

    std::int32_t m_pickedSlot = -1;
    bool m_swapPending = false;
    std::int32_t m_swapPosition = 0;
    std::array<std::uint8_t, kStoredSetCount> m_setOrder{1, 2, 3, 4, 5};
    std::map<std::int32_t, PendingEquip> m_pendingEquips;
};
