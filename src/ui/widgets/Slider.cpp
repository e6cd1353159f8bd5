#include "ui/widgets/Slider.h"

#include <cmath>

CUiSlider::CUiSlider(std::string_view name, CUiLayout* parent, CUi* ui) : CUiFrame(name, parent, ui, UiKind::Slider)
{
    CUiFrame::SetMouseEnable(true);
}

CUiSlider::~CUiSlider()
{
    BeginDestruction();
}

std::size_t CUiSlider::GetMemorySize() const
{
    return CUiFrame::GetMemorySize() + sizeof(CUiSlider) - sizeof(CUiFrame) + (m_thumb ? m_thumb->GetMemorySize() : 0);
}

void CUiSlider::SetMouseEnable(bool)
{
    CUiFrame::SetMouseEnable(true);
}

void CUiSlider::OnUpdate(float seconds)
{
    if (m_thumb)
        m_thumb->Update(seconds);
}

float CUiSlider::Rounded(float value) const
{
    if (m_stepMode != UiStepMode::Int)
        return value;
    // A half rounds down.
    const float whole = std::floor(value);
    return value > whole + 0.5f ? whole + 1.0f : whole;
}

void CUiSlider::SetMaxValue(float value)
{
    value = Rounded(value);
    if (value == m_maximum)
        return;
    m_maximum = value;
    const UiWeak<CUiFrame> self(this);
    SetValueInternal(m_value, false);
    if (self)
        OnScrollRangeChanged(m_minimum, m_maximum);
}

void CUiSlider::SetMinValue(float value)
{
    value = Rounded(value);
    if (value == m_minimum)
        return;
    m_minimum = value;
    const UiWeak<CUiFrame> self(this);
    SetValueInternal(m_value, false);
    if (self)
        OnScrollRangeChanged(m_minimum, m_maximum);
}

void CUiSlider::SetValueInternal(float value, bool force)
{
    value = Rounded(value);
    if (value < m_minimum)
        value = m_minimum;
    if (value > m_maximum)
        value = m_maximum;
    if (!force && value == m_value)
        return;
    m_value = value;
    OnValueChanged(value);
}

bool CUiSlider::GetThumbRect(SkRect& rectangle) const
{
    if (!m_thumb || m_maximum == m_minimum)
        return false;
    const CSkVector2 size = GetRealSize();
    const CSkVector2 thumb = m_thumb->GetRealSize();
    const float range = m_maximum - m_minimum;
    float left = 0.0f;
    float top = 0.0f;
    if (m_orientation == UiOrientation::Vertical) {
        left = (size.x - thumb.x) / 2.0f;
        top = (m_value - m_minimum) * (size.y - thumb.y) / range;
    } else {
        left = (m_value - m_minimum) * (size.x - thumb.x) / range;
        top = (size.y - thumb.y) / 2.0f;
    }
    rectangle = {left, top, left + thumb.x, top + thumb.y};
    return true;
}

float CUiSlider::ValueFromPoint(float x, float y) const
{
    if (!m_thumb)
        return m_minimum;
    const CSkVector2 origin = GetScreenPos();
    const CSkVector2 size = GetRealSize();
    const CSkVector2 thumb = m_thumb->GetRealSize();
    switch (m_orientation) {
    case UiOrientation::Vertical:
        return size.y == thumb.y ? m_minimum
                                 : m_minimum + (m_maximum - m_minimum) * (y - origin.y) / (size.y - thumb.y);
    case UiOrientation::Horizontal:
        return size.x == thumb.x ? m_minimum
                                 : m_minimum + (m_maximum - m_minimum) * (x - origin.x) / (size.x - thumb.x);
    }
    return m_minimum;
}

void CUiSlider::OnRender(float alpha)
{
    SkRect rectangle;
    if (!GetThumbRect(rectangle))
        return;
    const CSkVector2 origin = GetScreenPos();
    m_thumb->DrawAt(alpha, origin.x + rectangle.left, origin.y + rectangle.top);
}

void CUiSlider::OnMouseDown(float x, float y, UiMouseButton button)
{
    const UiWeak<CUiFrame> self(this);
    SkRect thumb;
    if (button == UiMouseButton::Left && GetThumbRect(thumb)) {
        const CSkVector2 origin = GetScreenPos();
        const float px = x - origin.x;
        const float py = y - origin.y;
        const bool onThumb = m_orientation == UiOrientation::Vertical ? py >= thumb.top && py <= thumb.bottom
                                                                      : px >= thumb.left && px <= thumb.right;
        if (onThumb) {
            m_dragging = true;
            m_dragOffset = {thumb.left - px, thumb.top - py};
        } else {
            SetValueInternal(ValueFromPoint(x, y), false);
        }
    }
    if (self)
        CUiFrame::OnMouseDown(x, y, button);
}

void CUiSlider::OnMouseMove(float x, float y)
{
    if (m_dragging)
        SetValueInternal(ValueFromPoint(x + m_dragOffset.x, y + m_dragOffset.y), false);
}

void CUiSlider::OnMouseUp(float x, float y, UiMouseButton button)
{
    if (button == UiMouseButton::Left && m_dragging) {
        m_dragging = false;
        m_dragOffset = {};
    }
    CUiFrame::OnMouseUp(x, y, button);
}
