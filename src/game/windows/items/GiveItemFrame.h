#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>

/// The window in which an NPC's script asks for up to four bag items. The player fills its slots from the bag and
/// confirms or cancels; both answers go to the server with the chosen bag positions. Main thread only.
class CGiveItemFrame : public CInterfaceBase {
public:
    static constexpr std::int32_t kMaxSlots = 4;
    static constexpr float kMaxDistance = 65.0f;

    explicit CGiveItemFrame(InterfaceManager* manager);
    ~CGiveItemFrame() override;

    /// Null while there is none.
    static CGiveItemFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// The server asks for `slotCount` items (held to 0..4) for the NPC; sets the Lua global `count` and raises
    /// "GIVEITEMFRAME_OPEN".
    void Open(std::uint8_t scriptValue, std::int32_t slotCount, std::int32_t npcId);
    /// Puts a bag position (-1 empties) into a slot below the slot count, releasing the item that was there.
    void SetSlot(std::int32_t slot, std::int32_t bagPosition);
    /// Drops the cursor's bag item on a slot, putting the slot's item on the cursor.
    void DropOnSlot(std::int32_t slot, std::int32_t bagPosition);
    /// Releases the placed items and sends their positions.
    void Confirm();
    /// Releases the placed items and sends four empty positions.
    void Cancel();

    bool IsOpen() const { return m_npc != 0; }
    std::int32_t GetSlotCount() const { return m_slotCount; }
    std::int32_t GetNpc() const { return m_npc; }
    /// -1 for an empty slot or one outside.
    std::int32_t GetSlot(std::int32_t slot) const;

private:
    bool IsValidSlot(std::int32_t slot) const { return slot >= 0 && slot < m_slotCount; }
    void ReleaseSlots(bool empty);

    std::uint8_t m_scriptValue = 0;
    std::int32_t m_slotCount = 0;
    std::int32_t m_npc = 0;
    std::array<std::int32_t, kMaxSlots> m_slots{-1, -1, -1, -1};
};
