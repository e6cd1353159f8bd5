#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>

/// The titles panel: the four ancillary titles that the player wears beside the main one, the title system's level,
/// experience and fame, and the title items of the bag that change titles when used. Main thread only.
class CAncillaryTitleFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kSlotCount = 4;
    static constexpr std::int32_t kEntryCount = 10;
    static constexpr std::int32_t kFirstBagPosition = 60;
    static constexpr std::int32_t kLastBagPosition = 239;

    /// One title item: entry 0 is the selected one, entries 1..9 those found in the bag. -1 marks no id or place.
    struct UseItem {
        std::int32_t count = 0;
        std::int32_t id = -1;
        std::int32_t position = -1;
    };

    explicit CAncillaryTitleFrame(InterfaceManager* manager);
    ~CAncillaryTitleFrame() override;

    /// Null while there is none.
    static CAncillaryTitleFrame* GetInstance();

    void RegisterFunctions() override;
    void OnLeaveWorld() override;

    void Open();
    void Close();
    bool IsOpen() const { return m_open; }
    void LoadTitles();
    void OnTitlesChanged(bool changed);
    /// Worn title 0..3; 0 outside.
    std::int32_t GetTitle(std::int32_t slot) const;

    void SetUseItemId(std::int32_t entry, std::int32_t value);
    void SetUseItemCount(std::int32_t entry, std::int32_t value);
    void SetUseItemPos(std::int32_t entry, std::int32_t value);
    /// -1 outside the entries.
    std::int32_t GetUseItemPos(std::int32_t entry) const;
    std::int32_t GetUseItemId(std::int32_t entry) const;
    std::int32_t GetUseItemCount(std::int32_t entry) const;

    void OnUseItemResult(std::int32_t code);
    void RefreshUseItems();
    void ClearSelectedItem();
    /// -1 takes the cursor's title item; 0..9 an entry.
    void SelectUseItem(std::int32_t entry);
    void UseSelectedItem(std::int32_t entry);
    void RaiseUseItemUpdate() { SendWorldEvent("ATF_USE_ITEMFRAME_UPDATE"); }
    void RaiseUpdate() { SendWorldEvent("ATF_UPDATE"); }

    /// The slot that a title record's type wears in, or -1.
    static std::int32_t SlotOfTitleType(std::int32_t type);
    /// Entries 1..9 from the bag.
    void CollectBagItems();

private:
    static bool ValidEntry(std::int32_t entry) { return entry >= 0 && entry < kEntryCount; }
    void SetSelected(const UseItem& item);

    bool m_open = false;
    std::array<std::int32_t, kSlotCount> m_titles{};
    std::array<UseItem, kEntryCount> m_items{};
};
