#pragma once

#include "engine/core/HashMap.h"
#include "engine/core/Object.h"
#include "engine/math/AABB.h"
#include "engine/math/Sphere.h"

#include <memory>
#include <vector>

/// A quadtree of fixed depth over a box, which narrows many objects down to those near a shape. It does not keep them
/// alive. Main thread only.
class CSkPartition_QuadTree final : public ISkObject {
public:
    SK_CLASS(CSkPartition_QuadTree, ISkObject);

    /// A box is quartered while it is at least this long in x or z, but no more often than kMaxDepth.
    static constexpr float kSplitSize = 480.0f;
    static constexpr int kMaxDepth = 8;

    using Objects = std::vector<ISkObject*>;

    class Node {
    public:
        /// Comes with all its descendants.
        explicit Node(const CSkAABB& box, int depth = 0);

        /// Puts the object into every leaf that the sphere touches. A root that is a leaf takes every object.
        void Insert(ISkObject& object, const CSkSphere& sphere);
        /// Forgets the objects and keeps the memory.
        void Clear();
        /// Moves the boxes. The objects stay in their leaves, so clear it too.
        void Recentre(const CSkVector3& center);

        const CSkAABB& GetBox() const { return m_box; }
        /// None, or one for each CSkAABB::GetQuadrant.
        std::span<const Node> GetChildren() const { return m_children; }
        const Objects& GetObjects() const { return m_objects; }

    private:
        void Subdivide(int depth);

        CSkAABB m_box;
        std::vector<Node> m_children;
        Objects m_objects;
    };

    /// Starts afresh, without objects.
    void Build(const CSkAABB& box) { m_root = std::make_unique<Node>(box); }
    /// Null before Build.
    Node* GetRoot() const { return m_root.get(); }

    // Each appends, once, every object of the leaves that the shape touches. The object itself may lie clear of it.
    void QueryOBB(const CSkOBB& box, Objects& found);
    void QuerySphere(const CSkSphere& sphere, Objects& found);
    void QueryRay(const CSkRay3& ray, Objects& found);
    void QuerySegment(const CSkSegment3& segment, Objects& found);

private:
    template <class Touches>
    void Query(const Touches& touches, Objects& found);
    template <class Touches>
    void Visit(const Node& node, const Touches& touches, Objects& found);

    std::unique_ptr<Node> m_root;
    CSkHashSet<const void*> m_reported{2048};
};
