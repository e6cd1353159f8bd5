#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/widgets/Layout.h"

#include <array>
#include <cstdint>

class CUiTexture;

/// The eight raid marks that the party puts on objects, and which object holds which. An object holds one mark at
/// most, so each mark's icon is the icon of the object that holds it: the world interface's textures
/// "RaidTargetIcon1" to "RaidTargetIcon8", which the health bars place beside the object's bar. Main thread only.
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
    std::int32_t GetTargetMark(std::int32_t objectId) const;
    /// The icon of the object's mark, null when it holds none or the interface has no icon for it.
    CUiTexture* GetTargetIcon(std::int32_t objectId) const;
    /// Hides every icon; the health bars show those whose objects have bars.
    void HideIcons() const;

    /// SetRaidTarget(unit, mark 1..8) and GetRaidTargetIndex(unit).
    void RegisterFunctions() override;
    /// The icons are found once the world interface is loaded.
    void LoadLocalSettings() override;
    void OnLoadWorldUi() override;
    void OnLeaveWorld() override;
    /// The object on the mark, -1 for none or a mark outside.
    std::int32_t GetMarkTarget(std::int32_t mark) const;

private:
    void BindIcons();

    std::array<std::int32_t, kMarkCount> m_targets{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<UiWeak<CUiTexture>, kMarkCount> m_icons{};
};
