#pragma once

#include "ui/widgets/FontString.h"
#include "ui/widgets/Frame.h"

/// Coloured lines of text, newest at the bottom, that fade after a while and report their hyperlinks. Main
/// thread only.
class CUiMessageFrame : public CUiFrame {
public:
    static constexpr int kDefaultLineBytes = 511;

    CUiMessageFrame(std::string_view name, CUiLayout* parent, CUi* ui);
    ~CUiMessageFrame() override;

    std::size_t GetMemorySize() const override;
    CUiFrame* GetFrameAt(float x, float y, const CUiFrame* excluded = nullptr) override;
    void OnSizeChanged() override;
    void OnUpdate(float seconds) override;
    void OnRender(float alpha) override;
    void OnEnter(float x, float y) override;
    void OnLeave(float x, float y) override;
    void OnClick(float x, float y, UiMouseButton button) override;

    /// The font and text settings of every line. Without it nothing is added or drawn.
    void SetFontString(CUiFontString* text);
    CUiFontString* GetFontString() const { return m_template; }
    void Relayout();
    bool AddMessage(std::string_view text, std::uint32_t color);
    bool AddMessageW(const char16_t* text, std::uint32_t color);
    void ClearText();
    void ResetTime() { ResetLineTimes(); }
    /// Drops every line.
    void SetMaxLines(std::int32_t count);
    std::int32_t GetMaxLines() const { return m_maxLines; }
    std::int32_t GetLines() const { return static_cast<std::int32_t>(m_lines.size()); }
    /// The bottom line shown, from 1. A change runs OnValueChanged.
    void SetPosition(std::int32_t position);
    std::int32_t GetPosition() const { return m_position; }
    void SetFadeDuration(float seconds) { m_fadeDuration = seconds; }
    float GetFadeDuration() const { return m_fadeDuration; }
    /// 0 or less keeps lines for ever.
    void SetDisplayDuration(float seconds) { m_displayDuration = seconds; }
    float GetDisplayDuration() const { return m_displayDuration; }
    void SetTextInsets(const SkRect& insets) { m_insets = insets; }
    void ScrollDown();
    void ScrollUp();
    void ScrollBottom();
    void ScrollTop();
    void EnableHyperlink(bool enabled);
    bool IsHyperlinkEnabled() const { return m_hyperlinks; }
    /// For the lines' texts made from now on.
    void SetLineBytes(int count) { m_lineBytes = count; }
    /// The rows of text that fit, counted back from the position.
    std::int32_t GetPageLines() const;
    /// The link that the mouse was found over last, from its "|H" to its closing "|h".
    const std::u16string& GetHyperlinkUnderMouse() const { return m_link; }
    std::u16string_view GetLineText(std::int32_t index) const;
    float GetLineAlpha(std::int32_t index) const;

private:
    struct Line {
        std::unique_ptr<CUiFontString> text;
        std::u16string characters;
        std::uint32_t color = 0;
        float age = 0.0f;
        float alpha = 1.0f;
    };
    struct DrawnLine {
        float x = 0.0f;
        float y = 0.0f;
        CUiFontString* text = nullptr;
    };

    void ClearAll();
    void RemoveOldest();
    void AppendLine(std::u16string_view text, std::uint32_t color);
    void ReleaseLineTexts();
    void ResetLineTimes();
    void ClearHyperlinkState();
    CUiFontString& TextOf(Line& line);
    CSkVector2 TextArea() const;

    std::vector<Line> m_lines; ///< Oldest first.
    UiOwned<CUiFontString> m_template;
    SkRect m_insets;
    std::int32_t m_maxLines = 0;
    std::int32_t m_position = 0;
    int m_lineBytes = kDefaultLineBytes;
    float m_displayDuration = 120.0f;
    float m_fadeDuration = 10.0f;
    bool m_hyperlinks = false;
    bool m_overHyperlink = false;
    std::u16string m_link;
    std::u16string m_enteredLink; ///< A redraw empties m_link, and the leave reports what was entered.
    std::vector<DrawnLine> m_drawnLines;
};
