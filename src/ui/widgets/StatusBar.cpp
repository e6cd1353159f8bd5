#include "ui/widgets/StatusBar.h"

CUiStatusBar::CUiStatusBar(std::string_view name, CUiLayout* parent, CUi* ui)
    : CUiFrame(name, parent, ui, UiKind::StatusBar)
{}

CUiStatusBar::~CUiStatusBar()
{
    BeginDestruction();
}

void CUiStatusBar::SetScrollParent(CUiLayout* scrollParent)
{
    if (m_barTexture)
        m_barTexture->SetScrollParent(scrollParent);
    CUiFrame::SetScrollParent(scrollParent);
}

std::size_t CUiStatusBar::GetMemorySize() const
{
    return CUiFrame::GetMemorySize() + sizeof(CUiStatusBar) - sizeof(CUiFrame) +
           (m_barTexture ? m_barTexture->GetMemorySize() : 0);
}

void CUiStatusBar::OnUpdate(float seconds)
{
    const UiWeak<CUiFrame> self(this);
    CUiFrame::OnUpdate(seconds);
    if (self && m_barTexture)
        m_barTexture->Update(seconds);
}

void CUiStatusBar::OnRender(float alpha)
{
    // A bar that is all but transparent is not drawn at all.
    constexpr float kHiddenAlpha = 0.05f;
    if (!m_barTexture || m_barColor.alpha <= kHiddenAlpha)
        return;
    const float range = m_maximum - m_minimum;
    const float fill = range > 0.0f ? (m_value - m_minimum) / range : 0.0f;
    m_barTexture->SetColor(m_barColor.red, m_barColor.green, m_barColor.blue);
    m_barTexture->SetAlpha(m_barColor.alpha);
    m_barTexture->DrawFraction(alpha, fill, 1.0f);
}

void CUiStatusBar::SetMaxValue(float value)
{
    if (value == m_maximum)
        return;
    m_maximum = value;
    SetValueInternal(m_value);
}

void CUiStatusBar::SetMinValue(float value)
{
    if (value == m_minimum)
        return;
    m_minimum = value;
    SetValueInternal(m_value);
}

void CUiStatusBar::SetValueInternal(float value)
{
    if (value < m_minimum)
        value = m_minimum;
    if (value > m_maximum)
        value = m_maximum;
    if (value == m_value)
        return;
    m_value = value;
    OnValueChanged(value);
}

void CUiStatusBar::SetBarTexture(CUiTexture* texture)
{
    m_barTexture.Reset(texture);
    AttachBarTexture();
}

void CUiStatusBar::SetReverse(bool reverse)
{
    if (reverse == m_reverse)
        return;
    m_reverse = reverse;
    AttachBarTexture();
}

void CUiStatusBar::AttachBarTexture()
{
    if (!m_barTexture)
        return;
    m_barTexture->SetReverse(m_reverse);
    m_barTexture->SetBaseSize(0.0f, 0.0f);
    m_barTexture->ClearAllAnchors();
    m_barTexture->SetAnchor({this, 0.0f, 0.0f, UiPoint::None, UiPoint::None});
}
