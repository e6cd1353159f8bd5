#pragma once

#include "ui/widgets/Frame.h"

/// Shows one frame, its scroll child, through a clipped window, moved by two scroll offsets. The child stays out
/// of the ordinary children. Main thread only.
class CUiScrollFrame : public CUiFrame {
public:
    CUiScrollFrame(std::string_view name, CUiLayout* parent, CUi* ui);
    ~CUiScrollFrame() override;

    void Update(float seconds) override;
    void Render(float parentAlpha) override;
    std::size_t GetMemorySize() const override;
    CUiFrame* GetFrameAt(float x, float y, const CUiFrame* excluded = nullptr) override;
    CUiFrame* GetKeyboardTarget(const CUiFrame* excluded = nullptr) override;
    void ReleaseInput(std::uint32_t what) override;
    void OnLoad() override;
    void AddChild(CUiFrame* child) override;

    /// Takes the frame over, and destroys the one before. A frame that holds this one is refused.
    void SetScrollChild(CUiFrame* child);
    CUiFrame* GetScrollChild() const { return m_scrollChild; }
    /// A change runs OnVerticalScroll. The ranges do not limit the offsets.
    void SetVerticalScroll(float offset);
    void SetHorizontalScroll(float offset);
    /// A change, or any when forced, runs OnScrollRangeChanged.
    void SetScrollRange(float horizontal, float vertical, bool force = false);
    CSkVector2 GetScrollRange() const { return {m_horizontalRange, m_verticalRange}; }
    /// The ranges from the size of the child's content, always announced.
    void UpdateScrollChildRect();

protected:
    void CompilePendingScripts() override;

private:
    UiOwned<CUiFrame> m_scrollChild;
    float m_horizontalRange = 0.0f;
    float m_verticalRange = 0.0f;
};
