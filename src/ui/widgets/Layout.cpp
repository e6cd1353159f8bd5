#include "ui/widgets/Layout.h"

#include "ui/widgets/Ui.h"
#include "ui/widgets/WidgetKinds.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <lua.hpp>

namespace {

std::uint64_t g_nextSerialNumber = 1;

/// Every widget that exists, for checking addresses that scripts hand back: every method of a widget asks it once.
/// Open addressing over a power of two of slots, so that a question is a multiplication and mostly one cache line.
class LiveWidgetSet {
public:
    void Insert(const CUiLayout* widget)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            Grow();
        std::size_t slot = Home(widget);
        while (m_slots[slot] && m_slots[slot] != widget)
            slot = Next(slot);
        if (!m_slots[slot])
            ++m_count;
        m_slots[slot] = widget;
    }

    void Erase(const CUiLayout* widget)
    {
        if (m_slots.empty())
            return;
        std::size_t slot = Home(widget);
        while (m_slots[slot] != widget) {
            if (!m_slots[slot])
                return;
            slot = Next(slot);
        }
        // Moves back each later entry of the run that the gap would cut off from its home slot.
        std::size_t gap = slot;
        for (std::size_t next = Next(gap); m_slots[next]; next = Next(next)) {
            const std::size_t home = Home(m_slots[next]);
            if (((next - home) & Mask()) >= ((next - gap) & Mask())) {
                m_slots[gap] = m_slots[next];
                gap = next;
            }
        }
        m_slots[gap] = nullptr;
        --m_count;
    }

    bool Contains(const void* address) const
    {
        if (m_slots.empty() || !address)
            return false;
        for (std::size_t slot = Home(address);; slot = Next(slot)) {
            if (m_slots[slot] == address)
                return true;
            if (!m_slots[slot])
                return false;
        }
    }

    template <class Visit>
    void ForEach(Visit&& visit) const
    {
        for (const CUiLayout* widget : m_slots) {
            if (widget)
                visit(*widget);
        }
    }

private:
    static constexpr std::size_t kFirstCapacity = 1024;

    std::size_t Mask() const { return m_slots.size() - 1; }
    std::size_t Next(std::size_t slot) const { return (slot + 1) & Mask(); }
    std::size_t Home(const void* address) const
    {
        constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15u;
        const std::uint64_t mixed = (reinterpret_cast<std::uintptr_t>(address) >> 4) * kGolden;
        return static_cast<std::size_t>(mixed >> (64 - m_bits));
    }

    void Grow()
    {
        std::vector<const CUiLayout*> old(m_slots.empty() ? kFirstCapacity : m_slots.size() * 2, nullptr);
        old.swap(m_slots);
        m_bits = std::countr_zero(m_slots.size());
        m_count = 0;
        for (const CUiLayout* widget : old) {
            if (widget)
                Insert(widget);
        }
    }

    std::vector<const CUiLayout*> m_slots;
    std::size_t m_count = 0;
    int m_bits = 0;
};

LiveWidgetSet& LiveWidgets()
{
    static LiveWidgetSet widgets;
    return widgets;
}

UiPoint OrTopLeft(UiPoint point)
{
    return point == UiPoint::None ? UiPoint::TopLeft : point;
}

int ColumnOf(UiPoint point)
{
    return (static_cast<int>(point) - 1) % 3;
}

int RowOf(UiPoint point)
{
    return (static_cast<int>(point) - 1) / 3;
}

bool IsPair(UiPoint a, UiPoint b, UiPoint first, UiPoint second)
{
    return (a == first && b == second) || (a == second && b == first);
}

float Clamp01(float value)
{
    return ClampToUnit(value);
}

constexpr std::string_view kParentToken = "$parent";

} // namespace

CUiLayout::CUiLayout(std::string_view name, CUiLayout* parent, CUi* ui, UiKind kind)
    : m_cell(std::make_shared<CUiLayout*>(this)), m_serialNumber(g_nextSerialNumber++), m_kind(kind), m_ui(ui),
      m_parent(parent)
{
    LiveWidgets().Insert(this);
    if (m_ui)
        m_ui->RegisterName(*this, name);
    else
        m_name = name;
    // A frame lists itself among its parent's children; a region is its parent's to delete until it goes elsewhere.
    if (CUiFrame* frame = CUiFrame::From(parent); frame && !IsFrame())
        frame->Keep(*this);
}

void CUiLayout::BeginDestruction()
{
    *m_cell = nullptr;
    HandTo(nullptr);
}

CUiLayout::~CUiLayout()
{
    BeginDestruction();
    if (m_ui)
        m_ui->OnObjectDestroyed(*this);
    for (const UiAnchor& anchor : m_anchors) {
        if (anchor.relativeTo)
            anchor.relativeTo->RemoveDependent(*this);
    }
    m_anchors.clear();
    const auto dependents = std::move(m_dependents);
    for (const auto& [serial, dependent] : dependents)
        dependent->OnAnchorTargetDestroyed(*this);
    LiveWidgets().Erase(this);
}

CUiLayout* CUiLayout::FromAddress(const void* address)
{
    return LiveWidgets().Contains(address) ? const_cast<CUiLayout*>(static_cast<const CUiLayout*>(address)) : nullptr;
}

std::vector<CUiLayout*> CUiLayout::LiveWidgetsOf(const CUi& ui)
{
    std::vector<CUiLayout*> found;
    LiveWidgets().ForEach([&](const CUiLayout& widget) {
        if (widget.m_ui == &ui)
            found.push_back(const_cast<CUiLayout*>(&widget));
    });
    return found;
}

lua_State* CUiLayout::GetLuaState() const
{
    return m_ui ? m_ui->GetLuaState() : nullptr;
}

CUiLayout* CUiLayout::FindObject(std::string_view name) const
{
    return m_ui ? m_ui->FindObject(name) : nullptr;
}

std::string CUiLayout::ResolveName(std::string_view name) const
{
    if (!name.starts_with(kParentToken))
        return std::string(name);
    const CUiLayout* parent = GetParent();
    std::string resolved = parent ? parent->GetName() : std::string();
    resolved += name.substr(kParentToken.size());
    return resolved;
}

void CUiLayout::HandTo(IUiHolder* holder)
{
    if (holder == m_holder)
        return;
    IUiHolder* const previous = m_holder;
    m_holder = holder;
    if (previous)
        previous->LetGo(*this);
}

void CUiLayout::SetScale(float scale)
{
    if (UiSameValue(scale, m_scale))
        return;
    m_scale = scale > 0.0f ? scale : 0.0f;
    UpdateLayout();
}

float CUiLayout::GetRealScale() const
{
    float scale = m_scale;
    for (const CUiLayout* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent())
        scale *= ancestor->m_scale;
    return scale;
}

void CUiLayout::SetSize(float width, float height, bool updateLayout)
{
    if (UiSameValue(width, m_size.x) && UiSameValue(height, m_size.y))
        return;
    m_size = {width, height};
    if (updateLayout)
        UpdateLayout();
}

void CUiLayout::SetBaseSize(float width, float height)
{
    if (UiSameValue(width, m_baseSize.x) && UiSameValue(height, m_baseSize.y))
        return;
    m_baseSize = {width, height};
    const CUiLayout* parent = GetParent();
    if (width == 0.0f && height == 0.0f && parent)
        SetSize(parent->m_size.x, parent->m_size.y, true);
    else
        SetSize(width, height, true);
}

void CUiLayout::UpdateBaseSize()
{
    const CUiLayout* parent = GetParent();
    if (m_baseSize.x == 0.0f && m_baseSize.y == 0.0f && parent)
        SetSize(parent->m_size.x, parent->m_size.y, false);
}

void CUiLayout::SizeByPoint(UiPoint point, float dx, float dy)
{
    float width = m_size.x;
    float height = m_size.y;
    switch (point) {
    case UiPoint::TopLeft:
        width -= dx;
        height -= dy;
        break;
    case UiPoint::Top: height -= dy; break;
    case UiPoint::TopRight:
        width += dx;
        height -= dy;
        break;
    case UiPoint::Left: width -= dx; break;
    case UiPoint::Right: width += dx; break;
    case UiPoint::BottomLeft:
        width -= dx;
        height += dy;
        break;
    case UiPoint::Bottom: height += dy; break;
    case UiPoint::BottomRight:
        width += dx;
        height += dy;
        break;
    default: break;
    }
    SetBaseSize(width, height);
}

void CUiLayout::SetPos(float x, float y)
{
    if (UiSameValue(x, m_position.x) && UiSameValue(y, m_position.y))
        return;
    m_position = {x, y};
    UpdateDependents();
}

CSkVector2 CUiLayout::GetScreenPos() const
{
    // Scroll frames nest only a few deep; the bound keeps a loop of scroll parents from hanging.
    constexpr int kMaxScrollDepth = 64;
    CSkVector2 position = m_position;
    int depth = 0;
    for (const CUiLayout* scroller = GetScrollParent(); scroller && depth < kMaxScrollDepth;
         scroller = scroller->GetScrollParent(), ++depth)
        position = position - scroller->m_scrollOffset * scroller->GetRealScale();
    return position;
}

SkRect CUiLayout::GetRect(bool scrolled) const
{
    const CSkVector2 corner = scrolled ? GetScreenPos() : m_position;
    const CSkVector2 size = GetRealSize();
    return {corner.x, corner.y, corner.x + size.x, corner.y + size.y};
}

CSkVector2 CUiLayout::GetPointPos(UiPoint point, float offsetX, float offsetY) const
{
    point = OrTopLeft(point);
    const float scale = GetRealScale();
    return {m_position.x + m_size.x * scale * 0.5f * static_cast<float>(ColumnOf(point)) + offsetX * scale,
            m_position.y + m_size.y * scale * 0.5f * static_cast<float>(RowOf(point)) + offsetY * scale};
}

void CUiLayout::SetAnchor(UiAnchor anchor)
{
    if (!anchor.relativeTo || anchor.relativeTo == this)
        anchor.relativeTo = GetParent();
    if (anchor.relativeTo)
        anchor.relativeTo->AddDependent(*this);
    m_anchors.push_back(anchor);
    UpdateLayout();
}

void CUiLayout::ClearAllAnchors()
{
    for (const UiAnchor& anchor : m_anchors) {
        if (anchor.relativeTo)
            anchor.relativeTo->RemoveDependent(*this);
    }
    m_anchors.clear();
}

const UiAnchor* CUiLayout::GetAnchor(std::size_t index) const
{
    return index < m_anchors.size() ? &m_anchors[index] : nullptr;
}

CUiLayout* CUiLayout::GetRelativeTo() const
{
    if (!m_anchors.empty() && m_anchors.front().relativeTo)
        return m_anchors.front().relativeTo;
    return GetParent();
}

void CUiLayout::Moving(float dx, float dy)
{
    for (UiAnchor& anchor : m_anchors) {
        anchor.offsetX += dx;
        anchor.offsetY += dy;
    }
    UpdateLayout();
}

CUiLayout* CUiLayout::TargetOf(const UiAnchor& anchor) const
{
    return anchor.relativeTo ? anchor.relativeTo : GetParent();
}

void CUiLayout::SizeBetween(const UiAnchor& first, const UiAnchor& second)
{
    const CUiLayout* firstTarget = TargetOf(first);
    const CUiLayout* secondTarget = TargetOf(second);
    if (!firstTarget || !secondTarget)
        return;
    const UiPoint p0 = OrTopLeft(first.point);
    const UiPoint p1 = OrTopLeft(second.point);
    const UiPoint r0 = first.relativePoint == UiPoint::None ? p0 : first.relativePoint;
    const UiPoint r1 = second.relativePoint == UiPoint::None ? p1 : second.relativePoint;
    const CSkVector2 a = firstTarget->GetPointPos(r0, first.offsetX, first.offsetY);
    const CSkVector2 b = secondTarget->GetPointPos(r1, second.offsetX, second.offsetY);

    const float scale = GetRealScale();
    const auto span = [scale](float from, float to) { return scale > 0.0f ? std::fabs(from - to) / scale : 0.0f; };
    float width = m_size.x;
    float height = m_size.y;
    using P = UiPoint;
    if (IsPair(p0, p1, P::Left, P::Right) || IsPair(p0, p1, P::TopLeft, P::TopRight) ||
        IsPair(p0, p1, P::BottomLeft, P::BottomRight)) {
        width = span(a.x, b.x);
    } else if (IsPair(p0, p1, P::Top, P::Bottom) || IsPair(p0, p1, P::TopLeft, P::BottomLeft) ||
               IsPair(p0, p1, P::TopRight, P::BottomRight)) {
        height = span(a.y, b.y);
    } else if (IsPair(p0, p1, P::TopLeft, P::BottomRight)) {
        width = span(a.x, b.x);
        height = span(a.y, b.y);
    }
    SetSize(width, height, false);
}

CSkVector2 CUiLayout::PositionByAnchors() const
{
    const UiAnchor& anchor = m_anchors.front();
    const CUiLayout* target = TargetOf(anchor);
    if (!target)
        return {};
    const UiPoint point = OrTopLeft(anchor.point);
    const UiPoint relativePoint = anchor.relativePoint == UiPoint::None ? point : anchor.relativePoint;
    const float scale = GetRealScale();
    const CSkVector2 targetSize = target->GetRealSize();
    const auto column = [](UiPoint p) { return static_cast<float>(ColumnOf(p)); };
    const auto row = [](UiPoint p) { return static_cast<float>(RowOf(p)); };
    return {target->m_position.x + anchor.offsetX * scale + targetSize.x * 0.5f * column(relativePoint) -
                m_size.x * scale * 0.5f * column(point),
            target->m_position.y + anchor.offsetY * scale + targetSize.y * 0.5f * row(relativePoint) -
                m_size.y * scale * 0.5f * row(point)};
}

CSkVector2 CUiLayout::KeptOnScreen(CSkVector2 position) const
{
    const CUiLayout* screen = this;
    while (screen->GetParent())
        screen = screen->GetParent();
    if (screen == this)
        return position;
    const CSkVector2 from = screen->m_position;
    const CSkVector2 to = from + screen->GetRealSize();
    const CSkVector2 size = GetRealSize();
    // Past the right or the bottom edge first, so that one larger than the screen keeps its top left in sight.
    position.x = std::max(std::min(position.x, to.x - size.x), from.x);
    position.y = std::max(std::min(position.y, to.y - size.y), from.y);
    return position;
}

void CUiLayout::UpdateLayout()
{
    const CUiLayout* parent = GetParent();
    CSkVector2 position;
    if (parent && m_anchors.empty()) {
        position = parent->m_position;
    } else if (parent) {
        if (m_anchors.size() >= 2)
            SizeBetween(m_anchors[0], m_anchors[1]);
        position = PositionByAnchors();
    }
    if (m_kind == UiKind::Tooltip)
        position = KeptOnScreen(position);
    const auto cell = m_cell;
    SetPos(position.x, position.y);
    if (*cell)
        UpdateDependents();
}

void CUiLayout::UpdateDependents()
{
    // A cycle of anchors comes back here while the widget is still passing its change on: it stops there.
    if (m_updatingDependents || m_dependents.empty())
        return;
    m_updatingDependents = true;
    const auto cell = m_cell;
    std::vector<UiWeak<CUiLayout>> dependents;
    dependents.reserve(m_dependents.size());
    for (const auto& [serial, dependent] : m_dependents)
        dependents.emplace_back(dependent);
    for (const UiWeak<CUiLayout>& weak : dependents) {
        if (CUiLayout* dependent = weak.Get()) {
            dependent->UpdateBaseSize();
            if (CUiLayout* stillThere = weak.Get())
                stillThere->UpdateLayout();
        }
    }
    if (*cell)
        m_updatingDependents = false;
}

void CUiLayout::AddDependent(CUiLayout& widget)
{
    m_dependents.emplace(widget.m_serialNumber, &widget);
}

void CUiLayout::RemoveDependent(const CUiLayout& widget)
{
    m_dependents.erase(widget.m_serialNumber);
}

void CUiLayout::OnAnchorTargetDestroyed(const CUiLayout& target)
{
    for (UiAnchor& anchor : m_anchors) {
        if (anchor.relativeTo == &target)
            anchor.relativeTo = nullptr;
    }
}

void CUiLayout::SetColor(float red, float green, float blue)
{
    m_color.red = Clamp01(red);
    m_color.green = Clamp01(green);
    m_color.blue = Clamp01(blue);
}

void CUiLayout::SetAlpha(float alpha)
{
    m_color.alpha = Clamp01(alpha);
}

void CUiLayout::SetScrollParent(CUiLayout* scrollParent)
{
    if (scrollParent != this)
        m_scrollParent = scrollParent;
}

std::size_t CUiLayout::GetMemorySize() const
{
    std::size_t size = 112 + 4 * m_dependents.size() + 20 * m_anchors.size();
    if (!m_name.empty())
        size += m_name.size() + 1;
    return size;
}

bool CUiLayout::SetLuaMetatable(lua_State* lua) const
{
    if (!lua || !lua_istable(lua, -1))
        return false;
    const UiKindInfo* info = FindUiKind(m_kind);
    luaL_getmetatable(lua, info ? info->metatableName : "_uiLua.Layout");
    lua_setmetatable(lua, -2);
    return true;
}
