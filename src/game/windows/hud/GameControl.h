#pragma once

#include "game/interface/InterfaceBase.h"
#include "ui/widgets/Layout.h"

#include <cstdint>
#include <map>

class CUiFrame;
class CUiTexture;
struct ItemFieldStruct;

namespace platform {
enum class MessageId : std::uint32_t;
} // namespace platform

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

    std::uint8_t m_flags = 0;
    float m_lookDeltaX = 0.0f;
    float m_lookDeltaY = 0.0f;
    float m_downTime = 0.0f;
    /// The frame's pointer movement came before the press that started the look, on the way to where it pressed.
    bool m_lookJustBegun = false;
    std::map<std::uint32_t, std::uint32_t> m_pressedKeys;
    UiWeak<CUiTexture> m_fillTexture;
};

/// Registers the scripts' game commands: player values, movement, targeting, camera and settings.
void RegisterGameCommands(lua_State* lua);
