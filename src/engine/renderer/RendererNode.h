#pragma once

#include "engine/core/Object.h"

#include <vector>

class CSkRenderer;
class CSkRendererNode;

struct SkRendererNodeEventArgs : SkEventArgs {
    CSkRendererNode* node = nullptr;
};

/// The nodes that have run so far in one run of the graph.
using SkExecutedNodes = std::vector<const CSkRendererNode*>;

/// A piece of a frame's drawing. Its children are what must be finished before it: they run by falling priority, each
/// once the siblings that it depends on have run. By itself a node only groups its children. Main thread only.
///
/// A frame is Begin, the submissions, ExecuteFrame, End and RemoveTransientNodes, all called on the root.
class CSkRendererNode : public ISkObject {
public:
    SK_CLASS(CSkRendererNode, ISkObject);

    /// Call before attaching a node. Only a render context has a use for it.
    virtual void SetRenderer(CSkRenderer*) {}
    /// Raises the begin event, then begins the children. A node that is attached later in a frame is begun by whoever
    /// attaches it.
    virtual void Begin();
    /// Runs the children; those that wait for one another never run. A derived class calls this before its own work.
    virtual void Execute(SkExecutedNodes& executed);
    /// Prepares the subtree, including the nodes that are attached meanwhile, and executes it.
    virtual void ExecuteFrame();
    /// Ends the children, then forgets the frame's dependencies.
    virtual void End();

    /// Takes the child from its former parent, and puts it after the children of the same or a higher priority. False
    /// for this node itself and its ancestors.
    bool AddChild(CSkRendererNode& child);
    /// Destroys this node when the parent held its last reference. False without a parent.
    bool Detach();
    void RemoveAllChildren();
    /// Detaches every node of the subtree that is not persistent.
    void RemoveTransientNodes();

    CSkRendererNode* GetParent() const { return m_parent; }
    CSkRendererNode* GetFirstChild() const { return m_firstChild; }
    CSkRendererNode* GetNextSibling() const { return m_nextSibling; }

    /// Makes this node wait for another, for good or until End. That counts only while the two are siblings, and does
    /// not keep the other alive. False when it is on that list already.
    bool AddDependency(const CSkRendererNode& dependency, bool perFrame);
    /// Whether every sibling that it depends on has run.
    bool IsReady(const SkExecutedNodes& executed) const;

    /// A node starts transient: it is detached at the end of every frame.
    bool IsPersistent() const { return m_persistent; }
    void SetPersistent(bool persistent) { m_persistent = persistent; }
    /// The higher runs earlier. It takes effect when the node is next attached.
    std::int32_t GetPriority() const { return m_priority; }
    void SetPriority(std::int32_t priority) { m_priority = priority; }

    /// Before anything is submitted.
    CSkEvent<SkRendererNodeEventArgs>& GetBeginEvent() { return m_beginEvent; }
    /// Once a frame, after the submissions and before any node runs. A handler may attach nodes anywhere.
    CSkEvent<SkRendererNodeEventArgs>& GetPrepareEvent() { return m_prepareEvent; }

protected:
    ~CSkRendererNode() override;

private:
    template <class Visitor>
    void VisitChildren(Visitor visit);
    bool IsChild(const CSkRendererNode* node) const;
    /// Answers whether it met a node that this run had not prepared yet.
    bool Prepare(std::uint64_t run);

    bool m_persistent = false;
    std::int32_t m_priority = 0;
    CSkRendererNode* m_parent = nullptr;
    CSkRendererNode* m_firstChild = nullptr; ///< Each node of this list has one reference from its parent.
    CSkRendererNode* m_previousSibling = nullptr;
    CSkRendererNode* m_nextSibling = nullptr;
    std::vector<const CSkRendererNode*> m_dependencies;
    std::vector<const CSkRendererNode*> m_frameDependencies;
    CSkEvent<SkRendererNodeEventArgs> m_beginEvent;
    CSkEvent<SkRendererNodeEventArgs> m_prepareEvent;
    std::uint64_t m_preparedRun = 0;

    // Scratch, kept for its capacity.
    std::vector<SkRef<CSkRendererNode>> m_waiting;
    SkExecutedNodes m_executed;
};
