#pragma once

#include "ui/widgets/FontString.h"
#include "ui/widgets/Frame.h"

#include <deque>

/// Text entry: one line or many, with a caret, a selection, a history of entered lines and the clipboard. It
/// takes the keys of the keyboard focus. Main thread only.
class CUiEditBox : public CUiFrame {
public:
    static constexpr int kDefaultMaxLetters = 255;

    CUiEditBox(std::string_view name, CUiLayout* parent, CUi* ui);
    ~CUiEditBox() override;

    std::size_t GetMemorySize() const override;
    /// An edit box always takes the keyboard and the mouse.
    void SetKeyboardEnable(bool enabled) override;
    void SetMouseEnable(bool enabled) override;
    CUiFrame* GetFrameAt(float x, float y, const CUiFrame* excluded = nullptr) override;
    void OnSizeChanged() override;
    void OnUpdate(float seconds) override;
    void OnRender(float alpha) override;
    void OnMouseMove(float x, float y) override;
    void OnMouseDown(float x, float y, UiMouseButton button) override;
    void OnChar(std::uint32_t character, std::intptr_t details) override;
    void OnKeyDown(std::uint32_t key, std::intptr_t details) override;
    void OnTextChanged() override;

    /// Shows the text. Takes it over, and destroys the one before.
    void SetFontString(CUiFontString* text);
    CUiFontString* GetFontString() const { return m_fontString; }
    /// Keeps as much of the text as fits.
    void SetMaxLetters(int count);
    int GetMaxLetters() const { return m_maxLetters; }
    /// Replaces the text. A single line ends at its first control character.
    void SetTextW(const char16_t* text);
    void SetText(std::string_view text);
    void SetTextString(const std::string& text) { SetText(text); }
    const std::u16string& GetTextW() const { return m_text; }
    void SetHistoryLines(int count);
    void AddHistoryLine(std::string_view text);
    void AddHistoryLineW(const char16_t* text);
    /// From the oldest. Null outside the history.
    const std::u16string* GetHistoryLine(int index);
    /// All or nothing, at the caret.
    bool InsertTextW(const char16_t* text);
    bool InsertText(std::string_view text);
    /// Each character as if it was typed.
    void InsertChar(std::string_view text);
    void InsertCharW(const char16_t* text, int count = -1);
    void SetNumeric(bool numeric) { m_numeric = numeric; }
    bool IsNumeric() const { return m_numeric; }
    /// Takes effect with the next change of the text.
    void SetPassword(bool password) { m_password = password; }
    bool IsPassword() const { return m_password; }
    bool HidesTypedText() const override { return m_password; }
    void SetMultiLine(bool multiLine) { m_multiLine = multiLine; }
    bool IsMultiLine() const { return m_multiLine; }
    void SetHighlightColor(std::uint32_t color) { m_highlightColor = color; }
    std::uint32_t GetHighlightColor() const { return m_highlightColor; }
    void SetCaretColor(std::uint32_t color) { m_caretColor = color; }
    std::uint32_t GetCaretColor() const { return m_caretColor; }
    int GetNumLetters() const { return Length(); }
    void SetTextInsets(const SkRect& insets) { m_insets = insets; }
    void SetTextColor(float red, float green, float blue);
    /// Selects from `start` to `end`; -1 is the end of the text.
    void HighlightText(int start, int end);
    int GetVisibleLineCount() const;
    /// 0 or less is the end of the text.
    void SetPlaceCaret(int position);
    int GetMultiMaxLines() const { return static_cast<int>(m_lines.size()); }
    int GetMultiRangeLines() const { return m_visibleLines; }
    int GetMultiFirstLine() const { return m_firstLine; }
    void SetMultiFirstLine(int line);
    void SetKeyboardInputEnable(bool enabled) { m_inputEnabled = enabled; }
    void SetRTL(bool rightToLeft) { m_rightToLeft = rightToLeft; }
    bool IsRTL() const { return m_rightToLeft; }
    void SetCaret(int index);
    int GetCaret() const { return m_caret; }
    int GetSelectionAnchor() const { return m_anchor; }
    void Paste();
    /// Plain text of the selection; nothing in password mode.
    void Copy();
    void DeleteSelection();

private:
    struct Line {
        int first = 0;
        int length = 0; ///< With the newline that ends it.
        float width = 0.0f;
    };

    int Length() const { return static_cast<int>(m_text.size()); }
    bool HasSelection() const { return m_anchor != m_caret; }
    float Scale() const { return GetRealScale(); }
    float LineHeight() const;
    SkRect TextRect() const;
    /// The text, or a star for each character of a password but its line breaks.
    std::u16string ShownText(std::size_t first = 0, std::size_t count = std::u16string::npos) const;
    /// What is drawn for the characters from `index` on.
    std::u16string_view ShownPiece(int index, int length) const;
    float ClusterWidth(int index, int& length) const;
    void ResetCaretBlink();
    void TrimHistory();
    void LayoutLines();
    void IndexToLineCol(int index, int& line, int& column) const;
    int LineColToIndex(int line, int column) const;
    CSkVector2 GetLineColPosition(int line, int column) const;
    void PointToLineCol(float x, float y, int& line, int& column) const;
    void SetCaretLineCol(int line, int column);
    void CaretToPoint(float x, float y);
    int MarkupUnitAt(int index, int& start) const;
    bool InsertCharAt(int index, char16_t character);
    int DeleteCharAt(int index);
    int InsertCharsAt(int index, std::u16string_view text, int count);
    void RecallHistory(int index);
    void FillRect(const SkRect& rectangle, std::uint32_t color) const;

    std::deque<std::u16string> m_history;
    int m_historyIndex = 0;
    int m_historyLines = 0;
    UiOwned<CUiFontString> m_fontString;
    std::u16string m_text;
    SkRect m_insets;
    std::uint32_t m_highlightColor = 0x7F7F7F7F;
    std::uint32_t m_caretColor = 0xFFFFFFFF;
    int m_maxLetters = 0;
    bool m_multiLine = false;
    bool m_numeric = false;
    bool m_password = false;
    bool m_overwrite = false;
    bool m_inputEnabled = true;
    float m_blinkHalfPeriod = 0.5f;
    float m_blinkTimer = 0.0f;
    int m_firstVisible = 0;
    int m_anchor = 0;
    int m_caret = 0;
    bool m_caretVisible = false;
    std::vector<Line> m_lines;
    int m_firstLine = 0;
    int m_visibleLines = 0;
    int m_caretLine = 0;
    int m_caretColumn = 0;
    bool m_rightToLeft = false;
};

/// The plain text of marked-up text: link labels stay, colour codes and their ends go. -1 is up to the first zero.
std::u16string UiText_StripMarkupW(const char16_t* text, int length = -1);
std::string UiText_StripMarkup(const char* text, int length = -1);
/// What word wrap keeps together: not newlines, spaces, nor anything from U+0800 up.
bool UiText_IsWordChar(char16_t character);
