#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>
#include <map>

struct ItemFieldStruct;

/// The suit-skill window, opened at a non-player character: the player lays the pieces of one suit into it and pays
/// to extract one of the suit's skills. It also keeps the skill plates, one row of up to ten learned suit skills per
/// class, which travel as client data of type 11. Main thread only.
class CSuitSkillFrame : public CInterfaceBase {
public:
    static constexpr std::uint32_t kClientDataType = 11;
    static constexpr int kPageCount = 11;
    static constexpr int kSlotCount = 10;
    static constexpr int kCategoryCount = 11;
    static constexpr int kLearnedCapacity = 200;
    static constexpr int kSuitSkillCount = 4;
    static constexpr int kMaxPieces = 10;
    /// Plate ids below this are no suit skills and are reset.
    static constexpr std::int32_t kFirstPlateSkillId = 10000;
    static constexpr float kSaveDelaySeconds = 30.0f;
    static constexpr const char* kEmptySlotText = "123456789";

    /// Where a laid piece comes from.
    enum class PieceSource : std::uint16_t { Bag = 0, Equipment = 1 };
    struct PlacedPiece {
        std::uint16_t position = 0; ///< In the bag or among the worn items.
        PieceSource source = PieceSource::Bag;
    };
    using Plates = std::array<std::array<std::int32_t, kSlotCount>, kPageCount>;

    explicit CSuitSkillFrame(InterfaceManager* manager);
    ~CSuitSkillFrame() override;

    /// Null while there is none.
    static CSuitSkillFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLoadWorldUi() override;
    void OnLeaveWorld() override;
    /// A 32-bit 440 and the plates, as client data of type 11.
    void SaveClientData() override;
    void LoadClientData(std::uint32_t type, std::uint32_t size, const std::uint8_t* data) override;

    // The window at the character
    virtual void Close();
    virtual bool IsOpen() const { return m_openNpc != -1; }
    /// Frees every laid piece's item and empties the window.
    virtual void ClearPlacedPieces();
    /// Takes the piece off its position and puts its item on the cursor.
    virtual void TakeBackPiece(std::int32_t position);
    /// What a click on the position means with the cursor as it is: take the piece back, or lay the held item.
    virtual void DropOnPosition(std::int32_t position);
    /// Null for an empty position.
    virtual const PlacedPiece* GetPlacedPiece(std::int32_t position) const;
    /// The suit of the first laid piece's item; 0 for none.
    virtual std::int32_t GetPlacedSuit() const;
    /// Lays the item at `containerPosition` of the bag or the worn items on the suit position, after the checks that
    /// warn. False when it was not laid.
    virtual bool PlacePiece(std::int32_t position, PieceSource source, std::int32_t containerPosition);
    virtual bool RemovePiece(std::int32_t position);
    virtual void RaisePieceUpdate(std::int32_t position);
    /// Asks the server to extract skill 0..3 of the laid suit.
    virtual bool ExtractSkill(std::int32_t index);
    /// Whether the laid pieces are exactly the suit's.
    virtual bool IsSuitComplete() const;
    virtual std::int32_t GetOpenNpc() const { return m_openNpc; }
    /// The server opened the window at this character (a window already open closes first).
    virtual void Open(std::int32_t npcId);
    /// The server's answer to an extraction: 0 learned, 1..5 the reasons it was not.
    virtual void OnLearnResult(std::int32_t skillId, std::int32_t code);
    /// The server's answer to a plate change: 0 done, 1 and 2 refused.
    virtual void OnPlateResult(std::int32_t code);

    // The plates
    virtual void CountLearnedByCategory();
    /// Asks the server to put the skill (0 for none) in a slot of the current plate.
    virtual void SetPlateSlot(std::int32_t skillId, std::int32_t slot);
    /// A plate skill on the cursor was dropped outside the plate: the cursor is cleared and the scripts hear of every
    /// unlocked slot that holds it.
    virtual void OnPlateSkillDropped();
    /// Sends what differs between the local plate of the current class and the server's.
    virtual void SyncPlates();
    virtual void SetLocalPlate(std::int32_t slot, std::int32_t skillId);
    /// The player's class - 1; -1 without a class.
    virtual std::int32_t GetPage() const;
    /// False, with a warning when the level is too low, for a skill that cannot go on a plate.
    virtual bool CanUseOnPlate(std::int32_t skillId) const;
    virtual bool IsSkillForClass(std::int32_t skillId) const;
    /// Something was dropped on plate slot `slot`, or, `fromList`, learned skill `slot` was chosen from the list.
    virtual void ReceiveDrag(bool fromList, std::int32_t slot);

    /// SetPlateSlot of the one window; nothing without it.
    static void SetPlateSlotOf(std::int32_t skillId, std::int32_t slot);

    /// The skill in a slot of the current plate; 0 for none or outside it.
    std::int32_t GetPlateSkill(std::int32_t slot) const;
    /// Learned suit skill `index`, 0-based; 0 outside the list.
    static std::int32_t GetLearnedSkill(std::int32_t index);
    /// How many plate slots the player may use, 0..10.
    static std::int32_t GetUnlockedSlots();
    /// The item of a laid piece; null for an empty position or a gone item.
    ItemFieldStruct* GetPieceItem(std::int32_t position) const;

    const Plates& GetPlates() const { return m_plates; }
    const std::array<std::int32_t, kCategoryCount>& GetCategoryCounts() const { return m_categoryCounts; }

private:
    /// The bag or worn item of a laid piece; null when it is gone.
    static ItemFieldStruct* ItemOf(const PlacedPiece& piece);

    Plates m_plates{};
    std::array<std::int32_t, kCategoryCount> m_categoryCounts{};
    std::int32_t m_openNpc = -1;
    std::map<std::int32_t, PlacedPiece> m_pieces;
};
