#include "ui/widgets/ListBox.h"

#include "engine/core/Numeric.h"

#include <algorithm>
#include <cmath>

CUiListBox::CUiListBox(std::string_view name, CUiLayout* parent, CUi* ui) : CUiFrame(name, parent, ui, UiKind::ListBox)
{}

CUiListBox::~CUiListBox()
{
    BeginDestruction();
    m_items.clear();
}

std::size_t CUiListBox::GetMemorySize() const
{
    std::size_t size = CUiFrame::GetMemorySize() + sizeof(CUiListBox) - sizeof(CUiFrame);
    for (const Item& item : m_items)
        size += sizeof(Item) + 2 * (item.text.size() + 1) + (item.row ? item.row->GetMemorySize() : 0);
    return size;
}

void CUiListBox::OnSizeChanged()
{
    ReleaseRowTexts();
    CUiFrame::OnSizeChanged();
}

void CUiListBox::OnUpdate(float seconds)
{
    for (CUiTexture* texture : {m_checkTexture.Get(), m_highlightTexture.Get()}) {
        if (texture)
            texture->Update(seconds);
    }
    CUiFrame::OnUpdate(seconds);
}

std::int32_t CUiListBox::Clamped(std::int32_t index) const
{
    if (index < 0)
        return -1;
    return index > GetItemSize() - 1 ? GetItemSize() - 1 : index;
}

std::int32_t CUiListBox::ItemAtY(float y) const
{
    // Saturated, so that a far point is a row past the end rather than a wrapped number.
    const std::int64_t row = FloatToInt<std::int64_t>((y - GetPos().y) / m_itemHeight) + std::max(m_topItem, 0);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(row, -1, GetItemSize()));
}

void CUiListBox::Clear()
{
    m_items.clear();
    m_topItem = 0;
    m_currentItem = -1;
}

void CUiListBox::ClearChecks()
{
    for (Item& item : m_items)
        item.checked = false;
}

bool CUiListBox::InsertItem(std::int32_t index, const char16_t* text)
{
    if (!text)
        return false;
    // Taken as unsigned, so that a negative index appends.
    const std::size_t at = std::min(static_cast<std::size_t>(static_cast<std::uint32_t>(index)), m_items.size());
    Item item;
    item.text = text;
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return true;
}

bool CUiListBox::RemoveItem(std::int32_t index)
{
    if (!IsItem(index))
        return false;
    m_items.erase(m_items.begin() + index);
    SetTopItem(m_topItem);
    SetCurrentItem(m_currentItem);
    return true;
}

void CUiListBox::SetItemChecked(std::int32_t index, bool checked)
{
    if (IsItem(index))
        m_items[static_cast<std::size_t>(index)].checked = checked;
}

bool CUiListBox::IsItemChecked(std::int32_t index) const
{
    return IsItem(index) && m_items[static_cast<std::size_t>(index)].checked;
}

void CUiListBox::SetItemValue(std::int32_t index, float value)
{
    if (IsItem(index))
        m_items[static_cast<std::size_t>(index)].value = value;
}

std::u16string_view CUiListBox::GetItemText(std::int32_t index) const
{
    return IsItem(index) ? std::u16string_view(m_items[static_cast<std::size_t>(index)].text) : std::u16string_view();
}

void CUiListBox::ReleaseRowTexts()
{
    for (Item& item : m_items)
        item.row.reset();
}

void CUiListBox::ResetItemValues()
{
    for (Item& item : m_items)
        item.value = 0.0f;
}

void CUiListBox::OnMouseMove(float x, float y)
{
    if (IsPointInside(x, y) && m_itemHeight != 0.0f)
        SetCurrentItem(ItemAtY(y));
    CUiFrame::OnMouseMove(x, y);
}

void CUiListBox::OnClick(float x, float y, UiMouseButton button)
{
    if (m_itemHeight != 0.0f) {
        const std::int32_t index = ItemAtY(y);
        if (IsItem(index))
            m_items[static_cast<std::size_t>(index)].checked = !m_items[static_cast<std::size_t>(index)].checked;
    }
    CUiFrame::OnClick(x, y, button);
}

void CUiListBox::OnRender(float alpha)
{
    if (!m_template)
        return;
    const CSkVector2 origin = GetPos();
    const float checkColumn = m_checkTexture ? m_itemHeight : 0.0f;
    const float textWidth = GetWidth() - m_insets.left + m_insets.right - checkColumn;
    const float usableHeight = GetHeight() - m_insets.top + m_insets.bottom;
    const std::size_t first = m_topItem > 0 ? static_cast<std::size_t>(m_topItem) : 0;
    for (std::size_t index = first, row = 0; index < m_items.size(); ++index, ++row) {
        Item& item = m_items[index];
        const float rowTop = static_cast<float>(row) * m_itemHeight;
        if (item.value > m_valueLimit || rowTop + m_itemHeight > usableHeight)
            break;
        const float y = origin.y + rowTop;
        if (!item.row) {
            item.row = std::make_unique<CUiFontString>(std::string_view(), nullptr, GetUi());
            CUiFontString& text = *item.row;
            text.SetFontObject(m_template->GetFont());
            if (const UiTextShadow* shadow = m_template->GetShadow())
                text.SetShadow(shadow);
            text.SetJustifyH(m_template->GetJustifyH());
            text.SetJustifyV(m_template->GetJustifyV());
            text.SetSpacing(m_template->GetSpacing());
            const UiColor& color = m_template->GetColor();
            text.SetColor(color.red, color.green, color.blue);
            text.SetAlpha(color.alpha);
            text.SetBaseSize(1.0f, 1.0f);
            text.SetSize(textWidth, m_itemHeight);
            text.SetTextW(item.text);
        }
        item.row->Draw(alpha, origin.x + m_insets.left + checkColumn, y);
        if (item.checked && m_checkTexture) {
            m_checkTexture->SetSize(m_itemHeight, m_itemHeight);
            m_checkTexture->DrawAt(alpha, origin.x + m_insets.left, y);
        }
        if (static_cast<std::int32_t>(index) == m_currentItem && m_highlightTexture) {
            m_highlightTexture->SetSize(GetWidth(), m_itemHeight);
            m_highlightTexture->DrawAt(alpha, origin.x, y);
        }
    }
}
