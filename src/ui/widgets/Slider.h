#pragma once

#include "ui/widgets/Frame.h"
#include "ui/widgets/Texture.h"

enum class UiOrientation : std::int32_t { Vertical = 1, Horizontal = 2 };
enum class UiStepMode : std::int32_t { Int = 1, Float = 2 };

/// A value between two bounds that the player sets by dragging a thumb along the widget. Main thread only.
class CUiSlider : public CUiFrame {
public:
    CUiSlider(std::string_view name, CUiLayout* parent, CUi* ui);
    ~CUiSlider() override;

    std::size_t GetMemorySize() const override;
    /// A slider always takes the mouse.
    void SetMouseEnable(bool enabled) override;
    /// Only the thumb: no OnUpdate handler runs for sliders.
    void OnUpdate(float seconds) override;
    void OnRender(float alpha) override;
    void OnMouseDown(float x, float y, UiMouseButton button) override;
    void OnMouseUp(float x, float y, UiMouseButton button) override;
    void OnMouseMove(float x, float y) override;

    void SetOrientation(UiOrientation orientation) { m_orientation = orientation; }
    UiOrientation GetOrientation() const { return m_orientation; }
    void SetThumbTexture(CUiTexture* texture) { m_thumb.Reset(texture); }
    CUiTexture* GetThumbTexture() const { return m_thumb; }
    /// Each runs OnScrollRangeChanged when the bound changes.
    void SetMaxValue(float value);
    float GetMaxValue() const { return m_maximum; }
    void SetMinValue(float value);
    float GetMinValue() const { return m_minimum; }
    void SetValue(float value) { SetValueInternal(value, false); }
    float GetValue() const { return m_value; }
    void SetValueStepMode(UiStepMode mode) { m_stepMode = mode; }
    UiStepMode GetValueStepMode() const { return m_stepMode; }

    /// Rounded and within the bounds. A value that changes, or any when forced, runs OnValueChanged.
    void SetValueInternal(float value, bool force);
    /// Not within the bounds.
    float ValueFromPoint(float x, float y) const;
    /// From the slider's screen position. False when there is no thumb to show.
    bool GetThumbRect(SkRect& rectangle) const;

private:
    float Rounded(float value) const;

    UiOwned<CUiTexture> m_thumb;
    UiOrientation m_orientation = UiOrientation::Vertical;
    UiStepMode m_stepMode = UiStepMode::Float;
    float m_value = 0.0f;
    float m_maximum = 0.0f;
    float m_minimum = 0.0f;
    CSkVector2 m_dragOffset;
    bool m_dragging = false;
};
