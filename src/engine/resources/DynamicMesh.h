#pragma once

#include "engine/resources/Mesh.h"

/// A mesh that is rewritten as the game runs. Initialize it for the most that it will hold; its counts answer the part
/// in use, which starts empty. It is stored, and loads back, as a plain CSkMesh of the full size.
class CSkDynamicMesh : public CSkMesh {
public:
    SK_STREAMED_CLASS(CSkDynamicMesh, CSkMesh);
    SK_CLONEABLE();

    /// A mesh that seldom changes can ask for static device buffers.
    void SetStatic(bool isStatic) { m_static = isStatic; }

    /// False, and nothing changes, above GetVertexCapacity.
    bool SetNumVertices(std::uint32_t count);
    /// Makes these the first batch. False, and nothing changes, for an empty list, for more than the topology holds,
    /// and for fans and point lists.
    bool SetNumPrimitives(std::uint32_t count);
    /// Leaves no vertex and no primitive in use.
    void SetEmpty();

    bool IsVertexDataDynamic() const override { return !m_static; }
    bool IsIndexDataDynamic() const override { return !m_static; }
    std::uint32_t GetNumPrimitives() const override;
    std::uint32_t GetNumVertices() const override;
    std::uint32_t GetNumIndices() const override;

private:
    bool m_static = false;
    std::uint32_t m_verticesInUse = 0;
    std::uint32_t m_indicesInUse = 0;
};
