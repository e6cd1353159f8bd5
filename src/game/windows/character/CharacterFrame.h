#pragma once

#include "game/interface/InterfaceBase.h"
#include "gamedata/role/RoleBlocks.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class CUiModel;
struct GameObjDbStructEx;
struct ItemFieldStruct;

/// The character window: the player's values, points and titles; the 22 worn items, moving items into and out of them
/// from the bag, the bank, another slot or a house storage, the bind confirmation, using and repairing worn items,
/// their show flags and the swapping of whole equipment sets; the wardrobe of looks and the ten suit pages made from
/// it. The server decides every change; the window checks, asks and sends. Main thread only.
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
    static constexpr std::int32_t kSuitPageCount = 10;
    static constexpr std::int32_t kWardrobeSize = 500;
    /// The least time between two page requests, and between two suit sends.
    static constexpr std::uint32_t kSuitThrottleMs = 2000;
    static constexpr std::uint32_t kTitleCheckIntervalMs = 300000;
    /// The title id that shows the player's own text.
    static constexpr std::int32_t kCustomTitleId = -1;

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
    void SaveClientData() override { SendSetOrder(); }
    void LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data) override;

    // Titles

    struct TitleEntry {
        std::int32_t id = 0;
        bool owned = false;
    };
    /// Lists the titles that the player owns or may see, in id order.
    void UpdateTitleInfo();
    void ClearTitleInfo() { m_titles.clear(); }
    const std::vector<TitleEntry>& GetTitles() const { return m_titles; }
    /// Asks for title `id`, unless an earlier request is still unanswered.
    void SetTitleRequest(std::int32_t id);
    bool IsTitleRequestPending() const { return m_titleRequestPending; }
    /// The server has named the current title.
    void OnTitleChanged();
    /// Asks the server to check every title, at most once in five minutes.
    void CheckAllTitles();
    void OnEquipmentCooldown();
    /// A title index (id - 530000) was gained or lost: the last one gained is remembered until it is lost.
    void OnTitleFlagChanged(std::int32_t title, bool gained);
    /// -1 for none.
    std::int32_t GetLastChangedTitle() const { return m_lastChangedTitle; }

    // The wardrobe and the suit pages

    struct WardrobePending {
        std::int32_t bagPosition = -1;
        std::int32_t wardrobeIndex = 0;
        std::int32_t objectId = 0;
    };
    /// Wears page 0..9 once the throttle allows; others are ignored.
    void RequestSuitPage(std::int32_t page);
    std::int32_t GetRequestedSuitPage() const { return m_requestedSuitPage; }
    /// Puts wardrobe piece `id` (or -1 to hide the part) into a part of the edit copy, and shows it.
    void SetSuitPartItem(std::int32_t part, std::int32_t id);
    /// Colour 0 or 1 of part 0..7 in the edit copy, 0xAARRGGBB; 0 keeps the piece's own.
    void SetSuitPartColor(std::int32_t part, int which, std::uint32_t color);
    /// The click on wardrobe position `index` (0..499), by what the cursor holds.
    void ClickWardrobe(std::int32_t index);
    void PushPendingWardrobeItem();
    void CancelPendingWardrobeItem() { m_wardrobePending = {}; }
    const WardrobePending& GetWardrobePending() const { return m_wardrobePending; }
    /// Drops the edit copy when it equals the worn page; whether it still differs. Empty for no worn page.
    std::optional<bool> IsSuitEdited();
    void SendSuitEdit();
    void CancelSuitEdit();
    /// Changes the show flag of a part in the edit copy as well, when there is one, so that sending it keeps the
    /// change.
    void OnEquipShownChanged(std::size_t flagByte, std::uint8_t bit, bool shown);
    bool HasSuitEdit() const { return m_suitEditValid; }
    const CoolSuitRecord& GetSuitEdit() const { return m_suitEdit; }
    /// The page as the player sees it: the edit copy for the worn page while there is one.
    const CoolSuitRecord* ShownSuitPage(std::int32_t page) const;
    void SetPreviewModelName(std::string name) { m_previewModel = std::move(name); }
    /// The preview widget, when its name finds a model widget.
    CUiModel* GetPreviewModel() const;
    /// Whether the player may wear a wardrobe piece by its record's sex limits.
    static bool PassesWearerCheck(const GameObjDbStructEx* record);
    /// Wardrobe pages 1..10 and suit tiers, by their named constants.
    static bool IsWardrobePageOpen(std::int32_t page);
    static bool IsSuitTierOpen(std::int32_t tier);
    static std::int32_t GetWardrobeCapacity();
    static std::int32_t WornSuitPage();
    /// The picture of page 0..9: its torso piece's, or the page's own.
    static std::string GetSuitPageTexture(std::int32_t page);
    /// An empty cursor takes page 0..9; one that holds anything is cleared.
    void PickupSuitPage(std::int32_t page);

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
    bool MakeSuitEdit();
    void StoreBagItem(std::int32_t bagPosition, std::int32_t index);
    void UpdateSuitPageRequest();
    void ShowSuitPart(std::int32_t part);
    static bool IsTalismanSlot(std::int32_t slot) { return slot >= kFirstTalismanSlot && slot <= kLastTalismanSlot; }
    void AskConfirmation(std::int32_t slot, Source source, std::int32_t position, std::int32_t container,
                         const ItemFieldStruct* item);
    void SendSetOrder();

    std::int32_t m_pickedSlot = -1;
    bool m_swapPending = false;
    std::int32_t m_swapPosition = 0;
    std::array<std::uint8_t, kStoredSetCount> m_setOrder{1, 2, 3, 4, 5};
    std::map<std::int32_t, PendingEquip> m_pendingEquips;
    std::vector<TitleEntry> m_titles;
    bool m_titleRequestPending = false;
    std::int32_t m_lastChangedTitle = -1;
    /// Empty until the first accepted title check.
    std::optional<std::uint32_t> m_lastTitleCheck;
    CoolSuitRecord m_suitEdit{};
    bool m_suitEditValid = false;
    WardrobePending m_wardrobePending;
    std::int32_t m_requestedSuitPage = -1;
    std::optional<std::uint32_t> m_lastPageRequest;
    std::optional<std::uint32_t> m_lastSuitSend;
    std::string m_previewModel;
};
