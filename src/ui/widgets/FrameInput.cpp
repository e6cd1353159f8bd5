#include "ui/widgets/Frame.h"

#include "engine/core/Numeric.h"
#include "ui/widgets/Ui.h"

#include <cmath>

namespace {

/// How far the mouse goes with a button down before the press becomes a drag.
constexpr float kDragDistance = 4.0f;

constexpr UiMouseButton kButtons[] = {UiMouseButton::Left, UiMouseButton::Right, UiMouseButton::Middle,
                                      UiMouseButton::Extra};

} // namespace

bool CUiFrame::OnMouseInput(const UiInputState& input)
{
    CUi* const ui = GetUi();
    if (!m_enabled || !IsVisible() || !ui)
        return false;
    const UiWeak<CUiFrame> self(this);
    const auto x = static_cast<float>(input.position.x);
    const auto y = static_cast<float>(input.position.y);
    if (input.movement.x != 0.0f || input.movement.y != 0.0f)
        OnMouseMove(x, y);
    if (self && input.wheel != 0.0f)
        OnMouseWheel(x, y, FloatToInt(input.wheel));
    for (UiMouseButton button : kButtons) {
        if (!self)
            break;
        const UiKeyState& state = input.Button(button);
        if (state.wentDown) {
            if (!ui->GetCapture())
                ui->SetCapture(this, button);
            ui->RecordPress(button, this);
            if (self)
                OnMouseDown(x, y, button);
        }
        if (self && state.wentUp) {
            if (ui->GetDragFrame() == this) {
                ui->DropOnFrameAt({x, y});
                if (self)
                    OnDragStop();
            }
            if (self && ui->GetPressedFrame(button) == this && IsPointInside(x, y) &&
                (m_clickMask & UiButtonBit(button)) != 0)
                OnClick(x, y, button);
            if (ui->GetCapture() && ui->GetCaptureButton() == button)
                ui->SetCapture(nullptr);
        }
    }
    return true;
}

void CUiFrame::OnMouseMove(float x, float y)
{
    CUi* const ui = GetUi();
    if (ui && !ui->GetDragFrame() && ui->GetCapture() == this &&
        (m_dragMask & UiButtonBit(ui->GetCaptureButton())) != 0 && ui->GetPressedFrame(ui->GetCaptureButton())) {
        const CSkVector2 press = ui->GetPressPosition();
        if (std::fabs(x - press.x) > kDragDistance || std::fabs(y - press.y) > kDragDistance) {
            ui->SetDragFrame(this);
            const UiWeak<CUiFrame> self(this);
            OnDragStart();
            if (!self)
                return;
        }
    }
    RunHook(UiHook::MouseMove);
}

bool CUiFrame::OnKeyboardMessage(platform::MessageId message, std::uintptr_t code, std::intptr_t details)
{
    using platform::MessageId;
    const auto key = static_cast<std::uint32_t>(code);
    switch (message) {
    case MessageId::KeyDown:
    case MessageId::SystemKeyDown: OnKeyDown(key, details); break;
    case MessageId::KeyUp:
    case MessageId::SystemKeyUp: OnKeyUp(key, details); break;
    case MessageId::Char: {
        const UiWeak<CUiFrame> self(this);
        OnChar(key, details);
        if (!self)
            break;
        switch (key) {
        case 9: OnTabPressed(); break;
        case 13: OnEnterPressed(); break;
        case 27: OnEscapePressed(); break;
        case 32: OnSpacePressed(); break;
        default: break;
        }
        break;
    }
    default: break;
    }
    return true;
}

void CUiFrame::SetKeyboardEnable(bool enabled)
{
    m_keyboardEnabled = enabled;
    if (!enabled)
        ClearFocus();
}

void CUiFrame::SetMouseEnable(bool enabled)
{
    m_mouseEnabled = enabled;
    if (CUi* ui = GetUi(); !enabled && ui && ui->GetCapture() == this)
        ui->SetCapture(nullptr);
}

void CUiFrame::SetFocus()
{
    if (CUi* ui = GetUi())
        ui->SetKeyboardFocus(this);
}

void CUiFrame::ClearFocus()
{
    if (CUi* ui = GetUi(); ui && ui->GetKeyboardFocus() == this)
        ui->SetKeyboardFocus(nullptr);
}

bool CUiFrame::HasFocus() const
{
    const CUi* ui = GetUi();
    return ui && ui->GetKeyboardFocus() == this;
}

bool CUiFrame::IsPointInside(float x, float y) const
{
    const SkRect rect = GetRect(true);
    const float scale = GetRealScale();
    return rect.left + scale * m_hitInsets.left <= x && x <= rect.right - scale * m_hitInsets.right &&
           rect.top + scale * m_hitInsets.top <= y && y <= rect.bottom - scale * m_hitInsets.bottom;
}

CUiFrame* CUiFrame::GetFrameAt(float x, float y, const CUiFrame* excluded)
{
    if (!IsVisible())
        return nullptr;
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child) {
        if (CUiFrame* found = (*child)->GetFrameAt(x, y, excluded))
            return found;
    }
    return m_mouseEnabled && this != excluded && IsPointInside(x, y) ? this : nullptr;
}

CUiFrame* CUiFrame::GetKeyboardTarget(const CUiFrame* excluded)
{
    if (!IsVisible() || !m_enabled)
        return nullptr;
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child) {
        if (CUiFrame* found = (*child)->GetKeyboardTarget(excluded))
            return found;
    }
    return m_keyboardEnabled && GetKind() != UiKind::EditBox && this != excluded ? this : nullptr;
}

CUiFrame* CUiFrame::GetPressedFrame(UiMouseButton button) const
{
    const CUi* ui = GetUi();
    return ui ? ui->GetPressedFrame(button) : nullptr;
}

void CUiFrame::ReleaseInput(std::uint32_t what)
{
    CUi* const ui = GetUi();
    if (!ui)
        return;
    const UiWeak<CUiFrame> self(this);
    if ((what & kReleaseFocus) != 0 && ui->GetKeyboardFocus() == this)
        ui->SetKeyboardFocus(nullptr);
    if ((what & kReleaseCapture) != 0 && ui->GetCapture() == this)
        ui->SetCapture(nullptr);
    if (self && ui->GetDragFrame() == this)
        OnDragStop();
    if (!self)
        return;
    for (const UiWeak<CUiFrame>& child : CopyChildren()) {
        if (child)
            child->ReleaseInput(what);
    }
}

void CUiFrame::Locked()
{
    if (CUi* ui = GetUi())
        ui->LockFrame(this);
}

void CUiFrame::Unlocked()
{
    if (CUi* ui = GetUi())
        ui->UnlockFrame(this);
}
