#pragma once

#include "ui/widgets/FontString.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Texture.h"

/// One-line items in rows of equal height, each with a check mark that a click turns over. Main thread only.
class CUiListBox : public CUiFrame {
public:
    CUiListBox(std::string_view name, CUiLayout* parent, CUi* ui);
    ~CUiListBox() override;

    std::size_t GetMemorySize() const override;
    void OnSizeChanged() override;
    void OnUpdate(float seconds) override;
    void OnRender(float alpha) override;
    void OnMouseMove(float x, float y) override;
    void OnClick(float x, float y, UiMouseButton button) override;

    /// The font and colour of every row.
    void SetFontString(CUiFontString* text) { m_template.Reset(text); }
    CUiFontString* GetFontString() const { return m_template; }
    void SetCheckTexture(CUiTexture* texture) { m_checkTexture.Reset(texture); }
    void SetHighlightTexture(CUiTexture* texture) { m_highlightTexture.Reset(texture); }
    void Clear();
    void ClearChecks();
    /// Before the item at `index`; a negative index or one past the end appends. False for no text.
    bool InsertItem(std::int32_t index, const char16_t* text);
    bool RemoveItem(std::int32_t index);
    std::int32_t GetItemSize() const { return static_cast<std::int32_t>(m_items.size()); }
    /// -1 when the list is empty.
    void SetTopItem(std::int32_t index) { m_topItem = Clamped(index); }
    std::int32_t GetTopItem() const { return m_topItem; }
    void SetItemChecked(std::int32_t index, bool checked);
    bool IsItemChecked(std::int32_t index) const;
    std::int32_t GetCurrentItem() const { return m_currentItem; }
    void SetCurrentItem(std::int32_t index) { m_currentItem = Clamped(index); }
    void SetItemHeight(float height) { m_itemHeight = height; }
    float GetItemHeight() const { return m_itemHeight; }
    void SetTextInsets(const SkRect& insets) { m_insets = insets; }
    /// The rows' texts are made again at the next draw.
    void ReleaseRowTexts();
    void ResetItemValues();
    /// Rows whose item's value passes it are not drawn, nor any after them.
    void SetValueLimit(float limit) { m_valueLimit = limit; }
    void SetItemValue(std::int32_t index, float value);
    std::u16string_view GetItemText(std::int32_t index) const;

private:
    struct Item {
        std::u16string text;
        std::unique_ptr<CUiFontString> row;
        bool checked = false;
        float value = 0.0f;
    };

    std::int32_t Clamped(std::int32_t index) const;
    bool IsItem(std::int32_t index) const { return index >= 0 && index < GetItemSize(); }
    std::int32_t ItemAtY(float y) const;

    std::vector<Item> m_items;
    UiOwned<CUiFontString> m_template;
    UiOwned<CUiTexture> m_checkTexture;
    UiOwned<CUiTexture> m_highlightTexture;
    SkRect m_insets;
    float m_valueLimit = 0.0f;
    float m_itemHeight = 20.0f;
    std::int32_t m_topItem = 0;
    std::int32_t m_currentItem = -1;
};
