#pragma once

#include "ui/widgets/Frame.h"

#include <array>
#include <optional>

class CUiFontString;
class CUiTexture;

/// A column of text lines and separators, anchored at a corner of its owner and sized to what it shows. Its line
/// objects are children that the layout defines, found by the tooltip's name and a suffix. Main thread only.
class CUiTooltip : public CUiFrame {
public:
    /// Line positions; a layout with more line objects than this shows no more.
    static constexpr int kMaxLines = 100;
    static constexpr int kClearedSeparators = 6;

    CUiTooltip(std::string_view name, CUiLayout* parent, CUi* ui);
    ~CUiTooltip() override;

    std::size_t GetMemorySize() const override;
    /// Hiding lets go of the owner.
    void OnHide() override;

    void ClearLines();
    void AddDoubleLine(std::string_view left, std::string_view right, const UiColor& leftColor,
                       const UiColor& rightColor);
    void AddDoubleLineW(std::u16string_view left, std::u16string_view right, const UiColor& leftColor,
                        const UiColor& rightColor);
    void AddLine(std::string_view text, const UiColor& color, bool wrap, int tier);
    void AddLineW(std::u16string_view text, const UiColor& color, bool wrap, int tier);
    void AddSeparator();
    /// Clears the lines, then adds this one.
    void SetText(std::string_view text, const UiColor& color, bool wrap);
    void SetTextW(std::u16string_view text, const UiColor& color, bool wrap);
    /// With null only forgets the owner. A point outside 1 to 9 counts as the top-left one.
    void SetOwner(CUiLayout* owner, int point, float x, float y);
    CUiLayout* GetOwner() const { return m_owner; }
    void SetRTL(bool rightToLeft) { m_rightToLeft = rightToLeft; }
    bool GetRTL() const { return m_rightToLeft; }
    /// The separator at that position, or else the right or left text of line `line` (from 1).
    CUiLayout* GetLineObject(int line, bool right) const;
    /// Hangs the object below the line before.
    void AnchorLine(CUiLayout& object, int position);
    /// Widens the tooltip to `width` at least, and fits its height to the lines.
    void UpdateSize(float width);
    int GetLineCount() const { return m_lineCount; }
    /// Until as many EndSizing calls, the tooltip keeps its size and takes the one of its lines at the last: a tooltip
    /// that is filled line by line is then laid out once, not once a line.
    void BeginSizing() { ++m_sizingHolds; }
    void EndSizing();
    float GetContentWidth() const { return m_width; }

private:
    CUiFontString* FindText(const char* side, int line) const;
    CUiTexture* FindTexture(const std::string& suffix) const;
    void AnchorRightText(CUiFontString& left, CUiFontString& right, UiPoint point, UiPoint relativePoint);
    UiPoint Mirrored(UiPoint point) const;

    UiWeak<CUiLayout> m_owner;
    int m_lineCount = 0;
    float m_width = 0.0f;
    bool m_rightToLeft = false;
    std::array<bool, kMaxLines> m_wrap{};
    std::map<int, int> m_separators; ///< Line position to separator number.
    int m_sizingHolds = 0;
    mutable std::array<std::array<UiWeak<CUiFontString>, 2>, kMaxLines> m_lineTexts; ///< Left and right, once found.
    std::optional<CSkVector2> m_heldSize; ///< What the tooltip takes when the holds end.
};
