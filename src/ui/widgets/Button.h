#pragma once

#include "ui/widgets/FontString.h"
#include "ui/widgets/Frame.h"
#include "ui/widgets/Texture.h"

/// A frame that takes clicks and shows its state: up, pushed, disabled and highlighted. Main thread only.
class CUiButton : public CUiFrame {
public:
    CUiButton(std::string_view name, CUiLayout* parent, CUi* ui, UiKind kind = UiKind::Button);
    ~CUiButton() override;

    void SetScrollParent(CUiLayout* scrollParent) override;
    std::size_t GetMemorySize() const override;
    /// A button always takes the mouse.
    void SetMouseEnable(bool enabled) override;
    void OnUpdate(float seconds) override;
    void OnRender(float alpha) override;

    // Each setter takes the widget over, and destroys the one it held.

    void SetNormalTexture(CUiTexture* texture) { m_normalTexture.Reset(texture); }
    void SetPushedTexture(CUiTexture* texture) { m_pushedTexture.Reset(texture); }
    void SetDisabledTexture(CUiTexture* texture) { m_disabledTexture.Reset(texture); }
    void SetHighlightTexture(CUiTexture* texture) { m_highlightTexture.Reset(texture); }
    void SetNormalText(CUiFontString* text) { m_normalText.Reset(text); }
    void SetDisabledText(CUiFontString* text) { m_disabledText.Reset(text); }
    void SetHighlightText(CUiFontString* text) { m_highlightText.Reset(text); }
    CUiTexture* GetNormalTexture() const { return m_normalTexture; }
    CUiTexture* GetPushedTexture() const { return m_pushedTexture; }
    CUiTexture* GetDisabledTexture() const { return m_disabledTexture; }
    CUiTexture* GetHighlightTexture() const { return m_highlightTexture; }
    CUiFontString* GetNormalText() const { return m_normalText; }
    CUiFontString* GetDisabledText() const { return m_disabledText; }
    CUiFontString* GetHighlightText() const { return m_highlightText; }

    /// On each of the three texts that there are.
    void SetTextW(const char16_t* text);
    /// Strict UTF-8.
    void SetText(std::string_view text);
    /// The largest of the three texts.
    float GetTextWidth() const;
    float GetTextHeight() const;
    void SetPushedTextOffset(CSkVector2 offset) { m_pushedTextOffset = offset; }
    CSkVector2 GetPushedTextOffset() const { return m_pushedTextOffset; }
    void LockHighlight() { m_highlightLocked = true; }
    void UnlockHighlight() { m_highlightLocked = false; }
    void LockPushed() { m_pushedLocked = true; }
    void UnlockPushed() { m_pushedLocked = false; }
    /// Anchors each text by it alone, and keeps it. Its relative-to widget is taken as it is.
    void SetTextAnchor(const UiAnchor& anchor);
    const UiAnchor& GetTextAnchor() const { return m_textAnchor; }
    void SetTextColor(float red, float green, float blue);
    // Kept for the windows that ask for them; nothing here tints with them.
    void SetNormalColor(const UiColor& color) { m_normalColor = color; }
    void SetDisabledColor(const UiColor& color) { m_disabledColor = color; }
    void SetHighlightColor(const UiColor& color) { m_highlightColor = color; }

    bool IsPushed() const;
    bool IsHighlighted() const;

private:
    template <class Function>
    void ForEachText(Function function) const;

    UiOwned<CUiTexture> m_normalTexture;
    UiOwned<CUiTexture> m_pushedTexture;
    UiOwned<CUiTexture> m_disabledTexture;
    UiOwned<CUiTexture> m_highlightTexture;
    UiOwned<CUiFontString> m_normalText;
    UiOwned<CUiFontString> m_disabledText;
    UiOwned<CUiFontString> m_highlightText;
    CSkVector2 m_pushedTextOffset;
    UiAnchor m_textAnchor{nullptr, 0.0f, 0.0f, UiPoint::Center, UiPoint::None};
    UiColor m_normalColor{0.0f, 0.0f, 0.0f, 1.0f};
    UiColor m_disabledColor{0.7f, 0.7f, 0.7f, 1.0f};
    UiColor m_highlightColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_highlightLocked = false;
    bool m_pushedLocked = false;
};

/// A button with a checked state, which a click turns over unless it is not auto-checked.
class CUiCheckButton : public CUiButton {
public:
    CUiCheckButton(std::string_view name, CUiLayout* parent, CUi* ui, UiKind kind = UiKind::CheckButton);
    ~CUiCheckButton() override;

    void SetScrollParent(CUiLayout* scrollParent) override;
    std::size_t GetMemorySize() const override;
    void OnUpdate(float seconds) override;
    void OnRender(float alpha) override;
    void OnClick(float x, float y, UiMouseButton button) override;

    void SetCheckedTexture(CUiTexture* texture) { m_checkedTexture.Reset(texture); }
    void SetDisabledCheckedTexture(CUiTexture* texture) { m_disabledCheckedTexture.Reset(texture); }
    CUiTexture* GetCheckedTexture() const { return m_checkedTexture; }
    CUiTexture* GetDisabledCheckedTexture() const { return m_disabledCheckedTexture; }
    void SetAutoChecked(bool autoChecked) { m_autoChecked = autoChecked; }
    bool IsAutoChecked() const { return m_autoChecked; }
    /// Runs no handler.
    virtual void SetChecked(bool checked) { m_checked = checked; }
    bool IsChecked() const { return m_checked; }

protected:
    /// What a click does before the handler runs.
    virtual void ToggleOnClick();

private:
    friend class CUiRadioButton;

    UiOwned<CUiTexture> m_checkedTexture;
    UiOwned<CUiTexture> m_disabledCheckedTexture;
    bool m_autoChecked = true;
    bool m_checked = false;
};

/// A check button that unchecks the radio buttons of its group among its siblings.
class CUiRadioButton : public CUiCheckButton {
public:
    CUiRadioButton(std::string_view name, CUiLayout* parent, CUi* ui);
    ~CUiRadioButton() override;

    std::size_t GetMemorySize() const override;
    void SetChecked(bool checked) override;
    void SetGroupId(std::int32_t id) { m_groupId = id; }
    std::int32_t GetGroupId() const { return m_groupId; }

protected:
    /// Clicking a checked radio button leaves it checked.
    void ToggleOnClick() override;

private:
    std::int32_t m_groupId = 0;
};
