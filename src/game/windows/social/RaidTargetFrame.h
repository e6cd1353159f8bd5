#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>

/// The eight raid marks that the party puts on objects, and which object holds which. Main thread only.
class CRaidTargetFrame : public CInterfaceBase {
public:
    static constexpr int kMarkCount = 8;

    explicit CRaidTargetFrame(InterfaceManager* manager);
    ~CRaidTargetFrame() override;

    /// Null while there is none.
    static CRaidTargetFrame* GetInstance();

    /// Puts the object on the mark, taking it off any mark it held; an index outside 0..7 only takes it off.
    /// Raises "RAID_TARGET_CHANGED".
    void SetRaidTarget(std::int32_t objectId, std::int32_t mark);
    void ClearRaidTargets();
    /// The mark 0..7 that the object holds, -1 for none.
    std::int32_t GetTargetIcon(std::int32_t objectId) const;
    /// The object on the mark, -1 for none or a mark outside.
    std::int32_t GetMarkTarget(std::int32_t mark) const;

private:
    std::array<std::int32_t, kMarkCount> m_targets{-1, -1, -1, -1, -1, -1, -1, -1};
};
