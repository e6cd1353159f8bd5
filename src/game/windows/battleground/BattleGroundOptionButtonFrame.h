#pragma once

#include "game/interface/InterfaceBase.h"

#include <array>
#include <cstdint>

/// The battleground button of the HUD: asks whether to enter when an invitation arrives (up to four dialogs at once),
/// flashes while an invitation waits, enters and leaves battlegrounds and their queues, and ages invitations out. Main
/// thread only.
class CBattleGroundOptionButtonFrame : public CInterfaceBase {
public:
    static constexpr int kDialogCount = 4;
    static constexpr float kUpdateSeconds = 0.5f;

    explicit CBattleGroundOptionButtonFrame(InterfaceManager* manager);
    ~CBattleGroundOptionButtonFrame() override;

    /// Null while there is none.
    static CBattleGroundOptionButtonFrame* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;

    /// Opens an enter dialog for the battleground unless one is open for it; dialog number 0 when all four are busy.
    virtual void AskEnterRoom(std::int32_t zoneKey, std::int32_t roomNumber);
    virtual void Flash();
    virtual void StopFlash();

    /// The player refused or closed dialog `slot` (0..3): the invitation is set aside, and a member of a group drops
    /// an invitation below the ticket battlegrounds. Other slots do nothing.
    void CancelEnter(int slot);

    /// The battleground of a dialog slot, 0 when free or outside the four.
    std::int32_t GetDialog(int slot) const;

private:
    void CloseDialog(int slot);

    std::array<std::int32_t, kDialogCount> m_dialogs{};
};
