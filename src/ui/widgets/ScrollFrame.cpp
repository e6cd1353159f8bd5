#include "ui/widgets/ScrollFrame.h"

#include "engine/renderer/ui/RendererNodeUI.h"

CUiScrollFrame::CUiScrollFrame(std::string_view name, CUiLayout* parent, CUi* ui)
    : CUiFrame(name, parent, ui, UiKind::ScrollFrame)
{}

CUiScrollFrame::~CUiScrollFrame()
{
    BeginDestruction();
    m_scrollChild.Reset();
}

void CUiScrollFrame::Update(float seconds)
{
    if (!IsEnable() || !IsVisible())
        return;
    const UiWeak<CUiFrame> self(this);
    if (CUiFrame* child = m_scrollChild)
        child->Update(seconds);
    if (self)
        CUiFrame::Update(seconds);
}

void CUiScrollFrame::Render(float parentAlpha)
{
    if (!IsVisible())
        return;
    CUiFrame::Render(parentAlpha);
    if (!m_scrollChild)
        return;
    CSkRendererNode_UI* renderer = CSkRendererNode_UI::GetInstance();
    const SkRect clip = m_scrollChild->GetRect(true);
    if (renderer)
        renderer->SetClipRect(&clip);
    m_scrollChild->Render(parentAlpha * GetAlpha());
    if (renderer)
        renderer->SetClipRect(nullptr);
}

std::size_t CUiScrollFrame::GetMemorySize() const
{
    return CUiFrame::GetMemorySize() + sizeof(CUiScrollFrame) - sizeof(CUiFrame);
}

CUiFrame* CUiScrollFrame::GetFrameAt(float x, float y, const CUiFrame* excluded)
{
    if (!IsVisible() || !IsEnable())
        return nullptr;
    if (m_scrollChild && m_scrollChild->IsPointInside(x, y)) {
        if (CUiFrame* found = m_scrollChild->GetFrameAt(x, y, excluded))
            return found;
    }
    const auto& children = GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (CUiFrame* found = (*child)->GetFrameAt(x, y, excluded))
            return found;
    }
    return IsMouseEnable() && this != excluded && IsPointInside(x, y) ? this : nullptr;
}

CUiFrame* CUiScrollFrame::GetKeyboardTarget(const CUiFrame* excluded)
{
    if (!IsVisible() || !IsEnable())
        return nullptr;
    if (m_scrollChild) {
        if (CUiFrame* found = m_scrollChild->GetKeyboardTarget(excluded))
            return found;
    }
    const auto& children = GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (CUiFrame* found = (*child)->GetKeyboardTarget(excluded))
            return found;
    }
    return IsKeyboardEnable() && this != excluded ? this : nullptr;
}

void CUiScrollFrame::ReleaseInput(std::uint32_t what)
{
    const UiWeak<CUiFrame> self(this);
    if (CUiFrame* child = m_scrollChild)
        child->ReleaseInput(what);
    if (self)
        CUiFrame::ReleaseInput(what);
}

void CUiScrollFrame::OnLoad()
{
    const UiWeak<CUiFrame> self(this);
    if (CUiFrame* child = m_scrollChild)
        child->OnLoad();
    if (self)
        CUiFrame::OnLoad();
}

void CUiScrollFrame::CompilePendingScripts()
{
    const UiWeak<CUiFrame> self(this);
    if (CUiFrame* child = m_scrollChild)
        child->ApplyPendingScripts();
    if (self)
        CUiFrame::CompilePendingScripts();
}

void CUiScrollFrame::AddChild(CUiFrame* child)
{
    if (child && child == m_scrollChild)
        return;
    CUiFrame::AddChild(child);
}

void CUiScrollFrame::SetScrollChild(CUiFrame* child)
{
    if (child == m_scrollChild || (child && IsInside(*child)))
        return;
    // The new one leaves its place before the old one goes, in case it was inside that.
    m_scrollChild.Reset(child);
    if (!child)
        return;
    HoldOutsideChildren(*child);
    child->SetScrollParent(child);
}

void CUiScrollFrame::SetVerticalScroll(float offset)
{
    if (!m_scrollChild)
        return;
    offset = offset < 0.0f ? 0.0f : offset;
    const CSkVector2 current = m_scrollChild->GetScrollOffset();
    if (offset == current.y)
        return;
    m_scrollChild->SetScrollOffset(current.x, offset);
    OnVerticalScroll(offset);
}

void CUiScrollFrame::SetHorizontalScroll(float offset)
{
    if (!m_scrollChild)
        return;
    offset = offset < 0.0f ? 0.0f : offset;
    const CSkVector2 current = m_scrollChild->GetScrollOffset();
    if (offset == current.x)
        return;
    m_scrollChild->SetScrollOffset(offset, current.y);
    OnHorizontalScroll(offset);
}

void CUiScrollFrame::SetScrollRange(float horizontal, float vertical, bool force)
{
    horizontal = horizontal < 0.0f ? 0.0f : horizontal;
    vertical = vertical < 0.0f ? 0.0f : vertical;
    if (horizontal != m_horizontalRange || vertical != m_verticalRange) {
        m_horizontalRange = horizontal;
        m_verticalRange = vertical;
    } else if (!force) {
        return;
    }
    OnScrollRangeChanged(horizontal, vertical);
}

void CUiScrollFrame::UpdateScrollChildRect()
{
    if (!m_scrollChild)
        return;
    const SkRect child = m_scrollChild->GetRect(false);
    SkRect content = child;
    m_scrollChild->GetBoundingRect(content);
    const float scale = m_scrollChild->GetRealScale();
    SetScrollRange((content.Width() - child.Width()) / scale, (content.Height() - child.Height()) / scale, true);
}
