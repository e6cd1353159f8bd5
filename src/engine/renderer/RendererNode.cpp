#include "engine/renderer/RendererNode.h"

#include <algorithm>

namespace {

bool Contains(const std::vector<const CSkRendererNode*>& nodes, const CSkRendererNode* node)
{
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

} // namespace

CSkRendererNode::~CSkRendererNode()
{
    RemoveAllChildren();
}

/// A visit may attach and detach nodes. Those that it puts after the child in hand are visited too.
template <class Visitor>
void CSkRendererNode::VisitChildren(Visitor visit)
{
    SkRef<CSkRendererNode> child = m_firstChild;
    while (child && child->m_parent == this) {
        const SkRef<CSkRendererNode> formerNext = child->m_nextSibling;
        visit(*child);
        child = child->m_parent == this ? child->m_nextSibling : formerNext.Get();
    }
}

void CSkRendererNode::Begin()
{
    m_beginEvent.Trigger({{}, this});
    VisitChildren([](CSkRendererNode& child) { child.Begin(); });
}

void CSkRendererNode::Execute(SkExecutedNodes& executed)
{
    for (CSkRendererNode* child = m_firstChild; child; child = child->m_nextSibling)
        m_waiting.emplace_back(child);

    for (bool progressed = true; progressed;) {
        progressed = false;
        for (SkRef<CSkRendererNode>& child : m_waiting) {
            if (!child || !child->IsReady(executed))
                continue;
            child->Execute(executed);
            executed.push_back(child.Get());
            child.Reset();
            progressed = true;
        }
    }
    m_waiting.clear();
}

void CSkRendererNode::ExecuteFrame()
{
    static std::uint64_t s_runs = 0;
    Prepare(++s_runs);

    m_executed.clear();
    Execute(m_executed);
}

bool CSkRendererNode::Prepare(std::uint64_t run)
{
    bool metNewNode = false;
    for (bool again = true; again; metNewNode |= again) {
        again = std::exchange(m_preparedRun, run) != run;
        if (again)
            m_prepareEvent.Trigger({{}, this});
        VisitChildren([&](CSkRendererNode& child) { again |= child.Prepare(run); });
    }
    return metNewNode;
}

void CSkRendererNode::End()
{
    VisitChildren([](CSkRendererNode& child) { child.End(); });
    m_frameDependencies.clear();
}

bool CSkRendererNode::AddChild(CSkRendererNode& child)
{
    for (const CSkRendererNode* ancestor = this; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == &child)
            return false;
    }
    child.AddRef();
    child.Detach();

    CSkRendererNode* previous = nullptr;
    CSkRendererNode* next = m_firstChild;
    while (next && next->m_priority >= child.m_priority)
        previous = std::exchange(next, next->m_nextSibling);

    child.m_parent = this;
    child.m_previousSibling = previous;
    child.m_nextSibling = next;
    (previous ? previous->m_nextSibling : m_firstChild) = &child;
    if (next)
        next->m_previousSibling = &child;
    return true;
}

bool CSkRendererNode::Detach()
{
    if (!m_parent)
        return false;
    (m_previousSibling ? m_previousSibling->m_nextSibling : m_parent->m_firstChild) = m_nextSibling;
    if (m_nextSibling)
        m_nextSibling->m_previousSibling = m_previousSibling;
    m_parent = m_previousSibling = m_nextSibling = nullptr;
    Release();
    return true;
}

void CSkRendererNode::RemoveAllChildren()
{
    while (m_firstChild)
        m_firstChild->Detach();
}

void CSkRendererNode::RemoveTransientNodes()
{
    VisitChildren([](CSkRendererNode& child) {
        child.RemoveTransientNodes();
        if (!child.m_persistent)
            child.Detach();
    });
}

bool CSkRendererNode::AddDependency(const CSkRendererNode& dependency, bool perFrame)
{
    std::vector<const CSkRendererNode*>& list = perFrame ? m_frameDependencies : m_dependencies;
    if (Contains(list, &dependency))
        return false;
    list.push_back(&dependency);
    return true;
}

bool CSkRendererNode::IsChild(const CSkRendererNode* node) const
{
    const CSkRendererNode* child = m_firstChild;
    while (child && child != node)
        child = child->m_nextSibling;
    return child != nullptr;
}

bool CSkRendererNode::IsReady(const SkExecutedNodes& executed) const
{
    // A dependency may have been destroyed, so only its address is looked at.
    const auto blocks = [&](const CSkRendererNode* dependency) {
        return !Contains(executed, dependency) && (m_parent ? m_parent->IsChild(dependency) : dependency == this);
    };
    return std::none_of(m_dependencies.begin(), m_dependencies.end(), blocks) &&
           std::none_of(m_frameDependencies.begin(), m_frameDependencies.end(), blocks);
}
