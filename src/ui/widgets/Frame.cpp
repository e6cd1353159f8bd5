#include "ui/widgets/Frame.h"

#include "engine/renderer/ui/TextureBackdrop.h"
#include "platform/os/DebugOutput.h"
#include "ui/widgets/Ui.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

void Widen(SkRect& bounds, const SkRect& rect)
{
    bounds.left = std::min(bounds.left, rect.left);
    bounds.top = std::min(bounds.top, rect.top);
    bounds.right = std::max(bounds.right, rect.right);
    bounds.bottom = std::max(bounds.bottom, rect.bottom);
}

template <class Item>
bool EraseFirst(std::vector<Item>& items, const Item& item)
{
    const auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end())
        return false;
    items.erase(found);
    return true;
}

} // namespace

CUiFrame::CUiFrame(std::string_view name, CUiLayout* parent, CUi* ui, UiKind kind) : CUiLayout(name, parent, ui, kind)
{
    if (CUiFrame* parentFrame = From(parent))
        parentFrame->AddChild(this);
}

CUiFrame::~CUiFrame()
{
    BeginDestruction();
    if (CUi* ui = GetUi())
        ui->OnFrameDestroyed(*this);
    // Whatever a child does while it goes, it finds none of its siblings in these lists any more.
    const auto children = std::exchange(m_children, {});
    const auto regions = std::exchange(m_regions, {});
    const auto kept = std::exchange(m_kept, {});
    for (CUiFrame* child : children) {
        child->m_listedIn = nullptr;
        delete child;
    }
    for (const Region& region : regions)
        delete region.widget;
    for (CUiLayout* widget : kept)
        delete widget;
    m_pendingScripts.clear();
}

CUiFrame* CUiFrame::From(CUiLayout* widget)
{
    return widget && widget->IsFrame() ? static_cast<CUiFrame*>(widget) : nullptr;
}

// Contents

void CUiFrame::LetGo(CUiLayout& widget)
{
    if (CUiFrame* frame = From(&widget); frame && EraseFirst(m_children, frame)) {
        frame->m_listedIn = nullptr;
        return;
    }
    const auto region = std::find_if(m_regions.begin(), m_regions.end(),
                                     [&widget](const Region& entry) { return entry.widget == &widget; });
    if (region != m_regions.end()) {
        m_regions.erase(region);
        return;
    }
    EraseFirst(m_kept, &widget);
}

void CUiFrame::AddChild(CUiFrame* child)
{
    // A frame cannot hold one of its own containers, which would own itself, nor a frame of another interface.
    if (!child || child->GetUi() != GetUi() || IsInside(*child))
        return;
    if (child->GetHolder() == static_cast<IUiHolder*>(this))
        LetGo(*child);
    else
        child->HandTo(this);

    const auto before = std::find_if(m_children.begin(), m_children.end(), [child](const CUiFrame* sibling) {
        return sibling->m_strata > child->m_strata ||
               (sibling->m_strata == child->m_strata && (sibling->m_topLevel || sibling->m_level > child->m_level));
    });
    m_children.insert(before, child);
    child->m_listedIn = this;
}

void CUiFrame::RemoveChild(CUiFrame* child)
{
    if (!child || !EraseFirst(m_children, child))
        return;
    child->m_listedIn = nullptr;
    m_kept.push_back(child);
}

void CUiFrame::SetParent(CUiFrame* parent)
{
    if (!GetUi() || !parent || parent->GetKind() == UiKind::Webbrowser || parent->IsInside(*this))
        return;
    parent->AddChild(this);
}

void CUiFrame::SetLayers(UiLayer layer, CUiLayout* region)
{
    if (!region || region == this || region->IsFrame() || region->GetUi() != GetUi())
        return;
    if (region->GetHolder() == static_cast<IUiHolder*>(this))
        LetGo(*region);
    else
        region->HandTo(this);
    const auto after = std::upper_bound(m_regions.begin(), m_regions.end(), layer,
                                        [](UiLayer value, const Region& entry) { return value < entry.layer; });
    m_regions.insert(after, Region{layer, region});
}

void CUiFrame::RemoveRegion(CUiLayout* region)
{
    const auto found = std::find_if(m_regions.begin(), m_regions.end(),
                                    [region](const Region& entry) { return entry.widget == region; });
    if (found == m_regions.end())
        return;
    m_regions.erase(found);
    m_kept.push_back(region);
    platform::DebugOutput("remove");
}

void CUiFrame::Keep(CUiLayout& widget)
{
    if (&widget == this)
        return;
    if (widget.GetHolder() == static_cast<IUiHolder*>(this))
        LetGo(widget);
    else
        widget.HandTo(this);
    if (CUiFrame* frame = From(&widget))
        frame->m_listedIn = nullptr;
    m_kept.push_back(&widget);
}

bool CUiFrame::IsInside(const CUiFrame& frame) const
{
    for (const CUiFrame* container = this; container; container = container->m_listedIn) {
        if (container == &frame)
            return true;
    }
    return false;
}

CUiFrame* CUiFrame::GetContainer() const
{
    return m_listedIn;
}

std::ptrdiff_t CUiFrame::DrawPosition(const CUiFrame& child) const
{
    const auto found = std::ranges::find(m_children, &child);
    return found - m_children.begin();
}

bool CUiFrame::IsInFrontOf(const CUiFrame& other) const
{
    // Frames are drawn depth first, each before the frames it holds: of two frames, the later in that walk is in front.
    const auto fromTop = [](const CUiFrame& frame) {
        std::vector<const CUiFrame*> containers;
        for (const CUiFrame* container = &frame; container; container = container->m_listedIn)
            containers.push_back(container);
        std::ranges::reverse(containers);
        return containers;
    };
    const std::vector<const CUiFrame*> mine = fromTop(*this);
    const std::vector<const CUiFrame*> theirs = fromTop(other);
    const auto [mineAt, theirsAt] = std::ranges::mismatch(mine, theirs);
    if (mineAt == mine.begin() || mineAt == mine.end())
        return false;
    if (theirsAt == theirs.end())
        return true;
    const CUiFrame& container = **std::prev(mineAt);
    return container.DrawPosition(**mineAt) > container.DrawPosition(**theirsAt);
}

void CUiFrame::GetBoundingRect(SkRect& bounds) const
{
    if (!IsVisible())
        return;
    Widen(bounds, GetRect(false));
    for (const Region& region : m_regions) {
        if (region.widget->IsVisible(false))
            Widen(bounds, region.widget->GetRect(false));
    }
    for (const CUiFrame* child : m_children)
        child->GetBoundingRect(bounds);
}

// Order

void CUiFrame::SetFrameStrata(UiStrata strata)
{
    if (strata == m_strata)
        return;
    m_strata = strata;
    ResetFrameOrder();
}

void CUiFrame::SetFrameLevel(std::int32_t level)
{
    if (level == m_level)
        return;
    m_level = level;
    ResetFrameOrder();
}

void CUiFrame::SetTopLevel(bool topLevel)
{
    if (topLevel == m_topLevel)
        return;
    m_topLevel = topLevel;
    ResetFrameOrder();
}

void CUiFrame::ResetFrameOrder()
{
    CUiFrame* container = m_listedIn;
    if (!container)
        return;
    // No list is reordered while it is walked; a frame raised meanwhile (by an update script, as windows are when
    // they open) takes its place once its container has updated all its children, before anything is drawn.
    if (m_updatingChildren || container->m_updatingChildren) {
        container->m_reorderAfterUpdate.emplace_back(this);
        return;
    }
    container->AddChild(this);
    container->ResetFrameOrder();
}

// Appearance

void CUiFrame::SetVisible(bool visible)
{
    if (visible == CUiLayout::IsVisible())
        return;
    CUiLayout::SetVisible(visible);
    if (visible) {
        const CUiLayout* parent = GetParent();
        if (!parent || parent->IsVisible(true))
            OnShow();
    } else {
        OnHide();
    }
}

bool CUiFrame::IsVisible(bool checkParents) const
{
    if (!CUiLayout::IsVisible())
        return false;
    const CUiLayout* parent = GetParent();
    return !checkParents || !parent || parent->IsVisible(true);
}

void CUiFrame::SetEnable(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        OnEnable();
    else
        OnDisable();
}

void CUiFrame::SetSize(float width, float height, bool updateLayout)
{
    width = width > m_maxResize.x ? m_maxResize.x : (width < m_minResize.x ? m_minResize.x : width);
    height = height > m_maxResize.y ? m_maxResize.y : (height < m_minResize.y ? m_minResize.y : height);
    if (UiSameValue(width, m_size.x) && UiSameValue(height, m_size.y))
        return;
    m_size = {width, height};
    const UiWeak<CUiFrame> self(this);
    OnSizeChanged();
    if (updateLayout && self)
        UpdateLayout();
}

void CUiFrame::SetMaxResize(float width, float height)
{
    m_maxResize = {std::min(width, kLargestSize), std::min(height, kLargestSize)};
}

void CUiFrame::SetMinResize(float width, float height)
{
    m_minResize = {std::max(width, 0.0f), std::max(height, 0.0f)};
}

void CUiFrame::StartSizing(UiPoint point)
{
    m_sizing = true;
    m_sizingPoint = point;
}

void CUiFrame::SetScrollParent(CUiLayout* scrollParent)
{
    // A frame may scroll what it holds, though never itself.
    CUiLayout::SetScrollParent(scrollParent);
    for (const Region& region : m_regions)
        region.widget->SetScrollParent(scrollParent);
    for (CUiFrame* child : m_children)
        child->SetScrollParent(scrollParent);
}

void CUiFrame::SetBackdrop(const UiBackdrop* backdrop)
{
    m_backdrop.reset();
    if (!backdrop)
        return;
    m_backdrop = std::make_unique<CTextureBackdrop>();
    m_backdrop->SetFileName(backdrop->backgroundFile);
    m_backdrop->GetEdgeImage().SetFileName(backdrop->edgeFile);
    m_backdrop->SetInsets(backdrop->insets);
    m_backdrop->SetTileSize(backdrop->tileSize);
    m_backdrop->SetEdgeSize(backdrop->edgeSize);
}

void CUiFrame::SetBackdropTileColor(std::uint32_t color)
{
    m_tileColor = (m_tileColor & 0xFF000000) | (color & 0x00FFFFFF);
}

void CUiFrame::SetBackdropTileAlpha(float alpha)
{
    m_tileColor = FadeColor(m_tileColor | 0xFF000000, alpha);
}

void CUiFrame::SetBackdropEdgeColor(std::uint32_t color)
{
    m_edgeColor = (m_edgeColor & 0xFF000000) | (color & 0x00FFFFFF);
}

void CUiFrame::SetBackdropEdgeAlpha(float alpha)
{
    m_edgeColor = FadeColor(m_edgeColor | 0xFF000000, alpha);
}

std::size_t CUiFrame::GetMemorySize() const
{
    std::size_t size = 2 * CUiLayout::GetMemorySize() + 188 + 36 + 70;
    for (const CUiFrame* child : m_children)
        size += child->GetMemorySize() + 4;
    for (const Region& region : m_regions)
        size += region.widget->GetMemorySize() + 4;
    if (m_backdrop)
        size += 80 + m_backdrop->GetFileName().size() + 1 + m_backdrop->GetEdgeImage().GetFileName().size() + 1;
    return size;
}

// Every frame

void CUiFrame::Update(float seconds)
{
    if (!m_enabled || !IsVisible())
        return;
    const UiWeak<CUiFrame> self(this);
    if (CUi* ui = GetUi(); ui && (m_moving || m_sizing)) {
        const CSkVector2 delta = ui->GetMouseDelta();
        if (m_moving)
            Moving(delta.x, delta.y);
        if (m_sizing)
            SizeByPoint(m_sizingPoint, delta.x, delta.y);
    }
    for (std::size_t i = 0; self && i < m_regions.size(); ++i)
        m_regions[i].widget->Update(seconds);
    if (!self)
        return;
    OnUpdate(seconds);
    if (!self || m_children.empty())
        return;
    m_updatingChildren = true;
    for (const UiWeak<CUiFrame>& child : CopyChildren()) {
        if (child)
            child->Update(seconds);
    }
    if (!self)
        return;
    m_updatingChildren = false;
    for (std::vector<UiWeak<CUiFrame>> raised = std::exchange(m_reorderAfterUpdate, {}); const auto& child : raised) {
        if (child && child->m_listedIn == this)
            child->ResetFrameOrder();
    }
}

void CUiFrame::Render(float parentAlpha)
{
    if (!IsVisible())
        return;
    const float alpha = GetAlpha() * parentAlpha;
    if (m_backdrop)
        RenderBackdrop(alpha);
    std::size_t region = 0;
    for (; region < m_regions.size() && m_regions[region].layer <= UiLayer::Border; ++region)
        m_regions[region].widget->Render(alpha);
    const UiWeak<CUiFrame> self(this);
    OnRender(alpha);
    if (!self)
        return;
    for (; region < m_regions.size(); ++region)
        m_regions[region].widget->Render(alpha);
    for (std::size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->Render(alpha);
}

void CUiFrame::RenderBackdrop(float alpha)
{
    m_backdrop->Draw(GetRect(true), FadeColor(m_tileColor, alpha), FadeColor(m_edgeColor, alpha));
}
