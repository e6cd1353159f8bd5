#include "ui/widgets/Button.h"

#include "platform/text/Unicode.h"
#include "ui/widgets/Ui.h"

#include <algorithm>

CUiButton::CUiButton(std::string_view name, CUiLayout* parent, CUi* ui, UiKind kind) : CUiFrame(name, parent, ui, kind)
{
    m_textAnchor.relativeTo = this;
    CUiFrame::SetMouseEnable(true);
}

CUiButton::~CUiButton()
{
    BeginDestruction();
}

template <class Function>
void CUiButton::ForEachText(Function function) const
{
    for (CUiFontString* text : {m_normalText.Get(), m_disabledText.Get(), m_highlightText.Get()}) {
        if (text)
            function(*text);
    }
}

void CUiButton::SetScrollParent(CUiLayout* scrollParent)
{
    for (CUiLayout* part : {static_cast<CUiLayout*>(m_normalTexture.Get()), static_cast<CUiLayout*>(m_pushedTexture),
                            static_cast<CUiLayout*>(m_disabledTexture), static_cast<CUiLayout*>(m_highlightTexture)}) {
        if (part)
            part->SetScrollParent(scrollParent);
    }
    ForEachText([scrollParent](CUiFontString& text) { text.SetScrollParent(scrollParent); });
    CUiFrame::SetScrollParent(scrollParent);
}

std::size_t CUiButton::GetMemorySize() const
{
    std::size_t size = CUiFrame::GetMemorySize() + sizeof(CUiButton) - sizeof(CUiFrame);
    for (const CUiTexture* texture :
         {m_normalTexture.Get(), m_pushedTexture.Get(), m_disabledTexture.Get(), m_highlightTexture.Get()}) {
        if (texture)
            size += texture->GetMemorySize();
    }
    ForEachText([&size](const CUiFontString& text) { size += text.GetMemorySize(); });
    return size;
}

void CUiButton::SetMouseEnable(bool)
{
    CUiFrame::SetMouseEnable(true);
}

void CUiButton::OnUpdate(float seconds)
{
    for (CUiTexture* texture :
         {m_normalTexture.Get(), m_pushedTexture.Get(), m_disabledTexture.Get(), m_highlightTexture.Get()}) {
        if (texture)
            texture->Update(seconds);
    }
    CUiFrame::OnUpdate(seconds);
}

bool CUiButton::IsPushed() const
{
    const CUi* ui = GetUi();
    return m_pushedLocked || (ui && (ui->GetPressedFrame(UiMouseButton::Left) == this ||
                                     ui->GetPressedFrame(UiMouseButton::Right) == this));
}

bool CUiButton::IsHighlighted() const
{
    const CUi* ui = GetUi();
    return m_highlightLocked || (ui && ui->GetMouseOverFrame() == this);
}

void CUiButton::OnRender(float alpha)
{
    const auto draw = [alpha](CUiTexture* texture) {
        if (texture)
            texture->Render(alpha);
    };
    const auto write = [alpha](CUiFontString* text, CSkVector2 offset) {
        if (!text)
            return;
        const CSkVector2 position = text->GetScreenPos() + offset;
        text->Draw(alpha, position.x, position.y);
    };

    if (!IsEnable()) {
        draw(m_disabledTexture);
        write(m_disabledText ? m_disabledText.Get() : m_normalText.Get(), {});
        return;
    }
    const bool pushed = IsPushed();
    const bool highlighted = IsHighlighted();
    draw(pushed && m_pushedTexture ? m_pushedTexture.Get() : m_normalTexture.Get());
    if (highlighted)
        draw(m_highlightTexture);
    if (pushed)
        write(m_highlightText ? m_highlightText.Get() : m_normalText.Get(), m_pushedTextOffset);
    else if (highlighted)
        write(m_highlightText ? m_highlightText.Get() : m_normalText.Get(), {});
    else
        write(m_normalText, {});
}

void CUiButton::SetTextW(const char16_t* text)
{
    if (!text)
        return;
    ForEachText([text](CUiFontString& state) { state.SetTextW(text); });
}

void CUiButton::SetText(std::string_view text)
{
    const std::u16string wide = platform::Utf8ToUtf16(text);
    SetTextW(wide.c_str());
}

float CUiButton::GetTextWidth() const
{
    float width = 0.0f;
    ForEachText([&width](const CUiFontString& text) { width = std::max(width, text.GetWidth()); });
    return width;
}

float CUiButton::GetTextHeight() const
{
    float height = 0.0f;
    ForEachText([&height](const CUiFontString& text) { height = std::max(height, text.GetHeight()); });
    return height;
}

void CUiButton::SetTextAnchor(const UiAnchor& anchor)
{
    m_textAnchor = anchor;
    ForEachText([&anchor](CUiFontString& text) {
        text.ClearAllAnchors();
        text.SetAnchor(anchor);
    });
}

void CUiButton::SetTextColor(float red, float green, float blue)
{
    ForEachText([=](CUiFontString& text) { text.SetColor(red, green, blue); });
}

// Check button

CUiCheckButton::CUiCheckButton(std::string_view name, CUiLayout* parent, CUi* ui, UiKind kind)
    : CUiButton(name, parent, ui, kind)
{}

CUiCheckButton::~CUiCheckButton()
{
    BeginDestruction();
    m_checkedTexture.Reset();
    m_disabledCheckedTexture.Reset();
}

void CUiCheckButton::SetScrollParent(CUiLayout* scrollParent)
{
    for (CUiTexture* texture : {m_checkedTexture.Get(), m_disabledCheckedTexture.Get()}) {
        if (texture)
            texture->SetScrollParent(scrollParent);
    }
    CUiButton::SetScrollParent(scrollParent);
}

std::size_t CUiCheckButton::GetMemorySize() const
{
    std::size_t size = CUiButton::GetMemorySize() + sizeof(CUiCheckButton) - sizeof(CUiButton);
    for (const CUiTexture* texture : {m_checkedTexture.Get(), m_disabledCheckedTexture.Get()}) {
        if (texture)
            size += texture->GetMemorySize();
    }
    return size;
}

void CUiCheckButton::OnUpdate(float seconds)
{
    for (CUiTexture* texture : {m_checkedTexture.Get(), m_disabledCheckedTexture.Get()}) {
        if (texture)
            texture->Update(seconds);
    }
    CUiButton::OnUpdate(seconds);
}

void CUiCheckButton::OnRender(float alpha)
{
    CUiButton::OnRender(alpha);
    if (!m_checked)
        return;
    if (CUiTexture* texture = IsEnable() ? m_checkedTexture.Get() : m_disabledCheckedTexture.Get())
        texture->Render(alpha);
}

void CUiCheckButton::ToggleOnClick()
{
    SetChecked(!m_checked);
}

void CUiCheckButton::OnClick(float x, float y, UiMouseButton button)
{
    if (m_autoChecked)
        ToggleOnClick();
    CUiFrame::OnClick(x, y, button);
}

// Radio button

CUiRadioButton::CUiRadioButton(std::string_view name, CUiLayout* parent, CUi* ui)
    : CUiCheckButton(name, parent, ui, UiKind::RadioButton)
{}

CUiRadioButton::~CUiRadioButton()
{
    BeginDestruction();
}

std::size_t CUiRadioButton::GetMemorySize() const
{
    return CUiCheckButton::GetMemorySize() + sizeof(CUiRadioButton) - sizeof(CUiCheckButton);
}

void CUiRadioButton::ToggleOnClick()
{
    SetChecked(true);
}

void CUiRadioButton::SetChecked(bool checked)
{
    if (checked && IsChecked())
        return;
    if (CUiFrame* parent = checked ? CUiFrame::From(GetParent()) : nullptr) {
        for (CUiFrame* sibling : parent->GetChildren()) {
            if (sibling->GetKind() == UiKind::RadioButton) {
                auto* radio = static_cast<CUiRadioButton*>(sibling);
                if (radio->m_groupId == m_groupId)
                    radio->m_checked = false;
            }
        }
    }
    m_checked = checked;
}
