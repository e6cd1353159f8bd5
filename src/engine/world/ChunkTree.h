#pragma once

#include "engine/core/Object.h"
#include "engine/math/AABB.h"

#include <array>
#include <memory>
#include <vector>

struct CSkOBB;
struct CSkRay3;
struct CSkSegment3;
struct CSkSphere;

/// A quadtree over the ground plane with one entry for each square of a grid, which answers the keys of the squares
/// that a shape touches (see SkGrid_MakeKey). Built once and then only read. Main thread only.
class CSkWorld_ChunkTree final : public ISkObject {
public:
    SK_CLASS(CSkWorld_ChunkTree, ISkObject);
    SK_CLASS_GUID(0xDFD72A85, 0x40394181, 0xBE44CECD, 0x8D2B0527);

    using Keys = std::vector<std::int32_t>;
    using Boxes = std::vector<CSkAABB>;

    CSkWorld_ChunkTree();

    /// Starts again with an empty root over the box. A leaf splits when it would hold more than `leafCapacity`.
    bool Initialize(const CSkAABB& box, std::int32_t leafCapacity);
    /// False when the centre of the box lies outside the root, or there is no root. Each square once: entries whose
    /// centres are equal cannot be told apart by splitting.
    bool InsertChunk(std::int32_t x, std::int32_t z, const CSkAABB& box);

    // Each appends the keys, and the boxes when asked, of the entries whose boxes the shape touches, in tree order.
    void EnumerateInAABB(const CSkAABB& box, Keys& keys, Boxes* boxes = nullptr) const;
    void EnumerateInOBB(const CSkOBB& box, Keys& keys, Boxes* boxes = nullptr) const;
    void EnumerateInSphere(const CSkSphere& sphere, Keys& keys, Boxes* boxes = nullptr) const;
    void EnumerateOnRay(const CSkRay3& ray, Keys& keys, Boxes* boxes = nullptr) const;
    void EnumerateOnSegment(const CSkSegment3& segment, Keys& keys, Boxes* boxes = nullptr) const;

    std::int64_t GetMemoryFootprint(SkVisitedSet* visited = nullptr) const override;

private:
    struct Entry {
        std::int32_t x = 0;
        std::int32_t z = 0;
        CSkAABB box;
    };

    struct Node {
        CSkAABB box;
        std::vector<Entry> entries; ///< Of a leaf; its capacity is reserved at the first insertion.
        std::array<std::unique_ptr<Node>, 4> children;

        bool IsLeaf() const { return children[0] == nullptr; }
    };

    ~CSkWorld_ChunkTree() override;

    bool Insert(Node& node, const Entry& entry);
    bool Split(Node& node);
    template <class Touches>
    void Enumerate(const Node& node, const Touches& touches, Keys& keys, Boxes* boxes) const;
    template <class Touches>
    void Enumerate(const Touches& touches, Keys& keys, Boxes* boxes) const;
    static std::int64_t FootprintOf(const Node& node);

    std::unique_ptr<Node> m_root;
    std::int32_t m_leafCapacity = 0;
};
