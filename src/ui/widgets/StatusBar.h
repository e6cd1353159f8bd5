#pragma once

#include "ui/widgets/Frame.h"
#include "ui/widgets/Texture.h"

/// A value between two bounds, shown as the filled part of a bar. Main thread only.
class CUiStatusBar : public CUiFrame {
public:
    CUiStatusBar(std::string_view name, CUiLayout* parent, CUi* ui);
    ~CUiStatusBar() override;

    void SetScrollParent(CUiLayout* scrollParent) override;
    std::size_t GetMemorySize() const override;
    void OnUpdate(float seconds) override;
    void OnRender(float alpha) override;

    void SetMaxValue(float value);
    float GetMaxValue() const { return m_maximum; }
    void SetMinValue(float value);
    float GetMinValue() const { return m_minimum; }
    void SetIncrement(float increment) { m_increment = increment; }
    float GetIncrement() const { return m_increment; }
    void SetValue(float value) { SetValueInternal(value); }
    float GetValue() const { return m_value; }
    void ApplyIncrement() { SetValueInternal(m_value + m_increment); }
    /// Takes the texture over, and stretches it over the whole bar.
    void SetBarTexture(CUiTexture* texture);
    CUiTexture* GetBarTexture() const { return m_barTexture; }
    void SetBarColor(const UiColor& color) { m_barColor = color; }
    const UiColor& GetBarColor() const { return m_barColor; }
    /// Fills from the right.
    void SetReverse(bool reverse);
    bool GetReverse() const { return m_reverse; }

private:
    /// Within the bounds; a changed value runs OnValueChanged.
    void SetValueInternal(float value);
    void AttachBarTexture();

    UiOwned<CUiTexture> m_barTexture;
    UiColor m_barColor;
    float m_minimum = 0.0f;
    float m_maximum = 0.0f;
    float m_increment = 0.0f;
    float m_value = 0.0f;
    bool m_reverse = false;
};
