#include "ui/widgets/Ui.h"

#include "engine/core/Numeric.h"
#include "platform/os/Clock.h"
#include "platform/window/Window.h"

#include <algorithm>
#include <utility>

namespace {

/// Two presses on one frame within this time are a double click.
constexpr std::uint32_t kDoubleClickMs = 300;

constexpr UiMouseButton kButtons[] = {UiMouseButton::Left, UiMouseButton::Right, UiMouseButton::Middle,
                                      UiMouseButton::Extra};

constexpr std::uint32_t kBackspace = 8;

} // namespace

CUiFrame* CUi::GetInputRoot() const
{
    return m_lockedFrames.empty() ? m_root.Get() : m_lockedFrames.back();
}

void CUi::Update(float seconds, const UiInputSnapshot& snapshot)
{
    m_elapsedTime = seconds;
    m_mouseTarget = nullptr;
    const CSkVector2 position{static_cast<float>(snapshot.position.x), static_cast<float>(snapshot.position.y)};
    m_mouseDelta = m_scale > 0.0f ? (position - m_mousePosition) / m_scale : CSkVector2();
    m_mousePosition = position;
    m_input.Update(seconds, snapshot);

    CUiFrame* const root = GetInputRoot();
    m_inputIdle = false;
    const UiWeak<CUiFrame> hit = root ? root->GetFrameAt(position.x, position.y) : nullptr;
    DispatchMouse(hit);
    FinishPresses();
    m_inputIdle = true;
    SetMouseOver(hit);
    if (m_root)
        m_root->Update(seconds);
}

void CUi::DispatchMouse(CUiFrame* hit)
{
    if (CUiFrame* capture = m_capture) {
        m_mouseTarget = capture;
        if (!capture->OnMouseInput(m_input) && m_capture) {
            m_capture = nullptr;
            m_captureButton = UiMouseButton::Left;
            m_pressPosition = m_mousePosition;
        }
    } else if (hit) {
        const UiWeak<CUiFrame> weak(hit);
        if (hit->OnMouseInput(m_input))
            m_mouseTarget = weak.Get();
    }
}

void CUi::FinishPresses()
{
    for (UiMouseButton button : kButtons) {
        const auto index = static_cast<std::size_t>(button);
        if (!m_input.Button(button).wentUp || !m_presses[index].frame)
            continue;
        if (CUiFrame* frame = m_presses[index].frame; frame->IsEnable())
            frame->OnMouseUp(m_mousePosition.x, m_mousePosition.y, button);
        m_previousPresses[index] = m_presses[index];
        m_presses[index] = Press{nullptr, platform::TickMs()};
    }
}

void CUi::SetMouseOver(CUiFrame* frame)
{
    if (frame == m_mouseOver)
        return;
    const UiWeak<CUiFrame> entered(frame);
    if (CUiFrame* left = m_mouseOver)
        left->OnLeave(m_mousePosition.x, m_mousePosition.y);
    m_mouseOver = entered;
    if (CUiFrame* now = entered)
        now->OnEnter(m_mousePosition.x, m_mousePosition.y);
}

void CUi::SetCapture(CUiFrame* frame, UiMouseButton button)
{
    if (frame == m_capture)
        return;
    m_captureButton = button;
    m_pressPosition = m_mousePosition;
    m_capture = frame;
    if (frame)
        frame->ResetFrameOrder();
}

void CUi::RecordPress(UiMouseButton button, CUiFrame* frame)
{
    const auto index = static_cast<std::size_t>(button);
    if (index >= kUiMouseButtonCount)
        return;
    const std::uint32_t now = platform::TickMs();
    const UiWeak<CUiFrame> weak(frame);
    const Press& previous = m_previousPresses[index];
    if (frame && frame == previous.frame && now - previous.tickMs < kDoubleClickMs &&
        (frame->GetClicksMask() & UiButtonBit(button)) != 0) {
        const auto& mouse = m_input.position;
        frame->OnDoubleClick(static_cast<float>(mouse.x), static_cast<float>(mouse.y), button);
    }
    m_previousPresses[index] = m_presses[index];
    m_presses[index] = Press{weak, now};
}

CUiFrame* CUi::GetPressedFrame(UiMouseButton button) const
{
    const auto index = static_cast<std::size_t>(button);
    return index < kUiMouseButtonCount ? m_presses[index].frame.Get() : nullptr;
}

void CUi::DropOnFrameAt(CSkVector2 position)
{
    CUiFrame* const root = GetInputRoot();
    CUiFrame* const frame = root ? root->GetFrameAt(position.x, position.y) : nullptr;
    if (frame && frame->IsEnable())
        frame->OnReceiveDrag();
}

void CUi::LockFrame(CUiFrame* frame)
{
    if (!frame)
        return;
    std::erase(m_lockedFrames, frame);
    m_lockedFrames.push_back(frame);
}

void CUi::UnlockFrame(const CUiFrame* frame)
{
    std::erase(m_lockedFrames, frame);
}

// The keyboard

CUiFrame* CUi::ChooseKeyTarget() const
{
    if (!m_lockedFrames.empty())
        return m_lockedFrames.back()->GetKeyboardTarget();
    if (CUiFrame* focus = m_focus; focus && focus->CanReceiveKeyboard())
        return focus;
    return m_root ? m_root->GetKeyboardTarget() : nullptr;
}

bool CUi::HandleMessage(platform::MessageId message, std::uintptr_t first, std::intptr_t second)
{
    using platform::MessageId;
    switch (message) {
    case MessageId::InputLanguageChange: return true;
    case MessageId::KeyDown:
    case MessageId::SystemKeyDown: {
        m_inputIdle = false;
        m_keyDownTarget = ChooseKeyTarget();
        bool consumed = false;
        if (CUiFrame* target = m_keyDownTarget) {
            target->OnKeyboardMessage(message, first, second);
            consumed = true;
        }
        m_inputIdle = true;
        return consumed;
    }
    case MessageId::KeyUp:
    case MessageId::SystemKeyUp: return HandleKeyUp(message, first, second);
    case MessageId::Char: {
        const char16_t character = static_cast<char16_t>(first);
        return SendChars(std::u16string_view(&character, 1));
    }
    case MessageId::StartComposition: StartComposition(); return false;
    case MessageId::EndComposition: EraseComposition(); return false;
    case MessageId::Composition: return HandleComposition(second);
    default: return false;
    }
}

bool CUi::HandleKeyUp(platform::MessageId message, std::uintptr_t key, std::intptr_t details)
{
    CUiFrame* const target = m_keyDownTarget;
    if (target && target->IsVisible(false)) {
        m_inputIdle = false;
        target->OnKeyboardMessage(message, key, details);
        m_inputIdle = true;
        return true;
    }
    m_keyDownTarget = nullptr;
    return false;
}

bool CUi::SendChars(std::u16string_view characters)
{
    if (!m_root)
        return false;
    CUiFrame* target = nullptr;
    if (!m_lockedFrames.empty()) {
        target = m_lockedFrames.back()->GetKeyboardTarget();
    } else if (CUiFrame* focus = m_focus; focus && focus->CanReceiveKeyboard()) {
        // Characters whose key went to someone else are not the focus's to have.
        if (focus != m_keyDownTarget)
            return true;
        target = focus;
    } else {
        target = m_root->GetKeyboardTarget();
    }
    if (!target)
        return false;
    const UiWeak<CUiFrame> weak(target);
    m_inputIdle = false;
    for (const char16_t character : characters) {
        if (!weak)
            break;
        weak->OnKeyboardMessage(platform::MessageId::Char, character, 0);
    }
    m_inputIdle = true;
    return true;
}

void CUi::EraseComposition()
{
    const std::size_t count = std::exchange(m_compositionLength, 0);
    const UiWeak<CUiFrame> focus = m_focus;
    for (std::size_t i = 0; i < count && focus; ++i)
        focus->OnKeyboardMessage(platform::MessageId::Char, kBackspace, 0);
}

void CUi::StartComposition()
{
    if (m_window && m_focus && m_root) {
        const platform::Size client = m_window->ClientSize();
        const CSkVector2 rootSize = m_root->GetRealSize();
        const float scaleX = rootSize.x > 0.0f ? static_cast<float>(client.width) / rootSize.x : 1.0f;
        const float scaleY = rootSize.y > 0.0f ? static_cast<float>(client.height) / rootSize.y : 1.0f;
        m_window->SetCompositionPosition({FloatToInt(m_imeCaret.x * scaleX), FloatToInt(m_imeCaret.y * scaleY)});
    }
    m_compositionLength = 0;
}

bool CUi::HandleComposition(std::intptr_t flags)
{
    if (!m_window)
        return false;
    const std::u16string text = m_window->CompositionText();
    if ((flags & platform::kCompositionHasResult) != 0) {
        EraseComposition();
        m_compositionLength = 0;
        return !text.empty() && SendChars(text);
    }
    if (m_korean && (flags & platform::kCompositionHasText) != 0) {
        EraseComposition();
        m_compositionLength = text.size();
        return !text.empty() && SendChars(text);
    }
    return false;
}

void CUi::SetKeyboardFocus(CUiFrame* frame)
{
    if (frame == m_focus)
        return;
    EraseComposition();
    const UiWeak<CUiFrame> next(frame);
    if (CUiFrame* previous = m_focus) {
        m_focus = nullptr;
        previous->OnEditFocusLost();
    }
    m_focus = next;
    if (CUiFrame* focus = m_focus)
        focus->OnEditFocusGained();
    UpdateCompositionMode();
}

void CUi::SetKorean(bool korean)
{
    m_korean = korean;
    UpdateCompositionMode();
}

void CUi::UpdateCompositionMode()
{
    if (!m_window)
        return;
    // Korean syllables are shown in the edit box itself while they are being put together.
    const CUiFrame* focus = m_focus;
    if (!focus || focus->GetKind() != UiKind::EditBox)
        m_window->SetCompositionMode(platform::CompositionMode::Off);
    else
        m_window->SetCompositionMode(m_korean ? platform::CompositionMode::Inline
                                              : platform::CompositionMode::Floating);
}
