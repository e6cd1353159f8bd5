#pragma once

#include "game/interface/InterfaceBase.h"

#include <cstdint>
#include <string>

struct TeleportRecord;

/// "interface/icons/map_zone%d_city" for a city entry, else "interface/icons/map_zone%d", with the map of the zone.
void TeleportIconPath(std::int32_t flags, std::string& path);

/// The teleport book: 50 recorded places in the role data, recorded and travelled to by three-second casts. The
/// entries change only when the server agrees. Main thread only.
class CUI_TeleportBook : public CInterfaceBase {
public:
    static constexpr std::int32_t kSlotCount = 50;
    static constexpr float kCastSeconds = 3.0f;
    static constexpr std::int32_t kCastSource = 5;
    enum Action : std::uint32_t { kRecord = 2, kTeleport = 4, kOpenGate = 8, kOpenChannel = 16 };

    /// Where the teleport items lie in the bag, -1 for one that is absent.
    struct Items {
        std::int32_t save = -1;
        std::int32_t use[3] = {-1, -1, -1};
    };

    explicit CUI_TeleportBook(InterfaceManager* manager);
    ~CUI_TeleportBook() override;

    /// Null while there is none.
    static CUI_TeleportBook* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// The role's record of slot 0..49, null outside.
    static TeleportRecord* GetRecord(std::int32_t slot);
    static Items FindItems();
    /// Whether the VIP benefit bit counts now.
    static bool HasVipBenefit(std::uint8_t bit);
    bool CanUseSlot(std::int32_t slot) const;

    void StartRecord(std::int32_t slot);
    void StartTeleport(std::int32_t slot);
    void StartOpenGate(std::int32_t slot);
    void StartOpenChannel(std::int32_t slot);
    /// True when a cast was running and is now cancelled.
    bool CancelCast();
    bool IsCasting() const { return m_actions != 0; }
    float GetTimer() const { return m_timer; }

    void OnAddResult(std::int32_t slot, const TeleportRecord& record, bool success);
    void OnDeleteResult(std::int32_t slot, bool success);
    void OnSwapResult(std::int32_t slotA, std::int32_t slotB, bool success);
    void OnModifyResult(std::int32_t slot, const TeleportRecord& record, bool success);
    void OnUseResult(std::int32_t kind, bool success);

    /// The follow-ups of the casts, run when a cast completes.
    void Record(std::int32_t slot);
    void Use(std::int32_t kind, std::int32_t slot);

private:
    /// False, with a line in the debug output, for a place from the server whose position is no finite number.
    static bool SoundPlace(const TeleportRecord& record);

    struct CastStyle;
    void Start(const CastStyle& style, std::int32_t slot);
    void Complete(std::uint32_t action);

    float m_timer = 0.0f;
    std::uint32_t m_actions = 0;
    std::int32_t m_slot = 0;
};
