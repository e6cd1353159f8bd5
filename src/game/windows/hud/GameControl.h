#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/widgets/Layout.h"

#include <cstdint>
#include <map>
#include <string>

class CRoleSprite;
class CUiFrame;
class CUiTexture;
struct ItemFieldStruct;

namespace platform {
enum class MessageId : std::uint32_t;
} // namespace platform

/// A copy of the duel as the game control keeps it.
struct DuelInfo {
    std::int32_t state = 0; ///< CGameControl::DuelStep: the last step, 0 for none
    std::string opponentName;
    std::int32_t opponentId = 0; ///< the other duellist's object id
    float timer = 0.0f;          ///< seconds since the last step
    float x = 0.0f;              ///< the centre of the duel area
    float y = 0.0f;
    float z = 0.0f;
    float range = 0.0f; ///< the radius of the duel area
};

/// Turns the keys and the mouse over the 3D view into game actions: keys go to the key bindings, a click targets,
/// acts or moves, a held button turns the camera and the wheel zooms. It has no frame: it hooks the world interface's
/// root frame, so it hears every mouse event that no window took. It also gives the scripts the game's commands.
/// Main thread only.
class CGameControl : public CInterfaceBase {
public:
    // Bits of the input flags
    static constexpr std::uint8_t kLooking = 1 << 0;
    static constexpr std::uint8_t kSkipNextDown = 1 << 1;
    static constexpr std::uint8_t kMouseInside = 1 << 2;
    static constexpr std::uint8_t kLeftDown = 1 << 3;
    static constexpr std::uint8_t kRightDown = 1 << 4;
    static constexpr std::uint8_t kBothButtonRun = 1 << 5;

    /// Seconds and movement beyond which a press was a camera drag and not a click.
    static constexpr float kClickSeconds = 0.6f;
    static constexpr float kRightClickMovement = 10.0f;
    static constexpr float kLeftClickMovement = 5.0f;
    static constexpr const char* kFillTextureFile = "interface\\Common\\Block-Fill";

    explicit CGameControl(InterfaceManager* manager);
    ~CGameControl() override;

    /// Null while there is none.
    static CGameControl* GetInstance();

    void Update(float seconds) override;
    void RegisterFunctions() override;
    void OnLoadWorldUi() override;
    void OnLeaveWorld() override;

    /// A window message that the world interface did not take; true when it was handled here.
    virtual bool OnKeyMessage(platform::MessageId message, std::uintptr_t first, std::intptr_t second);
    virtual void OnKeyDown(std::uint32_t key, std::intptr_t details);
    virtual void OnKeyUp(std::uint32_t key, std::intptr_t details);
    /// Every held key goes up, with the modifiers of its down-state; a lost focus also skips the next button-down.
    virtual void ReleaseAllKeys(bool lostFocus);
    virtual void OnMouseDown(CUiFrame* frame, int button, int ignored);
    virtual void OnMouseUp(CUiFrame* frame, int button, int ignored);
    virtual void OnMouseWheel(CUiFrame* frame, int delta, int ignored);
    virtual void OnClick(CUiFrame* frame, int button, int ignored);
    virtual void OnDoubleClick(CUiFrame* /*frame*/, int /*button*/, int /*ignored*/) {}
    virtual void OnMouseMove(CUiFrame* /*frame*/, int /*ignored*/, int /*ignored2*/) {}
    virtual void OnMouseEnter(CUiFrame* frame, int ignored, int ignored2);
    virtual void OnMouseLeave(CUiFrame* frame, int ignored, int ignored2);
    virtual void OnDragBegin(CUiFrame* /*frame*/, int /*ignored*/, int /*ignored2*/) {}
    virtual void OnDragStop(CUiFrame* /*frame*/, int /*ignored*/, int /*ignored2*/) {}
    /// Drops what the cursor holds on the world.
    virtual void OnReceiveDrag(CUiFrame* frame, int ignored, int ignored2);
    virtual float GetLookDeltaX() const { return m_lookDeltaX; }
    virtual float GetLookDeltaY() const { return m_lookDeltaY; }
    virtual float GetMouseDownTime() const { return m_downTime; }
    /// Asks the scripts to confirm deleting the item, or warns that it is locked.
    virtual void ConfirmDeleteItem(ItemFieldStruct* item);
    virtual bool IsMouseInside() const { return (m_flags & kMouseInside) != 0; }
    virtual CUiTexture* GetFillTexture() const;

    // ---- the duel ----------------------------------------------------------------------------------------------
    /// The steps of a duel; a step that succeeds becomes the duel state, but a decline, a cancellation and the end
    /// leave the state at none.
    enum DuelStep : std::int32_t {
        kDuelNone = 0,      ///< also the time-out of an unanswered challenge
        kDuelInvite = 1,    ///< challenge the sprite with the given id
        kDuelRequested = 2, ///< a challenge came from the given id
        kDuelDeclined = 3,  ///< the challenged player said no
        kDuelAccept = 4,    ///< the player accepts the challenge
        kDuelCancel = 5,    ///< given up, by either side
        kDuelReady = 6,     ///< both agreed; the area is known
        kDuelFighting = 7,
        kDuelEnded = 8,
    };
    /// Seconds that a challenge waits for its answer, the farthest a challenge reaches, and how many levels the
    /// player may be above the challenged player.
    static constexpr float kDuelAnswerSeconds = 30.0f;
    static constexpr float kDuelReach = 200.0f;
    static constexpr std::int32_t kDuelLevelGap = 10;
    /// The least time between two warnings that the player is outside the duel area.
    static constexpr float kDuelWarningSeconds = 1.0f;

    /// Takes the duel one step; a step that the state or the sprites refuse shows why and changes nothing.
    void HandleDuel(std::int32_t step, std::int32_t objectId);
    void SetDuelArea(float x, float y, float z, float range);
    DuelInfo GetDuelInfo() const;

    // ---- rides, the stuck report and two prompts -----------------------------------------------------------------
    /// The farthest that a passenger may stand from the mount's rider.
    static constexpr float kRideReach = 50.0f;
    /// What a ride answer tells the inviter.
    static constexpr std::int32_t kRideDeclined = 1;
    static constexpr std::int32_t kRideBusy = 2;

    /// Asks the unit to ride as a passenger on the player's mount; a check that fails shows why.
    void InviteRideMount(CRoleSprite* target);
    /// Keeps the invitation and asks the scripts, or answers busy while one is pending.
    void OnRideInvite(const char* inviterName, std::int32_t inviterGItemID);
    /// Accepting attaches the player to the inviter's mount; in every case the invitation is forgotten.
    void AnswerRideInvite(bool accept);
    /// The player leaves the mount that it rides as a passenger.
    void LeaveRideMount();
    void ClearRideInvite();
    const std::string& GetRideInviterName() const { return m_rideInviterName; }
    std::int32_t GetRideInviterId() const { return m_rideInviterId; }
    /// Reports the player stuck at its position, unless dead, in a battleground or already waiting for the answer.
    void SendWedgePointReport();
    void CancelWedgePointReport();
    bool IsWedgeReportPending() const { return m_wedgeReportPending; }
    /// The server closes its dialog: the stuck report is answered, and "FORCE_DIALOG_HIDE".
    void ForceDialogHide();
    /// A chat line with the raid member's roll, (|value| mod 100) + 1; nothing for a failed roll.
    void ShowRollPoint(std::int32_t GItemID, std::int32_t failed, std::int32_t value);

    /// A body-bag item (source 0) or an equipped one (source 1); null for any other source.
    ItemFieldStruct* GetReferencedItem(std::int32_t position, std::int32_t source) const;

    std::uint8_t GetInputFlags() const { return m_flags; }
    /// Held keys and the modifiers that their down-state carried.
    const std::map<std::uint32_t, std::uint32_t>& GetPressedKeys() const { return m_pressedKeys; }

private:
    void InstallHooks(CUiFrame& root);
    void StopLooking();
    void OnRightClick(float seconds, float moved);
    void OnLeftClick(float seconds, float moved);
    /// The answer time-out and the area warning of the duel, every frame in the world.
    void UpdateDuel(float seconds);

    std::uint8_t m_flags = 0;
    float m_lookDeltaX = 0.0f;
    float m_lookDeltaY = 0.0f;
    float m_downTime = 0.0f;
    /// The frame's pointer movement came before the press that started the look, on the way to where it pressed.
    bool m_lookJustBegun = false;
    std::map<std::uint32_t, std::uint32_t> m_pressedKeys;
    UiWeak<CUiTexture> m_fillTexture;
    DuelInfo m_duel;
    /// Time spent fighting since the last area warning.
    float m_duelWarningClock = 0.0f;
    std::string m_rideInviterName;
    std::int32_t m_rideInviterId = 0; ///< 0 while no invitation waits
    bool m_wedgeReportPending = false;
};

/// Registers the scripts' game commands: player values, movement, targeting, camera and settings.
void RegisterGameCommands(lua_State* lua);
